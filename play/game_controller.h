#pragma once
// The play loop of one puzzle screen: starts a board, feeds the player's input to its
// drag-and-drop step every frame and reacts to the result with sounds, the countdown, the win
// and the loss. Its operations are spread over one file per concern:
//   game_controller.cpp   creation, activation, the per-frame step, starting a board, pause,
//                         the pointer and two-finger turn readers
//   play_state.cpp        countdown, hints, outcome, saving and loading, reset, restart
//   background.cpp        the finished picture behind the board
//   audio_settings.cpp    music and sound players and their stored on/off settings
// What helps the player finish (undo, the edge filter, statistics, the keyboard, the
// time-lapse, the view of the table) stands beside it in PlayAids (play_aids.h).

#include <string>

#include "board/puzzle_controller.h"
#include "board/puzzle_state.h"
#include "core/math.h"
#include "platform/scene/audio_source.h"
#include "platform/scene/camera.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/renderer.h"
#include "platform/scene/routine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "play/play_aids.h"
#include "play/save_timer.h"

namespace platform {
struct ComponentType;
}

namespace game {

class CameraController;

class GameController : public platform::ComponentBase<GameController> {
  public:
    // Its name in scene files, and its fields, references and operations, bound once.
    static constexpr const char* kTypeName = "GameController";
    static void Bind(platform::ComponentType& t);

    // --- scene references and settings
    // The level screen's component on the object named "ControlJuego"; that component lives
    // in a layer above this one, so it is held as a plain component found by its type name.
    platform::Ref<platform::Component> control;
    // The board's camera; the main camera when none is set at activation.
    platform::Ref<platform::Camera> gameCamera;
    platform::Ref<PuzzleController> puzzle;
    // The finished picture behind the board; with one set the pieces are hidden at the win.
    platform::Ref<platform::Renderer> background;
    bool adjustBackground = true;
    float backgroundTransparency = 0.1f;
    platform::Ref<platform::GameObject> pauseUI;
    platform::Ref<platform::GameObject> winUI;
    platform::Ref<platform::GameObject> loseUI;
    platform::Ref<platform::Text> hintCounterUI;
    platform::Ref<platform::Text> timerCounterUI;
    platform::Ref<platform::Toggle> musicToggleUI;
    platform::Ref<platform::Toggle> soundToggleUI;
    platform::Ref<platform::AudioSource> musicPlayer;
    platform::AudioClipPtr musicMain;
    platform::AudioClipPtr musicWin;
    platform::AudioClipPtr musicLose;
    platform::Ref<platform::AudioSource> soundPlayer;
    platform::AudioClipPtr soundGrab;
    platform::AudioClipPtr soundDrop;
    platform::AudioClipPtr soundAssemble;
    // Countdown length in seconds for a new board; 0 or less: no countdown.
    float timer = 0.0f;
    // Hints for a new board; negative: unlimited.
    int hintLimit = -1;
    // Pieces start home and each counts once picked up and dropped.
    bool invertRules = false;
    // Degrees one wheel notch turns a held piece (on boards whose pieces turn).
    float wheelTurnStep = 15.0f;
    // The view shows the whole table (the picture and every loose piece) below the top bar
    // when a board starts, after the window changes size and after gathering.
    bool fitViewToTable = false;
    // The top bar's height in canvas units of a 1280 x 720 reference screen.
    float topBarHeight = 64.0f;
    // The same for widgets along the bottom of the screen the table should stay clear of.
    float bottomBarHeight = 0.0f;
    // Pieces at home wear the background picture itself, opaque and without relief, so the
    // finished part looks like the picture (finished_look.h).
    bool homeShowsPicture = false;
    // Texts of the finishing aids, each optional: "placed / total" beside the timer, the
    // percentage on the pause panel, the story on the win panel.
    platform::Ref<platform::Text> progressUI;
    platform::Ref<platform::Text> progressPercentUI;
    platform::Ref<platform::Text> winStoryUI;
    // The time played so far, "m:ss" (optional; boards without a countdown show it).
    platform::Ref<platform::Text> playedTimeUI;
    // Length of the win panel's time-lapse, seconds.
    float replaySeconds = 10.0f;

