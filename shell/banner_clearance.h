#pragma once
// Keeps a widget along the bottom of a screen clear of the advert banner's strip: while
// banners may show, the widget's bottom edge is raised to stand `gap` canvas units above the
// strip (a widget stretched up the screen gives up the bottom of its height instead, its top
// staying put); where the strip is lower than the widget, or no banner shows, it stays where
// the scene put it. Put on the RectTransform's object; the banner belongs to every screen,
// the menu's and the level's alike, so each screen's bottom widgets carry one.

#include "platform/scene/component.h"

namespace platform {
struct ComponentType;
}

namespace game {

class BannerClearance : public platform::ComponentBase<BannerClearance> {
  public:
    static constexpr const char* kTypeName = "BannerClearance";
    static void Bind(platform::ComponentType& t);

    // Canvas units kept between the strip and the widget.
    float gap = 8.0f;

    // How far the widget stands raised now, canvas units.
    float lift() const { return lift_; }

  protected:
    void OnLateFrame() override;

  private:
    bool based_ = false;
    // The bottom edge as the scene placed it: anchored position or bottom offset, y.
    float base_ = 0.0f;
    float lift_ = 0.0f;
};

}  // namespace game
