// CQSActionSetSceneNodeAnimation (action 9): makes an animated mesh node play one of its mesh's
// named animations, the whole mesh ("All") or nothing ("None"), looping or once.
#pragma once

#include "IQSAction.h"
#include "krxActionSupport.h"

namespace krx {
namespace scene {

// Makes node play the animation called name when it is an animated mesh node with a skinned
// mesh: a named range of the mesh (at the range's speed when that is not 0), "All" (every frame,
// at the mesh's own speed when not 0) or "None" (frame 0 held). The loop mode is left alone. True
// when one of these applied; any other name or node changes nothing.
bool playNamedAnimation(ISceneNode* node, const c8* name);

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
