/*
 * Gives drawing tests a small GL setup whose pixels can be predicted by hand. SetUp builds window,
 * renderer and target in that order, since each needs the one before, and TearDown releases them
 * in reverse. Render runs one complete frame over a list of items and returns the pixels; Quad
 * makes such items and Near compares the result with an expected colour.
 */
#pragma once
// A headless window, a renderer and an off-screen target for drawing tests, fresh per test.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/camera_matrices.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/render_target.h"
#include "platform/window/window.h"

namespace render_test {

class GlFixture : public ::testing::Test {
  protected:
    // Window, target and camera all take their size from this, and the tests' pixel positions
    // assume 64.
    static constexpr int kSize = 64;

    // A failed ASSERT leaves SetUp at once, so no later step receives a null object. GoogleTest
    // then skips the test body but still calls TearDown, where resetting an empty pointer does
    // nothing.
    void SetUp() override {
        platform::WindowSettings settings;
        settings.headless = true;
        settings.width = kSize;
        settings.height = kSize;
        std::string error;
        window_ = platform::Window::Create(settings, &error);
        ASSERT_TRUE(window_) << error;
        renderer_ = platform::GlRenderer::Create(&platform::Window::GetProcAddress, {}, &error);
        ASSERT_TRUE(renderer_) << error;
        target_ = platform::RenderTarget::Create(*renderer_, kSize, kSize, &error);
        ASSERT_TRUE(target_) << error;
    }

    void TearDown() override {
        // GL objects must be deleted while their context exists, so the window goes last.
        target_.reset();
        renderer_.reset();
        window_.reset();
    }

    // One world unit per pixel, origin at the target's centre.
    platform::Matrix4 PixelCamera() const {
        // Half the height is 32 units and the aspect is 1, so world -32 to 32 spans the 64 pixels.
        // A point at world x = -20 lands at pixel -20 + 32 = 12.
        return platform::OrthographicViewProjection({0, 0, -10}, platform::IdentityRotation(),
                                                    kSize / 2.0f, 1.0f);
    }

    // Clears, draws and reads the target back.
    platform::Texture Render(std::span<const platform::SpriteDrawItem> items,
                             platform::Color clear = platform::Color::Black()) {
        renderer_->BeginFrame();
        renderer_->BindTarget(*target_);
        renderer_->Clear(clear);
        renderer_->DrawSprites(items, PixelCamera());
        // The starting size does not matter: ReadInto resizes the texture to the target. Reading
        // happens before EndFrame, while the frame is still open.
        platform::Texture out(1, 1);
        target_->ReadInto(out);
        renderer_->EndFrame();
        return out;
    }

    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<platform::GlRenderer> renderer_;
    std::unique_ptr<platform::RenderTarget> target_;
};

// A flat quad of w x h centred at (cx, cy), at depth z.
inline platform::SpriteDrawItem Quad(float cx, float cy, float w, float h, platform::Color color,
                                     float z = 0) {
    platform::SpriteDrawItem item;
    // Corners go counter-clockwise from the bottom left. Code that edits a single corner relies on
    // this order.
    item.corners = {
        platform::Vector3(cx - w / 2, cy - h / 2, z), platform::Vector3(cx + w / 2, cy - h / 2, z),
        platform::Vector3(cx + w / 2, cy + h / 2, z), platform::Vector3(cx - w / 2, cy + h / 2, z)};
    item.color = color;
    // Depth is the distance from PixelCamera, which sits at z = -10, so z = 0 gives 10. It is a
    // separate field, and changing it later does not move the corners.
    item.depth = z + 10;
    return item;
}

// Channels within tolerance (0..255 scale).
inline ::testing::AssertionResult Near(platform::Color32 actual, platform::Color32 expected,
                                       int tolerance = 3) {
    auto d = [](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)); };
    if (d(actual.r, expected.r) <= tolerance && d(actual.g, expected.g) <= tolerance &&
        d(actual.b, expected.b) <= tolerance && d(actual.a, expected.a) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    // Returning a result instead of a bool lets a failed EXPECT_TRUE print both colours. The int
    // casts are needed because uint8_t would print as a character.
    return ::testing::AssertionFailure()
           << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ", "
           << int(actual.a) << ") expected (" << int(expected.r) << ", " << int(expected.g) << ", "
           << int(expected.b) << ", " << int(expected.a) << ")";
}

}  // namespace render_test
