// The files behind the picture library: the scan of a Pictures folder (pictures in it and in
// its albums, everything else left out), the thumbnail cache (made once, read back while the
// picture stays the same, made again when it changes) and the worker that fills it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "services/gallery/picture_scan.h"
#include "services/gallery/thumbnail_cache.h"
#include "services/gallery/thumbnail_worker.h"
#include "formats/picture_codec.h"
#include "support/hostile_files.h"
#include "formats/png_encoder.h"
#include "support/test_pictures.h"

namespace {

namespace fs = std::filesystem;
using platform::Color32;

class PictureLibraryFiles : public testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("jigsaw_library_files_" + std::to_string(getpid()) + "_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "Pictures");
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path Pictures() const { return root_ / "Pictures"; }
    fs::path Cache() const { return root_ / "thumbnails"; }

    static void WritePicture(const fs::path& path, int w, int h, uint8_t red) {
        fs::create_directories(path.parent_path());
        auto t = testing_support::MakeTexture(
            w, h, [red](int x, int) { return Color32(red, static_cast<uint8_t>(x), 0, 255); });
        platform::SavePNGFile(path.string(), *t);
    }
    static void WriteText(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path root_;
};

TEST_F(PictureLibraryFiles, ScanKeepsPicturesOfTheFolderAndItsAlbumsAndLeavesTheRestOut) {
    WritePicture(Pictures() / "b_harbour.png", 40, 30, 10);
    WritePicture(Pictures() / "A_field.PNG", 40, 30, 20);
    WriteText(Pictures() / "broken.jpg", "not a jpeg at all");
    WriteText(Pictures() / "notes.txt", "shopping list");
    WriteText(Pictures() / "archive.zip", "PK");
    WritePicture(Pictures() / ".hidden.png", 10, 10, 30);
    WritePicture(Pictures() / "Holiday" / "beach.png", 40, 30, 40);
    WritePicture(Pictures() / "Holiday" / "Deeper" / "too_deep.png", 40, 30, 50);
    fs::create_directories(Pictures() / "folder.png");  // a folder with a picture's name

    std::string error;
    const std::vector<fs::path> found = platform::ScanPictureFolder(Pictures(), 500, &error);
    EXPECT_TRUE(error.empty()) << error;
    std::vector<std::string> names;
    for (const fs::path& p : found)
        names.push_back(fs::relative(p, Pictures()).string());
    EXPECT_EQ(names, (std::vector<std::string>{"A_field.PNG", "b_harbour.png", "broken.jpg",
                                               "Holiday/beach.png"}));

    // The broken file is listed; making its thumbnail says why it can't be used.
    platform::ThumbnailCache cache(Cache());
    const platform::Thumbnail broken = cache.Get(Pictures() / "broken.jpg");
    EXPECT_FALSE(broken);
    EXPECT_FALSE(broken.error.empty());
    EXPECT_TRUE(cache.Get(Pictures() / "A_field.PNG"));

    EXPECT_EQ(platform::ScanPictureFolder(Pictures(), 2).size(), 2u);
}

// A hostile folder: more pictures than are listed, links that loop or lead back, a name that
// is not UTF-8, an album that cannot be read, a pipe and a device named as pictures. The scan
// ends, lists only regular files, and counts every picture so the library can say how many
// it left out.
TEST_F(PictureLibraryFiles, ScanOfAHostileFolderEndsAndCountsWhatItLeavesOut) {
    for (int i = 0; i < 30; ++i)
        WriteText(Pictures() / ("p" + std::to_string(100 + i) + ".png"), "x");
    WriteText(Pictures() / "Album" / "a.png", "x");
    fs::create_directory_symlink(Pictures() / "loop", Pictures() / "loop");
    fs::create_directory_symlink(Pictures() / "Album", Pictures() / "Album" / "again");
    fs::create_symlink(Pictures() / "nowhere", Pictures() / "dangling.png");
    WriteText(Pictures() / "odd\xff\xfe.png", "x");
    fs::create_symlink("/dev/zero", Pictures() / "zero.png");
    ASSERT_EQ(::mkfifo((Pictures() / "pipe.png").c_str(), 0600), 0);
    fs::create_directories(Pictures() / "Locked");
    WriteText(Pictures() / "Locked" / "hidden_away.png", "x");
    fs::permissions(Pictures() / "Locked", fs::perms::none);
    const bool lockHolds = ::geteuid() != 0;  // root reads it anyway

    size_t found = 0;
    std::string error;
    const std::vector<fs::path> listed =
        platform::ScanPictureFolder(Pictures(), 10, &error, &found);
    fs::permissions(Pictures() / "Locked", fs::perms::owner_all);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(listed.size(), 10u);
    // 30 + the odd name in the folder, one in the album, and the locked one when readable.
    EXPECT_EQ(found, lockHolds ? 32u : 33u);
    for (const fs::path& p : listed)
        EXPECT_TRUE(fs::is_regular_file(p)) << p;

    std::vector<fs::path> all = platform::ScanPictureFolder(Pictures(), 1000, &error, &found);
    EXPECT_EQ(all.size(), found);
    for (const char* name : {"zero.png", "pipe.png", "dangling.png"})
        EXPECT_EQ(std::count(all.begin(), all.end(), Pictures() / name), 0) << name;
    EXPECT_EQ(std::count(all.begin(), all.end(), Pictures() / "odd\xff\xfe.png"), 1);
}

TEST_F(PictureLibraryFiles, ScanOfAMissingFolderGivesNoneAndSaysWhy) {
    std::string error;
    EXPECT_TRUE(platform::ScanPictureFolder(root_ / "nowhere", 500, &error).empty());
    EXPECT_NE(error.find("nowhere"), std::string::npos) << error;
}

TEST_F(PictureLibraryFiles, ThumbnailIsMadeOnceAndMadeAgainWhenThePictureChanges) {
    const fs::path picture = Pictures() / "lake.png";
    WritePicture(picture, 800, 400, 200);
    platform::ThumbnailCache cache(Cache(), 100);

    const platform::Thumbnail first = cache.Get(picture);
    ASSERT_TRUE(first) << first.error;
    EXPECT_TRUE(first.made);
    EXPECT_EQ(first.texture->width(), 100);
    EXPECT_EQ(first.texture->height(), 50);
    EXPECT_EQ(first.pictureWidth, 800);
    EXPECT_EQ(first.pictureHeight, 400);
    EXPECT_TRUE(fs::exists(cache.EntryPath(picture)));

    // A second cache on the same folder (the next run) reads it back.
    const platform::Thumbnail again = platform::ThumbnailCache(Cache(), 100).Get(picture);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again.made);
    EXPECT_EQ(again.pictureWidth, 800);
    EXPECT_EQ(again.texture->pixels32(), first.texture->pixels32());

    // Another picture under the same name, of another size: made again, with the new size.
    WritePicture(picture, 300, 600, 20);
    const platform::Thumbnail changed = cache.Get(picture);
    ASSERT_TRUE(changed);
    EXPECT_TRUE(changed.made);
    EXPECT_EQ(changed.pictureWidth, 300);
    EXPECT_EQ(changed.texture->width(), 50);
    EXPECT_EQ(changed.texture->height(), 100);

    // Same size, newer change time: made again too.
    fs::last_write_time(picture, fs::last_write_time(picture) + std::chrono::seconds(5));
    EXPECT_TRUE(cache.Get(picture).made);
    EXPECT_FALSE(cache.Get(picture).made);
}

TEST_F(PictureLibraryFiles, DamagedCacheEntryIsMadeAgain) {
    const fs::path picture = Pictures() / "road.png";
    WritePicture(picture, 64, 64, 90);
    platform::ThumbnailCache cache(Cache(), 32);
    ASSERT_TRUE(cache.Get(picture).made);
    WriteText(cache.EntryPath(picture), "garbage");
    const platform::Thumbnail remade = cache.Get(picture);
    ASSERT_TRUE(remade);
    EXPECT_TRUE(remade.made);
    fs::path note = cache.EntryPath(picture);
    note.replace_extension(".txt");
    WriteText(note, "\n\n\n");
    EXPECT_TRUE(cache.Get(picture).made);
    EXPECT_FALSE(cache.Get(picture).made);
}

TEST_F(PictureLibraryFiles, NoteReadsBackAndRefusesWhatIsNotOne) {
    platform::ThumbnailNote note;
    note.path = "/home/me/Pictures/lake.png";
    note.stamp = {482113, 1735000000123456789};
    note.width = 1024;
    note.height = 768;
    platform::ThumbnailNote read;
    ASSERT_TRUE(platform::ParseThumbnailNote(platform::WriteThumbnailNote(note), read));
    EXPECT_EQ(read.path, note.path);
    EXPECT_EQ(read.stamp, note.stamp);
    EXPECT_EQ(read.width, 1024);
    EXPECT_EQ(read.height, 768);
    for (const char* bad :
         {"", "/a\n1\n2\n3\n", "/a\n1\n2\n3\n4", "/a\n1\nx\n3\n4\n", "/a\n1\n2\n0\n4\n",
          "\n1\n2\n3\n4\n", "/a\n1\n2\n3\n4\nmore\n", "/a\n-1\n2\n3\n4\n"}) {
        EXPECT_FALSE(platform::ParseThumbnailNote(bad, read)) << bad;
    }
}

TEST_F(PictureLibraryFiles, ShrinkAveragesThePixelsEachThumbnailPixelCovers) {
    auto checker = testing_support::MakeTexture(4, 2, [](int x, int) {
        return x % 2 ? Color32(255, 255, 255, 255) : Color32(0, 0, 0, 255);
    });
    const platform::TexturePtr small = platform::ShrinkToFit(*checker, 2);
    ASSERT_EQ(small->width(), 2);
    ASSERT_EQ(small->height(), 1);
    EXPECT_NEAR(small->GetPixel32(0, 0).r, 127, 1);
    EXPECT_NEAR(small->GetPixel32(1, 0).g, 127, 1);
}

TEST_F(PictureLibraryFiles, WorkerHandsBackEveryPictureOnce) {
    WritePicture(Pictures() / "one.png", 120, 90, 1);
    WriteText(Pictures() / "two.png", "broken");
    WritePicture(Pictures() / "three.png", 90, 120, 3);
    platform::ThumbnailWorker worker(platform::ThumbnailCache(Cache(), 48));
    worker.Request(1, Pictures() / "one.png");
    worker.Request(2, Pictures() / "two.png");
    worker.Request(3, Pictures() / "three.png");
    std::vector<platform::ThumbnailResult> got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.size() < 3 && std::chrono::steady_clock::now() < deadline) {
        for (auto& r : worker.TakeFinished())
            got.push_back(std::move(r));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Made side by side: they come back as they finish.
    std::sort(got.begin(), got.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].id, 1);
    EXPECT_TRUE(got[0].thumbnail);
    EXPECT_EQ(got[1].id, 2);
    EXPECT_FALSE(got[1].thumbnail);
    EXPECT_EQ(got[1].thumbnail.problem, platform::PictureProblem::NotAPicture);
    EXPECT_EQ(got[2].id, 3);
    EXPECT_EQ(got[2].thumbnail.texture->height(), 48);
    EXPECT_EQ(got[2].thumbnail.pictureWidth, 90);
    EXPECT_EQ(got[2].thumbnail.pictureHeight, 120);
    EXPECT_EQ(worker.outstanding(), 0);
}

