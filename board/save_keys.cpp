/*
 * Joins the board name with fixed suffixes; changing a suffix, or renaming the board, cuts it off
 * from progress already stored.
 */
#include "board/save_keys.h"

namespace game {

BoardSaveKeys::BoardSaveKeys(const std::string& boardName)
    : homeList(boardName),
      positions(boardName + "_Positions"),
      hints(boardName + "_hints"),
      timer(boardName + "_timer"),
      elapsed(boardName + "_elapsed"),
      moves(boardName + "_moves"),
      hintsUsed(boardName + "_hintsUsed"),
      bestTime(boardName + "_bestTime") {}

}  // namespace game
