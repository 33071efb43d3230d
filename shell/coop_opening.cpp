/*
 * Runs a session's slow work, or just its closing, on a thread of its own and hands back the
 * result once, with desktop answers for the server, link and reopening.
 */
#include "shell/coop_opening.h"

namespace game {

CoopOpening::CoopOpening(std::unique_ptr<platform::CoopSession> session, Work work)
    : session_(std::move(session)), work_(std::move(work)) {
    thread_ = std::thread([this] { Run(); });
}

void CoopOpening::Run() {
    if (session_ && work_)
        work_(*session_, result_);
    if (work_)
        result_.session = std::move(session_);
    session_.reset();
    // Set last: a reader that sees done() true also sees the finished result_, and Take's join is
    // then brief.
    done_ = true;
}

CoopOpening::~CoopOpening() {
    // The session's own timeouts bound the wait.
    if (thread_.joinable())
        thread_.join();
}

CoopOpened CoopOpening::Take() {
    if (thread_.joinable())
        thread_.join();
    return std::move(result_);
}

std::string DefaultCoopServer() {
    return platform::kDefaultCoopServer;
}

std::string CoopRoomLink(const std::string&, const std::string&) {
    return {};
}

bool JoinByReopening(const std::string&, const std::string&) {
    return false;
}

}  // namespace game
