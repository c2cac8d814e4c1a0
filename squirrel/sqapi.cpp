// sqapi.cpp — the host interface: VM lifecycle, the value stack, compiling, calling, slots,
// classes and instances, errors and host-held references.
#include <cstdarg>

#include "sqcompiler.h"
#include "sqlibutil.h"

using namespace sq;

namespace {

// Resolves a host index to the live slot itself, not to a copy. Functions that push, pop or call
// back into the VM therefore copy the value first, while those that only read or patch an object
// keep the reference.
SValue& at(HSQUIRRELVM v, SQInteger idx) { return v->stackAt(idx); }
// Gives the absolute position in v->stack, which stays meaningful when top moves, unlike a
// negative index. With apiBase 10 and top 14, index 1 is slot 10 and index -1 is slot 13. Nothing
// is range-checked here.
uint32_t absIndex(HSQUIRRELVM v, SQInteger idx) {
  return idx >= 0 ? v->apiBase + (uint32_t)idx - 1 : (uint32_t)((SQInteger)v->top + idx);
}
// With apiBase 10 and top 14 this accepts 1 to 4 and -4 to -1. The negative case compares as
// signed, so an index far below the frame gives a negative number instead of wrapping to a large
// slot.
bool validIndex(HSQUIRRELVM v, SQInteger idx) {
  if (idx == 0) return false;
  if (idx > 0) return v->apiBase + (uint32_t)idx - 1 < v->top;
  return (SQInteger)v->top + idx >= (SQInteger)v->apiBase;
}
// Raises msg and returns SQ_ERROR, so callers can leave in one statement. The text goes through
// "%s" so that a percent sign in it is not read as a format.
SQRESULT fail(HSQUIRRELVM v, const char* msg) {
  v->raise("%s", msg);
  return SQ_ERROR;
}

}  // namespace

HSQUIRRELVM sq_open(SQInteger initialstacksize) {
  CSharedState* ss = new CSharedState();
  CVM* v = new CVM(ss);
  // The host holds a bare pointer, so this count stands for it until sq_close gives it back. It is
  // taken before init, so that a reference taken and dropped there cannot bring the count to zero.
  incRef(v);
  if (initialstacksize > 0) v->stack.resize((size_t)initialstacksize);
  ss->init(v);
  return v;
}

// The new VM uses friendvm's shared state, so both see the same root table, registry, print
// function and budget. The returned pointer carries no reference of its own: the pushed stack
// value keeps the thread alive, and a host that pops it must hold another reference.
HSQUIRRELVM sq_newthread(HSQUIRRELVM friendvm, SQInteger stacksize) {
  CVM* t = new CVM(friendvm->ss);
  if (stacksize > 0) t->stack.resize((size_t)stacksize);
  friendvm->push(SValue(OT_THREAD, t));
  return t;
}

// May be given a thread as well as the main VM, since the main VM is looked up in the shared
// state. Both pointers are read up front because v may be gone after the shutdown, and the state
// is deleted last because the VM still points to it.
void sq_close(HSQUIRRELVM v) {
  CSharedState* ss = v->ss;
  CVM* main = ss->mainVm;
  ss->shutdown();
  decRef(main);
  delete ss;
}

void sq_setforeignptr(HSQUIRRELVM v, void* p) { v->foreignPtr = p; }
void* sq_getforeignptr(HSQUIRRELVM v) { return v->foreignPtr; }
void sq_setprintfunc(HSQUIRRELVM v, SQPRINTFUNCTION f) { v->ss->print = f; }
SQPRINTFUNCTION sq_getprintfunc(HSQUIRRELVM v) { return v->ss->print; }
SQInteger sq_getvmstate(HSQUIRRELVM v) { return v->state; }
SQRESULT sq_suspendvm(HSQUIRRELVM v) {
  // Clears what an earlier suspend may have left, so the host does not read an old value. The flag
  // takes effect when the native function returns it.
  v->suspendValue.setNull();
  return SQ_SUSPEND_FLAG;
}

