// A board kept in step with a room, against a stand-in session: another player's move glides
// in, a piece held by a player still here wears that player's colour, with their name beside
// it, and cannot be taken, a vanished player's piece can, a lost take glides back at the drop,
// and a piece put home anywhere is home here and counted for whoever put it there.
#include <gtest/gtest.h>

#include "board/board_fixture.h"
#include "platform/scene/camera.h"
#include "platform/scene/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "play/shared_board.h"

namespace {

using boardtest::BoardFixture;
using platform::CoopPieceState;
using platform::Vector3;
using Clock = game::SharedBoard::Clock;

class StandInSession : public platform::CoopSession {
  public:
    const std::string& playerId() const override { return me_; }
    std::optional<std::string> Host(const platform::CoopBoard&, std::string_view,
                                    const platform::CoopPresence&, std::string*) override {
        return std::nullopt;
    }
    std::optional<platform::CoopRoom> Join(std::string_view, const platform::CoopPresence&,
                                           std::string*) override {
        return std::nullopt;
    }
    void Seed(std::vector<CoopPieceState> pieces) override { seeded = std::move(pieces); }
    void Take(platform::CoopPieceWrites pieces) override { takes.push_back(std::move(pieces)); }
    void Write(platform::CoopPieceWrites pieces) override {
        for (auto& w : pieces)
            writes.push_back(std::move(w));
    }
    platform::CoopEvents Poll() override { return std::exchange(next, {}); }

    std::vector<CoopPieceState> seeded;
    std::vector<platform::CoopPieceWrites> takes;
    platform::CoopPieceWrites writes;
    platform::CoopEvents next;

  private:
    std::string me_ = "ME000000";
};

struct SharedBoardTest : BoardFixture {
    StandInSession session;
    std::unique_ptr<game::SharedBoard> shared;

