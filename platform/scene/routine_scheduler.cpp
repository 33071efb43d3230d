/*
 * Runs coroutines and delayed calls in step with the frames of an engine. A started routine runs
 * at once until it suspends; its awaitable then records a wait on the task, and the two passes,
 * one for frame, time and condition waits and one for the end of the frame, resume the tasks whose
 * wait is over. Stopping marks a task, and Sweep frees marked tasks once no pass or step is under
 * way, so the task list keeps its places while it is walked. Delayed calls share the first pass
 * and its clock.
 */
#include "platform/scene/routine_scheduler.h"

#include <algorithm>
#include <exception>

#include "core/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/scene/time.h"

namespace platform {

// Runs when a coroutine has finished. A child makes its parent the leaf again and passes control
// straight to it, so the parent goes on within the same Resume. A root has no continuation, and
// the no-op handle returns control to Resume.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        // The continuation carries no promise type, so the handle is rebuilt from its address;
        // Awaiter only stores handles of this same promise type there.
        if (p.task)
            p.task->leaf = Routine::Handle::from_address(p.continuation.address());
        return p.continuation;
    }
    return std::noop_coroutine();
}

// The child takes over its parent's task, so a wait made at any depth lands on the one task the
// scheduler looks at. Returning the child starts it at once, without a trip through the scheduler.
std::coroutine_handle<> Routine::Awaiter::await_suspend(
    std::coroutine_handle<promise_type> parent) {
    promise_type& cp = child.promise();
    cp.task = parent.promise().task;
    cp.continuation = parent;
    if (cp.task)
        cp.task->leaf = child;
    return child;
}

namespace detail {
void SetWait(std::coroutine_handle<Routine::promise_type> h, RoutineWait wait) {
    RoutineTask* task = h.promise().task;
    if (!task)
        return;
    // Stamped with the current frame so that ResumeFrameWaits skips it until a later one: a wait
    // begun on frame 7 is looked at from frame 8 on.
    wait.frame = task->scheduler->time().frameCount;
    task->wait = std::move(wait);
}
float CurrentGameTime(std::coroutine_handle<Routine::promise_type> h) {
    RoutineTask* task = h.promise().task;
    return task ? task->scheduler->time().time : 0.0f;
}
}  // namespace detail

// Only the root is owned. The leaf is a borrowed handle to the root or a nested child and must not
// be destroyed here.
RoutineTask::~RoutineTask() {
    if (root)
        root.destroy();
}

namespace {
void LogRoutineError(const Component* owner, const std::string& what) {
    std::string who = owner ? owner->name() : std::string("(none)");
    Log::Error("Exception in a routine of " + who + ": " + what);
}
}  // namespace

// An invalid routine gives a handle with id 0, which tests false; real ids start at 1.
RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.valid())
        return {};
    auto task = std::make_unique<RoutineTask>();
    task->id = nextId_++;
    task->owner = &owner;
    task->root = routine.release();
    task->leaf = task->root;
    task->scheduler = this;
    // Must be set before the first step, since awaitables find the scheduler and its clock through
    // it.
    task->root.promise().task = task.get();
    RoutineTask* raw = task.get();
    // Copied now because Resume may sweep the task away before it returns.
    const uint64_t id = raw->id;
    tasks_.push_back(std::move(task));
    // A routine that ends in its first step is swept inside Resume.
    Resume(*raw);
    return RoutineHandle{id};
}

void RoutineScheduler::Resume(RoutineTask& task) {
    if (task.stopped || !task.root || task.root.done())
        return;
    // Cleared so that the finished wait cannot fire again; the step about to run records the next
    // one.
    task.wait = RoutineWait{};
    // A step may start another routine, so calls to Resume nest and each puts back the one it
    // interrupted.
    RoutineTask* previous = running_;
    running_ = &task;
    try {
        task.leaf.resume();
    } catch (const std::exception& e) {
        LogRoutineError(task.owner, e.what());
        task.stopped = true;
    }
    running_ = previous;
    if (task.root.done()) {
        // An exception that leaves the coroutine body is kept in its promise rather than thrown
        // out of resume. One from a child is rethrown in its parent, so it arrives here only if no
        // routine on the way caught it.
        if (task.root.promise().exception) {
            try {
                std::rethrow_exception(task.root.promise().exception);
            } catch (const std::exception& e) {
                LogRoutineError(task.owner, e.what());
            } catch (...) {
                LogRoutineError(task.owner, "unknown exception");
            }
        }
        task.stopped = true;
    }
    // May free the task, so nothing after this may use it.
    if (task.stopped && task.root && passDepth_ == 0 && running_ == nullptr)
        Sweep();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& t : tasks_) {
        if (t->id == handle.id)
            t->stopped = true;
    }
    if (passDepth_ == 0 && !running_)
        Sweep();
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (auto& t : tasks_) {
        if (t->owner == &owner)
            t->stopped = true;
    }
    if (passDepth_ == 0 && !running_)
        Sweep();
}

