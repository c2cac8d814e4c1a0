// Whether a material is drawn in the transparent pass: its material type's renderer in the
// driver reports transparency. Unknown types and a missing driver count as solid.
#pragma once

#include "IMaterialRenderer.h"
#include "IVideoDriver.h"
#include "SMaterial.h"

namespace krx {
namespace scene {

inline bool isTransparentMaterial(video::IVideoDriver* driver, const video::SMaterial& material) {
    if (!driver || material.MaterialType < 0)
        return false;
    const video::IMaterialRenderer* renderer = driver->getMaterialRenderer(static_cast<u32>(material.MaterialType));
    return renderer && renderer->isTransparent();
}

} // namespace scene
} // namespace krx
