#pragma once
// The picture library ("Library" scene): the puzzles in progress ("Continue"), the pictures
// of the player's Pictures folder, the pictures used before and those that come with the
// game, each as a thumbnail made in the background and shown as it arrives. Choosing a
// picture offers piece counts that suit it; choosing one cuts it on the generation screen.
// The list scrolls with the wheel, by dragging and with the arrow, page and Home/End keys.
// Objects are named for scripted runs: Picture1, Picture2, ... in the order shown, the
// choices Pieces24, Pieces48, ..., the shape styles above them StyleCurves, StyleClassic and
// StyleWobbly, the puzzles in progress Continue1, Continue2, ... and their delete buttons
// Delete1, Delete2, .... Where the device has a picker of pictures, "Add a picture" opens it.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "generation/picture_cut.h"
#include "generation/piece_count_advisor.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "services/gallery/thumbnail_worker.h"
#include "services/picker/picture_picker.h"
#include "shell/library_records.h"
#include "shell/screen_layout.h"

namespace platform {
struct ComponentType;
class GameObject;
class Button;
}  // namespace platform

namespace game {

class PictureLibrary : public platform::ComponentBase<PictureLibrary> {
  public:
    static constexpr const char* kTypeName = "PictureLibrary";
    static void Bind(platform::ComponentType& t);

    PictureLibrary() = default;
    PictureLibrary(const PictureLibrary& other);

    // The scrolling list: its children are made here.
    platform::Ref<platform::RectTransform> list;
    // The area the list shows through; scrolling stops at its edges.
    platform::Ref<platform::RectTransform> viewport;
    // The piece-count panel, hidden until a picture is chosen; choices are made inside.
    platform::Ref<platform::GameObject> choicePanel;
    platform::Ref<platform::Text> choiceTitle;
    // The pictures that come with the game, asset paths separated by ";".
    std::string gamePictures;
    // Build indexes of the scenes the library opens.
    int generationScene = 3;
    int menuScene = 1;
    // Canvas units per wheel notch and per arrow key.
    float scrollStep = 80.0f;
    // Overrides the Pictures folder (the command line's --pictures-dir).
    std::string picturesFolder;
    // The address field: its text, and a line for what went wrong.
    platform::Ref<platform::Text> addressText;
    platform::Ref<platform::Text> statusLine;

    // For buttons.
    void Back();
    void CloseChoice();
    // The address field takes the keyboard (typing, Backspace, Ctrl+V, Return, Escape).
    void FocusAddress();
    // Opens the typed address: http://, https:// or file://, or the path of a picture file.
    void OpenAddress();
    // Opens the device's picker; the picture chosen is kept in the game's store and opens
    // as a typed path does. A picture dropped on the page while the library shows comes the
    // same way.
    void AddPicture();
    // What the field holds, and setting it from code (a paste, a test).
    const std::string& typedAddress() const { return typed_; }
    void SetTypedAddress(std::string text);

    // The entries as shown, for tests.
    struct Entry {
        std::string address;
        std::filesystem::path file;  // empty for an address that is not a local file
        std::string section;         // "folder", "recent" or "game"
        platform::TexturePtr thumbnail;
        int pictureWidth = 0;
        int pictureHeight = 0;
        std::string error;          // why the picture can't be used
        bool ready = false;         // its thumbnail came back (or failed)
        bool failedBefore = false;  // its last cut on the generation screen failed
        platform::Ref<platform::GameObject> tile;
        platform::Ref<platform::Image> image;
        platform::Ref<platform::Text> caption;
        platform::Ref<platform::Button> button;
    };
    const std::vector<Entry>& entries() const { return entries_; }
    const std::vector<LibraryPuzzle>& puzzles() const { return puzzles_; }
    // Pictures the Pictures folder holds, and how many of them are listed.
    size_t folderPicturesFound() const { return folderFound_; }
    size_t folderPicturesShown() const { return folderShown_; }
    float scroll() const { return scroll_; }
    float maxScroll() const;
    // Opens the piece-count panel for entry i (as a click on Picture{i+1} does).
    void ChoosePicture(size_t i);
    // Cuts entry i into the grid of choice c (as a click on Pieces... does).
    void ChoosePieces(size_t i, const PieceCountChoice& c);
    // The shape style the next puzzle is cut in (as a click on Style... chooses it); the
    // curves until another is chosen.
    void ChooseStyle(ShapeStyle style);
    ShapeStyle chosenStyle() const { return style_; }
    void ResumePuzzle(size_t i);
    void DeletePuzzle(size_t i);
    void ScrollBy(float delta);

