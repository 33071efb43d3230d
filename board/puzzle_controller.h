#pragma once
// A board: one PuzzleController on a scene object whose direct children are the pieces.
// The board owns the piece records and the lists of moved and ungrouped pieces; its member
// operations are spread over one file per concern:
//   puzzle_controller.cpp  preparation, measuring, picking, the in-place test, moving pieces
//   drag_and_drop.cpp      ProcessPuzzle, the per-frame drag-and-drop step
//   piece_groups.cpp       the ungrouped list and rebuilding groups (PuzzlePieceGroup is there)
//   scattering.cpp         DecomposePuzzle, NonrandomPuzzle, ShufflePuzzle, TableBounds
//   board_hooks.cpp        the pick filter and the step listeners, the aids' two hooks
//   progress_store.cpp     SaveProgress, LoadProgress, ResetProgress, ForgetProgress
//   board_framing.cpp      GenerateBackground, AlignWithCameraCenter, the debug outline
//   table_reach.cpp        how far from the picture a piece may lie, and keeping it there
//   registration.cpp       Bind: the fields and operations scene files and bindings reach
// The aids beside the board (board_history.h, solve_recorder.h, edge_filter.h, tidy_table.h)
// reach it through its public operations and the two hooks only.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "board/board_hooks.h"
#include "board/board_snapshot.h"
#include "board/puzzle_piece.h"
#include "board/puzzle_state.h"
#include "core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/material.h"
#include "platform/scene/ref.h"

namespace platform {
struct ComponentType;
class Camera;
class SpriteRenderer;
}  // namespace platform

namespace game {

// Registers the board's component types and their operations by name (scene files, UI
// bindings, delayed calls). Safe to call more than once; the board calls it before it needs
// a name.
void RegisterBoardComponents();

class PuzzlePieceGroup;

class PuzzleController : public platform::ComponentBase<PuzzleController> {
  public:
    // Its name in scene files, and its fields, references and operations, bound once.
    static constexpr const char* kTypeName = "PuzzleController";
    static void Bind(platform::ComponentType& t);

    // --- settings (the scene may override them)
    bool enablePositionSaving = true;
    bool enablePiecesGroups = true;
    bool randomizeRotation = false;
    bool changeOnlyRotation = false;
    bool fullyIn3D = false;
    bool decomposeToLeft = true;
    bool decomposeToRight = true;
    bool decomposeToTop = false;
    bool decomposeToBottom = false;
    platform::Vector3 decomposeDistance{5.0f, 5.0f, 5.0f};
    bool calculateDecomposeOffset = false;
    platform::Vector3 decomposeOffset{1.0f, 1.0f, 1.0f};
    // Scattering spreads the pieces evenly around the picture within one view of the
    // screen's shape instead of drawing each place in the side regions, so none lies on
    // another (table_spread.h). Off, a board scatters into the side regions.
    bool spreadScattered = false;
    float movementTime = 0.1f;
    float rotationSpeed = 100.0f;
    float dragOffsetZ = 2.0f;
    float dragTiltSpeed = 2.0f;
    float mobileDragOffsetY = 0.5f;
    float allowedDistance = 0.5f;
    float allowedRotation = 10.0f;
    float finalTransparency = 0.7f;
    bool invertedRules = false;
    // Set by the play loop each frame: the pointer is a mouse. A held piece then keeps the
    // point where it was taken under the pointer; a finger takes it by its centre and floats
    // it mobileDragOffsetY above itself.
    bool pointerIsMouse = false;

    // --- public state
    PuzzleState state = PuzzleState::None;
    // Picture area in the board's current placement, and measured unrotated.
    platform::Bounds puzzleBounds;
    platform::Bounds puzzleDefaultBounds;
    platform::Vector2 maxPieceSize{0.0f, 0.0f};
    // Indexed by piece id. Records are never added or removed between two Prepare calls, so
    // groups may point at them.
    std::vector<PuzzlePiece> pieces;
    // Ids of the pieces that are not home, in the order they were added.
    std::vector<int> movedPieces;

    // "pieces is none": Prepare has not run yet.
    bool IsPrepared() const { return prepared_; }

