// Helpers shared by the document behaviours: creation time, finite checks, attribute readers.
#include "krxBehaviourSupport.h"

#include <cmath>

#include "CSceneManager.h"
#include "ESceneNodeTypes.h"
#include "ISceneNode.h"
#include "ITimer.h"

namespace krx {
namespace scene {

u32 getBehaviourTime(ISceneManager* manager) {
    auto* engineManager = dynamic_cast<CSceneManager*>(manager);
    if (!engineManager || !engineManager->getTimer())
        return 0;
    return engineManager->getTimer()->getTime();
}

bool isFiniteVector(const core::vector3df& v) {
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

bool setFinitePosition(ISceneNode* node, const core::vector3df& position) {
    if (!node || !isFiniteVector(position))
        return false;
    node->setPosition(position);
    return true;
}

bool setFiniteRotation(ISceneNode* node, const core::vector3df& rotation) {
    if (!node || !isFiniteVector(rotation))
        return false;
    node->setRotation(rotation);
    return true;
}

bool isDocumentCamera(const ISceneNode* node) { return node && node->getType() == ESNT_ORVEL_CAMERA; }

bool isAnyCamera(const ISceneNode* node) {
    return node && (node->getType() == ESNT_ORVEL_CAMERA || node->getType() == ESNT_CAMERA);
}

bool readAttribute(const io::IAttributes* in, const c8* name, f32& target) {
    if (!in || !in->existsAttribute(name))
        return false;
    target = in->getAsFloat(name);
    return true;
}

bool readAttribute(const io::IAttributes* in, const c8* name, s32& target) {
    if (!in || !in->existsAttribute(name))
        return false;
    target = in->getAsInt(name);
    return true;
}

bool readAttribute(const io::IAttributes* in, const c8* name, bool& target) {
    if (!in || !in->existsAttribute(name))
        return false;
    target = in->getAsBool(name);
    return true;
}

bool readAttribute(const io::IAttributes* in, const c8* name, core::vector3df& target) {
    if (!in || !in->existsAttribute(name))
        return false;
    target = in->getAsVector3d(name);
    return true;
}

bool readAttribute(const io::IAttributes* in, const c8* name, core::stringc& target) {
    if (!in || !in->existsAttribute(name))
        return false;
    target = in->getAsString(name);
    return true;
}

bool readEnumAttribute(const io::IAttributes* in, const c8* name, const c8* const* literals, s32& target) {
    if (!in || !literals || !in->existsAttribute(name))
        return false;
    const s32 index = in->getAsEnumeration(name, literals);
    if (index < 0)
        return false;
    target = index;
    return true;
}

} // namespace scene
} // namespace krx
