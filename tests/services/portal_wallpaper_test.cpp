// The desktop wallpaper against a stand-in portal on a private session bus the test starts
// (dbus-daemon, and a small GDBus service in Python): the picture reaches the portal as a
// PNG, a refusal and a bus without a portal are told apart, and everything started is
// stopped again.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "formats/picture_codec.h"
#include "platform/files.h"
#include "services/services_fixture.h"
#include "services/wallpaper/portal_wallpaper.h"
#include "support/child_process.h"

namespace {

namespace fs = std::filesystem;
using Status = platform::WallpaperResult::Status;
using testing_support::ChildProcess;
using testing_support::FindProgram;

// One private bus for the whole suite: GLib keeps one session connection per process.
class PortalWallpaperTest : public ::testing::Test {
  protected:
    // A set-up step that finds something missing only notes it in missing_ and returns; SetUp then
    // skips each test with that reason instead of failing it.
    static void SetUpTestSuite() {
        daemon_ = FindProgram("dbus-daemon");
        // Debian's own python3, which python3-gi belongs to, before any other on PATH.
        python_ = FindProgram("/usr/bin/python3");
        if (python_.empty())
            python_ = FindProgram("python3");
        // FindProgram leaves the name empty where it finds nothing, so python_ is empty here only
        // after both lookups failed.
        if (daemon_.empty() || python_.empty()) {
            missing_ = "dbus-daemon or python3 is not installed (scripts/deps.sh installs them)";
            return;
        }
        // The import is tried in a shell of its own: the exit status is 0 only when the GDBus
        // bindings load, and the Python traceback is kept out of the test output.
        if (std::system((python_ + " -c 'from gi.repository import Gio' 2>/dev/null").c_str()) !=
            0) {
            missing_ = "python3-gi is not installed (scripts/deps.sh installs it)";
            return;
        }
        // Made before the bus, because StartPrivateBus writes the daemon's configuration file into
        // it.
        folder_ = std::make_unique<services_test::ScopedFolder>("portal");
        bus_ = std::make_unique<ChildProcess>();
        // The address is the line the daemon prints once it listens. It must be in the environment
        // before the first PortalWallpaper connects: GLib keeps the session connection it made, so
        // a later change would not reach it.
        address_ = services_test::StartPrivateBus(*bus_, daemon_, folder_->path);
        if (address_.empty())
            missing_ = "dbus-daemon did not start or gave no address";
        else
            ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    }

    // The bus goes before the folder holding its configuration. After a set-up that returned early
    // both pointers are null and the resets do nothing.
    static void TearDownTestSuite() {
        bus_.reset();
        folder_.reset();
    }

    void SetUp() override {
        if (!missing_.empty())
            GTEST_SKIP() << missing_;
        // Emptied and named after the running test, so the counts of requests and written pictures
        // start from zero in each test.
        pictures_ = services_test::FreshFolder("portal-pictures");
    }

    // The stand-in portal answering every request with response.
    bool StartPortal(int response) {
        log_ = pictures_ / "requests.jsonl";
        const fs::path script = fs::path(JIGSAW_SOURCE_DIR) / "tests/services/stand_in_portal.py";
        if (!portal_.Start({python_, script.string(), log_.string(), std::to_string(response)}))
            return false;
        // A request sent before the service has said "ready" could find nobody on the bus and come
        // back as NotAvailable, so the tests start only after this line, or fail after 10 s.
        return portal_.ReadLine(std::chrono::seconds(10)) == "ready";
    }

    // Turns the callback into a return value by calling Poll until the answer is in. Without an
    // answer the result is a default one and the test is marked as failed.
    platform::WallpaperResult SetAndWait(platform::PortalWallpaper& wallpaper,
                                         const platform::Texture& picture) {
        platform::WallpaperResult heard;
        bool done = false;
        wallpaper.SetFromTexture(picture, [&](const platform::WallpaperResult& r) {
            heard = r;
            done = true;
        });
        // A steady clock, so setting the system time can't shorten or stretch the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            wallpaper.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and this
        // method must return one.
        EXPECT_TRUE(done) << "no answer within 10 s";
        EXPECT_EQ(wallpaper.pending(), 0);
        return heard;
    }

    // Reads the log afresh on each call, one JSON object per line. With no log file yet the stream
    // doesn't open and the list is empty.
    std::vector<nlohmann::json> Requests() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);)
            out.push_back(nlohmann::json::parse(line));
        return out;
    }

    // The pictures written for the desktop.
    std::vector<std::string> Written() const {
        // The folder also holds requests.jsonl and, in one test, "blocked", so only names that
        // begin with "Wallpaper" count.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(pictures_)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("Wallpaper", 0) == 0)
                names.push_back(name);
        }
        return names;
    }

    // Red grows with x and green with y, so no two pixels are alike. Pixel (5, 9) has green 9/16;
    // in a picture turned upside down it would have the 6/16 of row 6, and the comparison would
    // fail.
    static platform::Texture Picture() {
        platform::Texture t(24, 16, false);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x)
                t.SetPixel(x, y, {x / 24.0f, y / 16.0f, 0.5f, 1.0f});
        return t;
    }

    // Static, as the suite's set-up runs before there is a test object; portal_ below belongs to
    // one test.
    static inline std::string daemon_, python_, address_, missing_;
    static inline std::unique_ptr<ChildProcess> bus_;
    static inline std::unique_ptr<services_test::ScopedFolder> folder_;
    fs::path pictures_, log_;
    ChildProcess portal_;
};

