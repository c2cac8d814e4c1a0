// CSquirrelScriptEngine: the script engine on our Squirrel interpreter. One VM (initial stack
// 1024) whose foreign pointer is the engine; the standard libraries, the built-in vector3d class
// and the engine-side qsb functions are registered at construction. Script output and error
// reports go to the device's logger.
#pragma once

#include <functional>

#include "IScriptEngine.h"
#include "RefPtr.h"

namespace sonvale {
class ISoundEngine;
}

namespace krx {

namespace scene {
class ISceneNode;
}

// How the standard libraries are opened.
struct SScriptEngineOptions {
    // Omits the system library and opens the io library read-only (no file writing), for
    // documents of unknown origin.
    bool Sandbox = false;
    // Turns (loop iterations and calls) one top-level run or handler call may take before it is
    // stopped with a runtime error, so a runaway script cannot hang the player; 0: unlimited.
    s64 InstructionBudget = 200000000;
};

class CSquirrelScriptEngine : public IScriptEngine {
public:
    // soundEngine may be null. openLibraries registers the standard libraries; registerApi
    // also (with them) the vector3d class and the engine-side qsb functions.
    CSquirrelScriptEngine(KrellixDevice* device, sonvale::ISoundEngine* soundEngine, bool openLibraries,
                          bool registerApi, const SScriptEngineOptions& options = SScriptEngineOptions());
    ~CSquirrelScriptEngine() override;

    CSquirrelScriptEngine(const CSquirrelScriptEngine&) = delete;
    CSquirrelScriptEngine& operator=(const CSquirrelScriptEngine&) = delete;

    void setSceneManager(scene::ISceneManager* manager) override;
    scene::ISceneManager* getSceneManager() override;
    KrellixDevice* getDevice() override { return Device; }

    bool compileText(const c8* text, const c8* sourceName) override;
    bool executeText(const c8* text) override;
    bool executeFile(io::IReadFile* file) override;
    bool executeFileByName(const c8* fileName) override;
    bool callFunction(const c8* name) override;
    void registerFunction(SQFUNCTION function, const c8* name) override;
    io::IAttributes* getCallParameters(HSQUIRRELVM vm) override;
    void pushVector3d(f32 x, f32 y, f32 z) override;
    void pushInteger(s32 value) override;
    void pushBool(bool value) override;
    void pushString(const c8* text) override;
    void pushFloat(f32 value) override;
    void pushUserPointer(void* pointer) override;
    bool callFunctionWithInt(const c8* name, s32 value) override;
    void registerFunctionChecked(SQFUNCTION function, const c8* name, s32 paramCount, const c8* typeMask) override;

    // Compiles and runs text under sourceName; false on a compile or runtime error.
    bool runText(const c8* text, const c8* sourceName);

    // The engine whose VM this is (its foreign pointer), or null.
    static CSquirrelScriptEngine* fromVM(HSQUIRRELVM vm);

    // Logs text through the device's logger and hands it to the output echo.
    void log(const c8* text);
    // Logs text + ": " + detail.
    void log(const c8* text, const c8* detail);

    // Receives every line the engine logs (script output, error reports, API messages), e.g.
    // to copy them to the standard error; empty: none.
    void setOutputEcho(std::function<void(const c8*)> echo) { OutputEcho = std::move(echo); }

    // Told of every node a script removes, just before it leaves its parent (and may be freed),
    // so that the owner of structures that point at the node without a reference (the scene's
    // collision world) can let go of it first; empty: none.
    void setNodeRemovalObserver(std::function<void(scene::ISceneNode*)> observer) {
        NodeRemovalObserver = std::move(observer);
    }
    void notifyNodeRemoval(scene::ISceneNode* node) {
        if (NodeRemovalObserver && node)
            NodeRemovalObserver(node);
    }

    sonvale::ISoundEngine* getSoundEngine() const { return SoundEngine; }
    HSQUIRRELVM getVM() const { return VM; }
    // Ends a native call: results are pushed onto the engine's own VM again.
    void endCall() { CallVM = nullptr; }
    bool isSilent() const { return Silent; }

private:
    static void printFunction(HSQUIRRELVM vm, const SQChar* format, ...);
    bool callByName(const c8* name, const s32* argument);
    // Starts the instruction budget for a top-level entry into the VM.
    void beginEntry();
    void endEntry();
    // The VM of the native call in progress (a thread may call), else the engine's VM.
    HSQUIRRELVM pushTarget() const;

    KrellixDevice* Device = nullptr;
    sonvale::ISoundEngine* SoundEngine = nullptr;
    RefPtr<scene::ISceneManager> SceneManager;
    HSQUIRRELVM VM = nullptr;
    HSQUIRRELVM CallVM = nullptr;
    bool Silent = false;
    SScriptEngineOptions Options;
    u32 EntryDepth = 0;
    std::function<void(const c8*)> OutputEcho;
    std::function<void(scene::ISceneNode*)> NodeRemovalObserver;
};

// Registers the eighteen engine-side qsb functions in the engine's root table.
void registerEngineScriptFunctions(IScriptEngine* engine);

} // namespace krx
