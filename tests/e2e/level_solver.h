#pragma once
// What the end-to-end runs of the first level share: skipping the first-play tour, reading
// where a seed scattered the pieces, and the replayed clicks and drags that solve the board.

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "board/puzzle_controller.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "play/game_controller.h"

namespace e2e {

// More than the camera's double-tap window (0.3 s) between two releases, so no pair of
// clicks or drops zooms the view.
constexpr int kGapFrames = 30;
constexpr int kDragFrames = 20;

inline game::GameController* PlayLoop(platform::Engine& e) {
    return e.FindObjectOfType<game::GameController>();
}

// One piece's drag: from the middle of its box to where the pointer must be released for
// the piece to land on its home.
struct Move {
    int id = -1;
    platform::Vector3 from{0.0f};  // screen pixels from the bottom-left
    platform::Vector3 to{0.0f};
};

struct Layout {
    std::string boardName;
    int pieceCount = 0;
    std::vector<Move> moves;  // the top-most piece first
    platform::Color32 clearColor{};
};

// Read at the end of a run that has scattered the board.
inline Layout ReadLayout(platform::Engine& e) {
    Layout layout;
    game::GameController* loop = PlayLoop(e);
    if (!loop || !loop->puzzle || !loop->gameCamera)
        return layout;
    game::PuzzleController& board = *loop->puzzle;
    const platform::Camera& camera = *loop->gameCamera;
    layout.boardName = board.gameObject().name();
    layout.pieceCount = static_cast<int>(board.pieces.size());
    layout.clearColor = platform::ToColor32(camera.backgroundColor);
    // The mouse keeps the point it took the piece by under it. Picking takes the piece in
    // front, scattering puts later pieces in front and a piece sent home leaves the list:
    // taking them from the back always grabs the one aimed at.
    for (auto it = board.movedPieces.rbegin(); it != board.movedPieces.rend(); ++it) {
        const game::PuzzlePiece& piece = board.pieces[static_cast<size_t>(*it)];
        const platform::Vector3 home = board.transform().TransformPoint(piece.startPosition);
        const platform::Vector3 grab = piece.bounds().center;
        const platform::Vector3 shift = home - piece.transform->position();
        Move m;
        m.id = *it;
        m.from = camera.WorldToScreenPoint(grab);
        m.to = camera.WorldToScreenPoint(
            platform::Vector3(grab.x + shift.x, grab.y + shift.y, 0));
        layout.moves.push_back(m);
    }
    return layout;
}

inline std::string Pixel(float v) {
    std::ostringstream s;
    s << std::lround(v);
    return s.str();
}

// Clicks a widget at canvas pixels (the canvas matches the 1280 x 720 screen one to one).
inline void Click(std::ostringstream& script, long long& frame, int x, int y) {
    script << "@ " << frame << "\nmouse down " << x << ' ' << y << "\n+ 1\nmouse up " << x << ' '
           << y << "\n";
    frame += 1 + kGapFrames;
}

// One drag per piece, from frame on.
inline void DragHome(std::ostringstream& script, long long& frame, const Layout& layout) {
    for (const Move& m : layout.moves) {
        script << "@ " << frame << "\ndrag " << Pixel(m.from.x) << ' ' << Pixel(m.from.y) << ' '
               << Pixel(m.to.x) << ' ' << Pixel(m.to.y) << ' ' << kDragFrames << "\n";
        frame += kDragFrames + 1 + kGapFrames;
    }
}

// A fresh data folder starts with the first-play tour; runs press its Skip button on the same
// frame, once the tour's window has risen into place, so play starts at the same moment in
// each.
inline void SkipTour(std::ostringstream& script) {
    script << "@ 25\nclick SkipButton\n";
}

}  // namespace e2e
