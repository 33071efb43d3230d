#pragma once
// The trays beside the table, shown as a column at the right edge of the screen between the
// top bar and the advert banner's strip: each tray a header (its name and how many pieces it
// holds; a press folds it away or opens it) above small pictures of its pieces. A piece
// dropped over a tray is parked there; pressing a parked piece takes it out under the
// pointer, held, to be dragged onto the table. What lies in which tray is the play aids'
// BoardTrays; this component only shows it and passes the pointer on.

#include <array>
#include <cstdint>
#include <vector>

#include "board/piece_trays.h"
#include "platform/scene/ref.h"
#include "platform/ui/screen_form.h"
#include "platform/ui/selectable.h"

namespace platform {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace platform

namespace game {

class GameController;

class TrayPanel : public platform::Selectable {
  public:
    static constexpr int kSlotsShown = 9;
    // Canvas units of a 1280 x 720 screen.
    static constexpr float kWidth = 156.0f;
    // The column's width, canvas units: narrower on a phone held upright, two pieces a row.
    static float ColumnWidth(platform::ScreenForm form);

    TrayPanel() = default;
    TrayPanel(const TrayPanel&) = default;
    std::unique_ptr<platform::Component> CloneInstance() const override {
        return std::make_unique<TrayPanel>(*this);
    }

    // A panel for the trays of `loop`'s aids, on a canvas of its own under the loop's object.
    static TrayPanel* Create(GameController& loop);

    bool folded(int tray) const;
    void SetFolded(int tray, bool folded);
    // The tray whose area holds the screen point, or -1.
    int TrayAt(platform::Vector2 screen) const;

    // Screen pixels from the bottom-left: the middle of a tray's area, of a piece's picture.
    platform::Vector2 AreaCentre(int tray) const;
    platform::Vector2 HeaderCentre(int tray) const;
    platform::Vector2 SlotCentre(int tray, int slot) const;

    void OnPointerDown(const platform::PointerEvent& e) override;
    // A cloned panel shows the trays of the cloned play loop.
    void RemapReferences(const platform::ObjectRemap& remap) override;

  protected:
    void OnLateFrame() override;

  private:
    struct TrayView {
        platform::Ref<platform::RectTransform> area;
        platform::Ref<platform::RectTransform> header;
        platform::Ref<platform::Text> label;
        std::array<platform::Ref<platform::Image>, kSlotsShown> slots;
        bool folded = false;
        // What the label last showed: it is written again only when one of these changes.
        int shownCount = -1;
        bool shownFolded = false;
        uint64_t shownLanguage = 0;
    };
    void Build(GameController& loop);
    void Layout(const PieceTrays& trays);

    platform::Ref<GameController> loop_;
    platform::Ref<platform::RectTransform> column_;
    platform::Ref<platform::Image> background_;
    std::vector<TrayView> views_;
    // A piece taken out and not yet held by the board: the panel lets the pointer through.
    bool handingOut_ = false;
    int handedOut_ = -1;
};

}  // namespace game
