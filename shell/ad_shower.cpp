#include "shell/ad_shower.h"

#include "core/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "services/device_services.h"

namespace game {

AdShower::~AdShower() {
    if (instance == this)
        instance = nullptr;
}

void AdShower::OnCreate() {
    if (instance && instance != this) {
        // Only the component goes: the scene may keep other things on this object.
        engine().Destroy(this);
        return;
    }
    instance = this;
}

void AdShower::OnDestroyed() {
    if (instance == this)
        instance = nullptr;
}

void AdShower::OnFirstFrame() {
    if (instance != this)
        return;
    if (platform::AdvertService* service = platform::Devices(engine()).adverts())
        service->Initialize([] {});
    RequestFullScreen();
    RequestBanner();
}

void AdShower::RequestFullScreen() {
    platform::AdvertService* service = platform::Devices(engine()).adverts();
    if (!service)
        return;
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
