/*
 * Keeps the table of component types and converts component data from and to JSON. A type has to
 * be inserted before any lookup finds it; lookups go by name or by the exact run-time type and
 * give null, or an empty name, for an unknown one. The readers take a JSON value and report
 * failure by their result plus a message in error, which the composite readers pass up unchanged.
 * References travel as slash-separated object paths, resolved through the FieldContext, and
 * reading one back to a component also consults the shared registry. The writers produce forms
 * that the readers here accept, except that a bare null reference has to be handled by the caller.
 */
#include "platform/scene/registry.h"

#include <cmath>
#include <limits>

#include "formats/format.h"
#include "platform/scene/engine.h"

namespace platform {

// Built on the first call, so code that runs during static initialisation can already use it.
// ReadObjectRef and WriteObjectRef go through this same instance.
ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

// byName_ owns the description and byType_ only borrows it. The heap allocation keeps the address
// fixed while the argument is moved in and the maps grow, so both entries and the returned
// reference mean the same object.
ComponentType& ComponentRegistry::Insert(ComponentType type) {
    auto owned = std::make_unique<ComponentType>(std::move(type));
    ComponentType* raw = owned.get();
    byType_[raw->type] = raw;
    byName_[raw->name] = std::move(owned);
    return *raw;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

// Matches the exact type only: a class derived from an inserted one is not found through its base.
const ComponentType* ComponentRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// typeid on a reference to a polymorphic object gives its run-time type, so the operations are
// those of the actual component, not of Component. Null means either an unknown type or an unknown
// operation.
const Operation* ComponentRegistry::FindOperation(const Component& c,
                                                  std::string_view operation) const {
    const ComponentType* t = Find(std::type_index(typeid(c)));
    if (!t)
        return nullptr;
    auto it = t->operations.find(operation);
    return it == t->operations.end() ? nullptr : &it->second;
}

const Field* ComponentRegistry::FindField(const Component& c, std::string_view field) const {
    const ComponentType* t = Find(std::type_index(typeid(c)));
    if (!t)
        return nullptr;
    auto it = t->fields.find(field);
    return it == t->fields.end() ? nullptr : &it->second;
}

// For a freshly copied component. Every original and copy must be paired in remap first, because
// ObjectRemap::Remap leaves a reference alone when its target has no pair; that is also what keeps
// references to objects outside the copied tree as they were.
void ComponentRegistry::RemapReferences(Component& c, const ObjectRemap& remap) const {
    const ComponentType* t = Find(std::type_index(typeid(c)));
    if (!t)
        return;
    for (const auto& [name, remapMember] : t->references)
        remapMember(c, remap);
}

std::string ComponentRegistry::TypeNameOf(const Component& c) const {
    const ComponentType* t = Find(std::type_index(typeid(c)));
    return t ? t->name : std::string();
}

// Unlike GameObject::GetComponent, which also accepts derived classes through dynamic_cast, this
// wants exactly the named type. Components queued for destruction are passed over, and the first
// match in the order of attachment wins.
Component* ComponentRegistry::FindComponent(const GameObject& object,
                                            std::string_view typeName) const {
    const ComponentType* t = Find(typeName);
    if (!t)
        return nullptr;
    for (const auto& c : object.components()) {
        if (!c->destroyed() && std::type_index(typeid(*c)) == t->type)
            return c.get();
    }
    return nullptr;
}

const AssetLoader* ComponentRegistry::FindAssetLoader(std::type_index type) const {
    auto it = assetLoaders_.find(type);
    return it == assetLoaders_.end() ? nullptr : &it->second;
}

// ---- paths

std::string ObjectPath(const GameObject& object) {
    // Built from the object upwards, each ancestor put in front: Button, then Panel/Button, then
    // Canvas/Panel/Button. There is no leading slash.
    std::string path = object.name();
    for (const Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

std::string FieldContext::PathOf(const GameObject& object) const {
    return ObjectPath(object);
}

namespace {
// Follows one name per turn and ends with null as soon as a child is missing. For "Panel/Button"
// the first turn looks up Panel and leaves "Button"; the second finds no slash, so the whole
// remainder is the name and rest becomes empty. An empty path gives the starting object itself.
GameObject* WalkPath(GameObject* from, std::string_view rest) {
    while (from && !rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view name = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        // Empty names and "." stay at the current object, so "a//b", "a/./b" and "a/b/" all lead
        // where "a/b" would. There is no such treatment for "..", which is looked up as a child's
        // name.
        if (name.empty() || name == ".")
            continue;
        Transform* child = from->transform().Find(name);
        from = child ? &child->gameObject() : nullptr;
    }
    return from;
}
}  // namespace

GameObject* FindObjectBelow(GameObject& root, std::string_view path) {
    return WalkPath(&root, path);
}

GameObject* FindObjectByPath(const Engine& engine, std::string_view path) {
    // One leading slash is optional: "/Canvas/Panel" and "Canvas/Panel" mean the same.
    if (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Root objects may share a name, so a root below which the rest of the path fails does not end
    // the search; the next root of that name is tried, in creation order.
    for (const auto& o : engine.objects()) {
        if (o->destroyed() || o->transform().parent() || o->name() != rootName)
            continue;
        if (GameObject* found = WalkPath(o.get(), rest))
            return found;
    }
    return nullptr;
}

// ---- field values

namespace field_detail {

bool ReadFloat(const nlohmann::json& j, float& out, std::string& error) {
    if (!j.is_number()) {
        error = "expected a number";
        return false;
    }
    // Checked as a double before narrowing, since converting a double beyond the range of float is
    // undefined. 1e39, for example, is refused. On failure out keeps its old value.
    double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
        error = "number out of range";
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

// Fills count consecutive floats from out; callers pass the address of a vector's first member.
// count may be at most 4, the number of names in kNames. The text in what only serves the message.
// Elements ahead of a bad one have already been stored when this returns false.
bool ReadFloats(const nlohmann::json& j, float* out, int count, const char* what,
                std::string& error) {
    static const char* const kNames[] = {"x", "y", "z", "w"};
    if (j.is_array()) {
        if (j.size() != static_cast<size_t>(count)) {
            error = std::string("expected an array of ") + what + " numbers";
            return false;
        }
        for (int i = 0; i < count; ++i) {
            if (!ReadFloat(j[static_cast<size_t>(i)], out[i], error))
                return false;
        }
        return true;
    }
    // The object form may be partial: a missing member keeps what out held before. With (1, 2, 3)
    // in out, {"y": 5} gives (1, 5, 3). Other keys are ignored.
    if (j.is_object()) {
        for (int i = 0; i < count; ++i) {
            auto it = j.find(kNames[i]);
            if (it != j.end() && !ReadFloat(*it, out[i], error))
                return false;
        }
        return true;
    }
    error = std::string("expected an array of ") + what + " numbers";
    return false;
}

// Takes a plain path for an object, or the object form for one of its components. Null always
// comes with a message in error. A JSON null is an error here, so a caller that allows an empty
// reference has to test for it first.
Object* ReadObjectRef(const nlohmann::json& j, FieldContext& ctx, std::string& error) {
    std::string path;
    std::string component;
    if (j.is_string()) {
        path = j.get<std::string>();
    } else if (j.is_object() && j.contains("object") && j["object"].is_string()) {
        path = j["object"].get<std::string>();
        if (j.contains("component")) {
            if (!j["component"].is_string()) {
                error = "\"component\" must be a type name";
                return nullptr;
            }
            component = j["component"].get<std::string>();
        }
    } else {
        error = "expected an object path or {\"object\": path, \"component\": type}";
        return nullptr;
    }
    GameObject* go = ctx.FindObject(path);
    if (!go) {
        error = "no object at path '" + path + "'";
        return nullptr;
    }
    // An empty component name counts as none given and yields the object.
    if (component.empty())
        return go;
    // Asked separately so that a misspelt type and a component the object lacks get different
    // messages; FindComponent returns null for both.
    if (!ComponentRegistry::Instance().Find(component)) {
        error = "unknown component type '" + component + "'";
        return nullptr;
    }
    Component* c = ComponentRegistry::Instance().FindComponent(*go, component);
    if (!c)
        error = "object '" + path + "' has no " + component;
    return c;
}

nlohmann::json WriteObjectRef(const Object* o, const FieldContext& ctx) {
    if (!o)
        return nullptr;
    // An object becomes a bare path string and a component the two-key form, the same two shapes
    // ReadObjectRef tells apart.
    if (auto* go = dynamic_cast<const GameObject*>(o))
        return ctx.PathOf(*go);
    if (auto* c = dynamic_cast<const Component*>(o)) {
        return {{"object", ctx.PathOf(c->gameObject())},
                {"component", ComponentRegistry::Instance().TypeNameOf(*c)}};
    }
    return nullptr;
}

}  // namespace field_detail

bool FieldTraits<int>::Read(const nlohmann::json& j, int& out, FieldContext&, std::string& error) {
    if (j.is_number_integer()) {
        // Read wide and then compared, so that 3000000000 is refused instead of being cut to some
        // other int.
        long long v = j.get<long long>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            error = "integer out of range";
            return false;
        }
        out = static_cast<int>(v);
        return true;
    }
    // A whole number written with a fraction part is accepted: 3.0 reads as 3, while 3.5 falls
    // through to the error. The bound is strict on both sides, so the largest and smallest int are
    // taken only in integer form.
    if (j.is_number_float()) {
        double v = j.get<double>();
        if (v == std::floor(v) && std::fabs(v) < 2147483647.0) {
            out = static_cast<int>(v);
            return true;
        }
    }
    error = "expected an integer";
    return false;
}

// The length of the array picks the meaning: three numbers are angles in degrees, four are
// quaternion components. Testing for an array first also keeps out the partial object form that
// ReadFloats would allow.
bool FieldTraits<Quaternion>::Read(const nlohmann::json& j, Quaternion& out, FieldContext&,
                                   std::string& error) {
    if (j.is_array() && j.size() == 3) {
        Vector3 e;
        if (!field_detail::ReadFloats(j, &e.x, 3, "3", error))
            return false;
        out = EulerDegrees(e);
        return true;
    }
    if (j.is_array() && j.size() == 4) {
        float q[4];
        if (!field_detail::ReadFloats(j, q, 4, "4", error))
            return false;
        out = NormalizedOrIdentity(Quat(q[0], q[1], q[2], q[3]));
        return true;
    }
    error = "expected Euler angles [x, y, z] or a quaternion [x, y, z, w]";
    return false;
}

bool FieldTraits<Color>::Read(const nlohmann::json& j, Color& out, FieldContext&,
                              std::string& error) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 1, so the forms without it give an opaque colour.
            float ch[4] = {1, 1, 1, 1};
            // Steps over the digits in pairs after the '#': i = 1, 3, 5 and perhaps 7 fill
            // channels 0 to 3. In "#FF8000" the second pair has hi 8 and lo 0, so 8 * 16 + 0 = 128
            // goes into channel 1.
            for (size_t i = 1; i + 1 < s.size(); i += 2) {
                int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
                if (hi < 0 || lo < 0) {
                    error = "bad hex colour '" + s + "'";
                    return false;
                }
                ch[(i - 1) / 2] = ByteToChannel(static_cast<uint8_t>(hi * 16 + lo));
            }
            out = Color(ch[0], ch[1], ch[2], ch[3]);
            return true;
        }
        error = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"";
        return false;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Numbers are taken as they come, without clamping to the range 0 to 1. out is set only
        // after all of them have been read.
        float ch[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!field_detail::ReadFloat(j[i], ch[i], error))
                return false;
        }
        out = Color(ch[0], ch[1], ch[2], ch[3]);
        return true;
    }
    error = "expected a colour [r, g, b, a]";
    return false;
}

// Null clears the sprite, a string loads a sprite asset, and an object cuts a sprite out of a
// texture. A failed load by path leaves out empty, whereas a failure in the object form leaves it
// untouched.
bool FieldTraits<SpritePtr>::Read(const nlohmann::json& j, SpritePtr& out, FieldContext& ctx,
                                  std::string& error) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    if (j.is_string()) {
        out = ctx.Load<Sprite>(j.get<std::string>(), error);
        return out != nullptr;
    }
    if (!j.is_object() || !j.contains("texture") || !j["texture"].is_string()) {
        error = "expected a sprite path or {\"texture\": path, ...}";
        return false;
    }
    TexturePtr tex = ctx.Load<Texture>(j["texture"].get<std::string>(), error);
    if (!tex)
        return false;
    // The whole texture unless "rect" narrows it; rect, pivot and pixelsPerUnit are each optional.
    Rect rect{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
    if (auto it = j.find("rect"); it != j.end()) {
        if (!field_detail::ReadFloats(*it, &rect.x, 4, "4", error))
            return false;
    }
    Vector2 pivot{0.5f, 0.5f};
    if (auto it = j.find("pivot"); it != j.end()) {
        if (!field_detail::ReadFloats(*it, &pivot.x, 2, "2", error))
            return false;
    }
    float ppu = 100.0f;
    if (auto it = j.find("pixelsPerUnit"); it != j.end()) {
        if (!field_detail::ReadFloat(*it, ppu, error))
            return false;
    }
    // An empty rectangle is refused as well as one that sticks out: on a texture 64 wide, x 32
    // with width 40 would end at 72. This must come before Create, where tex is moved from.
    if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 ||
        rect.xMax() > tex->width() || rect.yMax() > tex->height()) {
        error = "sprite rectangle outside its texture";
        return false;
    }
    out = Sprite::Create(std::move(tex), rect, pivot, ppu);
    out->name = j["texture"].get<std::string>();
    return true;
}