// The bus configuration names no service folders, so the daemon can't start a portal by itself
// when one is asked for.
TEST_F(PortalWallpaperTest, NoPortalOnTheBusIsNotAvailable) {
    platform::PortalWallpaper wallpaper(pictures_);
    auto r = SetAndWait(wallpaper, Picture());
    EXPECT_EQ(r.status, Status::NotAvailable) << r.error;
    EXPECT_NE(r.error.find("portal"), std::string::npos) << r.error;
}

TEST_F(PortalWallpaperTest, ThePortalGetsThePictureForTheBackground) {
    // Response 0 is the portal's word for success, 1 for a request the user cancelled.
    ASSERT_TRUE(StartPortal(0));
    platform::PortalWallpaper wallpaper(pictures_);
    const platform::Texture picture = Picture();
    auto r = SetAndWait(wallpaper, picture);
    EXPECT_EQ(r.status, Status::Set) << r.error;
    auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    const nlohmann::json& q = requests[0];
    // A missing "set-on" reads as an empty string, so it fails here with the whole request printed
    // instead of throwing.
    EXPECT_EQ(q["options"].value("set-on", ""), "background") << q.dump();
    // Handed over as an address or as the open file, the picture is the one given.
    fs::path handed;
    if (q.contains("uri")) {
        std::string uri = q["uri"];
        ASSERT_EQ(uri.rfind("file://", 0), 0u) << uri;
        handed = uri.substr(7);
    } else {
        handed = q["file"].get<std::string>();
    }
    auto decoded = platform::LoadImageFile(handed.string());
    ASSERT_TRUE(decoded) << decoded.error;
    EXPECT_EQ(decoded.texture->width(), 24);
    EXPECT_EQ(decoded.texture->height(), 16);
    // Compared as 32-bit colours, the form in which an 8-bit PNG can give back the float picture
    // exactly.
    EXPECT_EQ(decoded.texture->GetPixel32(5, 9), picture.GetPixel32(5, 9));
    portal_.Stop();
}

TEST_F(PortalWallpaperTest, ARefusalIsAFailureNotASuccess) {
    ASSERT_TRUE(StartPortal(1));
    platform::PortalWallpaper wallpaper(pictures_);
    auto r = SetAndWait(wallpaper, Picture());
    EXPECT_EQ(r.status, Status::Failed);
    EXPECT_FALSE(r.error.empty());
    // The request did reach the portal, and just once: a refusal is not asked again.
    EXPECT_EQ(Requests().size(), 1u);
    portal_.Stop();
}

// Where no wallpaper service is there, or the desktop refuses, no picture is left behind;
// the one the desktop took stays for it to read.
TEST_F(PortalWallpaperTest, OnlyAPictureTheDesktopTookStays) {
    {
        // Each wallpaper lives in its own block, so it is gone before the next portal starts or
        // stops.
        platform::PortalWallpaper wallpaper(pictures_);
        EXPECT_EQ(SetAndWait(wallpaper, Picture()).status, Status::NotAvailable);
        EXPECT_TRUE(Written().empty());
    }
    ASSERT_TRUE(StartPortal(1));
    {
        platform::PortalWallpaper wallpaper(pictures_);
        EXPECT_EQ(SetAndWait(wallpaper, Picture()).status, Status::Failed);
        EXPECT_EQ(Requests().size(), 1u);
        EXPECT_TRUE(Written().empty());
    }
    // The refusing service has to leave the bus before the accepting one can answer in its place.
    portal_.Stop();
    ASSERT_TRUE(StartPortal(0));
    {
        platform::PortalWallpaper wallpaper(pictures_);
        EXPECT_EQ(SetAndWait(wallpaper, Picture()).status, Status::Set);
        // Exactly one, as the two attempts before it left nothing in the same folder.
        EXPECT_EQ(Written().size(), 1u);
    }
    portal_.Stop();
}

TEST_F(PortalWallpaperTest, AnUnwritablePictureFolderAsksNothing) {
    // This portal would accept, so an empty request log below shows that the failed write came
    // first and ended the attempt.
    ASSERT_TRUE(StartPortal(0));
    // A file where the folder should be.
    ASSERT_TRUE(platform::WriteFileAtomic(pictures_ / "blocked", std::string_view("x")));
    platform::PortalWallpaper wallpaper(pictures_ / "blocked");
    auto r = SetAndWait(wallpaper, Picture());
    EXPECT_EQ(r.status, Status::Failed);
    EXPECT_NE(r.error.find("couldn't be written"), std::string::npos) << r.error;
    EXPECT_TRUE(Requests().empty());
    portal_.Stop();
}

TEST_F(PortalWallpaperTest, GoingAwayWithARequestOpenReportsNothingLater) {
    ASSERT_TRUE(StartPortal(-1));
    // Declared outside the block, so it outlives the wallpaper and would still record a callback
    // made while that is destroyed.
    bool heard = false;
    {
        platform::PortalWallpaper wallpaper(pictures_);
        wallpaper.SetFromTexture(Picture(),
                                 [&](const platform::WallpaperResult&) { heard = true; });
        // Until the portal has the request.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The log is the only sign that the request has arrived; destroying the wallpaper earlier
        // would test a request that was never sent.
        while (Requests().empty() && std::chrono::steady_clock::now() < deadline) {
            wallpaper.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(Requests().size(), 1u);
        EXPECT_EQ(wallpaper.pending(), 1);
    }
    EXPECT_FALSE(heard);
    portal_.Stop();
}

}  // namespace
