// A screen's pictures at the size they are shown: the size a box needs, and the images of a
// canvas given copies at that size (a sheet's part, a picture near its shown size and a
// shrunk picture's sharers handled as they must be), the large picture freed.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/scene/engine.h"
#include "platform/scene/sprite.h"
#include "platform/scenefile/engine_components.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "shell/shown_size_pictures.h"

namespace {

using game::PictureSize;
using game::ShownPictureSize;

TEST(ShownPictureSize, FitsTheBoxRoundsUpAndNeverGrows) {
    struct Case {
        int width, height;
        float shownWidth, shownHeight;
        bool preserveAspect;
        PictureSize expected;
    };
    const Case cases[] = {
        // The menu's level picture in its 224 x 136 box, its shape kept: the height decides.
        {1024, 768, 224.0f, 136.0f, true, {182, 136}},
        // Stretched to the box.
        {1024, 768, 224.0f, 136.0f, false, {224, 136}},
        // Fractions round up, so the copy never has fewer pixels than the screen shows.
        {1000, 1000, 100.4f, 100.4f, true, {101, 101}},
        // A box larger than the picture keeps the picture's own size.
        {100, 50, 400.0f, 400.0f, true, {100, 50}},
        // A box of nothing still leaves a pixel.
        {640, 480, 0.0f, 0.0f, true, {1, 1}},
        {640, 480, -5.0f, 20.0f, false, {1, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " in " +
                     std::to_string(c.shownWidth) + "x" + std::to_string(c.shownHeight));
        EXPECT_EQ(
            ShownPictureSize(c.width, c.height, c.shownWidth, c.shownHeight, c.preserveAspect),
            c.expected);
    }
}

struct ShownSizeScreen : ::testing::Test {
    platform::Engine engine;
    platform::GameObject* canvas = nullptr;

    ShownSizeScreen() {
        platform::RegisterEngineComponents();
        engine.SetScreenSize(1280, 720);
        canvas = engine.CreateObject("Canvas");
        canvas->AddComponent<platform::RectTransform>();
        canvas->AddComponent<platform::Canvas>();
    }

    platform::Image* ImageOf(const platform::SpritePtr& sprite, platform::Vector2 size,
                             bool preserveAspect = true) {
        platform::GameObject* go = engine.CreateObject("Picture", canvas);
        go->AddComponent<platform::RectTransform>()->sizeDelta = size;
        auto* image = go->AddComponent<platform::Image>();
        image->sprite = sprite;
        image->preserveAspect = preserveAspect;
        return image;
    }

    static platform::SpritePtr Whole(int width, int height) {
        auto picture = std::make_shared<platform::Texture>(width, height);
        picture->set_name("level");
        return platform::Sprite::Create(
            picture, {0, 0, static_cast<float>(width), static_cast<float>(height)}, {0.5f, 0.5f});
    }
};

TEST_F(ShownSizeScreen, LargePicturesShrinkToTheirBoxesAndAreFreed) {
    std::weak_ptr<platform::Texture> large;
    platform::Image* first = nullptr;
    platform::Image* second = nullptr;
    {
        platform::SpritePtr level = Whole(1024, 768);
        large = level->texture;
        first = ImageOf(level, {224, 136});
        second = ImageOf(level, {224, 136});
    }
    EXPECT_EQ(game::FitPicturesToShownSize(engine), 2);
    ASSERT_TRUE(first->sprite && first->sprite->texture);
    EXPECT_EQ(first->sprite->texture->width(), 182);
    EXPECT_EQ(first->sprite->texture->height(), 136);
    EXPECT_EQ(first->sprite->rect.width, 182.0f);
    EXPECT_EQ(first->sprite->texture->name(), "level");
    // One copy for the two images that show it at one size, and the picture itself is gone.
    EXPECT_EQ(first->sprite, second->sprite);
    EXPECT_TRUE(large.expired());
    // Fitted once, fitted for good.
    EXPECT_EQ(game::FitPicturesToShownSize(engine), 0);
}

TEST_F(ShownSizeScreen, PicturesNearTheirSizeAndPartsOfSheetsStayAsTheyAre) {
    platform::SpritePtr near = Whole(250, 150);
    platform::Image* nearImage = ImageOf(near, {224, 136});
    platform::SpritePtr sheet = Whole(1024, 768);
    sheet->rect = {0, 0, 512, 384};
    platform::Image* sheetImage = ImageOf(sheet, {64, 64});
    EXPECT_EQ(game::FitPicturesToShownSize(engine), 0);
    EXPECT_EQ(nearImage->sprite, near);
    EXPECT_EQ(sheetImage->sprite, sheet);
}

}  // namespace
