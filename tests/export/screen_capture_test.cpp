// Screen capture: a known scene drawn off screen at a set size, the main camera's picture
// with the second camera's drawn over it, written and copied into its album; F12 takes one;
// and its failures are said instead of reported as success.

#include <gtest/gtest.h>

#include "export/export_fixture.h"
#include "platform/render/gl_renderer.h"
#include "platform/scene/camera.h"
#include "platform/scene/renderer.h"
#include "platform/scene/transform.h"
#include "platform/view/scene_view.h"
#include "platform/window/window.h"
#include "services/capture/scene_view_capturer.h"
#include "shell/screen_capture.h"
#include "support/mesa_driver_kept.h"

namespace {

using namespace export_test;
using game::ScreenCapture;

// These two sizes go to the window, the engine's screen, the view and the capturer alike, so a
// saved picture can be checked pixel by pixel. With one unit per pixel, the point a camera looks
// at falls on pixel (32, 24).
constexpr int kWidth = 64, kHeight = 48;
// Its green and blue are 0.1, about 26 of 255, so the later count of channels above 200 takes no
// background pixel for one of the squares.
const platform::Color kBackground{0.8f, 0.1f, 0.1f, 1.0f};
const platform::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const platform::Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};

// The pivot is the centre, so a square placed at p covers p - 8 to p + 8 on both axes.
platform::SpritePtr Square(const platform::Color& c) {
    auto t = std::make_shared<platform::Texture>(16, 16, false);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            t->SetPixel(x, y, c);
    t->Apply();
    // One pixel per unit: a camera of size kHeight / 2 shows one world unit per pixel.
    return platform::Sprite::Create(t, {0, 0, 16, 16}, {0.5f, 0.5f}, 1.0f);
}

// Builds a real drawing path on top of the export fixture: a headless window, a renderer, a view,
// two cameras and one square for each camera.
struct ScreenCaptureTest : ExportFixture {
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::GlRenderer> renderer;
    std::unique_ptr<platform::SceneView> view;
    // This and the camera below are components of objects the engine created. The fixture only
    // points at them and does not free them.
    ScreenCapture* capture = nullptr;
    platform::Camera* second = nullptr;

    // The order matters: the renderer looks up its GL functions through the window's loader, the
    // view draws through the renderer, and the capturer is built on the view.
    void SetUp() override {
        platform::WindowSettings ws;
        ws.headless = true;
        ws.width = kWidth;
        ws.height = kHeight;
        std::string error;
        window = platform::Window::Create(ws, &error);
        ASSERT_TRUE(window) << error;
        renderer = platform::GlRenderer::Create(&platform::Window::GetProcAddress, {}, &error);
        ASSERT_TRUE(renderer) << error;
        view = std::make_unique<platform::SceneView>(*renderer);
        engine.SetScreenSize(kWidth, kHeight);
        // The hook looks up view each time it runs, so no frame may be drawn once TearDown has
        // reset it.
        engine.set_drawHook([this](platform::Engine& e) { view->Render(e, kWidth, kHeight); });
        platform::Devices(engine).set_capturer(std::make_unique<platform::SceneViewCapturer>(
            *view, [] { return std::pair<int, int>(kWidth, kHeight); }));

        // The main camera sees a green square left of the middle; the second camera, far to
        // the right, sees a blue one right of its middle.
        platform::GameObject* main = engine.CreateObject("Main Camera");
        main->set_tag("MainCamera");
        main->transform().set_position({0, 0, -10});
        auto* mainCam = main->AddComponent<platform::Camera>();
        // The size is half the visible height: 24 units up and 24 down fill 48 pixels, which gives
        // one unit per pixel. The width then spans -32 to 32.
        mainCam->orthographicSize = kHeight / 2.0f;
        mainCam->backgroundColor = kBackground;
        platform::GameObject* other = engine.CreateObject("Overlay Camera");
        // From x = 1000 this camera spans 968 to 1032, far outside the main camera's -32 to 32, so
        // neither camera can see the other's square.
        other->transform().set_position({1000, 0, -10});
        second = other->AddComponent<platform::Camera>();
        second->orthographicSize = kHeight / 2.0f;
        second->depth = 1;
        // Black appears nowhere in the expected picture. If this camera cleared the screen with
        // its own background, the checks for the main camera's colour would fail.
        second->backgroundColor = {0, 0, 0, 1};
        auto* green = engine.CreateObject("Green")->AddComponent<platform::SpriteRenderer>();
        green->set_sprite(Square(kGreen));
        // Sixteen units left of the middle puts the centre at pixel (16, 24), so green fills
        // columns 8 to 23 and rows 16 to 31.
        green->transform().set_position({-16, 0, 0});
        auto* blue = engine.CreateObject("Blue")->AddComponent<platform::SpriteRenderer>();
        blue->set_sprite(Square(kBlue));
        // Relative to its camera this is 16 right and 8 up, so the centre is pixel (48, 32) and
        // blue fills columns 40 to 55 and rows 24 to 39.
        blue->transform().set_position({1016, 8, 0});

        capture = engine.CreateObject("ScreenCapture")->AddComponent<ScreenCapture>();
        capture->cam = second;
    }

