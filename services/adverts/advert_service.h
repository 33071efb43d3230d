#pragma once
// The advertising service the game reaches its adverts through: a banner view at an edge of
// the screen and a full-screen advert shown between screens. A phone build plugs an SDK in
// behind this interface; the desktop shows house adverts of our own (house_adverts.h), and
// --no-ads a back end that never has an advert to show (no_adverts.h).
//
// Loading is asynchronous everywhere: an advert reports loaded only once it can be shown, on
// a later frame than the one that asked for it. Everything is called on the main thread.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// The standard banner is 320 x 50 density-independent units.
struct AdSize {
    int width = 320;
    int height = 50;
};

enum class AdPosition { Bottom, Top };

// A banner's units are density-independent: this many of them make the screen's height, as
// long as the banner is no wider than the screen (held upright, a phone's width decides) and
// no smaller than the device's own points (`pixelRatio` pixels each) make it.
constexpr float kBannerUnitsPerScreenHeight = 480.0f;
inline float BannerPixelScale(int screenWidth, int screenHeight, float pixelRatio = 1.0f,
                              AdSize size = {}) {
    if (screenWidth <= 0 || screenHeight <= 0 || size.width <= 0)
        return 0.0f;
    const float byHeight = static_cast<float>(screenHeight) / kBannerUnitsPerScreenHeight;
    const float byWidth = static_cast<float>(screenWidth) / static_cast<float>(size.width);
    return std::min(byWidth, std::max(byHeight, pixelRatio));
}
// Pixels along the bottom that a banner of `size` covers, standing on the screen's bottom
// safe inset: the strip every screen keeps free.
inline float BannerStripPixels(int screenWidth, int screenHeight, float bottomInset = 0.0f,
                               float pixelRatio = 1.0f, AdSize size = {}) {
    return BannerPixelScale(screenWidth, screenHeight, pixelRatio, size) *
               static_cast<float>(size.height) +
           std::max(0.0f, bottomInset);
}

class BannerView {
  public:
    virtual ~BannerView() = default;
    // Asks for an advert; it shows once loaded if Show was called.
    virtual void LoadAd() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsLoaded() const = 0;
    // Loaded, asked to show and not hidden: on screen.
    virtual bool IsVisible() const = 0;
};

class FullScreenAd {
  public:
    virtual ~FullScreenAd() = default;
    virtual void LoadAd() = 0;
    // True from the frame the advert can be shown until it has been shown once.
    virtual bool IsLoaded() const = 0;
    // Shows the advert when loaded; the player closes it. Does nothing otherwise.
    virtual void Show() = 0;
    virtual bool IsShowing() const = 0;
};

class AdvertService {
  public:
    virtual ~AdvertService() = default;
    // Calls done once the service is ready (at once on the desktop).
    virtual void Initialize(std::function<void()> done) = 0;
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                                     AdPosition position) = 0;
    virtual std::shared_ptr<FullScreenAd> CreateFullScreen(const std::string& adUnitId) = 0;
    // Whether banners may show at all: the screens keep the banner's strip free only then.
    virtual bool ShowsBanners() const { return true; }
};

}  // namespace platform
