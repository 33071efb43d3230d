/*
 * Reads the system's real-time clock and splits it into local calendar fields. Two separate
 * overrides, one for the whole local time and one for the millisecond part, are checked before the
 * clock is read. Fixing one leaves the other running.
 */
#include "core/clock.h"

#include <time.h>

namespace platform {

namespace {
timespec Now() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts;
}
}  // namespace

namespace {
std::optional<LocalDateTime>& FixedLocalTime() {
    static std::optional<LocalDateTime> fixed;
    return fixed;
}
}  // namespace

void FixLocalTime(std::optional<LocalDateTime> time) {
    FixedLocalTime() = time;
}

LocalDateTime LocalNow() {
    if (FixedLocalTime())
        return *FixedLocalTime();
    timespec ts = Now();
    tm parts{};
    LocalDateTime result;
    result.millisecond = static_cast<int>(ts.tv_nsec / 1000000);
    // On failure the default date goes back with the real milliseconds.
    if (localtime_r(&ts.tv_sec, &parts) == nullptr)
        return result;
    // tm counts years from 1900 and months from 0.
    result.year = parts.tm_year + 1900;
    result.month = parts.tm_mon + 1;
    result.day = parts.tm_mday;
    result.hour = parts.tm_hour;
    result.minute = parts.tm_min;
    result.second = parts.tm_sec;
    return result;
}

namespace {
int& FixedMilliseconds() {
    static int fixed = -1;
    return fixed;
}
}  // namespace

void FixMilliseconds(int millisecond) {
    // 1234 is kept as 234; -1 marks the running clock because 0 is a valid fixed value.
    FixedMilliseconds() = millisecond < 0 ? -1 : millisecond % 1000;
}

int NowMilliseconds() {
    if (FixedMilliseconds() >= 0)
        return FixedMilliseconds();
    return static_cast<int>(Now().tv_nsec / 1000000);
}

}  // namespace platform
