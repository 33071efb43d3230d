#include "platform/prefs.h"

#include <optional>

#include "core/clock.h"
#include "core/log.h"
#include "formats/format.h"
#include "platform/files.h"

namespace platform {

namespace fs = std::filesystem;

PreferenceStore::PreferenceStore(fs::path file) : file_(std::move(file)) {
    // A game that ended during a save left its temporary behind; nothing will finish it.
    if (int removed = RemoveLeftoverTemporaries(file_); removed > 0) {
        Log::Info("Removed " + std::to_string(removed) + " unfinished temporary file" +
                  (removed == 1 ? "" : "s") + " of " + file_.string());
    }
    Load();
}

void PreferenceStore::Load() {
    std::error_code ec;
    fs::file_status status = fs::status(file_, ec);
    if (!fs::exists(status))
        return;  // first run: nothing saved yet
    if (!fs::is_regular_file(status)) {
        Log::Warning("Preferences file " + file_.string() +
                     " is not a regular file; starting with empty preferences.");
        return;
    }
    std::string error;
    auto text = ReadTextFile(file_, &error);
    if (!text) {
        SetAside("cannot read it: " + error);
        return;
    }
    std::string reason;
    std::optional<ParsedPreferences> parsed = ParsePreferenceText(*text, &reason);
    if (!parsed) {
        SetAside(reason);
        return;
    }
    values_ = std::move(parsed->values);
    if (!parsed->skipped.empty())
        KeepCopyOfDamaged(parsed->skipped);
}

fs::path PreferenceStore::DamagedName() const {
    const std::string stamp = FormatDate(LocalNow(), "yyyyMMdd-HHmmss");
    fs::path aside = file_;
    aside += ".damaged-" + stamp;
    std::error_code ec;
    for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) {
        aside = file_;
        aside += ".damaged-" + stamp + "-" + std::to_string(n);
    }
    return aside;
}

void PreferenceStore::KeepCopyOfDamaged(const std::vector<std::string>& skipped) {
    // The next save drops the skipped entries; the file as it was stays beside it.
    fs::path copy = DamagedName();
    std::error_code ec;
    fs::copy_file(file_, copy, ec);
    const std::string kept = ec ? "could not keep a copy (" + ec.message() + ")"
                                : "the file is kept as " + copy.string();
    for (const std::string& why : skipped) {
        Log::Warning("Preferences file " + file_.string() + ": skipped " + why + "; " + kept +
                     ". The other entries are loaded.");
    }
}

void PreferenceStore::SetAside(const std::string& reason) {
    values_.clear();
    std::string error;
    if (auto aside = MoveAsideDamaged(file_, &error)) {
        Log::Warning("Preferences file " + file_.string() + " is damaged (" + reason +
                     "); kept as " + aside->string() + ". Starting with empty preferences.");
    } else {
        Log::Warning("Preferences file " + file_.string() + " is damaged (" + reason +
                     "); could not move it aside (" + error +
                     "), it will be replaced on the next save. Starting with empty preferences.");
    }
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
}

void PreferenceStore::SetString(std::string_view key, std::string value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    const int* v = FindInt(key);
    return v != nullptr ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const float* v = FindFloat(key);
    return v != nullptr ? *v : defaultValue;
}

const int* PreferenceStore::FindInt(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get_if<int>(&it->second);
}

const float* PreferenceStore::FindFloat(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get_if<float>(&it->second);
}

const std::string* PreferenceStore::FindString(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return nullptr;
    return std::get_if<std::string>(&it->second);
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::string* v = FindString(key);
    return v != nullptr ? *v : std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end())
        values_.erase(it);
}

void PreferenceStore::DeleteAll() {
    values_.clear();
}

bool PreferenceStore::Save() const {
    const std::string text = WritePreferenceText(values_);
    std::string error;
    if (!WriteFileAtomic(file_, text, &error)) {
        Log::Error("Could not save preferences to " + file_.string() + ": " + error);
        return false;
    }
    return true;
}

}  // namespace platform
