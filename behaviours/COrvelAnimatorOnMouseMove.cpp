// The mouse-move trigger: hover tests at most five times a second, enter and leave lists.
#include "COrvelAnimatorOnMouseMove.h"

#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "COrvelTypeTable.h"
#include "ICursorControl.h"
#include "ISceneNode.h"
#include "krxBehaviourSupport.h"

namespace krx {
namespace scene {

namespace {
// Hover tests are at least this far apart.
constexpr u32 HOVER_TEST_INTERVAL_MS = 200;
} // namespace

COrvelAnimatorOnMouseMove::COrvelAnimatorOnMouseMove(ISceneManager* manager, ISceneNode* node,
                                                     gui::ICursorControl* cursor)
    : COrvelAnimatorOnClick(manager, node), Cursor(RefPtr<gui::ICursorControl>::grab(cursor)) {}

COrvelAnimatorOnMouseMove::~COrvelAnimatorOnMouseMove() = default;

// Overrides the click trigger's recording, so a button release leaves no click behind here.
bool COrvelAnimatorOnMouseMove::handleEvent(const SEvent& event) {
    (void)event;
    return false;
}

void COrvelAnimatorOnMouseMove::animateNode(ISceneNode* node, u32 timeMs) {
    (void)timeMs;
    // A new node makes the old hover state meaningless. Resetting LastTest to 0 turns the next
    // test into a first one.
    if (node != AttachedNode) {
        setAttachedNode(node);
        LastTest = 0;
    }
    if (!Cursor)
        return;
    const u32 now = getTriggerStamp();
    // Zero stands for not tested yet and skips the wait. After a test at 1000, a step at 1200
    // still returns and one at 1201 tests again.
    if (LastTest != 0 && now - LastTest <= HOVER_TEST_INTERVAL_MS)
        return;
    const bool first = LastTest == 0;
    // Stored before the hit test, so the interval runs from the start of one test to the start of
    // the next.
    LastTest = now;
    if (isEditorScene(Manager))
        return;
    const core::position2di cursor = Cursor->getPosition();
    const bool over = hitTest(node, cursor.X, cursor.Y);
    // The first result is only a baseline. If the cursor is already over the node, the enter list
    // does not run, but moving away later runs the leave list.
    if (first) {
        WasOver = over;
        return;
    }
    if (over == WasOver)
        return;
    // Set before the list runs, so the state already matches the cursor while the actions execute.
    WasOver = over;
    // The local reference keeps the list alive while it runs, even if one of its actions replaces
    // the list on this behaviour.
    RefPtr<CQSActionHandler> actions = over ? EnterActions : LeaveActions;
    if (actions)
        actions->runActions(node, Manager);
}

// LastTest and WasOver are not copied, so the copy takes its own baseline at its first test
// instead of inheriting the source's hover state.
ISceneNodeAnimator* COrvelAnimatorOnMouseMove::duplicate(ISceneNode* node, ISceneManager* newManager) {
    auto* copy = new COrvelAnimatorOnMouseMove(newManager ? newManager : Manager, node, Cursor.get());
    copy->BoundingBoxTestOnly = BoundingBoxTestOnly;
    copy->NoClickWhenOccluded = NoClickWhenOccluded;
    // The world geometry is shared by reference, unlike the two action lists, which are
    // duplicated.
    copy->World = World;
    if (EnterActions)
        copy->EnterActions = adoptRef(static_cast<CQSActionHandler*>(EnterActions->duplicate()));
    if (LeaveActions)
        copy->LeaveActions = adoptRef(static_cast<CQSActionHandler*>(LeaveActions->duplicate()));
    return copy;
}

void COrvelAnimatorOnMouseMove::writeAttributes(io::IAttributes* out,
                                                const io::SAttributeReadWriteOptions* options) const {
    (void)options;
    if (!out)
        return;
    out->addBool("BoundingBoxTestOnly", BoundingBoxTestOnly);
    // The attribute name differs from the inherited field it stores; readAttributes has to use the
    // same name.
    out->addBool("NoActionWhenOccluded", NoClickWhenOccluded);
    writeActionAttribute(out, "ActionOnEnterMouse", EnterActions.get(), Manager);
    writeActionAttribute(out, "ActionOnLeaveMouse", LeaveActions.get(), Manager);
}

void COrvelAnimatorOnMouseMove::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) {
    (void)options;
    readAttribute(in, "BoundingBoxTestOnly", BoundingBoxTestOnly);
    readAttribute(in, "NoActionWhenOccluded", NoClickWhenOccluded);
    readActionAttribute(in, "ActionOnEnterMouse", EnterActions);
    readActionAttribute(in, "ActionOnLeaveMouse", LeaveActions);
}

void COrvelAnimatorOnMouseMove::writeToDocument(COrvelSerializer* writer) {
    writer->writeBool(BoundingBoxTestOnly);
    writer->writeBool(NoClickWhenOccluded);
    writer->writeInt(0);
    // The leave list goes first, opposite to the attribute order. Both slots have the same form,
    // so swapping them on one side only would exchange the two lists unnoticed.
    writeActionSlot(writer, LeaveActions.get());
    writeActionSlot(writer, EnterActions.get());
}

void COrvelAnimatorOnMouseMove::readFromDocument(COrvelDeserializer* reader) {
    BoundingBoxTestOnly = reader->readBool();
    NoClickWhenOccluded = reader->readBool();
    reader->readInt();
    LeaveActions = readActionSlot(reader);
    EnterActions = readActionSlot(reader);
}

SOrvelBehaviourType COrvelAnimatorOnMouseMove::getBehaviourType() {
    SOrvelBehaviourType type;
    type.Type = EOBT_ON_MOUSE_MOVE;
    type.ClassName = "COrvelAnimatorOnMouseMove";
    // The cursor control is handed over at creation because animateNode does nothing without one.
    // The node follows with the first step.
    type.Create = [](ISceneManager* manager, gui::ICursorControl* cursor) -> ISceneNodeAnimator* {
        return new COrvelAnimatorOnMouseMove(manager, nullptr, cursor);
    };
    return type;
}

} // namespace scene
} // namespace krx