int RoutineScheduler::RunningCount(const Component& owner) const {
    return static_cast<int>(std::count_if(tasks_.begin(), tasks_.end(), [&](const auto& t) {
        return t->owner == &owner && !t->stopped;
    }));
}

int RoutineScheduler::RunningCount() const {
    return static_cast<int>(
        std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->stopped; }));
}

// Stopping comes first because it finds tasks by owner, which is then cleared on those that could
// not be swept yet. Calls are only flagged, as this may run from inside the loop over them.
void RoutineScheduler::Forget(const Component& owner) {
    StopAll(owner);
    // A stopped task never touches its owner again, so the pointer may dangle until swept.
    for (auto& t : tasks_) {
        if (t->owner == &owner)
            t->owner = nullptr;
    }
    for (auto& c : calls_) {
        if (c.owner == &owner)
            c.cancelled = true;
    }
}

void RoutineScheduler::Sweep() {
    // The running task's frame cannot be destroyed under it; it is swept on a later pass.
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(),
                                [&](const auto& t) { return t->stopped && t.get() != running_; }),
                 tasks_.end());
}

// The operation is looked up by name when the call falls due, not here. Even with zero seconds it
// waits for a later frame, because its frame is stamped too.
void RoutineScheduler::Invoke(Component& owner, std::string operation, float seconds) {
    calls_.push_back({&owner, std::move(operation), time_.time + seconds, time_.frameCount});
}

void RoutineScheduler::CancelInvoke(const Component& owner) {
    for (auto& c : calls_) {
        if (c.owner == &owner)
            c.cancelled = true;
    }
}

bool RoutineScheduler::HasFrameWaits() const {
    for (const auto& t : tasks_) {
        if (t->stopped)
            continue;
        if (t->wait.kind == WaitKind::NextFrame || t->wait.kind == WaitKind::EndOfFrame ||
            t->wait.kind == WaitKind::Until) {
            return true;
        }
    }
    return false;
}

// Waits until 4.0 and 2.5 with a call due at 3.0 give 2.5; with none of these the result is empty.
std::optional<float> RoutineScheduler::NextTimeDue() const {
    std::optional<float> due;
    const auto earliest = [&](float t) {
        if (!due || t < *due)
            due = t;
    };
    for (const auto& t : tasks_) {
        if (!t->stopped && t->wait.kind == WaitKind::Seconds)
            earliest(t->wait.until);
    }
    for (const DelayedCall& c : calls_) {
        if (!c.cancelled && c.owner)
            earliest(c.due);
    }
    return due;
}

void RoutineScheduler::ResumeFrameWaits() {
    ++passDepth_;
    const long long frame = time_.frameCount;
    // Tasks started during the pass land past this count and are left for a later one.
    size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineTask& t = *tasks_[i];
        if (t.stopped || t.wait.frame >= frame)
            continue;
        bool due = false;
        switch (t.wait.kind) {
            case WaitKind::NextFrame:
                due = true;
                break;
            case WaitKind::Seconds:
                due = time_.time >= t.wait.until;
                break;
            case WaitKind::Until:
                due = t.wait.condition && t.wait.condition();
                break;
            default:
                break;
        }
        if (due)
            Resume(t);
    }
    // Delayed calls that are due, in the order they were made.
    size_t callCount = calls_.size();
    // Order of making wins over due time: of two calls due in this pass, the older runs first even
    // if its due time is later.
    for (size_t i = 0; i < callCount; ++i) {
        if (calls_[i].cancelled || calls_[i].frame >= frame || time_.time < calls_[i].due)
            continue;
        // A copy, since the operation may invoke again and so move the storage of calls_.
        DelayedCall call = calls_[i];
        calls_[i].cancelled = true;
        if (!call.owner)
            continue;
        const Operation* op =
            ComponentRegistry::Instance().FindOperation(*call.owner, call.operation);
        if (!op) {
            Log::Warning("Invoke: " + call.owner->name() + " has no operation named " +
                         call.operation);
            continue;
        }
        try {
            (*op)(*call.owner, OperationArg{});
        } catch (const std::exception& e) {
            Log::Error("Exception in " + call.owner->name() + "." + call.operation + ": " +
                       e.what());
        }
    }
    calls_.erase(
        std::remove_if(calls_.begin(), calls_.end(), [](const auto& c) { return c.cancelled; }),
        calls_.end());
    --passDepth_;
    Sweep();
}

// No frame check here: a wait begun during this frame ends with it. Each task is visited once, so
// a routine awaiting EndOfFrame in a loop takes one step per pass.
void RoutineScheduler::ResumeEndOfFrame() {
    ++passDepth_;
    size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineTask& t = *tasks_[i];
        if (!t.stopped && t.wait.kind == WaitKind::EndOfFrame)
            Resume(t);
    }
    --passDepth_;
    Sweep();
}

}  // namespace platform
