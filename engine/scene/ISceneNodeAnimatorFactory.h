// ISceneNodeAnimatorFactory: makes scene node animators by type or type name for a scene
// manager and names the animator types it knows. Managers ask their factories oldest first.
#pragma once

#include "IReferenceCounted.h"
#include "krxTypes.h"

namespace krx {
namespace scene {

class ISceneNode;
class ISceneNodeAnimator;

class ISceneNodeAnimatorFactory : public virtual IReferenceCounted {
public:
    // A new animator added to target (when not null); the result is borrowed when added,
    // otherwise owned by the caller. Null when this factory cannot make it.
    virtual ISceneNodeAnimator* createSceneNodeAnimator(s32 type, ISceneNode* target) = 0;
    virtual ISceneNodeAnimator* createSceneNodeAnimator(const c8* typeName, ISceneNode* target) = 0;

    virtual u32 getCreatableSceneNodeAnimatorTypeCount() const = 0;
    // ESNAT_UNKNOWN beyond the count.
    virtual s32 getCreatableSceneNodeAnimatorType(u32 index) const = 0;
    // Null beyond the count.
    virtual const c8* getCreatableSceneNodeAnimatorTypeName(u32 index) const = 0;
    // The name of an animator type, or null when this factory does not know it.
    virtual const c8* getAnimatorTypeName(s32 type) const = 0;
};

} // namespace scene
} // namespace krx
