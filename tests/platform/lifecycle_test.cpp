/*
 * Drives an engine frame by frame and checks when components hear of creation, activation, frames,
 * quitting, scene changes and destruction. A Recorder writes each step it receives as "tag:step"
 * into the fixture's journal, and many tests compare that journal, or its tail, with the expected
 * sequence. Creation and activation show in the journal right after the call that causes them,
 * while destruction and scene loads are looked for after an engine.Step. The remaining tests cover
 * copies, exceptions, lookup by name and loads that fail or wait for their assets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/scene/engine.h"
#include "platform/scene/registry.h"

using namespace platform;

namespace {

// Records every step it receives into a shared journal.
class Recorder : public ComponentBase<Recorder> {
  public:
    // A clone copies this pointer together with the tag, so its steps land in the same journal
    // under the original's name. With null the recorder stays silent.
    std::vector<std::string>* journal = nullptr;
    std::string tag = "r";
    Ref<GameObject> other;
    int frames = 0;

    Recorder() = default;
    Recorder(std::vector<std::string>* j, std::string t) : journal(j), tag(std::move(t)) {}

    void Note(const std::string& step) {
        if (journal)
            journal->push_back(tag + ":" + step);
    }
    void OnCreate() override { Note("create"); }
    void OnActivate() override { Note("activate"); }
    void OnDeactivate() override { Note("deactivate"); }
    void OnFirstFrame() override { Note("first"); }
    void OnFrame() override {
        ++frames;
        Note("frame");
    }
    void OnLateFrame() override { Note("late"); }
    void OnQuit() override { Note("quit"); }
    void OnDestroyed() override { Note("destroyed"); }
    // Told while every object of the scene still stands: "other" must still be there.
    void OnSceneUnload() override { Note(std::string("unload") + (other ? "" : "-alone")); }
    // Runs while a copy is made: a handle into the copied tree is turned to the matching copy, and
    // one that points outside it stays as it was. Without this the clone would still refer to the
    // original's child.
    void RemapReferences(const ObjectRemap& m) override { m.Remap(other); }
};

class Thrower : public ComponentBase<Thrower> {
  public:
    void OnFrame() override { throw std::runtime_error("boom"); }
};

struct Fixture : ::testing::Test {
    Engine engine;
    std::vector<std::string> journal;
    // Adds a recorder that writes to this fixture's journal. With enabled false it comes out
    // switched off without ever having been activated.
    Recorder* Add(GameObject* go, const std::string& tag, bool enabled = true) {
        if (!enabled) {
            // Switched off before it can be activated: add it to an inactive holder.
            bool was = go->activeSelf();
            go->SetActive(false);
            auto* r = go->AddComponent<Recorder>(&journal, tag);
            r->set_enabled(false);
            // Puts back the former state instead of simply activating. A holder that was active
            // gets its creation step from this call; one that was inactive stays so, and creation
            // waits until the test activates it.
            go->SetActive(was);
            return r;
        }
        return go->AddComponent<Recorder>(&journal, tag);
    }
};

using Lifecycle = Fixture;

TEST_F(Lifecycle, StepsRunInFrameOrder) {
    GameObject* go = engine.CreateObject("a");
    // Added to an active object: creation and activation run at once.
    Add(go, "r");
    EXPECT_EQ(journal, (std::vector<std::string>{"r:create", "r:activate"}));
    engine.Step(0.02f);
    // The second frame adds only "frame" and "late"; the first-frame step is not repeated.
    engine.Step(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:create", "r:activate", "r:first", "r:frame",
                                                 "r:late", "r:frame", "r:late"}));
}

TEST_F(Lifecycle, CreationRunsEvenWhenSwitchedOffAndActivationWaitsForSwitchOn) {
    GameObject* go = engine.CreateObject("a");
    go->SetActive(false);
    Recorder* r = Add(go, "r", false);
    EXPECT_TRUE(journal.empty());  // object inactive: nothing yet
    go->SetActive(true);
    // Creation depends on the object being active, not on the component being switched on;
    // activation needs both.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:create"}));
    engine.Step(0.02f);
    EXPECT_EQ(journal.size(), 1u);  // switched off: no first-frame or frame steps
    r->set_enabled(true);
    engine.Step(0.02f);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"r:create", "r:activate", "r:first", "r:frame", "r:late"}));
    // Both switches act at once, without a Step. The journal grows from five entries to seven, so
    // index 7 - 2 = 5 holds the deactivation and the last entry the new activation.
    r->set_enabled(false);
    r->set_enabled(true);
    EXPECT_EQ(journal.back(), "r:activate");
    EXPECT_EQ(journal[journal.size() - 2], "r:deactivate");
}

TEST_F(Lifecycle, ParentActivationReachesChildren) {
    GameObject* parent = engine.CreateObject("p");
    GameObject* child = engine.CreateObject("c", parent);
    parent->SetActive(false);
    Add(child, "c");
    // An inactive parent makes the child inactive in effect but leaves the child's own flag alone,
    // which is why reactivating the parent is enough to bring the child back.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    parent->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c:create", "c:activate"}));
    parent->SetActive(false);
    EXPECT_EQ(journal.back(), "c:deactivate");
}

TEST_F(Lifecycle, ComponentAddedDuringFrameStartsNextFrame) {
    GameObject* go = engine.CreateObject("a");
    struct Spawner : ComponentBase<Spawner> {
        Fixture* f = nullptr;
        bool done = false;
        void OnFrame() override {
            if (done)
                return;
            // Set so that one recorder is added in all; otherwise the second Step would add
            // another and its creation would show up in the journal.
            done = true;
            f->Add(&gameObject(), "new");
        }
    };
    // f is filled in after the component already exists. That is early enough, because it is first
    // read in OnFrame, which waits for a Step.
    go->AddComponent<Spawner>()->f = this;
    engine.Step(0.02f);
    // Creation and activation ran inside the spawner's own frame step, but the newcomer gets
    // nothing more from that frame, not even the late step.
    EXPECT_EQ(journal, (std::vector<std::string>{"new:create", "new:activate"}));
    engine.Step(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"new:create", "new:activate", "new:first",
                                                 "new:frame", "new:late"}));
}

TEST_F(Lifecycle, DestroyTakesEffectAtEndOfFrameAndHandlesGoEmpty) {
    GameObject* go = engine.CreateObject("a");
    GameObject* child = engine.CreateObject("child", go);
    Recorder* r = Add(go, "r");
    Ref<GameObject> ref(go), childRef(child);
    Ref<Recorder> rref(r);
    engine.Destroy(go);
    EXPECT_TRUE(ref);  // still there until the frame ends
    EXPECT_EQ(rref.get(), r);
    engine.Step(0.02f);
    EXPECT_FALSE(ref);
    // The child was never passed to Destroy; it goes with its parent.
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(rref);
    // Being the last entry, it also shows that nothing else reaches the component once it has been
    // told of its destruction.
    EXPECT_EQ(journal.back(), "r:destroyed");
    // A new object in the freed slot is not reached through old handles.
    GameObject* fresh = engine.CreateObject("fresh");
    EXPECT_FALSE(ref);
    EXPECT_TRUE(Ref<GameObject>(fresh));
}

TEST_F(Lifecycle, DestroyingOneComponentKeepsTheObject) {
    GameObject* go = engine.CreateObject("a");
    Recorder* r = Add(go, "r");
    Ref<Recorder> rref(r);
    engine.Destroy(r);
    engine.Step(0.02f);
    EXPECT_FALSE(rref);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(engine.Find("a"), go);
}

TEST_F(Lifecycle, CloneCopiesFieldsChildrenAndRemapsInnerReferences) {
    GameObject* go = engine.CreateObject("board");
    GameObject* child = engine.CreateObject("piece", go);
    GameObject* outside = engine.CreateObject("outside");
    child->transform().set_localPosition({1, 2, 3});
    Recorder* inner = Add(go, "orig");
    // The two handles cover both cases of remapping: this one points inside the tree to be copied,
    // the one below points outside it.
    inner->other = child;
    inner->frames = 7;
    Recorder* out = Add(child, "child");
    out->other = outside;
    // Drops the originals' own creation steps, so that what follows comes from the copy alone.
    journal.clear();

    GameObject* copy = engine.Instantiate(*go);
    ASSERT_EQ(copy->transform().childCount(), 1);
    GameObject* copyChild = &copy->transform().GetChild(0)->gameObject();
    EXPECT_EQ(copyChild->name(), "piece");
    EXPECT_EQ(copyChild->transform().localPosition(), Vector3(1, 2, 3));
    auto* ci = copy->GetComponent<Recorder>();
    ASSERT_NE(ci, nullptr);
    EXPECT_NE(ci, inner);
    EXPECT_EQ(ci->frames, 7);
    EXPECT_EQ(ci->other.get(), copyChild);                                 // pointed into the copy
    EXPECT_EQ(copyChild->GetComponent<Recorder>()->other.get(), outside);  // outside stays
    // The copy runs its creation steps once it is complete.
    EXPECT_EQ(journal, (std::vector<std::string>{"orig:create", "orig:activate", "child:create",
                                                 "child:activate"}));
}

TEST_F(Lifecycle, ACopyPlacedUnderItsOriginalIsCopiedOnce) {
    GameObject* piece = engine.CreateObject("piece");
    engine.CreateObject("shadow-of-nothing", piece);
    // The copy becomes a child of the very object being copied. A walk that took in the newly
    // attached copy would copy it again, so the copy must end with one child and the original with
    // two.
    GameObject* copy = engine.Instantiate(*piece, piece);
    EXPECT_EQ(copy->transform().parent(), &piece->transform());
    EXPECT_EQ(piece->transform().childCount(), 2);
    EXPECT_EQ(copy->transform().childCount(), 1);
}

TEST_F(Lifecycle, ExceptionInAStepIsLoggedAndTheFrameGoesOn) {
    LogCapture log;
    // Quiet does not stop the capture, which still finds the message below. The setting belongs to
    // Log and not to this test, so it has to be put back after the Step.
    Log::SetQuiet(true);
    GameObject* bad = engine.CreateObject("bad");
    bad->AddComponent<Thrower>();
    GameObject* good = engine.CreateObject("good");
    Recorder* r = Add(good, "g");
    engine.Step(0.02f);
    Log::SetQuiet(false);
    EXPECT_EQ(r->frames, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Exception in OnFrame of bad: boom"));
}

TEST_F(Lifecycle, QuitStepsRunOnce) {
    Add(engine.CreateObject("a"), "a");
    journal.clear();
    engine.RunQuitSteps();
    engine.RunQuitSteps();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:quit"}));
}

TEST_F(Lifecycle, FindByNameSeesActiveObjectsOnly) {
    GameObject* a = engine.CreateObject("ControlJuego");
    EXPECT_EQ(engine.Find("ControlJuego"), a);
    a->SetActive(false);
    // A null result from Find can therefore mean that the object is inactive and not only that it
    // is gone.
    EXPECT_EQ(engine.Find("ControlJuego"), nullptr);
}

// The scene that goes hears of it before anything of it is destroyed, children and objects
// listed before others included; what is kept across loads is not told.
TEST_F(Lifecycle, SceneUnloadComesBeforeAnyDestructionAndSkipsKeptObjects) {
    engine.scenes().AddScene("Next", [](Engine& e) { e.CreateObject("next"); });
    GameObject* first = engine.CreateObject("first");
    GameObject* child = engine.CreateObject("child", first);
    GameObject* last = engine.CreateObject("last");
    GameObject* kept = engine.CreateObject("kept");
    engine.DontDestroyOnLoad(kept);
    Add(kept, "k");
    // The two recorders refer to each other's side of the scene. If objects were destroyed one by
    // one between the notices, whichever was told later could find its handle empty and would
    // write "unload-alone", which the checks below do not accept.
    Add(child, "c")->other = last;
    Add(last, "l")->other = first;
    journal.clear();
    engine.scenes().LoadScene("Next");
    engine.Step(0.02f);
    ASSERT_NE(engine.Find("next"), nullptr);
    // Gives the index of the first matching entry, or the journal's size if there is none. An
    // index below end therefore means that the step was recorded.
    const auto at = [&](const std::string& entry) {
        return std::find(journal.begin(), journal.end(), entry) - journal.begin();
    };
    const auto end = static_cast<long>(journal.size());
    EXPECT_LT(at("c:unload"), end);
    EXPECT_LT(at("l:unload"), end);
    EXPECT_LT(at("l:unload"), at("c:destroyed"));
    EXPECT_LT(at("c:unload"), at("l:destroyed"));
    EXPECT_EQ(at("k:unload"), end);
    EXPECT_EQ(at("k:destroyed"), end);
}

TEST_F(Lifecycle, SceneLoadReplacesAllButKeptObjects) {
    int built = 0;
    engine.scenes().AddScene("One", [&](Engine& e) {
        ++built;
        e.CreateObject("from-one");
    });
    engine.scenes().AddScene(
        "Two", [&](Engine& e) { e.CreateObject("from-two"); },
        [](std::string& error) {
            // Returning false makes the load fail, and the reason left in error ends up in the
            // log.
            error = "broken on purpose";
            return false;
        });
    GameObject* kept = engine.CreateObject("kept");
    engine.DontDestroyOnLoad(kept);
    engine.CreateObject("dropped");
    // Scenes are also numbered in the order they were added, so 0 is "One".
    engine.scenes().LoadScene(0);
    engine.Step(0.02f);
    EXPECT_EQ(built, 1);
    EXPECT_NE(engine.Find("kept"), nullptr);
    EXPECT_EQ(engine.Find("dropped"), nullptr);
    EXPECT_EQ(engine.scenes().activeSceneName(), "One");

    // A scene that fails to prepare leaves the current one running.
    LogCapture log;
    Log::SetQuiet(true);
    auto op = engine.scenes().LoadSceneAsync("Two");
    engine.Step(0.02f);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    // The failure shows a frame after progress reaches 0.9. isDone is set for a failed load too,
    // so code that waits on it must look at failed as well.
    engine.Step(0.02f);
    Log::SetQuiet(false);
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(op->failed);
    EXPECT_NE(engine.Find("from-one"), nullptr);
    EXPECT_TRUE(log.ContainsText("broken on purpose"));
}

// A scene whose assets are still downloading waits for them, its loading bar showing their
// share, and the frames keep coming while it waits; it opens once they are in.
TEST_F(Lifecycle, SceneLoadWaitsForItsAssets) {
    float arrived = 0.0f;
    engine.scenes().AddScene("Menu", [](Engine& e) { e.CreateObject("from-menu"); });
    engine.scenes().AddScene("Level", [](Engine& e) { e.CreateObject("from-level"); });
    // The callback reports through progress how much has arrived and returns whether the scene may
    // open. It reads arrived by reference, so the test plays the download by changing that
    // variable between frames.
    engine.scenes().set_assetsReady([&](std::string_view scene, float& progress) {
        progress = arrived;
        return scene == "Menu" || arrived >= 1.0f;
    });
    engine.scenes().LoadScene("Menu");
    engine.Step(0.02f);
    ASSERT_EQ(engine.scenes().activeSceneName(), "Menu");

    auto op = engine.scenes().LoadSceneAsync("Level");
    for (float share : {0.0f, 0.25f, 0.5f}) {
        arrived = share;
        engine.Step(0.02f);
        // The download fills the first nine tenths of the bar: a share of 0.25 shows as 0.225 and
        // one of 0.5 as 0.45.
        EXPECT_FLOAT_EQ(op->progress, 0.9f * share);
        EXPECT_FALSE(op->isDone);
        EXPECT_TRUE(engine.frames().stepping());
        EXPECT_NE(engine.Find("from-menu"), nullptr);
    }
    arrived = 1.0f;
    engine.Step(0.02f);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    // Once the assets are in, the asynchronous load takes two frames: one to reach 0.9 and one to
    // open the scene.
    engine.Step(0.02f);
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed);
    EXPECT_EQ(engine.scenes().activeSceneName(), "Level");
    EXPECT_NE(engine.Find("from-level"), nullptr);

    // A load asked for at once waits all the same.
    arrived = 0.0f;
    // The menu opens although arrived is back at 0, since the callback counts it as ready whatever
    // the share.
    engine.scenes().LoadScene("Menu");
    engine.Step(0.02f);
    engine.scenes().LoadScene("Level");
    engine.Step(0.02f);
    EXPECT_EQ(engine.scenes().activeSceneName(), "Menu");
    arrived = 1.0f;
    // Here a single frame is enough after the assets arrive, unlike the two of the asynchronous
    // load.
    engine.Step(0.02f);
    EXPECT_EQ(engine.scenes().activeSceneName(), "Level");
}

}  // namespace
