/*
 * Finds the pictures folder by falling through a chain of sources. PicturesFolder returns a given
 * override at once; otherwise it reads user-dirs.dirs from the config folder and lets
 * ParsePicturesDir scan it line by line. If the file can't be read or names no usable folder, the
 * result is Pictures under the home folder.
 */
#include "services/user_folders/pictures_folder.h"

#include <cstdlib>
#include <string>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The value of a shell-style assignment: "quoted" with backslash escapes, or bare.
std::string Unquote(std::string_view v) {
    std::string out;
    bool quoted = !v.empty() && v.front() == '"';
    if (quoted)
        v.remove_prefix(1);
    for (size_t i = 0; i < v.size(); ++i) {
        char c = v[i];
        if (quoted && c == '"')
            break;
        // Escapes are undone in bare values too; a lone backslash at the very end is kept.
        if (c == '\\' && i + 1 < v.size()) {
            out += v[++i];
            continue;
        }
        out += c;
    }
    return out;
}

std::string EnvOr(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

fs::path HomeFolder() {
    std::string home = EnvOr("HOME");
    return home.empty() ? fs::path("/") : fs::path(home);
}

}  // namespace

std::optional<fs::path> ParsePicturesDir(std::string_view text, const fs::path& home) {
    std::optional<fs::path> found;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        // The line is cut off before any continue below, so the loop always moves on; a last line
        // without a newline takes all that is left.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        constexpr std::string_view kKey = "XDG_PICTURES_DIR";
        if (line.substr(0, kKey.size()) != kKey)
            continue;
        std::string_view rest = Trim(line.substr(kKey.size()));
        // This also rejects longer names: XDG_PICTURES_DIRS passes the prefix test but leaves
        // "S=...".
        if (rest.empty() || rest.front() != '=')
            continue;
        std::string value = Unquote(Trim(rest.substr(1)));
        // Skipped before the reset, so an earlier good value survives; a relative path further
        // down clears it instead.
        if (value.find('\0') != std::string::npos)
            continue;
        // The last assignment wins, as when the shell reads the file.
        found.reset();
        if (value.rfind("$HOME/", 0) == 0) {
            std::string below = value.substr(6);
            // Appending a path with a leading slash would replace home altogether, so
            // "$HOME//Pics" is cut to "Pics".
            while (!below.empty() && below.front() == '/')
                below.erase(0, 1);
            if (!below.empty())
                found = home / below;
        } else if (!value.empty() && value.front() == '/') {
            found = fs::path(value);
        }
    }
    return found;
}

fs::path PicturesFolder(const fs::path& overrideFolder) {
    if (!overrideFolder.empty())
        return overrideFolder;
    const fs::path home = HomeFolder();
    std::string config = EnvOr("XDG_CONFIG_HOME");
    fs::path configFolder =
        !config.empty() && config.front() == '/' ? fs::path(config) : home / ".config";
    if (auto text = ReadTextFile(configFolder / "user-dirs.dirs")) {
        if (auto dir = ParsePicturesDir(*text, home))
            return *dir;
    }
    return home / "Pictures";
}

}  // namespace platform
