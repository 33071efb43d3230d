// The view of the table, and tidying it for the player.
#include "play/table_view.h"

#include <algorithm>
#include <cmath>

#include "board/table_layout.h"
#include "board/tidy_table.h"
#include "services/adverts/advert_service.h"
#include "platform/scene/engine.h"
#include "services/device_services.h"
#include "play/camera_controller.h"
#include "play/game_controller.h"
#include "play/tray_panel.h"

namespace game {

using platform::Vector3;

namespace {

// Pixels per canvas unit, as the scenes' canvases scale their 1280 x 720 reference to fit
// the screen.
float CanvasScale(int width, int height) {
    return std::min(static_cast<float>(width) / 1280.0f, static_cast<float>(height) / 720.0f);
}

// Pixels along the bottom the table stays clear of: the widgets there, and the advert
// banner's strip while banners may show.
float BottomClearance(const GameController& loop, int height, float scale) {
    float clear = loop.bottomBarHeight * scale;
    if (const platform::AdvertService* ads = platform::Devices(loop.engine()).adverts(); ads && ads->ShowsBanners())
        clear = std::max(clear, platform::BannerStripPixels(height));
    return clear;
}

// Pixels along the right the table stays clear of: the trays' column.
float RightClearance(const GameController& loop, float scale) {
    return loop.aids().trays && loop.fitViewToTable ? TrayPanel::kWidth * scale : 0.0f;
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
    const float scale = CanvasScale(static_cast<int>(width), static_cast<int>(height));
    // The part of the table on the screen between the top bar and the bottom's widgets.
    const Vector3 a = camera->ScreenToWorldPoint(
        Vector3(0.0f, BottomClearance(loop, static_cast<int>(height), scale), 0.0f));
    const Vector3 b = camera->ScreenToWorldPoint(
        Vector3(width - RightClearance(loop, scale), height - loop.topBarHeight * scale, 0.0f));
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
    const float scale = CanvasScale(width, height);
    const ViewFit fit =
        FitView(board->TableBounds(), width, height, loop.topBarHeight * scale, 12.0f * scale,
                BottomClearance(loop, height, scale), RightClearance(loop, scale));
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
        Fit(loop);
    }
}

}  // namespace game
