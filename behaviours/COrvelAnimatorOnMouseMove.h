// COrvelAnimatorOnMouseMove (behaviour 110): runs one action list when the mouse cursor comes
// over its node and another when it leaves. The node under the cursor is tested at most every
// 200 ms with the click trigger's hit test.
#pragma once

#include "COrvelAnimatorOnClick.h"

namespace krx {
namespace gui {
class ICursorControl;
}
namespace scene {

class COrvelAnimatorOnMouseMove : public COrvelAnimatorOnClick {
public:
    // manager is not owned; cursor is grabbed (may be null: nothing is ever tested).
    COrvelAnimatorOnMouseMove(ISceneManager* manager, ISceneNode* node, gui::ICursorControl* cursor);
    ~COrvelAnimatorOnMouseMove() override;

    // Tests the node under the cursor (at most every 200 ms) and runs the enter or leave list
    // when the result changed; the first test after attaching only takes the state.
    void animateNode(ISceneNode* node, u32 timeMs) override;
    // Input plays no part: the cursor is read when testing.
    bool handleEvent(const SEvent& event) override;
    // A copy with its own copies of both lists, sharing the cursor control.
    ISceneNodeAnimator* duplicate(ISceneNode* node, ISceneManager* newManager = nullptr) override;
    s32 getType() const override { return EOBT_ON_MOUSE_MOVE; }

    // "BoundingBoxTestOnly", "NoActionWhenOccluded", "ActionOnEnterMouse", "ActionOnLeaveMouse".
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

    // Payload: bool8 BoundingBoxTestOnly, bool8 NoActionWhenOccluded, i32 reserved, action slot
    // LeaveActions, action slot EnterActions.
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;

    CQSActionHandler* getEnterActions() const { return EnterActions.get(); }
    CQSActionHandler* getLeaveActions() const { return LeaveActions.get(); }
    void setEnterActions(CQSActionHandler* actions) { EnterActions.resetGrab(actions); }
    void setLeaveActions(CQSActionHandler* actions) { LeaveActions.resetGrab(actions); }

    // Type 110: the manager and the device's cursor control, no node yet.
    static SOrvelBehaviourType getBehaviourType();

private:
    RefPtr<CQSActionHandler> EnterActions;
    RefPtr<CQSActionHandler> LeaveActions;
    RefPtr<gui::ICursorControl> Cursor;
    u32 LastTest = 0;
    bool WasOver = false;
};

} // namespace scene
} // namespace krx
