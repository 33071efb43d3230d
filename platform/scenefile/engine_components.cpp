/*
 * Ties the names written in scene files to the members behind them and registers the engine's
 * types. Each Bind fills a ComponentType with named fields, and the scene builder later looks a
 * JSON key up there to set the value. Names are therefore part of the file format: renaming one
 * makes existing files log an unknown field.
 */
#include "platform/scenefile/engine_components.h"

#include "platform/scene/camera.h"
#include "platform/scene/registry.h"
#include "platform/scene/renderer.h"
#include "platform/scenefile/asset_cache.h"
#include "platform/ui/ui_components.h"

namespace platform {

void Camera::Bind(ComponentType& t) {
    AddField(t, "orthographic", &Camera::orthographic);
    AddField(t, "orthographicSize", &Camera::orthographicSize);
    AddField(t, "fieldOfView", &Camera::fieldOfView);
    AddField(t, "nearClipPlane", &Camera::nearClipPlane);
    AddField(t, "farClipPlane", &Camera::farClipPlane);
    AddField(t, "backgroundColor", &Camera::backgroundColor);
    AddField(t, "depth", &Camera::depth);
}

void SpriteRenderer::Bind(ComponentType& t) {
    AddField(t, "sprite", &SpriteRenderer::sprite, &SpriteRenderer::set_sprite);
    AddField(t, "color", &SpriteRenderer::color, &SpriteRenderer::set_color);
    AddField(t, "flipX", &SpriteRenderer::flipX, &SpriteRenderer::set_flipX);
    AddField(t, "flipY", &SpriteRenderer::flipY, &SpriteRenderer::set_flipY);
    // The accessors belong to the base class Renderer, so its member pointers are used.
    AddField(t, "sortingOrder", &Renderer::sortingOrder, &Renderer::set_sortingOrder);
}

void RegisterEngineComponents() {
    RegisterComponent<Camera>();
    RegisterComponent<SpriteRenderer>();
    RegisterEngineAssetTypes();
    RegisterUiComponents();
}

}  // namespace platform
