#include <gtest/gtest.h>

#include "scene_fixture.h"

namespace scenefile_test {
namespace {

using MalformedSceneTest = SceneFixture;

TEST_F(MalformedSceneTest, ErrorsNameTheFileThePlaceAndTheReason) {
    Write("prefabs/broken.json", R"({"object": {"name": "B", "transform": {"scale": "big"}}})");
    struct Case {
        const char* text;
        const char* place;
        const char* reason;
    };
    const Case cases[] = {
        {"{\"objects\": [\n  {\"name\": \"A\",}\n]}", "line 2, column 16", "syntax error"},
        {R"([1, 2])", "/", "must be a JSON object"},
        {R"({"things": []})", "/objects", "expected an array of objects"},
        {R"({"objects": [{"active": true}]})", "/objects/0", "needs a \"name\""},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "transform": {"position": [1, 2]}}]}]})",
         "/objects/0/children/0/transform/position (object 'A/B')", "an array of 3 numbers"},
        {R"({"objects": [{"name": "A", "transform": {"rotation": [1, 2]}}]})",
         "/objects/0/transform/rotation (object 'A')", "Euler degrees"},
        {R"({"objects": [{"name": "A", "components": {"type": "Camera"}}]})",
         "/objects/0/components (object 'A')", "must be an array"},
        {R"({"objects": [{"name": "A", "components": [{"fields": {}}]}]})",
         "/objects/0/components/0/type (object 'A')", "needs a string \"type\""},
        {R"({"objects": [{"name": "A", "active": "yes"}]})", "/objects/0/active (object 'A')",
         "expected true or false"},
        {R"({"objects": [{"prefab": "prefabs/none.json"}]})",
         "/objects/0/prefab (object 'prefabs/none.json')",
         "prefab 'prefabs/none.json' cannot be read"},
    };
    for (const Case& c : cases) {
        SceneDocument doc;
        SceneFileError error;
        EXPECT_FALSE(ParseSceneText(c.text, "bad.json", doc, error)) << c.text;
        EXPECT_EQ(error.file, "bad.json") << c.text;
        EXPECT_EQ(error.place, c.place) << c.text;
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.message();
        EXPECT_EQ(error.message(), error.file + ": " + error.place + ": " + error.reason);
    }

    // A broken prefab is reported in its own file.
    SceneDocument doc;
    SceneFileError error;
    EXPECT_FALSE(ParseSceneText(R"({"objects": [{"prefab": "prefabs/broken.json"}]})", "s.json",
                                doc, error));
    EXPECT_EQ(error.file, "prefabs/broken.json");
    EXPECT_EQ(error.place, "/object/transform/scale (object 'B')");

    Write("prefabs/loop.json",
          R"({"object": {"name": "L", "children": [{"prefab": "prefabs/loop.json"}]}})");
    EXPECT_FALSE(
        ParseSceneText(R"({"objects": [{"prefab": "prefabs/loop.json"}]})", "s.json", doc, error));
    EXPECT_NE(error.reason.find("contains itself"), std::string::npos) << error.message();
}

TEST_F(MalformedSceneTest, ABadSceneKeepsThePreviousOneRunning) {
    Write("scenes/Good.json", R"({"objects": [{"name": "Survivor"}]})");
    Write("scenes/Bad.json", R"({"objects": [{"name": "X", "transform": {"position": "here"}}]})");
    Write("scenes/build.json", R"({"scenes": [{"name": "Good", "file": "Good.json"},
                                             {"name": "Bad", "file": "Bad.json", "index": 1}]})");
    std::string error;
    auto library = RegisterBuildList(engine, dir / "scenes/build.json", error);
    ASSERT_NE(library, nullptr) << error;
    EXPECT_EQ(engine.scenes().sceneCount(), 2);
    EXPECT_EQ(engine.scenes().IndexOf("Bad"), 1);

    engine.scenes().LoadScene("Good");
    engine.Step(0.016f);
    ASSERT_NE(engine.Find("Survivor"), nullptr);
    EXPECT_TRUE(library->lastError().empty());

    LogCapture log;
    engine.scenes().LoadScene("Bad");
    engine.Step(0.016f);
    EXPECT_NE(engine.Find("Survivor"), nullptr);
    EXPECT_EQ(engine.scenes().activeSceneName(), "Good");
    std::string expected =
        (dir / "scenes/Bad.json").string() +
        ": /objects/0/transform/position (object 'X'): expected an array of 3 numbers";
    EXPECT_EQ(library->lastError(), expected);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Scene 'Bad' couldn't be loaded: " + expected));
}

TEST_F(MalformedSceneTest, BadBuildListsAreRefused) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"{", "line 1"},
        {R"({"scenes": {}})", "/scenes: expected an array"},
        {R"({"scenes": [{"name": "A"}]})", "/scenes/0: a scene needs"},
        {R"({"scenes": [{"name": "A", "file": "a.json", "index": 3}]})", "/scenes/0/index"},
        {R"({"scenes": [{"name": "A", "file": "a.json"}, {"name": "A", "file": "b.json"}]})",
         "listed twice"},
    };
    for (const Case& c : cases) {
        Write("build.json", c.text);
        std::string error;
        EXPECT_EQ(RegisterBuildList(engine, dir / "build.json", error), nullptr) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    EXPECT_EQ(RegisterBuildList(engine, dir / "missing.json", error), nullptr);
    EXPECT_NE(error.find("missing.json"), std::string::npos);
}

}  // namespace
}  // namespace scenefile_test
