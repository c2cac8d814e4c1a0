// COrvelAnimatorTimer (behaviour 111): runs its action list every IntervalMS milliseconds of
// real time, counted from its creation (document load). Missed intervals are not made up.
#pragma once

#include "COrvelAnimatorBase.h"
#include "RefPtr.h"
#include "krxTriggerSupport.h"

namespace krx {
namespace scene {

struct SOrvelBehaviourType;

class COrvelAnimatorTimer : public COrvelAnimatorBase<> {
public:
    // manager is not owned; the first interval starts now.
    explicit COrvelAnimatorTimer(ISceneManager* manager);
    ~COrvelAnimatorTimer() override;

    // Runs the list when more than IntervalMS passed since the last firing; at most once a step.
    void animateNode(ISceneNode* node, u32 timeMs) override;
    // A copy for newManager with its own copy of the list; its interval starts now.
    ISceneNodeAnimator* duplicate(ISceneNode* node, ISceneManager* newManager = nullptr) override;
    s32 getType() const override { return EOBT_TIMER; }

    // "IntervalMS" int, "Action".
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

    // Payload: i32 IntervalMS, i32 reserved, action slot.
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;

    CQSActionHandler* getActions() const { return Actions.get(); }
    void setActions(CQSActionHandler* actions) { Actions.resetGrab(actions); }

    s32 IntervalMS = 5000;

    // Type 111: the manager.
    static SOrvelBehaviourType getBehaviourType();

private:
    ISceneManager* Manager;
    RefPtr<CQSActionHandler> Actions;
    u32 LastFire;
};

} // namespace scene
} // namespace krx
