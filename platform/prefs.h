#pragma once
// The preference store: small values by key, kept in one human-readable JSON file. Changes
// stay in memory until Save(), which replaces the file atomically; a copy of the last good
// store is kept beside it (<file>.bak).

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "formats/pref_text.h"

namespace platform {

class PreferenceStore {
  public:
    // Removes temporaries left by saves that never finished, then loads the file when it
    // exists. A damaged file (unreadable, not a store, cut short, an entry that cannot be
    // read) is logged as a warning naming what is wrong, a copy of it is kept as
    // <file>.damaged-<date>, and the store holds every entry that could still be read from
    // it, the rest from the last good store (<file>.bak); it is saved again at once. A file
    // of a newer version is read as far as it can be and never written: the store is then
    // read only. A good file read becomes the last good store.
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

    // Writes every value to the file, then the same to the last good store; false (and an
    // error in the log) when the file could not be written or the store is read only.
    bool Save() const;

    const std::filesystem::path& file() const { return file_; }
    // Where the last good store is kept: <file>.bak.
    std::filesystem::path backupFile() const;
    // True when the file was written by a newer version of the game: it is never replaced.
    bool readOnly() const { return readOnly_; }
    // Told after each Save whether it reached the disk, with the reason when not.
    void set_onSaved(std::function<void(bool saved, const std::string& error)> listener) {
        onSaved_ = std::move(listener);
    }

  private:
    using Values = std::map<std::string, PreferenceValue, std::less<>>;
    void Load();
    // Builds the store from a damaged file (text, when it could be read at all) and the
    // last good store, keeps a copy of the damaged file and saves the result.
    void Recover(const std::string& reason, const std::optional<std::string>& text);
    void LoadNewer(int version, const std::string& text);
    // The last good store, and how many of its entries could be read; empty when none.
    Values ReadBackup(std::string* note) const;
    void WriteBackup(std::string_view text) const;
    std::string KeepCopyOfDamaged() const;
    // <file>.damaged-<date>, with a number added when that name is taken.
    std::filesystem::path DamagedName() const;
    bool Write(std::string* error) const;

    std::filesystem::path file_;
    Values values_;
    bool readOnly_ = false;
    std::function<void(bool, const std::string&)> onSaved_;
};

}  // namespace platform
