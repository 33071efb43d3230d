// The finished part looks finished: on a half-done cut board, the parts of the picture whose
// pieces and all their neighbours are home look like the picture itself, with no shadow,
// relief or seam left, measured on the frame as drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "board/puzzle_controller.h"
#include "e2e/headless_run.h"
#include "generation/puzzle_generator_runtime.h"
#include "generation/runtime_generation.h"
#include "formats/picture_codec.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/renderer.h"
#include "play/game_controller.h"
#include "shell/game_main.h"

using namespace platform;

namespace {

// Runs a board headless with autoplay, stops it after a fixed number of frames and checks the
// saved frame against the background picture. ReadHalfDone runs in the finish hook, where the
// engine can still be queried. It finds the cells whose whole neighbourhood is home and stores,
// for each inner pixel, the colour the picture should give there. Once the run has returned, the
// test loads the screenshot, looks up the same pixel positions and compares the two in block
// averages.
struct Sample {
    int x = 0, y = 0;  // screen pixels from the bottom-left
    Color32 expected;
};

struct HalfDone {
    int home = 0, loose = 0;
    bool finished = false;
    int finishedCells = 0;
    std::vector<Sample> samples;
};

constexpr int kCols = 6, kRows = 4;

// If an object is missing or the piece count is wrong, the result stays all zeros, which the
// test's check on loose pieces then rejects.
HalfDone ReadHalfDone(Engine& e) {
    HalfDone half;
    auto* loop = e.FindObjectOfType<game::GameController>();
    if (!loop || !loop->puzzle || !loop->gameCamera || !loop->background)
        return half;
    const game::PuzzleController& board = *loop->puzzle;
    const Camera& camera = *loop->gameCamera;
    const auto* picture = dynamic_cast<const SpriteRenderer*>(loop->background.get());
    if (!picture || !picture->sprite() || !picture->sprite()->texture ||
        board.pieces.size() != static_cast<size_t>(kCols * kRows))
        return half;
    half.finished = loop->isGameFinished();
    // Pieces count as home unless movedPieces lists them; its ids are used as row-major cell
    // indices.
    std::vector<char> home(board.pieces.size(), 1);
    for (int id : board.movedPieces)
        home[static_cast<size_t>(id)] = 0;
    half.loose = static_cast<int>(board.movedPieces.size());
    half.home = static_cast<int>(board.pieces.size()) - half.loose;
    const Sprite& sprite = *picture->sprite();
    const Bounds shown = picture->bounds();
    const Bounds& box = board.puzzleBounds;
    const float cw = box.size().x / kCols, ch = box.size().y / kRows;
    // Cells outside the grid count as home, so a corner needs only four pieces. The range checks
    // must come first, as they guard the index: column 2, row 1 reads piece 8.
    auto isHome = [&](int col, int row) {
        return col < 0 || row < 0 || col >= kCols || row >= kRows ||
               home[static_cast<size_t>(row * kCols + col)];
    };
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            bool all = true;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc)
                    all = all && isHome(col + dc, row + dr);
            if (!all)
                continue;
            ++half.finishedCells;
            // Row 0 is the top row while world y grows upwards, so lo is the cell's bottom-left
            // corner and hi its top-right.
            const Vector3 lo = camera.WorldToScreenPoint(
                Vector3(box.min().x + col * cw, box.max().y - (row + 1) * ch, 0.0f));
            const Vector3 hi = camera.WorldToScreenPoint(
                Vector3(box.min().x + (col + 1) * cw, box.max().y - row * ch, 0.0f));
            // Insets the cell so that pixels straddling its edge are skipped: edges at 100.3 and
            // 200.7 give y from 102 to 198.
            for (int y = static_cast<int>(std::ceil(lo.y)) + 1; y < static_cast<int>(hi.y) - 1;
                 ++y) {
                for (int x = static_cast<int>(std::ceil(lo.x)) + 1; x < static_cast<int>(hi.x) - 1;
                     ++x) {
                    // The picture as the screen pixel sees it: its texels averaged over
                    // the pixel's footprint.
                    Color sum(0, 0, 0, 0);
                    constexpr int kTaps = 4;
                    for (int ty = 0; ty < kTaps; ++ty) {
                        for (int tx = 0; tx < kTaps; ++tx) {
                            const Vector3 w = camera.ScreenToWorldPoint(
                                Vector3(x + (tx + 0.5f) / kTaps, y + (ty + 0.5f) / kTaps, 0));
                            // u and v are fractions of the background as drawn; the sprite's rect
                            // then turns them into texture coordinates, so a sprite covering part
                            // of its texture also works.
                            const float u = (w.x - shown.min().x) / shown.size().x;
                            const float v = (w.y - shown.min().y) / shown.size().y;
                            sum = sum + sprite.texture->GetPixelBilinear(
                                            (sprite.rect.x + u * sprite.rect.width) /
                                                sprite.texture->width(),
                                            (sprite.rect.y + v * sprite.rect.height) /
                                                sprite.texture->height());
                        }
                    }
                    const Color c = sum * (1.0f / (kTaps * kTaps));
                    half.samples.push_back({x, y, ToColor32(c)});
                }
            }
        }
    }
    return half;
}

