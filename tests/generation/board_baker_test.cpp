// The board baker: a small picture baked into a temporary assets folder, then the prefab
// loaded back the way a level scene loads it and checked piece by piece.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "board/puzzle_controller.h"
#include "core/log.h"
#include "formats/picture_codec.h"
#include "formats/png_encoder.h"
#include "generation/board_baker.h"
#include "generation/puzzle_generator_runtime.h"
#include "generation_helpers.h"
#include "platform/files.h"
#include "platform/scene/engine.h"
#include "platform/scene/renderer.h"
#include "platform/scenefile/asset_cache.h"
#include "platform/scenefile/engine_components.h"
#include "platform/scenefile/scene_file.h"

namespace {

namespace fs = std::filesystem;
using platform::Vector3;

// GoogleTest builds a fresh fixture for each test, so a test may change settings without affecting
// the next one. The constructor lays out a complete assets folder with one picture in it and a set
// of settings that bakes successfully; each test then bakes as is or changes one setting first.
struct BakerFixture : ::testing::Test {
    fs::path assets;
    game::BakeSettings settings;

    BakerFixture() {
        platform::Log::SetQuiet(true);
        platform::RegisterEngineAssetTypes();
        platform::RegisterEngineComponents();
        game::RegisterGenerationComponents();
        // The process id keeps test processes running at the same time out of each other's
        // folders. Tests within one process reuse the name, so the folder is emptied before it is
        // filled.
        assets = fs::temp_directory_path() / ("jigsaw-baker-" + std::to_string(::getpid()));
        fs::remove_all(assets);
        fs::create_directories(assets / "pictures");
        // The data path is process-wide state, set here to the temporary folder and cleared again
        // in the destructor. Baked asset paths such as boards/cat.json are relative to this
        // folder.
        platform::SetDataPath(assets);
        // 800 x 600 at 100 pixels per unit: 4 x 3 cells of 2 x 2 units.
        platform::TexturePtr picture = generation_test::MakeTexture(800, 600, [](int x, int y) {
            // Red follows the column and green the row, so pixels far apart differ. Multiplying
            // before dividing matters in integers: x = 400 gives 102000 / 799 = 127, while 400 /
            // 799 would already be 0.
            return platform::Color32(static_cast<uint8_t>(x * 255 / 799),
                                     static_cast<uint8_t>(y * 255 / 599), 90, 255);
        });
        settings.picture = assets / "pictures" / "cat.png";
        platform::SavePNGFile(settings.picture.string(), *picture);
        // The boards folder is not created here, so a successful bake has to make it.
        settings.out = assets / "boards" / "cat.json";
        settings.tabTemplate =
            fs::path(JIGSAW_SOURCE_DIR) / "assets" / "textures" / "tab_template.png";
        settings.cols = 4;
        settings.rows = 3;
        settings.seed = 7;
        settings.shadows = true;
    }
    // Runs after a failed ASSERT too, since that only returns from the test body.
    ~BakerFixture() override {
        platform::SetDataPath({});
        fs::remove_all(assets);
    }

