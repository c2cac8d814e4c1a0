// sqstring.cpp — string interning.
#include "sqstring.h"

#include <new>

namespace sq {

uint32_t hashString(const char* s, size_t len) {
  uint32_t h = (uint32_t)len;
  size_t step = (len >> 5) | 1;
  // One character per round (taken signed, widened to 16 bits); long strings stop early.
  size_t i = 0;
  for (size_t l1 = len; l1 >= step; l1 -= step)
    h = h ^ ((h << 5) + (h >> 2) + (uint32_t)(uint16_t)(int16_t)(signed char)s[i++]);
  return h;
}

namespace {
// Hash for interning: the key hash covers every character of strings shorter than 64 bytes but
// only a prefix of longer ones, which would pile long strings with a common start into one run
// of the probe table; those get a hash of characters sampled across the whole string here.
uint32_t hashForInterning(const char* s, size_t len) {
  if (len < 64) return hashString(s, len);
  uint32_t h = (uint32_t)len;
  size_t step = (len >> 5) | 1;
  for (size_t l1 = len; l1 >= step; l1 -= step)
    h = h ^ ((h << 5) + (h >> 2) + (uint32_t)(unsigned char)s[len - l1]);
  return h;
}
}  // namespace

uint32_t CString::hashKeyNow() const {
  keyHash_ = hashString(data(), len);
  keyHashed_ = true;
  return keyHash_;
}

void CString::destroy() {
  table->remove(this);
  // The object was built by placement new in raw storage by add(), so destruction and deallocation
  // are two separate steps.
  this->~CString();
  ::operator delete(static_cast<void*>(this));
}

CStringTable::CStringTable() : slots_(512, SSlot{0, nullptr}) {}

CStringTable::~CStringTable() {
  // Strings still alive (held by leaked host handles) are detached; nothing else touches them.
  for (SSlot& sl : slots_)
    if (sl.s) sl.s->table = nullptr;
}

CString* CStringTable::add(const char* s, size_t len) {
  uint32_t h = hashForInterning(s, len);
  size_t mask = slots_.size() - 1;
  size_t i = h & mask;
  for (; slots_[i].s; i = (i + 1) & mask) {
    const SSlot& sl = slots_[i];
    if (sl.hash == h && sl.s->len == len && std::memcmp(sl.s->data(), s, len) == 0) return sl.s;
  }
  void* mem = ::operator new(sizeof(CString) + len + 1);
  CString* ns = new (mem) CString(this, (uint32_t)len, h);
  if (len) std::memcpy(ns->data(), s, len);
  ns->data()[len] = 0;
  slots_[i] = SSlot{h, ns};
  if (++count_ * 2 > slots_.size()) resize(slots_.size() * 2);
  return ns;
}

void CStringTable::remove(CString* s) {
  if (!s->table) return;
  size_t mask = slots_.size() - 1;
  size_t i = s->internHash & mask;
  while (slots_[i].s != s) {
    if (!slots_[i].s) return;
    i = (i + 1) & mask;
  }
  // Backward-shift deletion keeps every probe sequence unbroken.
  size_t j = i;
  for (;;) {
    j = (j + 1) & mask;
    if (!slots_[j].s) break;
    size_t k = slots_[j].hash & mask;
    bool movable = (j > i) ? (k <= i || k > j) : (k <= i && k > j);
    if (movable) {
      slots_[i] = slots_[j];
      i = j;
    }
  }
  slots_[i] = SSlot{0, nullptr};
  --count_;
}

void CStringTable::resize(size_t newSize) {
  std::vector<SSlot> ns(newSize, SSlot{0, nullptr});
  size_t mask = newSize - 1;
  for (const SSlot& sl : slots_) {
    if (!sl.s) continue;
    size_t i = sl.hash & mask;
    while (ns[i].s) i = (i + 1) & mask;
    ns[i] = sl;
  }
  slots_.swap(ns);
}

}  // namespace sq
