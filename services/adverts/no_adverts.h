#pragma once
// The advert service of a run without adverts (--no-ads): every request is accepted and none
// ever loads, so nothing is shown and the game behaves as when an advert fails to load.

#include "services/adverts/advert_service.h"

namespace platform {

class NoAdverts : public AdvertService {
  public:
    void Initialize(std::function<void()> done) override;
    std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                             AdPosition position) override;
    std::shared_ptr<FullScreenAd> CreateFullScreen(const std::string& adUnitId) override;
    bool ShowsBanners() const override { return false; }
};

}  // namespace platform
