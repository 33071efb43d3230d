#include "platform/prefs.h"

#include <charconv>
#include <climits>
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

constexpr int kFileVersion = kPreferenceFileVersion;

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

// A forgiving reader of the store's text: it looks for entries ("key": {members}) one after
// another and steps over whatever it cannot read, so damage costs only the entries it hits.
// Iterative, and it never goes back further than one candidate, so it stays linear.
class Mender {
  public:
    explicit Mender(std::string_view text) : t_(text) {}

    void Run(RecoveredPreferences& out) {
        // Entries stand inside "values"; a text without it is searched from the start.
        if (size_t values = t_.find("\"values\""); values != std::string_view::npos)
            pos_ = values + 8;
        for (;;) {
            pos_ = t_.find('"', pos_);
            if (pos_ == std::string_view::npos)
                return;
            const size_t start = pos_;
            std::string key;
            json entry = json::object();
            bool mended = false;
            if (!Entry(key, entry, mended)) {
                pos_ = start + 1;
                continue;
            }
            try {
                out.values[key] = EntryFromJson(entry);
                if (mended)
                    out.mended.insert(key);
                else
                    out.mended.erase(key);
            } catch (const std::exception&) {
                // A whole entry of the wrong shape: skipped, as the strict reader does.
            }
        }
    }

  private:
    bool AtEnd() const { return pos_ >= t_.size(); }
    char Peek() const { return AtEnd() ? '\0' : t_[pos_]; }
    void SkipSpace() {
        while (!AtEnd() &&
               (t_[pos_] == ' ' || t_[pos_] == '\t' || t_[pos_] == '\n' || t_[pos_] == '\r'))
            ++pos_;
    }
    bool Expect(char c) {
        SkipSpace();
        if (Peek() != c)
            return false;
        ++pos_;
        return true;
    }

    static void AppendUtf8(std::string& out, uint32_t cp) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }

    bool Hex4(uint32_t& v) {
        if (pos_ + 4 > t_.size())
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = t_[pos_ + i];
            const int d = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
            if (d < 0)
                return false;
            v = (v << 4) | static_cast<uint32_t>(d);
        }
        pos_ += 4;
        return true;
    }

    // A string from the quote at pos_. The store writes no raw control characters, so one
    // (a line break, a NUL) means the closing quote was lost: the string is not read. Bytes
    // that are not UTF-8 are kept as they are, and the string counts as mended.
    bool String(std::string& out, bool& mended) {
        if (Peek() != '"')
            return false;
        ++pos_;
        out.clear();
        for (;;) {
            if (AtEnd())
                return false;
            const char c = t_[pos_++];
            if (c == '"')
                break;
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (AtEnd())
                return false;
            const char e = t_[pos_++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out.push_back(e);
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case 'n':
                    out.push_back('\n');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'u': {
                    uint32_t cp = 0;
                    if (!Hex4(cp))
                        return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF && t_.substr(pos_, 2) == "\\u") {
                        const size_t back = pos_;
                        pos_ += 2;
                        uint32_t low = 0;
                        if (Hex4(low) && low >= 0xDC00 && low <= 0xDFFF) {
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        } else {
                            pos_ = back;
                        }
                    }
                    if (cp >= 0xD800 && cp <= 0xDFFF) {
                        cp = 0xFFFD;  // half a pair
                        mended = true;
                    }
                    AppendUtf8(out, cp);
                    break;
                }
                default:
                    return false;
            }
        }
        if (!IsValidUtf8(out))
            mended = true;
        return true;
    }

    // A member's value: a string, a number, true, false or null (entries hold nothing else).
    bool Scalar(json& value, bool& mended) {
        SkipSpace();
        const char c = Peek();
        if (c == '"') {
            std::string text;
            if (!String(text, mended))
                return false;
            value = std::move(text);
            return true;
        }
        for (std::string_view word : {"true", "false", "null"}) {
            if (t_.substr(pos_, word.size()) == word) {
                pos_ += word.size();
                value = word == "null" ? json() : json(word == "true");
                return true;
            }
        }
        const size_t start = pos_;
        bool integral = true;
        while (!AtEnd()) {
            const char d = t_[pos_];
            if (d == '.' || d == 'e' || d == 'E') {
                integral = false;
            } else if (!(d >= '0' && d <= '9') && d != '-' && d != '+') {
                break;
            }
            ++pos_;
        }
        const std::string_view token = t_.substr(start, pos_ - start);
        if (token.empty())
            return false;
        const char* first = token.data();
        const char* last = first + token.size();
        if (integral) {
            long long i = 0;
            if (auto r = std::from_chars(first, last, i); r.ec == std::errc() && r.ptr == last) {
                value = i;
                return true;
            }
            unsigned long long u = 0;
            if (auto r = std::from_chars(first, last, u); r.ec == std::errc() && r.ptr == last) {
                value = u;
                return true;
            }
        }
        double d = 0;
        if (auto r = std::from_chars(first, last, d); r.ec == std::errc() && r.ptr == last) {
            value = d;
            return true;
        }
        return false;
    }

    bool Entry(std::string& key, json& entry, bool& mended) {
        if (!String(key, mended) || !Expect(':') || !Expect('{'))
            return false;
        SkipSpace();
        if (Peek() == '}') {
            ++pos_;
            return true;
        }
        for (;;) {
            SkipSpace();
            std::string name;
            json value;
            if (!String(name, mended) || !Expect(':') || !Scalar(value, mended))
                return false;
            entry[name] = std::move(value);
            SkipSpace();
            if (Peek() == ',') {
                ++pos_;
                continue;
            }
            return Expect('}');
        }
    }

    std::string_view t_;
    size_t pos_ = 0;
};

