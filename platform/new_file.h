#pragma once
// Writing a file that must not replace another: pictures named from the clock can share a
// name when two are taken within one second, and each must survive.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// How a new file gets its name without replacing another.
enum class NewFileNaming {
    // Written to a temporary file, flushed, then linked under its name (which fails instead
    // of replacing a file that appeared meanwhile): the file appears whole. On a file system
    // without hard links (vfat, exFAT on a memory card) it falls back to CreateExclusive.
    Link,
    // Created under its name exclusively (O_CREAT | O_EXCL), then written and flushed; a
    // failed write removes it again.
    CreateExclusive,
};

// Writes bytes to folder/(stem + extension), or, when that name is taken, to
// stem + "-2" + extension, "-3", and so on: the first free name. Creates the folder.
// Returns the path written, or nullopt with the reason in *error.
std::optional<std::filesystem::path> WriteNewFile(const std::filesystem::path& folder,
                                                  std::string_view stem, std::string_view extension,
                                                  std::span<const uint8_t> bytes,
                                                  std::string* error = nullptr,
                                                  NewFileNaming naming = NewFileNaming::Link);

// True for a name usable as one file or folder name: not empty, not "." or "..", and
// holding no "/" and no NUL.
bool IsPlainFileName(std::string_view name);

}  // namespace platform
