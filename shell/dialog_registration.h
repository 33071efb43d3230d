#pragma once
// Registers SimpleDialog and FirstPlayTour for scene files and bindings. Safe to call more
// than once.

namespace game {

void RegisterDialogComponents();

}  // namespace game
