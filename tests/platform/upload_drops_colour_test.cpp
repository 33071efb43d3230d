// The upload queue and a picture that asks to drop its colour once the GPU has it: dropped
// when its upload completes, kept while it needs more frames, and kept by any other picture.

#include <gtest/gtest.h>

#include <memory>

#include "platform/scene/texture_uploads.h"

namespace {

using platform::Texture;
using platform::TexturePtr;

TEST(UploadDropsColour, OnlyAPictureThatAskedLosesItsColourAndOnlyOnceUploaded) {
    platform::TextureUploadQueue queue;
    auto asking = std::make_shared<Texture>(4, 4, false);
    asking->set_dropsColourOnceUploaded(true);
    auto plain = std::make_shared<Texture>(4, 4, false);
    auto slow = std::make_shared<Texture>(4, 4, false);
    slow->set_dropsColourOnceUploaded(true);
    queue.Add(asking);
    queue.Add(plain);
    queue.Add(slow);

    int slowCalls = 0;
    auto upload = [&](const Texture& t, size_t) {
        if (&t == slow.get())
            return ++slowCalls > 1;  // needs two frames
        return true;
    };
    queue.Drain(1 << 20, upload);
    EXPECT_TRUE(asking->alphaOnly());
    EXPECT_FALSE(plain->alphaOnly());
    EXPECT_FALSE(slow->alphaOnly());  // not all there yet
    EXPECT_EQ(queue.pending(), 1u);
    queue.Drain(1 << 20, upload);
    EXPECT_TRUE(slow->alphaOnly());
    EXPECT_TRUE(queue.empty());
}

TEST(UploadDropsColour, AQueueEmptiedWithoutUploadingKeepsEveryColour) {
    platform::TextureUploadQueue queue;
    auto asking = std::make_shared<Texture>(4, 4, false);
    asking->set_dropsColourOnceUploaded(true);
    queue.Add(asking);
    queue.Clear();
    EXPECT_FALSE(asking->alphaOnly());
    EXPECT_EQ(asking->pixels32().size(), 16u);
}

}  // namespace
