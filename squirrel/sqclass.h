// sqclass.h — classes (members, statics, attributes, cached metamethods), instances, userdata.
#pragma once

#include "sqtable.h"

namespace sq {

enum EMetaMethod {
  MT_ADD, MT_SUB, MT_MUL, MT_DIV, MT_MODULO, MT_UNM, MT_TYPEOF, MT_CMP, MT_CALL, MT_CLONED,
  MT_NEWSLOT, MT_DELSLOT, MT_TOSTRING, MT_NEXTI, MT_INHERITED, MT_NEWMEMBER, MT_GET, MT_SET,
  MT_LAST
};

// Encoding of a member in the class's member table: kind bits above a 24-bit index.
constexpr SQInteger kMemberField = 0x01000000;
constexpr SQInteger kMemberMethod = 0x02000000;
constexpr SQInteger kMemberStatic = 0x04000000;
constexpr SQInteger kMemberIndexMask = 0x00FFFFFF;

struct SClassMember {
  SValue val;
  SValue attrs;
};

struct CClass : CCollectable {
  CClass* base = nullptr;
  CTable* members;
  std::vector<SClassMember> fields;   // default values of instance fields
  std::vector<SClassMember> methods;  // methods and statics
  SValue meta[MT_LAST];
  SValue constructor;
  SValue attributes;
  bool locked = false;
  void* typeTag = nullptr;
  SQInteger udSize = 0;
  SQRELEASEHOOK hook = nullptr;

  CClass(CSharedState* ss, CClass* base);
  ~CClass() override;
  void traverse(CGcVisitor& v) override;
  void finalize() override;
  // Adds or replaces a member; `isStatic` members live with the methods.
  void newMember(const SValue& key, const SValue& val, const SValue& attrs, bool isStatic);
  bool get(const SValue& key, SValue& out) const;  // value of a member (field default)
  bool getAttributes(const SValue& key, SValue& out) const;
  bool setAttributes(const SValue& key, const SValue& val, SValue& old);
  void lock() {
    for (CClass* c = this; c; c = c->base) c->locked = true;
  }
  // Member by iteration position (for foreach); -1 at the end.
  int32_t next(int32_t iter, SValue& key, SValue& val) const;
};

struct CInstance : CCollectable {
  CClass* cls;
  std::vector<SValue> values;
  void* up = nullptr;
  SQRELEASEHOOK hook = nullptr;
  CInstance(CSharedState* ss, CClass* c);
  ~CInstance() override;
  void traverse(CGcVisitor& v) override;
  void finalize() override;
  bool get(const SValue& key, SValue& out) const;
  bool instanceOf(const CClass* c) const {
    for (const CClass* p = cls; p; p = p->base)
      if (p == c) return true;
    return false;
  }
  CInstance* clone() const;
};

struct CUserData : CCollectable {
  CTable* delegate = nullptr;
  std::vector<unsigned char> data;
  void* typeTag = nullptr;
  SQRELEASEHOOK hook = nullptr;
  CUserData(CSharedState* ss, size_t n) : CCollectable(ss), data(n) {}
  ~CUserData() override;
  void traverse(CGcVisitor& v) override;
  void finalize() override;
};

}  // namespace sq
