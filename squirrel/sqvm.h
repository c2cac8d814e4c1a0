// sqvm.h — a virtual machine (the main VM or a thread): value stack, call frames, exception
// handlers and the operations of the language on values (get, set, arithmetic, comparison, calls).
#pragma once

#include <string>

#include "sqarray.h"
#include "sqclosure.h"
#include "sqstate.h"

namespace sq {

enum : uint8_t {
  CI_ROOT = 1,       // entry frame of one execute() call
  CI_CTOR = 2,       // constructor frame: the result is `this`
  CI_GENERATOR = 4,  // frame of a running generator
  CI_RAISE = 8,      // uncaught errors reaching this root call the error handler
  CI_NATIVE = 16     // frame of a native closure
};

struct SCallInfo {
  SValue closure;
  const SInstr* ip = nullptr;
  uint32_t base = 0;      // stack index of R[0]
  uint32_t prevTop = 0;
  int32_t target = -1;    // caller register for the result, -1 none
  uint32_t vargsBase = 0;
  uint32_t vargsCount = 0;
  uint16_t nTraps = 0;
  uint8_t flags = 0;
  CGenerator* gen = nullptr;
};

struct STrap {
  uint32_t stackBase;
  const SInstr* ip;
  uint32_t target;  // absolute stack index of the catch variable
};

struct CVM : CCollectable {
  explicit CVM(CSharedState* ss);
  ~CVM() override;
  void traverse(CGcVisitor& v) override;
  void finalize() override;

  // --- stack ---
  std::vector<SValue> stack;
  uint32_t top = 0;
  uint32_t apiBase = 0;  // stack index of index 1 for the host API
  std::vector<SCallInfo> calls;
  std::vector<STrap> traps;
  std::vector<SValue> vargs;
  SValue lastError;
  bool errorReported = false;
  int nativeDepth = 0;     // nested execute() calls
  int state = SQ_VMSTATE_IDLE;
  int32_t suspendTarget = -1;
  SValue suspendValue;
  int suspendDepth = 0;    // nativeDepth at which a suspend may happen
  void* foreignPtr = nullptr;
  SValue entry;            // function a thread runs

  bool growStack(uint32_t needed);
  void push(const SValue& v) {
    if (top >= stack.size()) stack.resize(stack.size() * 2 + 16);  // host pushes: not limited
    stack[top++] = v;
  }
  void pop(uint32_t n = 1) {
    while (n-- && top > 0) stack[--top].setNull();
  }
  SValue& stackAt(SQInteger idx) { return idx >= 0 ? stack[apiBase + (uint32_t)idx - 1] : stack[top + idx]; }

  // --- errors ---
  bool raise(const char* fmt, ...);
  bool raiseValue(const SValue& v);
  bool raiseIndexError(const SValue& key);
  bool raiseCompareError(const SValue& a, const SValue& b);  // "comparsion between ..." naming both
  // Counts `bytes` of copying against the instruction budget (one unit per KiB).
  bool chargeBudget(size_t bytes) {
    if (ss->budget <= 0) return true;
    ss->budgetLeft -= (int64_t)(bytes >> 10);
    return ss->budgetLeft >= 0 || raise("instruction budget exceeded");
  }

  // --- calls ---
  // Calls `fn` with the `nargs` values at stack[base..] (the first is `this`); `out` gets the
  // result. Works for every callable value.
  bool call(const SValue& fn, uint32_t base, uint32_t nargs, SValue& out, bool raiseError);
  // Convenience: calls fn with this and args pushed on top of the stack.
  bool callWith(const SValue& fn, const SValue& self, const SValue* args, uint32_t nargs, SValue& out,
                bool raiseError = false);
  bool startScriptCall(CClosure* c, uint32_t base, uint32_t nargs, int32_t target, uint8_t flags);
  bool callNative(CNativeClosure* c, uint32_t base, uint32_t nargs, SValue& out, bool& suspended);
  bool execute(SValue& out);
  // Continues a suspended VM; `val` becomes the result of the suspending call.
  bool wakeup(const SValue& val, SValue& out);
  bool createGenerator(CClosure* c, uint32_t base, uint32_t nargs, SValue& out);
  bool resumeGenerator(CGenerator* g, SValue& out);
  void popFrame();
  bool callErrorHandler();
  void debugEvent(int event, CFuncProto* p, int32_t line);  // calls the script debug hook

  // --- operations ---
  bool get(const SValue& self, const SValue& key, SValue& out, bool raiseIfMissing = true);
  bool set(const SValue& self, const SValue& key, const SValue& val);
  bool newSlot(const SValue& self, const SValue& key, const SValue& val, bool isStatic);
  bool deleteSlot(const SValue& self, const SValue& key, SValue& out);
  bool arith(uint8_t op, const SValue& a, const SValue& b, SValue& out);
  bool bitwise(uint8_t op, const SValue& a, const SValue& b, SValue& out);
  bool compare(uint8_t op, const SValue& a, const SValue& b, bool& res);
  bool negate(const SValue& a, SValue& out);
  bool toString(const SValue& v, SValue& out);  // uses _tostring
  bool typeOf(const SValue& v, SValue& out);
  bool clone(const SValue& v, SValue& out);
  bool instanceOf(const SValue& a, const SValue& b, bool& res);
  bool inOp(const SValue& key, const SValue& container, bool& res);
  bool construct(CClass* c, uint32_t base, uint32_t nargs, SValue& out);
  bool foreachNext(uint32_t base, bool& done);  // container at stack[base], then iterator, key, value
  bool concat(const SValue& a, const SValue& b, SValue& out);
  // Metamethod `mt` of a table (delegate chain), instance (class) or userdata.
  bool getMeta(const SValue& self, int mt, SValue& out) const;
  bool callMeta(const SValue& fn, const SValue& self, const SValue* args, uint32_t nargs, SValue& out) {
    return callWith(fn, self, args, nargs, out);
  }
  bool getThis(const SValue& self, const SValue& key, SValue& out);
  bool setThis(const SValue& self, const SValue& key, const SValue& val);
  bool getDefaultDelegate(const SValue& self, const SValue& key, SValue& out);
  SValue newString(const char* s, size_t len) { return ss->str(s, len); }
  SValue newString(const std::string& s) { return ss->str(s); }
};

const char* typeName(const SValue& v);
const char* typeName(SQObjectType t);
std::string printValue(const SValue& v);  // text of a value without metamethods
void formatFloat(char* buf, size_t n, SQFloat f);
std::string typeMaskName(uint32_t mask);     // "integer|float" for a parameter type mask
bool parseTypeMask(const char* s, std::vector<uint32_t>& out);  // "tn|b" notation
bool isEqual(const SValue& a, const SValue& b);

}  // namespace sq
