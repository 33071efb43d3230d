#pragma once
// The preference store: small values by key, kept in one human-readable JSON file. Changes
// stay in memory until Save(), which replaces the file atomically.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

using PreferenceValue = std::variant<int, float, std::string>;

// The entries of a preference file's text, and a reason for each entry that could not be
// read (naming its key). Nullopt, with the reason in *error, when the text is not a store.
struct ParsedPreferences {
    std::map<std::string, PreferenceValue, std::less<>> values;
    std::vector<std::string> skipped;
};
std::optional<ParsedPreferences> ParsePreferenceText(std::string_view text, std::string* error);

class PreferenceStore {
  public:
    // Removes temporaries left by saves that never finished, then loads the file when it
    // exists. A file that cannot be read or is not a store at all is logged as a warning,
    // moved aside as <file>.damaged-<date> and the store starts empty. An entry that cannot
    // be read (wrong shape, unknown type, a value that does not fit its type) is skipped with
    // a warning naming its key, a copy of the file is kept as <file>.damaged-<date>, and the
    // other entries load.
    explicit PreferenceStore(std::filesystem::path file);

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string value);
    // A key stored with another type reads as the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    // The stored value without a copy, or nullptr when the key is missing or holds another
    // type; valid until the key next changes.
    const std::string* FindString(std::string_view key) const;
    const int* FindInt(std::string_view key) const;
    const float* FindFloat(std::string_view key) const;

    bool HasKey(std::string_view key) const;
    // Every key in the store, in order.
    std::vector<std::string> Keys() const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every value to the file; false (and an error in the log) when that failed.
    bool Save() const;

    const std::filesystem::path& file() const { return file_; }

  private:
    void Load();
    void SetAside(const std::string& reason);
    void KeepCopyOfDamaged(const std::vector<std::string>& skipped);
    // <file>.damaged-<date>, with a number added when that name is taken.
    std::filesystem::path DamagedName() const;

    std::filesystem::path file_;
    std::map<std::string, PreferenceValue, std::less<>> values_;
};

}  // namespace platform
