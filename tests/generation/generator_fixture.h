#pragma once
// A fresh engine with a generator on a scene object, its template set, and a clock whose
// millisecond part is fixed so that the edge layout repeats.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "core/clock.h"
#include "core/log.h"
#include "formats/picture_codec.h"
#include "generation/puzzle_generator_runtime.h"
#include "generation_helpers.h"
#include "platform/scene/engine.h"

namespace generation_test {

// The committed tab template, as the scenes use it.
// The tests' own copy of the first tab template our tool painted (a round knob on a narrow
// neck, 60 x 40), kept so that the pinned hashes of the template cut do not move when the
// game's template is repainted.
inline TexturePtr TabTemplate() {
    static TexturePtr tab = [] {
        platform::DecodedImage d = platform::LoadImageFile(
            std::string(JIGSAW_SOURCE_DIR) + "/tests/generation/data/tab_template_round_knob.png");
        return d.texture;
    }();
    return tab;
}

struct GeneratorFixture : ::testing::Test {
    platform::Engine engine;
    game::PuzzleGenerator_Runtime* generator = nullptr;

    GeneratorFixture() {
        platform::Log::SetQuiet(true);
        platform::FixMilliseconds(321);
        generator = engine.CreateObject("Generator")->AddComponent<game::PuzzleGenerator_Runtime>();
        generator->subElement = TabTemplate();
    }
    ~GeneratorFixture() override { platform::FixMilliseconds(-1); }

    static TexturePtr Picture(int width, int height, const std::string& name = {}) {
        TexturePtr t = RandomTexture(width, height, static_cast<unsigned>(width * 7 + height));
        t->set_name(name);
        return t;
    }

    game::PuzzleController* Generate(int cols, int rows, TexturePtr picture) {
        generator->cols = cols;
        generator->rows = rows;
        return generator->CreatePuzzleFromImage(std::move(picture));
    }

    // Runs frames until the generator's downloads have finished (real time bounded).
    void FramesUntilDownloaded(int timeoutSeconds = 20) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        engine.Step(1.0f / 60.0f);
        while (generator->pendingDownloads() > 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            engine.Step(1.0f / 60.0f);
        }
        ASSERT_EQ(generator->pendingDownloads(), 0) << "download did not finish";
    }

    // The first object whose name starts with "Puzzle_", or null.
    platform::GameObject* AnyBoardObject() const {
        for (const auto& o : engine.objects()) {
            if (!o->destroyed() && o->name().rfind("Puzzle_", 0) == 0)
                return o.get();
        }
        return nullptr;
    }
};

}  // namespace generation_test
