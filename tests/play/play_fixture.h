#pragma once
// A small puzzle screen built in code: a board of cols x rows pieces of 1 x 1 world units
// (the top-left piece first, the picture's top-left corner at the board's origin), a main
// camera of orthographic size 5 looking at the picture from z = -10 on a 1280 x 720 screen
// (72 pixels per world unit), and a play loop placed switched off, as the level scenes do.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "board/puzzle_controller.h"
#include "core/log.h"
#include "platform/prefs.h"
#include "platform/scene/audio_source.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/renderer.h"
#include "play/camera_controller.h"
#include "play/game_controller.h"

namespace play_test {

using namespace platform;
using game::CameraController;
using game::GameController;
using game::PuzzleController;

constexpr float kStep = 1.0f / 60.0f;

inline AudioClipPtr Clip(const std::string& name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    return c;
}

// A sprite of width x height world units with the given pivot.
inline SpritePtr UnitSprite(float width = 1.0f, float height = 1.0f, Vector2 pivot = {0.5f, 0.5f}) {
    return Sprite::Create(nullptr, Rect{0, 0, width * 100.0f, height * 100.0f}, pivot, 100.0f);
}

// A folder of its own for a test's files, removed afterwards.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        path = std::filesystem::temp_directory_path() /
               ("play_tests_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

class PlayScreen {
  public:
    explicit PlayScreen(std::string prefsFile = {})
        : engine(EngineConfig{1280, 720, std::move(prefsFile)}) {
        Log::SetQuiet(true);
        GameController::ResetPointerPosition();
        AddCamera();
    }

    Camera* AddCamera() {
        GameObject* cam = engine.CreateObject("Main Camera");
        cam->set_tag("MainCamera");
        camera = cam->AddComponent<Camera>();
        return camera;
    }

    // The board and the camera centred on its picture.
    PuzzleController* BuildBoard(int cols, int rows, const std::string& name = "Board") {
        GameObject* go = engine.CreateObject(name);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                GameObject* piece =
                    engine.CreateObject("piece_" + std::to_string(r * cols + c), go);
                piece->transform().set_localPosition(Vector3(c + 0.5f, -(r + 0.5f), 0.0f));
                piece->AddComponent<SpriteRenderer>()->set_sprite(UnitSprite());
            }
        }
        board = go->AddComponent<PuzzleController>();
        // Plain drags: no groups, no tilt, the piece centred on the pointer.
        board->enablePiecesGroups = false;
        board->dragTiltSpeed = 0.0f;
        board->mobileDragOffsetY = 0.0f;
        camera->transform().set_position(Vector3(cols * 0.5f, -rows * 0.5f, -10.0f));
        return board;
    }

    // The play loop, configured before its creation routine switches it on.
    GameController* AddLoop(const std::function<void(GameController&)>& configure = {}) {
        GameObject* go = engine.CreateObject("GameController");
        go->SetActive(false);
        loop = go->AddComponent<GameController>();
        loop->set_enabled(false);
        loop->puzzle = board;
        if (configure)
            configure(*loop);
        go->SetActive(true);
        return loop;
    }
    // Adds the loop and runs until its creation routine has switched it on.
    GameController* StartLoop(const std::function<void(GameController&)>& configure = {}) {
        AddLoop(configure);
        RunFor(0.35f);
        return loop;
    }

    CameraController* AddCameraController() {
        return camera->gameObject().AddComponent<CameraController>();
    }
    GameObject* Panel(const std::string& name) {
        GameObject* p = engine.CreateObject(name);
        return p;
    }

    void Frame() { engine.Step(kStep); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    void RunFor(float seconds) { Frames(static_cast<int>(seconds / kStep + 0.5f)); }

    Vector2 Screen(Vector3 world) const {
        Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    Vector3 PieceCenter(int id) const {
        return board->pieces[static_cast<size_t>(id)].bounds().center;
    }
    // World position of a piece's home on the board.
    Vector3 Home(int id) const {
        return board->transform().TransformPoint(
            board->pieces[static_cast<size_t>(id)].startPosition);
    }

    // One finger with the primary button, each call followed by one frame.
    void Press(Vector3 world) {
        engine.input().TouchDown(0, Screen(world));
        engine.input().SetPrimary(true);
        Frame();
    }
    void DragTo(Vector3 world) {
        engine.input().TouchMove(0, Screen(world));
        Frame();
    }
    void Release() {
        engine.input().TouchUp(0);
        engine.input().SetPrimary(false);
        Frame();
    }
    // Lays a moved piece at a world position of its own, clear of the scattered ones. The
    // glides of the scattering stop first, or they would carry it on to its scattered place.
    void PutAt(int id, Vector3 world) {
        board->StopAllCoroutines();
        board->MovePiece(id, world, false, 0.0f);
    }
    Vector3 ClearSpot() const {
        return Vector3(camera->transform().position().x, camera->transform().position().y + 4.0f,
                       0.0f);
    }
    // Picks a piece up from a clear spot, carries it near its home and lets go.
    void PlacePiece(int id) {
        PutAt(id, ClearSpot());
        Press(PieceCenter(id));
        // A little off home, as a finger lands: the piece then glides the rest of the way.
        DragTo(Home(id) + Vector3(0.1f, -0.1f, 0.0f));
        Release();
    }
    // Sends every moved piece but the given one home at once.
    void SolveAllBut(int keep) {
        std::vector<int> moved = board->movedPieces;
        for (int id : moved) {
            if (id != keep)
                board->ReturnPiece(id, 0.0f);
        }
    }

    Engine engine;
    Camera* camera = nullptr;
    PuzzleController* board = nullptr;
    GameController* loop = nullptr;
};

struct PlayFixture : ::testing::Test, PlayScreen {};

}  // namespace play_test
