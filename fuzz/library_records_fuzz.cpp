// The picture library's remembered puzzles and pictures on arbitrary text: reading must never
// crash, and what it reads must write and read back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/log.h"
#include "shell/library_records.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto puzzles = game::ParseLibraryPuzzles(text);
    if (puzzles.size() > game::kMaxLibraryPuzzles)
        std::abort();
    for (const auto& p : puzzles) {
        if (p.placed < 0 || p.placed > p.total() || p.playedSeconds < 0.0f || p.seed < -1 ||
            p.seed > 999)
            std::abort();
    }
    // Times are written to 7 digits, so the text, not the float, is what must come back.
    const std::string written = game::FormatLibraryPuzzles(puzzles);
    const auto again = game::ParseLibraryPuzzles(written);
    if (again.size() != puzzles.size() || game::FormatLibraryPuzzles(again) != written)
        std::abort();
    const auto recent = game::ParseRecentPictures(text);
    if (game::ParseRecentPictures(game::FormatRecentPictures(recent)) != recent)
        std::abort();
    return 0;
}
