// GIF and BMP through SDL2_image.

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <mutex>

#include "formats/picture_decoders.h"

namespace platform {

namespace {

// SDL2_image initialises its format back ends lazily and not thread-safely; downloads
// decode on worker threads, so calls into it go one at a time.
std::mutex& ImageLibraryMutex() {
    // Built on the first call, which C++ makes safe between threads, and shared by all calls after
    // it.
    static std::mutex mutex;
    return mutex;
}

}  // namespace

DecodedImage DecodeWithSDLImage(std::span<const uint8_t> bytes, const ImageHeader& header,
                                const DecodeLimits& limits) {
    std::lock_guard<std::mutex> lock(ImageLibraryMutex());
    // Reads the caller's bytes in place, so they must stay alive until loading is done.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw)
        return {nullptr, std::string("cannot read the picture: ") + SDL_GetError()};
    // The 1 hands rw over: it is closed here whether or not loading succeeds.
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) {
        return {nullptr, "the " + header.format + " picture cannot be decoded: " + IMG_GetError()};
    }
    // RGBA32 names the byte order in memory, whatever the machine's endianness, so rows can be
    // copied as they are.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // The conversion made a surface of its own, so the loaded one goes before the result is
    // tested, which covers both outcomes.
    SDL_FreeSurface(loaded);
    if (!rgba) {
        return {nullptr, std::string("cannot convert the picture to RGBA: ") + SDL_GetError()};
    }
    DecodedImage out;
    std::string error;
    // Tests the size actually decoded, before a texture of that size is allocated.
    if (!CheckImageSize({header.format, rgba->w, rgba->h}, limits, error)) {
        out.error = "the decoded picture is larger than its header said";
    } else {
        out.texture = std::make_shared<Texture>(rgba->w, rgba->h);
        SDL_LockSurface(rgba);
        uint8_t* dst = reinterpret_cast<uint8_t*>(out.texture->mutablePixels32().data());
        const size_t rowBytes = size_t{4} * static_cast<size_t>(rgba->w);
        for (int y = 0; y < rgba->h; ++y) {
            // SDL's top row becomes the texture's last: with height 3, y = 0 reads row 2. The
            // source steps by pitch, which may include padding, while only rowBytes are copied.
            const uint8_t* src = static_cast<const uint8_t*>(rgba->pixels) +
                                 static_cast<size_t>(rgba->h - 1 - y) * rgba->pitch;
            std::memcpy(dst + rowBytes * y, src, rowBytes);
        }
        SDL_UnlockSurface(rgba);
        out.texture->Apply();
    }
    SDL_FreeSurface(rgba);
    return out;
}

}  // namespace platform
