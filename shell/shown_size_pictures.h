#pragma once
// A screen's pictures kept at the size they are shown: the menu shows each level's picture in
// a small box, and the whole picture kept for that (and sent to the GPU with its mipmaps) would
// cost many times what the box shows.

namespace platform {
class Engine;
}

namespace game {

struct PictureSize {
    int width = 0;
    int height = 0;
    bool operator==(const PictureSize&) const = default;
};

// The pixels a width x height picture needs to fill a box of shownWidth x shownHeight screen
// pixels (keeping its shape inside the box when preserveAspect, as the Image draws it), each
// side rounded up, at least 1 and never more than the picture has.
PictureSize ShownPictureSize(int width, int height, float shownWidth, float shownHeight,
                             bool preserveAspect);

// Every Image on the engine's active canvases whose sprite is a whole picture of more than
// kShrinkAbove times the pixels it is shown with, on either side, is given a copy of it at
// the size shown (images showing one picture at one size share the copy); the picture itself
// is freed once nothing else holds it. Returns how many images were given a copy.
constexpr float kShrinkAbove = 1.25f;
int FitPicturesToShownSize(platform::Engine& engine);

}  // namespace game
