#pragma once
// Events of UI widgets (a button's click, a toggle's or slider's new value). An event holds
// persistent bindings, written in scene files and resolved by name through the component
// registry each time the event fires, and listeners added from code.

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/scene/engine.h"
#include "platform/scene/registry.h"

namespace platform {

// One persistent binding: call operation of the target's component (by registered type
// name) with argument, or with the event's own value when dynamic. The component name
// "GameObject" reaches the object itself: its operation "SetActive" takes a bool.
struct UiBinding {
    Ref<GameObject> target;
    std::string component;
    std::string operation;
    OperationArg argument;
    bool dynamic = false;
};

// Runs one binding; a missing target, type or operation is logged as a warning.
void InvokeBinding(const UiBinding& binding, const OperationArg& eventValue);
// Checks that the binding's type and operation exist; false with the reason otherwise.
bool ValidateBinding(const UiBinding& binding, std::string& error);

template <class... A>
class UiEvent {
    static_assert(sizeof...(A) <= 1, "UI events carry at most one value");

  public:
    using Listener = std::function<void(A...)>;

    UiEvent() = default;
    // A copy keeps the persistent bindings, not the listeners added from code.
    UiEvent(const UiEvent& other) : bindings(other.bindings) {}
    UiEvent& operator=(const UiEvent& other) {
        bindings = other.bindings;
        return *this;
    }

    std::vector<UiBinding> bindings;

    int AddListener(Listener listener) {
        listeners_.push_back({++nextId_, std::move(listener)});
        return nextId_;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    void Invoke(A... args) const {
        OperationArg value = ToArg(args...);
        for (const UiBinding& b : bindings)
            InvokeBinding(b, value);
        // A listener may add or remove listeners: walk a copy.
        auto listeners = listeners_;
        for (const auto& l : listeners)
            l.second(args...);
    }

    void RemapReferences(const ObjectRemap& remap) {
        for (UiBinding& b : bindings)
            remap.Remap(b.target);
    }

  private:
    static OperationArg ToArg() { return std::monostate{}; }
    template <class V>
    static OperationArg ToArg(const V& v) {
        return OperationArg(v);
    }

    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 0;
};

// Reads a binding: {"target": path, "component": type, "operation": name, "argument": arg}.
// Without "argument" an event that carries a value passes that value (dynamic).
bool ReadUiBinding(const nlohmann::json& j, UiBinding& out, bool eventHasValue, FieldContext& ctx,
                   std::string& error);
nlohmann::json WriteUiBinding(const UiBinding& b, const FieldContext& ctx);

// Scene files give an event as an array of bindings.
template <class... A>
struct FieldTraits<UiEvent<A...>> {
    static bool Read(const nlohmann::json& j, UiEvent<A...>& out, FieldContext& ctx,
                     std::string& error) {
        if (!j.is_array()) {
            error = "expected an array of bindings";
            return false;
        }
        std::vector<UiBinding> bindings(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            if (!ReadUiBinding(j[i], bindings[i], sizeof...(A) > 0, ctx, error)) {
                error = "[" + std::to_string(i) + "]: " + error;
                return false;
            }
        }
        out.bindings = std::move(bindings);
        return true;
    }
    static nlohmann::json Write(const UiEvent<A...>& e, const FieldContext& ctx) {
        nlohmann::json a = nlohmann::json::array();
        for (const UiBinding& b : e.bindings)
            a.push_back(WriteUiBinding(b, ctx));
        return a;
    }
};

}  // namespace platform
