/*
 * Looks up the device service that the scene names and, when the component is created, deactivates
 * the whole object if that service answers no.
 */
#include "shell/shown_where_supported.h"

#include "core/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "services/device_services.h"

namespace game {

bool ShownWhereSupported::Supported() {
    platform::DeviceServices& devices = platform::Devices(engine());
    if (service == "wallpaper")
        return devices.wallpaper().Available();
    if (service == "printer")
        return devices.printer().Supported();
    if (service == "picker")
        return devices.picker().Supported();
    platform::Log::Warning("ShownWhereSupported on " + gameObject().name() +
                           " names no service it knows: \"" + service + "\"");
    return true;
}

void ShownWhereSupported::OnCreate() {
    // Nothing here asks again, so a service that turns up later does not bring the object back.
    if (!Supported())
        gameObject().SetActive(false);
}

void ShownWhereSupported::Bind(platform::ComponentType& t) {
    platform::AddField(t, "service", &ShownWhereSupported::service);
}

}  // namespace game
