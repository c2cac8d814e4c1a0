// squirrel.h — host interface of our Squirrel 2.2 interpreter.
// A stack-based C++ API: the host exchanges values with a VM through its value stack (index 1 is
// the bottom of the current frame, negative indices count from the top). Nothing here throws.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sq {
struct CVM;
}

typedef int32_t SQInteger;
typedef uint32_t SQUnsignedInteger;
typedef float SQFloat;
typedef bool SQBool;
typedef SQInteger SQRESULT;
typedef char SQChar;
typedef sq::CVM* HSQUIRRELVM;
typedef void* SQUserPointer;

#define SQ_OK (0)
#define SQ_ERROR (-1)
#define SQ_SUSPEND_FLAG (-666)
#define SQ_FAILED(res) ((res) < 0)
#define SQ_SUCCEEDED(res) ((res) >= 0)

#define SQ_VMSTATE_IDLE 0
#define SQ_VMSTATE_RUNNING 1
#define SQ_VMSTATE_SUSPENDED 2

// Flag bits carried by every type code.
#define SQOBJ_CANBEFALSE 0x0100u
#define SQOBJ_DELEGABLE 0x0200u
#define SQOBJ_NUMERIC 0x0400u
#define SQOBJ_REFCOUNTED 0x0800u
#define SQOBJ_RAWMASK 0x00FFu

enum SQObjectType : uint32_t {
  OT_NULL = 0 | SQOBJ_CANBEFALSE,
  OT_INTEGER = 1 | SQOBJ_NUMERIC | SQOBJ_CANBEFALSE,
  OT_FLOAT = 2 | SQOBJ_NUMERIC | SQOBJ_CANBEFALSE,
  OT_BOOL = 3 | SQOBJ_CANBEFALSE,
  OT_STRING = 4 | SQOBJ_REFCOUNTED,
  OT_TABLE = 5 | SQOBJ_REFCOUNTED | SQOBJ_DELEGABLE,
  OT_ARRAY = 6 | SQOBJ_REFCOUNTED,
  OT_USERDATA = 7 | SQOBJ_REFCOUNTED | SQOBJ_DELEGABLE,
  OT_CLOSURE = 8 | SQOBJ_REFCOUNTED,
  OT_NATIVECLOSURE = 9 | SQOBJ_REFCOUNTED,
  OT_GENERATOR = 10 | SQOBJ_REFCOUNTED,
  OT_USERPOINTER = 11,
  OT_THREAD = 12 | SQOBJ_REFCOUNTED,
  OT_FUNCPROTO = 13 | SQOBJ_REFCOUNTED,
  OT_CLASS = 14 | SQOBJ_REFCOUNTED,
  OT_INSTANCE = 15 | SQOBJ_REFCOUNTED | SQOBJ_DELEGABLE,
  OT_WEAKREF = 16 | SQOBJ_REFCOUNTED
};

// A value held by the host. Plain data: keep it alive with sq_addref / sq_release.
struct HSQOBJECT {
  SQObjectType _type;
  union {
    SQInteger nInteger;
    SQFloat fFloat;
    void* pRefCounted;
    void* pUserPointer;
    uint64_t raw;
  } _unVal;
};

typedef SQInteger (*SQFUNCTION)(HSQUIRRELVM);
typedef SQInteger (*SQRELEASEHOOK)(void* p, SQInteger size);
typedef void (*SQPRINTFUNCTION)(HSQUIRRELVM, const SQChar* fmt, ...);
typedef void (*SQCOMPILERERROR)(HSQUIRRELVM, const SQChar* desc, const SQChar* source, SQInteger line,
                                SQInteger column);

// Stream callbacks of sq_writeclosure / sq_readclosure: move up to `size` bytes from or to
// `buffer`, return the count moved (less, or a negative value, on failure or at the end).
typedef SQInteger (*SQWRITEFUNC)(SQUserPointer userpointer, SQUserPointer buffer, SQInteger size);
typedef SQInteger (*SQREADFUNC)(SQUserPointer userpointer, SQUserPointer buffer, SQInteger size);

struct SQStackInfos {
  const SQChar* funcname;
  const SQChar* source;
  SQInteger line;
};

// Mask length decides the parameter count (for sq_setparamscheck).
#define SQ_MATCHTYPEMASKSTRING (-99999)

