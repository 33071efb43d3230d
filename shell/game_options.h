#pragma once
// The game's settings of one run, beside the application's own: the picture and grid the
// generation screen cuts, the Pictures folder, the built-in player and the adverts.

#include <string>

#include "platform/runtime/run_options.h"
#include "platform/ui/screen_form.h"

namespace game {

struct GameOptions : platform::RunOptions {
    std::string picture;
    // Columns and rows of the generation scene's cut; 0 keeps the scene's own.
    int gridColumns = 0;
    int gridRows = 0;
    std::string picturesDir;
    bool autoplay = false;
    bool noAds = false;
    // Pixels along each edge the interface keeps free (a phone's notch and home bar); a
    // browser fills them from the page's safe-area insets, the desktop leaves them at zero.
    platform::SafeInsets safeInsets;
    // Playing together: the server's address (empty: the preference's or the default), this
    // run opening a room for its board, or the code of a room to join.
    std::string coopServer;
    bool coopHost = false;
    std::string coopJoin;
    // The level a level scene plays, from 1 (a level's room); 0 keeps the run's own.
    int level = 0;
};

}  // namespace game
