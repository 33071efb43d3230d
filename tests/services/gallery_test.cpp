// The desktop gallery: which Pictures folder, album folders in it, and pictures that never
// replace one another.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "platform/files.h"
#include "platform/new_file.h"
#include "services/gallery/folder_gallery.h"
#include "services/services_fixture.h"
#include "services/user_folders/pictures_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::ParsePicturesDir;
using services_test::ScopedFolder;

std::vector<uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

// A file that cannot be read comes back as "<missing>", so a comparison fails with a readable text
// and no empty optional is dereferenced.
std::string Read(const fs::path& p) {
    auto text = platform::ReadTextFile(p);
    return text ? *text : std::string("<missing>");
}

// The home folder is passed in, so the table does not depend on the environment. A leading $HOME
// becomes /home/ada, quotes and blanks around the value are dropped, and an escaped quote becomes
// a plain one.
TEST(PicturesFolder, UserDirsSettingTable) {
    const fs::path home = "/home/ada";
    struct Case {
        const char* text;
        const char* expected;  // nullptr: no usable setting
    };
    const Case cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/ada/Pictures"},
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "/home/ada/Bilder"},
        {"XDG_PICTURES_DIR=\"/srv/photos\"", "/srv/photos"},
        {"  XDG_PICTURES_DIR = \"$HOME/My Pictures\"\r\n", "/home/ada/My Pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/Quote\\\"d\"", "/home/ada/Quote\"d"},
        {"XDG_PICTURES_DIR=$HOME/Bare", "/home/ada/Bare"},
        // The last assignment wins.
        {"XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"", "/home/ada/B"},
        // "$HOME" alone switches the folder off; relative paths are not allowed.
        {"XDG_PICTURES_DIR=\"$HOME\"", nullptr},
        {"XDG_PICTURES_DIR=\"$HOME/\"", nullptr},
        {"XDG_PICTURES_DIR=\"Pictures\"", nullptr},
        {"XDG_PICTURES_DIRX=\"$HOME/X\"", nullptr},
        {"XDG_VIDEOS_DIR=\"$HOME/Videos\"", nullptr},
        {"", nullptr},
        {"XDG_PICTURES_DIR", nullptr},
    };
    for (const Case& c : cases) {
        auto got = ParsePicturesDir(c.text, home);
        if (c.expected) {
            ASSERT_TRUE(got) << c.text;
            EXPECT_EQ(*got, fs::path(c.expected)) << c.text;
        } else {
            EXPECT_FALSE(got) << c.text << " gave " << got->string();
        }
    }
    // A NUL byte inside the value makes it unusable.
    EXPECT_FALSE(ParsePicturesDir(std::string_view("XDG_PICTURES_DIR=\"/a\0b\"", 24), home));
}

// Sets an environment variable for the test's length.
struct ScopedEnv {
    // The old value is copied before setenv runs, since the pointer from getenv may not outlive
    // the change.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    // A variable that was unset before is removed again, since an empty value is not the same as
    // none.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PicturesFolder, OverrideThenUserDirsThenHomePictures) {
    ScopedFolder dir("pictures");
    // HOME and XDG_CONFIG_HOME both point below the temporary folder, so the settings of whoever
    // runs the test play no part.
    ScopedEnv home("HOME", (dir.path / "home").string());
    ScopedEnv config("XDG_CONFIG_HOME", (dir.path / "config").string());
    EXPECT_EQ(platform::PicturesFolder(), dir.path / "home" / "Pictures");
    ASSERT_TRUE(platform::WriteFileAtomic(dir.path / "config" / "user-dirs.dirs",
                                          std::string_view("XDG_PICTURES_DIR=\"$HOME/Fotos\"\n")));
    // The same call now gives Fotos: the settings file is looked at anew, not remembered from the
    // first call.
    EXPECT_EQ(platform::PicturesFolder(), dir.path / "home" / "Fotos");
    // A folder given by the caller wins over the settings file, which still names Fotos.
    EXPECT_EQ(platform::PicturesFolder("/tmp/given"), fs::path("/tmp/given"));
}

TEST(FolderGallery, CopiesIntoTheAlbumFolder) {
    ScopedFolder dir("gallery");
    const fs::path source = dir.path / "data" / "Quillmere07032024140509.png";
    ASSERT_TRUE(platform::WriteFileAtomic(source, std::string_view("picture one")));
    platform::FolderGallery gallery(dir.path / "Pictures");
    platform::GalleryResult heard;
    int calls = 0;
    // The album and the file name in it are given apart from the source path, so the Quillmere
    // prefix of the source's own name does not reach the saved copy.
    gallery.SaveImageFile(source, "Quillmere", "07032024140509.png",
                          [&](const platform::GalleryResult& r) {
                              heard = r;
                              ++calls;
                          });
    // Checked straight after the call: this gallery answers before SaveImageFile returns, and
    // once.
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(heard.ok) << heard.error;
    EXPECT_EQ(heard.savedPath, dir.path / "Pictures" / "Quillmere" / "07032024140509.png");
    EXPECT_EQ(Read(heard.savedPath), "picture one");
    // The local file stays.
    EXPECT_EQ(Read(source), "picture one");
}

