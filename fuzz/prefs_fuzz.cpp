// The preference store's readers on arbitrary bytes: neither may crash; the strict one says
// why it refuses, and what the forgiving one recovers saves and reads back strictly to the
// same store.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/format.h"
#include "core/log.h"
#include "platform/prefs.h"
#include "formats/pref_text.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = platform::ParsePreferenceText(text, &error);
    if (!parsed && error.empty())
        std::abort();  // a refusal always says why

    platform::RecoveredPreferences recovered = platform::RecoverPreferenceText(text);
    for (const std::string& key : recovered.mended) {
        if (recovered.values.count(key) == 0)
            std::abort();  // only recovered entries are marked mended
    }
    // Keys are written as UTF-8 (others with replacement characters, which would read back
    // as another key); the rest must survive a save and a strict read unchanged.
    std::erase_if(recovered.values,
                  [](const auto& entry) { return !platform::IsValidUtf8(entry.first); });
    const std::string saved = platform::WritePreferenceText(recovered.values);
    auto again = platform::ParsePreferenceText(saved, &error);
    if (!again || !again->skipped.empty() || platform::WritePreferenceText(again->values) != saved)
        std::abort();
    return 0;
}
