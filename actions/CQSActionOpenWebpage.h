// CQSActionOpenWebpage (action 8): opens a web address in the user's browser. Only http: and
// https: addresses are opened; anything else is logged and ignored.
#pragma once

#include "IQSAction.h"
#include "krxString.h"

namespace krx {
namespace scene {

class CQSActionOpenWebpage : public IQSAction {
public:
    core::stringc Url = "http://";
    // Stored and written back; a browser window is always a new one here.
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
