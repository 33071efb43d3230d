#include "services/gallery/thumbnail_worker.h"

#include <utility>

namespace platform {

ThumbnailWorker::ThumbnailWorker(ThumbnailCache cache)
    : cache_(std::move(cache)), thread_([this] { Run(); }) {}

ThumbnailWorker::~ThumbnailWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void ThumbnailWorker::Request(int id, std::filesystem::path picture, bool first) {
    {
        std::lock_guard lock(mutex_);
        ThumbnailResult job;
        job.id = id;
        job.picture = std::move(picture);
        if (first)
            queue_.push_front(std::move(job));
        else
            queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

std::vector<ThumbnailResult> ThumbnailWorker::TakeFinished() {
    std::lock_guard lock(mutex_);
    std::vector<ThumbnailResult> out;
    out.swap(finished_);
    return out;
}

int ThumbnailWorker::outstanding() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(queue_.size() + finished_.size()) + working_;
}

void ThumbnailWorker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_)
            return;
        ThumbnailResult job = std::move(queue_.front());
        queue_.pop_front();
        ++working_;
        lock.unlock();
        job.thumbnail = cache_.Get(job.picture);
        lock.lock();
        --working_;
        finished_.push_back(std::move(job));
    }
}

}  // namespace platform
