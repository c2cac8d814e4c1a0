// sqtable.h — hash tables: chained scatter table with Brent's variation and a descending "first
// free" cursor, cached string hashes and an optional delegate. Iteration walks the nodes in index
// order, so the order of keys follows from the hash, the insertions and the removals alone.
#pragma once

#include "sqstring.h"

namespace sq {

inline uint32_t hashKey(const SValue& k) {
  switch (k.type) {
    case OT_STRING: return k.str->keyHash();
    case OT_INTEGER:
    case OT_BOOL: return (uint32_t)k.i;
    case OT_FLOAT:  // truncated like the x86 conversion: out of range and NaN give INT32_MIN
      return k.f > -2147483649.0f && k.f < 2147483648.0f ? (uint32_t)(SQInteger)k.f : 0x80000000u;
    default: return (uint32_t)((uintptr_t)k.ref >> 3);
  }
}

struct CTable : CCollectable {
  struct Node {
    SValue key;
    SValue val;
    Node* next = nullptr;  // next node of the chain
  };

  explicit CTable(CSharedState* ss, uint32_t sizeHint = 0);
  ~CTable() override;
  void traverse(CGcVisitor& v) override;
  void finalize() override;

  Node* find(const SValue& key) const {
    if (key.type == OT_STRING) return findString(key.str);
    return findHashed(key, hashKey(key));
  }
  Node* findHashed(const SValue& key, uint32_t hash) const {
    Node* n = &nodes_[hash & (size_ - 1)];
    do {
      if (sameValue(n->key, key)) return n;
      n = n->next;
    } while (n);
    return nullptr;
  }
  Node* findString(const CString* s) const {
    Node* n = &nodes_[s->lookupHash() & (size_ - 1)];
    do {
      if (n->key.type == OT_STRING && n->key.str == s) return n;
      n = n->next;
    } while (n);
    return nullptr;
  }
  bool get(const SValue& key, SValue& out) const;  // own slot only
  bool set(const SValue& key, const SValue& val);  // existing own slot only
  void newSlot(const SValue& key, const SValue& val);
  bool remove(const SValue& key);
  void clear();
  uint32_t count() const { return count_; }
  // Next occupied slot at or after `iter`; returns the following iterator or -1 at the end.
  int32_t next(int32_t iter, SValue& key, SValue& val) const;
  CTable* clone() const;
  bool setDelegate(CTable* d);  // false when it would make a cycle
  CTable* delegate() const { return delegate_; }

 private:
  void allocNodes(uint32_t n);
  void rehash(bool force);
  bool place(SValue&& key, uint32_t hash, Node*& at);
  Node* nodes_ = nullptr;
  uint32_t size_ = 0;
  uint32_t count_ = 0;
  Node* lastFree_ = nullptr;
  CTable* delegate_ = nullptr;
};

}  // namespace sq
