// Paints the picture of the first level: a village on a summer day. A sky with a sun, clouds
// and a hot-air balloon above blue far hills; a patchwork of fields with houses and a church;
// a meadow with flowers, round trees and a path in front. Each part of the picture has its
// own shapes and colours, so every piece of a 4 x 3 board is easy to place. Deterministic:
// the same arguments always give the same picture.
//
//   make_puzzle_picture [--out PATH] [--width W] [--height H]
//
// Without --out it writes assets/pictures/level1.png in the source tree.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/math.h"
#include "core/texture.h"
#include "formats/picture_codec.h"
#include "tools/picture_tool.h"

namespace {

using platform::Color;

// Paints the scene one sample at a time: the colour of a point comes purely from its position,
// with no random state kept between calls. The entry point reads the options, builds one scene
// object and hands the painter a callback that asks that object for colours. Inside, layers run
// from back to front, and a layer takes the colour so far and either returns it untouched or
// replaces or darkens it. Ridge height functions shared by the layers decide where hills, fields
// and meadow begin, and also where houses, flowers and path stand.
constexpr float kPi = 3.14159265f;

using picture_tool::Fbm;
using picture_tool::Hash;
using picture_tool::Hash01;
using picture_tool::Mix;
using picture_tool::Noise;

picture_tool::Options DefaultOptions() {
    // At this default size k is 1, so the pixel sizes in the tables apply as written.
    return {std::string(JIGSAW_SOURCE_DIR) + "/assets/pictures/level1.png", 1024, 768};
}

// Clamping lets callers pass factors above 1 without leaving the colour range. The result is
// opaque whatever alpha came in.
Color Scale(const Color& c, float k) {
    return {std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f),
            std::clamp(c.b * k, 0.0f, 1.0f), 1.0f};
}

float Sq(float v) {
    return v * v;
}

// Points on the rim count as inside. Both radii must be non-zero, because they are divisors.
bool InEllipse(float x, float y, float cx, float cy, float rx, float ry) {
    return Sq((x - cx) / rx) + Sq((y - cy) / ry) <= 1.0f;
}

// Inside the triangle a, b, c (either winding).
bool InTriangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    // Cross product whose sign tells on which side of the line p-q the point lies; zero means on
    // the line.
    auto side = [&](float px, float py, float qx, float qy) {
        return (qx - px) * (y - py) - (qy - py) * (x - px);
    };
    const float d1 = side(ax, ay, bx, by);
    const float d2 = side(bx, by, cx, cy);
    const float d3 = side(cx, cy, ax, ay);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    // Mixed signs mean outside; a zero agrees with either sign, so edges belong to the triangle.
    // For (0,0), (4,0), (0,4), the point (1,1) gives 4, 8, 4 and is inside, while (4,4) gives 16
    // and -16 for the first two sides and is outside.
    return !(neg && pos);
}

// There is no y here: the foot of a house is worked out from the middle ridge at its centre, so
// changing that ridge moves the houses with it.
struct House {
    float x;      // centre, 0..1 of the width
    float w, h;   // wall size, pixels of a 1024 x 768 picture
    float roofH;  // roof height above the walls
    Color wall, roof;
    bool tower;  // the church: a tall tower with a pointed roof instead of windows in rows
};

// Unlike a house, a tree carries its own y and does not follow the ridges.
struct Tree {
    float x, y;  // foot of the trunk, 0..1
    float r;     // canopy radius, pixels of a 1024 x 768 picture
    float tone;  // 0 dark green .. 1 yellow green
};

