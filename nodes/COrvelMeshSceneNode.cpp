// Document mesh node: materials by ownership and read-only mode, pass registration by material
// transparency, pass-filtered drawing, attributes, cloning and the document payload.
#include "COrvelMeshSceneNode.h"

#include "CMeshManipulator.h"
#include "COrvelDeserializer.h"
#include "COrvelMeshRecord.h"
#include "COrvelSerializer.h"
#include "COrvelTypeTable.h"
#include "IAttributes.h"
#include "IMesh.h"
#include "IMeshCache.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "SMesh.h"
#include "krxMaterialTransparency.h"

namespace krx {
namespace scene {

namespace {
// Bounds of a node that has no mesh yet; render and readFromDocument replace them.
const core::aabbox3df defaultBox(core::vector3df(-1, -1, -1), core::vector3df(1, 1, 1));

bool wantsEngineSet(const io::SAttributeReadWriteOptions* options) {
    return options && (options->Flags & io::EARWF_ENGINE_SET);
}
} // namespace

COrvelMeshSceneNode::COrvelMeshSceneNode(IMesh* mesh, ISceneNode* parent, ISceneManager* manager, s32 id,
                                         const core::vector3df& position, const core::vector3df& rotation,
                                         const core::vector3df& scale)
    : IMeshSceneNode(parent, manager, id, position, rotation, scale), Box(defaultBox) {
    // A null mesh is accepted: setMesh then does nothing, leaving the node without mesh or
    // materials. The document kind creates its nodes this way.
    setMesh(mesh);
}

// ---- mesh ------------------------------------------------------------------------------------

void COrvelMeshSceneNode::setMesh(IMesh* mesh) {
    // Null does not clear the present mesh; makeMeshOwned(false) does that.
    if (!mesh)
        return;
    // Takes a reference before the old mesh is let go. If the new mesh were kept alive only by the
    // old one, it would otherwise be gone before the loop below reads it.
    RefPtr<IMesh> keep = RefPtr<IMesh>::grab(mesh);
    Mesh = keep;
    Materials.setUsed(0);
    for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i) {
        const IMeshBuffer* buffer = mesh->getMeshBuffer(i);
        // A missing buffer still gets a default material, so that Materials[i] keeps belonging to
        // buffer i.
        Materials.push_back(buffer ? buffer->getMaterial() : video::SMaterial());
    }
}

void COrvelMeshSceneNode::setOwnedMesh(IMesh* mesh) {
    RefPtr<IMesh> keep = RefPtr<IMesh>::grab(mesh);
    // The node's own list is emptied because an owned mesh carries its materials in its buffers,
    // which is where getMaterial and getMaterialCount look first. Passing null clears both mesh
    // pointers.
    Materials.setUsed(0);
    OwnedMesh = keep;
    Mesh = keep;
}

void COrvelMeshSceneNode::makeMeshOwned(bool owned) {
    if (owned) {
        // Asking again for ownership keeps the owned mesh and its contents. Otherwise the node
        // starts with a new empty mesh; a shared mesh it had is dropped, not copied.
        if (OwnedMesh)
            return;
        // adopt takes over the reference that new created, so no extra release is needed; the two
        // members then add their own.
        RefPtr<IMesh> mesh = RefPtr<IMesh>::adopt(new SMesh());
        Mesh = mesh;
        OwnedMesh = mesh;
        Materials.setUsed(0);
    } else {
        Mesh = nullptr;
        OwnedMesh = nullptr;
    }
}

// True for a node just made by the document kind, which has no mesh. It turns false once
// setOwnedMesh has run, since those materials belong to the mesh buffers, so the answer can change
// while a document is loading.
bool COrvelMeshSceneNode::hasStoredMaterials() const { return !OwnedMesh && (!Mesh || ReadOnlyMaterials); }

// ---- materials -------------------------------------------------------------------------------

const video::SMaterial& COrvelMeshSceneNode::drawMaterial(u32 index) const {
    const IMeshBuffer* buffer = Mesh ? Mesh->getMeshBuffer(index) : nullptr;
    // The second condition covers a mesh with more buffers than the node has materials: with 3
    // buffers and 2 materials, buffer 2 is drawn with its own.
    if (buffer && (usesBufferMaterials() || index >= Materials.size()))
        return buffer->getMaterial();
    if (index < Materials.size())
        return Materials[index];
    // Static because a reference is returned and has to outlive the call.
    static const video::SMaterial fallback;
    return fallback;
}

video::SMaterial& COrvelMeshSceneNode::getMaterial(u32 index) {
    if (OwnedMesh) {
        // Returns the buffer's own material, so a change made through this reference changes the
        // owned mesh.
        if (IMeshBuffer* buffer = OwnedMesh->getMeshBuffer(index))
            return buffer->getMaterial();
        return ISceneNode::getMaterial(index);
    }
    if (ReadOnlyMaterials && Mesh && index < Mesh->getMeshBufferCount()) {
        if (const IMeshBuffer* buffer = Mesh->getMeshBuffer(index)) {
            // Hands out a copy so that writes do not reach the mesh. There is one copy per node:
            // the next call overwrites it, so a reference from an earlier index then shows the
            // later material.
            ReadOnlyMaterialCopy = buffer->getMaterial();
            return ReadOnlyMaterialCopy;
        }
    }
    if (index < Materials.size())
        return Materials[index];
    return ISceneNode::getMaterial(index);
}

u32 COrvelMeshSceneNode::getMaterialCount() const {
    // Follows the same order of cases as getMaterial, so that each index below the count refers to
    // the list getMaterial reads.
    if (OwnedMesh)
        return OwnedMesh->getMeshBufferCount();
    if (Mesh && ReadOnlyMaterials)
        return Mesh->getMeshBufferCount();
    return Materials.size();
}

const core::aabbox3df& COrvelMeshSceneNode::getBoundingBox() const { return Mesh ? Mesh->getBoundingBox() : Box; }

video::IVideoDriver* COrvelMeshSceneNode::getDriver() const {
    return SceneManager ? SceneManager->getVideoDriver() : nullptr;
}

// ---- passes -------------------------------------------------------------------------------------

void COrvelMeshSceneNode::registerForRendering() {
    if (!IsVisible)
        return;
    // Restarted at each registration and raised by render, so it counts the passes drawn since
    // then. A hidden node returns above and keeps its old count.
    PassCount = 0;
    if (SceneManager) {
        video::IVideoDriver* driver = getDriver();
        bool solid = false;
        bool transparent = false;
        if (usesBufferMaterials()) {
            // Stops early once both kinds are found, since further buffers cannot change the
            // result.
            for (u32 i = 0; i < Mesh->getMeshBufferCount() && !(solid && transparent); ++i) {
                const IMeshBuffer* buffer = Mesh->getMeshBuffer(i);
                if (!buffer)
                    continue;
                (isTransparentMaterial(driver, buffer->getMaterial()) ? transparent : solid) = true;
            }
        } else {
            for (u32 i = 0; i < Materials.size() && !(solid && transparent); ++i)
                (isTransparentMaterial(driver, Materials[i]) ? transparent : solid) = true;
        }
        // A mesh with both opaque and transparent materials is registered twice. render then draws
        // each buffer in just one of the two passes.
        if (solid)
            SceneManager->registerForPass(this, ESNRP_SOLID);
        if (transparent)
            SceneManager->registerForPass(this, ESNRP_TRANSPARENT);
    }
    ISceneNode::registerForRendering();
}

void COrvelMeshSceneNode::render() {
    video::IVideoDriver* driver = getDriver();
    if (!Mesh || !driver)
        return;
    const bool transparentPass = SceneManager->getCurrentPass() == ESNRP_TRANSPARENT;
    ++PassCount;
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    // Keeps the stored box in step with the mesh, because writeToDocument saves Box and
    // getBoundingBox falls back to it once the mesh is gone.
    Box = Mesh->getBoundingBox();
    for (u32 i = 0; i < Mesh->getMeshBufferCount(); ++i) {
        const IMeshBuffer* buffer = Mesh->getMeshBuffer(i);
        if (!buffer)
            continue;
        const video::SMaterial& material = drawMaterial(i);
        // Draws only the buffers that belong to the running pass. Without this, a mixed mesh would
        // draw its opaque parts again in the transparent pass and its blended parts in the solid
        // one.
        if (isTransparentMaterial(driver, material) != transparentPass)
            continue;
        driver->setMaterial(material);
        driver->drawMeshBuffer(buffer);
    }
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
}

// ---- copies --------------------------------------------------------------------------------------

void COrvelMeshSceneNode::copyMeshInto(COrvelMeshSceneNode* copy) const {
    copy->ReadOnlyMaterials = ReadOnlyMaterials;
    // Overwrites the list the copy's constructor took from the mesh, so material changes made on
    // this node carry over.
    copy->Materials = Materials;
    copy->Box = Box;
    // A shared mesh stays shared, as the constructor already gave it to the copy. Only an owned
    // mesh is duplicated, so that editing one node leaves the other alone.
    if (!OwnedMesh)
        return;
    IMeshManipulator* manipulator = SceneManager ? SceneManager->getMeshManipulator() : nullptr;
    // Declared outside the block below so that a manipulator made for lack of a scene manager
    // lives until the mesh has been copied.
    RefPtr<IMeshManipulator> local;
    if (!manipulator) {
        local.resetAdopt(createMeshManipulator());
        manipulator = local.get();
    }
    RefPtr<IMesh> meshCopy = RefPtr<IMesh>::adopt(manipulator->createMeshCopy(OwnedMesh.get()));
    // Also empties the material list copied above; the duplicated buffers bring their own
    // materials. The node takes its own reference, and meshCopy gives up the creation reference on
    // return.
    copy->setOwnedMesh(meshCopy.get());
}

ISceneNode* COrvelMeshSceneNode::clone(ISceneNode* newParent, ISceneManager* newManager) {
    ISceneManager* manager = newManager ? newManager : SceneManager;
    auto* copy = new COrvelMeshSceneNode(Mesh.get(), newParent, manager, ID, RelativeTranslation, RelativeRotation,
                                         RelativeScale);
    copy->copyMembersFrom(this, newManager);
    copy->OccludesLight = OccludesLight;
    copy->Collision = Collision;
    copy->ExtraFlag = ExtraFlag;
    copy->MeshTag = MeshTag;
    // Runs after construction because the constructor first attaches the source's mesh, even an
    // owned one; this step replaces that with a separate copy.
    copyMeshInto(copy);
    copy->copyFrom(*this);
    // With a parent the creation reference is released, because the parent keeps the node alive.
    // Without one the caller owns the returned node.
    if (newParent)
        copy->releaseReference();
    return copy;
}

// ---- attributes ------------------------------------------------------------------------------------

void COrvelMeshSceneNode::writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const {
    if (!out)
        return;
    if (wantsEngineSet(options)) {
        ISceneNode::writeAttributes(out, options);
        const c8* meshName = nullptr;
        if (Mesh && SceneManager && SceneManager->getMeshCache())
            meshName = SceneManager->getMeshCache()->getMeshName(Mesh.get());
        // A mesh that is absent, or has no name in the cache, is written as an empty string
        // instead of a null pointer.
        out->addString("Mesh", meshName ? meshName : "");
        out->addBool("ReadOnlyMaterials", ReadOnlyMaterials);
        return;
    }
    writeDocumentAttributes(out);
    out->addBool("Collision", Collision);
    out->addBool("OccludesLight", OccludesLight);
}

void COrvelMeshSceneNode::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) {
    if (!in)
        return;
    if (wantsEngineSet(options)) {
        ISceneNode::readAttributes(in, options);
        return;
    }
    Collision = in->getAsBool("Collision");
    OccludesLight = in->getAsBool("OccludesLight");
    readDocumentAttributes(in);
}

