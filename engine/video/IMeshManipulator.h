// IMeshManipulator: whole-mesh operations (flipping, vertex colours, copying, polygon counts).
// The driver hands one out through getMeshManipulator(); the implementation lives with the
// mesh classes of the scene layer, which installs it into the driver.
#pragma once

#include "IReferenceCounted.h"
#include "SColor.h"

namespace krx {
namespace scene {

class IMesh;
class IAnimatedMesh;
class SMesh;
class SAnimatedMesh;
enum E_ANIMATED_MESH_TYPE : s32;

class IMeshManipulator : public virtual IReferenceCounted {
public:
    // Swaps the second and third index of every triangle of every buffer.
    virtual void flipSurfaces(IMesh* mesh) const = 0;
    // Gives every vertex colour the alpha value, keeping red, green and blue.
    virtual void setVertexColorAlpha(IMesh* mesh, s32 alpha) const = 0;
    // Sets every vertex colour to color.
    virtual void setVertexColors(IMesh* mesh, video::SColor color) const = 0;
    // A deep copy (owned by the caller) of the buffers of known vertex formats; null for null.
    virtual SMesh* createMeshCopy(IMesh* mesh) const = 0;
    // Triangles of frame 0; 0 for null or a mesh without frames.
    virtual s32 getPolyCount(IAnimatedMesh* mesh) const = 0;
    // Sum of index count / 3 over the buffers; 0 for null.
    virtual s32 getPolyCount(IMesh* mesh) const = 0;
    // A new animated mesh (owned by the caller) holding mesh, of the given type.
    virtual IAnimatedMesh* createAnimatedMesh(IMesh* mesh, E_ANIMATED_MESH_TYPE type) const = 0;
};

} // namespace scene
} // namespace krx
