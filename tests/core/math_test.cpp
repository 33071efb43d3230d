/*
 * Pins down the numeric conventions of the math types: angle ranges and rotation order, quaternion
 * normalising, box edges, and colour tolerance and rounding. Each test builds its own values and
 * shares no state with the others.
 */
#include <gtest/gtest.h>

#include "core/math.h"

using namespace platform;

namespace {

struct EulerCase {
    Vector3 in;
    Vector3 readBack;
};

TEST(Math, EulerAnglesRoundTripIn0To360) {
    const EulerCase cases[] = {
        {{0, 0, 0}, {0, 0, 0}},        {{0, 0, 90}, {0, 0, 90}},
        {{0, 0, -90}, {0, 0, 270}},    {{30, 40, 50}, {30, 40, 50}},
        {{-10, 370, 5}, {350, 10, 5}}, {{45, 0, 720.5f}, {45, 0, 0.5f}},
    };
    for (const auto& c : cases) {
        Vector3 e = ToEulerDegrees(EulerDegrees(c.in));
        // Distance is measured around the circle, so 359.9999 read back for an expected 0 gives d
        // = 359.9999 but an error of only 0.0001. The range checks below still reject a negative
        // angle or 360 itself.
        for (int i = 0; i < 3; ++i) {
            float d = std::fmod(std::fabs(e[i] - c.readBack[i]), 360.0f);
            EXPECT_LT(std::min(d, 360.0f - d), 1e-3f)
                << "axis " << i << " of " << c.in.x << "," << c.in.y << "," << c.in.z;
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
    }
}

TEST(Math, EulerAppliesZThenXThenY) {
    // z 90 turns +x to +y; x 90 then turns +y to +z; y 90 turns +z to +x.
    Quaternion q = EulerDegrees(90, 90, 90);
    // The three turns bring +x back to +x; applied x, y, z instead, they would leave it at -z.
    Vector3 v = q * Vector3(1, 0, 0);
    EXPECT_NEAR(v.x, 1.0f, 1e-5f);
    EXPECT_NEAR(v.y, 0.0f, 1e-5f);
    EXPECT_NEAR(v.z, 0.0f, 1e-5f);
}

TEST(Math, UnnormalisedQuaternionIsNormalisedWhenApplied) {
    Quaternion q = NormalizedOrIdentity(Quat(0, 0, 2, 2));
    EXPECT_NEAR(q.z, 0.70710678f, 1e-6f);
    EXPECT_NEAR(q.w, 0.70710678f, 1e-6f);
    // A zero quaternion has no length to divide by, so identity is expected.
    Quaternion zero = NormalizedOrIdentity(Quat(0, 0, 0, 0));
    EXPECT_EQ(zero.w, 1.0f);
}

TEST(Math, BoundsCornersIntersectionAndContainment) {
    Bounds a;
    a.SetMinMax({0, 0, 0}, {1, 1, 0});
    EXPECT_EQ(a.center, Vector3(0.5f, 0.5f, 0));
    EXPECT_EQ(a.extents, Vector3(0.5f, 0.5f, 0));
    EXPECT_EQ(a.size(), Vector3(1, 1, 0));
    Bounds touching;
    touching.SetMinMax({1, 0, 0}, {2, 1, 0});
    Bounds apart;
    // Boxes sharing the face x = 1 intersect, while a gap of 0.001 separates them.
    apart.SetMinMax({1.001f, 0, 0}, {2, 1, 0});
    EXPECT_TRUE(a.Intersects(touching));
    EXPECT_FALSE(a.Intersects(apart));
    EXPECT_TRUE(a.Contains({1, 1, 0}));
    EXPECT_FALSE(a.Contains({0.5f, 0.5f, 0.1f}));
    // Setting the max then the min keeps exactly those corners.
    Bounds b;
    b.SetMax({3, 0, 1});
    b.SetMin({0, -2, -1});
    EXPECT_EQ(b.min(), Vector3(0, -2, -1));
    EXPECT_EQ(b.max(), Vector3(3, 0, 1));
}

TEST(Math, ColourEqualityThresholdAndByteRounding) {
    EXPECT_TRUE(Color(0.5f, 0.5f, 0.5f, 1) == Color(0.5f, 0.5f, 0.500009f, 1));
    EXPECT_FALSE(Color(0.5f, 0.5f, 0.5f, 1) == Color(0.5f, 0.5f, 0.50002f, 1));
    EXPECT_EQ(ChannelToByte(-1.0f), 0);
    EXPECT_EQ(ChannelToByte(2.0f), 255);
    EXPECT_EQ(ChannelToByte(0.5f), 128);
    // 0.498 * 255 is 126.99, so truncating would give 126.
    EXPECT_EQ(ChannelToByte(0.498f), 127);
}

}  // namespace