// One picture that takes long (a huge file, a disk that stopped answering) holds up no other,
// and the library can be left while it is still under way.
TEST_F(PictureLibraryFiles, ASlowPictureBlocksNoOtherAndLeavingDoesNotWaitForIt) {
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    auto gate = std::make_shared<Gate>();
    auto make = [gate](const fs::path& picture) {
        if (picture.filename() == "slow.png") {
            std::unique_lock lock(gate->mutex);
            gate->opened.wait(lock, [&] { return gate->open; });
        }
        platform::Thumbnail t;
        t.texture = std::make_shared<platform::Texture>(4, 4, false);
        return t;
    };
    auto worker = std::make_unique<platform::ThumbnailWorker>(make, 2);
    worker->Request(0, "slow.png");
    for (int i = 1; i <= 5; ++i)
        worker->Request(i, "quick" + std::to_string(i) + ".png");
    std::vector<int> done;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (done.size() < 5 && std::chrono::steady_clock::now() < deadline) {
        for (auto& r : worker->TakeFinished())
            done.push_back(r.id);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::sort(done.begin(), done.end());
    EXPECT_EQ(done, (std::vector<int>{1, 2, 3, 4, 5}));
    const auto start = std::chrono::steady_clock::now();
    worker.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(platform::ThumbnailWorker::kStopWaitMs + 1000));
    {
        std::lock_guard lock(gate->mutex);
        gate->open = true;
    }
    gate->opened.notify_all();
}

