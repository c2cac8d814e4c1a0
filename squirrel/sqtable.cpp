// sqtable.cpp — hash table operations.
#include "sqtable.h"

namespace sq {

// Rounds the hint up to a power of two, at least 4, because size_ - 1 serves as the bit mask for
// main positions; a hint of 5 gives 8 nodes.
CTable::CTable(CSharedState* ss, uint32_t sizeHint) : CCollectable(ss) {
  uint32_t n = 4;
  while (n < sizeHint) n <<= 1;
  allocNodes(n);
}

CTable::~CTable() {
  if (delegate_) decRef(delegate_);
  delete[] nodes_;
}

void CTable::allocNodes(uint32_t n) {
  nodes_ = new Node[n];
  size_ = n;
  count_ = 0;
  lastFree_ = nodes_ + n - 1;
}

void CTable::traverse(CGcVisitor& v) {
  for (uint32_t i = 0; i < size_; ++i) {
    if (nodes_[i].key.type == OT_NULL) continue;
    v.visit(nodes_[i].key);
    v.visit(nodes_[i].val);
  }
  if (delegate_) v.visit(delegate_);
}

void CTable::finalize() {
  clear();
  if (delegate_) {
    CTable* d = delegate_;
    delegate_ = nullptr;
    decRef(d);
  }
}

bool CTable::get(const SValue& key, SValue& out) const {
  Node* n = find(key);
  if (!n) return false;
  out = n->val;
  return true;
}

bool CTable::set(const SValue& key, const SValue& val) {
  Node* n = find(key);
  if (!n) return false;
  n->val = val;
  return true;
}

// Re-inserts every node in index order into a node array of 2x, 1/2x or the same size, depending
// on how full the table is; without `force` a table between one quarter and three quarters full
// stays as it is.
void CTable::rehash(bool force) {
  uint32_t oldSize = size_ < 4 ? 4 : size_;
  uint32_t used = count_;
  uint32_t n;
  if (used >= oldSize - oldSize / 4) n = oldSize * 2;
  else if (used <= oldSize / 4 && oldSize > 4) n = oldSize / 2;
  else if (force) n = oldSize;
  else return;
  Node* old = nodes_;
  uint32_t oldCount = size_;
  allocNodes(n);
  bool room = true;  // the new array always has room; checked all the same
  for (uint32_t i = 0; i < oldCount; ++i) {
    if (old[i].key.type == OT_NULL) continue;
    Node* at;
    uint32_t h = hashKey(old[i].key);
    room = place(std::move(old[i].key), h, at) && room;
    at->val = std::move(old[i].val);
  }
  delete[] old;
  if (!room) rehash(true);
}

// Puts a key that is not in the table into a node: its main position when that is free or holds
// a key chained there from elsewhere (which moves to the free node), else the free node chained
// after it. Then moves the free cursor down to a node that is empty and unchained; false when
// there is none left (the table needs a rehash).
bool CTable::place(SValue&& key, uint32_t hash, Node*& at) {
  Node* mp = &nodes_[hash & (size_ - 1)];
  if (mp->key.type != OT_NULL) {
    Node* f = lastFree_;  // always empty and unchained here
    Node* other = &nodes_[hashKey(mp->key) & (size_ - 1)];
    if (other != mp)
      while (other && other->next != mp) other = other->next;
    if (other && other != mp) {
      other->next = f;
      f->key = std::move(mp->key);
      f->val = std::move(mp->val);
      f->next = mp->next;
      mp->key.setNull();
      mp->val.setNull();
      mp->next = nullptr;
    } else {
      f->next = mp->next;
      mp->next = f;
      mp = f;
    }
  }
  mp->key = std::move(key);
  ++count_;
  at = mp;
  for (;;) {
    if (lastFree_->key.type == OT_NULL && !lastFree_->next) return true;
    if (lastFree_ == nodes_) return false;
    --lastFree_;
  }
}

void CTable::newSlot(const SValue& key, const SValue& val) {
  uint32_t hash = hashKey(key);
  if (Node* n = findHashed(key, hash)) {
    n->val = val;
    return;
  }
  Node* at;
  if (place(SValue(key), hash, at)) {
    at->val = val;
    return;
  }
  // The key stands in its node without a value: the rehash carries it over with the others. It
  // is not yet counted when the rehash chooses the new size, only once it has been carried over.
  SValue k(key), v(val);  // may point into the nodes about to be moved
  --count_;
  rehash(true);
  find(k)->val = std::move(v);
}

bool CTable::remove(const SValue& key) {
  Node* n = find(key);
  if (!n) return false;
  SValue oldKey = std::move(n->key), oldVal = std::move(n->val);  // released once consistent
  n->key.setNull();
  n->val.setNull();
  --count_;
  rehash(false);
  return true;
}

void CTable::clear() {
  std::vector<SValue> dead;
  dead.reserve(count_ * 2);
  for (uint32_t i = 0; i < size_; ++i) {
    if (nodes_[i].key.type != OT_NULL) {
      dead.push_back(std::move(nodes_[i].key));
      dead.push_back(std::move(nodes_[i].val));
    }
    nodes_[i].next = nullptr;
  }
  count_ = 0;
  lastFree_ = nodes_ + size_ - 1;
}

// Iterators are node indexes: start with 0 and pass back the result, which is the found index plus
// 1.
int32_t CTable::next(int32_t iter, SValue& key, SValue& val) const {
  if (iter < 0) return -1;
  for (uint32_t i = (uint32_t)iter; i < size_; ++i) {
    if (nodes_[i].key.type != OT_NULL) {
      key = nodes_[i].key;
      val = nodes_[i].val;
      return (int32_t)i + 1;
    }
  }
  return -1;
}

CTable* CTable::clone() const {
  CTable* t = new CTable(ss, size_);
  for (uint32_t i = 0; i < size_; ++i)
    if (nodes_[i].key.type != OT_NULL) t->newSlot(nodes_[i].key, nodes_[i].val);
  if (delegate_) t->setDelegate(delegate_);
  return t;
}

bool CTable::setDelegate(CTable* d) {
  for (CTable* p = d; p; p = p->delegate_)
    if (p == this) return false;
  // Taking the new reference before dropping the old one keeps d alive when it already is the
  // delegate.
  if (d) incRef(d);
  CTable* old = delegate_;
  delegate_ = d;
  if (old) decRef(old);
  return true;
}

}  // namespace sq
