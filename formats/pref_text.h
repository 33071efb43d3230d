#pragma once
// The text of a preference file: one JSON object with a version and the entries, each with
// its type; a string that is not UTF-8 is kept as base64. The store (platform/prefs.h) reads
// and writes its file through these.

#include <map>
#include <optional>
#include <set>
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

// The version of the file format this game reads and writes.
inline constexpr int kPreferenceFileVersion = 1;

// What can still be read from a damaged preference text: every entry that stands whole
// (its key and its members), wherever the damage is (cut short, bytes that are not UTF-8,
// NUL bytes, a broken neighbour, no "values" object around it). Never fails.
struct RecoveredPreferences {
    PreferenceValues values;
    // Keys whose value had to be mended to be read (a string holding bytes that are not
    // UTF-8): a good copy from elsewhere is preferred to these.
    std::set<std::string, std::less<>> mended;
    // The format version the text names; 0 when it names none that can be read.
    int version = 0;
};
RecoveredPreferences RecoverPreferenceText(std::string_view text);

// The format version a preference text names (read from the document, or from the last
// "version": <integer> of a text too damaged to parse); 0 when it names none.
int PreferenceTextVersion(std::string_view text);

}  // namespace platform
