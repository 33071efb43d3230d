/*
 * Feeds broken scene, prefab and build-list files to the loader and checks that they are refused
 * with an error telling the file, the place and the reason, and that a running scene survives.
 * ParseSceneText returns false and fills a SceneFileError, while RegisterBuildList and
 * InstantiatePrefab return null and fill a string. Texts are parsed directly or written by the
 * fixture into its temporary assets folder, where prefab paths are looked up. A prefab must
 * therefore be written before a text that names it is parsed.
 */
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
        {R"({"objects": [{"name": "A", "transform": {"position": [1e300, 0, 0]}}]})",
         "/objects/0/transform/position (object 'A')", "an array of 3 numbers"},
        {R"({"objects": [{"name": "A", "transform": {"scale": -1e39}}]})",
         "/objects/0/transform/scale (object 'A')", "one number"},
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
        {R"({"objects": [{"prefab": "../../../dev/zero"}]})",
         "/objects/0/prefab (object '../../../dev/zero')", "is not a file of the assets folder"},
        {R"({"objects": [{"name": "A", "prefab": "/etc/passwd"}]})",
         "/objects/0/prefab (object 'A')", "is not a file of the assets folder"},
        {R"({"objects": [{"name": "A", "prefab": ""}]})", "/objects/0/prefab (object 'A')",
         "is not a file of the assets folder"},
    };
    // A number too large for any type is refused, not thrown out of the reader.
    {
        // 1e99999 is beyond even a double, so the JSON parser itself gives up, whatever the key
        // is. A build list is held to the same rule.
        SceneDocument doc;
        SceneFileError error;
        EXPECT_FALSE(ParseSceneText(R"({"objects": [{"name": "A", "x": 1e99999}]})", "big.json",
                                    doc, error));
        EXPECT_EQ(error.file, "big.json");
        EXPECT_NE(error.reason.find("number overflow"), std::string::npos) << error.message();
        Write("big_build.json", R"({"scenes": [], "x": 1e99999})");
        std::string message;
        EXPECT_EQ(RegisterBuildList(engine, dir / "big_build.json", message), nullptr);
        EXPECT_NE(message.find("number overflow"), std::string::npos) << message;
    }
    for (const Case& c : cases) {
        SceneDocument doc;
        SceneFileError error;
        EXPECT_FALSE(ParseSceneText(c.text, "bad.json", doc, error)) << c.text;
        EXPECT_EQ(error.file, "bad.json") << c.text;
        // The place must match exactly, while the reason is searched for a part of its text, so
        // its wording can grow without touching the table.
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
    // A prefab file holds a single "object", so its places start at /object.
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
    // File names are relative to the list's own folder. The contents of Bad.json don't stop the
    // registration; its error shows when the scene is loaded.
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

    // Started after Good has loaded, so it holds messages of the failed load alone.
    LogCapture log;
    engine.scenes().LoadScene("Bad");
    engine.Step(0.016f);
    // The old scene may be torn down only after the new file has been accepted, or Survivor would
    // be gone.
    EXPECT_NE(engine.Find("Survivor"), nullptr);
    EXPECT_EQ(engine.scenes().activeSceneName(), "Good");
    std::string expected =
        (dir / "scenes/Bad.json").string() +
        ": /objects/0/transform/position (object 'X'): expected an array of 3 numbers";
    EXPECT_EQ(library->lastError(), expected);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Scene 'Bad' couldn't be loaded: " + expected));
}

// Objects nested `levels` deep, each the only child of the one above.
std::string NestedObjects(int levels, const std::string& rootKey = "objects") {
    // With a root key other than "objects" the outer array is left out, as a prefab file has one
    // object. At least one level is then needed, or the key would have no value.
    std::string text = "{\"" + rootKey + "\": " + (rootKey == "objects" ? "[" : "");
    for (int i = 0; i < levels; ++i) {
        text += "{\"name\": \"n\"";
        if (i + 1 < levels)
            text += ", \"children\": [";
    }
    // The innermost object closes with a brace alone; the ones around it first close their
    // children array. Two levels give {"objects": [{"name": "n", "children": [{"name": "n"}]}]}.
    for (int i = 0; i < levels; ++i)
        text += i == 0 ? "}" : "]}";
    return text + (rootKey == "objects" ? "]}" : "}");
}

