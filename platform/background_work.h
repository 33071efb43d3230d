#pragma once
// Heavy work (decoding, scaling, cutting) done away from the frame loop. BackgroundWork<T>
// runs one function on a worker thread of its own and keeps the value it returns, or the
// error it throws, for the main thread; game code waits for it in a routine
// (co_await WaitUntil([&] { return work.isDone(); })) and then takes the value. The function
// must not touch scene objects: it gets its inputs by value and hands back a finished value.
// Destroying unfinished work asks it to stop (stopRequested(), for functions that check) and
// waits for the worker, so no thread outlives its work.

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace platform {

// Handed to the work function: it may stop early once the caller has lost interest.
class StopToken {
  public:
    explicit StopToken(const std::atomic<bool>* flag) : flag_(flag) {}
    bool stopRequested() const { return flag_ && flag_->load(std::memory_order_relaxed); }

  private:
    const std::atomic<bool>* flag_;
};

template <class T>
class BackgroundWork {
  public:
    using Function = std::function<T(StopToken)>;

    // Starts at once. When no thread can be started the function runs here and now, so the
    // work still gets done.
    explicit BackgroundWork(Function function) : shared_(std::make_unique<Shared>()) {
        Shared* s = shared_.get();
        auto run = [s, fn = std::move(function)] {
            try {
                s->value.emplace(fn(StopToken(&s->stop)));
            } catch (...) {
                s->error = std::current_exception();
            }
            s->done.store(true, std::memory_order_release);
        };
        try {
            worker_ = std::thread(run);
        } catch (const std::system_error&) {
            run();
        }
    }
    ~BackgroundWork() { Stop(); }
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // Cheap and safe from any thread: one atomic load.
    bool isDone() const { return shared_->done.load(std::memory_order_acquire); }

    // Once done: the value, moved out; rethrows what the function threw. Joins the worker.
    T Take() {
        if (!isDone())
            throw std::logic_error("BackgroundWork::Take before the work is done");
        if (worker_.joinable())
            worker_.join();
        if (shared_->error)
            std::rethrow_exception(shared_->error);
        return std::move(*shared_->value);
    }

  private:
    struct Shared {
        std::atomic<bool> stop{false};
        std::atomic<bool> done{false};
        std::optional<T> value;
        std::exception_ptr error;
    };

    void Stop() {
        if (!shared_)
            return;
        shared_->stop.store(true, std::memory_order_relaxed);
        if (worker_.joinable())
            worker_.join();
    }

    std::unique_ptr<Shared> shared_;
    std::thread worker_;
};

}  // namespace platform
