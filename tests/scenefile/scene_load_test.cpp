/*
 * Builds small scenes from JSON text and checks what comes out: the object tree, component fields,
 * references, event bindings, prefabs and shared pictures. Witness is a component made for these
 * tests; the fixture registers it with its field names, so a scene can fill it in and the test can
 * read back what arrived and when. Pictures and prefabs are written to the temporary data folder
 * before the scene that names them is loaded. Scene text goes through the fixture's Load, which
 * parses it under the name test.json and builds it into the test's engine.
 */
#include <gtest/gtest.h>

#include "platform/scene/camera.h"
#include "platform/scene/renderer.h"
#include "platform/ui/demo_panel.h"
#include "platform/ui/selectable.h"
#include "scene_fixture.h"

namespace scenefile_test {
namespace {

// Records its own steps and the state of its references when it is created.
class Witness : public ComponentBase<Witness> {
  public:
    Ref<GameObject> friendObject;
    Ref<Camera> camera;
    Ref<Component> anyComponent;
    std::vector<int> numbers;
    Vector3 offset{0.0f};
    // The numbers matter: scenes give a mood as its integer, so 2 in a scene means Lost.
    enum class Mood { Calm = 0, Busy = 1, Lost = 2 } mood = Mood::Calm;
    // Not registered as a field, so no scene can set it: it is true only if OnCreate found the
    // reference already resolved.
    bool sawFriendOnCreate = false;
    int hits = 0;
    // Adds instead of storing, so a binding that ran twice would show in the sum.
    void Hit(int n) { hits += n; }

