/*
 * Shows the picture library: puzzles in progress, then pictures from a folder, those used before
 * and those that come with the game. Gather collects the entries and puzzles, and Build turns them
 * into tiles and asks a worker for thumbnails; the tiles' buttons hold indices into those lists,
 * so a Gather must be followed by a Build. Each frame OnFrame follows the screen size, takes
 * finished thumbnails and handles typing or scrolling. Choosing a picture opens the panel of piece
 * counts, and choosing a count or a puzzle hands the choice over and loads the generation scene.
 */
#include "shell/picture_library.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

#include "board/board_save.h"
#include "core/log.h"
#include "core/translatable.h"
#include "formats/format.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/input.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/transform.h"
#include "platform/text/local_numbers.h"
#include "platform/text/translator.h"
#include "platform/ui/selectable.h"
#include "platform/ui/typed_line.h"
#include "services/device_services.h"
#include "services/gallery/folder_gallery.h"
#include "services/gallery/picture_scan.h"
#include "services/user_folders/pictures_folder.h"
#include "shell/banner_clearance.h"
#include "shell/coop_lobby.h"
#include "shell/library_choice.h"
#include "shell/library_widgets.h"
#include "shell/picture_source.h"
#include "shell/screen_layout.h"

namespace game {

using platform::FormatWholeNumber;

namespace fs = std::filesystem;
namespace w = library_widgets;
using platform::Color;

namespace {

constexpr float kHeaderHeight = 40.0f;
// Pointer travel (pixels) after which a press on the list is a drag, not a click.
constexpr float kDragThreshold = 8.0f;
// Thumbnail requests carry the list they were made for (a rebuilt list orders its entries
// anew) and whether they are for a puzzle in progress.
constexpr int kPuzzleFlag = 1 << 30;
// Bits 0 to 15 hold the index, bits 16 to 29 the build number and bit 30 the puzzle flag, which
// keeps the id positive in an int. Picture 5 of build 3 is 0x30005, and puzzle 5 of the same build
// 0x40030005.
constexpr int kBuildShift = 16;
constexpr int kBuildMask = 0x3FFF;
constexpr int kIndexMask = 0xFFFF;

const Color kTileColour{0.16f, 0.2f, 0.3f, 1.0f};
const Color kFailedColour{0.35f, 0.14f, 0.14f, 1.0f};
const Color kErrorText{1.0f, 0.6f, 0.55f, 1.0f};
const Color kMarkText{1.0f, 0.75f, 0.35f, 1.0f};

// The local file a "file://" address names; empty for any other address.
fs::path FileOfAddress(const std::string& address) {
    constexpr std::string_view kScheme = "file://";
    if (address.rfind(kScheme, 0) != 0)
        return {};
    std::string path;
    for (size_t i = kScheme.size(); i < address.size(); ++i) {
        const char c = address[i];
        // Decodes a percent sign followed by two hex digits, so "a%20b" becomes "a b". A cut-off
        // or malformed one, such as "%2" at the end or "%zz", is kept as it stands; checking the
        // digits first also keeps std::stoi from throwing.
        if (c == '%' && i + 2 < address.size() &&
            std::isxdigit(static_cast<unsigned char>(address[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(address[i + 2]))) {
            path += static_cast<char>(std::stoi(address.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += c;
        }
    }
    return path;
}

// Drops fractions and treats negative time as zero: 65.9 seconds gives "1:05", and 3725 gives
// "1:02:05" (3725 / 3600 = 1, 62 % 60 = 2, 3725 % 60 = 5).
std::string PlayedText(float seconds) {
    const int total = static_cast<int>(std::max(0.0f, seconds));
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%d:%02d:%02d", total / 3600, total / 60 % 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%d:%02d", total / 60, total % 60);
    return text;
}

// A file name as the screen can draw it: bytes that are not UTF-8 (a name made on another
// system) become "?".
std::string Printable(std::string name) {
    if (platform::IsValidUtf8(name))
        return name;
    // Once a name is found invalid every non-ASCII byte in it is replaced, even those of
    // well-formed characters, so a two-byte letter turns into two question marks.
    for (char& c : name) {
        if (static_cast<unsigned char>(c) >= 0x80)
            c = '?';
    }
    return name;
}

// A local file loses its folder and extension. A web address keeps everything after its last
// slash, so one ending in "/a/cat.png" is shown as "cat.png".
std::string ShortName(const PictureLibrary::Entry& e) {
    if (!e.file.empty())
        return Printable(e.file.stem().string());
    const size_t slash = e.address.find_last_of('/');
    return Printable(slash == std::string::npos ? e.address : e.address.substr(slash + 1));
}

// A picture's name as its tile shows it: on one line of the caption.
std::string TileName(const PictureLibrary::Entry& e) {
    constexpr size_t kCaptionChars = 20;
    return w::ElideName(ShortName(e), kCaptionChars);
}

}  // namespace

// Copies the scene's settings only. The entries, tiles, thumbnail worker and scroll position
// belong to one running library, and the copy makes its own in OnFirstFrame. A new scene field has
// to be added both here and in Bind, or copies lose its value.
PictureLibrary::PictureLibrary(const PictureLibrary& other)
    : ComponentBase<PictureLibrary>(other),
      list(other.list),
      viewport(other.viewport),
      choicePanel(other.choicePanel),
      choiceTitle(other.choiceTitle),
      gamePictures(other.gamePictures),
      generationScene(other.generationScene),
      menuScene(other.menuScene),
      scrollStep(other.scrollStep),
      picturesFolder(other.picturesFolder),
      addressText(other.addressText),
      statusLine(other.statusLine) {}

// These names are what scene files and button bindings refer to, so they have to stay when a
// member is renamed. The fields are the same eleven that the copy constructor carries over.
void PictureLibrary::Bind(platform::ComponentType& t) {
    using S = PictureLibrary;
    platform::AddField(t, "list", &S::list);
    platform::AddField(t, "viewport", &S::viewport);
    platform::AddField(t, "choicePanel", &S::choicePanel);
    platform::AddField(t, "choiceTitle", &S::choiceTitle);
    platform::AddField(t, "gamePictures", &S::gamePictures);
    platform::AddField(t, "generationScene", &S::generationScene);
    platform::AddField(t, "menuScene", &S::menuScene);
    platform::AddField(t, "scrollStep", &S::scrollStep);
    platform::AddField(t, "picturesFolder", &S::picturesFolder);
    platform::AddField(t, "addressText", &S::addressText);
    platform::AddField(t, "statusLine", &S::statusLine);
    platform::AddOperation(t, "Back", &S::Back);
    platform::AddOperation(t, "CloseChoice", &S::CloseChoice);
    platform::AddOperation(t, "FocusAddress", &S::FocusAddress);
    platform::AddOperation(t, "OpenAddress", &S::OpenAddress);
    platform::AddOperation(t, "AddPicture", &S::AddPicture);
}

void PictureLibrary::OnFirstFrame() {
    fs::path folder = picturesFolder;
    // A folder set in the scene wins. Otherwise a gallery that keeps its pictures in a folder
    // supplies that one, so pictures the game saves there show up here, and any other gallery
    // falls back to the user's Pictures folder.
    if (folder.empty()) {
        if (auto* gallery =
                dynamic_cast<platform::FolderGallery*>(&platform::Devices(engine()).gallery()))
            folder = gallery->picturesFolder();
        else
            folder = platform::PicturesFolder();
    }
    // Written back to the field because Gather scans it and the headings and log lines print it.
    picturesFolder = folder.string();
    // The worker has to exist before Build, which sends it the requests. Without it a local
    // picture would never become ready and its tile would stay hidden.
    worker_ = std::make_unique<platform::ThumbnailWorker>(
        platform::ThumbnailCache(platform::PersistentDataPath() / "thumbnails"));
    Gather();
    Build();
    if (platform::GameObject* panel = choicePanel.get())
        panel->SetActive(false);
    ShowAddress();
    // The picker belongs to the engine's devices and can outlast this screen, so the callback
    // holds a Ref and does nothing once the library is gone.
    platform::Devices(engine()).picker().set_receiver(
        [self = platform::Ref<PictureLibrary>(this)](const platform::PickedPicture& picked) {
            if (PictureLibrary* library = self.get())
                library->TakePicked(picked);
        });
}

// The receiver was set on a service shared beyond this scene, so it is taken off again when the
// library goes.
void PictureLibrary::OnDestroyed() {
    platform::Devices(engine()).picker().set_receiver(nullptr);
}

void PictureLibrary::AddPicture() {
    SetStatus("");
    platform::Devices(engine()).picker().Pick(
        [self = platform::Ref<PictureLibrary>(this)](const platform::PickedPicture& picked) {
            if (PictureLibrary* library = self.get())
                library->TakePicked(picked);
        });
}

void PictureLibrary::TakePicked(const platform::PickedPicture& picked) {
    // It came between frames: what changes here is drawn.
    engine().frames().MarkChanged();
    // A cancelled pick changes nothing on screen. A refused one explains itself in the status
    // line, and an accepted one takes the same path as a typed local address: remembered first,
    // then opened when its thumbnail is ready.
    switch (picked.status) {
        case platform::PickedPicture::Status::Cancelled:
            return;
        case platform::PickedPicture::Status::Refused:
            SetStatus(platform::Format(
                engine().translator().Translate("{0} can't be added: {1}"), Printable(picked.name),
                engine().translator().Translate(platform::PictureProblemText(picked.problem))));
            return;
        case platform::PickedPicture::Status::Picked:
            SetStatus("");
            OpenLocalPicture(PictureAddress(picked.file.string()));
            return;
    }
}

// Rebuilds entries_ and puzzles_ from the folder, the preference store and the scene's list.
// Indices held by existing tiles mean nothing afterwards, which is why the callers go on to Build.
void PictureLibrary::Gather() {
    entries_.clear();
    std::vector<std::string> seen;
    // The first mention of an address wins, so the order of the sources below decides the section:
    // a picture in the folder that was also used before appears once, under the folder.
    auto add = [&](const std::string& address, const fs::path& file, const char* section) {
        if (address.empty() || std::find(seen.begin(), seen.end(), address) != seen.end())
            return;
        seen.push_back(address);
        Entry e;
        e.address = address;
        e.file = file;
        e.section = section;
        entries_.push_back(std::move(e));
    };
    std::string error;
    folderFound_ = 0;
    const std::vector<fs::path> scanned =
        platform::ScanPictureFolder(picturesFolder, kMaxFolderPictures, &error, &folderFound_);
    folderShown_ = scanned.size();
    for (const fs::path& p : scanned)
        add(PictureAddress(p.string()), p, "folder");
    if (!error.empty())
        platform::Log::Info("The picture library shows no Pictures folder: " + error);
    if (folderFound_ > folderShown_) {
        platform::Log::Warning("The picture library shows " + std::to_string(folderShown_) +
                               " of the " + std::to_string(folderFound_) + " pictures in " +
                               picturesFolder + " (at most " + std::to_string(kMaxFolderPictures) +
                               ")");
    }
    // These may lie outside the folder or on the web. FileOfAddress gives an empty path for a web
    // address, which Build takes as the sign that no thumbnail can be asked for.
    for (const std::string& address : LoadRecentPictures(engine().prefs()))
        add(address, FileOfAddress(address), "recent");
    // Splits the semicolon-separated list and skips empty parts, so "a.png;;b.png" gives two
    // pictures. After the last part end is the string's size, and start = end + 1 ends the loop.
    size_t start = 0;
    while (start < gamePictures.size()) {
        size_t end = gamePictures.find(';', start);
        if (end == std::string::npos)
            end = gamePictures.size();
        const std::string asset = gamePictures.substr(start, end - start);
        if (!asset.empty()) {
            const fs::path file = platform::DataPath() / asset;
            add(PictureAddress(file.string()), file, "game");
        }
        start = end + 1;
    }
    // Has to follow the three sources, since it marks entries already gathered. A failed address
    // that is no longer listed adds no tile.
    for (const std::string& address : LoadFailedPictures(engine().prefs())) {
        for (Entry& e : entries_) {
            if (e.address == address)
                e.failedBefore = true;
        }
    }
    puzzles_ = LoadLibraryPuzzles(engine().prefs());
    // Only puzzles whose board still has saved pieces are in progress.
    std::erase_if(puzzles_, [&](const LibraryPuzzle& p) {
        return !BoardSaveReader(engine().prefs(), p.board).HasProgress();
    });
}

// Makes the frame, the thumbnail and the caption, in that order. Build and TakeThumbnails find the
// thumbnail as child 0 and the caption as child 1, so anything new in a tile must be added after
// these two.
platform::GameObject* PictureLibrary::MakeTile(const std::string& name, float x, float y,
                                               const std::string& caption) {
    const LibraryGrid& g = grid_;
    platform::GameObject* tile =
        w::Box(engine(), &list->gameObject(), name, x, y, g.tileWidth, g.tileHeight);
    w::Fill(tile, kTileColour);
    platform::GameObject* thumb =
        w::Box(engine(), tile, "Thumbnail", 6, 6, g.tileWidth - 12, g.thumbHeight - 6);
    // The thumbnail takes no raycasts, so a press on it reaches the tile's frame, which carries
    // the button.
    auto* image = w::Fill(thumb, Color(0.1f, 0.12f, 0.18f, 1.0f), false);
    image->preserveAspect = true;
    platform::Text* label =
        w::Label(engine(), tile, "Caption", 4, g.thumbHeight + 2, g.tileWidth - 8,
                 g.tileHeight - g.thumbHeight - 4, caption, 15);
    (void)label;
    // Everything in rows_ is shown or hidden by Layout and destroyed by the next Build, so each
    // top-level object of the list has to be entered here.
    rows_.push_back(platform::Ref<platform::GameObject>(tile));
    return tile;
}

// Throws the old tiles away and lays out the whole list again from entries_ and puzzles_. It can
// run without a new Gather, as after a resize, because thumbnails are requested afresh for every
// local picture.
void PictureLibrary::Build() {
    platform::RectTransform* content = list.get();
    if (!content)
        return;
    for (const auto& child : rows_) {
        if (child)
            engine().Destroy(child.get());
    }
    rows_.clear();
    puzzleTiles_.clear();
    // Raised before any request is made, so results still on their way to the old tiles carry
    // another number and are dropped by TakeThumbnails. It wraps to 0 after 16383.
    build_ = (build_ + 1) & kBuildMask;
    {
        platform::Engine& e = engine();
        // The size the tiles were made for, kept so that FollowScreen can tell when they no longer
        // fit.
        builtWidth_ = e.screenWidth();
        builtHeight_ = e.screenHeight();
        const float scale = platform::UiScale(builtWidth_, builtHeight_, e.pixelRatio());
        const platform::ScreenForm form =
            platform::FormOf(builtWidth_, builtHeight_, e.pixelRatio());
        const bool compact = form != platform::ScreenForm::Wide;
        // The list spans the canvas (the desktop's design width when the design is kept).
        listWidth_ = compact ? static_cast<float>(builtWidth_) / scale -
                                   (e.safeInsets().left + e.safeInsets().right) / scale
                             : platform::kDesignWidth;
        // The list's height in view, as the library's screen layout gives it.
        const platform::RectTransform* view = viewport.get();
        // Zero on the wide layout, whose grid does not depend on the list's height, and also when
        // there is no viewport.
        const float shown = compact && view ? view->rect().height : 0.0f;
        builtViewHeight_ = shown;
        grid_ = LayOutLibraryGrid(listWidth_, form, shown);
    }
    const float margin = grid_.margin, gap = grid_.gap, tileWidth = grid_.tileWidth,
                tileHeight = grid_.tileHeight;
    const int columns = grid_.columns;
    // The desktop's headings keep their width; a phone's keep to the list.
    const float headerWidth = grid_.columns == 6 ? 1200.0f : listWidth_ - 2.0f * margin;
    float y = margin * 0.5f;
    auto header = [&](const std::string& text) {
        platform::Text* label = w::Label(
            engine(), &content->gameObject(), "Header", margin, y, headerWidth, kHeaderHeight, text,
            24, platform::TextAnchor::MiddleLeft, Color(1.0f, 0.9f, 0.55f, 1.0f));
        rows_.push_back(platform::Ref<platform::GameObject>(&label->gameObject()));
        y += kHeaderHeight + 4;
    };
    // Gives a tile its column and moves y down at the start of each further row. With six columns,
    // index 5 is the last of the first row and index 6 returns to the margin one row lower. The
    // last row's own height is not added here, so each section adds it after its loop.
    auto place = [&](size_t index, float& x) {
        x = margin + static_cast<float>(index % columns) * (tileWidth + gap);
        if (index > 0 && index % columns == 0)
            y += tileHeight + gap;
    };

    if (!puzzles_.empty()) {
        header("Continue");
        for (size_t i = 0; i < puzzles_.size(); ++i) {
            const LibraryPuzzle& p = puzzles_[i];
            float x = 0;
            place(i, x);
            const platform::Translator& say = engine().translator();
            const std::string caption =
                (p.finished
                     ? platform::Format(
                           say.TranslatePlural("Finished, {0} piece", "Finished, {0} pieces",
                                               static_cast<uint64_t>(p.total())),
                           p.total())
                     : platform::Format(say.Translate("{0} of {1} placed"), p.placed, p.total())) +
                "\n" + platform::Format(say.Translate("{0} played"), PlayedText(p.playedSeconds));
            platform::GameObject* tile =
                MakeTile("Continue" + std::to_string(i + 1), x, y, caption);
            // The listener keeps the index, not a reference, and ResumePuzzle checks it against
            // puzzles_ when the click comes.
            w::MakeButton(tile, [this, i] { ResumePuzzle(i); });
            const float side = grid_.deleteSide;
            // A child of the tile, in its top-right corner: it starts its own width and 4 more
            // units in from the right edge. It moves, hides and is destroyed with the tile, so it
            // needs no place in rows_.
            platform::GameObject* del = w::Box(engine(), tile, "Delete" + std::to_string(i + 1),
                                               tileWidth - side - 4, 4, side, side);
            w::Fill(del, Color(0.7f, 0.2f, 0.2f, 1.0f));
            w::MakeButton(del, [this, i] { DeletePuzzle(i); });
            w::Label(engine(), del, "X", 0, 0, side, side, "X", 18);
            // Kept in the order of puzzles_, so a thumbnail's index finds the tile directly.
            puzzleTiles_.push_back(platform::Ref<platform::GameObject>(tile));
            const fs::path file = FileOfAddress(p.address);
            // A puzzle cut from a web picture has no local file; its tile keeps the dark
            // placeholder and still works.
            if (!file.empty() && worker_)
                worker_->Request(RequestId(i, true), file);
        }
        y += tileHeight + gap;
    }

    const char* sections[] = {"folder", "recent", "game"};
    // Counts on across the sections, so the tiles' object names stay unique, while inSection
    // restarts to begin each section at the first column.
    size_t number = 0;
    for (const char* section : sections) {
        size_t inSection = 0;
        for (size_t i = 0; i < entries_.size(); ++i) {
            Entry& e = entries_[i];
            if (e.section != section)
                continue;
            if (inSection == 0) {
                header(e.section == "folder" ? FolderHeader()
                       : e.section == "recent"
                           ? std::string(platform::TextToTranslate("Used before"))
                           : std::string(platform::TextToTranslate("Come with the game")));
            }
            float x = 0;
            place(inSection, x);
            ++inSection;
            ++number;
            platform::GameObject* tile =
                MakeTile("Picture" + std::to_string(number), x, y, TileName(e));
            e.tile = platform::Ref<platform::GameObject>(tile);
            e.image = platform::Ref<platform::Image>(
                tile->transform().GetChild(0)->gameObject().GetComponent<platform::Image>());
            e.caption = platform::Ref<platform::Text>(
                tile->transform().GetChild(1)->gameObject().GetComponent<platform::Text>());
            auto* button = w::MakeButton(tile, [this, i] { ChoosePicture(i); });
            button->interactable = false;  // until its thumbnail says the picture is usable
            e.button = platform::Ref<platform::Button>(button);
            if (e.file.empty()) {
                // An address on the web: its size is known only once it has been cut.
                e.ready = true;
                button->interactable = true;
                ShowThumbnail(e);
            } else if (worker_) {
                // The last argument is true for the picture the user is waiting to open, which
                // puts it ahead of the rest.
                worker_->Request(RequestId(i, false), e.file, e.address == openWhenReady_);
            }
        }
        // An empty section has no heading, apart from the folder's, which says that no pictures
        // were found and where they were looked for.
        if (inSection > 0)
            y += tileHeight + gap;
        else if (std::string(section) == "folder")
            header(platform::Format(engine().translator().Translate("Your pictures: none in {0}"),
                                    Printable(picturesFolder)));
    }
    contentHeight_ = y;
    content->sizeDelta.y = contentHeight_;
    // Moves nothing by itself, but clamps the old scroll position to the new height and has Layout
    // hide the tiles out of view.
    ScrollBy(0.0f);
}

std::string PictureLibrary::FolderHeader() const {
    const platform::Translator& say = engine().translator();
    // Found and shown differ only when the folder holds more than the library lists; the plain
    // heading with the folder's path serves otherwise.
    if (folderFound_ <= folderShown_)
        return platform::Format(say.Translate("Your pictures ({0})"), Printable(picturesFolder));
    // Said on screen, not only in the log: the rest of the folder is not lost, only not shown.
    return platform::Format(
        say.Translate("Your pictures: {0} of {1} shown, the first by name; "
                      "the library lists at most {2}"),
        FormatWholeNumber(static_cast<int64_t>(folderShown_), say.numbers()),
        FormatWholeNumber(static_cast<int64_t>(folderFound_), say.numbers()),
        FormatWholeNumber(static_cast<int64_t>(kMaxFolderPictures), say.numbers()));
}

// Packs the build number, the index and the puzzle flag into one id, which TakeThumbnails takes
// apart again. It reads the current build_, so it is meant for requests made during that build.
int PictureLibrary::RequestId(size_t index, bool puzzle) const {
    return (puzzle ? kPuzzleFlag : 0) | (build_ << kBuildShift) |
           static_cast<int>(index & kIndexMask);
}

// Brings a tile in line with what is known of its picture. The caption follows the first case that
// applies: a failed earlier cut, a fault in the file found now, or the picture's size. With none
// of them the name set by MakeTile stays.
void PictureLibrary::ShowThumbnail(Entry& e) {
    if (platform::Image* image = e.image.get()) {
        if (e.thumbnail) {
            image->sprite =
                platform::Sprite::Create(e.thumbnail,
                                         {0, 0, static_cast<float>(e.thumbnail->width()),
                                          static_cast<float>(e.thumbnail->height())},
                                         {0.5f, 0.5f});
            // White leaves the sprite's colours as they are; the dark placeholder colour would
            // tint the picture.
            image->color = Color::White();
        }
    }
    if (platform::Text* caption = e.caption.get()) {
        if (e.error.empty() && e.failedBefore) {
            // It can be tried again: an address may answer later.
            caption->text = platform::Format(
                engine().translator().Translate("{0}: couldn't be opened or cut last time"),
                TileName(e));
            caption->color = kErrorText;
            caption->fontSize = 12;
        } else if (!e.error.empty()) {
            caption->text = TileName(e) + ": " + e.error;
            caption->color = kErrorText;
            caption->fontSize = 12;
        } else if (e.pictureWidth > 0) {
            caption->text = TileName(e) + "\n" + std::to_string(e.pictureWidth) + " x " +
                            std::to_string(e.pictureHeight);
        }
    }
    if (!e.error.empty() || e.failedBefore) {
        if (platform::GameObject* tile = e.tile.get()) {
            if (auto* frame = tile->GetComponent<platform::Image>())
                frame->color = kFailedColour;
        }
    }
    // A fault in the file itself blocks the button. A failure remembered from an earlier cut
    // colours the tile but leaves it usable.
    if (platform::Button* button = e.button.get())
        button->interactable = e.error.empty();
}

// Runs every frame on the main thread and does nothing until the worker has finished something, so
// tiles are touched here and not by the worker.
void PictureLibrary::TakeThumbnails() {
    if (!worker_)
        return;
    std::vector<platform::ThumbnailResult> finished = worker_->TakeFinished();
    if (finished.empty())
        return;
    for (platform::ThumbnailResult& r : finished) {
        if (((r.id >> kBuildShift) & kBuildMask) != build_)
            continue;  // made for a list that has been rebuilt since
        const size_t index = static_cast<size_t>(r.id & kIndexMask);
        if (r.id & kPuzzleFlag) {
            const size_t i = index;
            // A thumbnail that failed leaves the puzzle's tile as it is, without a message, since
            // resuming does not depend on it.
            if (i < puzzleTiles_.size() && puzzleTiles_[i] && r.thumbnail) {
                auto* image = puzzleTiles_[i]
                                  ->transform()
                                  .GetChild(0)
                                  ->gameObject()
                                  .GetComponent<platform::Image>();
                image->sprite = platform::Sprite::Create(
                    r.thumbnail.texture,
                    {0, 0, static_cast<float>(r.thumbnail.texture->width()),
                     static_cast<float>(r.thumbnail.texture->height())},
                    {0.5f, 0.5f});
                image->color = Color::White();
            }
            continue;
        }
        if (index >= entries_.size())
            continue;
        Entry& e = entries_[index];
        // Set for failures as well: Layout keeps a tile hidden until it is ready, and a bad
        // picture should appear with its reason.
        e.ready = true;
        if (r.thumbnail) {
            e.thumbnail = r.thumbnail.texture;
            e.pictureWidth = r.thumbnail.pictureWidth;
            e.pictureHeight = r.thumbnail.pictureHeight;
        } else {
            platform::Log::Warning("The picture " + e.address +
                                   " can't be used: " + r.thumbnail.error);
            // The tile says which kind of fault it is; the log keeps the decoder's words.
            e.error = r.thumbnail.problem != platform::PictureProblem::None
                          ? std::string(engine().translator().Translate(
                                platform::PictureProblemText(r.thumbnail.problem)))
                          : r.thumbnail.error;
        }
        ShowThumbnail(e);
        // This is where a picture opened by address or picker gets its choice panel, as its size
        // is known only now. The wish is cleared first, so a later rebuild does not open the panel
        // again.
        if (!openWhenReady_.empty() && e.address == openWhenReady_) {
            openWhenReady_.clear();
            if (e.error.empty())
                ChoosePicture(index);
            else
                SetStatus("The picture " + e.address + " can't be used: " + e.error);
        }
    }
    // Once for the whole batch, so that tiles that have just become ready appear if they lie in
    // view.
    Layout();
}

// How far the list can move up: content 1500 high in a 600 high viewport gives 900, and content
// that fits gives 0. The height of 600 stands in while there is no viewport or it has not been
// laid out.
float PictureLibrary::maxScroll() const {
    const platform::RectTransform* view = viewport.get();
    const float visible = view && view->rect().height > 0.0f ? view->rect().height : 600.0f;
    return std::max(0.0f, contentHeight_ - visible);
}

// The one place where scroll_ changes. It clamps, so callers may ask for more than is left. A
// larger value moves the content up, showing later tiles.
void PictureLibrary::ScrollBy(float delta) {
    scroll_ = std::clamp(scroll_ + delta, 0.0f, maxScroll());
    if (platform::RectTransform* content = list.get())
        content->anchoredPosition.y = scroll_;
    Layout();
}

void PictureLibrary::Layout() {
    // Tiles outside the viewport are hidden: the canvas does not clip.
    const platform::RectTransform* view = viewport.get();
    const float visible = view && view->rect().height > 0.0f ? view->rect().height : 600.0f;
    for (const auto& object : rows_) {
        platform::GameObject* o = object.get();
        if (!o)
            continue;
        const auto* rect = o->GetComponent<platform::RectTransform>();
        // A tile's y is negative below the list's top, so a tile at -500 with a scroll of 200
        // starts 300 units below the viewport's top; if it is 200 high it ends at 500.
        const float top = -rect->anchoredPosition.y - scroll_;
        const float bottom = top + rect->sizeDelta.y;
        // A tile that is only partly in view is hidden whole. The one unit of slack keeps a tile
        // that just fits from vanishing through rounding.
        o->SetActive(top >= -1.0f && bottom <= visible + 1.0f);
    }
    // A picture's tile appears once its thumbnail (or the reason it has none) has arrived.
    for (const Entry& e : entries_) {
        if (platform::GameObject* tile = e.tile.get(); tile && !e.ready)
            tile->SetActive(false);
    }
}

void PictureLibrary::HandleScrollInput() {
    platform::InputState& input = engine().input();
    // The open panel lies over the list, so wheel, keys and drags must not move what is behind it.
    if (const platform::GameObject* panel = choicePanel.get(); panel && panel->activeSelf())
        return;
    if (input.wheel() != 0.0f)
        ScrollBy(-input.wheel() * scrollStep);
    if (input.GetKeyDown(platform::Key::Down))
        ScrollBy(scrollStep);
    if (input.GetKeyDown(platform::Key::Up))
        ScrollBy(-scrollStep);
    const platform::RectTransform* view = viewport.get();
    const float page = view && view->rect().height > 0.0f ? view->rect().height : 600.0f;
    if (input.GetKeyDown(platform::Key::PageDown))
        ScrollBy(page);
    if (input.GetKeyDown(platform::Key::PageUp))
        ScrollBy(-page);
    // Home takes the scroll back by exactly its own amount, to 0. End may overshoot, since
    // ScrollBy clamps it.
    if (input.GetKeyDown(platform::Key::Home))
        ScrollBy(-scroll_);
    if (input.GetKeyDown(platform::Key::End))
        ScrollBy(maxScroll());
    // Dragging the list: the first touch (the mouse on the desktop).
    if (input.primaryPressed()) {
        // Reset on the next press and not on release: the click that comes with the release still
        // finds dragging_ set, and ChoosePicture and ResumePuzzle ignore it.
        dragTravel_ = 0.0f;
        dragging_ = false;
    }
    if (input.primaryHeld() && input.touchCount() > 0) {
        const platform::Touch& touch = input.GetTouch(0);
        // Adds up distance without direction, so moving 5 pixels up and 5 down makes 10 and counts
        // as a drag past the threshold of 8.
        dragTravel_ += std::abs(touch.deltaPosition.y);
        if (dragTravel_ > kDragThreshold)
            dragging_ = true;
        if (dragging_ && touch.deltaPosition.y != 0.0f) {
            // Canvas units: the list moves with the finger.
            const float scale = list ? list->toScreen().scale.y : 1.0f;
            // Touch movement is in screen pixels and the list in canvas units: 20 pixels at a
            // scale of 2 scroll by 10. A missing or zero scale falls back to 1, which avoids a
            // division by zero.
            ScrollBy(touch.deltaPosition.y / (scale > 0.0f ? scale : 1.0f));
        }
    }
}

// Rebuilds the list when the screen size, or on the compact layouts the viewport's height, has
// changed since the last Build. A built width of 0 means that nothing has been built yet.
void PictureLibrary::FollowScreen() {
    const platform::Engine& e = engine();
    const platform::RectTransform* view = viewport.get();
    // On a phone the tiles follow the list's height too, known once it has been laid out.
    const bool compact = grid_.columns != 6;
    // More than one unit of difference is asked for, so rounding in the layout does not cause a
    // rebuild every frame.
    const bool viewMoved =
        compact && view && std::abs(view->rect().height - builtViewHeight_) > 1.0f;
    if (builtWidth_ == 0 ||
        (e.screenWidth() == builtWidth_ && e.screenHeight() == builtHeight_ && !viewMoved))
        return;
    Build();
    // An open panel was laid out for the old size and is made again. Build leaves entries_ in
    // place, so chosen_ still names the same picture.
    if (platform::GameObject* panel = choicePanel.get(); panel && panel->activeSelf())
        ChoosePicture(chosen_);
}

// FollowScreen comes first: if it rebuilds the list, thumbnails meant for the old tiles are
// already outdated when TakeThumbnails looks at them. While an address is being typed the keys go
// to the text and the list does not scroll.
void PictureLibrary::OnFrame() {
    FollowScreen();
    TakeThumbnails();
    if (typing_)
        HandleTyping();
    else
        HandleScrollInput();
}

void PictureLibrary::FocusAddress() {
    typing_ = true;
    ShowAddress();
}

// Keeps a single line, so pasted text with line breaks cannot spill out of the address field.
void PictureLibrary::SetTypedAddress(std::string text) {
    text = platform::FirstLine(std::move(text));
    typed_ = std::move(text);
    ShowAddress();
}

void PictureLibrary::HandleTyping() {
    platform::InputState& input = engine().input();
    const std::string typed = platform::EditTypedLine(input, typed_);
    if (typed != typed_)
        SetTypedAddress(typed);
    // Escape leaves the field but keeps the text for later. After Return it is OpenAddress that
    // ends typing, and only for an address it accepts, so a refused one can be corrected at once.
    if (input.GetKeyDown(platform::Key::Escape)) {
        typing_ = false;
        ShowAddress();
    } else if (input.GetKeyDown(platform::Key::Return)) {
        OpenAddress();
    }
}

void PictureLibrary::ShowAddress() {
    if (platform::Text* text = addressText.get()) {
        if (typed_.empty() && !typing_) {
            text->text = platform::TextToTranslate("Type or paste a picture's address");
            text->color = Color(0.6f, 0.65f, 0.75f, 1.0f);
        } else {
            // The bar is a caret for display only and never becomes part of typed_.
            text->text = typed_ + (typing_ ? "|" : "");
            text->color = Color::White();
        }
    }
}

void PictureLibrary::SetStatus(const std::string& text) {
    if (platform::Text* line = statusLine.get())
        line->text = text;
    // Clearing the line writes nothing to the log.
    if (!text.empty())
        platform::Log::Info("Library: " + text);
}

void PictureLibrary::OpenAddress() {
    std::string text = typed_;
    // Trims blanks at both ends. For text of blanks alone the first erase removes everything, and
    // the second, starting at npos + 1 = 0, is harmless on the empty string.
    text.erase(0, text.find_first_not_of(" \t"));
    text.erase(text.find_last_not_of(" \t") + 1);
    if (text.empty())
        return;
    const std::string address = PictureAddress(text);
    std::error_code ec;
    const bool web = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
    const fs::path file = FileOfAddress(address);
    // A local address has to name an existing regular file. The error code overload reports a
    // missing or unreadable path as false instead of throwing, and an address that is neither web
    // nor file yields an empty path, which fails too.
    if (IsUnsupportedAddress(address) || (!web && !fs::is_regular_file(file, ec))) {
        SetStatus(
            "Only http://, https:// and file:// addresses, or the path of a picture "
            "file, can be opened: " +
            text);
        return;
    }
    SetStatus("");
    // Opened from the keyboard: no drag of the list is under way.
    dragging_ = false;
    typing_ = false;
    typed_.clear();
    ShowAddress();
    if (!web) {
        OpenLocalPicture(address);
        return;
    }
    // Stored before Gather, which reads the recent pictures from the preferences; that is how the
    // address gets an entry and a tile.
    std::vector<std::string> recent = LoadRecentPictures(engine().prefs());
    RememberRecentPicture(recent, address);
    StoreRecentPictures(engine().prefs(), recent);
    // A local picture still waiting for its thumbnail must not open its panel over the one chosen
    // here.
    openWhenReady_.clear();
    Gather();
    Build();
    // A web picture has no thumbnail to wait for, so its panel opens at once. The address is
    // looked up again because Gather has made new entries.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].address == address && entries_[i].file.empty())
            ChoosePicture(i);
    }
}

// Remembers the picture, so that one from outside the folder gets an entry too, and rebuilds the
// list. The choice panel does not open here but in TakeThumbnails, once the picture is known to be
// readable.
void PictureLibrary::OpenLocalPicture(const std::string& address) {
    std::vector<std::string> recent = LoadRecentPictures(engine().prefs());
    RememberRecentPicture(recent, address);
    StoreRecentPictures(engine().prefs(), recent);
    // Its thumbnail is made before the others still waiting.
    openWhenReady_ = address;
    Gather();
    Build();
}

// Opens the piece count panel for a picture, or makes it again after a resize. It replaces the
// panel's generated children, so it can be called while the panel is already open.
void PictureLibrary::ChoosePicture(size_t i) {
    if (i >= entries_.size() || dragging_)
        return;
    const Entry& e = entries_[i];
    platform::GameObject* panel = choicePanel.get();
    if (!panel)
        return;
    chosen_ = i;
    if (platform::Transform* old = panel->transform().Find("Choices"))
        engine().Destroy(&old->gameObject());
    PieceCountLimits limits;
    limits.screenWidth = std::max(engine().screenWidth(), 1);
    limits.screenHeight = std::max(engine().screenHeight(), 1);
    // A picture of unknown size (on the web) is planned as 4:3 until it has been cut.
    const int width = e.pictureWidth > 0 ? e.pictureWidth : 1600;
    const int height = e.pictureHeight > 0 ? e.pictureHeight : 1200;
    const std::vector<PieceCountChoice> choices = AdvisePieceCounts(width, height, limits);
    // The layout depends on the number of choices, so they are worked out first; its cells are
    // used below by the same index as the choices.
    const PieceChoiceLayout layout = PlacePieceChoicePanel(static_cast<int>(choices.size()));
    MakeStyleRow(*panel, layout);
    const Rect& h = layout.holder;
    platform::GameObject* holder = w::Box(engine(), panel, "Choices", h.x, h.y, h.width, h.height);
    if (platform::Text* title = choiceTitle.get())
        title->text = std::string(engine().translator().Translate("How many pieces?")) + " " +
                      ShortName(e) +
                      (e.pictureWidth > 0 ? " (" + std::to_string(e.pictureWidth) + " x " +
                                                std::to_string(e.pictureHeight) + ")"
                                          : "");
    for (size_t c = 0; c < choices.size(); ++c) {
        // Copied because the listener runs long after this local list is gone.
        const PieceCountChoice choice = choices[c];
        const Rect& cell = layout.choices[c];
        platform::GameObject* button =
            w::Box(engine(), holder, "Pieces" + std::to_string(choice.target), cell.x, cell.y,
                   cell.width, cell.height);
        w::Fill(button, Color(0.24f, 0.49f, 0.85f, 1.0f));
        w::MakeButton(button, [this, i, choice] { ChoosePieces(i, choice); });
        const platform::Translator& words = engine().translator();
        std::string mark;
        // The two size warnings can appear together, joined by a comma. The remark on stretched
        // pieces gives way to either, as the button has room for one short note.
        if (choice.smallerThanScreenAllows)
            mark = words.Translate("tiny on this screen");
        if (choice.largerThanPictureAllows)
            mark += std::string(mark.empty() ? "" : ", ") +
                    std::string(words.Translate("more than the picture holds"));
        // The logarithm treats wide and tall pieces alike: 1.2 and 1 / 1.2 both give about 0.18.
        // The limit of 0.15 lets aspects between about 0.86 and 1.16 pass without a remark.
        if (mark.empty() && std::abs(std::log(choice.pieceAspect)) > 0.15f)
            mark = words.Translate("pieces a little stretched");
        // The count the grid really gives, written as the language writes numbers, and the
        // lines centred in the button.
        const std::string count = platform::Format(
            words.TranslatePlural("{0} piece", "{0} pieces",
                                  static_cast<std::uint64_t>(std::max(choice.pieces(), 0))),
            platform::FormatWholeNumber(choice.pieces(), words.numbers()));
        // The desktop's 116-unit buttons as drawn; a phone's lower ones closer together.
        const bool tall = cell.height >= 116.0f;
        const float countHeight = tall ? 34.0f : 28.0f, gridHeight = tall ? 28.0f : 22.0f;
        // On a low button the note begins at 4 + 30 + 22 + 2 = 58, so a height of cell - 62 leaves
        // 4 units below it. On a button 116 high it runs from 8 + 64 = 72 to 112, with the same 4
        // left.
        const float markHeight = tall ? 40.0f : cell.height - 62.0f;
        // Without a note the two lines move to the middle. On a low button they take 30 + 22 = 52
        // units, and half of the rest goes above them.
        const float top = tall ? (mark.empty() ? 24.0f : 8.0f)
                               : (mark.empty() ? 0.5f * (cell.height - 52.0f) : 4.0f);
        const float gridTop = top + (tall ? 36.0f : 30.0f);
        w::Label(engine(), button, "Count", 0, top, cell.width, countHeight, count, 22);
        w::Label(engine(), button, "Grid", 0, gridTop, cell.width, gridHeight,
                 std::to_string(choice.cols) + " x " + std::to_string(choice.rows), 17);
        if (!mark.empty())
            w::Label(engine(), button, "Mark", 2, tall ? top + 64.0f : gridTop + gridHeight + 2.0f,
                     cell.width - 4.0f, markHeight, mark, 14, platform::TextAnchor::MiddleCenter,
                     kMarkText);
    }
    MakeTogetherButton(*panel, layout);
    panel->SetActive(true);
    // The canvas draws the tiles made here over the scene's panel: the list steps aside.
    if (platform::RectTransform* content = list.get())
        content->gameObject().SetActive(false);
}

// Works out where the panel's parts go and, on the compact layouts, moves the scene's own panel,
// title and Cancel to match. The wide layout keeps the scene's places, so after a change from
// compact to wide the earlier moves are undone first.
PieceChoiceLayout PictureLibrary::PlacePieceChoicePanel(int choiceCount) {
    platform::GameObject* panel = choicePanel.get();
    auto* rt = panel ? panel->GetComponent<platform::RectTransform>() : nullptr;
    LayoutKey key;
    bool changed = false;
    const LayoutFrame frame = CurrentFrame(*this, key, &changed);
    if (!frame.compact() || !rt) {
        if (rt && placedPanel_) {
            placedPanel_ = false;
            panelPlaces_.RestoreAll();
            if (platform::Transform* cancel = panel->transform().Find("ChoiceCancel")) {
                if (auto* clearance = cancel->gameObject().GetComponent<BannerClearance>())
                    clearance->set_enabled(true);
            }
        }
        return LayOutPieceChoice(940.0f, choiceCount, ScreenForm::Wide);
    }
    const Rect free = FreeArea(frame);
    const float width = std::min(940.0f, std::max(0.0f, free.width - 2.0f * kEdge));
    PieceChoiceLayout layout = LayOutPieceChoice(width, choiceCount, frame.form);
    // Never taller than the free area, even when the layout asks for more.
    const float height = std::min(layout.height, free.height);
    // Undoes the last placing first, so that what is remembered for CloseChoice is the scene's own
    // arrangement and not that of an earlier size.
    panelPlaces_.RestoreAll();
    panelPlaces_.Place(rt, {free.x + 0.5f * (free.width - width),
                            free.y + 0.5f * (free.height - height), width, height});
    // Cancel and the title, measured from the panel's bottom-left.
    const Rect& c = layout.cancel;
    if (platform::Transform* cancel = panel->transform().Find("ChoiceCancel")) {
        // The layout measures down from the panel's top and Place up from its bottom, hence height
        // - yMax: in a panel 600 high, a button from 520 to 570 gets a y of 30.
        panelPlaces_.Place(cancel->gameObject().GetComponent<platform::RectTransform>(),
                           {c.x, height - c.yMax(), c.width, c.height});
        // Placed above the banner here, so its own clearance stands aside.
        if (auto* clearance = cancel->gameObject().GetComponent<BannerClearance>())
            clearance->set_enabled(false);
    }
    if (platform::Text* title = choiceTitle.get()) {
        // When Cancel lies above the style row it shares the title's band, and the title ends a
        // gap before the leftmost of the two buttons. Otherwise it takes the full width within
        // margins of 14.
        const bool beside = c.y < layout.styleRow.y;
        const float right = beside ? std::min(c.x, layout.together.x) - kGap : width - 14.0f;
        // The title fills the band from a gap above the style row to 14 units below the panel's
        // top; y and height add up to height - 14.
        panelPlaces_.Place(title->gameObject().GetComponent<platform::RectTransform>(),
                           {14.0f, height - layout.styleRow.y + kGap, right - 14.0f,
                            layout.styleRow.y - kGap - 14.0f});
    }
    // The panel fills a phone's screen: the bar steps aside while it is open.
    if (platform::Transform* canvas = panel->transform().parent()) {
        if (platform::Transform* bar = canvas->Find("TopBar"))
            panelPlaces_.Show(&bar->gameObject(), false);
    }
    // Tells the wide branch that there are places to restore if the window grows while the panel
    // is open.
    placedPanel_ = true;
    return layout;
}

// Makes the row of shape styles anew each time the panel opens. The chosen style lives in style_,
// outside the row, so it carries over from one picture to the next.
void PictureLibrary::MakeStyleRow(platform::GameObject& panel, const PieceChoiceLayout& layout) {
    if (platform::Transform* old = panel.transform().Find("Styles"))
        engine().Destroy(&old->gameObject());
    // These point at the row just destroyed and have to go before the new buttons are added.
    styleButtons_.clear();
    const Rect& r = layout.styleRow;
    const Rect& h = layout.heading;
    platform::GameObject* row = w::Box(engine(), &panel, "Styles", r.x, r.y, r.width, r.height);
    w::Label(engine(), row, "Heading", h.x, h.y, h.width, h.height,
             platform::TextToTranslate("Piece shapes"), 20, platform::TextAnchor::MiddleLeft,
             Color(0.8f, 0.85f, 0.95f, 1.0f));
    struct Style {
        ShapeStyle style;
        const char* object;
        const char* name;
    };
    // Matched by index with layout.styles, so a further style needs a cell in the layout as well.
    const Style styles[] = {
        {ShapeStyle::Curves, "StyleCurves", platform::TextToTranslate("Curves")},
        {ShapeStyle::Template, "StyleClassic", platform::TextToTranslate("Classic")},
        {ShapeStyle::Wobbly, "StyleWobbly", platform::TextToTranslate("Wobbly")},
    };
    for (size_t k = 0; k < std::size(styles); ++k) {
        const Style& style = styles[k];
        const Rect& b = layout.styles[k];
        platform::GameObject* button =
            w::Box(engine(), row, style.object, b.x, b.y, b.width, b.height);
        platform::Image* fill = w::Fill(button, Color::White());
        w::MakeButton(button, [this, s = style.style] { ChooseStyle(s); });
        platform::Text* label =
            w::Label(engine(), button, "Caption", 0, 0, b.width, b.height, style.name, 20);
        styleButtons_.push_back({style.style, platform::Ref<platform::Image>(fill),
                                 platform::Ref<platform::Text>(label)});
    }
    ShowChosenStyle();
}

// Makes the switch for playing the next board with others. As with the style, the choice is kept
// in together_ and outlives the button; nothing is opened until a piece count is chosen.
void PictureLibrary::MakeTogetherButton(platform::GameObject& panel,
                                        const PieceChoiceLayout& layout) {
    if (platform::Transform* old = panel.transform().Find("ChoiceTogether"))
        engine().Destroy(&old->gameObject());
    const Rect& r = layout.together;
    platform::GameObject* button =
        w::Box(engine(), &panel, "ChoiceTogether", r.x, r.y, r.width, r.height);
    togetherFill_ = w::Fill(button, Color::White());
    w::MakeButton(button, [this] {
        together_ = !together_;
        ShowTogether();
        platform::Log::Info(together_ ? "Library: the board chosen next is shared"
                                      : "Library: the board chosen next is played alone");
    });
    togetherLabel_ = w::Label(engine(), button, "Caption", 0, 0, r.width, r.height,
                              platform::TextToTranslate("Play together"), 20);
    ShowTogether();
}

void PictureLibrary::ShowTogether() {
    // Lit while chosen, as the shapes are.
    if (platform::Image* fill = togetherFill_.get())
        fill->color =
            together_ ? Color(0.98f, 0.78f, 0.3f, 1.0f) : Color(0.48f, 0.36f, 0.71f, 1.0f);
    if (platform::Text* label = togetherLabel_.get())
        label->color = together_ ? Color(0.1f, 0.1f, 0.14f, 1.0f) : Color::White();
}

// Recolours all the buttons from style_, so the one lit before goes dark without being remembered.
void PictureLibrary::ShowChosenStyle() {
    for (const StyleButton& b : styleButtons_) {
        const bool chosen = b.style == style_;
        if (platform::Image* fill = b.fill.get())
            fill->color =
                chosen ? Color(0.98f, 0.78f, 0.3f, 1.0f) : Color(0.2f, 0.25f, 0.35f, 1.0f);
        if (platform::Text* label = b.label.get())
            label->color =
                chosen ? Color(0.1f, 0.1f, 0.14f, 1.0f) : Color(0.85f, 0.88f, 0.95f, 1.0f);
    }
}

void PictureLibrary::ChooseStyle(ShapeStyle style) {
    style_ = style;
    ShowChosenStyle();
    platform::Log::Info(std::string("Library: pieces in the ") + NameOf(style) + " style");
}

// Starts a new puzzle. The picture is remembered and the choice handed over before the scene is
// loaded, because the generation scene picks it up from there.
void PictureLibrary::ChoosePieces(size_t i, const PieceCountChoice& c) {
    if (i >= entries_.size())
        return;
    const std::string address = entries_[i].address;
    std::vector<std::string> recent = LoadRecentPictures(engine().prefs());
    RememberRecentPicture(recent, address);
    StoreRecentPictures(engine().prefs(), recent);
    // The false and the -1 mark a new cut with no seed yet; ResumePuzzle passes true and the seed
    // the puzzle was cut with.
    HandOverLibraryChoice(engine(), {address, c.cols, c.rows, false, -1, style_});
    // A shared board's room opens once the board is being played.
    if (CoopLobby* lobby = together_ ? CoopLobby::Of(engine()) : nullptr)
        lobby->HostWhenPlayed();
    platform::Log::Info("Library: " + address + " chosen for " + std::to_string(c.pieces()) +
                        " pieces in the " + NameOf(style_) + " style");
    engine().time().timeScale = 1.0f;
    engine().scenes().LoadScene(generationScene);
}

// Opens a puzzle again with its stored grid, seed and style, so that its pieces match the saved
// board. An older entry passes on -1 or no style as it stands. A click that ends a drag is
// ignored.
void PictureLibrary::ResumePuzzle(size_t i) {
    if (i >= puzzles_.size() || dragging_)
        return;
    const LibraryPuzzle p = puzzles_[i];
    HandOverLibraryChoice(engine(), {p.address, p.cols, p.rows, true, p.seed, p.style});
    engine().time().timeScale = 1.0f;
    engine().scenes().LoadScene(generationScene);
}

void PictureLibrary::DeletePuzzle(size_t i) {
    if (i >= puzzles_.size())
        return;
    // Copied because Gather replaces puzzles_, and the name is needed for both the deletion and
    // the log line.
    const std::string board = puzzles_[i].board;
    DeleteLibraryPuzzle(engine().prefs(), board);
    platform::Log::Info("Library: the puzzle " + board + " is deleted");
    // Rebuilt after this frame's clicks: the button being pressed belongs to the old list.
    dragging_ = true;
    Gather();
    // Every local picture waits for its thumbnail again, as the requests of the old list no longer
    // count; Build marks web pictures ready itself.
    for (Entry& e : entries_)
        e.ready = false;
    Build();
}

void PictureLibrary::Back() {
    engine().time().timeScale = 1.0f;
    engine().scenes().LoadScene(menuScene);
}

// Undoes what opening the panel did: hides it, puts moved parts back, turns Cancel's banner
// clearance on again and brings the list back. Leaving the list inactive would leave the screen
// empty, since ChoosePicture switched it off.
void PictureLibrary::CloseChoice() {
    if (platform::GameObject* panel = choicePanel.get())
        panel->SetActive(false);
    // The bar a phone's panel put away comes back, and Cancel to the scene's place.
    panelPlaces_.RestoreAll();
    placedPanel_ = false;
    if (platform::GameObject* panel = choicePanel.get()) {
        if (platform::Transform* cancel = panel->transform().Find("ChoiceCancel")) {
            if (auto* clearance = cancel->gameObject().GetComponent<BannerClearance>())
                clearance->set_enabled(true);
        }
    }
    if (platform::RectTransform* content = list.get())
        content->gameObject().SetActive(true);
}

}  // namespace game
