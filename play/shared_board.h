#pragma once
// A board played together: the room's pieces kept in step with this board. Another player's
// moves glide in, a piece another player holds wears that player's colour and cannot be
// picked up, and what this player does (a drag, a hint, a piece home, a join) is written to
// the room at the end of the step. Taking a piece asks the room at the pick-up without
// waiting; a player who loses the race for it keeps it in hand until the drop, and then it
// glides back to where the winner has it (unless it was dropped home: home is final).
//
// The room talks through a CoopSession; this class only reads its events once a frame and
// hands it what to write, so a frame never waits on the network.

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "board/board_hooks.h"
#include "core/math.h"
#include "platform/scene/ref.h"
#include "services/coop/coop_session.h"

namespace platform {
class Engine;
class GameObject;
class Text;
class Transform;
}  // namespace platform

namespace game {

class PuzzleController;

class SharedBoard : public StepListener {
  public:
    using Clock = std::chrono::steady_clock;

    // roomPieces: how many pieces the room has; what the room tells of them is kept from now
    // on, board or not. seedRoom: this player opened the room, and writes the board's first
    // state once it is prepared.
    SharedBoard(platform::CoopSession& session, int roomPieces, bool seedRoom);
    ~SharedBoard() override;

    // Whether `board` can be followed: prepared, scattered and at rest. While the scatter's
    // glides are under way the pieces are not where they go: a host would give the room those
    // places, and the room's news would steer the glides (a piece sent back to the spot it
    // left, by its home, where its neighbours join it loose).
    static bool ReadyToFollow(platform::Engine& engine, const PuzzleController& board);

    // Follows `board` from now on (its pick filter narrowed to pieces nobody else holds).
    // A board whose piece count is not the room's is refused with a warning.
    bool Attach(PuzzleController& board);
    PuzzleController* attached() const { return board(); }

    // Once a frame: the room's news applied, this player's held pieces written now and then,
    // glides stepped. True while something moves or waits (frames should follow).
    bool Update(platform::Engine& engine, Clock::time_point now);

    // Every piece of the room is home.
    bool solved() const;
    // Pieces put home by each player, by name (an id for a player never heard), most first.
    std::vector<std::pair<std::string, int>> Counts() const;
    // Whether the piece is held by another player who is still here.
    bool HeldByOther(int piece, Clock::time_point now) const;

    void StepStarted(PuzzleController& board, StepKind kind) override;
    void StepEnded(PuzzleController& board, StepKind kind) override;

  private:
    struct Known {
        platform::CoopPieceState state;
        uint64_t revision = 0;
        bool heard = false;
    };
    struct Player {
        platform::CoopPresence presence;
        Clock::time_point heard;
    };
    struct Glide {
        platform::Ref<platform::GameObject> object;
        platform::Vector3 target{0.0f};
        platform::Quaternion turn = platform::IdentityRotation();
        platform::Vector3 velocity{0.0f};
    };
    enum class Take { None, Pending, Won, Lost };

    // The piece as this board has it now, in the room's terms.
    platform::CoopPieceState LocalState(int piece) const;
    std::vector<int> MembersOf(int piece) const;
    bool IsHomeHere(int piece) const;
    // Writes every heard piece whose state here differs from the room's, but pieces others
    // hold; `lostHand` pieces only when they went home.
    void WriteDifferences(const std::vector<int>& lostHand);
    // The drop's end, once the take is answered.
    void FinishStep();
    void ApplyRemote(const std::vector<int>& changed);
    void GlideTo(platform::Transform& t, const platform::Vector3& localTarget,
                 const platform::Quaternion& turn);
    void StepGlides(float dt);
    // Pieces held by others wear their colour; true when a piece changed its look.
    bool Recolour(Clock::time_point now);
    // Each other player's name beside a piece they hold, in their colour, where the piece is
    // now; hidden when they hold none. True when a name moved, came or went.
    bool PlaceNames(platform::Engine& engine, Clock::time_point now);
    bool Present(const std::string& player, Clock::time_point now) const;

    platform::CoopSession& session_;
    bool seedRoom_ = false;
    int roomPieces_ = 0;
    std::vector<Known> known_;
    std::map<std::string, Player> players_;
    Clock::time_point joined_;
    Clock::time_point lastSend_{};
    std::vector<Glide> glides_;
    // Pieces held here in the step under way, and how their take went.
    std::vector<int> held_;
    Take take_ = Take::None;
    long long takesAsked_ = 0;
    long long takesHeard_ = 0;
    bool endPending_ = false;
    // Pieces that wear another player's colour now.
    std::vector<char> tinted_;
    // The names beside held pieces, one per player who held one, on a canvas of their own.
    struct NameTag {
        std::string player;
        platform::Ref<platform::GameObject> object;
        platform::Ref<platform::Text> text;
        bool placed = false;
        bool moved = false;
    };
    NameTag MakeTag(platform::Engine& engine, const std::string& player);
    std::vector<NameTag> tags_;
    platform::Ref<platform::GameObject> tagCanvas_;
    // The board's pick filter before this one narrowed it, given back on leaving.
    PickFilter pickBefore_;
    // Changes made here to apply the room's news are not this player's steps.
    bool applying_ = false;
};

}  // namespace game
