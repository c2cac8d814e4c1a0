// CQSActionSwitchToScene (action 10): asks the player to show the document's scene of a name.
#pragma once

#include "IQSAction.h"
#include "krxString.h"

namespace krx {
namespace scene {

class CQSActionSwitchToScene : public IQSAction {
public:
    core::stringc SceneName;

    s32 getType() const override { return EQSAT_SWITCH_TO_SCENE; }
    IQSAction* duplicate() override;
    // Through the services object's control interface; nothing without one.
    void run(ISceneNode* node, ISceneManager* manager) override;
    void writeAttributes(io::IAttributes* out, ISceneManager* manager) override;
    void readAttributes(io::IAttributes* in, ISceneManager* manager) override;
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;
};

} // namespace scene
} // namespace krx
