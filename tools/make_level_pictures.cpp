// Paints the pictures of levels 2 to 8, one painted landscape each, so every level looks
// different and each part of a picture has shapes and colours of its own:
//   2 a harbour at sunset: lighthouse, pier and sailing boats on a glowing sea
//   3 a mountain lake: snowy peaks, pine woods and their reflection in still water
//   4 an autumn road through a wood of red, orange and yellow trees
//   5 a desert at noon: dunes, a red mesa, cacti and a camel caravan
//   6 a city at night: moon, stars, lit windows and a river with a bridge
//   7 a winter village: snowy roofs, smoking chimneys, fir trees and falling snow
//   8 a coral reef: rays of light, corals, sea weed, fish and a turtle
// Deterministic: the same arguments always give the same pictures.
//
//   make_level_pictures [--folder DIR] [--width W] [--height H] [--level N]
//
// Without --folder it writes assets/pictures/levelN.png in the source tree.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/math.h"
#include "core/texture.h"
#include "tools/picture_tool.h"

namespace {

using picture_tool::Fbm;
using picture_tool::Hash01;
using picture_tool::Mix;
using platform::Color;

constexpr float kPi = 3.14159265f;

float Sq(float v) {
    return v * v;
}
float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
Color Rgb(float r, float g, float b) {
    return {r, g, b, 1.0f};
}
// Scales the brightness. The clamp lets callers pass a k above 1 for highlights, and the alpha of
// c is replaced by 1.
Color Shade(const Color& c, float k) {
    return {Clamp01(c.r * k), Clamp01(c.g * k), Clamp01(c.b * k), 1.0f};
}
bool InEllipse(float x, float y, float cx, float cy, float rx, float ry) {
    return Sq((x - cx) / rx) + Sq((y - cy) / ry) <= 1.0f;
}
// Each side value is a cross product whose sign tells on which side of an edge the point lies. The
// point is inside when no two signs disagree, so the corners may be given in either winding order,
// and a point on an edge, with value 0, is inside.
bool InTriangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    auto side = [&](float px, float py, float qx, float qy) {
        return (qx - px) * (y - py) - (qy - py) * (x - px);
    };
    const float d1 = side(ax, ay, bx, by), d2 = side(bx, by, cx, cy), d3 = side(cx, cy, ax, ay);
    const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}
// A fir tree standing at (x0, base), h high, in picture units (u across, v down).
bool InFir(float u, float v, float x0, float base, float h) {
    if (v > base || v < base - h)
        return false;
    if (std::fabs(u - x0) < h * 0.04f && v > base - h * 0.18f)
        return true;                                 // trunk
    // The crown takes the upper 82% of the height and the trunk the lower 18%, so t reaches 1 just
    // where the trunk begins. Change both numbers together, or a gap or an overlap appears.
    const float t = (v - (base - h)) / (h * 0.82f);  // 0 at the tip
    if (t > 1.0f)
        return false;
    // Three tiers, each wider at its foot.
    const float tier = std::fmod(t * 3.0f, 1.0f);
    // Half the width at this height. The last factor climbs from 0.55 to 1 within a tier and then
    // drops back, which makes the jagged outline: at t = 1/3 the half width falls from about 0.173
    // h to 0.095 h.
    const float width = h * (0.10f + 0.22f * t) * (0.55f + 0.45f * tier);
    return std::fabs(u - x0) < width;
}
// Height of a wavy line at u; noise of 0.5 gives exactly base, and a smaller v is higher up. The
// noise row is fixed at 0.5, so the result depends on u alone, and a caller repeating the same
// arguments gets the same line. The village and the reef use that to stand things on their ground.
float Ridge(float u, float base, float amp, uint32_t seed, float freq) {
    return base + amp * (Fbm(u * freq, 0.5f, seed, 5) - 0.5f) * 2.0f;
}

// u across (0..1), v down (0..1); aspect = width / height.
using Painter = std::function<Color(float u, float v, float aspect)>;

