// CQSActionChangeSceneNodePosition (action 1): puts a node at a fixed position, moves it by a
// vector or places it relative to another node, at once or animated over a time.
#pragma once

#include "IQSAction.h"
#include "SQSPositionSettings.h"

namespace krx {
namespace scene {

class CQSActionChangeSceneNodePosition : public IQSAction {
public:
    SQSPositionSettings Settings;

    s32 getType() const override { return EQSAT_CHANGE_SCENE_NODE_POSITION; }
    IQSAction* duplicate() override;
    void run(ISceneNode* node, ISceneManager* manager) override;
    void writeAttributes(io::IAttributes* out, ISceneManager* manager) override;
    void readAttributes(io::IAttributes* in, ISceneManager* manager) override;
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;
};

} // namespace scene
} // namespace krx
