#pragma once
// The text of a board's saved progress, read without a board: the home list ("1|3|") and the
// position list ("4/-3.5/-1.25/-0.005/90|0/12/-6/-0.001/0|"). Whether an id names a piece of
// the board, and where a piece may lie, is the board's to check.

#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"

namespace game {

struct SavedPosition {
    int id = 0;
    platform::Vector3 position{0.0f};
    float angle = 0.0f;  // z Euler angle in degrees
};

// A record that does not follow the grammar, and why.
struct DamagedRecord {
    std::string record;
    std::string why;
};

// The ids of a home list, in order; records that are not ids (or lack their closing "|")
// go to *damaged.
std::vector<int> ParseHomeList(std::string_view text, std::vector<DamagedRecord>* damaged);

// The records of a position list, in order; a record that is not five fields, or has a
// field that is not a finite number in the invariant format, goes to *damaged.
std::vector<SavedPosition> ParsePositionList(std::string_view text,
                                             std::vector<DamagedRecord>* damaged);

}  // namespace game
