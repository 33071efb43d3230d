// The generation screen around the front-end: the cut on opening, the spinner and its panel
// while a picture downloads, the failure panel when no board is coming, and the picture
// given on the command line or dropped on the window.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "generation/generator_fixture.h"
#include "generation/runtime_generation.h"
#include "platform/scene/camera.h"
#include "platform/ui/graphic.h"
#include "shell/generation_screen.h"
#include "shell/picture_source.h"
#include "support/hostile_files.h"
#include "support/local_http_server.h"

namespace {

using namespace generation_test;
using game::GenerationScreen;
using Phase = game::GenerationScreen::Phase;

// Game time advances by this fixed step whatever the wall clock does, so a count of frames gives a
// known span of game time: 6 frames are 0.1 s.
constexpr float kStep = 1.0f / 60.0f;

// Builds in code the scene that the generation screen works on: a play loop, a front-end with a
// 400x300 picture in memory, a 3x2 grid and the two panels. The constructor steps no frame, so a
// test can still change the picture or cutOnStart before the screen first runs.
struct ScreenFixture : GeneratorFixture {
    game::GameController* loop = nullptr;
    game::RuntimeGeneration* front = nullptr;
    GenerationScreen* screen = nullptr;
    platform::GameObject* downloadPanel = nullptr;
    platform::GameObject* failedPanel = nullptr;
    std::vector<platform::Image*> dots;

    ScreenFixture() {
        game::GameController::ResetPointerPosition();
        platform::GameObject* cam = engine.CreateObject("Main Camera");
        cam->set_tag("MainCamera");
        cam->transform().set_position({0.0f, 0.0f, -10.0f});
        cam->AddComponent<platform::Camera>();
        loop = engine.CreateObject("GameController")->AddComponent<game::GameController>();
        // The loop starts switched off, so a test that later finds it enabled knows that this
        // happened in the frames it ran.
        loop->set_enabled(false);

        platform::GameObject& owner = generator->gameObject();
        front = owner.AddComponent<game::RuntimeGeneration>();
        front->puzzleGenerator = generator;
        front->gameController = loop;
        front->image = Picture(400, 300, "pic");
        generator->cols = 3;
        generator->rows = 2;

        downloadPanel = engine.CreateObject("DownloadPanel");
        // The screen is handed this ring and not the dots, so it has to reach them as the ring's
        // children.
        platform::GameObject* ring = engine.CreateObject("Spinner", downloadPanel);
        for (int i = 0; i < 4; ++i)
            dots.push_back(engine.CreateObject("Dot", ring)->AddComponent<platform::Image>());
        failedPanel = engine.CreateObject("FailedPanel");

        screen = owner.AddComponent<GenerationScreen>();
        screen->frontEnd = front;
        screen->downloadPanel = downloadPanel;
        screen->spinner = ring;
        screen->failedPanel = failedPanel;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Step(kStep);
    }
    // Frames until the downloads end (bounded in real time).
    void FramesWhileDownloading() {
        // Each pass sleeps 2 ms of real time but adds 1/60 s of game time, so game time runs ahead
        // of the clock. Reaching the deadline fails nothing here; the caller's own expectations
        // have to notice a download that never ended.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (generator->pendingDownloads() > 0 && std::chrono::steady_clock::now() < deadline) {
            engine.Step(kStep);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The count can reach zero before the screen has acted on the result, so two more frames
        // run before the caller looks at its phase.
        Frames(2);
    }
};

TEST_F(ScreenFixture, OpeningCutsTheFrontEndsPictureAndPlayStarts) {
    // One frame is enough because the picture is already in memory and nothing has to be
    // downloaded.
    Frames(1);
    ASSERT_TRUE(loop->puzzle);
    EXPECT_EQ(loop->puzzle->pieces.size(), 6u);
    EXPECT_TRUE(loop->enabled());
    EXPECT_EQ(screen->phase(), Phase::Idle);
    EXPECT_FALSE(downloadPanel->activeSelf());
    EXPECT_FALSE(failedPanel->activeSelf());
}

TEST_F(ScreenFixture, WithoutCutOnStartNothingIsCut) {
    screen->cutOnStart = false;
    Frames(2);
    EXPECT_FALSE(loop->puzzle);
    EXPECT_EQ(screen->phase(), Phase::Idle);
}

// The held response keeps the download pending long enough to watch the spinner, and its body
// cannot be decoded as a picture, so the same request then leads to the failure panel.
TEST_F(ScreenFixture, SpinnerTurnsWhileDownloadingThenTheFailurePanelShows) {
    testing_support::LocalHttpServer server;
    testing_support::LocalHttpServer::Response slow("not a picture");
    slow.holdMs = 600;
    slow.sendLength = false;
    server.Route("/slow.png", slow);
    // A picture in memory is used ahead of the path, so it must be cleared for the address to be
    // fetched.
    front->image = nullptr;
    front->pathToImage = server.Url("/slow.png");

    Frames(1);
    ASSERT_EQ(generator->pendingDownloads(), 1);
    EXPECT_EQ(screen->phase(), Phase::Downloading);
    EXPECT_TRUE(downloadPanel->activeSelf());
    EXPECT_FALSE(failedPanel->activeSelf());
    // Over a few frames the light moves: the dots do not all keep one brightness.
    std::set<float> seen;
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        seen.insert(dots[0]->color.a);
    }
    EXPECT_GT(seen.size(), 1u);

