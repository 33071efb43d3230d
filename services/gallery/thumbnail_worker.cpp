/*
 * Runs a maker function over queued pictures on a few threads and hands the results back when the
 * caller collects them. Request queues a job and wakes a thread, Serve makes it with the lock
 * released and files the result, and TakeFinished empties the finished list. Where threads are
 * unavailable, TakeFinished does the making itself. All sides meet in one State, owned jointly by
 * the worker and its threads so that it outlives the worker if a thread is still busy.
 */
#include "services/gallery/thumbnail_worker.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

#include "core/threads.h"

namespace platform {

// The mutex guards the queue, the results, the counts and the flags. The maker is set before any
// thread starts and is called without the lock.
struct ThumbnailWorker::State {
    Maker make;
    // Run once, after the first pictures are done, while nothing waits.
    std::function<void()> prune;
    bool pruned = false;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable ended;
    std::deque<ThumbnailResult> queue;
    std::vector<ThumbnailResult> finished;
    int working = 0;
    int running = 0;  // threads not yet returned
    bool stopping = false;
};

namespace {

void Serve(const std::shared_ptr<ThumbnailWorker::State>& state) {
    ThumbnailWorker::State& s = *state;
    std::unique_lock lock(s.mutex);
    for (;;) {
        s.wake.wait(lock, [&s] { return s.stopping || !s.queue.empty(); });
        if (s.stopping)
            break;
        ThumbnailResult job = std::move(s.queue.front());
        s.queue.pop_front();
        // Keeps the job visible to outstanding() while it is in neither the queue nor the finished
        // list.
        ++s.working;
        lock.unlock();
        job.thumbnail = s.make(job.picture);
        lock.lock();
        --s.working;
        if (!s.stopping)
            s.finished.push_back(std::move(job));
        // A zero working count makes this the last busy thread. The pruned flag is set before the
        // lock is released, so no other thread starts a second prune.
        if (s.prune && !s.pruned && !s.stopping && s.queue.empty() && s.working == 0) {
            // Old entries go once the first thumbnails are done and nothing waits.
            s.pruned = true;
            lock.unlock();
            s.prune();
            lock.lock();
        }
    }
    --s.running;
    s.ended.notify_all();
}

// Where no thread can start, the main thread makes one thumbnail each time it collects them:
// the same work in slices of one picture.
void MakeOneInline(ThumbnailWorker::State& s) {
    // Runs with the mutex held by TakeFinished; there are no pool threads here that could be
    // waiting for it.
    if (s.queue.empty())
        return;
    ThumbnailResult job = std::move(s.queue.front());
    s.queue.pop_front();
    job.thumbnail = s.make(job.picture);
    s.finished.push_back(std::move(job));
    if (s.prune && !s.pruned && s.queue.empty()) {
        s.pruned = true;
        s.prune();
    }
}

}  // namespace

int ThumbnailWorker::DefaultThreads() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may return 0 when the count is unknown, and the clamp turns the
    // resulting -1 into 2. Four cores give 3 threads, eight give 4.
    return std::clamp(cores - 1, 2, 4);
}

ThumbnailWorker::ThumbnailWorker(ThumbnailCache cache, int threads)
    : ThumbnailWorker([cache](const std::filesystem::path& p) { return cache.Get(p); },
                      threads) {
    // The threads are already running once the other constructor returns, so prune has to be set
    // under the lock.
    std::lock_guard lock(state_->mutex);
    state_->prune = [cache = std::move(cache)] { cache.Prune(); };
}

ThumbnailWorker::ThumbnailWorker(Maker make, int threads) : state_(std::make_shared<State>()) {
    state_->make = std::move(make);
    // Zero threads is what makes TakeFinished work inline.
    threads = ThreadsAvailable() ? std::max(threads, 1) : 0;
    state_->running = threads;
    for (int i = 0; i < threads; ++i)
        threads_.emplace_back([state = state_] { Serve(state); });
}

ThumbnailWorker::~ThumbnailWorker() {
    // The wait gives up the mutex, so busy threads can come back, see stopping and count
    // themselves out.
    std::unique_lock lock(state_->mutex);
    state_->stopping = true;
    state_->queue.clear();
    state_->wake.notify_all();
    const bool allEnded = state_->ended.wait_for(lock, std::chrono::milliseconds(kStopWaitMs),
                                                 [this] { return state_->running == 0; });
    lock.unlock();
    for (std::thread& t : threads_) {
        // Each thread must be joined or detached, since destroying a joinable std::thread ends the
        // program. Joining only when all have ended keeps the wait within kStopWaitMs.
        if (allEnded)
            t.join();
        else
            t.detach();
    }
}

void ThumbnailWorker::Request(int id, std::filesystem::path picture, bool first) {
    {
        std::lock_guard lock(state_->mutex);
        ThumbnailResult job;
        job.id = id;
        job.picture = std::move(picture);
        if (first)
            state_->queue.push_front(std::move(job));
        else
            state_->queue.push_back(std::move(job));
    }
    state_->wake.notify_one();
}

std::vector<ThumbnailResult> ThumbnailWorker::TakeFinished() {
    std::lock_guard lock(state_->mutex);
    if (threads_.empty())
        MakeOneInline(*state_);
    std::vector<ThumbnailResult> out;
    out.swap(state_->finished);
    return out;
}

// A job is in exactly one of the three places, so none is counted twice; a running prune is not
// counted.
int ThumbnailWorker::outstanding() const {
    std::lock_guard lock(state_->mutex);
    return static_cast<int>(state_->queue.size() + state_->finished.size()) + state_->working;
}

}  // namespace platform
