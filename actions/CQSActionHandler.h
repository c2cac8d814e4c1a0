// CQSActionHandler: the action list of a trigger or a game actor. It creates actions by type id
// (handing the sound engine to the sound actions and the device to the quit action), reads and
// writes the list as an action-list chunk with one action chunk per action, and runs the actions
// in order. For attribute sets and document dumps it also describes itself as one attribute per
// action, each carrying the action's own attributes.
#pragma once

#include <vector>

#include "IAttributeExchangingObject.h"
#include "IQSAction.h"
#include "IQSActionHandler.h"
#include "RefPtr.h"

namespace krx {
class KrellixDevice;
}
namespace sonvale {
class ISoundEngine;
}

namespace krx {
namespace scene {

class CQSActionHandler : public IQSActionHandler, public io::IAttributeExchangingObject {
public:
    // soundEngine is grabbed; device is borrowed. Either may be null.
    CQSActionHandler(sonvale::ISoundEngine* soundEngine, KrellixDevice* device);
    ~CQSActionHandler() override;

    CQSActionHandler(const CQSActionHandler&) = delete;
    CQSActionHandler& operator=(const CQSActionHandler&) = delete;

    IQSActionHandler* duplicate() override;
    void runActions(ISceneNode* node, ISceneManager* manager) override;
    s32 getActionCount() const override { return static_cast<s32>(Actions.size()); }
    IQSAction* getAction(s32 index) const override;
    void addAction(IQSAction* action) override;
    void removeAction(IQSAction* action) override;
    void removeActionAt(s32 index) override;
    IQSAction* findActionByType(s32 type) const override;
    IQSAction* createAction(s32 type) override;

    // Writes the action-list chunk (29) with one action chunk (30) per action.
    void writeToDocument(COrvelSerializer* writer) override;
    // Reads an action-list chunk at the reader's position (another chunk there is skipped) and
    // appends the actions it holds; unknown action types are skipped with their chunks.
    void readFromDocument(COrvelDeserializer* reader) override;

    // One attribute per action, named by its class, carrying a description object whose
    // attributes are the action's type and settings (node names resolved in the display manager).
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;

    // The manager whose nodes the attribute description names (borrowed; may be null).
    void setDisplayManager(ISceneManager* manager) { DisplayManager = manager; }

    sonvale::ISoundEngine* getSoundEngine() const { return SoundEngine.get(); }
    KrellixDevice* getDevice() const { return Device; }

private:
    std::vector<IQSAction*> Actions;
    RefPtr<sonvale::ISoundEngine> SoundEngine;
    KrellixDevice* Device = nullptr;
    ISceneManager* DisplayManager = nullptr;
};

} // namespace scene
} // namespace krx
