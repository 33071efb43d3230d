#pragma once
// A board shared with other players: the room's entries on a server, and a connection that
// keeps them. Host and Join are asked once, when a shared run starts, and wait (a few seconds
// at most) for the server; everything after them goes to the session's own thread and comes
// back through Poll, so a frame never waits on the network.
//
// Every piece has one entry with a revision. Taking pieces is a compare-and-set on the
// revisions the session last heard: of two players asking at once, one gets them. A piece put
// home stays home (home is final), so that write always lands. Each player's presence is an
// entry refreshed every second in a bucket whose entries expire; a player not heard for a few
// seconds has gone, and the pieces that player held are free again.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/coop/coop_codec.h"

namespace platform {

inline constexpr const char* kDefaultCoopServer = "nats://127.0.0.1:4222";
// A player not heard for this long has gone.
inline constexpr std::chrono::milliseconds kCoopPresenceTimeout{3500};

struct CoopPieceEvent {
    int piece = 0;
    CoopPieceState state;
    uint64_t revision = 0;
};

struct CoopTakeEvent {
    std::vector<int> pieces;
    bool won = false;
};

struct CoopPlayerEvent {
    std::string id;
    CoopPresence presence;
};

struct CoopEvents {
    std::vector<CoopPieceEvent> pieces;
    std::vector<CoopTakeEvent> takes;
    std::vector<CoopPlayerEvent> players;
    bool empty() const { return pieces.empty() && takes.empty() && players.empty(); }
};

struct CoopRoom {
    std::string code;
    CoopBoard board;
    std::string picture;
};

using CoopPieceWrites = std::vector<std::pair<int, CoopPieceState>>;

class CoopSession {
  public:
    virtual ~CoopSession() = default;

    // This player's id in the room (a token of [0-9A-Z]).
    virtual const std::string& playerId() const = 0;
    // Opens a new room holding the board and its picture; its code, or nullopt with the reason.
    virtual std::optional<std::string> Host(const CoopBoard& board, std::string_view picture,
                                            const CoopPresence& me, std::string* error) = 0;
    // Enters the room of that code; its board and picture, or nullopt with the reason (no such
    // room, a picture too large or not whole, an entry not ours).
    virtual std::optional<CoopRoom> Join(std::string_view code, const CoopPresence& me,
                                         std::string* error) = 0;

    // The pieces' first states, written only where a piece has none yet (the host's board).
    virtual void Seed(std::vector<CoopPieceState> pieces) = 0;
    // Asks for the pieces, all or none, each as the given state held by this player. A piece
    // another player holds is not taken, unless that is the player the state names as its
    // holder (one this player saw leave).
    virtual void Take(CoopPieceWrites pieces) = 0;
    // Writes pieces this player holds (moving, or let go with no holder), and pieces put home.
    virtual void Write(CoopPieceWrites pieces) = 0;
    // What was heard since the last call; entries that were refused are logged here.
    virtual CoopEvents Poll() = 0;
};

// A session with the NATS server (or cluster: addresses separated by commas) at `url`.
std::unique_ptr<CoopSession> MakeNatsCoopSession(std::string url);

// A new room code or player id: `length` characters of [0-9A-Z] without I, L, O and U, drawn
// from the system's random source.
std::string NewCoopToken(int length);

// The characters of a room code. A code typed or pasted by a player, made a room code: letters
// in any case, spaces and dashes between groups, a whole room link ("...?room=CODE"), and the
// letters a code never holds read as what they look like (I and L as 1, O as 0). Nullopt, with
// the reason, when it is not one.
inline constexpr int kCoopRoomCodeLength = 8;
std::optional<std::string> NormaliseRoomCode(std::string_view typed, std::string* error);

}  // namespace platform
