/*
 * Treats a piece's alpha as a height map: blurred, it is either lit to shade the colours or kept
 * as a shadow picture. Both bakers blur twice with the same box, which turns a hard outline into a
 * smooth ramp. They take the alpha as they find it, so the piece has to be masked first; the bevel
 * changes colours only, so the two may run in either order.
 */
#include "generation/piece_relief.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace game {

namespace {

// One box blur pass of radius r along rows and then along columns; outside counts as 0.
void BoxBlur(std::vector<float>& v, int w, int h, int r) {
    if (r <= 0 || w <= 0 || h <= 0)
        return;
    const float scale = 1.0f / static_cast<float>(2 * r + 1);
    // Results overwrite data while later windows still need the old values, hence the copy.
    std::vector<float> line(static_cast<size_t>(std::max(w, h)));
    auto blurLine = [&](float* data, int n, size_t step) {
        for (int k = 0; k < n; ++k)
            line[k] = data[k * step];
        float sum = 0.0f;
        for (int k = 0; k <= std::min(r, n - 1); ++k)
            sum += line[k];
        // The running sum keeps the cost independent of r. The divisor stays 2r + 1 at the ends,
        // so 1, 1, 1 with r = 1 becomes 2/3, 1, 2/3, and an outline on the picture's border gets a
        // ramp too.
        for (int k = 0; k < n; ++k) {
            data[k * step] = sum * scale;
            const int add = k + r + 1, drop = k - r;
            if (add < n)
                sum += line[add];
            if (drop >= 0)
                sum -= line[drop];
        }
    };
    for (int y = 0; y < h; ++y)
        blurLine(v.data() + static_cast<size_t>(y) * w, w, 1);
    for (int x = 0; x < w; ++x)
        blurLine(v.data() + x, h, static_cast<size_t>(w));
}

}  // namespace

void BakeBevel(platform::Texture& piece, int width) {
    const int w = piece.width(), h = piece.height();
    if (w < 3 || h < 3 || width < 1)
        return;
    platform::PixelBuffer& pixels = piece.mutablePixels32();
    std::vector<float> height(static_cast<size_t>(w) * h);
    for (size_t k = 0; k < height.size(); ++k)
        height[k] = pixels[k].a / 255.0f;
    // Two box passes: a smooth ramp about `width` wide on each side of the outline.
    const int r = std::max(1, width / 2);
    BoxBlur(height, w, h, r);
    BoxBlur(height, w, h, r);
    // The slope of the ramp, turned to the light: the outward normal is minus the gradient,
    // the light comes from (-1, 1) (rows count upwards).
    const float strength = 0.55f * static_cast<float>(2 * r + 1) / 2.0f;
    for (int y = 1; y < h - 1; ++y) {
        for (int x = 1; x < w - 1; ++x) {
            platform::Color32& p = pixels[static_cast<size_t>(y) * w + x];
            if (p.a == 0)
                continue;
            const size_t k = static_cast<size_t>(y) * w + x;
            const float gx = 0.5f * (height[k + 1] - height[k - 1]);
            const float gy = 0.5f * (height[k + w] - height[k - w]);
            // On a left edge gx is positive and on a top edge gy is negative, so both lighten; at
            // a top right corner they cancel.
            const float light = std::clamp((gx - gy) * strength, -0.45f, 0.45f);
            if (std::fabs(light) < 1e-3f)
                continue;
            auto shade = [light](uint8_t c) {
                const float v = c / 255.0f;
                // Moves towards white or black by the share light: 0.5 becomes 0.6 at 0.2 and 0.4
                // at -0.2.
                const float out = light > 0.0f ? v + (1.0f - v) * light : v * (1.0f + light);
                return static_cast<uint8_t>(std::clamp(out, 0.0f, 1.0f) * 255.0f + 0.5f);
            };
            p.r = shade(p.r);
            p.g = shade(p.g);
            p.b = shade(p.b);
        }
    }
    piece.Apply();
}

PieceShadow BakeShadow(const platform::Texture& piece, platform::Vector2 piecePivot, int radius) {
    PieceShadow shadow;
    const int w = piece.width(), h = piece.height();
    // Rounded up so that x / 2 stays in range for odd sizes: a width of 5 gives 3 columns.
    const int hw = std::max(1, (w + 1) / 2), hh = std::max(1, (h + 1) / 2);
    const int blur = std::max(1, radius / 2);
    // Room for the blur on every side, in shadow pixels.
    const int pad = 2 * blur + 1;
    // Two passes spread the alpha by 2 * blur; the extra pixel keeps the border transparent, which
    // clamping then repeats.
    const int sw = hw + 2 * pad, sh = hh + 2 * pad;
    std::vector<float> alpha(static_cast<size_t>(sw) * sh, 0.0f);
    const platform::PixelBuffer& pixels = piece.pixels32();
    for (int y = 0; y < h; ++y) {
        float* row = alpha.data() + static_cast<size_t>(y / 2 + pad) * sw + pad;
        const platform::Color32* src = pixels.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x)
            row[x / 2] += src[x].a / (255.0f * 4.0f);
    }
    BoxBlur(alpha, sw, sh, blur);
    BoxBlur(alpha, sw, sh, blur);
    auto texture = std::make_shared<platform::Texture>(sw, sh);
    texture->set_wrapMode(platform::TextureWrapMode::Clamp);
    platform::PixelBuffer& out = texture->mutablePixels32();
    for (size_t k = 0; k < out.size(); ++k)
        out[k] =
            platform::Color32(255, 255, 255, platform::ChannelToByte(std::min(alpha[k], 1.0f)));
    texture->Apply();
    shadow.texture = texture;
    shadow.scale = 0.5f;
    // With w = 100, pivot x = 0.2 and radius 8, pad is 9 and sw is 68, giving (10 + 9) / 68, about
    // 0.28.
    shadow.pivot = {(piecePivot.x * static_cast<float>(w) * 0.5f + static_cast<float>(pad)) /
                        static_cast<float>(sw),
                    (piecePivot.y * static_cast<float>(h) * 0.5f + static_cast<float>(pad)) /
                        static_cast<float>(sh)};
    return shadow;
}

}  // namespace game
