// fuzz_squirrel — feeds arbitrary bytes to the compiler and runs what compiles, with an
// instruction budget so that loops and recursion end, a small stack limit and no output.
#include <cstddef>
#include <cstdint>

#include "squirrel.h"

namespace {
void quietPrint(HSQUIRRELVM, const SQChar*, ...) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HSQUIRRELVM v = sq_open(1024);
  sq_setprintfunc(v, quietPrint);
  sq_setinstructionbudget(v, 20000);
  sq_setmaxstacksize(v, 1 << 16);
  if (SQ_SUCCEEDED(sq_compilebuffer(v, reinterpret_cast<const SQChar*>(data), (SQInteger)size, "fuzz", false))) {
    sq_pushroottable(v);
    sq_call(v, 1, false, false);
    sq_collectgarbage(v);
  }
  sq_close(v);
  return 0;
}