  protected:
    void OnCreate() override { sawFriendOnCreate = friendObject.get() != nullptr; }
};

struct SceneLoadTest : SceneFixture {
    // The base constructor has already registered the engine's components and set the data path.
    // The strings are the keys that scenes use, so renaming one here breaks the JSON below. The
    // constructor runs for each test, so the same registration is repeated within one process.
    SceneLoadTest() {
        auto& t = ComponentRegistry::Instance().Register<Witness>("Witness");
        AddField(t, "friendObject", &Witness::friendObject);
        AddField(t, "camera", &Witness::camera);
        AddField(t, "anyComponent", &Witness::anyComponent);
        AddField(t, "numbers", &Witness::numbers);
        AddField(t, "offset", &Witness::offset);
        AddField(t, "mood", &Witness::mood);
        // Makes Hit callable by name from an event binding, with the binding's argument passed as
        // n.
        AddOperation(t, "Hit", &Witness::Hit);
    }
};

TEST_F(SceneLoadTest, ObjectsTransformsAndActiveFlags) {
    // The scene mixes the accepted forms: a rotation of three numbers is in degrees and one of
    // four is a quaternion, a scale is one number or three, and an object listed at the top can
    // name its parent by path.
    Load(R"({"objects": [
      {"name": "Root", "tag": "Player", "transform": {"position": [1, 2, 3], "rotation": [30, 0, 0],
                                                      "scale": 2},
       "children": [
         {"name": "Child", "active": false, "transform": {"rotation": [0, 0, 0.38268343, 0.92387953]}},
         {"name": "Other"}]},
      {"name": "Adopted", "parent": "Root/Other", "transform": {"scale": [1, 2, 3]}},
      {"name": "Hidden", "active": false}
    ]})");
    GameObject* root = At("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag(), "Player");
    EXPECT_EQ(root->transform().localPosition(), Vector3(1, 2, 3));
    EXPECT_NEAR(root->transform().localEulerAngles().x, 30, 1e-3);
    // The single number 2 is applied to all three axes.
    EXPECT_EQ(root->transform().localScale(), Vector3(2));
    EXPECT_TRUE(root->activeInHierarchy());
    GameObject* child = At("Root/Child");
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(child->activeSelf());
    // The quaternion is x, y, z, w: 0.38268343 is the sine and 0.92387953 the cosine of 22.5
    // degrees, half the angle, so the turn about z is 45 degrees.
    EXPECT_NEAR(child->transform().localEulerAngles().z, 45, 1e-3);
    // Listed beside Root in the file, but found under Root/Other, the path its parent key names.
    GameObject* adopted = At("Root/Other/Adopted");
    ASSERT_NE(adopted, nullptr);
    EXPECT_EQ(adopted->transform().localScale(), Vector3(1, 2, 3));
    EXPECT_TRUE(adopted->activeInHierarchy());
    // Lookup by path finds inactive objects too.
    ASSERT_NE(At("Hidden"), nullptr);
    EXPECT_FALSE(At("Hidden")->activeInHierarchy());
}

TEST_F(SceneLoadTest, FieldsAndReferencesAreSetBeforeAnyStepRuns) {
    WritePicture("pics/red.png", 8, 4, {255, 0, 0, 255});
    LogCapture log;
    // W comes first and refers to objects listed after it, so references can be resolved only once
    // the whole tree exists. The sprite's path is relative to the data folder, where the picture
    // was just written.
    Load(R"({"objects": [
      {"name": "W", "components": [{"type": "Witness", "fields": {
         "friendObject": "Later/Inner",
         "camera": "Cam",
         "anyComponent": {"object": "Cam", "component": "Camera"},
         "numbers": [3, 1, 4],
         "offset": {"x": 1, "z": 5},
         "mood": 2}}]},
      {"name": "Cam", "components": [{"type": "Camera", "fields": {"orthographicSize": 7.5,
                                                                  "backgroundColor": "#FF8000"}}]},
      {"name": "Sprite", "components": [{"type": "SpriteRenderer", "enabled": false, "fields": {
         "sprite": "pics/red.png", "color": [1, 1, 1, 0.5], "sortingOrder": 3}}]},
      {"name": "Later", "children": [{"name": "Inner"}]}
    ]})");
    // If a warning appears, the failure shows the first captured entry.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0)
        << (log.entries().empty() ? "" : log.entries()[0].text);
    auto* w = At("W")->GetComponent<Witness>();
    ASSERT_NE(w, nullptr);
    // Later/Inner is the last object in the file, yet the reference to it was set when W's
    // OnCreate ran: building objects, setting fields and running steps are separate passes over
    // the scene.
    EXPECT_TRUE(w->sawFriendOnCreate);
    EXPECT_EQ(w->friendObject.get(), At("Later/Inner"));
    auto* cam = At("Cam")->GetComponent<Camera>();
    EXPECT_EQ(w->camera.get(), cam);
    // A Ref<Component> could mean any component on the object, so the scene names the type as
    // well; the camera field needs only the path, as its type is known.
    EXPECT_EQ(w->anyComponent.get(), cam);
    EXPECT_EQ(w->numbers, (std::vector<int>{3, 1, 4}));
    // The scene gives x and z only; y is 0.
    EXPECT_EQ(w->offset, Vector3(1, 0, 5));
    EXPECT_EQ(w->mood, Witness::Mood::Lost);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 7.5f);
    // Hex 80 is 128, so green is 128 / 255; six digits give no alpha, which becomes 1.
    EXPECT_EQ(cam->backgroundColor, Color(1, 128 / 255.0f, 0, 1));
    auto* sr = At("Sprite")->GetComponent<SpriteRenderer>();
    ASSERT_NE(sr->sprite(), nullptr);
    EXPECT_EQ(sr->sprite()->texture->width(), 8);
    EXPECT_EQ(sr->sprite()->texture->GetPixel32(0, 0), Color32(255, 0, 0, 255));
    EXPECT_FLOAT_EQ(sr->color().a, 0.5f);
    EXPECT_EQ(sr->sortingOrder(), 3);
    EXPECT_FALSE(sr->enabled());

    // Read back through the registry.
    const Field* f = ComponentRegistry::Instance().FindField(*w, "friendObject");
    ASSERT_NE(f, nullptr);
    // Reading a field takes a context too. This one finds nothing, and the paths below still come
    // out right, so they are made from the references themselves and not by a lookup.
    struct Paths : FieldContext {
        GameObject* FindObject(std::string_view) override { return nullptr; }
        std::shared_ptr<void> LoadAsset(std::type_index, const std::string&,
                                        std::string&) override {
            return nullptr;
        }
    } paths;
    // Fields are written back in the form scenes use: an object as its full path, a component of
    // open type as an object and component pair.
    EXPECT_EQ(f->get(*w, paths), nlohmann::json("Later/Inner"));
    EXPECT_EQ(ComponentRegistry::Instance().FindField(*w, "anyComponent")->get(*w, paths),
              nlohmann::json({{"object", "Cam"}, {"component", "Camera"}}));
}

TEST_F(SceneLoadTest, UnknownTypesAndFieldsAreWarningsNamingTheirPlace) {
    LogCapture log;
    // One component of unknown type, one unknown field and one value of the wrong kind, next to a
    // good field: each bad part is skipped with a warning, and the rest of the scene is still
    // built.
    Load(R"({"objects": [
      {"name": "A", "children": [{"name": "B", "components": [
        {"type": "Spaceship"},
        {"type": "Witness", "fields": {"wings": 2, "mood": "grumpy", "numbers": [1, 2]}}]}]}
    ]})");
    ASSERT_NE(At("A/B"), nullptr);
    auto* w = At("A/B")->GetComponent<Witness>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->numbers, (std::vector<int>{1, 2})) << "the good fields still load";
    // The messages are compared with their whole place, the file name given by Load and the
    // object's full path, because that is what a scene's author needs to find the mistake.
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning,
                     "Scene file test.json: object 'A/B': unknown component type 'Spaceship'"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Scene file test.json: object 'A/B': Witness has no field 'wings'"));
    // An enum field takes its integer and not a name, so a string is refused.
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning,
                     "Scene file test.json: object 'A/B': Witness.mood: expected an integer"));
}