// Resumes a suspended VM. With resumedret, the top value is popped and handed to wakeup as the
// value to resume with; an empty frame hands over null. That value is consumed even when the
// resumed code fails, and nothing is pushed in that case.
SQRESULT sq_wakeupvm(HSQUIRRELVM v, SQBool resumedret, SQBool retval, SQBool raiseerror) {
  (void)raiseerror;
  if (v->state != SQ_VMSTATE_SUSPENDED) return fail(v, "cannot resume a vm that is not running any code");
  SValue val;
  if (resumedret && v->top > v->apiBase) {
    val = v->stack[v->top - 1];
    v->pop();
  }
  SValue out;
  if (!v->wakeup(val, out)) return SQ_ERROR;
  if (retval) v->push(out);
  return SQ_OK;
}

// Sets the limit and refills what is left of it. Both live in the shared state, so threads of one
// VM draw on the same budget, and calling this again before each script run gives that run a full
// allowance.
void sq_setinstructionbudget(HSQUIRRELVM v, int64_t n) {
  v->ss->budget = n;
  v->ss->budgetLeft = n;
}

void sq_setmaxstacksize(HSQUIRRELVM v, SQInteger slots) {
  // A limit of 64 slots or fewer is ignored and the previous one stays in force.
  if (slots > 64) v->ss->maxStack = (uint32_t)slots;
}

// Pushes the compiled main function on success and nothing on failure. The raiseerror flag only
// decides whether the compiler error handler hears of the failure with its line and column; the
// message is raised on the VM either way.
SQRESULT sq_compilebuffer(HSQUIRRELVM v, const SQChar* s, SQInteger size, const SQChar* sourcename,
                          SQBool raiseerror) {
  SValue proto;
  SCompileError err;
  if (!compileSource(v->ss, s, (size_t)size, sourcename ? sourcename : "unnamedbuffer", proto, err)) {
    if (raiseerror && v->ss->compilerErrorHandler)
      v->ss->compilerErrorHandler(v, err.msg.c_str(), sourcename ? sourcename : "unnamedbuffer", err.line,
                                  err.column);
    v->raise("%s", err.msg.c_str());
    return SQ_ERROR;
  }
  v->push(SValue(OT_CLOSURE, new CClosure(v->ss, proto.proto)));
  return SQ_OK;
}

void sq_enabledebuginfo(HSQUIRRELVM v, SQBool enable) { v->ss->debugInfo = enable; }
void sq_setcompilererrorhandler(HSQUIRRELVM v, SQCOMPILERERROR f) { v->ss->compilerErrorHandler = f; }