    // Seconds of game time go by; the play loop's own delayed start, meant for level
    // screens, would switch it on without a board and warn.
    platform::LogCapture log;
    FramesWhileDownloading();
    // Guards the next expectation: unless game time has passed the loop's delayed start, put at
    // 0.3 s in the level screen test, the missing warning would prove nothing.
    EXPECT_GT(engine.time().time, 0.5f);
    EXPECT_FALSE(log.ContainsText("PuzzleController should be assigned"));
    EXPECT_EQ(screen->phase(), Phase::Failed);
    EXPECT_FALSE(downloadPanel->activeSelf());
    EXPECT_TRUE(failedPanel->activeSelf());
    EXPECT_FALSE(loop->puzzle);
    EXPECT_FALSE(loop->enabled());

    // A picture that works clears the panel and starts play.
    front->image = Picture(400, 300, "pic");
    // The path still names the failing address, yet the cut is done a frame later, because the
    // image set above is taken first.
    front->GeneratePuzzle();
    Frames(1);
    EXPECT_EQ(screen->phase(), Phase::Idle);
    EXPECT_FALSE(failedPanel->activeSelf());
    EXPECT_TRUE(loop->puzzle);
}

// The failure panel names the fault, and names the new one when another picture fails for
// another reason while it stays open.
TEST_F(ScreenFixture, TheFailurePanelSaysWhyAndFollowsTheLatestFailure) {
    platform::Text* reason =
        engine.CreateObject("Reason", failedPanel)->AddComponent<platform::Text>();
    screen->failedReason = reason;
    generator->fitGridToPicture = true;
    testing_support::LocalHttpServer server;
    server.Route("/text.png", testing_support::LocalHttpServer::Response("shopping list"));
    front->image = nullptr;
    front->pathToImage = server.Url("/text.png");
    Frames(1);
    FramesWhileDownloading();
    ASSERT_EQ(screen->phase(), Phase::Failed);
    EXPECT_EQ(reason->text, platform::PictureProblemText(platform::PictureProblem::NotAPicture));

    // A 30 x 30 picture holds no 2 x 2 pieces of 20 pixels a side: refused, the panel stays.
    front->image = Picture(30, 30, "dot");
    front->GeneratePuzzle();
    Frames(1);
    EXPECT_EQ(screen->phase(), Phase::Failed);
    EXPECT_FALSE(loop->puzzle);
    EXPECT_EQ(reason->text, platform::PictureProblemText(platform::PictureProblem::TooSmall));

    // 100 x 60 holds 5 x 3 of them: the 3 x 2 asked is cut as it is.
    front->image = Picture(100, 60, "small");
    front->GeneratePuzzle();
    Frames(1);
    EXPECT_EQ(screen->phase(), Phase::Idle);
    ASSERT_TRUE(loop->puzzle);
    EXPECT_EQ(loop->puzzle->pieces.size(), 6u);
}

