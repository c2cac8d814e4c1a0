// COctTreeTriangleSelector: a mesh's triangles sorted into an octree, so that box and line
// queries only visit the octree nodes whose boxes meet the query.
#pragma once

#include <array>
#include <memory>

#include "CTriangleSelector.h"

namespace krx {
namespace scene {

class COctTreeTriangleSelector : public CTriangleSelector {
public:
    // Collects mesh's triangles like the plain selector and builds the octree; an octree node
    // holding no more than minimalPolysPerNode triangles is not split further.
    COctTreeTriangleSelector(const IMesh* mesh, const ISceneNode* node, s32 minimalPolysPerNode);
    ~COctTreeTriangleSelector() override;

    // Triangles of the octree nodes whose boxes meet box (box in world space).
    void getTrianglesInBox(core::triangle3df* out, s32 capacity, s32& outCount, const core::aabbox3df& box,
                           const core::matrix4* transform = nullptr) const override;
    // As getTrianglesInBox with the box spanned by the line's end points.
    void getTrianglesNearLine(core::triangle3df* out, s32 capacity, s32& outCount, const core::line3df& line,
                              const core::matrix4* transform = nullptr) const override;

    // Number of octree nodes (for tests and statistics).
    u32 getOctTreeNodeCount() const;

private:
    struct SOctTreeNode {
        core::aabbox3df Box;
        std::vector<core::triangle3df> Triangles;
        std::array<std::unique_ptr<SOctTreeNode>, 8> Children;
    };

    void buildNode(SOctTreeNode& node) const;
    void collect(const SOctTreeNode& node, const core::aabbox3df& box, core::triangle3df* out, s32 capacity,
                 s32& count, const core::matrix4& matrix) const;
    static u32 countNodes(const SOctTreeNode& node);

    s32 MinimalPolysPerNode;
    std::unique_ptr<SOctTreeNode> Root;
};

} // namespace scene
} // namespace krx
