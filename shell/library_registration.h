#pragma once
// Registers the picture library's components. Safe to call more than once.

namespace game {

void RegisterLibraryComponents();

}  // namespace game