    // Reads the whole file into a string for comparison; a file that cannot be opened gives an
    // empty string.
    static std::string Text(const fs::path& file) {
        std::ifstream in(file);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(BakerFixture, PrefabLoadsBackWithEveryPieceAtItsHome) {
    std::string error;
    auto baked = game::BakeBoard(settings, error);
    ASSERT_TRUE(baked) << error;
    EXPECT_EQ(baked->boardName, "Puzzle_cat_4x3");
    EXPECT_EQ(baked->assetPath, "boards/cat.json");
    EXPECT_EQ(baked->pieceCount, 12);
    EXPECT_EQ(baked->pieceFolder, assets / "boards" / "Puzzle_cat_4x3");

    platform::Engine engine;
    platform::AssetCache cache;
    platform::GameObject* root =
        platform::InstantiatePrefab(engine, baked->assetPath, cache, error);
    ASSERT_NE(root, nullptr) << error;
    EXPECT_EQ(root->name(), "Puzzle_cat_4x3");
    auto* board = root->GetComponent<game::PuzzleController>();
    ASSERT_NE(board, nullptr);
    EXPECT_FLOAT_EQ(board->allowedDistance, 0.75f);

    const auto& children = root->transform().children();
    ASSERT_EQ(children.size(), 12u);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            SCOPED_TRACE("column " + std::to_string(j) + ", row " + std::to_string(i));
            // Children are stored row by row while names put the column first: column 1, row 2 is
            // child 2 * 4 + 1 = 9, named piece_1x2.
            platform::GameObject& piece = children[static_cast<size_t>(i * 4 + j)]->gameObject();
            const std::string name = "piece_" + std::to_string(j) + "x" + std::to_string(i);
            EXPECT_EQ(piece.name(), name);
            const Vector3 p = piece.transform().localPosition();
            // A cell is 800 / 4 = 200 pixels wide, or 2 units at 100 pixels per unit. Rows go
            // downwards, so y falls: piece_1x2 sits at (2, -4, 0).
            EXPECT_FLOAT_EQ(p.x, 2.0f * static_cast<float>(j));
            EXPECT_FLOAT_EQ(p.y, -2.0f * static_cast<float>(i));
            EXPECT_FLOAT_EQ(p.z, 0.0f);
            auto* renderer = piece.GetComponent<platform::SpriteRenderer>();
            ASSERT_TRUE(renderer && renderer->sprite() && renderer->sprite()->texture);
            EXPECT_FLOAT_EQ(renderer->sprite()->pixelsPerUnit, 100.0f);
            // The piece picture on disk is the one the prefab names.
            platform::DecodedImage png =
                platform::LoadImageFile((baked->pieceFolder / (name + ".png")).string());
            ASSERT_TRUE(png) << png.error;
            // PNG is lossless, so the pixels must match exactly, with no tolerance.
            EXPECT_EQ(png.texture->pixels32(), renderer->sprite()->texture->pixels32());

            ASSERT_EQ(piece.transform().children().size(), 1u);
            platform::GameObject& shadow = piece.transform().children()[0]->gameObject();
            EXPECT_EQ(shadow.name(), name + "_Shadow");
            const Vector3 s = shadow.transform().localPosition();
            // These are local to the piece, so the same offset holds for each shadow wherever its
            // piece lies.
            EXPECT_FLOAT_EQ(s.x, 0.1f);
            EXPECT_FLOAT_EQ(s.y, -0.1f);
            EXPECT_FLOAT_EQ(s.z, 1.0f);
        }
    }

    // As a level board: prepared from its children, each home is where the piece was baked.
    board->Prepare();
    ASSERT_EQ(board->pieces.size(), 12u);
    // Index 6 is 1 * 4 + 2, the piece in column 2, row 1, hence the home (2 * 2, -2 * 1).
    const Vector3 home = board->pieces[6].startPosition;
    EXPECT_FLOAT_EQ(home.x, 4.0f);
    EXPECT_FLOAT_EQ(home.y, -2.0f);
    // No piece has been moved since Prepare, so the board counts as assembled.
    EXPECT_TRUE(board->IsAssembled());
}

TEST_F(BakerFixture, SameSeedBakesTheSameBoardAndAnotherSeedADifferentOne) {
    std::string error;
    ASSERT_TRUE(game::BakeBoard(settings, error)) << error;
    // Later bakes write to the same paths, so the first results are kept in memory before baking
    // again.
    const std::string first = Text(settings.out);
    const std::string firstPiece = Text(assets / "boards" / "Puzzle_cat_4x3" / "piece_1x1.png");
    ASSERT_TRUE(game::BakeBoard(settings, error)) << error;
    EXPECT_EQ(Text(settings.out), first);
    EXPECT_EQ(Text(assets / "boards" / "Puzzle_cat_4x3" / "piece_1x1.png"), firstPiece);

    settings.seed = 8;
    ASSERT_TRUE(game::BakeBoard(settings, error)) << error;
    // In a 4 x 3 grid piece_1x1 has neighbours on all four sides, so each of its edges is a cut
    // one.
    EXPECT_NE(Text(assets / "boards" / "Puzzle_cat_4x3" / "piece_1x1.png"), firstPiece);
}

TEST_F(BakerFixture, RefusalsNameTheirReason) {
    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas without captures, which is why the assets
        // folder is passed as an argument.
        void (*change)(game::BakeSettings&, const fs::path& assets);
        const char* reason;
    };
    const Case cases[] = {
        {"missing picture",
         [](game::BakeSettings& s, const fs::path& a) { s.picture = a / "none.png"; }, "none.png"},
        {"missing template",
         [](game::BakeSettings& s, const fs::path& a) { s.tabTemplate = a / "no_tab.png"; },
         "no_tab.png"},
        {"prefab outside the assets folder",
         [](game::BakeSettings& s, const fs::path& a) { s.out = a.parent_path() / "cat.json"; },
         "is not inside the assets folder"},
        {"seed out of range", [](game::BakeSettings& s, const fs::path&) { s.seed = 1000; },
         "0..999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case changes its own copy, so exactly one setting is wrong at a time and the reason
        // found belongs to it.
        game::BakeSettings s = settings;
        c.change(s, assets);
        std::string error;
        EXPECT_FALSE(game::BakeBoard(s, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // Cases that leave the output path alone would have written here, so a refused bake must leave
    // no prefab behind.
    EXPECT_FALSE(fs::exists(settings.out));
}

}  // namespace
