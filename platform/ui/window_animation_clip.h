#pragma once
// How a window comes in when it is shown: grows from a scale, fades in from an alpha and
// slides in from an offset (canvas units), over a duration of real time. Clips are small
// JSON files under the assets folder, e.g. assets/animations/dialog_rise.json:
//
//   {"duration": 0.3, "fromScale": 0.9, "fromAlpha": 0, "fromOffset": [0, -60]}
//
// Members left out keep the defaults below.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/math.h"

namespace platform {

struct WindowAnimationClip {
    float duration = 0.2f;
    float fromScale = 0.8f;
    float fromAlpha = 0.0f;
    Vector2 fromOffset{0.0f};
    std::string name;
};

// Nullopt with the reason in error for text that is not such a clip: bad JSON, a member of
// the wrong type, a duration that is negative or longer than a minute, values that are not
// finite, a scale outside 0..10 or an alpha outside 0..1.
std::optional<WindowAnimationClip> ParseWindowAnimationClip(std::string_view json,
                                                            std::string& error);

}  // namespace platform
