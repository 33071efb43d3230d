/*
 * Turns JSON text into a clip, or into nothing plus a message. Parsing starts from a default clip
 * and overwrites just the members present, each after its type and range are checked. The first
 * failure ends it, so error describes a single problem; unknown members are ignored.
 */
#include "platform/ui/window_animation_clip.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace platform {

namespace {

bool ReadNumber(const nlohmann::json& j, const char* key, float lo, float hi, float& out,
                std::string& error) {
    // A missing key counts as success and leaves out untouched. This test must come first, because
    // operator[] on a const object needs an existing key.
    if (!j.contains(key))
        return true;
    const nlohmann::json& v = j[key];
    if (!v.is_number()) {
        error = std::string("\"") + key + "\" must be a number";
        return false;
    }
    double d = v.get<double>();
    // NaN is neither below lo nor above hi, so the isfinite test is what stops it.
    if (!std::isfinite(d) || d < lo || d > hi) {
        error = std::string("\"") + key + "\" must lie between " + std::to_string(lo) + " and " +
                std::to_string(hi);
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

}  // namespace

std::optional<WindowAnimationClip> ParseWindowAnimationClip(std::string_view text,
                                                            std::string& error) {
    // With exceptions turned off, bad text yields a discarded value instead of a throw.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "a window animation clip must be a JSON object";
        return std::nullopt;
    }
    WindowAnimationClip clip;
    if (!ReadNumber(j, "duration", 0.0f, 60.0f, clip.duration, error) ||
        !ReadNumber(j, "fromScale", 0.0f, 10.0f, clip.fromScale, error) ||
        !ReadNumber(j, "fromAlpha", 0.0f, 1.0f, clip.fromAlpha, error))
        return std::nullopt;
    if (j.contains("fromOffset")) {
        const nlohmann::json& o = j["fromOffset"];
        // The size is tested before the elements, so o[1] is read only when it exists.
        if (!o.is_array() || o.size() != 2 || !o[0].is_number() || !o[1].is_number()) {
            error = "\"fromOffset\" must be [x, y]";
            return std::nullopt;
        }
        double x = o[0].get<double>(), y = o[1].get<double>();
        if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > 1e5 || std::abs(y) > 1e5) {
            error = "\"fromOffset\" must be finite canvas units";
            return std::nullopt;
        }
        clip.fromOffset = {static_cast<float>(x), static_cast<float>(y)};
    }
    return clip;
}

}  // namespace platform
