#pragma once
// A fresh temporary folder per test, removed afterwards, and a private D-Bus daemon.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/child_process.h"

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

// Starts a private bus on which anybody may own any name, its configuration written into
// folder; returns its address, empty when the daemon gave none.
inline std::string StartPrivateBus(testing_support::ChildProcess& bus, const std::string& daemon,
                                   const std::filesystem::path& folder, bool quiet = false) {
    const std::filesystem::path config = folder / "bus.conf";
    std::ofstream(config) << R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
    if (!bus.Start({daemon, "--config-file=" + config.string(), "--nofork", "--print-address=1"},
                   quiet))
        return {};
    return bus.ReadLine(std::chrono::seconds(10));
}

}  // namespace services_test
