// CDefaultSceneNodeAnimatorFactory: the table of engine animator kind names.
#include "CDefaultSceneNodeAnimatorFactory.h"

#include "ISceneNodeAnimator.h"

namespace krx {
namespace scene {

namespace {
// Answers queries about the engine's animator kinds from one table of names and builds no
// animators. A name's position is the number of its kind, so the lookups by index and by kind both
// rest on the order here, which must follow the enumeration.
constexpr const c8* animatorTypeNames[] = {"rotation",  "flyCircle", "flyStraight",       "followSpline",
                                           "texture",   "deletion",  "collisionResponse", "cameraFPS",
                                           "cameraMaya"};
constexpr u32 animatorTypeCount = sizeof(animatorTypeNames) / sizeof(animatorTypeNames[0]);
// Stops the build when a kind is added without a name. It compares only the count, so a wrong
// order goes unnoticed.
static_assert(animatorTypeCount == ESNAT_UNKNOWN, "one name per engine animator kind");
} // namespace

ISceneNodeAnimator* CDefaultSceneNodeAnimatorFactory::createSceneNodeAnimator(s32 /*type*/, ISceneNode* /*target*/) {
    return nullptr;
}

ISceneNodeAnimator* CDefaultSceneNodeAnimatorFactory::createSceneNodeAnimator(const c8* /*typeName*/,
                                                                              ISceneNode* /*target*/) {
    return nullptr;
}

u32 CDefaultSceneNodeAnimatorFactory::getCreatableSceneNodeAnimatorTypeCount() const { return animatorTypeCount; }

s32 CDefaultSceneNodeAnimatorFactory::getCreatableSceneNodeAnimatorType(u32 index) const {
    // Index and kind are the same number here; an index past the end gives ESNAT_UNKNOWN.
    return index < animatorTypeCount ? static_cast<s32>(index) : static_cast<s32>(ESNAT_UNKNOWN);
}

const c8* CDefaultSceneNodeAnimatorFactory::getCreatableSceneNodeAnimatorTypeName(u32 index) const {
    return index < animatorTypeCount ? animatorTypeNames[index] : nullptr;
}

const c8* CDefaultSceneNodeAnimatorFactory::getAnimatorTypeName(s32 type) const {
    // ESNAT_UNKNOWN equals the count, so it gives null like any other number outside the table.
    if (type < 0 || static_cast<u32>(type) >= animatorTypeCount)
        return nullptr;
    return animatorTypeNames[type];
}

} // namespace scene
} // namespace krx
