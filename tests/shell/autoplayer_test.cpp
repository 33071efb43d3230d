// The built-in player solves a cut board through the pointer alone: its events go through the
// same pointer mapper as a person's mouse, on a board with straight pieces and on one whose
// pieces are turned.

#include <gtest/gtest.h>

#include <vector>

#include "generation/generator_fixture.h"
#include "platform/input/pointer_mapper.h"
#include "platform/scene/camera.h"
#include "play/game_controller.h"
#include "shell/autoplayer.h"

namespace {

using namespace generation_test;

struct AutoplayFixture : GeneratorFixture {
    game::GameController* loop = nullptr;
    platform::PointerMapper mapper;
    game::Autoplayer player;

    AutoplayFixture() {
        game::GameController::ResetPointerPosition();
        platform::GameObject* cam = engine.CreateObject("Main Camera");
        cam->set_tag("MainCamera");
        cam->transform().set_position({0.0f, 0.0f, -10.0f});
        cam->AddComponent<platform::Camera>()->orthographicSize = 6.0f;
        loop = engine.CreateObject("GameController")->AddComponent<game::GameController>();
        loop->set_enabled(false);
    }

    // Frames until the board is assembled or the limit; the number of frames it took.
    int Play(int limit) {
        std::vector<platform::InputEvent> events;
        for (int frame = 0; frame < limit; ++frame) {
            if (loop->puzzle && loop->puzzle->IsPrepared() && loop->puzzle->IsAssembled())
                return frame;
            mapper.BeginFrame(engine.input());
            events.clear();
            player(engine, events);
            mapper.Apply(events, engine.input());
            engine.Step(1.0f / 60.0f);
        }
        return limit;
    }
};

TEST_F(AutoplayFixture, SolvesABoardThroughThePointerWithAndWithoutTurnedPieces) {
    for (bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "turned pieces" : "straight pieces");
        game::PuzzleController* board = Generate(3, 2, Picture(400, 300, turned ? "b" : "a"));
        ASSERT_TRUE(board);
        board->transform().set_position({-2.0f, 1.5f, 0.0f});
        board->randomizeRotation = turned;
        board->enablePositionSaving = false;
        loop->puzzle = board;
        loop->set_enabled(false);
        loop->set_enabled(true);
        ASSERT_EQ(board->movedPieces.size(), 6u);
        const int frames = Play(4000);
        EXPECT_LT(frames, 4000) << "the board was not assembled";
        EXPECT_TRUE(board->IsAssembled());
        // The play loop sees the finished board on its next step.
        engine.Step(1.0f / 60.0f);
        EXPECT_TRUE(loop->isGameFinished());
        EXPECT_GE(player.piecesDropped(), 1);
        board->gameObject().SetActive(false);
    }
}

TEST_F(AutoplayFixture, LetsGoNoFasterThanTheCameraTakesForADoubleTapHoweverFastFramesCome) {
    // Frames of two milliseconds, as a headless game on the real clock makes them: two
    // releases within the camera's double-tap window would zoom the view in on the board.
    game::PuzzleController* board = Generate(3, 2, Picture(400, 300, "c"));
    ASSERT_TRUE(board);
    board->transform().set_position({-2.0f, 1.5f, 0.0f});
    board->enablePositionSaving = false;
    loop->puzzle = board;
    loop->set_enabled(false);
    loop->set_enabled(true);
    const float window = 0.3f;  // CameraController's doubleClickMaxDelay
    std::vector<float> releases;
    std::vector<platform::InputEvent> events;
    for (int frame = 0; frame < 20000 && !board->IsAssembled(); ++frame) {
        mapper.BeginFrame(engine.input());
        events.clear();
        player(engine, events);
        for (const auto& e : events)
            if (e.type == platform::InputEventType::MouseButtonUp)
                releases.push_back(engine.time().time);
        mapper.Apply(events, engine.input());
        engine.Step(0.002f);
    }
    EXPECT_TRUE(board->IsAssembled());
    ASSERT_GE(releases.size(), 2u);
    for (size_t i = 1; i < releases.size(); ++i)
        EXPECT_GT(releases[i] - releases[i - 1], window) << "releases " << i - 1 << " and " << i;
}

TEST_F(AutoplayFixture, DoesNothingWhileNoBoardIsPlayed) {
    std::vector<platform::InputEvent> events;
    for (int i = 0; i < 30; ++i) {
        player(engine, events);
        engine.Step(1.0f / 60.0f);
    }
    EXPECT_TRUE(events.empty());
}

}  // namespace