// Coordinates are pixels of the picture, y down, scaled to a 1024 x 768 layout.
class Village {
  public:
    // Sizes scale with the height alone, positions with width and height separately. At 2048 x
    // 1536 k is 2 and a 46 pixel wall becomes 92; a wider picture of the same height spreads
    // things apart but keeps circles round.
    Village(float width, float height) : W(width), H(height), k(height / 768.0f) {
        houses_ = {
            {0.14f, 46, 34, 24, {0.96f, 0.91f, 0.80f}, {0.72f, 0.22f, 0.16f}, false},
            {0.23f, 38, 30, 20, {0.93f, 0.80f, 0.55f}, {0.55f, 0.27f, 0.18f}, false},
            {0.36f, 54, 36, 26, {0.98f, 0.97f, 0.93f}, {0.30f, 0.33f, 0.45f}, false},
            {0.47f, 40, 54, 30, {0.90f, 0.88f, 0.84f}, {0.45f, 0.20f, 0.18f}, true},
            {0.585f, 50, 32, 24, {0.88f, 0.66f, 0.50f}, {0.78f, 0.30f, 0.18f}, false},
            {0.68f, 42, 30, 22, {0.97f, 0.93f, 0.72f}, {0.62f, 0.18f, 0.20f}, false},
            {0.86f, 48, 32, 24, {0.95f, 0.86f, 0.86f}, {0.48f, 0.25f, 0.15f}, false},
        };
        trees_ = {
            {0.07f, 0.93f, 78, 0.35f},  {0.93f, 0.95f, 84, 0.25f},  {0.28f, 0.80f, 46, 0.60f},
            {0.74f, 0.82f, 52, 0.45f},  {0.62f, 0.74f, 30, 0.70f},  {0.18f, 0.72f, 28, 0.55f},
            {0.30f, 0.545f, 14, 0.40f}, {0.53f, 0.545f, 13, 0.50f}, {0.77f, 0.55f, 15, 0.35f},
            {0.05f, 0.56f, 15, 0.55f},  {0.96f, 0.545f, 14, 0.45f},
        };
    }

    // The order of these calls is the depth order, so swapping two of them changes what hides
    // what.
    Color At(float x, float y) const {
        Color c = Sky(x, y);
        c = Far(x, y, c);
        c = Fields(x, y, c);
        c = Houses(x, y, c);
        c = Meadow(x, y, c);
        c = Path(x, y, c);
        // Trees are painted in list order and a later one covers an earlier one, so a tree that
        // stands in front of another must come after it in the list.
        for (const Tree& t : trees_)
            c = TreeAt(t, x, y, c);
        return c;
    }

  private:
    // The ridges return a y for a given x, and y grows downward, so a larger value is a lower
    // skyline. They depend on x alone, which lets other layers ask for the ground at a place other
    // than the current sample.
    float FarRidge(float x) const {
        const float u = x / W;
        return H * (0.41f + 0.05f * std::sin(u * 2 * kPi * 1.3f + 0.5f) +
                    0.06f * (Fbm(u * 3.0f, 1.7f, 11u, 4) - 0.5f));
    }
    // The two waves keep this between 0.478 and 0.552 of the height.
    float MidRidge(float x) const {
        const float u = x / W;
        return H * (0.515f + 0.025f * std::sin(u * 2 * kPi * 0.9f + 1.9f) +
                    0.012f * std::sin(u * 2 * kPi * 2.3f));
    }
    // Stays between 0.653 and 0.747 of the height, so the meadow cannot cross the middle ridge.
    // House feet reach 0.597 at the lowest (0.552 + 0.045), so the meadow does not cut them off
    // either.
    float NearRidge(float x) const {
        const float u = x / W;
        return H * (0.70f + 0.035f * std::sin(u * 2 * kPi * 0.7f + 4.0f) +
                    0.012f * std::sin(u * 2 * kPi * 2.1f + 1.0f));
    }

