#include "generation/puzzle_generator_runtime.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>

#include <memory>
#include <stdexcept>
#include <string>

#include "core/clock.h"
#include "core/log.h"
#include "core/threads.h"
#include "formats/format.h"
#include "generation/piece_count_advisor.h"
#include "platform/background_work.h"
#include "platform/memory_tuning.h"
#include "platform/random.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "platform/scene/renderer.h"
#include "platform/scene/sprite.h"
#include "services/download/download.h"

namespace game {

namespace {

// "my%20photo" -> "my photo". An escape of a control character or a path separator stays
// escaped, and so does the whole text when decoding would not give valid UTF-8: the name
// becomes a key of the preference store.
std::string DecodeEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = platform::HexDigit(text[i + 1]);
            const int lo = platform::HexDigit(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                const auto byte = static_cast<unsigned char>(hi * 16 + lo);
                if (byte >= 0x20 && byte != 0x7f && byte != '/' && byte != '\\') {
                    out += static_cast<char>(byte);
                    i += 2;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return platform::IsValidUtf8(out) ? out : std::string(text);
}

}  // namespace

std::string PictureNameOf(std::string_view address) {
    // The file name without its folders, query or extension, its escapes decoded...
    std::string_view tail = address.substr(0, address.find_first_of("?#"));
    if (auto slash = tail.find_last_of('/'); slash != std::string_view::npos)
        tail = tail.substr(slash + 1);
    if (auto dot = tail.find_last_of('.'); dot != std::string_view::npos && dot > 0)
        tail = tail.substr(0, dot);
    const std::string name = DecodeEscapes(tail);
    // ...and a short hash of the whole address, since many addresses end in the same name.
    uint32_t h = 2166136261u;
    for (unsigned char c : address)
        h = (h ^ c) * 16777619u;
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", h);
    return (name.empty() ? std::string("picture") : name) + "-" + hex;
}

PuzzleController* PuzzleGenerator_Runtime::CreatePuzzleFromImage(platform::TexturePtr _image) {
    CancelDownload();
    return CutNow(std::move(_image));
}

void PuzzleGenerator_Runtime::CancelDownload() {
    // Stopping the routine releases its request, which stops the transfer.
    if (download_.handle)
        StopCoroutine(download_.handle);
    download_.handle = {};
}

PuzzleController* PuzzleGenerator_Runtime::CutNow(platform::TexturePtr _image) {
    // A missing picture or template, or a scale that leaves no picture, goes to the caller
    // before anything is made.
    CutRequest request = StartGeneration(_image);
    try {
        image = ScaledForCut(std::move(_image), imageScale);
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(std::string("PuzzleGenerator_Runtime: ") + e.what());
    }
    cut = PictureCut{};
    if (!FitGrid(image->width(), image->height(), request))
        return nullptr;

    platform::GameObject* board = nullptr;
    try {
        GeneratePuzzlePieces(request);
        board = CreateSceneObjects();
    } catch (const std::exception& e) {
        GenerationFailed(e);
    }
    if (board) {
        puzzleSeed_ = request.seed;
        puzzle = AttachBoard(*board);
    }
    if (!puzzle)
        failure_ = platform::PictureProblem::CutFailed;
    return puzzle.get();
}

CutRequest PuzzleGenerator_Runtime::StartGeneration(const platform::TexturePtr& picture) {
    failure_ = platform::PictureProblem::None;
    puzzle.reset();
    if (!picture)
        throw std::invalid_argument("PuzzleGenerator_Runtime: there is no picture to cut");
    return PrepareGeneration();
}

void PuzzleGenerator_Runtime::GenerationFailed(const std::exception& e) {
    platform::Log::Warning(std::string("SOMETHING WENT WRONG! \n") + e.what());
    failure_ = platform::PictureProblem::CutFailed;
}

bool PuzzleGenerator_Runtime::FitGrid(int width, int height, CutRequest& request) {
    if (!fitGridToPicture)
        return true;
    const float minSide = PieceCountLimits{}.minPicturePieceSide;
    const GridFit fit = FitGridToPicture(width, height, request.cols, request.rows, minSide);
    const std::string asked = std::to_string(request.cols) + " x " + std::to_string(request.rows);
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (!fit.fits) {
        failure_ = platform::PictureProblem::TooSmall;
        platform::Log::Warning("The picture is too small to cut: " + size + " pixels give no " +
                               std::to_string(kMinGridSide) + " x " + std::to_string(kMinGridSide) +
                               " pieces of " + std::to_string(static_cast<int>(minSide)) +
                               " pixels a side");
        return false;
    }
    if (fit.lowered) {
        notice_ = platform::Format(
            engine().translator().Translate("The picture is small: cut {0} x {1} instead of {2}"),
            fit.cols, fit.rows, asked);
        platform::Log::Warning("The grid " + asked + " is lowered to " + std::to_string(fit.cols) +
                               " x " + std::to_string(fit.rows) + " for a picture of " + size +
                               " pixels");
        request.cols = fit.cols;
        request.rows = fit.rows;
        cols = fit.cols;
        rows = fit.rows;
    }
    return true;
}

std::string PuzzleGenerator_Runtime::TakeNotice() {
    return std::exchange(notice_, std::string());
}

CutRequest PuzzleGenerator_Runtime::PrepareGeneration() {
    // The only seed of generation: a grid size has at most 1000 edge layouts. The global
    // generator starts from the same seed, since the rest of the game shares its sequence.
    const int seed = nextSeed_.value_or(platform::NowMilliseconds());
    nextSeed_.reset();
    platform::Random::InitState(seed);

    if (!subElement) {
        throw std::invalid_argument("PuzzleGenerator_Runtime: no tab template (subElement) is set");
    }
    if (subElement->width() < 1 || subElement->height() < 1) {
        throw std::invalid_argument("PuzzleGenerator_Runtime: the tab template has no pixels");
    }
    CutRequest wanted;
    wanted.cols = cols;
    wanted.rows = rows;
    wanted.elementBaseSize = elementBaseSize;
    wanted.seed = seed;
    if (auto style = ShapeStyleNamed(shapeStyle)) {
        wanted.style = *style;
    } else {
        platform::Log::Warning("PuzzleGenerator_Runtime: unknown shape style \"" + shapeStyle +
                               "\"; cutting with the tab template");
    }
    wanted.curves.tabSize = tabSize;
    wanted.curves.jitter = tabJitter;
    wanted.bevel = bevel;
    wanted.shadows = useShadows;
    const CutRequest request = ClampedToLimits(wanted, subElement->width());
    cols = request.cols;
    rows = request.rows;
    elementBaseSize = request.elementBaseSize;
    pixelsPerUnit = ClampedPixelsPerUnit(pixelsPerUnit);
    return request;
}

platform::Ref<PuzzleController> PuzzleGenerator_Runtime::AttachBoard(platform::GameObject& board) {
    platform::Ref<PuzzleController> attached;
    try {
        attached = board.AddComponent<PuzzleController>();
        attached->Prepare();
    } catch (const std::exception& e) {
        platform::Log::Warning(std::string("SOMETHING WENT WRONG! \n") + e.what());
    }
    if (PuzzleController* controller = attached.get()) {
        controller->allowedDistance = allowedDistance;
        controller->allowedRotation = allowedRotation;
        controller->randomizeRotation = randomizeRotation;
        controller->spreadScattered = true;
    }
    return attached;
}

platform::Vector2 PuzzleGenerator_Runtime::GeneratePuzzlePieces(const CutRequest& _request) {
    cut = CutPicture(*image, *subElement, _request);
    return cut.ratio;
}

platform::GameObject* PuzzleGenerator_Runtime::CreateSceneObjects() {
    platform::GameObject* board = engine().CreateObject(BoardNameOf(image->name(), cols, rows));
    for (size_t index = 0; index < cut.cells.size(); ++index)
        CreatePieceObject(*board, cut, index);
    return board;
}

void PuzzleGenerator_Runtime::CreatePieceObject(platform::GameObject& board, const PictureCut& from,
                                                size_t index) {
    platform::Engine& scene = engine();
    const PuzzleElement& cell = from.cells[index];
    const int j = static_cast<int>(index % static_cast<size_t>(cols));
    const int i = static_cast<int>(index / static_cast<size_t>(cols));
    platform::GameObject* piece = scene.CreateObject(PieceNameOf(j, i), &board);
    // The picture extends right of and below the board's origin, its top-left corner.
    piece->transform().set_position(from.PositionOf(index, pixelsPerUnit));
    auto* renderer = piece->AddComponent<platform::SpriteRenderer>();
    const platform::Rect whole{0.0f, 0.0f, static_cast<float>(cell.texture->width()),
                               static_cast<float>(cell.texture->height())};
    platform::SpritePtr sprite = platform::Sprite::Create(cell.texture, whole, cell.pivot,
                                                          static_cast<float>(pixelsPerUnit));
    if (from.relief.bevel > 0.0f)
        sprite->relief = {platform::ReliefKind::Bevel, from.relief.bevel};
    renderer->set_sprite(std::move(sprite));
    if (useShadows) {
        // Cloned beside the piece and then moved under it: the engine copies a tree while it
        // walks it, so a copy placed inside its own original would be copied again.
        platform::GameObject* shadow = scene.Instantiate(*piece, &board);
        shadow->transform().SetParent(&piece->transform(), false);
        shadow->transform().set_localPosition(shadowOffset);
        shadow->set_name(piece->name() + "_Shadow");
        auto* shadowRenderer = shadow->GetComponent<platform::SpriteRenderer>();
        // The piece's own picture, blurred from its outline as it is drawn, over a quad
        // grown by the blur's reach.
        if (from.relief.shadowSpread > 0.0f) {
            const float m = static_cast<float>(from.relief.shadowMargin);
            const platform::Rect grown{-m, -m, whole.width + 2.0f * m, whole.height + 2.0f * m};
            const platform::Vector2 pivot{(cell.pivot.x * whole.width + m) / grown.width,
                                          (cell.pivot.y * whole.height + m) / grown.height};
            platform::SpritePtr shadowSprite = platform::Sprite::Create(
                cell.texture, grown, pivot, static_cast<float>(pixelsPerUnit));
            shadowSprite->relief = {platform::ReliefKind::Shadow, from.relief.shadowSpread};
            shadowRenderer->set_sprite(std::move(shadowSprite));
        }
        shadowRenderer->set_color(shadowColor);
        shadowRenderer->set_sortingOrder(-1);
    }
    // After the shadow was cloned: the shadow keeps the default sprite material.
    if (material)
        renderer->set_sharedMaterial(material);
}

void PuzzleGenerator_Runtime::CreateFromExternalImage(const std::string& imagePath) {
    // An older download would make a board of its own when it arrives, which nobody plays
    // or removes, or hand its board to whoever waits for this one.
    CancelDownload();
    puzzle.reset();
    failure_ = platform::PictureProblem::None;
    image = std::make_shared<platform::Texture>(1, 1);
    path = imagePath;
    download_.handle = StartCoroutine(LoadTextureFromWeb());
}

platform::Routine PuzzleGenerator_Runtime::LoadTextureFromWeb() {
    // Each download names its own address in its messages, even when a later call has
    // changed path meanwhile.
    const std::string address = path;
    // Released when the routine ends, whichever way, and when it is disposed of while still
    // waiting (which cancels the transfer).
    platform::DownloadTimeouts timeouts;
    timeouts.deadlineSeconds = downloadTimeout;
    // Decoded no larger than a board can show, so memory follows the board, not the photo.
    platform::DecodeLimits limits;
    limits.fitSide = kMaxPictureSide;
    auto request = std::make_unique<platform::DownloadRequest>(
        address, platform::DownloadDecode::Texture, timeouts, limits);
    struct Pending {
        std::shared_ptr<int> count;
        explicit Pending(std::shared_ptr<int> c) : count(std::move(c)) { ++*count; }
        Pending(const Pending&) = delete;
        Pending& operator=(const Pending&) = delete;
        ~Pending() { --*count; }
    } pending{pendingDownloads_.value};

    co_await platform::WaitUntil([&request] { return request->isDone(); });

    if (request->error() || !request->texture()) {
        platform::Log::Warning("Probably this is wrong external source: " + address);
        platform::Log::Info(
            "DON'T FORGET: the path should starts from 'http://'(for online image) or from "
            "'file://'(for local)");
        platform::Log::Info(request->error() ? request->errorText()
                                             : std::string("the address gave no picture"));
        failure_ = request->problem() != platform::PictureProblem::None
                       ? request->problem()
                       : platform::PictureProblem::NoAnswer;
        co_return;
    }
    image = request->texture();
    request.reset();
    // The board's name is its save key: a downloaded picture is named after its address, so
    // two pictures of the same grid never resume each other's progress.
    if (image->name().empty())
        image->set_name(PictureNameOf(address));
    download_.handle = {};
    co_await CutAndBuild(image);
}

platform::Routine PuzzleGenerator_Runtime::CutAndBuild(platform::TexturePtr _image) {
    CutRequest request;
    try {
        request = StartGeneration(_image);
    } catch (const std::exception& e) {
        GenerationFailed(e);
        co_return;
    }
    if (!FitGrid(static_cast<int>(std::lround(_image->width() * imageScale)),
                 static_cast<int>(std::lround(_image->height() * imageScale)), request))
        co_return;

    // Scaling and cutting touch every pixel: they run on a worker with its own copies of the
    // inputs, which hands the pieces over as it cuts them, so the first pieces are made into
    // scene objects and go to the GPU while the last are still being cut. Where no thread can
    // start (a page that is not cross-origin isolated) the frames cut a share each instead.
    struct Progress {
        platform::TexturePtr picture;  // the picture as cut, scaled
        std::unique_ptr<PictureCutter> cutter;
        std::atomic<bool> started{false};  // picture and cutter are set
        std::atomic<size_t> ready{0};      // cells cut and handed over
    };
    auto progress = std::make_shared<Progress>();
    const bool threads = platform::ThreadsAvailable();
    auto prepare = [progress, picture = _image, tab = subElement, scale = imageScale, request] {
        progress->picture = ScaledForCut(picture, scale);
        progress->cutter = std::make_unique<PictureCutter>(*progress->picture, *tab, request);
        progress->started.store(true, std::memory_order_release);
    };
    std::optional<platform::BackgroundWork<bool>> work;
    using Clock = std::chrono::steady_clock;
    try {
        if (threads) {
            work.emplace([progress, prepare](platform::StopToken stop) {
                prepare();
                PictureCutter& cutter = *progress->cutter;
                while (!cutter.done() && !stop.stopRequested()) {
                    cutter.Step(1);
                    progress->ready.store(cutter.cellsCut(), std::memory_order_release);
                }
                return true;
            });
        } else {
            prepare();
        }
    } catch (const std::exception& e) {
        GenerationFailed(e);
        co_return;
    }
    // Until the worker has its picture and cutter, nothing of the cut can be read.
    while (!progress->started.load(std::memory_order_acquire)) {
        if (work && work->isDone())
            break;
        co_await platform::NextFrame();
    }
    if (!progress->started.load(std::memory_order_acquire)) {
        try {
            work->Take();  // rethrows why it stopped
        } catch (const std::exception& e) {
            GenerationFailed(e);
        }
        co_return;
    }
    PictureCutter& cutter = *progress->cutter;
    const PictureCut& cutSoFar = cutter.cutSoFar();
    const size_t total = cutter.cellCount();

    // Built out of sight, a share per frame; its textures go to the GPU as they are made.
    platform::Ref<platform::GameObject> board =
        engine().CreateObject(BoardNameOf(progress->picture->name(), cols, rows));
    board->SetActive(false);
    // A build that is stopped (a newer picture, the scene going away) or fails leaves no
    // half-made board behind.
    struct Unfinished {
        platform::Ref<platform::GameObject> board;
        ~Unfinished() {
            if (platform::GameObject* o = board.get())
                o->engine().Destroy(o);
        }
    } unfinished{board};
    platform::TextureUploadQueue& uploads = engine().textureUploads();
    // The background shows the picture itself; it goes up first, while the cut goes on.
    uploads.Add(progress->picture);
    size_t index = 0;
    while (index < total) {
        const Clock::time_point start = Clock::now();
        auto spent = [&start] {
            return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        };
        size_t ready = 0;
        try {
            if (threads) {
                ready = progress->ready.load(std::memory_order_acquire);
                // A worker that ended before its last cell threw: its reason is the failure.
                if (ready < total && work->isDone())
                    work->Take();
            } else {
                while (!cutter.done() && spent() < kBuildMillisecondsPerFrame * 0.5)
                    cutter.Step(1);
                ready = cutter.cellsCut();
            }
            for (int made = 0; made < kPiecesPerFrame && index < ready; ++made) {
                CreatePieceObject(*board, cutSoFar, index);
                // Once on the GPU a piece's colour is needed there only; its alpha stays for
                // its pick shape and its looks.
                if (const platform::TexturePtr& texture = cutSoFar.cells[index].texture) {
                    texture->set_dropsColourOnceUploaded(true);
                    uploads.Add(texture);
                }
                ++index;
                if (spent() > kBuildMillisecondsPerFrame)
                    break;
            }
        } catch (const std::exception& e) {
            GenerationFailed(e);
            co_return;
        }
        co_await platform::NextFrame();
        if (!board)
            co_return;  // the scene went away meanwhile
        // The colour of the pieces uploaded meanwhile goes back to the system, not only to
        // the heap, so the GPU's copies take its place instead of adding to it.
        platform::ReturnFreedMemory();
    }
    try {
        if (work)
            work->Take();
        image = progress->picture;
        cut = cutter.Take();
    } catch (const std::exception& e) {
        cut = PictureCut{};
        GenerationFailed(e);
        co_return;
    }
    // Cut, the picture is needed on the CPU only where pieces come home, and where the GPU's
    // copy can be read back from there it is the only one: asked again ahead of the pieces,
    // it drops its colour as soon as it is up (at once when it is already).
    // Only an opaque picture's colour comes back exactly (the GPU holds it premultiplied).
    const auto opaque = [](const platform::Texture& t) {
        const auto& p = t.pixels32();
        return !p.empty() &&
               std::all_of(p.begin(), p.end(), [](platform::Color32 c) { return c.a == 255; });
    };
    if (image && uploads.canReadBack() && !image->alphaOnly() && opaque(*image)) {
        image->set_dropsColourOnceUploaded(true);
        uploads.AddFirst(image);
    }
    while (!uploads.empty()) {
        co_await platform::NextFrame();
        if (!board)
            co_return;
        platform::ReturnFreedMemory();
    }
    // The board's controller measures every piece (its box, its pick shape from its picture)
    // in a frame of its own, still out of sight; the play loop lays the board out in the next.
    platform::Ref<PuzzleController> attached = AttachBoard(*board);
    co_await platform::NextFrame();
    if (!board)
        co_return;
    unfinished.board = {};
    board->SetActive(true);
    puzzleSeed_ = request.seed;
    puzzle = attached;
    if (!puzzle)
        failure_ = platform::PictureProblem::CutFailed;
}

void PuzzleGenerator_Runtime::Bind(platform::ComponentType& t) {
    using G = PuzzleGenerator_Runtime;
    platform::AddField(t, "subElement", &G::subElement);
    platform::AddField(t, "material", &G::material);
    platform::AddField(t, "cols", &G::cols);
    platform::AddField(t, "rows", &G::rows);
    platform::AddField(t, "imageScale", &G::imageScale);
    platform::AddField(t, "elementBaseSize", &G::elementBaseSize);
    platform::AddField(t, "pixelsPerUnit", &G::pixelsPerUnit);
    platform::AddField(t, "shapeStyle", &G::shapeStyle);
    platform::AddField(t, "tabSize", &G::tabSize);
    platform::AddField(t, "tabJitter", &G::tabJitter);
    platform::AddField(t, "bevel", &G::bevel);
    platform::AddField(t, "useShadows", &G::useShadows);
    platform::AddField(t, "shadowOffset", &G::shadowOffset);
    platform::AddField(t, "shadowColor", &G::shadowColor);
    platform::AddField(t, "allowedDistance", &G::allowedDistance);
    platform::AddField(t, "allowedRotation", &G::allowedRotation);
    platform::AddField(t, "randomizeRotation", &G::randomizeRotation);
    platform::AddField(t, "downloadTimeout", &G::downloadTimeout);
    platform::AddField(t, "fitGridToPicture", &G::fitGridToPicture);
    platform::AddField(t, "puzzle", &G::puzzle);
    t.operations["CreateFromExternalImage"] = [](platform::Component& c,
                                                 const platform::OperationArg& a) {
        if (const auto* path = std::get_if<std::string>(&a))
            static_cast<G&>(c).CreateFromExternalImage(*path);
    };
}

}  // namespace game
