/*
 * Registers the components of the splash, menu and level screens, so that scene files can create
 * them by name. A function-local static runs the registration on the first call only, and its
 * value has no other use.
 */
#include "shell/menu_registration.h"

#include "platform/scene/registry.h"
#include "shell/ad_shower.h"
#include "shell/banner_clearance.h"
#include "shell/control_juego.h"
#include "shell/coop_controls.h"
#include "shell/language_switch.h"
#include "shell/level_loading_screen.h"
#include "shell/level_marks.h"
#include "shell/main_menu.h"
#include "shell/screen_layout.h"
#include "shell/splash.h"

namespace game {

void RegisterMenuComponents() {
    // A component added to these scenes needs its line in here; registration has to be done before
    // a scene naming the component is loaded.
    static const bool registered = [] {
        platform::RegisterComponent<Splash>();
        platform::RegisterComponent<MainMenu>();
        platform::RegisterComponent<ControlJuego>();
        platform::RegisterComponent<AdShower>();
        platform::RegisterComponent<BannerClearance>();
        platform::RegisterComponent<LanguageSwitch>();
        platform::RegisterComponent<LevelMarks>();
        platform::RegisterComponent<LevelLoadingScreen>();
        platform::RegisterComponent<MenuScreenLayout>();
        platform::RegisterComponent<LevelScreenLayout>();
        platform::RegisterComponent<PictureFit>();
        platform::RegisterComponent<CoopControls>();
        return true;
    }();
    (void)registered;
}

}  // namespace game
