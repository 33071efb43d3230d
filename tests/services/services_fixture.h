#pragma once
// A fresh temporary folder per test, removed afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace services_test {

inline std::filesystem::path FreshFolder(const std::string& what) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a test (a suite's set-up) the folder is the suite's.
    const std::string test = info ? info->name() : "suite";
    auto dir = std::filesystem::temp_directory_path() /
               ("jigsaw-services-" + what + "-" + test + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Removes its folder when it goes.
struct ScopedFolder {
    explicit ScopedFolder(const std::string& what) : path(FreshFolder(what)) {}
    ~ScopedFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

}  // namespace services_test
