#pragma once
// Playing together from inside the game: "Play together" opens a room for the board being
// played, "Join" enters a room by its code. The room is opened on a thread of its own (see
// shell/coop_opening.h), so no frame waits for the server; once it is open the board is kept
// in step with it by a CoopRun, as for the command line's --host and --join, whose run the
// lobby takes over. Leaving the board (the menu, another cut) leaves the room.
//
// The run's lobby is reached through RunState (CoopLobby::Of); the game's main owns it.

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "shell/coop_opening.h"
#include "shell/coop_run.h"

namespace platform {
class Engine;
}

namespace game {

class ControlJuego;
class PuzzleController;

class CoopLobby {
  public:
    enum class State { Alone, Opening, Joining, InRoom, Failed };

    // `server`: the command line's --coop-server (empty: the preference's or the default).
    explicit CoopLobby(std::string server);
    ~CoopLobby();

    // The run's lobby; null in an engine the game's main did not start.
    static CoopLobby* Of(platform::Engine& engine);

    // The room the command line opened or entered.
    void Adopt(std::unique_ptr<CoopRun> run);

    // Opens a room for the board being played; false (told by failure()) when there is none.
    bool PlayTogether(platform::Engine& engine);
    // Opens a room for the next board that is played (one chosen in the library, still to be
    // cut), and shows its code then.
    void HostWhenPlayed() { hostWhenPlayed_ = true; }
    // Whether a room opened by itself (HostWhenPlayed) should be shown now; asked once.
    bool TakeShowRoom() { return std::exchange(showRoom_, false); }
    // Enters the room of a typed or pasted code; false (told by failure()) when it is none.
    bool Join(platform::Engine& engine, const std::string& typed);
    // Once a frame, before the engine steps.
    void Frame(platform::Engine& engine);
    // After the last frame.
    void Finish(platform::Engine& engine);

    State state() const { return state_; }
    bool hosting() const { return hosting_; }
    // The room's code and, in the browser, its link.
    const std::string& code() const { return code_; }
    const std::string& link() const { return link_; }
    // Why the last opening failed, as the player is told it (translated when shown).
    const std::string& failure() const { return failure_; }
    // Counts the changes of state, so that a view redraws only when one came.
    int changes() const { return changes_; }
    CoopRun* run() const { return run_.get(); }

  private:
    void Fail(std::string shown, const std::string& logged);
    // A room for the level played now, which names the level instead of carrying a picture.
    bool PlayLevelTogether(platform::Engine& engine, ControlJuego& levels);
    // Opens the room of `described` for the board played (its picture read from `picture`,
    // none for a level) off the frames.
    bool Host(platform::Engine& engine, PuzzleController& board,
              const platform::CoopBoard& described, const std::filesystem::path& picture);
    void Opened(platform::Engine& engine);
    void Leave(const std::string& why);
    std::string Server(platform::Engine& engine) const;

    std::string server_;
    std::unique_ptr<CoopRun> run_;
    std::unique_ptr<CoopOpening> opening_;
    // A room left: its session closing, off the frames.
    std::unique_ptr<CoopOpening> closing_;
    State state_ = State::Alone;
    bool hosting_ = false;
    std::string code_, link_, failure_, asked_;
    int changes_ = 0;
    bool hostWhenPlayed_ = false, showRoom_ = false;
};

}  // namespace game
