#pragma once
// Makes the splash, the menu, the level screen and the adverts known by name ("Splash",
// "MainMenu", "ControlJuego", "AdShower") for scene files and UI bindings. Calling again
// changes nothing.

namespace game {

void RegisterMenuComponents();

}  // namespace game
