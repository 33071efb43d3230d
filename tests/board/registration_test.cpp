// The names by which scenes and delayed calls reach the board.
#include "board_fixture.h"
#include "platform/scene/registry.h"

namespace boardtest {
namespace {

TEST(BoardRegistration, TypesOperationsAndSettingsAreNamed) {
    game::RegisterBoardComponents();
    const auto& registry = platform::ComponentRegistry::Instance();
    const platform::ComponentType* board = registry.Find("PuzzleController");
    // Stops the test on null, because the loops below read through this pointer.
    ASSERT_NE(board, nullptr);
    EXPECT_NE(registry.Find("PuzzlePieceGroup"), nullptr);
    for (const char* op : {"TryToClampAllGroups", "ShufflePuzzle", "ReturnAll"})
        EXPECT_TRUE(board->operations.count(op)) << op;
    for (const char* field : {"enablePositionSaving", "decomposeDistance", "allowedDistance",
                              "invertedRules", "finalTransparency"})
        EXPECT_TRUE(board->fields.count(field)) << field;
}

using DelayedCallTest = BoardFixture;

TEST_F(DelayedCallTest, TheDelayedRebuildWaitsAHundredthOfASecond) {
    MakePreparedBoard(2, 1);
    // The two pieces lie one unit apart, as neighbours in a row do at home, so they fit together
    // although both are away from the picture.
    MoveAway(0, Vector3(10.5f, 0.5f, 0.0f));
    MoveAway(1, Vector3(11.5f, 0.5f, 0.0f));
    // The call is only scheduled here, so piece 0 is still a child of the board on the next line.
    // After one frame the rebuild has run and given it another parent.
    board->Invoke("TryToClampAllGroups", 0.01f);
    EXPECT_EQ(PieceTransform(0).parent(), &boardObject->transform());
    Frames(1);
    EXPECT_NE(PieceTransform(0).parent(), &boardObject->transform());
}

}  // namespace
}  // namespace boardtest
