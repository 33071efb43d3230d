// The room on a real server of the test's own: hosting and joining carry the board and its
// picture; taking a piece has exactly one winner; a server killed and started again loses
// nothing; entries that are not ours are refused and change nothing.
#include <gtest/gtest.h>
#include <nats/nats.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "coop/coop_server.h"
#include "core/log.h"
#include "services/coop/coop_session.h"

using namespace platform;
using coop_testing::CoopServer;
using coop_testing::TempFolder;

namespace {

// Three columns by two rows make six pieces, ids 0 to 5. The tests lean on this: they seed six
// states, wait until six pieces are heard, and use 6 as the first id or group out of range. The
// picture's byte and chunk counts are left unset here.
CoopBoard SmallBoard() {
    CoopBoard b;
    b.picture = "picture.png";
    b.columns = 3;
    b.rows = 2;
    b.seed = 7;
    b.style = "curves";
    return b;
}

// A picture of more than one chunk, each byte telling where it is.
std::string Picture(size_t n) {
    std::string p(n, '\0');
    // The value climbs by 16 or 17 a step and is cut to one byte: bytes 0 to 3 are 0, 16, 32 and
    // 49. Neighbouring bytes differ, so a lost or slipped byte shows when the pictures are
    // compared.
    for (size_t i = 0; i < n; ++i)
        p[i] = static_cast<char>((i * 131) >> 3);
    return p;
}

// Only the place is set and the rest keeps its defaults, among them an empty holder. So writing
// such a state for a held piece is how the tests let go of it.
CoopPieceState At(float x, float y) {
    CoopPieceState s;
    s.x = x;
    s.y = y;
    return s;
}

// Polls the session until `done` says so (or a few seconds pass), keeping the latest state
// of every piece heard.
struct Follower {
    explicit Follower(CoopSession& s) : session(s) {}
    // Not owned: the session must outlive its follower.
    CoopSession& session;
    // Looking a piece up with [] adds a default entry for one not heard yet, so a test that counts
    // the map does that before it looks inside.
    std::map<int, CoopPieceEvent> pieces;
    // Every piece event heard, in order.
    std::vector<CoopPieceEvent> heard;
    // Filled only by Until and not emptied there. A test clears it before waiting, so that
    // takes[0] is the answer to its own latest take.
    std::vector<CoopTakeEvent> takes;

    // Searches the whole history, not the latest state, so that a state shown for a moment and
    // then overwritten is still found. The checks that something was not heard depend on this.
    bool Heard(int piece, const CoopPieceState& state) const {
        return std::any_of(heard.begin(), heard.end(), [&](const CoopPieceEvent& e) {
            return e.piece == piece && e.state == state;
        });
    }

    // Polls once before asking done, and asks done before looking at the clock. So a done that is
    // true at once makes exactly one poll, and one that stays false keeps polling until the limit
    // has passed; the tests use both forms.
    bool Until(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            CoopEvents ev = session.Poll();
            for (auto& p : ev.pieces) {
                // The last event heard wins, with no look at its revision, so the map shows the
                // order in which the session gave the events out.
                pieces[p.piece] = p;
                heard.push_back(p);
            }
            for (auto& t : ev.takes)
                takes.push_back(t);
            if (done())
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    // Zero stands for a piece not heard yet, so waiting for a revision above 0 waits for its first
    // entry. Uses find, which adds nothing to the map.
    uint64_t Revision(int piece) const {
        auto it = pieces.find(piece);
        return it == pieces.end() ? 0 : it->second.revision;
    }
};

class CoopSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip returns from SetUp, and gtest then leaves the test body out; a failed ASSERT
        // below does the same. The bodies can therefore count on a running server.
        COOP_NEEDS_NATS_SERVER();
        server_ = std::make_unique<CoopServer>(dir_.path() / "store");
        ASSERT_TRUE(server_->Start());
    }

