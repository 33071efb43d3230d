/*
 * Keeps one advert component per run and drives its banner and full-screen advert. OnCreate claims
 * the slot in RunState or destroys the newcomer; on the first frame the holder starts the service
 * and requests both adverts. Later calls act on the stored handles, which stay null without a
 * service.
 */
#include "shell/ad_shower.h"
#include "shell/run_state.h"

#include "core/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "services/device_services.h"

namespace game {

AdShower* AdShower::instance(platform::Engine& engine) {
    return RunState::Of(engine).instance.get();
}

void AdShower::OnCreate() {
    platform::Ref<AdShower>& live = RunState::Of(engine()).instance;
    if (live && live.get() != this) {
        // Only the component goes: the scene may keep other things on this object.
        engine().Destroy(this);
        return;
    }
    live = this;
}

void AdShower::OnFirstFrame() {
    // A component that doesn't hold the slot must not request adverts of its own.
    if (instance(engine()) != this)
        return;
    // The callback is empty: both requests follow at once, without waiting for it.
    if (platform::AdvertService* service = platform::Devices(engine()).adverts())
        service->Initialize([] {});
    RequestFullScreen();
    RequestBanner();
}

void AdShower::RequestFullScreen() {
    platform::AdvertService* service = platform::Devices(engine()).adverts();
    if (!service)
        return;
    // A repeated request replaces the handle; anyone who copied the old shared pointer still keeps
    // that advert alive.
    fullScreen_ = service->CreateFullScreen(FullScreenID);
    fullScreen_->LoadAd();
}

void AdShower::RequestBanner() {
    platform::AdvertService* service = platform::Devices(engine()).adverts();
    if (!service)
        return;
    bannerOneEon_ = service->CreateBanner(Banner, platform::AdSize{}, platform::AdPosition::Bottom);
    bannerOneEon_->LoadAd();
    bannerOneEon_->Show();
}

void AdShower::ShowFullScreen() {
    // A missing advert and one still loading end the same way, with a log line; nothing is queued
    // for later.
    if (fullScreen_ && fullScreen_->IsLoaded()) {
        fullScreen_->Show();
        return;
    }
    platform::Log::Info("full screen ad not loaded");
}

void AdShower::HideBanner() {
    if (bannerOneEon_)
        bannerOneEon_->Hide();
}

void AdShower::Bind(platform::ComponentType& t) {
    using A = AdShower;
    platform::AddField(t, "Banner", &A::Banner);
    platform::AddField(t, "FullScreenID", &A::FullScreenID);
    platform::AddOperation(t, "RequestBanner", &A::RequestBanner);
    platform::AddOperation(t, "RequestFullScreen", &A::RequestFullScreen);
    platform::AddOperation(t, "ShowFullScreen", &A::ShowFullScreen);
    platform::AddOperation(t, "HideBanner", &A::HideBanner);
}

}  // namespace game
