// CMeshSceneNode: registration by material transparency and pass-filtered drawing of a mesh.
#include "CMeshSceneNode.h"

#include "IMesh.h"
#include "IMeshCache.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "krxMaterialTransparency.h"

namespace krx {
namespace scene {

namespace {
// Draws a mesh in up to two passes, splitting its buffers by material transparency. setMesh fills
// the node's own material list, drawMaterial decides for each buffer between that list and the
// buffer's material, and both registration and render rely on that choice. Registration resets the
// pass counter and queues the passes needed; render then runs once for each of them, drawing the
// matching buffers. The node holds one reference to its mesh, taken in setMesh and dropped in the
// destructor.
const core::aabbox3df defaultBox(core::vector3df(-1, -1, -1), core::vector3df(1, 1, 1));
constexpr video::SColor bufferBoxColor(0xFFBE8080);
} // namespace

CMeshSceneNode::CMeshSceneNode(IMesh* mesh, ISceneNode* parent, ISceneManager* manager, s32 id,
                               const core::vector3df& position, const core::vector3df& rotation,
                               const core::vector3df& scale)
    : IMeshSceneNode(parent, manager, id, position, rotation, scale), Box(defaultBox) {
    // With a null mesh this does nothing, and the node keeps the default box and an empty material
    // list.
    setMesh(mesh);
}

CMeshSceneNode::~CMeshSceneNode() {
    if (Mesh)
        Mesh->releaseReference();
}

void CMeshSceneNode::setMesh(IMesh* mesh) {
    // Null is ignored, so a node that has a mesh cannot be emptied this way.
    if (!mesh)
        return;
    // Taken before the old reference is released: setting the current mesh again while the node is
    // its only holder would otherwise destroy it.
    mesh->addReference();
    if (Mesh)
        Mesh->releaseReference();
    Mesh = mesh;
    // The list is rebuilt from the new mesh, so earlier changes to the node's materials are lost.
    Materials.setUsed(0);
    for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i) {
        const IMeshBuffer* buffer = mesh->getMeshBuffer(i);
        // A missing buffer still gets a default entry, which keeps material i paired with buffer
        // i.
        Materials.push_back(buffer ? buffer->getMaterial() : video::SMaterial());
    }
}

const video::SMaterial& CMeshSceneNode::drawMaterial(u32 index) const {
    const IMeshBuffer* buffer = Mesh ? Mesh->getMeshBuffer(index) : nullptr;
    // Also covers a mesh that gained buffers after setMesh: with two stored materials, buffer 2 is
    // drawn with its own.
    if (buffer && (ReadOnlyMaterials || index >= Materials.size()))
        return buffer->getMaterial();
    if (index < Materials.size())
        return Materials[index];
    static const video::SMaterial fallback;
    return fallback;
}

void CMeshSceneNode::registerForRendering() {
    PassCount = 0;
    if (IsVisible && Mesh && SceneManager) {
        video::IVideoDriver* driver = SceneManager->getVideoDriver();
        bool solid = false;
        bool transparent = false;
        const u32 count = Mesh->getMeshBufferCount();
        // Stops as soon as both kinds have been found, since further buffers cannot change the
        // result.
        for (u32 i = 0; i < count && !(solid && transparent); ++i) {
            if (!Mesh->getMeshBuffer(i))
                continue;
            if (isTransparentMaterial(driver, drawMaterial(i)))
                transparent = true;
            else
                solid = true;
        }
        if (solid)
            SceneManager->registerForPass(this, ESNRP_SOLID);
        if (transparent)
            SceneManager->registerForPass(this, ESNRP_TRANSPARENT);
    }
    // Runs even when the node is hidden or has no mesh.
    ISceneNode::registerForRendering();
}

void CMeshSceneNode::render() {
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!Mesh || !driver)
        return;

    const bool transparentPass = SceneManager->getCurrentPass() == ESNRP_TRANSPARENT;
    // Counts the render calls since the last registration; the debug drawing below depends on it.
    ++PassCount;
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    Box = Mesh->getBoundingBox();

