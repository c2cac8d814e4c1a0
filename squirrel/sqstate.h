// sqstate.h — the state a VM shares with its threads: interned strings, the root, const and
// registry tables, the default delegates, hooks and the list of collectable objects.
#pragma once

#include "sqclass.h"

namespace sq {

enum EDelegate {
  DD_TABLE, DD_ARRAY, DD_STRING, DD_NUMBER, DD_CLOSURE, DD_GENERATOR, DD_THREAD, DD_CLASS,
  DD_INSTANCE, DD_WEAKREF, DD_LAST
};

struct CSharedState {
  CSharedState();
  ~CSharedState();
  void init(CVM* mainVm);
  void shutdown();  // drops the globals and breaks every cycle; the host's VM reference stays
  SValue str(const char* s, size_t len) { return SValue(OT_STRING, strings.add(s, len)); }
  SValue str(const char* s) { return str(s, std::strlen(s)); }
  SValue str(const std::string& s) { return str(s.data(), s.size()); }
  void link(CCollectable* c);
  void unlink(CCollectable* c);
  SQInteger collect();  // frees unreachable cycles, returns the number of objects freed

  CStringTable strings;
  CCollectable* gcHead = nullptr;
  SValue root;
  SValue consts;
  SValue registry;
  SValue delegates[DD_LAST];
  SValue metaNames[MT_LAST];
  SValue constructorName;
  SValue errorHandler;
  SValue debugHook;
  SQPRINTFUNCTION print = nullptr;
  SQCOMPILERERROR compilerErrorHandler = nullptr;
  bool debugInfo = false;
  bool collecting = false;
  int cDepth = 0;          // nested native executions of every VM of this state
  int64_t budget = 0;      // 0: no instruction budget
  int64_t budgetLeft = 0;
  uint32_t maxStack = 1u << 22;
  CVM* mainVm = nullptr;
};

void registerBaseLib(CVM* v);       // global functions of the root table
void registerDelegates(CSharedState* ss);

}  // namespace sq
