#pragma once
// Reading whole files from disk, within limits where the file comes from outside the game:
// plain POSIX reads, shared by the decoders of picture files and by the engine.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Whole-file reads; nullopt when the file cannot be read, with the reason in *error.
std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& path,
                                             std::string* error = nullptr);
std::optional<std::string> ReadTextFile(const std::filesystem::path& path,
                                        std::string* error = nullptr);

// Reads a small file whole: nullopt, with the reason in *error, when the path is not a
// regular file (a folder, a pipe, a device) or holds more than maxBytes bytes. Never reads
// more than maxBytes + 1 bytes and never waits on a pipe.
std::optional<std::vector<uint8_t>> ReadSmallFile(const std::filesystem::path& path,
                                                  size_t maxBytes, std::string* error = nullptr);

// Why ReadBoundedFile gave nothing.
enum class FileRefusal { None, Missing, Unreadable, NotARegularFile, TooLarge, Cancelled };

// ReadSmallFile with the kind of failure told apart, for files from outside the game (a
// picture of any size): the file is opened without waiting (a pipe or a device never blocks
// it), refused unless it is a regular file, refused by its size before anything is read and
// again if it grows past maxBytes while being read; cancel, when given, is looked at between
// chunks.
std::optional<std::vector<uint8_t>> ReadBoundedFile(const std::filesystem::path& path,
                                                    size_t maxBytes, FileRefusal* refusal,
                                                    std::string* error = nullptr,
                                                    const std::atomic<bool>* cancel = nullptr);

}  // namespace platform
