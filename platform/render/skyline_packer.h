#pragma once
// Places rectangles on a fixed-size page with the skyline bottom-left rule: each new rectangle
// goes where its top edge ends lowest, ties broken by the narrower gap. Rectangles that are
// released go on a free list and are reused by later ones that fit, since a skyline itself
// cannot give space back; an emptied page starts over, and a page left with few rectangles
// lowers its skyline onto them (a board's many tiles released around a screen's few would
// otherwise leave holes only tiles of their own size fit).

#include <optional>
#include <vector>

namespace platform {

struct PackedRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PackedRect&) const = default;
};

class SkylinePacker {
  public:
    SkylinePacker(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Room for a width x height rectangle, or nothing when the page has no room left.
    std::optional<PackedRect> Insert(int width, int height);
    // Whether Insert would find room for it, leaving the page as it is.
    bool Fits(int width, int height) const;
    // Gives a rectangle returned by Insert back to the page.
    void Release(const PackedRect& rect);
    // Number of rectangles placed and not released.
    int liveCount() const { return live_; }
    // Area of the live rectangles over the page area.
    float occupancy() const;
    void Reset();

  private:
    struct Segment {
        int x, y, width;
    };
    // The skyline made again as the outline of the live rectangles; released rectangles
    // under it stay free.
    void Rebuild();
    // Lowest y at which a rectangle of this width can sit when its left edge is on segment i,
    // or -1 when it runs off the page.
    int FitAt(size_t i, int width, int height) const;
    void AddSkylineLevel(size_t i, const PackedRect& rect);

    int width_, height_;
    std::vector<Segment> skyline_;
    std::vector<PackedRect> free_;
    std::vector<PackedRect> placed_;  // the live rectangles
    int releasedSinceRebuild_ = 0;
    int live_ = 0;
    long long liveArea_ = 0;
};

}  // namespace platform
