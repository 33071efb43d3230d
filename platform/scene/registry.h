#pragma once
// The names by which scene files, UI event bindings and delayed calls reach components:
// component types by name, each type's bindable operations and settable fields by name, and
// the asset types that fields may name by path. Types register once, at start-up; the
// registry holds no per-game state.
//
// A component class declares its name and binds each member once, beside the class:
//
//   class GameController : public ComponentBase<GameController> {
//     public:
//       static constexpr const char* kTypeName = "GameController";
//       static void Bind(ComponentType& t);
//   ...
//   void GameController::Bind(ComponentType& t) {
//       AddField(t, "timer", &GameController::timer);            // public field
//       AddField(t, "puzzle", &GameController::puzzle);          // a reference: also remapped
//       AddReference(t, "cameraScript", &GameController::cameraScript);  // remapped only
//       AddOperation(t, "Pause", &GameController::Pause);
//   }
//
// and RegisterComponent<GameController>() registers it. A field holding references (a Ref,
// a value with RemapReferences, or a vector of either) is pointed into the copy when its
// object tree is cloned, from that same line. Getter and setter fields are not remapped:
//   AddField(t, "isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify);

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/math.h"
#include "core/texture.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object_remap.h"
#include "platform/scene/ref.h"
#include "platform/scene/sprite.h"

namespace platform {

class Component;
class GameObject;

// One argument of a bound operation: none, int, float, bool, string or object reference.
using OperationArg = std::variant<std::monostate, int, float, bool, std::string, Ref<Object>>;
using Operation = std::function<void(Component&, const OperationArg&)>;

// What a field needs from whoever sets it: objects by path and assets by path. The scene
// file loader supplies one per file (paths inside a prefab are relative to its root).
class FieldContext {
  public:
    virtual ~FieldContext() = default;
    // The object at a path of names such as "Canvas/PausePanel/Button"; null when none.
    virtual GameObject* FindObject(std::string_view path) = 0;
    // An asset of a registered asset type, by its path under the assets folder; null with
    // the reason in error when it cannot be loaded.
    virtual std::shared_ptr<void> LoadAsset(std::type_index type, const std::string& path,
                                            std::string& error) = 0;
    template <class T>
    std::shared_ptr<T> Load(const std::string& path, std::string& error) {
        return std::static_pointer_cast<T>(LoadAsset(typeid(T), path, error));
    }
    // For reading fields back: the path an object is found by, and an asset's path (empty
    // when the asset did not come from a file).
    virtual std::string PathOf(const GameObject& object) const;
    virtual std::string AssetPathOf(const void* /*asset*/) const { return {}; }
};

// The path of names from the object's root down to it, "/"-separated.
std::string ObjectPath(const GameObject& object);
// The object at a path from a root object (the first root of that name in creation order).
GameObject* FindObjectByPath(const Engine& engine, std::string_view path);
// Below a given object: "" or "." is the object itself.
GameObject* FindObjectBelow(GameObject& root, std::string_view path);

// A field settable from a JSON value and, where it makes sense, read back.
struct Field {
    std::function<bool(Component&, const nlohmann::json&, FieldContext&, std::string& error)> set;
    std::function<nlohmann::json(const Component&, const FieldContext&)> get;
    // Fields that depend on others are set after them: a scene file sets a component's
    // fields in increasing order, then in the order the file lists them.
    int order = 0;
};

// Makes an asset of some type from a file path (under the assets folder); the context lets
// it load other assets it is made of (a sprite loads its texture).
using AssetLoader =
    std::function<std::shared_ptr<void>(const std::string& path, FieldContext&, std::string&)>;

// Points the references a member holds into the copy of a cloned tree.
using ReferenceRemap = std::function<void(Component&, const ObjectRemap&)>;

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<Component*(GameObject&)> add;
    std::map<std::string, Operation, std::less<>> operations;
    std::map<std::string, Field, std::less<>> fields;
    // By member name: every field and private member that holds references.
    std::map<std::string, ReferenceRemap, std::less<>> references;
};

class ComponentRegistry {
  public:
    static ComponentRegistry& Instance();

