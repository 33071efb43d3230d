// Playing together as a player reaches it, with a server of the test's own: one game opens a
// room from its pause panel ("Play together") and a second enters it through the menu's "Join"
// with the code typed in lower case, after a code of no room was refused with the player left
// where they were; the second game's built-in player solves the board, and both games tell the
// shared solve.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "coop/coop_server.h"
#include "coop/headless_game.h"
#include "services/coop/coop_session.h"

namespace {

using coop_testing::CoopServer;
using coop_testing::TempFolder;
using Clock = std::chrono::steady_clock;

using ScriptedGame = coop_testing::HeadlessGame;

TEST(PlayTogether, APlayersRoomFromThePausePanelIsJoinedThroughTheMenusJoinButton) {
    COOP_NEEDS_NATS_SERVER();
    TempFolder dir;
    CoopServer server(dir.path() / "store");
    ASSERT_TRUE(server.Start());
    // The host opens the room from the pause panel, goes back to the board and waits for it
    // to be won (by the other player).
    ScriptedGame alice(
        dir.path(), "alice",
        "wait PauseButton\n"
        "+ 30\n"
        "click PauseButton\n"
        "wait PlayTogetherButton\n"
        "click PlayTogetherButton\n"
        "wait CopyRoomCode 20000\n"
        "click CloseRoomPanel\n"
        "+ 5\n"
        "click PauseButton\n"
        "wait WinPanel 30000\n"
        "+ 10\n"
        "quit\n",
        {"--coop-server", server.url(), "--scene", "RuntimeGeneration", "--grid", "4x3"});
    const std::string code = alice.WaitFor("Room code: ", std::chrono::seconds(60));
    ASSERT_EQ(code.size(), 8u) << alice.Log();

    // A code of no room first (refused, the player stays on the menu), then the host's, typed
    // in lower case with a dash between its halves.
    std::string typed = code;
    std::transform(typed.begin(), typed.end(), typed.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    typed.insert(4, "-");
    const std::string noRoom = code == "ZZZZZZZZ" ? "YYYYYYYY" : "ZZZZZZZZ";
    ScriptedGame bob(dir.path(), "bob",
                     "wait JoinButton\n"
                     "click JoinButton\n"
                     "wait JoinConfirm\n"
                     "type " +
                         noRoom +
                         "\n"
                         "+ 2\n"
                         "click JoinConfirm\n"
                         "wait JoinProblem 3000\n"
                         "+ 5\n"
                         "click JoinCancel\n"
                         "+ 5\n"
                         "click JoinButton\n"
                         "wait JoinConfirm\n"
                         "type " +
                         typed +
                         "\n"
                         "+ 2\n"
                         "key press Return\n"
                         "wait WinPanel 30000\n"
                         "+ 10\n"
                         "quit\n",
                     {"--coop-server", server.url(), "--scene", "MainMenu", "--autoplay"});
    ASSERT_EQ(bob.Wait(std::chrono::seconds(240)), 0) << bob.Log();
    ASSERT_EQ(alice.Wait(std::chrono::seconds(60)), 0) << alice.Log();

    const std::string log = bob.Log();
    // The unknown room: a log line, and the menu stayed until the right code was given.
    const size_t refused = log.find("Coop: can't join room " + noRoom);
    ASSERT_NE(refused, std::string::npos) << log;
    const size_t joined = log.find("Room joined: " + code);
    ASSERT_NE(joined, std::string::npos) << log;
    EXPECT_LT(refused, joined);
    EXPECT_EQ(log.find("Scene opened: RuntimeGeneration"), log.find("Scene opened: ", joined))
        << log;
    EXPECT_EQ(log.rfind("Scene opened: RuntimeGeneration", refused), std::string::npos) << log;

    // Both games saw the same solve, every piece put home by the joiner.
    const std::string a = alice.WaitFor("Board solved together: ", std::chrono::seconds(1));
    const std::string b = bob.WaitFor("Board solved together: ", std::chrono::seconds(1));
    ASSERT_FALSE(a.empty()) << alice.Log();
    ASSERT_FALSE(b.empty()) << log;
    EXPECT_NE(a.find("(bob 12)"), std::string::npos) << a;
    EXPECT_NE(b.find("(bob 12)"), std::string::npos) << b;
}

TEST(PlayTogether, APictureOfTheLibraryIsSharedFromItsPieceCountPanel) {
    COOP_NEEDS_NATS_SERVER();
    TempFolder dir;
    CoopServer server(dir.path() / "store");
    ASSERT_TRUE(server.Start());
    const std::filesystem::path pictures = dir.path() / "Pictures";
    std::filesystem::create_directories(pictures);
    std::filesystem::copy_file(
        std::filesystem::path(JIGSAW_SOURCE_DIR) / "assets" / "pictures" / "default_picture.png",
        pictures / "meadow.png");
    // "Play together" lit in the panel, then a count: the room opens once the board is cut
    // and shows its code by itself.
    ScriptedGame alice(dir.path(), "alice",
                       "wait LibraryButton\n"
                       "click LibraryButton\n"
                       "wait Picture1\n"
                       "+ 2\n"
                       "click Picture1\n"
                       "wait ChoiceTogether\n"
                       "click ChoiceTogether\n"
                       "+ 2\n"
                       "click Pieces24\n"
                       "wait CopyRoomCode 20000\n"
                       "click CloseRoomPanel\n"
                       "wait WinPanel 30000\n"
                       "+ 10\n"
                       "quit\n",
                       {"--coop-server", server.url(), "--scene", "MainMenu", "--pictures-dir",
                        pictures.string()});
    const std::string code = alice.WaitFor("Room code: ", std::chrono::seconds(60));
    ASSERT_EQ(code.size(), 8u) << alice.Log();
    ScriptedGame bob(dir.path(), "bob", "wait WinPanel 30000\n+ 10\nquit\n",
                     {"--coop-server", server.url(), "--join", code, "--autoplay"});
    ASSERT_EQ(bob.Wait(std::chrono::seconds(240)), 0) << bob.Log();
    ASSERT_EQ(alice.Wait(std::chrono::seconds(60)), 0) << alice.Log();
    EXPECT_NE(alice.Log().find("Library: the board chosen next is shared"), std::string::npos);
    EXPECT_EQ(bob.WaitFor("Room joined: ", std::chrono::seconds(1)), code);
    // Both played the library's picture in the grid the host chose, and saw the same solve.
    const std::string a = alice.WaitFor("Board solved together: ", std::chrono::seconds(1));
    const std::string b = bob.WaitFor("Board solved together: ", std::chrono::seconds(1));
    ASSERT_FALSE(a.empty()) << alice.Log();
    ASSERT_FALSE(b.empty()) << bob.Log();
    const auto grid = [](const std::string& line) {
        return line.substr(line.rfind('_', line.find(" (")),
                           line.find(" (") - line.rfind('_', line.find(" (")));
    };
    EXPECT_NE(a.find("meadow"), std::string::npos) << a;
    EXPECT_EQ(grid(a), grid(b)) << a << " / " << b;
    EXPECT_NE(a.find("(bob "), std::string::npos) << a;
    EXPECT_EQ(a.substr(a.find(" (")), b.substr(b.find(" ("))) << a << " / " << b;
}

TEST(PlayTogether, ARoomSlowToOpenHoldsNoFrame) {
    // A server that takes the connection and never says a word: the session waits for it
    // for seconds. The game must go on drawing meanwhile, and leave when it is asked to.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len), 0);
    const std::string silent = "nats://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
    TempFolder dir;
    ScriptedGame alice(dir.path(), "alice",
                       "wait PauseButton\n"
                       "+ 30\n"
                       "click PauseButton\n"
                       "wait PlayTogetherButton\n"
                       "click PlayTogetherButton\n"
                       "wait RoomPanel\n"
                       "+ 30\n"
                       "quit\n",
                       {"--coop-server", silent, "--scene", "RuntimeGeneration", "--grid", "3x2"});
    const int code = alice.Wait(std::chrono::seconds(60));
    ::close(listener);
    ASSERT_EQ(code, 0) << alice.Log();
    const std::string log = alice.Log();
    EXPECT_NE(log.find("Coop: opening a room on " + silent), std::string::npos) << log;
    // The frames after the press ran out before the server could have answered or been given
    // up on: the opening was still under way when the game left.
    EXPECT_EQ(log.find("Coop: can't open a room"), std::string::npos) << log;
    EXPECT_EQ(log.find("Room code: "), std::string::npos) << log;
}

// An authored level's room names the level and carries no picture: the joiner's game opens
// its own copy of the level and follows the room's pieces.
TEST(PlayTogether, ALevelHostedFromTheCommandLineIsJoinedByItsCode) {
    COOP_NEEDS_NATS_SERVER();
    TempFolder dir;
    CoopServer server(dir.path() / "store");
    ASSERT_TRUE(server.Start());
    // The level's first-play tour is skipped by the host; the built-in player skips it itself.
    ScriptedGame alice(dir.path(), "alice",
                       "wait SkipButton\n+ 5\nclick SkipButton\nwait WinPanel 30000\n+ 10\nquit\n",
                       {"--coop-server", server.url(), "--host", "--scene", "Nivel1"});
    const std::string code = alice.WaitFor("Room code: ", std::chrono::seconds(60));
    ASSERT_EQ(code.size(), 8u) << alice.Log();
    ScriptedGame bob(dir.path(), "bob", "wait WinPanel 30000\n+ 10\nquit\n",
                     {"--coop-server", server.url(), "--join", code, "--autoplay"});
    ASSERT_EQ(bob.Wait(std::chrono::seconds(240)), 0) << bob.Log();
    ASSERT_EQ(alice.Wait(std::chrono::seconds(60)), 0) << alice.Log();
    const std::string log = bob.Log();
    EXPECT_EQ(bob.WaitFor("Room joined: ", std::chrono::seconds(1)), code);
    EXPECT_NE(log.find("Scene opened: Nivel1"), std::string::npos) << log;
    EXPECT_EQ(log.find("Scene opened: RuntimeGeneration"), std::string::npos) << log;
    EXPECT_NE(log.find("Level 1 plays Board1"), std::string::npos) << log;
    // No picture was written for the room: the level's own was played.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "bob" / "coop" / code)) << log;
    const std::string a = alice.WaitFor("Board solved together: ", std::chrono::seconds(1));
    const std::string b = bob.WaitFor("Board solved together: ", std::chrono::seconds(1));
    ASSERT_FALSE(a.empty()) << alice.Log();
    ASSERT_FALSE(b.empty()) << log;
    EXPECT_NE(a.find("Board1 (bob 6)"), std::string::npos) << a;
    EXPECT_NE(b.find("Board1 (bob 6)"), std::string::npos) << b;
}

TEST(PlayTogether, ALevelsPausePanelOpensARoomJoinedThroughTheMenu) {
    COOP_NEEDS_NATS_SERVER();
    TempFolder dir;
    CoopServer server(dir.path() / "store");
    ASSERT_TRUE(server.Start());
    ScriptedGame alice(dir.path(), "alice",
                       "wait SkipButton\n"
                       "+ 5\n"
                       "click SkipButton\n"
                       "wait PauseButton\n"
                       "+ 30\n"
                       "click PauseButton\n"
                       "wait PlayTogetherButton\n"
                       "click PlayTogetherButton\n"
                       "wait CopyRoomCode 20000\n"
                       "click CloseRoomPanel\n"
                       "+ 5\n"
                       "click PauseButton\n"
                       "wait WinPanel 30000\n"
                       "+ 10\n"
                       "quit\n",
                       {"--coop-server", server.url(), "--scene", "Nivel1"});
    const std::string code = alice.WaitFor("Room code: ", std::chrono::seconds(60));
    ASSERT_EQ(code.size(), 8u) << alice.Log();
    ScriptedGame bob(dir.path(), "bob",
                     "wait JoinButton\n"
                     "click JoinButton\n"
                     "wait JoinConfirm\n"
                     "type " +
                         code +
                         "\n"
                         "+ 2\n"
                         "key press Return\n"
                         "wait WinPanel 30000\n"
                         "+ 10\n"
                         "quit\n",
                     {"--coop-server", server.url(), "--scene", "MainMenu", "--autoplay"});
    ASSERT_EQ(bob.Wait(std::chrono::seconds(240)), 0) << bob.Log();
    ASSERT_EQ(alice.Wait(std::chrono::seconds(60)), 0) << alice.Log();
    const std::string log = bob.Log();
    const size_t joined = log.find("Room joined: " + code);
    ASSERT_NE(joined, std::string::npos) << log;
    EXPECT_EQ(log.find("Scene opened: Nivel1"), log.find("Scene opened: ", joined)) << log;
    const std::string a = alice.WaitFor("Board solved together: ", std::chrono::seconds(1));
    const std::string b = bob.WaitFor("Board solved together: ", std::chrono::seconds(1));
    ASSERT_FALSE(a.empty()) << alice.Log();
    ASSERT_FALSE(b.empty()) << log;
    EXPECT_NE(a.find("Board1 (bob 6)"), std::string::npos) << a;
    EXPECT_NE(b.find("Board1 (bob 6)"), std::string::npos) << b;
}

TEST(PlayTogether, ARoomNamingALevelTheGameLacksIsRefusedWithTheReason) {
    COOP_NEEDS_NATS_SERVER();
    TempFolder dir;
    CoopServer server(dir.path() / "store");
    ASSERT_TRUE(server.Start());
    // Rooms a writer of ours could make, naming a level past this game's last, or its first
    // level in another grid.
    platform::CoopBoard pastTheLast;
    pastTheLast.scene = "Nivel1";
    pastTheLast.level = 40;
    pastTheLast.columns = pastTheLast.rows = 3;
    platform::CoopBoard otherGrid = pastTheLast;
    otherGrid.level = 1;
    otherGrid.columns = 5;
    for (const platform::CoopBoard& board : {pastTheLast, otherGrid}) {
        SCOPED_TRACE(board.level);
        auto host = platform::MakeNatsCoopSession(server.url());
        std::string error;
        auto code = host->Host(board, {}, {"Alice", 0xff0000}, &error);
        ASSERT_TRUE(code) << error;
        ScriptedGame bob(dir.path(), "bob", "quit\n",
                         {"--coop-server", server.url(), "--join", *code});
        EXPECT_EQ(bob.Wait(std::chrono::seconds(60)), 1) << bob.Log();
        const std::string log = bob.Log();
        EXPECT_NE(log.find("room " + *code + " names a level this game lacks"), std::string::npos)
            << log;
        EXPECT_EQ(log.find("Scene opened: "), std::string::npos) << log;
    }
}

}  // namespace
