// Gathering the loose pieces in neat rows beside the picture, edge pieces first.
#include <algorithm>

#include "board/edge_pieces.h"
#include "board/table_layout.h"
#include "board/tidy_table.h"
#include "platform/scene/game_object.h"

namespace game {

using platform::Vector3;

void GatherLoosePieces(PuzzleController& board) {
    if (!board.IsPrepared() || board.currentPieceId() >= 0)
        return;
    std::vector<PuzzlePiece>& pieces = board.pieces;
    auto ValidId = [&](int id) { return id >= 0 && id < static_cast<int>(pieces.size()); };
    const std::vector<int> loose =
        board.enablePiecesGroups ? board.ungroupedPiecesList() : board.movedPieces;
    std::vector<int> ids;
    std::vector<platform::Vector2> sizes;
    for (int id : loose) {
        // A piece off the table (parked in a tray) keeps out of the rows.
        if (!ValidId(id) || !pieces[static_cast<size_t>(id)].transform ||
            !pieces[static_cast<size_t>(id)].transform->gameObject().activeInHierarchy())
            continue;
        ids.push_back(id);
        const Vector3 s = pieces[static_cast<size_t>(id)].bounds().size();
        sizes.emplace_back(s.x, s.y);
    }
    // Edge pieces first, the frame being what most players build first; then in piece id
    // order, so the rows read like the picture's cells.
    const std::vector<bool> edge = FindEdgePieces(pieces);
    auto isEdge = [&](int id) {
        return static_cast<size_t>(id) < edge.size() && edge[static_cast<size_t>(id)];
    };
    std::vector<size_t> order(ids.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (isEdge(ids[a]) != isEdge(ids[b]))
            return isEdge(ids[a]);
        return ids[a] < ids[b];
    });
    std::vector<platform::Vector2> sorted;
    for (size_t k : order)
        sorted.push_back(sizes[k]);
    const float gap = 0.12f * std::max(board.maxPieceSize.x, board.maxPieceSize.y);
    const std::vector<platform::Vector2> centres =
        LayOutBesidePicture(board.puzzleBounds, sorted, gap);
    for (size_t n = 0; n < order.size(); ++n) {
        const int id = ids[order[n]];
        PuzzlePiece& piece = pieces[static_cast<size_t>(id)];
        const Vector3 position = piece.transform->position();
        const Vector3 centre = piece.bounds().center;
        const Vector3 target(position.x + centres[n].x - centre.x,
                             position.y + centres[n].y - centre.y, position.z);
        board.MovePiece(id, target, false, board.movementTime);
    }
}

}  // namespace game
