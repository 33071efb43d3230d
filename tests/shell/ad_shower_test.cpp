// Adverts: one AdShower serves the run and a second one removes only itself; the house
// adverts load asynchronously, so a full-screen advert asked for at once is not loaded; once
// loaded it shows once, over everything, until its close button; banners sit at the bottom
// and a newer one replaces the older; --no-ads never has an advert.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/log.h"
#include "platform/files.h"
#include "platform/scene/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"
#include "services/adverts/house_adverts.h"
#include "services/adverts/no_adverts.h"
#include "services/device_services.h"
#include "shell/ad_shower.h"

namespace {

using game::AdShower;

constexpr float kStep = 1.0f / 60.0f;

struct AdvertFixture : ::testing::Test {
    platform::Engine engine;
    platform::HouseAdverts house{engine, platform::DataPath() / "adverts"};

    AdvertFixture() { platform::Devices(engine).set_adverts(&house); }
    ~AdvertFixture() override { platform::Devices(engine).set_adverts(nullptr); }

    AdShower* Add(const std::string& name) {
        return engine.CreateObject(name)->AddComponent<AdShower>();
    }
    // Frames until the condition holds, at most a few seconds of real time.
    bool FramesUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            engine.Step(kStep);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
};

TEST_F(AdvertFixture, OneInstanceServesTheRunAndALaterOneRemovesOnlyItself) {
    AdShower* first = Add("Adverts");
    EXPECT_EQ(AdShower::instance(engine), first);
    AdShower* second = Add("LaterScene");
    EXPECT_EQ(AdShower::instance(engine), first);
    engine.Step(kStep);
    platform::GameObject* later = engine.Find("LaterScene");
    ASSERT_TRUE(later) << "the object stays";
    EXPECT_EQ(later->GetComponent<AdShower>(), nullptr);
    (void)second;
    // The instance goes with its object; callers then skip adverts.
    engine.Destroy(&first->gameObject());
    engine.Step(kStep);
    EXPECT_EQ(AdShower::instance(engine), nullptr);
}

TEST_F(AdvertFixture, AFullScreenAdvertShowsOnceLoadedAndOnlyOnce) {
    platform::LogCapture log;
    AdShower* ads = Add("Adverts");
    engine.Step(kStep);  // first frame: requests the full-screen advert and the banner
    ASSERT_TRUE(ads->FullScreen());
    // Loading takes at least until the next frame: asked for at once, nothing shows.
    ads->ShowFullScreen();
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "full screen ad not loaded"));
    EXPECT_EQ(house.fullScreenShows(), 0);
    EXPECT_EQ(engine.Find("HouseFullScreenAd"), nullptr);

    ASSERT_TRUE(FramesUntil([&] { return ads->FullScreen()->IsLoaded(); }));
    log.Clear();
    // Finishing a level asks twice in a row: the first shows, the second finds nothing.
    ads->ShowFullScreen();
    ads->ShowFullScreen();
    EXPECT_EQ(house.fullScreenShows(), 1);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "full screen ad not loaded"));
    platform::GameObject* shown = engine.Find("HouseFullScreenAd");
    ASSERT_TRUE(shown);
    EXPECT_GT(shown->GetComponent<platform::Canvas>()->sortingOrder, 100);
    // It stays across scene loads until the player closes it.
    engine.scenes().AddScene("Next", [](platform::Engine& e) { e.CreateObject("Thing"); });
    engine.scenes().LoadScene(0);
    engine.Step(kStep);
    ASSERT_TRUE(engine.Find("HouseFullScreenAd"));
    platform::GameObject* close = engine.Find("AdClose");
    ASSERT_TRUE(close);
    close->GetComponent<platform::Button>()->Press();
    engine.Step(kStep);
    EXPECT_EQ(engine.Find("HouseFullScreenAd"), nullptr);
}

TEST_F(AdvertFixture, TheBannerShowsAtTheBottomOnceLoadedAndANewerOneTakesItsPlace) {
    AdShower* ads = Add("Adverts");
    engine.Step(kStep);
    ASSERT_TRUE(ads->BannerOneEon());
    EXPECT_FALSE(ads->BannerOneEon()->IsVisible());
    ASSERT_TRUE(FramesUntil([&] { return ads->BannerOneEon()->IsVisible(); }));
    platform::GameObject* banner = engine.Find("HouseBanner");
    ASSERT_TRUE(banner);
    const auto* rect = engine.Find("Banner")->GetComponent<platform::RectTransform>();
    EXPECT_EQ(rect->anchorMin, platform::Vector2(0.5f, 0.0f));
    EXPECT_EQ(rect->sizeDelta, platform::Vector2(320.0f, 50.0f));
    ads->HideBanner();
    EXPECT_FALSE(banner->activeSelf());

    auto older = ads->BannerOneEon();
    ads->RequestBanner();
    ASSERT_TRUE(FramesUntil([&] { return ads->BannerOneEon()->IsVisible(); }));
    int banners = 0;
    for (const auto& o : engine.objects())
        banners += !o->destroyed() && o->name() == "HouseBanner";
    EXPECT_EQ(banners, 1);
}

TEST(NoAdverts, NeverHasAnAdvertToShow) {
    platform::Engine engine;
    platform::NoAdverts none;
    platform::Devices(engine).set_adverts(&none);
    platform::LogCapture log;
    auto* ads = engine.CreateObject("Adverts")->AddComponent<AdShower>();
    for (int i = 0; i < 30; ++i)
        engine.Step(kStep);
    ASSERT_TRUE(ads->FullScreen());
    EXPECT_FALSE(ads->FullScreen()->IsLoaded());
    EXPECT_FALSE(ads->BannerOneEon()->IsVisible());
    ads->ShowFullScreen();
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "full screen ad not loaded"));
    EXPECT_EQ(engine.objects().size(), 1u);
    platform::Devices(engine).set_adverts(nullptr);
}

}  // namespace
