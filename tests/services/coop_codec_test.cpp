// The room's entries as bytes: what a writer of ours makes reads back the same, and anything
// else is refused with a reason.
#include <gtest/gtest.h>

#include "services/coop/coop_codec.h"
#include "services/coop/coop_session.h"

using namespace platform;

namespace {

// A valid board that the refusal cases start from, each changing what it names, so a refusal can
// be put down to that change. 600'000 bytes go with 3 chunks; the same size with 2 is refused
// below.
CoopBoard Board() {
    CoopBoard b;
    b.picture = "sunset.jpg";
    b.columns = 10;
    b.rows = 10;
    b.seed = 42;
    b.style = "wobbly";
    b.pictureBytes = 600'000;
    b.pictureChunks = 3;
    return b;
}

// A room naming an authored level, whose picture every player's game has.
CoopBoard LevelBoard() {
    // The picture's name, size and chunk count stay at their defaults, because a level's room may
    // carry none of them.
    CoopBoard b;
    b.scene = "Nivel1";
    b.level = 3;
    b.columns = 4;
    b.rows = 3;
    b.seed = 7;
    return b;
}

TEST(CoopCodec, EntriesReadBackAsWritten) {
    std::string error;
    auto board = DecodeCoopBoard(EncodeCoopBoard(Board()), &error);
    ASSERT_TRUE(board) << error;
    EXPECT_EQ(*board, Board());
    EXPECT_FALSE(board->isLevel());
    auto level = DecodeCoopBoard(EncodeCoopBoard(LevelBoard()), &error);
    ASSERT_TRUE(level) << error;
    EXPECT_EQ(*level, LevelBoard());
    EXPECT_TRUE(level->isLevel());

    CoopPieceState p;
    // -3.25, 12.5 and 90 are exact in binary, so comparing the pieces with == can't fail through
    // rounding on the way through text.
    p.x = -3.25f;
    p.y = 12.5f;
    p.angle = 90.0f;
    p.group = 7;
    p.home = true;
    p.holder = "ABCD1234";
    p.placedBy = "ZZZZ";
    // The 100 is the number of pieces on the board. It bounds the group, so 7 passes here while
    // 100 is refused in the next test.
    auto piece = DecodeCoopPiece(EncodeCoopPiece(p), 100, &error);
    ASSERT_TRUE(piece) << error;
    EXPECT_EQ(*piece, p);

    auto presence = DecodeCoopPresence(EncodeCoopPresence({"Ana", 0x12ab34}), &error);
    ASSERT_TRUE(presence) << error;
    EXPECT_EQ(*presence, (CoopPresence{"Ana", 0x12ab34}));
}

TEST(CoopCodec, PiecesNotOfOursAreRefused) {
    // The tail shared by most cases: it starts with a comma and closes the object. The cases that
    // need another "home" or "holder" are written out in full, so that no field appears twice.
    const std::string rest = R"(,"home":false,"holder":"","placedBy":""})";
    // Most rows are a sound piece with one thing wrong. 1e999 is valid JSON syntax but overflows a
    // double, while NaN isn't JSON at all. In the last row the 5000 spaces are legal whitespace
    // between fields, so only a limit on the length can refuse it.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"not JSON", "piece"},
        {"an array", "[1,2]"},
        {"wrong type", R"({"type":"board","x":0,"y":0,"angle":0,"group":-1)" + rest},
        {"no type", R"({"x":0,"y":0,"angle":0,"group":-1)" + rest},
        {"infinite x", R"({"type":"piece","x":1e999,"y":0,"angle":0,"group":-1)" + rest},
        {"NaN y", R"({"type":"piece","x":0,"y":NaN,"angle":0,"group":-1)" + rest},
        {"x far away", R"({"type":"piece","x":1e9,"y":0,"angle":0,"group":-1)" + rest},
        {"angle beyond a turn", R"({"type":"piece","x":0,"y":0,"angle":400,"group":-1)" + rest},
        {"x a text", R"({"type":"piece","x":"0","y":0,"angle":0,"group":-1)" + rest},
        {"group past the last piece",
         R"({"type":"piece","x":0,"y":0,"angle":0,"group":100)" + rest},
        {"group below -1", R"({"type":"piece","x":0,"y":0,"angle":0,"group":-2)" + rest},
        {"group not whole", R"({"type":"piece","x":0,"y":0,"angle":0,"group":1.5)" + rest},
        {"home a number",
         R"({"type":"piece","x":0,"y":0,"angle":0,"group":-1,"home":1,"holder":"","placedBy":""})"},
        {"holder not an id",
         R"({"type":"piece","x":0,"y":0,"angle":0,"group":-1,"home":false,"holder":"a b","placedBy":""})"},
        {"huge",
         R"({"type":"piece","x":0,"y":0,"angle":0,"group":-1)" + std::string(5000, ' ') + rest},
    };
    for (const auto& [what, bytes] : cases) {
        // A new string for each case, so a message left by an earlier refusal can't satisfy the
        // check that a reason was given.
        std::string error;
        EXPECT_FALSE(DecodeCoopPiece(bytes, 100, &error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
}

TEST(CoopCodec, BoardsThatCannotBeOursAreRefused) {
    // Changes a copy of the valid board and encodes it. This needs EncodeCoopBoard to write bad
    // values without objecting, since the refusal under test is the decoder's.
    auto with = [](auto change) {
        CoopBoard b = Board();
        change(b);
        return EncodeCoopBoard(b);
    };
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"grid too small", with([](CoopBoard& b) { b.columns = 1; })},
        {"grid too large", with([](CoopBoard& b) { b.rows = 36; })},
        {"picture in a folder", with([](CoopBoard& b) { b.picture = "../../.bashrc"; })},
        {"no picture name", with([](CoopBoard& b) { b.picture = ""; })},
        {"picture too large", with([](CoopBoard& b) {
             // The chunk count is raised along with the size, so that a leftover count of 3 isn't
             // the obvious reason for the refusal.
             b.pictureBytes = kMaxCoopPictureBytes + 1;
             b.pictureChunks = 129;
         })},
        {"chunks not matching the size", with([](CoopBoard& b) { b.pictureChunks = 2; })},
        {"seed out of range", with([](CoopBoard& b) { b.seed = 1000; })},
        {"level without its scene",
         R"({"type":"board","picture":"a.png","columns":4,"rows":3,"seed":1,"style":"","pictureBytes":10,"pictureChunks":1,"level":2})"},
    };
    // A level's room names one of the game's level scenes, a level in range and no picture.
    auto level = [](auto change) {
        // The same approach from the level board: a row changes only what its name says, and the
        // rest stays acceptable.
        CoopBoard b = LevelBoard();
        change(b);
        return EncodeCoopBoard(b);
    };
    // Scene names are matched exactly, so "nivel1" and "../Nivel1" are both refused although they
    // resemble a valid one. Wrong types, such as a number for the scene or a text for the level,
    // are given as raw JSON because the struct's fields can't hold them.
    const std::vector<std::pair<const char*, std::string>> levelCases = {
        {"scene not a level", level([](CoopBoard& b) { b.scene = "MainMenu"; })},
        {"scene a path", level([](CoopBoard& b) { b.scene = "../Nivel1"; })},
        {"scene of another case", level([](CoopBoard& b) { b.scene = "nivel1"; })},
        {"level 0", level([](CoopBoard& b) { b.level = 0; })},
        {"level past the last", level([](CoopBoard& b) { b.level = kMaxCoopLevels + 1; })},
        {"level with a picture name", level([](CoopBoard& b) { b.picture = "a.png"; })},
        {"level carrying a picture", level([](CoopBoard& b) {
             // Size and chunk count are set together and the name stays empty, so this row tests
             // picture data on a level apart from the row with only a picture name.
             b.pictureBytes = 10;
             b.pictureChunks = 1;
         })},
        {"empty scene",
         R"({"type":"board","picture":"","columns":4,"rows":3,"seed":1,"style":"","pictureBytes":0,"pictureChunks":0,"scene":"","level":1})"},
        {"scene a number",
         R"({"type":"board","picture":"","columns":4,"rows":3,"seed":1,"style":"","pictureBytes":0,"pictureChunks":0,"scene":1,"level":1})"},
        {"level a text",
         R"({"type":"board","picture":"","columns":4,"rows":3,"seed":1,"style":"","pictureBytes":0,"pictureChunks":0,"scene":"Nivel1","level":"1"})"},
    };
    for (const auto& [what, bytes] : levelCases) {
        std::string error;
        EXPECT_FALSE(DecodeCoopBoard(bytes, &error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
    for (const auto& [what, bytes] : cases) {
        std::string error;
        EXPECT_FALSE(DecodeCoopBoard(bytes, &error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
}

// With 100 pieces the valid keys run from piece.0 to piece.99. A leading zero is refused, so piece
// 1 has one spelling and can't be stored under two keys. The eleven-digit number doesn't fit in 32
// bits and must be refused, not wrapped into range.
TEST(CoopCodec, KeysNameOnlyPiecesOfTheBoardAndPlayersById) {
    EXPECT_EQ(ParseCoopPieceKey("piece.0", 100), 0);
    EXPECT_EQ(ParseCoopPieceKey("piece.99", 100), 99);
    for (const char* bad : {"piece.100", "piece.-1", "piece.01", "piece.", "piece.1x", "board",
                            "picture.1", "piece.99999999999"})
        EXPECT_FALSE(ParseCoopPieceKey(bad, 100)) << bad;
    EXPECT_EQ(ParseCoopPlayerKey("player.ABCD1234"), "ABCD1234");
    // The id must be there, in capitals, and without a further dot.
    for (const char* bad : {"player.", "player.abc", "player.A.B", "piece.1"})
        EXPECT_FALSE(ParseCoopPlayerKey(bad)) << bad;
}

// The revision uses the full unsigned 64-bit range: 18446744073709551615 is its largest value and
// must survive the round trip. One more is refused rather than wrapping to 0. Revision 0 itself is
// refused too, and leading zeros are barred in both numbers, so a move has a single key.
TEST(CoopCodec, MoveKeysNameAPieceOfTheBoardAndTheRevisionTheMoveIsOver) {
    const auto move = ParseCoopMoveKey(EncodeCoopMoveKey({42, 18446744073709551615u}), 100);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->piece, 42);
    EXPECT_EQ(move->revision, 18446744073709551615u);
    EXPECT_EQ(EncodeCoopMoveKey({7, 3}), "move.7.3");
    for (const char* bad : {"move.100.3", "move.-1.3", "move.01.3", "move.1", "move.1.", "move.1.0",
                            "move.1.03", "move.1.-3", "move.1.3.4", "move.1.18446744073709551616",
                            "move.1.3x", "piece.1", "move..3", "move.1.99999999999999999999999"})
        EXPECT_FALSE(ParseCoopMoveKey(bad, 100)) << bad;
}

// The letters I, L, O and U must not appear in a token.
TEST(CoopCodec, TokensAreDrawnFromTheCodeAlphabet) {
    const std::string a = NewCoopToken(8), b = NewCoopToken(8);
    EXPECT_TRUE(IsCoopToken(a));
    EXPECT_EQ(a.size(), 8u);
    // Two tokens drawn one after the other must differ, which catches a generator that starts from
    // the same state on each call.
    EXPECT_NE(a, b);
    for (char c : a)
        EXPECT_EQ(std::string("ILOU").find(c), std::string::npos);
}

}  // namespace