// Works out one point of the picture with no state kept between calls. Later tests paint over the
// colour found so far, so the order of the blocks runs from back to front, and moving one changes
// what hides what. The other painters work the same way.
Color Harbour(float u, float v, float aspect) {
    const float horizon = 0.55f;
    Color c;
    if (v < horizon) {
        const float t = v / horizon;
        c = Mix(Rgb(0.28f, 0.20f, 0.45f), Rgb(0.98f, 0.55f, 0.30f), std::pow(t, 1.4f));
        // The warm band starts at t = 0.85 and reaches a weight of 0.9 at the horizon; higher up
        // the clamp turns the negative weight into 0.
        c = Mix(c, Rgb(1.0f, 0.85f, 0.45f), Clamp01((t - 0.85f) * 6.0f));
        // Long sunset clouds.
        const float band = Fbm(u * 3.0f, v * 18.0f, 31u, 4);
        // The weight counts from the same 0.60 as the threshold, so a cloud fades in from nothing
        // at its edge: noise of 0.70 gives 0.4.
        if (band > 0.60f && v < 0.42f)
            c = Mix(c, Rgb(0.85f, 0.38f, 0.42f), (band - 0.60f) * 4.0f);
        // The sun half set on the horizon, with its glow.
        const float d = std::sqrt(Sq((u - 0.62f) * aspect) + Sq(v - horizon));
        // The horizontal distance is multiplied by the aspect so that the sun is round in pixels.
        // This branch ends at the horizon, which cuts off its lower half. The glow starts at 0.6
        // on the rim and fades to about 0.24 at a distance of 0.19.
        if (d < 0.09f)
            c = Mix(Rgb(1.0f, 0.95f, 0.65f), Rgb(1.0f, 0.72f, 0.30f), d / 0.09f);
        else
            c = Mix(c, Rgb(1.0f, 0.80f, 0.45f), 0.6f * std::exp(-(d - 0.09f) * 9.0f));
        // A headland on the left.
        const float land = Ridge(u, 0.47f, 0.03f, 7u, 3.0f) + Sq(std::max(0.0f, u - 0.18f)) * 2.2f;
        // The squared term in land bends the slope down to the sea right of u = 0.18: at u = 0.38
        // it adds 0.088, which takes the mean height of 0.47 to 0.558, below the horizon.
        if (v > land && u < 0.40f)
            c = Mix(Rgb(0.20f, 0.16f, 0.22f), Rgb(0.32f, 0.24f, 0.26f), Fbm(u * 30, v * 30, 3u, 3));
        // The lighthouse: red and white bands, lamp, roof and its beam.
        const float lx = 0.13f;
        // The beam starts as a point at the lamp and widens with distance while its axis rises a
        // little: at u = 0.63 the axis is at v = 0.165 and the half height is 0.025. It comes
        // before the tower so that the tower covers its root.
        if (u > lx && v < 0.25f && std::fabs(v - 0.205f + (u - lx) * 0.08f) < (u - lx) * 0.05f)
            c = Mix(c, Rgb(1.0f, 0.95f, 0.7f), 0.35f);
        if (v > 0.22f && v < 0.47f && std::fabs(u - lx) < 0.018f + (v - 0.22f) * 0.03f) {
            // Bands are 0.045 high and counted from the top of the tower, beginning with a white
            // one; the height of 0.25 holds five and a half of them.
            const bool stripe = static_cast<int>((v - 0.22f) / 0.045f) % 2 == 0;
            c = stripe ? Rgb(0.92f, 0.90f, 0.86f) : Rgb(0.78f, 0.18f, 0.16f);
            c = Shade(c, u > lx ? 0.85f : 1.0f);
        }
        if (v > 0.19f && v <= 0.22f && std::fabs(u - lx) < 0.022f)
            c = Rgb(1.0f, 0.93f, 0.55f);
        if (InTriangle(u, v, lx - 0.026f, 0.19f, lx + 0.026f, 0.19f, lx, 0.155f))
            c = Rgb(0.25f, 0.12f, 0.12f);
    } else {
        // Sea: darker in front, a glittering path under the sun.
        const float t = (v - horizon) / (1.0f - horizon);
        c = Mix(Rgb(0.85f, 0.50f, 0.38f), Rgb(0.10f, 0.14f, 0.30f), std::pow(t, 0.6f));
        // Dividing by 0.3 + t stretches the waves toward the viewer. Leaving the noise aside, one
        // wave is about 0.0024 high at the horizon and 0.044 at the bottom edge, which gives the
        // sea its depth.
        const float wave = std::sin(v * 260.0f / (0.3f + t) + Fbm(u * 12, v * 40, 5u, 3) * 8.0f);
        // Centred on u = 0.62 like the sun, so both must move together. The width term grows from
        // 0.05 at the horizon to 0.30 in front.
        const float path = std::exp(-Sq((u - 0.62f) * aspect / (0.05f + t * 0.25f)));
        c = Mix(c, Rgb(1.0f, 0.85f, 0.50f), path * Clamp01(wave * 0.8f + 0.2f) * 0.8f);
        c = Shade(c, 0.95f + 0.08f * wave);
        // The pier on the right, on its posts.
        if (u > 0.70f && v > 0.66f && v < 0.69f)
            c = Rgb(0.30f, 0.20f, 0.14f);
        // Posts stand 0.04 apart from u = 0.72 to 1.00, so the last one is cut in half by the
        // picture's edge.
        for (int i = 0; i < 8; ++i) {
            const float px = 0.72f + static_cast<float>(i) * 0.04f;
            if (std::fabs(u - px) < 0.005f && v > 0.66f && v < 0.76f)
                c = Rgb(0.22f, 0.14f, 0.10f);
        }
    }
    // Sailing boats: hull on the water, white and striped sails above it.
    const std::array<std::array<float, 3>, 3> boats{
        {{0.30f, 0.70f, 1.0f}, {0.47f, 0.60f, 0.6f}, {0.86f, 0.84f, 1.3f}}};
    // Each row holds the mast's approximate u, the v of the hull's top edge and a scale. The loop
    // stands outside the sky and sea branches because a sail can cross the horizon: the second
    // boat's reaches up from 0.60 to 0.474. The hull narrows downward to 55% of its top width.
    for (const auto& b : boats) {
        const float w = 0.07f * b[2], hh = 0.028f * b[2];
        if (v > b[1] && v < b[1] + hh && std::fabs(u - b[0]) < w * (1.0f - (v - b[1]) / hh * 0.45f))
            c = Rgb(0.38f, 0.16f, 0.10f);
        const float mast = b[0] - 0.005f * b[2];
        if (std::fabs(u - mast) < 0.003f * b[2] && v < b[1] && v > b[1] - 0.22f * b[2])
            c = Rgb(0.25f, 0.18f, 0.12f);
        if (InTriangle(u, v, mast + 0.006f, b[1] - 0.01f, mast + 0.006f, b[1] - 0.21f * b[2],
                       mast + 0.06f * b[2], b[1] - 0.01f)) {
            // The scale test leaves the stripes to the third boat, the one of scale 1.3; its
            // stripes are 0.039 high, counted up from the hull.
            const bool stripe = b[2] > 1.1f && static_cast<int>((b[1] - v) / (0.03f * b[2])) % 2;
            c = stripe ? Rgb(0.20f, 0.40f, 0.70f) : Rgb(0.98f, 0.92f, 0.84f);
        }
        if (InTriangle(u, v, mast - 0.006f, b[1] - 0.01f, mast - 0.006f, b[1] - 0.17f * b[2],
                       mast - 0.045f * b[2], b[1] - 0.01f))
            c = Rgb(0.94f, 0.84f, 0.74f);
    }
    return c;
}

