// Boards cut from downloaded pictures, and every kind of bad picture: a clear warning, no
// board, no crash and the saved progress left alone.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "formats/png_encoder.h"
#include "generator_fixture.h"
#include "platform/prefs.h"
#include "support/local_http_server.h"
#include "support/picture_writers.h"

namespace {

using namespace generation_test;
using testing_support::LocalHttpServer;

const char* const kReminder =
    "DON'T FORGET: the path should starts from 'http://'(for online image) or from "
    "'file://'(for local)";

std::string Bytes(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

std::string PngBody(int width, int height) {
    return Bytes(platform::EncodePNG(*RandomTexture(width, height, 5u)));
}

uint32_t Crc32(const std::string& data) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A real PNG whose header claims another size (the checksum fixed to match).
std::string PngClaiming(uint32_t width, uint32_t height) {
    std::string png = PngBody(4, 4);
    auto put = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k)
            png[at + k] = static_cast<char>((v >> (24 - 8 * k)) & 0xff);
    };
    put(16, width);
    put(20, height);
    put(29, Crc32(png.substr(12, 17)));
    return png;
}

// The start of a baseline JPEG: SOI, a JFIF segment and a frame header for 64 x 48, then
// nothing.
std::string TruncatedJpeg() {
    const unsigned char bytes[] = {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 'J',  'F',  'I',
                                   'F',  0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01,
                                   0x00, 0x00, 0xff, 0xc0, 0x00, 0x11, 0x08, 0x00, 0x30,
                                   0x00, 0x40, 0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

class DownloadFixture : public GeneratorFixture {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("jigsaw_generation_download_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string WriteFile(const std::string& name, const std::string& content) {
        const std::filesystem::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << content;
        return "file://" + p.string();
    }

    std::filesystem::path dir_;
    LocalHttpServer server_;
};

TEST_F(DownloadFixture, LocalFileIsCutWhenItHasArrived) {
    const std::string url = WriteFile("picture.png", PngBody(400, 300));
    generator->cols = 4;
    generator->rows = 3;
    generator->CreateFromExternalImage(url);
    // A local file may already have arrived when the call returns; while it has not, the
    // placeholder stands in and no board exists yet.
    if (generator->pendingDownloads() == 1) {
        EXPECT_FALSE(generator->puzzle);
        // The placeholder, or the picture itself once it arrived and is being cut.
        const int width = generator->GetSourceImage()->width();
        EXPECT_TRUE(width == 1 || width == 400) << width;
    }
    FramesUntilDownloaded();
    ASSERT_TRUE(generator->puzzle);
    EXPECT_EQ(generator->GetSourceImage()->width(), 400);
    // A downloaded picture is named after its address, so its board's save key is its own.
    EXPECT_EQ(generator->puzzle->gameObject().name(),
              "Puzzle_" + game::PictureNameOf(url) + "_4x3");
    EXPECT_EQ(generator->puzzle->gameObject().name().rfind("Puzzle_picture-", 0), 0u);
    EXPECT_EQ(generator->puzzle->pieces.size(), 12u);
}

TEST(PictureNames, TellAddressesApartAndKeepTheFileName) {
    const std::string a = game::PictureNameOf("https://example.org/a/photo.jpg?size=2");
    const std::string b = game::PictureNameOf("https://example.org/b/photo.jpg");
    EXPECT_EQ(a.rfind("photo-", 0), 0u);
    EXPECT_EQ(b.rfind("photo-", 0), 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, game::PictureNameOf("https://example.org/a/photo.jpg?size=2"));
    EXPECT_EQ(game::PictureNameOf("http://host/").rfind("picture-", 0), 0u);
    EXPECT_EQ(game::PictureNameOf("file:///tmp/.hidden").rfind(".hidden-", 0), 0u);
}

TEST(PictureNames, DecodeTheEscapesOfTheFileName) {
    struct Case {
        const char* address;
        const char* name;  // the part before the hash
    };
    const Case cases[] = {
        {"file:///home/me/my%20photo.png", "my photo"},
        {"https://example.org/caf%C3%A9.jpg?x=%20", "caf\xc3\xa9"},
        {"https://example.org/100%25.png", "100%"},
        // An escaped separator or control character stays escaped, and so does a name that
        // would not be valid UTF-8 (it becomes a key of the preference store).
        {"https://example.org/a%2Fb.png", "a%2Fb"},
        {"https://example.org/tab%09.png", "tab%09"},
        {"https://example.org/latin%E9.png", "latin%E9"},
        {"https://example.org/bad%zz%2.png", "bad%zz%2"},
    };
    for (const Case& c : cases) {
        const std::string name = game::PictureNameOf(c.address);
        EXPECT_EQ(name.substr(0, name.size() - 9), c.name) << c.address;
    }
    // The hash still tells apart addresses that decode alike.
    EXPECT_NE(game::PictureNameOf("file:///a/my%20photo.png"),
              game::PictureNameOf("file:///a/my photo.png"));
}

TEST_F(DownloadFixture, PictureFromALocalServerIsCut) {
    server_.Route("/photo.png", LocalHttpServer::Response(PngBody(300, 200)));
    generator->imageScale = 0.5f;
    generator->CreateFromExternalImage(server_.Url("/photo.png"));
    FramesUntilDownloaded();
    ASSERT_TRUE(generator->puzzle);
    EXPECT_EQ(generator->GetSourceImage()->width(), 150);
    EXPECT_EQ(generator->GetSourceImage()->height(), 100);
    EXPECT_EQ(generator->puzzle->pieces.size(), 4u);
    // Scaled, it still carries the address's name into its save key.
    EXPECT_EQ(generator->puzzle->gameObject().name(),
              "Puzzle_" + game::PictureNameOf(server_.Url("/photo.png")) + "_2x2");
}

struct BadCase {
    const char* name;
    // Builds the address; may route the server or write a file.
    std::function<std::string(DownloadFixture&)> address;
    // A fragment the error text must hold.
    const char* reason;
};

class BadPictures : public DownloadFixture, public ::testing::WithParamInterface<BadCase> {
  public:
    using DownloadFixture::WriteFile;
    LocalHttpServer& server() { return server_; }
};

TEST_P(BadPictures, WarnAndMakeNoBoard) {
    const BadCase& c = GetParam();
    engine.prefs().SetString("Puzzle__2x2", "0,1");
    engine.prefs().SetString("Puzzle__2x2_Positions", "1;2;3");
    const std::string url = c.address(*this);

    platform::LogCapture log;
    generator->CreateFromExternalImage(url);
    FramesUntilDownloaded();

    EXPECT_FALSE(generator->puzzle);
    EXPECT_EQ(AnyBoardObject(), nullptr);
    EXPECT_EQ(generator->GetSourceImage()->width(), 1);
    ASSERT_EQ(log.entries().size(), 3u);
    EXPECT_EQ(log.entries()[0].level, platform::LogLevel::Warning);
    EXPECT_EQ(log.entries()[0].text, "Probably this is wrong external source: " + url);
    EXPECT_EQ(log.entries()[1].level, platform::LogLevel::Info);
    EXPECT_EQ(log.entries()[1].text, kReminder);
    EXPECT_EQ(log.entries()[2].level, platform::LogLevel::Info);
    EXPECT_NE(log.entries()[2].text.find(c.reason), std::string::npos) << log.entries()[2].text;
    EXPECT_EQ(engine.prefs().GetString("Puzzle__2x2"), "0,1");
    EXPECT_EQ(engine.prefs().GetString("Puzzle__2x2_Positions"), "1;2;3");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadPictures,
    ::testing::Values(
        BadCase{"NoAnswer",
                [](DownloadFixture&) {
                    return "http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) +
                           "/a.png";
                },
                ""},
        BadCase{"NotFound",
                [](DownloadFixture& f) {
                    return static_cast<BadPictures&>(f).server().Url("/missing.png");
                },
                "404"},
        BadCase{"NoSuchFile",
                [](DownloadFixture& f) {
                    return static_cast<BadPictures&>(f).WriteFile("x", "") + "_gone.png";
                },
                ""},
        BadCase{"NotAPicture",
                [](DownloadFixture& f) {
                    return static_cast<BadPictures&>(f).WriteFile("notes.png", "just some text");
                },
                ""},
        BadCase{"EmptyFile",
                [](DownloadFixture& f) {
                    return static_cast<BadPictures&>(f).WriteFile("empty.png", "");
                },
                ""},
        BadCase{"EmptyBody",
                [](DownloadFixture& f) {
                    auto& s = static_cast<BadPictures&>(f).server();
                    s.Route("/empty", LocalHttpServer::Response(""));
                    return s.Url("/empty");
                },
                ""},
        BadCase{"TruncatedPng",
                [](DownloadFixture& f) {
                    const std::string png = PngBody(200, 200);
                    return static_cast<BadPictures&>(f).WriteFile("cut.png",
                                                                  png.substr(0, png.size() / 2));
                },
                ""},
        BadCase{"TruncatedJpeg",
                [](DownloadFixture& f) {
                    return static_cast<BadPictures&>(f).WriteFile("cut.jpg", TruncatedJpeg());
                },
                ""},
        BadCase{"TooWide",
                [](DownloadFixture& f) {
                    return static_cast<BadPictures&>(f).WriteFile("wide.png",
                                                                  PngClaiming(20000, 100));
                },
                "20000 x 100"},
        BadCase{"TooManyPixels",
                [](DownloadFixture& f) {
                    auto& s = static_cast<BadPictures&>(f).server();
                    s.Route("/big.png", LocalHttpServer::Response(PngClaiming(12000, 9000)));
                    return s.Url("/big.png");
                },
                "12000 x 9000"},
        BadCase{"UnsupportedScheme", [](DownloadFixture&) { return "ftp://127.0.0.1/a.png"; },
                "unsupported address"},
        BadCase{"Folder",
                [](DownloadFixture& f) {
                    const std::string file = static_cast<BadPictures&>(f).WriteFile("f", "");
                    return file.substr(0, file.rfind('/'));
                },
                "names a folder"},
        BadCase{"JpegCutInItsPixels",
                [](DownloadFixture& f) {
                    const std::vector<uint8_t> jpeg =
                        testing_support::WriteJpeg(64, 64, [](int x, int y) {
                            return std::array<uint8_t, 4>{uint8_t(x * 4), uint8_t(y * 4), 9, 0};
                        });
                    return static_cast<BadPictures&>(f).WriteFile(
                        "cut2.jpg", Bytes(std::vector<uint8_t>(
                                        jpeg.begin(), jpeg.begin() + long(jpeg.size() * 7 / 10))));
                },
                "JPEG data is damaged"},
        BadCase{"DownloadTooLarge",
                [](DownloadFixture& f) {
                    auto& s = static_cast<BadPictures&>(f).server();
                    LocalHttpServer::Response r("abc");
                    r.declaredLength = "70000000";
                    s.Route("/huge.png", r);
                    return s.Url("/huge.png");
                },
                ""}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST_F(DownloadFixture, DestroyingTheGeneratorWhileDownloadingCancelsTheTransfer) {
    LocalHttpServer::Response stall("abc");
    stall.declaredLength = "1000";
    stall.holdMs = 20000;
    server_.Route("/stall.png", stall);
    generator->CreateFromExternalImage(server_.Url("/stall.png"));
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(generator->pendingDownloads(), 1);
    const auto start = std::chrono::steady_clock::now();
    engine.Destroy(&generator->gameObject());
    engine.Step(1.0f / 60.0f);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(AnyBoardObject(), nullptr);
}

// A response that sends its picture and then keeps the connection open for holdMs: the
// download ends only when the server closes it.
LocalHttpServer::Response Slow(const std::string& body, int holdMs) {
    LocalHttpServer::Response r(body);
    r.sendLength = false;
    r.holdMs = holdMs;
    return r;
}

int BoardCount(const platform::Engine& engine) {
    int boards = 0;
    for (const auto& o : engine.objects())
        boards += !o->destroyed() && o->name().rfind("Puzzle_", 0) == 0;
    return boards;
}

// Steps frames for the given real time, so a slow response has had every chance to arrive.
void FramesFor(platform::Engine& engine, std::chrono::milliseconds span) {
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) {
        engine.Step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

TEST_F(DownloadFixture, ANewerRequestCancelsTheDownloadUnderWay) {
    server_.Route("/slow.png", Slow(PngBody(200, 200), 400));
    const std::string slow = server_.Url("/slow.png");
    const std::string quick = WriteFile("b.png", PngBody(300, 200));

    // The slow one first, then a local file while it is still under way.
    generator->CreateFromExternalImage(slow);
    engine.Step(1.0f / 60.0f);
    generator->CreateFromExternalImage(quick);
    // The slow one is cancelled; the local file may even have arrived already.
    EXPECT_LE(generator->pendingDownloads(), 1);
    FramesUntilDownloaded();
    FramesFor(engine, std::chrono::milliseconds(700));
    EXPECT_EQ(BoardCount(engine), 1);
    ASSERT_TRUE(generator->puzzle);
    EXPECT_EQ(generator->puzzle->gameObject().name(),
              "Puzzle_" + game::PictureNameOf(quick) + "_2x2");

    // A picture cut at once supersedes a download just as well.
    generator->CreateFromExternalImage(slow);
    engine.Step(1.0f / 60.0f);
    game::PuzzleController* cut = generator->CreatePuzzleFromImage(Picture(200, 200, "now"));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(generator->pendingDownloads(), 0);
    FramesFor(engine, std::chrono::milliseconds(900));
    EXPECT_EQ(generator->puzzle.get(), cut);
    EXPECT_EQ(BoardCount(engine), 2);  // the earlier board is the front-end's to remove
    EXPECT_EQ(generator->GetSourceImage()->name(), "now");
}

}  // namespace
