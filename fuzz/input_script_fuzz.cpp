// Input scripts on arbitrary text: parsing either fails with a line number or gives steps
// that play, against a small table of shown objects, without crashing; a failed click or
// wait ends the playing with a reason.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/input/input_script.h"

namespace {

class FuzzWorld : public platform::ScriptWorld {
  public:
    std::optional<platform::Vector2> ElementCentre(const std::string& name,
                                                   std::string& why) override {
        if (name.size() % 2 == 0)
            return platform::Vector2(static_cast<float>(name.size()), 1.0f);
        why = "hidden";
        return std::nullopt;
    }
    bool IsShown(const std::string& name) override { return name.size() % 3 != 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto script = platform::InputScript::Parse(text, &error);
    if (!script) {
        if (error.empty())
            std::abort();  // a refusal always says why
        return 0;
    }
    platform::InputScriptPlayer player(std::move(*script));
    FuzzWorld world;
    for (long long frame = 0; frame < 200 && !player.finished(); ++frame) {
        player.Next(frame, world);
        if (player.failed() && player.error().empty())
            std::abort();
    }
    // A run that ends here names where the script stopped, unless it was played through.
    if (player.finished() != player.Unplayed().empty())
        std::abort();
    return 0;
}
