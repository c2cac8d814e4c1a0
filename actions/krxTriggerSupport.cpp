// Trigger clock, editor switch, action slots and action attributes.
#include "krxTriggerSupport.h"

#include "CKrxEditServices.h"
#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "CTimer.h"
#include "IAttributes.h"
#include "ISceneManager.h"
#include "ITimer.h"
#include "KrellixDevice.h"

namespace krx {
namespace scene {

namespace {

// Supplies trigger times and moves action lists in and out of payloads and editor attributes. A
// time source set here overrides the device clock for both getTriggerTime and getTriggerStamp
// until it is set back to null. Slots and attributes both allow a trigger to have no list.
u32 (*TimeSource)() = nullptr;

u32 deviceTriggerTime() {
    ITimer* timer = nullptr;
    if (krxedit::KrxEditServices* services = krxedit::getServices())
        if (KrellixDevice* device = services->getDevice())
            timer = device->getTimer();
    if (timer)
        return timer->isStopped() ? timer->getTime() : timer->getRealTime();
    // Made on the first call without a device timer and then kept, so that later readings come
    // from the same clock.
    static RefPtr<CTimer> fallback = adoptRef(new CTimer());
    return fallback->getRealTime();
}

} // namespace

u32 getTriggerTime() { return TimeSource ? TimeSource() : deviceTriggerTime(); }

u32 getTriggerStamp() {
    const u32 now = getTriggerTime();
    // A reading of 0 is recorded as 1, one millisecond late, to keep 0 free for "none".
    return now ? now : 1;
}

void setTriggerTimeSource(u32 (*source)()) { TimeSource = source; }

bool isEditorScene(ISceneManager* manager) {
    io::IAttributes* parameters = manager ? manager->getParameters() : nullptr;
    return parameters && parameters->existsAttribute("KRX_Editor") && parameters->getAsBool("KRX_Editor");
}

void writeActionSlot(COrvelSerializer* writer, CQSActionHandler* actions) {
    writer->writeInt(actions ? 1 : 0);
    if (actions)
        actions->writeToDocument(writer);
}

RefPtr<CQSActionHandler> readActionSlot(COrvelDeserializer* reader) {
    if (reader->readInt() == 0)
        return nullptr;
    RefPtr<CQSActionHandler> actions = adoptRef(new CQSActionHandler(reader->getSoundEngine(), reader->getDevice()));
    // The list's chunk follows the 1 directly, so it must be read here before the caller reads on.
    actions->readFromDocument(reader);
    return actions;
}

void writeActionAttribute(io::IAttributes* out, const c8* name, CQSActionHandler* actions, ISceneManager* manager) {
    if (!out)
        return;
    // The list needs the manager to turn node ids into names when its own attributes are shown.
    if (actions)
        actions->setDisplayManager(manager);
    out->addUserPointerRefCounted(name, actions);
}

void readActionAttribute(io::IAttributes* in, const c8* name, RefPtr<CQSActionHandler>& actions) {
    if (!in || !in->existsAttribute(name) || in->getAttributeType(name) != io::EAT_USER_POINTER_REFCOUNTED)
        return;
    IReferenceCounted* object = in->getAsUserPointerRefCounted(name);
    auto* list = dynamic_cast<CQSActionHandler*>(object);
    // An object of another class leaves actions alone, but a null pointer passes this test and
    // clears them, which is how an empty list attribute is taken over.
    if (object && !list)
        return;
    actions.resetGrab(list);
}

} // namespace scene
} // namespace krx
