// COrvelAnimatorOnKeyPress (behaviour 112): runs its action list when a key (or the left or
// right mouse button) goes down or comes up. Input is recorded when it happens and acted on in
// the next animation step when it is younger than a second.
#pragma once

#include "COrvelAnimatorBase.h"
#include "RefPtr.h"
#include "krxTriggerSupport.h"

namespace krx {
namespace scene {

struct SOrvelBehaviourType;

class COrvelAnimatorOnKeyPress : public COrvelAnimatorBase<> {
public:
    // manager is not owned; a non-null node is attached (and registered for input) at once.
    explicit COrvelAnimatorOnKeyPress(ISceneManager* manager, ISceneNode* node = nullptr);
    ~COrvelAnimatorOnKeyPress() override;

    void animateNode(ISceneNode* node, u32 timeMs) override;
    // Records matching key and mouse-button input while a node is attached; never consumes.
    bool handleEvent(const SEvent& event) override;
    ISceneNodeAnimator* duplicate(ISceneNode* node, ISceneManager* newManager = nullptr) override;
    s32 getType() const override { return EOBT_ON_KEY_PRESS; }

    // "Key" (a key name), "KeyEvent" enum, "OnlyIfCameraActive" (document cameras only), "Action".
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

    // Payload: i32 KeyEvent, i32 Key, bool8 OnlyIfCameraActive, i32 reserved, action slot.
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;

    void setAttachedNode(ISceneNode* node);
    CQSActionHandler* getActions() const { return Actions.get(); }
    void setActions(CQSActionHandler* actions) { Actions.resetGrab(actions); }

    // 0 "Key Pressed Down", 1 "Key Left Up".
    s32 KeyEvent = 0;
    // Key code; 1 and 2 stand for the left and right mouse button.
    s32 Key = 65;
    // Stored and exchanged; it does not affect firing.
    bool OnlyIfCameraActive = true;

    // The key list's name of a code ("" when it has none) and the code of a name (255 when none).
    static const c8* getKeyName(s32 code);
    static s32 getKeyCode(const c8* name);

    // Type 112: the manager, no node yet.
    static SOrvelBehaviourType getBehaviourType();

private:
    ISceneManager* Manager;
    RefPtr<CQSActionHandler> Actions;
    ISceneNode* AttachedNode = nullptr;
    bool Registered = false;
    u32 PendingTime = 0;
};

} // namespace scene
} // namespace krx