    // Undoes SetUp backwards. The capturer was built on the view, so it is replaced before the
    // view goes, and the renderer goes while the window it loaded its functions from still exists.
    void TearDown() override {
        platform::Devices(engine).set_capturer(std::make_unique<platform::NullScreenCapturer>());
        view.reset();
        renderer.reset();
        window.reset();
    }

    // Tests that capture the screen step a few frames after CapturarImagen before they look at the
    // result, because the picture is drawn by the engine's frames.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Step(1.0f / 60.0f);
    }

    // Scales the 0 to 1 channels to 0 to 255 and allows 2 for rounding: 0.1 becomes 25.5, which no
    // byte can hold. Alpha must be exactly 255, since a saved screen may not be see-through.
    static void ExpectColor(const platform::Texture& t, int x, int y, platform::Color c) {
        platform::Color32 p = t.GetPixel32(x, y);
        EXPECT_NEAR(p.r, c.r * 255, 2) << x << "," << y;
        EXPECT_NEAR(p.g, c.g * 255, 2) << x << "," << y;
        EXPECT_NEAR(p.b, c.b * 255, 2) << x << "," << y;
        EXPECT_EQ(p.a, 255) << x << "," << y;
    }
};

// Follows one capture from the call to the file on disk, its pixels, the gallery copy and the
// messages.
TEST_F(ScreenCaptureTest, CapturesTheCamerasAtTheScreenSize) {
    capture->CapturarImagen();
    Frames(3);
    const fs::path local = data / "Tamberlode07032024140509.png";
    // Asserted, because the rest of the test reads the file at this path. The name can be spelled
    // out in full only because the time in it is the same on every run.
    ASSERT_EQ(capture->imagePath(), local.string());
    auto shot = platform::LoadImageFile(local.string());
    ASSERT_TRUE(shot) << shot.error;
    const platform::Texture& t = *shot.texture;
    ASSERT_EQ(t.width(), kWidth);
    ASSERT_EQ(t.height(), kHeight);
    // Row 0 at the bottom; the screen's middle is (32, 24).
    ExpectColor(t, 2, 2, kBackground);
    ExpectColor(t, kWidth - 2, kHeight - 2, kBackground);
    ExpectColor(t, 32 - 16, 24, kGreen);           // the main camera's square
    // Pixel (9, 17) is one pixel inside the square's lower left corner at (8, 16), and the next
    // check, at column 7, is one pixel outside its left edge.
    ExpectColor(t, 32 - 16 - 7, 24 - 7, kGreen);   // its corner
    ExpectColor(t, 32 - 16 - 9, 24, kBackground);  // just outside it
    ExpectColor(t, 32 + 16, 24 + 8, kBlue);        // the second camera's, drawn over
    // Row 23 is just below the blue square's first row, 24. The main camera's background must show
    // here, although the second camera was drawn later.
    ExpectColor(t, 32 + 16, 24 + 8 - 9, kBackground);
    // Every pixel is one of the three colours.
    int green = 0, blue = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            platform::Color32 p = t.GetPixel32(x, y);
            // Each comparison adds 0 or 1, so these count the strongly green and strongly blue
            // pixels.
            green += p.g > 200;
            blue += p.b > 200;
        }
    // The full 256 pixels of each square prove that neither was clipped, scaled or partly covered.
    EXPECT_EQ(green, 16 * 16);
    EXPECT_EQ(blue, 16 * 16);

    ASSERT_EQ(gallery->requests.size(), 1u);
    EXPECT_EQ(gallery->requests[0].album, "Brindlewick");
    // The gallery name is the time alone, without the word that starts the local file's name.
    EXPECT_EQ(gallery->requests[0].name, "07032024140509.png");
    EXPECT_EQ(Names(pictures / "Brindlewick"), std::vector<std::string>{"07032024140509.png"});
    EXPECT_TRUE(
        log.Contains(platform::LogLevel::Info, "Foto Android dcim Guardada en: " + local.string()));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "Photo in " + local.string()));
    // A capture that works is only logged. Toasts are for failures.
    EXPECT_TRUE(Toasts().empty());
}

