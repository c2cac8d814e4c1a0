// sqobject.cpp — reference counting, deferred destruction, weak references, collectable headers.
#include "sqobject.h"

#include "sqstate.h"

namespace sq {

// Manages object lifetime: destroys objects whose count reaches zero and unhooks a target and its
// weak reference from each other when either goes. Collectable objects also join their shared
// state's list on construction and leave it on destruction, which is how the collector finds them.
CRef::~CRef() {
  if (weak) weak->target = nullptr;
}

CWeakRef::~CWeakRef() {
  if (target) target->weak = nullptr;
}

namespace {
thread_local int tDestroyDepth = 0;
thread_local std::vector<CRef*>* tPending = nullptr;
}  // namespace

void destroyRef(CRef* r) {
  if (r->weak) {  // a dying object can no longer be reached through its weak reference
    r->weak->target = nullptr;
    r->weak = nullptr;
  }
  if (tDestroyDepth >= 32) {
    // At depth 32 the object is queued instead, so a long chain can't exhaust the native stack.
    if (!tPending) tPending = new std::vector<CRef*>();
    tPending->push_back(r);
    return;
  }
  ++tDestroyDepth;
  r->destroy();
  if (tDestroyDepth == 1 && tPending) {
    // Only the outermost call drains the queue. A destroy() here may queue more, which the loop
    // also picks up.
    while (!tPending->empty()) {
      CRef* p = tPending->back();
      tPending->pop_back();
      p->destroy();
    }
    delete tPending;
    tPending = nullptr;
  }
  --tDestroyDepth;
}

SQInteger floatToInt(SQFloat f) {
  // Written as a negation so that NaN fails the test too.
  if (!(f > -2147483649.0f && f < 2147483648.0f)) return INT32_MIN;
  return (SQInteger)f;
}

CCollectable::CCollectable(CSharedState* s) : ss(s) { ss->link(this); }

CCollectable::~CCollectable() { ss->unlink(this); }

void CGcVisitor::visit(const SValue& v) {
  switch (v.type) {
    case OT_TABLE:
    case OT_ARRAY:
    case OT_USERDATA:
    case OT_CLOSURE:
    case OT_NATIVECLOSURE:
    case OT_GENERATOR:
    case OT_THREAD:
    case OT_CLASS:
    case OT_INSTANCE: visit(static_cast<CCollectable*>(v.ref)); break;
    default: break;
  }
}

SValue makeWeakRef(const SValue& v) {
  if (!(v.type & SQOBJ_REFCOUNTED)) return v;
  if (v.type == OT_WEAKREF) return v;
  // The new object starts uncounted; the SValue returned below holds its first reference.
  if (!v.ref->weak) v.ref->weak = new CWeakRef(v.type, v.ref);
  return SValue(OT_WEAKREF, v.ref->weak);
}

}  // namespace sq
