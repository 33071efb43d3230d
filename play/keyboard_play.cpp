#include "play/keyboard_play.h"

#include <algorithm>

#include "board/puzzle_piece_group.h"
#include "platform/scene/camera.h"
#include "platform/scene/input.h"

namespace game {

using platform::Key;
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

void KeyboardPlay::BringIntoView(const PuzzleController& board, platform::Camera* camera) const {
    if (!camera || chosen_ < 0 || static_cast<size_t>(chosen_) >= board.pieces.size())
        return;
    const Vector3 centre = board.pieces[static_cast<size_t>(chosen_)].bounds().center;
    const Vector3 v = camera->WorldToViewportPoint(centre);
    // Kept clear of the screen's edges, where the top bar lies.
    constexpr float kMargin = 0.12f;
    if (v.x > kMargin && v.x < 1.0f - kMargin && v.y > kMargin && v.y < 1.0f - kMargin)
        return;
    platform::Transform& t = camera->transform();
    t.set_position(Vector3(centre.x, centre.y, t.position().z));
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
    // A finger or the button takes over.
    if (input.primaryHeld() || input.touchCount() > 0) {
        if (holding_)
            Forget(&board);
        return;
    }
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
    if (board.randomizeRotation && deltaTime > 0.0f && board.rotationSpeed != 0.0f) {
        // The board turns by rotation x rotationSpeed x frame time: one press, one step.
        const float one = kTurnStep / (board.rotationSpeed * deltaTime);
        if (input.GetKeyDown(Key::Q))
            rotation += one;
        if (input.GetKeyDown(Key::E))
            rotation -= one;
    }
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
