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

// Writes bytes to folder/(stem + extension), or, when that name is taken, to
// stem + "-2" + extension, "-3", and so on: the first free name. The file appears whole
// (written to a temporary file, flushed, then linked under its name, which fails instead of
// replacing a file that appeared meanwhile). Creates the folder. Returns the path written,
// or nullopt with the reason in *error.
std::optional<std::filesystem::path> WriteNewFile(const std::filesystem::path& folder,
                                                  std::string_view stem, std::string_view extension,
                                                  std::span<const uint8_t> bytes,
                                                  std::string* error = nullptr);

// True for a name usable as one file or folder name: not empty, not "." or "..", and
// holding no "/" and no NUL.
bool IsPlainFileName(std::string_view name);

}  // namespace platform