    // Checks with EXPECT because ASSERT can't be used in a function that returns a value. When
    // hosting fails the test is marked failed and goes on with an empty code.
    std::string HostRoom(CoopSession& host, std::string picture = Picture(300'000)) {
        std::string error;
        auto code = host.Host(SmallBoard(), picture, {"Alice", 0xff0000}, &error);
        EXPECT_TRUE(code) << error;
        return code.value_or("");
    }

    // Declared before the server, so it is destroyed after it: the folder holding the store is
    // removed once the server object is gone.
    TempFolder dir_;
    std::unique_ptr<CoopServer> server_;
};

TEST_F(CoopSessionTest, JoiningGetsTheHostsBoardAndPictureAndAnUnknownRoomIsRefused) {
    auto host = MakeNatsCoopSession(server_->url());
    const std::string picture = Picture(600'000);
    const std::string code = HostRoom(*host, picture);
    ASSERT_EQ(code.size(), 8u);
    EXPECT_TRUE(IsCoopToken(code));

    auto guest = MakeNatsCoopSession(server_->url());
    std::string error;
    auto room = guest->Join(code, {"Bob", 0x00ff00}, &error);
    ASSERT_TRUE(room) << error;
    EXPECT_EQ(room->code, code);
    // Hosting fills in the picture's size and chunk count, which SmallBoard leaves out: these
    // 600,000 bytes travel in 3 chunks. The rest must come back as it was given.
    CoopBoard expected = SmallBoard();
    expected.pictureBytes = picture.size();
    expected.pictureChunks = 3;
    EXPECT_EQ(room->board, expected);
    // Compared inside EXPECT_TRUE so that a mismatch doesn't print two pictures of 600,000 bytes.
    EXPECT_TRUE(room->picture == picture);

    auto stranger = MakeNatsCoopSession(server_->url());
    // The first has the length of a real code but names no room; the others don't even have the
    // length or the characters of one.
    for (const char* bad : {"ZZZZZZZZ", "../../x", "", "coop_ABC"}) {
        // Cleared on each turn, so the message checked below comes from this Join and not from the
        // one before.
        error.clear();
        EXPECT_FALSE(stranger->Join(bad, {"Eve", 0}, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    // FreePort closes its socket before returning, so nothing is expected to listen there. This
    // failure must be told apart from an unknown room by its message.
    auto nowhere =
        MakeNatsCoopSession("nats://127.0.0.1:" + std::to_string(coop_testing::FreePort()));
    EXPECT_FALSE(nowhere->Join(code, {"Eve", 0}, &error));
    EXPECT_NE(error.find("can't reach"), std::string::npos) << error;
}

TEST_F(CoopSessionTest, OfTwoPlayersTakingOnePieceAtOnceExactlyOneGetsItEveryTime) {
    auto alice = MakeNatsCoopSession(server_->url());
    const std::string code = HostRoom(*alice);
    alice->Seed(std::vector<CoopPieceState>(6, At(1, 1)));
    auto bob = MakeNatsCoopSession(server_->url());
    std::string error;
    ASSERT_TRUE(bob->Join(code, {"Bob", 0x00ff00}, &error)) << error;
    Follower a{*alice}, b{*bob};
    ASSERT_TRUE(a.Until([&] { return a.Revision(0) > 0; }));
    // Both players start level, having heard the same revision of piece 0. Each round ends by
    // bringing them level again.
    ASSERT_TRUE(b.Until([&] { return b.Revision(0) == a.Revision(0); }));

    int aliceWins = 0, bobWins = 0;
    for (int round = 0; round < 1000; ++round) {
        const uint64_t before = a.Revision(0);
        a.takes.clear();
        b.takes.clear();
        // Both takes are sent before either follower polls, so neither test side waits for the
        // other's result first.
        alice->Take({{0, At(2, 2)}});
        bob->Take({{0, At(3, 3)}});
        ASSERT_TRUE(a.Until([&] { return !a.takes.empty(); }));
        ASSERT_TRUE(b.Until([&] { return !b.takes.empty(); }));
        const bool aWon = a.takes[0].won, bWon = b.takes[0].won;
        // Fails both when the two win and when neither does.
        ASSERT_NE(aWon, bWon) << "round " << round;
        aliceWins += aWon;
        bobWins += bWon;
        // The winner lets go; both hear it before the next round.
        (aWon ? *alice : *bob).Write({{0, At(4, 4)}});
        // The revision must be newer than at the start of the round. The piece was already free
        // then, so an empty holder alone could be last round's state and end the wait too soon.
        auto letGo = [&](const Follower& f) {
            auto it = f.pieces.find(0);
            return it != f.pieces.end() && it->second.revision > before &&
                   it->second.state.holder.empty();
        };
        // Bob's session is polled once on every turn of Alice's wait, so one loop carries both
        // forward. Equal revisions at the end mean that the next round starts level.
        ASSERT_TRUE(a.Until([&] {
            b.Until([] { return true; });
            return letGo(a) && letGo(b) && a.Revision(0) == b.Revision(0);
        })) << "round "
            << round;
    }
    // How the wins are shared out is left open, since one player may well be faster; only their
    // sum is fixed.
    EXPECT_EQ(aliceWins + bobWins, 1000);
}

TEST_F(CoopSessionTest, AServerKilledAndStartedAgainMidGameLosesNothing) {
    auto alice = MakeNatsCoopSession(server_->url());
    const std::string code = HostRoom(*alice);
    alice->Seed(std::vector<CoopPieceState>(6, At(1, 1)));
    Follower a{*alice};
    ASSERT_TRUE(a.Until([&] { return a.pieces.size() == 6; }));
    a.takes.clear();
    alice->Take({{2, At(5, 6)}});
    ASSERT_TRUE(a.Until([&] { return !a.takes.empty(); }));
    ASSERT_TRUE(a.takes[0].won);
    CoopPieceState home = At(0, 0);
    home.home = true;
    home.placedBy = alice->playerId();
    alice->Write({{2, home}});
    // The kill must come after the home entry has been heard, or the test would be asking for a
    // write that was still on its way.
    ASSERT_TRUE(a.Until([&] { return a.pieces[2].state.home; }));

    // SIGKILL gives the server no chance to shut down in order. Start uses the same port and
    // store, so Alice's address stays good and the room is read back from disk.
    server_->Kill9();
    ASSERT_TRUE(server_->Start());

    // The player goes on once the server is back: a piece moved after the restart lands.
    a.takes.clear();
    // Alice's connection needs time to come back, and until then a take may be answered as not
    // won. The take is repeated until it wins or 15 s are over.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    bool took = false;
    while (!took && std::chrono::steady_clock::now() < deadline) {
        alice->Take({{4, At(7, 8)}});
        a.takes.clear();
        ASSERT_TRUE(a.Until([&] { return !a.takes.empty(); }));
        took = a.takes[0].won;
        if (!took)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(took);
    alice->Write({{4, At(9, 9)}});

    // A player joining now finds the picture, the piece put home before the kill and the move
    // after it.
    auto bob = MakeNatsCoopSession(server_->url());
    std::string error;
    auto room = bob->Join(code, {"Bob", 0x00ff00}, &error);
    ASSERT_TRUE(room) << error;
    EXPECT_EQ(room->picture.size(), 300'000u);
    Follower b{*bob};
    // The move to x = 9 was the last thing written, so Bob waits for that very value; six pieces
    // alone could be heard before it.
    ASSERT_TRUE(b.Until([&] { return b.pieces.size() == 6 && b.pieces[4].state.x == 9.0f; }));
    EXPECT_TRUE(b.pieces[2].state.home);
    EXPECT_EQ(b.pieces[2].state.placedBy, alice->playerId());
    // A piece nobody touched keeps its seeded state through the kill.
    EXPECT_EQ(b.pieces[0].state, At(1, 1));
}

TEST_F(CoopSessionTest, APieceHomeStaysHomeWhateverComesAfterAndTellsWhoseItIs) {
    auto alice = MakeNatsCoopSession(server_->url());
    const std::string code = HostRoom(*alice);
    alice->Seed(std::vector<CoopPieceState>(6, At(1, 1)));
    auto bob = MakeNatsCoopSession(server_->url());
    std::string error;
    ASSERT_TRUE(bob->Join(code, {"Bob", 0x00ff00}, &error)) << error;
    Follower a(*alice), b(*bob);
    ASSERT_TRUE(a.Until([&] { return a.pieces.size() == 6; }));
    ASSERT_TRUE(b.Until([&] { return b.pieces.size() == 6; }));
    CoopPieceState home = At(0, 0);
    home.home = true;
    home.placedBy = bob->playerId();
    // Bob writes the piece home without taking it first; a home entry counts without a take.
    bob->Write({{0, home}});
    ASSERT_TRUE(a.Until([&] { return a.pieces[0].state.home; }));
    // A late move of Alice's (written when the server was slow) and her own drop home come
    // after Bob's: the piece stays Bob's, at home, and Alice hears so.
    alice->Write({{0, At(7, 7)}});
    home.placedBy = alice->playerId();
    alice->Write({{0, home}});
    alice->Take({{0, At(7, 7)}});
    a.takes.clear();
    ASSERT_TRUE(a.Until([&] { return !a.takes.empty(); }));
    EXPECT_FALSE(a.takes[0].won);
    // Carol joins with no history of her own, so she shows what the room holds. Alice's view is
    // checked apart from it at the end, as the two could differ.
    auto carol = MakeNatsCoopSession(server_->url());
    ASSERT_TRUE(carol->Join(code, {"Carol", 0}, &error)) << error;
    Follower c(*carol);
    ASSERT_TRUE(c.Until([&] { return c.pieces.size() == 6; }));
    EXPECT_TRUE(c.pieces[0].state.home);
    EXPECT_EQ(c.pieces[0].state.placedBy, bob->playerId());
    EXPECT_EQ(a.pieces[0].state.placedBy, bob->playerId());
}

TEST_F(CoopSessionTest, LeavingWhileTheServerIsAwayDoesNotWaitForEveryWriteLeft) {
    auto alice = MakeNatsCoopSession(server_->url());
    HostRoom(*alice);
    alice->Seed(std::vector<CoopPieceState>(6, At(1, 1)));
    Follower a(*alice);
    ASSERT_TRUE(a.Until([&] { return a.pieces.size() == 6; }));
    server_->Kill9();
    // Six separate writes with no server to answer them, so that there is a queue left when the
    // session is destroyed.
    for (int i = 0; i < 6; ++i) {
        CoopPieceState home = At(0, 0);
        home.home = true;
        alice->Write({{i, home}});
    }
    // The clock covers only the destruction of the session. The limit of 10 s lies between two
    // waits of 3 s (6 s) and one for each of the six writes (18 s).
    const auto start = std::chrono::steady_clock::now();
    alice.reset();
    // At most the write under way and the one last try wait out their answers (3 s each),
    // where waiting for every write left took 18 s and more.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// Writes raw entries into a room as a client that is not ours would.
class RawClient {
  public:
    explicit RawClient(const std::string& url) {
        natsConnection_ConnectTo(&nc_, url.c_str());
        natsConnection_JetStream(&js_, nc_, nullptr);
    }
    // Torn down in the reverse order of creation, since the store rests on the JetStream context
    // and that on the connection. The store is null when a test only publishes and never calls
    // Bind.
    ~RawClient() {
        if (kv_)
            kvStore_Destroy(kv_);
        jsCtx_Destroy(js_);
        natsConnection_Destroy(nc_);
    }
    bool Bind(const std::string& bucket) {
        // Opens a bucket that exists already and doesn't create one, so the room must be hosted
        // first.
        return js_KeyValue(&kv_, js_, bucket.c_str()) == NATS_OK;
    }
    bool Put(const std::string& key, const std::string& value) {
        return kvStore_Put(nullptr, kv_, key.c_str(), value.data(),
                           static_cast<int>(value.size())) == NATS_OK;
    }
    // A plain publish, outside the bucket. It only queues the message in the client, so the flush
    // waits for the server's answer: when this returns, the server has the message, ahead of what
    // a test sends next from another session.
    bool Publish(const std::string& subject, const std::string& value) {
        return natsConnection_Publish(nc_, subject.c_str(), value.data(),
                                      static_cast<int>(value.size())) == NATS_OK &&
               natsConnection_Flush(nc_) == NATS_OK;
    }

  private:
    natsConnection* nc_ = nullptr;
    jsCtx* js_ = nullptr;
    kvStore* kv_ = nullptr;
};

TEST_F(CoopSessionTest, EntriesThatAreNotOursAreRefusedWithALogLineAndChangeNothing) {
    auto alice = MakeNatsCoopSession(server_->url());
    const std::string code = HostRoom(*alice);
    alice->Seed(std::vector<CoopPieceState>(6, At(1, 1)));
    Follower a{*alice};
    ASSERT_TRUE(a.Until([&] { return a.pieces.size() == 6; }));

    RawClient raw(server_->url());
    ASSERT_TRUE(raw.Bind("coop_" + code));
    // A valid state, so that the cases which use it can be refused only for their key or their
    // size.
    const std::string good = EncodeCoopPiece(At(2, 2));
    struct Case {
        const char* what;
        std::string key, value;
    };
    // Each case is wrong in one way. With six pieces, 6 is the first number too high, for a piece
    // and for a group alike; 1e999 is beyond what a double holds; the spaces before the huge
    // payload are legal JSON, so its length alone is at fault.
    const std::vector<Case> cases = {
        {"wrong type", "piece.1", R"({"type":"player","name":"x","colour":1})"},
        {"piece out of range", "piece.6", good},
        {"piece far out of range", "piece.99999", good},
        {"not a piece number", "piece.-1", good},
        {"infinite", "piece.1",
         R"({"type":"piece","x":1e999,"y":0,"angle":0,"group":-1,"home":false,"holder":"","placedBy":""})"},
        {"group out of range", "piece.1",
         R"({"type":"piece","x":0,"y":0,"angle":0,"group":6,"home":false,"holder":"","placedBy":""})"},
        {"huge payload", "piece.1", std::string(200'000, ' ') + good},
        {"not JSON", "piece.1", "\x01\x02NaN"},
    };
    // Capturing starts after hosting and seeding, so the count below holds only lines written from
    // here on.
    LogCapture log;
    for (const Case& c : cases)
        ASSERT_TRUE(raw.Put(c.key, c.value)) << c.what;
    // A good entry behind them shows they have all been read.
    ASSERT_TRUE(raw.Put("piece.5", good));
    ASSERT_TRUE(a.Until([&] { return a.pieces[5].state == At(2, 2); }));
    // Five of the eight cases aim at piece 1, and it still lies where it was seeded.
    EXPECT_EQ(a.pieces[1].state, At(1, 1));
    int refused = 0;
    for (const LogEntry& e : log.entries())
        refused += e.text.find("Coop: refused") != std::string::npos;
    // One line for each bad entry, eight in all: a silent refusal and a doubled line both fail.
    EXPECT_EQ(refused, static_cast<int>(cases.size()));
}

// A state with its holder set is what a move needs; the same place without a holder is a drop.
CoopPieceState HeldBy(const CoopSession& s, float x, float y) {
    CoopPieceState st = At(x, y);
    st.holder = s.playerId();
    return st;
}

// A held piece's moves travel beside the bucket; the bucket keeps the take and the drop.
TEST_F(CoopSessionTest, MovesOfAHeldPieceReachTheOthersAndTheBucketKeepsItsTakeAndDrop) {
    auto alice = MakeNatsCoopSession(server_->url());
    const std::string code = HostRoom(*alice);
    alice->Seed(std::vector<CoopPieceState>(6, At(1, 1)));
    std::string error;
    auto bob = MakeNatsCoopSession(server_->url());
    ASSERT_TRUE(bob->Join(code, {"Bob", 0x00ff00}, &error)) << error;
    auto carol = MakeNatsCoopSession(server_->url());
    ASSERT_TRUE(carol->Join(code, {"Carol", 0}, &error)) << error;
    Follower a(*alice), b(*bob), c(*carol);
    ASSERT_TRUE(b.Until([&] { return b.pieces.size() == 6; }));
    alice->Take({{1, At(2, 2)}});
    ASSERT_TRUE(a.Until([&] { return !a.takes.empty(); }));
    ASSERT_TRUE(a.takes[0].won);
    ASSERT_TRUE(b.Until([&] { return b.pieces[1].state.holder == alice->playerId(); }));
    ASSERT_TRUE(c.Until([&] { return c.pieces[1].state.holder == alice->playerId(); }));
    // The revision of Alice's take. Moves name it in their key, which ties them to this one hold
    // of the piece.
    const uint64_t taken = b.Revision(1);

    alice->Write({{1, HeldBy(*alice, 3, 3)}});
    alice->Write({{1, HeldBy(*alice, 4, 4)}});
    ASSERT_TRUE(b.Until([&] { return b.pieces[1].state == HeldBy(*alice, 4, 4); }));
    // The state has changed but the revision has not: moves make no entries in the bucket.
    EXPECT_EQ(b.Revision(1), taken);
    // Bob may not move what Alice holds: his move is not sent, and one sent anyway by a
    // client of his counts for nobody.
    bob->Write({{1, HeldBy(*bob, 9, 9)}});
    RawClient raw(server_->url());
    const std::string moves = "_INBOX.coop_" + code + ".";
    const std::string key = EncodeCoopMoveKey({1, taken});
    ASSERT_TRUE(raw.Publish(moves + key, EncodeCoopPiece(HeldBy(*bob, 9, 9))));
    // Serves as a marker: it is sent after Bob's two attempts, so once Carol hears it, theirs
    // would have been heard too.
    alice->Write({{1, HeldBy(*alice, 5, 5)}});
    ASSERT_TRUE(c.Until([&] { return c.pieces[1].state == HeldBy(*alice, 5, 5); }));
    EXPECT_FALSE(c.Heard(1, HeldBy(*bob, 9, 9)));
    // A joiner finds the piece in the bucket where it was taken, held by Alice.
    auto dave = MakeNatsCoopSession(server_->url());
    ASSERT_TRUE(dave->Join(code, {"Dave", 0}, &error)) << error;
    Follower d(*dave);
    ASSERT_TRUE(d.Until([&] { return d.pieces.size() == 6; }));
    // The place is (2, 2), from the take, and not (5, 5), from the last move: a joiner sees moves
    // only once a drop has stored them.
    EXPECT_EQ(d.pieces[1].state, HeldBy(*alice, 2, 2));

    // The drop is an entry; a move over the take's revision heard after it changes nothing,
    // and Alice sends none once she has let go.
    alice->Write({{1, At(6, 6)}});
    ASSERT_TRUE(b.Until([&] { return b.pieces[1].state == At(6, 6); }));
    EXPECT_GT(b.Revision(1), taken);
    // Signed by Alice and once a good key, but the drop has raised the piece's revision above the
    // one named here.
    ASSERT_TRUE(raw.Publish(moves + key, EncodeCoopPiece(HeldBy(*alice, 8, 8))));
    alice->Write({{1, HeldBy(*alice, 8, 8)}});
    // A write to another piece as the marker, so that piece 1 can be checked without being touched
    // again.
    alice->Write({{2, At(7, 7)}});
    ASSERT_TRUE(b.Until([&] { return b.pieces[2].state == At(7, 7); }));
    EXPECT_FALSE(b.Heard(1, HeldBy(*alice, 8, 8)));
    EXPECT_EQ(b.pieces[1].state, At(6, 6));
    auto erin = MakeNatsCoopSession(server_->url());
    ASSERT_TRUE(erin->Join(code, {"Erin", 0}, &error)) << error;
    Follower e(*erin);
    ASSERT_TRUE(e.Until([&] { return e.pieces.size() == 6; }));
    EXPECT_EQ(e.pieces[1].state, At(6, 6));
}

TEST_F(CoopSessionTest, MovesThatAreNotOursAreRefusedWithALogLineAndChangeNothing) {
    auto alice = MakeNatsCoopSession(server_->url());
    const std::string code = HostRoom(*alice);
    alice->Seed(std::vector<CoopPieceState>(6, At(1, 1)));
    Follower a{*alice};
    ASSERT_TRUE(a.Until([&] { return a.pieces.size() == 6; }));
    // Bob holds piece 1, so that a good move of his would count.
    auto bob = MakeNatsCoopSession(server_->url());
    std::string error;
    ASSERT_TRUE(bob->Join(code, {"Bob", 0x00ff00}, &error)) << error;
    Follower b{*bob};
    ASSERT_TRUE(b.Until([&] { return b.pieces.size() == 6; }));
    bob->Take({{1, At(2, 2)}});
    ASSERT_TRUE(b.Until([&] { return !b.takes.empty(); }));
    ASSERT_TRUE(b.takes[0].won);
    ASSERT_TRUE(a.Until([&] { return a.pieces[1].state.holder == bob->playerId(); }));
    // Built from the revision Alice heard with Bob's take, so key and holder are both right, and a
    // case using this key fails by its value alone.
    const std::string key = EncodeCoopMoveKey({1, a.Revision(1)});
    const std::string good = EncodeCoopPiece(HeldBy(*bob, 3, 3));

    RawClient raw(server_->url());
    const std::string moves = "_INBOX.coop_" + code + ".";
    struct Case {
        const char* what;
        std::string key, value;
    };
    // As with the entries, each case is wrong in one way. The revision 01 is refused for its
    // leading zero, 1e9 is a finite number but too far out, and the last state is well formed but
    // names no holder, which a move must have.
    const std::vector<Case> cases = {
        {"wrong type", key, R"({"type":"player","name":"x","colour":1})"},
        {"piece out of range", EncodeCoopMoveKey({6, 1}), good},
        {"not a piece number", "move.a.1", good},
        {"not a revision", "move.1.01", good},
        {"NaN", key,
         R"({"type":"piece","x":NaN,"y":0,"angle":0,"group":-1,"home":false,"holder":")" +
             bob->playerId() + R"(","placedBy":""})"},
        {"out of range", key, EncodeCoopPiece(HeldBy(*bob, 1e9f, 0))},
        {"huge payload", key, std::string(200'000, ' ') + good},
        {"held by nobody", key, EncodeCoopPiece(At(3, 3))},
    };
    LogCapture log;
    const size_t heardBefore = a.heard.size();
    for (const Case& c : cases)
        ASSERT_TRUE(raw.Publish(moves + c.key, c.value)) << c.what;
    // A good move behind them shows they have all been read.
    ASSERT_TRUE(raw.Publish(moves + key, good));
    ASSERT_TRUE(a.Until([&] { return a.pieces[1].state == HeldBy(*bob, 3, 3); }));
    // Checks every event since the mark and not just the last, so a bad move that showed for a
    // moment before the good one is caught.
    for (size_t i = heardBefore; i < a.heard.size(); ++i)
        EXPECT_EQ(a.heard[i].state, HeldBy(*bob, 3, 3));
    int refused = 0;
    for (const LogEntry& e : log.entries())
        refused += e.text.find("Coop: refused a move") != std::string::npos;
    EXPECT_EQ(refused, static_cast<int>(cases.size()));
}

}  // namespace

namespace {

TEST_F(CoopSessionTest, APlayerCannotListRoomsNorDeleteOne) {
    auto alice = MakeNatsCoopSession(server_->url());
    const std::string code = HostRoom(*alice);
    natsConnection* nc = nullptr;
    jsCtx* js = nullptr;
    ASSERT_EQ(natsConnection_ConnectTo(&nc, server_->url().c_str()), NATS_OK);
    ASSERT_EQ(natsConnection_JetStream(&js, nc, nullptr), NATS_OK);
    jsOptions o;
    jsOptions_Init(&o);
    // In milliseconds. A request that isn't allowed may get no answer at all, so each call below
    // gives up after a second.
    o.Wait = 1000;
    jsStreamNamesList* names = nullptr;
    // A room's code is all that Join needs to find it, so a list of the streams would open every
    // room.
    EXPECT_NE(js_StreamNames(&names, js, &o, nullptr), NATS_OK);
    if (names)
        jsStreamNamesList_Destroy(names);
    // A bucket is kept in a stream named KV_ and the bucket's name. Deleting removes that stream
    // and purging empties it, so both must be refused.
    EXPECT_NE(js_DeleteStream(js, ("KV_coop_" + code).c_str(), &o, nullptr), NATS_OK);
    EXPECT_NE(js_PurgeStream(js, ("KV_coop_" + code).c_str(), &o, nullptr), NATS_OK);
    jsCtx_Destroy(js);
    natsConnection_Destroy(nc);
    auto bob = MakeNatsCoopSession(server_->url());
    std::string error;
    // Shows that the refused calls also had no effect: the whole picture can still be fetched.
    auto room = bob->Join(code, {"Bob", 0}, &error);
    ASSERT_TRUE(room) << error;
    EXPECT_EQ(room->picture.size(), 300'000u);
}

// Three servers in one cluster, each with its own store; the room's buckets keep three copies.
TEST(CoopCluster, PlayGoesOnWhenOneOfThreeServersIsKilled) {
    COOP_NEEDS_NATS_SERVER();
    TempFolder dir;
    // Per node: clients, WebSocket, routes.
    const std::vector<int> ports = coop_testing::FreePorts(9);
    std::string routeList;
    // The full list is made before the first node starts, as each node is given the routes of all
    // three.
    for (int i = 0; i < 3; ++i)
        routeList += (routeList.empty() ? "" : ",") + std::string("nats://127.0.0.1:") +
                     std::to_string(ports[static_cast<size_t>(3 * i + 2)]);
    std::vector<std::unique_ptr<CoopServer>> nodes;
    for (int i = 0; i < 3; ++i) {
        nodes.push_back(std::make_unique<CoopServer>(
            dir.path() / ("node" + std::to_string(i)),
            std::vector<std::string>{
                "--server_name", "node" + std::to_string(i), "--cluster_name", "jigsaw",
                "--cluster",
                "nats://127.0.0.1:" + std::to_string(ports[static_cast<size_t>(3 * i + 2)]),
                "--routes", routeList},
            std::vector<int>{ports[static_cast<size_t>(3 * i)],
                             ports[static_cast<size_t>(3 * i + 1)]}));
        // Start returns once the client port accepts a connection, which says nothing yet about
        // the cluster being ready.
        ASSERT_TRUE(nodes.back()->Start());
    }
    // The sessions get every address, so they have somewhere to go when the first node is killed.
    const std::string all = nodes[0]->url() + "," + nodes[1]->url() + "," + nodes[2]->url();
    auto alice = MakeNatsCoopSession(all);
    // The cluster elects its JetStream leader first: on a loaded machine that has taken over
    // half a minute.
    std::optional<std::string> code;
    std::string error;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!code && std::chrono::steady_clock::now() < deadline) {
        code = alice->Host(SmallBoard(), Picture(300'000), {"Alice", 0xff0000}, &error);
        if (!code)
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    ASSERT_TRUE(code) << error;
    alice->Seed(std::vector<CoopPieceState>(6, At(1, 1)));
    auto bob = MakeNatsCoopSession(all);
    ASSERT_TRUE(bob->Join(*code, {"Bob", 0x00ff00}, &error)) << error;
    Follower a(*alice), b(*bob);
    ASSERT_TRUE(b.Until([&] { return b.pieces.size() == 6; }));
    a.Until([&] { return a.pieces.size() == 6; });

    nodes[0]->Kill9();

    // Bob takes a piece and puts it home; Alice sees it; a newcomer finds the room whole.
    bool took = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!took && std::chrono::steady_clock::now() < until) {
        b.takes.clear();
        bob->Take({{3, At(5, 5)}});
        ASSERT_TRUE(b.Until([&] { return !b.takes.empty(); }, std::chrono::seconds(15)));
        took = b.takes[0].won;
        if (!took) {
            // Waits 200 ms by polling instead of sleeping, so that Bob's events are still
            // collected between two tries.
            b.Until([] { return false; }, std::chrono::milliseconds(200));
        }
    }
    ASSERT_TRUE(took);
    // Bob's moves cross the servers left.
    ASSERT_TRUE(a.Until([&] { return a.pieces[3].state.holder == bob->playerId(); },
                        std::chrono::seconds(20)));
    bool moved = false;
    // Moves aren't stored, so one lost while connections change over doesn't come again. The same
    // move is sent up to 100 times with 200 ms to hear it, some 20 s in all.
    for (int tries = 0; tries < 100 && !moved; ++tries) {
        bob->Write({{3, HeldBy(*bob, 6, 6)}});
        b.Until([] { return true; });
        moved = a.Until([&] { return a.pieces[3].state == HeldBy(*bob, 6, 6); },
                        std::chrono::milliseconds(200));
    }
    EXPECT_TRUE(moved);
    CoopPieceState home = At(0, 0);
    home.home = true;
    home.placedBy = bob->playerId();
    bob->Write({{3, home}});
    EXPECT_TRUE(a.Until([&] { return a.pieces[3].state.home; }, std::chrono::seconds(20)));
    // A newcomer may find a bucket still choosing its new leader, and asks again.
    std::unique_ptr<CoopSession> carol;
    std::optional<CoopRoom> room;
    const auto joinBy = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Each try makes a new session and names only the two servers still running.
    while (!room && std::chrono::steady_clock::now() < joinBy) {
        carol = MakeNatsCoopSession(nodes[1]->url() + "," + nodes[2]->url());
        room = carol->Join(*code, {"Carol", 0}, &error);
    }
    ASSERT_TRUE(room) << error;
    EXPECT_EQ(room->picture.size(), 300'000u);
    Follower c(*carol);
    ASSERT_TRUE(c.Until([&] { return c.pieces.size() == 6 && c.pieces[3].state.home; }));
}

}  // namespace
