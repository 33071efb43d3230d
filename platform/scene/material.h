#pragma once
// What a renderer wears: a colour (multiplied with the renderer's own) and an optional
// texture. Materials are shared between renderers; a renderer that changes its material's
// colour gets a copy of its own first.

#include <memory>
#include <string>

#include "core/math.h"
#include "core/texture.h"

namespace platform {

struct Material {
    std::string name = "Default";
    Color color = Color::White();
    TexturePtr mainTexture;
};

using MaterialPtr = std::shared_ptr<Material>;

// The one default material for sprites, shared by every renderer that has no other.
MaterialPtr DefaultSpriteMaterial();

}  // namespace platform
