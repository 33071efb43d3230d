/*
 * Writes bytes into a file under a name no other file holds, adding a number to the name while it
 * is taken. By default the bytes go to a temporary file in the same folder, are flushed, and then
 * get their final name through link(). Where the file system has no hard links, or the caller asks
 * for it, the file is created exclusively under its final name instead. Both ways keep the first
 * error number through the clean-up calls, which may overwrite errno, and flush the folder once
 * the file is in place.
 */
#include "platform/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// Bounds the search for a free name: the last one tried ends in "-10000".
constexpr int kMaxNumbered = 10000;

// On false, errno still holds write()'s reason, which the callers read right after.
bool WriteAllTo(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            // A signal arrived before any byte was written, so the same range is tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        // write() may take fewer bytes than asked, so the loop goes on from where it stopped.
        done += static_cast<size_t>(n);
    }
    return true;
}

void Fail(std::string* error, std::string text) {
    if (error)
        *error = std::move(text);
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    // A "/" would lead into another folder, and a NUL would cut the name short once it is passed
    // on as a C string.
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

namespace {

std::string NumberedName(std::string_view stem, std::string_view extension, int n) {
    return n == 1 ? std::string(stem) + std::string(extension)
                  : std::string(stem) + "-" + std::to_string(n) + std::string(extension);
}

// A new name is an entry in its folder, so it survives a power cut once the folder itself is
// flushed. Failure here is ignored: the file is already written.
void SyncFolder(const fs::path& folder) {
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// link() answers these where the file system has no hard links. EMLINK too: a fresh
// temporary file cannot have too many links, so it comes from a file system that answers so
// for having none (the browser's).
bool NoHardLinks(int err) {
    return err == EPERM || err == EOPNOTSUPP || err == ENOSYS || err == EMLINK;
}

std::optional<fs::path> CreateExclusive(const fs::path& folder, std::string_view stem,
                                        std::string_view extension, std::span<const uint8_t> bytes,
                                        std::string* error) {
    int err = EEXIST;
    for (int n = 1; n <= kMaxNumbered; ++n) {
        const fs::path target = folder / NumberedName(stem, extension, n);
        int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            err = errno;
            if (err == EEXIST)
                continue;
            // Any error but a taken name, such as a missing permission, would meet the next number
            // too.
            break;
        }
        bool ok = WriteAllTo(fd, bytes) && ::fsync(fd) == 0;
        err = errno;
        // close() can report a late write error. It counts as a failure, but does not hide an
        // earlier reason.
        if (::close(fd) != 0 && ok) {
            ok = false;
            err = errno;
        }
        if (!ok) {
            // Half a picture under its name is worse than none.
            ::unlink(target.c_str());
            Fail(error, "cannot write " + target.string() + ": " + std::strerror(err));
            return std::nullopt;
        }
        SyncFolder(folder);
        return target;
    }
    Fail(error, "cannot name the file " + (folder / NumberedName(stem, extension, 1)).string() +
                    ": " + std::strerror(err));
    return std::nullopt;
}

}  // namespace

std::optional<fs::path> WriteNewFile(const fs::path& folder, std::string_view stem,
                                     std::string_view extension, std::span<const uint8_t> bytes,
                                     std::string* error, NewFileNaming naming) {
    const std::string first = NumberedName(stem, extension, 1);
    // Checking the first name is enough: the later ones differ by a "-" and digits before the
    // extension.
    if (!IsPlainFileName(first)) {
        Fail(error, "'" + first + "' is not a plain file name");
        return std::nullopt;
    }
    if (!EnsureFolder(folder, error))
        return std::nullopt;
    if (naming == NewFileNaming::CreateExclusive)
        return CreateExclusive(folder, stem, extension, bytes, error);
    // The process id separates processes and the counter separates calls within one, threads
    // included.
    static std::atomic<unsigned> counter{0};
    const fs::path temp =
        folder / (".new-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        Fail(error, "cannot create a file in " + folder.string() + ": " + std::strerror(errno));
        return std::nullopt;
    }
    // Flushed before it is linked, so the final name does not appear ahead of the data.
    bool ok = WriteAllTo(fd, bytes) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        Fail(error,
             std::string("cannot write into ") + folder.string() + ": " + std::strerror(err));
        return std::nullopt;
    }
    std::optional<fs::path> written;
    // Zero after the loop means every number was taken, as opposed to link() failing for another
    // reason.
    err = 0;
    for (int n = 1; n <= kMaxNumbered && !written; ++n) {
        fs::path target = folder / NumberedName(stem, extension, n);
        // link() refuses an existing name, so a picture taken meanwhile is never replaced.
        if (::link(temp.c_str(), target.c_str()) == 0) {
            written = target;
        } else if (errno != EEXIST) {
            err = errno;
            break;
        }
    }
    if (!written && err == 0)
        err = EEXIST;
    ::unlink(temp.c_str());
    // The temporary file is gone by now, so the bytes are written afresh from the caller's span.
    if (!written && NoHardLinks(err))
        return CreateExclusive(folder, stem, extension, bytes, error);
    if (!written) {
        Fail(error,
             "cannot name the file " + (folder / first).string() + ": " + std::strerror(err));
        return std::nullopt;
    }
    SyncFolder(folder);
    return written;
}

}  // namespace platform
