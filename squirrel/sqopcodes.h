// sqopcodes.h — the register bytecode. R[x] is register x of the frame (R[0] is `this`),
// K[x] literal x. Every instruction is 8 bytes: op, a0, a2, a3 (8 bits each) and a1 (32 bits).
#pragma once

#include <cstdint>

namespace sq {

constexpr uint8_t kNoReg = 0xFF;

enum EOp : uint8_t {
  OP_LINE,         // debug line event: a1 line
  OP_LOAD,         // R[a0] = K[a1]
  OP_LOADINT,      // R[a0] = a1
  OP_LOADFLOAT,    // R[a0] = float with bits a1
  OP_LOADBOOL,     // R[a0] = a1 != 0
  OP_LOADNULLS,    // R[a0 .. a0+a1) = null
  OP_LOADROOT,     // R[a0] = root table
  OP_MOVE,         // R[a0] = R[a1]
  OP_GETK,         // R[a0] = R[a2][K[a1]]
  OP_GET,          // R[a0] = R[a1][R[a2]]
  OP_GETTHIS,      // R[a0] = K[a1] read through this, then the root table
  OP_SETTHIS,      // K[a1] = R[a2] written into this if it has it, else the root; R[a0] = value
  OP_SET,          // R[a1][R[a2]] = R[a3]; R[a0] = value unless a0 is kNoReg
  OP_NEWSLOT,      // R[a1][R[a2]] <- R[a3]; R[a0] = value unless kNoReg
  OP_NEWMEMBER,    // class R[a1]: member R[a2] = R[a3]; a0 bit0 static, bit1 attrs in R[a2-1]
  OP_DELETE,       // R[a0] = delete R[a1][R[a2]]
  OP_GETPARENT,    // R[a0] = delegate / base class of R[a1]
  OP_PREPCALLK,    // R[a0] = R[a2][K[a1]]; R[a3] = the call's this
  OP_PREPCALL,     // R[a0] = R[a2][R[a1]]; R[a3] = the call's this
  OP_CALL,         // R[a0] = R[a1](R[a2] .. R[a2+a3-1]) (R[a2] is this); kNoReg discards
  OP_TAILCALL,     // return R[a1](R[a2] ..)
  OP_RETURN,       // return R[a1], or null when a0 is kNoReg
  OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_MOD,  // R[a0] = R[a1] op R[a2]
  OP_BITW,         // R[a0] = R[a1] op R[a2], a3 the EBitOp
  OP_EQ, OP_NE,    // R[a0] = R[a1] ==/!= R[a2]
  OP_CMP,          // R[a0] = R[a1] cmp R[a2], a3 the ECmpOp
  OP_JCMP,         // unless R[a2] cmp R[a3] (a0 the ECmpOp), jump by a1
  OP_JMP,          // jump by a1
  OP_JZ,           // if R[a0] is false, jump by a1
  OP_JNZ,          // if R[a0] is true, jump by a1
  OP_NEG, OP_NOT, OP_BWNOT, OP_TYPEOF, OP_CLONE,  // R[a0] = op R[a1]
  OP_INSTANCEOF,   // R[a0] = R[a1] instanceof R[a2]
  OP_IN,           // R[a0] = R[a1] in R[a2]
  OP_INCL,         // local R[a1] += int8(a3); R[a0] = new value (old value when a2 is 1)
  OP_INC,          // R[a1][R[a2]] += int8(a3); R[a0] = new value (kNoReg: none)
  OP_PINC,         // R[a1][R[a2]] += int8(a3); R[a0] = old value (kNoReg: none)
  OP_NEWTABLE,     // R[a0] = {} sized for a1 slots
  OP_NEWARRAY,     // R[a0] = [] with capacity a1
  OP_APPEND,       // R[a0].append(R[a1])
  OP_CLOSURE,      // R[a0] = closure of nested prototype a1; defaults then free vars from R[a2]
  OP_CLASS,        // R[a0] = class extending R[a1] (kNoReg none), attributes R[a2] (kNoReg none)
  OP_YIELD,        // yield R[a1] (null when a0 is kNoReg)
  OP_RESUME,       // R[a0] = resume R[a1]
  OP_FOREACH,      // container R[a0], iterator R[a0+1], key R[a0+2], value R[a0+3]; at end jump a1
  OP_VARGC,        // R[a0] = number of extra arguments
  OP_GETVARGV,     // R[a0] = vargv[R[a1]]
  OP_TRAP,         // push a handler: on error R[a0] = error, jump by a1
  OP_POPTRAP,      // drop a1 handlers
  OP_THROW,        // throw R[a0]
  OP_GETFREE,      // R[a0] = free variable a1
  OP_DELEGATE,     // R[a0] = R[a2] after making R[a1] its delegate
  OP_COUNT
};

enum EBitOp : uint8_t { BW_AND, BW_OR, BW_XOR, BW_SHL, BW_SHR, BW_USHR };
enum ECmpOp : uint8_t { CMP_LT, CMP_LE, CMP_GT, CMP_GE, CMP_EQ, CMP_NE };

struct SInstr {
  uint8_t op;
  uint8_t a0;
  uint8_t a2;
  uint8_t a3;
  int32_t a1;
};

}  // namespace sq