Color MountainLake(float u, float v, float aspect) {
    Color c = Mix(Rgb(0.20f, 0.45f, 0.85f), Rgb(0.75f, 0.88f, 0.98f), v / 0.45f);
    const float cloud = Fbm(u * 4.0f * aspect, v * 8.0f, 41u, 5);
    if (v < 0.3f && cloud > 0.55f)
        c = Mix(c, Rgb(1.0f, 1.0f, 1.0f), (cloud - 0.55f) * 3.5f);
    const float shore = 0.62f;
    // Returns the colour of the land at a point, or nullopt where the sky shows. It takes its own
    // coordinates instead of the painter's u and v because it is called twice: directly above the
    // shore and with mirrored, shifted coordinates for the water.
    auto land = [&](float uu, float vv) -> std::optional<Color> {
        // Peaks: sharp ridge lines with snow on top and rock below.
        const float peaks = 0.16f + 0.22f * std::fabs(std::sin(uu * kPi * 2.3f + 0.4f)) +
                            0.05f * Fbm(uu * 9.0f, 0.3f, 13u, 4);
        // Larger v is lower, so the summits lie where the sine passes through 0. The absolute
        // value gives a sharp point there and round valleys between.
        if (vv > peaks) {
            const float snowLine = peaks + 0.07f + 0.04f * Fbm(uu * 25, vv * 25, 17u, 3);
            // The product of sine and cosine has the sign of the slope of the ridge line. It is
            // positive where the ridge descends to the right, so the right flank of every peak is
            // the lit one.
            const bool sunny =
                std::sin(uu * kPi * 2.3f + 0.4f) * std::cos(uu * kPi * 2.3f + 0.4f) > 0;
            Color rock = Mix(Rgb(0.42f, 0.42f, 0.50f), Rgb(0.30f, 0.30f, 0.38f),
                             Fbm(uu * 40, vv * 40, 19u, 3));
            Color snow = sunny ? Rgb(0.97f, 0.97f, 1.0f) : Rgb(0.78f, 0.83f, 0.93f);
            Color m = vv < snowLine ? snow : Shade(rock, sunny ? 1.1f : 0.85f);
            // Green slopes and pine woods toward the water.
            const float woods = Ridge(uu, 0.47f, 0.04f, 23u, 5.0f);
            if (vv > woods) {
                // The wood is cut into 90 columns with one tree in each. The hashes use the column
                // number, so a whole tree shares one height and one green. The floor keeps local
                // within 0..1 even for the slightly negative uu that the ripple can produce at the
                // left edge.
                const float cell = std::floor(uu * 90.0f);
                const float top = woods - 0.03f * Hash01(static_cast<int>(cell), 0, 29u);
                const float local = uu * 90.0f - cell;
                // The outline is a point in the middle of the column and lies 0.03 lower at its
                // edges; in the notches between trees the rock or snow chosen above stays visible.
                const bool tree = vv > top + std::fabs(local - 0.5f) * 0.06f;
                Color g = Mix(Rgb(0.10f, 0.30f, 0.16f), Rgb(0.20f, 0.42f, 0.20f),
                              Hash01(static_cast<int>(cell), 1, 31u));
                m = tree ? Shade(g, 0.8f + 0.3f * local) : m;
                if (vv > 0.56f)
                    m = Mix(Rgb(0.30f, 0.50f, 0.22f), Rgb(0.55f, 0.62f, 0.30f),
                            Fbm(uu * 30, vv * 30, 37u, 3));
            }
            return m;
        }
        return std::nullopt;
    };
    if (v < shore) {
        if (auto m = land(u, v))
            c = *m;
    } else {
        // Still water: the mirrored landscape, darkened and rippled.
        const float mirrored = 2.0f * shore - v;
        // Shifts the lookup sideways by at most 0.004, which makes the mirrored outlines waver
        // while the shore line itself stays straight.
        const float ripple = 0.004f * std::sin(v * 400.0f + Fbm(u * 20, v * 60, 43u, 2) * 6.0f);
        Color r = Mix(Rgb(0.20f, 0.45f, 0.85f), Rgb(0.75f, 0.88f, 0.98f), mirrored / 0.45f);
        if (auto m = land(u + ripple, mirrored))
            r = *m;
        // The water's own colour gains weight from 0 at the shore to about 0.46 at the bottom, so
        // the reflection is clearest close to the land.
        c = Mix(Shade(r, 0.78f), Rgb(0.10f, 0.25f, 0.35f), (v - shore) * 1.2f);
        // A rowing boat and a wooden jetty.
        if (InEllipse(u, v, 0.40f, 0.76f, 0.05f, 0.012f) && v > 0.76f - 0.004f)
            c = Rgb(0.55f, 0.25f, 0.12f);
        if (u < 0.26f && u > 0.05f && v > 0.83f && v < 0.86f)
            c = Mix(Rgb(0.50f, 0.36f, 0.22f), Rgb(0.40f, 0.28f, 0.16f), std::fmod(u * 60.0f, 1.0f));
    }
    // Reeds in the front corners.
    for (int i = 0; i < 40; ++i) {
        // The first twenty reeds fall in the leftmost 0.16 of the width and the other twenty in
        // the rightmost 0.16. The bend is 0 at the tip and grows downward.
        const float x = (i < 20 ? 0.0f : 0.84f) + Hash01(i, 2, 47u) * 0.16f;
        const float top = 0.80f + Hash01(i, 3, 47u) * 0.12f;
        const float bend = (v - top) * (Hash01(i, 4, 47u) - 0.5f) * 0.3f;
        if (v > top && std::fabs(u - x - bend) < 0.002f)
            c = Rgb(0.35f, 0.45f, 0.15f);
    }
    return c;
}

