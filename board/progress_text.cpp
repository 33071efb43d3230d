#include "board/progress_text.h"

#include <cmath>
#include <optional>

#include "formats/format.h"

namespace game {

namespace {

// Calls fn for every record of a "|"-terminated list. Text after the last separator breaks
// the grammar and is reported as a damaged record.
template <class Fn>
void ForEachRecord(std::string_view text, Fn&& fn) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('|', start);
        if (end == std::string_view::npos) {
            fn(text.substr(start), false);
            return;
        }
        fn(text.substr(start, end - start), true);
        start = end + 1;
    }
}

void Damaged(std::vector<DamagedRecord>* damaged, std::string_view record, const char* why) {
    if (damaged)
        damaged->push_back({std::string(record), why});
}

// The writer never groups digits; a "," is a decimal comma from a locale-dependent save and
// would be misread as a group separator (-3,5 as -35), so such a field counts as damaged.
// Non-finite numbers are damage too: no piece can lie there.
std::optional<float> FiniteFloat(std::string_view text) {
    if (text.find(',') != std::string_view::npos)
        return std::nullopt;
    std::optional<float> v = platform::ParseFloat(text);
    if (v && !std::isfinite(*v))
        return std::nullopt;
    return v;
}

}  // namespace

std::vector<int> ParseHomeList(std::string_view text, std::vector<DamagedRecord>* damaged) {
    std::vector<int> ids;
    ForEachRecord(text, [&](std::string_view record, bool terminated) {
        if (!terminated) {
            Damaged(damaged, record, "no closing |");
            return;
        }
        std::optional<int> id = platform::ParseInt(record);
        if (!id) {
            Damaged(damaged, record, "not a piece id");
            return;
        }
        ids.push_back(*id);
    });
    return ids;
}

std::vector<SavedPosition> ParsePositionList(std::string_view text,
                                             std::vector<DamagedRecord>* damaged) {
    std::vector<SavedPosition> records;
    ForEachRecord(text, [&](std::string_view record, bool terminated) {
        if (!terminated) {
            Damaged(damaged, record, "no closing |");
            return;
        }
        std::string_view fields[5];
        size_t count = 0, start = 0;
        while (count < 5) {
            size_t end = record.find('/', start);
            fields[count++] = record.substr(
                start, end == std::string_view::npos ? std::string_view::npos : end - start);
            if (end == std::string_view::npos) {
                start = std::string_view::npos;
                break;
            }
            start = end + 1;
        }
        if (count != 5 || start != std::string_view::npos) {
            Damaged(damaged, record, "not five fields");
            return;
        }
        std::optional<int> id = platform::ParseInt(fields[0]);
        std::optional<float> x = FiniteFloat(fields[1]);
        std::optional<float> y = FiniteFloat(fields[2]);
        std::optional<float> z = FiniteFloat(fields[3]);
        std::optional<float> angle = FiniteFloat(fields[4]);
        if (!id || !x || !y || !z || !angle) {
            Damaged(damaged, record, "not a number");
            return;
        }
        records.push_back({*id, platform::Vector3(*x, *y, *z), *angle});
    });
    return records;
}

}  // namespace game
