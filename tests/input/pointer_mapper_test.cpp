/*
 * Checks how raw input events become touches, buttons, keys and text, and how a text script
 * becomes such events. PointerMapper::Apply writes one event into an InputState, and both must be
 * told when a new frame begins so that per-frame facts such as "pressed" expire. On the script
 * side, InputScript::Parse yields steps, and InputScriptPlayer::Next is called once per frame, in
 * rising order, to hand out that frame's events. The player asks a ScriptWorld where elements are
 * and what is shown; TableWorld answers from two containers that the tests fill.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/input/input_script.h"
#include "platform/input/pointer_mapper.h"

using namespace platform;

namespace {

InputEvent MouseEvent(InputEventType t, Vector2 p, MouseButton b = MouseButton::Left) {
    InputEvent e;
    e.type = t;
    e.position = p;
    e.button = b;
    return e;
}

// The signed angle of the play loop's two-finger turn, measured from the screen corner.
float Angle(Vector2 u, Vector2 v) {
    // The product of both lengths under a single square root; dividing the dot product by it gives
    // the cosine.
    float n = std::sqrt((u.x * u.x + u.y * u.y) * (v.x * v.x + v.y * v.y));
    // A finger exactly on the corner has no direction, and dividing by zero would spoil the
    // result.
    if (n < 1e-15f)
        return 0;
    // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN.
    float c = std::clamp((u.x * v.x + u.y * v.y) / n, -1.0f, 1.0f);
    float a = std::acos(c) * 57.29578f;
    // The sign of the cross product gives the direction: from (1, 0) to (0, 1) it is 1, so the
    // angle is +90, counter-clockwise.
    return (u.x * v.y - u.y * v.x) >= 0 ? a : -a;
}

struct Mapper : ::testing::Test {
    InputState input;
    PointerMapper mapper;
    // Starts a frame in both objects. The mapper receives the input because it changes it too: in
    // the wheel test the second touch disappears during this call, without any event.
    void NextFrame() {
        input.BeginFrame();
        mapper.BeginFrame(input);
    }
};

TEST_F(Mapper, MouseActsAsTheFirstTouchWhileTheLeftButtonIsHeld) {
    // Moving without a held button must not create a touch.
    mapper.Apply(MouseEvent(InputEventType::MouseMove, {10, 10}), input);
    EXPECT_EQ(input.touchCount(), 0);
    mapper.Apply(MouseEvent(InputEventType::MouseButtonDown, {100, 50}), input);
    EXPECT_EQ(input.touchCount(), 1);
    EXPECT_TRUE(input.primaryHeld());
    EXPECT_TRUE(input.primaryPressed());
    NextFrame();
    mapper.Apply(MouseEvent(InputEventType::MouseMove, {110, 45}), input);
    EXPECT_EQ(input.GetTouch(0).position, Vector2(110, 45));
    // The delta is the new position minus that of the frame before: 110 - 100 = 10 and 45 - 50 =
    // -5.
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vector2(10, -5));
    // Pressed holds only for the frame of the press, while held lasts until the release.
    EXPECT_FALSE(input.primaryPressed());
    NextFrame();
    mapper.Apply(MouseEvent(InputEventType::MouseButtonUp, {110, 45}), input);
    EXPECT_FALSE(input.primaryHeld());
    // Released is already reported in the frame of the button-up event, in which the touch is gone
    // too.
    EXPECT_TRUE(input.primaryReleased());
    EXPECT_EQ(input.touchCount(), 0);
    // The right button is not a touch.
    NextFrame();
    mapper.Apply(MouseEvent(InputEventType::MouseButtonDown, {5, 5}, MouseButton::Right), input);
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_FALSE(input.primaryHeld());
}

TEST_F(Mapper, RealTouchesKeepTheirIdsAndDriveThePrimaryButton) {
    InputEvent d;
    d.type = InputEventType::TouchDown;
    d.fingerId = 7;
    d.position = {300, 200};
    mapper.Apply(d, input);
    d.fingerId = 8;
    d.position = {400, 200};
    mapper.Apply(d, input);
    EXPECT_EQ(input.touchCount(), 2);
    // Touches are listed in order of arrival, and the id is the finger's own number, not its
    // index.
    EXPECT_EQ(input.GetTouch(1).fingerId, 8);
    EXPECT_TRUE(input.primaryHeld());
    // Copied from the last touch-down, so this lifts finger 8 first.
    InputEvent u = d;
    u.type = InputEventType::TouchUp;
    mapper.Apply(u, input);
    EXPECT_TRUE(input.primaryHeld());  // one finger still down
    u.fingerId = 7;
    mapper.Apply(u, input);
    EXPECT_FALSE(input.primaryHeld());
}

TEST_F(Mapper, WheelIsATwoFingerTurnAndCtrlWheelAPinch) {
    // The held left button supplies the first touch; the wheel then adds a second one for the
    // gesture.
    mapper.Apply(MouseEvent(InputEventType::MouseButtonDown, {500, 500}), input);
    NextFrame();
    InputEvent w;
    w.type = InputEventType::MouseWheel;
    w.wheel = {0, 1};
    mapper.Apply(w, input);
    ASSERT_EQ(input.touchCount(), 2);
    const Touch& t0 = input.GetTouch(0);
    const Touch& t1 = input.GetTouch(1);
    // Position minus deltaPosition is where a finger was before this frame's move. The turn is the
    // angle between the fingers now less the angle then, the same quantity a game reading real
    // fingers would compute.
    float turn = Angle(t0.position, t1.position) -
                 Angle(t0.position - t0.deltaPosition, t1.position - t1.deltaPosition);
    EXPECT_GT(turn, 0.0f);  // away from the user: counter-clockwise
    NextFrame();
    EXPECT_EQ(input.touchCount(), 1);  // the synthetic finger lifted
    w.wheel = {0, -1};
    mapper.Apply(w, input);
    // Touches are fetched again after the frame change, since the second one was removed and
    // created anew.
    const Touch& s0 = input.GetTouch(0);
    const Touch& s1 = input.GetTouch(1);
    EXPECT_LT(Angle(s0.position, s1.position) -
                  Angle(s0.position - s0.deltaPosition, s1.position - s1.deltaPosition),
              0.0f);
    NextFrame();
    w.modifiers.ctrl = true;
    w.wheel = {0, 2};
    mapper.Apply(w, input);
    ASSERT_EQ(input.touchCount(), 2);
    // Spread is the distance between the fingers. For the earlier distance only finger 1's move is
    // undone, with finger 0 taken as resting.
    Vector2 now = input.GetTouch(1).position - input.GetTouch(0).position;
    Vector2 before =
        (input.GetTouch(1).position - input.GetTouch(1).deltaPosition) - input.GetTouch(0).position;
    EXPECT_GT(glm::length(now), glm::length(before));  // fingers spread: zoom in
}

TEST_F(Mapper, EscapeIsReportedAsReleasedOnItsRelease) {
    InputEvent k;
    k.type = InputEventType::KeyDown;
    k.key = Key::Escape;
    mapper.Apply(k, input);
    // The press alone must not count as key-up, and after the release the report lasts a single
    // frame.
    EXPECT_FALSE(input.GetKeyUp(Key::Escape));
    NextFrame();
    k.type = InputEventType::KeyUp;
    mapper.Apply(k, input);
    EXPECT_TRUE(input.GetKeyUp(Key::Escape));
    NextFrame();
    EXPECT_FALSE(input.GetKeyUp(Key::Escape));
}

// Answers a script from a table: which objects are shown, and where their elements are.
class TableWorld : public ScriptWorld {
  public:
    std::map<std::string, Vector2> elements;
    std::set<std::string> shown;
    std::optional<Vector2> ElementCentre(const std::string& name, std::string& why) override {
        auto it = elements.find(name);
        if (it == elements.end()) {
            why = "no such element";
            return std::nullopt;
        }
        return it->second;
    }
    bool IsShown(const std::string& name) override { return shown.count(name) > 0; }
};

// Every frame's events up to a last frame, keyed by frame.
std::map<long long, std::vector<InputEvent>> Play(InputScriptPlayer& player, ScriptWorld& world,
                                                  long long frames) {
    // Frames without events get no entry. Reading a missing one with [] yields an empty list,
    // which is why callers assert the size or count before indexing.
    std::map<long long, std::vector<InputEvent>> out;
    for (long long f = 0; f < frames; ++f) {
        auto events = player.Next(f, world);
        if (!events.empty())
            out[f] = events;
    }
    return out;
}

TEST(InputScript, ParsesFramesAndCommands) {
    std::string error;
    // The drag presses on frame 2, arrives at (30, 10) after 2 steps on frame 4 and releases on
    // frame 5. "+ 1" then leads to frame 6. A key press does not move the script on, so the wheel
    // shares frame 6 with the key-down while the key-up follows on frame 7.
    auto s = InputScript::Parse(
        "# a drag and a key\n@ 2\ndrag 10 10 30 10 2\n+ 1\nkey press Escape\nwheel -1 ctrl\n",
        &error);
    ASSERT_TRUE(s) << error;
    InputScriptPlayer player(*s);
    TableWorld world;
    auto f = Play(player, world, 10);
    ASSERT_EQ(f[2].size(), 1u);
    EXPECT_EQ(f[2][0].type, InputEventType::MouseButtonDown);
    EXPECT_EQ(f[4][0].position, Vector2(30, 10));
    EXPECT_EQ(f[5][0].type, InputEventType::MouseButtonUp);
    EXPECT_EQ(f[6][0].type, InputEventType::KeyDown);
    EXPECT_TRUE(f[6][1].modifiers.ctrl);
    EXPECT_EQ(f[7][0].type, InputEventType::KeyUp);
    EXPECT_TRUE(player.finished());

    // Numbers that are no frame or place are refused, not cast into a wrapped-round frame
    // or a drag of a billion steps.
    const char* bad[] = {"jump 3",
                         "touch down x 1 2",
                         "@ -1",
                         "key press NoSuchKey",
                         "mouse down 1",
                         "@ NaN",
                         "@ 1e30",
                         "+ Infinity",
                         "drag 1 2 3 4 1e9",
                         "drag 1 2 3 4 NaN",
                         "mouse move NaN 1",
                         "touch down 1e30 1 2",
                         "touch down 1 Infinity 2",
                         "wheel NaN",
                         "click",
                         "click a b",
                         "wait",
                         "wait X 0",
                         "wait X many",
                         "wait X 1e30",
                         "wait X NaN",
                         "type"};
    for (const char* b : bad) {
        EXPECT_FALSE(InputScript::Parse(b, &error)) << b;
        EXPECT_NE(error.find("line 1"), std::string::npos);
    }
    // Frames add up past the end too.
    EXPECT_FALSE(InputScript::Parse("@ 999999999\n+ 999999999\n", &error));
    // The first line is accepted alone; the sum 1,999,999,998 is refused although it would fit a
    // 32-bit int, so this is a limit on frames and not an overflow check.
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_FALSE(InputScript::Parse("@ 999999999\ndrag 1 2 3 4 10\n", &error));
}

TEST(InputScript, TypedTextReachesTheFrameAsTypedText) {
    std::string error;
    // All that follows "type " belongs to the text, including the space inside it.
    auto s = InputScript::Parse("@ 1\ntype https://example.org/a b.png\n", &error);
    ASSERT_TRUE(s) << error;
    InputScriptPlayer player(*s);
    TableWorld world;
    auto f = Play(player, world, 3);
    ASSERT_EQ(f[1].size(), 1u);
    EXPECT_EQ(f[1][0].type, InputEventType::TextInput);
    EXPECT_EQ(f[1][0].text, "https://example.org/a b.png");
    InputState input;
    PointerMapper mapper;
    mapper.Apply(f[1][0], input);
    EXPECT_EQ(input.typedText(), "https://example.org/a b.png");
    // Typed text lasts for one frame and is cleared when the next begins.
    input.BeginFrame();
    EXPECT_EQ(input.typedText(), "");
}

TEST(InputScript, AnAtGoingBackStillHappensInFrameOrderBeforeAWait) {
    // The second "@" goes back from frame 5 to frame 1. Events must come out by frame, not by
    // line, or the mouse press would be late.
    auto s = InputScript::Parse("@ 5\nkey press A\n@ 1\nmouse down 1 1\n", nullptr);
    ASSERT_TRUE(s);
    InputScriptPlayer player(*s);
    TableWorld world;
    auto f = Play(player, world, 8);
    ASSERT_EQ(f[1].size(), 1u);
    EXPECT_EQ(f[1][0].type, InputEventType::MouseButtonDown);
    EXPECT_EQ(f[5][0].type, InputEventType::KeyDown);
}

TEST(InputScript, WaitHoldsTheCommandsAfterItUntilTheObjectIsShown) {
    auto s = InputScript::Parse("wait Menu\n+ 2\nclick Level1\nkey press A\n", nullptr);
    ASSERT_TRUE(s);
    InputScriptPlayer player(*s);
    TableWorld world;
    world.elements["Level1"] = Vector2(100, 50);
    std::map<long long, std::vector<InputEvent>> f;
    for (long long frame = 0; frame < 20; ++frame) {
        // Shown before Next runs for frame 10, so the wait can end on that very frame.
        if (frame == 10)
            world.shown.insert("Menu");
        auto events = player.Next(frame, world);
        if (!events.empty())
            f[frame] = events;
    }
    EXPECT_FALSE(player.failed()) << player.error();
    // Shown on frame 10: the click two frames later, pressed and released at the element.
    ASSERT_EQ(f.count(12), 1u);
    EXPECT_EQ(f[12][0].type, InputEventType::MouseButtonDown);
    EXPECT_EQ(f[12][0].position, Vector2(100, 50));
    EXPECT_EQ(f[13][0].type, InputEventType::MouseButtonUp);
    EXPECT_EQ(f[13][0].position, Vector2(100, 50));
    // The click moved the script's frame on by one: the key comes with the release.
    EXPECT_EQ(f[13][1].type, InputEventType::KeyDown);
    // Nothing at all may be played while the wait holds.
    EXPECT_EQ(f.begin()->first, 12);
    EXPECT_TRUE(player.finished());
}

TEST(InputScript, AClickOnAMissingElementOrAnExpiredWaitNamesTheLine) {
    struct Case {
        const char* script;
        long long failsAt;
        const char* message;
    };
    const Case cases[] = {
        {"@ 3\nclick Nowhere\n", 3, "line 2: click Nowhere: no such element"},
        {"# first\nwait Late 5\n", 5, "line 2: wait Late: not shown within 5 frames"},
    };
    for (const Case& c : cases) {
        auto s = InputScript::Parse(c.script, nullptr);
        ASSERT_TRUE(s) << c.script;
        InputScriptPlayer player(*s);
        TableWorld world;
        long long failed = -1;
        // Ends at the first frame that reports a failure, so the exact frame can be compared; -1
        // remains if none does.
        for (long long frame = 0; frame < 20 && failed < 0; ++frame) {
            player.Next(frame, world);
            if (player.failed())
                failed = frame;
        }
        EXPECT_EQ(failed, c.failsAt) << c.script;
        EXPECT_EQ(player.error(), c.message);
    }
    // Without FRAMES a wait gives up after 3600 frames.
    auto s = InputScript::Parse("wait Late\n", nullptr);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->steps()[0].timeout, 3600);
}

TEST(InputScript, WhatIsLeftUnplayedNamesTheLineItStoppedAt) {
    struct Case {
        const char* script;
        long long frames;  // played before the run ends
        const char* left;  // empty: the whole script was played
    };
    // Ten frames means frames 0 to 9. The press for frame 50 is therefore left over and quoted
    // without its outer spaces, and blank lines count towards line numbers. A click on frame 9
    // would release on frame 10, which is never played.
    const Case cases[] = {
        {"@ 2\nkey press A\n", 10, ""},
        {"@ 2\nkey press A\n@ 50\n  mouse down 1 1  \n", 10, "line 4 (\"mouse down 1 1\")"},
        {"# menu first\n\nwait Menu 500\nclick Level1\n", 10,
         "line 3 (\"wait Menu 500\"), still waiting for Menu"},
        // The click is pressed on the last frame; its release is still to come.
        {"@ 9\nclick Level1\n", 10, "the release of the last click not played"},
    };
    for (const Case& c : cases) {
        auto s = InputScript::Parse(c.script, nullptr);
        ASSERT_TRUE(s) << c.script;
        InputScriptPlayer player(*s);
        TableWorld world;
        // The element has to exist, or the click would fail instead of being left half played.
        world.elements["Level1"] = Vector2(100, 50);
        Play(player, world, c.frames);
        EXPECT_FALSE(player.failed()) << player.error();
        // An empty remainder and finished() must agree: a release still to come keeps the player
        // unfinished even though no script line is left.
        EXPECT_EQ(player.finished(), std::string(c.left).empty()) << c.script;
        EXPECT_EQ(player.Unplayed(), c.left) << c.script;
    }
}

}  // namespace
