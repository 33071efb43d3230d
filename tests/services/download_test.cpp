/*
 * Exercises downloads in both forms, the polled DownloadRequest and the one-call DownloadBlocking,
 * against a small local HTTP server and files in a temporary folder. A test typically sets up a
 * route or writes a file, asks for its address, waits for the end and checks bytes, picture,
 * status and error text. A route has to be on the server before the request that asks for it.
 * Beyond the plain successes the tests pin down the limits: the deadline, the 256 MB cap, the
 * scaling of large pictures, and the refusal of pipes and devices.
 */
#include "services/download/download.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "formats/picture_codec.h"
#include "support/hostile_files.h"
#include "formats/png_encoder.h"
#include "support/local_http_server.h"

namespace {

using platform::DownloadDecode;
using platform::DownloadRequest;
using testing_support::LocalHttpServer;

// Every pixel gets the same opaque colour, so a test can check any one of them after decoding. The
// string is built from the byte range, not from a C string, because PNG data contains zero bytes.
std::string PngBody(int width, int height) {
    platform::Texture t(width, height);
    for (auto& p : t.mutablePixels32())
        p = platform::Color32(10, 20, 30, 255);
    std::vector<uint8_t> png = platform::EncodePNG(t);
    return std::string(png.begin(), png.end());
}

// Polls every 2 ms and gives up after 120 s, so a transfer that never ends is reported as a
// failure. ASSERT_TRUE returns only from this helper: the calling test runs on after a timeout.
void WaitDone(const DownloadRequest& r) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!r.isDone() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(r.isDone());
}

// The process id in the folder name keeps test processes running at the same time apart. Each test
// has its own fixture object, hence a server with no routes left from another test.
class DownloadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("jigsaw_download_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string WriteFile(const std::string& name, const std::string& body) {
        std::ofstream(dir_ / name, std::ios::binary) << body;
        return "file://" + (dir_ / name).string();
    }
    std::filesystem::path dir_;
    LocalHttpServer server_;
};

TEST_F(DownloadTest, HttpPictureArrivesAsTextureOnThePolledRequest) {
    server_.Route("/p.png", LocalHttpServer::Response(PngBody(7, 5)));
    DownloadRequest request(server_.Url("/p.png"));
    WaitDone(request);
    EXPECT_FALSE(request.error()) << request.errorText();
    EXPECT_EQ(request.httpStatus(), 200);
    ASSERT_NE(request.texture(), nullptr);
    EXPECT_EQ(request.texture()->width(), 7);
    EXPECT_EQ(request.texture()->GetPixel32(6, 4), platform::Color32(10, 20, 30, 255));
}

TEST_F(DownloadTest, BlockingFormFetchesFilesAndHttp) {
    const std::string body = "plain bytes";
    platform::DownloadResult file = platform::DownloadBlocking(WriteFile("a.txt", body));
    EXPECT_FALSE(file.error) << file.errorText;
    EXPECT_EQ(std::string(file.bytes.begin(), file.bytes.end()), body);
    server_.Route("/t", LocalHttpServer::Response(body));
    platform::DownloadResult web = platform::DownloadBlocking(server_.Url("/t"));
    EXPECT_FALSE(web.error) << web.errorText;
    EXPECT_EQ(std::string(web.bytes.begin(), web.bytes.end()), body);
    // Called without a decode mode, the blocking form leaves the texture null and takes plain text
    // without complaint; DownloadRequest without one tries to decode, as the /text case further
    // down shows.
    EXPECT_EQ(web.texture, nullptr);
}

TEST_F(DownloadTest, FailuresAreErrorsWithTexts) {
    server_.Route("/text", LocalHttpServer::Response("hello"));
    server_.Route("/empty", LocalHttpServer::Response(""));
    LocalHttpServer::Response huge("x");
    // 300000000 is above the 256 MB limit of 268435456 bytes while the body is a single byte, so
    // only the declared length can bring about this refusal.
    huge.declaredLength = "300000000";
    server_.Route("/huge", huge);
    // 60 bytes hold the 8-byte PNG signature and the 25-byte IHDR chunk, so the file starts as a
    // picture and breaks off later.
    const std::string truncated = PngBody(64, 64).substr(0, 60);
    // Each fragment need only occur somewhere in the error text. "onnect" and "ile" lack their
    // first letter and so match with a capital or a small one.
    struct Case {
        std::string url;
        const char* fragment;
    } cases[] = {
        {server_.Url("/missing"), "404 Not Found"},
        {"http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/x", "onnect"},
        {server_.Url("/text"), "not a usable picture"},
        {server_.Url("/empty"), "empty"},
        {WriteFile("t.png", truncated), "not a usable picture"},
        {WriteFile("e.png", ""), "empty"},
        {"file://" + (dir_ / "absent.png").string(), "ile"},
        {server_.Url("/huge"), "256 MB"},
        {"ftp://127.0.0.1/x.png", "unsupported address"},
        {"gopher://x", "unsupported address"},
        {"file://" + dir_.string(), "names a folder"},
    };
    for (const Case& c : cases) {
        DownloadRequest request(c.url);
        WaitDone(request);
        EXPECT_TRUE(request.error()) << c.url;
        EXPECT_EQ(request.texture(), nullptr) << c.url;
        EXPECT_NE(request.errorText().find(c.fragment), std::string::npos)
            << c.url << ": " << request.errorText();
    }
}

