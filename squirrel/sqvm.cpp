// sqvm.cpp — VM set-up, errors, calls into closures, native closures, classes and generators.
#include "sqvm.h"

#include <cstdarg>
#include <cstdio>

namespace sq {

namespace {
// Limit compared with the shared cDepth, so threads of one state draw on the same allowance
// instead of having one apiece.
constexpr int kMaxNativeDepth = 100;
// Stack slots the error handler may use beyond the stack limit.
constexpr uint32_t kErrorHandlerRoom = 1024;
}

CVM::CVM(CSharedState* s) : CCollectable(s) {
  stack.resize(1024);
  calls.reserve(64);
}

CVM::~CVM() = default;

// Visits the full stack vector, including slots at or above top. A stale value left there would
// keep its object reachable, which is why popFrame and callWith null the slots they give up.
void CVM::traverse(CGcVisitor& v) {
  for (const SValue& e : stack) v.visit(e);
  for (const SCallInfo& ci : calls) v.visit(ci.closure);
  for (const SValue& e : vargs) v.visit(e);
  v.visit(lastError);
  v.visit(suspendValue);
  v.visit(entry);
}

// The two big vectors are swapped into locals, so their values are released on return, when the
// VM's own fields are already empty and consistent.
void CVM::finalize() {
  std::vector<SValue> a, b;
  a.swap(stack);
  b.swap(vargs);
  calls.clear();
  traps.clear();
  lastError.setNull();
  suspendValue.setNull();
  entry.setNull();
  top = 0;
  state = SQ_VMSTATE_IDLE;
}

// Doubles the size, or jumps straight to `needed`, capped at maxStack: from 1024 slots a need of
// 1500 gives 2048, a need of 5000 gives 5000. The resize can move the values, so references and
// pointers into the stack must be taken again afterwards. On failure nothing changes and no error
// is set; the caller raises it.
bool CVM::growStack(uint32_t needed) {
  if (needed <= stack.size()) return true;
  if (needed > ss->maxStack) return false;
  size_t n = stack.size() * 2;
  if (n < needed) n = needed;
  if (n > ss->maxStack) n = ss->maxStack;
  stack.resize(n);
  return true;
}

// Returns false so that callers can write `return raise(...)`. Text beyond 511 characters is cut
// off. Clearing errorReported marks this as a new error.
bool CVM::raise(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  lastError = ss->str(buf);
  errorReported = false;
  return false;
}

bool CVM::raiseValue(const SValue& v) {
  lastError = v;
  errorReported = false;
  return false;
}

bool CVM::raiseIndexError(const SValue& key) {
  return raise("the index '%s' does not exist", printValue(key).c_str());
}

// Counts include `this`. The frame is pushed after the parameter checks, so a failed call leaves
// no frame to pop.
bool CVM::startScriptCall(CClosure* c, uint32_t base, uint32_t nargs, int32_t target, uint8_t flags) {
  CFuncProto* p = c->fn();
  uint32_t np = p->nParams();
  uint32_t newTop = base + p->stackSize;
  // Surplus arguments may reach past the function's own registers; the frame has to cover them so
  // they can be read and then cleared.
  if (newTop < base + nargs) newTop = base + nargs;
  if (newTop > stack.size() && !growStack(newTop)) return raise("stack overflow");
  uint32_t vbase = (uint32_t)vargs.size(), vcount = 0;
  if (p->varParams) {
    if (nargs < np) return raise("wrong number of parameters");
    vcount = nargs - np;
    for (uint32_t i = np; i < nargs; ++i) vargs.push_back(std::move(stack[base + i]));
  } else if (nargs != np) {
    uint32_t ndef = p->nDefaultParams;
    if (ndef && nargs < np && nargs >= np - ndef) {
      // Defaults belong to the last parameters. With np 4, ndef 2 and nargs 3, slot 3 takes
      // defaultParams[3 - 2], the second default; with nargs 1 the call fails.
      for (uint32_t i = nargs; i < np; ++i) stack[base + i] = c->defaultParams[i - (np - ndef)];
    } else {
      return raise("wrong number of parameters");
    }
  }
  SValue* s = stack.data() + base;
  for (uint32_t i = np; i < newTop - base; ++i) s[i].setNull();
  calls.emplace_back();
  SCallInfo& ci = calls.back();
  ci.closure = SValue(OT_CLOSURE, c);
  ci.ip = p->code.data();
  ci.base = base;
  ci.prevTop = top;
  ci.target = target;
  ci.vargsBase = vbase;
  ci.vargsCount = vcount;
  ci.flags = flags;
  top = newTop;
  if (c->env.type != OT_NULL) {
    SValue tmp;
    s[0] = realValue(c->env, tmp);
  }
  // Comes last because the hook runs through callWith, which may grow `stack` and `calls` and
  // leave `s` and `ci` dangling.
  if (ss->debugHook.type != OT_NULL) debugEvent('c', p, p->lineInfos.empty() ? 0 : p->lineInfos[0].line);
  return true;
}

void CVM::debugEvent(int event, CFuncProto* p, int32_t line) {
  SValue hook = ss->debugHook, dummy, root = ss->root;
  SValue args[4] = {SValue((SQInteger)event), p->sourceName, SValue((SQInteger)line), p->name};
  ss->debugHook.setNull();  // no events from inside the hook
  SValue savedErr = lastError;
  callWith(hook, root, args, 4, dummy);
  lastError = savedErr;
  // If the hook installed a different hook while it ran, that one stays.
  if (ss->debugHook.type == OT_NULL) ss->debugHook = hook;
}

// Nulls the frame's slots, so a result must be copied out before this is called. The traps and
// varargs dropped are the topmost ones, which requires frames to be popped in strict reverse
// order.
void CVM::popFrame() {
  SCallInfo& ci = calls.back();
  if (ci.nTraps) traps.resize(traps.size() - ci.nTraps);
  if (vargs.size() > ci.vargsBase) vargs.resize(ci.vargsBase);
  uint32_t end = top > ci.base ? top : ci.base;
  for (uint32_t i = ci.base; i < end; ++i) stack[i].setNull();
  top = ci.prevTop;
  calls.pop_back();
}

// A true return with `suspended` set means the function asked to suspend, not that it finished;
// callers must test the flag.
bool CVM::callNative(CNativeClosure* c, uint32_t base, uint32_t nargs, SValue& out, bool& suspended) {
  suspended = false;
  SQInteger npc = c->nParamsCheck;
  // A positive check is an exact count, a negative one a minimum, zero accepts any count: -3 means
  // at least three values, `this` included.
  if ((npc > 0 && (SQInteger)nargs != npc) || (npc < 0 && (SQInteger)nargs < -npc))
    return raise("wrong number of parameters");
  for (size_t i = 0; i < c->typeCheck.size() && i < nargs; ++i) {
    uint32_t mask = c->typeCheck[i];
    if (mask == 0xFFFFFFFFu) continue;
    const SValue& a = stack[base + i];
    if (!(mask & (1u << rawType(a.type)))) {
      return raise("parameter %d has an invalid type '%s' ; expected: '%s'", (int)i, typeName(a),
                   typeMaskName(mask).c_str());
    }
  }
  if (ss->cDepth >= kMaxNativeDepth) return raise("stack overflow");
  if (!growStack(base + nargs + c->freeVars.size() + 32)) return raise("stack overflow");
  calls.emplace_back();
  SCallInfo& ci = calls.back();
  ci.closure = SValue(OT_NATIVECLOSURE, c);
  ci.base = base;
  ci.prevTop = top;
  ci.flags = CI_NATIVE;
  ci.vargsBase = (uint32_t)vargs.size();
  top = base + nargs;
  // Free variables land directly above the arguments, so the function finds them at the top of its
  // stack.
  for (const SValue& fv : c->freeVars) push(fv);
  if (c->env.type != OT_NULL) {
    SValue tmp;
    stack[base] = realValue(c->env, tmp);
  }
  uint32_t savedApi = apiBase;
  // Makes host index 1 refer to stack[base]. The old value is put back after the call so that an
  // enclosing native function sees its own arguments again.
  apiBase = base;
  ++nativeDepth;
  ++ss->cDepth;
  SValue keep(OT_NATIVECLOSURE, c);
  SQInteger r = c->fn(this);
  --ss->cDepth;
  --nativeDepth;
  apiBase = savedApi;
  if (r == SQ_SUSPEND_FLAG) {
    suspended = true;
    out = suspendValue;
    popFrame();
    return true;
  }
  if (r < 0) {
    popFrame();
    if (lastError.type == OT_NULL && !errorReported) lastError = ss->str("unknown error");
    return false;
  }
  // Zero gives null; a positive count takes the topmost value, read before popFrame clears it.
  if (r > 0 && top > base) out = stack[top - 1];
  else out.setNull();
  popFrame();
  return true;
}

// The instance replaces whatever `this` the caller passed. The constructor's own result is
// discarded, and without a constructor the arguments are ignored.
bool CVM::construct(CClass* c, uint32_t base, uint32_t nargs, SValue& out) {
  SValue iv(OT_INSTANCE, new CInstance(ss, c));
  c->lock();
  stack[base] = iv;
  if (c->constructor.type != OT_NULL) {
    SValue ctor = c->constructor, dummy;
    if (!call(ctor, base, nargs, dummy, false)) return false;
  }
  out = iv;
  return true;
}

bool CVM::call(const SValue& fn, uint32_t base, uint32_t nargs, SValue& out, bool raiseError) {
  switch (fn.type) {
    case OT_CLOSURE: {
      if (fn.clo->fn()->generator) return createGenerator(fn.clo, base, nargs, out);
      if (ss->cDepth >= kMaxNativeDepth) return raise("stack overflow");
      SValue keep(fn);
      if (!startScriptCall(fn.clo, base, nargs, -1, CI_ROOT | (raiseError ? CI_RAISE : 0))) return false;
      return execute(out);
    }
    case OT_NATIVECLOSURE: {
      bool suspended;
      SValue keep(fn);
      if (!callNative(fn.nclo, base, nargs, out, suspended)) return false;
      if (suspended) return raise("cannot suspend through native calls");
      return true;
    }
    case OT_CLASS: return construct(fn.cls, base, nargs, out);
    case OT_TABLE:
    case OT_INSTANCE:
    case OT_USERDATA: {
      SValue mm;
      if (!getMeta(fn, MT_CALL, mm)) break;
      SValue self(fn);
      // The original `this` is kept as an ordinary argument: the metamethod receives the called
      // object first, then the old `this`, then the rest, so nargs 3 becomes 4.
      std::vector<SValue> args(stack.begin() + base, stack.begin() + base + nargs);
      return callWith(mm, self, args.data(), (uint32_t)args.size(), out, raiseError);
    }
    default: break;
  }
  return raise("attempt to call '%s'", typeName(fn));
}

bool CVM::callWith(const SValue& fn, const SValue& self, const SValue* args, uint32_t nargs, SValue& out,
                   bool raiseError) {
  // With top at 50 and two arguments, `this` goes to slot 50, the arguments to 51 and 52, and
  // call() gets a count of 3. Afterwards top is back at 50, whether or not the call succeeded.
  uint32_t base = top;
  if (!growStack(base + nargs + 1)) return raise("stack overflow");
  SValue f(fn);
  std::vector<SValue> copy(args, args + nargs);
  stack[top++] = self;
  for (uint32_t i = 0; i < nargs; ++i) stack[top++] = copy[i];
  bool ok = call(f, base, nargs + 1, out, raiseError);
  while (top > base) stack[--top].setNull();
  return ok;
}

// Borrows startScriptCall for the parameter checks and defaults, then copies the prepared
// registers and varargs into the generator and drops the frame. No instruction of the body runs
// yet.
bool CVM::createGenerator(CClosure* c, uint32_t base, uint32_t nargs, SValue& out) {
  if (!startScriptCall(c, base, nargs, -1, 0)) return false;
  SCallInfo& ci = calls.back();
  CGenerator* g = new CGenerator(ss, ci.closure);
  SValue gv(OT_GENERATOR, g);
  uint32_t n = c->fn()->stackSize;
  g->stack.assign(stack.begin() + base, stack.begin() + base + n);
  g->vargs.assign(vargs.begin() + ci.vargsBase, vargs.end());
  g->ip = 0;
  popFrame();
  out = gv;
  return true;
}

bool CVM::resumeGenerator(CGenerator* g, SValue& out) {
  if (g->state == EGenState::Dead) return raise("resuming dead generator");
  if (g->state == EGenState::Running) return raise("resuming active generator");
  if (ss->cDepth >= kMaxNativeDepth) return raise("stack overflow");
  SValue keep(OT_GENERATOR, g);
  CFuncProto* p = g->closure.clo->fn();
  uint32_t base = top;
  if (!growStack(base + p->stackSize)) return raise("stack overflow");
  // Up to this point a failure leaves the generator untouched. From here its registers, varargs
  // and traps move to the VM, at a base that may differ on every resume.
  for (uint32_t i = 0; i < g->stack.size(); ++i) stack[base + i] = std::move(g->stack[i]);
  g->stack.clear();
  calls.emplace_back();
  SCallInfo& ci = calls.back();
  ci.closure = g->closure;
  ci.ip = p->code.data() + g->ip;
  ci.base = base;
  ci.prevTop = top;
  ci.flags = CI_ROOT | CI_GENERATOR;
  ci.gen = g;
  ci.vargsBase = (uint32_t)vargs.size();
  ci.vargsCount = (uint32_t)g->vargs.size();
  for (SValue& v : g->vargs) vargs.push_back(std::move(v));
  g->vargs.clear();
  for (const CGenerator::STrap& t : g->traps)
    traps.push_back({base + t.stackBase, p->code.data() + t.ip, base + t.target});
  ci.nTraps = (uint16_t)g->traps.size();
  g->traps.clear();
  top = base + p->stackSize;
  // Set before execute() so that a body resuming its own generator gets the "active generator"
  // error.
  g->state = EGenState::Running;
  bool ok = execute(out);
  if (!ok) g->state = EGenState::Dead;
  return ok;
}

bool CVM::wakeup(const SValue& val, SValue& out) {
  // A negative target means the suspending call's result is not wanted, and `val` is dropped.
  if (suspendTarget >= 0 && (uint32_t)suspendTarget < stack.size()) stack[(size_t)suspendTarget] = val;
  suspendTarget = -1;
  state = SQ_VMSTATE_RUNNING;
  bool ok = execute(out);
  // A state other than running after a successful execute() was set during it, for instance by
  // another suspend, and must survive.
  if (!ok || state == SQ_VMSTATE_RUNNING) state = SQ_VMSTATE_IDLE;
  return ok;
}

bool CVM::callErrorHandler() {
  if (ss->errorHandler.type == OT_NULL) return true;
  // Copies are needed because an error raised inside the handler overwrites lastError.
  SValue h = ss->errorHandler, err = lastError, dummy, savedErr = lastError;
  SValue root = ss->root;
  errorReported = true;
  // The handler reports a full stack too: it runs with some room beyond the stack limit.
  const uint32_t maxStack = ss->maxStack;
  ss->maxStack = maxStack + kErrorHandlerRoom;
  callWith(h, root, &err, 1, dummy);
  ss->maxStack = maxStack;
  lastError = savedErr;
  // Set again because a raise inside the handler clears the flag, and the original error would
  // then look unreported.
  errorReported = true;
  return true;
}

}  // namespace sq