    Color Sky(float x, float y) const {
        const Color top{0.24f, 0.50f, 0.88f}, horizon{0.78f, 0.89f, 0.98f};
        // The blend reaches the horizon colour at 0.45 of the height. y must not be negative,
        // since a fractional power of a negative number is NaN.
        Color c = Mix(top, horizon, std::pow(y / (0.45f * H), 1.3f));
        // Sun with its glow.
        const float sx = 0.80f * W, sy = 0.17f * H, sr = 46.0f * k;
        const float d = std::sqrt(Sq(x - sx) + Sq(y - sy));
        const Color glow{1.0f, 0.95f, 0.75f};
        // The glow is at its full 0.55 up to the rim and falls off exponentially outside: 90
        // pixels further out, at k = 1, it is about 0.20. The disc is painted over it afterwards.
        c = Mix(c, glow, 0.55f * std::exp(-std::max(d - sr, 0.0f) / (90.0f * k)));
        if (d < sr)
            c = Mix(Color{1.0f, 0.93f, 0.55f}, Color{1.0f, 0.99f, 0.85f}, 1.0f - d / sr);
        // Clouds: lumps of overlapping circles, shaded darker underneath.
        static const std::array<std::array<float, 3>, 3> kClouds{
            {{0.16f, 0.14f, 1.0f}, {0.50f, 0.08f, 0.7f}, {0.62f, 0.27f, 0.8f}}};
        for (const auto& cl : kClouds) {
            const float cx = cl[0] * W, cy = cl[1] * H, s = cl[2] * k;
            bool inside = false;
            // Six circles spaced 26 apart, from -65 to 65, with radii from 15 at the ends to 27 in
            // the middle, all times s. Raising them by 0.35 of their radius leaves the flat
            // ellipse below to form the base.
            for (int i = 0; i < 6; ++i) {
                const float ox = (static_cast<float>(i) - 2.5f) * 26.0f * s;
                const float r = (30.0f - std::fabs(static_cast<float>(i) - 2.5f) * 6.0f) * s;
                const float oy = -r * 0.35f;
                if (InEllipse(x, y, cx + ox, cy + oy, r, r))
                    inside = true;
            }
            if (InEllipse(x, y, cx, cy, 86.0f * s, 20.0f * s))
                inside = true;
            if (inside) {
                // Runs from white at 30 s above the cloud's centre to grey-blue at 20 s below it.
                const float shade = std::clamp((y - (cy - 30.0f * s)) / (50.0f * s), 0.0f, 1.0f);
                c = Mix(Color{1.0f, 1.0f, 1.0f}, Color{0.80f, 0.85f, 0.93f}, shade);
            }
        }
        return Balloon(x, y, c);
    }

    // A hot-air balloon with red and yellow gores, ropes and a basket.
    Color Balloon(float x, float y, Color c) const {
        const float cx = 0.34f * W, cy = 0.19f * H, r = 40.0f * k;
        const float dy = (y - cy) / r;
        // An envelope narrowing to the bottom like a drop.
        const float halfWidth = dy < 0 ? std::sqrt(std::max(0.0f, 1 - dy * dy))
                                       : std::max(0.0f, 1 - dy * 0.55f) *
                                             std::sqrt(std::max(0.0f, 1 - dy * dy * 0.25f));
        if (dy > -1.0f && dy < 1.35f && std::fabs(x - cx) < halfWidth * r) {
            const float across = (x - cx) / std::max(halfWidth * r, 1e-3f);
            // The arcsine splits the width into equal angles, as on a round surface, so gores look
            // narrower near the rim. An across of 0 gives 3.0, gore 3, yellow; 0.6 gives about
            // 4.23, gore 4, red.
            const int gore = static_cast<int>(
                std::floor((std::asin(std::clamp(across, -1.0f, 1.0f)) / kPi + 0.5f) * 6.0f));
            Color g = gore % 2 == 0 ? Color{0.90f, 0.20f, 0.18f} : Color{0.98f, 0.80f, 0.20f};
            return Scale(g, 1.05f - 0.25f * std::max(0.0f, across));
        }
        const float basketTop = cy + 1.62f * r, basketH = 0.30f * r;
        if (y > basketTop && y < basketTop + basketH && std::fabs(x - cx) < 0.22f * r)
            return Color{0.50f, 0.32f, 0.16f};
        // Ropes from the envelope's bottom to the basket.
        if (y > cy + 1.30f * r && y <= basketTop) {
            const float t = (y - (cy + 1.30f * r)) / (basketTop - (cy + 1.30f * r));
            // The ropes close in from 0.42 r to 0.22 r, which is the basket's half width, so they
            // end at its corners. Change the two together.
            const float spread = (0.42f - 0.20f * t) * r;
            if (std::fabs(std::fabs(x - cx) - spread) < 1.0f * k)
                return Color{0.35f, 0.25f, 0.15f};
        }
        return c;
    }

    Color Far(float x, float y, Color c) const {
        const float ridge = FarRidge(x);
        if (y < ridge)
            return c;
        // The hills turn from blue to a greener tone over the first 0.12 of the height below the
        // ridge, then keep that colour.
        const float t = std::clamp((y - ridge) / (0.12f * H), 0.0f, 1.0f);
        Color hill = Mix(Color{0.48f, 0.62f, 0.78f}, Color{0.40f, 0.60f, 0.62f}, t);
        return Scale(hill, 0.93f + 0.14f * Fbm(x / W * 12.0f, y / H * 12.0f, 5u, 3));
    }

