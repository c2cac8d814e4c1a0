// sqbcverify.cpp — the verifier of prototypes read from compiled streams. The interpreter loop
// trusts its code (registers, literal and function indices, jumps); the compiler guarantees that
// for code it makes, and this check does for code from outside, before it can run.
#include "sqbytecode.h"

namespace sq {

namespace {

struct SVerifyError {
  std::string msg;
};

// How an instruction uses one operand.
enum EOperand : uint8_t {
  O_ANY,     // not checked (immediate or unused)
  O_REG,     // a register of the frame
  O_REGNO,   // a register, or kNoReg for none
  O_LIT,     // a literal index (a1 only)
  O_LITSTR,  // a literal index of a string (a1 only)
  O_JUMP,    // a jump offset (a1 only)
};

struct SOpShape {
  EOperand a0, a1, a2, a3;
};

constexpr SOpShape kShapes[] = {
    /* OP_LINE */ {O_ANY, O_ANY, O_ANY, O_ANY},
    /* OP_LOAD */ {O_REG, O_LIT, O_ANY, O_ANY},
    /* OP_LOADINT */ {O_REG, O_ANY, O_ANY, O_ANY},
    /* OP_LOADFLOAT */ {O_REG, O_ANY, O_ANY, O_ANY},
    /* OP_LOADBOOL */ {O_REG, O_ANY, O_ANY, O_ANY},
    /* OP_LOADNULLS */ {O_ANY, O_ANY, O_ANY, O_ANY},  // checked as a register range
    /* OP_LOADROOT */ {O_REG, O_ANY, O_ANY, O_ANY},
    /* OP_MOVE */ {O_REG, O_REG, O_ANY, O_ANY},
    /* OP_GETK */ {O_REG, O_LIT, O_REG, O_ANY},
    /* OP_GET */ {O_REG, O_REG, O_REG, O_ANY},
    /* OP_GETTHIS */ {O_REG, O_LITSTR, O_ANY, O_ANY},
    /* OP_SETTHIS */ {O_REGNO, O_LITSTR, O_REG, O_ANY},
    /* OP_SET */ {O_REGNO, O_REG, O_REG, O_REG},
    /* OP_NEWSLOT */ {O_REGNO, O_REG, O_REG, O_REG},
    /* OP_NEWMEMBER */ {O_ANY, O_REG, O_REG, O_REG},  // a0 flags, checked below
    /* OP_DELETE */ {O_REG, O_REG, O_REG, O_ANY},
    /* OP_GETPARENT */ {O_REG, O_REG, O_ANY, O_ANY},
    /* OP_PREPCALLK */ {O_REG, O_LIT, O_REG, O_REG},
    /* OP_PREPCALL */ {O_REG, O_REG, O_REG, O_REG},
    /* OP_CALL */ {O_REGNO, O_REG, O_REG, O_ANY},  // argument range checked below
    /* OP_TAILCALL */ {O_REGNO, O_REG, O_REG, O_ANY},
    /* OP_RETURN */ {O_ANY, O_ANY, O_ANY, O_ANY},  // a1 a register unless a0 is kNoReg
    /* OP_ADD */ {O_REG, O_REG, O_REG, O_ANY},
    /* OP_SUB */ {O_REG, O_REG, O_REG, O_ANY},
    /* OP_MUL */ {O_REG, O_REG, O_REG, O_ANY},
    /* OP_DIV */ {O_REG, O_REG, O_REG, O_ANY},
    /* OP_MOD */ {O_REG, O_REG, O_REG, O_ANY},
    /* OP_BITW */ {O_REG, O_REG, O_REG, O_ANY},
    /* OP_EQ */ {O_REG, O_REG, O_REG, O_ANY},
    /* OP_NE */ {O_REG, O_REG, O_REG, O_ANY},
    /* OP_CMP */ {O_REG, O_REG, O_REG, O_ANY},
    /* OP_JCMP */ {O_ANY, O_JUMP, O_REG, O_REG},
    /* OP_JMP */ {O_ANY, O_JUMP, O_ANY, O_ANY},
    /* OP_JZ */ {O_REG, O_JUMP, O_ANY, O_ANY},
    /* OP_JNZ */ {O_REG, O_JUMP, O_ANY, O_ANY},
    /* OP_NEG */ {O_REG, O_REG, O_ANY, O_ANY},
    /* OP_NOT */ {O_REG, O_REG, O_ANY, O_ANY},
    /* OP_BWNOT */ {O_REG, O_REG, O_ANY, O_ANY},
    /* OP_TYPEOF */ {O_REG, O_REG, O_ANY, O_ANY},
    /* OP_CLONE */ {O_REG, O_REG, O_ANY, O_ANY},
    /* OP_INSTANCEOF */ {O_REG, O_REG, O_REG, O_ANY},
    /* OP_IN */ {O_REG, O_REG, O_REG, O_ANY},
    /* OP_INCL */ {O_REGNO, O_REG, O_ANY, O_ANY},
    /* OP_INC */ {O_REGNO, O_REG, O_REG, O_ANY},
    /* OP_PINC */ {O_REGNO, O_REG, O_REG, O_ANY},
    /* OP_NEWTABLE */ {O_REG, O_ANY, O_ANY, O_ANY},  // size hint checked below
    /* OP_NEWARRAY */ {O_REG, O_ANY, O_ANY, O_ANY},
    /* OP_APPEND */ {O_REG, O_REG, O_ANY, O_ANY},
    /* OP_CLOSURE */ {O_REG, O_ANY, O_ANY, O_ANY},  // function index and argument range below
    /* OP_CLASS */ {O_REG, O_REGNO, O_REGNO, O_ANY},
    /* OP_YIELD */ {O_ANY, O_ANY, O_ANY, O_ANY},  // as OP_RETURN
    /* OP_RESUME */ {O_REG, O_REG, O_ANY, O_ANY},
    /* OP_FOREACH */ {O_ANY, O_JUMP, O_ANY, O_ANY},  // four registers from a0
    /* OP_VARGC */ {O_REG, O_ANY, O_ANY, O_ANY},
    /* OP_GETVARGV */ {O_REG, O_REG, O_ANY, O_ANY},
    /* OP_TRAP */ {O_REG, O_JUMP, O_ANY, O_ANY},
    /* OP_POPTRAP */ {O_ANY, O_ANY, O_ANY, O_ANY},  // count checked by the trap flow
    /* OP_THROW */ {O_REG, O_ANY, O_ANY, O_ANY},
    /* OP_GETFREE */ {O_REG, O_ANY, O_ANY, O_ANY},  // free variable index below
    /* OP_DELEGATE */ {O_REG, O_REG, O_REG, O_ANY},
};
static_assert(sizeof(kShapes) / sizeof(kShapes[0]) == OP_COUNT, "one shape per opcode");

class CVerifier {
 public:
  CVerifier(const CFuncProto& p, bool isMain) : p_(p), isMain_(isMain) {
    where_ = "function '" + (p.name.type == OT_STRING ? p.name.str->str() : std::string("unknown")) + "'";
  }