Color AutumnRoad(float u, float v, float aspect) {
    Color c = Mix(Rgb(0.55f, 0.72f, 0.92f), Rgb(0.95f, 0.88f, 0.75f), v / 0.5f);
    // Ground: a meadow of fallen leaves, a road narrowing to the vanishing point.
    const float horizon = 0.52f;
    if (v > horizon) {
        const float t = (v - horizon) / (1.0f - horizon);
        const float leaves = Fbm(u * 60.0f, v * 90.0f, 53u, 3);
        c = Mix(Rgb(0.62f, 0.40f, 0.12f), Rgb(0.80f, 0.30f, 0.10f), leaves);
        c = Mix(c, Rgb(0.45f, 0.50f, 0.18f), Clamp01(Fbm(u * 8, v * 8, 59u, 3) - 0.4f));
        // The road's half width goes from 0.01 at the horizon to 0.43 at the bottom. Its centre
        // starts at 0.5, swings right by up to 0.06 about halfway down and comes back to nearly
        // 0.51.
        const float half = 0.01f + t * 0.42f;
        const float centre = 0.5f + 0.06f * std::sin(t * 3.0f);
        if (std::fabs(u - centre) < half) {
            c = Mix(Rgb(0.45f, 0.42f, 0.40f), Rgb(0.36f, 0.34f, 0.33f),
                    Fbm(u * 80, v * 80, 61u, 2));
            if (std::fabs(u - centre) < half * 0.02f + 0.001f &&
                std::fmod(std::log(t + 0.05f) * 9.0f, 1.0f) > 0.5f)
                c = Rgb(0.95f, 0.92f, 0.80f);
            if (Hash01(static_cast<int>(u * 300), static_cast<int>(v * 300), 67u) > 0.985f)
                c = Rgb(0.90f, 0.45f, 0.10f);  // a leaf on the road
        }
    }
    // Trees on both sides: trunks and round crowns, larger toward the viewer.
    for (int i = 0; i < 22; ++i) {
        // Trees come in pairs, one on each side at the same depth. The depth grows with i, so
        // nearer trees are painted later and cover those behind them.
        const bool left = i % 2 == 0;
        const float depth = static_cast<float>(i / 2) / 10.0f;  // 0 far .. 1 near
        // Squaring the depth crowds the far trees near the horizon: the base is at 0.54 for depth
        // 0, 0.64 for 0.5 and 0.94 for 1.
        const float base = horizon + 0.02f + depth * depth * 0.40f;
        const float side = 0.06f + depth * 0.42f + Hash01(i, 1, 71u) * 0.03f;
        const float x = left ? 0.5f - side : 0.5f + side;
        const float r = (0.035f + depth * 0.11f);
        const float trunkW = r * 0.16f;
        if (std::fabs(u - x) < trunkW && v < base && v > base - r * 2.4f)
            c = Shade(Rgb(0.32f, 0.22f, 0.16f), std::fabs(u - x) / trunkW < 0.4f ? 1.1f : 0.8f);
        // The crown's centre is 2.6 r above the foot, so its lower rim is near 1.6 r. The trunk
        // reaches up to 2.4 r and is painted first, which hides its end inside the leaves.
        const float cy = base - r * 2.6f;
        // Noise added to the distance makes the crown's edge ragged. The seed includes i, so the
        // trees do not share one outline.
        const float wobble = 0.2f * (Fbm(u * 30.0f, v * 30.0f, 73u + i, 3) - 0.5f);
        const float d = std::sqrt(Sq((u - x) * aspect / r * 0.75f) + Sq((v - cy) / r)) + wobble;
        if (d < 1.0f) {
            static const std::array<Color, 4> kLeaves{
                {Rgb(0.85f, 0.25f, 0.10f), Rgb(0.95f, 0.55f, 0.12f), Rgb(0.95f, 0.78f, 0.20f),
                 Rgb(0.70f, 0.15f, 0.12f)}};
            // The index steps through 0, 3, 2, 1 and repeats, so trees that follow one another in
            // the loop differ in colour.
            Color leaf = kLeaves[static_cast<size_t>(i * 7 % 4)];
            c = Shade(leaf, 1.15f - 0.35f * Clamp01((v - cy) / r + 0.3f) -
                                0.2f * Fbm(u * 90, v * 90, 79u, 2));
        }
    }
    return c;
}

Color Desert(float u, float v, float aspect) {
    Color c = Mix(Rgb(0.30f, 0.55f, 0.90f), Rgb(0.90f, 0.90f, 0.85f), std::pow(v / 0.5f, 1.5f));
    const float sd = std::sqrt(Sq((u - 0.80f) * aspect) + Sq(v - 0.12f));
    // The clamp gives a plain disc out to a distance of 0.025, then a halo that reaches 0 at 0.15.
    c = Mix(c, Rgb(1.0f, 1.0f, 0.9f), Clamp01(1.2f - sd * 8.0f));
    // A flat-topped red mesa far away.
    const float mesaTop = 0.36f, mesaL = 0.12f, mesaR = 0.42f;
    if (v > mesaTop && v < 0.50f && u > mesaL - (v - mesaTop) * 0.8f &&
        u < mesaR + (v - mesaTop) * 0.8f) {
        const float layer = std::sin(v * 160.0f + Fbm(u * 10, v * 10, 83u, 2) * 3.0f);
        c = Shade(Rgb(0.78f, 0.38f, 0.22f), 0.9f + 0.1f * layer + (u > 0.33f ? -0.12f : 0.0f));
    }
    // Dunes: layered curved sand, sunlit on one side.
    const std::array<std::array<float, 3>, 4> dunes{
        {{0.48f, 1.5f, 0.0f}, {0.58f, 2.2f, 1.7f}, {0.70f, 1.6f, 3.1f}, {0.84f, 1.2f, 4.6f}}};
    // Rows hold the mean height, the frequency and the phase of a crest, ordered from far to near.
    // Each dune fills everything below its crest, so the next one must come later to lie in front.
    for (size_t i = 0; i < dunes.size(); ++i) {
        const auto& d = dunes[i];
        const float crest = d[0] + 0.05f * std::sin(u * kPi * d[1] + d[2]);
        if (v > crest) {
            // The cosine has the sign of the crest's slope. With v pointing down, a positive value
            // means the dune falls to the right, and that side is brightened.
            const float slope = std::cos(u * kPi * d[1] + d[2]);
            const Color sand = Mix(Rgb(0.93f, 0.76f, 0.48f), Rgb(0.80f, 0.55f, 0.30f),
                                   static_cast<float>(i) * 0.18f);
            c = Shade(sand, 1.0f + 0.16f * slope + 0.06f * (Fbm(u * 50, v * 200, 89u, 2) - 0.5f));
        }
    }
    // Camels in a line on the far dune: bodies, humps, legs.
    for (int i = 0; i < 4; ++i) {
        const float cx = 0.50f + static_cast<float>(i) * 0.055f;
        // Repeats the wave of the second dune, 0.58 + 0.05 * sin(...), at the camel's own cx. The
        // body's centre lies 0.025 above the crest and the legs reach 0.024 below the centre, so
        // the feet just about touch the sand. A change to that dune's row has to be made here too.
        const float cy = 0.585f + 0.05f * std::sin(cx * kPi * 2.2f + 1.7f) - 0.03f;
        const float s = 0.012f;
        // The factor 1.33 / aspect is about 1 at the default 1024 x 768 and shrinks on wider
        // pictures, so the body keeps its proportions in pixels. Other shapes below use the same
        // factor.
        if (InEllipse(u, v, cx, cy, s * 1.6f / aspect * 1.33f, s) ||
            InEllipse(u, v, cx, cy - s * 0.8f, s * 0.6f, s * 0.7f) ||
            (std::fabs(u - cx - s * 1.5f) < 0.002f && v < cy && v > cy - s * 1.6f) ||
            InEllipse(u, v, cx + s * 1.8f, cy - s * 1.7f, s * 0.5f, s * 0.35f) ||
            ((std::fabs(u - cx + s) < 0.0018f || std::fabs(u - cx - s) < 0.0018f) && v > cy &&
             v < cy + s * 2.0f))
            c = Rgb(0.35f, 0.24f, 0.16f);
    }
    // Saguaro cacti in front.
    const std::array<std::array<float, 3>, 3> cacti{
        {{0.12f, 0.95f, 0.30f}, {0.86f, 0.98f, 0.36f}, {0.30f, 0.80f, 0.16f}}};
    for (const auto& k : cacti) {
        const float x = k[0], base = k[1], h = k[2], w = h * 0.09f;
        Color green = Mix(Rgb(0.22f, 0.45f, 0.22f), Rgb(0.35f, 0.58f, 0.28f),
                          0.5f + 0.5f * std::sin((u - x) / w * kPi * 2.0f));
        // An upright bar with a rounded top. Half is measured across, so it is multiplied by the
        // aspect to become a height, and the 0.5 flattens the cap. Inside the cap's height the
        // ellipse decides; below it the plain bar does.
        auto column = [&](float cx, float top, float bottom, float half) {
            return std::fabs(u - cx) < half && v < bottom && v > top &&
                   (v > top + half * aspect * 0.5f ||
                    InEllipse(u, v, cx, top + half * aspect * 0.5f, half, half * aspect * 0.5f));
        };
        // The trunk, then the left and right arms standing 2 w to either side, then the two short
        // bars that join them to the trunk. Each bar crosses just above the lower end of its arm,
        // at 0.42 h and 0.57 h.
        if (column(x, base - h, base, w / aspect * 1.33f) ||
            column(x - w * 2.0f, base - h * 0.75f, base - h * 0.40f, w * 0.7f / aspect * 1.33f) ||
            column(x + w * 2.0f, base - h * 0.85f, base - h * 0.55f, w * 0.7f / aspect * 1.33f) ||
            (std::fabs(v - (base - h * 0.42f)) < w * 0.5f && u > x - w * 2.0f && u < x) ||
            (std::fabs(v - (base - h * 0.57f)) < w * 0.5f && u < x + w * 2.0f && u > x))
            c = green;
    }
    return c;
}

