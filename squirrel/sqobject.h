// sqobject.h — values of the interpreter: the tagged value, reference counting and the header of
// every object the cycle collector tracks. Integers, floats, bools and null live inside the value.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "squirrel.h"

namespace sq {

struct CSharedState;
struct CString;
struct CTable;
struct CArray;
struct CClosure;
struct CNativeClosure;
struct CGenerator;
struct CVM;
struct CFuncProto;
struct CClass;
struct CInstance;
struct CWeakRef;
struct CUserData;

inline uint32_t rawType(SQObjectType t) { return t & SQOBJ_RAWMASK; }

// Base of everything reference counted. `destroy` runs when the count reaches zero.
struct CRef {
  uint32_t refs = 0;
  CWeakRef* weak = nullptr;  // the one weak reference object pointing here, if any
  CRef() = default;
  CRef(const CRef&) = delete;
  CRef& operator=(const CRef&) = delete;
  virtual ~CRef();
  virtual void destroy() { delete this; }
};

// Frees `r` (its count reached zero); long chains of frees run iteratively, not recursively.
void destroyRef(CRef* r);
inline void incRef(CRef* r) { ++r->refs; }
inline void decRef(CRef* r) {
  if (--r->refs == 0) destroyRef(r);
}

struct SValue {
  SQObjectType type;
  union {
    SQInteger i;
    SQFloat f;
    CRef* ref;
    CString* str;
    CTable* tab;
    CArray* arr;
    CClosure* clo;
    CNativeClosure* nclo;
    CGenerator* gen;
    CVM* thr;
    CFuncProto* proto;
    CClass* cls;
    CInstance* inst;
    CWeakRef* wref;
    CUserData* ud;
    void* up;
    uint64_t raw;
  };

  SValue() : type(OT_NULL), raw(0) {}
  SValue(const SValue& o) : type(o.type), raw(o.raw) {
    if (type & SQOBJ_REFCOUNTED) ++ref->refs;
  }
  SValue(SValue&& o) noexcept : type(o.type), raw(o.raw) {
    o.type = OT_NULL;
    o.raw = 0;
  }
  explicit SValue(SQInteger v) : type(OT_INTEGER), raw(0) { i = v; }
  explicit SValue(SQFloat v) : type(OT_FLOAT), raw(0) { f = v; }
  explicit SValue(bool v) : type(OT_BOOL), raw(0) { i = v ? 1 : 0; }
  SValue(SQObjectType t, CRef* r) : type(t), raw(0) {
    ref = r;
    if (r) ++r->refs;
    else type = OT_NULL;
  }
  static SValue userPointer(void* p) {
    SValue v;
    v.type = OT_USERPOINTER;
    v.up = p;
    return v;
  }
  ~SValue() {
    if (type & SQOBJ_REFCOUNTED) decRef(ref);
  }
  SValue& operator=(const SValue& o) {
    SQObjectType ot = type;
    CRef* oldref = ref;
    type = o.type;
    raw = o.raw;
    if (type & SQOBJ_REFCOUNTED) ++ref->refs;
    if (ot & SQOBJ_REFCOUNTED) decRef(oldref);
    return *this;
  }
  SValue& operator=(SValue&& o) noexcept {
    if (this != &o) {
      SQObjectType ot = type;
      CRef* oldref = ref;
      type = o.type;
      raw = o.raw;
      o.type = OT_NULL;
      o.raw = 0;
      if (ot & SQOBJ_REFCOUNTED) decRef(oldref);
    }
    return *this;
  }
  void setNull() {
    if (type & SQOBJ_REFCOUNTED) {
      CRef* r = ref;
      type = OT_NULL;
      raw = 0;
      decRef(r);
    } else {
      type = OT_NULL;
      raw = 0;
    }
  }
  void setInt(SQInteger v) {
    if (type & SQOBJ_REFCOUNTED) setNull();
    type = OT_INTEGER;
    raw = 0;
    i = v;
  }
  void setFloat(SQFloat v) {
    if (type & SQOBJ_REFCOUNTED) setNull();
    type = OT_FLOAT;
    raw = 0;
    f = v;
  }
  void setBool(bool v) {
    if (type & SQOBJ_REFCOUNTED) setNull();
    type = OT_BOOL;
    raw = 0;
    i = v ? 1 : 0;
  }
  bool isNull() const { return type == OT_NULL; }
  bool isRef() const { return (type & SQOBJ_REFCOUNTED) != 0; }
  bool isFalse() const {
    if (!(type & SQOBJ_CANBEFALSE)) return false;
    if (type == OT_FLOAT) return f == 0.0f;
    return i == 0;
  }
};

// Identity of two values: same type and same payload (content for strings, interned).
inline bool sameValue(const SValue& a, const SValue& b) {
  if (a.type != b.type) return false;
  if (a.type == OT_FLOAT) return a.f == b.f;
  if (a.type == OT_INTEGER || a.type == OT_BOOL) return a.i == b.i;
  if (a.type == OT_NULL) return true;
  return a.raw == b.raw;
}

inline SQFloat toFloat(const SValue& v) { return v.type == OT_INTEGER ? (SQFloat)v.i : v.f; }
SQInteger floatToInt(SQFloat f);  // truncation as x86 does it (out of range: INT_MIN)
inline SQInteger toInt(const SValue& v) { return v.type == OT_INTEGER ? v.i : floatToInt(v.f); }

struct CGcVisitor;

// An object the cycle collector can find: every container kind.
struct CCollectable : CRef {
  CCollectable* gcNext = nullptr;
  CCollectable* gcPrev = nullptr;
  CSharedState* ss;
  int64_t gcRefs = 0;
  bool gcMark = false;
  explicit CCollectable(CSharedState* s);
  ~CCollectable() override;
  virtual void traverse(CGcVisitor& v) = 0;  // visit every reference-counted value held
  virtual void finalize() = 0;               // drop every held reference (breaks a cycle)
};

struct CGcVisitor {
  virtual ~CGcVisitor() = default;
  virtual void visit(CCollectable* c) = 0;
  void visit(const SValue& v);
};

// The shared weak reference object of one target.
struct CWeakRef : CRef {
  SQObjectType targetType;
  CRef* target;  // not counted; null once the target is freed
  CWeakRef(SQObjectType t, CRef* r) : targetType(t), target(r) {}
  ~CWeakRef() override;
  SValue get() const { return target ? SValue(targetType, target) : SValue(); }
};

// The value read back from a container: weak references stored there yield their target.
inline const SValue& realValue(const SValue& v, SValue& tmp) {
  if (v.type != OT_WEAKREF) return v;
  tmp = v.wref->get();
  return tmp;
}

SValue makeWeakRef(const SValue& v);

}  // namespace sq
