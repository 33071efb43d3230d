// Turning a piece held by the mouse, headless with scripted input: each wheel notch turns it
// by the play loop's fixed step and each Q or E press by the keyboard's, at any frame rate.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "board/puzzle_controller.h"
#include "e2e/headless_run.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "play/game_controller.h"
#include "play/keyboard_play.h"
#include "shell/game_main.h"

using namespace platform;

namespace {

constexpr int kSeed = 31;
constexpr long long kStartFrames = 60;

game::GameController* PlayLoop(Engine& e) {
    return e.FindObjectOfType<game::GameController>();
}

// The practice board with turning pieces, from its first frame on.
void TurnOn(Engine& e) {
    if (game::GameController* loop = PlayLoop(e); loop && loop->puzzle)
        loop->puzzle->randomizeRotation = true;
}

float TurnDegrees(const Quaternion& q) {
    return 2.0f * std::atan2(q.z, q.w) * 57.29578f;
}

// Degrees from `from` to `to`, in -180..180.
float Difference(float from, float to) {
    float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
    return d;
}

struct Turns {
    float afterWheel = 0.0f;
    float afterKeys = 0.0f;
    bool held = false;
};

Turns TurnAHeldPiece(float frameTime, const std::string& name) {
    auto dir = e2e::TempDir("turning", name);
    // Where the top piece lies on the screen once the board has started.
    Vector2 at(0.0f);
    game::GameRunHooks look;
    look.onFrameStart = [](Engine& e, long long) { TurnOn(e); };
    look.onFinish = [&](Engine& e) {
        game::GameController* loop = PlayLoop(e);
        if (!loop || !loop->puzzle || loop->puzzle->movedPieces.empty() || !loop->gameCamera)
            return;
        const game::PuzzleController& board = *loop->puzzle;
        const int id = board.movedPieces.back();
        const Vector3 s = loop->gameCamera->WorldToScreenPoint(
            board.pieces[static_cast<size_t>(id)].bounds().center);
        at = Vector2(std::round(s.x), std::round(s.y));
    };
    platform::AppOptions first = e2e::HeadlessRun("Practice", dir / "look", kStartFrames, kSeed);
    first.fixedStep = frameTime;
    EXPECT_EQ(game::RunGame(first, look), 0);

    // Held from frame 62: four notches away from the player, then E twice.
    std::ostringstream script;
    script << "@ " << kStartFrames + 2 << "\nmouse down " << at.x << " " << at.y << "\n+ 3\n";
    for (int i = 0; i < 4; ++i)
        script << "wheel 1\n+ 2\n";
    script << "+ 3\nkey press E\n+ 3\nkey press E\n+ 3\n";
    std::ofstream(dir / "turn.txt") << script.str();
    const long long pressed = kStartFrames + 2;
    const long long wheelDone = pressed + 3 + 8 + 2;

    Turns turns;
    float start = 0.0f;
    platform::AppOptions run = e2e::HeadlessRun("Practice", dir / "turn", wheelDone + 14, kSeed);
    run.fixedStep = frameTime;
    run.script = (dir / "turn.txt").string();
    game::GameRunHooks hooks;
    hooks.onFrameStart = [](Engine& e, long long) { TurnOn(e); };
    hooks.onFrame = [&](Engine& e, long long frames) {
        game::GameController* loop = PlayLoop(e);
        game::PuzzlePiece* held = loop && loop->puzzle ? loop->puzzle->GetCurrentPiece() : nullptr;
        if (!held || !held->transform)
            return;
        const float now = TurnDegrees(held->transform->rotation());
        if (frames == pressed + 2) {
            start = now;
            turns.held = true;
        }
        if (frames == wheelDone)
            turns.afterWheel = Difference(start, now);
        turns.afterKeys = Difference(start, now);
    };
    EXPECT_EQ(game::RunGame(run, hooks), 0);
    std::filesystem::remove_all(dir);
    return turns;
}

TEST(PieceTurning, WheelNotchesAndKeysTurnAHeldPieceByFixedSteps) {
    for (float frameTime : {1.0f / 60.0f, 1.0f / 24.0f}) {
        SCOPED_TRACE(frameTime);
        const Turns turns =
            TurnAHeldPiece(frameTime, std::to_string(static_cast<int>(1.0f / frameTime)));
        ASSERT_TRUE(turns.held) << "the mouse took the piece";
        EXPECT_NEAR(turns.afterWheel, 60.0f, 0.5f);
        EXPECT_NEAR(turns.afterKeys, 60.0f - 2.0f * game::KeyboardPlay::kTurnStep, 0.5f);
    }
}

}  // namespace
