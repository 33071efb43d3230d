// A copied generation screen works on its own copy: every reference its components hold
// into the copied tree points into the copy.
#include <gtest/gtest.h>

#include "core/log.h"
#include "generation/choose_puzzle_from_list.h"
#include "generation/puzzle_generator_runtime.h"
#include "generation/runtime_generation.h"
#include "platform/scene/engine.h"

namespace {

// Builds a small screen whose components refer to one another, copies it with Instantiate and
// checks that each reference in the copy leads to the copied sibling, while two references of the
// original still lead where they did. The helper looks a component's object up by name among the
// direct children of the copy and returns the first match, or null when there is none. The test
// dereferences that result at once, so each object must sit directly under the screen and keep its
// name in the copy.
platform::GameObject* ChildNamed(platform::GameObject& parent, const std::string& name) {
    for (platform::Transform* t : parent.transform().children()) {
        if (t->gameObject().name() == name)
            return &t->gameObject();
    }
    return nullptr;
}

TEST(GenerationClone, ReferencesIntoTheTreePointIntoTheCopy) {
    platform::Log::SetQuiet(true);
    game::RegisterGenerationComponents();
    platform::Engine engine;
    platform::GameObject* screen = engine.CreateObject("Screen");
    auto* play = engine.CreateObject("Play", screen)->AddComponent<game::GameController>();
    auto* generator =
        engine.CreateObject("Generator", screen)->AddComponent<game::PuzzleGenerator_Runtime>();
    auto* board = engine.CreateObject("Board", screen)->AddComponent<game::PuzzleController>();
    auto* front = engine.CreateObject("Front", screen)->AddComponent<game::RuntimeGeneration>();
    auto* choice =
        engine.CreateObject("Choice", screen)->AddComponent<game::ChoosePuzzleFromList>();
    front->gameController = play;
    front->puzzleGenerator = generator;
    generator->puzzle = board;
    play->puzzle = board;
    choice->gameController = play;
    // Unlike the plain fields above, this reference sits in a struct inside a list, so the copy
    // has to follow it there as well. The second member is left empty.
    choice->puzzles = {game::Puzzles{platform::Ref<game::PuzzleController>(board), {}}};

    platform::GameObject* copy = engine.Instantiate(*screen);
    auto* copyPlay = ChildNamed(*copy, "Play")->GetComponent<game::GameController>();
    auto* copyGenerator =
        ChildNamed(*copy, "Generator")->GetComponent<game::PuzzleGenerator_Runtime>();
    auto* copyBoard = ChildNamed(*copy, "Board")->GetComponent<game::PuzzleController>();
    auto* copyFront = ChildNamed(*copy, "Front")->GetComponent<game::RuntimeGeneration>();
    auto* copyChoice = ChildNamed(*copy, "Choice")->GetComponent<game::ChoosePuzzleFromList>();
    EXPECT_EQ(copyFront->gameController.get(), copyPlay);
    EXPECT_EQ(copyFront->puzzleGenerator.get(), copyGenerator);
    EXPECT_EQ(copyGenerator->puzzle.get(), copyBoard);
    EXPECT_EQ(copyPlay->puzzle.get(), copyBoard);
    EXPECT_EQ(copyChoice->gameController.get(), copyPlay);
    // A wrong size ends the test here, before element 0 is read.
    ASSERT_EQ(copyChoice->puzzles.size(), 1u);
    EXPECT_EQ(copyChoice->puzzles[0].puzzle.get(), copyBoard);
    // The originals are untouched.
    EXPECT_EQ(front->gameController.get(), play);
    EXPECT_EQ(generator->puzzle.get(), board);
}

}  // namespace
