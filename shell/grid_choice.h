#pragma once
// Columns and rows given on the command line (--grid) for the generation screen: when a
// scene loads, its front-ends take them and its column and row sliders show them.

namespace platform {
class Engine;
}

namespace game {

class GridChoice {
  public:
    GridChoice() = default;
    // 0 for either keeps the scene's own grid.
    GridChoice(int columns, int rows) : columns_(columns), rows_(rows) {}

    bool set() const { return columns_ > 0 && rows_ > 0; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }

    // Gives every active front-end of the engine's scene the grid, and moves the sliders bound
    // to their SetCols and SetRows to it; returns how many front-ends there were. Nothing
    // changes while no grid is set.
    int ApplyTo(platform::Engine& engine) const;

  private:
    int columns_ = 0;
    int rows_ = 0;
};

}  // namespace game
