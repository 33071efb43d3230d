// The board's saved progress lists (home list and position list) on arbitrary bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "board/progress_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<game::DamagedRecord> damaged;
    game::ParseHomeList(text, &damaged);
    for (const game::SavedPosition& p : game::ParsePositionList(text, &damaged)) {
        // Only finite numbers ever reach a piece.
        if (!std::isfinite(p.position.x) || !std::isfinite(p.position.y) ||
            !std::isfinite(p.position.z) || !std::isfinite(p.angle))
            std::abort();
    }
    return 0;
}
