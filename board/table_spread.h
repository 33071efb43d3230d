#pragma once
// Where scattered pieces lie when a board spreads them: evenly over the table around the
// picture, none over another, all inside one view. A plain function of boxes, free of the
// scene.

#include <cstddef>
#include <vector>

#include "core/math.h"

namespace game {

struct TableSpread {
    // Box centres, one per piece asked for.
    std::vector<platform::Vector2> centres;
    // The part of the table they lie in: the view asked for, grown as far as they needed.
    platform::Bounds region;
};

// Centres for `count` pieces whose boxes are at most `cell` (the box a piece can take at any
// angle when pieces are turned), on a grid of cells `gap` apart across `view`, leaving out
// the cells over the picture (grown by `gap`) and over the `taken` boxes (pieces that stay
// where they are). When too few cells are free, the view grows about its centre, keeping its
// shape, until enough are, but not beyond `reach`; only a board too large for that gets cells
// closer than a piece, as evenly spaced as fit. Of more free cells than pieces, evenly spaced
// ones are taken, in rows from the top left.
TableSpread SpreadAroundPicture(const platform::Bounds& picture, const platform::Bounds& view,
                                platform::Vector2 cell, size_t count, float gap,
                                const std::vector<platform::Bounds>& taken,
                                const platform::Bounds& reach);

// The least box of the view's shape (width over height `aspect`) centred on the picture that
// holds it with one `cell` and `gap` to spare on every side: where a spread starts.
platform::Bounds ViewAroundPicture(const platform::Bounds& picture, float aspect,
                                   platform::Vector2 cell, float gap);

}  // namespace game
