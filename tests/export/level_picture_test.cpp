// The level picture into the gallery and onto the desktop through the level screen: the
// picture of the level being played, file names from the local clock, two saves within one
// second, the full-screen advert after each action, and every failure said in the toast and
// the log instead of reported as success (and then no advert).

#include <gtest/gtest.h>

#include <algorithm>

#include "export/export_fixture.h"
#include "shell/ad_shower.h"
#include "shell/control_juego.h"
#include "shell/level_picture.h"
#include "shell/picture_files.h"

namespace {

using namespace export_test;
using game::ControlJuego;

// The level screen playing the second level; the advert component is there without an
// advert service, so each full-screen request only logs that none is loaded.
struct LevelPictureTest : ExportFixture {
    ControlJuego* level = nullptr;
    LevelPictureTest() {
        engine.CreateObject("AdShower")->AddComponent<game::AdShower>();
        level = engine.CreateObject("ControlJuego")->AddComponent<ControlJuego>();
        level->foto = {Picture(4, 4), Picture(12, 9)};
        ControlJuego::codigonivel(engine) = 1;
    }
    long AdvertRequests() const {
        const auto& e = log.entries();
        return std::count_if(e.begin(), e.end(), [](const platform::LogEntry& m) {
            return m.text == "full screen ad not loaded";
        });
    }
};

TEST(PictureFiles, DateIsMonthDayYearHourMinuteSecond) {
    EXPECT_EQ(game::PictureDate(July3rd()), "07032024140509");
    platform::LocalDateTime t;
    t.year = 2025;
    t.month = 12;
    t.day = 31;
    t.hour = 23;
    t.minute = 59;
    t.second = 58;
    EXPECT_EQ(game::PictureDate(t), "12312025235958");
    t.hour = 0;
    t.month = 1;
    t.day = 2;
    EXPECT_EQ(game::PictureDate(t), "01022025005958");
}

TEST_F(LevelPictureTest, SavesAtAFixedClock) {
    level->guardarFoto();
    const fs::path local = data / "Quillmere07032024140509.png";
    EXPECT_EQ(level->savedPicturePath(), local.string());
    auto decoded = platform::LoadImageFile(local.string());
    ASSERT_TRUE(decoded) << decoded.error;
    // The level's own picture, the one at the level index.
    EXPECT_EQ(decoded.texture->width(), 12);
    EXPECT_EQ(decoded.texture->height(), 9);
    ASSERT_EQ(gallery->requests.size(), 1u);
    EXPECT_EQ(gallery->requests[0].file, local);
    EXPECT_EQ(gallery->requests[0].album, "Quillmere");
    EXPECT_EQ(gallery->requests[0].name, "07032024140509.png");
    EXPECT_EQ(Names(pictures / "Quillmere"), std::vector<std::string>{"07032024140509.png"});
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Saving..."});
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
    EXPECT_EQ(AdvertRequests(), 1);
}

TEST_F(LevelPictureTest, TwoSavesInOneSecondKeepBoth) {
    level->guardarFoto();
    const std::string first = level->savedPicturePath();
    ControlJuego::codigonivel(engine) = 0;
    level->guardarFoto();
    EXPECT_NE(level->savedPicturePath(), first);
    EXPECT_EQ(Names(data), (std::vector<std::string>{"Quillmere07032024140509-2.png",
                                                     "Quillmere07032024140509.png"}));
    EXPECT_EQ(Names(pictures / "Quillmere"),
              (std::vector<std::string>{"07032024140509-2.png", "07032024140509.png"}));
    // Each file still holds the picture it was written with.
    EXPECT_EQ(platform::LoadImageFile(first).texture->width(), 12);
    EXPECT_EQ(platform::LoadImageFile(level->savedPicturePath()).texture->width(), 4);
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"Saving...", "Saving..."}));
}

