#include "generation/board_baker.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "generation/puzzle_generator_runtime.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/png_codec.h"
#include "platform/scene/engine.h"
#include "platform/scene/renderer.h"

namespace game {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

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

// Gives the clock back to real time however the bake ends.
struct FixedClock {
    explicit FixedClock(int millisecond) { platform::FixMilliseconds(millisecond); }
    ~FixedClock() { platform::FixMilliseconds(-1); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};

}  // namespace

std::optional<BakedBoard> BakeBoard(const BakeSettings& settings, std::string& error) {
    if (settings.seed < 0 || settings.seed > 999) {
        error = "the seed must lie in 0..999, not " + std::to_string(settings.seed);
        return std::nullopt;
    }
    platform::DecodedImage picture = platform::LoadImageFile(settings.picture.string());
    if (!picture) {
        error = settings.picture.string() + ": " + picture.error;
        return std::nullopt;
    }
    picture.texture->set_name(settings.picture.stem().string());
    platform::DecodedImage tab = platform::LoadImageFile(settings.tabTemplate.string());
    if (!tab) {
        error = settings.tabTemplate.string() + ": " + tab.error;
        return std::nullopt;
    }

    platform::Engine engine;
    auto* generator = engine.CreateObject("Generator")->AddComponent<PuzzleGenerator_Runtime>();
    generator->subElement = tab.texture;
    generator->cols = settings.cols;
    generator->rows = settings.rows;
    generator->imageScale = settings.imageScale;
    generator->pixelsPerUnit = settings.pixelsPerUnit;
    generator->elementBaseSize = settings.elementBaseSize;
    generator->useShadows = settings.shadows;
    PuzzleController* board = nullptr;
    try {
        FixedClock clock(settings.seed);
        board = generator->CreatePuzzleFromImage(picture.texture);
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
    if (!board) {
        error = "the picture could not be cut (see the log)";
        return std::nullopt;
    }

    BakedBoard baked;
    baked.prefab = fs::absolute(settings.out);
    baked.boardName = board->gameObject().name();
    baked.pieceFolder = baked.prefab.parent_path() / baked.boardName;
    baked.assetPath = AssetPath(baked.prefab);
    if (baked.assetPath.empty()) {
        error = baked.prefab.string() + " is not inside the assets folder " +
                platform::DataPath().string();
        return std::nullopt;
    }
    if (!platform::EnsureFolder(baked.pieceFolder, &error))
        return std::nullopt;

    json children = json::array();
    for (platform::Transform* child : board->transform().children()) {
        platform::GameObject& piece = child->gameObject();
        auto* renderer = piece.GetComponent<platform::SpriteRenderer>();
        if (!renderer || !renderer->sprite() || !renderer->sprite()->texture)
            continue;
        const fs::path png = baked.pieceFolder / (piece.name() + ".png");
        try {
            platform::SavePNGFile(png.string(), *renderer->sprite()->texture);
        } catch (const std::exception& e) {
            error = e.what();
            return std::nullopt;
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
            if (!sr)
                continue;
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
    baked.pieceCount = static_cast<int>(children.size());
    const json prefab = {
        {"object",
         {{"name", baked.boardName},
          {"components", json::array({{{"type", "PuzzleController"},
                                       {"fields",
                                        {{"allowedDistance", board->allowedDistance},
                                         {"allowedRotation", board->allowedRotation},
                                         {"randomizeRotation", board->randomizeRotation}}}}})},
          {"children", children}}}};
    if (!platform::WriteFileAtomic(baked.prefab, prefab.dump(2) + "\n", &error))
        return std::nullopt;
    return baked;
}

}  // namespace game
