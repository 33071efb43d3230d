// Edge pieces first: which pieces are edges, and that no inner piece can be picked while the
// filter is on.
#include "board/edge_filter.h"
#include "board/board_history.h"
#include "board/edge_pieces.h"
#include "board_fixture.h"

namespace boardtest {
namespace {

TEST(EdgePiecesTest, FirstAndLastColumnsAndRowsAreEdges) {
    // A 4 x 3 grid with homes a little off, as tabs leave them.
    std::vector<platform::Vector2> homes;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            homes.emplace_back(c + 0.05f * ((c + r) % 2), -r - 0.03f * (c % 2));
    const std::vector<bool> edge = game::FindEdgePieces(homes, 0.25f);
    const std::vector<bool> expected = {true, true,  true,  true,  //
                                        true, false, false, true,  //
                                        true, true,  true,  true};
    EXPECT_EQ(edge, expected);
    EXPECT_EQ(game::FindEdgePieces({{1, 1}}, 0.25f), std::vector<bool>{true});
    EXPECT_TRUE(game::FindEdgePieces({}, 0.25f).empty());
}

struct EdgeFilterTest : BoardFixture {
    game::BoardHistory history;
    game::EdgeFilter edges;
    void SetUp() override {
        MakeBoard(3, 3, /*withShadows=*/true);
        history.Attach(board);
        edges.Attach(board);
        // Shadows that show: half-dark sprites.
        for (int i = 0; i < 9; ++i) {
            auto* shadow = boardObject->transform()
                               .GetChild(i)
                               ->GetChild(0)
                               ->gameObject()
                               .AddComponent<platform::SpriteRenderer>();
            shadow->set_sprite(UnitSprite());
            shadow->set_color(platform::Color(0, 0, 0, 0.5f));
        }
        board->Prepare();
        for (int id = 0; id < 9; ++id)
            MoveAway(id, Vector3(10.5f + 2.0f * id, 5.5f, -0.001f * (id + 1)));
        board->CreateUngroupedPiecesList();
    }
    float Alpha(int id) {
        return static_cast<platform::SpriteRenderer*>(
                   board->pieces[static_cast<size_t>(id)].renderer.get())
            ->color()
            .a;
    }
    float ShadowAlpha(int id) {
        return PieceTransform(id)
            .GetChild(0)
            ->gameObject()
            .GetComponent<platform::SpriteRenderer>()
            ->color()
            .a;
    }
    int PickAt(Vector3 p) {
        Frame(p, true);
        int picked = board->currentPieceId();
        Frame(p, false);
        Frames(10);
        return picked;
    }
};

TEST_F(EdgeFilterTest, NoInnerPieceCanBePickedWhileItIsOn) {
    edges.SetEdgePiecesOnly(true);
    for (int id = 0; id < 9; ++id) {
        SCOPED_TRACE(id);
        const bool inner = id == 4;
        EXPECT_EQ(board->IsPickable(id), !inner);
        EXPECT_EQ(Alpha(id) < 1.0f, inner);
        EXPECT_FLOAT_EQ(ShadowAlpha(id), inner ? 0.1f : 0.5f);
    }
    // Under the pointer, not pickable: nothing is picked and nothing moves.
    const Vector3 where = PiecePosition(4);
    EXPECT_EQ(PickAt(BoxCenter(4)), -1);
    EXPECT_EQ(PiecePosition(4), where);

    // The inner piece lying on top of an edge piece: the edge piece beneath is the one taken.
    PieceTransform(4).set_position(PiecePosition(3) + Vector3(0.2f, 0.0f, -0.5f));
    EXPECT_EQ(PickAt(BoxCenter(3) - Vector3(0.1f, 0.0f, 0.0f)), 3);

    edges.SetEdgePiecesOnly(false);
    EXPECT_EQ(Alpha(4), 1.0f);
    EXPECT_FLOAT_EQ(ShadowAlpha(4), 0.5f);
    // Piece 3, dropped last, lies on top of it now: 4 is taken where it alone shows.
    EXPECT_EQ(PickAt(BoxCenter(4) + Vector3(0.4f, 0.0f, 0.0f)), 4);
}

TEST_F(EdgeFilterTest, AnInnerPieceInAGroupCanBePickedAndStopsFading) {
    edges.SetEdgePiecesOnly(true);
    // 4 joins 1 (the piece above it): dragging the edge piece 1 onto 4.
    DragAndDrop(BoxCenter(1), BoxCenter(4) + Vector3(0.0f, 1.0f, 0.0f));
    Frames(5);
    ASSERT_NE(PieceTransform(4).parent(), &boardObject->transform());
    EXPECT_TRUE(board->IsPickable(4));
    EXPECT_EQ(Alpha(4), 1.0f);
    // And undoing the join fades it again.
    ASSERT_TRUE(history.UndoStep());
    EXPECT_FALSE(board->IsPickable(4));
    EXPECT_LT(Alpha(4), 1.0f);
}

}  // namespace
}  // namespace boardtest