TEST_F(DownloadTest, ATricklingDownloadEndsAtItsDeadline) {
    // A byte every 20 ms never trips the stall limit; the whole takes 4 s.
    LocalHttpServer::Response slow(PngBody(20, 20).substr(0, 200));
    slow.trickleMs = 20;
    server_.Route("/slow.png", slow);
    platform::DownloadTimeouts timeouts;
    timeouts.deadlineSeconds = 0.3;
    const auto start = std::chrono::steady_clock::now();
    platform::DownloadResult blocking =
        platform::DownloadBlocking(server_.Url("/slow.png"), DownloadDecode::None, timeouts);
    // The bound of 3 s lies between the 0.3 s deadline and the 4 s of the full transfer, leaving
    // room for a slow machine while still proving the early end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_TRUE(blocking.error);
    EXPECT_TRUE(blocking.bytes.empty());
    EXPECT_NE(blocking.errorText.find("did not finish within 0.3 s"), std::string::npos)
        << blocking.errorText;

    DownloadRequest polled(server_.Url("/slow.png"), DownloadDecode::Texture, timeouts);
    WaitDone(polled);
    EXPECT_TRUE(polled.error());
    EXPECT_NE(polled.errorText().find("did not finish within"), std::string::npos)
        << polled.errorText();
    // The usual limit is two minutes.
    EXPECT_EQ(platform::DownloadTimeouts{}.deadlineSeconds, 120.0);
}

TEST_F(DownloadTest, StatusIsReportedForHttpErrors) {
    platform::DownloadResult r = platform::DownloadBlocking(server_.Url("/nowhere"));
    EXPECT_TRUE(r.error);
    EXPECT_EQ(r.httpStatus, 404);
    EXPECT_NE(r.errorText.find("HTTP error 404"), std::string::npos) << r.errorText;
}

TEST_F(DownloadTest, DestroyingAnUnfinishedRequestCancelsIt) {
    // The server sends headers promising more than it ever sends, so the transfer would
    // wait for data until the low-speed limit; destruction must not wait for that.
    LocalHttpServer::Response stall("abc");
    stall.declaredLength = "1000";
    stall.holdMs = 20000;
    server_.Route("/stall", stall);
    auto request = std::make_unique<DownloadRequest>(server_.Url("/stall"));
    // The pause lets the transfer get under way, so that the reset below meets a running download
    // and not one yet to start.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(request->isDone());
    const auto start = std::chrono::steady_clock::now();
    request.reset();
    // Half a second is far less than the 20 s set in holdMs, so a destructor that waited for the
    // transfer would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

TEST_F(DownloadTest, RequestsMoveAndAnswerBeforeTheyFinish) {
    DownloadRequest a(WriteFile("m.png", PngBody(2, 2)));
    EXPECT_FALSE(a.error());  // not yet known, or no error
    // The download may still be running when the object moves; b then has to carry it to its end.
    // From here on only b is used.
    DownloadRequest b(std::move(a));
    b.Wait();
    EXPECT_TRUE(b.isDone());
    EXPECT_FALSE(b.error()) << b.errorText();
    ASSERT_NE(b.texture(), nullptr);
    EXPECT_EQ(b.texture()->width(), 2);
    EXPECT_EQ(b.bytes().size(), PngBody(2, 2).size());
}

TEST_F(DownloadTest, RawBytesModeKeepsNonPictures) {
    DownloadRequest request(WriteFile("n.txt", "notes"), DownloadDecode::None);
    request.Wait();
    EXPECT_FALSE(request.error()) << request.errorText();
    EXPECT_EQ(request.bytes().size(), 5u);
}

}  // namespace