Color NightCity(float u, float v, float aspect) {
    Color c = Mix(Rgb(0.02f, 0.03f, 0.12f), Rgb(0.18f, 0.14f, 0.32f), v / 0.6f);
    if (Hash01(static_cast<int>(u * 700), static_cast<int>(v * 500), 97u) > 0.996f && v < 0.45f)
        c = Rgb(1.0f, 1.0f, 0.92f);
    const float md = std::sqrt(Sq((u - 0.18f) * aspect) + Sq(v - 0.15f));
    if (md < 0.07f) {
        c = Mix(Rgb(0.98f, 0.96f, 0.85f), Rgb(0.82f, 0.80f, 0.72f), Fbm(u * 40, v * 40, 101u, 3));
        // A second disc, slightly smaller and moved up and to the right, darkens the moon to 15%
        // of its colour; what it leaves uncovered is the crescent.
        if (std::sqrt(Sq((u - 0.205f) * aspect) + Sq(v - 0.135f)) < 0.065f)
            c = Mix(Rgb(0.02f, 0.03f, 0.12f), c, 0.15f);  // a crescent
    } else {
        c = Mix(c, Rgb(0.55f, 0.55f, 0.70f), 0.35f * std::exp(-(md - 0.07f) * 10.0f));
    }
    const float river = 0.72f;
    // Returns the colour of a building at a point or nullopt beside and above them. Like the
    // lake's landscape it is called a second time, with mirrored coordinates, for the river.
    auto skyline = [&](float uu, float vv) -> std::optional<Color> {
        // Buildings of varying width and height; lit windows in a grid.
        float x = 0.0f;
        // Each building starts where the previous one ended plus a gap of 0.004, so the walk has
        // to begin at the left edge for every point. Widths are at least 0.03, so forty steps
        // cover 1.36 and the row cannot stop short of the right edge.
        for (int i = 0; i < 40 && x < 1.0f; ++i) {
            const float w = 0.03f + Hash01(i, 5, 103u) * 0.05f;
            const float top = 0.30f + Hash01(i, 6, 103u) * 0.30f - (i == 17 ? 0.18f : 0.0f);
            if (uu >= x && uu < x + w && vv > top && vv < river) {
                const Color wall =
                    Mix(Rgb(0.08f, 0.08f, 0.14f), Rgb(0.16f, 0.14f, 0.22f), Hash01(i, 7, 103u));
                // The number of window columns is whole, from 6 for a width of 0.03 to 10 for one
                // of 0.08, so the grid starts and ends with the wall. Rows are 1/90 of the
                // picture's height.
                const float wx = (uu - x) / w * (4.0f + std::floor(w * 80.0f));
                const float wy = (vv - top) * 90.0f;
                const bool window = std::fmod(wx, 1.0f) > 0.3f && std::fmod(wx, 1.0f) < 0.75f &&
                                    std::fmod(wy, 1.0f) > 0.35f && std::fmod(wy, 1.0f) < 0.8f;
                // The hash uses the whole parts of wx and wy, so all points of one window agree on
                // whether it is lit. The multiple of i gives neighbouring buildings different
                // patterns.
                const bool lit =
                    Hash01(static_cast<int>(wx) + i * 31, static_cast<int>(wy), 107u) > 0.45f;
                if (window && lit && vv > top + 0.01f)
                    return Mix(Rgb(1.0f, 0.82f, 0.40f), Rgb(0.95f, 0.95f, 0.75f),
                               Hash01(static_cast<int>(wx), static_cast<int>(wy) + i, 109u));
                if (i == 17 && std::fabs(uu - x - w / 2) < 0.002f && vv < top + 0.001f)
                    return Rgb(0.9f, 0.2f, 0.2f);
                return wall;
            }
            // The tall tower's spire.
            if (i == 17 && std::fabs(uu - x - w / 2) < 0.003f && vv > top - 0.08f && vv <= top)
                return Rgb(0.12f, 0.12f, 0.18f);
            x += w + 0.004f;
        }
        return std::nullopt;
    };
    if (v < river) {
        if (auto b = skyline(u, v))
            c = *b;
    } else {
        const float mirrored = 2.0f * river - v;
        const float ripple = 0.006f * std::sin(v * 500.0f + Fbm(u * 30, v * 50, 113u, 2) * 5.0f);
        // Unlike the lake, the river does not mirror the sky: where the skyline returns nothing,
        // this dark blue remains.
        Color r = Rgb(0.03f, 0.04f, 0.12f);
        if (auto b = skyline(u + ripple, mirrored))
            r = *b;
        c = Mix(Shade(r, 0.55f), Rgb(0.02f, 0.03f, 0.08f), (v - river) * 2.0f);
    }
    // An arched bridge with lamps across the river.
    const float deck = 0.69f;
    if (v > deck && v < deck + 0.018f)
        c = Rgb(0.20f, 0.16f, 0.18f);
    for (int i = 0; i < 5; ++i) {
        const float ax = 0.1f + static_cast<float>(i) * 0.2f;
        const float archTop = deck + 0.018f;
        // Below 1 the point is in the arch's opening, a half ellipse 0.18 wide standing on v =
        // 0.80. The masonry is what remains of a 0.2 wide block around it. The spans join from u =
        // 0.1 rightward, and the last one runs past the edge.
        const float d = Sq((u - ax - 0.1f) / 0.09f) + Sq((v - 0.80f) / (0.80f - archTop));
        if (v > archTop && v < 0.80f && d > 1.0f && std::fabs(u - ax - 0.1f) < 0.1f)
            c = Rgb(0.18f, 0.14f, 0.16f);
        const float lx = ax + 0.1f;
        if (std::fabs(u - lx) < 0.0025f && v < deck && v > deck - 0.05f)
            c = Rgb(0.15f, 0.15f, 0.18f);
        const float ld = std::sqrt(Sq((u - lx) * aspect) + Sq(v - (deck - 0.055f)));
        if (ld < 0.008f)
            c = Rgb(1.0f, 0.9f, 0.55f);
        else if (ld < 0.05f)
            c = Mix(c, Rgb(1.0f, 0.8f, 0.45f), 0.3f * (1.0f - ld / 0.05f));
    }
    return c;
}

