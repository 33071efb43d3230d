#include "platform/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <system_error>

#include "core/clock.h"
#include "core/log.h"
#include "formats/format.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Folder overrides set by tests and tools for the whole process.
fs::path& DataRootOverride() {
    static fs::path path;
    return path;
}
fs::path& DataPathOverride() {
    static fs::path path;
    return path;
}

void SetError(std::string* error, std::string text) {
    if (error != nullptr)
        *error = std::move(text);
}

std::string ErrnoText(int err) {
    return std::strerror(err);
}

const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return (v != nullptr && v[0] != '\0') ? v : nullptr;
}

fs::path HomeFolder() {
    if (const char* home = Env("HOME"))
        return home;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    // No home at all (a bare service account): stay beside the working folder.
    return fs::current_path();
}

std::string TemporaryPrefix(const fs::path& path) {
    return path.filename().string() + ".tmp-";
}

// A fresh temporary beside path, created exclusively (never an old file of a crashed run that
// had the same process id) and locked for as long as it is open. -1 with the reason in *error.
int CreateTemporary(const fs::path& path, fs::path& temp, std::string* error) {
    static std::atomic<unsigned> counter{0};
    static const uint64_t salt = [] {
        std::random_device device;
        return (uint64_t(device()) << 32) ^ device();
    }();
    const fs::path folder = path.parent_path();
    int err = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::mt19937_64 mix(salt ^ (uint64_t(::getpid()) << 20) ^ counter++);
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, "%d-%016llx", static_cast<int>(::getpid()),
                      static_cast<unsigned long long>(mix()));
        temp = folder / (TemporaryPrefix(path) + suffix);
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            err = errno;
            if (err == EEXIST)
                continue;
            break;
        }
        // A starting game may have removed the name between the create and the lock; then
        // the name no longer leads to our file and we take another.
        struct stat opened = {};
        struct stat named = {};
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &opened) != 0) {
            err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            break;
        }
        if (::lstat(temp.c_str(), &named) == 0 && opened.st_ino == named.st_ino &&
            opened.st_dev == named.st_dev) {
            return fd;
        }
        err = ENOENT;
        ::close(fd);
    }
    SetError(error,
             "cannot create a temporary file beside " + path.string() + ": " + ErrnoText(err));
    return -1;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

fs::path PersistentDataPath() {
    if (!DataRootOverride().empty())
        return DataRootOverride();
    if (const char* dir = Env("JIGSAW_DATA_DIR"))
        return dir;
    if (const char* xdg = Env("XDG_DATA_HOME")) {
        fs::path p(xdg);
        // Relative values are invalid by the XDG rules and are ignored.
        if (p.is_absolute())
            return p / "jigsaw";
    }
    return HomeFolder() / ".local" / "share" / "jigsaw";
}

void SetDataRoot(const fs::path& path) {
    DataRootOverride() = path;
}

fs::path FindAssetFolder(const fs::path& executableFolder, const fs::path& installedAssets) {
    if (!executableFolder.empty()) {
        std::error_code ec;
        for (const fs::path& candidate :
             {executableFolder / "assets",
              (executableFolder / JIGSAW_ASSETS_FROM_BINDIR).lexically_normal()}) {
            if (fs::is_directory(candidate, ec))
                return candidate;
        }
    }
    return installedAssets;
}

fs::path ExecutableFolder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path();
}

fs::path DataPath() {
    if (!DataPathOverride().empty())
        return DataPathOverride();
    // The program does not move while it runs: found once.
    static const fs::path found = FindAssetFolder(ExecutableFolder(), JIGSAW_INSTALLED_ASSETS);
    return found;
}

void SetDataPath(const fs::path& path) {
    DataPathOverride() = path;
}

std::optional<fs::path> MoveAsideDamaged(const fs::path& path, std::string* error) {
    const std::string stamp = FormatDate(LocalNow(), "yyyyMMdd-HHmmss");
    for (int n = 0; n < 1000; ++n) {
        fs::path aside = path;
        aside += ".damaged-" + stamp;
        if (n > 0)
            aside += "-" + std::to_string(n);
        // RENAME_NOREPLACE makes "is the name free" and the move one step, so a file kept
        // aside earlier is never replaced.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return aside;
        int err = errno;
        if (err == EEXIST)
            continue;
        if (err == EINVAL || err == ENOSYS) {
            // A file system without RENAME_NOREPLACE: check first, then move.
            std::error_code ec;
            if (fs::exists(fs::symlink_status(aside, ec)))
                continue;
            if (::rename(path.c_str(), aside.c_str()) == 0)
                return aside;
            err = errno;
        }
        SetError(error, ErrnoText(err));
        return std::nullopt;
    }
    SetError(error, "too many damaged copies already kept");
    return std::nullopt;
}

bool EnsureFolder(const fs::path& path, std::string* error) {
    std::error_code ec;
    if (path.empty())
        return true;
    fs::create_directories(path, ec);
    if (fs::is_directory(path))
        return true;
    SetError(error, ec ? ec.message() : "exists and is not a folder");
    return false;
}

bool WriteFileAtomic(const fs::path& path, std::span<const uint8_t> bytes, std::string* error) {
    fs::path folder = path.parent_path();
    if (!EnsureFolder(folder, error))
        return false;
    fs::path temp;
    int fd = CreateTemporary(path, temp, error);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    int err = errno;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok)
        ::unlink(temp.c_str());
    // Closed only now: the lock tells a starting game that this temporary is still in use.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        SetError(error, ErrnoText(err));
        return false;
    }
    // Make the rename itself durable; a failure here does not undo the write.
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

int RemoveLeftoverTemporaries(const fs::path& path) {
    fs::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    const std::string prefix = TemporaryPrefix(path);
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return 0;
    std::vector<fs::path> leftovers;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        std::error_code typeError;
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            entry.is_regular_file(typeError) && !entry.is_symlink(typeError)) {
            leftovers.push_back(entry.path());
        }
    }
    int removed = 0;
    for (const fs::path& leftover : leftovers) {
        int fd = ::open(leftover.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        // A writer holds its lock until the rename: a temporary we can lock belongs to no one.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(leftover.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

void ClearUnfinishedWrites(const fs::path& path) {
    if (int removed = RemoveLeftoverTemporaries(path); removed > 0) {
        Log::Info("Removed " + std::to_string(removed) + " unfinished temporary file" +
                  (removed == 1 ? "" : "s") + " of " + path.string());
    }
}

bool WriteFileAtomic(const fs::path& path, std::string_view text, std::string* error) {
    return WriteFileAtomic(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
        error);
}

}  // namespace platform