    void SetUp() override {
        MakePreparedBoard(3, 1);
        MoveAway(1, Vector3(10.5f, 5.5f, 0.0f));
        MoveAway(2, Vector3(14.5f, 5.5f, 0.0f));
        shared = std::make_unique<game::SharedBoard>(session, 3, true);
        ASSERT_TRUE(shared->Attach(*board));
        // The room as the host wrote it: this board's own places.
        ASSERT_EQ(session.seeded.size(), 3u);
        for (int i = 0; i < 3; ++i)
            Hear(i, session.seeded[static_cast<size_t>(i)], 1);
        Update();
    }
    void Hear(int piece, CoopPieceState s, uint64_t revision) {
        session.next.pieces.push_back({piece, std::move(s), revision});
    }
    void HearPlayer(const std::string& id, uint32_t colour) {
        session.next.players.push_back({id, {"Bob", colour}});
    }
    void Update(Clock::time_point now = Clock::now()) { shared->Update(engine, now); }
    void Tick() {
        Frames(1);
        Update();
    }
    // A frame with the pointer at p, then the room's news.
    void Pointer(Vector3 p, bool pressed) {
        BoardFixture::Frame(p, pressed);
        Update();
    }
    CoopPieceState Loose(float x, float y, const std::string& holder = "") {
        CoopPieceState s;
        s.x = x;
        s.y = y;
        s.holder = holder;
        return s;
    }
    platform::Color ColourOf(int id) {
        return dynamic_cast<platform::SpriteRenderer*>(
                   board->pieces[static_cast<size_t>(id)].renderer.get())
            ->color();
    }
};

TEST_F(SharedBoardTest, AnotherPlayersMoveGlidesInRatherThanJumping) {
    Hear(1, Loose(20.5f, 5.5f), 2);
    Update();
    Tick();
    const float x = PieceTransform(1).localPosition().x;
    EXPECT_GT(x, 10.6f);
    EXPECT_LT(x, 20.4f) << "the piece jumped";
    for (int i = 0; i < 60; ++i)
        Tick();
    EXPECT_NEAR(PieceTransform(1).localPosition().x, 20.5f, 1e-3f);
    EXPECT_TRUE(session.writes.empty()) << "a move heard is not written back";
}

TEST_F(SharedBoardTest, APieceHeldByAPlayerStillHereWearsTheirColourAndCannotBeTaken) {
    HearPlayer("BOB00000", 0xff0000);
    Hear(1, Loose(10.5f, 5.5f, "BOB00000"), 2);
    Update();
    EXPECT_FALSE(board->IsPickable(1));
    EXPECT_TRUE(board->IsPickable(2));
    const platform::Color held = ColourOf(1);
    EXPECT_FLOAT_EQ(held.r, 1.0f);
    EXPECT_LT(held.g, 0.6f);
    EXPECT_EQ(ColourOf(2), platform::Color::White());
    // Pressing on it takes nothing and asks the room for nothing.
    Pointer(Vector3(10.5f, 5.5f, 0.0f), true);
    EXPECT_EQ(board->currentPieceId(), -1);
    EXPECT_TRUE(session.takes.empty());
}

TEST_F(SharedBoardTest, TheHoldersNameStandsBesideTheirPieceFollowsItAndGoesWhenLetGo) {
    engine.SetScreenSize(800, 600);
    platform::GameObject* eye = engine.CreateObject("Main Camera");
    eye->set_tag("MainCamera");
    eye->transform().set_position(Vector3(12.5f, 5.5f, -10.0f));
    eye->AddComponent<platform::Camera>()->orthographicSize = 6.0f;
    EXPECT_EQ(engine.Find("HolderName"), nullptr) << "no name while nobody else holds a piece";
    platform::Ref<platform::GameObject> shown;
    auto tag = [&] { return shown.get(); };
    auto tagX = [&] { return tag()->GetComponent<platform::RectTransform>()->anchoredPosition.x; };
    auto pieceX = [&] {
        return eye->GetComponent<platform::Camera>()
            ->WorldToScreenPoint(PieceTransform(1).position())
            .x;
    };

    HearPlayer("BOB00000", 0xff0000);
    Hear(1, Loose(10.5f, 5.5f, "BOB00000"), 2);
    Update();
    shown = platform::Ref<platform::GameObject>(engine.Find("HolderName"));
    ASSERT_NE(tag(), nullptr);
    ASSERT_TRUE(tag()->activeInHierarchy());
    const platform::Text* name =
        tag()->transform().Find("Name")->gameObject().GetComponent<platform::Text>();
    EXPECT_EQ(name->text, "Bob");
    EXPECT_FLOAT_EQ(name->color.r, 1.0f) << "the name wears the holder's own colour";
    EXPECT_FLOAT_EQ(name->color.g, 0.0f);
    // Beside the piece: past its middle to the right, not over another place.
    const float besideBy = tagX() - pieceX();
    EXPECT_GT(besideBy, 0.0f);
    EXPECT_LT(besideBy, 200.0f);

    // The piece glides to where Bob has it; the name goes along, frame by frame.
    Hear(1, Loose(14.5f, 7.5f, "BOB00000"), 3);
    Update();
    Tick();
    const float midway = tagX();
    EXPECT_NEAR(midway - pieceX(), besideBy, 1.0f);
    for (int i = 0; i < 60; ++i)
        Tick();
    EXPECT_GT(tagX(), midway);
    EXPECT_NEAR(tagX() - pieceX(), besideBy, 1.0f);

    // Let go: the name goes with the colour.
    Hear(1, Loose(14.5f, 7.5f), 4);
    Update();
    EXPECT_FALSE(tag()->activeInHierarchy());
    EXPECT_EQ(ColourOf(1), platform::Color::White());
}

TEST_F(SharedBoardTest, APlayerNotHeardForAWhileHasGoneAndTheirPieceIsFree) {
    // Last heard longer ago than a hand lasts.
    HearPlayer("BOB00000", 0xff0000);
    Update(Clock::now() - platform::kCoopPresenceTimeout - std::chrono::seconds(1));
    Hear(1, Loose(10.5f, 5.5f, "BOB00000"), 2);
    Update();
    EXPECT_TRUE(board->IsPickable(1));
    EXPECT_EQ(ColourOf(1), platform::Color::White());
    Pointer(Vector3(10.5f, 5.5f, 0.0f), true);
    EXPECT_EQ(board->currentPieceId(), 1);
    ASSERT_EQ(session.takes.size(), 1u);
    ASSERT_EQ(session.takes[0].size(), 1u);
    // The take names the holder who left, so the room lets it be taken from them.
    EXPECT_EQ(session.takes[0][0].second.holder, "BOB00000");
}

TEST_F(SharedBoardTest, ADropAfterALostTakeWritesNothingAndGlidesToTheWinnersPlace) {
    Pointer(Vector3(10.5f, 5.5f, 0.0f), true);
    ASSERT_EQ(session.takes.size(), 1u);
    session.next.takes.push_back({{1}, false});
    HearPlayer("BOB00000", 0x00ff00);
    Hear(1, Loose(30.5f, 5.5f, "BOB00000"), 3);
    Pointer(Vector3(12.5f, 5.5f, 0.0f), true);
    Pointer(Vector3(12.5f, 5.5f, 0.0f), false);
    EXPECT_TRUE(session.writes.empty());
    for (int i = 0; i < 60; ++i)
        Tick();
    EXPECT_NEAR(PieceTransform(1).localPosition().x, 30.5f, 1e-3f);
}

TEST_F(SharedBoardTest, AWonTakeIsWrittenAtTheDropAndHomeCountsForWhoeverPutItThere) {
    Pointer(Vector3(10.5f, 5.5f, 0.0f), true);
    session.next.takes.push_back({{1}, true});
    Pointer(Vector3(12.5f, 5.5f, 0.0f), true);
    Pointer(Vector3(12.5f, 5.5f, 0.0f), false);
    ASSERT_FALSE(session.writes.empty());
    EXPECT_EQ(session.writes.back().first, 1);
    EXPECT_TRUE(session.writes.back().second.holder.empty()) << "let go at the drop";
    EXPECT_FALSE(session.writes.back().second.home);

    // Another player puts piece 2 home: it goes home here too.
    HearPlayer("BOB00000", 0x00ff00);
    CoopPieceState home;
    home.home = true;
    home.placedBy = "BOB00000";
    Hear(2, home, 5);
    Update();
    EXPECT_EQ(std::count(board->movedPieces.begin(), board->movedPieces.end(), 2), 0);
    EXPECT_FALSE(shared->solved());
    const auto counts = shared->Counts();
    ASSERT_EQ(counts.size(), 2u);
    // Piece 0 lay home when this player opened the room.
    EXPECT_EQ(counts[0], (std::pair<std::string, int>{"Bob", 1}));
    EXPECT_EQ(counts[1], (std::pair<std::string, int>{"ME000000", 1}));
}

TEST_F(SharedBoardTest, WhatTheRoomToldBeforeTheBoardWasReadyIsAppliedWhenItIs) {
    // A joiner hears the room while its board is still being cut.
    shared.reset();
    StandInSession joining;
    game::SharedBoard late(joining, 3, false);
    CoopPieceState home;
    home.home = true;
    home.placedBy = "BOB00000";
    joining.next.pieces.push_back({1, home, 7});
    joining.next.pieces.push_back({2, Loose(20.5f, 5.5f), 8});
    late.Update(engine, Clock::now());
    ASSERT_TRUE(late.Attach(*board));
    EXPECT_TRUE(joining.seeded.empty()) << "only the host seeds the room";
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        late.Update(engine, Clock::now());
    }
    EXPECT_EQ(std::count(board->movedPieces.begin(), board->movedPieces.end(), 1), 0);
    EXPECT_NEAR(PieceTransform(2).localPosition().x, 20.5f, 1e-3f);
}

