// sqlibutil.h — helpers for the built-in native functions: argument access and registration.
#pragma once

#include "sqvm.h"

namespace sq {

inline uint32_t nArgs(CVM* v) { return v->top - v->apiBase; }   // including this
inline SValue& arg(CVM* v, uint32_t i) { return v->stack[v->apiBase + i]; }  // 0 is this
inline SQInteger retVal(CVM* v, const SValue& r) {
  v->push(r);
  return 1;
}
inline SQInteger retError(bool) { return SQ_ERROR; }

struct SNativeReg {
  const char* name;
  SQFUNCTION fn;
  SQInteger nparams;
  const char* mask;
};

// Adds the functions of `regs` (ended by a null name) to table `t`.
void registerNatives(CSharedState* ss, CTable* t, const SNativeReg* regs);
CNativeClosure* makeNative(CSharedState* ss, const char* name, SQFUNCTION fn, SQInteger nparams,
                           const char* mask);

}  // namespace sq
