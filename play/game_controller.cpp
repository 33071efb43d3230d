/*
 * Runs one board from activation to its end: it picks the camera and players, starts the board,
 * reads its saved state, then steps it frame by frame. OnActivate does the setup in a fixed order,
 * because the deadline is built from the remaining time and the board must be started before it is
 * loaded. OnFrame gathers pointer, drag and rotation, passes them to the board and hands the
 * returned state to ReactTo, which plays sounds or ends the game. The engine's timeScale doubles
 * as the pause flag, and gameFinished stops the stepping until StartPuzzle clears it. Bind exposes
 * the fields and operations by name.
 */
#include "play/game_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "board/save_keys.h"
#include "core/log.h"
#include "platform/input/pointer_mapper.h"
#include "platform/prefs.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "play/camera_controller.h"

namespace game {

using platform::Vector2;
using platform::Vector3;

namespace {

// Signed angle in degrees from u to v, positive counter-clockwise; 0 for a zero vector.
float SignedAngle(Vector2 u, Vector2 v) {
    float lengths = glm::length(u) * glm::length(v);
    // Guards the division below: with either vector at the origin the angle is undefined.
    if (lengths < 1e-15f)
        return 0.0f;
    // Rounding can push the quotient slightly past 1 or -1, where acos would return NaN.
    float c = platform::Clamp(glm::dot(u, v) / lengths, -1.0f, 1.0f);
    float angle = std::acos(c) * 57.29578f;
    // acos alone gives 0 to 180 without a direction; the sign of the cross product supplies it.
    // From (1, 0) to (0, 1) the cross is 1 and the result 90; swapped, the cross is -1 and the
    // result -90.
    float cross = u.x * v.y - u.y * v.x;
    return cross < 0.0f ? -angle : angle;
}

// An object argument of a binding: the component itself, or the first one on an object.
template <class T>
T* ComponentArg(const platform::OperationArg& arg) {
    // An argument of another kind gives no reference, so o stays null, both casts below fail and
    // the caller receives null.
    const auto* ref = std::get_if<platform::Ref<platform::Object>>(&arg);
    platform::Object* o = ref ? ref->get() : nullptr;
    if (T* t = dynamic_cast<T*>(o))
        return t;
    // Tried second, for a binding that names the object rather than its component.
    if (auto* go = dynamic_cast<platform::GameObject*>(o))
        return go->GetComponent<T>();
    return nullptr;
}

// An unset reference is skipped, which makes each panel passed here optional in a scene.
void SetActiveIfSet(const platform::Ref<platform::GameObject>& object, bool active) {
    if (platform::GameObject* o = object.get())
        o->SetActive(active);
}

}  // namespace

platform::Routine GameController::activargamecontroller() {
    // Suspends only this routine; StopPlay can cancel it during the wait, and then the line below
    // never runs.
    co_await platform::WaitForSeconds(0.3f);
    set_enabled(true);
}

void GameController::StartPlay() {
    set_enabled(true);
}

void GameController::StopPlay() {
    // Cancelled as well as switching off: a start still waiting would otherwise switch the loop
    // back on after the caller had stopped it.
    StopCoroutine(delayedStart_);
    delayedStart_ = {};
    set_enabled(false);
}

void GameController::OnCreate() {
    delayedStart_ = StartCoroutine(activargamecontroller());
    // Found by its registered type name: the level screen's class is not visible from here.
    if (platform::GameObject* go = engine().Find("ControlJuego"))
        control = platform::ComponentRegistry::Instance().FindComponent(*go, "ControlJuego");
}

void GameController::OnActivate() {
    if (!gameCamera)
        gameCamera = engine().mainCamera();
    if (platform::Camera* camera = gameCamera.get())
        camera->orthographic = true;
    // Looked up at every activation, since the camera may have changed; it is null when the camera
    // carries no such component, and OnFrame allows for that.
    cameraScript = gameCamera ? gameCamera->GetComponent<CameraController>() : nullptr;

    // A source is created only when none is set and there is at least one clip to play on it.
    if (!soundPlayer && (soundGrab || soundDrop || soundAssemble))
        soundPlayer = gameObject().AddComponent<platform::AudioSource>();
    if (!musicPlayer && (musicMain || musicWin || musicLose))
        musicPlayer = gameObject().AddComponent<platform::AudioSource>();

    // puzzle may be null here. On success StartPuzzle has stored the board it used, possibly the
    // one on this object, so the dereference below is valid.
    if (StartPuzzle(puzzle.get())) {
        puzzle->SetPiecesActive(true);
        PrepareBackground(background.get());
    }
    // Comes after StartPuzzle, which sets puzzle and so the name that saved state is kept under,
    // and before the deadline is computed from remainingTime.
    Load();
    if (fitViewToTable && puzzle)
        aids_.FitViewToTable(*this);
    LoadAudioActivity();
    PlayMusic(musicMain, true);

    SetActiveIfSet(winUI, false);
    SetActiveIfSet(loseUI, false);
    SetActiveIfSet(pauseUI, false);
    if (platform::Text* label = timerCounterUI.get())
        label->gameObject().SetActive(timer > 0.0f);
    ShowHintCounter();

    // The countdown is kept as a deadline on the engine clock: 90 seconds left at clock time 12
    // gives 102. Time left is later found by subtracting the clock from it.
    timerTime = engine().time().time + remainingTime;
    // Undoes a pause left from before, as OnFrame steps the board only while the scale is above
    // zero. The pointer is confined again for the same reason, since Pause releases it.
    engine().time().timeScale = 1.0f;
    engine().input().set_pointerConfined(true);
    if (!puzzle)
        set_enabled(false);
}

bool GameController::StartPuzzle(PuzzleController* _puzzle) {
    if (!_puzzle)
        _puzzle = GetComponent<PuzzleController>();
    if (!_puzzle) {
        platform::Log::Warning(
            "PuzzleController should be assigned to puzzle property of GameController - check " +
            name());
        return false;
    }
    // The old board's object is hidden unless it is this very object, which would switch off the
    // loop too. If the same board is started again, it is switched back on below.
    if (PuzzleController* old = puzzle.get()) {
        if (&old->gameObject() != &gameObject())
            old->gameObject().SetActive(false);
    }
    puzzle = _puzzle;
    aids_.Follow(*_puzzle);
    _puzzle->gameObject().SetActive(true);
    // Before preparing: preparing turns groups off on a board played by inverted rules.
    _puzzle->invertedRules = invertRules;
    if (!_puzzle->IsPrepared())
        _puzzle->Prepare();

    // BoardName reads puzzle, so this must follow the assignment above or it would look up the
    // previous board's key. With a saved layout and saving enabled the pieces are left alone here,
    // neither scattered nor sent home.
    bool savedLayout = engine().prefs().HasKey(BoardSaveKeys(BoardName()).positions) &&
                       _puzzle->enablePositionSaving;
    if (!savedLayout) {
        if (invertRules) {
            _puzzle->NonrandomPuzzle();
        } else {
            _puzzle->DecomposePuzzle(false, nullptr);
        }
    }
    // Lets OnFrame step the board again after an earlier win or loss.
    gameFinished = false;
    return true;
}

void GameController::OnFrame() {
    platform::Engine& e = engine();
    // Handled before the timeScale test, so pausing takes effect in the same frame and the key
    // still works while paused.
    if (e.input().GetKeyUp(platform::Key::Escape))
        Pause();

    // Outside the test below, so it also runs while paused, after the end and without a board.
    aids_.BeforeStep(*this);
    PuzzleController* board = puzzle.get();
    if (board && e.time().timeScale > 0.0f && !gameFinished) {
        // Tab, the arrows, Return and Space play pieces, not the buttons.
        e.input().ClaimKeys();
        Vector3 pointer = GetPointerPosition(gameCamera.get());
        // The order matters only for reading: any of these going false drops a held piece.
        bool drag = !e.input().pointerOverUI() && e.input().primaryHeld() &&
                    (!cameraScript || !cameraScript->IsCameraMoved());
        float rotation = GetRotationDirection();
        // A lifted finger is still listed in the frame it lifts: the drop is placed the way
        // the drag was. With nothing listed the last kind holds.
        if (!e.input().touches().empty()) {
            board->pointerIsMouse =
                e.input().touches().front().fingerId == platform::PointerMapper::kMouseFinger;
        }
        aids_.Step(*this, *board, pointer, drag, rotation);
        // The board moves first and its result is acted on in the same frame, so a win sets
        // gameFinished before the next frame tests it.
        ReactTo(board->ProcessPuzzle(pointer, drag, rotation));
        ProcessTimer();
    } else if (gameFinished && (!loseUI || !loseUI->activeInHierarchy()) && !invertRules) {
        // Called every frame once the game has ended, except while the loss panel shows or under
        // inverted rules.
        ShowBackground();
    }

    // The camera pans and zooms only while no piece is held.
    board = puzzle.get();
    if (CameraController* camera = cameraScript.get(); camera && board)
        camera->set_enabled(board->GetCurrentPiece() == nullptr);
}

void GameController::ReactTo(PuzzleState result) {
    switch (result) {
        case PuzzleState::DragPiece:
            PlaySound(soundGrab);
            break;
        case PuzzleState::ReturnPiece:
            PlaySound(soundAssemble);
            break;
        case PuzzleState::DropPiece:
            PlaySound(soundDrop);
            break;
        case PuzzleState::PuzzleAssembled:
            // The pieces are hidden only when there is a background to stand in for them;
            // otherwise the screen would be left empty. Inverted rules keep them visible, matching
            // OnFrame, which then does not show the background.
            if (background && !invertRules && puzzle)
                puzzle->SetPiecesActive(false);
            SetActiveIfSet(winUI, true);
            PlayMusic(musicWin, false);
            gameFinished = true;
            // With a deadline of 102 and a win at clock time 70 this keeps 32. It is taken now
            // because the clock goes on running behind the panel.
            timeLeftAtEnd = timerTime - engine().time().time;
            aids_.TellWin(*this);
            break;
        // These states need no reaction, but listing them keeps the switch complete without a
        // default.
        case PuzzleState::RotatePiece:
        case PuzzleState::None:
            break;
    }
}

void GameController::Pause() {
    platform::Engine& e = engine();
    // The state is read from the clock itself, so no separate flag can disagree with it. Any scale
    // above zero counts as running, and resuming sets exactly 1.
    bool pausing = e.time().timeScale > 0.0f;
    e.time().timeScale = pausing ? 0.0f : 1.0f;
    e.input().set_pointerConfined(!pausing);
    SetActiveIfSet(pauseUI, pausing);
}

Vector3 GameController::GetPointerPosition(const platform::Camera* _camera) {
    if (!_camera)
        return oldPointerPosition;
    const platform::InputState& input = _camera->engine().input();
    // With no touch the stored position is returned unchanged, so a piece released in a frame
    // without touches is still handled where the pointer last was.
    if (input.touchCount() > 0) {
        Vector2 p = input.GetTouch(0).position;
        oldPointerPosition = _camera->ScreenToWorldPoint(Vector3(p.x, p.y, 0.0f));
    }
    return oldPointerPosition;
}

float GameController::GetRotationDirection() const {
    const platform::InputState& input = engine().input();
    // Both touches are read below, so fewer than two means no rotation.
    if (input.touchCount() < 2)
        return 0.0f;
    const platform::Touch& t0 = input.GetTouch(0);
    const platform::Touch& t1 = input.GetTouch(1);
    return SignedAngle(t0.position, t1.position) -
           SignedAngle(t0.position - t0.deltaPosition, t1.position - t1.deltaPosition);
}

CameraController* GameController::cameraScriptValue() const {
    return cameraScript.get();
}

std::string GameController::BoardName() const {
    PuzzleController* board = puzzle.get();
    // Empty without a board, so callers need no null check of their own.
    return board ? board->gameObject().name() : std::string();
}

void GameController::Bind(platform::ComponentType& t) {
    using G = GameController;
    // The quoted names are the keys that scene files and bindings use; changing one cuts off the
    // scenes that still mention it, even if the member keeps its name.
    platform::AddField(t, "control", &G::control);
    platform::AddField(t, "gameCamera", &G::gameCamera);
    platform::AddField(t, "puzzle", &G::puzzle);
    platform::AddField(t, "background", &G::background);
    platform::AddField(t, "adjustBackground", &G::adjustBackground);
    platform::AddField(t, "backgroundTransparency", &G::backgroundTransparency);
    platform::AddField(t, "pauseUI", &G::pauseUI);
    platform::AddField(t, "winUI", &G::winUI);
    platform::AddField(t, "loseUI", &G::loseUI);
    platform::AddField(t, "hintCounterUI", &G::hintCounterUI);
    platform::AddField(t, "timerCounterUI", &G::timerCounterUI);
    platform::AddField(t, "musicToggleUI", &G::musicToggleUI);
    platform::AddField(t, "soundToggleUI", &G::soundToggleUI);
    platform::AddField(t, "musicPlayer", &G::musicPlayer);
    platform::AddField(t, "musicMain", &G::musicMain);
    platform::AddField(t, "musicWin", &G::musicWin);
    platform::AddField(t, "musicLose", &G::musicLose);
    platform::AddField(t, "soundPlayer", &G::soundPlayer);
    platform::AddField(t, "soundGrab", &G::soundGrab);
    platform::AddField(t, "soundDrop", &G::soundDrop);
    platform::AddField(t, "soundAssemble", &G::soundAssemble);
    platform::AddField(t, "timer", &G::timer);
    platform::AddField(t, "hintLimit", &G::hintLimit);
    platform::AddField(t, "invertRules", &G::invertRules);
    platform::AddField(t, "progressUI", &G::progressUI);
    platform::AddField(t, "progressPercentUI", &G::progressPercentUI);
    platform::AddField(t, "winStoryUI", &G::winStoryUI);
    platform::AddField(t, "replaySeconds", &G::replaySeconds);
    platform::AddReference(t, "cameraScript", &G::cameraScript);

    platform::AddField(t, "fitViewToTable", &G::fitViewToTable);
    platform::AddField(t, "topBarHeight", &G::topBarHeight);
    platform::AddField(t, "bottomBarHeight", &G::bottomBarHeight);
    platform::AddOperation(t, "Pause", &G::Pause);
    platform::AddOperation(t, "ShowHint", &G::ShowHint);
    platform::AddOperation(t, "ResetPuzzle", &G::ResetPuzzle);
    platform::AddOperation(t, "Restart", &G::Restart);
    platform::AddOperation(t, "LoadLevel", &G::LoadLevel);
    platform::AddOperation(t, "Save", &G::Save);
    platform::AddOperation(t, "Load", &G::Load);
    platform::AddOperation(t, "ProcessTimer", &G::ProcessTimer);
    platform::AddOperation(t, "ShowBackground", &G::ShowBackground);
    platform::AddOperation(t, "AdjustBackground", &G::AdjustBackground);
    platform::AddOperation(t, "LoadAudioActivity", &G::LoadAudioActivity);
    platform::AddOperation(t, "SetMusicActive", &G::SetMusicActive);
    platform::AddOperation(t, "SetSoundActive", &G::SetSoundActive);
    // Wrapped in a lambda because the argument arrives as a general object and must first be
    // turned into a board. One that yields no board passes null, and StartPuzzle then tries the
    // component on this object.
    t.operations["StartPuzzle"] = [](platform::Component& c, const platform::OperationArg& a) {
        static_cast<G&>(c).StartPuzzle(ComponentArg<PuzzleController>(a));
    };
    // One argument per binding: the board; its background stays as it is.
    t.operations["SwitchPuzzle"] = [](platform::Component& c, const platform::OperationArg& a) {
        static_cast<G&>(c).SwitchPuzzle(ComponentArg<PuzzleController>(a), nullptr);
    };
    // The aids' operations, reached through the loop as the scenes' buttons and toggles bind
    // them.
    using AidOperation = void (PlayAids::*)(GameController&);
    // PlayAids works on a loop passed to it, so its operations share one signature and can be
    // bound from a table; adding another takes one row here.
    const std::pair<const char*, AidOperation> aidOperations[] = {
        {"GatherLoosePieces", &PlayAids::GatherLoosePieces},
        {"FindLoosePieces", &PlayAids::FindLoosePieces},
        {"FitViewToTable", &PlayAids::FitViewToTable},
        {"Undo", &PlayAids::Undo},
        {"Redo", &PlayAids::Redo},
        {"ReplaySolve", &PlayAids::ReplaySolve},
    };
    for (const auto& [name, operation] : aidOperations) {
        // A structured binding is copied by name: older compilers cannot capture one.
        t.operations[name] = [fn = operation](platform::Component& c,
                                              const platform::OperationArg&) {
            // The cast relies on these operations being registered on this component type alone.
            // The operation's argument is ignored.
            G& loop = static_cast<G&>(c);
            (loop.aids().*fn)(loop);
        };
    }
    t.operations["SetEdgePiecesOnly"] = [](platform::Component& c,
                                           const platform::OperationArg& a) {
        // An argument that is not a bool leaves the filter as it was.
        if (const bool* on = std::get_if<bool>(&a))
            static_cast<G&>(c).aids().SetEdgePiecesOnly(static_cast<G&>(c), *on);
    };
    t.operations["PrepareBackground"] = [](platform::Component& c,
                                           const platform::OperationArg& a) {
        static_cast<G&>(c).PrepareBackground(ComponentArg<platform::Renderer>(a));
    };
}

}  // namespace game
