/*
 * Turns the numbers of a play into the texts shown and logged, and decides what counts as a
 * record. The functions keep no state of their own. BestTimeAfter and BeatsBestTime use the same
 * test for a usable stored time, so they agree on when a solve has nothing to beat.
 */
#include "play/play_story.h"

#include <cmath>

#include "core/translatable.h"
#include "formats/format.h"
#include "platform/text/translator.h"

namespace game {

std::string ProgressText(int placed, int total) {
    return platform::FormatInt(placed) + " / " + platform::FormatInt(total);
}

std::string ProgressPercentText(int placed, int total) {
    // Multiplied as long long, so a large count can't overflow, then cut by the integer division:
    // 7 of 12 is 700 / 12 = 58. With no pieces the answer is 0, not a division by zero.
    long long percent = total > 0 ? static_cast<long long>(placed) * 100 / total : 0;
    return platform::FormatInt(percent) + " %";
}

std::string DurationText(float seconds) {
    // Rounding comes before the split, so 59.6 s becomes 60 and reads 1:00, never 0:60. Negative
    // and non-finite times read 0:00.
    long long s = std::isfinite(seconds) && seconds > 0.0f ? std::llround(seconds) : 0;
    long long h = s / 3600, m = (s / 60) % 60, r = s % 60;
    auto two = [](long long v) {
        std::string text = platform::FormatInt(v);
        if (v < 10)
            text.insert(text.begin(), '0');
        return text;
    };
    if (h > 0)
        return platform::FormatInt(h) + ":" + two(m) + ":" + two(r);
    return platform::FormatInt(m) + ":" + two(r);
}

float BestTimeAfter(std::optional<float> stored, float time) {
    // A damaged or never-set value is no record to keep.
    if (!stored || !std::isfinite(*stored) || *stored <= 0.0f)
        return time;
    // An equal time keeps the stored value, in step with BeatsBestTime, which calls a tie no new
    // record.
    return time < *stored ? time : *stored;
}

bool BeatsBestTime(std::optional<float> stored, float time) {
    if (!stored || !std::isfinite(*stored) || *stored <= 0.0f)
        return false;
    return time < *stored;
}

std::string WinStoryText(const PlayStats& stats, float bestTime, bool newBest,
                         const platform::Translator* translator) {
    auto say = [translator](std::string_view english) {
        return translator ? translator->Translate(english) : english;
    };
    std::string text =
        platform::Format(say(platform::TextToTranslate("Time {0}")), DurationText(stats.elapsed)) +
        "\n";
    text += platform::Format(say(platform::TextToTranslate("Moves {0}")),
                             platform::FormatInt(stats.moves)) +
            "\n";
    text += platform::Format(say(platform::TextToTranslate("Hints {0}")),
                             platform::FormatInt(stats.hintsUsed)) +
            "\n";
    text += newBest ? std::string(say(platform::TextToTranslate("A new best time!")))
                    : platform::Format(say(platform::TextToTranslate("Best {0}")),
                                       DurationText(bestTime));
    return text;
}

std::string WinLogLine(const std::string& boardName, const PlayStats& stats) {
    return "Board solved: " + boardName + ", time " + DurationText(stats.elapsed) + " (" +
           platform::FormatNumber(stats.elapsed, "0.0") + " s), moves " +
           platform::FormatInt(stats.moves) + ", hints " + platform::FormatInt(stats.hintsUsed);
}

}  // namespace game
