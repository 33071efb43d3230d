/*
 * Turns the player's wish to share a board or enter a code into a running CoopRun without holding
 * up the frames. PlayTogether and Join check the request, then hand a session and its work to a
 * CoopOpening; Frame polls it, and Opened makes the run or reports the failure. Leave takes a room
 * down and gives its session to a second CoopOpening that just closes it. The work handed over
 * captures copies and not the lobby, so the lobby's own fields are touched only from the caller's
 * thread. Each change of state raises changes_, which a view compares with the count it last drew.
 */
#include "shell/coop_lobby.h"

#include <cctype>
#include <filesystem>
#include <random>

#include "core/file_reads.h"
#include "core/log.h"
#include "core/translatable.h"
#include "generation/puzzle_generator_runtime.h"
#include "generation/runtime_generation.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/scene/engine.h"
#include "play/game_controller.h"
#include "shell/control_juego.h"
#include "shell/library_choice.h"
#include "shell/picture_source.h"
#include "shell/run_state.h"

namespace game {

namespace {

constexpr const char* kSharedScene = "RuntimeGeneration";
// The generation screen's own picture, when it cuts no other.
constexpr const char* kDefaultPicture = "pictures/default_picture.png";

// The local file a "file://" address names; empty for any other address.
std::filesystem::path FileOf(const std::string& address) {
    constexpr std::string_view kScheme = "file://";
    if (address.rfind(kScheme, 0) != 0)
        return {};
    std::string path;
    for (size_t i = kScheme.size(); i < address.size(); ++i) {
        if (address[i] == '%' && i + 2 < address.size() &&
            std::isxdigit(static_cast<unsigned char>(address[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(address[i + 2]))) {
            path += static_cast<char>(std::stoi(address.substr(i + 1, 2), nullptr, 16));
            // Skips the two digits just read; the loop's own step skips the '%'.
            i += 2;
        } else {
            path += address[i];
        }
    }
    return path;
}

// The board the play loop plays now, when it is being played.
PuzzleController* BoardInPlay(platform::Engine& engine) {
    // Null unless a loop exists, is enabled and holds a prepared board. A board found implies a
    // loop, which is why the later tests can use loop without checking it again.
    GameController* loop = engine.FindObjectOfType<GameController>();
    PuzzleController* board = loop ? loop->puzzle.get() : nullptr;
    if (!board || !loop->isActiveAndEnabled() || !board->IsPrepared())
        return nullptr;
    return board;
}

}  // namespace

CoopLobby::CoopLobby(std::string server) : server_(std::move(server)) {}

CoopLobby::~CoopLobby() {
    // The board's listener goes before the engine's objects do; the sessions close here.
    run_.reset();
    // Destroying an opening joins its thread, so this waits for work still under way.
    opening_.reset();
    closing_.reset();
}

CoopLobby* CoopLobby::Of(platform::Engine& engine) {
    return RunState::Of(engine).coop;
}

// A null run, as when the command line asked for no room, changes nothing. The link stays empty
// because there is no engine here to read the server preference from; PlayTogether fills it in
// when the room is shown.
void CoopLobby::Adopt(std::unique_ptr<CoopRun> run) {
    if (!run)
        return;
    run_ = std::move(run);
    code_ = run_->code();
    state_ = State::InRoom;
    ++changes_;
}

std::string CoopLobby::Server(platform::Engine& engine) const {
    return CoopServerOf(server_, engine.prefs(), DefaultCoopServer());
}

// Takes two texts: one kept for the player, to be translated when shown, and one for the log with
// the technical reason. It does not touch run_ or an opening.
void CoopLobby::Fail(std::string shown, const std::string& logged) {
    state_ = State::Failed;
    failure_ = std::move(shown);
    ++changes_;
    platform::Log::Warning(logged);
}

// True means a room exists or is on its way, not that it is open: the result of a new opening
// arrives later through Opened.
bool CoopLobby::PlayTogether(platform::Engine& engine) {
    // A second press while a room is being opened or joined must not start another session.
    if (state_ == State::Opening || state_ == State::Joining)
        return true;
    if (state_ == State::InRoom) {
        // The room played now (opened here or joined) is the one to invite others to.
        if (link_.empty())
            link_ = CoopRoomLink(code_, Server(engine));
        ++changes_;
        return true;
    }
    // Levels are tried before the generation screen, since they are shared by scene and number and
    // need no picture.
    if (ControlJuego* levels = engine.FindObjectOfType<ControlJuego>();
        levels && platform::IsCoopLevelScene(engine.scenes().activeSceneName()))
        return PlayLevelTogether(engine, *levels);
    auto* frontEnd = engine.FindObjectOfType<RuntimeGeneration>();
    PuzzleGenerator_Runtime* generator = frontEnd ? frontEnd->puzzleGenerator.get() : nullptr;
    PuzzleController* board = BoardInPlay(engine);
    // The generator's settings describe the last board it cut, so they are used only if that very
    // board is the one in play.
    if (!generator || !board || generator->puzzle.get() != board) {
        Fail(platform::TextToTranslate("There is no board being played to share."),
             "Coop: no board is being played to share");
        return false;
    }
    std::filesystem::path picture = FileOf(frontEnd->pathToImage);
    if (frontEnd->pathToImage.empty())
        picture = platform::DataPath() / kDefaultPicture;
    if (picture.empty()) {
        Fail(platform::TextToTranslate("Only a picture on this device can be shared."),
             "Coop: a shared board's picture must be a file on this machine, not " +
                 frontEnd->pathToImage);
        return false;
    }
    // Grid, seed and style are what a joining game hands to its own generator in Opened, so a
    // setting that changes the cut has to travel here too.
    platform::CoopBoard described;
    described.picture = picture.filename().string();
    described.columns = generator->cols;
    described.rows = generator->rows;
    described.seed = generator->puzzleSeed();
    described.style = generator->shapeStyle;
    return Host(engine, *board, described, picture);
}

bool CoopLobby::PlayLevelTogether(platform::Engine& engine, ControlJuego& levels) {
    PuzzleController* board = BoardInPlay(engine);
    // codigonivel counts from 0, while a room's level counts from 1: k = 2 is shared as level 3,
    // and Opened on the other side sets it back to 2.
    const int k = ControlJuego::codigonivel(engine);
    // The range is checked before k indexes nivelpuzzle, and the level's own puzzle must be the
    // board in play.
    if (!board || k < 0 || k >= static_cast<int>(levels.nivelpuzzle.size()) ||
        levels.nivelpuzzle[static_cast<size_t>(k)].get() != board) {
        Fail(platform::TextToTranslate("There is no board being played to share."),
             "Coop: no level is being played to share");
        return false;
    }
    std::string why;
    // The seed is drawn from 0 to 999. CoopLevelBoard then takes the grid from the level table and
    // puts its reason in why when it can't.
    auto described = CoopLevelBoard(engine.scenes().activeSceneName(), k + 1,
                                    static_cast<int>(std::random_device{}() % 1000), &why);
    if (!described) {
        Fail(platform::TextToTranslate("The room could not be opened."),
             "Coop: can't open a room for this level: " + why);
        return false;
    }
    return Host(engine, *board, *described, {});
}

bool CoopLobby::Host(platform::Engine& engine, PuzzleController& board,
                     const platform::CoopBoard& described, const std::filesystem::path& picture) {
    // Has to come before the fields are set below, because Leave puts the state back to Alone and
    // clears hosting_, code_ and link_.
    if (run_)
        Leave("another room is opened");
    const std::string server = Server(engine);
    auto session = platform::MakeNatsCoopSession(server);
    // The player's id is read now, as the session is moved into the opening a few lines down.
    const platform::CoopPresence me = CoopPresenceOf(engine.prefs(), session->playerId());
    state_ = State::Opening;
    hosting_ = true;
    failure_.clear();
    code_.clear();
    link_.clear();
    ++changes_;
    platform::Log::Info("Coop: opening a room on " + server + " for " + board.gameObject().name());
    // The work may run on another thread after this method has returned, so it captures the
    // board's description, the picture's path and the presence by value and touches neither the
    // engine nor the lobby.
    opening_ = std::make_unique<CoopOpening>(
        std::move(session),
        [described, picture, me](platform::CoopSession& session, CoopOpened& out) {
            if (described.isLevel()) {
                // Every player's game has the level: the room carries no picture.
                std::string why;
                if (auto code = session.Host(described, {}, me, &why)) {
                    platform::CoopRoom room;
                    room.code = *code;
                    room.board = described;
                    out.room = std::move(room);
                } else {
                    out.error = why;
                }
                return;
            }
            platform::FileRefusal refusal = platform::FileRefusal::None;
            std::string why;
            // The file is read inside the work, so a slow disk does not hold up a frame either.
            // The bytes must outlive the call to Host, which gets only a view of them.
            auto bytes =
                platform::ReadBoundedFile(picture, platform::kMaxCoopPictureBytes, &refusal, &why);
            if (!bytes) {
                out.error = "can't read the picture to share: " + why;
            } else if (auto code = session.Host(
                           described,
                           std::string_view(reinterpret_cast<const char*>(bytes->data()),
                                            bytes->size()),
                           me, &why)) {
                // The host's room keeps just the code and the board's description; its picture
                // stays empty since the host already has the file.
                platform::CoopRoom room;
                room.code = *code;
                room.board = described;
                out.room = std::move(room);
            } else {
                out.error = why;
            }
        });
    return true;
}

bool CoopLobby::Join(platform::Engine& engine, const std::string& typed) {
    if (state_ == State::Opening || state_ == State::Joining)
        return true;
    std::string why;
    auto code = platform::NormaliseRoomCode(typed, &why);
    if (!code) {
        Fail(platform::TextToTranslate("That is not a room code: a code has 8 letters and digits."),
             "Coop: can't join \"" + typed + "\": " + why);
        return false;
    }
    const std::string server = Server(engine);
    // Tried before the current room is left or the state changes: where the page is opened again,
    // nothing more is to be done here, and on the desktop this is false and the join goes on.
    if (JoinByReopening(*code, server)) {
        platform::Log::Info("Coop: opening the page of room " + *code);
        return true;
    }
    if (run_)
        Leave("another room is joined");
    auto session = platform::MakeNatsCoopSession(server);
    const platform::CoopPresence me = CoopPresenceOf(engine.prefs(), session->playerId());
    state_ = State::Joining;
    hosting_ = false;
    failure_.clear();
    code_.clear();
    link_.clear();
    // Kept apart from code_, which stays empty until the room is entered, so that a failure can
    // still be logged with the code that was tried.
    asked_ = *code;
    ++changes_;
    platform::Log::Info("Coop: joining room " + *code + " on " + server);
    const std::filesystem::path folder = platform::PersistentDataPath() / "coop";
    opening_ = std::make_unique<CoopOpening>(
        std::move(session),
        [code = *code, me, folder](platform::CoopSession& session, CoopOpened& out) {
            std::string why;
            out.room = session.Join(code, me, &why);
            if (!out.room) {
                out.error = why;
            } else if (out.room->board.isLevel()) {
                // A level room is refused when this game's own table has no such level or cuts it
                // to another grid. Clearing the room is what makes Opened treat the join as
                // failed.
                if (!HasCoopLevel(out.room->board, &why)) {
                    out.error = "room " + out.room->code + " names a level this game lacks: " + why;
                    out.room.reset();
                }
            } else {
                // The room's picture is read as any picture file is, from the data folder.
                const std::filesystem::path place = folder / out.room->code;
                // The error code only keeps create_directories from throwing; if the folder is
                // missing, the write below fails and gives the reason.
                std::error_code ec;
                std::filesystem::create_directories(place, ec);
                const std::filesystem::path file = place / out.room->board.picture;
                if (platform::WriteFileAtomic(file, std::string_view(out.room->picture), &why)) {
                    out.pictureFile = file.string();
                } else {
                    out.error = "can't keep the room's picture: " + why;
                    out.room.reset();
                }
                // The bytes are on disk by now and pictureFile says where, so the copy in memory
                // is dropped. The test is needed because a failed write has cleared the room.
                if (out.room)
                    out.room->picture.clear();
            }
        });
    return true;
}

// Called from Frame once the work is done, so Take does not wait. The absence of a room marks
// failure; the error text explains it.
void CoopLobby::Opened(platform::Engine& engine) {
    CoopOpened opened = opening_->Take();
    opening_.reset();
    if (!opened.room) {
        // Tells an unreachable server from other failures by how the error begins, so the wording
        // "can't reach" has to stay in step with what the session writes.
        const bool unreachable = opened.error.rfind("can't reach", 0) == 0;
        if (hosting_) {
            Fail(unreachable ? platform::TextToTranslate(
                                   "The server for playing together could not be reached.")
                             : platform::TextToTranslate("The room could not be opened."),
                 "Coop: can't open a room: " + opened.error);
        } else {
            Fail(unreachable ? platform::TextToTranslate(
                                   "The server for playing together could not be reached.")
                             : platform::TextToTranslate("There is no room with that code."),
                 "Coop: can't join room " + asked_ + ": " + opened.error);
        }
        // The session that failed closes off the frames.
        closing_ = std::make_unique<CoopOpening>(std::move(opened.session), nullptr);
        return;
    }
    platform::CoopRoom room = std::move(*opened.room);
    code_ = room.code;
    link_ = CoopRoomLink(code_, Server(engine));
    if (hosting_) {
        platform::Log::Info("Room code: " + code_);
        if (!link_.empty())
            platform::Log::Info("Room link: " + link_);
    } else if (room.board.isLevel()) {
        // The level is the game's own: its scene opens at that level, and the room's pieces
        // are followed once its board is played.
        ControlJuego::codigonivel(engine) = room.board.level - 1;
        platform::Log::Info("Room joined: " + code_);
        engine.scenes().LoadScene(room.board.scene);
    } else {
        // The choice is handed over before the scene is loaded, so that it is waiting when the
        // generation screen starts.
        LibraryChoice choice;
        choice.address = PictureAddress(opened.pictureFile);
        choice.cols = room.board.columns;
        choice.rows = room.board.rows;
        choice.seed = room.board.seed;
        choice.style = ShapeStyleNamed(room.board.style);
        HandOverLibraryChoice(engine, choice);
        platform::Log::Info("Room joined: " + code_);
        engine.scenes().LoadScene(kSharedScene);
    }
    // The room is moved away here, so its board must be read before this line. The run has no
    // board yet; its Frame attaches one when the new scene's board is ready.
    run_ = CoopRun::Adopt(std::move(opened.session), std::move(room), hosting_);
    state_ = State::InRoom;
    ++changes_;
}

// Does nothing without a run, so code_ and link_ of a failed opening are not touched.
void CoopLobby::Leave(const std::string& why) {
    if (!run_)
        return;
    platform::Log::Info("Coop: left room " + run_->code() + " (" + why + ")");
    // The session is taken out before the run is destroyed; left inside, it would be closed by the
    // run's destructor, in the middle of a frame.
    std::unique_ptr<platform::CoopSession> session = run_->Release();
    run_.reset();
    // Closing waits for what is queued to reach the server: off the frames.
    closing_ = std::make_unique<CoopOpening>(std::move(session), nullptr);
    state_ = State::Alone;
    hosting_ = false;
    code_.clear();
    link_.clear();
    ++changes_;
}

void CoopLobby::Frame(platform::Engine& engine) {
    // Frees a closing whose thread has finished, so that joining it costs no wait.
    if (closing_ && closing_->done())
        closing_.reset();
    if (opening_) {
        if (opening_->done())
            Opened(engine);
        else  // looked at again soon, while nothing else wakes the game
            engine.frames().WakeAt(engine.time().unscaledTime + 0.05);
    }
    // Waits for an opening under way to end, since PlayTogether would return early during one and
    // the request would be lost.
    if (hostWhenPlayed_ && !opening_) {
        // Once the board chosen to be shared is cut and played.
        auto* frontEnd = engine.FindObjectOfType<RuntimeGeneration>();
        PuzzleGenerator_Runtime* generator = frontEnd ? frontEnd->puzzleGenerator.get() : nullptr;
        PuzzleController* board = BoardInPlay(engine);
        // The board in play must be the generator's and have pieces in movedPieces. The request is
        // cleared before the attempt, so a failure is reported once and not on every frame.
        if (generator && board && generator->puzzle.get() == board && !board->movedPieces.empty()) {
            hostWhenPlayed_ = false;
            showRoom_ = true;
            // Without leaving first, PlayTogether would find the state InRoom and show the old
            // room again.
            if (run_)
                Leave("another room is opened");
            PlayTogether(engine);
        }
    }
    if (!run_)
        return;
    // The board the room was played on has gone (the menu, another cut): so has the room.
    if (run_->followed()) {
        // Checked only after a board has been followed, so a room just joined survives the loading
        // of its scene. With the shared board still there, a loop that is missing or holds no
        // board does not end the room; a different board does.
        PuzzleController* shared = run_->board();
        GameController* loop = engine.FindObjectOfType<GameController>();
        PuzzleController* played = loop ? loop->puzzle.get() : nullptr;
        if (!shared || (played && played != shared)) {
            Leave(shared ? "another board is played" : "its board was left");
            return;
        }
    }
    run_->Frame(engine);
}

void CoopLobby::Finish(platform::Engine& engine) {
    if (run_)
        run_->Finish(engine);
}

}  // namespace game