Color WinterVillage(float u, float v, float aspect) {
    Color c = Mix(Rgb(0.55f, 0.65f, 0.82f), Rgb(0.88f, 0.86f, 0.90f), v / 0.5f);
    const float hills = Ridge(u, 0.46f, 0.05f, 127u, 2.5f);
    if (v > hills)
        c = Mix(Rgb(0.85f, 0.88f, 0.95f), Rgb(0.97f, 0.98f, 1.0f), Fbm(u * 6, v * 6, 131u, 4));
    // Far fir woods on the hills.
    for (int i = 0; i < 60; ++i) {
        const float x = Hash01(i, 1, 137u);
        // Uses the same Ridge arguments as the hills above, taken at the tree's own x, so every
        // foot lies 0.02 to 0.06 below the crest. If the two calls drift apart, the trees float or
        // sink.
        const float base = Ridge(x, 0.46f, 0.05f, 127u, 2.5f) + 0.02f + Hash01(i, 2, 137u) * 0.04f;
        if (InFir(u, v, x, base, 0.06f + Hash01(i, 3, 137u) * 0.04f))
            c = Mix(Rgb(0.18f, 0.30f, 0.30f), Rgb(0.70f, 0.78f, 0.85f), 0.3f);
    }
    // Houses with snow on their roofs, lit windows and smoking chimneys.
    const std::array<std::array<float, 4>, 5> houses{{{0.12f, 0.74f, 0.10f, 0.0f},
                                                      {0.30f, 0.70f, 0.08f, 1.0f},
                                                      {0.50f, 0.76f, 0.12f, 2.0f},
                                                      {0.70f, 0.69f, 0.08f, 3.0f},
                                                      {0.88f, 0.75f, 0.10f, 4.0f}}};
    static const std::array<Color, 5> kWalls{{Rgb(0.70f, 0.25f, 0.20f), Rgb(0.85f, 0.70f, 0.45f),
                                              Rgb(0.45f, 0.30f, 0.22f), Rgb(0.30f, 0.45f, 0.60f),
                                              Rgb(0.80f, 0.55f, 0.30f)}};
    for (const auto& h : houses) {
        // Rows hold the centre, the foot, the width and an index into kWalls. Multiplying by the
        // aspect turns a width into a height, so a wall is 0.6 times as high as wide in pixels
        // whatever the picture's shape.
        const float x = h[0], base = h[1], w = h[2], wallH = w * 0.8f * aspect * 0.75f;
        const Color wall = kWalls[static_cast<size_t>(h[3])];
        const float top = base - wallH;
        if (std::fabs(u - x) < w / 2 && v < base && v > top) {
            c = Shade(wall, u > x + w * 0.2f ? 0.85f : 1.0f);
            // Divides the wall into three bays and puts a window in the middle 40% of each.
            const float wx = std::fmod((u - x + w / 2) / w * 3.0f, 1.0f);
            if (wx > 0.3f && wx < 0.7f && v > top + wallH * 0.25f && v < top + wallH * 0.55f)
                c = Rgb(1.0f, 0.85f, 0.45f);
        }
        const float roofTop = top - wallH * 0.7f;
        if (InTriangle(u, v, x - w * 0.62f, top, x + w * 0.62f, top, x, roofTop)) {
            // 0 at the ridge and 1 at the eaves: the upper three quarters are snow, and the last
            // quarter shows the roof itself.
            const float depth = (v - roofTop) / (top - roofTop);
            c = depth < 0.75f ? Rgb(0.97f, 0.98f, 1.0f) : Rgb(0.40f, 0.20f, 0.16f);
        }
        const float cx = x + w * 0.25f;
        // The chimney is painted after the roof and starts low enough to overlap it, so no gap
        // shows between them on the sloping side.
        if (std::fabs(u - cx) < w * 0.06f && v < top - wallH * 0.15f && v > top - wallH * 0.75f)
            c = Rgb(0.35f, 0.22f, 0.18f);
        // Smoke curling up from the chimney.
        const float rise = (top - wallH * 0.75f) - v;
        // The plume widens as it rises, and its weight falls to 0 at a rise of 0.25, just where
        // this test ends it, so there is no visible cut. The house index in the sine gives each
        // plume its own curl.
        if (rise > 0.0f && rise < 0.25f) {
            const float sx = cx + 0.02f * std::sin(rise * 25.0f + h[3]);
            const float d = std::fabs(u - sx) / (0.006f + rise * 0.06f);
            if (d < 1.0f)
                c = Mix(c, Rgb(0.85f, 0.85f, 0.88f), (1.0f - d) * (1.0f - rise * 4.0f) * 0.8f);
        }
    }
    // Big firs in front and a snowman.
    const std::array<std::array<float, 3>, 4> firs{
        {{0.04f, 1.0f, 0.45f}, {0.22f, 0.95f, 0.32f}, {0.78f, 0.97f, 0.36f}, {0.96f, 1.0f, 0.50f}}};
    for (const auto& f : firs) {
        if (InFir(u, v, f[0], f[1], f[2])) {
            // Repeats the tier formula of InFir and whitens the top 18% of each tier. The 0.82 and
            // the three tiers must match that function, or the snow slips off the steps of the
            // outline.
            const bool snowTier =
                std::fmod((v - (f[1] - f[2])) / (f[2] * 0.82f) * 3.0f, 1.0f) < 0.18f;
            c = snowTier ? Rgb(0.95f, 0.97f, 1.0f) : Rgb(0.10f, 0.28f, 0.20f);
        }
    }
    if (InEllipse(u, v, 0.60f, 0.90f, 0.045f / aspect * 1.33f, 0.05f) ||
        InEllipse(u, v, 0.60f, 0.82f, 0.032f / aspect * 1.33f, 0.035f))
        c = Mix(Rgb(0.98f, 0.98f, 1.0f), Rgb(0.80f, 0.84f, 0.92f), Clamp01((u - 0.58f) * 20.0f));
    if (InEllipse(u, v, 0.61f, 0.815f, 0.004f, 0.004f))
        c = Rgb(0.95f, 0.45f, 0.10f);
    if (std::fabs(v - 0.845f) < 0.006f && std::fabs(u - 0.60f) < 0.03f)
        c = Rgb(0.80f, 0.10f, 0.12f);  // scarf
    // Falling snow.
    const float flake = Hash01(static_cast<int>(u * 220), static_cast<int>(v * 165), 139u);
    // The picture is a grid of 220 x 165 cells, square at 4:3. A cell whose hash passes gets one
    // round flake with a radius of about 0.35 of a cell. This comes last so that the snow falls in
    // front of everything.
    if (flake > 0.985f) {
        const float fx = std::fmod(u * 220.0f, 1.0f) - 0.5f,
                    fy = std::fmod(v * 165.0f, 1.0f) - 0.5f;
        if (fx * fx + fy * fy < 0.12f)
            c = Mix(c, Rgb(1, 1, 1), 0.85f);
    }
    return c;
}

