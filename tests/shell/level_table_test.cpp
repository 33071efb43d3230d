// The table of levels: the committed level and menu scenes hold exactly what the table gives,
// each entry's board is the grid and turning the menu says, one more entry is one more level
// in both scenes, and a damaged entry is refused with the level it is in.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "shell/level_table.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The paths start from the source tree named by the JIGSAW_SOURCE_DIR macro, so the tests read the
// committed assets whatever directory they are run from.
const fs::path kAssets = fs::path(JIGSAW_SOURCE_DIR) / "assets";

// A file that can't be read fails the test but still returns a null value, so the caller goes on.
// Parsing runs with exceptions off: malformed text gives a discarded value instead of a throw.
Json ReadJson(const fs::path& file) {
    auto text = platform::ReadTextFile(file);
    EXPECT_TRUE(text) << file;
    return text ? Json::parse(*text, nullptr, false) : Json();
}

// A table that can't be read is recorded as a failure and comes back empty. Loops over it then run
// no times, so the failure recorded here is what makes such a test fail.
std::vector<game::LevelEntry> Table() {
    std::string error;
    auto levels = game::ReadLevelTable(kAssets / "levels.json", &error);
    EXPECT_TRUE(levels) << error;
    return levels ? *levels : std::vector<game::LevelEntry>{};
}

// Returns a pointer into the list itself, to the first match, or null when there is none. It holds
// only as long as the list is alive and isn't changed.
const Json* Named(const Json& list, const std::string& name) {
    for (const Json& o : list) {
        if (o.value("name", "") == name)
            return &o;
    }
    return nullptr;
}

// Works for the level scene and the menu scene alike, as both keep their lists in this component.
// The scene must have an object named ControlJuego, because the result of the search is
// dereferenced at once. The reference returned points into the scene passed in.
const Json& LevelScreen(const Json& scene) {
    for (const Json& c : (*Named(scene["objects"], "ControlJuego"))["components"]) {
        if (c["type"] == "ControlJuego")
            return c["fields"];
    }
    // Static, so that the reference returned still refers to a living value after the call.
    static const Json none;
    return none;
}

TEST(LevelTable, TheCommittedScenesHoldTheTable) {
    const std::vector<game::LevelEntry> levels = Table();
    // The test of one more entry below counts on these eight: its new level is the ninth, at index
    // 8.
    ASSERT_EQ(levels.size(), 8u);
    struct Scene {
        const char* file;
        // Both writers share this signature, which lets one loop body check both scenes.
        bool (*write)(const std::vector<game::LevelEntry>&, Json&, std::string*);
    };
    for (const Scene& s : {Scene{"Nivel1.json", game::WriteLevelSceneFields},
                           Scene{"MainMenu.json", game::WriteMenuSceneFields}}) {
        SCOPED_TRACE(s.file);
        const Json committed = ReadJson(kAssets / "scenes" / s.file);
        // The writer starts from a copy of the committed scene, so being equal afterwards means
        // that writing the table again changes nothing.
        Json written = committed;
        std::string error;
        ASSERT_TRUE(s.write(levels, written, &error)) << error;
        EXPECT_EQ(written, committed) << "run write_level_scenes after changing assets/levels.json";
    }
}

TEST(LevelTable, EachBoardIsTheGridAndTurningTheMenuShows) {
    for (const game::LevelEntry& level : Table()) {
        SCOPED_TRACE(level.board);
        EXPECT_TRUE(fs::is_regular_file(kAssets / level.picture)) << level.picture;
        const Json board = ReadJson(kAssets / level.board)["object"];
        const std::string name = board.value("name", "");
        const std::string grid =
            "_" + std::to_string(level.cols) + "x" + std::to_string(level.rows);
        // A 6 by 4 board must have a name ending in "_6x4". The size is compared first, and
        // strictly: something must stand before the ending, and the unsigned subtraction can't
        // wrap.
        EXPECT_TRUE(name.size() > grid.size() &&
                    name.compare(name.size() - grid.size(), grid.size(), grid) == 0)
            << name;
        EXPECT_EQ(board["children"].size(), static_cast<size_t>(level.cols * level.rows));
        // Stays false when the board has no PuzzleController or the field is absent, so a missing
        // setting counts as not turning.
        bool turning = false;
        for (const Json& c : board["components"]) {
            if (c["type"] == "PuzzleController")
                turning = c["fields"].value("randomizeRotation", false);
        }
        EXPECT_EQ(turning, level.turning);
    }
}

