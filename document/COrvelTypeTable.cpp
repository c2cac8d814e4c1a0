// The node kind and behaviour type registry, and the document's fixed tables of class names
// and material rules.
#include "COrvelTypeTable.h"

#include <algorithm>

#include "ESceneNodeTypes.h"

namespace krx {
namespace scene {

// The entry arrives by value, so it can be adjusted and moved into the table without touching the
// caller's copy. Pointers from findNodeKind point into this vector, so a later registration can
// overwrite or relocate what they refer to.
void COrvelTypeTable::registerNodeKind(SOrvelNodeKind kind) {
    if (!kind.Create)
        return;
    // Resolving the rule here means a registered entry never holds ByType: a light ends up with
    // None, a mesh with WhenStored. A kind that chose its own rule keeps it.
    if (kind.Materials == EOrvelMaterialStore::ByType)
        kind.Materials = getDocumentMaterialStore(kind.Type);
    for (SOrvelNodeKind& existing : nodeKinds_) {
        if (existing.Type == kind.Type) {
            // Replacing in place keeps one entry per type code, so the first match of a lookup is
            // also the only one.
            existing = std::move(kind);
            return;
        }
    }
    nodeKinds_.push_back(std::move(kind));
}

void COrvelTypeTable::registerBehaviourType(SOrvelBehaviourType type) {
    if (!type.Create)
        return;
    for (SOrvelBehaviourType& existing : behaviourTypes_) {
        if (existing.Type == type.Type) {
            existing = std::move(type);
            return;
        }
    }
    behaviourTypes_.push_back(std::move(type));
}

const SOrvelNodeKind* COrvelTypeTable::findNodeKind(u32 type) const {
    for (const SOrvelNodeKind& kind : nodeKinds_)
        if (kind.Type == type)
            return &kind;
    return nullptr;
}

const SOrvelBehaviourType* COrvelTypeTable::findBehaviourType(s32 type) const {
    for (const SOrvelBehaviourType& entry : behaviourTypes_)
        if (entry.Type == type)
            return &entry;
    return nullptr;
}

ISceneNode* COrvelTypeTable::createNode(u32 type, ISceneNode* parent, ISceneManager* manager, s32 id,
                                        const core::vector3df& position) const {
    const SOrvelNodeKind* kind = findNodeKind(type);
    // Create needs no check here because registerNodeKind turns away kinds without it; calling an
    // empty std::function would throw.
    return kind ? kind->Create(parent, manager, id, position) : nullptr;
}

ISceneNodeAnimator* COrvelTypeTable::createBehaviour(s32 type, ISceneManager* manager,
                                                     gui::ICursorControl* cursor) const {
    const SOrvelBehaviourType* entry = findBehaviourType(type);
    return entry ? entry->Create(manager, cursor) : nullptr;
}

const c8* COrvelTypeTable::getDocumentNodeClassName(u32 type) {
    // These names do not depend on registration: a code can have a name here while createNode
    // still returns null for it.
    switch (type) {
    case ESNT_ORVEL_MESH: return "COrvelMeshSceneNode";
    case ESNT_ORVEL_SKY_BOX: return "COrvelSkyBoxSceneNode";
    case ESNT_ORVEL_CAMERA: return "COrvelCameraSceneNode";
    case ESNT_ORVEL_LIGHT: return "COrvelLightSceneNode";
    case ESNT_ORVEL_BILLBOARD: return "COrvelBillboardSceneNode";
    case ESNT_ORVEL_DUMMY_TRANSFORMATION: return "COrvelDummyTransformationSceneNode";
    case ESNT_ORVEL_PATH: return "COrvelPathSceneNode";
    case ESNT_ORVEL_2D_OVERLAY: return "COrvel2DOverlayNode";
    case ESNT_ORVEL_HOTSPOT: return "COrvelHotspotNode";
    case ESNT_ORVEL_ANIMATED_MESH: return "COrvelAnimatedMeshSceneNode";
    case ESNT_ORVEL_3D_SOUND: return "COrvel3DSoundSceneNode";
    default: return nullptr;
    }
}

const c8* COrvelTypeTable::getDocumentBehaviourClassName(s32 type) {
    // The order is part of the format: the index is the type minus 100, so 100 is
    // COrvelAnimatorRotation, 106 COrvelAnimatorFollowPath and 113 COrvelAnimatorGameAI.
    static const c8* const names[] = {
        "COrvelAnimatorRotation",         "COrvelAnimatorFlyStraight",       "COrvelAnimatorFlyCircle",
        "COrvelAnimatorCollisionResponse", "COrvelAnimatorCameraFPS",        "COrvelAnimatorCameraModelViewer",
        "COrvelAnimatorFollowPath",       "COrvelAnimatorOnClick",           "COrvelAnimatorOnCollide",
        "COrvelAnimatorAnimateTextures",  "COrvelAnimatorOnMouseMove",       "COrvelAnimatorTimer",
        "COrvelAnimatorOnKeyPress",       "COrvelAnimatorGameAI"};
    // The range test guards the index: 99 would give -1 and 114 would give 14, one past the last
    // name.
    return isDocumentBehaviourType(type) ? names[type - 100] : nullptr;
}

EOrvelMaterialStore COrvelTypeTable::getDocumentMaterialStore(u32 type) {
    switch (type) {
    case ESNT_ORVEL_LIGHT:
    case ESNT_ORVEL_HOTSPOT:
    case ESNT_ORVEL_CAMERA: return EOrvelMaterialStore::None;
    case ESNT_ORVEL_MESH:
    case ESNT_ORVEL_SKY_BOX: return EOrvelMaterialStore::WhenStored;
    // Codes outside the document's own kinds land here too, so a new kind stores all its materials
    // unless it sets Materials itself.
    default: return EOrvelMaterialStore::Always;
    }
}

COrvelTypeTable& COrvelTypeTable::getDocumentTypes() {
    // Built on the first call, so registrations made during static initialisation already find a
    // constructed table.
    static COrvelTypeTable table;
    return table;
}

} // namespace scene
} // namespace krx
