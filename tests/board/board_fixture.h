#pragma once
// A small board built in code: cols x rows pieces of 1 x 1 world unit, children of the board
// row by row from the top left, piece (row r, column c) with its box from (c, -r - 1) to
// (c + 1, -r). A driver component feeds ProcessPuzzle once per frame from an injected
// pointer, as the play loop does.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "board/puzzle_controller.h"
#include "board/puzzle_piece_group.h"
#include "core/log.h"
#include "platform/prefs.h"
#include "platform/scene/engine.h"
#include "platform/scene/renderer.h"

namespace boardtest {

using platform::Vector3;

// Stands in for the play loop's per-frame call.
class PointerDriver : public platform::ComponentBase<PointerDriver> {
  public:
    game::PuzzleController* board = nullptr;
    Vector3 pointer{0.0f};
    bool pressed = false;
    float rotation = 0.0f;
    std::vector<game::PuzzleState> results;
    void OnFrame() override {
        if (board)
            results.push_back(board->ProcessPuzzle(pointer, pressed, rotation));
    }
    game::PuzzleState last() const {
        return results.empty() ? game::PuzzleState::None : results.back();
    }
};

inline platform::SpritePtr UnitSprite() {
    static platform::SpritePtr sprite = [] {
        auto tex = std::make_shared<platform::Texture>(4, 4, false);
        return platform::Sprite::Create(tex, {0, 0, 4, 4}, {0.5f, 0.5f}, 4.0f);
    }();
    return sprite;
}

struct BoardFixture : ::testing::Test {
    static constexpr float kDt = 0.02f;
    platform::Engine engine;
    platform::GameObject* boardObject = nullptr;
    game::PuzzleController* board = nullptr;
    PointerDriver* driver = nullptr;
    std::shared_ptr<platform::Material> pieceMaterial;

    BoardFixture() { platform::Log::SetQuiet(true); }

    // Builds the board's pieces; the board component is added first so that tests can set
    // its fields before Prepare.
    game::PuzzleController& MakeBoard(int cols, int rows, bool withShadows = false,
                                      const char* name = "Board") {
        boardObject = engine.CreateObject(name);
        board = boardObject->AddComponent<game::PuzzleController>();
        pieceMaterial = std::make_shared<platform::Material>();
        pieceMaterial->name = "piece";
        pieceMaterial->color = platform::Color(0.2f, 0.4f, 0.6f, 1.0f);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                platform::GameObject* piece = engine.CreateObject("piece", boardObject);
                piece->transform().set_localPosition(Vector3(c + 0.5f, -r - 0.5f, 0.0f));
                auto* sr = piece->AddComponent<platform::SpriteRenderer>();
                sr->set_sprite(UnitSprite());
                sr->set_sharedMaterial(pieceMaterial);
                if (withShadows)
                    engine.CreateObject("shadow", piece);
            }
        }
        driver = engine.CreateObject("driver")->AddComponent<PointerDriver>();
        driver->board = board;
        return *board;
    }
    game::PuzzleController& MakePreparedBoard(int cols, int rows) {
        MakeBoard(cols, rows);
        board->Prepare();
        return *board;
    }

    platform::Transform& PieceTransform(int id) {
        return *board->pieces[static_cast<size_t>(id)].transform;
    }
    Vector3 PiecePosition(int id) { return PieceTransform(id).position(); }
    Vector3 BoxCenter(int id) { return board->pieces[static_cast<size_t>(id)].bounds().center; }
    // Puts a piece somewhere else at once and makes it a moved piece.
    void MoveAway(int id, Vector3 world) { board->MovePiece(id, world, false, 0.0f); }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine.Step(kDt);
    }
    // One frame with the pointer at p.
    game::PuzzleState Frame(Vector3 p, bool pressed, float rotation = 0.0f) {
        driver->pointer = p;
        driver->pressed = pressed;
        driver->rotation = rotation;
        engine.Step(kDt);
        return driver->last();
    }
    // Picks the piece under from, carries it so that its box centre ends at to, releases.
    game::PuzzleState DragAndDrop(Vector3 from, Vector3 to) {
        Frame(from, true);
        // While held the box centre floats maxPieceSize.y * mobileDragOffsetY above the pointer.
        Vector3 pointer =
            to - Vector3(0.0f, board->maxPieceSize.y * board->mobileDragOffsetY, 0.0f);
        Frame(pointer, true);
        return Frame(pointer, false);
    }
    platform::PreferenceStore& prefs() { return engine.prefs(); }
};

}  // namespace boardtest
