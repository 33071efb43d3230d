/*
 * Keeps named int, float and string values in memory and stores them as one text file with a last
 * good copy beside it. Construction loads the file: a clean one is taken as it is and refreshes
 * the copy, a damaged one is merged with the copy, set aside and rewritten, and one from a newer
 * format is read but never written. Setters and deletions change memory only, until Save writes
 * both files. An empty path makes a store that lives in memory alone.
 */
#include "platform/prefs.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "core/clock.h"
#include "core/log.h"
#include "formats/format.h"
#include "platform/files.h"

namespace platform {

namespace fs = std::filesystem;
namespace {

std::string Plural(size_t n, const char* one, const char* many) {
    // Gives "0 entries", "1 entry", "2 entries".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

PreferenceStore::PreferenceStore(fs::path file) : file_(std::move(file)) {
    // A game that ended during a save left its temporaries behind; nothing will finish them.
    if (!file_.empty()) {
        ClearUnfinishedWrites(file_);
        ClearUnfinishedWrites(backupFile());
    }
    Load();
}

// Appends to the whole name instead of replacing its extension, so the copy stays in the same
// directory as the store.
fs::path PreferenceStore::backupFile() const {
    fs::path backup = file_;
    backup += ".bak";
    return backup;
}

void PreferenceStore::Load() {
    if (file_.empty())
        return;
    std::error_code ec;
    fs::file_status status = fs::status(file_, ec);
    if (!fs::exists(status))
        return;  // first run (or the player removed the file): nothing saved yet
    if (!fs::is_regular_file(status)) {
        // Left in place, so the next save fails and says so; the last good store serves.
        std::string note;
        values_ = ReadBackup(&note);
        Log::Warning("Preferences file " + file_.string() + " is not a regular file; " + note +
                     ".");
        return;
    }
    std::string error;
    auto text = ReadTextFile(file_, &error);
    if (!text) {
        Recover("cannot read it: " + error, std::nullopt);
        return;
    }
    std::string reason;
    std::optional<ParsedPreferences> parsed = ParsePreferenceText(*text, &reason);
    // Only a text with nothing skipped may become the last good store; a partly readable one goes
    // through Recover.
    if (parsed && parsed->skipped.empty()) {
        values_ = std::move(parsed->values);
        // A missing or unreadable copy also compares unequal and is written anew, while an
        // identical one costs no write.
        if (ReadTextFile(backupFile()) != *text)
            WriteBackup(*text);
        return;
    }
    // A partial parse reports its skipped entries as the reason. The format version is looked at
    // only when parsing failed outright, so that a newer file is not treated as damaged and
    // rewritten.
    if (parsed) {
        reason.clear();
        for (const std::string& why : parsed->skipped)
            reason += (reason.empty() ? "" : "; ") + why;
    } else if (int version = PreferenceTextVersion(*text); version > kPreferenceFileVersion) {
        LoadNewer(version, *text);
        return;
    }
    Recover(reason, text);
}

// Falls back step by step: the copy as a whole, then what can be recovered from it, then an empty
// store. Each path sets note, which must not be null, to a phrase the callers put inside their log
// sentence.
PreferenceStore::Values PreferenceStore::ReadBackup(std::string* note) const {
    const fs::path backup = backupFile();
    std::error_code ec;
    if (!fs::is_regular_file(backup, ec)) {
        *note = "there is no last good store to fall back to";
        return {};
    }
    auto text = ReadTextFile(backup);
    if (!text) {
        *note = "the last good store " + backup.string() + " cannot be read either";
        return {};
    }
    if (auto parsed = ParsePreferenceText(*text, nullptr); parsed && parsed->skipped.empty()) {
        *note = Plural(parsed->values.size(), "entry", "entries") + " from the last good store " +
                backup.string();
        return std::move(parsed->values);
    }
    RecoveredPreferences recovered = RecoverPreferenceText(*text);
    *note = Plural(recovered.values.size(), "entry", "entries") + " from the last good store " +
            backup.string() + ", which is damaged too";
    return std::move(recovered.values);
}

void PreferenceStore::WriteBackup(std::string_view text) const {
    std::string error;
    if (!WriteFileAtomic(backupFile(), text, &error))
        Log::Warning("Could not keep the last good preferences as " + backupFile().string() + ": " +
                     error);
}

// Starts from the last good store and lays the damaged file's entries over it. Without text, when
// the file could not be read, the copy alone supplies the values.
void PreferenceStore::Recover(const std::string& reason, const std::optional<std::string>& text) {
    RecoveredPreferences recovered;
    if (text)
        recovered = RecoverPreferenceText(*text);
    std::string note;
    values_ = ReadBackup(&note);
    // What the damaged file still holds is newer than the last good store, unless it had to
    // be mended to be read and the last good store has that entry whole.
    size_t fromFile = 0;
    for (auto& [key, value] : recovered.values) {
        // With volume in both places, an intact volume from the file replaces the copy's, a mended
        // one does not; a mended entry the copy lacks is still taken.
        if (recovered.mended.count(key) != 0 && values_.count(key) != 0)
            continue;
        values_[key] = std::move(value);
        ++fromFile;
    }
    // Must come before Write, which replaces the file whose old content is being kept.
    const std::string kept = KeepCopyOfDamaged();
    Log::Warning("Preferences file " + file_.string() + " is damaged (" + reason + "); " + kept +
                 ". Recovered " + Plural(fromFile, "entry", "entries") + " from it; the store " +
                 "now holds " + Plural(values_.size(), "entry", "entries") + " (" + note + ").");
    // Written back at once, so that a crash before the next save loses nothing recovered.
    std::string error;
    if (!Write(&error))
        Log::Error("Could not save the recovered preferences to " + file_.string() + ": " + error);
}

void PreferenceStore::LoadNewer(int version, const std::string& text) {
    // Makes Save refuse from here on; values can still be read and changed in memory during this
    // run.
    readOnly_ = true;
    RecoveredPreferences recovered = RecoverPreferenceText(text);
    std::string note;
    values_ = ReadBackup(&note);
    for (auto& [key, value] : recovered.values) {
        // The same precedence as in Recover: a mended entry gives way to the copy's.
        if (recovered.mended.count(key) == 0 || values_.count(key) == 0)
            values_[key] = std::move(value);
    }
    Log::Warning("Preferences file " + file_.string() +
                 " was written by a newer version of the game (format " + std::to_string(version) +
                 "); it is read as far as it can be (" +
                 Plural(values_.size(), "entry", "entries") + ", " + note +
                 ") and never written, so nothing of this run is saved.");
}

fs::path PreferenceStore::DamagedName() const {
    const std::string stamp = FormatDate(LocalNow(), "yyyyMMdd-HHmmss");
    fs::path aside = file_;
    aside += ".damaged-" + stamp;
    std::error_code ec;
    // The stamp is only exact to the second, so a taken name gets -1, then -2 and so on.
    // symlink_status does not follow links, so a link with a missing target counts as taken too.
    for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) {
        aside = file_;
        aside += ".damaged-" + stamp + "-" + std::to_string(n);
    }
    return aside;
}

std::string PreferenceStore::KeepCopyOfDamaged() const {
    // The file as it was stays beside the store for a look later; it is never replaced.
    fs::path copy = DamagedName();
    std::error_code ec;
    // Without an overwrite option copy_file fails if the target exists, so an earlier kept file
    // survives. The returned phrase becomes part of Recover's log sentence.
    if (fs::copy_file(file_, copy, ec))
        return "the file as it was is kept as " + copy.string();
    // One that cannot be read cannot be copied either, but it can be moved.
    std::string error;
    if (auto aside = MoveAsideDamaged(file_, &error))
        return "the file is kept as " + aside->string();
    return "could not keep it (" + ec.message() + "; " + error + ")";
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        // Replaces the type along with the value: after SetInt on a key that held a string,
        // GetString returns its default.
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
    // Null for a missing key and for a value of another type alike; a stored float is not
    // converted. The pointer leads into values_, so it must not be used after the key is deleted
    // or set to another type.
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
    // True for a value of any type, so GetInt may still return its default for a key that exists.
    return values_.find(key) != values_.end();
}

std::vector<std::string> PreferenceStore::Keys() const {
    // The names are copied, so a caller can delete keys while walking the list.
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& entry : values_)
        keys.push_back(entry.first);
    return keys;
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end())
        values_.erase(it);
}

