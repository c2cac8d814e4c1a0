// fuzz_squirrel_bytecode — feeds arbitrary bytes to the compiled-script reader and runs every
// closure it accepts, with an instruction budget so that loops and recursion end, a small stack
// limit and no output.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "squirrel.h"

namespace {

void quietPrint(HSQUIRRELVM, const SQChar*, ...) {}

struct SInput {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

SQInteger readInput(SQUserPointer up, SQUserPointer buffer, SQInteger size) {
  SInput& in = *static_cast<SInput*>(up);
  size_t n = in.size - in.pos;
  if (size >= 0 && (size_t)size < n) n = (size_t)size;
  if (n > 0) std::memcpy(buffer, in.data + in.pos, n);
  in.pos += n;
  return (SQInteger)n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HSQUIRRELVM v = sq_open(1024);
  sq_setprintfunc(v, quietPrint);
  sq_setinstructionbudget(v, 20000);
  sq_setmaxstacksize(v, 1 << 16);
  SInput in{data, size, 0};
  if (SQ_SUCCEEDED(sq_readclosure(v, readInput, &in))) {
    sq_pushroottable(v);
    sq_call(v, 1, false, false);
    sq_collectgarbage(v);
  }
  sq_close(v);
  return 0;
}
