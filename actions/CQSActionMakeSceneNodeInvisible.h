// CQSActionMakeSceneNodeInvisible (action 0): hides, shows or toggles the visibility of a node.
#pragma once

#include "IQSAction.h"
#include "krxActionSupport.h"

namespace krx {
namespace scene {

class CQSActionMakeSceneNodeInvisible : public IQSAction {
public:
    // 0 hides the target, 1 shows it, 2 flips its visibility; other values do nothing.
    s32 VisibilityChangeType = 2;
    SQSNodeSelection Target;

    s32 getType() const override { return EQSAT_MAKE_SCENE_NODE_INVISIBLE; }
    IQSAction* duplicate() override;
    void run(ISceneNode* node, ISceneManager* manager) override;
    void writeAttributes(io::IAttributes* out, ISceneManager* manager) override;
    void readAttributes(io::IAttributes* in, ISceneManager* manager) override;
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;
};

} // namespace scene
} // namespace krx
