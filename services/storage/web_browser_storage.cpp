#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/log.h"
#include "platform/save_failures.h"
#include "platform/scene/engine.h"
#include "services/storage/browser_storage.h"

namespace platform {
namespace {

// The page's side (web/lasting_storage.js) tells the object named here of each write and of
// the page being hidden or shown; none: nobody is told.
// clang-format off
EM_JS(void, jigsaw_storage_listen, (void* listener), {
    if (Module.jigsawStorage)
        Module.jigsawStorage.listener = listener;
});
// clang-format on

// clang-format off
EM_JS(void, jigsaw_storage_write, (), {
    if (Module.jigsawStorage)
        Module.jigsawStorage.write();
});
// clang-format on

}  // namespace

class BrowserStorage {
  public:
    explicit BrowserStorage(Engine& engine) : engine_(engine) { jigsaw_storage_listen(this); }
    ~BrowserStorage() { jigsaw_storage_listen(nullptr); }
    BrowserStorage(const BrowserStorage&) = delete;
    BrowserStorage& operator=(const BrowserStorage&) = delete;

    void Write() { jigsaw_storage_write(); }

    void Written(bool ok, const std::string& problem) {
        if (!ok)
            Log::Error("The browser's storage could not be written: " + problem);
        else if (failing_)
            Log::Info("The browser's storage is written again");
        failing_ = !ok;
        // A retry starts a write whose answer comes later, reported here again.
        engine_.saveFailures().Saved(kBrowserStorageSave, ok, [this] {
            Write();
            return false;
        });
        // A toast may have come up between frames.
        engine_.frames().MarkChanged();
    }

    void PageHidden() {
        Log::Info("The page is hidden: saving");
        engine_.NotifyPause(true);
        Write();
    }

    void PageShown() {
        engine_.NotifyPause(false);
        engine_.frames().MarkChanged();
    }

  private:
    Engine& engine_;
    bool failing_ = false;
};

void KeepSavesInBrowser(Engine& engine) {
    // Owned by the hook, so it lives as long as the engine's record of saves.
    auto storage = std::make_shared<BrowserStorage>(engine);
    engine.saveFailures().set_afterSaved([storage](const std::string& what) {
        if (what != kBrowserStorageSave)
            storage->Write();
    });
}

}  // namespace platform

// Called by the page (web/lasting_storage.js).
extern "C" {

EMSCRIPTEN_KEEPALIVE void jigsaw_storage_written(platform::BrowserStorage* storage, int ok,
                                                 char* problem) {
    const std::string text = problem ? problem : "";
    std::free(problem);
    if (storage)
        storage->Written(ok != 0, text);
}

EMSCRIPTEN_KEEPALIVE void jigsaw_page_hidden(platform::BrowserStorage* storage) {
    if (storage)
        storage->PageHidden();
}

EMSCRIPTEN_KEEPALIVE void jigsaw_page_shown(platform::BrowserStorage* storage) {
    if (storage)
        storage->PageShown();
}

}  // extern "C"
