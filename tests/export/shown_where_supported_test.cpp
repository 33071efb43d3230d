// A button for what the device may not do is in the scene only where the device can do it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "export/export_fixture.h"
#include "platform/scene/game_object.h"
#include "shell/shown_where_supported.h"

namespace {

using namespace export_test;
using game::ShownWhereSupported;

class AvailableWallpaper : public platform::Wallpaper {
  public:
    void SetFromTexture(const platform::Texture&,
                        std::function<void(const platform::WallpaperResult&)> done) override {
        done({platform::WallpaperResult::Status::Set, {}});
    }
};

class ReadyPrinter : public platform::NullPrinter {
  public:
    bool Supported() override { return true; }
};

class ReadyPicker : public platform::NullPicturePicker {
  public:
    bool Supported() override { return true; }
};

struct ShownWhereSupportedTest : ExportFixture {
    // The button's object once its step of creation has run.
    bool Shown(const std::string& service) {
        // As a scene makes it: the fields are set before the object first shows.
        platform::GameObject* button = engine.CreateObject("Button " + service);
        button->SetActive(false);
        button->AddComponent<ShownWhereSupported>()->service = service;
        button->SetActive(true);
        engine.Step(0.016f);
        return button->activeSelf();
    }
};

TEST_F(ShownWhereSupportedTest, HiddenWhereTheDeviceLacksTheServiceShownWhereItHasIt) {
    const struct {
        const char* service;
        bool hidden, shown;
        std::function<void(platform::DeviceServices&)> give;
    } cases[] = {
        {"wallpaper", false, true,
         [](platform::DeviceServices& d) {
             d.set_wallpaper(std::make_unique<AvailableWallpaper>());
         }},
        {"printer", false, true,
         [](platform::DeviceServices& d) { d.set_printer(std::make_unique<ReadyPrinter>()); }},
        {"picker", false, true,
         [](platform::DeviceServices& d) { d.set_picker(std::make_unique<ReadyPicker>()); }},
    };
    for (const auto& c : cases) {
        // The engine's own back ends can do none of these.
        EXPECT_EQ(Shown(c.service), c.hidden) << c.service;
        c.give(platform::Devices(engine));
        EXPECT_EQ(Shown(c.service), c.shown) << c.service;
    }
}

TEST_F(ShownWhereSupportedTest, AServiceItDoesNotKnowHidesNothingAndIsLogged) {
    EXPECT_TRUE(Shown("wallpapr"));
    EXPECT_TRUE(log.ContainsText("names no service it knows: \"wallpapr\""));
}

}  // namespace
