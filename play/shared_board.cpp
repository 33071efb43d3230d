/*
 * Keeps a board in step with a co-op room. For each piece, known_ holds the last state heard from
 * the room or written by WriteDifferences, and both directions are measured against it. Update
 * polls the session, stores the news in known_ and moves the board's pieces to match. The board's
 * step callbacks go the other way: the start of a drag asks the room for the pieces, and its end
 * writes what differs. While room news is applied, applying_ is set, so that the steps this causes
 * are not taken for the player's own.
 */
#include "play/shared_board.h"

#include <algorithm>
#include <cmath>

#include "board/puzzle_controller.h"
#include "board/puzzle_piece_group.h"
#include "core/log.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/renderer.h"
#include "platform/scene/routine_scheduler.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace game {

using platform::CoopPieceState;
using platform::Quaternion;
using platform::Vector3;

namespace {

// How often a held piece's place is sent while it moves.
constexpr std::chrono::milliseconds kMoveInterval{100};
// How long another player's move takes to glide in.
constexpr float kGlideSeconds = 0.08f;

float TurnOf(const Quaternion& q) {
    return platform::ToEulerDegrees(q).z;
}

// The short way round the circle: 359 and 1 differ by 358, which gives min(358, 2) = 2 degrees.
float TurnDistance(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

// Decides whether a piece needs writing. Once both states are home, place and turn no longer
// matter. Otherwise small tolerances keep rounding noise from being sent as a move. The holder
// counts too, so a piece dropped exactly where it was is still written if known_ has this player
// holding it.
bool Same(const CoopPieceState& a, const CoopPieceState& b) {
    if (a.home != b.home || a.holder != b.holder)
        return false;
    if (a.home)
        return true;
    return a.group == b.group && std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f &&
           TurnDistance(a.angle, b.angle) < 0.05f;
}

// Reads red from the top byte of 0xRRGGBB: 0x808080 gives 128 / 255, about 0.5, in each channel.
platform::Color Colour(uint32_t rgb) {
    auto channel = [&](int shift) { return static_cast<float>((rgb >> shift) & 0xff) / 255.0f; };
    return {channel(16), channel(8), channel(0), 1.0f};
}

// A name tag's text size and its gap from the piece, in pixels of a screen of pixel ratio 1.
constexpr float kTagFont = 18.0f;
constexpr float kTagGap = 6.0f;

platform::Color Tint(uint32_t rgb) {
    // Halfway to white, so the picture still shows through the holder's colour.
    auto channel = [&](int shift) {
        return 0.5f + 0.5f * static_cast<float>((rgb >> shift) & 0xff) / 255.0f;
    };
    return {channel(16), channel(8), channel(0), 1.0f};
}

}  // namespace

// The arrays are sized by the room's piece count, not a board's; Attach refuses a board of another
// size, so one index serves both. joined_ starts the grace time that Present gives to players not
// yet heard of.
SharedBoard::SharedBoard(platform::CoopSession& session, int roomPieces, bool seedRoom)
    : session_(session),
      seedRoom_(seedRoom),
      roomPieces_(roomPieces),
      known_(static_cast<size_t>(roomPieces)),
      joined_(Clock::now()),
      tinted_(static_cast<size_t>(roomPieces), 0) {}

// The filter set in Attach captures `this`, so the board must get its earlier filter back before
// this object is gone.
SharedBoard::~SharedBoard() {
    if (PuzzleController* b = board())
        b->SetPickFilter(pickBefore_);
    if (platform::GameObject* canvas = tagCanvas_.get())
        canvas->engine().Destroy(canvas);
}

// A board with no moved pieces, or with a routine still running on it, is not ready: its layout is
// not yet one to compare with the room's.
bool SharedBoard::ReadyToFollow(platform::Engine& engine, const PuzzleController& board) {
    return board.IsPrepared() && !board.movedPieces.empty() &&
           engine.routines().RunningCount(board) == 0;
}

// A refused board changes nothing here, so one attached earlier stays attached. For an accepted
// board the order matters: the previous board gets its filter back before pickBefore_ is
// overwritten, and the listening starts before LocalState reads the pieces through board().
bool SharedBoard::Attach(PuzzleController& board) {
    const int roomPieces = roomPieces_;
    if (static_cast<int>(board.pieces.size()) != roomPieces) {
        platform::Log::Warning("Coop: this board has " + std::to_string(board.pieces.size()) +
                               " pieces, the room " + std::to_string(roomPieces) +
                               "; playing alone");
        return false;
    }
    // The new board's renderers carry no tint yet. With the old flags kept, Recolour would take a
    // held piece for already coloured and skip it.
    std::fill(tinted_.begin(), tinted_.end(), 0);
    if (PuzzleController* previous = this->board())
        previous->SetPickFilter(pickBefore_);
    ListenTo(&board);
    pickBefore_ = board.pickFilter();
    // Asked at each pick with a fresh clock, so a piece becomes free once its holder has been
    // silent past the timeout, even if no news arrives about it.
    board.SetPickFilter([this, before = pickBefore_](int id) {
        return (!before || before(id)) && !HeldByOther(id, Clock::now());
    });
    // Seeding happens once: the flag is cleared so that attaching another board later can't lay
    // its pieces over the room's.
    if (seedRoom_) {
        std::vector<CoopPieceState> first;
        for (int i = 0; i < roomPieces; ++i)
            first.push_back(LocalState(i));
        session_.Seed(std::move(first));
        seedRoom_ = false;
    }
    // Whatever the room told before the board was here.
    std::vector<int> all;
    for (int i = 0; i < roomPieces; ++i)
        if (known_[static_cast<size_t>(i)].heard)
            all.push_back(i);
    applying_ = true;
    ApplyRemote(all);
    applying_ = false;
    return true;
}

// A player never heard from counts as present for one timeout after joining, since their presence
// may still be on its way. After that, only those heard from within the timeout are present.
bool SharedBoard::Present(const std::string& player, Clock::time_point now) const {
    auto it = players_.find(player);
    if (it == players_.end())
        return now - joined_ < platform::kCoopPresenceTimeout;
    return now - it->second.heard < platform::kCoopPresenceTimeout;
}

// Only a loose piece the room has told of, with a present holder other than this player, counts as
// held. An index out of range is held by nobody.
bool SharedBoard::HeldByOther(int piece, Clock::time_point now) const {
    if (piece < 0 || piece >= static_cast<int>(known_.size()))
        return false;
    const Known& k = known_[static_cast<size_t>(piece)];
    return k.heard && !k.state.home && !k.state.holder.empty() &&
           k.state.holder != session_.playerId() && Present(k.state.holder, now);
}

// The empty test is needed because all_of is true for an empty list. The last piece put home here
// counts at once, as WriteDifferences records it in known_ without waiting for the room's reply.
bool SharedBoard::solved() const {
    if (known_.empty() || !board())
        return false;
    return std::all_of(known_.begin(), known_.end(),
                       [](const Known& k) { return k.heard && k.state.home; });
}

// Counts home pieces by player id, so two players with the same name keep separate rows. A player
// without a known name is shown by id, and an empty id by "?".
std::vector<std::pair<std::string, int>> SharedBoard::Counts() const {
    std::map<std::string, int> byId;
    for (const Known& k : known_)
        if (k.state.home)
            ++byId[k.state.placedBy];
    std::vector<std::pair<std::string, int>> out;
    for (const auto& [id, n] : byId) {
        auto it = players_.find(id);
        std::string name = it != players_.end() && !it->second.presence.name.empty()
                               ? it->second.presence.name
                               : id;
        if (id == session_.playerId() && it == players_.end())
            name = id;
        out.emplace_back(name.empty() ? std::string("?") : name, n);
    }
    // Highest count first, with ties in name order, so equal scores don't swap places between
    // calls.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return out;
}

bool SharedBoard::IsHomeHere(int piece) const {
    const PuzzleController* b = board();
    return b &&
           std::find(b->movedPieces.begin(), b->movedPieces.end(), piece) == b->movedPieces.end();
}

// A piece whose parent is the board itself is loose and comes back alone; otherwise the parent's
// group component lists the members. The ids are sorted because LocalState uses the first, the
// lowest, as the group's key. Without a board, or for an index out of range, the list is empty.
std::vector<int> SharedBoard::MembersOf(int piece) const {
    const PuzzleController* b = board();
    if (!b || piece < 0 || piece >= static_cast<int>(b->pieces.size()))
        return {};
    const PuzzlePiece& p = b->pieces[static_cast<size_t>(piece)];
    platform::Transform* t = p.transform.get();
    platform::Transform* parent = t ? t->parent() : nullptr;
    const PuzzlePieceGroup* group = parent && parent != &b->transform()
                                        ? parent->gameObject().GetComponent<PuzzlePieceGroup>()
                                        : nullptr;
    if (!group)
        return {piece};
    std::vector<int> ids;
    for (const PuzzlePiece* m : group->puzzlePieces)
        ids.push_back(b->GetPieceId(*m));
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Describes a piece as this board has it, in the form the room uses. Needs an attached board and a
// valid index, which are not checked here.
CoopPieceState SharedBoard::LocalState(int piece) const {
    const PuzzleController& b = *board();
    const PuzzlePiece& p = b.pieces[static_cast<size_t>(piece)];
    const Known& k = known_[static_cast<size_t>(piece)];
    CoopPieceState s;
    s.home = IsHomeHere(piece);
    if (s.home) {
        s.x = p.startPosition.x;
        s.y = p.startPosition.y;
        s.angle = TurnOf(p.startRotation);
        // Credit given earlier stays with whoever the room names; only a piece not yet known to be
        // home is credited to this player.
        s.placedBy = k.heard && k.state.home ? k.state.placedBy : session_.playerId();
        return s;
    }
    platform::Transform* t = p.transform.get();
    if (!t)
        return k.state;
    const platform::Transform& boardT = b.transform();
    // Place and turn are taken relative to the board, so they don't depend on where the board
    // stands in this player's scene.
    const Vector3 local = boardT.InverseTransformPoint(t->position());
    s.x = local.x;
    s.y = local.y;
    s.angle = TurnOf(glm::inverse(boardT.rotation()) * t->rotation());
    const std::vector<int> members = MembersOf(piece);
    // Pieces 4, 7 and 9 joined together each report group 4, so the key follows from the members
    // alone. A loose piece reports -1.
    s.group = members.size() > 1 ? members.front() : -1;
    if (std::find(held_.begin(), held_.end(), piece) != held_.end() && b.currentPieceId() >= 0)
        s.holder = session_.playerId();
    return s;
}

// Only a drag asks the room for pieces. A hint or a step taken back has no hand to claim and is
// simply written when it ends.
void SharedBoard::StepStarted(PuzzleController& board, StepKind kind) {
    if (applying_ || kind != StepKind::Drag || board.currentPieceId() < 0)
        return;
    // The last drop's take is still unanswered (the server is slow or away): that drop is
    // written now; the room refuses what another holds.
    if (endPending_) {
        take_ = Take::Won;
        FinishStep();
    }
    // The whole group is claimed, since dragging one member moves the others too.
    held_ = MembersOf(board.currentPieceId());
    // A glide of the room's news stops where the player takes the piece.
    for (int id : held_) {
        platform::Transform* t = board.pieces[static_cast<size_t>(id)].transform.get();
        platform::GameObject* unit =
            t ? PuzzlePieceGroup::GetGroupObjectIfPossible(&t->gameObject()) : nullptr;
        std::erase_if(glides_, [&](const Glide& g) { return g.object.get() == unit; });
    }
    platform::CoopPieceWrites ask;
    const auto now = Clock::now();
    for (int id : held_) {
        CoopPieceState s = LocalState(id);
        // A holder who has left may be taken from.
        const Known& k = known_[static_cast<size_t>(id)];
        // In this request `holder` names the player who may be replaced, not the new one. It
        // overwrites this player's id, which LocalState has just filled in, and is empty while the
        // known holder is present.
        s.holder = k.heard && !Present(k.state.holder, now) ? k.state.holder : std::string();
        ask.emplace_back(id, std::move(s));
    }
    take_ = Take::Pending;
    endPending_ = false;
    // Update counts the answers against this number, which is how it tells the latest take's
    // answer from earlier ones.
    ++takesAsked_;
    session_.Take(std::move(ask));
}

void SharedBoard::StepEnded(PuzzleController& /*board*/, StepKind kind) {
    if (applying_)
        return;
    // Until the answer comes it is open whether the drop is to be written or taken back, so held_
    // stays as it is and Update finishes the step.
    if (kind == StepKind::Drag && take_ == Take::Pending && !held_.empty()) {
        endPending_ = true;
        return;
    }
    FinishStep();
}

// The lost pieces are copied before the hand is emptied. The hand must be empty before the next
// two calls: LocalState would otherwise still be able to name this player as holder, and
// ApplyRemote skips pieces in held_. After a lost take the pieces then go back to where the room
// has them.
void SharedBoard::FinishStep() {
    const std::vector<int> lost = take_ == Take::Lost ? held_ : std::vector<int>{};
    held_.clear();
    take_ = Take::None;
    endPending_ = false;
    WriteDifferences(lost);
    if (!lost.empty()) {
        applying_ = true;
        ApplyRemote(lost);
        applying_ = false;
    }
}

// Goes through the whole board, not just the dropped pieces, because one step can change others,
// for example by joining groups.
void SharedBoard::WriteDifferences(const std::vector<int>& lostHand) {
    if (!board())
        return;
    const auto now = Clock::now();
    platform::CoopPieceWrites writes;
    for (int i = 0; i < roomPieces_; ++i) {
        Known& k = known_[static_cast<size_t>(i)];
        // Until the room has told of a piece there is nothing to compare with, and a piece home in
        // the room is final, so neither is written.
        if (!k.heard || k.state.home)
            continue;
        CoopPieceState s = LocalState(i);
        // Another's hand keeps a piece theirs, but for home: a piece put home here (after a
        // lost take) is home for everyone.
        if (!s.home && HeldByOther(i, now))
            continue;
        const bool lost = std::find(lostHand.begin(), lostHand.end(), i) != lostHand.end();
        // A lost piece that isn't home keeps the room's state in known_, which FinishStep needs to
        // put it back.
        if ((lost && !s.home) || Same(s, k.state))
            continue;
        // A piece still gliding to the room's place for it has nothing new to tell.
        platform::Transform* t = board()->pieces[static_cast<size_t>(i)].transform.get();
        platform::GameObject* unit =
            t ? PuzzlePieceGroup::GetGroupObjectIfPossible(&t->gameObject()) : nullptr;
        if (!s.home && std::any_of(glides_.begin(), glides_.end(),
                                   [&](const Glide& g) { return g.object.get() == unit; }))
            continue;
        // Recorded at once, so the next step doesn't send the same change again. The revision
        // stays, so the room's next word on the piece is still accepted.
        k.state = s;
        writes.emplace_back(i, std::move(s));
    }
    if (!writes.empty())
        session_.Write(std::move(writes));
}

// One object has at most one glide. New news only changes the target of a running glide and keeps
// its velocity, so the piece bends towards the new place without a jolt. The target is in the
// space of the object's parent.
void SharedBoard::GlideTo(platform::Transform& t, const Vector3& localTarget,
                          const Quaternion& turn) {
    platform::GameObject* object = &t.gameObject();
    auto it = std::find_if(glides_.begin(), glides_.end(),
                           [&](const Glide& g) { return g.object.get() == object; });
    if (it == glides_.end()) {
        Glide g;
        g.object = platform::Ref<platform::GameObject>(object);
        glides_.push_back(g);
        it = glides_.end() - 1;
    }
    it->target = localTarget;
    it->turn = turn;
}

// Moves each glide on by one frame; returning true from the lambda drops the glide.
void SharedBoard::StepGlides(float dt) {
    PuzzleController* b = board();
    std::erase_if(glides_, [&](Glide& g) {
        platform::GameObject* o = g.object.get();
        if (!o || !b)
            return true;
        platform::Transform& t = o->transform();
        // Taken here meanwhile, or gone home: the glide is over.
        if (t.parent() != &b->transform())
            return true;
        const Vector3 now = t.localPosition();
        const Vector3 next = SmoothStep(now, g.target, g.velocity, kGlideSeconds, dt);
        t.set_localPosition(next);
        // Turns by a share of what is left: a quarter at 60 frames a second. The limit of 1 keeps
        // a frame longer than 1/15 s from overshooting.
        t.set_localRotation(glm::slerp(t.localRotation(), g.turn, std::min(1.0f, dt * 15.0f)));
        // Only the distance ends a glide, so the remaining turn is set outright together with the
        // exact place.
        if (glm::length(next - g.target) < 1e-3f) {
            t.set_localPosition(g.target);
            t.set_localRotation(g.turn);
            return true;
        }
        return false;
    });
}

// Brings the listed pieces to their state in known_, in two passes: pieces going home and loose
// pieces first, then each group once, however many of its members had news. A piece already home
// here is skipped, so older news can't pull it out again. Callers set applying_ first.
void SharedBoard::ApplyRemote(const std::vector<int>& changed) {
    PuzzleController* b = board();
    if (!b)
        return;
    const platform::Transform& boardT = b->transform();
    std::vector<int> groupKeys;
    for (int i : changed) {
        const Known& k = known_[static_cast<size_t>(i)];
        if (!k.heard || IsHomeHere(i))
            continue;
        if (std::find(held_.begin(), held_.end(), i) != held_.end())
            continue;  // in this player's hand: settled at the drop
        PuzzlePiece& piece = b->pieces[static_cast<size_t>(i)];
        platform::Transform* t = piece.transform.get();
        if (!t)
            continue;
        if (k.state.home) {
            platform::GameObject* unit =
                PuzzlePieceGroup::GetGroupObjectIfPossible(&t->gameObject());
            // The glide is dropped before the return starts; otherwise both would move the same
            // piece.
            std::erase_if(glides_, [&](const Glide& g) { return g.object.get() == unit; });
            b->ReturnPiece(i, b->movementTime);
            continue;
        }
        if (k.state.group >= 0) {
            if (std::find(groupKeys.begin(), groupKeys.end(), k.state.group) == groupKeys.end())
                groupKeys.push_back(k.state.group);
            continue;
        }
        // Groups never part but to go home: a piece joined here and alone there is news that
        // this board has passed.
        if (t->parent() != &boardT)
            continue;
        // Only x and y come from the room; the depth stays this board's own.
        const Vector3 target(k.state.x, k.state.y, t->localPosition().z);
        piece.NoteTarget(target, true);
        GlideTo(*t, target, platform::EulerDegrees(0.0f, 0.0f, k.state.angle));
    }
    bool clamp = false;
    for (int key : groupKeys) {
        std::vector<int> members;
        // Members are looked up in the whole of known_, not just in `changed`, as the others may
        // have had their news earlier.
        for (int j = 0; j < roomPieces_; ++j) {
            const Known& k = known_[static_cast<size_t>(j)];
            if (k.heard && !k.state.home && k.state.group == key && !IsHomeHere(j))
                members.push_back(j);
        }
        if (members.empty())
            continue;
        // One member in this player's hand makes the whole group wait, or the room's news would
        // pull the held pieces away.
        if (std::any_of(members.begin(), members.end(), [&](int j) {
                return std::find(held_.begin(), held_.end(), j) != held_.end();
            }))
            continue;
        // Each unit here (a loose piece or a group) is placed so that its first member lies
        // where the room has it; units that the room has joined are then joined here.
        std::vector<platform::GameObject*> placed;
        for (int j : members) {
            PuzzlePiece& piece = b->pieces[static_cast<size_t>(j)];
            platform::Transform* t = piece.transform.get();
            if (!t)
                continue;
            platform::GameObject* unit =
                PuzzlePieceGroup::GetGroupObjectIfPossible(&t->gameObject());
            if (std::find(placed.begin(), placed.end(), unit) != placed.end())
                continue;
            placed.push_back(unit);
            const Known& k = known_[static_cast<size_t>(j)];
            const Quaternion turn = platform::EulerDegrees(0.0f, 0.0f, k.state.angle);
            platform::Transform& u = unit->transform();
            Vector3 at(k.state.x, k.state.y, u.localPosition().z);
            Quaternion unitTurn = turn;
            // The room gives the member's place, but the group is what moves, so the member's own
            // turn and offset are taken out. With a target of (5, 2), a member at (1, 0) in its
            // group and no turn, the group goes to (4, 2). Depth is then restored, as the
            // subtraction may have changed it.
            if (&u != t) {
                unitTurn = turn * glm::inverse(t->localRotation());
                at = at - unitTurn * t->localPosition();
                at.z = u.localPosition().z;
            }
            GlideTo(u, at, unitTurn);
        }
        // With a single unit the pieces are already joined here, and the glide alone is enough.
        if (placed.size() > 1) {
            // Joining needs the pieces touching now, not at the end of a glide.
            for (platform::GameObject* unit : placed) {
                auto it = std::find_if(glides_.begin(), glides_.end(),
                                       [&](const Glide& g) { return g.object.get() == unit; });
                if (it != glides_.end()) {
                    unit->transform().set_localPosition(it->target);
                    unit->transform().set_localRotation(it->turn);
                    glides_.erase(it);
                }
            }
            clamp = true;
        }
    }
    // Called once, after the units of every group to be joined are in place.
    if (clamp)
        b->TryToClampAllGroups();
}

// Runs on each update, since a hold can lapse by time alone. tinted_ remembers what is shown, so a
// renderer is touched only when the hold begins or ends. Players without a known presence get
// grey.
bool SharedBoard::Recolour(Clock::time_point now) {
    PuzzleController* b = board();
    if (!b)
        return false;
    bool any = false;
    for (int i = 0; i < roomPieces_; ++i) {
        const bool other = HeldByOther(i, now);
        char& was = tinted_[static_cast<size_t>(i)];
        if (static_cast<bool>(was) == other)
            continue;
        was = other;
        any = true;
        auto* r = dynamic_cast<platform::SpriteRenderer*>(
            b->pieces[static_cast<size_t>(i)].renderer.get());
        if (!r)
            continue;
        if (other) {
            auto it = players_.find(known_[static_cast<size_t>(i)].state.holder);
            r->set_color(Tint(it != players_.end() ? it->second.presence.colour : 0x808080));
        } else {
            r->set_color(platform::Color::White());
        }
    }
    return any;
}

bool SharedBoard::PlaceNames(platform::Engine& engine, Clock::time_point now) {
    PuzzleController* b = board();
    const platform::Camera* camera = engine.mainCamera();
    // Tags not placed again below are hidden at the end rather than destroyed, and serve again
    // when their player next holds a piece.
    for (NameTag& tag : tags_)
        tag.placed = false;
    if (b && camera) {
        const float ratio = std::max(1.0f, engine.pixelRatio());
        for (int i = 0; i < roomPieces_; ++i) {
            if (!tinted_[static_cast<size_t>(i)] || !HeldByOther(i, now))
                continue;
            const std::string& holder = known_[static_cast<size_t>(i)].state.holder;
            auto tag = std::find_if(tags_.begin(), tags_.end(),
                                    [&](const NameTag& t) { return t.player == holder; });
            // Each player's name stands once, beside the first piece of theirs.
            if (tag != tags_.end() && tag->placed)
                continue;
            const platform::Renderer* r = b->pieces[static_cast<size_t>(i)].renderer.get();
            if (!r)
                continue;
            // A tag whose object or text no longer exists is replaced. The iterator is set anew
            // because adding to the vector can invalidate it.
            if (tag == tags_.end() || !tag->object || !tag->text) {
                if (tag != tags_.end())
                    tags_.erase(tag);
                tags_.push_back(MakeTag(engine, holder));
                tag = tags_.end() - 1;
            }
            auto players = players_.find(holder);
            const bool heard = players != players_.end();
            const std::string& name = heard && !players->second.presence.name.empty()
                                          ? players->second.presence.name
                                          : holder;
            platform::Text* text = tag->text.get();
            if (text->text != name) {
                text->text = name;
                tag->moved = true;
            }
            text->color = Colour(heard ? players->second.presence.colour : 0x808080);
            text->fontSize = static_cast<int>(kTagFont * ratio);
            // Beside the piece's right edge, halfway up, in screen pixels from the bottom left.
            const platform::Bounds bounds = r->bounds();
            const platform::Vector3 right = camera->WorldToScreenPoint(
                platform::Vector3(bounds.max().x, bounds.center.y, bounds.center.z));
            auto* rect = tag->object->GetComponent<platform::RectTransform>();
            const platform::Vector2 at(right.x + kTagGap * ratio, right.y);
            // The width is estimated from the name's length, not measured: five letters at ratio 1
            // give 0.6 * 18 * 5 + 12 = 66 pixels, by 26 high.
            const platform::Vector2 size(
                (0.6f * kTagFont * static_cast<float>(name.size()) + 12.0f) * ratio,
                (kTagFont + 8.0f) * ratio);
            if (rect->anchoredPosition != at || rect->sizeDelta != size) {
                rect->anchoredPosition = at;
                rect->sizeDelta = size;
                tag->moved = true;
            }
            tag->placed = true;
        }
    }
    bool changed = false;
    for (NameTag& tag : tags_) {
        platform::GameObject* o = tag.object.get();
        if (!o)
            continue;
        // Compared before SetActive changes the state. A hidden tag that moved needs no new frame.
        if (o->activeSelf() != tag.placed || (tag.placed && tag.moved))
            changed = true;
        o->SetActive(tag.placed);
        tag.moved = false;
    }
    return changed;
}

SharedBoard::NameTag SharedBoard::MakeTag(platform::Engine& engine, const std::string& player) {
    // The canvas is made with the first tag and shared by the later ones.
    if (!tagCanvas_) {
        platform::GameObject* root = engine.CreateObject("HolderNames");
        auto* canvas = root->AddComponent<platform::Canvas>();
        // Screen pixels, beneath the level's panels.
        canvas->scaleMode = platform::Canvas::ScaleMode::ConstantPixelSize;
        canvas->sortingOrder = -2;
        root->AddComponent<platform::RectTransform>()->Stretch();
        tagCanvas_ = root;
    }
    platform::GameObject* o = engine.CreateObject("HolderName", tagCanvas_.get());
    auto* rect = o->AddComponent<platform::RectTransform>();
    // Anchored to the bottom left corner, so anchoredPosition is directly the screen point. The
    // pivot puts the middle of the tag's left edge on it.
    rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
    rect->pivot = {0.0f, 0.5f};
    auto* back = o->AddComponent<platform::Image>();
    back->color = platform::Color(0.05f, 0.06f, 0.09f, 0.75f);
    // The tag lies next to pieces and must not catch the pointer meant for them.
    back->raycastTarget = false;
    platform::GameObject* label = engine.CreateObject("Name", o);
    label->AddComponent<platform::RectTransform>()->Stretch();
    auto* text = label->AddComponent<platform::Text>();
    text->wrap = false;
    NameTag tag;
    tag.player = player;
    tag.object = platform::Ref<platform::GameObject>(o);
    tag.text = platform::Ref<platform::Text>(text);
    tag.moved = true;
    return tag;
}

// The order matters: news is stored first, then the takes are settled, which may empty the hand,
// and only then are pieces moved. Colours come before the names, as PlaceNames reads tinted_. The
// result is true while something is still moving, changing or awaited.
bool SharedBoard::Update(platform::Engine& engine, Clock::time_point now) {
    platform::CoopEvents ev = session_.Poll();
    // The arrival time is stored with the presence; Present measures a player's silence from it.
    for (auto& p : ev.players)
        players_[p.id] = {std::move(p.presence), now};
    std::vector<int> changed;
    for (auto& p : ev.pieces) {
        if (p.piece < 0 || p.piece >= static_cast<int>(known_.size()))
            continue;
        Known& k = known_[static_cast<size_t>(p.piece)];
        // News older than what is known is dropped, so late arrivals can't move a piece back.
        if (p.revision < k.revision)
            continue;
        // This player's own moves coming back: nothing to show.
        const bool own = p.state.holder == session_.playerId();
        k = {std::move(p.state), p.revision, true};
        if (!own)
            changed.push_back(p.piece);
    }
    for (const auto& t : ev.takes) {
        // Answers come in the order asked; only the latest take's answer is about the hand.
        if (++takesHeard_ != takesAsked_ || take_ != Take::Pending)
            continue;
        // With two takes asked, the first answer brings takesHeard_ to 1 against 2 and is passed
        // over; the second matches and settles the hand.
        take_ = t.won ? Take::Won : Take::Lost;
        if (endPending_)
            FinishStep();
    }
    PuzzleController* b = board();
    // Without a board the news still stays in known_, and Attach applies it later.
    if (!b)
        return false;
    applying_ = true;
    ApplyRemote(changed);
    applying_ = false;
    // Places are sent only once the take is won, and at most every 100 ms. The final place doesn't
    // depend on this, as the drop writes it.
    if (take_ == Take::Won && !held_.empty() && b->currentPieceId() >= 0 &&
        now - lastSend_ >= kMoveInterval) {
        lastSend_ = now;
        platform::CoopPieceWrites moves;
        for (int id : held_)
            moves.emplace_back(id, LocalState(id));
        session_.Write(std::move(moves));
    }
    StepGlides(engine.time().deltaTime);
    const bool recoloured = Recolour(now);
    // A piece's new look and the names beside pieces are drawn at once.
    if (PlaceNames(engine, now) || recoloured)
        engine.frames().MarkChanged();
    return recoloured || !glides_.empty() || !changed.empty() || take_ == Take::Pending;
}

}  // namespace game