    // Fields in rows that widen toward the viewer, hedges between them.
    Color Fields(float x, float y, Color c) const {
        const float ridge = MidRidge(x);
        if (y < ridge)
            return c;
        const float depth = std::clamp((y - ridge) / (0.30f * H), 0.0f, 1.0f);
        // The square root makes rows taller toward the viewer: row n starts at depth (n/6)
        // squared. In a 768 high picture rows 1, 2 and 3 start about 6, 26 and 58 pixels below the
        // ridge. From depth 1 on, rowF stays at 6 and would give solid hedge colour, but that
        // begins at 0.778 of the height or lower, where the meadow already covers it.
        const float rowF = std::sqrt(depth) * 6.0f;
        const int row = static_cast<int>(rowF);
        // About 7 columns fit across at the ridge and 4 at full depth, so fields widen as they
        // come nearer. The rowF terms slant and bend the column borders.
        const float colF =
            (x / W - 0.5f) * (7.0f - depth * 3.0f) + 0.4f * rowF + 0.15f * std::sin(rowF * 2.0f);
        // Columns left of the middle can be negative. A plain cast would round toward zero and
        // merge -0.5 and 0.5 into one double-width column.
        const int col = static_cast<int>(std::floor(colF));
        static const std::array<Color, 6> kCrops{{{0.55f, 0.74f, 0.30f},
                                                  {0.86f, 0.78f, 0.36f},
                                                  {0.42f, 0.64f, 0.26f},
                                                  {0.70f, 0.80f, 0.36f},
                                                  {0.80f, 0.62f, 0.32f},
                                                  {0.50f, 0.70f, 0.40f}}};
        // Hashing the cell gives all samples of one field the same crop.
        Color f = kCrops[Hash(col, row, 3u) % kCrops.size()];
        // Furrows run across each field.
        const float furrow = std::sin((colF * 3.0f + rowF * 9.0f) * kPi);
        f = Scale(f, 0.94f + 0.06f * furrow + 0.08f * (Fbm(x / 40.0f, y / 40.0f, 9u, 2) - 0.5f));
        // Distance to the nearest border, measured from both sides, so a hedge is twice as wide as
        // the limit tested below.
        const float edgeX = std::fabs(colF - std::round(colF));
        const float edgeY = std::fabs(rowF - std::round(rowF));
        if (edgeX < 0.02f + 0.01f * depth || edgeY < 0.04f)
            f = Color{0.26f, 0.44f, 0.20f};
        return f;
    }

