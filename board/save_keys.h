#pragma once
// The preference-store keys of a board's saved progress, all built here from the board name N
// (the name of the board's scene object): N holds the home list, N + "_Positions" the
// position list, N + "_hints" the hints left and N + "_timer" the seconds left; the story of
// the solve in play: N + "_elapsed" the seconds played, N + "_moves" the moves made,
// N + "_hintsUsed" the hints taken, and N + "_bestTime" the fastest solve of the board.

#include <string>

namespace game {

struct BoardSaveKeys {
    explicit BoardSaveKeys(const std::string& boardName);

    std::string homeList;
    std::string positions;
    std::string hints;
    std::string timer;
    std::string elapsed;
    std::string moves;
    std::string hintsUsed;
    std::string bestTime;
};

}  // namespace game