void sq_push(HSQUIRRELVM v, SQInteger idx) {
  // Copied first, because a push that grows the stack would move the slot a reference points to.
  SValue val = at(v, idx);
  v->push(val);
}
void sq_pop(HSQUIRRELVM v, SQInteger n) { v->pop((uint32_t)n); }
void sq_poptop(HSQUIRRELVM v) { v->pop(); }
// Closes the gap by moving each higher value down one slot, then pops the slot left over at the
// end. Removing index 1 from a, b, c leaves b, c, so positive indices above the removed one drop
// by one.
void sq_remove(HSQUIRRELVM v, SQInteger idx) {
  uint32_t i = absIndex(v, idx);
  for (; i + 1 < v->top; ++i) v->stack[i] = std::move(v->stack[i + 1]);
  v->pop();
}
SQInteger sq_gettop(HSQUIRRELVM v) { return (SQInteger)(v->top - v->apiBase); }
// newtop counts from the frame's base: with five values, 2 pops three of them and 0 empties the
// frame. Growing fills the new slots with null.
void sq_settop(HSQUIRRELVM v, SQInteger newtop) {
  uint32_t t = v->apiBase + (uint32_t)newtop;
  if (t > v->top) {
    while (v->top < t) v->push(SValue());
  } else {
    v->pop(v->top - t);
  }
}
// Compares the value below the top with the top and leaves both in place: 3 under 5 gives -1. It
// asks for "less" first and "greater" second. Values that cannot be compared also give 0, so 0 is
// not proof of equality.
SQInteger sq_cmp(HSQUIRRELVM v) {
  bool lt = false, gt = false;
  SValue a = at(v, -2), b = at(v, -1);
  if (!v->compare(CMP_LT, a, b, lt)) return 0;
  if (lt) return -1;
  v->compare(CMP_GT, a, b, gt);
  return gt ? 1 : 0;
}
void sq_pushnull(HSQUIRRELVM v) { v->push(SValue()); }
void sq_pushinteger(HSQUIRRELVM v, SQInteger n) { v->push(SValue(n)); }
void sq_pushfloat(HSQUIRRELVM v, SQFloat f) { v->push(SValue(f)); }
void sq_pushbool(HSQUIRRELVM v, SQBool b) { v->push(SValue((bool)b)); }
void sq_pushstring(HSQUIRRELVM v, const SQChar* s, SQInteger len) {
  // A null pointer pushes a null value, so the stack grows by one whatever the input and the
  // caller's pop count stays right.
  if (!s) {
    v->push(SValue());
    return;
  }
  v->push(v->ss->str(s, len < 0 ? std::strlen(s) : (size_t)len));
}
void sq_pushuserpointer(HSQUIRRELVM v, void* p) { v->push(SValue::userPointer(p)); }
void sq_pushroottable(HSQUIRRELVM v) { v->push(v->ss->root); }
void sq_pushconsttable(HSQUIRRELVM v) { v->push(v->ss->consts); }
void sq_pushregistrytable(HSQUIRRELVM v) { v->push(v->ss->registry); }
// The root table belongs to the shared state, so the change reaches every thread of this VM. Null
// is accepted too. A value of another type is refused and stays on the stack.
SQRESULT sq_setroottable(HSQUIRRELVM v) {
  SValue t = at(v, -1);
  if (t.type != OT_TABLE && t.type != OT_NULL) return fail(v, "ivalid type");
  v->ss->root = t;
  v->pop();
  return SQ_OK;
}
SQRESULT sq_setconsttable(HSQUIRRELVM v) {
  SValue t = at(v, -1);
  if (t.type != OT_TABLE) return fail(v, "ivalid type, expected table");
  v->ss->consts = t;
  v->pop();
  return SQ_OK;
}
void sq_newtable(HSQUIRRELVM v) { v->push(SValue(OT_TABLE, new CTable(v->ss))); }
void sq_newarray(HSQUIRRELVM v, SQInteger size) {
  v->push(SValue(OT_ARRAY, new CArray(v->ss, size > 0 ? (size_t)size : 0)));
}
SQObjectType sq_gettype(HSQUIRRELVM v, SQInteger idx) {
  // An index outside the frame reads as null, so a native function can probe optional arguments.
  // Use sq_gettop to tell a missing argument from one that was passed as null.
  if (!validIndex(v, idx)) return OT_NULL;
  return at(v, idx).type;
}
// Strings give their length, tables and arrays their element count, and classes and instances the
// class's udSize. Other types raise an error and give SQ_ERROR, so test for a negative result
// before using it as a size.
SQInteger sq_getsize(HSQUIRRELVM v, SQInteger idx) {
  const SValue& o = at(v, idx);
  switch (o.type) {
    case OT_STRING: return (SQInteger)o.str->len;
    case OT_TABLE: return (SQInteger)o.tab->count();
    case OT_ARRAY: return (SQInteger)o.arr->size();
    case OT_USERDATA: return (SQInteger)o.ud->data.size();
    case OT_INSTANCE: return o.inst->cls->udSize;
    case OT_CLASS: return o.cls->udSize;
    default: return fail(v, "wrong type");
  }
}
// A wrong type returns SQ_ERROR without raising anything and leaves the output untouched, so the
// host can try one getter after another. The getters down to sq_getthread keep to this. A bool is
// not numeric and fails here.
SQRESULT sq_getinteger(HSQUIRRELVM v, SQInteger idx, SQInteger* i) {
  const SValue& o = at(v, idx);
  if (!(o.type & SQOBJ_NUMERIC)) return SQ_ERROR;
  *i = toInt(o);
  return SQ_OK;
}
SQRESULT sq_getfloat(HSQUIRRELVM v, SQInteger idx, SQFloat* f) {
  const SValue& o = at(v, idx);
  if (!(o.type & SQOBJ_NUMERIC)) return SQ_ERROR;
  *f = toFloat(o);
  return SQ_OK;
}
SQRESULT sq_getbool(HSQUIRRELVM v, SQInteger idx, SQBool* b) {
  const SValue& o = at(v, idx);
  if (o.type != OT_BOOL) return SQ_ERROR;
  *b = o.i != 0;
  return SQ_OK;
}
// The pointer leads into the string object and no reference is added. Keep the value on the stack
// or otherwise held, or copy the text, before popping it.
SQRESULT sq_getstring(HSQUIRRELVM v, SQInteger idx, const SQChar** c) {
  const SValue& o = at(v, idx);
  if (o.type != OT_STRING) return SQ_ERROR;
  *c = o.str->data();
  return SQ_OK;
}
SQRESULT sq_getuserpointer(HSQUIRRELVM v, SQInteger idx, void** p) {
  const SValue& o = at(v, idx);
  if (o.type != OT_USERPOINTER) return SQ_ERROR;
  *p = o.up;
  return SQ_OK;
}
SQRESULT sq_getthread(HSQUIRRELVM v, SQInteger idx, HSQUIRRELVM* thread) {
  const SValue& o = at(v, idx);
  if (o.type != OT_THREAD) return SQ_ERROR;
  *thread = o.thr;
  return SQ_OK;
}
void sq_tostring(HSQUIRRELVM v, SQInteger idx) {
  SValue o = at(v, idx), s;
  // When toString fails, the text from printValue is used instead, so exactly one value is pushed
  // in either case.
  if (!v->toString(o, s)) s = v->ss->str(printValue(o));
  v->push(s);
}
void sq_tobool(HSQUIRRELVM v, SQInteger idx, SQBool* b) { *b = !at(v, idx).isFalse(); }

