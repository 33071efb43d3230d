// Paints the default picture of the generation scene: an evening landscape with a sun,
// clouds, three ranges of hills, a lake that mirrors the sky, a meadow with flowers and a
// row of pine trees. Every region has its own colours and detail, so that pieces are easy
// to tell apart. Deterministic: the same arguments always give the same picture.
//
//   make_default_picture [--out PATH] [--width W] [--height H]
//
// Without --out it writes assets/pictures/default_picture.png in the source tree.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/math.h"
#include "core/texture.h"
#include "formats/picture_codec.h"
#include "tools/picture_tool.h"

namespace {

using platform::Color;

using picture_tool::Fbm;
using picture_tool::Hash;
using picture_tool::Hash01;
using picture_tool::Mix;
using picture_tool::Noise;

picture_tool::Options DefaultOptions() {
    return {std::string(JIGSAW_SOURCE_DIR) + "/assets/pictures/default_picture.png", 1200, 900};
}

// u rightwards and v downwards, both 0..1; aspect = width / height.
class Landscape {
  public:
    explicit Landscape(float aspect) : aspect_(aspect) {}

    Color At(float u, float v) const {
        if (v < kHorizon)
            return Land(u, v, Sky(u, v));
        if (v < kShore(u))
            return Lake(u, v);
        return Meadow(u, v);
    }

  private:
    static constexpr float kHorizon = 0.56f;
    static float kShore(float u) { return 0.72f + 0.03f * std::sin(u * 9.0f); }

    Color Sky(float u, float v) const {
        const Color top{0.16f, 0.20f, 0.55f};
        const Color middle{0.85f, 0.42f, 0.55f};
        const Color low{1.00f, 0.72f, 0.35f};
        Color c = v < 0.32f ? Mix(top, middle, v / 0.32f) : Mix(middle, low, (v - 0.32f) / 0.24f);
        // The sun and its glow.
        const float dx = (u - 0.68f) * aspect_, dy = v - 0.38f;
        const float r = std::sqrt(dx * dx + dy * dy);
        c = Mix(c, {1.0f, 0.93f, 0.62f}, std::exp(-r * 9.0f) * 0.8f);
        if (r < 0.075f)
            c = Mix(c, {1.0f, 0.97f, 0.80f}, std::clamp((0.075f - r) * 400.0f, 0.0f, 1.0f));
        // Clouds drifting in bands.
        const float band = std::exp(-std::pow((v - 0.18f) / 0.12f, 2.0f));
        const float cloud = Fbm(u * aspect_ * 4.0f, v * 9.0f, 11u, 5);
        const float amount = std::clamp((cloud - 0.52f) * 3.5f, 0.0f, 1.0f) * band;
        const Color cloudColor = Mix({1.0f, 0.86f, 0.90f}, {0.62f, 0.45f, 0.70f}, cloud - 0.3f);
        return Mix(c, cloudColor, amount * 0.85f);
    }

    // Three ranges of hills in front of the sky, further ones paler.
    Color Land(float u, float v, Color c) const {
        struct Range {
            float base, height, scale;
            uint32_t seed;
            Color color;
        };
        const Range ranges[] = {
            {0.47f, 0.16f, 2.0f, 3u, {0.55f, 0.42f, 0.68f}},
            {0.52f, 0.13f, 3.0f, 5u, {0.26f, 0.45f, 0.62f}},
            {0.56f, 0.09f, 4.5f, 7u, {0.20f, 0.52f, 0.35f}},
        };
        for (const Range& r : ranges) {
            const float ridge =
                r.base - r.height * Fbm(u * aspect_ * r.scale, 0.5f + r.scale, r.seed, 5);
            if (v >= ridge) {
                const float depth = (v - ridge) / (r.base + 0.05f - ridge);
                const float texture = Fbm(u * aspect_ * 30.0f, v * 40.0f, r.seed + 40u, 3);
                c = Mix(r.color, Color(r.color.r * 0.6f, r.color.g * 0.6f, r.color.b * 0.7f),
                        depth * 0.6f + (texture - 0.5f) * 0.5f);
            }
        }
        return c;
    }