  void run() {
    checkHeader();
    checkDebugInfo();
    for (uint32_t pc = 0; pc < p_.code.size(); ++pc) checkInstruction(pc);
    checkFlow();
    for (const SValue& f : p_.functions) CVerifier(*f.proto, false).run();
  }

 private:
  [[noreturn]] void fail(const std::string& msg) const { throw SVerifyError{msg + " in " + where_}; }
  [[noreturn]] void failAt(uint32_t pc, const std::string& msg) const {
    fail("instruction " + std::to_string(pc) + " (opcode " + std::to_string(p_.code[pc].op) + "): " + msg);
  }

  void checkHeader() const {
    const uint32_t np = p_.nParams();
    if (p_.stackSize == 0 || p_.stackSize >= kNoReg)
      fail("stack size " + std::to_string(p_.stackSize) + " out of range");
    if (np == 0) fail("no 'this' parameter");
    if (np > p_.stackSize) fail("more parameters than stack slots");
    if (p_.nDefaultParams >= np && p_.nDefaultParams > 0) fail("more default values than parameters");
    for (const SValue& n : p_.parameters)
      if (n.type != OT_STRING) fail("a parameter name is not a string");
    for (const SValue& n : p_.freeVarNames)
      if (n.type != OT_STRING) fail("a free variable name is not a string");
    if (isMain_ && !p_.freeVarNames.empty()) fail("the main function has free variables");
    if (p_.code.empty()) fail("no code");
  }

  void checkDebugInfo() const {
    const size_t n = p_.code.size();
    for (const SLocalVarInfo& l : p_.localVars) {
      if (l.name.type != OT_STRING) fail("a local variable name is not a string");
      if (l.pos >= p_.stackSize || l.startPc > l.endPc || l.endPc > n) fail("local variable out of range");
    }
    uint32_t last = 0;
    for (const SLineInfo& l : p_.lineInfos) {
      if (l.pc > n || l.pc < last) fail("line information out of order");
      last = l.pc;
    }
  }

  void reg(uint32_t pc, int64_t r, const char* what) const {
    if (r < 0 || r >= (int64_t)p_.stackSize)
      failAt(pc, std::string(what) + " register " + std::to_string(r) + " outside the frame of " +
                     std::to_string(p_.stackSize));
  }
  void operand(uint32_t pc, EOperand kind, int64_t v, const char* what) const {
    switch (kind) {
      case O_ANY: break;
      case O_REGNO:
        if (v == kNoReg) break;
        reg(pc, v, what);
        break;
      case O_REG: reg(pc, v, what); break;
      case O_LIT:
      case O_LITSTR:
        if (v < 0 || v >= (int64_t)p_.literals.size())
          failAt(pc, "literal " + std::to_string(v) + " out of range");
        if (kind == O_LITSTR && p_.literals[(size_t)v].type != OT_STRING) failAt(pc, "the name is not a string");
        break;
      case O_JUMP: {
        int64_t target = (int64_t)pc + 1 + v;
        if (target < 0 || target >= (int64_t)p_.code.size()) failAt(pc, "jump outside the function");
        break;
      }
    }
  }