void sq_newclosure(HSQUIRRELVM v, SQFUNCTION func, SQInteger nfreevars) {
  CNativeClosure* c = new CNativeClosure(v->ss, func);
  SValue cv(OT_NATIVECLOSURE, c);
  // Copies the free variables in the order they were pushed: with two of them, -2 comes first and
  // then -1. This has to happen before the pop below, and cv keeps the new closure alive
  // meanwhile.
  for (SQInteger i = 0; i < nfreevars; ++i) c->freeVars.push_back(at(v, -nfreevars + i));
  v->pop((uint32_t)nfreevars);
  v->push(cv);
}
// Works on the native closure at the top of the stack and leaves it there. A null typemask removes
// the type checks.
SQRESULT sq_setparamscheck(HSQUIRRELVM v, SQInteger nparamscheck, const SQChar* typemask) {
  SValue& o = at(v, -1);
  if (o.type != OT_NATIVECLOSURE) return fail(v, "native closure expected");
  CNativeClosure* c = o.nclo;
  if (typemask) {
    if (!parseTypeMask(typemask, c->typeCheck)) return fail(v, "invalid typemask");
  } else {
    c->typeCheck.clear();
  }
  // Has to follow the parsing above, because with SQ_MATCHTYPEMASKSTRING the parameter count is
  // the number of parsed mask entries.
  c->nParamsCheck = nparamscheck == SQ_MATCHTYPEMASKSTRING ? (SQInteger)c->typeCheck.size() : nparamscheck;
  return SQ_OK;
}
SQRESULT sq_setnativeclosurename(HSQUIRRELVM v, SQInteger idx, const SQChar* name) {
  SValue& o = at(v, idx);
  if (o.type != OT_NATIVECLOSURE) return fail(v, "the object is not a nativeclosure");
  o.nclo->name = v->ss->str(name);
  return SQ_OK;
}
// Binds a clone, so other holders of the original closure keep their own environment. The
// environment is held through a weak reference, so binding does not keep it alive; the host must
// do that. If the target is not a closure, the environment stays on the stack.
SQRESULT sq_bindenv(HSQUIRRELVM v, SQInteger idx) {
  SValue f = at(v, idx), env = makeWeakRef(at(v, -1));
  SValue r;
  if (f.type == OT_CLOSURE) {
    CClosure* c = f.clo->clone();
    c->env = env;
    r = SValue(OT_CLOSURE, c);
  } else if (f.type == OT_NATIVECLOSURE) {
    CNativeClosure* c = f.nclo->clone();
    c->env = env;
    r = SValue(OT_NATIVECLOSURE, c);
  } else {
    return fail(v, "the target is not a closure");
  }
  v->pop();
  v->push(r);
  return SQ_OK;
}

