// sqstdblob.cpp — the blob library: class `blob`, a growable byte buffer with a cursor (byte
// indexing, foreach, typed reads and writes through the stream methods, byte swapping), and the
// global bit-cast and byte-swap helpers.
#include <algorithm>
#include <cstring>
#include <new>

#include "sqstd_local.h"
#include "sqstdlib.h"

namespace sqstd {

// Gives scripts a byte buffer class and functions that reinterpret or reverse the bytes of
// numbers. CBlob keeps its cursor between 0 and the length, and native methods reach it through
// getBlob, which identifies a blob by the address of kBlobTag, not its value. attach ties a buffer
// to an instance whose release hook deletes it. sqstd_register_bloblib derives the class from the
// stream class and stores it in the registry, where pushBlob later finds it to wrap buffers made
// in C++.
const int kBlobTag = 0;

SQInteger CBlob::read(void* buffer, SQInteger size) {
  // Clamps to the bytes left: with length 10 and cursor 8, a request for 5 reads 2. Negative sizes
  // become 0.
  const SQInteger n = std::max<SQInteger>(0, std::min<SQInteger>(size, len() - m_pos));
  if (n)
    std::memcpy(buffer, m_data.data() + m_pos, static_cast<size_t>(n));
  m_pos += n;
  return n;
}

SQInteger CBlob::write(const void* buffer, SQInteger size) {
  if (size <= 0)
    return 0;
  // The end is computed in 64 bits so that cursor plus size cannot overflow. A write that cannot
  // fit or be allocated returns 0 and leaves the cursor in place.
  const int64_t end = int64_t(m_pos) + size;
  if (end > INT32_MAX)
    return 0;
  try {
    if (end > len())
      m_data.resize(static_cast<size_t>(end));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  std::memcpy(m_data.data() + m_pos, buffer, static_cast<size_t>(size));
  m_pos = static_cast<SQInteger>(end);
  return size;
}

bool CBlob::seek(SQInteger offset, int origin) {
  int64_t base = origin == 'c' ? m_pos : origin == 'e' ? len() : 0;
  const int64_t to = base + offset;
  // The length itself is a valid position, where writes append. With length 10, origin 'e' and
  // offset -4 lead to 6.
  if (to < 0 || to > len())
    return false;
  m_pos = static_cast<SQInteger>(to);
  return true;
}

void CBlob::resize(SQInteger size) {
  m_data.resize(static_cast<size_t>(size));
  // Shrinking pulls the cursor back to the new end; read and write depend on it never lying beyond
  // the data.
  m_pos = std::min(m_pos, size);
}

CBlob* getBlob(HSQUIRRELVM v, SQInteger idx) {
  void* p = nullptr;
  if (SQ_FAILED(sq_getinstanceup(v, idx, &p, const_cast<int*>(&kBlobTag))) || !p)
    return nullptr;
  // The pointer was stored as a CStream*, so it must be turned back into that type before the
  // downcast to CBlob.
  return static_cast<CBlob*>(static_cast<CStream*>(p));
}

namespace {

SQInteger releaseBlob(void* p, SQInteger) {
  delete static_cast<CStream*>(p);
  return 1;
}

// Attaches `blob` to the instance at `idx`, which takes ownership.
void attach(HSQUIRRELVM v, SQInteger idx, CBlob* blob) {
  sq_setinstanceup(v, idx, static_cast<CStream*>(blob));
  sq_setreleasehook(v, idx, releaseBlob);
}

CBlob* selfBlob(HSQUIRRELVM v) {
  CBlob* b = getBlob(v, 1);
  if (!b)
    sq_throwerror(v, "invalid blob object");
  return b;
}

SQInteger blobConstructor(HSQUIRRELVM v) {
  SQInteger size = 0;
  if (sq_gettop(v) > 1)
    sq_getinteger(v, 2, &size);
  if (size < 0)
    return sq_throwerror(v, "cannot create blob with negative size");
  void* old = nullptr;
  // An instance that already holds a buffer is refused, since running the constructor twice would
  // otherwise lose the first buffer.
  if (SQ_FAILED(sq_getinstanceup(v, 1, &old, const_cast<int*>(&kBlobTag))) || old)
    return sq_throwerror(v, "invalid blob object");
  CBlob* blob = nullptr;
  try {
    blob = new CBlob(size);
  } catch (const std::bad_alloc&) {
    return sq_throwerror(v, "out of memory");
  }
  attach(v, 1, blob);
  return 0;
}

SQInteger blobResize(HSQUIRRELVM v) {
  CBlob* b = selfBlob(v);
  if (!b)
    return SQ_ERROR;
  SQInteger size = 0;
  sq_getinteger(v, 2, &size);
  if (size < 0)
    return sq_throwerror(v, "negative size");
  try {
    b->resize(size);
  } catch (const std::bad_alloc&) {
    return sq_throwerror(v, "out of memory");
  }
  return 0;
}

template <int N>
SQInteger blobSwap(HSQUIRRELVM v) {
  CBlob* b = selfBlob(v);
  if (!b)
    return SQ_ERROR;
  // Bytes after the last full unit stay as they are: 7 bytes with N = 2 give 3 swapped pairs and
  // one untouched byte.
  const SQInteger units = b->len() / N;
  for (SQInteger u = 0; u < units; ++u)
    std::reverse(b->data() + u * N, b->data() + (u + 1) * N);
  return 0;
}

// Reads the byte index at stack slot 2; false (error raised) when it is not a valid index.
bool byteIndex(HSQUIRRELVM v, CBlob* b, SQInteger* index) {
  // Only integers count as indexes; a float is reported as a missing key. sq_tostring pushes a
  // text copy for the message, which is popped afterwards.
  if (sq_gettype(v, 2) != OT_INTEGER) {
    sq_tostring(v, 2);
    const SQChar* key = "";
    sq_getstring(v, -1, &key);
    throwErrorf(v, "the index '%s' does not exist", key);
    sq_pop(v, 1);
    return false;
  }
  sq_getinteger(v, 2, index);
  if (*index < 0 || *index >= b->len()) {
    sq_throwerror(v, "index out of range");
    return false;
  }
  return true;
}

SQInteger blobGet(HSQUIRRELVM v) {
  CBlob* b = selfBlob(v);
  SQInteger i = 0;
  if (!b || !byteIndex(v, b, &i))
    return SQ_ERROR;
  sq_pushinteger(v, b->data()[i]);
  return 1;
}

SQInteger blobSet(HSQUIRRELVM v) {
  CBlob* b = selfBlob(v);
  SQInteger i = 0, value = 0;
  if (!b || !byteIndex(v, b, &i))
    return SQ_ERROR;
  sq_getinteger(v, 3, &value);
  // Keeps the low 8 bits, so 300 is stored as 44. The stored value is what gets returned, not the
  // argument.
  b->data()[i] = static_cast<uint8_t>(value);
  sq_pushinteger(v, b->data()[i]);
  return 1;
}

SQInteger blobTypeof(HSQUIRRELVM v) {
  sq_pushstring(v, "blob", -1);
  return 1;
}

// Serves as one step of foreach: null starts at 0, an integer n leads to n + 1, and returning no
// value past the end finishes the loop.
SQInteger blobNexti(HSQUIRRELVM v) {
  CBlob* b = selfBlob(v);
  if (!b)
    return SQ_ERROR;
  SQInteger next = 0;
  if (sq_gettype(v, 2) == OT_INTEGER) {
    sq_getinteger(v, 2, &next);
    ++next;
  } else if (sq_gettype(v, 2) != OT_NULL) {
    return sq_throwerror(v, "internal error (_nexti) wrong argument type");
  }
  if (next < 0 || next >= b->len())
    return 0;
  sq_pushinteger(v, next);
  return 1;
}

// Called on the copy made by `clone`: the copy gets a buffer of its own.
SQInteger blobCloned(HSQUIRRELVM v) {
  CBlob* original = getBlob(v, 2);
  if (!original)
    return sq_throwerror(v, "invalid blob object");
  void* current = nullptr;
  if (SQ_FAILED(sq_getinstanceup(v, 1, &current, const_cast<int*>(&kBlobTag))))
    return sq_throwerror(v, "invalid blob object");
  CBlob* copy = nullptr;
  try {
    copy = new CBlob(*original);
  } catch (const std::bad_alloc&) {
    return sq_throwerror(v, "out of memory");
  }
  // The copy may still carry the original's pointer, which belongs to the original and must not be
  // deleted; a different buffer is freed before being replaced.
  if (current && current != static_cast<CStream*>(original))
    delete static_cast<CStream*>(current);
  attach(v, 1, copy);
  return 0;
}

// Copies the bits without converting the number: 1.0 gives 0x3F800000, or 1065353216. memcpy
// avoids the undefined behaviour of a pointer cast; casti2f is the inverse.
SQInteger castf2i(HSQUIRRELVM v) {
  SQFloat f = 0;
  sq_getfloat(v, 2, &f);
  SQInteger i;
  std::memcpy(&i, &f, sizeof i);
  sq_pushinteger(v, i);
  return 1;
}

SQInteger casti2f(HSQUIRRELVM v) {
  SQInteger i = 0;
  sq_getinteger(v, 2, &i);
  SQFloat f;
  std::memcpy(&f, &i, sizeof f);
  sq_pushfloat(v, f);
  return 1;
}

uint32_t swapBytes32(uint32_t u) {
  return (u >> 24) | ((u >> 8) & 0xFF00u) | ((u << 8) & 0xFF0000u) | (u << 24);
}

SQInteger swap2(HSQUIRRELVM v) {
  SQInteger i = 0;
  sq_getinteger(v, 2, &i);
  const uint16_t u = static_cast<uint16_t>(i);
  // Swaps the low 16 bits and sign-extends the result: 0x0080 becomes 0x8000, returned as -32768.
  sq_pushinteger(v, static_cast<int16_t>(static_cast<uint16_t>((u >> 8) | (u << 8))));
  return 1;
}

SQInteger swap4(HSQUIRRELVM v) {
  SQInteger i = 0;
  sq_getinteger(v, 2, &i);
  sq_pushinteger(v, static_cast<SQInteger>(swapBytes32(static_cast<uint32_t>(i))));
  return 1;
}

SQInteger swapfloat(HSQUIRRELVM v) {
  SQFloat f = 0;
  sq_getfloat(v, 2, &f);
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  u = swapBytes32(u);
  std::memcpy(&f, &u, sizeof f);
  sq_pushfloat(v, f);
  return 1;
}

// Counts and masks include `this` as the first parameter. The constructor's -1 means at least one,
// which lets the size be omitted.
const SRegFunction kBlobMethods[] = {
    {"constructor", blobConstructor, -1, "xn"},
    {"resize", blobResize, 2, "xn"},
    {"swap2", blobSwap<2>, 1, "x"},
    {"swap4", blobSwap<4>, 1, "x"},
    {"_set", blobSet, 3, "xnn"},
    {"_get", blobGet, 2, "x."},
    {"_typeof", blobTypeof, 1, "x"},
    {"_nexti", blobNexti, 2, "x."},
    {"_cloned", blobCloned, 2, "xx"},
    {nullptr, nullptr, 0, nullptr}};

const SRegFunction kBlobGlobals[] = {
    {"castf2i", castf2i, 2, ".n"},
    {"casti2f", casti2f, 2, ".n"},
    {"swap2", swap2, 2, ".n"},
    {"swap4", swap4, 2, ".n"},
    {"swapfloat", swapfloat, 2, ".n"},
    {nullptr, nullptr, 0, nullptr}};

} // namespace

// Takes ownership of blob in both outcomes: it is deleted on failure and attached to the new
// instance on success, so callers must not free it.
bool pushBlob(HSQUIRRELVM v, CBlob* blob) {
  pushRegistryValue(v, "std_blob");
  if (sq_gettype(v, -1) != OT_CLASS || SQ_FAILED(sq_createinstance(v, -1))) {
    sq_pop(v, 1);
    delete blob;
    sq_throwerror(v, "the blob library is not registered");
    return false;
  }
  // Removes the class from beneath the instance, leaving just the instance for the caller.
  sq_remove(v, -2);
  attach(v, -1, blob);
  return true;
}

} // namespace sqstd

using namespace sqstd;

// Expects the target table on top of the stack; it receives the class and the global functions.
SQRESULT sqstd_register_bloblib(HSQUIRRELVM v) {
  sq_pushstring(v, "blob", -1);
  pushStreamClass(v);
  if (SQ_FAILED(sq_newclass(v, true))) {
    sq_pop(v, 1);
    return SQ_ERROR;
  }
  sq_settypetag(v, -1, const_cast<int*>(&kBlobTag));
  registerFunctions(v, kBlobMethods);
  // The registry call pops one reference to the class, so a second is pushed to leave one for
  // sq_newslot, which stores it under the name pushed at the start.
  sq_push(v, -1);
  setRegistryValue(v, "std_blob");
  sq_newslot(v, -3, false);
  registerFunctions(v, kBlobGlobals);
  return SQ_OK;
}
