// CQSActionSetOverlayText (action 15): replaces the text of a 2D overlay node.
#pragma once

#include "IQSAction.h"
#include "krxActionSupport.h"

namespace krx {
namespace scene {

class CQSActionSetOverlayText : public IQSAction {
public:
    SQSNodeSelection Target;
    core::stringc Text;

    s32 getType() const override { return EQSAT_SET_OVERLAY_TEXT; }
    IQSAction* duplicate() override;
    // Only 2D overlay nodes ("f2do") take the text; other kinds are left alone.
    void run(ISceneNode* node, ISceneManager* manager) override;
    void writeAttributes(io::IAttributes* out, ISceneManager* manager) override;
    void readAttributes(io::IAttributes* in, ISceneManager* manager) override;
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;
};

} // namespace scene
} // namespace krx
