/*
 * Checks how SDL input becomes engine events, and that a window without a screen can pump those
 * events and draw. The translation tests fill in SDL_Event values by hand and pass them to
 * TranslateSdlEvent with a fixed point-to-pixel mapping, so they need no window. The headless
 * tests use the whole chain: events pushed on SDL's queue come back from PollEvents, and a GL
 * renderer made on the window's context draws a quad that is read back as pixels. Expected
 * positions are pixels with y growing upwards, whereas SDL measures from the top left.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/render/camera_matrices.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/render_target.h"
#include "platform/window/sdl_event_translation.h"
#include "platform/window/window.h"

namespace render_test {
namespace {

using platform::InputEventType;
using platform::Key;
using platform::PixelMapping;
using platform::TranslateSdlEvent;
using platform::Vector2;

// A 200 x 100 point window on a screen with two pixels per point.
constexpr PixelMapping kHighDpi{200, 100, 400, 200};

// Builds a touch with SDL's normalised coordinates, where x and y run from 0 to 1 across the
// window and y grows downwards. The movement is fixed at 0.01 of the width and 0.02 of the height,
// which is 4 pixels each way on kHighDpi.
SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.touchId = 1;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.dx = 0.01f;
    e.tfinger.dy = 0.02f;
    return e;
}

TEST(EventTranslation, TouchesBecomePixelsFromTheBottomLeft) {
    struct Case {
        Uint32 type;
        float x, y;
        InputEventType expected;
        Vector2 position;
    } cases[] = {
        {SDL_FINGERDOWN, 0.25f, 0.25f, InputEventType::TouchDown, {100, 150}},
        {SDL_FINGERMOTION, 0.0f, 1.0f, InputEventType::TouchMove, {0, 0}},
        {SDL_FINGERUP, 1.0f, 0.0f, InputEventType::TouchUp, {400, 200}},
    };
    // The first case traces as x = 0.25 * 400 = 100 and y = (1 - 0.25) * 200 = 150. The other two
    // pin opposite corners: a touch at the edge gives 0 or the full size, without the half-point
    // shift the mouse has.
    for (const Case& c : cases) {
        auto e = TranslateSdlEvent(Finger(c.type, c.x, c.y, 7), kHighDpi);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->type, c.expected);
        EXPECT_EQ(e->fingerId, 7);
        EXPECT_FLOAT_EQ(e->position.x, c.position.x);
        EXPECT_FLOAT_EQ(e->position.y, c.position.y);
        EXPECT_FLOAT_EQ(e->delta.x, 4.0f);
        EXPECT_FLOAT_EQ(e->delta.y, -4.0f);
    }
}

// A mouse position names a whole point, so its centre is taken before scaling to pixels. The same
// event with SDL's touch device id must yield nothing, or one tap would arrive both as a touch and
// as a click.
TEST(EventTranslation, MouseUsesPixelCentresAndDropsTouchCopies) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_RIGHT;
    down.button.x = 0;
    down.button.y = 0;
    down.button.clicks = 2;
    auto e = TranslateSdlEvent(down, kHighDpi);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, InputEventType::MouseButtonDown);
    EXPECT_EQ(e->button, platform::MouseButton::Right);
    EXPECT_EQ(e->clicks, 2);
    // Point (0, 0) has its centre at (0.5, 0.5), which is (1, 1) in pixels from the top left;
    // flipped in a height of 200 this gives y = 199.
    EXPECT_FLOAT_EQ(e->position.x, 1.0f);
    EXPECT_FLOAT_EQ(e->position.y, 199.0f);

    down.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_FALSE(TranslateSdlEvent(down, kHighDpi));

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 10;
    motion.motion.y = 20;
    motion.motion.xrel = 3;
    motion.motion.yrel = 5;
    e = TranslateSdlEvent(motion, kHighDpi);
    ASSERT_TRUE(e);
    // Relative motion gets the factor 2 and the sign change but no half-point shift: 3 becomes 6
    // and 5 becomes -10.
    EXPECT_FLOAT_EQ(e->delta.x, 6.0f);
    EXPECT_FLOAT_EQ(e->delta.y, -10.0f);

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 1.5f;
    // SDL marks a wheel whose direction is reversed, and the translation has to turn it back: 1.5
    // becomes -1.5.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    e = TranslateSdlEvent(wheel, kHighDpi);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, InputEventType::MouseWheel);
    EXPECT_FLOAT_EQ(e->wheel.y, -1.5f);
}

TEST(EventTranslation, KeysWindowAndApplicationEvents) {
    struct KeyCase {
        SDL_Keycode sym;
        Key key;
    } keys[] = {{SDLK_ESCAPE, Key::Escape}, {SDLK_F3, Key::F3},  {SDLK_F11, Key::F11},
                {SDLK_q, Key::Q},           {SDLK_7, Key::Num7}, {SDLK_AC_BACK, Key::Escape},
                {SDLK_CAPSLOCK, Key::Other}};
    // Android's back key shares Escape, and a key without an entry of its own still gives an
    // event, as Key::Other, instead of being dropped.
    for (const KeyCase& k : keys) {
        SDL_Event e{};
        e.type = SDL_KEYUP;
        e.key.keysym.sym = k.sym;
        e.key.keysym.mod = KMOD_LCTRL;
        auto t = TranslateSdlEvent(e, kHighDpi);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->type, InputEventType::KeyUp);
        EXPECT_EQ(t->key, k.key) << SDL_GetKeyName(k.sym);
        EXPECT_TRUE(t->modifiers.ctrl);
        EXPECT_FALSE(t->modifiers.shift);
    }

    struct Case {
        Uint32 type;
        Uint8 windowEvent;
        InputEventType expected;
    } cases[] = {
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE, InputEventType::WindowClose},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, InputEventType::FocusLost},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED, InputEventType::FocusGained},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_SIZE_CHANGED, InputEventType::Resized},
        {SDL_QUIT, 0, InputEventType::Quit},
        {SDL_APP_WILLENTERBACKGROUND, 0, InputEventType::WillEnterBackground},
        {SDL_APP_DIDENTERBACKGROUND, 0, InputEventType::DidEnterBackground},
    };
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = c.type;
        e.window.event = c.windowEvent;
        auto t = TranslateSdlEvent(e, kHighDpi);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->type, c.expected);
    }
    EXPECT_EQ(platform::KeyFromName("f11"), Key::F11);
    EXPECT_EQ(platform::KeyName(Key::Escape), "Escape");
    EXPECT_EQ(platform::KeyFromName("nonsense"), Key::Other);
}

TEST(HeadlessWindow, PumpsEventsAndTogglesFullscreenOnF11) {
    platform::WindowSettings settings;
    settings.headless = true;
    settings.width = 320;
    settings.height = 200;
    std::string error;
    auto window = platform::Window::Create(settings, &error);
    ASSERT_TRUE(window) << error;
    EXPECT_EQ(window->videoDriver(), "offscreen");
    EXPECT_EQ(window->pixelWidth(), 320);
    EXPECT_EQ(window->pixelHeight(), 200);

    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&f11);
    SDL_Event touch = Finger(SDL_FINGERDOWN, 0.5f, 0.5f, 3);
    SDL_PushEvent(&touch);
    SDL_Event drop{};
    drop.type = SDL_DROPFILE;
    // The receiver of a drop event frees its string with SDL_free, so the path has to come from
    // SDL's allocator and not from a literal.
    drop.drop.file = SDL_strdup("/tmp/picture.png");
    SDL_PushEvent(&drop);

    std::vector<platform::InputEvent> events;
    window->PollEvents(events);
    std::vector<platform::InputEvent> mine;
    // Creating a window can queue events of its own, so just the three pushed kinds are kept.
    // Their order must be that of the pushes.
    for (auto& e : events) {
        if (e.type == InputEventType::KeyDown || e.type == InputEventType::TouchDown ||
            e.type == InputEventType::DropFile) {
            mine.push_back(e);
        }
    }
    ASSERT_EQ(mine.size(), 3u);
    EXPECT_EQ(mine[0].key, Key::F11);
    // F11 both switches the window to fullscreen inside PollEvents and stays in the list for the
    // caller.
    EXPECT_TRUE(window->fullscreen());
    EXPECT_FLOAT_EQ(mine[1].position.x, 160.0f);
    EXPECT_FLOAT_EQ(mine[1].position.y, 100.0f);
    EXPECT_EQ(mine[2].path, "/tmp/picture.png");

    window->SetPointerConfined(true);
    EXPECT_TRUE(window->pointerConfined());
    window->SetPointerConfined(false);
    EXPECT_FALSE(window->pointerConfined());
}

// Runs the same drawing on a desktop and an ES context. Locals are destroyed in reverse order, so
// the target and the renderer go before the window whose context their GL objects belong to.
TEST(HeadlessWindow, BothContextKindsDraw) {
    for (auto kind : {platform::GlContextPreference::Desktop, platform::GlContextPreference::Es}) {
        platform::WindowSettings settings;
        settings.headless = true;
        settings.width = 16;
        settings.height = 16;
        settings.context = kind;
        std::string error;
        auto window = platform::Window::Create(settings, &error);
        ASSERT_TRUE(window) << error;
        EXPECT_EQ(window->glIsEs(), kind == platform::GlContextPreference::Es)
            << window->glVersion();
        auto renderer = platform::GlRenderer::Create(&platform::Window::GetProcAddress, {}, &error);
        ASSERT_TRUE(renderer) << error;
        platform::SpriteDrawItem item;
        item.corners = {platform::Vector3(-8, -8, 0), platform::Vector3(8, -8, 0),
                        platform::Vector3(8, 8, 0), platform::Vector3(-8, 8, 0)};
        item.color = platform::Color(0, 0, 1);
        // The window's own frame buffer, then an off-screen target: both read back blue.
        auto camera =
            platform::OrthographicViewProjection({0, 0, -1}, platform::IdentityRotation(), 8, 1);
        renderer->BeginFrame();
        renderer->BindDefaultTarget(window->pixelWidth(), window->pixelHeight());
        // Black first, so that blue pixels can come from the quad alone.
        renderer->Clear(platform::Color::Black());
        renderer->DrawSprites(std::span(&item, 1), camera);
        // The texture starts at 1 x 1, so looking at pixel (8, 8) relies on ReadPixels having
        // resized it. The read comes before SwapBuffers, since a swap leaves the back buffer's
        // contents undefined.
        platform::Texture back(1, 1);
        ASSERT_TRUE(renderer->ReadPixels(0, 0, 16, 16, back));
        EXPECT_EQ(back.GetPixel32(8, 8), (platform::Color32{0, 0, 255, 255}));
        auto target = platform::RenderTarget::Create(*renderer, 16, 16, &error);
        ASSERT_TRUE(target) << error;
        renderer->BindTarget(*target);
        renderer->Clear(platform::Color::Black());
        renderer->DrawSprites(std::span(&item, 1), camera);
        platform::Texture off(1, 1);
        target->ReadInto(off);
        EXPECT_EQ(off.GetPixel32(3, 12), (platform::Color32{0, 0, 255, 255}));
        window->SwapBuffers();
    }
}

}  // namespace
}  // namespace render_test
