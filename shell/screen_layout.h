#pragma once
// The menu's and the level's widgets placed for a phone held upright or sideways
// (shell/screen_layouts.h computes where); on a desktop-sized screen they stand as the scene
// drew them. Each follows the screen's size, insets and banner from frame to frame, so a
// turned phone is laid out again at once. Put on the screen's Canvas object, whose canvas
// counts in points on a phone (its scale mode FollowScreenForm).

#include <string>
#include <vector>

#include "core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "shell/screen_layouts.h"

namespace platform {
struct ComponentType;
class GameObject;
}  // namespace platform

namespace game {

// Widgets moved from where the scene put them, with what they were, to put them back.
class PlacedWidgets {
  public:
    // Places `rt` at `r`, measured from its parent's bottom-left corner, remembering it first.
    void Place(platform::RectTransform* rt, const Rect& r);
    void Show(platform::GameObject* go, bool shown);
    // Draws the label of that object at another size (canvas units).
    void SetFontSize(platform::GameObject* go, int size);
    void RestoreAll();

  private:
    struct Saved {
        platform::Ref<platform::RectTransform> rt;
        platform::Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    };
    std::vector<Saved> saved_;
    std::vector<std::pair<platform::Ref<platform::GameObject>, bool>> shown_;
    std::vector<std::pair<platform::Ref<platform::GameObject>, int>> fonts_;
};

// What a layout follows: the screen, its insets and whether banners show.
struct LayoutKey {
    int width = 0, height = 0;
    float ratio = 1.0f;
    platform::SafeInsets insets;
    bool banner = false;
    bool operator==(const LayoutKey&) const = default;
};

// The frame of the component's screen now; *changed tells whether it differs from `last`,
// which it then takes.
LayoutFrame CurrentFrame(platform::Component& c, LayoutKey& last, bool* changed);
// The object of that name under the component's object (depth first), if any.
platform::GameObject* NamedUnder(const platform::Component& c, const std::string& name);
platform::RectTransform* RectUnder(const platform::Component& c, const std::string& name);
// The bottom widgets' banner clearances stand aside while a compact layout places them.
void SetClearancesEnabled(const platform::Component& c, bool on);

class MenuScreenLayout : public platform::ComponentBase<MenuScreenLayout> {
  public:
    static constexpr const char* kTypeName = "MenuScreenLayout";
    static void Bind(platform::ComponentType& t);

    // How far the levels are scrolled, canvas units from the top.
    float scroll() const { return scroll_; }
    float maxScroll() const { return maxScroll_; }
    void ScrollTo(float units);

  protected:
    // Laid out as the scene opens, so its first frame already stands where it will.
    void OnActivate() override;
    void OnFrame() override;

  private:
    void Apply(const LayoutFrame& frame);
    void PlaceLevels();
    void FollowPointer(const LayoutFrame& frame);

    PlacedWidgets placed_;
    LayoutKey last_;
    MenuLayout layout_;
    float scroll_ = 0.0f, maxScroll_ = 0.0f;
    bool dragging_ = false, scrolled_ = false;
    float dragStartY_ = 0.0f, dragStartScroll_ = 0.0f;
    bool compact_ = false;
};

class LevelScreenLayout : public platform::ComponentBase<LevelScreenLayout> {
  public:
    static constexpr const char* kTypeName = "LevelScreenLayout";
    static void Bind(platform::ComponentType& t);

    // The bar's height on a phone, canvas units.
    float barHeight = 64.0f;

    bool folded() const { return folded_; }
    bool menuOpen() const { return menuOpen_; }
    void SetMenuOpen(bool open);

  protected:
    // Laid out as the scene opens, so its first frame already stands where it will.
    void OnActivate() override;
    void OnFrame() override;

  private:
    void Apply(const LayoutFrame& frame);
    void PlaceBar(const LayoutFrame& frame);
    void PlacePanels(const LayoutFrame& frame);
    void MakeMenu();
    // A widget of the bar by name, in the bar or folded into its menu.
    platform::GameObject* BarWidget(const std::string& name) const;
    unsigned ShownWidgets() const;

    PlacedWidgets placed_;
    LayoutKey last_;
    unsigned shown_ = 0;
    platform::Ref<platform::GameObject> menuButton_, menuPanel_;
    // Each folded widget with its place among the bar's children.
    std::vector<std::pair<platform::Ref<platform::GameObject>, int>> foldedItems_;
    bool folded_ = false, menuOpen_ = false;
};

// The picture library's bar (Back, title, the address and Open), its list below it and the
// status line above the banner. Its tiles and piece-count panel are the library's own.
class LibraryScreenLayout : public platform::ComponentBase<LibraryScreenLayout> {
  public:
    static constexpr const char* kTypeName = "LibraryScreenLayout";
    static void Bind(platform::ComponentType& t);

  protected:
    // Laid out as the scene opens, so its first frame already stands where it will.
    void OnActivate() override;
    void OnFrame() override;

  private:
    PlacedWidgets placed_;
    LayoutKey last_;
};

// The first-play tour's message window (and any dialogue laid out like it).
class DialogScreenLayout : public platform::ComponentBase<DialogScreenLayout> {
  public:
    static constexpr const char* kTypeName = "DialogScreenLayout";
    static void Bind(platform::ComponentType& t);

  protected:
    // Laid out as the scene opens, so its first frame already stands where it will.
    void OnActivate() override;
    void OnFrame() override;

  private:
    PlacedWidgets placed_;
    LayoutKey last_;
};

// A full-screen picture (the splash) that covers the screen at any shape without being
// stretched, keeping its middle in view (CoverKeeping). Put on the picture's RectTransform,
// centred on a canvas of constant pixel size.
class PictureFit : public platform::ComponentBase<PictureFit> {
  public:
    static constexpr const char* kTypeName = "PictureFit";
    static void Bind(platform::ComponentType& t);

    platform::Vector2 pictureSize{1280.0f, 720.0f};
    platform::Vector2 keep{420.0f, 640.0f};

  protected:
    void OnLateFrame() override;

  private:
    int width_ = 0, height_ = 0;
};

}  // namespace game
