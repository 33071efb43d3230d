// New picture files never replace one another, whether linked into place or, where the file
// system has no hard links (vfat, exFAT on a memory card), created exclusively.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/new_file.h"
#include "services/services_fixture.h"

namespace {

namespace fs = std::filesystem;
using platform::NewFileNaming;
using services_test::ScopedFolder;

std::vector<uint8_t> Bytes(std::string_view s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// directory_iterator gives entries in no set order, so they are sorted to be compared with a fixed
// list.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(NewFile, EachWayOfNamingNumbersTakenNamesAndLeavesNothingElse) {
    for (NewFileNaming naming : {NewFileNaming::Link, NewFileNaming::CreateExclusive}) {
        SCOPED_TRACE(naming == NewFileNaming::Link ? "link" : "exclusive create");
        // Made inside the loop, so each way of naming starts with no names taken; leftovers of the
        // first pass would push the second on to -4.
        ScopedFolder dir("newfile-naming");
        // Not created here: WriteNewFile makes the folder itself.
        const fs::path folder = dir.path / "Quillmere";
        std::vector<fs::path> written;
        for (const char* content : {"first", "second", "third"}) {
            std::string error;
            auto path = platform::WriteNewFile(folder, "07032024140509", ".png", Bytes(content),
                                               &error, naming);
            ASSERT_TRUE(path) << error;
            written.push_back(*path);
        }
        // The numbered names come first because '-' sorts before '.'. Comparing the whole list
        // also shows that no temporary file stayed behind.
        EXPECT_EQ(Names(folder),
                  (std::vector<std::string>{"07032024140509-2.png", "07032024140509-3.png",
                                            "07032024140509.png"}));
        // Each picture kept its own content: taking a later name did not write over an earlier
        // file.
        EXPECT_EQ(platform::ReadFile(written[0]), Bytes("first"));
        EXPECT_EQ(platform::ReadFile(written[1]), Bytes("second"));
        EXPECT_EQ(platform::ReadFile(written[2]), Bytes("third"));
    }
}

TEST(NewFile, AnExclusiveCreateNeverFollowsALinkInTheNamesPlace) {
    ScopedFolder dir("newfile-symlink");
    const fs::path outside = dir.path / "outside.png";
    ASSERT_TRUE(platform::WriteFileAtomic(outside, std::string_view("keep")));
    fs::create_symlink(outside, dir.path / "a.png");
    std::string error;
    // The link makes a.png a taken name, so the new picture goes to a-2.png. Opening a.png through
    // the link would have put "new" over the "keep" in outside.png.
    auto path = platform::WriteNewFile(dir.path, "a", ".png", Bytes("new"), &error,
                                       NewFileNaming::CreateExclusive);
    ASSERT_TRUE(path) << error;
    EXPECT_EQ(path->filename(), "a-2.png");
    EXPECT_EQ(platform::ReadFile(outside), Bytes("keep"));
}

}  // namespace
