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
  lastFree_ = nodes_ + n;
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

// The cursor only moves down until allocNodes() or clear() resets it, so a slot freed above it is
// not found again. Null therefore means "rehash", not that every node is occupied.
CTable::Node* CTable::freePos() {
  while (lastFree_ > nodes_) {
    --lastFree_;
    if (lastFree_->key.type == OT_NULL) return lastFree_;
  }
  return nullptr;
}

void CTable::rehash() {
  Node* old = nodes_;
  uint32_t oldSize = size_;
  // Sized from the live count, so the table can also shrink: 4 entries get 16 nodes, 1 entry gets
  // 4. The count must be read before allocNodes() zeroes it; newSlot() then counts the entries
  // again.
  uint32_t n = 4;
  while (n < count_ * 2 + 1) n <<= 1;
  allocNodes(n);
  for (uint32_t i = 0; i < oldSize; ++i)
    if (old[i].key.type != OT_NULL) newSlot(old[i].key, old[i].val);
  delete[] old;
}

void CTable::newSlot(const SValue& key, const SValue& val) {
  if (Node* n = find(key)) {
    n->val = val;
    return;
  }
  Node* mp = mainPosition(key);
  if (mp->key.type != OT_NULL) {
    Node* f = freePos();
    if (!f) {
      SValue k(key), v(val);  // may point into the nodes about to be moved
      rehash();
      newSlot(k, v);
      return;
    }
    // If the occupant is overflow from another chain, it moves to the free node and its chain is
    // relinked, giving the new key its main position. Otherwise the new key takes the free node,
    // linked in second.
    Node* other = mainPosition(mp->key);
    if (other != mp) {
      while (other->next != mp) other = other->next;
      other->next = f;
      f->key = std::move(mp->key);
      f->val = std::move(mp->val);
      f->next = mp->next;
      mp->next = nullptr;
    } else {
      f->next = mp->next;
      mp->next = f;
      mp = f;
    }
  }
  mp->key = key;
  mp->val = val;
  ++count_;
}

bool CTable::remove(const SValue& key) {
  Node* n = mainPosition(key);
  Node* prev = nullptr;
  while (n && !sameValue(n->key, key)) {
    prev = n;
    n = n->next;
  }
  if (!n) return false;
  SValue oldKey, oldVal;  // released after the table is consistent again
  // Lookups start at the main position, so a chain head cannot simply be emptied: its successor
  // moves into the head node and the successor's node becomes free.
  if (!prev && n->next) {
    Node* nx = n->next;
    oldKey = std::move(n->key);
    oldVal = std::move(n->val);
    n->key = std::move(nx->key);
    n->val = std::move(nx->val);
    n->next = nx->next;
    nx->next = nullptr;
  } else {
    if (prev) prev->next = n->next;
    oldKey = std::move(n->key);
    oldVal = std::move(n->val);
    n->next = nullptr;
  }
  --count_;
  return true;
}

void CTable::clear() {
  // Entries are parked here and released on return, when the table already reads as empty. The
  // nodes stay allocated for reuse.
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
  lastFree_ = nodes_ + size_;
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