// --- VM lifecycle -------------------------------------------------------------------------------
HSQUIRRELVM sq_open(SQInteger initialstacksize);                  // new VM with its own globals
HSQUIRRELVM sq_newthread(HSQUIRRELVM friendvm, SQInteger stacksize); // pushes the new thread
void sq_close(HSQUIRRELVM v);                                      // frees the VM and its threads
void sq_setforeignptr(HSQUIRRELVM v, void* p);
void* sq_getforeignptr(HSQUIRRELVM v);
void sq_setprintfunc(HSQUIRRELVM v, SQPRINTFUNCTION printfunc);
SQPRINTFUNCTION sq_getprintfunc(HSQUIRRELVM v);
SQInteger sq_getvmstate(HSQUIRRELVM v);
SQRESULT sq_suspendvm(HSQUIRRELVM v);                              // return value of a native fn
SQRESULT sq_wakeupvm(HSQUIRRELVM v, SQBool resumedret, SQBool retval, SQBool raiseerror);
// Stops scripts with "instruction budget exceeded" after about n loop turns and calls (0 = off).
void sq_setinstructionbudget(HSQUIRRELVM v, int64_t n);
// Limits the value stack (slots); deeper recursion raises "stack overflow".
void sq_setmaxstacksize(HSQUIRRELVM v, SQInteger slots);

// --- compiling ----------------------------------------------------------------------------------
SQRESULT sq_compilebuffer(HSQUIRRELVM v, const SQChar* s, SQInteger size, const SQChar* sourcename,
                          SQBool raiseerror);                      // pushes the main function
void sq_enabledebuginfo(HSQUIRRELVM v, SQBool enable);
// Writes the script closure on top of the stack (not popped) as a compiled stream starting with
// the bytes FA FA (format described in sqbytecode.h). Fails without writing anything for a native closure or a closure with bound
// free variables; default parameter values must be null, numbers, bools or strings. A bound
// environment (bindenv) is not written.
SQRESULT sq_writeclosure(HSQUIRRELVM v, SQWRITEFUNC writef, SQUserPointer up);
// Reads one compiled stream (marker included) and pushes its closure. The stream is untrusted:
// any damage gives an error naming the cause, never a crash; reads stop at the stream's end.
SQRESULT sq_readclosure(HSQUIRRELVM v, SQREADFUNC readf, SQUserPointer up);
void sq_setcompilererrorhandler(HSQUIRRELVM v, SQCOMPILERERROR f);

