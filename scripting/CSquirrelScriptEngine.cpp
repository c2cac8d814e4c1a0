// CSquirrelScriptEngine: VM set-up with the standard libraries and the vector3d class, running
// text and files, calling script functions by name, and the bridge between the VM stack and the
// attribute sets the native functions read.
#include "CSquirrelScriptEngine.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CAttributes.h"
#include "IFileSystem.h"
#include "ILogger.h"
#include "IReadFile.h"
#include "ISceneManager.h"
#include "ISoundEngine.h"
#include "KrellixDevice.h"
#include "sqstdlib.h"

namespace krx {

namespace {

// Counted in stack slots, not in bytes.
constexpr SQInteger INITIAL_STACK_SIZE = 1024;
// Registry slot holding the engine: threads made by scripts share the registry, not the foreign
// pointer of the VM that made them.
const SQChar ENGINE_REGISTRY_KEY[] = "krx.CSquirrelScriptEngine";
// Printed text longer than 2047 characters is cut, as the last byte holds the terminator.
constexpr size_t PRINT_BUFFER_SIZE = 2048;

// Script files larger than this are not read into memory.
constexpr long MAX_SCRIPT_FILE_SIZE = 64L * 1024 * 1024;

// Run once at start-up to define the class in the root table. With fewer than three arguments the
// constructor leaves all members at 0, so vector3d(1, 2) is (0, 0, 0). Adding and subtracting make
// new vectors, while normalize changes its own: (3, 4, 0) has length 5 and becomes (0.6, 0.8, 0),
// and a zero vector stays as it is. getLength needs sqrt from the math library.
const c8 VECTOR_CLASS_SCRIPT[] =
    "class vector3d {\n"
    "  x = 0;\n"
    "  y = 0;\n"
    "  z = 0;\n"
    "  constructor(...) {\n"
    "    if (vargc >= 3) {\n"
    "      x = vargv[0];\n"
    "      y = vargv[1];\n"
    "      z = vargv[2];\n"
    "    }\n"
    "  }\n"
    "  function _add(other) { return vector3d(x + other.x, y + other.y, z + other.z); }\n"
    "  function _sub(other) { return vector3d(x - other.x, y - other.y, z - other.z); }\n"
    "  function getLength() { return sqrt(x * x + y * y + z * z); }\n"
    "  function normalize() {\n"
    "    local length = getLength();\n"
    "    if (length != 0) {\n"
    "      local inverse = 1.0 / length;\n"
    "      x = x * inverse;\n"
    "      y = y * inverse;\n"
    "      z = z * inverse;\n"
    "    }\n"
    "  }\n"
    "  function _tostring() { return \"(\" + x + \", \" + y + \", \" + z + \")\"; }\n"
    "}\n";

// Reads member name of the instance at idx as a float (0 when missing or not a number).
f32 memberAsFloat(HSQUIRRELVM vm, SQInteger idx, const c8* name) {
    // Restoring this top clears the stack whichever step failed, so callers can read several
    // members in a row without their own indexes shifting.
    const SQInteger top = sq_gettop(vm);
    sq_push(vm, idx);
    sq_pushstring(vm, name, -1);
    SQFloat value = 0.0f;
    if (SQ_SUCCEEDED(sq_get(vm, -2)))
        sq_getfloat(vm, -1, &value);
    sq_settop(vm, top);
    return value;
}

// True when the value at idx is an instance of the root-table class "vector3d".
bool isVectorInstance(HSQUIRRELVM vm, SQInteger idx) {
    // Compares class identity, not names or members. The class is looked up at each call, so if a
    // script replaces vector3d, instances of the former class no longer match. An instance of a
    // derived class does not match either, because sq_getclass gives its own class.
    const SQInteger top = sq_gettop(vm);
    bool result = false;
    if (SQ_SUCCEEDED(sq_getclass(vm, idx))) {
        HSQOBJECT instanceClass;
        sq_getstackobj(vm, -1, &instanceClass);
        sq_pushroottable(vm);
        sq_pushstring(vm, "vector3d", -1);
        if (SQ_SUCCEEDED(sq_rawget(vm, -2)) && sq_gettype(vm, -1) == OT_CLASS) {
            HSQOBJECT vectorClass;
            sq_getstackobj(vm, -1, &vectorClass);
            result = vectorClass._unVal.pRefCounted == instanceClass._unVal.pRefCounted;
        }
    }
    sq_settop(vm, top);
    return result;
}

} // namespace

CSquirrelScriptEngine::CSquirrelScriptEngine(KrellixDevice* device, sonvale::ISoundEngine* soundEngine,
                                             bool openLibraries, bool registerApi,
                                             const SScriptEngineOptions& options)
    : Device(device), SoundEngine(soundEngine), Options(options) {
    // This reference is held for the engine's lifetime and given back in the destructor.
    if (SoundEngine)
        SoundEngine->addReference();
    VM = sq_open(INITIAL_STACK_SIZE);
    sq_setprintfunc(VM, &CSquirrelScriptEngine::printFunction);
    sq_setforeignptr(VM, this);
    // The stack holds the registry, the key and the pointer, so the table is at -3. sq_rawset pops
    // the key and the value, and the final pop removes the registry.
    sq_pushregistrytable(VM);
    sq_pushstring(VM, ENGINE_REGISTRY_KEY, -1);
    sq_pushuserpointer(VM, this);
    sq_rawset(VM, -3);
    sq_pop(VM, 1);

    // Asking for the API brings in the libraries too, because the vector class calls sqrt. They
    // register into the table on top of the stack, hence the root table pushed first.
    if (openLibraries || registerApi) {
        sq_pushroottable(VM);
        sqstd_register_mathlib(VM);
        sqstd_register_bloblib(VM);
        // In sandbox mode the system library is left out, and the read-only variant takes the
        // place of the full io library below.
        if (!Options.Sandbox)
            sqstd_register_systemlib(VM);
        sqstd_register_stringlib(VM);
        if (Options.Sandbox)
            sqstd_register_iolib_readonly(VM);
        else
            sqstd_register_iolib(VM);
        sq_pop(VM, 1);
    }

    if (registerApi) {
        // Silent holds back the engine's own failure lines while the class is defined. The class
        // has to be in the root table before natives run, since both reading vector arguments and
        // pushing vector results find it there by name.
        Silent = true;
        runText(VECTOR_CLASS_SCRIPT, "vector3d");
        Silent = false;
        registerEngineScriptFunctions(this);
    }
}

CSquirrelScriptEngine::~CSquirrelScriptEngine() {
    // The scene manager and the sound engine are let go before the VM closes, and SoundEngine is
    // already null while sq_close runs.
    SceneManager.reset();
    if (SoundEngine)
        SoundEngine->releaseReference();
    SoundEngine = nullptr;
    if (VM)
        sq_close(VM);
    VM = nullptr;
}

CSquirrelScriptEngine* CSquirrelScriptEngine::fromVM(HSQUIRRELVM vm) {
    if (!vm)
        return nullptr;
    // The quick path for the VM this engine opened, whose foreign pointer the constructor set.
    if (void* engine = sq_getforeignptr(vm))
        return static_cast<CSquirrelScriptEngine*>(engine);
    // A thread (coroutine) of the engine's VM: found through the shared registry.
    const SQInteger top = sq_gettop(vm);
    // Stays null when the registry has no such entry or the entry is not a user pointer, so the
    // caller gets null and not a wrong address.
    void* engine = nullptr;
    sq_pushregistrytable(vm);
    sq_pushstring(vm, ENGINE_REGISTRY_KEY, -1);
    if (SQ_SUCCEEDED(sq_rawget(vm, -2)) && sq_gettype(vm, -1) == OT_USERPOINTER)
        sq_getuserpointer(vm, -1, &engine);
    sq_settop(vm, top);
    return static_cast<CSquirrelScriptEngine*>(engine);
}

// Setting null makes getSceneManager fall back to the device's scene manager.
void CSquirrelScriptEngine::setSceneManager(scene::ISceneManager* manager) { SceneManager.resetGrab(manager); }

scene::ISceneManager* CSquirrelScriptEngine::getSceneManager() {
    if (SceneManager)
        return SceneManager.get();
    return Device ? Device->getSceneManager() : nullptr;
}

// ---- output ------------------------------------------------------------------------------------

void CSquirrelScriptEngine::log(const c8* text) {
    if (!text)
        return;
    if (ILogger* logger = Device ? Device->getLogger() : nullptr)
        logger->log(text);
    if (OutputEcho)
        OutputEcho(text);
}

void CSquirrelScriptEngine::log(const c8* text, const c8* detail) {
    if (!text)
        return;
    if (ILogger* logger = Device ? Device->getLogger() : nullptr)
        logger->log(text, detail ? detail : "");
    if (OutputEcho) {
        // The logger receives the two parts separately, while the echo gets them joined as "text:
        // detail". A null detail counts as empty and leaves "text: ".
        std::string line = text;
        line += ": ";
        line += detail ? detail : "";
        OutputEcho(line.c_str());
    }
}

void CSquirrelScriptEngine::printFunction(HSQUIRRELVM vm, const SQChar* format, ...) {
    CSquirrelScriptEngine* engine = fromVM(vm);
    if (!engine || !format)
        return;
    c8 buffer[PRINT_BUFFER_SIZE];
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (written < 0)
        return;
    // vsnprintf returns the length the full text would have had, which can exceed the buffer, so
    // the stored length is measured instead. For 3000 characters written is 3000 and length is
    // 2047.
    const size_t length = std::strlen(buffer);
    // Removes a single trailing newline, so a script line printed with its own line end does not
    // carry it into the log. Text ending in two newlines keeps one.
    if (length > 0 && buffer[length - 1] == '\n')
        buffer[length - 1] = 0;
    engine->log(buffer);
}

// ---- running text --------------------------------------------------------------------------------

void CSquirrelScriptEngine::beginEntry() {
    // Only the outermost entry sets the budget. When a script calls a native that runs script text
    // again, the depth goes from 1 to 2 and the budget is left alone; setting it there would let
    // nested runs renew it without end.
    if (EntryDepth++ == 0)
        sq_setinstructionbudget(VM, Options.InstructionBudget > 0 ? Options.InstructionBudget : 0);
}

void CSquirrelScriptEngine::endEntry() {
    // Must follow each beginEntry, also when the call failed. Were the depth left above 0, later
    // entries would count as nested and get no new budget.
    if (EntryDepth > 0)
        --EntryDepth;
}

bool CSquirrelScriptEngine::compileText(const c8* text, const c8* sourceName) {
    if (!VM || !text)
        return false;
    // Installed before compiling, so that syntax errors are reported through the VM's print
    // function and reach the log.
    sqstd_seterrorhandlers(VM);
    const SQInteger top = sq_gettop(VM);
    const bool compiled = SQ_SUCCEEDED(sq_compilebuffer(VM, text, static_cast<SQInteger>(std::strlen(text)),
                                                        sourceName ? sourceName : "script", true));
    // Drops the compiled closure without calling it: this only tests whether the text compiles,
    // and nothing of the script runs.
    sq_settop(VM, top);
    if (!compiled && !Silent)
        log("Script compilation failed");
    return compiled;
}

bool CSquirrelScriptEngine::runText(const c8* text, const c8* sourceName) {
    if (!VM || !text)
        return false;
    sqstd_seterrorhandlers(VM);
    const SQInteger top = sq_gettop(VM);
    if (SQ_FAILED(sq_compilebuffer(VM, text, static_cast<SQInteger>(std::strlen(text)),
                                   sourceName ? sourceName : "script", true))) {
        sq_settop(VM, top);
        if (!Silent)
            log("Script compilation failed");
        return false;
    }
    // The root table becomes the script's `this`, which is the one parameter counted in sq_call.
    // The flags ask for no return value and for errors to go to the error handler.
    sq_pushroottable(VM);
    beginEntry();
    const bool ran = SQ_SUCCEEDED(sq_call(VM, 1, false, true));
    endEntry();
    // sq_call leaves the closure on the stack, so the old top is restored whether or not the
    // script succeeded.
    sq_settop(VM, top);
    if (!ran && !Silent)
        log("Script execution failed");
    return ran;
}

bool CSquirrelScriptEngine::executeText(const c8* text) { return runText(text, "script"); }

bool CSquirrelScriptEngine::executeFile(io::IReadFile* file) {
    if (!file)
        return false;
    const long size = file->getSize();
    if (size < 0 || size > MAX_SCRIPT_FILE_SIZE)
        return false;
    // The extra zero byte ends the text, because runText measures it with strlen. A zero byte
    // inside the file therefore ends the script at that point.
    std::vector<c8> buffer(static_cast<size_t>(size) + 1, 0);
    // Reads from the start wherever the file's position was before.
    if (!file->seek(0))
        return false;
    // An empty file skips the read and runs as empty text. A short read is refused below, so a
    // partly loaded script is not run.
    const s32 got = size > 0 ? file->read(buffer.data(), static_cast<u32>(size)) : 0;
    if (got != static_cast<s32>(size))
        return false;
    return runText(buffer.data(), file->getFileName());
}

bool CSquirrelScriptEngine::executeFileByName(const c8* fileName) {
    io::IFileSystem* fileSystem = Device ? Device->getFileSystem() : nullptr;
    if (!fileSystem || !fileName)
        return false;
    // adopt takes over the reference of the opened file, which is released when this method
    // returns.
    RefPtr<io::IReadFile> file = RefPtr<io::IReadFile>::adopt(fileSystem->openFileForReading(fileName));
    if (!file)
        return false;
    return executeFile(file.get());
}

// ---- calling by name -------------------------------------------------------------------------------

bool CSquirrelScriptEngine::callByName(const c8* name, const s32* argument) {
    if (!VM || !name)
        return false;
    const SQInteger top = sq_gettop(VM);
    sq_pushroottable(VM);
    sq_pushstring(VM, name, -1);
    // An unknown name returns false without a log line. A name that holds something not callable
    // also gives false, through the failed sq_call.
    if (SQ_FAILED(sq_get(VM, -2))) {
        sq_settop(VM, top);
        return false;
    }
    // The first root table was for the lookup; this one is the function's `this`. sq_call counts
    // it, hence 1 without an argument and 2 with one.
    sq_pushroottable(VM);
    // The pointer tells whether there is an argument at all, so a value of 0 is still passed on.
    if (argument)
        sq_pushinteger(VM, *argument);
    beginEntry();
    const bool called = SQ_SUCCEEDED(sq_call(VM, argument ? 2 : 1, false, true));
    endEntry();
    sq_settop(VM, top);
    return called;
}

bool CSquirrelScriptEngine::callFunction(const c8* name) { return callByName(name, nullptr); }

bool CSquirrelScriptEngine::callFunctionWithInt(const c8* name, s32 value) { return callByName(name, &value); }

// ---- native functions --------------------------------------------------------------------------------

void CSquirrelScriptEngine::registerFunction(SQFUNCTION function, const c8* name) {
    registerFunctionChecked(function, name, 0, nullptr);
}

void CSquirrelScriptEngine::registerFunctionChecked(SQFUNCTION function, const c8* name, s32 paramCount,
                                                    const c8* typeMask) {
    if (!VM || !function || !name)
        return;
    const SQInteger top = sq_gettop(VM);
    sq_pushroottable(VM);
    sq_pushstring(VM, name, -1);
    // The stack is now root table, name, closure, so the table is at -3 for sq_newslot, which pops
    // the other two. Registering a name again replaces the earlier function.
    sq_newclosure(VM, function, 0);
    sq_setnativeclosurename(VM, -1, name);
    // Squirrel counts `this` here: 3 means `this` and exactly two arguments, and -3 means at least
    // that many. 0 leaves the check out.
    if (paramCount != 0)
        sq_setparamscheck(VM, paramCount, typeMask);
    sq_newslot(VM, -3, false);
    sq_settop(VM, top);
}

io::IAttributes* CSquirrelScriptEngine::getCallParameters(HSQUIRRELVM vm) {
    // The caller owns the new set, which CScriptCall adopts. A null vm yields an empty set and not
    // null.
    auto* attributes = new io::CAttributes(Device ? Device->getVideoDriver() : nullptr);
    if (!vm)
        return attributes;
    // Results have to go to the VM that made the call, which can be a script's thread. The push
    // methods use this pointer, so the parameters must be fetched before anything is pushed.
    CallVM = vm;
    // Index 1 is the call's `this`: the root table for plain calls, but the instance (or any
    // other environment) for calls made inside methods, which must not shift the arguments.
    const SQInteger top = sq_gettop(vm);
    // Each argument adds exactly one attribute, so positions carry over: for f(node, 5) top is 3,
    // stack index 2 becomes attribute 0 and index 3 becomes attribute 1. Kinds without a match,
    // such as null or a table, are entered as integer 0 so that later arguments keep their index.
    for (SQInteger i = 2; i <= top; ++i) {
        switch (sq_gettype(vm, i)) {
        case OT_INTEGER: {
            SQInteger value = 0;
            sq_getinteger(vm, i, &value);
            attributes->addInt("", value);
            break;
        }
        case OT_FLOAT: {
            SQFloat value = 0.0f;
            sq_getfloat(vm, i, &value);
            attributes->addFloat("", value);
            break;
        }
        case OT_BOOL: {
            SQBool value = false;
            sq_getbool(vm, i, &value);
            attributes->addBool("", value);
            break;
        }
        case OT_STRING: {
            const SQChar* value = "";
            sq_getstring(vm, i, &value);
            attributes->addString("", value);
            break;
        }
        case OT_USERPOINTER: {
            void* value = nullptr;
            sq_getuserpointer(vm, i, &value);
            attributes->addUserPointer("", value);
            break;
        }
        case OT_INSTANCE:
            // A vector counts as one argument, so it does not satisfy a native that asks for three
            // separate numbers.
            if (isVectorInstance(vm, i))
                attributes->addVector3d("", core::vector3df(memberAsFloat(vm, i, "x"), memberAsFloat(vm, i, "y"),
                                                            memberAsFloat(vm, i, "z")));
            else
                attributes->addInt("", 0);
            break;
        // Tables (as arguments) and every other kind.
        default: attributes->addInt("", 0); break;
        }
    }
    return attributes;
}

// Outside a native call there is no calling VM, and the engine's own is used.
HSQUIRRELVM CSquirrelScriptEngine::pushTarget() const { return CallVM ? CallVM : VM; }

void CSquirrelScriptEngine::pushVector3d(f32 x, f32 y, f32 z) {
    HSQUIRRELVM vm = pushTarget();
    const SQInteger top = sq_gettop(vm);
    sq_pushroottable(vm);
    sq_pushstring(vm, "vector3d", -1);
    if (SQ_SUCCEEDED(sq_get(vm, -2))) {
        // The calling convention again: `this` and three numbers make the 4 of sq_call, which here
        // returns the new instance.
        sq_pushroottable(vm);
        sq_pushfloat(vm, x);
        sq_pushfloat(vm, y);
        sq_pushfloat(vm, z);
        if (SQ_SUCCEEDED(sq_call(vm, 4, true, true))) {
            // Stack: root, class, instance: keep only the instance.
            sq_remove(vm, -2);
            sq_remove(vm, -2);
            return;
        }
    }
    // If the class is missing or its constructor fails, the stack is cleared and null is pushed.
    // One value is left in either case, so a native can return 1 without asking.
    sq_settop(vm, top);
    sq_pushnull(vm);
}

void CSquirrelScriptEngine::pushInteger(s32 value) { sq_pushinteger(pushTarget(), value); }

void CSquirrelScriptEngine::pushBool(bool value) { sq_pushbool(pushTarget(), value); }

void CSquirrelScriptEngine::pushString(const c8* text) {
    // Null text reaches the script as null, distinct from an empty string.
    if (text)
        sq_pushstring(pushTarget(), text, -1);
    else
        sq_pushnull(pushTarget());
}

void CSquirrelScriptEngine::pushFloat(f32 value) { sq_pushfloat(pushTarget(), value); }

// Only the address is stored, with no reference taken, so the object can be gone by the time a
// script passes the pointer back.
void CSquirrelScriptEngine::pushUserPointer(void* pointer) { sq_pushuserpointer(pushTarget(), pointer); }

} // namespace krx
