// IAnimatedMesh: a mesh with one frame mesh per animation frame and a mesh type.
#pragma once

#include "IMesh.h"

namespace krx {
namespace scene {

enum E_ANIMATED_MESH_TYPE : s32 {
    EAMT_UNKNOWN = 0,
    EAMT_MD2 = 1,
    EAMT_MD3 = 2,
    EAMT_OBJ = 3,
    EAMT_BSP = 4,
    EAMT_3DS = 5,
    EAMT_MY3D = 6,
    EAMT_LMTS = 7,
    EAMT_CSM = 8,
    EAMT_OCT = 9,
    EAMT_SKINNED = 10
};

class IAnimatedMesh : public IMesh {
public:
    virtual u32 getFrameCount() const = 0;
    // The mesh of frame (below the frame count), or null.
    virtual IMesh* getMesh(s32 frame, s32 detailLevel = 255, s32 startFrameLoop = -1, s32 endFrameLoop = -1) = 0;
    virtual E_ANIMATED_MESH_TYPE getMeshType() const = 0;
};

} // namespace scene
} // namespace krx
