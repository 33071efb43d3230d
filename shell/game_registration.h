#pragma once
// Makes every component type of the engine and the game known by name, for scene files and
// UI bindings. Call once at start-up (tests call it too); calling again changes nothing.

namespace game {

void RegisterGameComponents();

}  // namespace game
