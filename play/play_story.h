#pragma once
// The numbers a solve is told by: the progress shown during play, and the time, moves and
// hints a win reports, with the board's best time. Plain functions of their inputs.

#include <optional>
#include <string>

namespace platform {
class Translator;
}

namespace game {

struct PlayStats {
    // Seconds of play (pauses not counted).
    float elapsed = 0.0f;
    // Drops of a piece or group, and steps taken back or made again.
    int moves = 0;
    int hintsUsed = 0;
};

// "placed / total", e.g. "7 / 12".
std::string ProgressText(int placed, int total);
// Whole percent placed, rounded down so that 100 % means done, e.g. "58 %".
std::string ProgressPercentText(int placed, int total);
// Minutes and seconds, "m:ss"; hours once past an hour, "h:mm:ss".
std::string DurationText(float seconds);
// The best time after a solve in `time`: the stored one unless this solve beat it.
float BestTimeAfter(std::optional<float> stored, float time);
// Whether a solve in `time` beat an earlier best: never on the first solve (no record, or a
// damaged one), nor when it only matched the record.
bool BeatsBestTime(std::optional<float> stored, float time);
// The win panel's lines: time, moves, hints, best time (and whether this was it), in the
// translator's language (English without one).
std::string WinStoryText(const PlayStats& stats, float bestTime, bool newBest,
                         const platform::Translator* translator = nullptr);
// The information line written to the log for every win.
std::string WinLogLine(const std::string& boardName, const PlayStats& stats);

}  // namespace game
