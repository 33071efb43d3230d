#pragma once
// The desktop's advert service: house adverts, pictures of our own in a folder
// (banner_*.png, fullscreen_*.png), taken in turn. A load decodes its picture on a worker
// thread; the advert counts as loaded from the first frame after the picture is ready.
//
// Adverts are drawn as UI canvases of their own above the game's, on objects kept across
// scene loads: the banner at the bottom, 320 x 50 units scaled with the screen (one unit is
// 1/480 of the screen's height, at least a pixel) and letting clicks through; the full-screen
// advert covers the screen, takes every click, and goes away with its close button (an
// object named "AdClose").
//
// A newer banner at the same edge takes the older one's place: the older one's objects are
// removed, so banners made on every screen do not pile up.

#include <filesystem>
#include <memory>
#include <vector>

#include "services/adverts/advert_service.h"

namespace platform {

class Engine;
struct HouseAdvertState;

class HouseAdverts : public AdvertService {
  public:
    HouseAdverts(Engine& engine, std::filesystem::path folder);
    ~HouseAdverts() override;

    void Initialize(std::function<void()> done) override;
    std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                             AdPosition position) override;
    std::shared_ptr<FullScreenAd> CreateFullScreen(const std::string& adUnitId) override;

    // Finished loads become loaded adverts. Runs once a frame by itself (a component on a
    // kept object); tests may call it.
    void Update();
    // Full-screen adverts shown so far.
    int fullScreenShows() const;

  private:
    std::shared_ptr<HouseAdvertState> state_;
};

}  // namespace platform