SQRESULT sq_newslot(HSQUIRRELVM v, SQInteger idx, SQBool bstatic) {
  // idx is resolved while key and value are still on the stack, so a table lying directly under
  // them is -3. All three are copied because the call may change the stack. Key and value are
  // popped on failure too.
  SValue self = at(v, idx), key = at(v, -2), val = at(v, -1);
  bool ok = v->newSlot(self, key, val, bstatic);
  v->pop(2);
  return ok ? SQ_OK : SQ_ERROR;
}
// The key is popped whether or not the slot could be deleted. The removed value is pushed only on
// success and only with pushval.
SQRESULT sq_deleteslot(HSQUIRRELVM v, SQInteger idx, SQBool pushval) {
  SValue self = at(v, idx), key = at(v, -1), out;
  bool ok = v->deleteSlot(self, key, out);
  v->pop();
  if (!ok) return SQ_ERROR;
  if (pushval) v->push(out);
  return SQ_OK;
}
SQRESULT sq_set(HSQUIRRELVM v, SQInteger idx) {
  SValue self = at(v, idx), key = at(v, -2), val = at(v, -1);
  bool ok = v->set(self, key, val);
  v->pop(2);
  return ok ? SQ_OK : SQ_ERROR;
}
SQRESULT sq_get(HSQUIRRELVM v, SQInteger idx) {
  SValue self = at(v, idx), key = at(v, -1), out;
  // The key goes before the lookup, so after a failure the stack is one value shorter than before
  // the call.
  v->pop();
  if (!v->get(self, key, out)) return SQ_ERROR;
  v->push(out);
  return SQ_OK;
}
SQRESULT sq_rawset(HSQUIRRELVM v, SQInteger idx) {
  SValue self = at(v, idx), key = at(v, -2), val = at(v, -1);
  // Popped before any check, so key and value are gone on every failure path. The local copies
  // keep them alive until the store.
  v->pop(2);
  if (key.type == OT_NULL) return fail(v, "null key");
  switch (self.type) {
    case OT_TABLE: self.tab->newSlot(key, val); return SQ_OK;
    case OT_CLASS: self.cls->newMember(key, val, SValue(), false); return SQ_OK;
    case OT_INSTANCE:
      // Instances take the same path as sq_set, not a direct store as tables, classes and arrays
      // do.
      if (v->set(self, key, val)) return SQ_OK;
      return SQ_ERROR;
    case OT_ARRAY:
      if ((key.type & SQOBJ_NUMERIC) && self.arr->set(toInt(key), val)) return SQ_OK;
      return fail(v, "index out of range");
    default: return fail(v, "rawset works only on array/table/class and instance");
  }
}
// Pops the key first, then looks in the object itself. A miss in any supported type breaks out of
// the switch to the shared error at the end; other types get their own message.
SQRESULT sq_rawget(HSQUIRRELVM v, SQInteger idx) {
  SValue self = at(v, idx), key = at(v, -1), out, tmp;
  v->pop();
  switch (self.type) {
    case OT_TABLE:
      if (CTable::Node* n = self.tab->find(key)) {
        v->push(realValue(n->val, tmp));
        return SQ_OK;
      }
      break;
    case OT_CLASS:
      if (self.cls->get(key, out)) {
        v->push(out);
        return SQ_OK;
      }
      break;
    case OT_INSTANCE:
      if (self.inst->get(key, out)) {
        v->push(out);
        return SQ_OK;
      }
      break;
    case OT_ARRAY:
      if ((key.type & SQOBJ_NUMERIC) && self.arr->get(toInt(key), out)) {
        v->push(out);
        return SQ_OK;
      }
      break;
    default: return fail(v, "rawget works only on array/table/instance and class");
  }
  return fail(v, "the index doesn't exist");
}
SQRESULT sq_arrayappend(HSQUIRRELVM v, SQInteger idx) {
  SValue a = at(v, idx), val = at(v, -1);
  // On this failure the value has not been popped and the caller must still remove it.
  if (a.type != OT_ARRAY) return fail(v, "array expected");
  a.arr->values.push_back(val);
  v->pop();
  return SQ_OK;
}
// Steps an iteration whose state is the value on top, where anything but an integer starts at 0.
// For an array a, b, the first call sets the iterator to 1 and pushes 0 and a, the second sets 2
// and pushes 1 and b, and the third returns SQ_ERROR with nothing pushed or raised. The caller
// pops key and value between calls, so the iterator is on top again.
SQRESULT sq_next(HSQUIRRELVM v, SQInteger idx) {
  uint32_t it = absIndex(v, -1);
  SValue self = at(v, idx);
  SValue iter = v->stack[it];
  SValue k, val, tmp;
  int32_t pos = iter.type == OT_INTEGER ? iter.i : 0;
  switch (self.type) {
    case OT_TABLE:
    case OT_CLASS: {
      int32_t r = self.type == OT_TABLE ? self.tab->next(pos, k, val) : self.cls->next(pos, k, val);
      if (r < 0) return SQ_ERROR;
      v->stack[it] = SValue((SQInteger)r);
      v->push(k);
      v->push(realValue(val, tmp));
      return SQ_OK;
    }
    case OT_ARRAY:
      // The cast turns a negative position into a huge one, so this single test also ends the loop
      // for a negative iterator.
      if ((size_t)pos >= self.arr->size()) return SQ_ERROR;
      v->stack[it] = SValue((SQInteger)(pos + 1));
      v->push(SValue((SQInteger)pos));
      v->push(realValue(self.arr->values[(size_t)pos], tmp));
      return SQ_OK;
    default: return fail(v, "cannot iterate");
  }
}
// A null on top removes the delegate. Tables go through their own setDelegate, which can refuse a
// cycle. The delegate is popped only on success.
SQRESULT sq_setdelegate(HSQUIRRELVM v, SQInteger idx) {
  SValue self = at(v, idx), d = at(v, -1);
  if (d.type != OT_TABLE && d.type != OT_NULL) return fail(v, "invalid delegate");
  CTable* dt = d.type == OT_TABLE ? d.tab : nullptr;
  if (self.type == OT_TABLE) {
    if (!self.tab->setDelegate(dt)) return fail(v, "delegate cycle detected");
  } else if (self.type == OT_USERDATA) {
    // The new table is counted before the old one is released. If both are the same table, the
    // other order could free it in between.
    if (dt) incRef(dt);
    if (self.ud->delegate) decRef(self.ud->delegate);
    self.ud->delegate = dt;
  } else {
    return fail(v, "wrong type");
  }
  v->pop();
  return SQ_OK;
}
// Succeeds for every type: a value without a delegate, or of a type other than table and userdata,
// pushes null.
SQRESULT sq_getdelegate(HSQUIRRELVM v, SQInteger idx) {
  SValue self = at(v, idx);
  CTable* d = self.type == OT_TABLE ? self.tab->delegate() : (self.type == OT_USERDATA ? self.ud->delegate : nullptr);
  v->push(d ? SValue(OT_TABLE, d) : SValue());
  return SQ_OK;
}

