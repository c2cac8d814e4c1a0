// Plain triangle selector: a copy of a mesh's triangles in node-local space.
#include "CTriangleSelector.h"

#include <algorithm>

#include "IMesh.h"
#include "IMeshBuffer.h"
#include "ISceneNode.h"

namespace krx {
namespace scene {

// Flattens indexed mesh buffers into a plain triangle list and hands it out through a matrix built
// anew for each query. The stored points stay in local space, so a node that moves needs no
// rebuild. The box and line queries forward to getTriangles, which passes the list and the
// combined matrix to writeTransformed. That function limits the output to the caller's capacity
// and reports how many triangles it wrote.
void collectMeshTriangles(const IMesh* mesh, std::vector<core::triangle3df>& out) {
    if (!mesh)
        return;
    size_t total = 0;
    for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
        if (const IMeshBuffer* buffer = mesh->getMeshBuffer(b))
            total += buffer->getIndexCount() / 3;
    out.reserve(out.size() + total);

    for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b) {
        const IMeshBuffer* buffer = mesh->getMeshBuffer(b);
        if (!buffer)
            continue;
        const u16* indices = buffer->getIndices();
        const u32 vertexCount = buffer->getVertexCount();
        // Rounds down to whole triples, so 8 indices are read as 6 and the loop never reads past
        // the end.
        const u32 indexCount = buffer->getIndexCount() / 3 * 3;
        for (u32 i = 0; i < indexCount; i += 3) {
            // An index beyond the vertices cannot name a point; such a triangle is left out.
            if (indices[i] >= vertexCount || indices[i + 1] >= vertexCount || indices[i + 2] >= vertexCount)
                continue;
            out.emplace_back(buffer->getPosition(indices[i]), buffer->getPosition(indices[i + 1]),
                             buffer->getPosition(indices[i + 2]));
        }
    }
}

CTriangleSelector::CTriangleSelector(const IMesh* mesh, const ISceneNode* node) : SceneNode(node) {
    collectMeshTriangles(mesh, Triangles);
}

CTriangleSelector::CTriangleSelector(const ISceneNode* node) : SceneNode(node) {}

s32 CTriangleSelector::getTriangleCount() const { return static_cast<s32>(Triangles.size()); }

core::matrix4 CTriangleSelector::worldTransform(const core::matrix4* transform) const {
    core::matrix4 matrix;
    if (transform)
        matrix = *transform;
    if (SceneNode)
        matrix *= SceneNode->getAbsoluteTransformation();
    return matrix;
}

// Returns the number written, not the number available: 12 triangles with a capacity of 5 give the
// first 5. A null out or a capacity of zero or less gives 0.
s32 CTriangleSelector::writeTransformed(const core::triangle3df* triangles, s32 count, core::triangle3df* out,
                                        s32 capacity, const core::matrix4& matrix) {
    if (!out || capacity <= 0 || count <= 0)
        return 0;
    const s32 n = std::min(capacity, count);
    const bool identity = matrix.isIdentityMatrix();
    for (s32 i = 0; i < n; ++i) {
        if (identity) {
            out[i] = triangles[i];
        } else {
            out[i].pointA = matrix.transformPoint(triangles[i].pointA);
            out[i].pointB = matrix.transformPoint(triangles[i].pointB);
            out[i].pointC = matrix.transformPoint(triangles[i].pointC);
        }
    }
    return n;
}

// getTriangleCount is virtual but is paired here with Triangles.data(), so a subclass that counts
// triangles held elsewhere must override this method too, as CTriangleBBSelector does.
void CTriangleSelector::getTriangles(core::triangle3df* out, s32 capacity, s32& outCount,
                                     const core::matrix4* transform) const {
    outCount = writeTransformed(Triangles.data(), getTriangleCount(), out, capacity, worldTransform(transform));
}

// The box is ignored, so callers can receive triangles outside it. The virtual call lets a
// subclass that overrides only getTriangles answer this query as well.
void CTriangleSelector::getTrianglesInBox(core::triangle3df* out, s32 capacity, s32& outCount,
                                          const core::aabbox3df& /*box*/, const core::matrix4* transform) const {
    getTriangles(out, capacity, outCount, transform);
}

void CTriangleSelector::getTrianglesNearLine(core::triangle3df* out, s32 capacity, s32& outCount,
                                             const core::line3df& /*line*/, const core::matrix4* transform) const {
    getTriangles(out, capacity, outCount, transform);
}

} // namespace scene
} // namespace krx
