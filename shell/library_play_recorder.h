#pragma once
// Keeps the picture library's note of the puzzle being played on the generation screen: the
// board, its picture, grid and the seed and shape style it was cut with, written once when a board
// cut from a picture address is first played. How far it has come (pieces home, time played,
// finished) is the board's own saved state, which the play loop writes; the library reads it there.

#include "generation/runtime_generation.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <string>

namespace platform {
struct ComponentType;
}

namespace game {

class LibraryPlayRecorder : public platform::ComponentBase<LibraryPlayRecorder> {
  public:
    static constexpr const char* kTypeName = "LibraryPlayRecorder";
    static void Bind(platform::ComponentType& t);

    platform::Ref<RuntimeGeneration> frontEnd;

  protected:
    void OnFrame() override;

  private:
    void Record(PuzzleController& board);
    // Marks the picture in the library when its cut fails, and clears the mark once it cuts.
    void NoteFailedPicture(const RuntimeGeneration& front);

    // The board whose note was written.
    platform::Ref<PuzzleController> recorded_;
    // The address last marked ("+" first: last cleared), so each is written once.
    std::string notedFor_;
};

}  // namespace game
