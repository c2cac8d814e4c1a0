// CTriangleSelector: the triangles of a mesh, kept in the node's local space and handed out
// in world space through the node's absolute transformation. Every query returns all of them.
#pragma once

#include <vector>

#include "ITriangleSelector.h"

namespace krx {
namespace scene {

class IMesh;
class ISceneNode;

class CTriangleSelector : public ITriangleSelector {
public:
    // One triangle per index triple of every mesh buffer of mesh (may be null). node (not
    // grabbed, may be null) places the triangles in the world.
    CTriangleSelector(const IMesh* mesh, const ISceneNode* node);

    s32 getTriangleCount() const override;
    void getTrianglesNearLine(core::triangle3df* out, s32 capacity, s32& outCount, const core::line3df& line,
                              const core::matrix4* transform = nullptr) const override;
    void getTrianglesInBox(core::triangle3df* out, s32 capacity, s32& outCount, const core::aabbox3df& box,
                           const core::matrix4* transform = nullptr) const override;
    void getTriangles(core::triangle3df* out, s32 capacity, s32& outCount,
                      const core::matrix4* transform = nullptr) const override;

protected:
    // An empty selector for node; subclasses fill Triangles themselves.
    explicit CTriangleSelector(const ISceneNode* node);

    // transform × the node's absolute transformation (either part may be missing).
    core::matrix4 worldTransform(const core::matrix4* transform) const;
    // Copies triangles[0..count) into out, capped by capacity, each point through matrix.
    static s32 writeTransformed(const core::triangle3df* triangles, s32 count, core::triangle3df* out, s32 capacity,
                                const core::matrix4& matrix);

    const ISceneNode* SceneNode;
    std::vector<core::triangle3df> Triangles;
};

// Appends every triangle of mesh (one per index triple of each buffer) to out.
void collectMeshTriangles(const IMesh* mesh, std::vector<core::triangle3df>& out);

} // namespace scene
} // namespace krx
