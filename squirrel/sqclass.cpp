// sqclass.cpp — class members, instances and userdata.
#include "sqclass.h"

#include "sqstate.h"

namespace sq {

// Stores class members in two vectors and finds them through a table that maps each key to an
// integer made of kind bits and an index. A derived class starts with copies of its base's table,
// vectors and metamethods, so lookups here never walk the base chain. Instances copy the field
// defaults and read methods and statics through their class. Traverse reports held references to
// the collector, and finalize drops them, which breaks reference cycles before the destructors
// run.
CClass::CClass(CSharedState* s, CClass* b) : CCollectable(s), base(b) {
  members = new CTable(s);
  incRef(members);
  if (base) {
    incRef(base);
    // The cloned table carries the base's encoded indices, so both vectors must be copied whole
    // and in the same order.
    CTable* bm = base->members->clone();
    decRef(members);
    members = bm;
    incRef(members);
    fields = base->fields;
    methods = base->methods;
    for (int i = 0; i < MT_LAST; ++i) meta[i] = base->meta[i];
    constructor = base->constructor;
    udSize = base->udSize;
    // The tag is not inherited, unlike udSize.
    typeTag = nullptr;
  }
}

CClass::~CClass() {
  if (base) decRef(base);
  decRef(members);
}

void CClass::traverse(CGcVisitor& v) {
  if (base) v.visit(base);
  v.visit(members);
  for (const SClassMember& m : fields) {
    v.visit(m.val);
    v.visit(m.attrs);
  }
  for (const SClassMember& m : methods) {
    v.visit(m.val);
    v.visit(m.attrs);
  }
  for (const SValue& m : meta) v.visit(m);
  v.visit(constructor);
  v.visit(attributes);
}

// Swapping the vectors into locals delays destroying their elements until the function returns,
// when this object already looks empty. Clearing base before its decRef keeps the destructor from
// releasing it twice.
void CClass::finalize() {
  std::vector<SClassMember> a, b;
  a.swap(fields);
  b.swap(methods);
  members->clear();
  for (SValue& m : meta) m.setNull();
  constructor.setNull();
  attributes.setNull();
  if (base) {
    CClass* b0 = base;
    base = nullptr;
    decRef(b0);
  }
}

void CClass::newMember(const SValue& key, const SValue& val, const SValue& attrs, bool isStatic) {
  bool isFunction = val.type == OT_CLOSURE || val.type == OT_NATIVECLOSURE;
  bool isMethod = isStatic || isFunction;
  // A function named after a metamethod goes to the metamethod table only, never to the members.
  if (isFunction && key.type == OT_STRING && key.str->len > 1 && key.str->data()[0] == '_') {
    for (int i = 0; i < MT_LAST; ++i) {
      if (key.str == ss->metaNames[i].str) {
        meta[i] = val;
        return;
      }
    }
  }
  if (CTable::Node* n = members->find(key)) {
    SQInteger enc = n->val.i;
    SQInteger idx = enc & kMemberIndexMask;
    if ((enc & kMemberField) && !isMethod) {
      fields[(size_t)idx].val = val;
      if (attrs.type != OT_NULL) fields[(size_t)idx].attrs = attrs;
      return;
    }
    if ((enc & kMemberMethod) && isMethod) {
      methods[(size_t)idx].val = val;
      if (attrs.type != OT_NULL) methods[(size_t)idx].attrs = attrs;
      n->val = SValue((SQInteger)(kMemberMethod | (isStatic ? kMemberStatic : 0) | idx));
      if (key.type == OT_STRING && key.str == ss->constructorName.str) constructor = val;
      return;
    }
  }
  if (isMethod) {
    methods.push_back({val, attrs});
    members->newSlot(key, SValue((SQInteger)(kMemberMethod | (isStatic ? kMemberStatic : 0) |
                                             (SQInteger)(methods.size() - 1))));
    if (key.type == OT_STRING && key.str == ss->constructorName.str) constructor = val;
  } else {
    fields.push_back({val, attrs});
    members->newSlot(key, SValue((SQInteger)(kMemberField | (SQInteger)(fields.size() - 1))));
  }
}

bool CClass::get(const SValue& key, SValue& out) const {
  CTable::Node* n = members->find(key);
  if (!n) return false;
  SQInteger enc = n->val.i;
  SValue tmp;
  if (enc & kMemberField) out = realValue(fields[(size_t)(enc & kMemberIndexMask)].val, tmp);
  else out = realValue(methods[(size_t)(enc & kMemberIndexMask)].val, tmp);
  return true;
}

// A null key selects the attributes of the class itself.
bool CClass::getAttributes(const SValue& key, SValue& out) const {
  if (key.type == OT_NULL) {
    out = attributes;
    return true;
  }
  CTable::Node* n = members->find(key);
  if (!n) return false;
  SQInteger enc = n->val.i;
  if (enc & kMemberField) out = fields[(size_t)(enc & kMemberIndexMask)].attrs;
  else out = methods[(size_t)(enc & kMemberIndexMask)].attrs;
  return true;
}

bool CClass::setAttributes(const SValue& key, const SValue& val, SValue& old) {
  if (key.type == OT_NULL) {
    old = attributes;
    attributes = val;
    return true;
  }
  CTable::Node* n = members->find(key);
  if (!n) return false;
  SQInteger enc = n->val.i;
  SClassMember& m = (enc & kMemberField) ? fields[(size_t)(enc & kMemberIndexMask)]
                                         : methods[(size_t)(enc & kMemberIndexMask)];
  // The previous value must be saved before it is overwritten.
  old = m.attrs;
  m.attrs = val;
  return true;
}

// Iterates the member table and decodes each entry, so fields and methods come mixed in table
// order.
int32_t CClass::next(int32_t iter, SValue& key, SValue& val) const {
  SValue enc;
  int32_t r = members->next(iter, key, enc);
  if (r < 0) return r;
  SValue tmp;
  if (enc.i & kMemberField) val = realValue(fields[(size_t)(enc.i & kMemberIndexMask)].val, tmp);
  else val = realValue(methods[(size_t)(enc.i & kMemberIndexMask)].val, tmp);
  return r;
}

CInstance::CInstance(CSharedState* s, CClass* c) : CCollectable(s), cls(c) {
  incRef(c);
  values.reserve(c->fields.size());
  // Copying in index order lets values[i] match the class's field i.
  for (const SClassMember& m : c->fields) values.push_back(m.val);
}

CInstance::~CInstance() {
  // The hook runs while the class reference is still held.
  if (hook) hook(up, 0);
  if (cls) decRef(cls);
}

void CInstance::traverse(CGcVisitor& v) {
  if (cls) v.visit(cls);
  for (const SValue& e : values) v.visit(e);
}

void CInstance::finalize() {
  std::vector<SValue> a;
  a.swap(values);
  // The class pointer stays: the instance keeps a valid shape until it is freed.
}

bool CInstance::get(const SValue& key, SValue& out) const {
  CTable::Node* n = cls->members->find(key);
  if (!n) return false;
  SQInteger enc = n->val.i;
  SValue tmp;
  if (enc & kMemberField) {
    size_t idx = (size_t)(enc & kMemberIndexMask);
    // After finalize the values are gone but the class still lists the fields, so the lookup fails
    // here instead of reading out of range.
    if (idx >= values.size()) return false;
    out = realValue(values[idx], tmp);
  } else {
    out = realValue(cls->methods[(size_t)(enc & kMemberIndexMask)].val, tmp);
  }
  return true;
}

// The copy shares the user pointer but keeps a null hook, so its destructor makes no hook call for
// that pointer.
CInstance* CInstance::clone() const {
  CInstance* i = new CInstance(ss, cls);
  i->values = values;
  i->up = up;
  return i;
}

CUserData::~CUserData() {
  if (hook) hook(data.data(), (SQInteger)data.size());
  if (delegate) decRef(delegate);
}

void CUserData::traverse(CGcVisitor& v) {
  if (delegate) v.visit(delegate);
}

// The pointer is cleared first so that the destructor cannot release the delegate again.
void CUserData::finalize() {
  if (delegate) {
    CTable* d = delegate;
    delegate = nullptr;
    decRef(d);
  }
}

}  // namespace sq
