#pragma once
// The statistics of a solve: seconds played, moves (drops, and steps taken back or made
// again) and hints used, counted by listening to the board's steps; the progress texts shown
// during play; and the win's story with the board's best time. They are saved with the
// board's progress.

#include <string>

#include "board/board_hooks.h"
#include "play/play_story.h"

namespace platform {
class PreferenceStore;
class Text;
}  // namespace platform

namespace game {

class PlayStatistics : public StepListener {
  public:
    // Counts the steps of `board` from now on; the counts go on from board to board.
    void Attach(PuzzleController* board) { ListenTo(board); }

    const PlayStats& stats() const { return stats_; }
    // Seconds of play, counted frame by frame while the board is played.
    void CountTime(float seconds) { stats_.elapsed += seconds; }

    // "placed / total" and the percentage, each text optional; made again only when the
    // piece count changes.
    void ShowProgress(const PuzzleController* board, platform::Text* progress,
                      platform::Text* percent);
    // The time played, "m:ss"; made again only when the whole seconds change.
    void ShowPlayedTime(platform::Text* played);
    // Keeps the best time, fills the win panel's story (optional) and logs the win; a solve
    // loaded finished shows its story again, but is not logged or timed again.
    void TellWin(platform::PreferenceStore& prefs, const std::string& boardName,
                 platform::Text* winStory);

    // The counts saved with the board's state (board/board_save.h). `solvedBefore`: the
    // board opened assembled, a solve of an earlier play.
    void Load(const platform::PreferenceStore& prefs, const std::string& boardName,
              bool solvedBefore);
    void Save(platform::PreferenceStore& prefs, const std::string& boardName) const;
    // A fresh start: the saved counts went with the rest of the board's saved state.
    void Forget();

    void StepEnded(PuzzleController& board, StepKind kind) override;

  private:
    PlayStats stats_;
    bool solvedBefore_ = false;
    // The piece counts the progress texts show.
    struct {
        int placed = -1, total = -1;
    } shownProgress_;
    // The whole second the played time last showed, and on which label.
    long long shownPlayedSecond_ = -1;
    const platform::Text* shownPlayedOn_ = nullptr;
};

}  // namespace game
