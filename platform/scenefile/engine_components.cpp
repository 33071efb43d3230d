#include "platform/scenefile/engine_components.h"

#include "platform/scene/camera.h"
#include "platform/scene/registry.h"
#include "platform/scene/renderer.h"
#include "platform/scenefile/asset_cache.h"
#include "platform/ui/ui_components.h"

namespace platform {

void RegisterEngineComponents() {
    ComponentRegistry& reg = ComponentRegistry::Instance();

    auto& camera = reg.Register<Camera>("Camera");
    AddField(camera, "orthographic", &Camera::orthographic);
    AddField(camera, "orthographicSize", &Camera::orthographicSize);
    AddField(camera, "fieldOfView", &Camera::fieldOfView);
    AddField(camera, "nearClipPlane", &Camera::nearClipPlane);
    AddField(camera, "farClipPlane", &Camera::farClipPlane);
    AddField(camera, "backgroundColor", &Camera::backgroundColor);
    AddField(camera, "depth", &Camera::depth);

    auto& sprite = reg.Register<SpriteRenderer>("SpriteRenderer");
    AddField(sprite, "sprite", &SpriteRenderer::sprite, &SpriteRenderer::set_sprite);
    AddField(sprite, "color", &SpriteRenderer::color, &SpriteRenderer::set_color);
    AddField(sprite, "flipX", &SpriteRenderer::flipX, &SpriteRenderer::set_flipX);
    AddField(sprite, "flipY", &SpriteRenderer::flipY, &SpriteRenderer::set_flipY);
    AddField(sprite, "sortingOrder", &Renderer::sortingOrder, &Renderer::set_sortingOrder);

    RegisterEngineAssetTypes();
    RegisterUiComponents();
}

}  // namespace platform