// The thumbnails of a 20 GB sparse file and of a pipe are refused at once, by kind.
TEST_F(PictureLibraryFiles, HugeFilesAndPipesGiveNoThumbnailAndSayWhy) {
    ASSERT_TRUE(testing_support::MakeSparseFile(Pictures() / "huge.jpg", off_t{20} << 30));
    ASSERT_EQ(::mkfifo((Pictures() / "pipe.png").c_str(), 0600), 0);
    const platform::ThumbnailCache cache(Cache(), 48);
    platform::Thumbnail huge, pipe;
    EXPECT_TRUE(testing_support::RunReleasingPipe(Pictures() / "pipe.png", [&] {
        huge = cache.Get(Pictures() / "huge.jpg");
        pipe = cache.Get(Pictures() / "pipe.png");
    }));
    EXPECT_EQ(huge.problem, platform::PictureProblem::TooLarge) << huge.error;
    EXPECT_EQ(pipe.problem, platform::PictureProblem::NotARegularFile) << pipe.error;
}

TEST_F(PictureLibraryFiles, WorkerGoneWithPicturesStillAskedForStopsCleanly) {
    for (int i = 0; i < 20; ++i)
        WritePicture(Pictures() / ("p" + std::to_string(i) + ".png"), 200, 200, 5);
    {
        platform::ThumbnailWorker worker(platform::ThumbnailCache(Cache(), 48));
        for (int i = 0; i < 20; ++i)
            worker.Request(i, Pictures() / ("p" + std::to_string(i) + ".png"));
    }
    // Whatever the worker finished before it went is whole: every thumbnail it stored reads
    // back from the cache as it was made, and it left nothing half-written beside them.
    platform::ThumbnailCache cache(Cache(), 48);
    int stored = 0;
    for (int i = 0; i < 20; ++i) {
        const fs::path picture = Pictures() / ("p" + std::to_string(i) + ".png");
        if (!fs::exists(cache.EntryPath(picture)))
            continue;
        ++stored;
        const platform::Thumbnail kept = cache.Get(picture);
        ASSERT_TRUE(kept) << picture << ": " << kept.error;
        EXPECT_FALSE(kept.made) << picture << " was stored damaged and made again";
        EXPECT_EQ(kept.texture->width(), 48);
    }
    size_t files = 0;
    if (fs::exists(Cache())) {
        for (const auto& entry : fs::directory_iterator(Cache())) {
            const std::string ext = entry.path().extension().string();
            EXPECT_TRUE(ext == ".png" || ext == ".txt") << entry.path();
            ++files;
        }
    }
    EXPECT_EQ(files, static_cast<size_t>(2 * stored));
}

}  // namespace