Color CoralReef(float u, float v, float aspect) {
    Color c = Mix(Rgb(0.20f, 0.70f, 0.85f), Rgb(0.02f, 0.20f, 0.40f), std::pow(v, 0.8f));
    // Rays of sunlight from the surface.
    const float ray = std::sin((u - v * 0.3f) * 28.0f + Fbm(u * 4, 0.0f, 149u, 2) * 6.0f);
    // The ray's sine exceeds 0.7 by at most 0.3, so the light adds no more than 0.27 at the
    // surface and fades to nothing at the bottom.
    c = Mix(c, Rgb(0.70f, 0.95f, 1.0f), Clamp01(ray - 0.7f) * (1.0f - v) * 0.9f);
    // Sandy floor with ripples.
    const float floor = Ridge(u, 0.80f, 0.04f, 151u, 3.0f);
    if (v > floor)
        c = Shade(Mix(Rgb(0.85f, 0.78f, 0.58f), Rgb(0.60f, 0.58f, 0.50f), (v - floor) * 2.0f),
                  0.94f + 0.08f * std::sin(u * 140.0f + v * 30.0f));
    // Corals: branching fans and brain corals along the floor.
    for (int i = 0; i < 9; ++i) {
        const float x = 0.05f + static_cast<float>(i) * 0.11f + Hash01(i, 1, 157u) * 0.03f;
        // The floor's own Ridge arguments, taken at the coral's x, plus 0.02 to sink the foot into
        // the sand. The sea weed does the same with 0.03, so a change to the floor must reach all
        // three calls.
        const float base = Ridge(x, 0.80f, 0.04f, 151u, 3.0f) + 0.02f;
        static const std::array<Color, 4> kCoral{
            {Rgb(0.95f, 0.40f, 0.45f), Rgb(0.98f, 0.65f, 0.25f), Rgb(0.70f, 0.35f, 0.75f),
             Rgb(0.95f, 0.85f, 0.40f)}};
        const Color col = kCoral[static_cast<size_t>(i % 4)];
        if (i % 2 == 0) {
            // A fan: branches spreading up from the foot.
            const float dy = base - v;
            if (dy > 0 && dy < 0.22f) {
                // The angle is 0 straight up from the foot, and points of equal angle form a line
                // through it. Thresholding a sine of the angle therefore gives spreading branches,
                // and the noise makes them crooked. The outer ones are shorter: at 0.9 radians the
                // limit drops from 0.22 to 0.148.
                const float angle = std::atan2((u - x) * aspect, dy);
                const float branch = std::sin(angle * 9.0f + Fbm(u * 40, v * 40, 163u, 2) * 2.0f);
                if (std::fabs(angle) < 0.9f && branch > 0.55f &&
                    dy < 0.22f - std::fabs(angle) * 0.08f)
                    c = Shade(col, 0.8f + dy * 2.0f);
            }
        } else if (InEllipse(u, v, x, base - 0.04f, 0.06f / aspect * 1.33f, 0.06f)) {
            const float groove = std::sin((u * 120.0f) + std::sin(v * 90.0f) * 3.0f);
            c = Shade(col, 0.85f + 0.15f * groove);
        }
    }
    // Swaying sea weed.
    for (int i = 0; i < 14; ++i) {
        const float x = Hash01(i, 2, 167u);
        const float base = Ridge(x, 0.80f, 0.04f, 151u, 3.0f) + 0.03f;
        const float h = 0.15f + Hash01(i, 3, 167u) * 0.25f;
        // 0 at the foot and 1 at the tip. The stem thins from 0.0048 to 0.0008 on the way, and the
        // i in the sine puts each plant at a different point of its sway.
        const float t = (base - v) / h;
        if (t > 0 && t < 1 &&
            std::fabs(u - x - 0.02f * std::sin(t * 6.0f + i)) < 0.004f * (1.2f - t))
            c = Rgb(0.15f, 0.50f, 0.25f);
    }
    // Striped fish in a small school, and a big turtle.
    for (int i = 0; i < 7; ++i) {
        const float fx = 0.55f + Hash01(i, 4, 173u) * 0.35f, fy = 0.25f + Hash01(i, 5, 173u) * 0.3f;
        const float s = 0.022f;
        const bool body = InEllipse(u, v, fx, fy, s * 1.4f / aspect * 1.33f, s * 0.7f);
        // The tail is on the right and the eye on the left, so the fish swim left.
        const bool tail = InTriangle(u, v, fx + s * 1.0f, fy, fx + s * 1.8f, fy - s * 0.6f,
                                     fx + s * 1.8f, fy + s * 0.6f);
        if (body || tail) {
            // std::fmod keeps the sign of its first argument, so left of the centre a negative
            // remainder would always pass the < 0.35 test. Adding 10 keeps the argument positive,
            // as it never goes below about -3 on the fish, and leaves the pattern unchanged. The
            // turtle's shell lines use the same offset.
            const bool stripe = std::fmod((u - fx) / s * 2.0f + 10.0f, 1.0f) < 0.35f;
            c = stripe ? Rgb(0.98f, 0.98f, 0.95f) : Rgb(1.0f, 0.50f, 0.10f);
            if (InEllipse(u, v, fx - s * 0.9f, fy - s * 0.15f, s * 0.15f, s * 0.15f))
                c = Rgb(0.05f, 0.05f, 0.05f);
        }
    }
    const float tx = 0.28f, ty = 0.40f;
    if (InEllipse(u, v, tx, ty, 0.11f / aspect * 1.33f, 0.07f)) {
        const float cell = Fbm(u * 40, v * 40, 179u, 2);
        c = Mix(Rgb(0.35f, 0.40f, 0.20f), Rgb(0.55f, 0.50f, 0.25f), cell);
        if (std::fmod((u - tx) * 35.0f + 10.0f, 1.0f) < 0.08f ||
            std::fmod((v - ty) * 40.0f + 10.0f, 1.0f) < 0.08f)
            c = Rgb(0.25f, 0.28f, 0.15f);
    }
    if (InEllipse(u, v, tx - 0.11f, ty - 0.02f, 0.03f, 0.025f))
        c = Rgb(0.50f, 0.58f, 0.40f);
    if (InEllipse(u, v, tx - 0.05f, ty - 0.08f, 0.05f, 0.018f) ||
        InEllipse(u, v, tx + 0.05f, ty + 0.07f, 0.045f, 0.016f))
        c = Rgb(0.45f, 0.55f, 0.38f);
    // Bubbles rising.
    for (int i = 0; i < 25; ++i) {
        const float bx = 0.2f + Hash01(i, 6, 181u) * 0.2f, by = Hash01(i, 7, 181u) * 0.6f;
        const float d = std::sqrt(Sq((u - bx) * aspect) + Sq(v - by));
        const float r = 0.004f + Hash01(i, 8, 181u) * 0.006f;
        // Painting just the outer 40% of the radius leaves a ring, with the water showing through
        // the middle.
        if (d < r && d > r * 0.6f)
            c = Mix(c, Rgb(0.9f, 1.0f, 1.0f), 0.7f);
    }
    return c;
}

