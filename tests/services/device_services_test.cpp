// The device's services hang on the engine: one set per engine, kept with whatever back ends
// were put in, and answers that arrive later reach their callers on the engine's next frame.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/scene/engine.h"
#include "services/device_services.h"

namespace {

using platform::WallpaperResult;

// Answers each request on the Poll after it was made, as the portal does.
class LaterWallpaper : public platform::Wallpaper {
  public:
    explicit LaterWallpaper(int& polls) : polls_(polls) {}
    void SetFromTexture(const platform::Texture&,
                        std::function<void(const WallpaperResult&)> done) override {
        waiting_.push_back(std::move(done));
    }
    void Poll() override {
        ++polls_;
        std::vector<std::function<void(const WallpaperResult&)>> answered;
        answered.swap(waiting_);
        for (auto& done : answered)
            done({WallpaperResult::Status::Set, {}});
    }

  private:
    int& polls_;
    std::vector<std::function<void(const WallpaperResult&)>> waiting_;
};

TEST(DeviceServices, BackEndsPutInStayAndTheirAnswersArriveOnTheNextFrame) {
    platform::Engine engine;
    int polls = 0;
    platform::Devices(engine).set_wallpaper(std::make_unique<LaterWallpaper>(polls));
    EXPECT_EQ(&platform::Devices(engine), &platform::Devices(engine));

    bool set = false;
    platform::Texture picture(4, 4);
    platform::Devices(engine).wallpaper().SetFromTexture(
        picture, [&](const WallpaperResult& r) { set = r.status == WallpaperResult::Status::Set; });
    EXPECT_FALSE(set);
    engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(set);
    EXPECT_EQ(polls, 1);
}

TEST(DeviceServices, AnEngineStartsWithServicesThatSayTheyAreNotAvailable) {
    platform::Engine engine;
    platform::DeviceServices& devices = platform::Devices(engine);
    EXPECT_FALSE(devices.printer().Supported());
    EXPECT_EQ(devices.adverts(), nullptr);
    WallpaperResult answer;
    devices.wallpaper().SetFromTexture(platform::Texture(2, 2),
                                       [&](const WallpaperResult& r) { answer = r; });
    EXPECT_EQ(answer.status, WallpaperResult::Status::NotAvailable);
    ASSERT_NE(devices.toastQueue(), nullptr);
}

}  // namespace
