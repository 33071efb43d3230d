#pragma once
// A picture and grid chosen in the picture library, carried over to the generation screen:
// the library leaves it on an object kept across the scene change, and when the generation
// screen has loaded its front-end is pointed at that picture and grid. Resuming a puzzle in
// progress keeps the board's saved pieces instead of starting it fresh, and cuts it with the
// seed and in the shape style it was first cut with, so its pieces have the shapes they had.

#include <optional>
#include <string>

#include "generation/picture_cut.h"
#include "platform/scene/component.h"

namespace platform {
class Engine;
struct ComponentType;
}  // namespace platform

namespace game {

struct LibraryChoice {
    std::string address;
    int cols = 0;
    int rows = 0;
    bool resume = false;
    // The seed to cut with (a resumed puzzle's, a shared room's); -1: the cut seeds from the
    // clock.
    int seed = -1;
    // The shape style to cut in; none: the generation screen's own.
    std::optional<ShapeStyle> style;
};

class PendingLibraryChoice : public platform::ComponentBase<PendingLibraryChoice> {
  public:
    static constexpr const char* kTypeName = "PendingLibraryChoice";
    static void Bind(platform::ComponentType& t);

    LibraryChoice choice;
};

// The object the choice waits on; it outlives the scene that left it.
inline constexpr const char* kLibraryChoiceObject = "LibraryChoice";

// Leaves the choice for the next scene, replacing one left before.
void HandOverLibraryChoice(platform::Engine& engine, const LibraryChoice& choice);
// Called after every scene load: when a choice waits and the scene has a generation
// front-end, sets the front-end's picture, its generator's grid and shape style (and, when
// resuming, keeps saved progress), and takes the choice away. Every generation screen also gets a
// LibraryPlayRecorder, so puzzles cut there show up in the library. True when a choice was
// applied.
bool ApplyLibraryChoice(platform::Engine& engine);

}  // namespace game