    // --- pieces and board model
    void Prepare();
    void CalculateBounds();
    int GetPointedPieceId(platform::Vector3 _pointerPosition, bool _onlyMoved) const;
    bool IsPieceInPlace(int _id, float _allowedDistance, float _allowedRotation) const;
    bool IsPieceInPlace(const PuzzlePiece& _piece, float _allowedDistance,
                        float _allowedRotation) const;
    int GetPieceId(const PuzzlePiece& _piece) const;
    // The held piece, or null when nothing is held.
    PuzzlePiece* GetCurrentPiece();
    void MovePiece(int _id, platform::Vector3 _targetPosition, bool _useLocalSpace,
                   float _movementTime);
    // A negative id sends a random loose piece home (a hint).
    void ReturnPiece(int _id, float _movementTime);
    void ReturnCurrentPiece(float _movementTime);
    void ReturnAll(float _movementTime);
    void SetPiecesActive(bool isActive);
    bool IsAssembled() const;

    // --- drag and drop: once per frame while the board is played
    PuzzleState ProcessPuzzle(platform::Vector3 _pointerPosition, bool _dragInput,
                              float _rotationDirection);

    // --- groups
    void UpdateUngroupedPiecesList();
    void CreateUngroupedPiecesList();
    void TryToClampAllGroups();

    // --- scattering; a null filter means every piece
    void DecomposePuzzle(bool _allowForUnassembled, const std::vector<int>* _filterList);
    void NonrandomPuzzle();
    void ShufflePuzzle();
    // The part of the table play uses: the picture and every loose piece, where it lies and
    // where it is gliding to.
    platform::Bounds TableBounds() const;
    // How far from the picture a piece may lie (table_reach.h): a held piece is kept inside
    // it, and a saved place beyond it is not loaded.
    platform::Bounds TableReach() const;

    // --- saved progress, under the board name
    void SaveProgress(const std::string& _saveKey);
    void LoadProgress(const std::string& _saveKey);
    void ResetProgress(const std::string& _saveKey);
    // The stored progress only: an empty home list and no position list; the pieces stay.
    void ForgetProgress(const std::string& _saveKey);

    // --- hooks for the aids beside the board (board_hooks.cpp)
    // Which pieces may be picked up; without a filter every moved piece may. One at a time:
    // setting a filter replaces the one before, an empty one removes it.
    void SetPickFilter(PickFilter filter);
    // The filter set now, for an aid that narrows it further.
    const PickFilter& pickFilter() const { return hooks_.pickFilter; }
    bool IsPickable(int id) const;
    // The topmost moved piece under the pointer that may be picked up, or -1; a piece
    // chosen with PreferPick is taken at the next pick-up wherever the pointer is.
    int PickablePieceAt(platform::Vector3 pointer) const;
    // A choice for the next pick-up made without a pointer (the keyboard's).
    void PreferPick(int id) { preferredPick_ = id; }
    // The listeners hear BeginStep and EndStep; StepListener::ListenTo adds and removes them.
    void AddStepListener(StepListener& listener);
    void RemoveStepListener(StepListener& listener);
    // A step begins (before anything of it changes the board) and ends (after all of it).
    // The board makes its own at every pick-up and drop; whoever changes the board for the
    // player outside a drag (a hint, an undo) wraps the change in these two. Nothing begins
    // on a board not yet prepared, and nothing ends that did not begin.
    void BeginStep(StepKind kind);
    void EndStep(StepKind kind);

    // --- framing in the scene
    // A new object showing _image (named after it with "_background"), pivot at its top-left
    // corner; null without an image.
    platform::SpriteRenderer* GenerateBackground(const platform::TexturePtr& _image);
    // Centres the picture area in the camera's view (the main camera when null), prepares the
    // board again there and, on request, sizes an orthographic camera to hold the scatter
    // regions too.
    void AlignWithCameraCenter(platform::Camera* _camera, bool changeCameraSize,
                               float _cameraSizeTuner);

    // --- read access to the run-time state (play loop, tests)
    int currentPieceId() const { return currentPiece; }
    const std::vector<int>& ungroupedPiecesList() const { return ungroupedPieces; }
    PuzzlePieceGroup* currentPieceGroup() const;
    const platform::MaterialPtr& assembledMaterial() const { return pieceMaterial_assembled; }

