/*
 * Checks how the game loop takes a sprite as the picture's background: it attaches it to the
 * board, fits it to the picture area, lowers its alpha and later fades it in. The sprite is made
 * first, and most tests hand it over in the configure callback, so the loop prepares it while
 * starting. PrepareBackground can then be called again to repeat, replace or clear it. The fit is
 * checked through world bounds or through local values, the fade through the renderer's own
 * material.
 */
#include "play_fixture.h"

namespace play_test {
namespace {

// Makes sprites of a chosen size in world units and starts the loop on a board of known size, so
// the expected scales are simple ratios.
struct BackgroundFixture : PlayFixture {
    SpriteRenderer* MakeBackground(float w, float h, Vector2 pivot = {0.5f, 0.5f},
                                   const std::string& name = "Background") {
        auto* r = engine.CreateObject(name)->AddComponent<SpriteRenderer>();
        r->set_sprite(UnitSprite(w, h, pivot));
        return r;
    }
    // A loop that has started a 10 x 5 board: the picture area runs from (0, -5) to (10, 0).
    void StartBoard(const std::function<void(GameController&)>& configure = {}) {
        BuildBoard(10, 5);
        StartLoop(configure);
    }
};

TEST_F(BackgroundFixture, CentrePivotSpriteIsFittedOnThePictureArea) {
    // Scale is area over sprite: 10 / 20 and 5 / 10, both 0.5. A centred pivot has to move to the
    // middle of the area, (5, -2.5), for the edges to meet.
    SpriteRenderer* bg = MakeBackground(20.0f, 10.0f);
    StartBoard([&](GameController& g) { g.background = bg; });
    EXPECT_EQ(bg->transform().parent(), &board->transform());
    EXPECT_NEAR(bg->transform().localScale().x, 0.5f, 1e-5f);
    EXPECT_NEAR(bg->transform().localScale().y, 0.5f, 1e-5f);
    Bounds b = bg->bounds();
    EXPECT_NEAR(b.min().x, 0.0f, 1e-4f);
    EXPECT_NEAR(b.min().y, -5.0f, 1e-4f);
    EXPECT_NEAR(b.max().x, 10.0f, 1e-4f);
    EXPECT_NEAR(b.max().y, 0.0f, 1e-4f);
    EXPECT_NEAR(bg->transform().position().z, 0.2f, 1e-5f);
}

TEST_F(BackgroundFixture, TopLeftPivotSpriteIsNotShifted) {
    // The two axes scale separately here, 10 / 5 = 2 across and 5 / 5 = 1 down. The pivot already
    // sits on the area's top left corner, so the position stays at the origin.
    SpriteRenderer* bg = MakeBackground(5.0f, 5.0f, {0.0f, 1.0f});
    StartBoard([&](GameController& g) { g.background = bg; });
    Vector3 p = bg->transform().position();
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.y, 0.0f, 1e-4f);
    Bounds b = bg->bounds();
    EXPECT_NEAR(b.max().x, 10.0f, 1e-4f);
    EXPECT_NEAR(b.min().y, -5.0f, 1e-4f);
}

TEST_F(BackgroundFixture, FittingTwiceChangesNothing) {
    SpriteRenderer* bg = MakeBackground(20.0f, 10.0f);
    StartBoard([&](GameController& g) { g.background = bg; });
    // A scale that fitting would never give: a second fit would bring back 0.5, so an unchanged 3
    // shows that the same background is not fitted again.
    bg->transform().set_localScale(Vector3(3.0f));
    loop->PrepareBackground(bg);
    EXPECT_EQ(bg->transform().localScale(), Vector3(3.0f));
    EXPECT_FLOAT_EQ(bg->material().color.a, 0.1f);
}

TEST_F(BackgroundFixture, RotatedBoardIsFittedUnrotatedAndKeepsItsTurn) {
    SpriteRenderer* bg = MakeBackground(20.0f, 10.0f);
    BuildBoard(10, 5);
    // Turned by 30 degrees, the 10 x 5 area has a world box about 11.2 x 9.3, which would give
    // wrong scales. The expected local values are those of an unturned board, and the board must
    // end with its angle intact.
    board->transform().set_localEulerAngles(Vector3(0.0f, 0.0f, 30.0f));
    StartLoop([&](GameController& g) { g.background = bg; });
    EXPECT_NEAR(board->transform().localEulerAngles().z, 30.0f, 1e-3f);
    EXPECT_NEAR(bg->transform().localScale().x, 0.5f, 1e-5f);
    EXPECT_NEAR(bg->transform().localPosition().x, 5.0f, 1e-4f);
    EXPECT_NEAR(bg->transform().localPosition().y, -2.5f, 1e-4f);
}

// The expected alpha is the lower of the two inputs, not their product: 0.4 with 0.8 gives 0.4,
// and 1.0 with 0.8 gives 0.8.
struct TransparencyCase {
    float transparency;
    float ownAlpha;
    float expected;
};

class BackgroundTransparency : public ::testing::TestWithParam<TransparencyCase> {};

TEST_P(BackgroundTransparency, SetsTheAlphaOfItsOwnMaterial) {
    const TransparencyCase& c = GetParam();
    PlayScreen s;
    auto shared = std::make_shared<Material>();
    shared->color = Color(1.0f, 0.5f, 0.5f, c.ownAlpha);
    auto* bg = s.engine.CreateObject("Background")->AddComponent<SpriteRenderer>();
    bg->set_sprite(UnitSprite(2.0f, 2.0f));
    // The shared material is assigned before the loop starts, so lowering the alpha has to give
    // the renderer its own copy.
    bg->set_sharedMaterial(shared);
    s.BuildBoard(2, 2);
    s.StartLoop([&](GameController& g) {
        g.background = bg;
        g.backgroundTransparency = c.transparency;
    });
    EXPECT_FLOAT_EQ(bg->material().color.a, c.expected);
    EXPECT_FLOAT_EQ(bg->material().color.g, 0.5f);
    EXPECT_FLOAT_EQ(shared->color.a, c.ownAlpha);  // other renderers keep theirs
    EXPECT_FLOAT_EQ(s.loop->backgroundColorValue().a, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BackgroundTransparency,
                         ::testing::Values(TransparencyCase{0.1f, 1.0f, 0.1f},
                                           TransparencyCase{0.4f, 0.8f, 0.4f},
                                           TransparencyCase{1.0f, 0.8f, 0.8f}));

TEST_F(BackgroundFixture, FadeInStopsAtFullStrength) {
    SpriteRenderer* bg = MakeBackground(20.0f, 10.0f);
    StartBoard([&](GameController& g) {
        g.background = bg;
        // Starts the fade at its end, where another step must not push alpha past 1.
        g.backgroundTransparency = 1.0f;
    });
    loop->ShowBackground();
    EXPECT_FLOAT_EQ(bg->material().color.a, 1.0f);
}

TEST_F(BackgroundFixture, FadeInStepUsesTheFrameTime) {
    SpriteRenderer* bg = MakeBackground(20.0f, 10.0f);
    StartBoard([&](GameController& g) { g.background = bg; });
    // An ordinary frame adds no fade of its own; the result below is exactly one step, the frame
    // time's share of the 0.9 still missing.
    Frame();
    loop->ShowBackground();
    EXPECT_NEAR(bg->material().color.a, 0.1f + 0.9f * kStep, 1e-5f);
}

TEST_F(BackgroundFixture, PreparingAnotherHidesTheFirstAndNoneClears) {
    SpriteRenderer* first = MakeBackground(20.0f, 10.0f, {0.5f, 0.5f}, "First");
    SpriteRenderer* second = MakeBackground(20.0f, 10.0f, {0.5f, 0.5f}, "Second");
    StartBoard([&](GameController& g) { g.background = first; });
    // Only one background is shown at a time: the new one takes over the reference and the old
    // object is deactivated.
    loop->PrepareBackground(second);
    EXPECT_FALSE(first->gameObject().activeSelf());
    EXPECT_TRUE(second->gameObject().activeSelf());
    EXPECT_EQ(loop->background.get(), second);
    loop->PrepareBackground(nullptr);
    EXPECT_FALSE(loop->background);
    // Both calls have to accept an empty background.
    loop->ShowBackground();  // nothing to fade
    loop->AdjustBackground();
}

TEST_F(BackgroundFixture, SpriteRendererWithoutASpriteIsOnlyAttached) {
    auto* bg = engine.CreateObject("Background")->AddComponent<SpriteRenderer>();
    // With no sprite there is no size to divide by, so the scale must survive while the parent
    // still changes.
    bg->transform().set_localScale(Vector3(2.0f));
    StartBoard([&](GameController& g) { g.background = bg; });
    EXPECT_EQ(bg->transform().parent(), &board->transform());
    EXPECT_EQ(bg->transform().localScale(), Vector3(2.0f));
}

TEST_F(BackgroundFixture, WithoutFittingTheBackgroundKeepsItsPose) {
    SpriteRenderer* bg = MakeBackground(20.0f, 10.0f);
    // Attaching must keep the world pose when fitting is off.
    bg->transform().set_position(Vector3(3.0f, 4.0f, 1.0f));
    StartBoard([&](GameController& g) {
        g.background = bg;
        g.adjustBackground = false;
    });
    EXPECT_EQ(bg->transform().parent(), &board->transform());
    EXPECT_TRUE(SamePosition(bg->transform().position(), Vector3(3.0f, 4.0f, 1.0f)));
}

}  // namespace
}  // namespace play_test
