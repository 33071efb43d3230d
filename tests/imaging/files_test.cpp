/*
 * Checks saving and loading of textures against real files and a local HTTP server. Each test runs
 * in its own fixture, which creates a temporary folder, points the data root at it and silences
 * the log, then undoes all three. Saved pictures are read back through SDL_image, so the encoder
 * is not judged by its own decoder. Loads are checked for equal pixels on success, and for the
 * fallback texture plus a fixed sequence of log messages on failure.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "formats/png_encoder.h"
#include "imaging_helpers.h"
#include "platform/files.h"
#include "support/local_http_server.h"

namespace {

using namespace imaging_test;
using platform::LogLevel;
using testing_support::LocalHttpServer;

// Compared whole with the second logged message, so wording and spelling must match it exactly.
const char* const kReminder =
    "DON'T FORGET: the path should starts from 'http://'(for online image) or from "
    "'file://'(for local)";

class TextureFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id in the name keeps test processes running at the same time out of each
        // other's folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("jigsaw_imaging_files_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        platform::SetDataRoot(dir_);
        platform::Log::SetQuiet(true);
    }
    void TearDown() override {
        platform::Log::SetQuiet(false);
        platform::SetDataRoot({});
        std::filesystem::remove_all(dir_);
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its address is returned. Binary mode prevents newline translation of the
        // bytes.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return "file://" + (dir_ / name).string();
    }
    std::filesystem::path dir_;
};

TEST_F(TextureFiles, SaveAsPNGWritesAFileAnIndependentDecoderReads) {
    TexturePtr picture = RandomTexture(13, 6, 3);
    TextureUtility::SaveAsPNG(picture, "picture");
    const std::filesystem::path path = platform::PersistentDataPath() / "picture.png";
    ASSERT_TRUE(std::filesystem::exists(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // RGBA32 means the bytes R, G, B, A in memory on any byte order, which the indexing below
    // relies on. The conversion makes a new surface, so the loaded one can be freed at once.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(rgba->w, 13);
    ASSERT_EQ(rgba->h, 6);
    for (int y = 0; y < 6; ++y) {
        // The file's first row is the picture's top.
        const uint8_t* row = static_cast<uint8_t*>(rgba->pixels) + (5 - y) * rgba->pitch;
        for (int x = 0; x < 13; ++x) {
            Color32 p(row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]);
            EXPECT_EQ(p, At(picture, x, y));
        }
    }
    SDL_FreeSurface(rgba);
    // A regular file in the middle of the path makes it impossible to create the folder below it.
    Write("blocker", "a file where a folder would have to be");
    EXPECT_THROW(TextureUtility::SaveAsPNG(picture, "x", (dir_ / "blocker" / "no").string()),
                 std::runtime_error);
    EXPECT_THROW(TextureUtility::SaveAsPNG(nullptr, "x"), std::invalid_argument);
}

TEST_F(TextureFiles, LoadTextureFromAFileAndFromHttp) {
    TexturePtr picture = RandomTexture(9, 7, 4);
    TextureUtility::SaveAsPNG(picture, "local", dir_.string());
    platform::LogCapture log;
    TexturePtr fromFile =
        TextureUtility::LoadTexture("file://" + (dir_ / "local.png").string(), 2, 2);
    ASSERT_EQ(fromFile->width(), 9);
    EXPECT_EQ(fromFile->pixels32(), picture->pixels32());

    LocalHttpServer server;
    std::vector<uint8_t> png = platform::EncodePNG(*picture);
    server.Route("/local.png", LocalHttpServer::Response(std::string(png.begin(), png.end())));
    TexturePtr fromWeb = TextureUtility::LoadTexture(server.Url("/local.png"), 2, 2);
    EXPECT_EQ(fromWeb->pixels32(), picture->pixels32());
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(TextureFiles, FailedLoadsLogThreeMessagesAndReturnTheFallback) {
    LocalHttpServer server;
    server.Route("/text", LocalHttpServer::Response("not a picture at all"));
    std::vector<uint8_t> png = platform::EncodePNG(*RandomTexture(40, 40, 5));
    // The first third keeps the start of the PNG, so it fails later than a file that is no picture
    // at all.
    const std::string truncated(png.begin(), png.begin() + png.size() / 3);
    const std::string addresses[] = {
        server.Url("/missing.png"),
        "http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/a.png",
        server.Url("/text"),
        Write("empty.png", ""),
        Write("truncated.png", truncated),
        "file://" + (dir_ / "absent.png").string(),
        (dir_ / "no_scheme.png").string(),
    };
    for (const std::string& address : addresses) {
        platform::LogCapture log;
        TexturePtr fallback = TextureUtility::LoadTexture(address, 3, 5);
        ASSERT_NE(fallback, nullptr) << address;
        EXPECT_EQ(fallback->width(), 3);
        EXPECT_EQ(fallback->height(), 5);
        // Must stop the test on a wrong count, because the entries are indexed next.
        ASSERT_EQ(log.entries().size(), 3u) << address;
        EXPECT_EQ(log.entries()[0].level, LogLevel::Warning);
        EXPECT_EQ(log.entries()[0].text, "Probably this is wrong external source: " + address);
        EXPECT_EQ(log.entries()[1].level, LogLevel::Info);
        EXPECT_EQ(log.entries()[1].text, kReminder);
        EXPECT_EQ(log.entries()[2].level, LogLevel::Info);
        // The third message's wording is left open; it only has to say something.
        EXPECT_FALSE(log.entries()[2].text.empty()) << address;
    }
}

}  // namespace
