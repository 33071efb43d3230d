// Finding loose pieces: every loose piece glows for a moment, and the ones the player cannot
// see (under a group, under the top bar, off the screen, beyond the table's reach) glide to
// free spots beside the picture.

#include <algorithm>

#include "board/table_layout.h"
#include "board/tidy_table.h"
#include "platform/scene/game_object.h"

namespace game {

using platform::Vector3;

namespace {

// Compares x and y only, ignoring depth; boxes that merely touch do not overlap.
bool Overlap(const platform::Bounds& a, const platform::Bounds& b) {
    return a.min().x < b.max().x && b.min().x < a.max().x && a.min().y < b.max().y &&
           b.min().y < a.max().y;
}

// A box sticking out on one side already fails, while one flush with the border passes.
bool Inside(const platform::Bounds& box, const platform::Bounds& view) {
    return box.min().x >= view.min().x && box.max().x <= view.max().x &&
           box.min().y >= view.min().y && box.max().y <= view.max().y;
}

}  // namespace

void FindLoosePieces(PuzzleController& board, const platform::Bounds& view) {
    if (!board.IsPrepared() || board.currentPieceId() >= 0)
        return;
    std::vector<PuzzlePiece>& pieces = board.pieces;
    // A piece off the table (parked in a tray) is neither found nor in the way.
    auto ValidId = [&](int id) {
        return id >= 0 && id < static_cast<int>(pieces.size()) &&
               (!pieces[static_cast<size_t>(id)].transform ||
                pieces[static_cast<size_t>(id)].transform->gameObject().activeInHierarchy());
    };
    const std::vector<int>& movedPieces = board.movedPieces;
    const std::vector<int> loose =
        board.enablePiecesGroups ? board.ungroupedPiecesList() : movedPieces;
    std::vector<char> isLoose(pieces.size(), 0);
    for (int id : loose) {
        if (ValidId(id) && pieces[static_cast<size_t>(id)].transform)
            isLoose[static_cast<size_t>(id)] = 1;
    }
    // Pieces in groups stay where they are and hide what lies under them.
    std::vector<platform::Bounds> groups;
    for (int id : movedPieces) {
        if (ValidId(id) && !isLoose[static_cast<size_t>(id)] &&
            pieces[static_cast<size_t>(id)].transform)
            groups.push_back(pieces[static_cast<size_t>(id)].bounds());
    }
    // A piece beyond the table's reach (left there by an older game) counts as hidden even
    // in a view zoomed out to hold it, and comes back at once: a glide across that distance
    // would only keep the view from fitting the table again.
    const platform::Bounds reach = board.TableReach();
    std::vector<char> far(pieces.size(), 0);
    std::vector<int> hidden;
    std::vector<platform::Bounds> taken = groups;
    platform::Vector2 cell{0.0f, 0.0f};
    for (size_t id = 0; id < pieces.size(); ++id) {
        if (!isLoose[id])
            continue;
        board.StartCoroutine(pieces[id].Highlight(kFindGlowSeconds));
        const platform::Bounds box = pieces[id].bounds();
        const bool covered = std::any_of(groups.begin(), groups.end(),
                                         [&](const auto& g) { return Overlap(box, g); });
        far[id] = !Inside(box, reach);
        if (covered || far[id] || !Inside(box, view)) {
            hidden.push_back(static_cast<int>(id));
            cell = glm::max(cell, platform::Vector2(box.size().x, box.size().y));
        } else {
            taken.push_back(box);
        }
    }
    if (hidden.empty())
        return;
    const float gap = 0.12f * std::max(board.maxPieceSize.x, board.maxPieceSize.y);
    const std::vector<platform::Vector2> spots =
        FreeSpotsBesidePicture(board.puzzleBounds, cell, gap, taken, view, hidden.size());
    for (size_t n = 0; n < spots.size(); ++n) {
        PuzzlePiece& piece = pieces[static_cast<size_t>(hidden[n])];
        const Vector3 position = piece.transform->position();
        const Vector3 centre = piece.bounds().center;
        board.MovePiece(hidden[n],
                        Vector3(position.x + spots[n].x - centre.x,
                                position.y + spots[n].y - centre.y, position.z),
                        false, far[static_cast<size_t>(hidden[n])] ? 0.0f : board.movementTime);
    }
}

}  // namespace game
