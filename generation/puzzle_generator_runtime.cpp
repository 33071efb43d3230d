#include "generation/puzzle_generator_runtime.h"

#include <cstdio>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "imaging/texture_utility.h"
#include "platform/clock.h"
#include "platform/download.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/renderer.h"
#include "platform/scene/sprite.h"

namespace game {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        uint32_t code = 0;
        if (c < 0x80) {
            extra = 0;
            code = c;
        } else if ((c & 0xe0) == 0xc0) {
            extra = 1;
            code = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            extra = 2;
            code = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= s.size())
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (d & 0x3f);
        }
        // Overlong forms, surrogates and values past the last code point.
        static constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[extra] || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff)
            return false;
        i += extra + 1;
    }
    return true;
}

// "my%20photo" -> "my photo". An escape of a control character or a path separator stays
// escaped, and so does the whole text when decoding would not give valid UTF-8: the name
// becomes a key of the preference store.
std::string DecodeEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = HexDigit(text[i + 1]);
            const int lo = HexDigit(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                const auto byte = static_cast<unsigned char>(hi * 16 + lo);
                if (byte >= 0x20 && byte != 0x7f && byte != '/' && byte != '\\') {
                    out += static_cast<char>(byte);
                    i += 2;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return IsValidUtf8(out) ? out : std::string(text);
}

}  // namespace

std::string PictureNameOf(std::string_view address) {
    // The file name without its folders, query or extension, its escapes decoded...
    std::string_view tail = address.substr(0, address.find_first_of("?#"));
    if (auto slash = tail.find_last_of('/'); slash != std::string_view::npos)
        tail = tail.substr(slash + 1);
    if (auto dot = tail.find_last_of('.'); dot != std::string_view::npos && dot > 0)
        tail = tail.substr(0, dot);
    const std::string name = DecodeEscapes(tail);
    // ...and a short hash of the whole address, since many addresses end in the same name.
    uint32_t h = 2166136261u;
    for (unsigned char c : address)
        h = (h ^ c) * 16777619u;
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", h);
    return (name.empty() ? std::string("picture") : name) + "-" + hex;
}

namespace {

// Halves go to the even neighbour (500.5 -> 500), as the current rounding mode does.
int RoundHalfEven(float v) {
    return static_cast<int>(std::nearbyint(v));
}

// -1 (blank) or 1 (tab) with equal chance: one draw from [-1, 1).
int RandomEdge() {
    return 2 * platform::Random::Range(-1, 1) + 1;
}

}  // namespace

PuzzleController* PuzzleGenerator_Runtime::CreatePuzzleFromImage(platform::TexturePtr _image) {
    CancelDownload();
    return CutPicture(std::move(_image));
}

void PuzzleGenerator_Runtime::CancelDownload() {
    // Stopping the routine releases its request, which stops the transfer.
    if (download_.handle)
        StopCoroutine(download_.handle);
    download_.handle = {};
}

PuzzleController* PuzzleGenerator_Runtime::CutPicture(platform::TexturePtr _image) {
    if (!_image) {
        throw std::invalid_argument("PuzzleGenerator_Runtime: there is no picture to cut");
    }
    if (imageScale != 1.0f) {
        const int w = RoundHalfEven(imageScale * static_cast<float>(_image->width()));
        const int h = RoundHalfEven(imageScale * static_cast<float>(_image->height()));
        platform::TexturePtr scaled = TextureUtility::Scale(_image, w, h);
        if (!scaled) {
            throw std::invalid_argument("PuzzleGenerator_Runtime: imageScale " +
                                        std::to_string(imageScale) + " leaves no picture to cut");
        }
        // The name is the board's save key: a scaled picture keeps its own, or every picture
        // of one grid would resume the same progress.
        scaled->set_name(_image->name());
        _image = std::move(scaled);
    }
    image = _image;
    puzzle.reset();

    // The only seed of generation: a grid size has at most 1000 edge layouts.
    platform::Random::InitState(platform::NowMilliseconds());

    if (!subElement) {
        throw std::invalid_argument("PuzzleGenerator_Runtime: no tab template (subElement) is set");
    }
    const int subW = subElement->width();
    if (subW < 1 || subElement->height() < 1) {
        throw std::invalid_argument("PuzzleGenerator_Runtime: the tab template has no pixels");
    }
    elementBaseSize = std::clamp(elementBaseSize, 2 * subW, 4 * subW);
    pixelsPerUnit = std::clamp(pixelsPerUnit, 10, 1024);
    cols = std::clamp(cols, 2, 35);
    rows = std::clamp(rows, 2, 35);

    puzzleGrid.clear();
    puzzleGrid.reserve(static_cast<size_t>(rows) * static_cast<size_t>(cols));

    try {
        GeneratePuzzlePieces(cols, rows, *subElement, elementBaseSize, *image);
        platform::GameObject* board = CreateSceneObjects();
        puzzle = board->AddComponent<PuzzleController>();
        puzzle->Prepare();
    } catch (const std::exception& e) {
        platform::Log::Warning(std::string("SOMETHING WENT WRONG! \n") + e.what());
    }

    if (PuzzleController* board = puzzle.get()) {
        board->allowedDistance = allowedDistance;
        board->allowedRotation = allowedRotation;
        board->randomizeRotation = randomizeRotation;
    }
    return puzzle.get();
}

