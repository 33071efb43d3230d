#pragma once
// The desktop's back ends of the device's services, installed on an application's engine:
// the gallery in the Pictures folder, the wallpaper through the freedesktop portal, printing
// through CUPS, and screen capture through the application's scene view once it is open.

#include <string>

namespace platform {

class Application;

// picturesDir: the Pictures folder chosen on the command line; empty: the user's own.
void InstallDesktopServices(Application& app, const std::string& picturesDir);
// (The browser build gives the same call its own back ends: services/web_services.cpp.)

}  // namespace platform
