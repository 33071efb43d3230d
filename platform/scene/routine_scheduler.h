#pragma once
// Keeps the running routines and delayed calls of one engine and resumes them at their
// points of the frame. Each task owns its routine; stopping a task destroys the routine's
// frame, or, when the routine is the one running, as soon as it suspends.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/routine.h"

namespace platform {

class Component;
struct Time;

struct RoutineTask {
    uint64_t id = 0;
    Component* owner = nullptr;
    Routine::Handle root;
    Routine::Handle leaf;  // the coroutine that is suspended (root or a nested child)
    RoutineWait wait;
    RoutineScheduler* scheduler = nullptr;
    bool stopped = false;
    ~RoutineTask();
};

class RoutineScheduler {
  public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    int RunningCount(const Component& owner) const;
    int RunningCount() const;

    void Invoke(Component& owner, std::string operation, float seconds);
    void CancelInvoke(const Component& owner);

    // Resumes routines waiting for the next frame, for seconds or for a condition, and runs
    // delayed calls that are due.
    void ResumeFrameWaits();
    void ResumeEndOfFrame();
    // Drops every task and call of a component that is going away.
    void Forget(const Component& owner);

    // Whether a routine waits for the next frame, the end of a frame or a condition: each
    // frame must then be made, as the routine looks again every frame.
    bool HasFrameWaits() const;
    // The game time of the earliest wait for seconds or delayed call, if any.
    std::optional<float> NextTimeDue() const;

    const Time& time() const { return time_; }

  private:
    void Resume(RoutineTask& task);
    void Sweep();

    struct DelayedCall {
        Component* owner;
        std::string operation;
        float due;
        long long frame;
        bool cancelled = false;
    };

    const Time& time_;
    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    std::vector<DelayedCall> calls_;
    RoutineTask* running_ = nullptr;
    uint64_t nextId_ = 1;
    int passDepth_ = 0;
};

}  // namespace platform