    template <class T>
    ComponentType& Register(const std::string& name);
    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index type) const;
    const Operation* FindOperation(const Component& c, std::string_view operation) const;
    const Field* FindField(const Component& c, std::string_view field) const;
    // The registered name of a component's type; empty when unregistered.
    std::string TypeNameOf(const Component& c) const;
    // The first component of that registered type on the object.
    Component* FindComponent(const GameObject& object, std::string_view typeName) const;
    // After a clone: the references of the component's registered members into the original
    // tree are pointed into the copy.
    void RemapReferences(Component& c, const ObjectRemap& remap) const;

    template <class T>
    void RegisterAssetType(std::function<std::shared_ptr<T>(const std::string& path, FieldContext&,
                                                            std::string& error)>
                               load) {
        assetLoaders_[typeid(T)] = [load = std::move(load)](const std::string& path,
                                                            FieldContext& ctx, std::string& error) {
            return std::static_pointer_cast<void>(load(path, ctx, error));
        };
    }
    const AssetLoader* FindAssetLoader(std::type_index type) const;

  private:
    ComponentType& Insert(ComponentType type);
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
    std::map<std::type_index, ComponentType*> byType_;
    std::map<std::type_index, AssetLoader> assetLoaders_;
};

template <class T>
ComponentType& ComponentRegistry::Register(const std::string& name) {
    if (const ComponentType* existing = Find(std::type_index(typeid(T)))) {
        return *const_cast<ComponentType*>(existing);
    }
    ComponentType t;
    t.name = name;
    t.type = typeid(T);
    t.add = [](GameObject& go) -> Component* { return go.AddComponent<T>(); };
    return Insert(std::move(t));
}

// The one way a component class is registered: under T::kTypeName, with the fields,
// references and operations T::Bind declares. Safe to call more than once.
template <class T>
ComponentType& RegisterComponent() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    if (const ComponentType* existing = registry.Find(std::type_index(typeid(T))))
        return *const_cast<ComponentType*>(existing);
    ComponentType& type = registry.Register<T>(T::kTypeName);
    T::Bind(type);
    return type;
}

// Helpers to register operations of a few common shapes.
template <class T>
void AddOperation(ComponentType& type, const std::string& name, void (T::*fn)()) {
    type.operations[name] = [fn](Component& c, const OperationArg&) { (static_cast<T&>(c).*fn)(); };
}
template <class T, class A>
void AddOperation(ComponentType& type, const std::string& name, void (T::*fn)(A)) {
    using Arg = std::decay_t<A>;
    type.operations[name] = [fn](Component& c, const OperationArg& a) {
        if (const Arg* v = std::get_if<Arg>(&a)) {
            (static_cast<T&>(c).*fn)(*v);
        } else if constexpr (std::is_same_v<Arg, float>) {
            if (const int* i = std::get_if<int>(&a))
                (static_cast<T&>(c).*fn)(static_cast<float>(*i));
        }
    };
}
template <class T, class R>
void AddOperation(ComponentType& type, const std::string& name, R (T::*fn)()) {
    type.operations[name] = [fn](Component& c, const OperationArg&) {
        (void)(static_cast<T&>(c).*fn)();
    };
}

// ---- field values from JSON and back

// Reads an operation argument: {"int": 3}, {"float": 0.5}, {"bool": true}, {"string": "a"},
// {"object": "Path/To/Object"} (or {"object": {"object": path, "component": type}}),
// {"none": null} or null; a bare number, boolean or string is taken as that type.
bool ReadOperationArg(const nlohmann::json& j, OperationArg& out, FieldContext& ctx,
                      std::string& error);
nlohmann::json WriteOperationArg(const OperationArg& arg, const FieldContext& ctx);

// How a field's value type is read from and written to JSON. Specialise it for more types
// (UI events do).
template <class T, class Enable = void>
struct FieldTraits;

namespace field_detail {
bool ReadFloat(const nlohmann::json& j, float& out, std::string& error);
bool ReadFloats(const nlohmann::json& j, float* out, int count, const char* what,
                std::string& error);
Object* ReadObjectRef(const nlohmann::json& j, FieldContext& ctx, std::string& error);
nlohmann::json WriteObjectRef(const Object* o, const FieldContext& ctx);
}  // namespace field_detail

template <>
struct FieldTraits<bool> {
    static bool Read(const nlohmann::json& j, bool& out, FieldContext&, std::string& error) {
        if (j.is_boolean()) {
            out = j.get<bool>();
            return true;
        }
        if (j.is_number_integer()) {
            out = j.get<long long>() != 0;
            return true;
        }
        error = "expected true or false";
        return false;
    }
    static nlohmann::json Write(const bool& v, const FieldContext&) { return v; }
};

template <>
struct FieldTraits<int> {
    static bool Read(const nlohmann::json& j, int& out, FieldContext&, std::string& error);
    static nlohmann::json Write(const int& v, const FieldContext&) { return v; }
};

template <>
struct FieldTraits<float> {
    static bool Read(const nlohmann::json& j, float& out, FieldContext&, std::string& error) {
        return field_detail::ReadFloat(j, out, error);
    }
    static nlohmann::json Write(const float& v, const FieldContext&) { return v; }
};