TEST_F(SharedBoardTest, AHostSeedsTheRoomOnceTheScatterHasComeToRest) {
    // The scatter's glides under way: the pieces are not yet where they go.
    shared.reset();
    board->MovePiece(1, Vector3(20.5f, 5.5f, 0.0f), true, 0.5f);
    board->MovePiece(2, Vector3(24.5f, 5.5f, 0.0f), true, 0.5f);
    Frames(1);
    EXPECT_FALSE(game::SharedBoard::ReadyToFollow(engine, *board));
    int frames = 0;
    while (!game::SharedBoard::ReadyToFollow(engine, *board) && frames++ < 600)
        Frames(1);
    ASSERT_TRUE(game::SharedBoard::ReadyToFollow(engine, *board));
    StandInSession hosting;
    game::SharedBoard host(hosting, 3, true);
    ASSERT_TRUE(host.Attach(*board));
    ASSERT_EQ(hosting.seeded.size(), 3u);
    EXPECT_NEAR(hosting.seeded[1].x, 20.5f, 1e-3f);
    EXPECT_NEAR(hosting.seeded[2].x, 24.5f, 1e-3f);
    // The room's echo of those places leaves the pieces where they are.
    for (int i = 0; i < 3; ++i)
        hosting.next.pieces.push_back({i, hosting.seeded[static_cast<size_t>(i)], 1});
    host.Update(engine, Clock::now());
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        host.Update(engine, Clock::now());
    }
    EXPECT_NEAR(PieceTransform(1).localPosition().x, 20.5f, 1e-3f);
    EXPECT_NEAR(PieceTransform(2).localPosition().x, 24.5f, 1e-3f);
}

}  // namespace