SQRESULT sq_newclass(HSQUIRRELVM v, SQBool hasbase) {
  CClass* base = nullptr;
  SValue b;
  if (hasbase) {
    b = at(v, -1);
    if (b.type != OT_CLASS) return fail(v, "invalid base type");
    base = b.cls;
    // The local b still holds the base class after this pop, until the new class has been built
    // from it.
    v->pop();
  }
  v->push(SValue(OT_CLASS, new CClass(v->ss, base)));
  return SQ_OK;
}
SQRESULT sq_createinstance(HSQUIRRELVM v, SQInteger idx) {
  SValue c = at(v, idx);
  if (c.type != OT_CLASS) return fail(v, "the object is not a class");
  // In Squirrel a class accepts no new members once it has instances, so it is locked before the
  // first one is created.
  c.cls->lock();
  v->push(SValue(OT_INSTANCE, new CInstance(v->ss, c.cls)));
  return SQ_OK;
}
SQRESULT sq_setinstanceup(HSQUIRRELVM v, SQInteger idx, void* p) {
  SValue& o = at(v, idx);
  if (o.type != OT_INSTANCE) return fail(v, "the object is not a class instance");
  o.inst->up = p;
  return SQ_OK;
}
// With a typetag, the tag may sit on the instance's class or on any of its bases: an instance of a
// class derived from one tagged T passes for T. A null typetag skips the test. The output is
// written only on success.
SQRESULT sq_getinstanceup(HSQUIRRELVM v, SQInteger idx, void** p, void* typetag) {
  SValue& o = at(v, idx);
  if (o.type != OT_INSTANCE) return fail(v, "the object is not a class instance");
  if (typetag) {
    bool found = false;
    for (CClass* c = o.inst->cls; c; c = c->base)
      if (c->typeTag == typetag) found = true;
    if (!found) return fail(v, "invalid type tag");
  }
  *p = o.inst->up;
  return SQ_OK;
}
SQRESULT sq_settypetag(HSQUIRRELVM v, SQInteger idx, void* typetag) {
  SValue& o = at(v, idx);
  if (o.type == OT_CLASS) o.cls->typeTag = typetag;
  else if (o.type == OT_USERDATA) o.ud->typeTag = typetag;
  else return fail(v, "invalid object type");
  return SQ_OK;
}
SQRESULT sq_gettypetag(HSQUIRRELVM v, SQInteger idx, void** typetag) {
  SValue& o = at(v, idx);
  // An instance reports the tag of its own class only; unlike in sq_getinstanceup, base classes
  // are not searched.
  if (o.type == OT_CLASS) *typetag = o.cls->typeTag;
  else if (o.type == OT_INSTANCE) *typetag = o.inst->cls->typeTag;
  else if (o.type == OT_USERDATA) *typetag = o.ud->typeTag;
  else return fail(v, "invalid object type");
  return SQ_OK;
}
void sq_setreleasehook(HSQUIRRELVM v, SQInteger idx, SQRELEASEHOOK hook) {
  SValue& o = at(v, idx);
  if (o.type == OT_INSTANCE) o.inst->hook = hook;
  else if (o.type == OT_CLASS) o.cls->hook = hook;
  else if (o.type == OT_USERDATA) o.ud->hook = hook;
}
SQRESULT sq_getclass(HSQUIRRELVM v, SQInteger idx) {
  SValue o = at(v, idx);
  if (o.type != OT_INSTANCE) return fail(v, "the object must be a class instance");
  v->push(SValue(OT_CLASS, o.inst->cls));
  return SQ_OK;
}
// Replaces the attributes of the member named by key and pushes the previous ones. Key and value
// stay on the stack if the target is not a class, but are already popped when the key is unknown.
SQRESULT sq_setattributes(HSQUIRRELVM v, SQInteger idx) {
  SValue c = at(v, idx), key = at(v, -2), val = at(v, -1), old;
  if (c.type != OT_CLASS) return fail(v, "setattributes works only on classes");
  v->pop(2);
  if (!c.cls->setAttributes(key, val, old)) return fail(v, "wrong index");
  v->push(old);
  return SQ_OK;
}
SQRESULT sq_getattributes(HSQUIRRELVM v, SQInteger idx) {
  SValue c = at(v, idx), key = at(v, -1), out;
  if (c.type != OT_CLASS) return fail(v, "getattributes works only on classes");
  v->pop();
  if (!c.cls->getAttributes(key, out)) return fail(v, "wrong index");
  v->push(out);
  return SQ_OK;
}