TEST(LevelTable, OneMoreEntryIsOneMoreLevelInBothScenes) {
    std::vector<game::LevelEntry> levels = Table();
    // The numbers come back in the checks below: 9 columns and 6 rows, turning on, 240 for the
    // countdown and 6.8 for the camera.
    levels.push_back({"boards/level9/level9.json", "pictures/level9.png", 9, 6, true, 240, 6.8});
    Json level = ReadJson(kAssets / "scenes" / "Nivel1.json");
    Json menu = ReadJson(kAssets / "scenes" / "MainMenu.json");
    std::string error;
    ASSERT_TRUE(game::WriteLevelSceneFields(levels, level, &error)) << error;
    // The menu's box holds two rows of four: a third row would lie over the buttons below,
    // so it is refused until the box is made taller.
    const Json before = menu;
    EXPECT_FALSE(game::WriteMenuSceneFields(levels, menu, &error));
    EXPECT_NE(error.find("9 levels need 3 rows of buttons; Canvas/Levels holds 2"),
              std::string::npos)
        << error;
    // A refusal must leave the scene as it was, with nothing half written.
    EXPECT_EQ(menu, before);
    for (Json& o : menu["objects"]) {
        if (o["name"] != "Canvas")
            continue;
        for (Json& child : o["children"]) {
            if (child["name"] == "Levels")
                child["components"][0]["fields"]["sizeDelta"][1] = 645;
        }
    }
    ASSERT_TRUE(game::WriteMenuSceneFields(levels, menu, &error)) << error;

    const Json* board = Named(level["objects"], "Board9");
    ASSERT_TRUE(board);
    EXPECT_EQ((*board)["prefab"], "boards/level9/level9.json");
    EXPECT_EQ((*board)["active"], false);
    const Json* background = Named(level["objects"], "Background9");
    ASSERT_TRUE(background);
    EXPECT_EQ((*background)["components"][0]["fields"]["sprite"], "pictures/level9.png");
    const Json& fields = LevelScreen(level);
    for (const char* list : {"nivelpuzzle", "ImagenesPuzzle", "tamanocam", "tiempos", "foto"})
        EXPECT_EQ(fields[list].size(), 9u) << list;
    // Names count from 1 and lists from 0, so Board9 stands at index 8.
    EXPECT_EQ(fields["nivelpuzzle"][8]["object"], "Board9");
    EXPECT_EQ(fields["tamanocam"][8], 6.8);
    EXPECT_EQ(fields["tiempos"][8], 240.0);
    EXPECT_EQ(fields["foto"][8], "pictures/level9.png");
    // Each level's objects once, and nothing else of the scene lost.
    int boards = 0;
    // Finding "Board" at position 0 is a test for the prefix; each match adds 1. Background9 and
    // its like don't begin that way and aren't counted.
    for (const Json& o : level["objects"])
        boards += o.value("name", "").rfind("Board", 0) == 0;
    EXPECT_EQ(boards, 9);
    EXPECT_TRUE(Named(level["objects"], "GameController"));

    const Json& levelsBox = *Named((*Named(menu["objects"], "Canvas"))["children"], "Levels");
    ASSERT_EQ(levelsBox["children"].size(), 9u);
    const Json& button = levelsBox["children"][8];
    EXPECT_EQ(button["name"], "Level9");
    // A third row, under the first column.
    EXPECT_EQ(button["components"][0]["fields"]["anchoredPosition"], Json::array({-420, -325}));
    // The button passes the level's number, counted from 1, and not its index 8.
    EXPECT_EQ(button["components"][2]["fields"]["onClick"][0]["argument"], 9);
    EXPECT_EQ(button["children"][2]["components"][1]["fields"]["text"],
              "9 x 6 \u00b7 timed \u00b7 turning");
    const Json& menuFields = LevelScreen(menu);
    EXPECT_EQ(menuFields["botonesMenu"].size(), 9u);
    EXPECT_EQ(menuFields["imagenesMenu"][8], "Canvas/Levels/Level9/Lock");
}

TEST(LevelTable, ADamagedEntryIsRefusedNamingItsLevel) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    const fs::path dir =
        fs::temp_directory_path() / ("jigsaw-levels-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string good =
        R"({"board": "b.json", "picture": "p.png", "grid": [3, 2], "turning": false, )"
        R"("countdown": 0, "cameraSize": 5})";
    struct Case {
        std::string text;
        std::string reason;
    };
    // The grid case lacks "turning" as well, yet the message must name "grid": the reasons depend
    // on the order in which the fields are checked. The case with the number 7 puts a good entry
    // first, to show that the level named is the damaged one.
    const Case cases[] = {
        {"[]", "is not a table of levels"},
        {"{\"levels\": 3}", "is not a table of levels"},
        {"{\"levels\": [" + good + ", 7]}", "level 2 is not an object"},
        {R"({"levels": [{"picture": "p.png"}]})", "level 1 needs \"board\""},
        {R"({"levels": [{"board": "b", "picture": "p", "grid": [3]}]})", "level 1 needs \"grid\""},
        {R"({"levels": [{"board": "b", "picture": "p", "grid": [3, 2], "turning": 1}]})",
         "level 1 needs \"turning\""},
        {R"({"levels": [{"board": "b", "picture": "p", "grid": [3, 2], "turning": true,)"
         R"( "countdown": "5:00", "cameraSize": 5}]})",
         "level 1 needs \"countdown\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The stream is a temporary, closed at the end of this statement, so the text is in the
        // file before the table is read. Opening it again replaces the text of the case before.
        std::ofstream(dir / "levels.json") << c.text;
        std::string error;
        EXPECT_FALSE(game::ReadLevelTable(dir / "levels.json", &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // The good entry alone is accepted, which shows that the refusal of level 2 above came from
    // the 7 beside it.
    std::ofstream(dir / "levels.json") << "{\"levels\": [" + good + "]}";
    std::string error;
    auto one = game::ReadLevelTable(dir / "levels.json", &error);
    ASSERT_TRUE(one) << error;
    EXPECT_EQ(one->size(), 1u);
    fs::remove_all(dir);
}

}  // namespace
