#include "shell/autoplayer.h"

#include <algorithm>
#include <cmath>

#include "board/puzzle_controller.h"
#include "platform/runtime/engine_script_world.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_layout.h"
#include "play/game_controller.h"
#include "shell/first_play_tour.h"

namespace game {

using platform::InputEvent;
using platform::InputEventType;
using platform::Vector2;
using platform::Vector3;

namespace {

// The tour's Skip button, by its object name in the tour's prefab.
constexpr const char* kTourSkipButton = "SkipButton";

InputEvent Mouse(InputEventType type, Vector2 at) {
    InputEvent e;
    e.type = type;
    e.button = platform::MouseButton::Left;
    e.position = at;
    e.clicks = 1;
    return e;
}

// The play loop whose board is being played now, if any.
GameController* PlayedLoop(platform::Engine& engine) {
    if (engine.time().timeScale <= 0.0f)
        return nullptr;
    GameController* loop = engine.FindObjectOfType<GameController>();
    if (!loop || !loop->isActiveAndEnabled() || loop->isGameFinished())
        return nullptr;
    PuzzleController* board = loop->puzzle.get();
    if (!board || !board->IsPrepared() || !loop->gameCamera)
        return nullptr;
    return loop;
}

// Takes the screen point back into each element's own space, so scaled or turned elements are
// tested against their plain rect, edges included. Elements that let the pointer through do not
// count.
bool OverControl(const std::vector<platform::UiGraphicEntry>& ui, const Vector2& screen) {
    for (const platform::UiGraphicEntry& e : ui) {
        if (!e.graphic->raycastTarget || !e.blocksRaycasts)
            continue;
        const Vector2 p = e.toScreen.Invert(screen);
        if (p.x >= e.rect.x && p.x <= e.rect.xMax() && p.y >= e.rect.y && p.y <= e.rect.yMax())
            return true;
    }
    return false;
}

}  // namespace

void Autoplayer::Release(std::vector<InputEvent>& events, float now) {
    events.push_back(Mouse(InputEventType::MouseButtonUp, pointer_));
    holding_ = false;
    heldFrames_ = 0;
    rest_ = restFrames;
    restUntil_ = now + restSeconds;
    lastTurnError_.reset();
}

// Clicks the Skip button over two calls, down and then up, and returns true when it has used the
// call. The pending release is handled first, so it is sent even if the tour has gone in the
// meantime.
bool Autoplayer::SkipTour(platform::Engine& engine, std::vector<InputEvent>& events) {
    if (skipPressedAt_) {
        events.push_back(Mouse(InputEventType::MouseButtonUp, *skipPressedAt_));
        skipPressedAt_.reset();
        return true;
    }
    const FirstPlayTour* tour = engine.FindObjectOfType<FirstPlayTour>();
    if (!tour || tour->seen())
        return false;
    platform::EngineScriptWorld world(engine);
    std::string why;
    // Without a position for the button this returns false, and normal play goes on.
    std::optional<Vector2> at = world.ElementCentre(kTourSkipButton, why);
    if (!at)
        return false;
    events.push_back(Mouse(InputEventType::MouseButtonDown, *at));
    skipPressedAt_ = *at;
    return true;
}

void Autoplayer::operator()(platform::Engine& engine, std::vector<InputEvent>& events) {
    if (SkipTour(engine, events))
        return;
    GameController* loop = PlayedLoop(engine);
    if (!loop) {
        if (holding_)
            Release(events, engine.time().time);
        return;
    }
    PuzzleController& board = *loop->puzzle;
    const platform::Camera& camera = *loop->gameCamera;

    if (!holding_) {
        if (rest_ > 0 || engine.time().time < restUntil_) {
            if (rest_ > 0)
                --rest_;
            return;
        }
        if (board.movedPieces.size() <= skipped_.size())
            skipped_.clear();  // everything left was skipped once: try them all again
        const std::vector<platform::UiGraphicEntry> ui = platform::LayoutCanvases(engine);
        const float w = static_cast<float>(engine.screenWidth());
        const float h = static_cast<float>(engine.screenHeight());
        // The latest moved piece lies on top: take pieces from the back of the list.
        for (auto it = board.movedPieces.rbegin(); it != board.movedPieces.rend(); ++it) {
            const int id = *it;
            if (std::find(skipped_.begin(), skipped_.end(), id) != skipped_.end())
                continue;
            const PuzzlePiece& piece = board.pieces[static_cast<size_t>(id)];
            if (!piece.transform)
                continue;
            // A piece the board will not let this player take (another player holds it):
            // a press there would take nothing.
            if (!board.IsPickable(id)) {
                skipped_.push_back(id);
                continue;
            }
            const Vector3 s = camera.WorldToScreenPoint(piece.bounds().center);
            const Vector2 at(std::round(s.x), std::round(s.y));
            if (at.x < 1 || at.y < 1 || at.x > w - 1 || at.y > h - 1 || OverControl(ui, at)) {
                skipped_.push_back(id);
                continue;
            }
            pointer_ = at;
            events.push_back(Mouse(InputEventType::MouseButtonDown, pointer_));
            holding_ = true;
            heldFrames_ = 0;
            return;
        }
        return;
    }

    ++heldFrames_;
    PuzzlePiece* held = board.GetCurrentPiece();
    if (!held || !held->transform) {
        // Nothing was taken where we pressed; try another piece next time.
        if (heldFrames_ > 2) {
            if (!board.movedPieces.empty())
                skipped_.push_back(board.movedPieces.back());
            Release(events, engine.time().time);
        }
        return;
    }
    if (heldFrames_ > giveUpFrames) {
        skipped_.push_back(board.GetPieceId(*held));
        Release(events, engine.time().time);
        return;
    }

    // Turning first, on boards that turn: the same measure the board's in-place test uses.
    // A piece in a group turns with its group and keeps its own turn, so only loose pieces
    // are turned.
    const platform::Transform& t = *held->transform;
    const bool loose = t.parent() == &board.transform();
    if (board.randomizeRotation && loose) {
        const float error = (t.localRotation().z - held->startRotation.z) * 57.29578f;
        if (std::fabs(error) > board.allowedRotation * 0.4f) {
            if (lastTurnError_ && std::fabs(error) > std::fabs(*lastTurnError_))
                wheelSign_ = -wheelSign_;
            lastTurnError_ = error;
            InputEvent wheel;
            wheel.type = InputEventType::MouseWheel;
            wheel.wheel = Vector2(0.0f, wheelSign_);
            wheel.position = pointer_;
            events.push_back(wheel);
            return;
        }
    }

    // The held piece follows the pointer one to one: the pointer goes by what is left.
    const Vector3 home = board.transform().TransformPoint(held->startPosition);
    const Vector3 now = t.position();
    const Vector2 gap(home.x - now.x, home.y - now.y);
    if (glm::length(gap) < board.allowedDistance * 0.2f) {
        ++dropped_;
        Release(events, engine.time().time);
        return;
    }
    const Vector3 pointerWorld = camera.ScreenToWorldPoint(Vector3(pointer_, 0.0f));
    const Vector3 goal = camera.WorldToScreenPoint(pointerWorld + Vector3(gap.x, gap.y, 0.0f));
    Vector2 step = Vector2(goal.x, goal.y) - pointer_;
    const float length = glm::length(step);
    if (length > dragSpeed)
        step *= dragSpeed / length;
    pointer_ += step;
    events.push_back(Mouse(InputEventType::MouseMove, pointer_));
}

}  // namespace game
