/*
 * Exercises the file helpers against real files, folders, pipes and links in a temporary folder
 * made afresh for each test. The tests cover atomic replacement, size-limited reads, moving
 * damaged files aside, and how the data and asset folders are chosen. Those folder choices depend
 * on process-wide overrides and environment variables, so a test that changes them has to put them
 * back before the next one runs.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/files.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/jigsaw-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // Drops an override a test may have left, which would otherwise point later tests at the
        // folder deleted below.
        SetDataRoot({});
        // With an error code, remove_all reports a failure instead of throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_F(FilesTest, AtomicWriteCreatesFoldersAndLeavesNoTemporary) {
    fs::path file = dir_ / "a" / "b" / "data.bin";
    std::vector<uint8_t> bytes = {0, 1, 2, 255, 0};
    ASSERT_TRUE(WriteFileAtomic(file, bytes));
    EXPECT_EQ(ReadFile(file), bytes);
    ASSERT_TRUE(WriteFileAtomic(file, std::string_view("replaced")));
    EXPECT_EQ(ReadTextFile(file), "replaced");
    // Counting the entries catches a temporary file left behind under whatever name the writer
    // gave it.
    int entries = 0;
    for (const auto& e : fs::directory_iterator(file.parent_path())) {
        ++entries;
        EXPECT_EQ(e.path().filename(), "data.bin");
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(FilesTest, FailuresGiveReasons) {
    std::string error;
    EXPECT_FALSE(ReadFile(dir_ / "missing", &error).has_value());
    EXPECT_FALSE(error.empty());
    // A folder where the file should be: the write fails and cleans up after itself.
    fs::create_directories(dir_ / "taken");
    // Cleared so that the message checked next must come from the write, not from the failed read
    // above.
    error.clear();
    EXPECT_FALSE(WriteFileAtomic(dir_ / "taken", std::string_view("x"), &error));
    EXPECT_FALSE(error.empty());
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir_)) {
        (void)e;
        ++entries;
    }
    // The one entry is "taken" itself; a second would be a leftover temporary.
    EXPECT_EQ(entries, 1);
    // A file where a folder should be.
    ASSERT_TRUE(WriteFileAtomic(dir_ / "plain", std::string_view("x")));
    EXPECT_FALSE(EnsureFolder(dir_ / "plain"));
    EXPECT_FALSE(WriteFileAtomic(dir_ / "plain" / "inner.txt", std::string_view("x")));
}

// Checks the order of precedence from the top down: the SetDataRoot override, then JIGSAW_DATA_DIR
// as it stands, then XDG_DATA_HOME with "jigsaw" appended. Each step removes the higher source
// first, or the lower one would never be consulted.
TEST_F(FilesTest, DataRootOverrideAndEnvironment) {
    SetDataRoot(dir_ / "root");
    EXPECT_EQ(PersistentDataPath(), dir_ / "root");
    SetDataRoot({});
    const char* old = std::getenv("JIGSAW_DATA_DIR");
    // Copied at once, because a later setenv or unsetenv may invalidate the pointer getenv
    // returned.
    std::string saved = old != nullptr ? old : "";
    setenv("JIGSAW_DATA_DIR", (dir_ / "env").c_str(), 1);
    EXPECT_EQ(PersistentDataPath(), dir_ / "env");
    unsetenv("JIGSAW_DATA_DIR");
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string savedXdg = xdg != nullptr ? xdg : "";
    setenv("XDG_DATA_HOME", (dir_ / "xdg").c_str(), 1);
    EXPECT_EQ(PersistentDataPath(), dir_ / "xdg" / "jigsaw");
    // A relative XDG_DATA_HOME is passed over, so the result is still an absolute path ending in
    // "jigsaw".
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(PersistentDataPath().filename(), "jigsaw");
    EXPECT_TRUE(PersistentDataPath().is_absolute());
    if (xdg != nullptr) {
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    if (old != nullptr)
        setenv("JIGSAW_DATA_DIR", saved.c_str(), 1);
}

TEST_F(FilesTest, DataPathIsTheAssetsFolderUnlessOverridden) {
    // Beside the test program, the build folder's assets are the source tree's.
    EXPECT_TRUE(fs::equivalent(DataPath(), fs::path(JIGSAW_SOURCE_DIR) / "assets"));
    SetDataPath(dir_);
    EXPECT_EQ(DataPath(), dir_);
    // An empty path brings the default back. TearDown resets only the data root, so this override
    // has to be cleared here.
    SetDataPath({});
    EXPECT_EQ(DataPath().filename(), "assets");
}

// Creates the candidate folders from lowest priority to highest, so each new one must win while
// the earlier ones still exist.
TEST_F(FilesTest, AssetsAreFoundBesideTheProgramThenInItsInstalledLayoutThenThePrefix) {
    const fs::path installed = dir_ / "prefix" / "share" / "jigsaw" / "assets";
    const fs::path bin = dir_ / "relocated" / "bin";
    fs::create_directories(bin);
    // Nothing beside the program: the install prefix's folder, even when it is missing.
    EXPECT_EQ(FindAssetFolder(bin, installed), installed);
    EXPECT_EQ(FindAssetFolder({}, installed), installed);
    // A copied install tree: its own share folder wins over the prefix.
    const fs::path relocated = dir_ / "relocated" / "share" / "jigsaw" / "assets";
    fs::create_directories(relocated);
    EXPECT_EQ(FindAssetFolder(bin, installed), relocated);
    // A build folder: assets right beside the program.
    fs::create_directories(bin / "assets");
    EXPECT_EQ(FindAssetFolder(bin, installed), bin / "assets");
    EXPECT_FALSE(ExecutableFolder().empty());
}

}  // namespace

namespace {

TEST_F(FilesTest, SmallFileReadsRefuseFoldersPipesAndLargeFiles) {
    fs::path file = dir_ / "small.bin";
    ASSERT_TRUE(WriteFileAtomic(file, std::string_view("12345")));
    // The limit is inclusive: five bytes pass with a limit of 5 and are refused with 4.
    EXPECT_EQ(ReadSmallFile(file, 5), (std::vector<uint8_t>{'1', '2', '3', '4', '5'}));
    std::string error;
    EXPECT_FALSE(ReadSmallFile(file, 4, &error));
    EXPECT_EQ(error, "it is larger than 4 bytes");
    EXPECT_FALSE(ReadSmallFile(dir_, 100, &error));
    EXPECT_EQ(error, "it is a folder");
    fs::path fifo = dir_ / "pipe";
    // Nobody opens the writing end, so a plain blocking open for reading would hang the test here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(ReadSmallFile(fifo, 100, &error));
    EXPECT_EQ(error, "it is not a regular file");
    EXPECT_FALSE(ReadSmallFile(dir_ / "missing", 100, &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(FilesTest, MovingAsideNeverReplacesAnEarlierCopy) {
    fs::path file = dir_ / "store.dat";
    std::vector<fs::path> kept;
    // Each pass recreates store.dat with its own number and moves it away, giving three copies
    // that hold "0", "1" and "2".
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(WriteFileAtomic(file, std::to_string(i)));
        auto aside = MoveAsideDamaged(file);
        ASSERT_TRUE(aside);
        // rfind with position 0 can match only at the start, so this tests the prefix.
        EXPECT_EQ(aside->filename().string().rfind("store.dat.damaged-", 0), 0u) << *aside;
        EXPECT_FALSE(fs::exists(file));
        kept.push_back(*aside);
    }
    // Within one second the names differ by a counter; each kept copy holds its own bytes.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ReadTextFile(kept[static_cast<size_t>(i)]), std::to_string(i));
    std::string error;
    EXPECT_FALSE(MoveAsideDamaged(dir_ / "missing", &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace

namespace {

// Outside files the game reads as pictures: each refusal is told apart, and none reads more
// than the limit or waits on a pipe or a device.
TEST_F(FilesTest, BoundedReadsRefuseHugeSpecialAndMissingFilesByKind) {
    using platform::FileRefusal;
    const fs::path sparse = dir_ / "sparse.png";
    {
        const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // off_t{20} keeps the shift out of int, which 20 << 30 would overflow. The size far
        // exceeds the 256 MB limit used below.
        ASSERT_EQ(::ftruncate(fd, off_t{20} << 30), 0);  // 20 GB, no blocks on disk
        ::close(fd);
    }
    const fs::path zero = dir_ / "zero.png";
    fs::create_symlink("/dev/zero", zero);
    const fs::path fifo = dir_ / "pipe.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path small = dir_ / "small.png";
    ASSERT_TRUE(WriteFileAtomic(small, std::string_view("1234567890")));
    struct Case {
        fs::path path;
        size_t limit;
        FileRefusal refusal;
    };
    // The two rows for the ten-byte file pin the boundary: a limit of 9 refuses it, 10 accepts it.
    const Case cases[] = {
        {sparse, size_t{256} << 20, FileRefusal::TooLarge},
        {zero, 100, FileRefusal::NotARegularFile},
        {fifo, 100, FileRefusal::NotARegularFile},
        {dir_, 100, FileRefusal::NotARegularFile},
        {dir_ / "missing.png", 100, FileRefusal::Missing},
        {small, 9, FileRefusal::TooLarge},
        {small, 10, FileRefusal::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.filename().string() + " within " + std::to_string(c.limit));
        // Starts at a value no case expects, so the call must set it every time, including to None
        // on success.
        FileRefusal refusal = FileRefusal::Cancelled;
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        auto bytes = platform::ReadBoundedFile(c.path, c.limit, &refusal, &error);
        // Turns a read that waits or runs through a huge file into a failure, provided it returns
        // at all.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(refusal, c.refusal) << error;
        EXPECT_EQ(bytes.has_value(), c.refusal == FileRefusal::None) << error;
    }
    // Set before the call, on a file well within the limit, so cancellation is the only reason
    // left to refuse it.
    std::atomic<bool> cancel{true};
    FileRefusal refusal = FileRefusal::None;
    EXPECT_FALSE(platform::ReadBoundedFile(small, 100, &refusal, nullptr, &cancel));
    EXPECT_EQ(refusal, FileRefusal::Cancelled);
}

}  // namespace