// A file nested far deeper than any scene is refused with a clear error, not a stack overflow
// in the checker or the builder; scenes nested as deep as ours load as before.
TEST_F(MalformedSceneTest, DeepNestingIsRefusedWithoutOverflowingTheStack) {
    // The texts are nested objects, bare arrays, and a component field left unclosed. The last
    // must still be reported as too deep and not as a syntax error, so the depth has to be checked
    // before the end of the text is reached.
    for (const std::string& text :
         {NestedObjects(20000), std::string(100000, '[') + std::string(100000, ']'),
          R"({"objects": [{"name": "A", "components": [{"type": "Camera", "fields": {"x": )" +
              std::string(50000, '[')}) {
        SceneDocument doc;
        SceneFileError error;
        EXPECT_FALSE(ParseSceneText(text, "deep.json", doc, error));
        EXPECT_EQ(error.file, "deep.json");
        EXPECT_NE(error.reason.find("nested deeper than"), std::string::npos) << error.message();
        EXPECT_EQ(error.place.rfind("line 1, column ", 0), 0u) << error.place;
    }
    // In a prefab file too, named as the file at fault.
    Write("prefabs/deep.json", NestedObjects(20000, "object"));
    std::string message;
    EXPECT_EQ(InstantiatePrefab(engine, "prefabs/deep.json", assets, message), nullptr);
    EXPECT_NE(message.find("prefabs/deep.json: line 1"), std::string::npos) << message;
    SceneDocument doc;
    SceneFileError error;
    EXPECT_FALSE(
        ParseSceneText(R"({"objects": [{"prefab": "prefabs/deep.json"}]})", "s.json", doc, error));
    EXPECT_EQ(error.file, "prefabs/deep.json");
    EXPECT_NE(error.reason.find("nested deeper than"), std::string::npos) << error.message();

    // Brackets inside strings do not count.
    Load(R"({"objects": [{"name": ")" + std::string(1000, '[') + R"("}]})");
    // A hundred objects open 201 brackets: the outer brace and array, 100 object braces and 99
    // children arrays. The limit can't be lower than that.
    Load(NestedObjects(100));
    GameObject* root = engine.Find("n");
    ASSERT_NE(root, nullptr);
    int depth = 1;
    // Counts the root as 1 and goes down by first children. The objects share one name, so 100 is
    // reached only if Find returned the topmost.
    for (Transform* t = &root->transform(); t->childCount() > 0; t = t->GetChild(0))
        ++depth;
    EXPECT_EQ(depth, 100);
}

TEST_F(MalformedSceneTest, PrefabsNestedTooDeepAreRefused) {
    // prefabs/p0.json holds p1, which holds p2, and so on.
    for (int i = 0; i < 40; ++i) {
        Write("prefabs/p" + std::to_string(i) + ".json",
              R"({"object": {"name": "P", "children": [{"prefab": "prefabs/p)" +
                  std::to_string(i + 1) + R"(.json"}]}})");
    }
    // Ends the chain, so that it is neither circular nor missing a file and depth is the one
    // reason left to refuse it.
    Write("prefabs/p40.json", R"({"object": {"name": "End"}})");
    SceneDocument doc;
    SceneFileError error;
    EXPECT_FALSE(
        ParseSceneText(R"({"objects": [{"prefab": "prefabs/p0.json"}]})", "s.json", doc, error));
    EXPECT_NE(error.reason.find("is nested in more than 16 prefabs"), std::string::npos)
        << error.message();
    // Ten deep is fine.
    Write("prefabs/p10.json", R"({"object": {"name": "End"}})");
    // Cutting the chain leaves eleven prefabs, p0 to p10. The earlier parse had already been
    // through p10, so this one passes only if the file is read again.
    EXPECT_TRUE(
        ParseSceneText(R"({"objects": [{"prefab": "prefabs/p0.json"}]})", "s.json", doc, error))
        << error.message();
}

TEST_F(MalformedSceneTest, BadBuildListsAreRefused) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // An index of 3 is refused in a list of one scene, where 0 is the sole position.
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
