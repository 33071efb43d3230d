/*
 * Turns a room's board, pieces and players into JSON text and back, and builds and parses the keys
 * that name them. A decoder first goes through ReadEntry, which settles size, syntax and type,
 * then through the Read helpers, which check one field each; the first failure ends the decoding,
 * so one reason is reported. Numbers are read into wide locals and narrowed only after their
 * ranges are proved. The key parsers return nullopt without a reason, and no state is kept between
 * calls.
 */
#include "services/coop/coop_codec.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace platform {

namespace {

using nlohmann::json;

// The result is false so that a reader can report and leave in one return statement; with a null
// error the reason is dropped.
bool Fail(std::string* error, std::string why) {
    if (error)
        *error = std::move(why);
    return false;
}

// The object of one entry: at most kMaxCoopEntryBytes, a JSON object whose "type" is `type`.
std::optional<json> ReadEntry(std::string_view bytes, std::string_view type, std::string* error) {
    // The size is tested before parsing, so an oversized entry costs no parsing work; exactly
    // kMaxCoopEntryBytes still passes.
    if (bytes.size() > kMaxCoopEntryBytes) {
        Fail(error, "entry of " + std::to_string(bytes.size()) + " bytes is too large");
        return std::nullopt;
    }
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // tested next.
    json j = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Fail(error, "entry is not a JSON object");
        return std::nullopt;
    }
    auto t = j.find("type");
    // The order of the tests matters: get_ref throws on a value that is not a string.
    if (t == j.end() || !t->is_string() || t->get_ref<const std::string&>() != type) {
        Fail(error, "entry is not of type " + std::string(type));
        return std::nullopt;
    }
    return j;
}

// Both bounds are inclusive, whole numbers are accepted too, and out is written only on success.
bool ReadNumber(const json& j, const char* name, double lo, double hi, double& out,
                std::string* error) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_number())
        return Fail(error, std::string(name) + " is missing or not a number");
    const double v = it->get<double>();
    // A NaN is neither below lo nor above hi, so the range tests alone would let it through.
    if (!std::isfinite(v) || v < lo || v > hi)
        return Fail(error, std::string(name) + " is out of range");
    out = v;
    return true;
}

// A number written as 3.0 is refused, as the parser holds it as floating point. After a range
// failure out may already hold the refused value, so callers use it only on success.
bool ReadInt(const json& j, const char* name, int64_t lo, int64_t hi, int64_t& out,
             std::string* error) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_number_integer())
        return Fail(error, std::string(name) + " is missing or not a whole number");
    // The parser keeps non-negative integers as unsigned. One above the int64_t maximum would turn
    // negative in the cast, so it is compared with hi while still unsigned; this needs hi to be
    // zero or more.
    if (it->is_number_unsigned()) {
        const uint64_t u = it->get<uint64_t>();
        if (u > static_cast<uint64_t>(hi))
            return Fail(error, std::string(name) + " is out of range");
        out = static_cast<int64_t>(u);
    } else {
        out = it->get<int64_t>();
    }
    if (out < lo || out > hi)
        return Fail(error, std::string(name) + " is out of range");
    return true;
}

// The limit counts bytes, not characters, so a name in accented or non-Latin letters reaches it
// sooner.
bool ReadText(const json& j, const char* name, size_t maxBytes, std::string& out,
              std::string* error) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_string())
        return Fail(error, std::string(name) + " is missing or not a text");
    const std::string& s = it->get_ref<const std::string&>();
    if (s.size() > maxBytes)
        return Fail(error, std::string(name) + " is too long");
    // The bytes are taken as unsigned because a signed char would make those of 0x80 and above
    // negative, and UTF-8 text would be refused as control characters.
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7f)
            return Fail(error, std::string(name) + " holds a control character");
    }
    out = s;
    return true;
}

bool ReadBool(const json& j, const char* name, bool& out, std::string* error) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_boolean())
        return Fail(error, std::string(name) + " is missing or not true or false");
    out = it->get<bool>();
    return true;
}

// Empty, or a token (a player id).
bool ReadPlayerRef(const json& j, const char* name, std::string& out, std::string* error) {
    // 16 is also the longest token IsCoopToken accepts.
    if (!ReadText(j, name, 16, out, error))
        return false;
    if (!out.empty() && !IsCoopToken(out))
        return Fail(error, std::string(name) + " is not a player id");
    return true;
}

// Both kinds of slash are refused whatever the platform, and so are the two dot names, which stand
// for folders.
bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos;
}

