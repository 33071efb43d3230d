// The board's costs on a 35 x 35 board (1,225 pieces): a frame with a held piece, a pick-up,
// a drop with its overlap tests, rebuilding groups (all loose, and all fitting into one
// group), saving plus loading the progress, and the save a step makes: the board's whole
// saved state written to disk, beside SDL writing the same bytes.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "board/board_save.h"
#include "board/puzzle_controller.h"
#include "board/puzzle_piece_group.h"
#include "core/log.h"
#include "platform/prefs.h"
#include "platform/scene/engine.h"
#include "platform/scene/renderer.h"

using namespace platform;
using game::PuzzleController;

namespace {

constexpr int kSide = 35;

struct Board {
    Engine engine;
    PuzzleController* board = nullptr;

    explicit Board(std::string prefsFile = {})
        : engine(EngineConfig{1280, 720, std::move(prefsFile)}) {
        Log::SetQuiet(true);
        auto tex = std::make_shared<Texture>(4, 4, false);
        auto sprite = Sprite::Create(tex, {0, 0, 4, 4}, {0.5f, 0.5f}, 4.0f);
        GameObject* root = engine.CreateObject("Board");
        board = root->AddComponent<PuzzleController>();
        for (int r = 0; r < kSide; ++r) {
            for (int c = 0; c < kSide; ++c) {
                GameObject* piece = engine.CreateObject("piece", root);
                piece->transform().set_localPosition(Vector3(c + 0.5f, -r - 0.5f, 0.0f));
                // A little larger than a cell, as pieces with tabs are: neighbours laid side
                // by side overlap instead of merely touching, which rounding could undo.
                piece->transform().set_localScale(Vector3(1.05f, 1.05f, 1.0f));
                piece->AddComponent<SpriteRenderer>()->set_sprite(sprite);
            }
        }
        board->Prepare();
        engine.Step(1.0f / 60.0f);
    }
    // Every piece loose, on a grid with gaps so that no two boxes touch.
    void Spread() {
        for (int id = 0; id < kSide * kSide; ++id) {
            Vector3 p(100.0f + (id % kSide) * 1.5f, (id / kSide) * 1.5f, 0.0f);
            board->MovePiece(id, p, false, 0.0f);
        }
        board->CreateUngroupedPiecesList();
    }
    // Every piece beside its neighbours as in the picture, away from home.
    void LaidOutAway() {
        board->ResetProgress("Bench");
        engine.Step(1.0f / 60.0f);
        for (int id = 0; id < kSide * kSide; ++id) {
            board->MovePiece(
                id,
                board->pieces[static_cast<size_t>(id)].startPosition + Vector3(100.0f, 0.0f, 0.0f),
                false, 0.0f);
        }
        board->CreateUngroupedPiecesList();
    }
    Vector3 Centre(int id) { return board->pieces[static_cast<size_t>(id)].bounds().center; }
};

void BM_ProcessPuzzleHeldPiece(benchmark::State& state) {
    Board b;
    b.Spread();
    Vector3 p = b.Centre(600);
    b.board->ProcessPuzzle(p, true, 0.0f);
    float dx = 0.0f;
    for (auto _ : state) {
        dx = dx > 1.0f ? 0.0f : dx + 0.01f;
        benchmark::DoNotOptimize(b.board->ProcessPuzzle(p + Vector3(dx, 0, 0), true, 0.0f));
    }
}
BENCHMARK(BM_ProcessPuzzleHeldPiece);

// A held piece floats half a piece above the pointer; releasing this far below the pick-up
// point puts it back where it was picked up, so every round repeats the same work.
Vector3 ReleasePoint(Vector3 pickUp) {
    return pickUp - Vector3(0.0f, 0.5f, 0.0f);
}

// The piece found last: the first in the moved list.
void BM_PickUp(benchmark::State& state) {
    Board b;
    b.Spread();
    Vector3 p = b.Centre(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.board->ProcessPuzzle(p, true, 0.0f));
        state.PauseTiming();
        b.board->ProcessPuzzle(ReleasePoint(p), false, 0.0f);
        state.ResumeTiming();
    }
    state.counters["held"] = b.board->currentPieceId();
}
BENCHMARK(BM_PickUp)->Unit(benchmark::kMicrosecond);

void BM_DropWithOverlapTests(benchmark::State& state) {
    Board b;
    b.Spread();
    Vector3 p = b.Centre(0);
    for (auto _ : state) {
        state.PauseTiming();
        b.board->ProcessPuzzle(p, true, 0.0f);
        state.ResumeTiming();
        benchmark::DoNotOptimize(b.board->ProcessPuzzle(ReleasePoint(p), false, 0.0f));
    }
    state.counters["movedPieces"] = static_cast<double>(b.board->movedPieces.size());
}
BENCHMARK(BM_DropWithOverlapTests)->Unit(benchmark::kMicrosecond);