struct Level {
    int number;
    Painter paint;
};

// Turns the painter's 0..1 coordinates into pixels: each sample position is divided by the size,
// so a scene keeps its layout at any resolution, and the aspect lets round shapes stay round.
// Returns the exit code that Save gives.
int Paint(const Level& level, const picture_tool::Options& o) {
    platform::Texture t(o.width, o.height);
    t.set_name("level" + std::to_string(level.number));
    const float aspect = static_cast<float>(o.width) / static_cast<float>(o.height);
    const float width = static_cast<float>(o.width), height = static_cast<float>(o.height);
    picture_tool::PaintSupersampled(
        t, 2, [&](float px, float py) { return level.paint(px / width, py / height, aspect); });
    return picture_tool::Save("make_level_pictures", o, t);
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = std::string(JIGSAW_SOURCE_DIR) + "/assets/pictures";
    int only = 0;
    picture_tool::Options o{"", 1024, 768};
    // --folder and --level are ours; the rest are the shared picture flags.
    std::vector<char*> rest{argv[0]};
    // Takes out this tool's two flags with their values and passes on the rest, with argv[0] kept
    // in front as in a normal argument list. A flag standing last without a value is passed on
    // too.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--folder" && i + 1 < argc) {
            folder = argv[++i];
        } else if (a == "--level" && i + 1 < argc) {
            only = std::atoi(argv[++i]);
        } else {
            rest.push_back(argv[i]);
        }
    }
    // Holds a place while the arguments are parsed; the loop below sets the real path for each
    // level, whatever is in here by then.
    o.out = "unused";
    if (!picture_tool::ParseArgs(static_cast<int>(rest.size()), rest.data(), o, 64, 64, 8192) ||
        (only != 0 && (only < 2 || only > 8))) {
        std::fprintf(stderr,
                     "usage: make_level_pictures [--folder DIR] [--width W] [--height H] "
                     "[--level 2..8]\n");
        return 2;
    }
    const Level levels[] = {{2, Harbour},   {3, MountainLake},  {4, AutumnRoad}, {5, Desert},
                            {6, NightCity}, {7, WinterVillage}, {8, CoralReef}};
    for (const Level& level : levels) {
        // A value of 0 selects all the levels.
        if (only != 0 && level.number != only)
            continue;
        o.out = folder + "/level" + std::to_string(level.number) + ".png";
        // Stops at the first failure and returns its code; the pictures saved before it stay on
        // disk.
        if (int code = Paint(level, o); code != 0)
            return code;
    }
    return 0;
}
