// The thumbnail cache does not grow without end: entries of pictures that are gone, halves of
// entries and damaged ones go, and beyond its size the entries used longest ago.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "services/gallery/thumbnail_cache.h"
#include "formats/picture_codec.h"
#include "formats/png_encoder.h"
#include "support/test_pictures.h"

namespace {

namespace fs = std::filesystem;
using platform::Color32;

class ThumbnailCachePrune : public testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("jigsaw_thumbnail_prune_" + std::to_string(getpid()) + "_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "Pictures");
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path Picture(int i) const {
        return root_ / "Pictures" / ("p" + std::to_string(i) + ".png");
    }
    fs::path Cache() const { return root_ / "thumbnails"; }

    void WritePicture(int i) const {
        auto t = testing_support::MakeTexture(64, 48, [i](int x, int y) {
            return Color32(static_cast<uint8_t>(i * 40), static_cast<uint8_t>(x * 3 + y), 0, 255);
        });
        platform::SavePNGFile(Picture(i).string(), *t);
    }
    static fs::path NoteOf(fs::path entry) { return entry.replace_extension(".txt"); }
    // Makes the entry look as if written (and last used) that long ago.
    static void Age(const fs::path& entry, std::chrono::minutes ago) {
        const auto then = fs::file_time_type::clock::now() - ago;
        fs::last_write_time(entry, then);
        fs::last_write_time(NoteOf(entry), then);
    }
    size_t Entries() const {
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(Cache()))
            n += e.path().extension() == ".png";
        return n;
    }

    fs::path root_;
};

TEST_F(ThumbnailCachePrune, EntriesOfPicturesThatAreGoneAndHalfEntriesGo) {
    platform::ThumbnailCache cache(Cache(), 32);
    for (int i = 0; i < 4; ++i) {
        WritePicture(i);
        ASSERT_TRUE(cache.Get(Picture(i)));
        Age(cache.EntryPath(Picture(i)), std::chrono::minutes(10));
    }
    fs::remove(Picture(1));
    // A note without its picture, a picture without its note, a damaged note: of a crash or
    // of another copy of the game; a fresh half may still be being written and stays.
    fs::remove(cache.EntryPath(Picture(2)));
    fs::remove(NoteOf(cache.EntryPath(Picture(3))));
    const fs::path damaged = Cache() / "00000000000000aa.png";
    fs::copy_file(cache.EntryPath(Picture(0)), damaged);
    std::ofstream(NoteOf(damaged)) << "not a note";
    Age(damaged, std::chrono::minutes(10));
    const fs::path fresh = Cache() / "00000000000000bb.png";
    fs::copy_file(cache.EntryPath(Picture(0)), fresh);
    const fs::path unfinished = Cache() / "00000000000000cc.png.tmp-1-2";
    std::ofstream(unfinished) << "half";
    const fs::path foreign = Cache() / "README";
    std::ofstream(foreign) << "not ours";

    EXPECT_EQ(cache.Prune(), 4);
    EXPECT_TRUE(fs::exists(cache.EntryPath(Picture(0))));
    EXPECT_TRUE(fs::exists(NoteOf(cache.EntryPath(Picture(0)))));
    EXPECT_FALSE(fs::exists(NoteOf(cache.EntryPath(Picture(1)))));
    EXPECT_FALSE(fs::exists(cache.EntryPath(Picture(1))));
    EXPECT_FALSE(fs::exists(NoteOf(cache.EntryPath(Picture(2)))));
    EXPECT_FALSE(fs::exists(cache.EntryPath(Picture(3))));
    EXPECT_FALSE(fs::exists(damaged));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_FALSE(fs::exists(unfinished));
    EXPECT_TRUE(fs::exists(foreign));
    // What stays still serves.
    EXPECT_FALSE(cache.Get(Picture(0)).made);
}

TEST_F(ThumbnailCachePrune, BeyondItsSizeTheEntriesUsedLongestAgoGo) {
    platform::ThumbnailCache cache(Cache(), 32);
    uintmax_t one = 0;
    for (int i = 0; i < 6; ++i) {
        WritePicture(i);
        ASSERT_TRUE(cache.Get(Picture(i)));
        const fs::path entry = cache.EntryPath(Picture(i));
        one = std::max(one, fs::file_size(entry) + fs::file_size(NoteOf(entry)));
        Age(entry, std::chrono::minutes(60 - i));  // 0 is the oldest
    }
    // Picture 0 is shown again: that counts as a use.
    ASSERT_FALSE(cache.Get(Picture(0)).made);
    EXPECT_EQ(cache.Prune(3 * one), 3);
    EXPECT_EQ(Entries(), 3u);
    EXPECT_TRUE(fs::exists(cache.EntryPath(Picture(0))));
    EXPECT_FALSE(fs::exists(cache.EntryPath(Picture(1))));
    EXPECT_FALSE(fs::exists(cache.EntryPath(Picture(2))));
    EXPECT_FALSE(fs::exists(cache.EntryPath(Picture(3))));
    EXPECT_TRUE(fs::exists(cache.EntryPath(Picture(5))));
    // Within the size nothing more goes, and a missing folder is no error.
    EXPECT_EQ(cache.Prune(3 * one), 0);
    EXPECT_EQ(platform::ThumbnailCache(root_ / "none").Prune(), 0);
}

}  // namespace
