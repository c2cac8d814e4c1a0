// sqcompexpr.cpp — expressions: precedence levels, assignments, calls, literals, functions and
// classes as values.
#include "sqcompiler_local.h"

namespace sq {

namespace {
// Parses expressions by recursive descent, one method per precedence level, and emits register
// code during the parse without building a tree. An SExp says where a value is: in a register, or
// still a pending slot access that toReg turns into a load. The target stack tracks the registers
// in use: a pending member access holds its object, plus the key if that is computed, a global
// holds nothing, and other kinds hold one register. Operands are popped in reverse order before
// the result is pushed, so registers get reused and pushes and pops must balance.
constexpr int kMaxDepth = 200;

// Lists opcodes whose a0 is purely a destination, so that retarget may rewrite it. An opcode left
// out costs one extra move, while one listed wrongly would send a write to the wrong register.
bool producesInA0(uint8_t op) {
  switch (op) {
    case OP_LOAD: case OP_LOADINT: case OP_LOADFLOAT: case OP_LOADBOOL: case OP_LOADROOT:
    case OP_MOVE: case OP_GETK: case OP_GET: case OP_GETTHIS: case OP_ADD: case OP_SUB:
    case OP_MUL: case OP_DIV: case OP_MOD: case OP_BITW: case OP_EQ: case OP_NE: case OP_CMP:
    case OP_NEG: case OP_NOT: case OP_BWNOT: case OP_TYPEOF: case OP_CLONE: case OP_INSTANCEOF:
    case OP_IN: case OP_CALL: case OP_GETFREE: case OP_VARGC: case OP_GETVARGV: case OP_RESUME:
    case OP_CLOSURE: return true;
    default: return false;
  }
}

// The default stands for TK_MODEQ, the one remaining compound token that assign can receive.
uint8_t compoundOp(int tok) {
  switch (tok) {
    case TK_PLUSEQ: return OP_ADD;
    case TK_MINUSEQ: return OP_SUB;
    case TK_MULEQ: return OP_MUL;
    case TK_DIVEQ: return OP_DIV;
    default: return OP_MOD;
  }
}
}  // namespace

CCompiler::CCompiler(CSharedState* ss, CLexer& lex, const char* sourceName)
    : ss_(ss), lex_(lex), source_(ss->str(sourceName)) {}

// Bounds the recursion on nested source. A pair of parentheses takes two levels, one in expression
// and one in prefixed, so about 100 nested pairs reach the limit.
void CCompiler::enter() {
  if (++depth_ > kMaxDepth) error("nesting too deep");
}

// Callers rely on error not returning; several methods have no return after it.
void CCompiler::expect(int t) {
  if (tok() != t) {
    if (t == TK_IDENTIFIER) error("expected 'IDENTIFIER'");
    error("expected '" + CLexer::tokenText(t) + "'");
  }
  next();
}

SValue CCompiler::identifier() {
  if (tok() != TK_IDENTIFIER) error("expected 'IDENTIFIER'");
  // The text must be taken before next() moves the lexer on.
  SValue v = str(lex_.svalue);
  next();
  return v;
}

// Numbers, booleans and null are carried inside the instruction; other values, such as strings, go
// through the literal list.
void CCompiler::loadConst(int reg, const SValue& v) {
  switch (v.type) {
    case OT_INTEGER: fs_->emit(OP_LOADINT, reg, v.i); break;
    case OT_FLOAT: {
      int32_t bits;
      // Copies the bit pattern instead of converting the value, so 1.0f travels as 0x3F800000.
      std::memcpy(&bits, &v.f, 4);
      fs_->emit(OP_LOADFLOAT, reg, bits);
      break;
    }
    case OT_BOOL: fs_->emit(OP_LOADBOOL, reg, v.i); break;
    case OT_NULL: fs_->emit(OP_LOADNULLS, reg, 1); break;
    default: fs_->emit(OP_LOAD, reg, fs_->literal(v)); break;
  }
}

// Turns a pending access into a value in a register and updates e to match. With the object in
// temporary 3 and the key in 4, both are popped and the result takes 3 again.
int CCompiler::toReg(SExp& e) {
  switch (e.kind) {
    case EK_OBJECT: {
      int key = fs_->popTarget();
      int obj = fs_->popTarget();
      int t = fs_->pushTarget();
      fs_->emit(OP_GET, t, obj, key);
      e = SExp{EK_EXPR, t};
      return t;
    }
    case EK_OBJECTK: {
      int obj = fs_->popTarget();
      int t = fs_->pushTarget();
      // Parent access has its own instruction and does not use the key literal.
      if (e.parent) fs_->emit(OP_GETPARENT, t, obj);
      else fs_->emit(OP_GETK, t, e.klit, obj);
      e = SExp{EK_EXPR, t};
      return t;
    }
    case EK_GLOBAL: {
      int t = fs_->pushTarget();
      fs_->emit(OP_GETTHIS, t, e.klit);
      e = SExp{EK_EXPR, t};
      return t;
    }
    // The value is already in a register, which is the top target.
    default: return fs_->topTarget();
  }
}

// Like toReg, but copies a local into a fresh temporary. Call arguments, default values and
// captured values need this because they must sit in consecutive registers.
int CCompiler::toTemp(SExp& e) {
  int r = toReg(e);
  if (fs_->isLocal(r)) {
    fs_->popTarget();
    int t = fs_->pushTarget();
    fs_->emit(OP_MOVE, t, r);
    e = SExp{EK_EXPR, t};
    return t;
  }
  return r;
}

// Loading first makes a pending access still run, and leaves exactly one target to pop whatever
// the kind was.
void CCompiler::discard(SExp& e) {
  toReg(e);
  fs_->popTarget();
}

// Pushes the literal key above its object, giving the same stack layout as a computed key.
void CCompiler::keyToReg(SExp& e) {
  if (e.kind != EK_OBJECTK) return;
  int k = fs_->pushTarget();
  fs_->emit(OP_LOAD, k, e.klit);
  e.kind = EK_OBJECT;
}

// Saves a move by making the last instruction write straight to the destination: for x = a + b,
// the OP_ADD targets x itself. It refuses at a jump target, because with x = c ? a : b two paths
// arrive and only the last one's instruction would change.
bool CCompiler::retarget(int from, int to) {
  SInstr* l = fs_->last();
  if (!l || fs_->isLocal(from) || l->a0 != from || !producesInA0(l->op) ||
      fs_->isJumpTarget(fs_->pc()))
    return false;
  l->a0 = (uint8_t)to;
  return true;
}

// Fuses a comparison with the jump that tests it. For a < b, the OP_CMP is replaced by an OP_JCMP
// holding CMP_LT and both operands. The boolean is then never written, so this applies only to
// temporaries. Returns the index of the jump for the caller to patch.
int CCompiler::jumpIfFalse(int reg) {
  SInstr* l = fs_->last();
  if (l && !fs_->isLocal(reg) && l->a0 == reg && !fs_->isJumpTarget(fs_->pc()) &&
      (l->op == OP_CMP || l->op == OP_EQ || l->op == OP_NE)) {
    uint8_t cmp = l->op == OP_CMP ? l->a3 : (uint8_t)(l->op == OP_EQ ? CMP_EQ : CMP_NE);
    int lhs = l->a1;
    int rhs = l->a2;
    *l = SInstr{OP_JCMP, cmp, (uint8_t)lhs, (uint8_t)rhs, 0};
    // The jump took the comparison's place, so its index is the last one emitted.
    return fs_->pc() - 1;
  }
  return fs_->emit(OP_JZ, reg, 0);
}

// Only the last value is kept; earlier ones are evaluated and dropped.
SExp CCompiler::commaExpr() {
  SExp e = expression();
  while (tok() == ',') {
    next();
    discard(e);
    e = expression();
  }
  return e;
}

SExp CCompiler::expression() {
  enter();
  SExp e = logicalOr();
  int t = tok();
  switch (t) {
    case '=': case TK_NEWSLOT: case TK_PLUSEQ: case TK_MINUSEQ: case TK_MULEQ: case TK_DIVEQ:
    case TK_MODEQ:
      next();
      // The right side is parsed by expression again, so a = b = c groups as a = (b = c).
      e = assign(e, t);
      break;
    case '?': {
      next();
      int c = toReg(e);
      fs_->popTarget();
      int jz = jumpIfFalse(c);
      // One register must receive the result of both branches, so it stays reserved while they are
      // compiled.
      int r = fs_->pushTarget();
      SExp a = expression();
      int ra = toReg(a);
      if (ra != r) fs_->emit(OP_MOVE, r, ra);
      fs_->popTarget();
      int jmp = fs_->emit(OP_JMP);
      // Patched after the jump is emitted, so that a false condition lands behind it, at the start
      // of the second branch.
      fs_->patchHere(jz);
      expect(':');
      SExp b = expression();
      int rb = toReg(b);
      if (rb != r) fs_->emit(OP_MOVE, r, rb);
      fs_->popTarget();
      fs_->patchHere(jmp);
      e = SExp{EK_EXPR, r};
      break;
    }
    default: break;
  }
  leave();
  return e;
}

// Expects the targets of e to be still on the stack, and leaves the assignment's own value as the
// single target.
SExp CCompiler::assign(SExp e, int op) {
  if (e.parent) error("can't assign expression");
  switch (e.kind) {
    case EK_LOCAL: {
      if (op == TK_NEWSLOT) error("can't 'create' a local slot");
      SExp v = expression();
      int rv = toReg(v);
      if (op == '=') {
        if (!retarget(rv, e.reg)) fs_->emit(OP_MOVE, e.reg, rv);
      } else {
        fs_->emit(compoundOp(op), e.reg, e.reg, rv);
      }
      // Only the right side is popped; the local's own target remains as the result.
      fs_->popTarget();
      return e;
    }
    case EK_FREEVAR: {
      if (op == '=' || op == TK_NEWSLOT) error("free variables cannot be modified");
      SExp v = expression();
      int rv = toReg(v);
      fs_->emit(compoundOp(op), e.reg, e.reg, rv);
      fs_->popTarget();
      return SExp{EK_EXPR, e.reg};
    }
    case EK_OBJECTK: keyToReg(e); [[fallthrough]];
    case EK_OBJECT: {
      SExp v = expression();
      int rv = toReg(v);
      if (op == '=' || op == TK_NEWSLOT) {
        // Value, key and object come off in reverse order of their pushes.
        fs_->popTarget();
        int k = fs_->popTarget();
        int o = fs_->popTarget();
        int t = fs_->pushTarget();
        fs_->emit(op == TK_NEWSLOT ? OP_NEWSLOT : OP_SET, t, o, k, rv);
        return SExp{EK_EXPR, t};
      }
      // Key and object are looked up without popping, because the temporary must not take
      // registers that OP_SET still needs.
      int k = fs_->targetAt(1);
      int o = fs_->targetAt(2);
      int tmp = fs_->pushTarget();
      fs_->emit(OP_GET, tmp, o, k);
      fs_->emit(compoundOp(op), tmp, tmp, rv);
      // Releases the temporary, the value, the key and the object, in that order.
      fs_->popTarget();
      fs_->popTarget();
      fs_->popTarget();
      fs_->popTarget();
      int t = fs_->pushTarget();
      fs_->emit(OP_SET, t, o, k, tmp);
      return SExp{EK_EXPR, t};
    }
    case EK_GLOBAL: {
      if (op == TK_NEWSLOT) {
        int k = fs_->pushTarget();
        fs_->emit(OP_LOAD, k, e.klit);
        SExp v = expression();
        int rv = toReg(v);
        fs_->popTarget();
        fs_->popTarget();
        int t = fs_->pushTarget();
        // Register 0 holds "this", so x <- 5 creates the slot on the current object.
        fs_->emit(OP_NEWSLOT, t, 0, k, rv);
        return SExp{EK_EXPR, t};
      }
      if (op == '=') {
        SExp v = expression();
        int rv = toReg(v);
        fs_->popTarget();
        int t = fs_->pushTarget();
        fs_->emit(OP_SETTHIS, t, e.klit, rv);
        return SExp{EK_EXPR, t};
      }
      int tmp = fs_->pushTarget();
      // The old value is read before the right side is evaluated.
      fs_->emit(OP_GETTHIS, tmp, e.klit);
      SExp v = expression();
      int rv = toReg(v);
      fs_->emit(compoundOp(op), tmp, tmp, rv);
      fs_->popTarget();
      fs_->popTarget();
      int t = fs_->pushTarget();
      fs_->emit(OP_SETTHIS, t, e.klit, tmp);
      return SExp{EK_EXPR, t};
    }
    default: error("can't assign expression");
  }
}

// Compiles one operator whose left side is already parsed; sub parses the right side at the next
// tighter level. The loops in the callers make operators group to the left.
SExp CCompiler::binary(SExp& l, uint8_t op, SExp (CCompiler::*sub)(), int a3) {
  // The left operand must be loaded before the right one is parsed, to keep evaluation order and
  // stack order.
  int r1 = toReg(l);
  SExp r = (this->*sub)();
  int r2 = toReg(r);
  fs_->popTarget();
  fs_->popTarget();
  int t = fs_->pushTarget();
  fs_->emit(op, t, r1, r2, a3);
  return SExp{EK_EXPR, t};
}

// The result is the deciding operand itself, not a boolean: the right side is skipped when the
// left one is true.
SExp CCompiler::logicalOr() {
  SExp e = logicalAnd();
  while (tok() == TK_OR) {
    next();
    int r = toReg(e);
    fs_->popTarget();
    int t = fs_->pushTarget();
    // A local is copied first, since the right side's value is later written to t and would
    // otherwise overwrite the variable.
    if (t != r) fs_->emit(OP_MOVE, t, r);
    int j = fs_->emit(OP_JNZ, t, 0);
    SExp e2 = logicalAnd();
    int r2 = toReg(e2);
    if (r2 != t) fs_->emit(OP_MOVE, t, r2);
    fs_->popTarget();
    fs_->patchHere(j);
    e = SExp{EK_EXPR, t};
  }
  return e;
}

// Mirrors logicalOr with the opposite jump, skipping the right side when the left one is false.
SExp CCompiler::logicalAnd() {
  SExp e = inExpr();
  while (tok() == TK_AND) {
    next();
    int r = toReg(e);
    fs_->popTarget();
    int t = fs_->pushTarget();
    if (t != r) fs_->emit(OP_MOVE, t, r);
    int j = fs_->emit(OP_JZ, t, 0);
    SExp e2 = inExpr();
    int r2 = toReg(e2);
    if (r2 != t) fs_->emit(OP_MOVE, t, r2);
    fs_->popTarget();
    fs_->patchHere(j);
    e = SExp{EK_EXPR, t};
  }
  return e;
}

// Both operators share one level, looser than the bitwise ones.
SExp CCompiler::inExpr() {
  SExp e = bitOr();
  for (;;) {
    if (tok() == TK_IN) {
      next();
      e = binary(e, OP_IN, &CCompiler::bitOr);
    } else if (tok() == TK_INSTANCEOF) {
      next();
      e = binary(e, OP_INSTANCEOF, &CCompiler::bitOr);
    } else {
      return e;
    }
  }
}

// The bitwise and shift operators share OP_BITW, and a3 selects the operation.
SExp CCompiler::bitOr() {
  SExp e = bitXor();
  while (tok() == '|') {
    next();
    e = binary(e, OP_BITW, &CCompiler::bitXor, BW_OR);
  }
  return e;
}

SExp CCompiler::bitXor() {
  SExp e = bitAnd();
  while (tok() == '^') {
    next();
    e = binary(e, OP_BITW, &CCompiler::bitAnd, BW_XOR);
  }
  return e;
}

// Binds looser than equality, as in C, so a & b == c means a & (b == c).
SExp CCompiler::bitAnd() {
  SExp e = equality();
  while (tok() == '&') {
    next();
    e = binary(e, OP_BITW, &CCompiler::equality, BW_AND);
  }
  return e;
}

SExp CCompiler::equality() {
  SExp e = relational();
  for (;;) {
    if (tok() == TK_EQ) {
      next();
      e = binary(e, OP_EQ, &CCompiler::relational);
    } else if (tok() == TK_NE) {
      next();
      e = binary(e, OP_NE, &CCompiler::relational);
    } else {
      return e;
    }
  }
}

// The comparison code goes into a3, where jumpIfFalse picks it up when fusing. Chains group left,
// so 1 < 2 < 3 compares the result of 1 < 2 with 3.
SExp CCompiler::relational() {
  SExp e = shift();
  for (;;) {
    int c;
    switch (tok()) {
      case '<': c = CMP_LT; break;
      case TK_LE: c = CMP_LE; break;
      case '>': c = CMP_GT; break;
      case TK_GE: c = CMP_GE; break;
      default: return e;
    }
    next();
    e = binary(e, OP_CMP, &CCompiler::shift, c);
  }
}

SExp CCompiler::shift() {
  SExp e = additive();
  for (;;) {
    int c;
    switch (tok()) {
      case TK_SHIFTL: c = BW_SHL; break;
      case TK_SHIFTR: c = BW_SHR; break;
      case TK_USHIFTR: c = BW_USHR; break;
      default: return e;
    }
    next();
    e = binary(e, OP_BITW, &CCompiler::additive, c);
  }
}

// Looping instead of recursing gives left grouping: 10 - 4 - 3 is (10 - 4) - 3 = 3.
SExp CCompiler::additive() {
  SExp e = multiplicative();
  for (;;) {
    if (tok() == '+') {
      next();
      e = binary(e, OP_ADD, &CCompiler::multiplicative);
    } else if (tok() == '-') {
      next();
      e = binary(e, OP_SUB, &CCompiler::multiplicative);
    } else {
      return e;
    }
  }
}

// Operands come from prefixed, so a unary sign binds tighter: -a * b is (-a) * b.
SExp CCompiler::multiplicative() {
  SExp e = prefixed();
  for (;;) {
    uint8_t op;
    switch (tok()) {
      case '*': op = OP_MUL; break;
      case '/': op = OP_DIV; break;
      case '%': op = OP_MOD; break;
      default: return e;
    }
    next();
    e = binary(e, op, &CCompiler::prefixed);
  }
}

SExp CCompiler::prefixed() {
  // Counted separately from expression because chains such as !!!x recurse through this method
  // alone.
  enter();
  uint8_t op;
  SExp e;
  switch (tok()) {
    case '-': op = OP_NEG; goto unary;
    case '!': op = OP_NOT; goto unary;
    case '~': op = OP_BWNOT; goto unary;
    case TK_TYPEOF: op = OP_TYPEOF; goto unary;
    case TK_CLONE: op = OP_CLONE; goto unary;
    case TK_RESUME: op = OP_RESUME; goto unary;
    unary: {
      next();
      // The operand may itself start with a prefix operator, so the innermost one is applied
      // first.
      SExp o = prefixed();
      int r = toReg(o);
      fs_->popTarget();
      int t = fs_->pushTarget();
      fs_->emit(op, t, r);
      e = SExp{EK_EXPR, t};
      break;
    }
    case TK_DELETE: {
      next();
      SExp o = prefixed();
      if (o.kind == EK_GLOBAL) {
        // A bare name has no object target, so "this" in register 0 is pushed and the name becomes
        // an ordinary member key.
        fs_->pushTarget(0);
        o.kind = EK_OBJECTK;
      }
      if (o.kind != EK_OBJECT && o.kind != EK_OBJECTK) error("can't delete an expression");
      keyToReg(o);
      int k = fs_->popTarget();
      int obj = fs_->popTarget();
      int t = fs_->pushTarget();
      fs_->emit(OP_DELETE, t, obj, k);
      e = SExp{EK_EXPR, t};
      break;
    }
    case TK_PLUSPLUS:
    case TK_MINUSMINUS: {
      int d = tok() == TK_PLUSPLUS ? 1 : -1;
      next();
      e = incDec(prefixed(), d, false);
      break;
    }
    default: e = postfix(); break;
  }
  leave();
  return e;
}

SExp CCompiler::incDec(SExp e, int delta, bool post) {
  // The step is stored in one byte, so -1 becomes 0xFF.
  uint8_t d = (uint8_t)(int8_t)delta;
  switch (e.kind) {
    case EK_LOCAL:
    case EK_FREEVAR: {
      int r = fs_->popTarget();
      int t = fs_->pushTarget();
      // The third operand tells the postfix form from the prefix one.
      fs_->emit(OP_INCL, t, r, post ? 1 : 0, d);
      return SExp{EK_EXPR, t};
    }
    case EK_OBJECTK: keyToReg(e); [[fallthrough]];
    case EK_OBJECT: {
      int k = fs_->popTarget();
      int obj = fs_->popTarget();
      int t = fs_->pushTarget();
      fs_->emit(post ? OP_PINC : OP_INC, t, obj, k, d);
      return SExp{EK_EXPR, t};
    }
    case EK_GLOBAL: {
      int t = fs_->pushTarget();
      fs_->emit(OP_GETTHIS, t, e.klit);
      int n = fs_->pushTarget();
      // Keeps the old value in t and the new one in n. If the slot holds 5, t is 5 and n is 6; x++
      // returns t as it is, while ++x copies 6 into it.
      fs_->emit(OP_INCL, n, t, 0, d);
      fs_->emit(OP_SETTHIS, kNoReg, e.klit, n);
      if (!post) fs_->emit(OP_MOVE, t, n);
      fs_->popTarget();
      return SExp{EK_EXPR, t};
    }
    default: error("can't '++' or '--' an expression");
  }
}

// Applies suffixes left to right. In a.b.c, reaching .c first loads a.b, and only the last access
// stays pending so that it can be assigned, called or deleted.
SExp CCompiler::postfix() {
  SExp e = factor();
  for (;;) {
    switch (tok()) {
      case '.': {
        next();
        if (tok() == TK_PARENT) {
          next();
          int r = toReg(e);
          e = SExp{EK_OBJECTK, r, fs_->literal(str("parent"))};
          // The flag makes toReg emit OP_GETPARENT and makes assign reject the expression.
          e.parent = true;
          break;
        }
        SValue name;
        // The constructor name arrives as a keyword token, which identifier() would reject.
        if (tok() == TK_CONSTRUCTOR) {
          name = ss_->constructorName;
          next();
        } else {
          name = identifier();
        }
        int r = toReg(e);
        e = SExp{EK_OBJECTK, r, fs_->literal(name)};
        break;
      }
      case '[': {
        // A bracket on a new line does not continue the expression; the same rule holds for ++ and
        // -- below.
        if (lex_.newlineBefore) return e;
        next();
        // The object must be in its register before the key is parsed, because users of EK_OBJECT
        // pop the key first.
        toReg(e);
        SExp k = expression();
        toReg(k);
        expect(']');
        e = SExp{EK_OBJECT, -1};
        break;
      }
      case '(': e = call(e); break;
      case TK_PLUSPLUS:
      case TK_MINUSMINUS: {
        if (lex_.newlineBefore) return e;
        int d = tok() == TK_PLUSPLUS ? 1 : -1;
        next();
        // Returning here ends the chain, so no further suffix can follow ++ or --.
        return incDec(e, d, true);
      }
      default: return e;
    }
  }
}

// Lays out the function, its "this" and the arguments in consecutive registers. For f(a, b) these
// could be 5, 6, 7 and 8, with a count of 3 because "this" is included.
SExp CCompiler::call(SExp e) {
  next();  // '('
  int f, th;
  // The parent must be loaded as a value first, or the branch below would treat it as a method
  // looked up by name.
  if (e.parent) toReg(e);
  if (e.kind == EK_OBJECTK) {
    int obj = fs_->popTarget();
    // The object's target is released, and the two registers pushed here receive the function and
    // the object it was taken from.
    f = fs_->pushTarget();
    th = fs_->pushTarget();
    fs_->emit(OP_PREPCALLK, f, e.klit, obj, th);
  } else if (e.kind == EK_OBJECT) {
    int key = fs_->popTarget();
    int obj = fs_->popTarget();
    f = fs_->pushTarget();
    th = fs_->pushTarget();
    fs_->emit(OP_PREPCALL, f, key, obj, th);
  } else {
    int r = toReg(e);
    fs_->popTarget();
    f = fs_->pushTarget();
    if (f != r) fs_->emit(OP_MOVE, f, r);
    th = fs_->pushTarget();
    // A call without an object passes on the caller's own "this" from register 0.
    fs_->emit(OP_MOVE, th, 0);
  }
  int n = 0;
  while (tok() != ')') {
    SExp a = expression();
    // Even a local is copied, since OP_CALL gets a count and not a list of argument registers.
    toTemp(a);
    ++n;
    if (tok() == ',') next();
    else if (tok() != ')' && tok() == TK_EOF) error("expected ')'");
  }
  next();
  // All arguments, then "this" and the function, are released before the result is pushed, so it
  // can take the function's register.
  for (int i = 0; i < n; ++i) fs_->popTarget();
  fs_->popTarget();
  fs_->popTarget();
  int t = fs_->pushTarget();
  int pc = fs_->emit(OP_CALL, t, f, th, n + 1);
  SExp r{EK_EXPR, t};
  r.callPc = pc;
  return r;
}

// Names resolve in the order local, captured variable, constant, then slot of "this", so a local
// hides a constant of the same name.
SExp CCompiler::identifierExp(const SValue& name) {
  int r = fs_->findLocal(name);
  if (r >= 0) {
    // Pushes the local's own register; no copy is made, yet the caller still has one target to
    // pop.
    fs_->pushTarget(r);
    return SExp{EK_LOCAL, r};
  }
  int fv = fs_->findFreeVar(name);
  if (fv >= 0) {
    int t = fs_->pushTarget();
    fs_->emit(OP_GETFREE, t, fv);
    return SExp{EK_FREEVAR, t};
  }
  if (CTable::Node* n = ss_->consts.tab->find(name)) {
    SValue v = n->val;
    int t = fs_->pushTarget();
    // A constant holding a table is an enum, which must be followed by a member name. The member
    // is resolved during compilation, so no table access is emitted.
    if (v.type == OT_TABLE) {
      expect('.');
      SValue m = identifier();
      CTable::Node* mn = v.tab->find(m);
      if (!mn) error("invalid enum");
      loadConst(t, mn->val);
    } else {
      loadConst(t, v);
    }
    return SExp{EK_EXPR, t};
  }
  // No target is pushed; the access is emitted once the use is known.
  return SExp{EK_GLOBAL, -1, fs_->literal(name)};
}

SExp CCompiler::factor() {
  switch (tok()) {
    case TK_STRING_LITERAL: {
      int t = fs_->pushTarget();
      fs_->emit(OP_LOAD, t, fs_->literal(str(lex_.svalue)));
      next();
      return SExp{EK_EXPR, t};
    }
    case TK_INTEGER: {
      int t = fs_->pushTarget();
      loadConst(t, SValue(lex_.ivalue));
      next();
      return SExp{EK_EXPR, t};
    }
    case TK_FLOAT: {
      int t = fs_->pushTarget();
      loadConst(t, SValue(lex_.fvalue));
      next();
      return SExp{EK_EXPR, t};
    }
    case TK_TRUE:
    case TK_FALSE: {
      int t = fs_->pushTarget();
      fs_->emit(OP_LOADBOOL, t, tok() == TK_TRUE ? 1 : 0);
      next();
      return SExp{EK_EXPR, t};
    }
    case TK_NULL: {
      int t = fs_->pushTarget();
      fs_->emit(OP_LOADNULLS, t, 1);
      next();
      return SExp{EK_EXPR, t};
    }
    case TK_IDENTIFIER: {
      SValue name = str(lex_.svalue);
      next();
      return identifierExp(name);
    }
    case TK_THIS: next(); fs_->pushTarget(0); return SExp{EK_EXPR, 0};
    case TK_DOUBLE_COLON: {
      next();
      int t = fs_->pushTarget();
      fs_->emit(OP_LOADROOT, t);
      SValue name = identifier();
      return SExp{EK_OBJECTK, t, fs_->literal(name)};
    }
    case '(': {
      next();
      SExp e = commaExpr();
      int r = toReg(e);
      expect(')');
      return SExp{EK_EXPR, r};
    }
    case '[': {
      next();
      int t = fs_->pushTarget();
      int pc = fs_->emit(OP_NEWARRAY, t, 0);
      int n = 0;
      while (tok() != ']') {
        if (tok() == TK_EOF) error("expected ']'");
        SExp v = expression();
        int r = toReg(v);
        fs_->emit(OP_APPEND, t, r);
        fs_->popTarget();
        ++n;
        if (tok() == ',') next();
      }
      next();
      fs_->at(pc).a1 = n;
      return SExp{EK_EXPR, t};
    }
    case '{': {
      next();
      int t = fs_->pushTarget();
      int pc = fs_->emit(OP_NEWTABLE, t, 0);
      int n = tableSlots(t, '}');
      fs_->at(pc).a1 = n;  // the node array starts sized for the keys written
      return SExp{EK_EXPR, t};
    }
    case TK_FUNCTION: {
      next();
      int t = createFunction(SValue());
      return SExp{EK_EXPR, t};
    }
    case TK_CLASS: {
      next();
      int t = classExpr();
      return SExp{EK_EXPR, t};
    }
    case TK_DELEGATE: {
      next();
      SExp p = logicalOr();
      int rp = toReg(p);
      expect(':');
      SExp o = expression();
      int ro = toReg(o);
      fs_->popTarget();
      fs_->popTarget();
      int t = fs_->pushTarget();
      fs_->emit(OP_DELEGATE, t, rp, ro);
      return SExp{EK_EXPR, t};
    }
    case TK_VARGC: {
      next();
      int t = fs_->pushTarget();
      fs_->emit(OP_VARGC, t);
      return SExp{EK_EXPR, t};
    }
    case TK_VARGV: {
      next();
      expect('[');
      SExp k = expression();
      int rk = toReg(k);
      expect(']');
      fs_->popTarget();
      int t = fs_->pushTarget();
      fs_->emit(OP_GETVARGV, t, rk);
      return SExp{EK_EXPR, t};
    }
    default: error("expression expected");
  }
}

int CCompiler::tableSlots(int treg, int terminator) {
  int n = 0;
  while (tok() != terminator) {
    if (tok() == TK_EOF) error("expected '" + CLexer::tokenText(terminator) + "'");
    int k;
    int v;
    if (tok() == TK_FUNCTION) {
      next();
      SValue name = identifier();
      k = fs_->pushTarget();
      fs_->emit(OP_LOAD, k, fs_->literal(name));
      v = createFunction(name);
    } else if (tok() == '[') {
      next();
      SExp ke = commaExpr();
      k = toReg(ke);
      expect(']');
      expect('=');
      SExp ve = expression();
      v = toReg(ve);
    } else {
      SValue name;
      if (tok() == TK_CONSTRUCTOR) {
        name = ss_->constructorName;
        next();
      } else {
        name = identifier();
      }
      k = fs_->pushTarget();
      fs_->emit(OP_LOAD, k, fs_->literal(name));
      expect('=');
      SExp ve = expression();
      v = toReg(ve);
    }
    fs_->emit(OP_NEWSLOT, kNoReg, treg, k, v);
    fs_->popTarget();
    fs_->popTarget();
    ++n;
    if (tok() == ',') next();
  }
  next();
  return n;
}

// Compiles a nested function in its own state while default values and captured variables are
// computed in the enclosing one. Those land in consecutive parent registers: with firstTemp 4, two
// defaults take 4 and 5 and one captured variable takes 6. OP_CLOSURE is told only where they
// start.
int CCompiler::createFunction(const SValue& name) {
  expect('(');
  CFuncState* parent = fs_;
  CFuncState child(ss_, parent, lex_);
  child.name = name;
  child.sourceName = source_;
  SValue thisName = str("this");
  // Must be the first local, since code elsewhere uses register 0 as "this".
  child.pushLocal(thisName);
  child.params.push_back(thisName);
  int firstTemp = parent->stackSize();
  int nTemps = 0;
  while (tok() != ')') {
    if (tok() == TK_VARPARAMS) {
      if (child.nDefaults > 0)
        error("function with default parameters cannot have variable number of parameters");
      child.varParams = true;
      next();
      if (tok() != ')') error("expected ')'");
      break;
    }
    SValue pname = identifier();
    child.pushLocal(pname);
    child.params.push_back(pname);
    if (tok() == '=') {
      next();
      // A default is evaluated by the enclosing function when the closure is created, so its code
      // must go to the parent.
      fs_ = parent;
      SExp d = expression();
      toTemp(d);
      fs_ = &child;
      ++child.nDefaults;
      ++nTemps;
    } else if (child.nDefaults > 0) {
      // After the first default, the remaining parameters need one too.
      error("expected '='");
    }
    if (tok() == ',') next();
    else if (tok() != ')') error("expected ')'");
  }
  next();
  if (tok() == ':') {
    next();
    expect('(');
    while (tok() != ')') {
      SValue fv = identifier();
      fs_ = parent;
      // Resolved in the parent, so a captured name may be the parent's local, its own captured
      // variable, a constant or a slot.
      SExp e = identifierExp(fv);
      toTemp(e);
      fs_ = &child;
      child.addFreeVar(fv);
      ++nTemps;
      if (tok() == ',') next();
      else if (tok() != ')') error("expected ')'");
    }
    next();
  }
  fs_ = &child;
  statement();
  // Ends a body that runs off its end without a return value.
  child.emit(OP_RETURN, kNoReg);
  fs_ = parent;
  SValue proto(OT_FUNCPROTO, child.build());
  int idx = parent->addFunction(proto);
  // Releases defaults and captures together, so the closure can take the first of their registers.
  for (int i = 0; i < nTemps; ++i) parent->popTarget();
  int t = parent->pushTarget();
  parent->emit(OP_CLOSURE, t, idx, firstTemp);
  return t;
}

int CCompiler::classExpr() {
  int base = -1, attrs = -1;
  if (tok() == TK_EXTENDS) {
    next();
    SExp b = postfix();
    base = toReg(b);
  }
  if (tok() == TK_ATTR_OPEN) {
    next();
    attrs = fs_->pushTarget();
    int pc = fs_->emit(OP_NEWTABLE, attrs, 0);
    int n = tableSlots(attrs, TK_ATTR_CLOSE);
    fs_->at(pc).a1 = n;
  }
  expect('{');
  if (attrs >= 0) fs_->popTarget();
  if (base >= 0) fs_->popTarget();
  int t = fs_->pushTarget();
  fs_->emit(OP_CLASS, t, base < 0 ? kNoReg : base, attrs < 0 ? kNoReg : attrs);
  while (tok() != '}') {
    if (tok() == TK_EOF) error("expected '}'");
    bool hasAttrs = false, isStatic = false;
    if (tok() == TK_ATTR_OPEN) {
      next();
      int a = fs_->pushTarget();
      int pc = fs_->emit(OP_NEWTABLE, a, 0);
      int n = tableSlots(a, TK_ATTR_CLOSE);
      fs_->at(pc).a1 = n;
      hasAttrs = true;
    }
    if (tok() == TK_STATIC) {
      isStatic = true;
      next();
    }
    int k, v;
    if (tok() == TK_FUNCTION || tok() == TK_CONSTRUCTOR) {
      SValue name;
      if (tok() == TK_FUNCTION) {
        next();
        name = identifier();
      } else {
        next();
        name = ss_->constructorName;
      }
      k = fs_->pushTarget();
      fs_->emit(OP_LOAD, k, fs_->literal(name));
      v = createFunction(name);
    } else if (tok() == '[') {
      next();
      SExp ke = commaExpr();
      k = toTemp(ke);
      expect(']');
      expect('=');
      SExp ve = expression();
      v = toReg(ve);
    } else {
      SValue name = identifier();
      k = fs_->pushTarget();
      fs_->emit(OP_LOAD, k, fs_->literal(name));
      expect('=');
      SExp ve = expression();
      v = toReg(ve);
    }
    fs_->emit(OP_NEWMEMBER, (isStatic ? 1 : 0) | (hasAttrs ? 2 : 0), t, k, v);
    fs_->popTarget();
    fs_->popTarget();
    if (hasAttrs) fs_->popTarget();
    if (tok() == ';') next();
  }
  next();
  return t;
}

// Accepts a literal integer, float or string, with an optional minus for numbers only.
SValue CCompiler::constValue() {
  bool neg = false;
  if (tok() == '-') {
    neg = true;
    next();
  }
  SValue v;
  switch (tok()) {
    // Negates in unsigned arithmetic, where wrapping is defined: 5 becomes 0xFFFFFFFB, which is
    // -5, and the smallest integer maps to itself without signed overflow.
    case TK_INTEGER: v = SValue(neg ? (SQInteger)(0u - (uint32_t)lex_.ivalue) : lex_.ivalue); break;
    case TK_FLOAT: v = SValue(neg ? -lex_.fvalue : lex_.fvalue); break;
    case TK_STRING_LITERAL:
      if (neg) error("scalar expected : integer,float");
      v = str(lex_.svalue);
      break;
    default: error("scalar expected : integer,float or string");
  }
  next();
  return v;
}

}  // namespace sq