    Color Houses(float x, float y, Color c) const {
        // The first part that contains the point returns, so details are tested before the wall
        // behind them, and an earlier house hides a later one.
        for (const House& h : houses_) {
            const float cx = h.x * W;
            // Taken at the house's centre, not at x, so the foot of the wall is level even where
            // the ridge slopes.
            const float base = MidRidge(cx) + 0.045f * H;
            const float w = h.w * k, wh = h.h * k, rh = h.roofH * k;
            const float left = cx - w / 2, right = cx + w / 2, top = base - wh;
            if (h.tower) {
                // A church: a nave with a tower on its left.
                const float tw = w * 0.45f, tx = left + tw / 2, ttop = base - wh * 2.1f;
                if (x >= left && x <= left + tw && y >= ttop && y <= base) {
                    if (std::fabs(x - tx) < tw * 0.18f && y > ttop + 8 * k && y < ttop + 20 * k)
                        return Color{0.25f, 0.22f, 0.25f};
                    return Scale(h.wall, x > tx ? 0.88f : 1.0f);
                }
                if (InTriangle(x, y, left - 2 * k, ttop, left + tw + 2 * k, ttop, tx,
                               ttop - rh * 1.8f))
                    return Scale(h.roof, x > tx ? 0.8f : 1.0f);
                const float nl = left + tw, nr = right + w * 0.4f, ntop = base - wh * 0.8f;
                if (x >= nl && x <= nr && y >= ntop && y <= base) {
                    // A window fills 5 to 9 of each 14 pixel stretch. With the table's church the
                    // nave is 38 wide at k = 1, which gives three windows: 5-9, 19-23 and 33-37.
                    const float wx = std::fmod(x - nl, 14.0f * k);
                    if (wx > 5 * k && wx < 9 * k && y > ntop + 6 * k && y < base - 8 * k)
                        return Color{0.30f, 0.35f, 0.50f};
                    return Scale(h.wall, 0.95f);
                }
                // The nave roof butts against the tower on the left, has a flat top, and slopes
                // down to an eave 3 pixels past the right wall.
                if (x >= nl && x <= nr + 3 * k && y < ntop && y >= ntop - rh * 0.6f &&
                    (ntop - y) < (nr + 3 * k - x) * 0.9f)
                    return h.roof;
                continue;
            }
            if (x >= left && x <= right && y >= top && y <= base) {
                // Door in the middle, two windows beside it.
                if (std::fabs(x - cx) < w * 0.1f && y > base - wh * 0.5f)
                    return Color{0.40f, 0.24f, 0.14f};
                const float wy0 = top + wh * 0.25f, wy1 = top + wh * 0.55f;
                // Folding x around the centre tests both windows at once. They span 0.21 to 0.39
                // of the width on either side, clear of the door, which ends at 0.1.
                const float wxo = std::fabs(std::fabs(x - cx) - w * 0.3f);
                if (wxo < w * 0.09f && y > wy0 && y < wy1)
                    return Color{0.55f, 0.75f, 0.90f};
                return Scale(h.wall, x > cx + w * 0.3f ? 0.9f : 1.0f);
            }
            // Tested before the roof so that the chimney shows in front of it. For the first house
            // it rises 20.4 pixels above the wall, where the roof is about 13.8 high, so the top
            // sticks out.
            const float chimneyX = cx + w * 0.25f;
            if (x > chimneyX - 3 * k && x < chimneyX + 3 * k && y < top && y > top - rh * 0.85f)
                return Color{0.45f, 0.30f, 0.25f};
            if (InTriangle(x, y, left - 4 * k, top, right + 4 * k, top, cx, top - rh))
                return Scale(h.roof, x > cx ? 0.82f : 1.0f);
        }
        return c;
    }

