#pragma once
// The view of the table: the camera fitted to the whole table below the top bar (when a
// board starts, after the window changes size, after tidying), and tidying the table for the
// player, gathering the loose pieces (a button, or the G key) or finding the ones out of
// sight (the F key). At the win the picture shows whole beside the win panel.

#include "core/math.h"

namespace game {

class GameController;
struct ViewFit;

class TableView {
  public:
    // Lays the loose pieces in rows beside the picture.
    void Gather(GameController& loop);
    // Lights up the loose pieces and brings the ones out of sight (under a group, under the
    // top bar, off the screen) into view.
    void Find(GameController& loop);
    // Sizes and places the camera so that the whole table shows below the top bar.
    void Fit(GameController& loop);
    // A resized window or fullscreen: the table fits the new view, unless a piece is held
    // (at the win, the picture beside the panel).
    void KeepFitted(GameController& loop);
    // With the win panel up, the finished picture whole in the part of the screen beside it
    // (the view fits the whole table without the panel). Only where the loop fits its view.
    void ShowPicture(GameController& loop);
    // The given part of the table whole below the top bar (a replay's pieces, wherever they
    // were). Only where the loop fits its view.
    void ShowTable(GameController& loop, const platform::Bounds& table);

  private:
    void Place(GameController& loop, const ViewFit& fit);

    // The screen size the view was last fitted to.
    int fittedWidth_ = 0;
    int fittedHeight_ = 0;
};

}  // namespace game
