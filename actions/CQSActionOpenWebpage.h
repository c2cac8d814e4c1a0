// CQSActionOpenWebpage (action 8): a web address and target window stored with the action and
// written back; running the action does nothing in the player.
#pragma once

#include "IQSAction.h"
#include "krxString.h"

namespace krx {
namespace scene {

class CQSActionOpenWebpage : public IQSAction {
public:
    core::stringc Url = "http://";
    core::stringc Target = "_blank";

    s32 getType() const override { return EQSAT_OPEN_WEBPAGE; }
    IQSAction* duplicate() override;
    void run(ISceneNode* node, ISceneManager* manager) override;
    void writeAttributes(io::IAttributes* out, ISceneManager* manager) override;
    void readAttributes(io::IAttributes* in, ISceneManager* manager) override;
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;
};

} // namespace scene
} // namespace krx
