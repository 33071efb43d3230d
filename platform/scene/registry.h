#pragma once
// The names by which scene files, UI event bindings and delayed calls reach components:
// component types by name, and each type's bindable operations by name. Types register once,
// at start-up; the registry holds no per-game state.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <variant>

#include "platform/scene/ref.h"

namespace platform {

class Component;
class GameObject;

// One argument of a bound operation: none, int, float, bool, string or object reference.
using OperationArg = std::variant<std::monostate, int, float, bool, std::string, Ref<Object>>;
using Operation = std::function<void(Component&, const OperationArg&)>;

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<Component*(GameObject&)> add;
    std::map<std::string, Operation, std::less<>> operations;
};

class ComponentRegistry {
  public:
    static ComponentRegistry& Instance();

    template <class T>
    ComponentType& Register(const std::string& name);
    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index type) const;
    const Operation* FindOperation(const Component& c, std::string_view operation) const;

  private:
    ComponentType& Insert(ComponentType type);
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
    std::map<std::type_index, ComponentType*> byType_;
};

}  // namespace platform

#include "platform/scene/game_object.h"

namespace platform {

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

}  // namespace platform
