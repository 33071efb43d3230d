/*
 * Packs rectangles into a fixed page by keeping a skyline, a left-to-right run of segments that
 * covers the whole width and records the height above which each stretch is free. Insert first
 * reuses a released rectangle of suitable size, and otherwise takes the skyline position that
 * leaves the new top lowest. Release keeps the returned space for reuse, and starts the page
 * afresh once nothing is live or lowers the skyline when little is left. Callers must hand back
 * the exact rectangle Insert gave them, because both the area count and the lookup of placed
 * rectangles depend on it.
 */
#include "platform/render/skyline_packer.h"

#include <algorithm>
#include <limits>

namespace platform {

SkylinePacker::SkylinePacker(int width, int height) : width_(width), height_(height) {
    Reset();
}

void SkylinePacker::Reset() {
    skyline_.assign(1, Segment{0, 0, width_});
    free_.clear();
    placed_.clear();
    releasedSinceRebuild_ = 0;
    live_ = 0;
    liveArea_ = 0;
}

float SkylinePacker::occupancy() const {
    return static_cast<float>(static_cast<double>(liveArea_) /
                              (static_cast<double>(width_) * static_cast<double>(height_)));
}

// Returns the lowest y at which the rectangle can rest with its left edge on segment i, or -1. It
// rests on the tallest segment it spans: over two segments 4 wide at heights 3 and 5, a width of 6
// gives y = 5, and the gap of 2 beneath it is lost to the skyline.
int SkylinePacker::FitAt(size_t i, int width, int height) const {
    int x = skyline_[i].x;
    if (x + width > width_)
        return -1;
    int y = 0;
    int remaining = width;
    for (size_t j = i; remaining > 0; ++j) {
        if (j >= skyline_.size())
            return -1;
        y = std::max(y, skyline_[j].y);
        if (y + height > height_)
            return -1;
        remaining -= skyline_[j].width;
    }
    return y;
}

// Expects rect.x to equal the x of segment i. The old segment moves to i + 1 and is then trimmed:
// with 10 wide at x = 0 and a rectangle 4 wide, it becomes 6 wide at x = 4, so the segments still
// cover the page without overlap.
void SkylinePacker::AddSkylineLevel(size_t i, const PackedRect& rect) {
    skyline_.insert(skyline_.begin() + static_cast<long>(i),
                    Segment{rect.x, rect.y + rect.height, rect.width});
    // Segments now hidden under the new one shrink or go.
    for (size_t j = i + 1; j < skyline_.size();) {
        Segment& prev = skyline_[j - 1];
        Segment& s = skyline_[j];
        int prevEnd = prev.x + prev.width;
        if (s.x >= prevEnd)
            break;
        int shrink = prevEnd - s.x;
        if (s.width <= shrink) {
            skyline_.erase(skyline_.begin() + static_cast<long>(j));
            continue;
        }
        s.x += shrink;
        s.width -= shrink;
        break;
    }
    // Neighbours at the same height merge so later fits see one wide gap.
    for (size_t j = 1; j < skyline_.size();) {
        if (skyline_[j - 1].y == skyline_[j].y) {
            // j stays put after a merge, since the widened segment may also match the one that has
            // just moved into its place.
            skyline_[j - 1].width += skyline_[j].width;
            skyline_.erase(skyline_.begin() + static_cast<long>(j));
        } else {
            ++j;
        }
    }
}

std::optional<PackedRect> SkylinePacker::Insert(int width, int height) {
    if (width <= 0 || height <= 0 || width > width_ || height > height_)
        return std::nullopt;

    // A released rectangle that fits without wasting more than half of itself comes first.
    size_t bestFree = free_.size();
    long long bestFreeArea = std::numeric_limits<long long>::max();
    for (size_t i = 0; i < free_.size(); ++i) {
        const PackedRect& f = free_[i];
        long long area = static_cast<long long>(f.width) * f.height;
        // A 10 x 10 request may take a free 10 x 20 (area 200) but not a 15 x 15 (225).
        if (f.width >= width && f.height >= height && area < bestFreeArea &&
            area <= 2LL * width * height) {
            bestFree = i;
            bestFreeArea = area;
        }
    }
    if (bestFree < free_.size()) {
        PackedRect r = free_[bestFree];
        free_.erase(free_.begin() + static_cast<long>(bestFree));
        placed_.push_back(r);
        ++live_;
        liveArea_ += static_cast<long long>(r.width) * r.height;
        // The whole released rectangle is handed out, unsplit, so the result can be larger than
        // the size asked for.
        return r;
    }

    size_t bestIndex = skyline_.size();
    int bestTop = std::numeric_limits<int>::max();
    int bestWidth = std::numeric_limits<int>::max();
    int bestY = 0;
    for (size_t i = 0; i < skyline_.size(); ++i) {
        int y = FitAt(i, width, height);
        if (y < 0)
            continue;
        int top = y + height;
        // On equal tops the narrower starting segment wins, which saves wide stretches for wide
        // rectangles.
        if (top < bestTop || (top == bestTop && skyline_[i].width < bestWidth)) {
            bestIndex = i;
            bestTop = top;
            bestWidth = skyline_[i].width;
            bestY = y;
        }
    }
    if (bestIndex == skyline_.size())
        return std::nullopt;
    PackedRect r{skyline_[bestIndex].x, bestY, width, height};
    AddSkylineLevel(bestIndex, r);
    placed_.push_back(r);
    ++live_;
    liveArea_ += static_cast<long long>(width) * height;
    return r;
}

// Answers whether Insert would succeed, without changing anything. Its size limits must stay the
// same as Insert's.
bool SkylinePacker::Fits(int width, int height) const {
    if (width <= 0 || height <= 0 || width > width_ || height > height_)
        return false;
    for (const PackedRect& f : free_) {
        const long long area = static_cast<long long>(f.width) * f.height;
        if (f.width >= width && f.height >= height && area <= 2LL * width * height)
            return true;
    }
    for (size_t i = 0; i < skyline_.size(); ++i) {
        if (FitAt(i, width, height) >= 0)
            return true;
    }
    return false;
}

void SkylinePacker::Release(const PackedRect& rect) {
    if (live_ == 0)
        return;
    --live_;
    liveArea_ -= static_cast<long long>(rect.width) * rect.height;
    if (live_ == 0) {
        Reset();
        return;
    }
    if (auto it = std::find(placed_.begin(), placed_.end(), rect); it != placed_.end())
        placed_.erase(it);
    free_.push_back(rect);
    // An eighth of the page or less left: the skyline comes down onto what is left, once as
    // many were released since the last time as are left, so each costs about one release.
    ++releasedSinceRebuild_;
    const long long area = static_cast<long long>(width_) * height_;
    // On a 1024 x 1024 page this needs at most 131072 live pixels.
    if (liveArea_ * 8 <= area && releasedSinceRebuild_ >= live_)
        Rebuild();
}

void SkylinePacker::Rebuild() {
    releasedSinceRebuild_ = 0;
    std::vector<int> edges{0, width_};
    for (const PackedRect& r : placed_) {
        edges.push_back(r.x);
        edges.push_back(r.x + r.width);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    skyline_.clear();
    // No rectangle starts or ends between two neighbouring edges, so each covers such a strip
    // fully or not at all. One rectangle at x = 4, 6 wide and 3 high on the floor of a page 20
    // wide gives strips 0-4, 4-10 and 10-20 with tops 0, 3 and 0.
    for (size_t k = 0; k + 1 < edges.size(); ++k) {
        int top = 0;
        for (const PackedRect& r : placed_) {
            if (r.x <= edges[k] && r.x + r.width >= edges[k + 1])
                top = std::max(top, r.y + r.height);
        }
        if (!skyline_.empty() && skyline_.back().y == top)
            skyline_.back().width += edges[k + 1] - edges[k];
        else
            skyline_.push_back(Segment{edges[k], top, edges[k + 1] - edges[k]});
    }
    // What lies above the skyline is free again; a released rectangle reaching into it would
    // be handed out twice.
    std::erase_if(free_, [this](const PackedRect& f) {
        for (const Segment& s : skyline_) {
            // Even a partial overlap drops the whole rectangle; one whose top just touches the
            // skyline stays.
            if (s.x < f.x + f.width && s.x + s.width > f.x && s.y < f.y + f.height)
                return true;
        }
        return false;
    });
}

}  // namespace platform
