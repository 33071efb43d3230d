// The statistics of a solve, the progress texts and the win's story with the best time.
#include "play/play_statistics.h"

#include <cmath>
#include <optional>

#include "board/board_save.h"
#include "board/puzzle_controller.h"
#include "core/log.h"
#include "platform/prefs.h"
#include "platform/scene/engine.h"
#include "platform/ui/graphic.h"

namespace game {

void PlayStatistics::StepEnded(PuzzleController&, StepKind kind) {
    if (kind == StepKind::Hint)
        ++stats_.hintsUsed;
    else
        ++stats_.moves;
}

void PlayStatistics::ShowProgress(const PuzzleController* board, platform::Text* progress,
                                  platform::Text* percent) {
    if (!board || !board->IsPrepared())
        return;
    const int total = static_cast<int>(board->pieces.size());
    const int placed = total - static_cast<int>(board->movedPieces.size());
    // Runs every frame: the texts are made again only when the count changes.
    if (placed == shownProgress_.placed && total == shownProgress_.total)
        return;
    shownProgress_ = {placed, total};
    if (platform::Text* label = progress) {
        label->text = ProgressText(placed, total);
    }
    if (platform::Text* label = percent) {
        label->text = ProgressPercentText(placed, total);
    }
}

void PlayStatistics::Load(const platform::PreferenceStore& prefs, const std::string& boardName,
                          bool solvedBefore) {
    const SavedPlayRecord saved = BoardSaveReader(prefs, boardName).PlayRecord();
    stats_ = PlayStats{};
    stats_.elapsed = saved.elapsed;
    stats_.moves = saved.moves;
    stats_.hintsUsed = saved.hintsUsed;
    solvedBefore_ = solvedBefore;
    shownPlayedSecond_ = -1;
}

void PlayStatistics::Save(platform::PreferenceStore& prefs, const std::string& boardName) const {
    BoardSave(prefs, boardName).WritePlayRecord({stats_.elapsed, stats_.moves, stats_.hintsUsed});
}

void PlayStatistics::Forget() {
    stats_ = PlayStats{};
    solvedBefore_ = false;
    shownPlayedSecond_ = -1;
}

void PlayStatistics::ShowPlayedTime(platform::Text* played) {
    if (!played)
        return;
    // Runs every frame: the text is made again only when the second it shows turns.
    const float elapsed = stats_.elapsed;
    const long long second = std::isfinite(elapsed) && elapsed > 0.0f ? std::llround(elapsed) : 0;
    if (second == shownPlayedSecond_ && played == shownPlayedOn_)
        return;
    shownPlayedSecond_ = second;
    shownPlayedOn_ = played;
    std::string text = DurationText(elapsed);
    if (played->text != text)
        played->text = std::move(text);
}

void PlayStatistics::TellWin(platform::PreferenceStore& prefs, const std::string& boardName,
                             platform::Text* winStory) {
    BoardSave save(prefs, boardName);
    const std::optional<float> stored = save.BestTime();
    const float best = BestTimeAfter(stored, stats_.elapsed);
    // A board that opened finished shows its story again; its solve was told and timed then.
    // The first solve (or one after a damaged record) sets the record without boasting.
    const bool newBest = !solvedBefore_ && BeatsBestTime(stored, stats_.elapsed);
    if (!solvedBefore_ && (!stored || best != *stored))
        save.WriteBestTime(best);
    if (platform::Text* label = winStory)
        label->text = WinStoryText(stats_, best, newBest, &label->engine().translator());
    if (!solvedBefore_)
        platform::Log::Info(WinLogLine(boardName, stats_));
}

}  // namespace game
