#include "play/keyboard_play.h"

#include <algorithm>
#include <cmath>

#include "board/puzzle_piece_group.h"
#include "platform/scene/camera.h"
#include "platform/scene/input.h"
#include "play/piece_turning.h"

namespace game {

using platform::Key;
using platform::Vector2;
using platform::Vector3;

namespace {

platform::Transform* GroupOrNull(const PuzzleController& board, int id) {
    const platform::Transform* t = board.pieces[static_cast<size_t>(id)].transform.get();
    platform::Transform* parent = t ? t->parent() : nullptr;
    if (parent && parent->gameObject().GetComponent<PuzzlePieceGroup>())
        return parent;
    return nullptr;
}

bool Shift(const platform::InputState& input) {
    return input.GetKey(Key::LeftShift) || input.GetKey(Key::RightShift);
}

}  // namespace

int KeyboardPlay::Walk(const PuzzleController& board, bool backwards) const {
    // One entry per loose piece or group, in the board's order of moved pieces.
    std::vector<int> stops;
    std::vector<const platform::Transform*> groups;
    for (int id : board.movedPieces) {
        if (id < 0 || static_cast<size_t>(id) >= board.pieces.size() || !board.IsPickable(id))
            continue;
        if (const platform::Transform* g = GroupOrNull(board, id)) {
            if (std::find(groups.begin(), groups.end(), g) != groups.end())
                continue;
            groups.push_back(g);
        }
        stops.push_back(id);
    }
    if (stops.empty())
        return -1;
    auto here = std::find(stops.begin(), stops.end(), chosen_);
    if (here == stops.end()) {
        // The chosen piece is in a group now, or gone home: start from its group if any.
        const platform::Transform* g =
            chosen_ >= 0 && static_cast<size_t>(chosen_) < board.pieces.size()
                ? GroupOrNull(board, chosen_)
                : nullptr;
        here = std::find_if(stops.begin(), stops.end(),
                            [&](int id) { return g && GroupOrNull(board, id) == g; });
    }
    if (here == stops.end())
        return backwards ? stops.back() : stops.front();
    const long n = static_cast<long>(stops.size());
    long i = here - stops.begin();
    i = backwards ? (i + n - 1) % n : (i + 1) % n;
    return stops[static_cast<size_t>(i)];
}

void KeyboardPlay::Mark(PuzzleController& board, int id, bool on) {
    if (on)
        outline_.Show(board, id);
    else
        outline_.Hide();
}

ViewMove ShowBoxInView(Vector2 centre, Vector2 halfSize, const platform::Bounds& box,
                       Vector2 margin) {
    ViewMove move{centre, halfSize.y};
    const Vector3 lo = box.min(), hi = box.max();
    const Vector2 need(0.5f * (hi.x - lo.x) + margin.x, 0.5f * (hi.y - lo.y) + margin.y);
    if (need.x > halfSize.x || need.y > halfSize.y) {
        const float aspect = halfSize.y > 0.0f ? halfSize.x / halfSize.y : 1.0f;
        move.halfHeight = std::max(need.y, aspect > 0.0f ? need.x / aspect : need.x);
        move.centre = Vector2(box.center.x, box.center.y);
        return move;
    }
    // Each axis moves only as far as the box sticks out.
    auto shift = [](float c, float half, float boxLo, float boxHi, float m) {
        if (boxLo - m < c - half)
            return boxLo - m + half;
        if (boxHi + m > c + half)
            return boxHi + m - half;
        return c;
    };
    move.centre.x = shift(centre.x, halfSize.x, lo.x, hi.x, margin.x);
    move.centre.y = shift(centre.y, halfSize.y, lo.y, hi.y, margin.y);
    return move;
}

void KeyboardPlay::BringIntoView(const PuzzleController& board, platform::Camera* camera) {
    if (!camera || !camera->orthographic || chosen_ < 0 ||
        static_cast<size_t>(chosen_) >= board.pieces.size())
        return;
    const platform::Bounds box = board.pieces[static_cast<size_t>(chosen_)].bounds();
    const Vector3 a = camera->ViewportToWorldPoint(Vector3(0.0f, 0.0f, 0.0f));
    const Vector3 b = camera->ViewportToWorldPoint(Vector3(1.0f, 1.0f, 0.0f));
    const Vector2 centre(0.5f * (a.x + b.x), 0.5f * (a.y + b.y));
    const Vector2 half(0.5f * std::abs(b.x - a.x), 0.5f * std::abs(b.y - a.y));
    // Kept clear of the screen's edges, where the top bar and the banner lie.
    constexpr float kMargin = 0.12f;
    const ViewMove move =
        ShowBoxInView(centre, half, box, Vector2(2.0f * kMargin * half.x, 2.0f * kMargin * half.y));
    const float size = camera->orthographicSize;
    const float newSize = half.y > 0.0f ? size * move.halfHeight / half.y : size;
    const Vector3 at = camera->transform().position();
    // The camera sits at the view's centre.
    const Vector2 offset(at.x - centre.x, at.y - centre.y);
    const Vector3 to(move.centre.x + offset.x, move.centre.y + offset.y, newSize);
    if (std::abs(to.x - at.x) < 1e-5f && std::abs(to.y - at.y) < 1e-5f &&
        std::abs(newSize - size) < 1e-5f)
        return;
    glideTo_ = to;
    gliding_ = true;
}

void KeyboardPlay::GlideView(platform::Camera* camera, float deltaTime) {
    if (!gliding_ || !camera)
        return;
    platform::Transform& tr = camera->transform();
    const Vector3 at(tr.position().x, tr.position().y, camera->orthographicSize);
    // The same share of the way in the same time, whatever the frame rate: no jump.
    const float keep = std::pow(1.0f - kViewGlidePerTenth, deltaTime / 0.1f);
    Vector3 v = glideTo_ + (at - glideTo_) * keep;
    const Vector3 left = glideTo_ - v;
    if (std::abs(left.x) + std::abs(left.y) + std::abs(left.z) < 1e-3f * std::max(at.z, 1e-3f)) {
        v = glideTo_;
        gliding_ = false;
    }
    tr.set_position(Vector3(v.x, v.y, tr.position().z));
    camera->orthographicSize = v.z;
}

void KeyboardPlay::Forget(PuzzleController* board) {
    if (board)
        Mark(*board, chosen_, false);
    outline_.Hide();
    chosen_ = -1;
    holding_ = false;
}

void KeyboardPlay::Steer(const platform::InputState& input, PuzzleController& board,
                         platform::Camera* camera, float deltaTime, Vector3& pointer, bool& drag,
                         float& rotation) {
    if (chosen_ >= 0 && static_cast<size_t>(chosen_) >= board.pieces.size())
        Forget(nullptr);
    // A chosen piece that went home (by the keys, the pointer or a hint) is no longer outlined.
    if (chosen_ >= 0 && !holding_ &&
        std::find(board.movedPieces.begin(), board.movedPieces.end(), chosen_) ==
            board.movedPieces.end())
        Forget(&board);
    // A finger or the button takes over.
    if (input.primaryHeld() || input.touchCount() > 0) {
        gliding_ = false;
        if (holding_)
            Forget(&board);
        // Q and E turn a piece the pointer holds as well.
        if (input.primaryHeld() && board.GetCurrentPiece())
            rotation += BoardTurnFor(board, KeyTurnDegrees(input, kTurnStep), deltaTime);
        return;
    }
    GlideView(camera, deltaTime);
    const bool confirm = input.GetKeyDown(Key::Return) || input.GetKeyDown(Key::Space);
    if (remark_) {
        // After a drop: still loose (alone or now in a group), it stays the chosen one.
        remark_ = false;
        if (chosen_ >= 0 && std::find(board.movedPieces.begin(), board.movedPieces.end(),
                                      chosen_) != board.movedPieces.end())
            Mark(board, chosen_, true);
    }

    if (!holding_) {
        if (input.GetKeyDown(Key::Tab)) {
            Mark(board, chosen_, false);
            chosen_ = Walk(board, Shift(input));
            Mark(board, chosen_, true);
            BringIntoView(board, camera);
        }
        if (confirm && chosen_ >= 0 && board.IsPickable(chosen_) &&
            std::find(board.movedPieces.begin(), board.movedPieces.end(), chosen_) !=
                board.movedPieces.end()) {
            // Below the box centre by the lift a held piece gets, so the piece does not jump.
            pointer_ = board.pieces[static_cast<size_t>(chosen_)].bounds().center -
                       Vector3(0.0f, board.maxPieceSize.y * board.mobileDragOffsetY, 0.0f);
            board.PreferPick(chosen_);
            holding_ = true;
            pointer = pointer_;
            drag = true;
        }
        return;
    }

    // Holding: the keys carry the piece.
    const float step =
        std::max(board.maxPieceSize.x, board.maxPieceSize.y) * (Shift(input) ? kSmallStep : kStep);
    const Key arrows[4] = {Key::Left, Key::Right, Key::Up, Key::Down};
    const Vector3 directions[4] = {{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (int i = 0; i < 4; ++i) {
        float& held = heldFor_[i];
        if (!input.GetKey(arrows[i])) {
            held = 0.0f;
            continue;
        }
        if (input.GetKeyDown(arrows[i])) {
            held = 0.0f;
            pointer_ += directions[i] * step;
            continue;
        }
        // Held down: after a moment the piece glides on, so a long way takes no long tapping.
        held += deltaTime;
        if (held > kRepeatDelay)
            pointer_ += directions[i] * (step * kRepeatSteps * deltaTime);
    }
    // The board keeps the piece on the table; the keys' pointer stays there too, so the way
    // back starts at once.
    const platform::Bounds reach = board.TableReach();
    pointer_.x = std::clamp(pointer_.x, reach.min().x, reach.max().x);
    pointer_.y = std::clamp(pointer_.y, reach.min().y, reach.max().y);
    rotation += BoardTurnFor(board, KeyTurnDegrees(input, kTurnStep), deltaTime);
    pointer = pointer_;
    drag = !confirm;
    if (confirm) {
        holding_ = false;
        remark_ = true;
        Mark(board, chosen_, false);
    } else {
        BringIntoView(board, camera);
    }
}

}  // namespace game
