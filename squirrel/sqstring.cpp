// sqstring.cpp — string interning.
#include "sqstring.h"

#include <new>

namespace sq {

uint32_t hashString(const char* s, size_t len) {
  uint32_t h = (uint32_t)len;
  size_t step = (len >> 5) | 1;
  for (size_t l1 = len; l1 >= step; l1 -= step)
    h = h ^ ((h << 5) + (h >> 2) + (uint32_t)(unsigned char)s[len - l1]);
  return h;
}

void CString::destroy() {
  table->remove(this);
  this->~CString();
  ::operator delete(static_cast<void*>(this));
}

CStringTable::CStringTable() : buckets_(256, nullptr) {}

CStringTable::~CStringTable() {
  // Strings still alive (held by leaked host handles) are detached; nothing else touches them.
  for (CString* s : buckets_) {
    while (s) {
      CString* n = s->next;
      s->table = nullptr;
      s = n;
    }
  }
}

CString* CStringTable::add(const char* s, size_t len) {
  uint32_t h = hashString(s, len);
  size_t b = h & (buckets_.size() - 1);
  for (CString* p = buckets_[b]; p; p = p->next)
    if (p->hash == h && p->len == len && std::memcmp(p->data(), s, len) == 0) return p;
  void* mem = ::operator new(sizeof(CString) + len + 1);
  CString* ns = new (mem) CString(this, h, (uint32_t)len);
  if (len) std::memcpy(ns->data(), s, len);
  ns->data()[len] = 0;
  ns->next = buckets_[b];
  buckets_[b] = ns;
  if (++count_ > buckets_.size()) resize(buckets_.size() * 2);
  return ns;
}

void CStringTable::remove(CString* s) {
  if (!s->table) return;
  size_t b = s->hash & (buckets_.size() - 1);
  CString** pp = &buckets_[b];
  while (*pp) {
    if (*pp == s) {
      *pp = s->next;
      --count_;
      return;
    }
    pp = &(*pp)->next;
  }
}

void CStringTable::resize(size_t newSize) {
  std::vector<CString*> nb(newSize, nullptr);
  for (CString* s : buckets_) {
    while (s) {
      CString* n = s->next;
      size_t b = s->hash & (newSize - 1);
      s->next = nb[b];
      nb[b] = s;
      s = n;
    }
  }
  buckets_.swap(nb);
}

}  // namespace sq
