// sqbytecode.h — compiled scripts as byte streams: the writer, the reader and the verifier that
// makes a prototype from an untrusted stream safe to run. Used by sq_writeclosure/sq_readclosure.
//
// Stream format, version 1 (all numbers little-endian):
//   header, 16 bytes:
//     u16  0xFAFA          bytecode marker (the bytes FA FA; a script file starting so is compiled)
//     char "QSBC"          format tag
//     u16  version         kBytecodeVersion
//     u8 x4                sizes of SQChar, SQInteger, SQFloat and one instruction (1, 4, 4, 8)
//     u32  payload size    bytes after the header, at most kMaxBytecodeSize
//   payload: chunk FUNC (the main prototype), then chunk DEFS.
//   chunk: char[4] tag, u32 body size, body. The sub-chunks of a FUNC come in this order:
//     INFO  value source name, value name, u32 stack size, u32 default parameter count,
//           u8 flags (1 variable parameters, 2 generator)
//     PARM  u32 n, n strings: the parameter names, "this" first
//     FREE  u32 n, n strings: the names of the free variables
//     LITS  u32 n, n values: the literals
//     CODE  u32 n, n instructions of 8 bytes: op, a0, a2, a3, i32 a1
//     LOCL  u32 n, n locals: string name, u32 register, u32 first pc, u32 end pc
//     LINE  u32 n, n entries: u32 pc, i32 line
//     FUNS  u32 n, n FUNC chunks: the nested prototypes
//   DEFS: u32 n, n values: the default parameter values of the main closure.
//   string: u32 length, bytes. value: u8 tag (0 null, 1 integer i32, 2 float f32 bits,
//   3 bool u8, 4 string).
#pragma once

#include <string>
#include <vector>

#include "sqclosure.h"

namespace sq {

constexpr uint16_t kBytecodeMarker = 0xFAFA;
constexpr uint16_t kBytecodeVersion = 1;
constexpr size_t kBytecodeHeaderSize = 16;
constexpr uint32_t kMaxBytecodeSize = 16u << 20;  // bounds what a stream can make the reader allocate
constexpr int kMaxBytecodeNesting = 200;  // nested function prototypes
constexpr uint32_t kMaxTrapDepth = 256;   // try blocks open at once in one function

// Serialises closure `c` (its prototype and default parameter values). False with `err` when
// the closure cannot be written (bound free variables, a value that has no stream form).
bool writeBytecode(const CClosure* c, std::vector<uint8_t>& out, std::string& err);
// Reads one compiled stream through `readf`; on success `out` is a new closure.
bool readBytecode(CSharedState* ss, SQREADFUNC readf, SQUserPointer up, SValue& out, std::string& err);
// Checks that `p` and its nested prototypes only use registers, literals, functions, free
// variables and jump targets they have, and open and close try blocks consistently.
bool verifyProto(const CFuncProto& p, bool isMain, std::string& err);

}  // namespace sq