// ---- document --------------------------------------------------------------------------------------

void COrvelMeshSceneNode::writeToDocument(COrvelSerializer* writer) {
    if (!writer)
        return;
    // The box and four flags form a fixed head that is always present. The chunks after it are
    // optional and identified by id, so readFromDocument accepts them in any order.
    writer->writeBox(Box);
    writer->writeBool(ReadOnlyMaterials);
    writer->writeBool(ExtraFlag);
    writer->writeBool(Collision);
    writer->writeBool(OccludesLight);
    if (!MeshTag.empty()) {
        writer->beginChunk(EOC_MESH_FILE_NAME);
        writer->writeString(MeshTag);
        writer->endChunk(EOC_MESH_FILE_NAME);
    }
    if (OwnedMesh) {
        writer->beginChunk(EOC_MESH);
        COrvelMeshRecord::writeMesh(writer, OwnedMesh.get());
        writer->endChunk(EOC_MESH);
    }
}

void COrvelMeshSceneNode::readFromDocument(COrvelDeserializer* reader) {
    if (!reader)
        return;
    // Remembered before any nested header is read, because getChunkEnd is asked again below for
    // the nested chunk's own end.
    const long end = reader->getChunkEnd();
    Box = reader->readBox();
    ReadOnlyMaterials = reader->readBool();
    ExtraFlag = reader->readBool();
    Collision = reader->readBool();
    OccludesLight = reader->readBool();
    // Ends at the node's own chunk, so data of the next node is not consumed, or at the end of the
    // stream if that comes first.
    while (!reader->isAtEnd() && reader->getPos() < end) {
        const u16 id = reader->readChunkHeader();
        const long chunkEnd = reader->getChunkEnd();
        if (id == EOC_MESH) {
            RefPtr<IMesh> mesh = RefPtr<IMesh>::adopt(COrvelMeshRecord::readMesh(reader, getDriver()));
            // A mesh that could not be read leaves the node's present mesh untouched. adopt holds
            // the reader's reference and drops it at the end of the block, after the node has
            // taken its own.
            if (mesh)
                setOwnedMesh(mesh.get());
        } else if (id == EOC_MESH_FILE_NAME) {
            reader->readString(MeshTag);
        }
        // Moves to the end of the chunk however much of it was read. This skips unknown ids and
        // unread trailing data, and keeps the next header aligned.
        reader->seek(chunkEnd);
    }
}

