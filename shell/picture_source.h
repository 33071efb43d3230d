#pragma once
// The picture the generation screen cuts instead of its own: given on the command line
// (--picture) or dropped on the window. Every generation front-end of a scene gets it when
// the scene loads; a drop also cuts it at once in the scene that is running.

#include <string>
#include <string_view>

namespace platform {
class Engine;
}

namespace game {

// "http://", "https://" and "file://" addresses as given; so is an address of any other
// scheme ("ftp://..."), which the download then refuses as an "unsupported address", unless a
// local file has that very name. Anything else is a local path, made absolute and turned into
// a "file://" address with the characters a URL cannot hold escaped. Empty for an empty text.
std::string PictureAddress(std::string_view pathOrUrl);
// An address PictureAddress gave that cannot be fetched.
bool IsUnsupportedAddress(std::string_view address);

class PictureSource {
  public:
    PictureSource() = default;
    explicit PictureSource(std::string_view pathOrUrl) : address_(PictureAddress(pathOrUrl)) {}

    // Empty while the scenes' own pictures are used.
    const std::string& address() const { return address_; }

    // Points every front-end of the engine's scene at the picture (their own image gives
    // way to it); returns how many there were. Nothing changes while no picture is set.
    int ApplyTo(platform::Engine& engine) const;
    // A file dropped on the window becomes the picture, and each front-end of the running
    // scene cuts it. An unsupported address, a folder, a pipe or device, or a file larger than
    // a picture may be is refused with a warning and changes nothing.
    void Drop(platform::Engine& engine, std::string_view path);

  private:
    std::string address_;
};

}  // namespace game
