#pragma once
// Files that attack a reader: a sparse file claiming gigabytes, and a named pipe that would
// make a careless open() wait for ever. RunReleasingPipe runs a read and, should it still be
// stuck on the pipe after a while, gives the pipe a writer so the test fails instead of
// hanging.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace testing_support {

// A file of that size with no blocks on disk; false when it cannot be made.
inline bool MakeSparseFile(const std::filesystem::path& path, off_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::ftruncate(fd, size) == 0;
    ::close(fd);
    return ok;
}

// Runs read on a thread; true when it ended within patience by itself.
inline bool RunReleasingPipe(const std::filesystem::path& pipe, const std::function<void()>& read,
                             std::chrono::milliseconds patience = std::chrono::seconds(10)) {
    std::atomic<bool> done{false};
    std::thread reader([&] {
        read();
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const bool inTime = done;
    // A reader blocked opening the pipe wakes once a writer opens it and sees the end at
    // once when the writer closes it.
    while (!done) {
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    reader.join();
    return inTime;
}

}  // namespace testing_support
