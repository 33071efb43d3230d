#include "shell/banner_clearance.h"

#include <algorithm>

#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "platform/ui/rect_transform.h"
#include "services/adverts/advert_service.h"
#include "services/device_services.h"

namespace game {

void BannerClearance::OnLateFrame() {
    platform::RectTransform* rt = GetComponent<platform::RectTransform>();
    // Nothing to measure before the first layout pass has placed the widget.
    if (!rt || (rt->rect().width <= 0.0f && rt->rect().height <= 0.0f))
        return;
    const bool stretched = rt->anchorMin.y != rt->anchorMax.y;
    const float current = stretched ? rt->offsetMin().y : rt->anchoredPosition.y;
    if (!based_) {
        base_ = current;
        based_ = true;
    }
    const float scale = rt->toScreen().scale.y;
    if (scale <= 0.0f)
        return;
    const platform::AdvertService* ads = platform::Devices(engine()).adverts();
    const float strip =
        ads && ads->ShowsBanners()
            ? platform::BannerStripPixels(engine().screenWidth(), engine().screenHeight(),
                                          engine().safeInsets().bottom, engine().pixelRatio())
            : 0.0f;
    float bottom = rt->ScreenCorners()[0].y;
    for (const platform::Vector2& c : rt->ScreenCorners())
        bottom = std::min(bottom, c.y);
    // Where the bottom edge would be as the scene placed it; the lift raises it linearly.
    const float bottomAtBase = bottom - (current - base_) * scale;
    // Only where the strip (and the gap above it) reaches the widget: one above it stays put.
    lift_ = strip > 0.0f ? std::max(0.0f, (strip - bottomAtBase) / scale + gap) : 0.0f;
    const float wanted = base_ + lift_;
    if (wanted == current)
        return;
    if (stretched) {
        rt->set_offsetMin(platform::Vector2(rt->offsetMin().x, wanted));
    } else {
        rt->anchoredPosition.y = wanted;
    }
}

void BannerClearance::Bind(platform::ComponentType& t) {
    platform::AddField(t, "gap", &BannerClearance::gap);
}

}  // namespace game
