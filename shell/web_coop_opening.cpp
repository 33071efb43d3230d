// The browser's room opening: the session never waits here, so the work runs at once; the
// room's link and the default server come from the page's own address.
#include <emscripten.h>

#include <cstdlib>

#include "shell/coop_opening.h"

namespace game {

namespace {

// clang-format off
// The page's WebSocket listener: the same host as the page, NATS's WebSocket port.
EM_JS(char*, jigsaw_coop_default_server, (), {
    return allocateUTF8((location.protocol === "https:" ? "wss://" : "ws://") +
                        (location.hostname || "127.0.0.1") + ":4223");
});

// The page's address with ?room=CODE, and the server when it is not the page's default.
EM_JS(char*, jigsaw_coop_room_link, (const char* code, const char* server), {
    const url = new URL(location.pathname, location.origin);
    url.searchParams.set("room", UTF8ToString(code));
    const given = UTF8ToString(server);
    const own = (location.protocol === "https:" ? "wss://" : "ws://") +
                (location.hostname || "127.0.0.1") + ":4223";
    if (given !== own) url.searchParams.set("server", given);
    return allocateUTF8(url.href);
});

EM_JS(void, jigsaw_coop_reopen, (const char* link), {
    location.assign(UTF8ToString(link));
});
// clang-format on

std::string Taken(char* text) {
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

}  // namespace

CoopOpening::CoopOpening(std::unique_ptr<platform::CoopSession> session, Work work)
    : session_(std::move(session)), work_(std::move(work)) {
    Run();
}

void CoopOpening::Run() {
    if (session_ && work_)
        work_(*session_, result_);
    if (work_)
        result_.session = std::move(session_);
    session_.reset();
    done_ = true;
}

CoopOpening::~CoopOpening() = default;

CoopOpened CoopOpening::Take() {
    return std::move(result_);
}

std::string DefaultCoopServer() {
    return Taken(jigsaw_coop_default_server());
}

std::string CoopRoomLink(const std::string& code, const std::string& server) {
    return Taken(jigsaw_coop_room_link(code.c_str(), server.c_str()));
}

bool JoinByReopening(const std::string& code, const std::string& server) {
    jigsaw_coop_reopen(CoopRoomLink(code, server).c_str());
    return true;
}

}  // namespace game