TEST(FinishedLook, TheFinishedPartOfAHalfDoneBoardLooksLikeThePicture) {
    const auto dir = e2e::TempDir("finished", "half");
    // 600 frames make 10 seconds of game time. Frames and seed together must leave some pieces
    // loose yet at least two cells finished.
    AppOptions o = e2e::HeadlessRun("RuntimeGeneration", dir / "data", 600, 311);
    o.gridColumns = kCols;
    o.gridRows = kRows;
    o.autoplay = true;
    o.noAds = true;
    o.screenshot = (dir / "half.png").string();
    HalfDone half;
    game::GameRunHooks hooks;
    hooks.onFinish = [&](Engine& e) { half = ReadHalfDone(e); };
    ASSERT_EQ(game::RunGame(o, hooks), 0);
    ASSERT_FALSE(half.finished) << "the board is still in play";
    ASSERT_GT(half.loose, 0);
    ASSERT_GE(half.finishedCells, 2) << half.home << " pieces home";

    DecodedImage shot = LoadImageFile(o.screenshot);
    ASSERT_TRUE(shot) << shot.error;
    // Compared in small blocks: the drawn pieces are the picture resampled at their own
    // resolution, which moves the grass's single bright pixels, while a shadow, a relief or
    // a seam darkens or lightens a whole stretch.
    constexpr int kBlock = 4;
    // Slots 0 to 2 sum the drawn colour, 3 to 5 the expected one, and 6 counts pixels, since
    // blocks at a cell's edge may be partly filled. New entries start at zero.
    std::map<std::pair<int, int>, std::array<double, 7>> blocks;
    for (const Sample& s : half.samples) {
        const Color32 got = shot.texture->GetPixel32(s.x, s.y);
        std::array<double, 7>& b = blocks[{s.x / kBlock, s.y / kBlock}];
        b[0] += got.r;
        b[1] += got.g;
        b[2] += got.b;
        b[3] += s.expected.r;
        b[4] += s.expected.g;
        b[5] += s.expected.b;
        b[6] += 1.0;
    }
    ASSERT_FALSE(blocks.empty());
    double total = 0.0;
    size_t far = 0;
    for (const auto& [at, b] : blocks) {
        double d = 0.0;
        // Takes the worst channel: sums of 1600 and 1920 over 16 pixels differ by 20, which counts
        // as far.
        for (int c = 0; c < 3; ++c)
            d = std::max(d, std::abs(b[c] - b[c + 3]) / b[6]);
        total += d;
        far += d > 16.0 ? 1 : 0;
    }
    const double mean = total / static_cast<double>(blocks.size());
    // Catches a faint change spread over many blocks, none of which passes 16.
    EXPECT_LT(mean, 4.0) << "mean difference from the picture over " << blocks.size()
                         << " blocks of " << half.samples.size() << " pixels";
    // With 500 blocks at most 4 may be far; with 100 or fewer, none.
    EXPECT_LT(static_cast<double>(far), 0.01 * static_cast<double>(blocks.size()))
        << "blocks far from the picture (a seam, a shadow, a bevel)";
    // After a failure the folder stays, so the screenshot can be looked at.
    if (!HasFailure())
        std::filesystem::remove_all(dir);
}

}  // namespace
