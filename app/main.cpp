// The game's entry point: reads the command line and runs the game.
#include <cstdio>

#include "app/app_options.h"
#include "platform/memory_tuning.h"
#include "shell/game_main.h"

int main(int argc, char** argv) {
    platform::KeepLargeBlocksWarm();
    std::string error;
    auto options = platform::AppOptions::Parse(argc, argv, &error);
    if (!options) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), platform::AppOptions::Usage());
        return 2;
    }
    if (options->help) {
        std::printf("%s", platform::AppOptions::Usage());
        return 0;
    }
    return game::RunGame(*options);
}
