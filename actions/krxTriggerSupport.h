// What the trigger behaviours share with the action lists they run: the clock triggers time
// input with, the editor switch, the action slots of their payloads and the action attributes.
#pragma once

#include "CQSActionHandler.h"
#include "RefPtr.h"
#include "krxTypes.h"

namespace krx {
namespace io {
class IAttributes;
}
namespace scene {

class COrvelDeserializer;
class COrvelSerializer;
class ISceneManager;

// The milliseconds triggers measure with: the real-time clock of the running device, or the
// device's virtual clock while that is stopped and stepped by the player (fixed time steps), so
// that stepped runs fire at the same frames every time.
u32 getTriggerTime();

// getTriggerTime for recording when something happened: never 0, which stands for "none".
u32 getTriggerStamp();

// Replaces the clock for tests; null restores the device clock.
void setTriggerTimeSource(u32 (*source)());

// True while manager's parameter "KRX_Editor" is set.
bool isEditorScene(ISceneManager* manager);

// An action slot: i32 0 for no list, otherwise 1 and the list's chunk.
void writeActionSlot(COrvelSerializer* writer, CQSActionHandler* actions);
// Reads an action slot; a list is made with the reader's sound engine and device.
RefPtr<CQSActionHandler> readActionSlot(COrvelDeserializer* reader);

// Appends an action attribute carrying actions (may be null); its node names come from manager.
void writeActionAttribute(io::IAttributes* out, const c8* name, CQSActionHandler* actions, ISceneManager* manager);
// Takes the list of an action attribute; absent or of another kind: actions stay unchanged.
void readActionAttribute(io::IAttributes* in, const c8* name, RefPtr<CQSActionHandler>& actions);

} // namespace scene
} // namespace krx
