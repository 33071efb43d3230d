/*
 * Makes random tokens from a 32-symbol alphabet, and turns a room code as a person typed or pasted
 * it into that same alphabet, or refuses it with a reason. The two functions share no state.
 */
#include <unistd.h>

#include <array>
#include <cstdint>
#include <random>
#include <string_view>

#include "services/coop/coop_session.h"

namespace platform {

// The length must not be negative, since the cast for reserve would turn it into a huge size; zero
// gives an empty token.
std::string NewCoopToken(int length) {
    // 32 symbols: five bits each, none read as another (no I, L, O, U).
    static constexpr char kSymbols[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    std::string out;
    out.reserve(static_cast<size_t>(length));
    std::array<uint8_t, 32> bytes{};
    // Equal at the start, so the first pass fills the buffer; it is filled again after every 32
    // symbols.
    size_t have = 0, used = 0;
    while (static_cast<int>(out.size()) < length) {
        if (used == have) {
            if (getentropy(bytes.data(), bytes.size()) != 0) {
                // No kernel source: the library's own device-backed one.
                std::random_device device;
                for (auto& b : bytes)
                    b = static_cast<uint8_t>(device());
            }
            have = bytes.size();
            used = 0;
        }
        // 256 is a multiple of 32, so the low five bits favour no symbol: byte 200 gives 200 & 31
        // = 8, the symbol '8'.
        out.push_back(kSymbols[bytes[used++] & 31]);
    }
    return out;
}

std::optional<std::string> NormaliseRoomCode(std::string_view typed, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::string> {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    // A pasted link carries the code after "room=", up to the next parameter.
    if (const size_t at = typed.find("room="); at != std::string_view::npos) {
        typed.remove_prefix(at + 5);
        typed = typed.substr(0, typed.find_first_of("&#"));
    }
    std::string code;
    for (char c : typed) {
        if (c == ' ' || c == '-' || c == '\t' || c == '\r' || c == '\n')
            continue;
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        // Runs after the upper-casing, so "o1l-k" becomes "011K". U has no look-alike digit here
        // and is refused below.
        if (c == 'I' || c == 'L')
            c = '1';
        else if (c == 'O')
            c = '0';
        const bool symbol = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z' && c != 'U');
        if (!symbol)
            return fail("a room code has only letters and digits");
        // Stops a long paste early; skipped separators do not count towards the 64.
        if (code.size() >= 64)
            return fail("a room code has " + std::to_string(kCoopRoomCodeLength) + " characters");
        code.push_back(c);
    }
    if (code.empty())
        return fail("no room code was given");
    if (static_cast<int>(code.size()) != kCoopRoomCodeLength)
        return fail("a room code has " + std::to_string(kCoopRoomCodeLength) + " characters, not " +
                    std::to_string(code.size()));
    return code;
}

}  // namespace platform