// params counts the "this" value as well. With top 20 and params 3, the arguments start at slot 17
// and the function sits at 16, where it remains afterwards. The result, if wanted, is pushed above
// it.
SQRESULT sq_call(HSQUIRRELVM v, SQInteger params, SQBool retval, SQBool raiseerror) {
  uint32_t base = v->top - (uint32_t)params;
  SValue f = v->stack[base - 1], out;
  int prevState = v->state;
  v->state = SQ_VMSTATE_RUNNING;
  bool ok = v->call(f, base, (uint32_t)params, out, raiseerror);
  // The callee suspended: its frames and stack values must stay as they are for sq_wakeupvm, so
  // neither the state nor the stack is restored.
  if (v->state == SQ_VMSTATE_SUSPENDED) {
    return SQ_OK;
  }
  // Gives back the state from before the call, so a nested call leaves the VM running and an
  // outermost one leaves it idle. The arguments are then dropped on success and failure alike.
  v->state = prevState == SQ_VMSTATE_SUSPENDED ? SQ_VMSTATE_IDLE : prevState;
  while (v->top > base) v->pop();
  if (!ok) return SQ_ERROR;
  if (retval) v->push(out);
  return SQ_OK;
}
SQRESULT sq_throwerror(HSQUIRRELVM v, const SQChar* err) {
  v->raise("%s", err);
  return SQ_ERROR;
}
void sq_getlasterror(HSQUIRRELVM v) { v->push(v->lastError); }
void sq_reseterror(HSQUIRRELVM v) { v->lastError.setNull(); }
void sq_seterrorhandler(HSQUIRRELVM v) {
  // Stored in the shared state, so the handler serves all threads of the VM. The type is not
  // checked here.
  v->ss->errorHandler = at(v, -1);
  v->pop();
}

