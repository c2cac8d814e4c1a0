// sqstring.h — immutable interned byte strings with a cached hash, and the table that interns them.
// Two equal strings of one VM are the same object, so string keys compare by pointer.
#pragma once

#include <string>

#include "sqobject.h"

namespace sq {

struct CStringTable;

uint32_t hashString(const char* s, size_t len);  // the key hash

struct CString : CRef {
  CStringTable* table;
  uint32_t len;
  uint32_t internHash;  // position hash in the interning table
  // Hash as a table key: set on creation below 64 bytes (where it equals the interning hash),
  // computed when first needed for longer strings, which are seldom keys.
  uint32_t keyHash() const {
    if (__builtin_expect(!keyHashed_, 0)) return hashKeyNow();
    return keyHash_;
  }
  // For look-ups only: the key hash of every string that has ever been a key. A long string that
  // never was has its interning hash here, which is as good: no table holds it, so any chain the
  // look-up walks ends without a match.
  uint32_t lookupHash() const { return keyHash_; }
  const char* data() const { return reinterpret_cast<const char*>(this + 1); }
  char* data() { return reinterpret_cast<char*>(this + 1); }
  void destroy() override;
  std::string str() const { return std::string(data(), len); }

 private:
  friend struct CStringTable;
  CString(CStringTable* t, uint32_t l, uint32_t ih)
      : table(t), len(l), internHash(ih), keyHash_(ih), keyHashed_(l < 64) {}
  [[gnu::noinline]] uint32_t hashKeyNow() const;
  mutable uint32_t keyHash_;
  mutable bool keyHashed_;
};

struct CStringTable {
  CStringTable();
  ~CStringTable();
  CString* add(const char* s, size_t len);  // the interned string (count not incremented)
  void remove(CString* s);

 private:
  struct SSlot {
    uint32_t hash;
    CString* s;  // null: empty
  };
  void resize(size_t newSize);
  std::vector<SSlot> slots_;  // open addressing, linear probing, at most half full
  size_t count_ = 0;
};

}  // namespace sq
