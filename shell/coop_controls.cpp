/*
 * Shows two panels, one with a room's code and link, the other with a field for typing a code, and
 * keeps their texts in step with the lobby. The panels are built on first use and afterwards only
 * switched on and off by Show. While one is open, OnFrame compares the lobby's change count with
 * the last one seen and calls Refresh when they differ. Requests go straight to the lobby, and
 * their outcome comes back through its state. A baseline count, set when a panel opens, tells old
 * failures from new ones.
 */
#include "shell/coop_controls.h"

#include "core/log.h"
#include "core/translatable.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/input.h"
#include "platform/scene/registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen_form.h"
#include "platform/ui/selectable.h"
#include "platform/ui/typed_line.h"
#include "platform/window/clipboard.h"
#include "shell/coop_lobby.h"
#include "shell/library_widgets.h"

namespace game {

namespace w = library_widgets;
using platform::Color;
using platform::TextAnchor;

namespace {

// Both panels fit a phone upright (390 points wide) and sideways (390 high).
constexpr float kPanelWidth = 360.0f;
constexpr float kPanelHeight = 330.0f;
const Color kPanelColour{0.07f, 0.1f, 0.16f, 0.97f};
const Color kNoteColour{0.75f, 0.8f, 0.9f, 1.0f};
const Color kErrorColour{1.0f, 0.6f, 0.55f, 1.0f};
// On a desktop's screen the panels are drawn larger than a phone's, so the code reads from
// across the room.
constexpr float kWideScale = 1.4f;
// The longest text the code field keeps (a pasted link is read for its code).
constexpr size_t kMaxTyped = 200;

platform::GameObject* Panel(platform::Engine& e, platform::GameObject* parent,
                            const std::string& name) {
    platform::GameObject* panel = e.CreateObject(name, parent);
    auto* rect = panel->AddComponent<platform::RectTransform>();
    rect->sizeDelta = {kPanelWidth, kPanelHeight};
    w::Fill(panel, kPanelColour);
    return panel;
}

// The caller chooses only the place and width along the row. The row itself is fixed: its top is
// at 330 - 70 = 260 and it is 54 high, which leaves 16 units below it.
platform::GameObject* PanelButton(platform::Engine& e, platform::GameObject* panel,
                                  const std::string& name, float x, float width,
                                  const std::string& caption, const Color& colour,
                                  std::function<void()> onClick) {
    platform::GameObject* button = w::Box(e, panel, name, x, kPanelHeight - 70.0f, width, 54.0f);
    w::Fill(button, colour);
    w::Label(e, button, "Caption", 0.0f, 0.0f, width, 54.0f, caption, 22);
    w::MakeButton(button, std::move(onClick));
    return button;
}

}  // namespace

void CoopControls::Bind(platform::ComponentType& t) {
    using C = CoopControls;
    platform::AddOperation(t, "PlayTogether", &C::PlayTogether);
    platform::AddOperation(t, "OpenJoin", &C::OpenJoin);
    platform::AddOperation(t, "CopyCode", &C::CopyCode);
    platform::AddOperation(t, "ClosePanel", &C::ClosePanel);
    platform::AddOperation(t, "PasteCode", &C::PasteCode);
    platform::AddOperation(t, "ConfirmJoin", &C::ConfirmJoin);
}

// Safe to call again: once the root exists it returns at once. It has to come before Show and
// Refresh, which skip whatever has not been built.
void CoopControls::Build() {
    if (root_)
        return;
    platform::Engine& e = engine();
    platform::GameObject* root = e.CreateObject("CoopPanels", &gameObject());
    auto* canvas = root->AddComponent<platform::Canvas>();
    // Over every panel of the screen, under the toasts.
    canvas->sortingOrder = 40;
    canvas->scaleMode = platform::Canvas::ScaleMode::FollowScreenForm;
    root->AddComponent<platform::RectTransform>()->Stretch();
    root_ = root;
    // The screen beneath takes no pointer while a panel shows.
    platform::GameObject* shade = e.CreateObject("CoopShade", root);
    shade->AddComponent<platform::RectTransform>()->Stretch();
    w::Fill(shade, Color(0.0f, 0.0f, 0.0f, 0.45f));

    // Leaves a margin of 20 on both sides: 360 - 40 = 320.
    const float inner = kPanelWidth - 40.0f;
    platform::GameObject* room = Panel(e, root, "RoomPanel");
    roomPanel_ = room;
    roomTitle_ = w::Label(e, room, "Title", 20.0f, 14.0f, inner, 40.0f,
                          platform::TextToTranslate("Play together"), 28);
    roomLine_ = w::Label(e, room, "Line", 20.0f, 56.0f, inner, 48.0f, "", 18,
                         TextAnchor::MiddleCenter, kNoteColour);
    roomCode_ = w::Label(e, room, "RoomCode", 20.0f, 106.0f, inner, 64.0f, "", 52,
                         TextAnchor::MiddleCenter, Color(1.0f, 0.92f, 0.55f, 1.0f));
    roomLink_ = w::Label(e, room, "RoomLink", 20.0f, 172.0f, inner, 46.0f, "", 14,
                         TextAnchor::MiddleCenter, kNoteColour);
    roomNote_ = w::Label(e, room, "Note", 20.0f, 220.0f, inner, 36.0f, "", 16,
                         TextAnchor::MiddleCenter, kNoteColour);
    // Two buttons with a gap of 12 fill the inner width: (320 - 12) / 2 = 154, so they span 20 to
    // 174 and 186 to 340.
    const float half = 0.5f * (inner - 12.0f);
    copyButton_ =
        PanelButton(e, room, "CopyRoomCode", 20.0f, half, platform::TextToTranslate("Copy"),
                    Color(0.24f, 0.49f, 0.85f, 1.0f), [this] { CopyCode(); });
    PanelButton(e, room, "CloseRoomPanel", 32.0f + half, half, platform::TextToTranslate("Close"),
                Color(0.3f, 0.33f, 0.4f, 1.0f), [this] { ClosePanel(); });

    platform::GameObject* join = Panel(e, root, "JoinPanel");
    joinPanel_ = join;
    w::Label(e, join, "Title", 20.0f, 14.0f, inner, 40.0f, platform::TextToTranslate("Join a room"),
             28);
    w::Label(e, join, "Line", 20.0f, 56.0f, inner, 40.0f,
             platform::TextToTranslate("Type the code another player was given:"), 18,
             TextAnchor::MiddleCenter, kNoteColour);
    platform::GameObject* box = w::Box(e, join, "JoinCodeField", 20.0f, 104.0f, inner, 70.0f);
    w::Fill(box, Color(0.16f, 0.2f, 0.3f, 1.0f));
    field_ = w::Label(e, box, "Text", 10.0f, 0.0f, inner - 20.0f, 70.0f, "", 44);
    // A long pasted link must stay on one line, as the field is only one line high.
    field_->wrap = false;
    // Shares its place with the problem text below. Refresh fills this one only while joining and
    // the other only after a failure, so they never overlap.
    joinProgress_ = w::Label(e, join, "JoinProgress", 20.0f, 182.0f, inner, 70.0f, "", 16,
                             TextAnchor::MiddleCenter, kNoteColour);
    // Its own object, shown only with a problem, so a script can wait for it.
    joinProblem_ = w::Label(e, join, "JoinProblem", 20.0f, 182.0f, inner, 70.0f, "", 16,
                            TextAnchor::MiddleCenter, kErrorColour);
    // Three buttons with two gaps of 12: (320 - 24) / 3 is about 98.7, so they start at 20, 130.7
    // and 241.3 and the last ends at 340.
    const float third = (inner - 24.0f) / 3.0f;
    PanelButton(e, join, "JoinConfirm", 20.0f, third, platform::TextToTranslate("Join"),
                Color(0.24f, 0.62f, 0.36f, 1.0f), [this] { ConfirmJoin(); });
    PanelButton(e, join, "JoinPaste", 32.0f + third, third, platform::TextToTranslate("Paste"),
                Color(0.24f, 0.49f, 0.85f, 1.0f), [this] { PasteCode(); });
    PanelButton(e, join, "JoinCancel", 44.0f + 2.0f * third, third,
                platform::TextToTranslate("Cancel"), Color(0.3f, 0.33f, 0.4f, 1.0f),
                [this] { ClosePanel(); });
    for (platform::GameObject* panel : {room, join}) {
        // Centred on the screen, whatever its form.
        auto* rect = panel->GetComponent<platform::RectTransform>();
        rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
        rect->anchoredPosition = {0.0f, 0.0f};
    }
    // Objects were active while being built; this hides them until the caller picks a panel.
    Show(Shown::None);
}

// Switching off the root takes the shade with it, which gives the pointer back to the screen
// beneath.
void CoopControls::Show(Shown shown) {
    shown_ = shown;
    if (platform::GameObject* root = root_.get())
        root->SetActive(shown != Shown::None);
    if (platform::GameObject* room = roomPanel_.get())
        room->SetActive(shown == Shown::Room);
    if (platform::GameObject* join = joinPanel_.get())
        join->SetActive(shown == Shown::Join);
    // Forgets the last count seen, so the panel now shown is filled in even if the lobby has not
    // changed since.
    seen_ = -1;
}

void CoopControls::PlayTogether() {
    Build();
    note_.clear();
    // Read before the lobby is asked to open a room. If that fails at once and the count goes from
    // 7 to 8, the failure is newer than the baseline and is shown; a baseline read afterwards
    // would hide it.
    if (const CoopLobby* lobby = CoopLobby::Of(engine()))
        baseline_ = lobby->changes();
    Show(Shown::Room);
    if (CoopLobby* lobby = CoopLobby::Of(engine()))
        lobby->PlayTogether(engine());
    Refresh();
}

void CoopControls::OpenJoin() {
    Build();
    note_.clear();
    if (const CoopLobby* lobby = CoopLobby::Of(engine()))
        baseline_ = lobby->changes();
    SetTyped("");
    Show(Shown::Join);
    Refresh();
}

// Only hides the panels. The lobby is not told, so a room being opened or joined carries on.
void CoopControls::ClosePanel() {
    Show(Shown::None);
}

void CoopControls::CopyCode() {
    const CoopLobby* lobby = CoopLobby::Of(engine());
    if (!lobby || lobby->code().empty())
        return;
    // The link where there is one: it opens the room in one step.
    const std::string text = lobby->link().empty() ? lobby->code() : lobby->link();
    // Kept in a member because Refresh rewrites the label each time; the note would otherwise
    // vanish at the lobby's next change. Opening a panel clears it.
    note_ = platform::SetClipboardText(text)
                ? platform::TextToTranslate("Copied")
                : platform::TextToTranslate("This device can't copy it");
    platform::Log::Info("Coop: the room's " + std::string(lobby->link().empty() ? "code" : "link") +
                        (note_ == "Copied" ? " is on the clipboard" : " could not be copied"));
    Refresh();
}

void CoopControls::PasteCode() {
    // Added after what is already typed, then passed through SetTyped, which keeps the first line
    // and limits the length.
    SetTyped(typed_ + platform::ClipboardText());
}

void CoopControls::ConfirmJoin() {
    CoopLobby* lobby = CoopLobby::Of(engine());
    if (!lobby) {
        platform::Log::Warning("Coop: this game plays no rooms");
        return;
    }
    // The text goes to the lobby as typed, and nothing is returned here. Progress or failure is
    // read from the lobby's state, by the Refresh below and by later ones from OnFrame.
    lobby->Join(engine(), typed_);
    Refresh();
}

void CoopControls::SetTyped(std::string text) {
    // Cut to one line first, so the limit applies to the text that is kept and not to lines that
    // are dropped anyway.
    text = platform::FirstLine(std::move(text));
    if (text.size() > kMaxTyped)
        text.resize(kMaxTyped);
    typed_ = std::move(text);
    // The bar marks the end of the input and exists only in the label. typed_ stays without it, so
    // it never reaches the lobby.
    if (platform::Text* field = field_.get())
        field->text = typed_ + "|";
}

void CoopControls::Type() {
    platform::InputState& input = engine().input();
    const std::string typed = platform::EditTypedLine(input, typed_);
    if (typed != typed_)
        SetTyped(typed);
    // The keys are looked at after the edit, so Return sends characters typed in the same frame.
    // If both keys go down together, Escape wins and nothing is sent.
    if (input.GetKeyDown(platform::Key::Escape))
        ClosePanel();
    else if (input.GetKeyDown(platform::Key::Return))
        ConfirmJoin();
}

void CoopControls::Refresh() {
    const CoopLobby* lobby = CoopLobby::Of(engine());
    // A game without a lobby counts as failed, so that both panels can say it plays no rooms.
    const CoopLobby::State state = lobby ? lobby->state() : CoopLobby::State::Failed;
    // Marks this change as handled; OnFrame does not refresh again until the count moves on.
    seen_ = lobby ? lobby->changes() : 0;
    // A failure of before the panel opened is not this one's.
    const bool failed = state == CoopLobby::State::Failed && (!lobby || seen_ > baseline_);
    if (shown_ == Shown::Room) {
        // These start out empty, so a state that sets none of them blanks the labels instead of
        // leaving the code of an earlier room. The copy button likewise shows only in a room.
        std::string line, code, link, note = note_;
        bool copy = false;
        if (!lobby) {
            note = platform::TextToTranslate("This game plays no rooms.");
        } else if (state == CoopLobby::State::Opening) {
            line = platform::TextToTranslate("Opening a room...");
            code = "...";
        } else if (state == CoopLobby::State::InRoom) {
            line = platform::TextToTranslate("Give the other players this code:");
            code = lobby->code();
            copy = true;
            if (!lobby->link().empty()) {
                link = lobby->link();
                line = platform::TextToTranslate("Give the other players this code or link:");
            }
        } else if (failed) {
            note = lobby->failure();
        }
        if (platform::Text* t = roomLine_.get())
            t->text = line;
        if (platform::Text* t = roomCode_.get())
            t->text = code;
        if (platform::Text* t = roomLink_.get())
            t->text = link;
        if (platform::Text* t = roomNote_.get()) {
            t->text = note;
            t->color = failed ? kErrorColour : kNoteColour;
        }
        if (platform::GameObject* b = copyButton_.get())
            b->SetActive(copy);
    } else if (shown_ == Shown::Join) {
        if (platform::Text* t = joinProgress_.get()) {
            t->text = state == CoopLobby::State::Joining
                          ? platform::TextToTranslate("Joining the room...")
                          : std::string();
            t->gameObject().SetActive(!t->text.empty());
        }
        if (platform::Text* t = joinProblem_.get()) {
            t->text = !failed ? std::string()
                      : lobby ? lobby->failure()
                              : std::string(platform::TextToTranslate("This game plays no rooms."));
            t->gameObject().SetActive(!t->text.empty());
        }
    }
}

void CoopControls::OnFrame() {
    // Stands before the early return below, because the lobby may ask for the room panel while no
    // panel is open.
    if (CoopLobby* lobby = CoopLobby::Of(engine()); lobby && lobby->TakeShowRoom()) {
        Build();
        note_.clear();
        // One less than the present count, so the lobby's current state belongs to this panel: at
        // count 5 the baseline is 4, and a failure already standing is shown.
        baseline_ = lobby->changes() - 1;
        Show(Shown::Room);
        Refresh();
    }
    if (shown_ == Shown::None)
        return;
    const platform::Engine& e = engine();
    const float scale = platform::FormOf(e.screenWidth(), e.screenHeight(), e.pixelRatio()) ==
                                platform::ScreenForm::Wide
                            ? kWideScale
                            : 1.0f;
    // Checked each frame so that an open panel follows a change of the window's form. On a wide
    // screen 360 by 330 becomes 504 by 462. Comparing x is enough, as x and y are set together.
    for (const auto& panel : {roomPanel_, joinPanel_}) {
        if (platform::GameObject* o = panel.get(); o && o->transform().localScale().x != scale)
            o->transform().set_localScale(platform::Vector3(scale, scale, 1.0f));
    }
    if (shown_ == Shown::Join)
        Type();
    const CoopLobby* lobby = CoopLobby::Of(engine());
    // shown_ is tested again because Type may have just closed the panel. After a ConfirmJoin the
    // count has already been seen, so the texts are not written twice.
    if (shown_ != Shown::None && lobby && lobby->changes() != seen_)
        Refresh();
}

}  // namespace game
