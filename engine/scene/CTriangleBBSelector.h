// CTriangleBBSelector: the twelve triangles of a node's bounding box, rebuilt from the box on
// every query so that they follow a box that changes (two per face, wound outwards).
#pragma once

#include "CTriangleSelector.h"

namespace krx {
namespace scene {

class CTriangleBBSelector : public CTriangleSelector {
public:
    // node (not grabbed) supplies the box and the transformation; null gives no triangles.
    explicit CTriangleBBSelector(const ISceneNode* node);

    s32 getTriangleCount() const override { return SceneNode ? 12 : 0; }
    void getTriangles(core::triangle3df* out, s32 capacity, s32& outCount,
                      const core::matrix4* transform = nullptr) const override;
};

} // namespace scene
} // namespace krx
