// CQSActionChangeSceneNodeRotation (action 2): sets a node's rotation or changes it by a vector.
#pragma once

#include "IQSAction.h"
#include "krxActionSupport.h"
#include "vector3d.h"

namespace krx {
namespace scene {

class CQSActionChangeSceneNodeRotation : public IQSAction {
public:
    // 0 sets the rotation to Vector; 1 adds Vector (degrees).
    s32 RotationType = 0;
    SQSNodeSelection Target;
    core::vector3df Vector = core::vector3df(0, 0, 0);

    s32 getType() const override { return EQSAT_CHANGE_SCENE_NODE_ROTATION; }
    IQSAction* duplicate() override;
    void run(ISceneNode* node, ISceneManager* manager) override;
    void writeAttributes(io::IAttributes* out, ISceneManager* manager) override;
    void readAttributes(io::IAttributes* in, ISceneManager* manager) override;
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;
};

} // namespace scene
} // namespace krx
