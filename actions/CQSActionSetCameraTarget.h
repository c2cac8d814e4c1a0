// CQSActionSetCameraTarget (action 12): points a camera at a fixed position, moves its target by
// a vector or places it relative to a node, at once or animated over a time.
#pragma once

#include "IQSAction.h"
#include "SQSPositionSettings.h"

namespace krx {
namespace scene {

class CQSActionSetCameraTarget : public IQSAction {
public:
    // Settings.Target picks the camera ("cam_" or "fcam"); other node kinds are left alone.
    SQSPositionSettings Settings;

    s32 getType() const override { return EQSAT_SET_CAMERA_TARGET; }
    IQSAction* duplicate() override;
    void run(ISceneNode* node, ISceneManager* manager) override;
    void writeAttributes(io::IAttributes* out, ISceneManager* manager) override;
    void readAttributes(io::IAttributes* in, ISceneManager* manager) override;
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;
};

} // namespace scene
} // namespace krx
