// The scene-file reader and checker on arbitrary bytes, as a scene and as a prefab. Prefabs
// it names are looked up in a small folder of our own.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/log.h"
#include "platform/files.h"
#include "platform/scenefile/scene_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetQuiet(true);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("jigsaw_scene_fuzz_" + std::to_string(::getpid()));
    platform::WriteFileAtomic(dir / "prefabs" / "a.json",
                              std::string_view(R"({"object": {"name": "A", "children": [)"
                                               R"({"prefab": "prefabs/b.json"}]}})"));
    platform::WriteFileAtomic(dir / "prefabs" / "b.json",
                              std::string_view(R"({"object": {"name": "B"}})"));
    platform::WriteFileAtomic(dir / "prefabs" / "loop.json",
                              std::string_view(R"({"object": {"name": "L", "children": [)"
                                               R"({"prefab": "prefabs/loop.json"}]}})"));
    platform::SetDataPath(dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (bool isPrefab : {false, true}) {
        platform::SceneDocument doc;
        platform::SceneFileError error;
        if (!platform::ParseSceneText(text, "fuzz.json", doc, error, isPrefab) &&
            error.reason.empty())
            std::abort();  // a refusal always says why
    }
    return 0;
}
