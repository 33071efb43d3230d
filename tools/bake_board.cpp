// Cuts a picture into a board with the runtime generator and writes it as a prefab that a
// level scene can hold as an authored board (see generation/board_baker.h).
//
//   bake_board --picture PATH --out assets/boards/NAME.json [--cols 4] [--rows 3]
//              [--template assets/textures/tab_template.png] [--seed 0..999]
//              [--scale 1] [--ppu 100] [--base 200] [--style template|curves|wobbly]
//              [--tab-size 0.2] [--jitter 0.07] [--bevel] [--shadows] [--assets DIR]
//
// The piece pictures go into a folder named after the board beside the prefab file; the
// prefab's texture paths are relative to the assets folder (the source tree's, or DIR), so
// --out must lie inside it. The same seed gives the same board.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "generation/board_baker.h"
#include "platform/files.h"

namespace {

bool ParseArgs(int argc, char** argv, game::BakeSettings& o, std::string& assets) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--shadows") {
            o.shadows = true;
            continue;
        }
        if (a == "--bevel") {
            o.bevel = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const std::string v = argv[++i];
        if (a == "--picture") {
            o.picture = v;
        } else if (a == "--out") {
            o.out = v;
        } else if (a == "--assets") {
            assets = v;
        } else if (a == "--template") {
            o.tabTemplate = v;
        } else if (a == "--cols") {
            o.cols = std::atoi(v.c_str());
        } else if (a == "--rows") {
            o.rows = std::atoi(v.c_str());
        } else if (a == "--seed") {
            o.seed = std::atoi(v.c_str());
        } else if (a == "--scale") {
            o.imageScale = std::strtof(v.c_str(), nullptr);
        } else if (a == "--ppu") {
            o.pixelsPerUnit = std::atoi(v.c_str());
        } else if (a == "--base") {
            o.elementBaseSize = std::atoi(v.c_str());
        } else if (a == "--style") {
            const auto style = game::ShapeStyleNamed(v);
            if (!style)
                return false;
            o.style = *style;
        } else if (a == "--tab-size") {
            o.curves.tabSize = std::strtof(v.c_str(), nullptr);
        } else if (a == "--jitter") {
            o.curves.jitter = std::strtof(v.c_str(), nullptr);
        } else {
            return false;
        }
    }
    return !o.picture.empty() && !o.out.empty() && o.seed >= 0 && o.seed < 1000;
}

}  // namespace

int main(int argc, char** argv) {
    game::BakeSettings settings;
    std::string assets;
    if (!ParseArgs(argc, argv, settings, assets)) {
        std::fprintf(stderr,
                     "usage: bake_board --picture PATH --out ASSETS/boards/NAME.json [--cols N] "
                     "[--rows N] [--template PATH] [--seed 0..999] [--scale S] [--ppu N] "
                     "[--base N] [--style template|curves|wobbly] [--tab-size 0.1..0.3] "
                     "[--jitter 0..0.13] [--bevel] [--shadows] [--assets DIR]\n");
        return 2;
    }
    if (!assets.empty())
        platform::SetDataPath(assets);
    std::string error;
    auto baked = game::BakeBoard(settings, error);
    if (!baked) {
        std::fprintf(stderr, "bake_board: %s\n", error.c_str());
        return 1;
    }
    std::printf("wrote %s (%s, %d pieces in %s)\n", baked->prefab.c_str(), baked->boardName.c_str(),
                baked->pieceCount, baked->pieceFolder.c_str());
    return 0;
}
