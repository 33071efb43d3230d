#include "core/file_reads.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

void SetError(std::string* error, std::string text) {
    if (error)
        *error = std::move(text);
}

std::string ErrnoText(int err) {
    return std::strerror(err);
}

}  // namespace

namespace {

// Closes a file descriptor however the reader returns.
struct OpenFile {
    int fd = -1;
    ~OpenFile() {
        if (fd >= 0)
            ::close(fd);
    }
};

// Appends what fd holds to bytes, stopping at limit bytes; false with the reason in *error on
// a read error or when *cancel is set.
bool ReadUpTo(int fd, size_t limit, std::vector<uint8_t>& bytes, std::string* error,
              const std::atomic<bool>* cancel = nullptr) {
    uint8_t buf[65536];
    while (bytes.size() < limit) {
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
            SetError(error, "the read was cancelled");
            return false;
        }
        const size_t want = std::min(sizeof buf, limit - bytes.size());
        ssize_t n = ::read(fd, buf, want);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            SetError(error, ErrnoText(errno));
            return false;
        }
        if (n == 0)
            break;
        bytes.insert(bytes.end(), buf, buf + n);
    }
    return true;
}

std::string BytesText(size_t bytes) {
    if (bytes >= (size_t{1} << 20) && bytes % (size_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadFile(const fs::path& path, std::string* error) {
    OpenFile file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) {
        SetError(error, ErrnoText(errno));
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    if (!ReadUpTo(file.fd, std::numeric_limits<size_t>::max(), bytes, error))
        return std::nullopt;
    return bytes;
}

std::optional<std::string> ReadTextFile(const fs::path& path, std::string* error) {
    auto bytes = ReadFile(path, error);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::optional<std::vector<uint8_t>> ReadSmallFile(const fs::path& path, size_t maxBytes,
                                                  std::string* error) {
    FileRefusal refusal = FileRefusal::None;
    return ReadBoundedFile(path, maxBytes, &refusal, error);
}

std::optional<std::vector<uint8_t>> ReadBoundedFile(const fs::path& path, size_t maxBytes,
                                                    FileRefusal* refusal, std::string* error,
                                                    const std::atomic<bool>* cancel) {
    auto refuse = [&](FileRefusal kind, std::string text) {
        if (refusal != nullptr)
            *refusal = kind;
        SetError(error, std::move(text));
        return std::nullopt;
    };
    // Non-blocking so that a pipe put in the file's place cannot hang the game: opening a
    // pipe's reading end otherwise waits for a writer that may never come.
    OpenFile file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (file.fd < 0) {
        const int err = errno;
        return refuse(
            err == ENOENT || err == ENOTDIR ? FileRefusal::Missing : FileRefusal::Unreadable,
            ErrnoText(err));
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0)
        return refuse(FileRefusal::Unreadable, ErrnoText(errno));
    if (!S_ISREG(st.st_mode)) {
        return refuse(FileRefusal::NotARegularFile,
                      S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file");
    }
    const std::string tooLarge = "it is larger than " + BytesText(maxBytes);
    // A sparse file counts by the size it claims: reading it would take that much memory.
    if (static_cast<uint64_t>(st.st_size) > maxBytes)
        return refuse(FileRefusal::TooLarge, tooLarge);
    // A regular file: reads block as they should (a file on a slow disk is still read).
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK);
    // Read one byte past the limit to notice a file that grew since fstat.
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(st.st_size));
    std::string readError;
    if (!ReadUpTo(file.fd, maxBytes + 1, bytes, &readError, cancel)) {
        const bool cancelled = cancel != nullptr && cancel->load();
        return refuse(cancelled ? FileRefusal::Cancelled : FileRefusal::Unreadable, readError);
    }
    if (bytes.size() > maxBytes)
        return refuse(FileRefusal::TooLarge, tooLarge);
    if (refusal != nullptr)
        *refusal = FileRefusal::None;
    return bytes;
}

}  // namespace platform
