// sqcompiler.h — one-pass compiler from source text to a function prototype (register bytecode).
#pragma once

#include "sqfuncstate.h"

namespace sq {

// Compiles `src`; on success `out` holds the main function's prototype. Errors fill `err`.
bool compileSource(CSharedState* ss, const char* src, size_t len, const char* sourceName,
                   SValue& out, SCompileError& err);

}  // namespace sq