    Color Meadow(float x, float y, Color c) const {
        const float ridge = NearRidge(x);
        if (y < ridge)
            return c;
        const float t = std::clamp((y - ridge) / (0.3f * H), 0.0f, 1.0f);
        Color g = Mix(Color{0.45f, 0.72f, 0.28f}, Color{0.30f, 0.60f, 0.20f}, t);
        g = Scale(g, 0.88f + 0.24f * Fbm(x / 30.0f, y / 12.0f, 21u, 3));
        // Flowers on a jittered grid, bigger toward the viewer.
        const float cell = 16.0f * k;
        const int gx = static_cast<int>(std::floor(x / cell));
        const int gy = static_cast<int>(std::floor(y / cell));
        // A flower's centre can lie anywhere in its cell, so its disc may reach into the next one.
        // The radius is at most 4 k against a cell of 16 k, so looking one cell around is enough;
        // without it flowers would be cut at cell borders.
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int cx = gx + dx, cy = gy + dy;
                // The same cell gives the same answer from whichever neighbour it is asked.
                // Separate seeds keep presence, position and colour from depending on each other.
                if (Hash01(cx, cy, 31u) > 0.22f)
                    continue;
                const float fx = (static_cast<float>(cx) + Hash01(cx, cy, 32u)) * cell;
                const float fy = (static_cast<float>(cy) + Hash01(cx, cy, 33u)) * cell;
                const float fr = NearRidge(fx);
                // Uses the ridge at the flower's own x, so a whole flower is kept or dropped, not
                // sliced by the skyline.
                if (fy < fr + 4 * k)
                    continue;
                const float ft = std::clamp((fy - fr) / (0.3f * H), 0.0f, 1.0f);
                const float r = (1.6f + 2.4f * ft) * k;
                if (Sq(x - fx) + Sq(y - fy) < r * r) {
                    static const std::array<Color, 4> kFlowers{{{1.0f, 1.0f, 0.95f},
                                                                {1.0f, 0.85f, 0.20f},
                                                                {0.95f, 0.45f, 0.60f},
                                                                {0.85f, 0.20f, 0.20f}}};
                    return kFlowers[Hash(cx, cy, 34u) % kFlowers.size()];
                }
            }
        }
        return g;
    }

    // A sandy path from the bottom edge up to the church, narrowing with distance.
    Color Path(float x, float y, Color c) const {
        const float start = MidRidge(0.48f * W) + 0.045f * H;
        if (y < start)
            return c;
        const float t = (y - start) / (H - start);
        // The sway is multiplied by t, so the path begins at 0.49 of the width by the church and
        // swings wider as it nears the viewer, ending near 0.42.
        const float centre = W * (0.49f + 0.10f * std::sin(t * 5.5f) * t);
        // Half the width grows from 3 to 73 pixels at k = 1. The early return above keeps t from
        // being negative, which this power needs.
        const float half = (3.0f + 70.0f * std::pow(t, 1.6f)) * k;
        const float d = std::fabs(x - centre);
        if (d > half)
            return c;
        Color p{0.86f, 0.76f, 0.56f};
        if (d > half * 0.85f)
            p = Color{0.72f, 0.62f, 0.44f};
        return Scale(p, 0.92f + 0.16f * Fbm(x / 8.0f, y / 8.0f, 41u, 2));
    }

    // Shadow, trunk and canopy are laid in that order. The shadow darkens whatever is already
    // there, so it works on grass and path alike.
    Color TreeAt(const Tree& t, float x, float y, Color c) const {
        const float fx = t.x * W, fy = t.y * H, r = t.r * k;
        // Shadow on the grass, to the lower left (the sun is on the right).
        if (InEllipse(x, y, fx - r * 0.35f, fy, r * 0.9f, r * 0.22f) && y > fy - r * 0.1f)
            c = Scale(c, 0.72f);
        const float trunkW = r * 0.16f;
        if (std::fabs(x - fx) < trunkW && y < fy && y > fy - r * 1.3f)
            c = Scale(Color{0.45f, 0.30f, 0.18f}, x > fx ? 0.8f : 1.0f);
        // The lowest lobe ends 0.6 r above the foot while the trunk reaches 1.3 r, so they overlap
        // and no gap shows. Check this when moving either.
        const float ccx = fx, ccy = fy - r * 1.55f;
        const std::array<std::array<float, 3>, 4> lobes{{{0.0f, -0.30f, 0.75f},
                                                         {-0.45f, 0.10f, 0.62f},
                                                         {0.45f, 0.12f, 0.62f},
                                                         {0.0f, 0.30f, 0.65f}}};
        bool inside = false;
        for (const auto& l : lobes)
            inside = inside || InEllipse(x, y, ccx + l[0] * r, ccy + l[1] * r, l[2] * r, l[2] * r);
        if (!inside)
            return c;
        const Color dark{0.14f, 0.36f, 0.14f}, light{0.52f, 0.72f, 0.24f};
        Color g = Mix(dark, light, t.tone);
        // Lit from the upper right, with leafy noise.
        const float lit = ((x - ccx) - (y - ccy)) / (2.0f * r);
        g = Scale(g, 0.9f + 0.35f * lit + 0.3f * (Fbm(x / 7.0f, y / 7.0f, 51u, 3) - 0.5f));
        return g;
    }

    float W, H, k;
    std::vector<House> houses_;
    std::vector<Tree> trees_;
};

}  // namespace

int main(int argc, char** argv) {
    picture_tool::Options o = DefaultOptions();
    if (!picture_tool::ParseArgs(argc, argv, o, 64, 64, 8192)) {
        std::fprintf(stderr, "usage: make_puzzle_picture [--out PATH] [--width W] [--height H]\n");
        // Bad arguments end the run before anything is painted or written.
        return 2;
    }
    platform::Texture t(o.width, o.height);
    t.set_name("level1");
    const Village scene(static_cast<float>(o.width), static_cast<float>(o.height));
    picture_tool::PaintSupersampled(t, 3, [&](float px, float py) { return scene.At(px, py); });
    // The result of saving becomes the exit status.
    return picture_tool::Save("make_puzzle_picture", o, t);
}
