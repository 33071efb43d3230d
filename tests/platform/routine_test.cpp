/*
 * Checks when coroutines on a component start, resume and stop. StartCoroutine runs a routine up
 * to its first wait at once, and each later step happens inside Engine::Step. Routines and frame
 * callbacks append to the same log, so its order shows where in a frame a routine resumed. The
 * engine's count of running routines shows whether ended ones were really let go.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/engine.h"
#include "platform/scene/registry.h"

using namespace platform;

namespace {

// Collects the entries of its callbacks and routines in one list. The flag releases the WaitUntil
// step, and called counts the runs of the operation that Invoke reaches by name.
class Host : public ComponentBase<Host> {
  public:
    std::vector<std::string> log;
    bool flag = false;
    int called = 0;
    void Called() { ++called; }
    void OnFrame() override { log.push_back("frame"); }
    void OnLateFrame() override { log.push_back("late"); }
};

// The lambda runs during static initialisation, before the tests, and the constant exists only to
// trigger it. Invoke("Called") depends on the operation name registered here.
const bool kRegistered = [] {
    auto& t = ComponentRegistry::Instance().Register<Host>("Host");
    AddOperation(t, "Called", &Host::Called);
    return true;
}();

Routine Child(Host& h) {
    h.log.push_back("child-start");
    co_await NextFrame();
    h.log.push_back("child-end");
}

// Passes through each kind of wait once and logs after every one, so an entry marks the moment of
// resuming. The host is held by reference and must outlive the routine.
Routine Waits(Host& h) {
    h.log.push_back("start");
    co_await NextFrame();
    h.log.push_back("next");
    co_await EndOfFrame();
    h.log.push_back("eof");
    co_await WaitForSeconds(0.05f);
    h.log.push_back("secs");
    co_await WaitUntil([&h] { return h.flag; });
    h.log.push_back("until");
    co_await Child(h);
    h.log.push_back("after-child");
}

struct RoutineTest : ::testing::Test {
    Engine engine;
    Host* host = nullptr;
    void SetUp() override { host = engine.CreateObject("host")->AddComponent<Host>(); }
    // One default step is 0.02 s of game time, which the waits below are counted in.
    void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i)
            engine.Step(dt);
    }
    // Drops the callback entries, leaving only what the routines logged.
    std::vector<std::string> Without(const std::vector<std::string>& v) {
        std::vector<std::string> out;
        for (auto& s : v)
            if (s != "frame" && s != "late")
                out.push_back(s);
        return out;
    }
};

TEST_F(RoutineTest, EveryWaitKindResumesAtItsPointOfTheFrame) {
    host->StartCoroutine(Waits(*host));
    EXPECT_EQ(host->log, (std::vector<std::string>{"start"}));  // first step at once
    host->log.clear();
    Frames(1);
    // Next-frame waits resume after the frame steps and before the late steps; the
    // end-of-frame wait started then resumes in the same frame after drawing.
    EXPECT_EQ(host->log, (std::vector<std::string>{"frame", "next", "late", "eof"}));
    Frames(2);  // 0.04 s: not yet
    EXPECT_EQ(Without(host->log), (std::vector<std::string>{"next", "eof"}));
    // The seconds wait began at the end of the first frame, so this third frame since then brings
    // 0.06 s, past the 0.05 s asked for.
    Frames(1);
    EXPECT_EQ(Without(host->log).back(), "secs");
    // The flag is still false, so further frames must not move the routine on.
    Frames(3);
    EXPECT_EQ(Without(host->log).back(), "secs");
    host->flag = true;
    // The child's first step runs in the same frame in which the parent awaits it, so "until" and
    // "child-start" appear together.
    Frames(1);
    EXPECT_EQ(Without(host->log),
              (std::vector<std::string>{"next", "eof", "secs", "until", "child-start"}));
    // One frame ends the child and also resumes the parent, which then finishes, so neither may
    // remain in the count.
    Frames(1);
    EXPECT_EQ(Without(host->log).back(), "after-child");
    EXPECT_EQ(engine.routines().RunningCount(), 0);
}

TEST_F(RoutineTest, ARoutineThatEndsInItsFirstStepLeavesNothingRunning) {
    RoutineHandle h = host->StartCoroutine([](Host& h) -> Routine {
        h.log.push_back("only");
        co_return;
    }(*host));
    // The handle tests true although the routine has already finished.
    EXPECT_TRUE(h);
    EXPECT_EQ(host->log, (std::vector<std::string>{"only"}));
    EXPECT_EQ(engine.routines().RunningCount(), 0);
    host->StopCoroutine(h);  // stopping a finished routine is harmless
}

TEST_F(RoutineTest, TimeScaleZeroHoldsSecondsWaits) {
    // The host is passed as a parameter, not captured. The lambda object is gone after this
    // statement, while the coroutine keeps its parameters for as long as it is suspended.
    host->StartCoroutine([](Host& h) -> Routine {
        co_await WaitForSeconds(0.3f);
        h.log.push_back("done");
    }(*host));
    engine.time().timeScale = 0.0f;
    Frames(100);
    EXPECT_TRUE(Without(host->log).empty());
    EXPECT_FLOAT_EQ(engine.time().time, 0.0f);
    engine.time().timeScale = 1.0f;
    // 16 steps give 0.32 s. 15 steps would land on 0.3 s itself, where float rounding could decide
    // the result.
    Frames(16);
    EXPECT_EQ(Without(host->log), (std::vector<std::string>{"done"}));
}

Routine Forever(Host& h) {
    for (;;) {
        h.log.push_back("tick");
        co_await NextFrame();
    }
}

TEST_F(RoutineTest, StopRules) {
    // act is done to a host whose routine never ends by itself, and keepsRunning says whether the
    // routine should survive it. Switching off the component is the only act here that leaves it
    // running.
    struct Case {
        const char* what;
        std::function<void(RoutineTest&, RoutineHandle)> act;
        bool keepsRunning;
    };
    const Case cases[] = {
        {"switched off", [](RoutineTest& t, RoutineHandle) { t.host->set_enabled(false); }, true},
        {"object deactivated",
         [](RoutineTest& t, RoutineHandle) { t.host->gameObject().SetActive(false); }, false},
        {"object destroyed",
         [](RoutineTest& t, RoutineHandle) { t.engine.Destroy(&t.host->gameObject()); }, false},
        {"stopped by handle", [](RoutineTest& t, RoutineHandle h) { t.host->StopCoroutine(h); },
         false},
        {"stop all", [](RoutineTest& t, RoutineHandle) { t.host->StopAllCoroutines(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case, since some acts leave the previous one inactive or
        // destroyed.
        host = engine.CreateObject("h")->AddComponent<Host>();
        Host* h = host;
        RoutineHandle handle = h->StartCoroutine(Forever(*h));
        Frames(1);
        c.act(*this, handle);
        int before = engine.routines().RunningCount();
        Frames(2);
        // A surviving routine must be counted both right after the act and two frames later. For
        // the others one zero is enough, so they may end at once or during the next frames.
        EXPECT_EQ(before > 0 && engine.routines().RunningCount() > 0, c.keepsRunning);
        // The count covers the whole engine, so a survivor would spoil the cases after it.
        if (c.keepsRunning)
            h->StopAllCoroutines();
    }
}

TEST_F(RoutineTest, ARoutineThatThrowsIsLoggedAndEnds) {
    LogCapture log;
    Log::SetQuiet(true);
    host->StartCoroutine([](Host&) -> Routine {
        co_await NextFrame();
        throw std::runtime_error("bad step");
    }(*host));
    // The exception must not escape from Step. It goes to the log together with the name of the
    // object, "host".
    Frames(2);
    Log::SetQuiet(false);
    EXPECT_TRUE(log.ContainsText("bad step"));
    EXPECT_TRUE(log.ContainsText("host"));
    EXPECT_EQ(engine.routines().RunningCount(), 0);
}

TEST_F(RoutineTest, ARoutineMayStopItsOwnObject) {
    host->StartCoroutine([](Host& h) -> Routine {
        co_await NextFrame();
        // Deactivating stops the object's routines, but the step under way still runs to its next
        // wait. So "went on" is logged and "never" is not.
        h.gameObject().SetActive(false);
        h.log.push_back("went on");
        co_await NextFrame();
        h.log.push_back("never");
    }(*host));
    Frames(3);
    auto v = Without(host->log);
    EXPECT_EQ(v, (std::vector<std::string>{"went on"}));
}

TEST_F(RoutineTest, InvokeCallsTheNamedOperationAfterGameSeconds) {
    // The delay is shorter than one frame, yet the call waits for the next step instead of
    // happening here.
    host->Invoke("Called", 0.01f);
    EXPECT_EQ(host->called, 0);
    Frames(1);
    EXPECT_EQ(host->called, 1);
    // Further frames show that the operation runs once and does not repeat.
    Frames(3);
    EXPECT_EQ(host->called, 1);
    LogCapture log;
    Log::SetQuiet(true);
    // An unknown operation name ends in a log message and not in an exception.
    host->Invoke("Missing", 0.0f);
    Frames(1);
    Log::SetQuiet(false);
    EXPECT_TRUE(log.ContainsText("Missing"));
}

}  // namespace
