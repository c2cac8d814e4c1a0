// CQSActionExecuteJavaScript (action 7): browser script text stored with the action and written
// back; running the action does nothing in the player.
#pragma once

#include "IQSAction.h"
#include "krxString.h"

namespace krx {
namespace scene {

class CQSActionExecuteJavaScript : public IQSAction {
public:
    core::stringc Script;

    s32 getType() const override { return EQSAT_EXECUTE_JAVASCRIPT; }
    IQSAction* duplicate() override;
    void run(ISceneNode* node, ISceneManager* manager) override;
    void writeAttributes(io::IAttributes* out, ISceneManager* manager) override;
    void readAttributes(io::IAttributes* in, ISceneManager* manager) override;
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;
};

} // namespace scene
} // namespace krx
