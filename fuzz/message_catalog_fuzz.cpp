// The message catalogue reader on arbitrary bytes: it must never crash, a refusal says why,
// and every lookup in what it read stays inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "core/log.h"
#include "platform/text/message_catalog.h"
#include "platform/text/plural_rule.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto catalog = platform::MessageCatalog::Parse(std::span<const uint8_t>(data, size), &error);
    if (!catalog && error.empty())
        std::abort();
    if (catalog) {
        for (std::uint64_t n : {0ull, 1ull, 2ull, 5ull, 11ull, 101ull, ~0ull}) {
            int form = catalog->pluralRule().FormFor(n);
            if (form < 0 || form >= catalog->pluralRule().formCount())
                std::abort();
            (void)catalog->TranslatePlural("%d piece", "%d pieces", n);
        }
        (void)catalog->Translate("Play");
    }
    // The same bytes as a plural rule, the other text a catalogue carries.
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto rule = platform::PluralRule::Parse(text, &error)) {
        for (std::uint64_t n = 0; n < 200; ++n) {
            int form = rule->FormFor(n);
            if (form < 0 || form >= rule->formCount())
                std::abort();
        }
    }
    return 0;
}
