// The entries of a shared board's room, as any client of the room may have written them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "services/coop/coop_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto piece = platform::DecodeCoopPiece(bytes, 100, &error)) {
        // What was accepted is written back as the same state.
        auto again = platform::DecodeCoopPiece(platform::EncodeCoopPiece(*piece), 100, &error);
        if (!again || !(*again == *piece))
            __builtin_trap();
    }
    if (auto board = platform::DecodeCoopBoard(bytes, &error)) {
        auto again = platform::DecodeCoopBoard(platform::EncodeCoopBoard(*board), &error);
        if (!again || !(*again == *board))
            __builtin_trap();
    }
    platform::DecodeCoopPresence(bytes, &error);
    platform::ParseCoopPieceKey(bytes, 100);
    platform::ParseCoopPlayerKey(bytes);
    if (auto move = platform::ParseCoopMoveKey(bytes, 100)) {
        auto again = platform::ParseCoopMoveKey(platform::EncodeCoopMoveKey(*move), 100);
        if (!again || again->piece != move->piece || again->revision != move->revision)
            __builtin_trap();
    }
    return 0;
}
