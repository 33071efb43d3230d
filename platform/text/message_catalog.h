#pragma once
// One language's translations, read from a gettext binary catalogue (a .mo file, as msgfmt
// writes it). Message ids are the English texts themselves; a text with no translation (or an
// empty one) is shown in English. Plural entries hold one translation per plural form of the
// catalogue's rule. The file is outside data: every offset and length is checked against the
// bytes, every text must be UTF-8, and a refusal says why.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/text/plural_rule.h"

namespace platform {

class MessageCatalog {
  public:
    // An empty catalogue: every text stays as it is (English).
    MessageCatalog() = default;

    static std::optional<MessageCatalog> Parse(std::span<const std::uint8_t> bytes,
                                               std::string* error);

    // The translation of msgid, or msgid itself.
    std::string_view Translate(std::string_view msgid) const;
    // The form of a plural message for count n: the catalogue's, or English's (singular for
    // n == 1, else plural).
    std::string_view TranslatePlural(std::string_view singular, std::string_view plural,
                                     std::uint64_t n) const;

    bool Has(std::string_view msgid) const { return entries_.contains(std::string(msgid)); }
    std::size_t size() const { return entries_.size(); }
    // Every translated text, each plural form apart.
    std::vector<std::string_view> Translations() const;
    const PluralRule& pluralRule() const { return plural_; }
    // The header's fields ("Language", "Plural-Forms", ...), as written.
    std::optional<std::string_view> HeaderField(std::string_view name) const;

  private:
    // Keyed by the singular id (with "context\x04" in front where the entry has a context).
    std::unordered_map<std::string, std::vector<std::string>> entries_;
    std::vector<std::pair<std::string, std::string>> header_;
    PluralRule plural_;
};

}  // namespace platform
