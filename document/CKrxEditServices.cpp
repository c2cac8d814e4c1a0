// The services object: its process-wide registration and the registry operations over the
// user settings store.
#include "CKrxEditServices.h"

#include <cstring>

namespace krx {
namespace krxedit {

namespace {

// Objects alive and the one registered last. A destroyed object never stays registered.
u32 ServicesCount = 0;
// A borrowed pointer: registering takes no reference, so callers of getServices depend on the
// owner keeping the object alive.
KrxEditServices* RegisteredServices = nullptr;

bool validName(const c8* subKey, const c8* valueName) { return subKey && valueName; }

} // namespace

KrxEditServices* getServices() { return RegisteredServices; }

// Each new object replaces the previous registration. The templated constructor delegates here
// first, so the object is already registered before its device and sound engine are grabbed.
CKrxEditServices::CKrxEditServices() {
    setDebugName("CKrxEditServices");
    ++ServicesCount;
    RegisteredServices = this;
}

CKrxEditServices::~CKrxEditServices() {
    // DeviceRelease casts the pointer back to the type it was grabbed as, which this file cannot
    // do itself; a null object means nothing was grabbed.
    if (DeviceObject)
        DeviceRelease(DeviceObject);
    if (SoundObject)
        SoundRelease(SoundObject);
    if (ServicesCount > 0)
        --ServicesCount;
    // With A created before B, destroying A leaves B registered, while destroying B clears the
    // pointer even though A lives on; there is no return to the older object.
    if (ServicesCount == 0 || RegisteredServices == this)
        RegisteredServices = nullptr;
}

IPhysicsSimulation* CKrxEditServices::createPhysicsSimulation(bool /*flag*/) { return nullptr; }

IScriptEngine* CKrxEditServices::createScriptEngine(bool switch1, bool switch2) {
    return ScriptEngines ? ScriptEngines(Device, switch1, switch2) : nullptr;
}

bool CKrxEditServices::readRegistryInt(const c8* subKey, const c8* valueName, s32& value) {
    if (!Store || !validName(subKey, valueName))
        return false;
    return Store->readInt(subKey, valueName, value);
}

bool CKrxEditServices::readRegistryString(const c8* subKey, const c8* valueName, c8* buffer, u32 bufferSize) {
    if (!Store || !validName(subKey, valueName) || !buffer || bufferSize == 0)
        return false;
    core::stringc text;
    if (!Store->readString(subKey, valueName, text))
        return false;
    const u32 length = static_cast<u32>(std::strlen(text.charData()));
    // The terminator needs a byte too: "abc" has length 3, so a 3-byte buffer is refused and a
    // 4-byte one accepted. A refused read leaves buffer untouched.
    if (length >= bufferSize)
        return false;
    std::memcpy(buffer, text.charData(), length);
    buffer[length] = '\0';
    return true;
}

bool CKrxEditServices::writeRegistryInt(const c8* subKey, const c8* valueName, s32 value) {
    if (!Store || !validName(subKey, valueName))
        return false;
    return Store->writeInt(subKey, valueName, value);
}

bool CKrxEditServices::writeRegistryString(const c8* subKey, const c8* valueName, const c8* text) {
    if (!Store || !validName(subKey, valueName) || !text)
        return false;
    return Store->writeString(subKey, valueName, text);
}

} // namespace krxedit
} // namespace krx
