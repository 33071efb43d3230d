#pragma once
// A NATS server of the tests' own on 127.0.0.1: the repository's configuration, a free port,
// a store in a temporary folder; stopped (or killed) by the test and started again on the same
// port and store. A test without nats-server skips and says so.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"

namespace coop_testing {

// n distinct ports free now (each held until all are found, so none comes twice).
inline std::vector<int> FreePorts(int n) {
    std::vector<int> fds, ports;
    for (int i = 0; i < n; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t len = sizeof a;
        int port = 0;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        fds.push_back(fd);
        ports.push_back(port);
    }
    for (int fd : fds)
        ::close(fd);
    return ports;
}
inline int FreePort() {
    return FreePorts(1)[0];
}

inline bool Accepts(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

inline std::string NatsServerProgram() {
    return testing_support::FindProgram("nats-server");
}

class CoopServer {
  public:
    // store: the JetStream folder; extra: further flags (a cluster's).
    // The ports are drawn free unless given.
    explicit CoopServer(std::filesystem::path store, std::vector<std::string> extra = {},
                        std::vector<int> ports = {})
        : store_(std::move(store)), extra_(std::move(extra)) {
        if (ports.size() < 2)
            ports = FreePorts(2);
        port_ = ports[0];
        wsPort_ = ports[1];
    }

    bool Start() {
        std::filesystem::create_directories(store_);
        ::setenv("JIGSAW_COOP_PORT", std::to_string(port_).c_str(), 1);
        ::setenv("JIGSAW_COOP_WS_PORT", std::to_string(wsPort_).c_str(), 1);
        ::setenv("JIGSAW_COOP_STORE", store_.c_str(), 1);
        std::vector<std::string> argv = {
            NatsServerProgram(), "-c",
            std::string(JIGSAW_SOURCE_DIR) + "/scripts/coop/nats-server.conf"};
        argv.insert(argv.end(), extra_.begin(), extra_.end());
        if (!process_.Start(argv, !std::getenv("JIGSAW_COOP_SERVER_LOG")))
            return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (Accepts(port_))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    void Kill9() { process_.Kill(SIGKILL); }
    void Stop() { process_.Stop(); }

    int port() const { return port_; }
    pid_t pid() const { return process_.pid(); }
    std::string url() const { return "nats://127.0.0.1:" + std::to_string(port_); }

  private:
    std::filesystem::path store_;
    std::vector<std::string> extra_;
    int port_ = 0;
    int wsPort_ = 0;
    testing_support::ChildProcess process_;
};

// A fresh temporary folder, removed at the end of the test.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "coop_XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace coop_testing

#define COOP_NEEDS_NATS_SERVER()                                                          \
    do {                                                                                  \
        if (coop_testing::NatsServerProgram().empty())                                    \
            GTEST_SKIP() << "nats-server is not installed (scripts/deps.sh installs it)"; \
    } while (0)
