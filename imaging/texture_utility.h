#pragma once
// Stateless picture operations on textures and pixel arrays. Pixel arrays hold float RGBA
// colours row by row from the bottom row, pixel (x, y) at index y * width + x. Every texture
// an operation makes is new, 8-bit RGBA and applied; sources are never changed.
//
// Caller mistakes the operations cannot sensibly recover from (a missing texture, an array
// whose length does not match its size, a block outside the picture) throw
// std::invalid_argument or std::out_of_range instead of touching memory outside an array.

#include <string>
#include <vector>

#include "core/math.h"
#include "core/texture.h"

namespace game {

using PixelArray = std::vector<platform::Color>;

// A texture argument: accepts a texture, a shared texture pointer or nullptr, so that a
// missing texture is reported by the operation that needed it.
class TextureIn {
  public:
    TextureIn(const platform::Texture& texture) : texture_(&texture) {}
    TextureIn(const platform::TexturePtr& texture) : texture_(texture.get()) {}
    TextureIn(std::nullptr_t) {}
    // Throws std::invalid_argument naming the operation when the texture is missing.
    const platform::Texture& Get(const char* operation, const char* argument) const;

  private:
    const platform::Texture* texture_ = nullptr;
};

// A texture that an operation writes into.
class TextureOut {
  public:
    TextureOut(platform::Texture& texture) : texture_(&texture) {}
    TextureOut(const platform::TexturePtr& texture) : texture_(texture.get()) {}
    TextureOut(std::nullptr_t) {}
    platform::Texture& Get(const char* operation, const char* argument) const;

  private:
    platform::Texture* texture_ = nullptr;
};

class TextureUtility {
  public:
    TextureUtility() = delete;

    enum class Alignment : int {
        TopLeft = 0,
        TopRight = 1,
        TopCenter = 2,
        BottomLeft = 3,
        BottomRight = 4,
        BottomCenter = 5,
    };
    enum class BooleanOperation : int { Union = 0, Intersection = 1, Subtraction = 2 };
    enum class BlendMode : int {
        Normal = 0,
        Additive = 1,
        Subtraction = 2,
        Multiply = 3,
        Subdivide = 4,
        MaskAlpha = 5,
    };

    // Pixel arrays, scaling and quarter turns.
    static platform::TexturePtr CreateTexture(int _width, int _height, platform::Color _color);
    static PixelArray CreatePixelArray(int _width, int _height, platform::Color _color);
    // None (nullptr) with a warning when a target side is below 1.
    static platform::TexturePtr Scale(TextureIn _source, int _targetWidth, int _targetHeight);
    static PixelArray Rotate90(const PixelArray& _source, int _width, int _height, bool _clockwise);
    static platform::TexturePtr Rotate90(TextureIn _source, bool _clockwise);

    // Files, canvas and cropping.
    // Writes <application data folder>/<_filename>.png; throws std::runtime_error when the
    // file cannot be written.
    static void SaveAsPNG(TextureIn _texture, const std::string& _filename);
    // The same into an explicit folder.
    static void SaveAsPNG(TextureIn _texture, const std::string& _filename,
                          const std::string& _folder);
    // Blocks until the picture at an "http://", "https://" or "file://" address has arrived;
    // on failure logs why and returns a fresh _width x _height texture.
    static platform::TexturePtr LoadTexture(const std::string& _path, int _width, int _height);
    static platform::TexturePtr Clear(TextureIn _source, platform::Color _color);
    static PixelArray& Clear(PixelArray& _source, platform::Color _color);
    static platform::TexturePtr FlipHorizontally(TextureIn _source);
    static platform::TexturePtr FlipVertically(TextureIn _source);
    static platform::TexturePtr Expand(TextureIn _source, int _newWidth, int _newHeight,
                                       Alignment _sourceAlignment);
    static platform::TexturePtr Crop(TextureIn _source, platform::Rect _rect);
    static platform::TexturePtr AutoCropTransparency(TextureIn _source);
    static platform::TexturePtr AutoCropColor(TextureIn _source, platform::Color _color);
    static platform::TexturePtr Rotate(TextureIn _source, float _angle);

    // Colour adjustments; each texture form computes the same pixels as its array form.
    static platform::TexturePtr InvertTransparency(TextureIn _source);
    static PixelArray InvertTransparency(const PixelArray& _source);
    static platform::TexturePtr MakeColorTransparent(TextureIn _source, platform::Color _color);
    static PixelArray MakeColorTransparent(const PixelArray& _source, platform::Color _color);
    static platform::TexturePtr ChangeHSB(TextureIn _source, float _hue, float _saturation,
                                          float _brightness);
    static PixelArray ChangeHSB(const PixelArray& _source, float _hue, float _saturation,
                                float _brightness);
    static platform::TexturePtr Contrast(TextureIn _source, float _contrast);
    static PixelArray Contrast(const PixelArray& _source, float _contrast);
    static platform::TexturePtr ColorDiapason(TextureIn _source, platform::Color _colorStart,
                                              platform::Color _colorEnd);
    static PixelArray ColorDiapason(const PixelArray& _source, platform::Color _colorStart,
                                    platform::Color _colorEnd);
    static platform::TexturePtr Colorize(TextureIn _source, platform::Color _color,
                                         float _intensity);
    static PixelArray Colorize(const PixelArray& _source, platform::Color _color, float _intensity);
    static platform::TexturePtr Grayscale(TextureIn _source);
    static PixelArray Grayscale(const PixelArray& _source);
    static platform::TexturePtr Negative(TextureIn _source);
    static PixelArray Negative(const PixelArray& _source);

    static platform::Color GetAverageColor(const PixelArray& _pixels);
    // (hue as a fraction of a turn, saturation, brightness, alpha).
    static platform::Vector4 ColorToHSBA(platform::Color _color);
    static platform::Color HSBAtoColor(platform::Vector4 hsba);

    // Masks, boolean combination, stroke and blending.
    static platform::TexturePtr ApplyMask(TextureIn _source, TextureIn _mask);
    // _sourcePixels must hold _result's width x height entries; it receives the mask's alpha
    // and is then written into _result, which is applied.
    static void ApplyMask(PixelArray& _sourcePixels, TextureIn _mask, TextureOut _result);
    static platform::TexturePtr ApplyBooleanOperation(BooleanOperation _operationType,
                                                      TextureIn _base, TextureIn _addition,
                                                      platform::Vector2 _additionOffset);
    static platform::TexturePtr Stroke(TextureIn _source, int _thickness, platform::Color _color,
                                       BlendMode _blendMode);
    static platform::Color BlendColors(platform::Color _color1, platform::Color _color2,
                                       BlendMode _blendMode);
};

}  // namespace game
