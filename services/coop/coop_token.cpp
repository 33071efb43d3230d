#include <unistd.h>

#include <array>
#include <cstdint>
#include <random>

#include "services/coop/coop_session.h"

namespace platform {

std::string NewCoopToken(int length) {
    // 32 symbols: five bits each, none read as another (no I, L, O, U).
    static constexpr char kSymbols[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    std::string out;
    out.reserve(static_cast<size_t>(length));
    std::array<uint8_t, 32> bytes{};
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
        out.push_back(kSymbols[bytes[used++] & 31]);
    }
    return out;
}

}  // namespace platform
