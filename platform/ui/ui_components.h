#pragma once
// Registers the UI components, their fields and their bindable operations by name, for
// scene files and event bindings. Safe to call more than once.

namespace platform {

void RegisterUiComponents();

}  // namespace platform
