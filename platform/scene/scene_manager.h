#pragma once
// The build list of scenes and their loading. A scene is built by a function (a scene file
// loader or code); loading replaces every object that is not kept across loads. Loads take
// effect at the end of the frame in which they are asked for.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Engine;

// Progress of an asynchronous load: 0 at the start, 0.9 once the scene is read, 1 when it
// has replaced the previous scene. A scene whose assets are still downloading (the browser's
// later pack) waits for them, its progress rising to 0.9 with their share.
struct AsyncOperation {
    float progress = 0.0f;
    bool isDone = false;
    bool failed = false;
};

class SceneManager {
  public:
    // Reads the scene's source; false (with the reason) keeps the current scene running.
    using Preparer = std::function<bool(std::string& error)>;
    // Builds the prepared scene's objects into the engine.
    using Builder = std::function<void(Engine&)>;
    // Whether the assets of the named scene are in place; else the share that has arrived.
    using AssetsReady = std::function<bool(std::string_view scene, float& progress)>;

    explicit SceneManager(Engine& engine) : engine_(engine) {}

    int AddScene(std::string name, Builder builder, Preparer prepare = nullptr);
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    int IndexOf(std::string_view name) const;
    const std::string& NameOf(int index) const;

    void LoadScene(int index);
    void LoadScene(std::string_view name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);

    int activeSceneIndex() const { return active_; }
    // Called with the build index each time a scene has been built, before its first frame.
    void set_onSceneLoaded(std::function<void(int index)> fn) { onLoaded_ = std::move(fn); }
    const std::string& activeSceneName() const;

    // Whether a load waits for the end of a frame.
    bool loadPending() const { return !pending_.empty(); }
    // Called by the engine at the end of each frame.
    void ProcessPendingLoads();
    // Who tells whether a scene's assets have arrived (platform/asset_packs.h unless set).
    void set_assetsReady(AssetsReady fn) { assetsReady_ = std::move(fn); }

  private:
    struct Entry {
        std::string name;
        Builder build;
        Preparer prepare;
    };
    struct Pending {
        int index;
        std::shared_ptr<AsyncOperation> op;
        int framesWaited = 0;
    };
    bool Activate(int index);

    Engine& engine_;
    std::vector<Entry> scenes_;
    std::vector<Pending> pending_;
    int active_ = -1;
    std::function<void(int)> onLoaded_;
    AssetsReady assetsReady_;
};

}  // namespace platform
