// Toasts queue up, each shows for its time (real time, so also while paused), and the
// overlay draws the one showing over everything.

#include <gtest/gtest.h>

#include "platform/scene/engine.h"
#include "platform/text/text_renderer.h"
#include "services/device_services.h"
#include "services/toast/toast_overlay.h"
#include "services/toast/toast_queue.h"

namespace {

using platform::ToastQueue;

TEST(ToastQueue, ShowsOneAfterAnotherForTheirLength) {
    // The queue reads its time through the lambda, so assigning to now moves the clock without any
    // waiting.
    float now = 10.0f;
    ToastQueue q([&] { return now; });
    EXPECT_EQ(q.Current(), nullptr);
    q.Show("one");
    q.Show("two", platform::ToastLength::Long);
    q.Show("three");
    // The looks fall a little before and after each change, never on it, where float rounding
    // could decide the outcome.
    struct Step {
        float at;
        const char* showing;  // nullptr: none
    };
    // one: 10..12, two: 12..15.5, three: 15.5..17.5
    const Step steps[] = {{10.0f, "one"},   {11.9f, "one"},   {12.05f, "two"}, {15.4f, "two"},
                          {15.6f, "three"}, {17.4f, "three"}, {17.6f, nullptr}};
    for (const Step& s : steps) {
        now = s.at;
        const ToastQueue::Showing* t = q.Current();
        if (s.showing) {
            ASSERT_NE(t, nullptr) << s.at;
            EXPECT_EQ(t->text, s.showing) << s.at;
        } else {
            EXPECT_EQ(t, nullptr) << s.at;
        }
    }
    // The history keeps the texts in the order they were shown, also after the queue has run
    // empty.
    EXPECT_EQ(q.history(), (std::vector<std::string>{"one", "two", "three"}));
}

TEST(ToastQueue, LateLookSkipsWhatIsOver) {
    float now = 0.0f;
    ToastQueue q([&] { return now; });
    q.Show("a");
    // The look at 0 finds "a" showing; the next one comes only after its two seconds are over.
    ASSERT_NE(q.Current(), nullptr);
    q.Show("b");
    q.Show("c");
    // Nobody looked for three seconds: "a" ended at 2, "b" runs 2..4.
    now = 3.0f;
    ASSERT_NE(q.Current(), nullptr);
    EXPECT_EQ(q.Current()->text, "b");
    // The toast showing counts as waiting too: "b" and "c" make 2, and "a" has been dropped.
    EXPECT_EQ(q.waiting(), 2u);
}

// Opacity is linear at both ends: half of the fade time in gives 0.5, and a quarter of it before
// the end gives 0.25. At 1.0, the middle of a short toast's two seconds, neither fade may reach.
TEST(ToastQueue, FadesInAndOut) {
    float now = 0.0f;
    ToastQueue q([&] { return now; });
    q.Show("fade");
    EXPECT_FLOAT_EQ(q.Current()->opacity, 0.0f);
    now = ToastQueue::kFadeSeconds / 2;
    EXPECT_NEAR(q.Current()->opacity, 0.5f, 1e-4f);
    now = 1.0f;
    EXPECT_FLOAT_EQ(q.Current()->opacity, 1.0f);
    now = ToastQueue::kShortSeconds - ToastQueue::kFadeSeconds / 4;
    EXPECT_NEAR(q.Current()->opacity, 0.25f, 1e-4f);
}

TEST(ToastQueue, EngineToastsRunOnRealTimeWhilePaused) {
    platform::Engine engine;
    platform::ToastQueue* q = platform::Devices(engine).toastQueue();
    ASSERT_NE(q, nullptr);
    // Scaled time stands still from here, so only the real seconds handed to Step can end the
    // toast.
    engine.time().timeScale = 0.0f;
    platform::Devices(engine).toasts().Show("paused");
    engine.Step(0.5f);
    ASSERT_NE(q->Current(), nullptr);
    // Together with the step above this makes 2.5 s, more than the 2 s of a short toast.
    for (int i = 0; i < 4; ++i)
        engine.Step(0.5f);
    EXPECT_EQ(q->Current(), nullptr);
}

TEST(ToastOverlay, DrawsABoxAndTheTextNearTheBottom) {
    platform::TextRenderer text;
    // Without a working text renderer there are no glyphs to measure, so the test is skipped, not
    // failed.
    if (!text.ok())
        GTEST_SKIP() << text.error();
    float now = 1.0f;
    ToastQueue q([&] { return now; });
    platform::UiDrawList list;
    platform::AppendToastQuads(q, 1280, 720, &text, nullptr, list);
    // An empty queue adds nothing to the list, not even an empty box.
    EXPECT_TRUE(list.empty());
    q.Show("Saving...");
    // A second after Show, well past the fade-in.
    now = 2.0f;
    platform::AppendToastQuads(q, 1280, 720, &text, nullptr, list);
    ASSERT_GE(list.size(), 2u);
    const platform::UiDrawItem& glyphs = list.back();
    ASSERT_TRUE(glyphs.texture);
    EXPECT_GT(glyphs.texture->width(), 20);
    // Centred, in the lower part of the screen, above the box.
    float cx = (glyphs.corners[0].x + glyphs.corners[1].x) / 2;
    // Half of 1280 is 640; the 2 pixels leave room for rounding the text's width.
    EXPECT_NEAR(cx, 640.0f, 2.0f);
    // y grows upwards here: corner 0 is the lower left and corner 2 the upper right, so a top edge
    // below 360 lies in the lower half.
    EXPECT_LT(glyphs.corners[2].y, 720.0f / 2);
    EXPECT_FALSE(list.front().texture);
    EXPECT_LE(list.front().corners[0].x, glyphs.corners[0].x);
    // Strictly rising orders put the text, last in the list, over the box, which is first.
    for (size_t i = 1; i < list.size(); ++i)
        EXPECT_GT(list[i].order, list[i - 1].order);
}

TEST(ToastOverlay, OnAPhoneItIsReadableInsideTheScreenAndAboveTheBanner) {
    platform::TextRenderer text;
    if (!text.ok())
        GTEST_SKIP() << text.error();
    float now = 1.0f;
    ToastQueue q([&] { return now; });
    q.Show("The picture couldn't be added to the gallery");
    now = 2.0f;
    // strip is the height kept free for the banner at the bottom. An eighth of 390 is 48.75, under
    // the strip's 60, while an eighth of 800 is 100, so only the sideways screen shows whether the
    // strip is heeded.
    struct Case {
        int w, h;
        float strip;
    };
    // Sideways the banner's strip reaches above an eighth of the screen's height.
    for (const Case& c : {Case{360, 800, 60.0f}, Case{390, 844, 61.0f}, Case{844, 390, 60.0f}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // A new list for each screen, since AppendToastQuads adds to what is there and front()
        // must be this screen's box.
        platform::UiDrawList list;
        platform::AppendToastQuads(q, c.w, c.h, &text, nullptr, list, 1.0f, c.strip);
        ASSERT_GE(list.size(), 2u);
        const platform::UiDrawItem& box = list.front();
        const platform::UiDrawItem& glyphs = list.back();
        // The box's lower edge may touch the banner's strip but not reach into it.
        EXPECT_GE(box.corners[0].y, c.strip);
        EXPECT_GE(box.corners[0].x, 0.0f);
        EXPECT_LE(box.corners[2].x, static_cast<float>(c.w));
        // A line of at least the readable size.
        EXPECT_GE(glyphs.texture->height(), text.LineHeight(14));
    }
}

}  // namespace