TEST_F(SceneLoadTest, EventBindingsReachTheirTargets) {
    // The button's onClick has two bindings on the same object, told apart by component name, and
    // the second carries an argument of its own. The toggle and slider bindings give none: the
    // operation receives the widget's new value.
    Load(R"({"objects": [
      {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
      {"name": "Demo", "components": [{"type": "DemoPanel", "fields": {
         "clickLabel": "Canvas/Clicks", "valueLabel": "Canvas/Value", "toggleLabel": "Canvas/Flag",
         "shownWhenOn": "Canvas/Extra"}},
        {"type": "Witness"}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Clicks", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        {"name": "Value", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        {"name": "Flag", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        {"name": "Extra", "components": [{"type": "RectTransform"}]},
        {"name": "Button", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [100, 40]}},
          {"type": "Image"},
          {"type": "Button", "fields": {"targetGraphic": "Canvas/Button", "onClick": [
            {"target": "Demo", "component": "DemoPanel", "operation": "CountClick"},
            {"target": "Demo", "component": "Witness", "operation": "Hit", "argument": {"int": 5}}]}}]},
        {"name": "Toggle", "components": [
          {"type": "Toggle", "fields": {"isOn": false, "onValueChanged": [
            {"target": "Demo", "component": "DemoPanel", "operation": "ShowToggle"}]}}]},
        {"name": "Slider", "components": [
          {"type": "Slider", "fields": {"value": 4, "maxValue": 10, "wholeNumbers": true,
            "onValueChanged": [{"target": "Demo", "component": "DemoPanel", "operation": "ShowValue"}]}}]}
      ]}
    ]})");
    auto* toggle = At("Canvas/Toggle")->GetComponent<Toggle>();
    auto* slider = At("Canvas/Slider")->GetComponent<Slider>();
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FLOAT_EQ(slider->value(), 4) << "set after its range";

    // This point has to lie on the button, which is given a size of 100 x 40 and no position.
    // Press and release get a step each.
    engine.input().TouchDown(0, {640, 360});
    engine.Step(0.016f);
    engine.input().TouchUp(0);
    engine.Step(0.016f);
    auto* demo = At("Demo")->GetComponent<DemoPanel>();
    EXPECT_EQ(demo->clicks(), 1);
    EXPECT_EQ(At("Canvas/Clicks")->GetComponent<Text>()->text, "Clicks: 1");
    // hits starts at 0 and Hit adds its argument, so 5 means the second binding ran exactly once
    // with its own value.
    EXPECT_EQ(At("Demo")->GetComponent<Witness>()->hits, 5);

    // A value set from code raises the event as well, and at once: the label has changed without
    // another step.
    toggle->set_isOn(true);
    EXPECT_EQ(At("Canvas/Flag")->GetComponent<Text>()->text, "Toggle: on");
    // With wholeNumbers on, 7.4 becomes 7 before the binding sees it.
    slider->set_value(7.4f);
    EXPECT_EQ(At("Canvas/Value")->GetComponent<Text>()->text, "Value: 7");
}