void PreferenceStore::DeleteAll() {
    // The files keep their entries until the next Save.
    values_.clear();
}

// Does not test for an empty path or readOnly_; callers must have ruled out both, as Save does and
// as Load does before Recover.
bool PreferenceStore::Write(std::string* error) const {
    const std::string text = WritePreferenceText(values_);
    if (!WriteFileAtomic(file_, text, error))
        return false;
    // Reached only once the main file is written, so a failed save leaves the last good store
    // alone. A failure here is logged but does not fail the save.
    WriteBackup(text);
    return true;
}

// Calls onSaved_, if set, exactly once per call: both successes report and return inside their
// branches, while the read-only refusal and a failed write fall through to the shared report at
// the end.
bool PreferenceStore::Save() const {
    std::string error;
    if (file_.empty()) {
        // An in-memory store has nowhere to write; still a save for the ones waiting.
        if (onSaved_)
            onSaved_(true, {});
        return true;
    }
    if (readOnly_) {
        error = "it was written by a newer version of the game and is kept as it is";
        Log::Warning("Preferences not saved to " + file_.string() + ": " + error);
    } else if (!Write(&error)) {
        Log::Error("Could not save preferences to " + file_.string() + ": " + error);
    } else {
        if (onSaved_)
            onSaved_(true, {});
        return true;
    }
    if (onSaved_)
        onSaved_(false, error);
    return false;
}

}  // namespace platform
