/*
 * Checks how JSON text becomes a UiBinding and what that binding calls when a widget's event
 * fires. BindingTest registers the probe's operations by name and puts one probe in the scene;
 * Read turns text into a binding, with NoPaths finding the target object. A test then assigns the
 * binding to a button's or toggle's event, fires it, and looks at the text the probe kept. Refused
 * texts, a target destroyed before the call and a cloned button are covered too.
 */
#include <gtest/gtest.h>

#include "core/log.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

// Records what bound operations hand it.
class BindingProbe : public ComponentBase<BindingProbe> {
  public:
    std::string last;
    void Hit() { last = "none"; }
    void TakeInt(int v) { last = "int " + std::to_string(v); }
    void TakeFloat(float v) { last = "float " + std::to_string(v); }
    void TakeBool(bool v) { last = v ? "bool true" : "bool false"; }
    void TakeString(std::string v) { last = "string " + v; }
    // The cast gives null for a null reference or an object that is not a GameObject, and both are
    // recorded as "?".
    void TakeObject(Ref<Object> o) {
        auto* go = dynamic_cast<GameObject*>(o.get());
        last = "object " + (go ? go->name() : std::string("?"));
    }
};

struct NoPaths : FieldContext {
    Engine& engine;
    explicit NoPaths(Engine& e) : engine(e) {}
    GameObject* FindObject(std::string_view path) override {
        return FindObjectByPath(engine, path);
    }
    std::shared_ptr<void> LoadAsset(std::type_index, const std::string&, std::string& e) override {
        e = "no assets here";
        return nullptr;
    }
};

struct BindingTest : UiFixture {
    BindingProbe* probe = nullptr;
    // gtest builds a new fixture for each test, so these registrations run again each time on the
    // shared registry. The names given here are the ones the JSON texts must use.
    BindingTest() {
        auto& t = ComponentRegistry::Instance().Register<BindingProbe>("BindingProbe");
        AddOperation(t, "Hit", &BindingProbe::Hit);
        AddOperation(t, "TakeInt", &BindingProbe::TakeInt);
        AddOperation(t, "TakeFloat", &BindingProbe::TakeFloat);
        AddOperation(t, "TakeBool", &BindingProbe::TakeBool);
        AddOperation(t, "TakeString", &BindingProbe::TakeString);
        AddOperation(t, "TakeObject", &BindingProbe::TakeObject);
        probe = engine.CreateObject("Probe")->AddComponent<BindingProbe>();
    }
    // hasValue says whether the event passes a value of its own: false for onClick, true for
    // onValueChanged. Malformed JSON makes parse throw, so a false result means well-formed text
    // that ReadUiBinding refused.
    bool Read(const std::string& text, UiBinding& b, bool hasValue, std::string& error) {
        NoPaths ctx(engine);
        return ReadUiBinding(nlohmann::json::parse(text), b, hasValue, ctx, error);
    }
};

TEST_F(BindingTest, ButtonBindingsPassEachArgumentType) {
    struct Case {
        const char* argument;
        const char* operation;
        std::string expected;
    };
    // A non-empty argument starts with its own comma, so an empty one leaves the key out
    // altogether. An int also serves TakeFloat, 2 arriving as 2.000000, and a bare 3 is read like
    // {"int": 3}.
    const Case cases[] = {
        {"", "Hit", "none"},
        {R"(, "argument": {"none": null})", "Hit", "none"},
        {R"(, "argument": {"int": 7})", "TakeInt", "int 7"},
        {R"(, "argument": {"float": 0.5})", "TakeFloat", "float 0.500000"},
        {R"(, "argument": {"int": 2})", "TakeFloat", "float 2.000000"},
        {R"(, "argument": {"bool": false})", "TakeBool", "bool false"},
        {R"(, "argument": {"string": "hi"})", "TakeString", "string hi"},
        {R"(, "argument": 3)", "TakeInt", "int 3"},
        {R"(, "argument": {"object": "Canvas"})", "TakeObject", "object Canvas"},
    };
    auto* button = Widget<Button>("Button", {0, 0}, {100, 50});
    for (const Case& c : cases) {
        UiBinding b;
        std::string error;
        std::string text = std::string(R"({"target": "Probe", "component": "BindingProbe",)") +
                           R"( "operation": ")" + c.operation + "\"" + c.argument + "}";
        ASSERT_TRUE(Read(text, b, false, error)) << text << ": " << error;
        button->onClick.bindings = {b};
        // Without this, a tap that called nothing could pass on the previous case's text: the
        // first two cases both expect "none".
        probe->last.clear();
        Tap(At(0, 0));
        EXPECT_EQ(probe->last, c.expected) << text;
    }
}

