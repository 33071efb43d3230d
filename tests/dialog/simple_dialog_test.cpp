// Dialogue sequences: the hard line break, moving on by button, tap and delay, pause and
// skip leaving time running, the window clip of inverted messages, the message events and
// speaker pictures, and the first-play tour that shows once.

#include <gtest/gtest.h>

#include "core/log.h"
#include <optional>
#include "platform/prefs.h"
#include "platform/scene/engine.h"
#include "platform/scenefile/asset_cache.h"
#include "platform/scenefile/engine_components.h"
#include "platform/scenefile/scene_file.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_components.h"
#include "shell/dialog_lines.h"
#include "shell/dialog_registration.h"
#include "shell/first_play_tour.h"
#include "shell/simple_dialog.h"

namespace {

using game::BreakDialogLines;
using game::DialogMessage;
using game::SimpleDialog;

// Runs the dialogue on a real engine at a fixed sixtieth of a second per frame and reads the
// outcome from the label, the window, its clip and the time scale; line breaking is also checked
// alone, as a plain string function. DialogFixture builds the object tree and links it to the
// dialogue. Messages and options have to be set before the first frame, because that frame starts
// the sequence. After that, taps, elapsed time or direct calls such as NextMessage move it on.
// TourFixture adds a first-play tour to the same object, and the last test loads a prefab instead
// of the built tree.
constexpr float kStep = 1.0f / 60.0f;

TEST(DialogLines, BreakTable) {
    const std::string t25 = "abcdefghijklmnopqrstuvwxy";
    const std::string t20 = "abcdefghijklmnopqrst";
    struct Case {
        int limit;  // as set in the scene; the dialogue breaks at limit + 1
        std::string text, expected;
    };
    // With a limit of 10 the function gets 11 and cuts after ten characters, so 25 letters give
    // lines of 10, 10 and 5. A text that ends exactly at a cut gets no trailing line feed. Limits
    // of 0 and -4 arrive as 1 and -3, which turn cutting off and leave just the "<br>" breaks.
    const Case cases[] = {
        {10, t25, "abcdefghij\nklmnopqrst\nuvwxy"},
        {10, t20, "abcdefghij\nklmnopqrst"},
        {10, "abcdefghij", "abcdefghij"},
        {10, "", ""},
        {0, t25 + "<br>end", t25 + "\nend"},
        {-4, "a<br>b<br><br>c", "a\nb\n\nc"},
        {1, "abc", "a\nb\nc"},
        {1, "ab", "a\nb"},
        // A line feed from "<br>" counts as a character of the line.
        {3, "ab<br>cdef", "ab\n\ncde\nf"},
        {4, "one two three", "one \ntwo \nthre\ne"},
        // Characters, not bytes: letters are never cut in half.
        {2, "\xC3\xA4\xC3\xB6\xC3\xBC", "\xC3\xA4\xC3\xB6\n\xC3\xBC"},
        {2, "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC",
         "\xE2\x82\xAC\xE2\x82\xAC\n\xE2\x82\xAC\xE2\x82\xAC\n\xE2\x82\xAC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BreakDialogLines(c.text, c.limit + 1), c.expected) << c.limit << " " << c.text;
    // Malformed UTF-8 is kept byte for byte.
    EXPECT_EQ(BreakDialogLines("\xC3(\xFF", 3), "\xC3(\n\xFF");
}

struct DialogFixture : ::testing::Test {
    // Declared first and so destroyed last: the raw pointers below point to objects this engine
    // created.
    platform::Engine engine;
    platform::GameObject* window = nullptr;
    platform::GameObject* backdrop = nullptr;
    platform::Text* label = nullptr;
    platform::Image* speaker = nullptr;
    platform::WindowAnimation* anim = nullptr;
    SimpleDialog* dialog = nullptr;
    // These stay unlinked until a test assigns them, so the other tests run the window without a
    // clip.
    std::shared_ptr<platform::WindowAnimationClip> rise, drop;

    DialogFixture() {
        platform::GameObject* root = engine.CreateObject("Dialog");
        window = engine.CreateObject("Window", root);
        anim = window->AddComponent<platform::WindowAnimation>();
        label = engine.CreateObject("Text", window)->AddComponent<platform::Text>();
        speaker = engine.CreateObject("Speaker", window)->AddComponent<platform::Image>();
        backdrop = engine.CreateObject("Backdrop", root);
        // Both start hidden, so finding them active later proves that the dialogue showed them.
        window->SetActive(false);
        backdrop->SetActive(false);
        dialog = root->AddComponent<SimpleDialog>();
        dialog->messageWindow = window;
        dialog->messageText = label;
        dialog->messageCharacter = speaker;
        dialog->backgroundPanel = backdrop;
        rise = std::make_shared<platform::WindowAnimationClip>();
        rise->name = "rise";
        drop = std::make_shared<platform::WindowAnimationClip>();
        drop->name = "drop";
    }

    // The default delay of -1 makes a message wait for the player; a positive delay is in seconds.
    static DialogMessage Message(std::string text, float delay = -1.0f, bool inverted = false,
                                 int characterId = 0) {
        DialogMessage m;
        m.text = std::move(text);
        m.delay = delay;
        m.inverted = inverted;
        m.characterId = characterId;
        return m;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.input().BeginFrame();
            engine.Step(kStep);
        }
    }
    // A click or tap anywhere: pressed on one frame, released on the next.
    void Tap() {
        // The press has to be set between BeginFrame and Step, so that it belongs to the frame
        // being stepped. The release needs a frame of its own, otherwise the two would merge and
        // no click would be seen.
        engine.input().BeginFrame();
        engine.input().SetPrimary(true);
        engine.Step(kStep);
        engine.input().BeginFrame();
        engine.input().SetPrimary(false);
        engine.Step(kStep);
    }
};

TEST_F(DialogFixture, FirstRunShowsTheFirstMessageWithItsBreaks) {
    dialog->lineLengthLimit = 5;
    dialog->messages = {Message("Hello there<br>friend"), Message("Bye")};
    Frames(1);
    EXPECT_EQ(dialog->currentMessage(), 0);
    EXPECT_TRUE(window->activeSelf());
    EXPECT_TRUE(backdrop->activeSelf());
    // Each line feed put in counts toward the next line too.
    EXPECT_EQ(label->text, "Hello\n ther\ne\nfri\nend");
    // The dialogue raises its own field by one when it first runs, so the 5 set above reads back
    // as 6. This is the same limit + 1 that the break table passes by hand.
    EXPECT_EQ(dialog->lineLengthLimit, 6);
}

TEST_F(DialogFixture, TapMovesOnWithoutANextButton) {
    dialog->messages = {Message("one"), Message("two")};
    // The sequence has to be running before the tap, since a press needs a shown message to move
    // on from.
    Frames(2);
    Tap();
    EXPECT_EQ(label->text, "two");
    Tap();
    EXPECT_TRUE(dialog->finished());
    // The end hides the window and the backdrop.
    EXPECT_FALSE(window->activeSelf());
    EXPECT_FALSE(backdrop->activeSelf());
}

TEST_F(DialogFixture, WithANextButtonOnlyTheButtonMovesOn) {
    platform::GameObject* buttonObject = engine.CreateObject("Next", window);
    auto* next = buttonObject->AddComponent<platform::Button>();
    // The dialogue does not connect the button itself in this test; the listener is what ties a
    // press to NextMessage.
    next->onClick.AddListener([this] { dialog->NextMessage(); });
    // Hidden beforehand, so that the check after the first frame shows the dialogue turning the
    // button on.
    buttonObject->SetActive(false);
    dialog->nextButton = next;
    dialog->messages = {Message("one"), Message("two")};
    Frames(1);
    EXPECT_TRUE(buttonObject->activeSelf());
    Tap();
    Tap();
    EXPECT_EQ(label->text, "one") << "a click elsewhere moved on";
    // Press fires the button directly, without a pointer position, so the result does not depend
    // on layout.
    next->Press();
    EXPECT_EQ(label->text, "two");
    next->Press();
    EXPECT_TRUE(dialog->finished());
    EXPECT_FALSE(buttonObject->activeSelf());
}

TEST_F(DialogFixture, DelayMovesOnByItselfUnlessPaused) {
    dialog->messages = {Message("two seconds", 2.0f), Message("forever", -1.0f)};
    Frames(1);
    // With the starting frame this makes 116 frames, just short of the two seconds. The ten that
    // follow bring it to 126 frames, or 2.1 s, which is past the delay.
    Frames(115);  // 1.93 s
    EXPECT_EQ(label->text, "two seconds");
    Frames(10);
    EXPECT_EQ(label->text, "forever");
    // Ten more seconds pass, and a delay of -1 still must not run out.
    Frames(600);
    EXPECT_EQ(label->text, "forever");

    // Paused, the delay is no reason to move on; the click is.
    platform::Engine paused;
    // This dialogue has no window, text, picture or backdrop, so the sequence must also work with
    // those references unset.
    auto* other = paused.CreateObject("D")->AddComponent<SimpleDialog>();
    other->usePause = true;
    other->messages = {Message("wait", 2.0f), Message("next")};
    // 300 frames are five seconds of stepping, well beyond the delay of two, yet the first message
    // has to stay.
    for (int i = 0; i < 300; ++i) {
        paused.input().BeginFrame();
        paused.Step(kStep);
    }
    EXPECT_EQ(other->currentMessage(), 0);
    EXPECT_EQ(paused.time().timeScale, 0.0f);
    // The click is written out because Tap drives the fixture's engine, not this one.
    paused.input().BeginFrame();
    paused.input().SetPrimary(true);
    paused.Step(kStep);
    paused.input().BeginFrame();
    paused.input().SetPrimary(false);
    paused.Step(kStep);
    EXPECT_EQ(other->currentMessage(), 1);
}

TEST_F(DialogFixture, ADelayedMessageWakesTheLoopWhenItsTimeComes) {
    dialog->messages = {Message("two seconds", 2.0f), Message("forever", -1.0f)};
    // 61 frames are 1.02 s, so about one second of the delay is left. The tolerance of 0.05 s
    // covers a frame or two of difference in when the count starts.
    Frames(61);  // a second in
    ASSERT_EQ(label->text, "two seconds");
    const std::optional<double> due = engine.NextFrameDue();
    // Stops the test here if no frame is due, because the next line reads the value.
    ASSERT_TRUE(due);
    EXPECT_NEAR(*due - engine.time().unscaledTime, 1.0, 0.05);
    // 131 frames in all, about 2.18 s, so the delay has run out and the second message is up.
    Frames(70);
    ASSERT_EQ(label->text, "forever");
    // Once its window has come up, a message that waits for the player asks for no wake-up.
    Frames(60);
    EXPECT_EQ(engine.NextFrameDue(), std::nullopt);
}

TEST_F(DialogFixture, PauseEndsWithTimeRunningByLastMessageOrBySkip) {
    dialog->usePause = true;
    dialog->messages = {Message("a"), Message("b")};
    Frames(1);
    EXPECT_EQ(engine.time().timeScale, 0.0f);
    // Moving between messages must keep time stopped; it starts again when the sequence ends.
    dialog->NextMessage();
    EXPECT_EQ(engine.time().timeScale, 0.0f);
    dialog->NextMessage();
    EXPECT_TRUE(dialog->finished());
    EXPECT_EQ(engine.time().timeScale, 1.0f);

    // Started again, then skipped half way.
    dialog->GoToMessage(0);
    // A finished sequence can be started again, and the restart has to stop time afresh.
    EXPECT_EQ(engine.time().timeScale, 0.0f);
    EXPECT_EQ(label->text, "a");
    dialog->SkipDialog();
    EXPECT_TRUE(dialog->finished());
    EXPECT_EQ(engine.time().timeScale, 1.0f);
    EXPECT_FALSE(window->activeSelf());
    EXPECT_FALSE(backdrop->activeSelf());
    // Nothing moves on after the end.
    Tap();
    EXPECT_EQ(engine.time().timeScale, 1.0f);
}

TEST_F(DialogFixture, InvertedMessagesUseTheInvertedClip) {
    dialog->defaultAnimation = rise;
    dialog->invertedAnimation = drop;
    // The order covers both changes of direction and a repeat of each: inverted to plain, plain to
    // plain, plain to inverted, and inverted to inverted. A repeat keeps the same clip, which must
    // still be started again.
    dialog->messages = {Message("1", -1, true), Message("2"),           Message("3"),
                        Message("4", -1, true), Message("5", -1, true), Message("6")};
    std::vector<std::string> clips;
    Frames(1);
    for (size_t i = 0; i < dialog->messages.size(); ++i) {
        ASSERT_TRUE(anim->clip);
        clips.push_back(anim->clip->name);
        // Every message plays the window's clip from its start.
        EXPECT_TRUE(anim->playing());
        // The call after the sixth message ends the sequence, so the clip has to be read before
        // moving on.
        dialog->NextMessage();
    }
    EXPECT_EQ(clips, (std::vector<std::string>{"drop", "rise", "rise", "drop", "drop", "rise"}));
}

TEST_F(DialogFixture, TheWindowsOwnClipBecomesTheDefault) {
    // The clip sits on the window and defaultAnimation is left unset. Since the first message is
    // inverted and replaces the window's clip, the dialogue must store the original before that,
    // or the second message would have nothing to go back to.
    anim->clip = rise;
    dialog->invertedAnimation = drop;
    dialog->messages = {Message("1", -1, true), Message("2")};
    Frames(1);
    EXPECT_EQ(dialog->defaultAnimation, rise);
    EXPECT_EQ(anim->clip, drop);
    dialog->NextMessage();
    EXPECT_EQ(anim->clip, rise);
}

TEST_F(DialogFixture, EventsAndSpeakerPictures) {
    auto a = std::make_shared<platform::Sprite>();
    auto b = std::make_shared<platform::Sprite>();
    dialog->characters = {a, b};
    // Speakers 0 and 1 match the two pictures; 5 lies past the end of the list and must not be
    // used as an index.
    dialog->messages = {Message("a", -1, false, 0), Message("b", -1, false, 1),
                        Message("stays", -1, false, 5)};
    std::vector<int> fired;
    for (int i = 0; i < 3; ++i)
        dialog->messages[static_cast<size_t>(i)].startAction.AddListener(
            [&fired, i] { fired.push_back(i); });
    Frames(1);
    EXPECT_EQ(speaker->sprite, a);
    dialog->NextMessage();
    EXPECT_EQ(speaker->sprite, b);
    dialog->NextMessage();
    EXPECT_EQ(speaker->sprite, b) << "an id past the list leaves the picture";
    // Going back to a message fires its event again, which is why 1 appears twice in the list.
    dialog->GoToMessage(1);
    EXPECT_EQ(fired, (std::vector<int>{0, 1, 2, 1}));
    // An index past the last message ends the sequence instead of being clamped to the last one.
    dialog->GoToMessage(9);
    EXPECT_TRUE(dialog->finished());
}

TEST_F(DialogFixture, AnEmptySequenceEndsAtOnce) {
    platform::GameObject* buttonObject = engine.CreateObject("Next", window);
    dialog->nextButton = buttonObject->AddComponent<platform::Button>();
    // Pause is on so that the time check below means something: with no message to close, time
    // must not be left stopped.
    dialog->usePause = true;
    Frames(1);
    EXPECT_TRUE(dialog->finished());
    EXPECT_FALSE(buttonObject->activeSelf());
    EXPECT_FALSE(backdrop->activeSelf());
    EXPECT_EQ(engine.time().timeScale, 1.0f);
}

struct TourFixture : DialogFixture {
    game::FirstPlayTour* tour = nullptr;
    // As a scene builds it: fields set before the object becomes active.
    void AddTour() {
        platform::GameObject& root = dialog->gameObject();
        // Switched off while the tour is added, so that the tour does not wake before its dialogue
        // is set.
        root.SetActive(false);
        tour = root.AddComponent<game::FirstPlayTour>();
        tour->dialog = dialog;
        root.SetActive(true);
        // Setting these after the root is active again is still in time, because the dialogue
        // starts on the first frame and none has run yet.
        dialog->usePause = true;
        dialog->messages = {Message("drag"), Message("turn"), Message("zoom"), Message("hint")};
    }
};

TEST_F(TourFixture, ShownOnceThenRemembered) {
    AddTour();
    Frames(1);
    EXPECT_EQ(label->text, "drag");
    EXPECT_FALSE(tour->seen());
    // Four messages take four calls: three to move along and a fourth to finish.
    for (int i = 0; i < 4; ++i)
        dialog->NextMessage();
    Frames(1);
    EXPECT_TRUE(tour->seen());
    EXPECT_EQ(engine.prefs().GetInt("FirstPlayTourSeen"), 1);
    EXPECT_EQ(engine.time().timeScale, 1.0f);
}

TEST_F(TourFixture, SkipEndsItAndRemembersIt) {
    AddTour();
    Frames(1);
    EXPECT_EQ(engine.time().timeScale, 0.0f);
    tour->Skip();
    // No frame runs between Skip and these checks, so ending the dialogue, restarting time and
    // remembering the tour must all happen inside the call.
    EXPECT_TRUE(dialog->finished());
    EXPECT_EQ(engine.time().timeScale, 1.0f);
    EXPECT_TRUE(tour->seen());
}

TEST_F(TourFixture, ASeenTourShowsNothing) {
    // Must be stored before AddTour, since the tour has to find it when it starts.
    engine.prefs().SetInt("FirstPlayTourSeen", 1);
    AddTour();
    Frames(3);
    EXPECT_FALSE(window->activeSelf());
    EXPECT_FALSE(backdrop->activeSelf());
    // -1 means the sequence never began, which differs from one that began and finished.
    EXPECT_EQ(dialog->currentMessage(), -1);
    EXPECT_EQ(engine.time().timeScale, 1.0f);
    // Skipping a tour that was never shown has to leave time running.
    tour->Skip();
    EXPECT_EQ(engine.time().timeScale, 1.0f);
}

// A copy of the dialogue's tree refers to its own window, text, picture, backdrop, window
// animation and message targets, and its tour to its own dialogue.
TEST_F(TourFixture, ACopyRefersToItsOwnParts) {
    game::RegisterDialogComponents();
    AddTour();
    // The binding names an object inside the tree. If a copy kept this pointer as it stands, its
    // first message would switch the original's backdrop.
    platform::UiBinding show;
    show.target = backdrop;
    show.component = "GameObject";
    show.operation = "SetActive";
    dialog->messages[0].startAction.bindings.push_back(show);
    Frames(1);
    // The fixture never sets the window animation; the dialogue finds it on the window, and that
    // has to have happened before the copy is made.
    ASSERT_NE(dialog->windowAnimation(), nullptr);
    platform::GameObject* copy = engine.Instantiate(dialog->gameObject());
    auto* d = copy->GetComponent<SimpleDialog>();
    auto* t = copy->GetComponent<game::FirstPlayTour>();
    ASSERT_TRUE(d && t);
    EXPECT_EQ(t->dialog.get(), d);
    ASSERT_TRUE(d->messageWindow && d->messageText && d->messageCharacter && d->backgroundPanel);
    EXPECT_NE(d->messageWindow.get(), window);
    // Being a different object is not enough: the parent shows that the window belongs to this
    // copy.
    EXPECT_EQ(d->messageWindow->transform().parent(), &copy->transform());
    EXPECT_EQ(&d->messageText->gameObject().transform().parent()->gameObject(),
              d->messageWindow.get());
    EXPECT_NE(d->messageCharacter.get(), speaker);
    EXPECT_EQ(d->backgroundPanel->transform().parent(), &copy->transform());
    ASSERT_NE(d->windowAnimation(), nullptr);
    EXPECT_EQ(&d->windowAnimation()->gameObject(), d->messageWindow.get());
    ASSERT_EQ(d->messages[0].startAction.bindings.size(), 1u);
    EXPECT_EQ(d->messages[0].startAction.bindings[0].target.get(), d->backgroundPanel.get());
}

TEST(TourPrefab, LoadsWithItsMessagesSpeakerAndClips) {
    platform::RegisterEngineAssetTypes();
    platform::RegisterEngineComponents();
    platform::RegisterUiComponents();
    game::RegisterDialogComponents();
    platform::Engine engine;
    platform::AssetCache assets;
    std::string error;
    // Capturing starts before the load, so that a warning about an unknown component or field in
    // the prefab fails the test.
    platform::LogCapture log;
    platform::GameObject* root =
        platform::InstantiatePrefab(engine, "prefabs/first_play_tour.json", assets, error);
    ASSERT_NE(root, nullptr) << error;
    EXPECT_EQ(log.Count(platform::LogLevel::Warning) + log.Count(platform::LogLevel::Error), 0)
        << (log.entries().empty() ? "" : log.entries()[0].text);
    auto* dialog = root->GetComponent<SimpleDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_GE(dialog->messages.size(), 4u);
    EXPECT_LE(dialog->messages.size(), 6u);
    ASSERT_EQ(dialog->characters.size(), 1u);
    ASSERT_TRUE(dialog->characters[0] && dialog->characters[0]->texture);
    ASSERT_TRUE(dialog->defaultAnimation && dialog->invertedAnimation);
    // The offsets have opposite signs, so the two clips bring the window in from opposite sides.
    EXPECT_LT(dialog->defaultAnimation->fromOffset.y, 0.0f);
    EXPECT_GT(dialog->invertedAnimation->fromOffset.y, 0.0f);
    EXPECT_TRUE(dialog->usePause);
    EXPECT_NE(root->GetComponent<game::FirstPlayTour>(), nullptr);
    // One frame is enough to show the first message and stop time.
    engine.Step(kStep);
    EXPECT_EQ(dialog->currentMessage(), 0);
    EXPECT_EQ(engine.time().timeScale, 0.0f);
    EXPECT_EQ(dialog->messageCharacter->sprite, dialog->characters[0]);
    root->GetComponent<game::FirstPlayTour>()->Skip();
    EXPECT_EQ(engine.time().timeScale, 1.0f);
}

}  // namespace
