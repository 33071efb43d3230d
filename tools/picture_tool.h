#pragma once
// What the picture-painting tools share: their --out/--width/--height flags and the value
// noise their landscapes are made of. Header only: every tool is one program.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "core/math.h"
#include "core/texture.h"
#include "formats/png_encoder.h"

namespace picture_tool {

struct Options {
    std::string out;
    int width = 0;
    int height = 0;
};

// Reads --out FILE, --width N and --height N over the defaults in o; false for anything else
// or a size outside minSide..maxSide.
inline bool ParseArgs(int argc, char** argv, Options& o, int minWidth, int minHeight, int maxSide) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc)
            return false;
        if (a == "--out") {
            o.out = argv[++i];
        } else if (a == "--width") {
            o.width = std::atoi(argv[++i]);
        } else if (a == "--height") {
            o.height = std::atoi(argv[++i]);
        } else {
            return false;
        }
    }
    return o.width >= minWidth && o.height >= minHeight && o.width <= maxSide &&
           o.height <= maxSide;
}

// Writes the picture to o.out (making its folder) and says so; the process exit code.
inline int Save(const char* tool, const Options& o, const platform::Texture& t) {
    try {
        std::filesystem::create_directories(std::filesystem::path(o.out).parent_path());
        platform::SavePNGFile(o.out, t);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", tool, e.what());
        return 1;
    }
    std::printf("wrote %s (%d x %d)\n", o.out.c_str(), o.width, o.height);
    return 0;
}

// Paints every pixel of t as the mean of samples x samples points of paint(px, py), an opaque
// colour at px, py pixels from the top-left corner; smooths the hard edges of the shapes.
template <class Paint>
void PaintSupersampled(platform::Texture& t, int samples, Paint&& paint) {
    const int w = t.width(), h = t.height();
    const float n = static_cast<float>(samples * samples);
    for (int row = 0; row < h; ++row) {
        // Texture rows count from the bottom.
        platform::Color32* out =
            t.mutablePixels32().data() + static_cast<size_t>(h - 1 - row) * static_cast<size_t>(w);
        for (int x = 0; x < w; ++x) {
            platform::Color sum{0, 0, 0, 0};
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const platform::Color c =
                        paint(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / samples,
                              static_cast<float>(row) + (static_cast<float>(sy) + 0.5f) / samples);
                    sum.r += c.r;
                    sum.g += c.g;
                    sum.b += c.b;
                }
            }
            out[x] = platform::ToColor32(platform::Color{sum.r / n, sum.g / n, sum.b / n, 1.0f});
        }
    }
}

inline uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
inline float Hash01(int x, int y, uint32_t seed) {
    return static_cast<float>(Hash(x, y, seed) & 0xffffff) / static_cast<float>(0xffffff);
}

inline float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

// Value noise in 0..1, and a sum of octaves of it.
inline float Noise(float x, float y, uint32_t seed) {
    const int xi = static_cast<int>(std::floor(x));
    const int yi = static_cast<int>(std::floor(y));
    const float fx = Smooth(x - static_cast<float>(xi));
    const float fy = Smooth(y - static_cast<float>(yi));
    const float a = Hash01(xi, yi, seed), b = Hash01(xi + 1, yi, seed);
    const float c = Hash01(xi, yi + 1, seed), d = Hash01(xi + 1, yi + 1, seed);
    const float top = a + (b - a) * fx;
    const float bottom = c + (d - c) * fx;
    return top + (bottom - top) * fy;
}
inline float Fbm(float x, float y, uint32_t seed, int octaves) {
    float sum = 0.0f, amplitude = 0.5f, norm = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += Noise(x, y, seed + static_cast<uint32_t>(i) * 17u) * amplitude;
        norm += amplitude;
        x *= 2.03f;
        y *= 2.03f;
        amplitude *= 0.5f;
    }
    return sum / norm;
}

inline platform::Color Mix(const platform::Color& a, const platform::Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

}  // namespace picture_tool
