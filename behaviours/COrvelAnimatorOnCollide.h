// COrvelAnimatorOnCollide (behaviour 108): the proximity trigger. Each step it measures the
// distance between its node and the active camera (or another node); it runs its action list,
// with that other node, when the other one comes within the radius or goes beyond it.
#pragma once

#include "COrvelAnimatorBase.h"
#include "RefPtr.h"
#include "krxTriggerSupport.h"

namespace krx {
namespace scene {

struct SOrvelBehaviourType;

class COrvelAnimatorOnCollide : public COrvelAnimatorBase<> {
public:
    // manager is not owned; creationTime is kept.
    COrvelAnimatorOnCollide(u32 creationTime, ISceneManager* manager);
    ~COrvelAnimatorOnCollide() override;

    void animateNode(ISceneNode* node, u32 timeMs) override;
    // Keeps the manager and creation time; the settings take their construction defaults.
    ISceneNodeAnimator* duplicate(ISceneNode* node, ISceneManager* newManager = nullptr) override;
    s32 getType() const override { return EOBT_ON_COLLIDE; }

    // "Distance", "Near to what", "Near to which SceneNode" (other node only), "Triggered when",
    // "Action".
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

    // Payload: i32 TriggeredWhen, i32 NearToWhat, f32 Distance, i32 NearNodeId, i32 reserved,
    // action slot.
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;

    CQSActionHandler* getActions() const { return Actions.get(); }
    void setActions(CQSActionHandler* actions) { Actions.resetGrab(actions); }
    bool wasNear() const { return WasNear; }

    // 0 "Enters Radius", 1 "Leaves Radius".
    s32 TriggeredWhen = 0;
    // 0 "The current active camera", 1 "A scene node".
    s32 NearToWhat = 0;
    f32 Distance = 10.0f;
    s32 NearNodeId = -1;

    // Type 108: the manager, created now (virtual time).
    static SOrvelBehaviourType getBehaviourType();

private:
    ISceneManager* Manager;
    RefPtr<CQSActionHandler> Actions;
    bool WasNear = false;
    u32 CreationTime;
};

} // namespace scene
} // namespace krx
