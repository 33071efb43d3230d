#pragma once
// The preference store: small values by key, kept in one human-readable JSON file. Changes
// stay in memory until Save(), which replaces the file atomically.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class PreferenceStore {
  public:
    // Loads the file when it exists. A file that cannot be read or parsed is logged as a
    // warning, moved aside as <file>.damaged-<date> and the store starts empty.
    explicit PreferenceStore(std::filesystem::path file);

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string value);
    // A key stored with another type reads as the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    // The stored string without a copy, or nullptr; valid until the key next changes.
    const std::string* FindString(std::string_view key) const;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every value to the file; false (and an error in the log) when that failed.
    bool Save() const;

    const std::filesystem::path& file() const { return file_; }

  private:
    using Value = std::variant<int, float, std::string>;
    void Load();
    void SetAside(const std::string& reason);

    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace platform
