/*
 * Opens or enters a room from the command line and keeps the board being played in step with it.
 * Open settles the session and rewrites the game's options so that the ordinary start-up loads the
 * room's board; the lobby instead brings a room already entered through Adopt. From then on Frame
 * attaches the board once it is ready and updates the SharedBoard, which works on the run's
 * session and so must go before it. The helpers for level, presence and server are shared by both
 * ways in.
 */
#include "shell/coop_run.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "core/file_reads.h"
#include "core/log.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/scene/engine.h"
#include "play/game_controller.h"
#include "play/shared_board.h"
#include "shell/level_table.h"
#include "shell/picture_source.h"

namespace game {

namespace {

// The generation screen's own picture and grid, which a host without --picture or --grid
// shares.
constexpr const char* kDefaultPicture = "pictures/default_picture.png";
constexpr int kDefaultColumns = 6, kDefaultRows = 4;
constexpr const char* kSharedScene = "RuntimeGeneration";

// Colours far apart from one another, one per player by the player's id.
constexpr uint32_t kPlayerColours[] = {0xe6194b, 0x3cb44b, 0x4363d8, 0xf58231,
                                       0x911eb4, 0x42d4f4, 0xf032e6, 0xbfef45};

bool Fail(std::string* error, std::string why) {
    if (error)
        *error = std::move(why);
    return false;
}

}  // namespace

// Describes a level by scene and number, with the grid from this game's own levels.json and the
// seed as given. The board gets no picture name. Returns none, with the reason in error, for an
// unknown scene, an unreadable table or a level out of range.
std::optional<platform::CoopBoard> CoopLevelBoard(const std::string& scene, int level, int seed,
                                                  std::string* error) {
    if (!platform::IsCoopLevelScene(scene)) {
        Fail(error, scene + " is not a level scene");
        return std::nullopt;
    }
    std::string why;
    auto levels = ReadLevelTable(platform::DataPath() / "levels.json", &why);
    if (!levels) {
        Fail(error, "can't read the levels: " + why);
        return std::nullopt;
    }
    // Levels count from 1 and the table from 0, so level 1 reads entry 0. The number must fit both
    // the table and the limit for shared levels.
    if (level < 1 || level > static_cast<int>(levels->size()) || level > platform::kMaxCoopLevels) {
        Fail(error, "the game has no level " + std::to_string(level));
        return std::nullopt;
    }
    const LevelEntry& entry = (*levels)[static_cast<size_t>(level - 1)];
    platform::CoopBoard board;
    board.scene = scene;
    board.level = level;
    board.columns = entry.cols;
    board.rows = entry.rows;
    board.seed = seed;
    return board;
}

// Builds this game's own description of the level and compares the grids: a room of 6 x 4 can't be
// followed on a board cut 8 x 5. The seed is only passed through and plays no part in the answer.
bool HasCoopLevel(const platform::CoopBoard& room, std::string* error) {
    auto own = CoopLevelBoard(room.scene, room.level, room.seed, error);
    if (!own)
        return false;
    if (own->columns != room.columns || own->rows != room.rows)
        return Fail(error, "level " + std::to_string(room.level) + " is cut " +
                               std::to_string(own->columns) + " x " + std::to_string(own->rows) +
                               " here, not as the room says");
    return true;
}

platform::CoopPresence CoopPresenceOf(const platform::PreferenceStore& prefs,
                                      const std::string& id) {
    platform::CoopPresence me;
    me.name = prefs.GetString(kCoopNamePreference);
    // Falls back from the preference to the USER variable, then to the start of the id: "7f3a91"
    // gives "Player 7f3a".
    if (me.name.empty()) {
        const char* user = std::getenv("USER");
        me.name = user && *user ? user : "Player " + id.substr(0, 4);
    }
    if (me.name.size() > 32)
        me.name.resize(32);
    // The colour depends on the id alone, so every game can work out the same one. For the id "ab"
    // h is 97 * 31 + 98 = 3105, and 3105 % 8 = 1 picks the second colour. Overflow just wraps, as
    // h is unsigned, and two players may get the same colour.
    uint32_t h = 0;
    for (char c : id)
        h = h * 31 + static_cast<unsigned char>(c);
    me.colour = kPlayerColours[h % std::size(kPlayerColours)];
    return me;
}

// The command line wins over the preference, and the fallback is used only when neither names a
// server.
std::string CoopServerOf(const std::string& given, const platform::PreferenceStore& prefs,
                         const std::string& fallback) {
    if (!given.empty())
        return given;
    return prefs.GetString(kCoopServerPreference, fallback);
}

std::unique_ptr<CoopRun> CoopRun::Adopt(std::unique_ptr<platform::CoopSession> session,
                                        platform::CoopRoom room, bool host) {
    return std::unique_ptr<CoopRun>(new CoopRun(std::move(session), std::move(room), host));
}

// Gives up the session so that the caller can close it elsewhere. The SharedBoard is dropped first
// because it refers to the session. The run is spent after this: board, Frame and Finish all use
// shared_, so it should be destroyed next, as the lobby does.
std::unique_ptr<platform::CoopSession> CoopRun::Release() {
    shared_.reset();
    return std::move(session_);
}

PuzzleController* CoopRun::board() const {
    return shared_->attached();
}

// The SharedBoard is built on *session_, so session_ has to be declared before shared_ in the
// class: members are set up in the order of their declaration, not of this list.
CoopRun::CoopRun(std::unique_ptr<platform::CoopSession> session, platform::CoopRoom room, bool host)
    : session_(std::move(session)),
      shared_(std::make_unique<SharedBoard>(*session_, room.board.pieces(), host)),
      code_(room.code) {}

CoopRun::~CoopRun() {
    // The board's listener goes before the session it talks to.
    shared_.reset();
}

// Null has two meanings: with error untouched no room was asked for, and with error filled in the
// room could not be opened or entered. Unlike the lobby's way, this waits for the server on the
// calling thread.
std::unique_ptr<CoopRun> CoopRun::Open(GameOptions& options, std::string* error) {
    if (!options.coopHost && options.coopJoin.empty())
        return nullptr;
    // Must come before the level table or the default picture is looked up, since both are found
    // through DataPath.
    if (!options.dataDir.empty())
        platform::SetDataRoot(options.dataDir);
    const platform::PreferenceStore prefs(platform::PersistentDataPath() / "prefs.json");
    auto session = platform::MakeNatsCoopSession(
        CoopServerOf(options.coopServer, prefs, platform::kDefaultCoopServer));
    const platform::CoopPresence me = CoopPresenceOf(prefs, session->playerId());

    // A negative seed means none was given, and one from 0 to 999 is drawn. The host has to settle
    // it here, before the room is described to others.
    const int seed =
        options.seed >= 0 ? options.seed : static_cast<int>(std::random_device{}() % 1000);
    if (options.coopHost && platform::IsCoopLevelScene(options.scene)) {
        // A level: the room names it, and every player's game has its board and picture.
        const int level = options.level > 0 ? options.level : 1;
        std::string why;
        auto board = CoopLevelBoard(options.scene, level, seed, &why);
        std::optional<std::string> code;
        // When the board can't be described, code stays empty and why already holds the reason, so
        // one test covers both failures.
        if (board)
            code = session->Host(*board, {}, me, &why);
        if (!code) {
            Fail(error, why);
            return nullptr;
        }
        // The host plays what the room says: a level or seed chosen here by default goes back into
        // the options.
        options.level = level;
        options.seed = board->seed;
        platform::Log::Info("Room code: " + *code);
        platform::CoopRoom room;
        room.code = *code;
        room.board = *board;
        return std::unique_ptr<CoopRun>(new CoopRun(std::move(session), std::move(room), true));
    }
    if (options.coopHost) {
        std::filesystem::path picture = options.picture;
        if (picture.empty())
            picture = platform::DataPath() / kDefaultPicture;
        const std::string address = PictureAddress(options.picture);
        // Only a picture that was named is checked; without one the default file is used.
        if (!options.picture.empty() && address.rfind("file://", 0) != 0) {
            Fail(error, "a shared board's picture must be a file on this machine");
            return nullptr;
        }
        platform::FileRefusal refusal = platform::FileRefusal::None;
        std::string why;
        auto bytes =
            platform::ReadBoundedFile(picture, platform::kMaxCoopPictureBytes, &refusal, &why);
        if (!bytes) {
            Fail(error, "can't read the picture to share: " + why);
            return nullptr;
        }
        platform::CoopBoard board;
        board.picture = picture.filename().string();
        // Each side falls back by itself: 8 columns with no rows given makes 8 x 4.
        board.columns = options.gridColumns > 0 ? options.gridColumns : kDefaultColumns;
        board.rows = options.gridRows > 0 ? options.gridRows : kDefaultRows;
        board.seed = seed;
        auto code = session->Host(
            board, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
            me, &why);
        if (!code) {
            Fail(error, why);
            return nullptr;
        }
        // Writes the settled grid and seed back, so the host's own board is cut as the room
        // describes it.
        options.gridColumns = board.columns;
        options.gridRows = board.rows;
        options.seed = board.seed;
        if (options.scene.empty())
            options.scene = kSharedScene;
        platform::Log::Info("Room code: " + *code);
        platform::CoopRoom room;
        room.code = *code;
        room.board = board;
        return std::unique_ptr<CoopRun>(new CoopRun(std::move(session), std::move(room), true));
    }

    std::string why;
    auto room = session->Join(options.coopJoin, me, &why);
    if (!room) {
        Fail(error, why);
        return nullptr;
    }
    if (room->board.isLevel()) {
        if (!HasCoopLevel(room->board, &why)) {
            Fail(error, "room " + room->code + " names a level this game lacks: " + why);
            return nullptr;
        }
        options.scene = room->board.scene;
        options.level = room->board.level;
        options.seed = room->board.seed;
        platform::Log::Info("Room joined: " + room->code);
        return std::unique_ptr<CoopRun>(new CoopRun(std::move(session), std::move(*room), false));
    }
    // The room's picture is read as any picture file is, from the player's data folder.
    const std::filesystem::path folder = platform::PersistentDataPath() / "coop" / room->code;
    std::error_code ec;
    // A failure here is not reported by itself; it shows when the picture can't be written below.
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / room->board.picture;
    if (!platform::WriteFileAtomic(file, std::string_view(room->picture), &why)) {
        Fail(error, "can't keep the room's picture: " + why);
        return nullptr;
    }
    // Replaces the player's own picture, grid, seed and scene with the room's, since both games
    // must cut the same board.
    options.picture = file.string();
    options.gridColumns = room->board.columns;
    options.gridRows = room->board.rows;
    options.seed = room->board.seed;
    options.scene = kSharedScene;
    platform::Log::Info("Room joined: " + room->code);
    // The picture is on disk now, so its bytes need not be carried into the run.
    room->picture.clear();
    return std::unique_ptr<CoopRun>(new CoopRun(std::move(session), std::move(*room), false));
}

// Follows the board in play and passes changes both ways through the SharedBoard. A board that
// Attach turned down is remembered in refused_, so it is not tried again on every frame.
void CoopRun::Frame(platform::Engine& engine) {
    GameController* loop = engine.FindObjectOfType<GameController>();
    PuzzleController* board = loop ? loop->puzzle.get() : nullptr;
    // A board is followed once it is played: its loop running and the board ready.
    if (board && board != shared_->attached() && board != refused_.get() &&
        loop->isActiveAndEnabled() && SharedBoard::ReadyToFollow(engine, *board) &&
        !shared_->Attach(*board))
        refused_ = board;
    // Stays true after the board is gone, which lets the lobby tell a board that was left from one
    // that has not come yet.
    if (shared_->attached())
        followed_ = true;
    if (shared_->Update(engine, SharedBoard::Clock::now()))
        engine.frames().KeepStepping();
    // The room is looked at ten times a second while nothing else wakes the game.
    engine.frames().WakeAt(engine.time().unscaledTime + 0.1);
    TellSolved();
}

// Logs the solved board once, with each player's count, as in "(A 14, B 10)". Called after each
// update, it does nothing until the SharedBoard reports the board solved.
void CoopRun::TellSolved() {
    if (told_ || !shared_->attached() || !shared_->solved())
        return;
    told_ = true;
    std::string counts;
    for (const auto& [name, n] : shared_->Counts())
        counts += (counts.empty() ? "" : ", ") + name + " " + std::to_string(n);
    platform::Log::Info("Board solved together: " + shared_->attached()->gameObject().name() +
                        " (" + counts + ")");
}

// Gives a board with nothing left in movedPieces a last chance to be confirmed as solved, since no
// more frames will run. A board with pieces still there, or one already told, ends at once.
void CoopRun::Finish(platform::Engine& engine) {
    PuzzleController* board = shared_->attached();
    if (told_ || !board || !board->movedPieces.empty())
        return;
    const auto deadline = SharedBoard::Clock::now() + std::chrono::seconds(5);
    // Polls every 20 ms for at most 5 seconds, updating each time because that is what brings in
    // the room's news. If time runs out, TellSolved finds the board unsolved and logs nothing.
    while (!shared_->solved() && SharedBoard::Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        shared_->Update(engine, SharedBoard::Clock::now());
    }
    TellSolved();
}

}  // namespace game
