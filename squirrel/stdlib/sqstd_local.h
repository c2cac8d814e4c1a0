// sqstd_local.h — shared internals of the standard libraries: native-function tables, the stream
// base of blob and file, and access to the classes the libraries keep in the registry.
#pragma once

#include <cstdint>
#include <vector>

#include "squirrel.h"

namespace sqstd {

// One native function: name, parameter count (including `this`; negative = at least) and type mask.
struct SRegFunction {
  const SQChar* name;
  SQFUNCTION func;
  SQInteger nparams;
  const SQChar* typemask;
};

// Adds every function of `fns` (terminated by a null name) to the table or class at the top.
void registerFunctions(HSQUIRRELVM v, const SRegFunction* fns);
// Pushes the registry value stored under `key`; pushes null when absent.
void pushRegistryValue(HSQUIRRELVM v, const SQChar* key);
// Stores the value on top (popping it) in the registry under `key`.
void setRegistryValue(HSQUIRRELVM v, const SQChar* key);
// Raises a script error with a printf-formatted message; returns the error code.
SQRESULT throwErrorf(HSQUIRRELVM v, const char* fmt, ...);

// A byte stream with a cursor. Reads and writes return the bytes moved.
class CStream {
public:
  virtual ~CStream() = default;
  virtual SQInteger read(void* buffer, SQInteger size) = 0;
  virtual SQInteger write(const void* buffer, SQInteger size) = 0;
  virtual bool flush() = 0;
  virtual SQInteger tell() = 0;
  virtual SQInteger len() = 0;
  // origin: 'b' begin, 'c' current, 'e' end. False when the position is not reachable.
  virtual bool seek(SQInteger offset, int origin) = 0;
  virtual bool eos() = 0;
  virtual bool isValid() = 0;
};

// A growable in-memory stream.
class CBlob final : public CStream {
public:
  explicit CBlob(SQInteger size) : m_data(static_cast<size_t>(size), 0) {}
  SQInteger read(void* buffer, SQInteger size) override;
  SQInteger write(const void* buffer, SQInteger size) override;
  bool flush() override { return true; }
  SQInteger tell() override { return m_pos; }
  SQInteger len() override { return static_cast<SQInteger>(m_data.size()); }
  bool seek(SQInteger offset, int origin) override;
  bool eos() override { return m_pos >= len(); }
  bool isValid() override { return true; }
  void resize(SQInteger size);
  uint8_t* data() { return m_data.data(); }

private:
  std::vector<uint8_t> m_data;
  SQInteger m_pos = 0;
};

// The class `std_stream` (created on first use, kept in the registry); blob and file extend it.
void pushStreamClass(HSQUIRRELVM v);
// Reads the stream behind the instance at `idx` (blob or file); raises an error and returns null
// when it is not a stream.
CStream* getStream(HSQUIRRELVM v, SQInteger idx);
// Pushes a new blob instance that owns `blob`; false (blob freed, error raised) on failure.
bool pushBlob(HSQUIRRELVM v, CBlob* blob);
// The blob behind the instance at `idx`, or null when it is not a blob.
CBlob* getBlob(HSQUIRRELVM v, SQInteger idx);

extern const int kStreamTag;
extern const int kBlobTag;
extern const int kFileTag;

} // namespace sqstd
