#pragma once
// The game's command line.
//
//   --headless          draw off screen (SDL's offscreen driver); for CI and machines with no
//   display
//   --size WxH          window or headless target size in pixels (default 1280x720)
//   --scene NAME        start at that scene of the build list (default: the first)
//   --frames N          stop after N frames
//   --fixed-step S      drive time with a fixed frame time of S seconds
//   --script FILE       replay recorded input (see platform/input/input_script.h)
//   --screenshot FILE   write the last frame as PNG
//   --picture PATH_OR_URL  the picture the generation scene cuts
//   --grid CxR          columns and rows the generation scene cuts (2..35 each)
//   --seed N            fix the millisecond clock the game seeds its random draws with
//   --data-dir DIR      keep saved data in DIR instead of the user's data folder
//   --pictures-dir DIR  put gallery albums in DIR instead of the user's Pictures folder
//   --autoplay          a built-in player solves every board it sees
//   --no-ads            no advert is ever loaded or shown
//   --safe-insets L,T,R,B  pixels along each edge the interface keeps free (a phone's notch)
//   --coop-server URL   the server of shared boards (default: the setting, else
//                       nats://127.0.0.1:4222)
//   --host              share the board the other flags open; the log gives the room code
//   --join CODE         play the board of that room

#include <optional>
#include <string>

#include "platform/grid_limits.h"
#include "shell/game_options.h"

namespace platform {

struct AppOptions : game::GameOptions {
    bool help = false;

    // Nullopt with the reason in *error when an argument is not understood.
    static std::optional<AppOptions> Parse(int argc, const char* const* argv, std::string* error);
    static const char* Usage();
};

}  // namespace platform
