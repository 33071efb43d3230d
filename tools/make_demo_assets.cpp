// Paints the demo scene's pictures and writes them as PNG files under assets/demo/:
// a card with a gradient, a border and a corner mark (so a tilt or a flip shows), a round
// slider knob and a check mark. Usage: make_demo_assets [assets folder]

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "formats/png_encoder.h"
#include "platform/files.h"

using namespace platform;

namespace {

Texture Card() {
    const int n = 128;
    Texture t(n, n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            float u = x / float(n - 1), v = y / float(n - 1);
            Color c(0.95f - 0.5f * u, 0.45f + 0.4f * v, 0.3f + 0.6f * u * v, 1.0f);
            bool border = x < 6 || y < 6 || x >= n - 6 || y >= n - 6;
            bool mark = x >= 14 && x < 40 && y >= n - 40 && y < n - 14;  // top-left square
            bool checker = ((x / 16) + (y / 16)) % 2 == 0 && x > 48 && y < 80 && y > 16;
            if (border)
                c = Color(0.1f, 0.1f, 0.15f, 1.0f);
            else if (mark)
                c = Color(1.0f, 1.0f, 1.0f, 1.0f);
            else if (checker)
                c = c * 0.8f + Color(0, 0, 0, 0.2f);
            t.SetPixel(x, y, c);
        }
    }
    return t;
}

// A white disc with a soft edge; the image colour tints it.
Texture Knob() {
    const int n = 64;
    Texture t(n, n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            float dx = x + 0.5f - n / 2.0f, dy = y + 0.5f - n / 2.0f;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = std::fmin(1.0f, std::fmax(0.0f, n / 2.0f - 1.0f - d));
            t.SetPixel(x, y, Color(1, 1, 1, a));
        }
    }
    return t;
}

// A white tick on a transparent ground.
Texture Check() {
    const int n = 64;
    Texture t(n, n);
    auto distToSegment = [](float px, float py, float ax, float ay, float bx, float by) {
        float vx = bx - ax, vy = by - ay;
        float s = ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy);
        s = std::fmin(1.0f, std::fmax(0.0f, s));
        float qx = ax + s * vx - px, qy = ay + s * vy - py;
        return std::sqrt(qx * qx + qy * qy);
    };
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float d = std::fmin(distToSegment(px, py, 12, 32, 26, 16),
                                distToSegment(px, py, 26, 16, 54, 50));
            float a = std::fmin(1.0f, std::fmax(0.0f, 6.0f - d));
            t.SetPixel(x, y, Color(1, 1, 1, a));
        }
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path root = argc > 1 ? std::filesystem::path(argv[1]) : DataPath();
    std::filesystem::path folder = root / "demo";
    std::string error;
    if (!EnsureFolder(folder, &error)) {
        std::fprintf(stderr, "make_demo_assets: %s\n", error.c_str());
        return 1;
    }
    struct Out {
        const char* name;
        Texture picture;
    } outputs[] = {{"card.png", Card()}, {"knob.png", Knob()}, {"check.png", Check()}};
    for (const Out& o : outputs) {
        std::filesystem::path file = folder / o.name;
        try {
            SavePNGFile(file.string(), o.picture);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "make_demo_assets: %s\n", e.what());
            return 1;
        }
        std::printf("wrote %s\n", file.string().c_str());
    }
    return 0;
}
