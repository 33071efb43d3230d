#pragma once
// The text of a preference file: one JSON object with a version and the entries, each with
// its type; a string that is not UTF-8 is kept as base64. The store (platform/prefs.h) reads
// and writes its file through these.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

using PreferenceValue = std::variant<int, float, std::string>;
using PreferenceValues = std::map<std::string, PreferenceValue, std::less<>>;

// The entries of a preference file's text, and a reason for each entry that could not be
// read (naming its key). Nullopt, with the reason in *error, when the text is not a store.
struct ParsedPreferences {
    PreferenceValues values;
    std::vector<std::string> skipped;
};
std::optional<ParsedPreferences> ParsePreferenceText(std::string_view text, std::string* error);

// The file's text for the values, ending in a line break.
std::string WritePreferenceText(const PreferenceValues& values);

}  // namespace platform
