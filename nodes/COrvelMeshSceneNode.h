// COrvelMeshSceneNode: the document's static geometry ("fmsh"). It draws a mesh, normally owned
// and stored in its own record, with the buffers' materials or its own copies of them, in the
// solid and transparent passes; it says whether its geometry takes part in the scene's collision
// world, and carries editor metadata. Its payload: box, four flags, then optional mesh file name
// and mesh chunks.
#pragma once

#include "COrvelMetaDataContainer.h"
#include "IMeshSceneNode.h"
#include "IOrvelSerializationSupport.h"
#include "RefPtr.h"
#include "krxArray.h"
#include "krxString.h"

namespace krx {
namespace scene {

struct SOrvelNodeKind;

class COrvelMeshSceneNode : public IMeshSceneNode, public IOrvelSerializationSupport, public COrvelMetaDataContainer {
public:
    COrvelMeshSceneNode(IMesh* mesh, ISceneNode* parent, ISceneManager* manager, s32 id = -1,
                        const core::vector3df& position = core::vector3df(0, 0, 0),
                        const core::vector3df& rotation = core::vector3df(0, 0, 0),
                        const core::vector3df& scale = core::vector3df(1, 1, 1));

    // ---- mesh ----------------------------------------------------------------------------
    // Shares mesh (null is ignored) and copies its buffers' materials into the node's own.
    void setMesh(IMesh* mesh) override;
    IMesh* getMesh() override { return Mesh.get(); }
    // Makes mesh the node's own (null: no mesh at all); the node's material copies are dropped.
    virtual void setOwnedMesh(IMesh* mesh);
    IMesh* getOwnedMesh() const { return OwnedMesh.get(); }
    // true: gives the node an empty mesh of its own unless it owns one already;
    // false: drops the mesh.
    void makeMeshOwned(bool owned);

    void setReadOnlyMaterials(bool readonly) override { ReadOnlyMaterials = readonly; }
    bool isReadOnlyMaterials() const override { return ReadOnlyMaterials; }
    // True when the record stores the node's materials: no owned mesh, and no mesh at all or
    // read-only materials.
    bool hasStoredMaterials() const;

    // ---- flags and tag ---------------------------------------------------------------------
    bool getCollision() const { return Collision; }
    void setCollision(bool collision) { Collision = collision; }
    bool getOccludesLight() const { return OccludesLight; }
    void setOccludesLight(bool occludes) { OccludesLight = occludes; }
    bool getExtraFlag() const { return ExtraFlag; }
    void setExtraFlag(bool flag) { ExtraFlag = flag; }
    const core::stringc& getMeshTag() const { return MeshTag; }
    void setMeshTag(const core::stringc& tag) { MeshTag = tag; }
    // Render calls since the last registration.
    s32 getPassCount() const { return PassCount; }

    // ---- node ----------------------------------------------------------------------------------
    void registerForRendering() override;
    void render() override;
    // The mesh's box, or the stored box without a mesh.
    const core::aabbox3df& getBoundingBox() const override;
    // Sets the box reported without a mesh.
    void setBoundingBox(const core::aabbox3df& box) { Box = box; }
    // Owned mesh: buffer i's material. Read-only materials: a scratch copy of buffer i's
    // material (changes are lost). Otherwise the node's own copy. Out of range: the base's.
    video::SMaterial& getMaterial(u32 index) override;
    u32 getMaterialCount() const override;
    u32 getType() const override { return ESNT_ORVEL_MESH; }
    ISceneNode* clone(ISceneNode* newParent = nullptr, ISceneManager* newManager = nullptr) override;

    // Document set: the common set, "Collision", "OccludesLight". Engine set: the engine node
    // set, "Mesh" and "ReadOnlyMaterials" (reading takes only the engine node set).
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

    // ---- document ------------------------------------------------------------------------
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;

    // The document kind "fmsh": creation, materials only when stored, metadata.
    static SOrvelNodeKind getDocumentKind();

protected:
    // True when the buffers' own materials are used rather than the node's copies.
    bool usesBufferMaterials() const { return (ReadOnlyMaterials && Mesh) || OwnedMesh; }
    // The material buffer index is drawn with.
    const video::SMaterial& drawMaterial(u32 index) const;
    // Clone helper: copies materials, box and the owned mesh (deep) into copy.
    void copyMeshInto(COrvelMeshSceneNode* copy) const;
    video::IVideoDriver* getDriver() const;

    core::array<video::SMaterial> Materials;
    core::aabbox3df Box;
    video::SMaterial ReadOnlyMaterialCopy;
    RefPtr<IMesh> Mesh;
    RefPtr<IMesh> OwnedMesh;
    s32 PassCount = 0;
    core::stringc MeshTag;
    bool ReadOnlyMaterials = false;
    bool OccludesLight = true;
    bool Collision = true;
    bool ExtraFlag = true;
};

} // namespace scene
} // namespace krx