    // --- play loop
    // Switches this component on 0.3 s after creation, after the level screen's first frame.
    platform::Routine activargamecontroller();
    // Switching play on and off: the components that hand this loop a board (the front-end,
    // the board choice) go through these two and never flip the loop themselves.
    // Switches play on; the board in `puzzle` starts as at every activation.
    void StartPlay();
    // Switches play off, and the delayed start with it: whoever stops play before it began
    // starts it again once the board is ready.
    void StopPlay();
    // Starts a board (the one on this object when none is given); false when there is none.
    bool StartPuzzle(PuzzleController* _puzzle);
    // Toggles between paused and running.
    void Pause();
    // World position of the first touch; the last one seen when no finger is down.
    static platform::Vector3 GetPointerPosition(const platform::Camera* _camera);
    // This frame's two-finger turn: the change of the angle of the line from the first
    // finger to the second, degrees, counter-clockwise positive.
    float GetRotationDirection() const;

    // --- countdown, hints, outcome and saved play state
    void SwitchPuzzle(PuzzleController* _puzzle, platform::Renderer* _background);
    void ShowHint();
    void ProcessTimer();
    void ResetPuzzle();
    void Restart();
    void LoadLevel(int _levelId);
    void Save();
    void Load();
    // The table changed outside a step (gathered, found): it is saved a moment later, as
    // after a step.
    void SaveSoon();

    // --- what helps the player finish, beside the loop
    PlayAids& aids() { return aids_; }
    const PlayAids& aids() const { return aids_; }

    // --- background
    void PrepareBackground(platform::Renderer* _background);
    void AdjustBackground();
    void ShowBackground();

    // --- music and sound
    void LoadAudioActivity();
    void SetMusicActive(bool _enabled);
    void SetSoundActive(bool _enabled);
    void PlayMusic(const platform::AudioClipPtr& _music);
    void PlayMusic(const platform::AudioClipPtr& _music, bool _loop);
    void PlaySound(const platform::AudioClipPtr& _sound);

    // --- run-time state, read-only (the scene's widgets and tests)
    bool isGameFinished() const { return gameFinished; }
    int remainingHintCount() const { return remainingHints; }
    float remainingTimeValue() const { return remainingTime; }
    float timerTimeValue() const { return timerTime; }
    const platform::Color& backgroundColorValue() const { return backgroundColor; }
    CameraController* cameraScriptValue() const;
    // The shared last touch position back to the origin (a fresh engine context).
    static void ResetPointerPosition() { oldPointerPosition = platform::Vector3(0.0f); }

  protected:
    void OnCreate() override;
    void OnActivate() override;
    // A step not yet saved is saved when play stops (a new cut, another board).
    void OnDeactivate() override;
    void OnFrame() override;
    void OnQuit() override;
    void OnPause(bool paused) override;
    void OnFocus(bool focused) override;
    // Leaving the level (the menu, another level, any scene load) keeps what was played.
    void OnSceneUnload() override;

  private:
    void ReactTo(PuzzleState result);
    // Shown exactly when hints are left, with their number.
    void ShowHintCounter();
    // Saves the play state and writes the store, so that what the player did survives an
    // ending without a quit.
    void SaveAndWrite();
    // The board's save key: the name of its scene object.
    std::string BoardName() const;
    // Saved hints and time, kept within this board's own settings (a warning names the key
    // of a value that was not).
    int LoadedHints(const std::string& key, int saved) const;
    float LoadedTime(const std::string& key, float saved) const;

    platform::Ref<CameraController> cameraScript;
    platform::RoutineHandle delayedStart_;
    float timerTime = 20.0f;
    float remainingTime = 0.0f;
    bool gameFinished = false;
    // Seconds left when the board was won or lost: a finished board's clock no longer runs,
    // so it saves this rather than a time that keeps falling while the panel shows.
    float timeLeftAtEnd = 0.0f;
    int remainingHints = 0;
    platform::Color backgroundColor{0.0f, 0.0f, 0.0f, 0.0f};
    // The board whose state Load has read: until then there is nothing of this play loop's
    // own to save, and saving (also another board put in `puzzle` since) would overwrite a
    // good saved state.
    platform::Ref<PuzzleController> playStateLoaded;
    // Hears that board's steps: each is saved a moment after it ends.
    StepSaving stepSaving_;
    PlayAids aids_;
    // The last touch seen by GetPointerPosition, shared by all play loops.
    static inline platform::Vector3 oldPointerPosition{0.0f};
};

// Registers the play components, their fields and operations for scene files and bindings.
void RegisterPlayComponents();

}  // namespace game