  protected:
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroyed() override;

  private:
    void Gather();
    void Build();
    // Builds the list again when the screen has changed its size since it was built.
    void FollowScreen();
    void Layout();
    void TakeThumbnails();
    void ShowThumbnail(Entry& e);
    int RequestId(size_t index, bool puzzle) const;
    void HandleScrollInput();
    void HandleTyping();
    void ShowAddress();
    void SetStatus(const std::string& text);
    // A local picture file becomes the newest of those used before and opens once its
    // thumbnail tells its size.
    void OpenLocalPicture(const std::string& address);
    void TakePicked(const platform::PickedPicture& picked);
    // The Pictures folder's heading, saying how many pictures were left out when some were.
    std::string FolderHeader() const;
    platform::GameObject* MakeTile(const std::string& name, float x, float y,
                                   const std::string& caption);
    // The row of shape-style buttons in the piece-count panel, the chosen one lit.
    void MakeStyleRow(platform::GameObject& panel, const PieceChoiceLayout& layout);
    // Where the piece-count panel's parts go for this many choices; on a phone the panel
    // itself is placed (and Cancel and the title in it) to fit the screen.
    PieceChoiceLayout PlacePieceChoicePanel(int choiceCount);
    void ShowChosenStyle();
    // "Play together" in the piece-count panel: the board chosen next is shared.
    void MakeTogetherButton(platform::GameObject& panel, const PieceChoiceLayout& layout);
    void ShowTogether();

    // A folder's pictures beyond this many are counted but not listed: each listed picture
    // costs a tile and a thumbnail.
    static constexpr size_t kMaxFolderPictures = 500;
    size_t folderFound_ = 0;
    size_t folderShown_ = 0;
    std::vector<Entry> entries_;
    std::vector<LibraryPuzzle> puzzles_;
    std::vector<platform::Ref<platform::GameObject>> puzzleTiles_;
    std::vector<platform::Ref<platform::GameObject>> rows_;  // every laid-out object
    std::unique_ptr<platform::ThumbnailWorker> worker_;
    float contentHeight_ = 0.0f;
    float scroll_ = 0.0f;
    // The tiles' grid, for the screen they were laid out on (built again when it turns).
    LibraryGrid grid_;
    // The piece-count panel as a phone's layout placed it.
    PlacedWidgets panelPlaces_;
    bool placedPanel_ = false;
    float listWidth_ = 0.0f;
    int builtWidth_ = 0, builtHeight_ = 0;
    float builtViewHeight_ = 0.0f;
    float dragTravel_ = 0.0f;
    bool dragging_ = false;
    size_t chosen_ = 0;
    ShapeStyle style_ = ShapeStyle::Curves;
    struct StyleButton {
        ShapeStyle style;
        platform::Ref<platform::Image> fill;
        platform::Ref<platform::Text> label;
    };
    std::vector<StyleButton> styleButtons_;
    bool together_ = false;
    platform::Ref<platform::Image> togetherFill_;
    platform::Ref<platform::Text> togetherLabel_;
    int build_ = 0;
    std::string typed_;
    bool typing_ = false;
    // Opened once its thumbnail tells its size.
    std::string openWhenReady_;
};

}  // namespace game
