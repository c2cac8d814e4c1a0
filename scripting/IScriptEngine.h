// IScriptEngine: runs Squirrel script text for the player and the document. It owns one virtual
// machine, calls script functions by name (how input and frames reach scripts), and bridges the
// arguments and results of native functions: arguments arrive as an attribute set, results are
// pushed back one value at a time.
#pragma once

#include "IReferenceCounted.h"
#include "squirrel.h"

namespace krx {

class KrellixDevice;
namespace io {
class IAttributes;
class IReadFile;
} // namespace io
namespace scene {
class ISceneManager;
}

class IScriptEngine : public virtual IReferenceCounted {
public:
    // Scene the script functions work on (grabbed); null falls back to the device's manager.
    virtual void setSceneManager(scene::ISceneManager* manager) = 0;
    // The scene set last, or the device's scene manager when none is set. Borrowed.
    virtual scene::ISceneManager* getSceneManager() = 0;
    virtual KrellixDevice* getDevice() = 0;

    // Compiles text without running it; false (and a log line) on a compile error.
    virtual bool compileText(const c8* text, const c8* sourceName) = 0;
    // Compiles and runs text as the source "script"; false on a compile or runtime error.
    virtual bool executeText(const c8* text) = 0;
    // Reads the whole file and runs it under the file's name; false when it cannot be read whole.
    virtual bool executeFile(io::IReadFile* file) = 0;
    // Opens the file through the device's file system and runs it; false when it cannot be opened.
    virtual bool executeFileByName(const c8* fileName) = 0;

    // Calls the root-table function of that name; false when it is missing or raises an error.
    virtual bool callFunction(const c8* name) = 0;

    // Stores a native function in the root table without a parameter check.
    virtual void registerFunction(SQFUNCTION function, const c8* name) = 0;

    // The current native call's script arguments as an unnamed attribute set (index 0 = first
    // argument). The caller releases it.
    virtual io::IAttributes* getCallParameters(HSQUIRRELVM vm) = 0;

    // Results of a native function: each pushes one value onto the VM stack.
    // A new instance of the script class vector3d.
    virtual void pushVector3d(f32 x, f32 y, f32 z) = 0;
    virtual void pushInteger(s32 value) = 0;
    virtual void pushBool(bool value) = 0;
    // A null text pushes null.
    virtual void pushString(const c8* text) = 0;
    virtual void pushFloat(f32 value) = 0;
    // Scene nodes reach scripts this way.
    virtual void pushUserPointer(void* pointer) = 0;

    // Calls the root-table function of that name with one integer argument.
    virtual bool callFunctionWithInt(const c8* name, s32 value) = 0;

    // Stores a native function in the root table; a non-zero paramCount applies the parameter
    // check (paramCount and typeMask as sq_setparamscheck takes them).
    virtual void registerFunctionChecked(SQFUNCTION function, const c8* name, s32 paramCount,
                                         const c8* typeMask) = 0;
};

} // namespace krx