void BM_ClampAllGroupsAllLoose(benchmark::State& state) {
    Board b;
    b.Spread();
    for (auto _ : state)
        b.board->TryToClampAllGroups();
}
BENCHMARK(BM_ClampAllGroupsAllLoose)->Unit(benchmark::kMillisecond);

void BM_ClampAllGroupsIntoOne(benchmark::State& state) {
    Board b;
    size_t groupSize = 0;
    for (auto _ : state) {
        b.LaidOutAway();
        auto start = std::chrono::steady_clock::now();
        b.board->TryToClampAllGroups();
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        auto* g = b.board->pieces[0]
                      .transform->parent()
                      ->gameObject()
                      .GetComponent<game::PuzzlePieceGroup>();
        groupSize = g ? g->puzzlePieces.size() : 0;
    }
    state.counters["groupSize"] = static_cast<double>(groupSize);
}
// The joins that forming one group of every piece takes, made directly: each piece is
// offered to its left (or, first in a row, upper) neighbour in the picture. Rebuilding from
// boxes stops early (flat boxes of group members lie in front of loose pieces in depth), so
// this is the cost of the merges themselves.
void BM_MergeAllIntoOneGroup(benchmark::State& state) {
    Board b;
    size_t groupSize = 0;
    for (auto _ : state) {
        b.LaidOutAway();
        auto start = std::chrono::steady_clock::now();
        for (int id = 1; id < kSide * kSide; ++id) {
            int other = id % kSide == 0 ? id - kSide : id - 1;
            game::PuzzlePieceGroup::MergeGroupsOrPieces(b.board->pieces[static_cast<size_t>(id)],
                                                        b.board->pieces[static_cast<size_t>(other)],
                                                        *b.board);
        }
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        auto* g = b.board->pieces[0]
                      .transform->parent()
                      ->gameObject()
                      .GetComponent<game::PuzzlePieceGroup>();
        groupSize = g ? g->puzzlePieces.size() : 0;
    }
    state.counters["groupSize"] = static_cast<double>(groupSize);
}
BENCHMARK(BM_MergeAllIntoOneGroup)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

BENCHMARK(BM_ClampAllGroupsIntoOne)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_SaveAndLoadProgress(benchmark::State& state) {
    Board b;
    b.board->enablePiecesGroups = false;  // the delayed rebuild is measured above
    b.board->randomizeRotation = true;
    b.Spread();
    for (auto _ : state) {
        b.board->SaveProgress("Bench");
        b.board->LoadProgress("Bench");
        state.PauseTiming();
        b.engine.Step(1.0f / 60.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveAndLoadProgress)->Unit(benchmark::kMillisecond);

std::filesystem::path BenchFile(const char* name) {
    return std::filesystem::temp_directory_path() /
           (std::string("jigsaw_board_bench_") + std::to_string(::getpid()) + "_" + name);
}

// What the play loop does a moment after a step: the board's pieces and numbers into the
// store, and the store to disk (a temporary file, flushed, renamed, the folder flushed).
void BM_StepSaveToDisk(benchmark::State& state) {
    const std::filesystem::path file = BenchFile("prefs.json");
    {
        Board b(file.string());
        b.board->randomizeRotation = true;
        b.Spread();
        for (auto _ : state) {
            b.board->SaveProgress("Bench");
            game::BoardSave save(b.engine.prefs(), "Bench");
            save.WriteHintsAndTime(3, 120.0f);
            save.WritePlayRecord({600.0f, 400, 2});
            if (!b.engine.prefs().Save())
                state.SkipWithError("the store could not be written");
        }
        state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_StepSaveToDisk)->Unit(benchmark::kMillisecond);

// The peer: SDL writing the same bytes to a temporary file and renaming it into place, with
// no flush (SDL offers none), the floor of putting that file on disk.
void BM_StepSaveToDisk_SdlWritePeer(benchmark::State& state) {
    const std::filesystem::path file = BenchFile("peer.json");
    const std::filesystem::path temp = BenchFile("peer.json.tmp");
    std::string text;
    {
        const std::filesystem::path ours = BenchFile("source.json");
        Board b(ours.string());
        b.board->randomizeRotation = true;
        b.Spread();
        b.board->SaveProgress("Bench");
        b.engine.prefs().Save();
        std::ifstream in(ours);
        std::stringstream s;
        s << in.rdbuf();
        text = s.str();
        std::filesystem::remove(ours);
    }
    for (auto _ : state) {
        SDL_RWops* out = SDL_RWFromFile(temp.c_str(), "wb");
        if (!out || SDL_RWwrite(out, text.data(), 1, text.size()) != text.size()) {
            state.SkipWithError("SDL could not write the file");
            break;
        }
        SDL_RWclose(out);
        std::rename(temp.c_str(), file.c_str());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    std::filesystem::remove(file);
}
BENCHMARK(BM_StepSaveToDisk_SdlWritePeer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
