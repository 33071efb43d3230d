#pragma once
// A game the coop tests start as a player would, each in its own process.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace coop_testing {

// One game run headless with an input script, its log in a file, started with the flags
// given after the common ones; killed if it still runs when the test is done with it.
class HeadlessGame {
  public:
    HeadlessGame(const std::filesystem::path& dir, const std::string& player,
                 const std::string& script, std::vector<std::string> flags)
        : log_(dir / (player + ".log")) {
        std::filesystem::create_directories(dir);
        const std::filesystem::path file = dir / (player + ".txt");
        std::ofstream(file) << script;
        std::vector<std::string> argv = {
            JIGSAW_GAME_BINARY, "--headless", "--no-ads",   "--fixed-step",          "0.0166667",
            "--frames",         "40000",      "--data-dir", (dir / player).string(), "--script",
            file.string(),      "--size",     "640x480"};
        argv.insert(argv.end(), flags.begin(), flags.end());
        // The GL driver's blocks kept for the whole process look leaked to the sanitizer build's
        // leak check, which a test program keeps reachable but a child cannot
        // (support/mesa_driver_kept.h): the game skips that check here.
        std::vector<std::string> env = {"USER=" + player, "SDL_VIDEODRIVER=offscreen",
                                        "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"};
        for (char** e = environ; *e; ++e) {
            const std::string kv = *e;
            if (kv.rfind("USER=", 0) != 0 && kv.rfind("SDL_", 0) != 0 &&
                kv.rfind("ASAN_OPTIONS=", 0) != 0)
                env.push_back(kv);
        }
        std::vector<char*> args, envp;
        for (auto& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~HeadlessGame() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    std::string Log() const {
        std::ifstream in(log_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The rest of the first log line with `prefix`, waiting up to `limit`.
    std::string WaitFor(const std::string& prefix, std::chrono::seconds limit) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string log = Log();
            const size_t at = log.find(prefix);
            if (at != std::string::npos) {
                const size_t end = log.find('\n', at);
                if (end != std::string::npos)
                    return log.substr(at + prefix.size(), end - at - prefix.size());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return {};
    }
    // The exit code, or -1 when the game had not ended within `limit`.
    int Wait(std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }

  private:
    std::filesystem::path log_;
    pid_t pid_ = -1;
};

}  // namespace coop_testing
