#pragma once
// Cuts a picture into a playable board at run time: a grid of cols x rows cells whose inner
// edges get a random tab or blank, one piece texture per cell, a board object with one sprite
// object per piece (optionally with shadows), and a prepared PuzzleController on the board.
// The picture is a texture handed in or one downloaded from an "http://", "https://" or
// "file://" address.

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/puzzle_controller.h"
#include "core/math.h"
#include "core/texture.h"
#include "formats/picture_problem.h"
#include "generation/picture_cut.h"
#include "generation/puzzle_element.h"
#include "platform/scene/component.h"
#include "platform/scene/material.h"
#include "platform/scene/ref.h"
#include "platform/scene/routine.h"

namespace platform {
class GameObject;
struct ComponentType;
}  // namespace platform

namespace game {

class PuzzleGenerator_Runtime : public platform::ComponentBase<PuzzleGenerator_Runtime> {
  public:
    // Its name in scene files, and its fields, references and operations, bound once.
    static constexpr const char* kTypeName = "PuzzleGenerator_Runtime";
    static void Bind(platform::ComponentType& t);

    // Tab template: alpha holds a tab pointing up, base on the bottom row.
    platform::TexturePtr subElement;
    // Given to every piece's own sprite renderer when set.
    platform::MaterialPtr material;
    int cols = 2;  // clamped to 2..35 when generating, like rows
    int rows = 2;
    float imageScale = 1.0f;
    // Side of a cell's square in element pixels; clamped to 2..4 template widths.
    int elementBaseSize = 200;
    int pixelsPerUnit = 100;  // clamped to 10..1024
    // "template" (every tab the template), "curves" (every inner edge a shape of its own,
    // of tab size 0.10..0.30 and jitter 0..0.13 of the side) or "wobbly" (the curves between
    // grid corners pushed off their places).
    std::string shapeStyle = "template";
    float tabSize = 0.20f;
    float tabJitter = 0.07f;
    // A soft bevel along each piece's outline, drawn from it.
    bool bevel = false;
    // A shadow under each piece: its outline blurred as it is drawn.
    bool useShadows = false;
    platform::Vector3 shadowOffset{0.1f, -0.1f, 1.0f};
    platform::Color shadowColor{0.0f, 0.0f, 0.0f, 0.5f};
    // Copied to the new board.
    float allowedDistance = 0.75f;
    float allowedRotation = 10.0f;
    bool randomizeRotation = false;
    // Seconds a picture download may take in all, however slowly its data arrives.
    float downloadTimeout = 120.0f;
    // Lower a grid whose pieces would keep fewer picture pixels a side than the piece-count
    // advisor allows, and refuse a picture too small for even 2 x 2 such pieces.
    bool fitGridToPicture = false;

  private:
    std::string path;
    platform::TexturePtr image;
    std::optional<int> nextSeed_;
    int puzzleSeed_ = 0;
    // The cells of the last generation, row by row from the top-left: cell (column j, row i)
    // is entry i * cols + j.
    PictureCut cut;

  public:
    // The last generated board; empty from the start of a generation until the board exists.
    platform::Ref<PuzzleController> puzzle;

    // Cuts _image into a new board; null when generation failed (logged). Throws
    // std::invalid_argument, before anything is created, without a template or a picture.
    // A download still under way is cancelled: the newest request is the one that counts.
    PuzzleController* CreatePuzzleFromImage(platform::TexturePtr _image);
    // Starts downloading the picture and returns at once; the board is made when it arrives.
    // A download still under way is cancelled, so no board is made for it.
    void CreateFromExternalImage(const std::string& imagePath);
    // The picture the last board was cut from, after scaling.
    platform::TexturePtr GetSourceImage() const { return image; }
    // The next cut draws its edges from this seed (0..999) instead of the clock, so that a
    // puzzle cut before comes out as it was; the cuts after it seed from the clock again.
    void SeedNextCut(int seed) { nextSeed_ = seed; }
    // The seed the board in `puzzle` was cut with.
    int puzzleSeed() const { return puzzleSeed_; }

