#pragma once
// Where the user keeps pictures on the desktop: the folder given on the command line, else
// the XDG user-dirs setting (XDG_PICTURES_DIR in $XDG_CONFIG_HOME/user-dirs.dirs, by default
// ~/.config/user-dirs.dirs), else ~/Pictures.

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// The Pictures folder named in the text of a user-dirs.dirs file: a line
// XDG_PICTURES_DIR="$HOME/Pictures" (a path starting with "$HOME/" or an absolute one, with
// "\" escaping the next character). Nullopt when the file does not name one usably: a
// relative path, "$HOME" alone (the XDG rule: that means the folder is switched off), or
// a path holding a NUL byte.
std::optional<std::filesystem::path> ParsePicturesDir(std::string_view userDirsText,
                                                      const std::filesystem::path& home);

// The folder chosen as described above; overrideFolder wins when not empty.
std::filesystem::path PicturesFolder(const std::filesystem::path& overrideFolder = {});

}  // namespace platform
