// CKrxEditServices: the one services object of a run. Document content that is not part of the
// player (actions) reaches the running application through it: the document, the player's
// control interface, the device and the sound engine, and the current user's settings store.
// The object registered last is reachable process-wide through getServices.
#pragma once

#include <functional>

#include "IQSControlInterface.h"
#include "IKrxUserSettingsStore.h"
#include "IReferenceCounted.h"
#include "krxTypes.h"

namespace krx {
class KrellixDevice;
class IScriptEngine;
namespace scene {
class COrvelDocument;
}
} // namespace krx
namespace sonvale {
class ISoundEngine;
}

namespace krx {
namespace krxedit {

// The physics simulation a services object may create; the player never uses one.
class IPhysicsSimulation;

class KrxEditServices : public virtual IReferenceCounted {
public:
    virtual void setDocument(scene::COrvelDocument* document) = 0;
    virtual scene::COrvelDocument* getDocument() const = 0;
    virtual IQSControlInterface* getControlInterface() const = 0;
    virtual void setControlInterface(IQSControlInterface* controlInterface) = 0;
    virtual KrellixDevice* getDevice() const = 0;
    virtual sonvale::ISoundEngine* getSoundEngine() const = 0;

    // Null when flag is true; otherwise a new simulation (owned by the caller) or null when
    // this build has none.
    virtual IPhysicsSimulation* createPhysicsSimulation(bool flag) = 0;

    // A new script engine (owned by the caller) with the device, no sound engine and the two
    // switches; null when no script engine factory was installed.
    virtual IScriptEngine* createScriptEngine(bool switch1, bool switch2) = 0;

    // The current user's stored values. Reads fail when the key or value is missing or of the
    // other kind; a string read also fails when the text and its terminator do not fit into
    // bufferSize bytes. Writes create the key. Every failure is false; nothing is logged.
    virtual bool readRegistryInt(const c8* subKey, const c8* valueName, s32& value) = 0;
    virtual bool readRegistryString(const c8* subKey, const c8* valueName, c8* buffer, u32 bufferSize) = 0;
    virtual bool writeRegistryInt(const c8* subKey, const c8* valueName, s32 value) = 0;
    virtual bool writeRegistryString(const c8* subKey, const c8* valueName, const c8* text) = 0;
};

// The services object registered last, or null when none exists.
KrxEditServices* getServices();

class CKrxEditServices : public KrxEditServices {
public:
    // A services object without device and sound engine; registers itself.
    CKrxEditServices();

    // One that grabs the device and the sound engine (either may be null; pass typed pointers).
    // A template so that this header needs only their declarations.
    template <class TDevice, class TSoundEngine>
    CKrxEditServices(TDevice* device, TSoundEngine* soundEngine) : CKrxEditServices() {
        if (device) {
            device->addReference();
            Device = device;
            DeviceRelease = [](void* p) { static_cast<TDevice*>(p)->releaseReference(); };
            DeviceObject = device;
        }
        if (soundEngine) {
            soundEngine->addReference();
            SoundEngine = soundEngine;
            SoundRelease = [](void* p) { static_cast<TSoundEngine*>(p)->releaseReference(); };
            SoundObject = soundEngine;
        }
    }

    ~CKrxEditServices() override;

    CKrxEditServices(const CKrxEditServices&) = delete;
    CKrxEditServices& operator=(const CKrxEditServices&) = delete;

    void setDocument(scene::COrvelDocument* document) override { Document = document; }
    scene::COrvelDocument* getDocument() const override { return Document; }
    IQSControlInterface* getControlInterface() const override { return ControlInterface; }
    void setControlInterface(IQSControlInterface* controlInterface) override { ControlInterface = controlInterface; }
    KrellixDevice* getDevice() const override { return Device; }
    sonvale::ISoundEngine* getSoundEngine() const override { return SoundEngine; }

    IPhysicsSimulation* createPhysicsSimulation(bool flag) override;
    IScriptEngine* createScriptEngine(bool switch1, bool switch2) override;

    bool readRegistryInt(const c8* subKey, const c8* valueName, s32& value) override;
    bool readRegistryString(const c8* subKey, const c8* valueName, c8* buffer, u32 bufferSize) override;
    bool writeRegistryInt(const c8* subKey, const c8* valueName, s32 value) override;
    bool writeRegistryString(const c8* subKey, const c8* valueName, const c8* text) override;

    // The store behind the registry operations (borrowed; must outlive this object). Without one
    // every registry operation fails.
    void setUserSettingsStore(IKrxUserSettingsStore* store) { Store = store; }
    IKrxUserSettingsStore* getUserSettingsStore() const { return Store; }

    // Makes script engines for createScriptEngine: the device and the two switches in, a new
    // engine (owned by the caller) or null out.
    using ScriptEngineFactory = std::function<IScriptEngine*(KrellixDevice* device, bool switch1, bool switch2)>;
    void setScriptEngineFactory(ScriptEngineFactory factory) { ScriptEngines = std::move(factory); }

private:
    KrellixDevice* Device = nullptr;
    sonvale::ISoundEngine* SoundEngine = nullptr;
    void* DeviceObject = nullptr;
    void (*DeviceRelease)(void*) = nullptr;
    void* SoundObject = nullptr;
    void (*SoundRelease)(void*) = nullptr;

    scene::COrvelDocument* Document = nullptr;
    IQSControlInterface* ControlInterface = nullptr;
    IKrxUserSettingsStore* Store = nullptr;
    ScriptEngineFactory ScriptEngines;
};

} // namespace krxedit
} // namespace krx
