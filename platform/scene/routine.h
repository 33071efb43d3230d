#pragma once
// Resumable routines: C++20 coroutines started on a component and resumed by the engine.
//
//   Routine Fade(Component& c) {
//       co_await WaitForSeconds(0.3f);   // game time; stands still while paused
//       co_await NextFrame();
//       co_await EndOfFrame();
//       co_await WaitUntil([&] { return done; });
//       co_await Other();                // runs another routine to its end
//   }
//
// A Routine owns its coroutine frame (move-only). Starting it on a component hands it to the
// engine's scheduler, which runs its first step at once and later steps as their waits end.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace platform {

class RoutineScheduler;
struct RoutineTask;

enum class WaitKind { None, NextFrame, Seconds, EndOfFrame, Until };

class Routine {
  public:
    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr exception;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it as a child of the awaiting routine; the parent goes on when
    // the child ends (an exception in the child is rethrown in the parent).
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent);
        void await_resume() {
            if (child && child.promise().exception)
                std::rethrow_exception(child.promise().exception);
        }
    };
    Awaiter operator co_await() && { return Awaiter{handle_}; }

  private:
    void Destroy() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// What a suspended routine waits for; set by the awaitables on the running task.
struct RoutineWait {
    WaitKind kind = WaitKind::None;
    float until = 0.0f;   // game time, for Seconds
    long long frame = 0;  // frame on which the wait began
    std::function<bool()> condition;
};

namespace detail {
// Records the wait on the task of the routine being resumed.
void SetWait(std::coroutine_handle<Routine::promise_type> h, RoutineWait wait);
float CurrentGameTime(std::coroutine_handle<Routine::promise_type> h);
}  // namespace detail

struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        RoutineWait w;
        w.kind = WaitKind::Seconds;
        w.until = detail::CurrentGameTime(h) + seconds;
        detail::SetWait(h, std::move(w));
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        RoutineWait w;
        w.kind = WaitKind::NextFrame;
        detail::SetWait(h, std::move(w));
    }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        RoutineWait w;
        w.kind = WaitKind::EndOfFrame;
        detail::SetWait(h, std::move(w));
    }
    void await_resume() const noexcept {}
};

// Checked once a frame, with the next-frame waits; resumes when the condition holds.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        RoutineWait w;
        w.kind = WaitKind::Until;
        w.condition = condition;
        detail::SetWait(h, std::move(w));
    }
    void await_resume() const noexcept {}
};

// A weak handle to a started routine, for stopping it.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace platform