nlohmann::json FieldTraits<SpritePtr>::Write(const SpritePtr& v, const FieldContext& ctx) {
    if (!v)
        return nullptr;
    // A sprite that is an asset itself is written as its path. One cut from a texture is written
    // in the object form, which needs the texture's path; without that there is nothing to load it
    // from again, and null is written.
    std::string own = ctx.AssetPathOf(v.get());
    if (!own.empty())
        return own;
    std::string tex = v->texture ? ctx.AssetPathOf(v->texture.get()) : std::string();
    if (tex.empty())
        return nullptr;
    return {{"texture", tex},
            {"rect", {v->rect.x, v->rect.y, v->rect.width, v->rect.height}},
            {"pivot", {v->pivot.x, v->pivot.y}},
            {"pixelsPerUnit", v->pixelsPerUnit}};
}

// Accepts bare values, whose JSON type decides, and a one-key object that names the type. The
// named form settles what a bare number leaves to its spelling: 1 is an int and 1.0 a float, but
// {"float": 1} is a float.
bool ReadOperationArg(const nlohmann::json& j, OperationArg& out, FieldContext& ctx,
                      std::string& error) {
    if (j.is_null()) {
        out = std::monostate{};
        return true;
    }
    if (j.is_boolean()) {
        out = j.get<bool>();
        return true;
    }
    if (j.is_number_integer()) {
        int v = 0;
        if (!FieldTraits<int>::Read(j, v, ctx, error))
            return false;
        out = v;
        return true;
    }
    if (j.is_number_float()) {
        float v = 0;
        if (!field_detail::ReadFloat(j, v, error))
            return false;
        out = v;
        return true;
    }
    if (j.is_string()) {
        out = j.get<std::string>();
        return true;
    }
    // Exactly one key, so there is never a choice between two types; it also makes begin() below
    // valid.
    if (!j.is_object() || j.size() != 1) {
        error = "expected an argument such as {\"int\": 1}";
        return false;
    }
    auto only = j.begin();
    const std::string& key = only.key();
    const nlohmann::json& value = only.value();
    // The value beside "none" is not looked at.
    if (key == "none") {
        out = std::monostate{};
        return true;
    }
    if (key == "int") {
        int v = 0;
        if (!FieldTraits<int>::Read(value, v, ctx, error))
            return false;
        out = v;
        return true;
    }
    if (key == "float") {
        float v = 0;
        if (!field_detail::ReadFloat(value, v, error))
            return false;
        out = v;
        return true;
    }
    if (key == "bool") {
        bool v = false;
        if (!FieldTraits<bool>::Read(value, v, ctx, error))
            return false;
        out = v;
        return true;
    }
    if (key == "string") {
        if (!value.is_string()) {
            error = "expected a string";
            return false;
        }
        out = value.get<std::string>();
        return true;
    }
    if (key == "object") {
        // An empty reference is a valid argument, and WriteOperationArg produces this form for it.
        // It is caught here because ReadObjectRef would report it as an error.
        if (value.is_null()) {
            out = Ref<Object>();
            return true;
        }
        Object* o = field_detail::ReadObjectRef(value, ctx, error);
        if (!o)
            return false;
        // Held as a weak handle, so the argument tests empty once its object is destroyed.
        out = Ref<Object>(o);
        return true;
    }
    error = "unknown argument type '" + key + "' (none, int, float, bool, string or object)";
    return false;
}

// Always writes the named form, so the type survives the round trip whatever the value looks like.
nlohmann::json WriteOperationArg(const OperationArg& arg, const FieldContext& ctx) {
    return std::visit(
        [&](const auto& v) -> nlohmann::json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return {{"none", nullptr}};
            } else if constexpr (std::is_same_v<V, int>) {
                return {{"int", v}};
            } else if constexpr (std::is_same_v<V, float>) {
                return {{"float", v}};
            } else if constexpr (std::is_same_v<V, bool>) {
                return {{"bool", v}};
            } else if constexpr (std::is_same_v<V, std::string>) {
                return {{"string", v}};
            } else {
                // The branch for Ref<Object>, and for any alternative without a branch of its own.
                // A reference whose target is gone resolves to null and is written as {"object":
                // null}.
                return {{"object", field_detail::WriteObjectRef(v.get(), ctx)}};
            }
        },
        arg);
}

}  // namespace platform
