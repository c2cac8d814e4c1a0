// COrvelSkyBoxSceneNode: the document's sky box ("fsky"): a mesh node whose own mesh is a cube of
// six textured quads drawn around the active camera in the sky box pass, without depth test or
// depth writes. With an orthogonal camera it shows the face the camera looks at as a full-screen
// image instead. It uses the mesh node's payload.
#pragma once

#include "COrvelMeshSceneNode.h"

namespace krx {
namespace scene {

class COrvelSkyBoxSceneNode : public COrvelMeshSceneNode {
public:
    // Builds the cube as the node's own mesh.
    COrvelSkyBoxSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id = -1);

    // As the mesh node, then clamps texture layer 0 of every buffer material to the edge.
    void setOwnedMesh(IMesh* mesh) override;

    void registerForRendering() override;
    void render() override;
    u32 getType() const override { return ESNT_ORVEL_SKY_BOX; }
    ISceneNode* clone(ISceneNode* newParent = nullptr, ISceneManager* newManager = nullptr) override;

    // The common document set only, whatever the options.
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

    // The index of the face an orthogonal camera looking along direction shows (0 to 5).
    static u32 getFaceForDirection(const core::vector3df& direction);

    // The document kind "fsky".
    static SOrvelNodeKind getDocumentKind();
};

} // namespace scene
} // namespace krx
