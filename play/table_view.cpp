// The view of the table, and tidying it for the player.
#include "play/table_view.h"

#include <algorithm>
#include <cmath>

#include "board/table_layout.h"
#include "board/tidy_table.h"
#include "platform/scene/engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen_form.h"
#include "platform/ui/ui_layout.h"
#include "play/camera_controller.h"
#include "play/game_controller.h"
#include "play/tray_panel.h"
#include "play/win_view.h"
#include "services/adverts/advert_service.h"
#include "services/device_services.h"

namespace game {

using platform::Vector3;

namespace {

// Pixels per canvas unit, as the level's canvas scales to the screen (its design shrunk to
// fit on a desktop, the device's points on a phone).
float CanvasScale(const platform::Engine& e) {
    return platform::UiScale(e.screenWidth(), e.screenHeight(), e.pixelRatio());
}

// Pixels along the top the table stays clear of: the top bar below the top safe inset.
float TopClearance(const GameController& loop, float scale) {
    return loop.topBarHeight * scale + loop.engine().safeInsets().top;
}

// Pixels kept free along the sides: the margin, or a side inset where that is wider.
float SideMargin(const GameController& loop, float scale) {
    const platform::SafeInsets& insets = loop.engine().safeInsets();
    return std::max({12.0f * scale, insets.left, insets.right});
}

// Pixels along the bottom the table stays clear of: the widgets there, and the advert
// banner's strip while banners may show.
float BottomClearance(const GameController& loop, int height, float scale) {
    platform::Engine& e = loop.engine();
    float clear = loop.bottomBarHeight * scale + e.safeInsets().bottom;
    if (const platform::AdvertService* ads = platform::Devices(e).adverts();
        ads && ads->ShowsBanners())
        clear = std::max(clear, platform::BannerStripPixels(e.screenWidth(), height,
                                                            e.safeInsets().bottom, e.pixelRatio()));
    return clear;
}

// Pixels along the right the table stays clear of: the trays' column.
float RightClearance(const GameController& loop, float scale) {
    const platform::Engine& e = loop.engine();
    const float width =
        TrayPanel::ColumnWidth(platform::FormOf(e.screenWidth(), e.screenHeight(), e.pixelRatio()));
    return loop.aids().trays && loop.fitViewToTable ? width * scale + e.safeInsets().right : 0.0f;
}

}  // namespace

void TableView::Gather(GameController& loop) {
    PuzzleController* board = loop.puzzle.get();
    if (!board || loop.isGameFinished())
        return;
    GatherLoosePieces(*board);
    loop.SaveSoon();
    if (loop.fitViewToTable)
        Fit(loop);
}

void TableView::Find(GameController& loop) {
    PuzzleController* board = loop.puzzle.get();
    platform::Camera* camera = loop.gameCamera.get();
    if (!board || loop.isGameFinished() || !camera)
        return;
    const float width = static_cast<float>(loop.engine().screenWidth());
    const float height = static_cast<float>(loop.engine().screenHeight());
    const float scale = CanvasScale(loop.engine());
    // The part of the table on the screen between the top bar and the bottom's widgets.
    const Vector3 a = camera->ScreenToWorldPoint(
        Vector3(0.0f, BottomClearance(loop, static_cast<int>(height), scale), 0.0f));
    const Vector3 b = camera->ScreenToWorldPoint(
        Vector3(width - RightClearance(loop, scale), height - TopClearance(loop, scale), 0.0f));
    platform::Bounds view(0.5f * (a + b), Vector3(std::abs(b.x - a.x), std::abs(b.y - a.y), 0.0f));
    FindLoosePieces(*board, view);
    loop.SaveSoon();
    if (loop.fitViewToTable)
        Fit(loop);
}

void TableView::Fit(GameController& loop) {
    PuzzleController* board = loop.puzzle.get();
    platform::Camera* camera = loop.gameCamera.get();
    if (!board || !camera || !camera->orthographic || !board->IsPrepared())
        return;
    const int width = loop.engine().screenWidth(), height = loop.engine().screenHeight();
    fittedWidth_ = width;
    fittedHeight_ = height;
    const float scale = CanvasScale(loop.engine());
    Place(loop, FitView(board->TableBounds(), width, height, TopClearance(loop, scale),
                        SideMargin(loop, scale), BottomClearance(loop, height, scale),
                        RightClearance(loop, scale)));
}

void TableView::Place(GameController& loop, const ViewFit& fit) {
    platform::Camera* camera = loop.gameCamera.get();
    PuzzleController* board = loop.puzzle.get();
    if (!camera || !board)
        return;
    const Vector3 at = camera->transform().position();
    camera->transform().set_position(Vector3(fit.position.x, fit.position.y, at.z));
    camera->orthographicSize = fit.orthographicSize;
    if (CameraController* controller = loop.cameraScriptValue()) {
        controller->FollowBoard(board->TableBounds(), board->maxPieceSize.y);
        controller->TakeCurrentViewAsHome();
    }
}

void TableView::KeepFitted(GameController& loop) {
    PuzzleController* board = loop.puzzle.get();
    const platform::Engine& e = loop.engine();
    if (board && loop.fitViewToTable && !board->GetCurrentPiece() &&
        (e.screenWidth() != fittedWidth_ || e.screenHeight() != fittedHeight_)) {
        if (!loop.isGameFinished())
            Fit(loop);
        else if (!loop.aids().replaying())
            ShowPicture(loop);
    }
}

void TableView::ShowPicture(GameController& loop) {
    PuzzleController* board = loop.puzzle.get();
    platform::Camera* camera = loop.gameCamera.get();
    platform::GameObject* panel = loop.winUI.get();
    if (!loop.fitViewToTable || !board || !camera || !camera->orthographic || !board->IsPrepared())
        return;
    const int width = loop.engine().screenWidth(), height = loop.engine().screenHeight();
    fittedWidth_ = width;
    fittedHeight_ = height;
    const float scale = CanvasScale(loop.engine());
    const float topBar = TopClearance(loop, scale), margin = SideMargin(loop, scale);
    const float bottomBar = BottomClearance(loop, height, scale);
    const auto* rect = panel ? panel->GetComponent<platform::RectTransform>() : nullptr;
    if (!rect || !panel->activeInHierarchy()) {
        Place(loop, FitView(board->puzzleBounds, width, height, topBar, margin, bottomBar));
        return;
    }
    // The panel was just shown: laid out now to know where it stands, and measured at its
    // rest size, not as its opening animation has it, under its parent's mapping to screen.
    platform::LayoutCanvases(loop.engine());
    const platform::Transform* parent = panel->transform().parent();
    const auto* parentRect =
        parent ? parent->gameObject().GetComponent<platform::RectTransform>() : nullptr;
    const platform::UiAffine toScreen = parentRect ? parentRect->toScreen() : rect->toScreen();
    const platform::Rect& r = rect->rect();
    const platform::Vector2 a = toScreen.Apply({r.x, r.y});
    const platform::Vector2 b = toScreen.Apply({r.xMax(), r.yMax()});
    const ScreenBox covered{glm::min(a, b), glm::max(a, b)};
    Place(loop,
          FitViewBeside(board->puzzleBounds, width, height, topBar, margin, covered, bottomBar));
}

void TableView::ShowTable(GameController& loop, const platform::Bounds& table) {
    platform::Camera* camera = loop.gameCamera.get();
    if (!loop.fitViewToTable || !camera || !camera->orthographic)
        return;
    const int width = loop.engine().screenWidth(), height = loop.engine().screenHeight();
    const float scale = CanvasScale(loop.engine());
    Place(loop, FitView(table, width, height, TopClearance(loop, scale), SideMargin(loop, scale),
                        BottomClearance(loop, height, scale), RightClearance(loop, scale)));
}

}  // namespace game
