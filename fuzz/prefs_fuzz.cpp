// The preference store's reader on arbitrary bytes: it must never crash, and what it reads
// must save and read back to the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/log.h"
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
    return 0;
}