// The limit is exclusive. "7" is read, while "07" and an empty text are not; six characters at
// most cannot overflow an int.
std::optional<int> ParseIndex(std::string_view digits, int limit) {
    if (digits.empty() || digits.size() > 6 || (digits.size() > 1 && digits[0] == '0'))
        return std::nullopt;
    int v = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // from_chars succeeds on "12x" and stops at the x, so the end test is what refuses trailing
    // characters. It also reads a minus sign, hence the test for v below zero.
    if (ec != std::errc() || end != digits.data() + digits.size() || v < 0 || v >= limit)
        return std::nullopt;
    return v;
}

}  // namespace

bool IsCoopToken(std::string_view text) {
    if (text.size() < 4 || text.size() > 16)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

// The match is exact, case included. DecodeCoopBoard refuses a level's room whose scene is not
// accepted here.
bool IsCoopLevelScene(std::string_view name) {
    return name == "Nivel1";
}

std::string EncodeCoopBoard(const CoopBoard& b) {
    json j = {{"type", "board"},
              {"picture", b.picture},
              {"columns", b.columns},
              {"rows", b.rows},
              {"seed", b.seed},
              {"style", b.style},
              {"pictureBytes", b.pictureBytes},
              {"pictureChunks", b.pictureChunks}};
    // Only a level's room names them, so a picture's room reads as it always did.
    if (b.isLevel()) {
        j["scene"] = b.scene;
        j["level"] = b.level;
    }
    // dump throws on text that is not valid UTF-8, so the board's strings must be UTF-8; no ranges
    // are checked on the writing side.
    return j.dump();
}

std::optional<CoopBoard> DecodeCoopBoard(std::string_view bytes, std::string* error) {
    auto j = ReadEntry(bytes, "board", error);
    if (!j)
        return std::nullopt;
    CoopBoard b;
    int64_t columns = 0, rows = 0, seed = 0, size = 0, chunks = 0, level = 0;
    // The limit of 35 each way keeps pieces() within kMaxCoopPieces.
    if (!ReadText(*j, "picture", 200, b.picture, error) ||
        !ReadInt(*j, "columns", 2, 35, columns, error) ||
        !ReadInt(*j, "rows", 2, 35, rows, error) || !ReadInt(*j, "seed", 0, 999, seed, error) ||
        !ReadText(*j, "style", 32, b.style, error))
        return std::nullopt;
    // The field's presence picks the branch, not its value: an empty scene fails the scene test
    // below, so isLevel() on the result agrees with the branch taken.
    if (j->contains("scene")) {
        if (!ReadText(*j, "scene", 32, b.scene, error))
            return std::nullopt;
        if (!IsCoopLevelScene(b.scene)) {
            Fail(error, "scene \"" + b.scene + "\" is not one of the game's level scenes");
            return std::nullopt;
        }
        // The game has the level's picture: the room carries none.
        if (!ReadInt(*j, "level", 1, kMaxCoopLevels, level, error) ||
            !ReadInt(*j, "pictureBytes", 0, 0, size, error) ||
            !ReadInt(*j, "pictureChunks", 0, 0, chunks, error))
            return std::nullopt;
        if (!b.picture.empty()) {
            Fail(error, "a level's room names no picture");
            return std::nullopt;
        }
    } else {
        if (j->contains("level")) {
            Fail(error, "level is given without its scene");
            return std::nullopt;
        }
        // The chunk bound is only a coarse one; the exact count is checked against the size below.
        if (!ReadInt(*j, "pictureBytes", 1, static_cast<int64_t>(kMaxCoopPictureBytes), size,
                     error) ||
            !ReadInt(*j, "pictureChunks", 1, 1 << 20, chunks, error))
            return std::nullopt;
        if (!IsPlainFileName(b.picture)) {
            Fail(error, "picture is not a plain file name");
            return std::nullopt;
        }
        // Division rounded up: 600000 bytes need 3 chunks of 262144, while 524288 bytes need
        // exactly 2. The largest picture allowed gives 128.
        const int64_t needed = (size + static_cast<int64_t>(kCoopPictureChunkBytes) - 1) /
                               static_cast<int64_t>(kCoopPictureChunkBytes);
        if (chunks != needed) {
            Fail(error, "pictureChunks does not match pictureBytes");
            return std::nullopt;
        }
    }
    b.columns = static_cast<int>(columns);
    b.rows = static_cast<int>(rows);
    b.seed = static_cast<int>(seed);
    b.level = static_cast<int>(level);
    b.pictureBytes = static_cast<size_t>(size);
    b.pictureChunks = static_cast<int>(chunks);
    return b;
}

// Floats are widened to double for the text and narrow back to the same value. A NaN or an
// infinity is written as null, which DecodeCoopPiece refuses as not a number.
std::string EncodeCoopPiece(const CoopPieceState& p) {
    json j = {{"type", "piece"},  {"x", p.x},       {"y", p.y},           {"angle", p.angle},
              {"group", p.group}, {"home", p.home}, {"holder", p.holder}, {"placedBy", p.placedBy}};
    return j.dump();
}

std::optional<CoopPieceState> DecodeCoopPiece(std::string_view bytes, int pieceCount,
                                              std::string* error) {
    auto j = ReadEntry(bytes, "piece", error);
    if (!j)
        return std::nullopt;
    CoopPieceState p;
    double x = 0, y = 0, angle = 0;
    int64_t group = 0;
    // The angle must lie within one full turn either way, so a writer has to wrap it first: 361 is
    // refused. With 12 pieces the group runs from -1 to 11.
    if (!ReadNumber(*j, "x", -kMaxCoopCoordinate, kMaxCoopCoordinate, x, error) ||
        !ReadNumber(*j, "y", -kMaxCoopCoordinate, kMaxCoopCoordinate, y, error) ||
        !ReadNumber(*j, "angle", -360.0, 360.0, angle, error) ||
        !ReadInt(*j, "group", -1, pieceCount - 1, group, error) ||
        !ReadBool(*j, "home", p.home, error) || !ReadPlayerRef(*j, "holder", p.holder, error) ||
        !ReadPlayerRef(*j, "placedBy", p.placedBy, error))
        return std::nullopt;
    p.x = static_cast<float>(x);
    p.y = static_cast<float>(y);
    p.angle = static_cast<float>(angle);
    p.group = static_cast<int>(group);
    return p;
}

std::string EncodeCoopPresence(const CoopPresence& p) {
    json j = {{"type", "player"}, {"name", p.name}, {"colour", p.colour}};
    return j.dump();
}

std::optional<CoopPresence> DecodeCoopPresence(std::string_view bytes, std::string* error) {
    auto j = ReadEntry(bytes, "player", error);
    if (!j)
        return std::nullopt;
    CoopPresence p;
    int64_t colour = 0;
    // The name may be empty; a colour above 24 bits is refused, so the cast below loses nothing.
    if (!ReadText(*j, "name", 64, p.name, error) ||
        !ReadInt(*j, "colour", 0, 0xffffff, colour, error))
        return std::nullopt;
    p.colour = static_cast<uint32_t>(colour);
    return p;
}

std::string CoopPieceKey(int piece) {
    return "piece." + std::to_string(piece);
}
std::string CoopPictureKey(int chunk) {
    return "picture." + std::to_string(chunk);
}
// The player id is not checked here; ParseCoopPlayerKey reads the key back only if the id is a
// token.
std::string CoopPlayerKey(std::string_view player) {
    return "player." + std::string(player);
}

std::optional<int> ParseCoopPieceKey(std::string_view key, int pieceCount) {
    constexpr std::string_view kPrefix = "piece.";
    // substr shortens its count to fit, so a key shorter than the prefix compares unequal instead
    // of throwing.
    if (key.substr(0, kPrefix.size()) != kPrefix)
        return std::nullopt;
    return ParseIndex(key.substr(kPrefix.size()), pieceCount);
}

std::string EncodeCoopMoveKey(const CoopMoveKey& key) {
    return "move." + std::to_string(key.piece) + "." + std::to_string(key.revision);
}

// With 20 pieces, "move.12.345" gives piece 12 at revision 345, and "move.20.345" is refused.
std::optional<CoopMoveKey> ParseCoopMoveKey(std::string_view key, int pieceCount) {
    constexpr std::string_view kPrefix = "move.";
    if (key.substr(0, kPrefix.size()) != kPrefix)
        return std::nullopt;
    key.remove_prefix(kPrefix.size());
    // The first dot splits the key; a second one falls among the revision's digits and fails the
    // end test below.
    const size_t dot = key.find('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    auto piece = ParseIndex(key.substr(0, dot), pieceCount);
    const std::string_view digits = key.substr(dot + 1);
    // A revision is a stream sequence: from 1, in decimal without leading zeros.
    uint64_t revision = 0;
    // The largest uint64_t has 20 digits. Refusing a leading zero also refuses revision 0.
    if (!piece || digits.empty() || digits.size() > 20 || digits[0] == '0')
        return std::nullopt;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), revision);
    // A number of 20 digits can still be too large, such as twenty nines; from_chars then reports
    // it through ec.
    if (ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return CoopMoveKey{*piece, revision};
}

std::optional<std::string> ParseCoopPlayerKey(std::string_view key) {
    constexpr std::string_view kPrefix = "player.";
    // The prefix test comes first because substr throws when its start lies beyond the end of the
    // key.
    if (key.substr(0, kPrefix.size()) != kPrefix || !IsCoopToken(key.substr(kPrefix.size())))
        return std::nullopt;
    return std::string(key.substr(kPrefix.size()));
}

}  // namespace platform
