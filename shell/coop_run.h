#pragma once
// A run that plays one board together (--host, --join CODE): the room is opened or entered
// before the game starts, so that a joiner cuts the same picture into the same grid with the
// same seed; then, once a frame, the board being played is kept in step with the room and the
// end of a shared solve is told with each player's count.
//
// The server comes from --coop-server, else the preference "CoopServer", else NATS's own
// address on this machine. A run that is not shared makes no session and never waits on it.

#include <memory>
#include <optional>
#include <string>

#include "platform/scene/ref.h"
#include "services/coop/coop_session.h"
#include "shell/game_options.h"

namespace platform {
class Engine;
class PreferenceStore;
}  // namespace platform

namespace game {

class PuzzleController;
class SharedBoard;

// The preference naming the server, and the player's name in rooms.
inline constexpr const char* kCoopServerPreference = "CoopServer";
inline constexpr const char* kCoopNamePreference = "CoopName";

// This player as the room shows them: the preference's name (else $USER) and a colour of
// their own by their id.
platform::CoopPresence CoopPresenceOf(const platform::PreferenceStore& prefs,
                                      const std::string& playerId);
// The server a room is opened on: the one given (--coop-server), else the preference's, else
// `fallback`.
std::string CoopServerOf(const std::string& given, const platform::PreferenceStore& prefs,
                         const std::string& fallback);

// The board of a level's room: the level scene and the level in it (from 1), its grid from
// the game's level table. Nullopt, with the reason, when the game has no such level.
std::optional<platform::CoopBoard> CoopLevelBoard(const std::string& scene, int level, int seed,
                                                  std::string* error);

// Whether this game has the level a level's room names, in the room's grid; false with the
// reason when it does not (a room of another version of the game, or a hostile one).
bool HasCoopLevel(const platform::CoopBoard& room, std::string* error);

class CoopRun {
  public:
    // Opens (--host) or enters (--join) the room and points `options` at its board: the
    // generation scene, the room's picture (kept in the data folder), grid and seed; or, for a
    // level's room (--host --scene Nivel1), the level scene and its level. Null when
    // the run is not shared, and when it cannot be, with the reason in *error.
    static std::unique_ptr<CoopRun> Open(GameOptions& options, std::string* error);
    // A room opened or entered during play (the session already in it).
    static std::unique_ptr<CoopRun> Adopt(std::unique_ptr<platform::CoopSession> session,
                                          platform::CoopRoom room, bool host);
    ~CoopRun();
    // Stops following the board and hands the session over, to be closed elsewhere (closing
    // waits for the server).
    std::unique_ptr<platform::CoopSession> Release();

    // Once a frame, before the engine steps.
    void Frame(platform::Engine& engine);
    // After the last frame. A board solved here whose last pieces the room has not confirmed
    // yet (a write waiting for a server that was away) waits a few seconds for them, so that
    // the shared solve is told here too.
    void Finish(platform::Engine& engine);

    const std::string& code() const { return code_; }
    // The board followed now; null before the first and once it has gone.
    PuzzleController* board() const;
    // A board was followed at some time.
    bool followed() const { return followed_; }

  private:
    void TellSolved();
    CoopRun(std::unique_ptr<platform::CoopSession> session, platform::CoopRoom room, bool host);

    std::unique_ptr<platform::CoopSession> session_;
    std::unique_ptr<SharedBoard> shared_;
    // A board not of the room's (another cut in the same run), played alone.
    platform::Ref<PuzzleController> refused_;
    std::string code_;
    bool told_ = false;
    bool followed_ = false;
};

}  // namespace game
