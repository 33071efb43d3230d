/*
 * Reads a compiled gettext catalogue (.mo) from memory and looks up translations in it. Parse
 * checks the signature, the header words and the table bounds before it touches an entry, copies
 * the texts into the catalogue, and last interprets the header fields, which are themselves stored
 * as the translation of the empty msgid. Any failure gives no catalogue at all, with the reason in
 * error if the caller passed one. Lookups never fail: they fall back to the text they were given.
 */
#include "platform/text/message_catalog.h"

#include <algorithm>
#include <cctype>

#include "formats/format.h"

namespace platform {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
// The signature as it appears when a big-endian file is read as little-endian.
constexpr std::uint32_t kMagicSwapped = 0xde120495;

struct Reader {
    std::span<const std::uint8_t> bytes;
    bool bigEndian = false;

    // The offset is 64-bit so that adding to a 32-bit value from the file cannot wrap past the
    // bounds check. Building the word from single bytes makes it independent of the machine's byte
    // order and alignment.
    std::optional<std::uint32_t> Word(std::uint64_t offset) const {
        if (offset + 4 > bytes.size())
            return std::nullopt;
        const std::uint8_t* p = bytes.data() + offset;
        if (bigEndian)
            return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                   std::uint32_t{p[2]} << 8 | p[3];
        return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 |
               p[0];
    }

    // Entry i of the string table at tableOffset: its text, which must lie inside the file and
    // end with the NUL msgfmt writes after it.
    std::optional<std::string_view> Text(std::uint64_t tableOffset, std::uint64_t i) const {
        // Each table entry is 8 bytes: the length, then the offset of the text. Length 5 at offset
        // 100 needs a NUL at byte 105, inside the file. The view returned points into the input
        // bytes, so it must be copied to outlive them.
        auto length = Word(tableOffset + i * 8);
        auto offset = Word(tableOffset + i * 8 + 4);
        if (!length || !offset)
            return std::nullopt;
        std::uint64_t end = std::uint64_t{*offset} + *length;
        if (end >= bytes.size() || bytes[end] != 0)
            return std::nullopt;
        return std::string_view(reinterpret_cast<const char*>(bytes.data()) + *offset, *length);
    }
};

std::vector<std::string> SplitAtNul(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t nul = text.find('\0', start);
        // On the last part nul is npos, and substr clamps the huge count to the end of the text.
        // Empty text therefore gives one empty part, not none.
        parts.emplace_back(text.substr(start, nul - start));
        if (nul == std::string_view::npos)
            break;
        start = nul + 1;
    }
    return parts;
}

std::string Lower(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

std::vector<std::pair<std::string, std::string>> ReadHeader(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> fields;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Only the first colon separates name from value, so a value may contain more of them;
        // lines without one are skipped.
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        fields.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    return fields;
}

}  // namespace

std::optional<MessageCatalog> MessageCatalog::Parse(std::span<const std::uint8_t> bytes,
                                                    std::string* error) {
    auto fail = [&](std::string why) -> std::optional<MessageCatalog> {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    Reader reader{bytes};
    auto magic = reader.Word(0);
    if (!magic || (*magic != kMagic && *magic != kMagicSwapped))
        return fail("not a message catalogue (no .mo signature)");
    // The signature was read with the little-endian default; the byte order has to be set before
    // any other word is read.
    reader.bigEndian = *magic == kMagicSwapped;
    auto revision = reader.Word(4);
    auto count = reader.Word(8);
    auto originals = reader.Word(12);
    auto translations = reader.Word(16);
    if (!revision || !count || !originals || !translations)
        return fail("the catalogue's header is cut short");
    // The high 16 bits hold the major revision: 0 and 1 are accepted, 0x00020000 is refused as
    // revision 2. The minor half is ignored.
    if ((*revision >> 16) > 1)
        return fail("catalogue format revision " + std::to_string(*revision >> 16) +
                    " is not known");
    // Widened before multiplying, since a large count times 8 would overflow 32 bits and slip past
    // the check below.
    std::uint64_t tableBytes = std::uint64_t{*count} * 8;
    if (*originals + tableBytes > bytes.size() || *translations + tableBytes > bytes.size())
        return fail("the catalogue's tables lie outside the file");

    MessageCatalog catalog;
    for (std::uint64_t i = 0; i < *count; ++i) {
        auto original = reader.Text(*originals, i);
        auto translated = reader.Text(*translations, i);
        if (!original || !translated)
            return fail("entry " + std::to_string(i + 1) + " lies outside the file");
        if (!IsValidUtf8(*original) || !IsValidUtf8(*translated))
            return fail("entry " + std::to_string(i + 1) + " is not UTF-8");
        if (original->empty()) {
            catalog.header_ = ReadHeader(*translated);
            continue;
        }
        // A plural entry stores singular and plural separated by a NUL. Only the singular becomes
        // the key, which is what TranslatePlural looks up.
        std::string id(original->substr(0, original->find('\0')));
        catalog.entries_.emplace(std::move(id), SplitAtNul(*translated));
    }
    // The header fields can be read only after the loop, which fills header_. A missing
    // Content-Type, or one without a charset, is accepted, as every text has already passed the
    // UTF-8 check.
    if (auto type = catalog.HeaderField("Content-Type")) {
        std::string lowered = Lower(*type);
        std::size_t charset = lowered.find("charset=");
        if (charset != std::string::npos && lowered.compare(charset + 8, 5, "utf-8") != 0)
            return fail("the catalogue is not in UTF-8 (" + std::string(*type) + ")");
    }
    if (auto forms = catalog.HeaderField("Plural-Forms")) {
        std::string why;
        auto rule = PluralRule::Parse(*forms, &why);
        if (!rule)
            return fail("Plural-Forms: " + why);
        // Without a Plural-Forms field, plural_ keeps its default rule.
        catalog.plural_ = std::move(*rule);
    }
    return catalog;
}

// The result points either into the catalogue or at the caller's own msgid, so both must outlive
// it. An empty translation counts as untranslated.
std::string_view MessageCatalog::Translate(std::string_view msgid) const {
    auto found = entries_.find(std::string(msgid));
    if (found == entries_.end() || found->second.empty() || found->second.front().empty())
        return msgid;
    return found->second.front();
}

std::string_view MessageCatalog::TranslatePlural(std::string_view singular, std::string_view plural,
                                                 std::uint64_t n) const {
    auto found = entries_.find(std::string(singular));
    if (found != entries_.end()) {
        auto form = static_cast<std::size_t>(plural_.FormFor(n));
        // The rule may ask for a form the entry lacks, or one left empty; both fall through to the
        // source texts, chosen by n == 1.
        if (form < found->second.size() && !found->second[form].empty())
            return found->second[form];
    }
    return n == 1 ? singular : plural;
}

// The views point into the catalogue and include empty forms; the header is not among them.
std::vector<std::string_view> MessageCatalog::Translations() const {
    std::vector<std::string_view> texts;
    for (const auto& [id, forms] : entries_)
        texts.insert(texts.end(), forms.begin(), forms.end());
    return texts;
}

std::optional<std::string_view> MessageCatalog::HeaderField(std::string_view name) const {
    for (const auto& [field, value] : header_) {
        // Names match without regard to case, and the first of any repeated field wins.
        if (Lower(field) == Lower(name))
            return std::string_view(value);
    }
    return std::nullopt;
}

}  // namespace platform
