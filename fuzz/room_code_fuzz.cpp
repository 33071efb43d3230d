// A room code as a player may type or paste it (the clipboard holds anything).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "services/coop/coop_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view typed(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto code = platform::NormaliseRoomCode(typed, &error)) {
        // What is accepted names a room, and reads again as itself.
        if (!platform::IsCoopToken(*code))
            __builtin_trap();
        auto again = platform::NormaliseRoomCode(*code, &error);
        if (!again || *again != *code)
            __builtin_trap();
    }
    return 0;
}
