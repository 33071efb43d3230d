// A room code as a player types or pastes it: made the room's code where it can only mean one,
// refused with a reason where it is none.
#include <gtest/gtest.h>

#include "services/coop/coop_session.h"

namespace {

TEST(RoomCodeEntry, WhatAPlayerTypesOrPastesBecomesTheRoomsCode) {
    struct Case {
        const char* typed;
        const char* code;
    };
    const Case cases[] = {
        {"7KQ2M9XD", "7KQ2M9XD"},
        {"7kq2m9xd", "7KQ2M9XD"},
        {"  7kq2-m9xd \n", "7KQ2M9XD"},
        {"7KQ2 M9XD", "7KQ2M9XD"},
        // Letters a code never holds, read as what they look like.
        {"IL0O2M9X", "11002M9X"},
        {"il0o2m9x", "11002M9X"},
        // A room link pasted whole, its other parameters left out.
        {"https://example.org/jigsaw/?room=7KQ2M9XD", "7KQ2M9XD"},
        {"http://10.0.0.2:8080/?room=7kq2m9xd&server=ws%3A%2F%2Fx", "7KQ2M9XD"},
        {"?room=7KQ2M9XD#top", "7KQ2M9XD"},
    };
    for (const Case& c : cases) {
        std::string why;
        const auto code = platform::NormaliseRoomCode(c.typed, &why);
        ASSERT_TRUE(code) << c.typed << ": " << why;
        EXPECT_EQ(*code, c.code) << c.typed;
        EXPECT_TRUE(platform::IsCoopToken(*code)) << c.typed;
    }
}

TEST(RoomCodeEntry, WhatCannotBeACodeIsRefusedWithItsReason) {
    struct Case {
        const char* typed;
        const char* reason;
    };
    const Case cases[] = {
        {"", "no room code"},
        {"  - ", "no room code"},
        {"7KQ2M9X", "8 characters, not 7"},
        {"7KQ2M9XDD", "8 characters, not 9"},
        // U is no symbol of a code and looks like none that is.
        {"7KQ2M9XU", "only letters and digits"},
        {"7KQ2M9X!", "only letters and digits"},
        {"7KQ2M9X\xc3\xa9", "only letters and digits"},
        {"../../etc", "only letters and digits"},
        {"https://example.org/?other=1", "only letters and digits"},
        {"?room=", "no room code"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(platform::NormaliseRoomCode(c.typed, &why)) << c.typed;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.typed << ": " << why;
    }
    // A long paste is refused without being read to its end.
    std::string why;
    EXPECT_FALSE(platform::NormaliseRoomCode(std::string(100000, 'A'), &why));
    EXPECT_NE(why.find("8 characters"), std::string::npos) << why;
}

}  // namespace
