#pragma once
// Keeps the picture library's note of the puzzle being played on the generation screen:
// pieces home out of all, time played and whether it is finished, and saves the board's own
// progress every few seconds of play, so that a puzzle left through the menu opens again
// where it was.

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
    // Seconds of play between saves of the board's progress.
    float saveInterval = 2.0f;

  protected:
    void OnFrame() override;
    void OnQuit() override { Record(true); }
    void OnFocus(bool focused) override {
        if (!focused)
            Record(true);
    }

  private:
    void Record(bool saveBoard);
    // Marks the picture in the library when its cut fails, and clears the mark once it cuts.
    void NoteFailedPicture(const RuntimeGeneration& front);

    platform::Ref<PuzzleController> board_;
    float played_ = 0.0f;
    float sinceSave_ = 0.0f;
    bool seenUnfinished_ = false;
    bool recordedFinished_ = false;
    // The address last marked ("+" first: last cleared), so each is written once.
    std::string notedFor_;
};

}  // namespace game
