// CQSActionSetSceneNodeAnimation (action 9): makes an animated mesh node play one of its mesh's
// named animations, the whole mesh ("All") or nothing ("None"), looping or once.
#pragma once

#include "IQSAction.h"
#include "krxActionSupport.h"

namespace krx {
namespace scene {

class CQSActionSetSceneNodeAnimation : public IQSAction {
public:
    SQSNodeSelection Target;
    bool Loop = true;
    core::stringc AnimationName = "All";

    s32 getType() const override { return EQSAT_SET_SCENE_NODE_ANIMATION; }
    IQSAction* duplicate() override;
    // Animated mesh nodes with a skinned mesh only; unknown animation names change nothing.
    void run(ISceneNode* node, ISceneManager* manager) override;
    void writeAttributes(io::IAttributes* out, ISceneManager* manager) override;
    void readAttributes(io::IAttributes* in, ISceneManager* manager) override;
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;
};

} // namespace scene
} // namespace krx
