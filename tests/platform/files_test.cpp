#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/files.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/jigsaw-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        SetDataRoot({});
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
    error.clear();
    EXPECT_FALSE(WriteFileAtomic(dir_ / "taken", std::string_view("x"), &error));
    EXPECT_FALSE(error.empty());
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir_)) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
    // A file where a folder should be.
    ASSERT_TRUE(WriteFileAtomic(dir_ / "plain", std::string_view("x")));
    EXPECT_FALSE(EnsureFolder(dir_ / "plain"));
    EXPECT_FALSE(WriteFileAtomic(dir_ / "plain" / "inner.txt", std::string_view("x")));
}

TEST_F(FilesTest, DataRootOverrideAndEnvironment) {
    SetDataRoot(dir_ / "root");
    EXPECT_EQ(PersistentDataPath(), dir_ / "root");
    SetDataRoot({});
    const char* old = std::getenv("JIGSAW_DATA_DIR");
    std::string saved = old != nullptr ? old : "";
    setenv("JIGSAW_DATA_DIR", (dir_ / "env").c_str(), 1);
    EXPECT_EQ(PersistentDataPath(), dir_ / "env");
    unsetenv("JIGSAW_DATA_DIR");
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string savedXdg = xdg != nullptr ? xdg : "";
    setenv("XDG_DATA_HOME", (dir_ / "xdg").c_str(), 1);
    EXPECT_EQ(PersistentDataPath(), dir_ / "xdg" / "jigsaw");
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
    SetDataPath({});
    EXPECT_EQ(DataPath().filename(), "assets");
}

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