TEST_F(SceneLoadTest, PrefabsAreBuiltInPlaceWithTheirOwnPaths) {
    // Paths inside a prefab start below its own root, so Bulb means this lamp's bulb wherever the
    // prefab is placed.
    Write("prefabs/lamp.json", R"({"object": {"name": "Lamp", "transform": {"position": [0, 1, 0]},
      "components": [{"type": "Witness", "fields": {"friendObject": "Bulb"}}],
      "children": [{"name": "Bulb", "active": false}]}})");
    // A prefab can hold others. Each use gives its own name, and only Right gives a transform.
    Write("prefabs/pair.json", R"({"object": {"name": "Pair", "children": [
      {"prefab": "prefabs/lamp.json", "name": "Left"},
      {"prefab": "prefabs/lamp.json", "name": "Right", "transform": {"position": [5, 0, 0]}}]}})");
    // The scene adds a child, Rug, to the prefab it places, and a reference from outside reaches
    // into it by the full path, with the names given at each use.
    Load(R"({"objects": [
      {"prefab": "prefabs/pair.json", "name": "Room", "children": [{"name": "Rug"}]},
      {"name": "Fan", "components": [{"type": "Witness", "fields": {"friendObject": "Room/Right/Bulb"}}]}
    ]})");
    GameObject* left = At("Room/Left");
    GameObject* right = At("Room/Right");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    ASSERT_NE(At("Room/Rug"), nullptr);
    EXPECT_EQ(left->transform().localPosition(), Vector3(0, 1, 0));
    // The position given at the use replaces the prefab's own and is not added to it: (5, 0, 0),
    // not (5, 1, 0). Left gives none and keeps (0, 1, 0).
    EXPECT_EQ(right->transform().localPosition(), Vector3(5, 0, 0));
    // Both lamps come from the same file with the same path in it, yet each refers to its own
    // bulb.
    EXPECT_EQ(left->GetComponent<Witness>()->friendObject.get(), At("Room/Left/Bulb"));
    EXPECT_EQ(right->GetComponent<Witness>()->friendObject.get(), At("Room/Right/Bulb"));
    EXPECT_FALSE(At("Room/Left/Bulb")->activeSelf());
    EXPECT_EQ(At("Fan")->GetComponent<Witness>()->friendObject.get(), At("Room/Right/Bulb"));

    std::string error;
    // Builds a prefab into a running scene under the given parent. Room then holds several lamps,
    // so the new one is reached through the returned pointer and not by path.
    GameObject* extra = InstantiatePrefab(engine, "prefabs/lamp.json", assets, error, At("Room"));
    ASSERT_NE(extra, nullptr) << error;
    EXPECT_EQ(extra->transform().parent(), &At("Room")->transform());
    EXPECT_TRUE(extra->activeInHierarchy());
    // Found from the new lamp's own transform, which shows the reference did not go to the bulb of
    // Left or Right.
    EXPECT_EQ(extra->GetComponent<Witness>()->friendObject.get(),
              &extra->transform().Find("Bulb")->gameObject());
}

TEST_F(SceneLoadTest, TexturesAreSharedBetweenFields) {
    WritePicture("pics/a.png", 2, 2, {0, 0, 255, 255});
    // A sprite field takes either a picture's path alone or an object that also gives the part of
    // the picture, the pivot and the scale.
    Load(R"({"objects": [
      {"name": "One", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "pics/a.png"}}]},
      {"name": "Two", "components": [{"type": "SpriteRenderer", "fields": {
        "sprite": {"texture": "pics/a.png", "rect": [0, 0, 1, 2], "pivot": [0, 0], "pixelsPerUnit": 2}}}]}
    ]})");
    auto a = At("One")->GetComponent<SpriteRenderer>()->sprite();
    auto b = At("Two")->GetComponent<SpriteRenderer>()->sprite();
    ASSERT_TRUE(a && b);
    // Compares pointers: two different sprites share one texture, so the picture is held in memory
    // once.
    EXPECT_EQ(a->texture, b->texture);
    EXPECT_EQ(a->texture->wrapMode(), TextureWrapMode::Clamp);
    EXPECT_FLOAT_EQ(b->rect.width, 1);
    EXPECT_FLOAT_EQ(b->pixelsPerUnit, 2);
}

TEST_F(SceneLoadTest, APictureNoSceneHoldsIsFreedAndReadAgainWhenNamedAgain) {
    WritePicture("pics/a.png", 2, 2, {0, 0, 255, 255});
    const std::string scene = R"({"objects": [
      {"name": "One", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "pics/a.png"}}]}
    ]})";
    Load(scene);
    // Held weakly, so that the test does not keep alive the picture whose release it checks.
    std::weak_ptr<Texture> first = At("One")->GetComponent<SpriteRenderer>()->sprite()->texture;
    // The pointer from lock lasts only for this statement.
    EXPECT_EQ(assets.PathOf(first.lock().get()), "pics/a.png");
    EXPECT_GT(assets.size(), 0u);

    // The scene goes: nothing holds the picture, so the cache lets it go too.
    engine.Destroy(At("One"));
    // The release is checked after a step, and one of zero length is enough.
    engine.Step(0.0f);
    EXPECT_TRUE(first.expired());
    // The entry has gone as well as the picture, so the cache does not grow with pictures once
    // used.
    EXPECT_EQ(assets.size(), 0u);

    // Named again, it is read again, and the cache knows the new one's path.
    WritePicture("pics/a.png", 2, 2, {255, 0, 0, 255});
    // The file under this path is red now, so a blue pixel would mean the old picture came back.
    Load(scene);
    auto again = At("One")->GetComponent<SpriteRenderer>()->sprite();
    ASSERT_TRUE(again && again->texture);
    EXPECT_EQ(again->texture->GetPixel32(0, 0), Color32(255, 0, 0, 255));
    // The path is looked up by the texture's address, which a new texture may share with a freed
    // one, so the entry has to belong to the living picture.
    EXPECT_EQ(assets.PathOf(again->texture.get()), "pics/a.png");
}

}  // namespace
}  // namespace scenefile_test
