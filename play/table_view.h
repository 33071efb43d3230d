#pragma once
// The view of the table: the camera fitted to the whole table below the top bar (when a
// board starts, after the window changes size, after tidying), and tidying the table for the
// player, gathering the loose pieces (a button, or the G key) or finding the ones out of
// sight (the F key).

namespace game {

class GameController;

class TableView {
  public:
    // Lays the loose pieces in rows beside the picture.
    void Gather(GameController& loop);
    // Lights up the loose pieces and brings the ones out of sight (under a group, under the
    // top bar, off the screen) into view.
    void Find(GameController& loop);
    // Sizes and places the camera so that the whole table shows below the top bar.
    void Fit(GameController& loop);
    // A resized window or fullscreen: the table fits the new view, unless a piece is held.
    void KeepFitted(GameController& loop);

  private:
    // The screen size the view was last fitted to.
    int fittedWidth_ = 0;
    int fittedHeight_ = 0;
};

}  // namespace game
