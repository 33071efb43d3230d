// Cuts a picture into a board with the runtime generator and writes it as a prefab that a
// level scene can hold as an authored board: one PNG per piece and a prefab file naming the
// board object, each piece's position and sprite (texture, pivot, pixels per unit), the
// shadows when asked for, and the board component with the generator's copied settings.
//
//   bake_board --picture PATH --out assets/boards/NAME.json [--cols 4] [--rows 3]
//              [--template assets/textures/tab_template.png] [--seed 0..999]
//              [--scale 1] [--ppu 100] [--base 200] [--shadows] [--assets DIR]
//
// The piece pictures go into a folder named after the board beside the prefab file; the
// prefab's texture paths are relative to the assets folder (the source tree's, or DIR), so
// --out must lie inside it.
// The same seed (the millisecond part the generator seeds its draws with) gives the same
// board.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "generation/puzzle_generator_runtime.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/png_codec.h"
#include "platform/scene/engine.h"
#include "platform/scene/renderer.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Options {
    std::string picture;
    std::string out;
    std::string tab = std::string(JIGSAW_SOURCE_DIR) + "/assets/textures/tab_template.png";
    int cols = 4;
    int rows = 3;
    int seed = 0;
    float scale = 1.0f;
    int ppu = 100;
    int base = 200;
    bool shadows = false;
    std::string assets;
};

bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--shadows") {
            o.shadows = true;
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
            o.assets = v;
        } else if (a == "--template") {
            o.tab = v;
        } else if (a == "--cols") {
            o.cols = std::atoi(v.c_str());
        } else if (a == "--rows") {
            o.rows = std::atoi(v.c_str());
        } else if (a == "--seed") {
            o.seed = std::atoi(v.c_str());
        } else if (a == "--scale") {
            o.scale = std::strtof(v.c_str(), nullptr);
        } else if (a == "--ppu") {
            o.ppu = std::atoi(v.c_str());
        } else if (a == "--base") {
            o.base = std::atoi(v.c_str());
        } else {
            return false;
        }
    }
    return !o.picture.empty() && !o.out.empty() && o.seed >= 0 && o.seed < 1000;
}

json Vec(const platform::Vector3& v) {
    return json::array({v.x, v.y, v.z});
}

// The path of a file relative to the assets folder, with forward slashes; empty when the
// file lies outside it.
std::string AssetPath(const fs::path& file) {
    const fs::path assets = fs::weakly_canonical(platform::DataPath());
    const fs::path rel = fs::weakly_canonical(file).lexically_relative(assets);
    if (rel.empty() || *rel.begin() == "..")
        return {};
    return rel.generic_string();
}

json SpriteOf(const platform::SpriteRenderer& r, const std::string& texturePath) {
    const platform::Sprite& s = *r.sprite();
    return {{"texture", texturePath},
            {"rect", json::array({s.rect.x, s.rect.y, s.rect.width, s.rect.height})},
            {"pivot", json::array({s.pivot.x, s.pivot.y})},
            {"pixelsPerUnit", s.pixelsPerUnit}};
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseArgs(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: bake_board --picture PATH --out ASSETS/boards/NAME.json [--cols N] "
                     "[--rows N] [--template PATH] [--seed 0..999] [--scale S] [--ppu N] "
                     "[--base N] [--shadows] [--assets DIR]\n");
        return 2;
    }
    if (!o.assets.empty())
        platform::SetDataPath(o.assets);
    platform::DecodedImage picture = platform::LoadImageFile(o.picture);
    if (!picture) {
        std::fprintf(stderr, "bake_board: %s: %s\n", o.picture.c_str(), picture.error.c_str());
        return 1;
    }
    picture.texture->set_name(fs::path(o.picture).stem().string());
    platform::DecodedImage tab = platform::LoadImageFile(o.tab);
    if (!tab) {
        std::fprintf(stderr, "bake_board: %s: %s\n", o.tab.c_str(), tab.error.c_str());
        return 1;
    }

    platform::Engine engine;
    auto* generator =
        engine.CreateObject("Generator")->AddComponent<game::PuzzleGenerator_Runtime>();
    generator->subElement = tab.texture;
    generator->cols = o.cols;
    generator->rows = o.rows;
    generator->imageScale = o.scale;
    generator->pixelsPerUnit = o.ppu;
    generator->elementBaseSize = o.base;
    generator->useShadows = o.shadows;
    platform::FixMilliseconds(o.seed);
    game::PuzzleController* board = nullptr;
    try {
        board = generator->CreatePuzzleFromImage(picture.texture);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bake_board: %s\n", e.what());
        return 1;
    }
    if (!board) {
        std::fprintf(stderr, "bake_board: the picture could not be cut (see the log above)\n");
        return 1;
    }

    const fs::path prefabFile = fs::absolute(o.out);
    const std::string boardName = board->gameObject().name();
    const fs::path pieceFolder = prefabFile.parent_path() / boardName;
    std::error_code ec;
    fs::create_directories(pieceFolder, ec);
    if (ec) {
        std::fprintf(stderr, "bake_board: cannot create %s: %s\n", pieceFolder.c_str(),
                     ec.message().c_str());
        return 1;
    }
    if (AssetPath(pieceFolder).empty()) {
        std::fprintf(stderr, "bake_board: %s is not inside the assets folder %s\n",
                     prefabFile.c_str(), platform::DataPath().c_str());
        return 1;
    }

    json children = json::array();
    for (platform::Transform* child : board->transform().children()) {
        platform::GameObject& piece = child->gameObject();
        auto* renderer = piece.GetComponent<platform::SpriteRenderer>();
        const fs::path png = pieceFolder / (piece.name() + ".png");
        try {
            platform::SavePNGFile(png.string(), *renderer->sprite()->texture);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bake_board: %s\n", e.what());
            return 1;
        }
        const json sprite = SpriteOf(*renderer, AssetPath(png));
        json entry = {
            {"name", piece.name()},
            {"transform", {{"position", Vec(piece.transform().localPosition())}}},
            {"components",
             json::array({{{"type", "SpriteRenderer"}, {"fields", {{"sprite", sprite}}}}})}};
        json shadows = json::array();
        for (platform::Transform* s : piece.transform().children()) {
            auto* sr = s->gameObject().GetComponent<platform::SpriteRenderer>();
            const platform::Color c = sr->color();
            shadows.push_back(
                {{"name", s->gameObject().name()},
                 {"transform", {{"position", Vec(s->localPosition())}}},
                 {"components", json::array({{{"type", "SpriteRenderer"},
                                              {"fields",
                                               {{"sprite", sprite},
                                                {"color", json::array({c.r, c.g, c.b, c.a})},
                                                {"sortingOrder", sr->sortingOrder()}}}}})}});
        }
        if (!shadows.empty())
            entry["children"] = shadows;
        children.push_back(entry);
    }
    const json prefab = {
        {"object",
         {{"name", boardName},
          {"components", json::array({{{"type", "PuzzleController"},
                                       {"fields",
                                        {{"allowedDistance", board->allowedDistance},
                                         {"allowedRotation", board->allowedRotation},
                                         {"randomizeRotation", board->randomizeRotation}}}}})},
          {"children", children}}}};
    std::ofstream out(prefabFile);
    out << prefab.dump(2) << "\n";
    if (!out) {
        std::fprintf(stderr, "bake_board: cannot write %s\n", prefabFile.c_str());
        return 1;
    }
    std::printf("wrote %s (%s, %zu pieces in %s)\n", prefabFile.c_str(), boardName.c_str(),
                children.size(), pieceFolder.c_str());
    return 0;
}
