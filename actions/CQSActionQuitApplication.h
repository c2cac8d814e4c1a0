// CQSActionQuitApplication (action 14): ends the player by closing its device.
#pragma once

#include "IQSAction.h"

namespace krx {
class KrellixDevice;
namespace scene {

class CQSActionQuitApplication : public IQSAction {
public:
    // device is borrowed (may be null: the running player's device is used).
    explicit CQSActionQuitApplication(KrellixDevice* device) : Device(device) {}

    s32 getType() const override { return EQSAT_QUIT_APPLICATION; }
    IQSAction* duplicate() override;
    // Needs neither node nor manager.
    void run(ISceneNode* node, ISceneManager* manager) override;
    void writeAttributes(io::IAttributes* out, ISceneManager* manager) override;
    void readAttributes(io::IAttributes* in, ISceneManager* manager) override;
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;

private:
    KrellixDevice* Device;
};

} // namespace scene
} // namespace krx
