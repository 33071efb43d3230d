/*
 * Converts preference values to JSON text and back. Writing tags each value with its type and
 * chooses a form that JSON can hold without loss; reading checks the tag, the kind of JSON value
 * and its range before it accepts an entry. A fault in the document as a whole refuses the text,
 * while a fault in one entry only moves that entry to the skipped list. The type names, the base64
 * member and the text forms of special floats are shared by both directions and must change
 * together.
 */
#include "formats/pref_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "formats/format.h"

namespace platform {

using nlohmann::json;

namespace {

// Written into each text and demanded on reading, so raising it makes texts with the former number
// unreadable here.
constexpr int kFileVersion = 1;

// The position of a character is its 6-bit value. The decode lambda in FromBase64 spells out the
// same order and has to agree.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string ToBase64(std::string_view in) {
    std::string out;
    // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((in.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap round for inputs shorter than two bytes.
    for (; i + 2 < in.size(); i += 3) {
        // The cast to uint8_t comes first because char may be signed; a byte such as 0xE9 would
        // otherwise spread ones over the higher bits.
        uint32_t v = (uint32_t(uint8_t(in[i])) << 16) | (uint32_t(uint8_t(in[i + 1])) << 8) |
                     uint8_t(in[i + 2]);
        for (int s = 18; s >= 0; s -= 6)
            out.push_back(kBase64[(v >> s) & 63]);
    }
    // One or two bytes are left and are padded to a full group. "Hi" is 0x48 0x69, so v is
    // 0x486900, its first three 6-bit values are 18, 6 and 36, and the result is "SGk=".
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

// Strict decoding: a length that is not a multiple of four, a character outside the alphabet or
// misplaced padding gives nullopt. Empty input gives an empty string.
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
            // Padding counts only in the last two places of the last group. "A===" fails because
            // its second character goes to decode, and "AB=C" fails because a character follows
            // padding.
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
        // Each padding character takes one byte off the group: "SGk=" has one and yields two
        // bytes.
        if (pad < 2)
            out.push_back(static_cast<char>((v >> 8) & 0xFF));
        if (pad < 1)
            out.push_back(static_cast<char>(v & 0xFF));
    }
    return out;
}

json FloatToJson(float f) {
    // JSON has no number for these, and the library would write null. As text they come back
    // through ParseFloat in EntryFromJson.
    if (!std::isfinite(f))
        return FormatFloat(f);  // "NaN", "Infinity", "-Infinity"
    // The shortest text that reads back as this float keeps the file readable (0.1, not
    // 0.10000000149011612); fall back to the exact double in the rare case it would not.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    double shortest = 0;
    // Read as a double because that is what the JSON number holds. Going from text to double to
    // float rounds twice, which is why the result is compared with f before it is used.
    std::from_chars(buf, res.ptr, shortest);
    if (static_cast<float>(shortest) == f)
        return shortest;
    return static_cast<double>(f);
}

// The entry's "value", looked at in place (a copy of a value nested a million deep would
// recurse as deep); null when there is none.
const json& ValueOf(const json& entry) {
    // Static, so the returned reference stays valid after the call. A missing value then fails the
    // caller's type check like a written null.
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
        // True for signed and unsigned integers alike; 3.0 is parsed as a floating-point number
        // and is refused.
        if (!v.is_number_integer())
            throw fail("value is not an integer");
        // Above the signed range a value would wrap round (18446744073709551615 as -1).
        if (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT32_MAX))
            throw fail("value is outside int");
        // What gets here fits long long, so the conversion is exact. The lower bound still catches
        // values such as -3000000000.
        long long i = v.get<long long>();
        if (i < INT32_MIN || i > INT32_MAX)
            throw fail("value is outside int");
        return static_cast<int>(i);
    }
    if (t == "float") {
        const json& v = ValueOf(entry);
        if (v.is_number()) {
            // The range is tested while the value is still a double, because converting one beyond
            // float's range is undefined. Whole numbers are accepted too, so 3 reads as 3.0.
            const double d = v.get<double>();
            if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
                throw fail("value is outside float");
            return static_cast<float>(d);
        }
        // The form FloatToJson writes for values that are not finite.
        if (v.is_string()) {
            if (auto f = ParseFloat(v.get_ref<const std::string&>()))
                return *f;
        }
        throw fail("value is not a float");
    }
    if (t == "string") {
        // The base64 member decides the form: when it is present, a "value" beside it is not
        // looked at.
        if (entry.contains("base64")) {
            const json& v = entry.at("base64");
            if (!v.is_string())
                throw fail("base64 is not a string");
            auto bytes = FromBase64(v.get_ref<const std::string&>());
            if (!bytes)
                throw fail("bad base64");
            // The move is spelled out because *bytes is not a plain local variable and would be
            // copied into the variant.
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

// The outer try turns a syntax error, a wrong version or missing values into nullopt with a
// reason; the inner one limits the damage to a single entry.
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
                // Numbers, strings and the like are shown as written, for example "unknown version
                // 2". An object or array is shown by its type name only, since dumping it would
                // recurse through its nesting.
                shown = version->is_primitive()
                            ? version->dump(-1, ' ', false, json::error_handler_t::replace)
                            : std::string(version->type_name());
            }
            throw std::runtime_error("unknown version " + shown);
        }
        // Throws when there is no "values" member, which the outer catch reports like the other
        // faults.
        const json& entries = doc.at("values");
        if (!entries.is_object())
            throw std::runtime_error("values is not an object");
        ParsedPreferences parsed;
        for (const auto& [key, entry] : entries.items()) {
            // One unreadable entry costs only itself, not the other boards and settings.
            try {
                // The right side of an assignment is evaluated first, so when EntryFromJson
                // throws, the key has not yet been added and no default value is left behind.
                parsed.values[key] = EntryFromJson(entry);
            } catch (const std::exception& e) {
                parsed.skipped.push_back("the entry \"" + key + "\" (" + e.what() + ")");
            }
        }
        return parsed;
    } catch (const std::exception& e) {
        // Callers that do not want the reason may pass null.
        if (error != nullptr)
            *error = e.what();
        return std::nullopt;
    }
}

std::string WritePreferenceText(const PreferenceValues& values) {
    json entries = json::object();
    for (const auto& [key, value] : values) {
        json entry;
        if (const int* i = std::get_if<int>(&value)) {
            // The library turns a list of pairs that each start with a string into an object, not
            // an array.
            entry = {{"type", "int"}, {"value", *i}};
        } else if (const float* f = std::get_if<float>(&value)) {
            entry = {{"type", "float"}, {"value", FloatToJson(*f)}};
        } else {
            const std::string& s = std::get<std::string>(value);
            // JSON text must be UTF-8. Other bytes would be replaced in the dump and lost, so such
            // a string takes the base64 form, which keeps each byte.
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

}  // namespace platform