// --- stack --------------------------------------------------------------------------------------
void sq_push(HSQUIRRELVM v, SQInteger idx);
void sq_pop(HSQUIRRELVM v, SQInteger nelemstopop);
void sq_poptop(HSQUIRRELVM v);
void sq_remove(HSQUIRRELVM v, SQInteger idx);
SQInteger sq_gettop(HSQUIRRELVM v);
void sq_settop(HSQUIRRELVM v, SQInteger newtop);
SQInteger sq_cmp(HSQUIRRELVM v);                                   // compares the two top values
void sq_pushnull(HSQUIRRELVM v);
void sq_pushinteger(HSQUIRRELVM v, SQInteger n);
void sq_pushfloat(HSQUIRRELVM v, SQFloat f);
void sq_pushbool(HSQUIRRELVM v, SQBool b);
void sq_pushstring(HSQUIRRELVM v, const SQChar* s, SQInteger len); // len -1: zero-terminated
void sq_pushuserpointer(HSQUIRRELVM v, void* p);
void sq_pushroottable(HSQUIRRELVM v);
void sq_pushconsttable(HSQUIRRELVM v);
void sq_pushregistrytable(HSQUIRRELVM v);
SQRESULT sq_setroottable(HSQUIRRELVM v);                           // pops a table
SQRESULT sq_setconsttable(HSQUIRRELVM v);                          // pops a table
void sq_newtable(HSQUIRRELVM v);
void sq_newarray(HSQUIRRELVM v, SQInteger size);
SQObjectType sq_gettype(HSQUIRRELVM v, SQInteger idx);
SQInteger sq_getsize(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_getinteger(HSQUIRRELVM v, SQInteger idx, SQInteger* i); // accepts integer or float
SQRESULT sq_getfloat(HSQUIRRELVM v, SQInteger idx, SQFloat* f);     // accepts integer or float
SQRESULT sq_getbool(HSQUIRRELVM v, SQInteger idx, SQBool* b);
SQRESULT sq_getstring(HSQUIRRELVM v, SQInteger idx, const SQChar** c); // strings only
SQRESULT sq_getuserpointer(HSQUIRRELVM v, SQInteger idx, void** p);
SQRESULT sq_getthread(HSQUIRRELVM v, SQInteger idx, HSQUIRRELVM* thread);
void sq_tostring(HSQUIRRELVM v, SQInteger idx);                    // pushes the text of a value
void sq_tobool(HSQUIRRELVM v, SQInteger idx, SQBool* b);

// --- native closures ----------------------------------------------------------------------------
void sq_newclosure(HSQUIRRELVM v, SQFUNCTION func, SQInteger nfreevars); // pops the free vars
SQRESULT sq_setparamscheck(HSQUIRRELVM v, SQInteger nparamscheck, const SQChar* typemask);
SQRESULT sq_setnativeclosurename(HSQUIRRELVM v, SQInteger idx, const SQChar* name);
SQRESULT sq_bindenv(HSQUIRRELVM v, SQInteger idx);                 // pops env, pushes closure

// --- slots --------------------------------------------------------------------------------------
SQRESULT sq_newslot(HSQUIRRELVM v, SQInteger idx, SQBool bstatic); // pops key and value
SQRESULT sq_deleteslot(HSQUIRRELVM v, SQInteger idx, SQBool pushval);
SQRESULT sq_set(HSQUIRRELVM v, SQInteger idx);                     // pops key and value
SQRESULT sq_get(HSQUIRRELVM v, SQInteger idx);                     // pops key, pushes value
SQRESULT sq_rawset(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_rawget(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_arrayappend(HSQUIRRELVM v, SQInteger idx);             // pops the value
SQRESULT sq_next(HSQUIRRELVM v, SQInteger idx);                    // iterator on top
SQRESULT sq_setdelegate(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_getdelegate(HSQUIRRELVM v, SQInteger idx);

// --- classes and instances ----------------------------------------------------------------------
SQRESULT sq_newclass(HSQUIRRELVM v, SQBool hasbase);               // pops the base if any
SQRESULT sq_createinstance(HSQUIRRELVM v, SQInteger idx);          // no constructor call
SQRESULT sq_setinstanceup(HSQUIRRELVM v, SQInteger idx, void* p);
SQRESULT sq_getinstanceup(HSQUIRRELVM v, SQInteger idx, void** p, void* typetag);
SQRESULT sq_settypetag(HSQUIRRELVM v, SQInteger idx, void* typetag);
SQRESULT sq_gettypetag(HSQUIRRELVM v, SQInteger idx, void** typetag);
void sq_setreleasehook(HSQUIRRELVM v, SQInteger idx, SQRELEASEHOOK hook);
SQRESULT sq_getclass(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_setattributes(HSQUIRRELVM v, SQInteger idx);
SQRESULT sq_getattributes(HSQUIRRELVM v, SQInteger idx);

// --- calls and errors ---------------------------------------------------------------------------
// Function, this and args on the stack; pops the args (the function stays).
SQRESULT sq_call(HSQUIRRELVM v, SQInteger params, SQBool retval, SQBool raiseerror);
SQRESULT sq_throwerror(HSQUIRRELVM v, const SQChar* err);          // returned by a native fn
void sq_getlasterror(HSQUIRRELVM v);                               // pushes the last error
void sq_reseterror(HSQUIRRELVM v);
void sq_seterrorhandler(HSQUIRRELVM v);                            // pops a closure or null
SQRESULT sq_stackinfos(HSQUIRRELVM v, SQInteger level, SQStackInfos* si);
const SQChar* sq_getlocal(HSQUIRRELVM v, SQUnsignedInteger level, SQUnsignedInteger idx); // pushes

// --- host references ----------------------------------------------------------------------------
SQRESULT sq_getstackobj(HSQUIRRELVM v, SQInteger idx, HSQOBJECT* po);
void sq_pushobject(HSQUIRRELVM v, HSQOBJECT obj);
void sq_addref(HSQUIRRELVM v, HSQOBJECT* po);
SQBool sq_release(HSQUIRRELVM v, HSQOBJECT* po);
void sq_resetobject(HSQOBJECT* po);

// --- memory -------------------------------------------------------------------------------------
SQInteger sq_collectgarbage(HSQUIRRELVM v);                        // objects freed from cycles
