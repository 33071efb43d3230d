#include "platform/prefs.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"

namespace platform {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kFileVersion = 1;

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string ToBase64(std::string_view in) {
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        uint32_t v = (uint32_t(uint8_t(in[i])) << 16) | (uint32_t(uint8_t(in[i + 1])) << 8) |
                     uint8_t(in[i + 2]);
        for (int s = 18; s >= 0; s -= 6)
            out.push_back(kBase64[(v >> s) & 63]);
    }
    if (i < in.size()) {
        uint32_t v = uint32_t(uint8_t(in[i])) << 16;
        if (i + 1 < in.size())
            v |= uint32_t(uint8_t(in[i + 1])) << 8;
        out.push_back(kBase64[(v >> 18) & 63]);
        out.push_back(kBase64[(v >> 12) & 63]);
        out.push_back(i + 1 < in.size() ? kBase64[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::optional<std::string> FromBase64(std::string_view in) {
    if (in.size() % 4 != 0)
        return std::nullopt;
    auto decode = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    };
    std::string out;
    out.reserve(in.size() / 4 * 3);
    for (size_t i = 0; i < in.size(); i += 4) {
        uint32_t v = 0;
        int pad = 0;
        for (size_t k = 0; k < 4; ++k) {
            char c = in[i + k];
            int d;
            if (c == '=' && i + 4 == in.size() && k >= 2) {
                ++pad;
                d = 0;
            } else {
                if (pad > 0)
                    return std::nullopt;
                d = decode(c);
                if (d < 0)
                    return std::nullopt;
            }
            v = (v << 6) | static_cast<uint32_t>(d);
        }
        out.push_back(static_cast<char>((v >> 16) & 0xFF));
        if (pad < 2)
            out.push_back(static_cast<char>((v >> 8) & 0xFF));
        if (pad < 1)
            out.push_back(static_cast<char>(v & 0xFF));
    }
    return out;
}

json FloatToJson(float f) {
    if (!std::isfinite(f))
        return FormatFloat(f);  // "NaN", "Infinity", "-Infinity"
    // The shortest text that reads back as this float keeps the file readable (0.1, not
    // 0.10000000149011612); fall back to the exact double in the rare case it would not.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    double shortest = 0;
    std::from_chars(buf, res.ptr, shortest);
    if (static_cast<float>(shortest) == f)
        return shortest;
    return static_cast<double>(f);
}

// The entry's "value", looked at in place (a copy of a value nested a million deep would
// recurse as deep); null when there is none.
const json& ValueOf(const json& entry) {
    static const json kNone;
    auto it = entry.find("value");
    return it == entry.end() ? kNone : *it;
}

// Reads a JSON value back into an entry; throws std::runtime_error saying what is wrong.
std::variant<int, float, std::string> EntryFromJson(const json& entry) {
    auto fail = [](const std::string& why) -> std::runtime_error {
        return std::runtime_error(why);
    };
    if (!entry.is_object() || !entry.contains("type"))
        throw fail("not an object with a type");
    const json& type = entry.at("type");
    if (!type.is_string())
        throw fail("type is not a string");
    const std::string& t = type.get_ref<const std::string&>();
    if (t == "int") {
        const json& v = ValueOf(entry);
        if (!v.is_number_integer())
            throw fail("value is not an integer");
        // Above the signed range a value would wrap round (18446744073709551615 as -1).
        if (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT32_MAX))
            throw fail("value is outside int");
        long long i = v.get<long long>();
        if (i < INT32_MIN || i > INT32_MAX)
            throw fail("value is outside int");
        return static_cast<int>(i);
    }
    if (t == "float") {
        const json& v = ValueOf(entry);
        if (v.is_number()) {
            const double d = v.get<double>();
            if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
                throw fail("value is outside float");
            return static_cast<float>(d);
        }
        if (v.is_string()) {
            if (auto f = ParseFloat(v.get_ref<const std::string&>()))
                return *f;
        }
        throw fail("value is not a float");
    }
    if (t == "string") {
        if (entry.contains("base64")) {
            const json& v = entry.at("base64");
            if (!v.is_string())
                throw fail("base64 is not a string");
            auto bytes = FromBase64(v.get_ref<const std::string&>());
            if (!bytes)
                throw fail("bad base64");
            return std::move(*bytes);
        }
        const json& v = ValueOf(entry);
        if (!v.is_string())
            throw fail("value is not a string");
        return v.get<std::string>();
    }
    throw fail("unknown type \"" + t + "\"");
}

}  // namespace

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

std::optional<ParsedPreferences> ParsePreferenceText(std::string_view text, std::string* error) {
    try {
        json doc = json::parse(text);
        if (!doc.is_object())
            throw std::runtime_error("not a JSON object");
        // Looked at in place: copying a value nested a million deep would recurse as deep.
        auto version = doc.find("version");
        if (version == doc.end() || *version != kFileVersion) {
            std::string shown = "none";
            if (version != doc.end()) {
                shown = version->is_primitive()
                            ? version->dump(-1, ' ', false, json::error_handler_t::replace)
                            : std::string(version->type_name());
            }
            throw std::runtime_error("unknown version " + shown);
        }
        const json& entries = doc.at("values");
        if (!entries.is_object())
            throw std::runtime_error("values is not an object");
        ParsedPreferences parsed;
        for (const auto& [key, entry] : entries.items()) {
            // One unreadable entry costs only itself, not the other boards and settings.
            try {
                parsed.values[key] = EntryFromJson(entry);
            } catch (const std::exception& e) {
                parsed.skipped.push_back("the entry \"" + key + "\" (" + e.what() + ")");
            }
        }
        return parsed;
    } catch (const std::exception& e) {
        if (error != nullptr)
            *error = e.what();
        return std::nullopt;
    }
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

std::vector<std::string> PreferenceStore::Keys() const {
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
    values_.clear();
}

bool PreferenceStore::Save() const {
    json entries = json::object();
    for (const auto& [key, value] : values_) {
        json entry;
        if (const int* i = std::get_if<int>(&value)) {
            entry = {{"type", "int"}, {"value", *i}};
        } else if (const float* f = std::get_if<float>(&value)) {
            entry = {{"type", "float"}, {"value", FloatToJson(*f)}};
        } else {
            const std::string& s = std::get<std::string>(value);
            if (IsValidUtf8(s)) {
                entry = {{"type", "string"}, {"value", s}};
            } else {
                entry = {{"type", "string"}, {"base64", ToBase64(s)}};
            }
        }
        // Keys are the game's own; one that is not UTF-8 is written with replacement
        // characters rather than failing the whole save.
        entries[key] = std::move(entry);
    }
    json doc = {{"version", kFileVersion}, {"values", std::move(entries)}};
    std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace);
    text.push_back('\n');
    std::string error;
    if (!WriteFileAtomic(file_, text, &error)) {
        Log::Error("Could not save preferences to " + file_.string() + ": " + error);
        return false;
    }
    return true;
}

}  // namespace platform