    // Why the last generation gave no board (None while one is coming or came).
    platform::PictureProblem failure() const { return failure_; }
    // What the player should be told about the last cut (a grid lowered to suit the picture),
    // once: empty after it has been taken.
    std::string TakeNotice();

    // Downloads started and not yet finished (for a progress indicator).
    int pendingDownloads() const { return *pendingDownloads_.value; }
    const std::vector<PuzzleElement>& grid() const { return cut.cells; }

    // A downloaded picture is decoded at most this many pixels on its longer side: at 35
    // columns that is 114 picture pixels a cell, more than a piece covers on screen while the
    // whole board is in view, and the background (the picture itself) stays one texture that
    // every GL we run on can hold. A 12-megapixel phone photo (4000 x 3000) is kept as it is,
    // and a 48-megapixel one comes out of libjpeg-turbo's half-size decoding at that size.
    static constexpr int kMaxPictureSide = 4000;
    // Scene objects made per frame while a downloaded picture's board is built, and the time
    // a frame may spend on them, so the frames stay short and the spinner keeps turning.
    static constexpr int kPiecesPerFrame = 160;
    static constexpr double kBuildMillisecondsPerFrame = 8.0;

  private:
    platform::Routine LoadTextureFromWeb();
    // CreatePuzzleFromImage without cancelling: the download routine cuts its own picture.
    PuzzleController* CutNow(platform::TexturePtr _image);
    void CancelDownload();
    // The downloaded picture's board: scaled and cut on a worker, its scene objects made and
    // its textures uploaded a share per frame; the board appears whole, when all is ready.
    platform::Routine CutAndBuild(platform::TexturePtr _image);
    // The first steps of every generation, whichever way its picture came: no failure yet,
    // the last board forgotten, then PrepareGeneration. Throws std::invalid_argument without a
    // picture.
    CutRequest StartGeneration(const platform::TexturePtr& picture);
    // Seeds the global generator from the clock, checks the template and clamps the settings
    // (written back); throws std::invalid_argument without a template.
    CutRequest PrepareGeneration();
    // A step of generation failed: the warning, and the failure kept for the panel.
    void GenerationFailed(const std::exception& e);
    // Cuts image into the cells; returns (ratioX, ratioY), image pixels per element pixel.
    platform::Vector2 GeneratePuzzlePieces(const CutRequest& _request);
    platform::GameObject* CreateSceneObjects();
    // The scene objects of cell `index` of `from` (the piece and its shadow) under the board.
    void CreatePieceObject(platform::GameObject& board, const PictureCut& from, size_t index);
    // Brings the request's grid within what a width x height picture holds (with
    // fitGridToPicture); false, with the failure logged, when the picture is too small.
    bool FitGrid(int width, int height, CutRequest& request);
    // Adds and prepares the board component and copies the settings into it; the component,
    // or none when it could not be added.
    platform::Ref<PuzzleController> AttachBoard(platform::GameObject& board);

    // Shared with the download routines, which may end after the component; a copy of the
    // component has no downloads of its own under way.
    struct DownloadCount {
        std::shared_ptr<int> value = std::make_shared<int>(0);
        DownloadCount() = default;
        DownloadCount(const DownloadCount&) {}
        DownloadCount& operator=(const DownloadCount&) { return *this; }
    };
    DownloadCount pendingDownloads_;
    // The routine of the download under way; a copy of the component has none.
    struct DownloadRoutine {
        platform::RoutineHandle handle;
        DownloadRoutine() = default;
        DownloadRoutine(const DownloadRoutine&) {}
        DownloadRoutine& operator=(const DownloadRoutine&) { return *this; }
    };
    DownloadRoutine download_;
    platform::PictureProblem failure_ = platform::PictureProblem::None;
    std::string notice_;
};

// Registers the generation components, their fields and operations for scene files and
// bindings. Safe to call more than once.
void RegisterGenerationComponents();

// The name a downloaded picture gets (its boards' save keys start with it): the address's file
// name without extension and a hash of the whole address, e.g. "photo-1a2b3c4d".
std::string PictureNameOf(std::string_view address);

}  // namespace game
