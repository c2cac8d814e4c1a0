// Bounding-box triangle selector: two triangles per face of the node's local box.
#include "CTriangleBBSelector.h"

#include "ISceneNode.h"

namespace krx {
namespace scene {

namespace {

// The twelve triangles of box; every normal (B - A) x (C - A) points out of the box.
void boxTriangles(const core::aabbox3df& box, core::triangle3df* out) {
    const core::vector3df& mn = box.MinEdge;
    const core::vector3df& mx = box.MaxEdge;
    u32 n = 0;
    for (u32 axis = 0; axis < 3; ++axis) {
        for (u32 side = 0; side < 2; ++side) {
            // The face's four corners in order around it: u and v run over the other two axes.
            core::vector3df quad[4];
            for (u32 k = 0; k < 4; ++k) {
                const bool u = (k == 1 || k == 2);
                const bool v = (k >= 2);
                f32 c[3];
                const f32 lo[3] = {mn.X, mn.Y, mn.Z};
                const f32 hi[3] = {mx.X, mx.Y, mx.Z};
                c[axis] = side ? hi[axis] : lo[axis];
                c[(axis + 1) % 3] = u ? hi[(axis + 1) % 3] : lo[(axis + 1) % 3];
                c[(axis + 2) % 3] = v ? hi[(axis + 2) % 3] : lo[(axis + 2) % 3];
                quad[k].set(c[0], c[1], c[2]);
            }
            core::vector3df outward(0, 0, 0);
            const f32 sign = side ? 1.0f : -1.0f;
            if (axis == 0) outward.X = sign;
            else if (axis == 1) outward.Y = sign;
            else outward.Z = sign;

            core::triangle3df first(quad[0], quad[1], quad[2]);
            core::triangle3df second(quad[0], quad[2], quad[3]);
            // The corner order above turns one way or the other depending on the axis.
            if ((quad[1] - quad[0]).crossProduct(quad[2] - quad[0]).dotProduct(outward) < 0.0f) {
                first.set(quad[0], quad[2], quad[1]);
                second.set(quad[0], quad[3], quad[2]);
            }
            out[n++] = first;
            out[n++] = second;
        }
    }
}

} // namespace

CTriangleBBSelector::CTriangleBBSelector(const ISceneNode* node) : CTriangleSelector(node) {}

void CTriangleBBSelector::getTriangles(core::triangle3df* out, s32 capacity, s32& outCount,
                                       const core::matrix4* transform) const {
    outCount = 0;
    if (!SceneNode)
        return;
    core::triangle3df triangles[12];
    boxTriangles(SceneNode->getBoundingBox(), triangles);
    outCount = writeTransformed(triangles, 12, out, capacity, worldTransform(transform));
}

} // namespace scene
} // namespace krx
