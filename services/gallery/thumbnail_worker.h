#pragma once
// Makes thumbnails on a small pool of threads of its own, taking the pictures in the order
// asked, so the library screen never waits for a decode and one slow picture (a huge file, a
// slow disk) holds up no other; the screen collects the finished ones each frame and shows
// them as they arrive. Destroying the worker abandons the pictures not yet started and waits a
// moment for those under way; a thread still busy after that is let go to finish on its own
// (it holds its own share of the worker's state), so leaving the library never hangs on it.

#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "services/gallery/thumbnail_cache.h"

namespace platform {

struct ThumbnailResult {
    int id = 0;  // as given to Request
    std::filesystem::path picture;
    Thumbnail thumbnail;
};

class ThumbnailWorker {
  public:
    using Maker = std::function<Thumbnail(const std::filesystem::path&)>;

    // Threads for a machine: two at least, four at most, one core left to the game.
    static int DefaultThreads();

    explicit ThumbnailWorker(ThumbnailCache cache, int threads = DefaultThreads());
    // Thumbnails made by make (called on the pool's threads) instead of a cache.
    ThumbnailWorker(Maker make, int threads);
    ~ThumbnailWorker();
    ThumbnailWorker(const ThumbnailWorker&) = delete;
    ThumbnailWorker& operator=(const ThumbnailWorker&) = delete;

    // first: ahead of the pictures still waiting (one the player is about to use).
    void Request(int id, std::filesystem::path picture, bool first = false);
    // The thumbnails finished since the last call, in the order they finished.
    std::vector<ThumbnailResult> TakeFinished();
    // Asked for and not yet taken.
    int outstanding() const;

    // How long the destructor waits for the threads before letting them go.
    static constexpr int kStopWaitMs = 1000;

    struct State;  // what the threads share with the worker

  private:
    std::shared_ptr<State> state_;
    std::vector<std::thread> threads_;
};

}  // namespace platform
