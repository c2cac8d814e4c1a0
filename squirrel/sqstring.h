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
  // Hash as a table key, computed on first use.
  uint32_t keyHash() const {
    if (!keyHashed_) {
      keyHash_ = hashString(data(), len);
      keyHashed_ = true;
    }
    return keyHash_;
  }
  const char* data() const { return reinterpret_cast<const char*>(this + 1); }
  char* data() { return reinterpret_cast<char*>(this + 1); }
  void destroy() override;
  std::string str() const { return std::string(data(), len); }

 private:
  friend struct CStringTable;
  CString(CStringTable* t, uint32_t l, uint32_t ih) : table(t), len(l), internHash(ih) {}
  mutable uint32_t keyHash_ = 0;
  mutable bool keyHashed_ = false;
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
