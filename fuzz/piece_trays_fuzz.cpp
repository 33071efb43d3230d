// The trays' saved text on arbitrary bytes: whatever it holds, the trays read from it name
// only pieces of the board, each once, and write back a text that reads the same again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "board/piece_trays.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int kPieces = 64;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> damaged;
    const game::PieceTrays trays = game::PieceTrays::FromText(text, kPieces, &damaged);
    std::vector<int> seen(kPieces, 0);
    for (int t = 0; t < trays.trayCount(); ++t) {
        for (int id : trays.Contents(t)) {
            if (id < 0 || id >= kPieces || seen[static_cast<size_t>(id)]++)
                std::abort();
        }
    }
    const game::PieceTrays again = game::PieceTrays::FromText(trays.ToText(), kPieces, nullptr);
    if (again.ToText() != trays.ToText())
        std::abort();
    return 0;
}
