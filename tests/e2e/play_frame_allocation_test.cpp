// A frame of play takes no memory on the thread that runs it: dragging a piece across a cut
// 35 x 35 board (the trays beside it, the clock running) and resting on it afterwards. Every
// text the frame shows is made again only when what it tells has changed; a frame in which
// the clock's second turns draws the new text's picture, and only that frame may take memory.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "board/puzzle_controller.h"
#include "e2e/headless_run.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/input.h"
#include "platform/scene/renderer.h"
#include "platform/ui/graphic.h"
#include "play/game_controller.h"
#include "shell/game_main.h"
#include "support/allocation_count.h"

using namespace platform;

namespace {

// The clock texts the frame shows, into a string that keeps its room.
void ClockTexts(const game::GameController* loop, std::string& out) {
    out.clear();
    if (!loop)
        return;
    if (const Text* played = loop->playedTimeUI.get())
        out += played->text;
    out += '|';
    if (const Text* timer = loop->timerCounterUI.get())
        out += timer->text;
}

struct Tally {
    long long frames = 0, clockFrames = 0;
    size_t allocations = 0;       // in frames whose clock stood still
    size_t clockAllocations = 0;  // in frames whose clock turned
};

TEST(PlayFrameAllocation, DraggingAPieceAndRestingOnA35x35BoardTakeNoMemoryAFrame) {
    const auto dir = e2e::TempDir("frame_allocation", "drag35");
    AppOptions o = e2e::HeadlessRun("RuntimeGeneration", dir / "data", 3000, 311);
    o.gridColumns = o.gridRows = 35;
    o.noAds = true;

    // Frames after the board appears: it settles, a finger goes down on a piece and drags it
    // round (counted once the drag is under way), lets go, and the board rests while its
    // save and the drop's glide end (counted after).
    constexpr long long kSettle = 60, kDragFrames = 150, kDragWarmUp = 10, kRestFrames = 240,
                        kRestWarmUp = 60;
    long long boardFrame = -1;
    Vector2 grip{0.0f};
    bool gripped = false, held = false;
    Tally drag, rest;
    Tally* counted = nullptr;  // the phase of the frame being counted
    std::string clockBefore, clockAfter;
    clockBefore.reserve(256);
    clockAfter.reserve(256);
    game::GameController* loop = nullptr;
    game::GameRunHooks hooks;
    hooks.onBeforeStep = [&](Engine& e, long long frame) {
        counted = nullptr;
        loop = e.FindObjectOfType<game::GameController>();
        game::PuzzleController* board = loop ? loop->puzzle.get() : nullptr;
        if (!board || !board->IsPrepared() || !e.mainCamera())
            return;
        if (boardFrame < 0)
            boardFrame = frame;
        const long long at = frame - boardFrame;
        const long long dragStart = kSettle + 2, dragEnd = dragStart + kDragFrames;
        Tally* phase = nullptr;
        if (at == kSettle) {
            // A loose piece well inside the view, clear of the bars and the trays.
            for (int id : board->movedPieces) {
                const Vector3 p = e.mainCamera()->WorldToScreenPoint(
                    board->pieces[static_cast<size_t>(id)].renderer->bounds().center);
                if (p.x > 200 && p.x < 900 && p.y > 200 && p.y < 520) {
                    grip = {p.x, p.y};
                    gripped = true;
                    break;
                }
            }
            if (gripped) {
                e.input().TouchDown(0, grip);
                e.input().SetPrimary(true);
            }
        } else if (gripped && at >= dragStart && at < dragEnd) {
            held = held || board->currentPieceId() >= 0;
            const float a = static_cast<float>(at - dragStart) * 0.05f;
            e.input().TouchMove(0, grip + Vector2(std::cos(a) - 1.0f, std::sin(a)) * 60.0f);
            if (at >= dragStart + kDragWarmUp)
                phase = &drag;
        } else if (gripped && at == dragEnd) {
            e.input().TouchUp(0);
            e.input().SetPrimary(false);
        } else if (at > dragEnd + kRestWarmUp && at <= dragEnd + kRestWarmUp + kRestFrames) {
            phase = &rest;
        } else if (at > dragEnd + kRestWarmUp + kRestFrames) {
            e.Quit();
        }
        if (phase) {
            ClockTexts(loop, clockBefore);
            counted = phase;
            test_support::ResetCountedAllocations();
            test_support::CountAllocations(true);
        }
    };
    // A counted frame runs from its step to the start of the next: the play loop, the user
    // interface, the frame gathered and drawn.
    hooks.onFrameStart = [&](Engine&, long long) {
        test_support::CountAllocations(false);
        if (!counted)
            return;
        ClockTexts(loop, clockAfter);
        ++counted->frames;
        if (clockAfter != clockBefore) {
            ++counted->clockFrames;
            counted->clockAllocations += test_support::CountedAllocations();
        } else {
            counted->allocations += test_support::CountedAllocations();
        }
        counted = nullptr;
    };
    ASSERT_EQ(game::RunGame(o, hooks), 0);
    test_support::CountAllocations(false);
    ASSERT_TRUE(gripped) << "no loose piece in view";
    EXPECT_TRUE(held) << "the piece was not picked up";
    ASSERT_EQ(drag.frames, kDragFrames - kDragWarmUp);
    ASSERT_EQ(rest.frames, kRestFrames);
    // The clock ran (a second of game time is 60 frames) and only its turns drew.
    EXPECT_GE(drag.clockFrames, 1);
    EXPECT_GE(rest.clockFrames, 3);
    EXPECT_EQ(drag.allocations, 0u)
        << "over " << drag.frames - drag.clockFrames << " frames of dragging";
    EXPECT_EQ(rest.allocations, 0u)
        << "over " << rest.frames - rest.clockFrames << " frames at rest";
    // A turn of the clock makes its text's picture, and nothing besides.
    EXPECT_LE(rest.clockAllocations, static_cast<size_t>(rest.clockFrames) * 8);
    if (!HasFailure())
        std::filesystem::remove_all(dir);
}

}  // namespace
