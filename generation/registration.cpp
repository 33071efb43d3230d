// The names by which scene files and UI bindings reach the generation components.

#include "generation/choose_puzzle_from_list.h"
#include "generation/puzzle_generator_runtime.h"
#include "generation/rotation.h"
#include "generation/runtime_generation.h"
#include "platform/scene/registry.h"

namespace platform {

// A list entry: {"puzzle": "Boards/Board1", "background": "Backgrounds/Picture1"}; either
// may be null or left out.
template <>
struct FieldTraits<game::Puzzles> {
    // Parses into a local entry and assigns out only after both keys have been read, so a failed
    // read leaves out as it was. A key that is absent keeps the default reference in entry, and
    // keys other than these two are ignored.
    static bool Read(const nlohmann::json& j, game::Puzzles& out, FieldContext& ctx,
                     std::string& error) {
        if (!j.is_object()) {
            error = "expected {\"puzzle\": path, \"background\": path}";
            return false;
        }
        game::Puzzles entry;
        if (auto it = j.find("puzzle"); it != j.end()) {
            if (!FieldTraits<Ref<game::PuzzleController>>::Read(*it, entry.puzzle, ctx, error)) {
                // The prefix tells the two halves apart in the message: an inner error "x" comes
                // back as "puzzle: x", or as "background: x" from the branch below.
                error = "puzzle: " + error;
                return false;
            }
        }
        if (auto it = j.find("background"); it != j.end()) {
            if (!FieldTraits<Ref<Renderer>>::Read(*it, entry.background, ctx, error)) {
                error = "background: " + error;
                return false;
            }
        }
        // Replaces both references at once, so a key left out of the JSON clears that reference
        // instead of keeping an earlier value.
        out = entry;
        return true;
    }
    // Both keys are written every time, whatever the references hold, and the result has the
    // object shape that Read demands.
    static nlohmann::json Write(const game::Puzzles& v, const FieldContext& ctx) {
        return {{"puzzle", FieldTraits<Ref<game::PuzzleController>>::Write(v.puzzle, ctx)},
                {"background", FieldTraits<Ref<Renderer>>::Write(v.background, ctx)}};
    }
};

}  // namespace platform

namespace game {

namespace {

void RegisterGenerator(platform::ComponentRegistry& registry) {
    using G = PuzzleGenerator_Runtime;
    // The quoted names below are the keys that scene files and bindings use. Changing one cuts off
    // files that carry the old key, while the member beside it can be renamed freely.
    auto& t = registry.Register<G>("PuzzleGenerator_Runtime");
    platform::AddField(t, "subElement", &G::subElement);
    platform::AddField(t, "material", &G::material);
    platform::AddField(t, "cols", &G::cols);
    platform::AddField(t, "rows", &G::rows);
    platform::AddField(t, "imageScale", &G::imageScale);
    platform::AddField(t, "elementBaseSize", &G::elementBaseSize);
    platform::AddField(t, "pixelsPerUnit", &G::pixelsPerUnit);
    platform::AddField(t, "useShadows", &G::useShadows);
    platform::AddField(t, "shadowOffset", &G::shadowOffset);
    platform::AddField(t, "shadowColor", &G::shadowColor);
    platform::AddField(t, "allowedDistance", &G::allowedDistance);
    platform::AddField(t, "allowedRotation", &G::allowedRotation);
    platform::AddField(t, "randomizeRotation", &G::randomizeRotation);
    platform::AddField(t, "downloadTimeout", &G::downloadTimeout);
    platform::AddField(t, "puzzle", &G::puzzle);
    // Set by hand with a lambda that unpacks the argument itself: only a string starts a download,
    // and an argument of another type is silently ignored. The downcast holds because the
    // operation sits on this component's own type entry, so c must be a PuzzleGenerator_Runtime.
    t.operations["CreateFromExternalImage"] = [](platform::Component& c,
                                                 const platform::OperationArg& a) {
        if (const auto* path = std::get_if<std::string>(&a))
            static_cast<G&>(c).CreateFromExternalImage(*path);
    };
}

// Registers the components that drive generation and choice of boards, plus the button-driven
// turning.
void RegisterFrontEnd(platform::ComponentRegistry& registry) {
    using R = RuntimeGeneration;
    auto& r = registry.Register<R>("RuntimeGeneration");
    platform::AddField(r, "image", &R::image);
    platform::AddField(r, "generateBackground", &R::generateBackground);
    platform::AddField(r, "alignWithCamera", &R::alignWithCamera);
    platform::AddField(r, "clearOldSaves", &R::clearOldSaves);
    platform::AddField(r, "pathToImage", &R::pathToImage);
    platform::AddField(r, "puzzleGenerator", &R::puzzleGenerator);
    platform::AddField(r, "gameController", &R::gameController);
    // These two are references to the text labels that show the counts. The counts themselves are
    // the generator's fields of the same names.
    platform::AddField(r, "rows", &R::rows);
    platform::AddField(r, "cols", &R::cols);
    platform::AddOperation(r, "GeneratePuzzle", &R::GeneratePuzzle);
    platform::AddOperation(r, "SetRows", &R::SetRows);
    platform::AddOperation(r, "SetCols", &R::SetCols);

    using L = ChoosePuzzleFromList;
    auto& l = registry.Register<L>("ChoosePuzzleFromList");
    platform::AddField(l, "gameController", &L::gameController);
    platform::AddField(l, "activePuzzle", &L::activePuzzle);
    platform::AddField(l, "puzzlePosition", &L::puzzlePosition);
    // Its entries are read and written by the FieldTraits specialization at the top, which has to
    // stay ahead of this use: C++ requires an explicit specialization to be declared before
    // anything would instantiate the general template.
    platform::AddField(l, "puzzles", &L::puzzles);
    platform::AddOperation(l, "SwitchPuzzle", &L::SwitchPuzzle);

    using T = Rotation;
    auto& t = registry.Register<T>("Rotation");
    platform::AddField(t, "rotationSpeed", &T::rotationSpeed);
    platform::AddField(t, "rotationAxis", &T::rotationAxis);
    platform::AddOperation(t, "RotateLeft", &T::RotateLeft);
    platform::AddOperation(t, "RotateRight", &T::RotateRight);
}

}  // namespace

// Runs the registrations on the first call and does nothing on later ones, since a function-local
// static is initialized once, even with several threads calling. If a registration throws, the
// static stays uninitialized and the next call starts over from the first step.
void RegisterGenerationComponents() {
    static const bool registered = [] {
        // Nothing called from this initializer may call RegisterGenerationComponents again,
        // because re-entering the initialization of a local static is undefined behaviour.
        RegisterBoardComponents();
        RegisterPlayComponents();
        auto& registry = platform::ComponentRegistry::Instance();
        RegisterGenerator(registry);
        RegisterFrontEnd(registry);
        return true;
    }();
    (void)registered;
}

namespace {
// Scene files may name the types before any generation code runs.
const bool kRegisteredAtStart = (RegisterGenerationComponents(), true);
}  // namespace

}  // namespace game