TEST_F(BindingTest, ValueEventsPassTheirValueUnlessTheBindingGivesOne) {
    auto* toggle = Widget<Toggle>("Toggle", {0, 0}, {40, 40});
    UiBinding b;
    std::string error;
    ASSERT_TRUE(Read(R"({"target": "Probe", "component": "BindingProbe", "operation": "TakeBool"})",
                     b, true, error))
        << error;
    // The event has a value and the text gives no argument, so the binding is marked to pass the
    // event's value on.
    EXPECT_TRUE(b.dynamic);
    toggle->onValueChanged.bindings = {b};
    toggle->set_isOn(false);
    EXPECT_EQ(probe->last, "bool false");

    // b still holds the first binding, so this read has to replace it. The fixed 4 then wins over
    // the toggle's new value, true.
    ASSERT_TRUE(Read(R"({"target": "Probe", "component": "BindingProbe", "operation": "TakeInt",
                         "argument": {"int": 4}})",
                     b, true, error))
        << error;
    toggle->onValueChanged.bindings = {b};
    toggle->set_isOn(true);
    EXPECT_EQ(probe->last, "int 4");
}

TEST_F(BindingTest, GameObjectSetActiveIsBindable) {
    GameObject* panel = Box("Panel", {0, 0}, {10, 10});
    auto* button = Widget<Button>("Button", {0, 0}, {100, 50});
    UiBinding b;
    std::string error;
    ASSERT_TRUE(Read(R"({"target": "Canvas/Panel", "component": "GameObject",
                         "operation": "SetActive", "argument": {"bool": false}})",
                     b, false, error))
        << error;
    button->onClick.bindings = {b};
    button->Press();
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(BindingTest, BadBindingsAreRefusedWithTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {R"({"target": "Nowhere", "component": "BindingProbe", "operation": "Hit"})",
         "no object at path 'Nowhere'"},
        {R"({"target": "Probe", "component": "Nope", "operation": "Hit"})",
         "unknown component type 'Nope'"},
        {R"({"target": "Probe", "component": "BindingProbe", "operation": "Fly"})",
         "BindingProbe has no operation 'Fly'"},
        {R"({"target": "Probe", "component": "BindingProbe", "operation": "TakeInt",
             "argument": {"long": 1}})",
         "unknown argument type 'long'"},
        {R"({"target": "Probe", "operation": "Hit"})", "\"component\""},
    };
    for (const Case& c : cases) {
        UiBinding b;
        std::string error;
        EXPECT_FALSE(Read(c.text, b, false, error)) << c.text;
        // The reason need only occur somewhere in the message, so the wording around it is left
        // free.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(BindingTest, MissingTargetAtCallTimeIsAWarning) {
    auto* button = Widget<Button>("Button", {0, 0}, {100, 50});
    UiBinding b;
    std::string error;
    ASSERT_TRUE(Read(R"({"target": "Probe", "component": "BindingProbe", "operation": "Hit"})", b,
                     false, error));
    button->onClick.bindings = {b};
    // The binding was read while Probe existed, so the loss is met only when the button is
    // pressed. The probe pointer must not be used after this.
    engine.Destroy(engine.Find("Probe"));
    Frame();
    // Opened after the destruction and its frame, so that the count covers the press alone.
    LogCapture log;
    button->Press();
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(BindingTest, ClonedButtonsBindIntoTheirCopy) {
    GameObject* root = Box("Row", {0, 0}, {200, 50});
    GameObject* target = Box("Target", {0, 0}, {10, 10}, root);
    target->AddComponent<BindingProbe>();
    GameObject* b = Box("Button", {0, 0}, {100, 50}, root);
    auto* button = b->AddComponent<Button>();
    // Button and Target lie under the same root, so Instantiate must point the copy's binding at
    // the copied Target. If it stayed on the original, the press would fill the original's last
    // and leave the copy's empty.
    button->onClick.bindings = {{Ref<GameObject>(target), "BindingProbe", "Hit", {}, false}};
    GameObject* copy = engine.Instantiate(*root);
    auto* copyButton = copy->transform().Find("Button")->gameObject().GetComponent<Button>();
    copyButton->Press();
    EXPECT_EQ(copy->transform().Find("Target")->gameObject().GetComponent<BindingProbe>()->last,
              "none");
    EXPECT_TRUE(target->GetComponent<BindingProbe>()->last.empty());
}

}  // namespace
}  // namespace ui_test