TEST(PictureAddress, LocalPathsBecomeEscapedFileAddressesAndUrlsStayAsGiven) {
    struct Case {
        std::string given;
        std::string address;
    };
    const std::string cwd = std::filesystem::current_path().generic_string();
    // Local paths are made absolute, normalised and escaped byte by byte: in the sixth row x/..
    // drops out, the two UTF-8 bytes of the accented letter become %C3%A9 and # becomes %23. In
    // the last two rows a leading digit or a space rules out a scheme, so the colon is escaped and
    // the double slash shrinks to one.
    const Case cases[] = {
        {"", ""},
        {"http://example.org/a b.png", "http://example.org/a b.png"},
        {"HTTPS://example.org/x.jpg", "HTTPS://example.org/x.jpg"},
        {"file:///tmp/a%20b.png", "file:///tmp/a%20b.png"},
        {"/tmp/my photo.png", "file:///tmp/my%20photo.png"},
        {"/tmp/x/../caf\xC3\xA9#1.png", "file:///tmp/caf%C3%A9%231.png"},
        {"pictures/cat.png", "file://" + cwd + "/pictures/cat.png"},
        // Other schemes stay as given, for the download to refuse by name.
        {"ftp://example.org/a.png", "ftp://example.org/a.png"},
        {"sftp+x.y-z://host/a.png", "sftp+x.y-z://host/a.png"},
        // Not schemes: a path that only looks a little like one.
        {"1ftp://a.png", "file://" + cwd + "/1ftp%3A/a.png"},
        {"my pic://a.png", "file://" + cwd + "/my%20pic%3A/a.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::PictureAddress(c.given), c.address) << c.given;
}

TEST_F(ScreenFixture, PictureSourceReplacesTheSceneImageAndADropCutsAtOnce) {
    // With the cut on opening switched off, a cut seen below can come only from the drop.
    screen->cutOnStart = false;
    game::PictureSource none;
    // ApplyTo returns how many front-ends it changed. A source without an address changes none and
    // leaves the scene's own image in place.
    EXPECT_EQ(none.ApplyTo(engine), 0);
    EXPECT_TRUE(front->image);

    game::PictureSource given("/nowhere/given.png");
    EXPECT_EQ(given.ApplyTo(engine), 1);
    // The image has to go, since it would otherwise be used instead of the new path.
    EXPECT_FALSE(front->image);
    EXPECT_EQ(front->pathToImage, "file:///nowhere/given.png");

    platform::LogCapture log;
    // Drop does three things without waiting for a frame: it replaces the stored address, passes
    // it to the front-end and starts the cut.
    given.Drop(engine, "/nowhere/dropped.png");
    EXPECT_EQ(given.address(), "file:///nowhere/dropped.png");
    EXPECT_EQ(front->pathToImage, "file:///nowhere/dropped.png");
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info,
                             "Cutting the dropped picture file:///nowhere/dropped.png"));
    EXPECT_TRUE(front->waiting());
    FramesWhileDownloading();
    EXPECT_TRUE(
        log.Contains(platform::LogLevel::Warning,
                     "Probably this is wrong external source: file:///nowhere/dropped.png"));
}

TEST_F(ScreenFixture, ADroppedPictureIsFetchedOnceAndAnUnusableOneLeavesTheBoard) {
    front->image = nullptr;
    platform::LogCapture log;
    // Given before the screen's first frame, as a drop at start-up comes.
    game::PictureSource source;
    source.Drop(engine, "/nowhere/early.png");
    Frames(1);
    // One fetch at most; a missing local file may already have failed by now.
    EXPECT_LE(generator->pendingDownloads(), 1);
    FramesWhileDownloading();
    int warnings = 0;
    for (const platform::LogEntry& e : log.entries())
        warnings += e.text == "Probably this is wrong external source: file:///nowhere/early.png";
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(screen->phase(), Phase::Failed);

    // A board in play stays when the dropped address cannot be fetched.
    front->image = Picture(400, 300, "pic");
    front->GeneratePuzzle();
    Frames(2);
    ASSERT_TRUE(loop->puzzle);
    log.Clear();
    source.Drop(engine, "ftp://example.org/a.png");
    Frames(2);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning,
                             "The dropped picture has an unsupported address: "
                             "ftp://example.org/a.png"));
    EXPECT_TRUE(loop->puzzle);
    EXPECT_EQ(generator->pendingDownloads(), 0);
    EXPECT_EQ(source.address(), "file:///nowhere/early.png");

    const std::string folder = std::filesystem::temp_directory_path().string();
    source.Drop(engine, folder);
    Frames(2);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning,
                             "The dropped picture is a folder, not a picture: " + folder));
    EXPECT_TRUE(loop->puzzle);
    EXPECT_EQ(source.address(), "file:///nowhere/early.png");

    // A pipe and a 20 GB sparse file are refused by a look at them, the board staying.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("jigsaw_drop_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    ASSERT_TRUE(testing_support::MakeSparseFile(dir / "huge.png", off_t{20} << 30));
    log.Clear();
    source.Drop(engine, (dir / "pipe.png").string());
    source.Drop(engine, (dir / "huge.png").string());
    Frames(2);
    EXPECT_TRUE(
        log.Contains(platform::LogLevel::Warning,
                     "The dropped picture is not a regular file: " + (dir / "pipe.png").string()));
    EXPECT_TRUE(
        log.Contains(platform::LogLevel::Warning,
                     "The dropped picture is larger than 256 MB: " + (dir / "huge.png").string()));
    EXPECT_TRUE(loop->puzzle);
    EXPECT_EQ(source.address(), "file:///nowhere/early.png");
    std::filesystem::remove_all(dir);
}

TEST(PictureSource, ADropWithoutAFrontEndIsKeptForLater) {
    platform::Log::SetQuiet(true);
    platform::Engine engine;
    game::PictureSource source;
    platform::LogCapture log;
    // This engine holds no front-end, so the drop can only convert and store the address, and log
    // that the cut comes later.
    source.Drop(engine, "/nowhere/later.png");
    EXPECT_EQ(source.address(), "file:///nowhere/later.png");
    EXPECT_TRUE(log.ContainsText("will be cut when the generation screen opens"));
}

}  // namespace
