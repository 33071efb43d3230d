#pragma once
// What a shared board keeps in its room, as bytes: the board's description, each piece's
// state and each player's presence. Plain functions of their bytes, with no engine in them, so
// the same entries can be read by any client of the room. A reader refuses anything that is
// not exactly what a writer of ours makes (wrong type, a number that is not finite or out of
// range, an unknown field's wrong kind, too many bytes) with the reason in *error.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// No entry of a room but a picture chunk is larger than this.
inline constexpr size_t kMaxCoopEntryBytes = 4096;
// The picture a room carries, at most, and the chunks it travels in.
inline constexpr size_t kMaxCoopPictureBytes = size_t{32} << 20;
inline constexpr size_t kCoopPictureChunkBytes = size_t{256} << 10;
// A room has at most this many pieces (the grid's limit, 35 x 35).
inline constexpr int kMaxCoopPieces = 35 * 35;
// Where a piece may lie, in board units from the board's origin.
inline constexpr float kMaxCoopCoordinate = 1.0e5f;

// The scenes that hold the game's authored levels: a room may name one instead of carrying a
// picture, since every player's game has them.
bool IsCoopLevelScene(std::string_view name);
// Levels are counted from 1 up to at most this many.
inline constexpr int kMaxCoopLevels = 64;

struct CoopBoard {
    // The picture's file name, for the joiner's copy (no folders); empty in a level's room.
    std::string picture;
    // A level's room: the level scene and the level in it (from 1). The room then carries no
    // picture (pictureBytes and pictureChunks are 0); the scene is empty in a picture's room.
    std::string scene;
    int level = 0;
    int columns = 0;
    int rows = 0;
    int seed = 0;
    // The cut's shape style by its name; empty for the generation screen's own.
    std::string style;
    size_t pictureBytes = 0;
    int pictureChunks = 0;

    int pieces() const { return columns * rows; }
    bool isLevel() const { return !scene.empty(); }
    bool operator==(const CoopBoard&) const = default;
};

struct CoopPieceState {
    // Board-local position of the piece itself (not its group) and its turn in degrees.
    float x = 0.0f;
    float y = 0.0f;
    float angle = 0.0f;
    // The lowest piece id of the group the piece is in; -1 when it lies alone.
    int group = -1;
    bool home = false;
    // The player holding the piece now; empty when nobody does.
    std::string holder;
    // The player who put it home.
    std::string placedBy;

    bool operator==(const CoopPieceState&) const = default;
};

struct CoopPresence {
    std::string name;
    // 0xRRGGBB.
    uint32_t colour = 0;
    bool operator==(const CoopPresence&) const = default;
};

// A player id or room code: 4 to 16 of [0-9A-Z]; nothing else names a key or a bucket.
bool IsCoopToken(std::string_view text);

std::string EncodeCoopBoard(const CoopBoard& board);
std::optional<CoopBoard> DecodeCoopBoard(std::string_view bytes, std::string* error);

std::string EncodeCoopPiece(const CoopPieceState& piece);
// pieceCount bounds the group id.
std::optional<CoopPieceState> DecodeCoopPiece(std::string_view bytes, int pieceCount,
                                              std::string* error);

std::string EncodeCoopPresence(const CoopPresence& presence);
std::optional<CoopPresence> DecodeCoopPresence(std::string_view bytes, std::string* error);

// Keys of the room's entries: "board", "piece.<id>", "picture.<n>", and in the hands bucket
// "player.<id>".
std::string CoopPieceKey(int piece);
std::string CoopPictureKey(int chunk);
std::string CoopPlayerKey(std::string_view player);
// The piece id a key names, when it is a piece key below pieceCount.
std::optional<int> ParseCoopPieceKey(std::string_view key, int pieceCount);

// A held piece's moves go beside the buckets as plain messages, "move.<id>.<revision>" after
// the room's own subject prefix: the piece, and the revision of its entry that the holder's
// take wrote. The message is the piece's state as its entry would hold it.
struct CoopMoveKey {
    int piece = 0;
    uint64_t revision = 0;
};
std::string EncodeCoopMoveKey(const CoopMoveKey& key);
std::optional<CoopMoveKey> ParseCoopMoveKey(std::string_view key, int pieceCount);
// The player id a hands key names.
std::optional<std::string> ParseCoopPlayerKey(std::string_view key);

}  // namespace platform
