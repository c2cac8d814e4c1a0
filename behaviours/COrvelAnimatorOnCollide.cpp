// The proximity trigger: distance tests and crossing the radius.
#include "COrvelAnimatorOnCollide.h"

#include <cmath>
#include <cstdlib>

#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "COrvelTypeTable.h"
#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "krxBehaviourSupport.h"

namespace krx {
namespace scene {

namespace {
// Fires an action list on the change between two distance states, not on the state itself. Each
// animateNode call finds the other node, compares its distance with the radius and checks the
// result against WasNear, which carries the state from one step to the next. The settings that
// steer this arrive through readAttributes or readFromDocument, whose names and field order must
// match those of the write methods.
const c8* const TRIGGERED_WHEN[] = {"Enters Radius", "Leaves Radius", nullptr};
// An entry's position is the stored value, so reordering the entries would change what saved
// settings mean.
const c8* const NEAR_TO_WHAT[] = {"The current active camera", "A scene node", nullptr};
const c8* const CURRENT_NODE = "[the current scene node]";
} // namespace

COrvelAnimatorOnCollide::COrvelAnimatorOnCollide(u32 creationTime, ISceneManager* manager)
    : Manager(manager), CreationTime(creationTime) {}

COrvelAnimatorOnCollide::~COrvelAnimatorOnCollide() = default;

void COrvelAnimatorOnCollide::animateNode(ISceneNode* node, u32 timeMs) {
    (void)timeMs;
    if (!node || !Manager || isEditorScene(Manager))
        return;
    ISceneNode* other = nullptr;
    if (NearToWhat == 0)
        other = Manager->getActiveCamera();
    else if (NearToWhat == 1 && NearNodeId != -1)
        other = Manager->findNodeById(NearNodeId);
    // Leaving here keeps WasNear as it was, so the last known state is compared again once another
    // node is found.
    if (!other || other == node)
        return;
    // The comparison is strict. With Distance 10, steps at 12, 8 and 10 give far, near and far:
    // entering fires at 8, leaving at 10. WasNear starts false, so a node already inside at the
    // first step counts as entering.
    const bool near = other->getWorldPosition().getDistanceFrom(node->getWorldPosition()) < Distance;
    const bool fire = (TriggeredWhen == 0 && near && !WasNear) || (TriggeredWhen == 1 && !near && WasNear);
    // Updated on every measured step, whether or not a list runs, so one crossing fires once.
    WasNear = near;
    if (fire && Actions)
        Actions->runActions(other, Manager);
}

ISceneNodeAnimator* COrvelAnimatorOnCollide::duplicate(ISceneNode* node, ISceneManager* newManager) {
    (void)node;
    (void)newManager;
    auto* copy = new COrvelAnimatorOnCollide(CreationTime, Manager);
    if (Actions)
        copy->Actions = adoptRef(static_cast<CQSActionHandler*>(Actions->duplicate()));
    return copy;
}

void COrvelAnimatorOnCollide::writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const {
    (void)options;
    if (!out)
        return;
    out->addFloat("Distance", Distance);
    out->addEnum("Near to what", NearToWhat, NEAR_TO_WHAT);
    if (NearToWhat == 1) {
        ISceneNode* near = (Manager && NearNodeId != -1) ? Manager->findNodeById(NearNodeId) : nullptr;
        core::stringc name = near ? core::stringc(near->getName()) : core::stringc();
        // The first null ends the list: three entries without a found node, four with one. The
        // entries only point at their text, so name has to outlive the addEnum call.
        const c8* literals[] = {"", "<select>", CURRENT_NODE, near ? name.charData() : nullptr, nullptr};
        out->addEnum("Near to which SceneNode", near ? name.charData() : "", literals);
    }
    out->addEnum("Triggered when", TriggeredWhen, TRIGGERED_WHEN);
    writeActionAttribute(out, "Action", Actions.get(), Manager);
}

void COrvelAnimatorOnCollide::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) {
    (void)options;
    if (!in)
        return;
    // No distance is below a negative radius, so the sign is dropped: -5 becomes 5.
    if (readAttribute(in, "Distance", Distance))
        Distance = std::fabs(Distance);
    readEnumAttribute(in, "Near to what", NEAR_TO_WHAT, NearToWhat);
    if (in->existsAttribute("Near to which SceneNode")) {
        const core::stringc text = in->getAsString("Near to which SceneNode");
        // Text starting with a number of at least 10 is taken as a node id, so "25" gives 25.
        // "Door" parses as 0 and is compared with the name of the node already set: a match keeps
        // the id, anything else clears it to -1.
        const s32 value = std::atoi(text.charData());
        if (value >= 10) {
            NearNodeId = value;
        } else {
            ISceneNode* near = (Manager && NearNodeId != -1) ? Manager->findNodeById(NearNodeId) : nullptr;
            if (!near || text != near->getName())
                NearNodeId = -1;
        }
    }
    readEnumAttribute(in, "Triggered when", TRIGGERED_WHEN, TriggeredWhen);
    readActionAttribute(in, "Action", Actions);
}

void COrvelAnimatorOnCollide::writeToDocument(COrvelSerializer* writer) {
    writer->writeInt(TriggeredWhen);
    writer->writeInt(NearToWhat);
    writer->writeFloat(Distance);
    writer->writeInt(NearNodeId);
    writer->writeInt(0);
    writeActionSlot(writer, Actions.get());
}

void COrvelAnimatorOnCollide::readFromDocument(COrvelDeserializer* reader) {
    TriggeredWhen = reader->readInt();
    NearToWhat = reader->readInt();
    Distance = reader->readFloat();
    NearNodeId = reader->readInt();
    // The reserved integer must be consumed, or the action slot would be read from the wrong
    // position.
    reader->readInt();
    Actions = readActionSlot(reader);
}

SOrvelBehaviourType COrvelAnimatorOnCollide::getBehaviourType() {
    SOrvelBehaviourType type;
    type.Type = EOBT_ON_COLLIDE;
    type.ClassName = "COrvelAnimatorOnCollide";
    type.Create = [](ISceneManager* manager, gui::ICursorControl*) -> ISceneNodeAnimator* {
        return new COrvelAnimatorOnCollide(getBehaviourTime(manager), manager);
    };
    return type;
}

} // namespace scene
} // namespace krx
