/*
 * Works out where the pieces lie at one point of a recorded solve. It sets the opening positions,
 * numbers the steps by their times, turns progress into a count of steps, then applies the moves
 * in recorded order, so a piece's later move overrides its earlier one.
 */
#include "board/solve_record.h"

#include <algorithm>

namespace game {

std::vector<platform::Vector3> ReplayPositions(const SolveRecord& record, size_t pieceCount,
                                               const std::vector<platform::Vector3>& fallback,
                                               float progress) {
    std::vector<platform::Vector3> at(pieceCount, platform::Vector3(0.0f));
    for (size_t i = 0; i < pieceCount && i < fallback.size(); ++i)
        at[i] = fallback[i];
    // Each piece starts where its first recorded move starts.
    std::vector<bool> seen(pieceCount, false);
    for (const RecordedMove& m : record.moves) {
        // Ids outside the board are skipped, as they would index past the arrays.
        if (m.piece < 0 || static_cast<size_t>(m.piece) >= pieceCount ||
            seen[static_cast<size_t>(m.piece)])
            continue;
        seen[static_cast<size_t>(m.piece)] = true;
        at[static_cast<size_t>(m.piece)] = m.start;
    }
    if (record.moves.empty())
        return at;
    // Moves of one step share a time and glide together.
    std::vector<size_t> stepOf(record.moves.size(), 0);
    size_t steps = 1;
    for (size_t i = 1; i < record.moves.size(); ++i) {
        if (record.moves[i].time != record.moves[i - 1].time)
            ++steps;
        stepOf[i] = steps - 1;
    }
    // With 4 steps and progress 0.625 this is 2.5: two steps are done and the third is halfway.
    const float reached = std::clamp(progress, 0.0f, 1.0f) * static_cast<float>(steps);
    for (size_t i = 0; i < record.moves.size(); ++i) {
        const RecordedMove& m = record.moves[i];
        if (m.piece < 0 || static_cast<size_t>(m.piece) >= pieceCount)
            continue;
        const float t = std::clamp(reached - static_cast<float>(stepOf[i]), 0.0f, 1.0f);
        // Step numbers never fall along the list, so no later move has begun either.
        if (t <= 0.0f)
            break;
        at[static_cast<size_t>(m.piece)] = m.start + (m.end - m.start) * t;
    }
    return at;
}

}  // namespace game
