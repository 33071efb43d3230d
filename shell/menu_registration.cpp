#include "shell/menu_registration.h"

#include "shell/ad_shower.h"
#include "shell/control_juego.h"
#include "shell/main_menu.h"
#include "shell/splash.h"

namespace game {

void RegisterMenuComponents() {
    static const bool registered = [] {
        RegisterSplash();
        RegisterMainMenu();
        RegisterControlJuego();
        RegisterAdShower();
        return true;
    }();
    (void)registered;
}

}  // namespace game