TEST(FolderGallery, ATakenNameIsNumberedNotReplaced) {
    ScopedFolder dir("gallery");
    platform::FolderGallery gallery(dir.path / "Pictures");
    const fs::path a = dir.path / "a.png", b = dir.path / "b.png", c = dir.path / "c.png";
    ASSERT_TRUE(platform::WriteFileAtomic(a, std::string_view("first")));
    ASSERT_TRUE(platform::WriteFileAtomic(b, std::string_view("second")));
    ASSERT_TRUE(platform::WriteFileAtomic(c, std::string_view("third")));
    // Three different pictures ask for one name. The first gets it as it is; the next two get -2
    // and -3 put before the extension.
    auto r1 = gallery.Copy(a, "Brindlewick", "07032024140509.png");
    auto r2 = gallery.Copy(b, "Brindlewick", "07032024140509.png");
    auto r3 = gallery.Copy(c, "Brindlewick", "07032024140509.png");
    ASSERT_TRUE(r1.ok && r2.ok && r3.ok);
    const fs::path album = dir.path / "Pictures" / "Brindlewick";
    EXPECT_EQ(Read(album / "07032024140509.png"), "first");
    EXPECT_EQ(Read(album / "07032024140509-2.png"), "second");
    EXPECT_EQ(Read(album / "07032024140509-3.png"), "third");
    EXPECT_EQ(r3.savedPath, album / "07032024140509-3.png");
    // No temporary files are left beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(album), fs::directory_iterator()), 3);
}

TEST(FolderGallery, RefusesWhatItCannotDo) {
    ScopedFolder dir("gallery");
    const fs::path source = dir.path / "p.png";
    ASSERT_TRUE(platform::WriteFileAtomic(source, std::string_view("p")));
    platform::FolderGallery gallery(dir.path / "Pictures");
    struct Case {
        fs::path file;
        std::string album, name;
    };
    // An empty album or name is refused as well as one that climbs out with "..", and each refusal
    // has to come with an error text.
    const Case cases[] = {
        {dir.path / "missing.png", "Quillmere", "x.png"},  // no such file
        {source, "../outside", "x.png"},                   // album leaving the folder
        {source, "..", "x.png"},
        {source, "", "x.png"},
        {source, "Quillmere", "../x.png"},
        {source, "Quillmere", ""},
    };
    for (const Case& c : cases) {
        auto r = gallery.Copy(c.file, c.album, c.name);
        EXPECT_FALSE(r.ok) << c.album << " / " << c.name;
        EXPECT_FALSE(r.error.empty());
    }
    // From Pictures, "../outside" leads to outside in dir and ".." to dir itself, so these are the
    // places where an escaped copy would turn up.
    EXPECT_FALSE(fs::exists(dir.path / "outside"));
    EXPECT_FALSE(fs::exists(dir.path / "x.png"));
}

TEST(FolderGallery, AnUnwritablePicturesFolderFails) {
    // Permission bits do not hold root back, so the copy would succeed and prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    ScopedFolder dir("gallery");
    const fs::path source = dir.path / "p.png";
    ASSERT_TRUE(platform::WriteFileAtomic(source, std::string_view("p")));
    // The folder has to exist for its mode to be changed. Mode 0500 lets the owner list and enter
    // it but add nothing, so the album folder cannot be made.
    fs::create_directories(dir.path / "Pictures");
    ::chmod((dir.path / "Pictures").c_str(), 0500);
    auto r = platform::FolderGallery(dir.path / "Pictures").Copy(source, "Quillmere", "x.png");
    ::chmod((dir.path / "Pictures").c_str(), 0700);
    EXPECT_FALSE(r.ok);
}

TEST(NewFile, FolderInTheWayFails) {
    ScopedFolder dir("newfile");
    // A file where the folder should be.
    ASSERT_TRUE(platform::WriteFileAtomic(dir.path / "blocked", std::string_view("x")));
    std::string error;
    auto written = platform::WriteNewFile(dir.path / "blocked", "a", ".png", Bytes("y"), &error);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    // The folder is usable here; it is the slash in the stem that gets the name refused, as it
    // would point into a subfolder.
    EXPECT_FALSE(platform::WriteNewFile(dir.path, "a/b", ".png", Bytes("y"), &error));
}

}  // namespace