    Color Lake(float u, float v) const {
        // The sky mirrored about the horizon, broken by ripples.
        const float ripple = (Fbm(u * aspect_ * 60.0f, v * 240.0f, 21u, 3) - 0.5f) * 0.02f;
        const float mirrored = std::clamp(2.0f * kHorizon - v + ripple, 0.0f, kHorizon - 0.001f);
        Color c = Land(u + ripple, mirrored, Sky(u + ripple, mirrored));
        c = Mix(c, {0.10f, 0.25f, 0.45f}, 0.35f + (v - kHorizon) * 1.5f);
        const float glint = Fbm(u * aspect_ * 80.0f, v * 400.0f, 23u, 2);
        if (glint > 0.72f && std::fabs(u - 0.68f) < 0.12f)
            c = Mix(c, {1.0f, 0.9f, 0.6f}, (glint - 0.72f) * 3.0f);
        return Trees(u, v, c);
    }

    Color Meadow(float u, float v) const {
        const float grass = Fbm(u * aspect_ * 50.0f, v * 30.0f, 31u, 4);
        Color c =
            Mix({0.36f, 0.62f, 0.20f}, {0.16f, 0.38f, 0.12f}, (v - 0.72f) * 2.0f + grass - 0.5f);
        // Flowers: one chance per small cell, in five colours.
        const float cells = 140.0f;
        const int cx = static_cast<int>(u * aspect_ * cells);
        const int cy = static_cast<int>(v * cells);
        if (Hash01(cx, cy, 41u) < 0.22f) {
            const float fx = u * aspect_ * cells - cx - 0.5f;
            const float fy = v * cells - cy - 0.5f;
            if (fx * fx + fy * fy < 0.09f) {
                const Color petals[] = {{0.95f, 0.25f, 0.30f},
                                        {1.00f, 0.85f, 0.20f},
                                        {0.60f, 0.35f, 0.90f},
                                        {1.00f, 0.55f, 0.75f},
                                        {0.98f, 0.98f, 0.95f}};
                c = petals[Hash(cx, cy, 43u) % 5];
            }
        }
        return Trees(u, v, c);
    }

    // A row of pines along the shore.
    Color Trees(float u, float v, Color c) const {
        const int count = 9;
        for (int i = 0; i < count; ++i) {
            const float tx = (i + 0.3f + 0.4f * Hash01(i, 0, 51u)) / count;
            if (std::fabs(tx - 0.68f) < 0.08f)
                continue;  // keep the sun's reflection free
            const float foot = kShore(tx) + 0.16f + 0.06f * Hash01(i, 1, 51u);
            const float height = 0.22f + 0.10f * Hash01(i, 2, 51u);
            const float top = foot - height;
            const float dx = std::fabs(u - tx) * aspect_;
            if (v > top && v < foot - 0.02f) {
                const float t = (v - top) / height;
                // Four tiers of branches, each widening downwards.
                const float tier = t * 4.0f - std::floor(t * 4.0f);
                const float half = 0.06f * (0.25f + 0.75f * t) * (0.45f + 0.55f * tier);
                if (dx < half)
                    return Mix({0.10f, 0.34f, 0.18f}, {0.05f, 0.20f, 0.10f}, dx / half + t * 0.3f);
            }
            if (v >= foot - 0.03f && v < foot && dx < 0.008f)
                return {0.36f, 0.22f, 0.12f};
        }
        return c;
    }

    float aspect_;
};

}  // namespace

int main(int argc, char** argv) {
    picture_tool::Options o = DefaultOptions();
    if (!picture_tool::ParseArgs(argc, argv, o, 16, 16, 8192)) {
        std::fprintf(stderr, "usage: make_default_picture [--out PATH] [--width W] [--height H]\n");
        return 2;
    }
    platform::Texture t(o.width, o.height);
    t.set_name("default_picture");
    const Landscape scene(static_cast<float>(o.width) / static_cast<float>(o.height));
    for (int row = 0; row < o.height; ++row) {
        const float v = (row + 0.5f) / o.height;
        // Texture rows count from the bottom.
        platform::Color32* out =
            t.mutablePixels32().data() + static_cast<size_t>(o.height - 1 - row) * o.width;
        for (int x = 0; x < o.width; ++x) {
            out[x] = platform::ToColor32(scene.At((x + 0.5f) / o.width, v));
        }
    }
    return picture_tool::Save("make_default_picture", o, t);
}