    for (u32 i = 0; i < Mesh->getMeshBufferCount(); ++i) {
        const IMeshBuffer* buffer = Mesh->getMeshBuffer(i);
        if (!buffer)
            continue;
        const video::SMaterial& material = drawMaterial(i);
        // The same test as in registerForRendering, so a mesh with both kinds has each buffer
        // drawn in just one of its two passes.
        if (isTransparentMaterial(driver, material) != transparentPass)
            continue;
        driver->setMaterial(material);
        driver->drawMeshBuffer(buffer);
    }

    // Debug boxes once per frame, on the first pass the node is drawn in.
    if (PassCount != 1 || !(DebugDataVisible & (EDS_BBOX | EDS_BBOX_BUFFERS)))
        return;
    video::SMaterial debugMaterial;
    debugMaterial.Lighting = false;
    driver->setMaterial(debugMaterial);
    if (DebugDataVisible & EDS_BBOX)
        driver->draw3DBox(Box, video::SColor(255, 255, 255, 255));
    if (DebugDataVisible & EDS_BBOX_BUFFERS)
        for (u32 i = 0; i < Mesh->getMeshBufferCount(); ++i)
            if (const IMeshBuffer* buffer = Mesh->getMeshBuffer(i))
                driver->draw3DBox(buffer->getBoundingBox(), bufferBoxColor);
}

const core::aabbox3df& CMeshSceneNode::getBoundingBox() const { return Mesh ? Mesh->getBoundingBox() : Box; }

video::SMaterial& CMeshSceneNode::getMaterial(u32 index) {
    if (ReadOnlyMaterials && Mesh && index < Mesh->getMeshBufferCount()) {
        if (const IMeshBuffer* buffer = Mesh->getMeshBuffer(index)) {
            // All read-only requests share this one member, so a second call overwrites what an
            // earlier reference shows.
            ReadOnlyMaterialCopy = buffer->getMaterial();
            return ReadOnlyMaterialCopy;
        }
    }
    if (index < Materials.size())
        return Materials[index];
    return ISceneNode::getMaterial(index);
}

u32 CMeshSceneNode::getMaterialCount() const {
    if (ReadOnlyMaterials && Mesh)
        return Mesh->getMeshBufferCount();
    return Materials.size();
}

ISceneNode* CMeshSceneNode::clone(ISceneNode* newParent, ISceneManager* newManager) {
    ISceneManager* manager = newManager ? newManager : SceneManager;
    // The mesh is shared, not duplicated: the constructor's setMesh adds the copy's own reference.
    auto* copy = new CMeshSceneNode(Mesh, newParent, manager, ID, RelativeTranslation, RelativeRotation,
                                    RelativeScale);
    copy->copyMembersFrom(this, newManager);
    copy->ReadOnlyMaterials = ReadOnlyMaterials;
    // Replaces the materials that setMesh took from the buffers, so changes made on this node
    // carry over.
    copy->Materials = Materials;
    copy->Box = Box;
    if (newParent)
        copy->releaseReference();
    return copy;
}

void CMeshSceneNode::writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const {
    if (!out)
        return;
    ISceneNode::writeAttributes(out, options);
    const c8* meshName = nullptr;
    if (Mesh && SceneManager && SceneManager->getMeshCache())
        meshName = SceneManager->getMeshCache()->getMeshName(Mesh);
    // A mesh that is not in the cache is written as an empty string.
    out->addString("Mesh", meshName ? meshName : "");
    out->addBool("ReadOnlyMaterials", ReadOnlyMaterials);
}

void CMeshSceneNode::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) {
    if (!in)
        return;
    // A missing attribute keeps the current setting. It is read before the base set, so any
    // material access made there through getMaterial already follows the new mode.
    if (in->existsAttribute("ReadOnlyMaterials"))
        ReadOnlyMaterials = in->getAsBool("ReadOnlyMaterials");
    ISceneNode::readAttributes(in, options);
}

} // namespace scene
} // namespace krx
