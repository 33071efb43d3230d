// A downloaded picture's board is cut on a worker and built over several frames: the frames
// go on meanwhile (the spinner's download count stays up), the board appears whole and at
// once, and its edges are those a cut on the spot would give for the same clock reading.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/log.h"
#include "formats/png_encoder.h"
#include "generation/picture_cut.h"
#include "generator_fixture.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace {

using namespace generation_test;

class BackgroundLoad : public GeneratorFixture {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("jigsaw_background_load_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string WritePicture(const std::string& name, const Texture& picture) {
        const std::vector<uint8_t> png = platform::EncodePNG(picture);
        const std::filesystem::path p = dir_ / name;
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
        return "file://" + p.string();
    }

    // What one frame of the load looked like from outside.
    struct FrameView {
        bool boardExists = false;
        bool boardActive = false;
        size_t children = 0;
        bool puzzle = false;
        int pending = 0;
    };

    // Frames until the board is attached or nothing is under way (real time bounded).
    std::vector<FrameView> RunLoad() {
        std::vector<FrameView> frames;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            engine.Step(1.0f / 60.0f);
            FrameView view;
            if (platform::GameObject* board = AnyBoardObject()) {
                view.boardExists = true;
                view.boardActive = board->activeSelf();
                view.children = board->transform().childCount();
            }
            view.puzzle = static_cast<bool>(generator->puzzle);
            view.pending = generator->pendingDownloads();
            frames.push_back(view);
            if (view.puzzle || view.pending == 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return frames;
    }

    std::filesystem::path dir_;
};

TEST_F(BackgroundLoad, ABigBoardIsBuiltOverSeveralFramesAndAppearsWhole) {
    const TexturePtr picture = Picture(1400, 1050);
    const std::string url = WritePicture("photo.png", *picture);
    generator->cols = 40;  // clamped to 35
    generator->rows = 35;
    generator->useShadows = true;
    generator->CreateFromExternalImage(url);
    const std::vector<FrameView> frames = RunLoad();
    ASSERT_FALSE(frames.empty());
    ASSERT_TRUE(frames.back().puzzle) << "no board after " << frames.size() << " frames";
    EXPECT_EQ(generator->cols, 35);

    // Every frame before the board was attached: still counted as under way (the spinner
    // turns), no board handed out, and the board object, once there, kept out of sight and
    // growing by a bounded share a frame.
    int buildFrames = 0;
    size_t before = 0;
    for (size_t i = 0; i + 1 < frames.size(); ++i) {
        const FrameView& f = frames[i];
        EXPECT_EQ(f.pending, 1) << "frame " << i;
        EXPECT_FALSE(f.puzzle) << "frame " << i;
        if (!f.boardExists)
            continue;
        ++buildFrames;
        EXPECT_FALSE(f.boardActive) << "frame " << i;
        EXPECT_GE(f.children, before);
        EXPECT_LE(f.children - before,
                  static_cast<size_t>(game::PuzzleGenerator_Runtime::kPiecesPerFrame));
        before = f.children;
    }
    EXPECT_GE(buildFrames, (35 * 35) / game::PuzzleGenerator_Runtime::kPiecesPerFrame);

    // The board as a cut on the spot makes it: all its pieces in order, each with its shadow,
    // active and prepared, and the edges a cut with the same clock reading gives.
    game::PuzzleController* board = generator->puzzle.get();
    platform::GameObject& object = board->gameObject();
    EXPECT_TRUE(object.activeSelf());
    EXPECT_EQ(object.name(), "Puzzle_" + game::PictureNameOf(url) + "_35x35");
    ASSERT_EQ(object.transform().childCount(), 35u * 35u);
    EXPECT_EQ(object.transform().children()[36]->gameObject().name(), "piece_1x1");
    EXPECT_EQ(object.transform().children()[36]->childCount(), 1u);
    EXPECT_EQ(board->pieces.size(), 35u * 35u);
    EXPECT_EQ(generator->GetSourceImage()->width(), 1400);

    const game::CutRequest request = game::ClampedToLimits(
        {35, 35, generator->elementBaseSize, 321}, generator->subElement->width());
    const game::PictureCut direct = game::CutPicture(*picture, *generator->subElement, request);
    ASSERT_EQ(generator->grid().size(), direct.cells.size());
    for (size_t i = 0; i < direct.cells.size(); ++i) {
        const game::PuzzleElement& a = generator->grid()[i];
        const game::PuzzleElement& b = direct.cells[i];
        ASSERT_EQ(std::vector<int>({a.top, a.left, a.bottom, a.right}),
                  std::vector<int>({b.top, b.left, b.bottom, b.right}))
            << "cell " << i;
        ASSERT_EQ(a.texture->pixels32(), b.texture->pixels32()) << "cell " << i;
    }
}

TEST_F(BackgroundLoad, ACutThatFailsOnTheWorkerWarnsAndMakesNoBoard) {
    // Too small for 35 x 35 pieces.
    const std::string url = WritePicture("tiny.png", *Picture(20, 20));
    generator->cols = 35;
    generator->rows = 35;
    platform::LogCapture log;
    generator->CreateFromExternalImage(url);
    const std::vector<FrameView> frames = RunLoad();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().pending, 0);
    EXPECT_FALSE(generator->puzzle);
    EXPECT_EQ(AnyBoardObject(), nullptr);
    EXPECT_TRUE(log.ContainsText("SOMETHING WENT WRONG! \n"));
    EXPECT_TRUE(log.ContainsText("too small for this grid"));
}

}  // namespace