namespace {
// Level 0 is the innermost call. With three frames, level 0 is entry 2, level 2 is entry 0, and
// level 3 or a negative level gives null.
const SCallInfo* frameAt(HSQUIRRELVM v, SQInteger level) {
  if (level < 0 || (size_t)level >= v->calls.size()) return nullptr;
  return &v->calls[v->calls.size() - 1 - (size_t)level];
}
// For script closures only. The saved ip points past the instruction being run, hence the step
// back: offset 5 gives 4. Offset 0 stays 0, since the unsigned value would wrap.
uint32_t framePc(const SCallInfo& ci) {
  CFuncProto* p = ci.closure.clo->fn();
  if (!ci.ip) return 0;
  uint32_t pc = (uint32_t)(ci.ip - p->code.data());
  return pc > 0 ? pc - 1 : 0;
}
}  // namespace

// Fills si with borrowed pointers into the name strings, so read or copy them while the function
// is still alive. Native frames have no source position and report line -1.
SQRESULT sq_stackinfos(HSQUIRRELVM v, SQInteger level, SQStackInfos* si) {
  const SCallInfo* ci = frameAt(v, level);
  if (!ci) return SQ_ERROR;
  if (ci->closure.type == OT_NATIVECLOSURE) {
    const SValue& n = ci->closure.nclo->name;
    si->funcname = n.type == OT_STRING ? n.str->data() : "unknown";
    si->source = "NATIVE";
    si->line = -1;
    return SQ_OK;
  }
  CFuncProto* p = ci->closure.clo->fn();
  si->funcname = p->name.type == OT_STRING ? p->name.str->data() : "unknown";
  si->source = p->sourceName.type == OT_STRING ? p->sourceName.str->data() : "unknown";
  si->line = p->lineAt(framePc(*ci));
  return SQ_OK;
}

// Counts only locals in scope at the frame's current instruction, that is startPc <= pc < endPc.
// With ranges 0-10, 2-5 and 6-9 and pc 7, idx 1 is the third variable. A returned name comes with
// its value pushed, which the caller pops; a null result pushes nothing.
const SQChar* sq_getlocal(HSQUIRRELVM v, SQUnsignedInteger level, SQUnsignedInteger idx) {
  const SCallInfo* ci = frameAt(v, (SQInteger)level);
  if (!ci || ci->closure.type != OT_CLOSURE) return nullptr;
  CFuncProto* p = ci->closure.clo->fn();
  uint32_t pc = framePc(*ci);
  for (const SLocalVarInfo& lv : p->localVars) {
    if (lv.startPc > pc || pc >= lv.endPc) continue;
    if (idx-- == 0) {
      v->push(v->stack[ci->base + lv.pos]);
      return lv.name.str->data();
    }
  }
  return nullptr;
}

// Copies type and bits without counting a reference. Call sq_addref before the value leaves the
// stack if the host wants to keep it.
SQRESULT sq_getstackobj(HSQUIRRELVM v, SQInteger idx, HSQOBJECT* po) {
  const SValue& o = at(v, idx);
  po->_type = o.type;
  po->_unVal.raw = o.raw;
  return SQ_OK;
}
void sq_pushobject(HSQUIRRELVM v, HSQOBJECT obj) {
  SValue o;
  o.type = obj._type;
  o.raw = obj._unVal.raw;
  // Setting the fields directly bypasses the counting, yet o gives up one reference when it is
  // destroyed, so that reference is added by hand.
  if (o.type & SQOBJ_REFCOUNTED) incRef(o.ref);
  v->push(o);
}
void sq_addref(HSQUIRRELVM, HSQOBJECT* po) {
  if (po->_type & SQOBJ_REFCOUNTED) incRef(static_cast<CRef*>(po->_unVal.pRefCounted));
}
SQBool sq_release(HSQUIRRELVM, HSQOBJECT* po) {
  if (!(po->_type & SQOBJ_REFCOUNTED)) return true;
  CRef* r = static_cast<CRef*>(po->_unVal.pRefCounted);
  // Read before decRef, which may free the object. The result tells whether the host held the last
  // reference; values without a count also give true.
  bool last = r->refs == 1;
  decRef(r);
  return last;
}
// After this the handle is a plain null, so a later sq_release on it does nothing.
void sq_resetobject(HSQOBJECT* po) {
  po->_type = OT_NULL;
  po->_unVal.raw = 0;
}

SQInteger sq_collectgarbage(HSQUIRRELVM v) { return v->ss->collect(); }
