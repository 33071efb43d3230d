// Games playing one board together, each its own process as players start them, with a server
// of the test's own: the built-in players of two games solve a 10 x 10 board between them
// while the server is killed and started again, and end with the same board; eight games
// share one board.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "coop/coop_server.h"
#include "coop/headless_game.h"
#include "services/coop/coop_session.h"

namespace {

using coop_testing::CoopServer;
using coop_testing::TempFolder;
using Clock = std::chrono::steady_clock;

// One game run headless by its built-in player until the board is won, its log in a file.
class Game : public coop_testing::HeadlessGame {
  public:
    Game(const std::filesystem::path& dir, const std::string& player,
         std::vector<std::string> flags)
        : HeadlessGame(dir, player, "wait WinPanel 30000\n+ 10\nquit\n",
                       Autoplay(std::move(flags))) {}

  private:
    static std::vector<std::string> Autoplay(std::vector<std::string> flags) {
        flags.insert(flags.begin(), "--autoplay");
        return flags;
    }
};

// "alice 52, bob 48" from the end of a shared solve's line.
std::map<std::string, int> Counts(const std::string& solvedLine) {
    std::map<std::string, int> out;
    const size_t open = solvedLine.rfind('(');
    const std::string inner = solvedLine.substr(open + 1, solvedLine.rfind(')') - open - 1);
    static const std::regex entry(R"(([^,]+) (\d+))");
    for (auto it = std::sregex_iterator(inner.begin(), inner.end(), entry);
         it != std::sregex_iterator(); ++it) {
        std::string name = (*it)[1];
        name.erase(0, name.find_first_not_of(' '));
        out[name] = std::stoi((*it)[2]);
    }
    return out;
}

// Every piece of the room as a new player finds it.
std::vector<platform::CoopPieceState> RoomPieces(const std::string& url, const std::string& code,
                                                 int pieces) {
    auto session = platform::MakeNatsCoopSession(url);
    std::string error;
    if (!session->Join(code, {"checker", 0}, &error))
        return {};
    std::vector<platform::CoopPieceState> out(static_cast<size_t>(pieces));
    std::vector<char> heard(static_cast<size_t>(pieces), 0);
    int count = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (count < pieces && Clock::now() < deadline) {
        for (auto& p : session->Poll().pieces) {
            out[static_cast<size_t>(p.piece)] = p.state;
            count += !heard[static_cast<size_t>(p.piece)];
            heard[static_cast<size_t>(p.piece)] = 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return count == pieces ? out : std::vector<platform::CoopPieceState>{};
}

TEST(SharedPlay, TwoPlayersSolveATenByTenBoardTogetherThroughAServerKilledMidGame) {
    COOP_NEEDS_NATS_SERVER();
    TempFolder dir;
    CoopServer server(dir.path() / "store");
    ASSERT_TRUE(server.Start());
    Game alice(dir.path(), "alice",
               {"--coop-server", server.url(), "--host", "--grid", "10x10", "--seed", "5"});
    const std::string code = alice.WaitFor("Room code: ", std::chrono::seconds(30));
    ASSERT_EQ(code.size(), 8u) << alice.Log();
    Game bob(dir.path(), "bob", {"--coop-server", server.url(), "--join", code});
    ASSERT_EQ(bob.WaitFor("Room joined: ", std::chrono::seconds(30)), code) << bob.Log();

    // Midway (a fifth of the pieces home, as a watcher of the room sees it) the server dies
    // at once and comes back on its port with its store.
    {
        auto watcher = platform::MakeNatsCoopSession(server.url());
        std::string error;
        ASSERT_TRUE(watcher->Join(code, {"watcher", 0}, &error)) << error;
        std::vector<char> home(100, 0);
        int homes = 0;
        const auto deadline = Clock::now() + std::chrono::seconds(120);
        while (homes < 20 && Clock::now() < deadline) {
            for (const auto& p : watcher->Poll().pieces)
                if (p.state.home && !home[static_cast<size_t>(p.piece)]) {
                    home[static_cast<size_t>(p.piece)] = 1;
                    ++homes;
                }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_GE(homes, 20);
    }
    ASSERT_EQ(alice.Log().find("Board solved"), std::string::npos) << "solved before the kill";
    server.Kill9();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(server.Start());

    ASSERT_EQ(alice.Wait(std::chrono::seconds(240)), 0) << alice.Log();
    ASSERT_EQ(bob.Wait(std::chrono::seconds(60)), 0) << bob.Log();
    const std::string a = alice.WaitFor("Board solved together: ", std::chrono::seconds(1));
    const std::string b = bob.WaitFor("Board solved together: ", std::chrono::seconds(1));
    ASSERT_FALSE(a.empty()) << alice.Log();
    ASSERT_FALSE(b.empty()) << bob.Log();
    const auto counts = Counts(a);
    EXPECT_EQ(counts, Counts(b)) << a << " / " << b;
    ASSERT_EQ(counts.size(), 2u) << a;
    EXPECT_GT(counts.at("alice"), 0) << a;
    EXPECT_GT(counts.at("bob"), 0) << a;
    EXPECT_EQ(counts.at("alice") + counts.at("bob"), 100) << a;

    // The room holds each piece once, home, put there by one of the two.
    const auto pieces = RoomPieces(server.url(), code, 100);
    ASSERT_EQ(pieces.size(), 100u);
    for (const auto& p : pieces) {
        EXPECT_TRUE(p.home);
        EXPECT_TRUE(p.holder.empty());
        EXPECT_FALSE(p.placedBy.empty());
    }
}

TEST(SharedPlay, EightPlayersOnOneBoardAllSeeTheSameSolve) {
    COOP_NEEDS_NATS_SERVER();
#if defined(__SANITIZE_ADDRESS__)
    // Eight sanitizer-built games beside the rest of that build's suite overload a small
    // machine; the two-player test above plays the shared board there.
    GTEST_SKIP() << "eight games at once run in the plain build only";
#endif
    TempFolder dir;
    CoopServer server(dir.path() / "store");
    ASSERT_TRUE(server.Start());
    std::vector<std::unique_ptr<Game>> games;
    games.push_back(
        std::make_unique<Game>(dir.path(), "p0",
                               std::vector<std::string>{"--coop-server", server.url(), "--host",
                                                        "--grid", "8x8", "--seed", "9"}));
    const std::string code = games[0]->WaitFor("Room code: ", std::chrono::seconds(30));
    ASSERT_EQ(code.size(), 8u) << games[0]->Log();
    for (int i = 1; i < 8; ++i)
        games.push_back(std::make_unique<Game>(
            dir.path(), "p" + std::to_string(i),
            std::vector<std::string>{"--coop-server", server.url(), "--join", code}));
    std::map<std::string, int> first;
    for (auto& g : games) {
        ASSERT_EQ(g->Wait(std::chrono::seconds(240)), 0) << g->Log();
        const std::string line = g->WaitFor("Board solved together: ", std::chrono::seconds(1));
        ASSERT_FALSE(line.empty()) << g->Log();
        const auto counts = Counts(line);
        if (first.empty())
            first = counts;
        EXPECT_EQ(counts, first) << line;
    }
    int sum = 0;
    for (const auto& [name, n] : first)
        sum += n;
    EXPECT_EQ(sum, 64);
    EXPECT_GE(first.size(), 2u);
    const auto pieces = RoomPieces(server.url(), code, 64);
    ASSERT_EQ(pieces.size(), 64u);
    for (size_t i = 0; i < pieces.size(); ++i)
        EXPECT_TRUE(pieces[i].home) << i << " " << platform::EncodeCoopPiece(pieces[i]);
}

}  // namespace
