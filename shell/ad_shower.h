#pragma once
// The game's adverts: a banner at the bottom of the screen and a full-screen advert between
// screens, through the engine's advert service. One instance serves the whole run: the level
// screen reaches it through AdShower::instance (kept in shell/run_state.h), and a later
// AdShower created while that one lives removes itself (the component only, not its object).
// Without an instance, or without an advert service, callers skip the advert.

#include <memory>
#include <string>

#include "platform/scene/component.h"
#include "services/adverts/advert_service.h"

namespace platform {
class Engine;
struct ComponentType;
}  // namespace platform

namespace game {

class AdShower : public platform::ComponentBase<AdShower> {
  public:
    static constexpr const char* kTypeName = "AdShower";
    static void Bind(platform::ComponentType& t);

    AdShower() = default;
    AdShower(const AdShower& other)
        : ComponentBase(other), Banner(other.Banner), FullScreenID(other.FullScreenID) {}

    // The run's live instance, or null. Cleared when that instance is destroyed.
    static AdShower* instance(platform::Engine& engine);

    // Ad unit identifiers of the banner and of the full-screen advert.
    std::string Banner = "house-banner";
    std::string FullScreenID = "house-fullscreen";

    void RequestBanner();
    void RequestFullScreen();
    void ShowFullScreen();
    void HideBanner();

    const std::shared_ptr<platform::BannerView>& BannerOneEon() const { return bannerOneEon_; }
    const std::shared_ptr<platform::FullScreenAd>& FullScreen() const { return fullScreen_; }

  protected:
    void OnCreate() override;
    void OnFirstFrame() override;

  private:
    std::shared_ptr<platform::BannerView> bannerOneEon_;
    std::shared_ptr<platform::FullScreenAd> fullScreen_;
};

}  // namespace game