SOrvelNodeKind COrvelMeshSceneNode::getDocumentKind() {
    SOrvelNodeKind kind;
    kind.Type = ESNT_ORVEL_MESH;
    kind.ClassName = "COrvelMeshSceneNode";
    kind.Create = [](ISceneNode* parent, ISceneManager* manager, s32 id, const core::vector3df& position) -> ISceneNode* {
        return new COrvelMeshSceneNode(nullptr, parent, manager, id, position);
    };
    // Works together with HasStoredMaterials below, which is asked per node because the answer
    // depends on its mesh and its read-only mode.
    kind.Materials = EOrvelMaterialStore::WhenStored;
    kind.HasStoredMaterials = [](ISceneNode* node) {
        auto* mesh = dynamic_cast<COrvelMeshSceneNode*>(node);
        return mesh && mesh->hasStoredMaterials();
    };
    kind.ReadMetadata = [](ISceneNode* node, COrvelDeserializer* reader) {
        // The cast gives null for a node of another type, and the metadata is then not read here.
        if (auto* mesh = dynamic_cast<COrvelMeshSceneNode*>(node))
            mesh->readMetaData(reader, mesh->getDriver());
    };
    kind.WriteMetadata = [](ISceneNode* node, COrvelSerializer* writer) {
        auto* mesh = dynamic_cast<COrvelMeshSceneNode*>(node);
        // A node without entries writes nothing.
        if (mesh && mesh->getMetaDataEntryCount() > 0)
            mesh->writeMetaData(writer);
    };
    return kind;
}

} // namespace scene
} // namespace krx
