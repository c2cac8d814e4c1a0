// Octree triangle selector: build by splitting boxes at their centre, queries by box overlap.
#include "COctTreeTriangleSelector.h"

#include <cmath>

#include "ISceneNode.h"

namespace krx {
namespace scene {

namespace {

bool hasZeroExtent(const core::aabbox3df& box) { return box.MinEdge.equals(box.MaxEdge); }

// The box starts at a real corner because growing it from (0, 0, 0) would stretch the box of a
// distant mesh back to the origin. An empty list gives a point box, which hasZeroExtent catches in
// buildNode.
core::aabbox3df boundsOf(const std::vector<core::triangle3df>& triangles) {
    core::aabbox3df box(triangles.empty() ? core::vector3df(0, 0, 0) : triangles[0].pointA);
    for (const core::triangle3df& t : triangles) {
        box.addInternalPoint(t.pointA);
        box.addInternalPoint(t.pointB);
        box.addInternalPoint(t.pointC);
    }
    return box;
}

} // namespace

COctTreeTriangleSelector::COctTreeTriangleSelector(const IMesh* mesh, const ISceneNode* node, s32 minimalPolysPerNode)
    : CTriangleSelector(mesh, node), MinimalPolysPerNode(minimalPolysPerNode), Root(new SOctTreeNode()) {
    // The root gets a copy, since buildNode moves triangles down into children while the inherited
    // list stays whole.
    Root->Triangles = Triangles;
    buildNode(*Root);
}

COctTreeTriangleSelector::~COctTreeTriangleSelector() = default;

// Box is measured before any triangle moves down, so it covers the whole subtree and lets collect
// skip that subtree with one test. With a limit of 10, a node of 10 triangles stays whole and one
// of 11 is split.
void COctTreeTriangleSelector::buildNode(SOctTreeNode& node) const {
    node.Box = boundsOf(node.Triangles);
    if (hasZeroExtent(node.Box) || static_cast<s64>(node.Triangles.size()) <= MinimalPolysPerNode)
        return;

    const core::vector3df centre = node.Box.getCenter();
    core::vector3df corners[8];
    node.Box.getEdges(corners);

    for (u32 c = 0; c < 8; ++c) {
        // Centre and corner span one octant: for a parent from 0 to 8 on each axis, the corner (8,
        // 8, 8) gives the box from 4 to 8.
        core::aabbox3df childBox(centre);
        childBox.addInternalPoint(corners[c]);

        auto child = std::make_unique<SOctTreeNode>();
        std::vector<core::triangle3df> kept;
        kept.reserve(node.Triangles.size());
        for (const core::triangle3df& t : node.Triangles) {
            // A triangle crossing an octant border fits no child and stays at this level. One that
            // fits leaves the list at once, so no later octant can store it again.
            if (t.isTotalInsideBox(childBox))
                child->Triangles.push_back(t);
            else
                kept.push_back(t);
        }
        node.Triangles.swap(kept);
        if (!child->Triangles.empty()) {
            // Every child box is half its parent's box on each axis with extent, so the
            // recursion ends once the triangles no longer fit or the box has shrunk to a point.
            buildNode(*child);
            node.Children[c] = std::move(child);
        }
    }
    node.Triangles.shrink_to_fit();
}

// Takes over a node's whole list without testing single triangles, so answers are candidates that
// may lie outside the box.
void COctTreeTriangleSelector::collect(const SOctTreeNode& node, const core::aabbox3df& box, core::triangle3df* out,
                                       s32 capacity, s32& count, const core::matrix4& matrix) const {
    if (!node.Box.intersectsWithBox(box))
        return;
    if (count < capacity)
        count += writeTransformed(node.Triangles.data(), static_cast<s32>(node.Triangles.size()), out + count,
                                  capacity - count, matrix);
    for (const auto& child : node.Children)
        if (child)
            collect(*child, box, out, capacity, count, matrix);
}

void COctTreeTriangleSelector::getTrianglesInBox(core::triangle3df* out, s32 capacity, s32& outCount,
                                                 const core::aabbox3df& box, const core::matrix4* transform) const {
    outCount = 0;
    if (!out || capacity <= 0)
        return;
    // Node boxes are in the mesh's own space, so the world-space query box is moved there by the
    // inverse node transformation. Without a scene node the two spaces are taken as one.
    core::aabbox3df local = box;
    if (SceneNode) {
        core::matrix4 inverse;
        if (!SceneNode->getAbsoluteTransformation().computeInverse(inverse)) {
            // A node squashed flat has no local space to search in; hand out everything.
            getTriangles(out, capacity, outCount, transform);
            return;
        }
        inverse.transformBoxEx(local);
    }
    collect(*Root, local, out, capacity, outCount, worldTransform(transform));
}

void COctTreeTriangleSelector::getTrianglesNearLine(core::triangle3df* out, s32 capacity, s32& outCount,
                                                    const core::line3df& line, const core::matrix4* transform) const {
    // A line from (0, 0, 0) to (10, 10, 10) searches the whole cube between them, so the caller
    // still has to test the triangles against the line itself.
    core::aabbox3df box(line.start);
    box.addInternalPoint(line.end);
    getTrianglesInBox(out, capacity, outCount, box, transform);
}

u32 COctTreeTriangleSelector::countNodes(const SOctTreeNode& node) {
    u32 n = 1;
    for (const auto& child : node.Children)
        if (child)
            n += countNodes(*child);
    return n;
}

u32 COctTreeTriangleSelector::getOctTreeNodeCount() const { return countNodes(*Root); }

} // namespace scene
} // namespace krx