  void checkInstruction(uint32_t pc) const {
    const SInstr& in = p_.code[pc];
    if (in.op >= OP_COUNT) failAt(pc, "unknown opcode");
    const SOpShape& s = kShapes[in.op];
    operand(pc, s.a0, in.a0, "target");
    operand(pc, s.a1, in.a1, "first operand");
    operand(pc, s.a2, in.a2, "second operand");
    operand(pc, s.a3, in.a3, "third operand");
    const int64_t size = p_.stackSize;
    switch (in.op) {
      case OP_LOADNULLS:
        if (in.a1 < 0 || in.a0 + (int64_t)in.a1 > size) failAt(pc, "register range outside the frame");
        break;
      case OP_NEWMEMBER:
        if (in.a0 > 3) failAt(pc, "unknown member flags");
        if ((in.a0 & 2) && in.a2 == 0) failAt(pc, "attribute register outside the frame");
        break;
      case OP_CALL:
      case OP_TAILCALL:
        if (in.a3 == 0 || in.a2 + (int64_t)in.a3 > size) failAt(pc, "arguments outside the frame");
        break;
      case OP_RETURN:
      case OP_YIELD:
        if (in.a0 != kNoReg) reg(pc, in.a1, "result");
        break;
      case OP_BITW:
        if (in.a3 > BW_USHR) failAt(pc, "unknown bitwise operation");
        break;
      case OP_CMP:
        if (in.a3 > CMP_NE) failAt(pc, "unknown comparison");
        break;
      case OP_JCMP:
        if (in.a0 > CMP_NE) failAt(pc, "unknown comparison");
        break;
      case OP_INCL:
        if (in.a2 > 1) failAt(pc, "unknown increment form");
        break;
      case OP_NEWTABLE:
      case OP_NEWARRAY:
        // Every element needs an instruction of its own, so the hint never exceeds the code.
        if (in.a1 < 0 || (uint64_t)in.a1 > p_.code.size()) failAt(pc, "size hint out of range");
        break;
      case OP_CLOSURE: {
        if (in.a1 < 0 || (size_t)in.a1 >= p_.functions.size()) failAt(pc, "function index out of range");
        const CFuncProto& f = *p_.functions[(size_t)in.a1].proto;
        const int64_t n = (int64_t)f.nDefaultParams + (int64_t)f.freeVarNames.size();
        if (n > 0 && in.a2 + n > size) failAt(pc, "default values or free variables outside the frame");
        break;
      }
      case OP_FOREACH:
        if (in.a0 + 4 > size) failAt(pc, "iteration registers outside the frame");
        break;
      case OP_GETFREE:
        if (in.a1 < 0 || (size_t)in.a1 >= p_.freeVarNames.size()) failAt(pc, "free variable out of range");
        break;
      default: break;
    }
  }

  // Follows every path from the entry with the number of open try blocks: each instruction must
  // be reached with one count, POPTRAP never closes more than are open, and no path runs off the
  // end of the code.
  void checkFlow() const {
    const size_t n = p_.code.size();
    std::vector<int32_t> depth(n, -1);
    std::vector<uint32_t> work;
    auto reach = [&](uint32_t from, int64_t to, int32_t d) {
      if (to < 0 || to >= (int64_t)n) failAt(from, "execution runs past the end of the function");
      if (d < 0) failAt(from, "more try blocks closed than open");
      if ((uint32_t)d > kMaxTrapDepth) failAt(from, "too many nested try blocks");
      int32_t& seen = depth[(size_t)to];
      if (seen == -1) {
        seen = d;
        work.push_back((uint32_t)to);
      } else if (seen != d) {
        failAt((uint32_t)to, "reached with different numbers of open try blocks");
      }
    };
    reach(0, 0, 0);
    while (!work.empty()) {
      uint32_t pc = work.back();
      work.pop_back();
      const SInstr& in = p_.code[pc];
      const int32_t d = depth[pc];
      const int64_t next = (int64_t)pc + 1;
      const int64_t target = next + in.a1;
      switch (in.op) {
        case OP_RETURN:
        case OP_THROW: break;
        case OP_JMP: reach(pc, target, d); break;
        case OP_JZ:
        case OP_JNZ:
        case OP_JCMP:
        case OP_FOREACH:
          reach(pc, next, d);
          reach(pc, target, d);
          break;
        case OP_TRAP:
          reach(pc, next, d + 1);
          reach(pc, target, d);
          break;
        case OP_POPTRAP:
          if (in.a1 < 0 || in.a1 > d) failAt(pc, "more try blocks closed than open");
          reach(pc, next, d - in.a1);
          break;
        default: reach(pc, next, d); break;
      }
    }
  }

  const CFuncProto& p_;
  bool isMain_;
  std::string where_;
};

}  // namespace

bool verifyProto(const CFuncProto& p, bool isMain, std::string& err) {
  try {
    CVerifier(p, isMain).run();
  } catch (const SVerifyError& e) {
    err = e.msg;
    return false;
  }
  return true;
}

}  // namespace sq