platform::Vector2 PuzzleGenerator_Runtime::GeneratePuzzlePieces(
    int _cols, int _rows, const platform::Texture& _subElement, int _elementBaseSize,
    const platform::Texture& _image) {
    const int subW = _subElement.width();
    const int subH = _subElement.height();
    // Made once per board and shared, read-only, by every element.
    const PixelArray topPixels = _subElement.GetPixels();
    const PixelArray leftPixels = TextureUtility::Rotate90(topPixels, subW, subH, false);
    PuzzleElement::MaskCache masks;

    const float ratioX = static_cast<float>(_image.width()) / static_cast<float>(_cols) /
                         static_cast<float>(elementBaseSize);
    const float ratioY = static_cast<float>(_image.height()) / static_cast<float>(_rows) /
                         static_cast<float>(_elementBaseSize);
    const platform::Vector2 ratio{ratioX, ratioY};

    for (int i = 0; i < _rows; ++i) {
        for (int j = 0; j < _cols; ++j) {
            const size_t index = static_cast<size_t>(i) * _cols + j;
            const int top = i == 0 ? 0 : -puzzleGrid[index - _cols].bottom;
            const int left = j == 0 ? 0 : -puzzleGrid[index - 1].right;
            // The bottom edge is drawn before the right edge.
            const int bottom = i == _rows - 1 ? 0 : RandomEdge();
            const int right = j == _cols - 1 ? 0 : RandomEdge();
            PuzzleElement& element =
                puzzleGrid.emplace_back(top, left, bottom, right, _elementBaseSize, _subElement,
                                        topPixels, leftPixels, &masks);
            element.texture = ExtractFromImage(_image, element, j, i, _elementBaseSize, ratio);
            // The top-left corner of the cell's square within the piece texture.
            element.pivot = {
                ratioX * (element.pixelOffset.x / static_cast<float>(element.texture->width())),
                1.0f - ratioY *
                           (element.pixelOffset.y / static_cast<float>(element.texture->height()))};
        }
    }
    return ratio;
}

platform::TexturePtr PuzzleGenerator_Runtime::ExtractFromImage(
    const platform::Texture& _image, const PuzzleElement& _puzzlElement, int _x, int _y,
    int _elementBaseSize, platform::Vector2 _elementSizeRatio) {
    const int base = _elementBaseSize;
    const float ratioX = _elementSizeRatio.x;
    const float ratioY = _elementSizeRatio.y;
    const float L = _puzzlElement.pixelOffset.x;
    const float Bm = _puzzlElement.pixelOffset.height;
    const float imageHeight = static_cast<float>(_image.height());

    // Integer products first, then floats; every conversion back truncates toward zero.
    const int px = static_cast<int>(ratioX * (static_cast<float>(_x * base) - L));
    const int py = static_cast<int>((imageHeight - ratioY * static_cast<float>((_y + 1) * base)) -
                                    ratioY * Bm);
    const int bw = static_cast<int>(ratioX * static_cast<float>(_puzzlElement.maskWidth));
    const int bh = static_cast<int>(ratioY * static_cast<float>(_puzzlElement.maskHeight));

    if (bw < 1 || bh < 1) {
        throw std::invalid_argument("the piece in column " + std::to_string(_x) + ", row " +
                                    std::to_string(_y) + " would be " + std::to_string(bw) + " x " +
                                    std::to_string(bh) +
                                    " pixels; the picture is too small for this grid");
    }
    if (px < 0 || py < 0 || px + bw > _image.width() || py + bh > _image.height()) {
        throw std::out_of_range("the block of the piece in column " + std::to_string(_x) +
                                ", row " + std::to_string(_y) + " reaches outside the " +
                                std::to_string(_image.width()) + " x " +
                                std::to_string(_image.height()) + " picture");
    }

    auto texture = std::make_shared<platform::Texture>(bw, bh);
    texture->set_wrapMode(platform::TextureWrapMode::Clamp);
    // The block is copied as 8-bit pixels and masked in place: the stored bytes are those of
    // reading it as floats, masking and storing, without the float array.
    const platform::Color32* source = _image.pixels32().data();
    platform::Color32* target = texture->mutablePixels32().data();
    for (int row = 0; row < bh; ++row) {
        std::memcpy(target + static_cast<size_t>(row) * bw,
                    source + static_cast<size_t>(py + row) * _image.width() + px,
                    static_cast<size_t>(bw) * sizeof(platform::Color32));
    }
    _puzzlElement.ApplyMask(*texture);
    return texture;
}

