#pragma once
// Textures the game wants on the GPU before it shows them: a board of a thousand piece
// pictures uploaded in the frame it first appears would freeze that frame, so the generator
// hands them in here as it makes them and the drawing code takes a bounded share each frame.
// Without drawing (tests, tools) the queue is emptied each frame, as there is nothing to
// upload to. The queue holds no texture alive: one that died meanwhile is skipped.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "core/texture.h"

namespace platform {

class TextureUploadQueue {
  public:
    void Add(const TexturePtr& texture) {
        if (texture)
            queue_.push_back(texture);
    }
    // Ahead of the others: one that is up already only needs to know so (and, asking to,
    // drops its colour at once).
    void AddFirst(const TexturePtr& texture) {
        if (texture)
            queue_.push_front(texture);
    }
    size_t pending() const { return queue_.size(); }
    bool empty() const { return queue_.empty(); }
    void Clear() { queue_.clear(); }

    // Hands textures from the front to upload (which returns false when a texture needs more
    // frames and stays at the front) while fewer than pixelBudget pixels have been handed out
    // this call; at least one is always taken.
    template <class Upload>
    void Drain(size_t pixelBudget, Upload&& upload) {
        size_t spent = 0;
        while (!queue_.empty() && (spent == 0 || spent < pixelBudget)) {
            TexturePtr texture = queue_.front().lock();
            if (!texture) {
                queue_.pop_front();
                continue;
            }
            const size_t pixels =
                static_cast<size_t>(texture->width()) * static_cast<size_t>(texture->height());
            if (!upload(*texture, pixelBudget - std::min(spent, pixelBudget)))
                return;
            // The GPU has it now: a picture that asked for it keeps only its alpha.
            if (texture->dropsColourOnceUploaded())
                texture->KeepOnlyAlpha();
            queue_.pop_front();
            spent += pixels;
        }
    }

    // Reads a block of an uploaded opaque texture's first level back from the GPU (see
    // GlRenderer::ReadTexture); installed by whatever draws, none without drawing.
    using Reader = std::function<bool(const Texture&, int x, int y, int width, int height,
                                      std::vector<Color32>& out)>;
    void set_reader(Reader reader) { reader_ = std::move(reader); }
    bool canReadBack() const { return static_cast<bool>(reader_); }
    bool ReadBack(const Texture& texture, int x, int y, int width, int height,
                  std::vector<Color32>& out) const {
        return reader_ && reader_(texture, x, y, width, height, out);
    }

  private:
    Reader reader_;
    std::deque<std::weak_ptr<Texture>> queue_;
};

}  // namespace platform
