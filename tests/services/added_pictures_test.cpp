// The game's store of pictures the player added: names made safe for a file, the checks a
// picture file passes, and a name already taken never losing the picture there.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/file_reads.h"
#include "core/texture.h"
#include "formats/png_encoder.h"
#include "services/picker/added_pictures.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

// Each row pairs a name as given with the name kept. Folders are dropped with either kind of
// slash, characters such as ':' '*' and '?' each become '_', and a name with nothing usable left
// becomes "picture". The long ASCII row keeps its extension whole: 75 letters and the 5 bytes of
// ".jpeg" make exactly 80.
TEST(AddedPictureName, MadeSafeForAFile) {
    const struct {
        std::string given, kept;
    } cases[] = {
        {"holiday.jpg", "holiday.jpg"},
        {"C:\\Users\\me\\Beach day.png", "Beach day.png"},
        {"/storage/emulated/0/DCIM/IMG_0001.JPG", "IMG_0001.JPG"},
        {"a:b*c?.webp", "a_b_c_.webp"},
        {"", "picture"},
        {"..", "picture"},
        {"/", "picture"},
        {"Füße.png", "Füße.png"},
        {std::string(100, 'x') + ".jpeg", std::string(75, 'x') + ".jpeg"},
        // Cut at 80 bytes, never inside a character of two bytes.
        {std::string(1, 'x') +
             [] {
                 std::string s;
                 for (int i = 0; i < 50; ++i)
                     s += "\xC3\xBC";
                 return s;
             }() +
             ".png",
         std::string(1, 'x') +
             [] {
                 // The 4 bytes of ".png" leave 76 for the stem. The leading x and 37 two-byte
                 // characters take 75, and a 38th would end at byte 77, so the name stops at 79
                 // bytes rather than splitting it.
                 std::string s;
                 for (int i = 0; i < 37; ++i)
                     s += "\xC3\xBC";
                 return s;
             }() +
             ".png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddedPictureName(c.given), c.kept) << c.given;
}

// Gives each test a fresh folder of its own. dir_ is a child of it that is never created here, so
// the tests also rely on KeepAddedPicture making its folder.
class AddedPictures : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/jigsaw-added-XXXXXX";
        // mkdtemp writes the real name over the X's, so the pattern has to be a writable array and
        // is read only after this call.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = fs::path(pattern) / "added";
    }
    void TearDown() override { fs::remove_all(dir_.parent_path()); }

    // The shade goes into the red channel alone, so two pictures of one size can still differ in
    // their bytes.
    static std::vector<uint8_t> Png(int width, int height, uint8_t shade) {
        Texture picture(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.SetPixel(x, y, Color(static_cast<float>(shade) / 255.0f, 0.2f, 0.4f, 1.0f));
        return EncodePNG(picture);
    }

    fs::path dir_;
};

TEST_F(AddedPictures, APictureIsKeptAndTheSameOneAgainIsTheFileThere) {
    const std::vector<uint8_t> png = Png(8, 6, 10);
    const KeptPicture first = KeepAddedPicture(png, "beach.png", dir_);
    ASSERT_TRUE(first) << first.error;
    EXPECT_EQ(first.file, dir_ / "beach.png");
    // Comparing the whole file with the bytes handed in shows that the picture is stored as given,
    // not encoded anew. The 1 MiB limit is far above what an 8 x 6 PNG needs.
    EXPECT_EQ(ReadSmallFile(first.file, 1 << 20), png);
    const KeptPicture again = KeepAddedPicture(png, "beach.png", dir_);
    ASSERT_TRUE(again);
    EXPECT_EQ(again.file, first.file);
    // One entry in the folder rules out a numbered copy as well as a leftover temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// The pictures share name and size and differ only in shade, 10 against 200, so content has to
// decide. The number goes before the extension, and the first file must still hold its own bytes.
TEST_F(AddedPictures, AnotherPictureOfATakenNameIsNumbered) {
    const std::vector<uint8_t> one = Png(8, 6, 10);
    const std::vector<uint8_t> two = Png(8, 6, 200);
    ASSERT_TRUE(KeepAddedPicture(one, "beach.png", dir_));
    const KeptPicture second = KeepAddedPicture(two, "beach.png", dir_);
    ASSERT_TRUE(second) << second.error;
    EXPECT_EQ(second.file, dir_ / "beach-1.png");
    EXPECT_EQ(ReadSmallFile(dir_ / "beach.png", 1 << 20), one);
    EXPECT_EQ(ReadSmallFile(second.file, 1 << 20), two);
}

TEST_F(AddedPictures, WhatIsNoUsablePictureIsRefusedAndNothingWritten) {
    std::vector<uint8_t> huge = Png(8, 6, 10);
    // The header states 20000 x 20000: past the decoder's side limit.
    const uint8_t side[4] = {0x00, 0x00, 0x4E, 0x20};
    // In a PNG the width is at bytes 16 to 19 and the height at 20 to 23, high byte first. The
    // header's checksum isn't recomputed, yet the expected answer is TooLarge, so the size has to
    // be judged before a checksum mismatch is reported.
    std::copy(side, side + 4, huge.begin() + 16);
    std::copy(side, side + 4, huge.begin() + 20);
    std::vector<uint8_t> cutShort = Png(8, 6, 10);
    // Twenty bytes keep the signature and the width but end before the height. The data is still
    // recognisable as PNG, which is why Damaged is expected and not NotAPicture.
    cutShort.resize(20);
    const std::string text = "not a picture at all";
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        PictureProblem problem;
    } cases[] = {
        {"text", std::vector<uint8_t>(text.begin(), text.end()), PictureProblem::NotAPicture},
        {"nothing", {}, PictureProblem::NotAPicture},
        {"a PNG header cut short", cutShort, PictureProblem::Damaged},
        {"too many pixels", huge, PictureProblem::TooLarge},
    };
    for (const auto& c : cases) {
        const KeptPicture kept = KeepAddedPicture(c.bytes, "x.png", dir_);
        EXPECT_FALSE(kept) << c.what;
        EXPECT_EQ(kept.problem, c.problem) << c.what;
        EXPECT_FALSE(kept.error.empty()) << c.what;
    }
    EXPECT_FALSE(fs::exists(dir_ / "x.png"));
}

}  // namespace