platform::GameObject* PuzzleGenerator_Runtime::CreateSceneObjects() {
    const float cellW = static_cast<float>(image->width()) / static_cast<float>(cols) /
                        static_cast<float>(pixelsPerUnit);
    const float cellH = static_cast<float>(image->height()) / static_cast<float>(rows) /
                        static_cast<float>(pixelsPerUnit);
    platform::Engine& scene = engine();
    platform::GameObject* board = scene.CreateObject(
        "Puzzle_" + image->name() + "_" + std::to_string(cols) + "x" + std::to_string(rows));
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const PuzzleElement& cell = puzzleGrid[static_cast<size_t>(i) * cols + j];
            platform::GameObject* piece =
                scene.CreateObject("piece_" + std::to_string(j) + "x" + std::to_string(i), board);
            // The picture extends right of and below the board's origin, its top-left corner.
            piece->transform().set_position(
                {cellW * static_cast<float>(j), cellH * static_cast<float>(-i), 0.0f});
            auto* renderer = piece->AddComponent<platform::SpriteRenderer>();
            const platform::Rect whole{0.0f, 0.0f, static_cast<float>(cell.texture->width()),
                                       static_cast<float>(cell.texture->height())};
            renderer->set_sprite(platform::Sprite::Create(cell.texture, whole, cell.pivot,
                                                          static_cast<float>(pixelsPerUnit)));
            if (useShadows) {
                // Cloned beside the piece and then moved under it: the engine copies a tree
                // while it walks it, so a copy placed inside its own original would be copied
                // again.
                platform::GameObject* shadow = scene.Instantiate(*piece, board);
                shadow->transform().SetParent(&piece->transform(), false);
                shadow->transform().set_localPosition(shadowOffset);
                shadow->set_name(piece->name() + "_Shadow");
                auto* shadowRenderer = shadow->GetComponent<platform::SpriteRenderer>();
                shadowRenderer->set_color(shadowColor);
                shadowRenderer->set_sortingOrder(-1);
            }
            // After the shadow was cloned: the shadow keeps the default sprite material.
            if (material)
                renderer->set_sharedMaterial(material);
        }
    }
    return board;
}

void PuzzleGenerator_Runtime::CreateFromExternalImage(const std::string& imagePath) {
    // An older download would make a board of its own when it arrives, which nobody plays
    // or removes, or hand its board to whoever waits for this one.
    CancelDownload();
    puzzle.reset();
    image = std::make_shared<platform::Texture>(1, 1);
    path = imagePath;
    download_.handle = StartCoroutine(LoadTextureFromWeb());
}

platform::Routine PuzzleGenerator_Runtime::LoadTextureFromWeb() {
    // Each download names its own address in its messages, even when a later call has
    // changed path meanwhile.
    const std::string address = path;
    // Released when the routine ends, whichever way, and when it is disposed of while still
    // waiting (which cancels the transfer).
    auto request = std::make_unique<platform::DownloadRequest>(address);
    struct Pending {
        std::shared_ptr<int> count;
        explicit Pending(std::shared_ptr<int> c) : count(std::move(c)) { ++*count; }
        Pending(const Pending&) = delete;
        Pending& operator=(const Pending&) = delete;
        ~Pending() { --*count; }
    } pending{pendingDownloads_.value};

    co_await platform::WaitUntil([&request] { return request->isDone(); });

    if (request->error() || !request->texture()) {
        platform::Log::Warning("Probably this is wrong external source: " + address);
        platform::Log::Info(
            "DON'T FORGET: the path should starts from 'http://'(for online image) or from "
            "'file://'(for local)");
        platform::Log::Info(request->error() ? request->errorText()
                                             : std::string("the address gave no picture"));
        co_return;
    }
    image = request->texture();
    request.reset();
    // The board's name is its save key: a downloaded picture is named after its address, so
    // two pictures of the same grid never resume each other's progress.
    if (image->name().empty())
        image->set_name(PictureNameOf(address));
    download_.handle = {};
    CutPicture(image);
}

}  // namespace game
