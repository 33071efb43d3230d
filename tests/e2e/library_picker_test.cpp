// "Add a picture" in the library, headless and in-process: not offered where the device has
// no picker of its own (the desktop); where one answers, the picture it kept opens the
// piece-count panel and is cut, and a picture it refused is said on the library's status line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/file_reads.h"
#include "core/log.h"
#include "e2e/headless_run.h"
#include "platform/scene/engine.h"
#include "services/device_services.h"
#include "services/picker/added_pictures.h"
#include "shell/game_main.h"

namespace {

namespace fs = std::filesystem;
using platform::PickedPicture;

// Answers each Pick at once: with the game's own lake picture kept in the store, or refused.
class AnsweringPicker : public platform::PicturePicker {
  public:
    explicit AnsweringPicker(bool refuse) : refuse_(refuse) {}
    bool Supported() override { return true; }
    void Pick(std::function<void(const PickedPicture&)> done) override {
        PickedPicture picked;
        if (refuse_) {
            picked.status = PickedPicture::Status::Refused;
            picked.name = "notes.txt";
            picked.problem = platform::PictureProblem::NotAPicture;
        } else {
            const auto bytes = platform::ReadSmallFile(
                fs::path(JIGSAW_SOURCE_DIR) / "assets/pictures/level3.png", 64 << 20);
            const platform::KeptPicture kept =
                platform::KeepAddedPicture(*bytes, "beach photo.png");
            picked.status = PickedPicture::Status::Picked;
            picked.name = "beach photo.png";
            picked.file = kept.file;
        }
        done(picked);
    }

  private:
    bool refuse_;
};

class LibraryPicker : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = e2e::TempDir("LibraryPicker",
                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_ / "Pictures");
    }
    void TearDown() override {
        if (!HasFailure())
            fs::remove_all(dir_);
    }

    // A run from the menu into the library with the script given after it, and the picker
    // (none: the desktop's) installed before the library opens.
    int Run(const std::string& script, std::unique_ptr<platform::PicturePicker> picker,
            game::GameRunHooks hooks = {}) {
        platform::AppOptions o = e2e::HeadlessRun("MainMenu", dir_ / "data", 20000, 11);
        std::ofstream(dir_ / "script.txt")
            << "wait LibraryButton\nclick LibraryButton\nwait Picture1\n+ 2\n"
            << script;
        o.script = (dir_ / "script.txt").string();
        o.picturesDir = (dir_ / "Pictures").string();
        o.noAds = true;
        auto given = std::make_shared<std::unique_ptr<platform::PicturePicker>>(std::move(picker));
        hooks.onStart = [given](platform::Engine& engine) {
            if (*given)
                platform::Devices(engine).set_picker(std::move(*given));
        };
        return game::RunGame(o, hooks);
    }

    fs::path dir_;
};

TEST_F(LibraryPicker, NotOfferedWithoutAPickerOfTheDevice) {
    bool offered = true;
    game::GameRunHooks hooks;
    hooks.onFinish = [&](platform::Engine& e) { offered = e.Find("AddPicture") != nullptr; };
    ASSERT_EQ(Run("+ 5\nquit\n", nullptr, hooks), 0);
    EXPECT_FALSE(offered);
}

TEST_F(LibraryPicker, APictureKeptByThePickerIsCut) {
    platform::LogCapture log;
    ASSERT_EQ(Run("click AddPicture\nwait Pieces24\nclick Pieces24\nwait piece_0x0 3000\n"
                  "+ 5\nquit\n",
                  std::make_unique<AnsweringPicker>(false)),
              0);
    EXPECT_TRUE(log.ContainsText("/added/beach%20photo.png chosen for 24 pieces"));
    EXPECT_TRUE(log.ContainsText("is cut into 6 x 4 pieces"));
    EXPECT_TRUE(fs::is_regular_file(dir_ / "data" / "added" / "beach photo.png"));
}

TEST_F(LibraryPicker, APictureThePickerRefusedIsSaidOnTheStatusLine) {
    platform::LogCapture log;
    ASSERT_EQ(Run("click AddPicture\n+ 5\nquit\n", std::make_unique<AnsweringPicker>(true)), 0);
    EXPECT_TRUE(log.ContainsText("Library: notes.txt can't be added: It is not a picture"));
}

}  // namespace
