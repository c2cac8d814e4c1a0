// sqexec.cpp — the interpreter loop. Script-to-script calls stay inside one loop; natives,
// metamethods and generators nest. Fast paths for integers, floats, string-keyed table slots and
// instance members sit inline; everything else goes through the operations of sqvmops.cpp.
#include <cmath>

#include "sqvm.h"

namespace sq {

namespace {
// A budget of zero or less means no limit. Each charge lowers budgetLeft first: with 2 left, two
// charges pass and the third reaches -1 and fails. The counter stays negative after that, so a
// script that catches the error fails again at its next charge, unless the counter is reset.
inline bool budgetExceeded(CSharedState* ss) { return ss->budget > 0 && --ss->budgetLeft < 0; }
}  // namespace

// Runs the frame on top of calls, which the caller must have pushed already, until a CI_ROOT frame
// returns, a generator yields or a native suspends; those return true with the value in out. It
// returns false once an error has unwound past the root frame, leaving the error in lastError.
bool CVM::execute(SValue& out) {
  ++nativeDepth;
  ++ss->cDepth;
  // The destructor lowers both counters on every way out of the loop, so the return statements in
  // the opcode cases need no bookkeeping of their own. nativeDepth belongs to this VM, cDepth to
  // the shared state.
  struct SDepth {
    int& d;
    int& c;
    ~SDepth() {
      --d;
      --c;
    }
  } depthGuard{nativeDepth, ss->cDepth};

  // ci and R point into the calls and stack containers and go stale when either grows, so they
  // must be re-read after anything that can push a frame or run script. fn, K and ip point into
  // the function prototype and change only when the frame does.
  SCallInfo* ci;
  CFuncProto* fn;
  const SValue* K;
  SValue* R;
  const SInstr* ip;

// Needed whenever another frame becomes current: after a script call, a return or a caught error.
// It takes ip from the frame, so that frame's ip must have been saved before it was left.
#define LOADFRAME()                          \
  do {                                       \
    ci = &calls.back();                      \
    fn = ci->closure.clo->fn();              \
    K = fn->literals.data();                 \
    R = stack.data() + ci->base;             \
    ip = ci->ip;                             \
  } while (0)
// Re-reads only the pointers that reallocation can break. The local ip is kept, so this is for
// continuing in the same frame after a nested call.
#define REFRESH()                    \
  do {                               \
    ci = &calls.back();              \
    R = stack.data() + ci->base;     \
  } while (0)
#define SAVEIP() (ci->ip = ip)
#define THROW() goto exception
// Wraps an operation that may run script. ip is stored first so the frame shows the current
// position, and the pointers are re-read before the result is tested, because the error path needs
// them too. References into R taken before a CHECK must not be used after it; the cases copy their
// operands for that reason.
#define CHECK(x)   \
  do {             \
    SAVEIP();      \
    bool ok_ = (x); \
    REFRESH();     \
    if (!ok_) THROW(); \
  } while (0)

  LOADFRAME();
  for (;;) {
    // ip already points at the next instruction while this one runs, so jump offsets count from
    // there: a jump at index 20 with offset -5 lands on 16.
    const SInstr& I = *ip++;
    switch (I.op) {
      case OP_LINE:
        if (ss->debugHook.type != OT_NULL) {
          SAVEIP();
          debugEvent('l', fn, I.a1);
          REFRESH();
        }
        break;
      case OP_LOAD: R[I.a0] = K[I.a1]; break;
      case OP_LOADINT: R[I.a0].setInt(I.a1); break;
      case OP_LOADFLOAT: {
        SQFloat f;
        // The operand field carries the bits of the float; copying them keeps the pattern intact,
        // where a cast would convert the integer's value.
        std::memcpy(&f, &I.a1, 4);
        R[I.a0].setFloat(f);
        break;
      }
      case OP_LOADBOOL: R[I.a0].setBool(I.a1 != 0); break;
      case OP_LOADNULLS:
        for (int32_t i = 0; i < I.a1; ++i) R[I.a0 + i].setNull();
        break;
      case OP_LOADROOT: R[I.a0] = ss->root; break;
      case OP_MOVE: R[I.a0] = R[I.a1]; break;
      case OP_GETK: {
        const SValue& o = R[I.a2];
        const SValue& k = K[I.a1];
        // The result goes through a local because the target register may be the one that holds
        // the container. Assigning straight from the node could release the table, and the node
        // with it, in the middle of the copy.
        SValue v;
        if (o.type == OT_TABLE && k.type == OT_STRING) {
          if (CTable::Node* n = o.tab->findString(k.str)) {
            // A slot holding a weak reference is left to get(), as is a key missing from the table
            // itself.
            if (n->val.type != OT_WEAKREF) {
              v = n->val;
              R[I.a0] = std::move(v);
              break;
            }
          }
        } else if (o.type == OT_INSTANCE) {
          if (o.inst->get(k, v)) {
            R[I.a0] = std::move(v);
            break;
          }
        }
        // get() may run script and move the stack, so it works on copies rather than on references
        // into R. The copies also keep the object alive during the call.
        SValue obj = o, key = k;
        CHECK(get(obj, key, v));
        R[I.a0] = std::move(v);
        break;
      }
      case OP_GET: {
        const SValue& o = R[I.a1];
        const SValue& k = R[I.a2];
        SValue v;
        if (o.type == OT_ARRAY && k.type == OT_INTEGER) {
          // The sign is tested before the cast, since -1 as size_t would be a huge index.
          // Negative, out-of-range and weak-reference elements fall through to get(), which
          // settles the result or the error.
          if (k.i >= 0 && (size_t)k.i < o.arr->values.size() &&
              o.arr->values[(size_t)k.i].type != OT_WEAKREF) {
            v = o.arr->values[(size_t)k.i];
            R[I.a0] = std::move(v);
            break;
          }
        } else if (o.type == OT_TABLE) {
          if (CTable::Node* n = o.tab->find(k)) {
            if (n->val.type != OT_WEAKREF) {
              v = n->val;
              R[I.a0] = std::move(v);
              break;
            }
          }
        }
        SValue obj = o, key = k;
        CHECK(get(obj, key, v));
        R[I.a0] = std::move(v);
        break;
      }
      case OP_GETTHIS: {
        const SValue& self = R[0];
        const SValue& k = K[I.a1];
        SValue v;
        // The inline lookup tries the table and then the root table, which is correct only while
        // no delegate could supply the name in between. With a delegate, getThis() does the
        // search.
        if (self.type == OT_TABLE && !self.tab->delegate()) {
          CTable::Node* n = self.tab->findString(k.str);
          if (!n && ss->root.type == OT_TABLE) n = ss->root.tab->findString(k.str);
          if (n && n->val.type != OT_WEAKREF) {
            v = n->val;
            R[I.a0] = std::move(v);
            break;
          }
        } else if (self.type == OT_INSTANCE && self.inst->get(k, v)) {
          R[I.a0] = std::move(v);
          break;
        }
        SValue s = self, key = k;
        CHECK(getThis(s, key, v));
        R[I.a0] = std::move(v);
        break;
      }
      case OP_SETTHIS: {
        SValue s = R[0], key = K[I.a1], val = R[I.a2];
        if (s.type == OT_INSTANCE) {
          CTable::Node* n = s.inst->cls->members->find(key);
          // The class stores an integer for each member: a flag marking an instance field, and the
          // field's index in the low mask. Only fields that fit the instance's values are written
          // here; other members, such as methods, go to setThis().
          if (n && (n->val.i & kMemberField) && (size_t)(n->val.i & kMemberIndexMask) < s.inst->values.size()) {
            s.inst->values[(size_t)(n->val.i & kMemberIndexMask)] = val;
            if (I.a0 != kNoReg) R[I.a0] = std::move(val);
            break;
          }
        }
        CHECK(setThis(s, key, val));
        if (I.a0 != kNoReg) R[I.a0] = std::move(val);
        break;
      }
      case OP_SET: {
        SValue o = R[I.a1], k = R[I.a2], v = R[I.a3];
        // The conditions do the work: a table or array set() that returns true has already stored
        // the value, so those branches stay empty. A failed one falls to the general set(), which
        // may run script and raise.
        if (o.type == OT_TABLE && o.tab->set(k, v)) {
        } else if (o.type == OT_ARRAY && k.type == OT_INTEGER && o.arr->set(k.i, v)) {
        } else {
          CHECK(set(o, k, v));
        }
        if (I.a0 != kNoReg) R[I.a0] = std::move(v);
        break;
      }
      case OP_NEWSLOT: {
        SValue o = R[I.a1], k = R[I.a2], v = R[I.a3];
        // Only a table without a delegate and with a non-null key gets its slot directly. Other
        // targets go through newSlot(), which can run script or fail.
        if (o.type == OT_TABLE && !o.tab->delegate() && k.type != OT_NULL) o.tab->newSlot(k, v);
        else CHECK(newSlot(o, k, v, false));
        if (I.a0 != kNoReg) R[I.a0] = std::move(v);
        break;
      }
      case OP_NEWMEMBER: {
        SValue c = R[I.a1], k = R[I.a2], v = R[I.a3];
        // a0 is a set of flags here, not a target register: bit 1 marks a static member, bit 2
        // says attributes are present. They sit in the register just before the key, so a key in
        // register 7 has its attributes in 6.
        SValue attrs = (I.a0 & 2) ? R[I.a2 - 1] : SValue();
        bool isStatic = (I.a0 & 1) != 0;
        if (c.type != OT_CLASS) {
          raise("class expected");
          THROW();
        }
        if (c.cls->meta[MT_NEWMEMBER].type != OT_NULL) {
          SValue args[4] = {k, v, attrs, SValue(isStatic)}, dummy;
          SValue mm = c.cls->meta[MT_NEWMEMBER];
          SAVEIP();
          bool ok = callWith(mm, c, args, 4, dummy);
          REFRESH();
          // A metamethod that succeeds replaces the default insertion. If it fails, its error is
          // dropped and the member is added in the ordinary way below, which is why this call does
          // not use CHECK.
          if (ok) break;
          lastError.setNull();
        }
        if (k.type == OT_NULL) {
          raise("null cannot be used as index");
          THROW();
        }
        c.cls->newMember(k, v, attrs, isStatic);
        break;
      }
      case OP_DELETE: {
        SValue o = R[I.a1], k = R[I.a2], v;
        CHECK(deleteSlot(o, k, v));
        R[I.a0] = std::move(v);
        break;
      }
      case OP_GETPARENT: {
        SValue o = R[I.a1];
        if (o.type == OT_TABLE) {
          CTable* d = o.tab->delegate();
          R[I.a0] = d ? SValue(OT_TABLE, d) : SValue();
        } else if (o.type == OT_CLASS) {
          CClass* b = o.cls->base;
          R[I.a0] = b ? SValue(OT_CLASS, b) : SValue();
        } else {
          raise("the index 'parent' does not exist");
          THROW();
        }
        break;
      }
      case OP_PREPCALLK:
      case OP_PREPCALL: {
        // Prepares a method call by writing two registers: the function to a0 and the object it
        // runs on to a3. self is a copy because either write may overwrite the register it came
        // from.
        SValue self = R[I.a2];
        const SValue& k = I.op == OP_PREPCALLK ? K[I.a1] : R[I.a1];
        SValue v;
        bool found = false;
        if (self.type == OT_TABLE && k.type == OT_STRING) {
          if (CTable::Node* n = self.tab->findString(k.str)) {
            if (n->val.type != OT_WEAKREF) {
              v = n->val;
              found = true;
            }
          }
        } else if (self.type == OT_INSTANCE) {
          found = self.inst->get(k, v);
        }
        bool classMember = false;
        if (!found && self.type == OT_CLASS) found = classMember = self.cls->get(k, v);
        if (!found) {
          SValue key = k;
          CHECK(get(self, key, v));
        }
        // A method fetched from a class runs on the caller's `this` (base-class calls).
        R[I.a3] = classMember ? R[0] : self;
        R[I.a0] = std::move(v);
        break;
      }
      case OP_CALL:
      case OP_TAILCALL: {
        // Calls are charged as well as backward jumps, so recursion without any loop still uses up
        // the budget.
        if (ss->budget > 0 && budgetExceeded(ss)) {
          raise("instruction budget exceeded");
          THROW();
        }
        // The callee is copied because argument registers are moved or overwritten during the
        // call. base is an absolute stack index, which stays valid when the stack is reallocated,
        // unlike a pointer.
        SValue f = R[I.a1];
        uint32_t base = ci->base + I.a2;
        uint32_t nargs = I.a3;
        switch (f.type) {
          case OT_CLOSURE: {
            CFuncProto* p = f.clo->fn();
            // Calling a generator function runs none of its body here; it only builds the
            // generator object, which OP_RESUME drives later.
            if (p->generator) {
              SValue g;
              CHECK(createGenerator(f.clo, base, nargs, g));
              if (I.a0 != kNoReg) R[I.a0] = std::move(g);
              break;
            }
            // The frame can be reused only if nothing still depends on it. A generator frame is
            // tied to its generator object, a constructor must return its own register 0, and an
            // active trap points at a handler in this function. Those cases make an ordinary call
            // instead.
            if (I.op == OP_TAILCALL && !(ci->flags & (CI_GENERATOR | CI_CTOR)) && ci->nTraps == 0) {
              uint32_t np = p->nParams(), nd = p->nDefaultParams;
              // Without varargs the count must match exactly or fall short by no more than the
              // defaults: with 3 parameters and 1 default, 2 or 3 arguments pass. This is tested
              // before the frame is popped, so an error is still raised in the calling frame.
              bool argsOk = p->varParams ? nargs >= np
                                         : (nargs == np || (nd && nargs < np && nargs >= np - nd));
              uint32_t myBase = ci->base;
              if (!argsOk) {
                raise("wrong number of parameters");
                THROW();
              }
              // Growing may move the stack and leave R stale, so the code below indexes stack
              // directly until LOADFRAME.
              if (!growStack(myBase + p->stackSize + nargs)) {
                raise("stack overflow");
                THROW();
              }
              // Reuse this frame: the arguments move down to its base.
              for (uint32_t i = 0; i < nargs; ++i) stack[myBase + i] = std::move(stack[base + i]);
              SCallInfo saved = std::move(calls.back());
              calls.pop_back();
              // This frame's varargs are the tail of the shared vector, so cutting back to
              // vargsBase drops just them.
              if (vargs.size() > saved.vargsBase) vargs.resize(saved.vargsBase);
              for (uint32_t i = myBase + nargs; i < top; ++i) stack[i].setNull();
              top = myBase + nargs;
              // The callee inherits the target and flags, so its result goes straight to the
              // original caller, and a root frame still ends this loop. prevTop is restored as
              // well, or the final return would use the top recorded for the reused frame.
              startScriptCall(f.clo, myBase, nargs, saved.target, saved.flags);
              calls.back().prevTop = saved.prevTop;
              LOADFRAME();
              break;
            }
            SAVEIP();
            // No nested execute() here: the new frame is loaded and the same loop goes on, so
            // script recursion does not deepen the C++ stack. A target of -1 means the result is
            // discarded.
            if (!startScriptCall(f.clo, base, nargs, I.a0 == kNoReg ? -1 : I.a0, 0)) {
              REFRESH();
              THROW();
            }
            LOADFRAME();
            break;
          }
          case OT_NATIVECLOSURE: {
            SAVEIP();
            SValue ret;
            bool suspended;
            bool ok = callNative(f.nclo, base, nargs, ret, suspended);
            REFRESH();
            if (!ok) THROW();
            if (suspended) {
              // Suspending means returning from execute() with the script frames left in place.
              // That works only when this is the sole active loop, because the C++ frames of an
              // outer one cannot be kept for later.
              if (nativeDepth != 1) {
                raise("cannot suspend through native calls");
                THROW();
              }
              // Kept as an absolute stack index, since R and ci do not outlive this return. With
              // frame base 40 and register 3 it is 43; -1 means no register wants the result.
              suspendTarget = I.a0 == kNoReg ? -1 : (int32_t)(ci->base + I.a0);
              state = SQ_VMSTATE_SUSPENDED;
              out = ret;
              return true;
            }
            if (I.a0 != kNoReg) R[I.a0] = std::move(ret);
            break;
          }
          case OT_CLASS: {
            CClass* c = f.cls;
            // iv holds a reference for the whole case, so the instance survives whatever the
            // constructor does to its registers. It is also placed in the first argument slot,
            // where the constructor finds it as `this`.
            SValue iv(OT_INSTANCE, new CInstance(ss, c));
            c->lock();
            stack[base] = iv;
            SValue ctor = c->constructor;
            if (ctor.type == OT_CLOSURE && !ctor.clo->fn()->generator) {
              SAVEIP();
              // CI_CTOR makes OP_RETURN hand back register 0, the instance, instead of what the
              // constructor returns.
              if (!startScriptCall(ctor.clo, base, nargs, I.a0 == kNoReg ? -1 : I.a0, CI_CTOR)) {
                REFRESH();
                THROW();
              }
              LOADFRAME();
              break;
            }
            // A native or other callable constructor runs nested and its result is thrown away;
            // the expression yields the instance. A class with no constructor goes straight to
            // that step and its arguments are ignored.
            if (ctor.type != OT_NULL) {
              SValue dummy;
              CHECK(call(ctor, base, nargs, dummy, false));
            }
            if (I.a0 != kNoReg) R[I.a0] = std::move(iv);
            break;
          }
          default: {
            SValue ret;
            CHECK(call(f, base, nargs, ret, false));
            if (I.a0 != kNoReg) R[I.a0] = std::move(ret);
            break;
          }
        }
        break;
      }
      case OP_RETURN: {
        if (ss->debugHook.type != OT_NULL) {
          SAVEIP();
          // ip is one past the return instruction, so the extra 1 brings the lookup back to the
          // line of the return itself.
          debugEvent('r', fn, fn->lineAt((uint32_t)(ip - fn->code.data() - 1)));
          REFRESH();
        }
        SValue ret;
        if (ci->flags & CI_CTOR) ret = R[0];
        else if (I.a0 != kNoReg) ret = R[I.a1];
        // flags and target are read before popFrame(), after which ci no longer refers to a live
        // frame.
        uint8_t flags = ci->flags;
        int32_t target = ci->target;
        // A generator that returns is finished: marking it Dead and clearing its saved stack
        // releases what it held.
        if (flags & CI_GENERATOR) {
          ci->gen->state = EGenState::Dead;
          ci->gen->stack.clear();
        }
        popFrame();
        if (flags & CI_ROOT) {
          out = std::move(ret);
          return true;
        }
        LOADFRAME();
        if (target >= 0) R[target] = std::move(ret);
        break;
      }
      case OP_YIELD: {
        if (!(ci->flags & CI_GENERATOR)) {
          raise("yield outside a generator");
          THROW();
        }
        SValue ret;
        // The yielded value is copied out first, because the loop below moves every register of
        // the frame into the generator.
        if (I.a0 != kNoReg) ret = R[I.a1];
        CGenerator* g = ci->gen;
        uint32_t n = fn->stackSize;
        g->stack.clear();
        for (uint32_t i = 0; i < n; ++i) g->stack.push_back(std::move(R[i]));
        g->ip = (uint32_t)(ip - fn->code.data());
        g->traps.clear();
        // The frame's own traps are the last nTraps entries. Their positions are stored relative
        // to the frame base and the code start: a target of 43 in a frame at 40 is saved as 3, so
        // it holds wherever the frame is placed next.
        for (size_t i = traps.size() - ci->nTraps; i < traps.size(); ++i)
          g->traps.push_back({traps[i].stackBase - ci->base, (uint32_t)(traps[i].ip - fn->code.data()),
                              traps[i].target - ci->base});
        g->vargs.assign(vargs.begin() + ci->vargsBase, vargs.end());
        g->state = EGenState::Suspended;
        popFrame();
        out = std::move(ret);
        // A yield leaves execute() itself rather than going on with the frame below, so a
        // generator's frame has to be the one its execute() call was started for.
        return true;
      }
      case OP_ADD:
      case OP_SUB:
      case OP_MUL: {
        const SValue& a = R[I.a1];
        const SValue& b = R[I.a2];
        if (a.type == OT_INTEGER && b.type == OT_INTEGER) {
          // Unsigned arithmetic wraps, while signed overflow is undefined in C++. For 3 - 5 the
          // result is 0xFFFFFFFE, which casts back to -2.
          uint32_t x = (uint32_t)a.i, y = (uint32_t)b.i;
          uint32_t r = I.op == OP_ADD ? x + y : (I.op == OP_SUB ? x - y : x * y);
          R[I.a0].setInt((SQInteger)r);
          break;
        }
        // Reached when at least one operand is not an integer, so a mix of integer and float is
        // computed as float.
        if ((a.type & SQOBJ_NUMERIC) && (b.type & SQOBJ_NUMERIC)) {
          SQFloat x = toFloat(a), y = toFloat(b);
          R[I.a0].setFloat(I.op == OP_ADD ? x + y : (I.op == OP_SUB ? x - y : x * y));
          break;
        }
        SValue va = a, vb = b, r;
        CHECK(arith(I.op, va, vb, r));
        R[I.a0] = std::move(r);
        break;
      }
      case OP_DIV:
      case OP_MOD: {
        SValue va = R[I.a1], vb = R[I.a2], r;
        // There is no inline path for division: even two integers go through arith(), so any
        // failure there is raised through CHECK.
        CHECK(arith(I.op, va, vb, r));
        R[I.a0] = std::move(r);
        break;
      }
      case OP_BITW: {
        const SValue& a = R[I.a1];
        const SValue& b = R[I.a2];
        SValue r;
        // The operands are passed as references into R and nothing is refreshed afterwards, so
        // this relies on bitwise() never moving the stack.
        if (!bitwise(I.a3, a, b, r)) THROW();
        R[I.a0] = std::move(r);
        break;
      }
      case OP_EQ: R[I.a0].setBool(isEqual(R[I.a1], R[I.a2])); break;
      case OP_NE: R[I.a0].setBool(!isEqual(R[I.a1], R[I.a2])); break;
      case OP_CMP: {
        const SValue& a = R[I.a1];
        const SValue& b = R[I.a2];
        bool res;
        if (a.type == OT_INTEGER && b.type == OT_INTEGER) {
          switch (I.a3) {
            case CMP_LT: res = a.i < b.i; break;
            case CMP_LE: res = a.i <= b.i; break;
            case CMP_GT: res = a.i > b.i; break;
            default: res = a.i >= b.i; break;
          }
        } else {
          SValue va = a, vb = b;
          CHECK(compare(I.a3, va, vb, res));
        }
        R[I.a0].setBool(res);
        break;
      }
      case OP_JCMP: {
        const SValue& a = R[I.a2];
        const SValue& b = R[I.a3];
        bool res;
        if (a.type == OT_INTEGER && b.type == OT_INTEGER) {
          switch (I.a0) {
            case CMP_LT: res = a.i < b.i; break;
            case CMP_LE: res = a.i <= b.i; break;
            case CMP_GT: res = a.i > b.i; break;
            case CMP_GE: res = a.i >= b.i; break;
            case CMP_EQ: res = a.i == b.i; break;
            default: res = a.i != b.i; break;
          }
        } else {
          SValue va = a, vb = b;
          CHECK(compare(I.a0, va, vb, res));
        }
        // The jump is taken when the comparison is false, so the body follows directly: for `i <
        // 10` with i at 10, res is false and ip skips past it.
        if (!res) {
          ip += I.a1;
          // Only backward jumps are charged. Forward jumps cannot repeat code on their own, so
          // each pass of a loop pays while plain branches stay free.
          if (I.a1 < 0 && budgetExceeded(ss)) {
            raise("instruction budget exceeded");
            THROW();
          }
        }
        break;
      }
      case OP_JMP:
        ip += I.a1;
        if (I.a1 < 0 && budgetExceeded(ss)) {
          raise("instruction budget exceeded");
          THROW();
        }
        break;
      case OP_JZ:
        if (R[I.a0].isFalse()) {
          ip += I.a1;
          if (I.a1 < 0 && budgetExceeded(ss)) {
            raise("instruction budget exceeded");
            THROW();
          }
        }
        break;
      case OP_JNZ:
        if (!R[I.a0].isFalse()) {
          ip += I.a1;
          if (I.a1 < 0 && budgetExceeded(ss)) {
            raise("instruction budget exceeded");
            THROW();
          }
        }
        break;
      case OP_NEG: {
        SValue a = R[I.a1], r;
        CHECK(negate(a, r));
        R[I.a0] = std::move(r);
        break;
      }
      case OP_NOT: R[I.a0].setBool(R[I.a1].isFalse()); break;
      case OP_BWNOT:
        if (R[I.a1].type != OT_INTEGER) {
          raise("attempt to perform a bitwise op on a %s", typeName(R[I.a1]));
          THROW();
        }
        R[I.a0].setInt(~R[I.a1].i);
        break;
      case OP_TYPEOF: {
        SValue a = R[I.a1], r;
        CHECK(typeOf(a, r));
        R[I.a0] = std::move(r);
        break;
      }
      case OP_CLONE: {
        SValue a = R[I.a1], r;
        CHECK(clone(a, r));
        R[I.a0] = std::move(r);
        break;
      }
      case OP_INSTANCEOF: {
        bool res;
        if (!instanceOf(R[I.a1], R[I.a2], res)) THROW();
        R[I.a0].setBool(res);
        break;
      }
      case OP_IN: {
        bool res;
        inOp(R[I.a1], R[I.a2], res);
        R[I.a0].setBool(res);
        break;
      }
      case OP_INCL: {
        SValue& v = R[I.a1];
        // The step is a signed byte: 1 increments, and 255 read as int8_t is -1 and decrements. A
        // nonzero a2 asks for the old value, as a postfix operator does.
        int d = (int8_t)I.a3;
        if (v.type == OT_INTEGER) {
          SQInteger old = v.i;
          v.i = (SQInteger)((uint32_t)old + (uint32_t)d);
          if (I.a0 != kNoReg) {
            if (I.a2) R[I.a0].setInt(old);
            else R[I.a0].setInt(v.i);
          }
        } else if (v.type == OT_FLOAT) {
          SQFloat old = v.f;
          v.f = old + (SQFloat)d;
          if (I.a0 != kNoReg) {
            if (I.a2) R[I.a0].setFloat(old);
            else R[I.a0].setFloat(v.f);
          }
        } else {
          SValue a = v, r;
          if (!(a.type == OT_TABLE || a.type == OT_INSTANCE || a.type == OT_USERDATA)) {
            raise("arith op %c on between '%s' and 'integer'", d > 0 ? '+' : '-', typeName(a));
            THROW();
          }
          CHECK(arith(OP_ADD, a, SValue((SQInteger)d), r));
          // v is a reference taken before CHECK and may be stale by now, so the register is
          // addressed again through the refreshed R.
          R[I.a1] = r;
          if (I.a0 != kNoReg) R[I.a0] = I.a2 ? a : r;
        }
        break;
      }
      case OP_INC:
      case OP_PINC: {
        // o and k are copied once and used for both the read and the write, so the same slot is
        // updated even if a metamethod changes the registers in between. v keeps the old value,
        // which OP_PINC returns.
        SValue o = R[I.a1], k = R[I.a2], v, r;
        CHECK(get(o, k, v));
        if (!(v.type & SQOBJ_NUMERIC) && !(v.type == OT_TABLE || v.type == OT_INSTANCE || v.type == OT_USERDATA)) {
          raise("arith op %c on between '%s' and 'integer'", (int8_t)I.a3 > 0 ? '+' : '-', typeName(v));
          THROW();
        }
        CHECK(arith(OP_ADD, v, SValue((SQInteger)(int8_t)I.a3), r));
        CHECK(set(o, k, r));
        if (I.a0 != kNoReg) R[I.a0] = I.op == OP_PINC ? v : r;
        break;
      }
      case OP_NEWTABLE: R[I.a0] = SValue(OT_TABLE, new CTable(ss, (uint32_t)I.a1)); break;
      case OP_NEWARRAY: {
        CArray* a = new CArray(ss, 0);
        // Only capacity is reserved; the array stays empty and OP_APPEND adds the elements one by
        // one.
        a->values.reserve((size_t)I.a1);
        R[I.a0] = SValue(OT_ARRAY, a);
        break;
      }
      case OP_APPEND:
        if (R[I.a0].type != OT_ARRAY) {  // only compiled streams from outside can break this
          raise("append to a %s", typeName(R[I.a0]));
          THROW();
        }
        R[I.a0].arr->values.push_back(R[I.a1]);
        break;
      case OP_CLOSURE: {
        CFuncProto* p = fn->functions[(size_t)I.a1].proto;
        CClosure* c = new CClosure(ss, p);
        SValue cv(OT_CLOSURE, c);
        uint32_t nd = p->nDefaultParams;
        // The registers from a2 on hold the default values first and the captured variables after
        // them: with 2 defaults, captures start at a2 + 2. Both are copied now, so later
        // assignments to those registers do not reach the closure.
        for (uint32_t i = 0; i < nd; ++i) c->defaultParams.push_back(R[I.a2 + i]);
        for (size_t i = 0; i < p->freeVarNames.size(); ++i) c->freeVars.push_back(R[I.a2 + nd + i]);
        R[I.a0] = std::move(cv);
        break;
      }
      case OP_CLASS: {
        SValue base = I.a1 == kNoReg ? SValue() : R[I.a1];
        SValue attrs = I.a2 == kNoReg ? SValue() : R[I.a2];
        if (I.a1 != kNoReg && base.type != OT_CLASS) {
          raise("trying to inherit from a %s", typeName(base));
          THROW();
        }
        CClass* c = new CClass(ss, base.type == OT_CLASS ? base.cls : nullptr);
        // cv owns the new class before the inherited metamethod runs, which keeps it alive if that
        // script fails or drops its own references.
        SValue cv(OT_CLASS, c);
        c->attributes = attrs;
        if (base.type == OT_CLASS && base.cls->meta[MT_INHERITED].type != OT_NULL) {
          SValue mm = base.cls->meta[MT_INHERITED], dummy;
          CHECK(callWith(mm, cv, &attrs, 1, dummy));
        }
        R[I.a0] = std::move(cv);
        break;
      }
      case OP_RESUME: {
        SValue g = R[I.a1], r;
        if (g.type != OT_GENERATOR) {
          raise("trying to resume a '%s',only genenerator can be resumed", typeName(g));
          THROW();
        }
        CHECK(resumeGenerator(g.gen, r));
        R[I.a0] = std::move(r);
        break;
      }
      case OP_FOREACH: {
        // Four registers in a row drive the loop: container, iterator, key, value. b is an
        // absolute index, so it stays usable if the stack moves.
        uint32_t b = ci->base + I.a0;
        bool done = false;
        SValue& c = stack[b];
        if (c.type == OT_ARRAY) {
          SValue& it = stack[b + 1];
          // A non-integer iterator marks the first pass. For [7, 8] the passes give 0 and 7, then
          // 1 and 8, leaving the iterator at 2; the size test then fails and foreachNext() decides
          // whether the loop is done.
          SQInteger i = it.type == OT_INTEGER ? it.i : 0;
          if ((size_t)i < c.arr->values.size() && c.arr->values[(size_t)i].type != OT_WEAKREF) {
            stack[b + 2].setInt(i);
            stack[b + 3] = c.arr->values[(size_t)i];
            it.setInt(i + 1);
            break;
          }
        }
        CHECK(foreachNext(b, done));
        if (done) ip += I.a1;
        break;
      }
      case OP_VARGC: R[I.a0].setInt((SQInteger)ci->vargsCount); break;
      case OP_GETVARGV: {
        const SValue& k = R[I.a1];
        if (!(k.type & SQOBJ_NUMERIC)) {
          raise("indexing 'vargv' with %s", typeName(k));
          THROW();
        }
        SQInteger i = toInt(k);
        // The index is checked against this frame's own count. vargs is shared between frames, so
        // an index past the count could read another frame's arguments.
        if (i < 0 || (uint32_t)i >= ci->vargsCount) {
          raise("vargv index out of range");
          THROW();
        }
        R[I.a0] = vargs[ci->vargsBase + (uint32_t)i];
        break;
      }
      case OP_TRAP:
        // Records the handler's address and the absolute register that will receive the error.
        // traps is shared by the frames, so nTraps must change with it to show how many of the
        // last entries belong to this one.
        traps.push_back({ci->base, ip + I.a1, ci->base + I.a0});
        ++ci->nTraps;
        break;
      case OP_POPTRAP:
        // One instruction can drop several traps, as when a jump leaves nested try blocks at once.
        for (int32_t i = 0; i < I.a1; ++i) {
          traps.pop_back();
          --ci->nTraps;
        }
        break;
      case OP_THROW:
        raiseValue(R[I.a0]);
        THROW();
      case OP_GETFREE: R[I.a0] = ci->closure.clo->freeVars[(size_t)I.a1]; break;
      case OP_DELEGATE: {
        SValue p = R[I.a1], o = R[I.a2];
        if (o.type != OT_TABLE) {
          raise("delegate: the target must be a table");
          THROW();
        }
        if (p.type != OT_TABLE && p.type != OT_NULL) {
          raise("delegate: the delegate must be a table");
          THROW();
        }
        if (!o.tab->setDelegate(p.type == OT_TABLE ? p.tab : nullptr)) {
          raise("delegate cycle detected");
          THROW();
        }
        R[I.a0] = std::move(o);
        break;
      }
      default:
        raise("invalid instruction");
        THROW();
    }
    continue;

  exception: {
    // Many cases raise without SAVEIP, so the position is stored here before the error handler can
    // look at the frames.
    calls.back().ip = ip;
    if (!errorReported) {
      bool caught = false, raiseFlag = false;
      // Looks ahead without unwinding, from the newest frame down to this loop's root, for a trap
      // that would catch the error. The handler runs only if there is none and the root asked for
      // it with CI_RAISE, and it runs now, while the failing frames are still on the call stack.
      for (size_t i = calls.size(); i-- > 0;) {
        if (calls[i].nTraps) {
          caught = true;
          break;
        }
        if (calls[i].flags & CI_ROOT) {
          raiseFlag = (calls[i].flags & CI_RAISE) != 0;
          break;
        }
      }
      if (!caught && raiseFlag) callErrorHandler();
    }
    for (;;) {
      ci = &calls.back();
      if (ci->nTraps > 0) {
        // The newest trap belongs to the newest frame that has any, so the back of the shared
        // vector is always the right one here.
        STrap t = traps.back();
        traps.pop_back();
        --ci->nTraps;
        fn = ci->closure.clo->fn();
        uint32_t frameTop = ci->base + fn->stackSize;
        // Registers above the catching frame are leftovers of the abandoned calls; nulling them
        // releases their objects before top comes down.
        for (uint32_t i = frameTop; i < top; ++i) stack[i].setNull();
        top = frameTop;
        stack[t.target] = lastError;
        lastError.setNull();
        // Cleared along with lastError, so that a later error is reported afresh.
        errorReported = false;
        ci->ip = t.ip;
        break;
      }
      uint8_t flags = ci->flags;
      // An error that escapes a generator ends it for good, just as a return does.
      if (flags & CI_GENERATOR) {
        ci->gen->state = EGenState::Dead;
        ci->gen->stack.clear();
      }
      popFrame();
      // lastError is left set, so whoever called execute() can read the error or pass it on.
      if (flags & CI_ROOT) return false;
    }
    // The frame's ip now points at the handler, so loading the frame resumes the script there.
    LOADFRAME();
  }
  }
#undef LOADFRAME
#undef REFRESH
#undef SAVEIP
#undef THROW
#undef CHECK
}

}  // namespace sq
