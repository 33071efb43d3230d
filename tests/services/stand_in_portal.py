#!/usr/bin/env python3
"""A stand-in for the desktop portal's Wallpaper interface, for tests on a private bus.

usage: stand_in_portal.py LOG_FILE RESPONSE

Owns org.freedesktop.portal.Desktop on the session bus (DBUS_SESSION_BUS_ADDRESS), answers
every wallpaper request with RESPONSE (0 done, 1 cancelled by the user, 2 failed; -1 never,
like a desktop whose dialog the user leaves open) and
appends one JSON line per request to LOG_FILE: the method, the address or a copy of the
file handed over, and the options. Prints "ready" once the name is owned.
"""
import json
import os
import sys

from gi.repository import Gio, GLib

XML = """
<node>
  <interface name="org.freedesktop.portal.Wallpaper">
    <method name="SetWallpaperURI">
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="s" name="uri" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <method name="SetWallpaperFile">
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="h" name="fd" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
"""

log_path, response = sys.argv[1], int(sys.argv[2])
node = Gio.DBusNodeInfo.new_for_xml(XML)
loop = GLib.MainLoop()
count = 0


def on_call(connection, sender, path, interface, method, params, invocation):
    global count
    count += 1
    parent, target, options = params.unpack()
    entry = {"method": method, "parent": parent, "options": options}
    if method == "SetWallpaperFile":
        fds = invocation.get_message().get_unix_fd_list()
        fd = fds.get(target) if fds else -1
        copy = "%s.%d.png" % (log_path, count)
        with os.fdopen(fd, "rb") as src, open(copy, "wb") as dst:
            dst.write(src.read())
        entry["file"] = copy
    else:
        entry["uri"] = target
    with open(log_path, "a") as log:
        log.write(json.dumps(entry) + "\n")
    token = options.get("handle_token", "t%d" % count)
    handle = "/org/freedesktop/portal/desktop/request/%s/%s" % (
        sender[1:].replace(".", "_"), token)
    invocation.return_value(GLib.Variant("(o)", (handle,)))

    def answer():
        connection.emit_signal(sender, handle, "org.freedesktop.portal.Request", "Response",
                               GLib.Variant("(ua{sv})", (response, {})))
        return False

    if response >= 0:
        GLib.idle_add(answer)


def on_get(connection, sender, path, interface, name):
    return GLib.Variant("u", 1) if name == "version" else None


def on_bus(connection, name):
    connection.register_object("/org/freedesktop/portal/desktop", node.interfaces[0], on_call,
                               on_get, None)


def on_name(connection, name):
    print("ready", flush=True)


def on_lost(connection, name):
    print("name lost", flush=True)
    loop.quit()


Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop",
                 Gio.BusNameOwnerFlags.NONE, on_bus, on_name, on_lost)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 15, loop.quit)
loop.run()
