// CMeshManipulator: whole-mesh operations on meshes made of CMeshBuffer buffers. It holds no
// state; the device installs one into the video driver, which hands it out.
#pragma once

#include "IMeshManipulator.h"

namespace krx {
namespace scene {

class CMeshManipulator : public IMeshManipulator {
public:
    void flipSurfaces(IMesh* mesh) const override;
    void setVertexColorAlpha(IMesh* mesh, s32 alpha) const override;
    void setVertexColors(IMesh* mesh, video::SColor color) const override;
    SMesh* createMeshCopy(IMesh* mesh) const override;
    s32 getPolyCount(IAnimatedMesh* mesh) const override;
    s32 getPolyCount(IMesh* mesh) const override;
    IAnimatedMesh* createAnimatedMesh(IMesh* mesh, E_ANIMATED_MESH_TYPE type) const override;
};

// A new mesh manipulator, owned by the caller.
IMeshManipulator* createMeshManipulator();

} // namespace scene
} // namespace krx
