#pragma once
// Everything a player's step can change on a board, taken down so that it can be put back
// exactly: where each piece lies and how it is turned, which group holds it and in what
// order, its look (home pieces wear the assembled material and hide their shadow), the
// groups' own poses, and the board's lists of moved and ungrouped pieces.

#include <vector>

#include "core/math.h"
#include "platform/scene/material.h"

namespace game {

class PuzzleController;

struct PieceSnapshot {
    // Index into BoardSnapshot::groups; -1 when the piece lies on the board itself.
    int group = -1;
    // Relative to its parent: the board, or its group.
    platform::Vector3 localPosition{0.0f};
    platform::Quaternion localRotation = platform::IdentityRotation();
    platform::MaterialPtr material;
    bool shadowActive = true;

    bool operator==(const PieceSnapshot&) const = default;
};

struct GroupSnapshot {
    platform::Vector3 localPosition{0.0f};
    platform::Quaternion localRotation = platform::IdentityRotation();
    // Piece ids in the order they joined.
    std::vector<int> members;

    bool operator==(const GroupSnapshot&) const = default;
};

struct BoardSnapshot {
    std::vector<PieceSnapshot> pieces;
    std::vector<GroupSnapshot> groups;
    std::vector<int> movedPieces;
    std::vector<int> ungroupedPieces;

    bool operator==(const BoardSnapshot&) const = default;
};

// The board as it is now. A piece still gliding is taken where its glide ends.
BoardSnapshot CaptureBoard(const PuzzleController& board);
// Puts the board back as captured: glides stop, groups are made again as they were (new
// group objects; the old ones are destroyed at the end of the frame). Nothing may be held.
void RestoreBoard(PuzzleController& board, const BoardSnapshot& snapshot);

}  // namespace game