template <>
struct FieldTraits<std::string> {
    static bool Read(const nlohmann::json& j, std::string& out, FieldContext&, std::string& error) {
        if (!j.is_string()) {
            error = "expected a string";
            return false;
        }
        out = j.get<std::string>();
        return true;
    }
    static nlohmann::json Write(const std::string& v, const FieldContext&) { return v; }
};

// Vectors: [x, y] or {"x": .., "y": ..}; missing object members keep their value.
template <>
struct FieldTraits<Vector2> {
    static bool Read(const nlohmann::json& j, Vector2& out, FieldContext&, std::string& error) {
        return field_detail::ReadFloats(j, &out.x, 2, "2", error);
    }
    static nlohmann::json Write(const Vector2& v, const FieldContext&) {
        return nlohmann::json::array({v.x, v.y});
    }
};
template <>
struct FieldTraits<Vector3> {
    static bool Read(const nlohmann::json& j, Vector3& out, FieldContext&, std::string& error) {
        return field_detail::ReadFloats(j, &out.x, 3, "3", error);
    }
    static nlohmann::json Write(const Vector3& v, const FieldContext&) {
        return nlohmann::json::array({v.x, v.y, v.z});
    }
};
// Rotations: [x, y, z] Euler degrees or [x, y, z, w] quaternion.
template <>
struct FieldTraits<Quaternion> {
    static bool Read(const nlohmann::json& j, Quaternion& out, FieldContext&, std::string& error);
    static nlohmann::json Write(const Quaternion& q, const FieldContext&) {
        return nlohmann::json::array({q.x, q.y, q.z, q.w});
    }
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldTraits<Color> {
    static bool Read(const nlohmann::json& j, Color& out, FieldContext&, std::string& error);
    static nlohmann::json Write(const Color& c, const FieldContext&) {
        return nlohmann::json::array({c.r, c.g, c.b, c.a});
    }
};

// Enumerations by their integer value.
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(const nlohmann::json& j, E& out, FieldContext& ctx, std::string& error) {
        int v = 0;
        if (!FieldTraits<int>::Read(j, v, ctx, error))
            return false;
        out = static_cast<E>(v);
        return true;
    }
    static nlohmann::json Write(const E& v, const FieldContext&) { return static_cast<int>(v); }
};

// References: an object path ("Canvas/Panel"); for a component type the first component of
// that type on the object. {"object": path, "component": "TypeName"} names a component by
// its registered type. null is an empty reference.
template <class T>
struct FieldTraits<Ref<T>> {
    static bool Read(const nlohmann::json& j, Ref<T>& out, FieldContext& ctx, std::string& error) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        Object* o = field_detail::ReadObjectRef(j, ctx, error);
        if (!o)
            return false;
        if (T* t = dynamic_cast<T*>(o)) {
            out = Ref<T>(t);
            return true;
        }
        if constexpr (std::is_base_of_v<Component, T>) {
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                if (T* c = go->GetComponent<T>()) {
                    out = Ref<T>(c);
                    return true;
                }
                error = "object '" + ObjectPath(*go) + "' has no component of the field's type";
                return false;
            }
        } else if constexpr (std::is_same_v<T, GameObject>) {
            if (auto* c = dynamic_cast<Component*>(o)) {
                out = Ref<T>(&c->gameObject());
                return true;
            }
        }
        error = "reference of the wrong type";
        return false;
    }
    static nlohmann::json Write(const Ref<T>& r, const FieldContext& ctx) {
        return field_detail::WriteObjectRef(r.get(), ctx);
    }
};

// Assets by path under the assets folder, through the registered asset loaders.
template <class T>
struct FieldTraits<std::shared_ptr<T>> {
    static bool Read(const nlohmann::json& j, std::shared_ptr<T>& out, FieldContext& ctx,
                     std::string& error) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        if (!j.is_string()) {
            error = "expected an asset path";
            return false;
        }
        out = ctx.Load<T>(j.get<std::string>(), error);
        return out != nullptr;
    }
    static nlohmann::json Write(const std::shared_ptr<T>& v, const FieldContext& ctx) {
        std::string p = v ? ctx.AssetPathOf(v.get()) : std::string();
        return p.empty() ? nlohmann::json() : nlohmann::json(p);
    }
};
// A sprite is also given in full: {"texture": path, "rect": [x, y, w, h], "pivot": [x, y],
// "pixelsPerUnit": 100}; rect defaults to the whole texture.
template <>
struct FieldTraits<SpritePtr> {
    static bool Read(const nlohmann::json& j, SpritePtr& out, FieldContext& ctx,
                     std::string& error);
    static nlohmann::json Write(const SpritePtr& v, const FieldContext& ctx);
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static bool Read(const nlohmann::json& j, std::vector<T>& out, FieldContext& ctx,
                     std::string& error) {
        if (!j.is_array()) {
            error = "expected an array";
            return false;
        }
        std::vector<T> values(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            if (!FieldTraits<T>::Read(j[i], values[i], ctx, error)) {
// GCC 12 at -O3 takes the text put in front of the error for a copy that may overlap
// itself (GCC bug 105329, a false positive fixed in GCC 13); this header is in every layer.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
                error = "[" + std::to_string(i) + "]: " + error;
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic pop
#endif
                return false;
            }
        }
        out = std::move(values);
        return true;
    }
    static nlohmann::json Write(const std::vector<T>& v, const FieldContext& ctx) {
        nlohmann::json a = nlohmann::json::array();
        for (const T& e : v)
            a.push_back(FieldTraits<T>::Write(e, ctx));
        return a;
    }
};

