// CDefaultSceneNodeAnimatorFactory: names the engine's own animator kinds. The engine animators
// the player uses are made by their own owners (camera factories, behaviours), so this factory
// makes none itself.
#pragma once

#include "ISceneNodeAnimatorFactory.h"

namespace krx {
namespace scene {

class CDefaultSceneNodeAnimatorFactory : public ISceneNodeAnimatorFactory {
public:
    // Null: no engine animator kind is built by name.
    ISceneNodeAnimator* createSceneNodeAnimator(s32 type, ISceneNode* target) override;
    ISceneNodeAnimator* createSceneNodeAnimator(const c8* typeName, ISceneNode* target) override;
    u32 getCreatableSceneNodeAnimatorTypeCount() const override;
    s32 getCreatableSceneNodeAnimatorType(u32 index) const override;
    const c8* getCreatableSceneNodeAnimatorTypeName(u32 index) const override;
    const c8* getAnimatorTypeName(s32 type) const override;
};

} // namespace scene
} // namespace krx
