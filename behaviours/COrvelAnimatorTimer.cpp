// The timer trigger.
#include "COrvelAnimatorTimer.h"

#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "COrvelTypeTable.h"
#include "krxBehaviourSupport.h"

namespace krx {
namespace scene {

COrvelAnimatorTimer::COrvelAnimatorTimer(ISceneManager* manager) : Manager(manager), LastFire(getTriggerTime()) {}

COrvelAnimatorTimer::~COrvelAnimatorTimer() = default;

void COrvelAnimatorTimer::animateNode(ISceneNode* node, u32 timeMs) {
    (void)timeMs;
    if (!Manager || isEditorScene(Manager) || IntervalMS <= 0 || !node)
        return;
    const u32 now = getTriggerTime();
    if (now - LastFire <= static_cast<u32>(IntervalMS))
        return;
    LastFire = now;
    if (Actions)
        Actions->runActions(node, Manager);
}

ISceneNodeAnimator* COrvelAnimatorTimer::duplicate(ISceneNode* node, ISceneManager* newManager) {
    (void)node;
    auto* copy = new COrvelAnimatorTimer(newManager ? newManager : Manager);
    copy->IntervalMS = IntervalMS;
    if (Actions)
        copy->Actions = adoptRef(static_cast<CQSActionHandler*>(Actions->duplicate()));
    return copy;
}

void COrvelAnimatorTimer::writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const {
    (void)options;
    if (!out)
        return;
    out->addInt("IntervalMS", IntervalMS);
    writeActionAttribute(out, "Action", Actions.get(), Manager);
}

void COrvelAnimatorTimer::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) {
    (void)options;
    readAttribute(in, "IntervalMS", IntervalMS);
    readActionAttribute(in, "Action", Actions);
}

void COrvelAnimatorTimer::writeToDocument(COrvelSerializer* writer) {
    writer->writeInt(IntervalMS);
    writer->writeInt(0);
    writeActionSlot(writer, Actions.get());
}

void COrvelAnimatorTimer::readFromDocument(COrvelDeserializer* reader) {
    IntervalMS = reader->readInt();
    reader->readInt();
    Actions = readActionSlot(reader);
}

SOrvelBehaviourType COrvelAnimatorTimer::getBehaviourType() {
    SOrvelBehaviourType type;
    type.Type = EOBT_TIMER;
    type.ClassName = "COrvelAnimatorTimer";
    type.Create = [](ISceneManager* manager, gui::ICursorControl*) -> ISceneNodeAnimator* {
        return new COrvelAnimatorTimer(manager);
    };
    return type;
}

} // namespace scene
} // namespace krx
