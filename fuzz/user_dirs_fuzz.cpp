// The Pictures folder setting read from a user-dirs.dirs file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "services/user_folders/pictures_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto dir = platform::ParsePicturesDir(text, "/home/player");
    // Whatever it names is absolute: below the home folder or a path of its own.
    if (dir && !dir->is_absolute())
        __builtin_trap();
    return 0;
}
