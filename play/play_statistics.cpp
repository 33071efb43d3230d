// The statistics of a solve, the progress texts and the win's story with the best time.
#include "play/play_statistics.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "board/puzzle_controller.h"
#include "board/save_keys.h"
#include "platform/log.h"
#include "platform/prefs.h"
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

void PlayStatistics::Load(const platform::PreferenceStore& prefs, const std::string& boardName) {
    const BoardSaveKeys keys(boardName);
    stats_ = PlayStats{};
    stats_.elapsed = std::max(0.0f, prefs.GetFloat(keys.elapsed, 0.0f));
    if (!std::isfinite(stats_.elapsed))
        stats_.elapsed = 0.0f;
    stats_.moves = std::max(0, prefs.GetInt(keys.moves, 0));
    stats_.hintsUsed = std::max(0, prefs.GetInt(keys.hintsUsed, 0));
}

void PlayStatistics::Save(platform::PreferenceStore& prefs, const std::string& boardName) const {
    const BoardSaveKeys keys(boardName);
    prefs.SetFloat(keys.elapsed, stats_.elapsed);
    prefs.SetInt(keys.moves, stats_.moves);
    prefs.SetInt(keys.hintsUsed, stats_.hintsUsed);
}

void PlayStatistics::Forget(platform::PreferenceStore& prefs, const std::string& boardName) {
    const BoardSaveKeys keys(boardName);
    prefs.DeleteKey(keys.elapsed);
    prefs.DeleteKey(keys.moves);
    prefs.DeleteKey(keys.hintsUsed);
    stats_ = PlayStats{};
}

void PlayStatistics::ShowPlayedTime(platform::Text* played) {
    if (!played)
        return;
    const std::string text = DurationText(stats_.elapsed);
    if (played->text != text)
        played->text = text;
}

void PlayStatistics::TellWin(platform::PreferenceStore& prefs, const std::string& boardName,
                             platform::Text* winStory) {
    const std::string& name = boardName;
    const BoardSaveKeys keys(name);
    std::optional<float> stored;
    if (prefs.HasKey(keys.bestTime))
        stored = prefs.GetFloat(keys.bestTime);
    const float best = BestTimeAfter(stored, stats_.elapsed);
    const bool newBest = BeatsBestTime(stored, stats_.elapsed);
    // The first solve (or one after a damaged record) sets the record without boasting.
    if (!stored || best != *stored)
        prefs.SetFloat(keys.bestTime, best);
    if (platform::Text* label = winStory)
        label->text = WinStoryText(stats_, best, newBest);
    platform::Log::Info(WinLogLine(name, stats_));
}

}  // namespace game
