#pragma once
// The local wall clock: the date and time shown to the player and used in file names.

#include <optional>

namespace platform {

struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;   // 0..23
    int minute = 0;
    int second = 0;  // 0..60 (a leap second reads as 60)
    int millisecond = 0;
    bool operator==(const LocalDateTime&) const = default;
};

// The current local date and time, in the machine's time zone.
LocalDateTime LocalNow();
// Tests stop the local clock at a given moment (file names made from the date then repeat);
// nullopt lets it run again.
void FixLocalTime(std::optional<LocalDateTime> time);
// The millisecond part (0..999) of the current time; the game reseeds its random generator
// with it.
int NowMilliseconds();
// Replays and tests fix the millisecond part so that reseeded random draws repeat; a
// negative value goes back to the real clock.
void FixMilliseconds(int millisecond);

}  // namespace platform
