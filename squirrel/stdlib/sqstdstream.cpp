// sqstdstream.cpp — the stream methods shared by blob and file (typed reads and writes, blobs in
// and out, cursor control) and the small helpers every library uses for registration.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "sqstd_local.h"

namespace sqstd {

// Serves the typed reads and writes, blob transfers and cursor control that scripts call on a
// stream object, plus the stack and registry helpers the libraries share. A method fetches the
// CStream behind `this` with getStream, which accepts an instance by the address of the constant
// below, so its value never matters. A return of 1 hands back the value on top of the stack, 0
// means null, and failures become script errors. pushStreamClass builds the class once and keeps
// it in the registry for later calls.
const int kStreamTag = 0;

// Expects the table or class on top of the stack and leaves it there. The list ends at the entry
// with a null name.
void registerFunctions(HSQUIRRELVM v, const SRegFunction* fns) {
  for (; fns->name; ++fns) {
    sq_pushstring(v, fns->name, -1);
    sq_newclosure(v, fns->func, 0);
    sq_setparamscheck(v, fns->nparams, fns->typemask);
    sq_setnativeclosurename(v, -1, fns->name);
    // Name and closure lie above the target, which puts it at -3; the new slot pops both, so the
    // next round starts from the same stack.
    sq_newslot(v, -3, false);
  }
}

void pushRegistryValue(HSQUIRRELVM v, const SQChar* key) {
  sq_pushregistrytable(v);
  sq_pushstring(v, key, -1);
  if (SQ_FAILED(sq_rawget(v, -2))) {
    // The failed get has already taken the key off, so popping the registry table and pushing null
    // still leaves the caller exactly one value more.
    sq_pop(v, 1);
    sq_pushnull(v);
    return;
  }
  sq_remove(v, -2);
}

// Pops the value it stores: the final pop takes the registry table and the caller's value, so a
// caller that still needs the value pushes a second copy first.
void setRegistryValue(HSQUIRRELVM v, const SQChar* key) {
  sq_pushregistrytable(v);
  sq_pushstring(v, key, -1);
  sq_push(v, -3);
  sq_rawset(v, -3);
  sq_pop(v, 2);
}

SQRESULT throwErrorf(HSQUIRRELVM v, const char* fmt, ...) {
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  return sq_throwerror(v, text);
}

CStream* getStream(HSQUIRRELVM v, SQInteger idx) {
  void* p = nullptr;
  if (SQ_FAILED(sq_getinstanceup(v, idx, &p, const_cast<int*>(&kStreamTag))) || !p) {
    sq_throwerror(v, "invalid stream object");
    return nullptr;
  }
  return static_cast<CStream*>(p);
}

namespace {

// Size in bytes of a readn/writen type code, 0 when the code is unknown.
int typeSize(SQInteger type) {
  switch (type) {
  case 'c': case 'b': return 1;
  case 's': case 'w': return 2;
  case 'i': case 'l': case 'f': return 4;
  case 'd': return 8;
  default: return 0;
  }
}

SQInteger streamReadblob(HSQUIRRELVM v) {
  CStream* s = getStream(v, 1);
  if (!s)
    return SQ_ERROR;
  SQInteger size = 0;
  sq_getinteger(v, 2, &size);
  if (size <= 0)
    return sq_throwerror(v, "invalid size");
  CBlob* blob = new CBlob(0);
  char chunk[4096];
  while (size > 0) {
    // Asking for 5000 bytes with 4500 left reads 4096, then 404 of the 904 wanted, and the short
    // read ends the loop with a blob of 4500; only an empty result is an error.
    const SQInteger want = size < SQInteger(sizeof chunk) ? size : SQInteger(sizeof chunk);
    const SQInteger got = s->read(chunk, want);
    if (got <= 0)
      break;
    blob->write(chunk, got);
    size -= got;
    if (got < want)
      break;
  }
  if (blob->len() == 0) {
    delete blob;
    return sq_throwerror(v, "no data left to read");
  }
  blob->seek(0, 'b');
  return pushBlob(v, blob) ? 1 : SQ_ERROR;
}

SQInteger streamReadn(HSQUIRRELVM v) {
  CStream* s = getStream(v, 1);
  if (!s)
    return SQ_ERROR;
  SQInteger type = 0;
  sq_getinteger(v, 2, &type);
  const int size = typeSize(type);
  if (!size)
    return sq_throwerror(v, "invalid format");
  uint8_t b[8];
  if (s->read(b, size) != size)
    return sq_throwerror(v, "not enough data left to read");
  switch (type) {
  case 'c': sq_pushinteger(v, static_cast<int8_t>(b[0])); break;
  case 'b': sq_pushinteger(v, b[0]); break;
  // Integers are put together low byte first whatever the host: bytes FE FF give -2 as 's' and
  // 65534 as 'w'. Floats are copied in host order.
  case 's': sq_pushinteger(v, static_cast<int16_t>(b[0] | b[1] << 8)); break;
  case 'w': sq_pushinteger(v, static_cast<SQInteger>(b[0] | b[1] << 8)); break;
  case 'f': {
    float f;
    std::memcpy(&f, b, 4);
    sq_pushfloat(v, f);
    break;
  }
  case 'd': {
    double d;
    std::memcpy(&d, b, 8);
    sq_pushfloat(v, static_cast<SQFloat>(d));
    break;
  }
  // Only 'i' and 'l' arrive here, since typeSize has refused unknown codes.
  default: {
    const uint32_t u = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    sq_pushinteger(v, static_cast<SQInteger>(u));
    break;
  }
  }
  return 1;
}

SQInteger streamWriten(HSQUIRRELVM v) {
  CStream* s = getStream(v, 1);
  if (!s)
    return SQ_ERROR;
  SQInteger type = 0;
  // The value is the first script argument and the type code the second, hence index 3 here.
  sq_getinteger(v, 3, &type);
  const int size = typeSize(type);
  if (!size)
    return sq_throwerror(v, "invalid format");
  uint8_t b[8];
  if (type == 'f') {
    SQFloat f = 0;
    sq_getfloat(v, 2, &f);
    std::memcpy(b, &f, 4);
  } else if (type == 'd') {
    SQFloat f = 0;
    sq_getfloat(v, 2, &f);
    const double d = f;
    std::memcpy(b, &d, 8);
  } else {
    SQInteger i = 0;
    sq_getinteger(v, 2, &i);
    // Only the low bytes are kept: 0x12345 written as 'w' becomes 45 23.
    const uint32_t u = static_cast<uint32_t>(i);
    for (int k = 0; k < size; ++k)
      b[k] = static_cast<uint8_t>(u >> (8 * k));
  }
  if (s->write(b, size) != size)
    return sq_throwerror(v, "io error");
  return 0;
}

SQInteger streamWriteblob(HSQUIRRELVM v) {
  CStream* s = getStream(v, 1);
  if (!s)
    return SQ_ERROR;
  CBlob* blob = getBlob(v, 2);
  if (!blob)
    return sq_throwerror(v, "the object is not a blob");
  // The whole blob goes out wherever its own cursor stands, and an empty one succeeds without a
  // write.
  const SQInteger size = blob->len();
  if (size && s->write(blob->data(), size) != size)
    return sq_throwerror(v, "io error");
  return 0;
}

SQInteger streamSeek(HSQUIRRELVM v) {
  CStream* s = getStream(v, 1);
  if (!s)
    return SQ_ERROR;
  SQInteger offset = 0, origin = 'b';
  sq_getinteger(v, 2, &offset);
  // The origin is optional, as the -2 in the method table asks for at least two values counting
  // `this`.
  if (sq_gettop(v) > 2)
    sq_getinteger(v, 3, &origin);
  if (origin != 'b' && origin != 'c' && origin != 'e')
    return sq_throwerror(v, "invalid origin");
  if (!s->seek(offset, static_cast<int>(origin)))
    return sq_throwerror(v, "seek failed");
  return 0;
}

SQInteger streamTell(HSQUIRRELVM v) {
  CStream* s = getStream(v, 1);
  if (!s)
    return SQ_ERROR;
  sq_pushinteger(v, s->tell());
  return 1;
}

SQInteger streamLen(HSQUIRRELVM v) {
  CStream* s = getStream(v, 1);
  if (!s)
    return SQ_ERROR;
  sq_pushinteger(v, s->len());
  return 1;
}

SQInteger streamEos(HSQUIRRELVM v) {
  CStream* s = getStream(v, 1);
  if (!s)
    return SQ_ERROR;
  if (!s->eos())
    return 0;
  sq_pushinteger(v, 1);
  return 1;
}

SQInteger streamFlush(HSQUIRRELVM v) {
  CStream* s = getStream(v, 1);
  if (!s)
    return SQ_ERROR;
  if (!s->flush())
    return sq_throwerror(v, "flush failed");
  return 0;
}

const SRegFunction kStreamMethods[] = {
    {"readblob", streamReadblob, 2, "xn"},
    {"readn", streamReadn, 2, "xn"},
    {"writen", streamWriten, 3, "xnn"},
    {"writeblob", streamWriteblob, 2, "xx"},
    {"seek", streamSeek, -2, "xnn"},
    {"tell", streamTell, 1, "x"},
    {"len", streamLen, 1, "x"},
    {"eos", streamEos, 1, "x"},
    {"flush", streamFlush, 1, "x"},
    {nullptr, nullptr, 0, nullptr}};

} // namespace

void pushStreamClass(HSQUIRRELVM v) {
  pushRegistryValue(v, "std_stream");
  if (sq_gettype(v, -1) == OT_CLASS)
    return;
  sq_pop(v, 1);
  sq_newclass(v, false);
  sq_settypetag(v, -1, const_cast<int*>(&kStreamTag));
  registerFunctions(v, kStreamMethods);
  sq_push(v, -1);
  setRegistryValue(v, "std_stream");
  // The common base of blob and file is visible to scripts as the global `stream`.
  sq_pushroottable(v);
  sq_pushstring(v, "stream", -1);
  sq_push(v, -3);
  sq_newslot(v, -3, false);
  sq_pop(v, 1);
}

} // namespace sqstd
