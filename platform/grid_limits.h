#pragma once
// The columns and rows a board may be cut into, one rule for the whole game: the generator
// clamps its grid to them, the command line's --grid refuses anything else, and the piece
// counts the picture library offers stay within them.

namespace platform {

inline constexpr int kMinGridSide = 2;
inline constexpr int kMaxGridSide = 35;

}  // namespace platform