// The hotkey and a direct call both capture within the same second, so both ask for the same file
// name and neither may overwrite the other.
TEST_F(ScreenCaptureTest, F12TakesACaptureAndTwoInOneSecondBothStay) {
    auto* key = capture->gameObject().AddComponent<game::CaptureHotkey>();
    key->capture = capture;
    Frames(1);
    // One frame runs with the key down before it is released, so the hotkey component gets a frame
    // in which to notice the press.
    engine.input().KeyDown(platform::Key::F12);
    Frames(1);
    engine.input().BeginFrame();
    engine.input().KeyUp(platform::Key::F12);
    Frames(2);
    capture->CapturarImagen();
    Frames(3);
    // The second file gets "-2" before its extension. It is listed first because '-' sorts before
    // '.'.
    EXPECT_EQ(Names(data), (std::vector<std::string>{"Tamberlode07032024140509-2.png",
                                                     "Tamberlode07032024140509.png"}));
    EXPECT_EQ(Names(pictures / "Brindlewick"),
              (std::vector<std::string>{"07032024140509-2.png", "07032024140509.png"}));
}

TEST_F(ScreenCaptureTest, AFileThatCannotBeWrittenIsNotCopied) {
    // A plain file now stands where the data folder should be, so nothing can be created beneath
    // it and the write must fail.
    ASSERT_TRUE(platform::WriteFileAtomic(root / "blocked", std::string_view("x")));
    platform::SetDataRoot(root / "blocked");
    capture->CapturarImagen();
    Frames(3);
    // An empty path and no gallery request show that the steps after a failed write are not taken.
    EXPECT_TRUE(capture->imagePath().empty());
    EXPECT_TRUE(gallery->requests.empty());
    EXPECT_EQ(Toasts(), std::vector<std::string>{"The picture couldn't be saved"});
    EXPECT_FALSE(log.ContainsText("Foto Android dcim Guardada en"));
}

TEST_F(ScreenCaptureTest, NothingToDrawWithIsSaid) {
    // Replaces the working capturer from SetUp with one that gives no picture, so the failure
    // comes before there is anything to save.
    platform::Devices(engine).set_capturer(std::make_unique<platform::NullScreenCapturer>());
    capture->CapturarImagen();
    Frames(3);
    EXPECT_TRUE(gallery->requests.empty());
    EXPECT_EQ(Toasts(), std::vector<std::string>{"The screen couldn't be captured"});
    EXPECT_TRUE(log.ContainsText("The screen couldn't be captured: "));
}

TEST_F(ScreenCaptureTest, SavesItsPictureIntoTheLevelAlbum) {
    // The picture is 10 wide and the screen 64, so the width check below shows that foto was saved
    // and not a capture of the screen.
    capture->foto = Picture(10, 7);
    // No frames are stepped here: the picture already exists, and the file and its copy are there
    // when the call returns.
    capture->guardarFoto();
    const fs::path local = data / "Tamberlode07032024140509.png";
    EXPECT_EQ(capture->imagePath(), local.string());
    EXPECT_EQ(platform::LoadImageFile(local.string()).texture->width(), 10);
    ASSERT_EQ(gallery->requests.size(), 1u);
    EXPECT_EQ(gallery->requests[0].album, "Quillmere");
    EXPECT_EQ(Names(pictures / "Quillmere"), std::vector<std::string>{"07032024140509.png"});
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "Photo in " + local.string()));
    // A refused copy is said.
    UseGallery(true);
    // The gallery now refuses, and exactly one toast is expected, about the copy and not about
    // saving the file.
    capture->guardarFoto();
    EXPECT_EQ(Toasts(), std::vector<std::string>{"The picture couldn't be added to the gallery"});
}

}  // namespace
