// IMaterialRenderer: sets the rendering-API state for one material type. Drivers keep a table
// of them indexed by SMaterial::MaterialType.
#pragma once

#include "IReferenceCounted.h"
#include "S3DVertex.h"
#include "SMaterial.h"

namespace krx {
namespace video {

class IMaterialRendererServices;

class IMaterialRenderer : public virtual IReferenceCounted {
public:
    // Sets the API state for material, knowing the previous one.
    virtual void applyMaterial(const SMaterial& /*material*/, const SMaterial& /*lastMaterial*/,
                               bool /*resetAllRenderstates*/, IMaterialRendererServices* /*services*/) {}
    // Called before each draw; false skips the draw.
    virtual bool prepareDraw(IMaterialRendererServices* /*services*/, E_VERTEX_TYPE /*vertexType*/) { return true; }
    // Undoes what applyMaterial enabled.
    virtual void unapplyMaterial() {}
    // Transparent materials are drawn in a later pass.
    virtual bool isTransparent() const { return false; }
    // 0 when fully supported by the driver.
    virtual s32 getRenderCapability() const { return 0; }
};

} // namespace video
} // namespace krx
