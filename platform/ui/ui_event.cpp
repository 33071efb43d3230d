/*
 * Connects a widget's event to an operation named in a scene file. Reading a binding resolves the
 * target's path, keeps the names and checks that they are registered. Firing looks up the
 * component and the operation again on the target, so a binding holds no pointer to a component. A
 * failure while reading goes back to the caller as text, while the failures handled during firing
 * are logged and the event goes on to its next binding.
 */
#include "platform/ui/ui_event.h"

#include "core/log.h"

namespace platform {

namespace {
constexpr std::string_view kObjectItself = "GameObject";

bool CallOnObject(GameObject& go, const std::string& operation, const OperationArg& arg) {
    if (operation != "SetActive")
        return false;
    if (const bool* on = std::get_if<bool>(&arg))
        go.SetActive(*on);
    else
        Log::Warning("UI event: GameObject.SetActive on '" + go.name() + "' needs a bool");
    // True even when the argument was not a bool: false means an unknown operation, and the caller
    // would log a second, misleading warning.
    return true;
}
}  // namespace

void InvokeBinding(const UiBinding& b, const OperationArg& eventValue) {
    GameObject* go = b.target.get();
    if (!go) {
        Log::Warning("UI event: the target of " + b.component + "." + b.operation + " is missing");
        return;
    }
    const OperationArg& arg = b.dynamic ? eventValue : b.argument;
    // The object itself is not a component, so this name is dealt with before the registry is
    // asked.
    if (b.component == kObjectItself) {
        if (!CallOnObject(*go, b.operation, arg))
            Log::Warning("UI event: GameObject has no operation " + b.operation);
        return;
    }
    const ComponentRegistry& reg = ComponentRegistry::Instance();
    Component* c = reg.FindComponent(*go, b.component);
    if (!c) {
        Log::Warning("UI event: '" + go->name() + "' has no " + b.component);
        return;
    }
    const Operation* op = reg.FindOperation(*c, b.operation);
    if (!op) {
        Log::Warning("UI event: " + b.component + " has no operation " + b.operation);
        return;
    }
    try {
        (*op)(*c, arg);
    } catch (const std::exception& e) {
        Log::Error("Exception in " + go->name() + "." + b.operation + ": " + e.what());
    }
}

bool ValidateBinding(const UiBinding& b, std::string& error) {
    // Names alone are checked here. Whether the target carries the component shows when the
    // binding runs.
    if (b.component == kObjectItself) {
        if (b.operation != "SetActive") {
            error = "GameObject has no operation '" + b.operation + "'";
            return false;
        }
        return true;
    }
    const ComponentType* t = ComponentRegistry::Instance().Find(b.component);
    if (!t) {
        error = "unknown component type '" + b.component + "'";
        return false;
    }
    if (!t->operations.count(b.operation)) {
        error = b.component + " has no operation '" + b.operation + "'";
        return false;
    }
    return true;
}

bool ReadUiBinding(const nlohmann::json& j, UiBinding& out, bool eventHasValue, FieldContext& ctx,
                   std::string& error) {
    if (!j.is_object()) {
        error = "a binding must be an object";
        return false;
    }
    for (const char* key : {"target", "component", "operation"}) {
        if (!j.contains(key) || !j[key].is_string()) {
            error = std::string("binding needs a string \"") + key + "\"";
            return false;
        }
    }
    std::string path = j["target"].get<std::string>();
    GameObject* target = ctx.FindObject(path);
    if (!target) {
        error = "no object at path '" + path + "'";
        return false;
    }
    out.target = Ref<GameObject>(target);
    out.component = j["component"].get<std::string>();
    out.operation = j["operation"].get<std::string>();
    out.argument = std::monostate{};
    // On a toggle's event, a binding without an argument receives the new state, while one with
    // the argument true gets true whichever way the toggle went. A button's click has no value, so
    // its bindings are not dynamic.
    out.dynamic = eventHasValue && !j.contains("argument");
    if (j.contains("argument") && !ReadOperationArg(j["argument"], out.argument, ctx, error)) {
        error = "argument: " + error;
        return false;
    }
    // out is already filled if this fails. The event's reader collects into a list of its own and
    // replaces the old bindings after the last one has passed.
    return ValidateBinding(out, error);
}

nlohmann::json WriteUiBinding(const UiBinding& b, const FieldContext& ctx) {
    nlohmann::json j = {{"target", b.target ? ctx.PathOf(*b.target) : std::string()},
                        {"component", b.component},
                        {"operation", b.operation}};
    // A missing argument would read back as dynamic on an event with a value, so a fixed one is
    // written even when it is empty.
    if (!b.dynamic)
        j["argument"] = WriteOperationArg(b.argument, ctx);
    return j;
}

}  // namespace platform