// The version the text names: from the document when it is JSON, else from the last
// "version": <integer> that stands outside a string's escapes. 0 when none.
int VersionOf(std::string_view text) {
    json doc = json::parse(text, nullptr, false);
    if (!doc.is_discarded()) {
        if (!doc.is_object())
            return 0;
        auto v = doc.find("version");
        if (v == doc.end() || !v->is_number_integer())
            return 0;
        if (v->is_number_unsigned())
            return v->get<uint64_t>() > uint64_t(INT_MAX) ? INT_MAX : v->get<int>();
        const long long i = v->get<long long>();
        return i < 0 ? 0 : i > INT_MAX ? INT_MAX : static_cast<int>(i);
    }
    constexpr std::string_view kKey = "\"version\"";
    for (size_t at = text.rfind(kKey); at != std::string_view::npos;
         at = at == 0 ? std::string_view::npos : text.rfind(kKey, at - 1)) {
        if (at > 0 && text[at - 1] == '\\')
            continue;
        size_t p = at + kKey.size();
        while (p < text.size() &&
               (text[p] == ' ' || text[p] == '\n' || text[p] == '\t' || text[p] == '\r'))
            ++p;
        if (p >= text.size() || text[p] != ':')
            continue;
        ++p;
        while (p < text.size() &&
               (text[p] == ' ' || text[p] == '\n' || text[p] == '\t' || text[p] == '\r'))
            ++p;
        long long v = 0;
        auto r = std::from_chars(text.data() + p, text.data() + text.size(), v);
        if (r.ec == std::errc::result_out_of_range)
            return INT_MAX;
        if (r.ec != std::errc() || r.ptr == text.data() + p)
            continue;
        if (r.ptr < text.data() + text.size() && (*r.ptr == '.' || *r.ptr == 'e' || *r.ptr == 'E'))
            continue;
        return v < 0 ? 0 : v > INT_MAX ? INT_MAX : static_cast<int>(v);
    }
    return 0;
}

std::string Plural(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

RecoveredPreferences RecoverPreferenceText(std::string_view text) {
    RecoveredPreferences out;
    Mender(text).Run(out);
    out.version = VersionOf(text);
    return out;
}

std::string PreferenceText(const std::map<std::string, PreferenceValue, std::less<>>& values) {
    json entries = json::object();
    for (const auto& [key, value] : values) {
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
    return text;
}

PreferenceStore::PreferenceStore(fs::path file) : file_(std::move(file)) {
    // A game that ended during a save left its temporaries behind; nothing will finish them.
    if (!file_.empty()) {
        ClearUnfinishedWrites(file_);
        ClearUnfinishedWrites(backupFile());
    }
    Load();
}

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
    if (parsed && parsed->skipped.empty()) {
        values_ = std::move(parsed->values);
        if (ReadTextFile(backupFile()) != *text)
            WriteBackup(*text);
        return;
    }
    if (parsed) {
        reason.clear();
        for (const std::string& why : parsed->skipped)
            reason += (reason.empty() ? "" : "; ") + why;
    } else if (int version = VersionOf(*text); version > kFileVersion) {
        LoadNewer(version, *text);
        return;
    }
    Recover(reason, text);
}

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
        if (recovered.mended.count(key) != 0 && values_.count(key) != 0)
            continue;
        values_[key] = std::move(value);
        ++fromFile;
    }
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
    readOnly_ = true;
    RecoveredPreferences recovered = RecoverPreferenceText(text);
    std::string note;
    values_ = ReadBackup(&note);
    for (auto& [key, value] : recovered.values) {
        if (recovered.mended.count(key) == 0 || values_.count(key) == 0)
            values_[key] = std::move(value);
    }
    Log::Warning("Preferences file " + file_.string() +
                 " was written by a newer version of the game (format " + std::to_string(version) +
                 "); it is read as far as it can be (" +
                 Plural(values_.size(), "entry", "entries") + ", " + note +
                 ") and never written, so nothing of this run is saved.");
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

std::string PreferenceStore::KeepCopyOfDamaged() const {
    // The file as it was stays beside the store for a look later; it is never replaced.
    fs::path copy = DamagedName();
    std::error_code ec;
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

bool PreferenceStore::Write(std::string* error) const {
    const std::string text = PreferenceText(values_);
    if (!WriteFileAtomic(file_, text, error))
        return false;
    WriteBackup(text);
    return true;
}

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
