// sqstdaux.cpp — the auxiliary error handlers: the compile-error line, the runtime error report
// and the call-stack-with-locals listing, all printed through the VM's print function.
#include "sqstd_local.h"
#include "sqstdlib.h"

namespace {

// Names for the locals listing. Unlike typeName in the VM, this keeps script and native closures
// apart.
const char* typeWord(SQObjectType type) {
  switch (type) {
  case OT_NULL: return "NULL";
  case OT_TABLE: return "TABLE";
  case OT_ARRAY: return "ARRAY";
  case OT_CLOSURE: return "CLOSURE";
  case OT_NATIVECLOSURE: return "NATIVECLOSURE";
  case OT_GENERATOR: return "GENERATOR";
  case OT_USERDATA: return "USERDATA";
  case OT_USERPOINTER: return "USERPOINTER";
  case OT_THREAD: return "THREAD";
  case OT_CLASS: return "CLASS";
  case OT_INSTANCE: return "INSTANCE";
  case OT_WEAKREF: return "WEAKREF";
  default: return "UNKNOWN";
  }
}

// Prints "[name] value" for the value on top of the stack.
void printLocal(HSQUIRRELVM v, SQPRINTFUNCTION pf, const SQChar* name) {
  // Reads the value in place and leaves it on the stack; the caller pops it. Types without a short
  // printed form show only their type word.
  switch (sq_gettype(v, -1)) {
  case OT_INTEGER: {
    SQInteger i = 0;
    sq_getinteger(v, -1, &i);
    pf(v, "[%s] %d\n", name, static_cast<int>(i));
    break;
  }
  case OT_FLOAT: {
    SQFloat f = 0;
    sq_getfloat(v, -1, &f);
    pf(v, "[%s] %g\n", name, static_cast<double>(f));
    break;
  }
  case OT_BOOL: {
    SQBool b = false;
    sq_getbool(v, -1, &b);
    pf(v, "[%s] %s\n", name, b ? "true" : "false");
    break;
  }
  case OT_STRING: {
    const SQChar* s = "";
    sq_getstring(v, -1, &s);
    pf(v, "[%s] \"%s\"\n", name, s);
    break;
  }
  default: pf(v, "[%s] %s\n", name, typeWord(sq_gettype(v, -1))); break;
  }
}

// Called by the VM with the error value at stack index 2. A value that is not a string is reported
// as "unknown". Returning 0 means that the handler gives no result.
SQInteger runtimeErrorHandler(HSQUIRRELVM v) {
  SQPRINTFUNCTION pf = sq_getprintfunc(v);
  if (!pf)
    return 0;
  const SQChar* message = "unknown";
  if (sq_gettop(v) >= 2 && sq_gettype(v, 2) == OT_STRING)
    sq_getstring(v, 2, &message);
  pf(v, "\nAN ERROR HAS OCCURED [%s]\n", message);
  sqstd_printcallstack(v);
  return 0;
}

void compilerErrorHandler(HSQUIRRELVM v, const SQChar* desc, const SQChar* source, SQInteger line,
                          SQInteger column) {
  if (SQPRINTFUNCTION pf = sq_getprintfunc(v))
    pf(v, "%s line = (%d) column = (%d) : error %s\n", source ? source : "", static_cast<int>(line),
       static_cast<int>(column), desc ? desc : "");
}

} // namespace

// Prints two passes over the same levels, first the functions and then their locals, each limited
// to maxLevels.
void sqstd_printcallstack(HSQUIRRELVM v) {
  SQPRINTFUNCTION pf = sq_getprintfunc(v);
  if (!pf)
    return;
  // A runaway recursion leaves up to a million levels: the report shows the innermost ones.
  constexpr SQInteger maxLevels = 100;
  SQStackInfos si;
  pf(v, "\nCALLSTACK\n");
  SQInteger level = 1;
  for (; SQ_SUCCEEDED(sq_stackinfos(v, level, &si)); ++level) {
    // Past the limit the loop keeps counting without printing, because the total is needed for the
    // closing line.
    if (level > maxLevels)
      continue;
    pf(v, "*FUNCTION [%s()] %s line [%d]\n", si.funcname ? si.funcname : "unknown",
       si.source ? si.source : "unknown", static_cast<int>(si.line));
  }
  // The loop stops at the first level that does not exist, so level - 1 is the depth: with 250
  // levels it stops at 251 and reports 150 more.
  if (level - 1 > maxLevels)
    pf(v, "*... %d more levels\n", static_cast<int>(level - 1 - maxLevels));
  pf(v, "\nLOCALS\n");
  for (level = 1; level <= maxLevels && SQ_SUCCEEDED(sq_stackinfos(v, level, &si)); ++level) {
    for (SQUnsignedInteger seq = 0;; ++seq) {
      // sq_getlocal pushes the value when it returns a name, so each printed local needs one pop.
      // A null name pushes nothing and ends the level.
      const SQChar* name = sq_getlocal(v, static_cast<SQUnsignedInteger>(level), seq);
      if (!name)
        break;
      printLocal(v, pf, name);
      sq_pop(v, 1);
    }
  }
}

// The compile handler is a plain C callback, whereas the runtime handler has to be a closure on
// the stack, which sq_seterrorhandler takes from the top. It must therefore be created and named
// just before that call.
void sqstd_seterrorhandlers(HSQUIRRELVM v) {
  sq_setcompilererrorhandler(v, compilerErrorHandler);
  sq_newclosure(v, runtimeErrorHandler, 0);
  sq_setnativeclosurename(v, -1, "errorhandler");
  sq_seterrorhandler(v);
}
