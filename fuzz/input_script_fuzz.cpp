// The input-script reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/input/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto script = platform::InputScript::Parse(text, &error);
    if (!script && error.empty())
        std::abort();  // a refusal always says why
    if (script) {
        for (long long frame = 0; frame <= 3; ++frame)
            script->EventsFor(frame);
    }
    return 0;
}
