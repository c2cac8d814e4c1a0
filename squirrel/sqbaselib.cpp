// sqbaselib.cpp — the global functions of the root table (print, array, type, assert,
// compilestring, collectgarbage, threads, error and debug hooks, stack inspection, ...).
#include "sqcompiler.h"
#include "sqlibutil.h"

namespace sq {

// Returns the closure without a reference of its own, so the caller must wrap it in an SValue at
// once, as registerNatives does.
CNativeClosure* makeNative(CSharedState* ss, const char* name, SQFUNCTION fn, SQInteger nparams,
                           const char* mask) {
  CNativeClosure* c = new CNativeClosure(ss, fn);
  c->name = ss->str(name);
  c->nParamsCheck = nparams;
  if (mask) parseTypeMask(mask, c->typeCheck);
  return c;
}

// Walks the list until the entry with a null name, so each list must end with one.
void registerNatives(CSharedState* ss, CTable* t, const SNativeReg* regs) {
  for (; regs->name; ++regs)
    t->newSlot(ss->str(regs->name),
               SValue(OT_NATIVECLOSURE, makeNative(ss, regs->name, regs->fn, regs->nparams, regs->mask)));
}

namespace {

// The conversion runs even when no print function is set, so a value that fails to convert is an
// error in both cases.
SQInteger base_print(HSQUIRRELVM v) {
  SValue s;
  if (!v->toString(arg(v, 1), s)) return SQ_ERROR;
  if (v->ss->print) v->ss->print(v, "%s", s.str->data());
  return 0;
}

SQInteger base_array(HSQUIRRELVM v) {
  SQInteger n = toInt(arg(v, 1));
  if (n < 0) return retError(v->raise("negative size"));
  // The largest size accepted is 1 << 26, or 67108864 elements. This is tested before anything is
  // allocated.
  if (n > (1 << 26)) return retError(v->raise("not enough memory"));
  // Charges the array's size in bytes to the instruction budget before allocating, so a loop
  // making huge arrays runs out of budget early.
  if (!v->chargeBudget((size_t)n * sizeof(SValue))) return SQ_ERROR;
  CArray* a = new CArray(v->ss, (size_t)n);
  SValue av(OT_ARRAY, a);
  // nArgs includes "this", so array(3, 0) has three arguments and fills with 0, while array(3)
  // leaves the elements null.
  if (nArgs(v) > 2)
    for (SValue& e : a->values) e = arg(v, 2);
  return retVal(v, av);
}

SQInteger base_seterrorhandler(HSQUIRRELVM v) {
  v->ss->errorHandler = arg(v, 1);
  return 0;
}

SQInteger base_setdebughook(HSQUIRRELVM v) {
  v->ss->debugHook = arg(v, 1);
  return 0;
}

SQInteger base_enabledebuginfo(HSQUIRRELVM v) {
  v->ss->debugInfo = !arg(v, 1).isFalse();
  return 0;
}

SQInteger base_getroottable(HSQUIRRELVM v) { return retVal(v, v->ss->root); }
SQInteger base_setroottable(HSQUIRRELVM v) {
  v->ss->root = arg(v, 1);
  return 0;
}
SQInteger base_getconsttable(HSQUIRRELVM v) { return retVal(v, v->ss->consts); }
SQInteger base_setconsttable(HSQUIRRELVM v) {
  v->ss->consts = arg(v, 1);
  return 0;
}

SQInteger base_assert(HSQUIRRELVM v) {
  if (arg(v, 1).isFalse()) return retError(v->raise("assertion failed"));
  return 0;
}

// Compiles a string into a closure and returns it without running it. Unlike sq_compilebuffer, a
// failure does not go to the compiler error handler; the script gets it as an ordinary error.
SQInteger base_compilestring(HSQUIRRELVM v) {
  const SValue& src = arg(v, 1);
  std::string name = nArgs(v) > 2 ? arg(v, 2).str->str() : "unnamedbuffer";
  SValue proto;
  SCompileError err;
  if (!compileSource(v->ss, src.str->data(), src.str->len, name.c_str(), proto, err))
    return retError(v->raise("%s", err.msg.c_str()));
  return retVal(v, SValue(OT_CLOSURE, new CClosure(v->ss, proto.proto)));
}

SQInteger base_collectgarbage(HSQUIRRELVM v) { return retVal(v, SValue(v->ss->collect())); }

SQInteger base_type(HSQUIRRELVM v) { return retVal(v, v->ss->str(typeName(arg(v, 1)))); }

SQInteger base_dummy(HSQUIRRELVM) { return 0; }

// Level 0 is this function's own frame, so a script asks for level 1 to see itself. A level beyond
// the call stack returns nothing.
SQInteger base_getstackinfos(HSQUIRRELVM v) {
  SQInteger level = toInt(arg(v, 1));
  SQStackInfos si;
  if (SQ_FAILED(sq_stackinfos(v, level, &si))) return 0;
  CTable* t = new CTable(v->ss);
  SValue tv(OT_TABLE, t);
  t->newSlot(v->ss->str("func"), v->ss->str(si.funcname ? si.funcname : "unknown"));
  t->newSlot(v->ss->str("src"), v->ss->str(si.source ? si.source : "unknown"));
  t->newSlot(v->ss->str("line"), SValue(si.line));
  CTable* locals = new CTable(v->ss);
  t->newSlot(v->ss->str("locals"), SValue(OT_TABLE, locals));
  for (SQUnsignedInteger seq = 0;; ++seq) {
    // Each hit leaves the local's value on the stack, so it is copied from the top and popped
    // before the next turn. A native frame has no locals and ends the loop at once.
    const SQChar* name = sq_getlocal(v, (SQUnsignedInteger)level, seq);
    if (!name) break;
    locals->newSlot(v->ss->str(name), v->stack[v->top - 1]);
    v->pop();
  }
  return retVal(v, tv);
}

SQInteger base_newthread(HSQUIRRELVM v) {
  CVM* t = new CVM(v->ss);
  SValue tv(OT_THREAD, t);
  // Only stored here; the closure does not run until the thread is started.
  t->entry = arg(v, 1);
  return retVal(v, tv);
}

// Leaves the optional argument in suspendValue for whoever resumes the thread, or null without
// one, then asks the VM to stop by returning the flag.
SQInteger base_suspend(HSQUIRRELVM v) {
  v->suspendValue = nArgs(v) > 1 ? arg(v, 1) : SValue();
  return SQ_SUSPEND_FLAG;
}

// Parameter counts include "this". A positive count is exact and a negative one is a minimum:
// array has -2, so the size is required and the fill value optional. In a mask the first character
// stands for "this", and a dot accepts any type.
const SNativeReg kBaseFuncs[] = {
    {"print", base_print, 2, nullptr},
    {"array", base_array, -2, ".n"},
    {"seterrorhandler", base_seterrorhandler, 2, nullptr},
    {"setdebughook", base_setdebughook, 2, nullptr},
    {"enabledebuginfo", base_enabledebuginfo, 2, nullptr},
    {"getroottable", base_getroottable, 1, nullptr},
    {"setroottable", base_setroottable, 2, ".t"},
    {"getconsttable", base_getconsttable, 1, nullptr},
    {"setconsttable", base_setconsttable, 2, ".t"},
    {"assert", base_assert, 2, nullptr},
    {"compilestring", base_compilestring, -2, ".ss"},
    {"collectgarbage", base_collectgarbage, 1, nullptr},
    {"type", base_type, 2, nullptr},
    {"getstackinfos", base_getstackinfos, 2, ".n"},
    {"newthread", base_newthread, 2, ".c"},
    {"suspend", base_suspend, -1, nullptr},
    {"dummy", base_dummy, 0, nullptr},
    {nullptr, nullptr, 0, nullptr}};

}  // namespace

void registerBaseLib(CVM* v) {
  CSharedState* ss = v->ss;
  // Root must already hold a table at this point, since the pointer is used without a type check.
  CTable* root = ss->root.tab;
  registerNatives(ss, root, kBaseFuncs);
  root->newSlot(ss->str("_version_"), ss->str("Squirrel 2.2.5 stable"));
  root->newSlot(ss->str("_charsize_"), SValue((SQInteger)1));
  root->newSlot(ss->str("_intsize_"), SValue((SQInteger)4));
  root->newSlot(ss->str("_floatsize_"), SValue((SQInteger)4));
}

}  // namespace sq
