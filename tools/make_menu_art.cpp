// Paints the pictures around play: the splash picture, the three loading-screen backdrops,
// the lock shown over a closed level, and the house adverts (a 320 x 50 banner at twice its
// size and a full-screen advert) for the desktop advert service. Lettering uses DejaVu Sans
// from fonts-dejavu-core. Deterministic: the same arguments always give the same pictures.
//
//   make_menu_art [--assets DIR]
//
// Without --assets it writes into the source tree's assets folder: pictures/splash.png,
// pictures/loading1.png .. loading3.png, pictures/lock.png, adverts/banner_1.png,
// adverts/banner_2.png and adverts/fullscreen_1.png.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "core/math.h"
#include "core/texture.h"
#include "platform/text/text_renderer.h"
#include "tools/picture_tool.h"

namespace {

using picture_tool::Fbm;
using picture_tool::Hash01;
using picture_tool::Mix;
using platform::Color;

float Sq(float v) {
    return v * v;
}
Color Rgb(float r, float g, float b, float a = 1.0f) {
    return {r, g, b, a};
}

// Inside a jigsaw piece filling the unit cell, with a tab (+1), a blank (-1) or a flat edge
// (0) on each side: left, top, right, bottom. (x, y) in cell units, y down.
bool InPiece(float x, float y, const std::array<int, 4>& edges) {
    const float r = 0.17f;
    const std::array<std::array<float, 2>, 4> centres{
        {{0.0f, 0.5f}, {0.5f, 0.0f}, {1.0f, 0.5f}, {0.5f, 1.0f}}};
    const std::array<std::array<float, 2>, 4> outward{
        {{-1.0f, 0.0f}, {0.0f, -1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}}};
    bool inside = x >= 0.0f && x <= 1.0f && y >= 0.0f && y <= 1.0f;
    for (size_t i = 0; i < 4; ++i) {
        if (edges[i] == 0)
            continue;
        const float cx = centres[i][0] + outward[i][0] * r * 0.8f * static_cast<float>(edges[i]);
        const float cy = centres[i][1] + outward[i][1] * r * 0.8f * static_cast<float>(edges[i]);
        const bool inTab = Sq(x - cx) + Sq(y - cy) < r * r;
        if (edges[i] > 0 && inTab)
            inside = true;
        if (edges[i] < 0 && inTab)
            inside = false;
    }
    return inside;
}

// Paints every pixel with fn(x, y) in pixels, y down, two by two samples a pixel.
platform::Texture PaintPicture(int w, int h, const std::function<Color(float, float)>& fn) {
    platform::Texture t(w, h);
    for (int row = 0; row < h; ++row) {
        platform::Color32* out = t.mutablePixels32().data() + static_cast<size_t>(h - 1 - row) * w;
        for (int x = 0; x < w; ++x) {
            Color sum{0, 0, 0, 0};
            for (int s = 0; s < 4; ++s) {
                const Color c =
                    fn(static_cast<float>(x) + 0.25f + 0.5f * static_cast<float>(s % 2),
                       static_cast<float>(row) + 0.25f + 0.5f * static_cast<float>(s / 2));
                sum.r += c.r * c.a;
                sum.g += c.g * c.a;
                sum.b += c.b * c.a;
                sum.a += c.a;
            }
            const float a = sum.a / 4.0f;
            out[x] =
                a > 0.0f
                    ? platform::ToColor32(Color{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, a})
                    : platform::Color32{0, 0, 0, 0};
        }
    }
    return t;
}

// Lays text (white glyphs with alpha from the renderer) over the picture in a colour, its
// centre at (cx, cy) pixels from the top-left, with a soft dark shadow.
void Letter(platform::Texture& t, platform::TextRenderer& text, const std::string& s, int size,
            float cx, float cy, Color color, bool shadow = true) {
    auto glyphs = text.Render(s, size, platform::TextAlignment::Center);
    if (!glyphs)
        return;
    const int gw = glyphs->width(), gh = glyphs->height();
    const int left = static_cast<int>(cx) - gw / 2, top = static_cast<int>(cy) - gh / 2;
    auto blend = [&](int ox, int oy, Color c, float strength) {
        for (int gy = 0; gy < gh; ++gy) {
            for (int gx = 0; gx < gw; ++gx) {
                // Glyph rows count from the bottom too.
                const float a = glyphs->GetPixel32(gx, gh - 1 - gy).a / 255.0f * strength;
                const int x = left + gx + ox, y = top + gy + oy;
                if (a <= 0.0f || x < 0 || y < 0 || x >= t.width() || y >= t.height())
                    continue;
                const int row = t.height() - 1 - y;
                platform::Color32& p =
                    t.mutablePixels32()[static_cast<size_t>(row) * t.width() + x];
                const Color under = platform::ToColor(p);
                Color out = Mix(under, c, a);
                out.a = std::max(under.a, a);
                p = platform::ToColor32(out);
            }
        }
    };
    if (shadow)
        blend(size / 16 + 1, size / 16 + 1, Rgb(0, 0, 0), 0.45f);
    blend(0, 0, color, 1.0f);
}

int Write(const std::string& path, const platform::Texture& t) {
    picture_tool::Options o{path, t.width(), t.height()};
    return picture_tool::Save("make_menu_art", o, t);
}

const std::array<Color, 4> kPieceColours{{Rgb(0.93f, 0.33f, 0.28f), Rgb(0.98f, 0.75f, 0.22f),
                                          Rgb(0.25f, 0.68f, 0.45f), Rgb(0.25f, 0.52f, 0.88f)}};

// Four pieces fitted into a square, cell size s, top-left at (x0, y0).
Color FourPieces(float x, float y, float x0, float y0, float s, Color under) {
    const std::array<std::array<int, 4>, 4> edges{
        {{0, 0, 1, -1}, {-1, 0, 0, 1}, {0, 1, -1, 0}, {1, -1, 0, 0}}};
    for (int i = 0; i < 4; ++i) {
        const float cx = x0 + static_cast<float>(i % 2) * s,
                    cy = y0 + static_cast<float>(i / 2) * s;
        const float u = (x - cx) / s, v = (y - cy) / s;
        if (InPiece(u, v, edges[static_cast<size_t>(i)])) {
            // Lit from the top-left, a thin darker rim.
            const float light = 1.08f - 0.25f * (u + v) * 0.5f;
            Color c = kPieceColours[static_cast<size_t>(i)];
            c = {std::clamp(c.r * light, 0.0f, 1.0f), std::clamp(c.g * light, 0.0f, 1.0f),
                 std::clamp(c.b * light, 0.0f, 1.0f), 1.0f};
            const bool rim = !InPiece(u - 0.02f, v, edges[static_cast<size_t>(i)]) ||
                             !InPiece(u + 0.02f, v, edges[static_cast<size_t>(i)]) ||
                             !InPiece(u, v - 0.02f, edges[static_cast<size_t>(i)]) ||
                             !InPiece(u, v + 0.02f, edges[static_cast<size_t>(i)]);
            return rim ? Mix(c, Rgb(0.1f, 0.1f, 0.15f), 0.5f) : c;
        }
    }
    return under;
}

// Faint pieces scattered over a gradient: the loading screens' backdrop.
Color ScatteredPieces(float x, float y, float w, float h, Color top, Color bottom, Color piece,
                      uint32_t seed) {
    Color c = Mix(top, bottom, y / h);
    c = Mix(c, Mix(top, bottom, 0.5f), 0.25f * Fbm(x / 180.0f, y / 180.0f, seed, 4));
    const float cell = 150.0f;
    const int cx = static_cast<int>(std::floor(x / cell)),
              cy = static_cast<int>(std::floor(y / cell));
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int gx = cx + dx, gy = cy + dy;
            if (Hash01(gx, gy, seed) < 0.45f)
                continue;
            const float size = 70.0f + 40.0f * Hash01(gx, gy, seed + 1);
            const float angle = Hash01(gx, gy, seed + 2) * 6.283f;
            const float px = (static_cast<float>(gx) + Hash01(gx, gy, seed + 3)) * cell;
            const float py = (static_cast<float>(gy) + Hash01(gx, gy, seed + 4)) * cell;
            const float ca = std::cos(angle), sa = std::sin(angle);
            const float u = ((x - px) * ca + (y - py) * sa) / size + 0.5f;
            const float v = (-(x - px) * sa + (y - py) * ca) / size + 0.5f;
            const std::array<int, 4> e{
                Hash01(gx, gy, seed + 5) > 0.5f ? 1 : -1, Hash01(gx, gy, seed + 6) > 0.5f ? 1 : -1,
                Hash01(gx, gy, seed + 7) > 0.5f ? 1 : -1, Hash01(gx, gy, seed + 8) > 0.5f ? 1 : -1};
            if (InPiece(u, v, e))
                c = Mix(c, piece, 0.22f + 0.12f * Hash01(gx, gy, seed + 9));
        }
    }
    (void)w;
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = std::string(JIGSAW_SOURCE_DIR) + "/assets";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else {
            std::fprintf(stderr, "usage: make_menu_art [--assets DIR]\n");
            return 2;
        }
    }
    platform::TextRenderer text;
    if (!text.ok()) {
        std::fprintf(stderr, "make_menu_art: %s\n", text.error().c_str());
        return 1;
    }
    int failed = 0;

    // The splash: four fitted pieces under a soft light, the game's name below.
    {
        const float w = 1280, h = 720;
        platform::Texture t = PaintPicture(1280, 720, [&](float x, float y) {
            const float d = std::sqrt(Sq((x - w / 2) / w) + Sq((y - h * 0.42f) / h));
            Color c = Mix(Rgb(0.20f, 0.30f, 0.42f), Rgb(0.05f, 0.08f, 0.14f), d * 1.6f);
            // Shadow of the pieces, then the pieces.
            c = FourPieces(x - 10, y - 12, w / 2 - 150, h * 0.42f - 150, 150, c) == c
                    ? c
                    : Mix(c, Rgb(0, 0, 0), 0.45f);
            return FourPieces(x, y, w / 2 - 150, h * 0.42f - 150, 150, c);
        });
        Letter(t, text, "Jigsaw", 96, w / 2, h * 0.80f, Rgb(0.98f, 0.96f, 0.90f));
        Letter(t, text, "one piece at a time", 34, w / 2, h * 0.90f, Rgb(0.80f, 0.86f, 0.92f));
        failed |= Write(assets + "/pictures/splash.png", t);
    }

    // Three loading backdrops.
    const std::array<std::array<Color, 3>, 3> palettes{
        {{Rgb(0.10f, 0.35f, 0.40f), Rgb(0.05f, 0.16f, 0.22f), Rgb(0.55f, 0.85f, 0.80f)},
         {Rgb(0.32f, 0.18f, 0.40f), Rgb(0.10f, 0.06f, 0.18f), Rgb(0.90f, 0.60f, 0.85f)},
         {Rgb(0.55f, 0.30f, 0.12f), Rgb(0.22f, 0.10f, 0.06f), Rgb(1.00f, 0.80f, 0.45f)}}};
    for (size_t i = 0; i < palettes.size(); ++i) {
        const auto& p = palettes[i];
        platform::Texture t = PaintPicture(1280, 720, [&](float x, float y) {
            return ScatteredPieces(x, y, 1280, 720, p[0], p[1], p[2],
                                   static_cast<uint32_t>(200 + i * 20));
        });
        failed |= Write(assets + "/pictures/loading" + std::to_string(i + 1) + ".png", t);
    }

    // The lock over a closed level: a golden padlock on a transparent ground.
    {
        platform::Texture t = PaintPicture(128, 128, [&](float x, float y) {
            const float u = x / 128.0f, v = y / 128.0f;
            // Shackle: a ring's upper half.
            const float ring = std::sqrt(Sq(u - 0.5f) + Sq(v - 0.45f));
            if (v < 0.45f && ring > 0.17f && ring < 0.25f)
                return Mix(Rgb(0.80f, 0.82f, 0.86f), Rgb(0.45f, 0.47f, 0.52f), (u - 0.25f) * 2.0f);
            if (u > 0.22f && u < 0.78f && v > 0.45f && v < 0.88f) {
                Color body =
                    Mix(Rgb(0.98f, 0.80f, 0.30f), Rgb(0.75f, 0.52f, 0.12f), (u + v - 0.67f));
                const float hole = std::sqrt(Sq(u - 0.5f) + Sq(v - 0.62f));
                if (hole < 0.05f || (std::fabs(u - 0.5f) < 0.02f && v > 0.62f && v < 0.76f))
                    return Rgb(0.25f, 0.16f, 0.05f);
                if (u < 0.24f || u > 0.76f || v < 0.47f || v > 0.86f)
                    return Rgb(0.55f, 0.38f, 0.08f);
                return body;
            }
            return Rgb(0, 0, 0, 0);
        });
        failed |= Write(assets + "/pictures/lock.png", t);
    }

    // House adverts: the banner at twice 320 x 50, and a full-screen advert.
    const std::array<std::array<std::string, 2>, 2> banners{
        {{"Jigsaw Seasons", "A new picture every week"},
         {"Paint your own puzzle", "Cut any picture into pieces"}}};
    for (size_t i = 0; i < banners.size(); ++i) {
        platform::Texture t = PaintPicture(640, 100, [&](float x, float y) {
            Color c = i == 0 ? Mix(Rgb(0.95f, 0.45f, 0.20f), Rgb(0.85f, 0.25f, 0.35f), x / 640.0f)
                             : Mix(Rgb(0.20f, 0.55f, 0.85f), Rgb(0.30f, 0.30f, 0.75f), x / 640.0f);
            if (y < 3 || y > 97 || x < 3 || x > 637)
                c = Rgb(1, 1, 1);
            return FourPieces(x, y, 22, 14, 36, c);
        });
        Letter(t, text, banners[i][0], 34, 370, 34, Rgb(1, 1, 1));
        Letter(t, text, banners[i][1], 22, 370, 72, Rgb(1.0f, 0.95f, 0.85f));
        failed |= Write(assets + "/adverts/banner_" + std::to_string(i + 1) + ".png", t);
    }
    {
        platform::Texture t = PaintPicture(1280, 720, [&](float x, float y) {
            Color c = ScatteredPieces(x, y, 1280, 720, Rgb(0.98f, 0.62f, 0.30f),
                                      Rgb(0.70f, 0.20f, 0.35f), Rgb(1.0f, 0.95f, 0.80f), 300u);
            return FourPieces(x, y, 140, 230, 130, c);
        });
        Letter(t, text, "Jigsaw Seasons", 88, 820, 250, Rgb(1, 1, 1));
        Letter(t, text, "Spring, summer, autumn and winter:", 36, 820, 360, Rgb(1, 0.95f, 0.88f));
        Letter(t, text, "a new painted picture every week.", 36, 820, 410, Rgb(1, 0.95f, 0.88f));
        Letter(t, text, "Free to try", 44, 820, 520, Rgb(1.0f, 0.92f, 0.45f));
        Letter(t, text, "Advert", 22, 60, 30, Rgb(1, 1, 1), false);
        failed |= Write(assets + "/adverts/fullscreen_1.png", t);
    }
    return failed;
}
