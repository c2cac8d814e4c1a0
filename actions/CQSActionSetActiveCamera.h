// CQSActionSetActiveCamera (action 11): asks the player to make a camera node the active camera.
#pragma once

#include "IQSAction.h"

namespace krx {
namespace scene {

class CQSActionSetActiveCamera : public IQSAction {
public:
    s32 CameraNodeId = -1;

    s32 getType() const override { return EQSAT_SET_ACTIVE_CAMERA; }
    IQSAction* duplicate() override;
    // The node with CameraNodeId, when it is an engine or document camera, goes to the control
    // interface; the player activates it once it is in the scene being shown.
    void run(ISceneNode* node, ISceneManager* manager) override;
    void writeAttributes(io::IAttributes* out, ISceneManager* manager) override;
    void readAttributes(io::IAttributes* in, ISceneManager* manager) override;
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;
};

} // namespace scene
} // namespace krx
