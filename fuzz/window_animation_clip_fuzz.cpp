// Window animation clips as read from their JSON files.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/window_animation_clip.h"

// Hands the bytes as text to the clip parser and traps when an accepted clip has a negative
// duration or a start scale or offset that is not finite.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto clip = platform::ParseWindowAnimationClip(
        std::string_view(reinterpret_cast<const char*>(data), size), error);
    // Negating `>=` also catches a NaN duration, which `< 0.0f` would let through.
    if (clip && (!(clip->duration >= 0.0f) || !std::isfinite(clip->fromScale) ||
                 !std::isfinite(clip->fromOffset.x) || !std::isfinite(clip->fromOffset.y)))
        __builtin_trap();
    return 0;
}
