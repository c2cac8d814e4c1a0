// CQSActionChangeSceneNodeScale (action 3): sets a node's scale or changes it by a vector.
#pragma once

#include "IQSAction.h"
#include "krxActionSupport.h"
#include "vector3d.h"

namespace krx {
namespace scene {

class CQSActionChangeSceneNodeScale : public IQSAction {
public:
    // 0 sets the scale to Vector; 1 multiplies it by Vector per component.
    s32 ScaleType = 0;
    SQSNodeSelection Target;
    core::vector3df Vector = core::vector3df(1, 1, 1);

    s32 getType() const override { return EQSAT_CHANGE_SCENE_NODE_SCALE; }
    IQSAction* duplicate() override;
    void run(ISceneNode* node, ISceneManager* manager) override;
    void writeAttributes(io::IAttributes* out, ISceneManager* manager) override;
    void readAttributes(io::IAttributes* in, ISceneManager* manager) override;
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;
};

} // namespace scene
} // namespace krx
