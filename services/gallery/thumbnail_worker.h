#pragma once
// Makes thumbnails on a thread of its own, one picture after another in the order asked, so
// the library screen never waits for a decode; the screen collects the finished ones each
// frame and shows them as they arrive. Destroying the worker abandons the pictures not yet
// started and waits for the one under way.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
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
    explicit ThumbnailWorker(ThumbnailCache cache);
    ~ThumbnailWorker();
    ThumbnailWorker(const ThumbnailWorker&) = delete;
    ThumbnailWorker& operator=(const ThumbnailWorker&) = delete;

    // first: ahead of the pictures still waiting (one the player is about to use).
    void Request(int id, std::filesystem::path picture, bool first = false);
    // The thumbnails finished since the last call, in the order they were asked for.
    std::vector<ThumbnailResult> TakeFinished();
    // Asked for and not yet taken.
    int outstanding() const;

  private:
    void Run();

    ThumbnailCache cache_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<ThumbnailResult> queue_;
    std::vector<ThumbnailResult> finished_;
    int working_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace platform