    void RemapReferences(const platform::ObjectRemap& remap) override;

  protected:
    // The moved pieces' boxes, the scatter regions and a diagonal across the picture area.
    void OnDebugDraw(platform::DebugDraw& draw) override;

  private:
    friend class PuzzlePieceGroup;
    friend BoardSnapshot CaptureBoard(const PuzzleController& board);
    friend void RestoreBoard(PuzzleController& board, const BoardSnapshot& snapshot);

    // The board's transform (Prepare sets thisTransform; before that the own transform).
    platform::Transform& BoardTransform() const;
    // Drop half of ProcessPuzzle.
    PuzzleState DropHeldObject();
    // True when the held piece or group joined another.
    bool OfferHeldForJoining();
    void ForEachHeldPiece(const std::function<void(PuzzlePiece&)>& visit);
    // Moves the held piece or group back inside the table's reach when it has left it.
    void KeepHeldOnTable();
    // Puts the dropped object in front of every loose piece and group.
    void BringToFront(platform::Transform& dropped);
    static constexpr float kDepthStep = 0.001f;
    static constexpr float kHighlightSeconds = 0.35f;
    // Scattering by spreading (spreadScattered) the pieces marked in `selected`.
    void SpreadScattered(const std::vector<char>& selected);
    // The random turn of scattering.
    void RandomTurn(PuzzlePiece& piece);
    // Takes a piece out of its group (a group left with one member is dissolved), so that
    // it can be sent home in the board's space.
    void LeaveGroup(PuzzlePiece& piece);
    // Sends the listed pieces home; by id, 1 for each piece sent home.
    std::vector<char> ReadHomeList(const std::string& key, const std::string& text);
    // Places the listed pieces; the ids of those whose place lay far outside the table.
    std::vector<int> ReadPositionList(const std::string& key, const std::string& text);
    // Whether a saved position lies where a piece can be reached.
    bool OnTable(const platform::Vector3& p) const;
    // Pieces whose saved positions were lost go back among the loose pieces.
    void ScatterLostPieces(const std::vector<int>& ids);
    // The numbers a piece's pose was last saved or loaded with.
    struct SavedPose {
        bool known = false;
        platform::Vector3 position{0.0f};
        float angle = 0.0f;
    };
    SavedPose& SavedPoseOf(int id);
    bool ValidId(int id) const { return id >= 0 && id < static_cast<int>(pieces.size()); }
    // Whether two piece boxes overlap for joining. On a flat board pieces lie at depths of
    // their own (scattered ones a step apart, group members just in front of their group),
    // so only x and y count there; with fullyIn3D depth counts too.
    bool BoxesOverlapForJoining(const platform::Bounds& a, const platform::Bounds& b) const {
        if (fullyIn3D)
            return a.Intersects(b);
        platform::Vector3 a0 = a.min(), a1 = a.max(), b0 = b.min(), b1 = b.max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y;
    }

    int currentPiece = -1;
    platform::Vector3 pieceCenterOffset{0.0f};
    platform::Vector2 oldPointerPosition{0.0f};
    platform::MaterialPtr pieceMaterial_assembled;
    std::vector<PuzzlePiece*> overlappedPieces;
    // Scratch of TryToClampAllGroups, kept to avoid allocating on every call.
    std::vector<platform::Bounds> scanBoxes_;
    std::vector<platform::Transform*> scanParents_;
    std::vector<unsigned char> scanStale_;
    std::vector<int> ungroupedPieces;
    // By piece id; see SaveProgress.
    std::vector<SavedPose> savedPoses_;
    platform::Ref<PuzzlePieceGroup> currentGroup;
    platform::Ref<platform::GameObject> currentObject;
    platform::Transform* thisTransform = nullptr;
    TransformRef currentObjectTransform;
    platform::Quaternion puzzleInitialRotation = platform::Quat(0, 0, 0, 0);
    bool prepared_ = false;
    void ForEachListener(const std::function<void(StepListener&)>& tell);
    mutable int preferredPick_ = -1;
    BoardHooks hooks_;
};

}  // namespace game
