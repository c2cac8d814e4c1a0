// sqarray.h — dynamic arrays of values.
#pragma once

#include "sqobject.h"

namespace sq {

struct CArray : CCollectable {
  std::vector<SValue> values;
  CArray(CSharedState* ss, size_t n) : CCollectable(ss), values(n) {}
  void traverse(CGcVisitor& v) override {
    for (const SValue& e : values) v.visit(e);
  }
  void finalize() override {
    // The elements move to a local before they die, so anything their destruction sets off finds
    // this array already empty.
    std::vector<SValue> dead;
    dead.swap(values);
  }
  size_t size() const { return values.size(); }
  // An index below zero or past the end returns false and leaves out unchanged; set keeps the same
  // rule and never grows the array.
  bool get(SQInteger idx, SValue& out) const {
    if (idx < 0 || (size_t)idx >= values.size()) return false;
    SValue tmp;
    out = realValue(values[(size_t)idx], tmp);
    return true;
  }
  bool set(SQInteger idx, const SValue& v) {
    if (idx < 0 || (size_t)idx >= values.size()) return false;
    values[(size_t)idx] = v;
    return true;
  }
};

}  // namespace sq
