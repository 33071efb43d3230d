#pragma once
// Opening or entering a room while the game plays. The session's Host and Join wait for the
// server (a few seconds at most), so on the desktop they run on a thread of their own and the
// frames go on; the browser's session never waits (its room opens while the frames run), so
// there the work is done at once. What differs in the browser lives in web_coop_opening.cpp:
// the default server is the page's own WebSocket listener, a room is entered by opening the
// page again with its code, and a room has a link.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "services/coop/coop_session.h"

namespace game {

struct CoopOpened {
    std::unique_ptr<platform::CoopSession> session;
    // The room entered; none when it could not be, with the reason.
    std::optional<platform::CoopRoom> room;
    std::string error;
    // The room's picture, kept in the data folder (a room joined).
    std::string pictureFile;
};

class CoopOpening {
  public:
    // The work is given the session, which the result then holds. Without work, the session
    // is closed (closing waits for what it still sends).
    using Work = std::function<void(platform::CoopSession&, CoopOpened&)>;
    CoopOpening(std::unique_ptr<platform::CoopSession> session, Work work);
    ~CoopOpening();
    CoopOpening(const CoopOpening&) = delete;
    CoopOpening& operator=(const CoopOpening&) = delete;

    // The work is done; its result can be taken (once).
    bool done() const { return done_.load(); }
    CoopOpened Take();

  private:
    void Run();
    std::unique_ptr<platform::CoopSession> session_;
    Work work_;
    CoopOpened result_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// The server a room is opened on when neither the command line nor the preferences name one.
std::string DefaultCoopServer();
// The address another player opens to join the room; empty where there is none (the desktop).
std::string CoopRoomLink(const std::string& code, const std::string& server);
// Enters the room by opening the page again with its code (the browser, whose page fetches a
// room before the game starts); false where a room is entered in the running game.
bool JoinByReopening(const std::string& code, const std::string& server);

}  // namespace game