// ---- references a clone points into the copy

template <class V>
struct IsRefValue : std::false_type {};
template <class T>
struct IsRefValue<Ref<T>> : std::true_type {};
template <class V>
struct IsVectorValue : std::false_type {};
template <class T>
struct IsVectorValue<std::vector<T>> : std::true_type {};

// Whether a value of type V holds references into a scene tree.
template <class V>
constexpr bool HoldsReferences() {
    if constexpr (IsRefValue<V>::value) {
        return true;
    } else if constexpr (requires(V & v, const ObjectRemap& r) { v.RemapReferences(r); }) {
        return true;
    } else if constexpr (IsVectorValue<V>::value) {
        return HoldsReferences<typename V::value_type>();
    } else {
        return false;
    }
}

template <class V>
void RemapValue(V& value, const ObjectRemap& remap) {
    if constexpr (IsRefValue<V>::value) {
        remap.Remap(value);
    } else if constexpr (requires(V & v, const ObjectRemap& r) { v.RemapReferences(r); }) {
        value.RemapReferences(remap);
    } else if constexpr (IsVectorValue<V>::value) {
        for (auto& element : value)
            RemapValue(element, remap);
    }
}

template <class C, class V>
ReferenceRemap RemapOf(V C::*member) {
    return [member](Component& c, const ObjectRemap& remap) {
        if (auto* self = dynamic_cast<C*>(&c))
            RemapValue(self->*member, remap);
    };
}

// A member that holds references but is no scene field (run-time state).
template <class C, class V>
void AddReference(ComponentType& type, const std::string& name, V C::*member) {
    static_assert(HoldsReferences<V>(), "the member holds no references");
    type.references[name] = RemapOf(member);
}

// ---- field registration

// A public data member.
template <class C, class V>
Field& AddField(ComponentType& type, const std::string& name, V C::*member) {
    Field f;
    f.set = [member](Component& c, const nlohmann::json& j, FieldContext& ctx, std::string& error) {
        auto* self = dynamic_cast<C*>(&c);
        if (!self) {
            error = "component of another type";
            return false;
        }
        V value = self->*member;
        if (!FieldTraits<V>::Read(j, value, ctx, error))
            return false;
        self->*member = std::move(value);
        return true;
    };
    f.get = [member](const Component& c, const FieldContext& ctx) -> nlohmann::json {
        auto* self = dynamic_cast<const C*>(&c);
        return self ? FieldTraits<V>::Write(self->*member, ctx) : nlohmann::json();
    };
    if constexpr (HoldsReferences<V>())
        type.references[name] = RemapOf(member);
    return type.fields[name] = std::move(f);
}

// A getter and a setter (a property whose setter does more than store the value).
template <class C, class G, class S, class D = C>
Field& AddField(ComponentType& type, const std::string& name, G (D::*getter)() const,
                void (C::*setter)(S)) {
    using V = std::decay_t<S>;
    Field f;
    f.set = [getter, setter](Component& c, const nlohmann::json& j, FieldContext& ctx,
                             std::string& error) {
        auto* self = dynamic_cast<C*>(&c);
        if (!self) {
            error = "component of another type";
            return false;
        }
        V value = (self->*getter)();
        if (!FieldTraits<V>::Read(j, value, ctx, error))
            return false;
        (self->*setter)(std::move(value));
        return true;
    };
    f.get = [getter](const Component& c, const FieldContext& ctx) -> nlohmann::json {
        auto* self = dynamic_cast<const D*>(&c);
        return self ? FieldTraits<V>::Write((self->*getter)(), ctx) : nlohmann::json();
    };
    return type.fields[name] = std::move(f);
}

}  // namespace platform
