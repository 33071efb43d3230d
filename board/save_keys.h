#pragma once
// The preference-store keys of a board's saved progress, all built here from the board name N
// (the name of the board's scene object): N holds the home list, N + "_Positions" the
// position list, N + "_hints" the hints left and N + "_timer" the seconds left.

#include <string>

namespace game {

struct BoardSaveKeys {
    explicit BoardSaveKeys(const std::string& boardName);

    std::string homeList;
    std::string positions;
    std::string hints;
    std::string timer;
};

}  // namespace game
