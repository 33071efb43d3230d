#include "shell/game_main.h"

#include <cstdio>

#include "core/log.h"
#include "platform/audio/clip_asset_loader.h"
#include "platform/audio/late_clips.h"
#include "platform/audio/mixer_backend.h"
#include "platform/files.h"
#include "platform/runtime/application.h"
#include "platform/scenefile/scene_file.h"
#include "platform/text/text_renderer.h"
#include "platform/text/translator.h"
#include "platform/ui/ui_renderer.h"
#include "services/adverts/house_adverts.h"
#include "services/adverts/no_adverts.h"
#include "services/desktop_services.h"
#include "services/device_services.h"
#include "services/toast/toast_overlay.h"
#include "shell/autoplayer.h"
#include "shell/coop_lobby.h"
#include "shell/game_registration.h"
#include "shell/grid_choice.h"
#include "shell/library_choice.h"
#include "shell/picture_source.h"
#include "shell/run_state.h"

namespace game {

int RunGame(const GameOptions& givenOptions, const GameRunHooks& hooks) {
    RegisterGameComponents();
    // A shared board: the room is opened or entered first, and its board is the one played.
    GameOptions options = givenOptions;
    std::string coopError;
    std::unique_ptr<CoopRun> coop = CoopRun::Open(options, &coopError);
    if (!coopError.empty()) {
        std::fprintf(stderr, "Can't play together: %s\n", coopError.c_str());
        return 1;
    }
    platform::Application app(options);
    // "Play together" and "Join" open rooms during play; a room of the command line is its.
    auto lobby = std::make_unique<CoopLobby>(options.coopServer);
    lobby->Adopt(std::move(coop));
    RunState::Of(app.engine()).coop = lobby.get();
    if (options.level > 0)
        RunState::Of(app.engine()).codigonivel = options.level - 1;
    platform::InstallDesktopServices(app, options.picturesDir);
    // The sound output comes before the scenes, so their clips load through the mixer.
    auto mixer = std::make_unique<platform::MixerBackend>();
    // Sounds the browser is still downloading play once they arrive.
    auto lateClips = std::make_shared<platform::LateClips>(mixer->ClipLoader());
    platform::RegisterAudioClipLoader(*mixer, lateClips);
    app.set_audio(std::move(mixer));
    std::string error;
    auto scenes = platform::RegisterBuildList(
        app.engine(), platform::DataPath() / "scenes" / "build.json", error);
    if (!scenes) {
        std::fprintf(stderr, "Can't read the build list: %s\n", error.c_str());
        return 1;
    }
    platform::ChooseRunLanguage(app.engine().translator(), app.engine().prefs());
    app.engine().SetScreenMetrics(app.engine().pixelRatio(), options.safeInsets);
    platform::TextRenderer text;
    if (!text.ok())
        platform::Log::Warning("Labels can't be drawn: " + text.error());
    // The UI's list lives until the next frame, so its textures outlast the drawing.
    platform::UiDrawList ui;
    platform::UiLayout uiLayout;  // kept with the list, so a frame's UI takes no memory
    app.set_overlay([&](platform::Engine& engine, std::vector<platform::SpriteDrawItem>& out) {
        platform::BuildUiDrawList(engine, text.ok() ? &text : nullptr, uiLayout, ui);
        // Toasts come last: they show over every panel.
        if (platform::ToastQueue* toasts = platform::Devices(engine).toastQueue()) {
            const platform::AdvertService* ads = platform::Devices(engine).adverts();
            const float strip =
                ads && ads->ShowsBanners()
                    ? platform::BannerStripPixels(engine.screenWidth(), engine.screenHeight(),
                                                  engine.safeInsets().bottom, engine.pixelRatio())
                    : engine.safeInsets().bottom;
            platform::AppendToastQuads(*toasts, engine.screenWidth(), engine.screenHeight(),
                                       text.ok() ? &text : nullptr, &engine.translator(), ui,
                                       engine.pixelRatio(), strip);
            // A toast fades in, stays and leaves on the clock: frames follow while one shows.
            if (toasts->Current())
                engine.frames().KeepStepping();
        }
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
    // Adverts of our own on the desktop; none at all with --no-ads.
    std::unique_ptr<platform::AdvertService> adverts;
    if (options.noAds)
        adverts = std::make_unique<platform::NoAdverts>();
    else
        adverts = std::make_unique<platform::HouseAdverts>(app.engine(),
                                                           platform::DataPath() / "adverts");
    platform::Devices(app.engine()).set_adverts(adverts.get());
    if (options.autoplay)
        app.set_inputSource(Autoplayer{});
    // --picture and dropped files replace the generation screen's own picture; a picture
    // chosen in the library replaces both.
    PictureSource picture(options.picture);
    // --grid replaces the generation screen's own columns and rows.
    const GridChoice grid(options.gridColumns, options.gridRows);
    app.engine().scenes().set_onSceneLoaded([&](int) {
        picture.ApplyTo(app.engine());
        grid.ApplyTo(app.engine());
        ApplyLibraryChoice(app.engine());
    });
    app.set_onDropFile([&](const std::string& path) { picture.Drop(app.engine(), path); });
    app.set_onFinish([&](platform::Engine& engine) {
        lobby->Finish(engine);
        if (hooks.onFinish)
            hooks.onFinish(engine);
    });
    if (hooks.onStart)
        app.set_onStart(hooks.onStart);
    app.set_onBeforeStep([&](platform::Engine& engine, long long frame) {
        lobby->Frame(engine);
        if (hooks.onBeforeStep)
            hooks.onBeforeStep(engine, frame);
    });
    if (hooks.onFrame)
        app.set_onFrame(hooks.onFrame);
    app.set_onFrameStart(
        [lateClips, next = hooks.onFrameStart](platform::Engine& engine, long long frame) {
            if (!lateClips->empty())
                platform::ReplayArrived(engine, lateClips->Deliver());
            if (next)
                next(engine, frame);
        });
    const int code = app.Run();
    // The shared board follows the engine's objects: it leaves before the engine goes.
    RunState::Of(app.engine()).coop = nullptr;
    lobby.reset();
    platform::Devices(app.engine()).set_adverts(nullptr);
    return code;
}

}  // namespace game