namespace {

TEST_F(DownloadTest, AWebDownloadPastTheByteLimitIsRefusedWhileItStreams) {
    // 257 MB without a length: the download ends on the byte that passes 256 MB.
    LocalHttpServer::Response endless;
    // 1 << 20 adds 1 MB to the limit. With sendLength off there is no declared size to refuse, so
    // the received bytes themselves must be counted.
    endless.generatedBytes = platform::kMaxDownloadBytes + (size_t{1} << 20);
    endless.sendLength = false;
    server_.Route("/endless", endless);
    DownloadRequest request(server_.Url("/endless"));
    WaitDone(request);
    EXPECT_TRUE(request.error());
    EXPECT_TRUE(request.bytes().empty());
    EXPECT_NE(request.errorText().find("larger than the 256 MB limit"), std::string::npos)
        << request.errorText();

    // A far longer stream shows the refusal comes while it streams, not after it ends.
    LocalHttpServer::Response longer;
    longer.generatedBytes = size_t{4} << 30;
    longer.sendLength = false;
    server_.Route("/longer", longer);
    // The counter also includes what /endless sent, so only the difference belongs to this
    // download.
    const size_t before = server_.generatedSent();
    platform::DownloadResult result = platform::DownloadBlocking(server_.Url("/longer"));
    EXPECT_TRUE(result.error);
    // The 64 MB on top allow for data the server has sent but the client has not yet taken in; a
    // full transfer would show 4 GB.
    EXPECT_LT(server_.generatedSent() - before, platform::kMaxDownloadBytes + (size_t{64} << 20));
}

TEST_F(DownloadTest, ALocalPictureIsHeldToItsPixelsAndScaledToTheSideAsked) {
    // 48 megapixels of a phone photo; flat, so the file is small and quick to write.
    platform::Texture photo(8000, 6000, false);
    for (auto& p : photo.mutablePixels32())
        p = platform::Color32(90, 120, 150, 255);
    const std::vector<uint8_t> png = platform::EncodePNG(photo);
    const std::string url = WriteFile("photo.png", std::string(png.begin(), png.end()));

    platform::DownloadResult full = platform::DownloadBlocking(url, DownloadDecode::Texture);
    ASSERT_FALSE(full.error) << full.errorText;
    ASSERT_NE(full.texture, nullptr);
    EXPECT_EQ(full.texture->width(), 8000);
    EXPECT_EQ(full.texture->height(), 6000);
    full = {};

    platform::DecodeLimits fit;
    // The longer side goes from 8000 to 4096, a factor of 0.512, and 6000 times 0.512 is the 3072
    // expected below.
    fit.fitSide = 4096;
    DownloadRequest scaled(url, DownloadDecode::Texture, {}, fit);
    WaitDone(scaled);
    ASSERT_FALSE(scaled.error()) << scaled.errorText();
    ASSERT_NE(scaled.texture(), nullptr);
    EXPECT_EQ(scaled.texture()->width(), 4096);
    EXPECT_EQ(scaled.texture()->height(), 3072);
    EXPECT_EQ(scaled.texture()->GetPixel32(2000, 1500), platform::Color32(90, 120, 150, 255));
}

}  // namespace

namespace {

// A "file://" address is read as a picture file is: a pipe is refused without waiting on it
// (the download used to block in open() for good, and quitting waited on it), a 20 GB sparse
// file and a link to /dev/zero are refused before anything is read.
TEST_F(DownloadTest, LocalPipesDevicesAndHugeFilesAreRefusedAtOnce) {
    using platform::PictureProblem;
    const std::filesystem::path pipe = dir_ / "pipe.png";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_TRUE(testing_support::MakeSparseFile(dir_ / "huge.png", off_t{20} << 30));
    std::filesystem::create_symlink("/dev/zero", dir_ / "zero.png");
    const struct {
        const char* name;
        PictureProblem problem;
    } cases[] = {{"pipe.png", PictureProblem::NotARegularFile},
                 {"huge.png", PictureProblem::TooLarge},
                 {"zero.png", PictureProblem::NotARegularFile}};
    platform::DownloadTimeouts quick;
    // Longer than the 3 s handed to RunReleasingPipe below, so the deadline cannot be what ends a
    // download in time.
    quick.deadlineSeconds = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::DownloadResult result;
        const std::string url = "file://" + (dir_ / c.name).string();
        EXPECT_TRUE(testing_support::RunReleasingPipe(
            pipe, [&] { result = platform::DownloadBlocking(url, DownloadDecode::Texture, quick); },
            std::chrono::seconds(3)))
            << "the download waited on the pipe";
        EXPECT_TRUE(result.error);
        EXPECT_EQ(result.problem, c.problem) << result.errorText;
        EXPECT_TRUE(result.bytes.empty());
    }
}

}  // namespace
