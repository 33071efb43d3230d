/*
 * Answers every advert request with an inert object: the two factory methods hand out stubs whose
 * loads and shows do nothing and whose state queries stay false, so callers get a non-null pointer
 * and follow their usual path.
 */
#include "services/adverts/no_adverts.h"

namespace platform {

namespace {

class EmptyBanner : public BannerView {
  public:
    void LoadAd() override {}
    void Show() override {}
    void Hide() override {}
    bool IsLoaded() const override { return false; }
    bool IsVisible() const override { return false; }
};

class EmptyFullScreen : public FullScreenAd {
  public:
    void LoadAd() override {}
    bool IsLoaded() const override { return false; }
    void Show() override {}
    bool IsShowing() const override { return false; }
};

}  // namespace

void NoAdverts::Initialize(std::function<void()> done) {
    // Calling an empty std::function throws, so a caller may pass none; otherwise done has run
    // before Initialize returns.
    if (done)
        done();
}

std::shared_ptr<BannerView> NoAdverts::CreateBanner(const std::string&, AdSize, AdPosition) {
    return std::make_shared<EmptyBanner>();
}

std::shared_ptr<FullScreenAd> NoAdverts::CreateFullScreen(const std::string&) {
    return std::make_shared<EmptyFullScreen>();
}

}  // namespace platform
