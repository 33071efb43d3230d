// Paints the tab template that the runtime generator cuts pieces with, in classic
// proportions: a round knob about a third of the cell's side wide (at the scenes' element base
// size of 200, 2.2 template widths), sticking out a quarter of it, on a neck whose smooth
// shoulders run into the edge. The outline is the curve generator's own tab without jitter
// (cubic curves), filled by exact area so that the edge is anti-aliased. Only the alpha carries
// the shape (white everywhere); the tab points up with its base on the bottom row.
//
//   make_tab_template [--out PATH] [--width W] [--height H]
//
// Without --out it writes assets/textures/tab_template.png in the source tree.

#include <cstdio>
#include <string>
#include <vector>

#include "core/texture.h"
#include "generation/coverage_raster.h"
#include "generation/edge_curves.h"
#include "platform/random.h"
#include "tools/picture_tool.h"

namespace {

picture_tool::Options DefaultOptions() {
    return {std::string(JIGSAW_SOURCE_DIR) + "/assets/textures/tab_template.png", 90, 50};
}

}  // namespace

int main(int argc, char** argv) {
    picture_tool::Options o = DefaultOptions();
    if (!picture_tool::ParseArgs(argc, argv, o, 8, 6, 4096)) {
        std::fprintf(stderr, "usage: make_tab_template [--out PATH] [--width W] [--height H]\n");
        return 2;
    }
    const double W = o.width, H = o.height;
    // The tab's height is about 0.27 of the scale at the middle tab size, so the scale that
    // fills the template's height; the edge runs along the bottom row, the tab bulging up.
    game::CurveShapes shapes;
    shapes.tabSize = 0.2f;
    shapes.jitter = 0.0f;
    const double scale = (H - 0.5) / game::MaxTabDepth(shapes);
    platform::RandomSequence unused(0);
    std::vector<game::CurvePoint> outline =
        game::MakeEdgeCurve({0.0, 0.0}, {W, 0.0}, 1, 1e6, scale, shapes, unused);
    game::CoverageRaster raster;
    raster.Reset(o.width, o.height);
    // The curve from left to right and back along the base line: the tab above the edge.
    raster.AddPolygon(outline, {0.0, 0.0});
    raster.Resolve();
    platform::Texture t(o.width, o.height);
    for (int y = 0; y < o.height; ++y) {
        for (int x = 0; x < o.width; ++x) {
            t.mutablePixels32()[static_cast<size_t>(y) * o.width + x] =
                platform::Color32(255, 255, 255, platform::ChannelToByte(raster.At(x, y)));
        }
    }
    return picture_tool::Save("make_tab_template", o, t);
}