TEST_F(LevelPictureTest, ALocalFileThatCannotBeWrittenAsksNothingFurther) {
    // A file where the data folder should be.
    ASSERT_TRUE(platform::WriteFileAtomic(root / "blocked", std::string_view("x")));
    platform::SetDataRoot(root / "blocked");
    level->guardarFoto();
    EXPECT_TRUE(gallery->requests.empty());
    EXPECT_TRUE(level->savedPicturePath().empty());
    EXPECT_EQ(Toasts(), std::vector<std::string>{"The picture couldn't be saved"});
    EXPECT_TRUE(log.ContainsText("The level picture couldn't be written to"));
    EXPECT_EQ(AdvertRequests(), 0);
    std::string path;
    EXPECT_FALSE(game::SaveLevelPicture(engine, level->foto[0].get(), path));
    EXPECT_TRUE(path.empty());
}

TEST_F(LevelPictureTest, ARefusedGalleryCopyIsNoSuccess) {
    UseGallery(true);
    level->guardarFoto();
    ASSERT_EQ(gallery->requests.size(), 1u);
    EXPECT_EQ(Toasts(), std::vector<std::string>{"The picture couldn't be added to the gallery"});
    EXPECT_TRUE(
        log.ContainsText("The picture couldn't be copied into the gallery album Quillmere"));
    // The local file stays.
    EXPECT_TRUE(fs::exists(level->savedPicturePath()));
}

TEST_F(LevelPictureTest, NoPictureForTheLevelIsToastedNotCrashed) {
    ControlJuego::codigonivel(engine) = 7;
    level->guardarFoto();
    level->OnSetWallpaperFromTexture();
    EXPECT_TRUE(gallery->requests.empty());
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"The picture couldn't be saved",
                                                  "The wallpaper couldn't be set"}));
    EXPECT_EQ(AdvertRequests(), 0);
}

// A wallpaper service that answers as told, remembering the picture's size.
class ScriptedWallpaper : public platform::Wallpaper {
  public:
    explicit ScriptedWallpaper(platform::WallpaperResult answer) : answer_(std::move(answer)) {}
    int asked = 0, width = 0;
    void SetFromTexture(const platform::Texture& picture,
                        std::function<void(const platform::WallpaperResult&)> done) override {
        ++asked;
        width = picture.width();
        done(answer_);
    }

  private:
    platform::WallpaperResult answer_;
};

TEST_F(LevelPictureTest, WallpaperOutcomesEachHaveTheirToast) {
    using Status = platform::WallpaperResult::Status;
    struct Case {
        Status status;
        const char* toast;
        platform::LogLevel level;
        bool logged;
    };
    const Case cases[] = {
        {Status::Set, "Set Wallpapers...", platform::LogLevel::Info, false},
        {Status::NotAvailable, "Setting the wallpaper isn't available here",
         platform::LogLevel::Warning, true},
        {Status::Failed, "The wallpaper couldn't be set", platform::LogLevel::Error, true},
    };
    for (const Case& c : cases) {
        log.Clear();
        auto w = std::make_unique<ScriptedWallpaper>(platform::WallpaperResult{c.status, "why"});
        ScriptedWallpaper* wallpaper = w.get();
        platform::Devices(engine).set_wallpaper(std::move(w));
        size_t before = Toasts().size();
        level->OnSetWallpaperFromTexture();
        EXPECT_EQ(wallpaper->asked, 1);
        // The request was made: the advert follows whatever the desktop answered.
        EXPECT_EQ(AdvertRequests(), 1) << c.toast;
        EXPECT_EQ(wallpaper->width, 12);
        ASSERT_EQ(Toasts().size(), before + 1);
        EXPECT_EQ(Toasts().back(), c.toast);
        if (c.logged)
            EXPECT_EQ(log.Count(c.level), 1) << c.toast;
        else
            EXPECT_EQ(log.Count(platform::LogLevel::Error) + log.Count(platform::LogLevel::Warning),
                      0);
    }
    // The engine's own stand-in says there is no wallpaper service.
    platform::Engine bare;
    game::SetLevelPictureAsWallpaper(bare, level->foto[1].get());
    EXPECT_EQ(platform::Devices(bare).toastQueue()->history(),
              std::vector<std::string>{"Setting the wallpaper isn't available here"});
}

}  // namespace
