// CDefaultSceneNodeFactory: the table of engine node kind names and their construction
// through the scene manager's node factories.
#include "CDefaultSceneNodeFactory.h"

#include <cstring>

#include "ICameraSceneNode.h"
#include "IDummyTransformationSceneNode.h"
#include "ILightSceneNode.h"
#include "IMeshSceneNode.h"
#include "ISceneManager.h"

namespace krx {
namespace scene {

namespace {
// Turns an engine node kind, given by number or by name, into a node made by the scene manager. A
// name is first resolved to its number through one table, and the numeric overload then does the
// construction, so both ways lead to the same node. The table also serves the listing by index and
// the lookups between number and name. It covers more kinds than the construction does: "terrain"
// has a name, yet asking for such a node gives null.
struct SNodeTypeName {
    u32 Type;
    const c8* Name;
};

// Each entry carries its own kind, so the order need not follow the enumeration; it only decides
// which index the listing methods give an entry.
constexpr SNodeTypeName nodeTypeNames[] = {
    {ESNT_CUBE, "cube"},
    {ESNT_SPHERE, "sphere"},
    {ESNT_TEXT, "text"},
    {ESNT_WATER_SURFACE, "waterSurface"},
    {ESNT_TERRAIN, "terrain"},
    {ESNT_SKY_BOX, "skyBox"},
    {ESNT_SHADOW_VOLUME, "shadowVolume"},
    {ESNT_OCT_TREE, "octTree"},
    {ESNT_MESH, "mesh"},
    {ESNT_LIGHT, "light"},
    {ESNT_EMPTY, "empty"},
    {ESNT_DUMMY_TRANSFORMATION, "dummyTransformation"},
    {ESNT_CAMERA, "camera"},
    {ESNT_BILLBOARD, "billBoard"},
    {ESNT_ANIMATED_MESH, "animatedMesh"},
    {ESNT_PARTICLE_SYSTEM, "particleSystem"},
    {ESNT_CAMERA_MAYA, "cameraMaya"},
    {ESNT_CAMERA_FPS, "cameraFPS"},
};
constexpr u32 nodeTypeCount = sizeof(nodeTypeNames) / sizeof(nodeTypeNames[0]);
} // namespace

ISceneNode* CDefaultSceneNodeFactory::addSceneNode(u32 type, ISceneNode* parent) {
    if (!Manager)
        return nullptr;
    // Without a parent the node goes under the scene root.
    if (!parent)
        parent = Manager->getRootSceneNode();

    // Kinds whose manager factory the player never uses (and which answer null there) are not
    // asked for.
    switch (type) {
    case ESNT_CUBE: return Manager->addCubeSceneNode(10.0f, parent);
    case ESNT_SPHERE: return Manager->addSphereSceneNode(5.0f, 16, parent);
    // No mesh is passed here; supplying one is left to the caller.
    case ESNT_MESH: return Manager->addMeshSceneNode(nullptr, parent, -1, core::vector3df(0, 0, 0),
                                                     core::vector3df(0, 0, 0), core::vector3df(1, 1, 1), true);
    case ESNT_LIGHT: return Manager->addLightSceneNode(parent);
    case ESNT_EMPTY: return Manager->addEmptySceneNode(parent);
    case ESNT_DUMMY_TRANSFORMATION: return Manager->addDummyTransformationSceneNode(parent);
    case ESNT_CAMERA: return Manager->addCameraSceneNode(parent);
    case ESNT_CAMERA_MAYA: return Manager->addCameraSceneNodeMaya(parent);
    case ESNT_CAMERA_FPS: return Manager->addCameraSceneNodeFPS(parent);
    case ESNT_SKY_BOX:
        return Manager->addSkyBoxSceneNode(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, parent);
    case ESNT_PARTICLE_SYSTEM: return Manager->addParticleSystemSceneNode(true, parent);
    default: return nullptr;
    }
}

ISceneNode* CDefaultSceneNodeFactory::addSceneNode(const c8* typeName, ISceneNode* parent) {
    // A null or unknown name becomes ESNT_UNKNOWN, which has no case in the switch, so the result
    // is null.
    return addSceneNode(getTypeFromName(typeName), parent);
}

u32 CDefaultSceneNodeFactory::getCreatableSceneNodeTypeCount() const { return nodeTypeCount; }

u32 CDefaultSceneNodeFactory::getCreatableSceneNodeType(u32 index) const {
    // The index is a position in the table, not a kind: index 0 gives ESNT_CUBE, whatever its
    // number is. Past the end the answer is ESNT_UNKNOWN.
    return index < nodeTypeCount ? nodeTypeNames[index].Type : static_cast<u32>(ESNT_UNKNOWN);
}

const c8* CDefaultSceneNodeFactory::getCreatableSceneNodeTypeName(u32 index) const {
    return index < nodeTypeCount ? nodeTypeNames[index].Name : nullptr;
}

// Searches by kind instead of indexing, since kinds are not table positions. A kind without an
// entry gives null.
const c8* CDefaultSceneNodeFactory::getTypeName(u32 type) const {
    for (const SNodeTypeName& entry : nodeTypeNames)
        if (entry.Type == type)
            return entry.Name;
    return nullptr;
}

u32 CDefaultSceneNodeFactory::getTypeFromName(const c8* name) const {
    if (!name)
        return ESNT_UNKNOWN;
    // The comparison is exact, including case: "skyBox" is found, "skybox" is not. Null was turned
    // away above because strcmp must not receive it.
    for (const SNodeTypeName& entry : nodeTypeNames)
        if (std::strcmp(entry.Name, name) == 0)
            return entry.Type;
    return ESNT_UNKNOWN;
}

} // namespace scene
} // namespace krx
