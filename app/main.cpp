// The game: a window (or a headless surface), the scenes of the build list, the UI on top.
#include <cstdio>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/runtime/application.h"
#include "platform/scenefile/scene_file.h"
#include "platform/text/text_renderer.h"
#include "platform/ui/ui_renderer.h"
#include "shell/game_registration.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = platform::AppOptions::Parse(argc, argv, &error);
    if (!options) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), platform::AppOptions::Usage());
        return 2;
    }
    if (options->help) {
        std::printf("%s", platform::AppOptions::Usage());
        return 0;
    }
    game::RegisterGameComponents();

    platform::Application app(*options);
    auto scenes = platform::RegisterBuildList(
        app.engine(), platform::DataPath() / "scenes" / "build.json", error);
    if (!scenes) {
        std::fprintf(stderr, "Can't read the build list: %s\n", error.c_str());
        return 1;
    }

    platform::TextRenderer text;
    if (!text.ok())
        platform::Log::Warning("Labels can't be drawn: " + text.error());
    // The UI's list lives until the next frame, so its textures outlast the drawing.
    platform::UiDrawList ui;
    app.set_overlay([&](platform::Engine& engine, std::vector<platform::SpriteDrawItem>& out) {
        ui = platform::BuildUiDrawList(engine, text.ok() ? &text : nullptr);
        for (const platform::UiDrawItem& item : ui) {
            platform::SpriteDrawItem s;
            s.texture = item.texture.get();
            s.uv = item.uv;
            for (int i = 0; i < 4; ++i)
                s.corners[i] = platform::Vector3(item.corners[i], 0.0f);
            s.color = item.color;
            out.push_back(s);
        }
    });
    return app.Run();
}
