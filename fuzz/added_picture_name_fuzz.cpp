// The name a device gives a picture it hands over, made into a name in the game's store.
#include <cstddef>
#include <cstdint>
#include <string>

#include "services/picker/added_pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string given(reinterpret_cast<const char*>(data), size);
    const std::string name = platform::AddedPictureName(given);
    // One plain file name of the store, never a way out of it.
    if (name.empty() || name == "." || name == ".." || name.size() > 80 ||
        name.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        __builtin_trap();
    return 0;
}
