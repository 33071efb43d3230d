/*
 * Gets one frame onto the screen in three steps: a share of the waiting textures goes to the GPU,
 * FrameContent lists what each active camera sees, and the passes are drawn with the overlay on
 * top. Gather leaves its result in content_ and Draw reads it from there, so Draw shows whatever
 * was gathered last. FrameContent in turn calls the static functions here to turn renderers into
 * draw items. Capture goes around content_ and collects afresh for the cameras it is handed.
 */
#include "platform/view/scene_view.h"

#include <algorithm>
#include <chrono>

#include <glm/gtc/matrix_transform.hpp>

#include "core/log.h"
#include "platform/render/camera_matrices.h"
#include "platform/render/debug_shapes.h"
#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/renderer.h"

namespace platform {

Matrix4 SceneView::ViewProjection(const Camera& camera) {
    const Transform& t = camera.transform();
    if (camera.orthographic) {
        return OrthographicViewProjection(t.position(), t.rotation(), camera.orthographicSize,
                                          camera.aspect(), camera.nearClipPlane,
                                          camera.farClipPlane);
    }
    // glm::perspective expects what lies in front at negative z; the z flip lets view-space points
    // with positive z count as in front. The field of view is in degrees: 60 becomes about 1.047
    // radians.
    Matrix4 proj = glm::perspective(camera.fieldOfView * 0.01745329252f, camera.aspect(),
                                    camera.nearClipPlane, camera.farClipPlane) *
                   glm::scale(Matrix4(1.0f), Vector3(1.0f, 1.0f, -1.0f));
    return proj * CameraView(t.position(), t.rotation());
}

// The item is written only after every test has passed; on false it keeps what it held before, so
// callers must look at the result first.
bool SceneView::SpriteItem(const Renderer& renderer, const Camera& camera, SpriteDrawItem& item) {
    const auto* sr = dynamic_cast<const SpriteRenderer*>(&renderer);
    if (!sr || !sr->isActiveAndEnabled() || !sr->sprite() || !sr->sprite()->texture)
        return false;
    const Transform& ct = camera.transform();
    Bounds b = sr->bounds();
    Vector3 rel = b.center - ct.position();
    float depth = glm::dot(rel, ct.forward());
    if (camera.orthographic) {
        // What the camera sees, for skipping sprites far off screen.
        float halfH = camera.orthographicSize, halfW = halfH * camera.aspect();
        // Half the diagonal of the bounds, which covers the sprite however it is turned. With
        // extents (3, 4, 0) the reach is 5, so at halfW = 8 the sprite is dropped once its centre
        // is more than 13 units to the side. A perspective camera skips this test.
        float reach = glm::length(b.extents);
        if (std::abs(glm::dot(rel, ct.right())) > halfW + reach ||
            std::abs(glm::dot(rel, ct.up())) > halfH + reach) {
            return false;
        }
    }
    const Sprite& s = *sr->sprite();
    const Texture& tex = *s.texture;
    item = SpriteDrawItem{};
    item.texture = &tex;
    // At least 1, so a texture without a size can't cause a division by zero.
    float tw = static_cast<float>(std::max(1, tex.width()));
    float th = static_cast<float>(std::max(1, tex.height()));
    item.uv = {s.rect.x / tw, s.rect.y / th, s.rect.width / tw, s.rect.height / th};
    // A flip starts at the far edge and runs backwards: x 0.25 with width 0.5 becomes x 0.75 with
    // width -0.5, the same part of the picture mirrored.
    if (sr->flipX()) {
        item.uv.x += item.uv.width;
        item.uv.width = -item.uv.width;
    }
    if (sr->flipY()) {
        item.uv.y += item.uv.height;
        item.uv.height = -item.uv.height;
    }
    item.corners = sr->WorldCorners();
    Color mat = sr->sharedMaterial() ? sr->sharedMaterial()->color : Color::White();
    item.color = mat * sr->color();
    item.sortingOrder = sr->sortingOrder();
    item.depth = depth;
    item.relief = s.relief;
    return true;
}

// Appends without clearing, so the caller empties the lists. Both grow together, which keeps
// sources[i] the renderer of out[i]; FrameContent relies on that to update single items.
void SceneView::CollectSprites(const Engine& engine, const Camera& camera,
                               std::vector<SpriteDrawItem>& out,
                               std::vector<const Renderer*>* sources) {
    SpriteDrawItem item;
    for (const Renderer* r : engine.renderers()) {
        if (!SpriteItem(*r, camera, item))
            continue;
        out.push_back(item);
        if (sources)
            sources->push_back(r);
    }
}

void SceneView::RenderCamera(const FrameContent::CameraPass& pass, int width, int height) {
    const Camera& camera = *pass.camera;
    if (camera.targetTexture) {
        // One off-screen target is kept per camera and made again only when the texture's size
        // changes. After a failure the entry stays null, so the next drawing tries again.
        auto& target = targets_[&camera];
        Texture& dst = *camera.targetTexture;
        if (!target || target->width() != dst.width() || target->height() != dst.height()) {
            std::string error;
            target = RenderTarget::Create(renderer_, dst.width(), dst.height(), &error);
            if (!target) {
                Log::Error("Camera target " + std::to_string(dst.width()) + " x " +
                           std::to_string(dst.height()) + " couldn't be made: " + error);
                return;
            }
        }
        renderer_.BindTarget(*target);
        renderer_.Clear(camera.backgroundColor);
        renderer_.DrawSprites(pass.items, pass.viewProjection);
        target->ReadInto(dst);
        dst.Apply();
        // Later passes may draw to the window, so it has to be bound again before returning.
        renderer_.BindDefaultTarget(width, height);
        return;
    }
    // No clear here: Draw has already cleared the window, and further cameras add to the picture.
    renderer_.DrawSprites(pass.items, pass.viewProjection);
}

bool SceneView::Capture(Engine& engine, const std::vector<Camera*>& cameras, Texture& out,
                        int width, int height, std::string& error) {
    if (cameras.empty()) {
        error = "no camera to capture";
        return false;
    }
    // The picture takes its size from out; width and height serve only to bind the window again at
    // the end.
    auto target = RenderTarget::Create(renderer_, out.width(), out.height(), &error);
    if (!target)
        return false;
    renderer_.BindTarget(*target);
    renderer_.Clear(cameras.front()->backgroundColor);
    for (Camera* camera : cameras) {
        items_.clear();
        CollectSprites(engine, *camera, items_);
        renderer_.DrawSprites(items_, ViewProjection(*camera));
    }
    target->ReadInto(out);
    // The picture is opaque, whatever the blending left in the alpha channel.
    for (Color32& p : out.mutablePixels32())
        p.a = 255;
    out.Apply();
    renderer_.BindDefaultTarget(width, height);
    return true;
}

void SceneView::WarmUp(const Texture& texture) {
    // Made on first use and kept. If it can't be made, the warm-up is skipped and the texture is
    // merely slower to show the first time.
    if (!warmTarget_) {
        std::string error;
        warmTarget_ = RenderTarget::Create(renderer_, 2, 2, &error);
        if (!warmTarget_)
            return;
    }
    SpriteDrawItem item;
    item.texture = &texture;
    // With the identity matrix these corners span the whole clip space, so the quad fills the 2 x
    // 2 target. That target is left bound; Draw binds the window itself before clearing.
    item.corners = {Vector3(-1, -1, 0), Vector3(1, -1, 0), Vector3(1, 1, 0), Vector3(-1, 1, 0)};
    renderer_.BindTarget(*warmTarget_);
    const SpriteDrawItem items[1] = {item};
    renderer_.DrawSprites(items, Matrix4(1.0f));
    renderer_.Finish();
}

void SceneView::Render(Engine& engine, int width, int height) {
    UploadQueued(engine);
    Gather(engine, width, height);
    Draw(engine, width, height);
}

void SceneView::UploadQueued(Engine& engine) {
    // A share of the textures waiting for the GPU, so a large board arrives over a few frames
    // instead of all in the frame that first shows it.
    TextureUploadQueue& uploads = engine.textureUploads();
    // The clock is read between steps, not within one, so a slow step can run past the limit. Both
    // flags live outside the loop because they hold for the whole frame, across several Drain
    // calls.
    const auto start = std::chrono::steady_clock::now();
    bool storageMade = false;  // a large texture's storage is the frame's last upload
    bool first = true;
    while (!uploads.empty() && !storageMade &&
           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                   .count() < kUploadMillisecondsPerFrame) {
        uploads.Drain(kUploadPixelsPerStep, [&](const Texture& texture, size_t budget) {
            // New storage (an atlas page, a large picture's levels) opens a frame's uploads,
            // never follows others: it costs a software GL most of a frame's share alone.
            if (!first && renderer_.PreloadMakesStorage(texture, kUploadPixelsPerStep)) {
                storageMade = true;
                return false;
            }
            first = false;
            const PreloadProgress got = renderer_.PreloadTexture(texture, budget);
            storageMade = got == PreloadProgress::StorageMade;
            // Only textures larger than one step are warmed up: 512 x 512 is exactly 262144 pixels
            // and is not, 1024 x 512 is. The warm-up costs time too, so it ends the frame's
            // uploads just as new storage does.
            if (got == PreloadProgress::Complete &&
                static_cast<size_t>(texture.width()) * static_cast<size_t>(texture.height()) >
                    kUploadPixelsPerStep) {
                WarmUp(texture);
                storageMade = true;
            }
            return got == PreloadProgress::Complete;
        });
    }
}

FrameContent& SceneView::Gather(Engine& engine, int width, int height) {
    content_.Gather(engine, overlay_, width, height);
    return content_;
}

void SceneView::Draw(Engine& engine, int width, int height) {
    renderer_.BeginFrame();
    renderer_.BindDefaultTarget(width, height);
    const auto& passes = content_.passes();
    // The first camera drawing to the screen clears it with its colour.
    bool cleared = false;
    // Cleared before any pass is drawn, so the clear can't wipe a picture. Background colours of
    // later screen cameras are not used, and cameras with a target texture clear their own target.
    for (const FrameContent::CameraPass& pass : passes) {
        if (!pass.camera->targetTexture && !cleared) {
            renderer_.Clear(pass.camera->backgroundColor);
            cleared = true;
        }
    }
    if (!cleared)
        renderer_.Clear(Color::Black());
    for (const FrameContent::CameraPass& pass : passes)
        RenderCamera(pass, width, height);
    // Drop targets of cameras that are gone.
    for (auto it = targets_.begin(); it != targets_.end();) {
        // Passes hold only active cameras, so switching a camera off also frees its target; it is
        // made again when the camera returns.
        bool alive = std::any_of(passes.begin(), passes.end(),
                                 [&](const auto& pass) { return pass.camera == it->first; });
        it = alive ? std::next(it) : targets_.erase(it);
    }

    if (engine.debugOverlay()) {
        DebugDraw draw;
        engine.DrawDebug(draw);
        DebugShapes shapes;
        for (const auto& l : draw.lines())
            shapes.Line(l.a, l.b, l.color);
        for (const auto& b : draw.boxes()) {
            Bounds box(b.center, b.size);
            if (b.solid) {
                shapes.SolidBox(box, b.color);
            } else {
                shapes.WireBox(box, b.color);
            }
        }
        // Shapes are in world space and go over all the passes, seen through the main camera;
        // without one they are not drawn.
        if (Camera* main = engine.mainCamera(); main && !shapes.empty()) {
            shapes.Draw(renderer_, ViewProjection(*main));
        }
    }

    if (!content_.overlay().empty()) {
        // Maps pixels from the bottom-left to clip space: at 800 x 600 the point (400, 300) lands
        // in the centre, at (0, 0). Drawn last, so the overlay covers the debug shapes as well.
        Matrix4 screen = glm::ortho(0.0f, static_cast<float>(width), 0.0f,
                                    static_cast<float>(height), -1.0f, 1.0f);
        renderer_.DrawSprites(content_.overlay(), screen);
    }
    renderer_.EndFrame();
}

}  // namespace platform
