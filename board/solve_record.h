#pragma once
// The story of a solve, small enough to keep for a whole board: for every piece a step moved,
// where it started and ended (world positions) and when (seconds of play). A time-lapse
// replays it; the first start of each piece is where it lay before the player touched it.

#include <vector>

#include "core/math.h"

namespace game {

struct RecordedMove {
    int piece = -1;
    platform::Vector3 start{0.0f};
    platform::Vector3 end{0.0f};
    float time = 0.0f;
};

struct SolveRecord {
    // About 8 MB: a long solve of a large board with big groups moved often stops recording
    // there rather than growing without end; its replay then jumps to the finished board.
    static constexpr size_t kMaxMoves = 250000;
    std::vector<RecordedMove> moves;

    void Clear() { moves.clear(); }
    // Adds a piece's move of one step; moves shorter than a hair are not worth keeping.
    void Add(int piece, platform::Vector3 start, platform::Vector3 end, float time) {
        if (moves.size() < kMaxMoves && glm::distance(start, end) > 1e-4f)
            moves.push_back({piece, start, end, time});
    }
};

// Where each piece of a board of pieceCount pieces lies at the replay's `progress` (0: before
// the first move, 1: after the last). Pieces the record never moved stay at `fallback`. Moves
// are spread evenly over the replay, each piece gliding from its start to its end within its
// move's share, so a long pause of the player costs the replay nothing.
std::vector<platform::Vector3> ReplayPositions(const SolveRecord& record, size_t pieceCount,
                                               const std::vector<platform::Vector3>& fallback,
                                               float progress);

}  // namespace game
