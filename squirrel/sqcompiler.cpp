// sqcompiler.cpp — statements and the compiler entry point.
#include "sqcompiler_local.h"

namespace sq {

// Turns tokens into register bytecode in one pass: compileMain repeats statement() and
// endOfStatement() until the input ends, and statement() picks a handler from the current token.
// Handlers share the lookahead token in lex_ and the function state fs_, where an expression
// leaves a target that is popped before its register is reused. Forward jumps are emitted without
// a destination and patched once it is known; break and continue queue theirs on an entry of
// fs_->loops. compileSource turns a thrown SCompileError into a false result.
SValue CCompiler::compileMain() {
  CFuncState main(ss_, nullptr, lex_);
  main.name = str("main");
  main.sourceName = source_;
  SValue thisName = str("this");
  // `this` has to be the first local: functionStatement and classStatement refer to it directly as
  // register 0.
  main.pushLocal(thisName);
  main.params.push_back(thisName);
  main.varParams = true;  // a host may pass arguments to a script: they arrive in vargv
  fs_ = &main;
  next();
  while (tok() != TK_EOF) {
    statement();
    endOfStatement();
  }
  main.emit(OP_RETURN, kNoReg);
  return SValue(OT_FUNCPROTO, main.build());
}

// A newline, a closing brace or a following `case` can stand in for the semicolon, and such tokens
// are left for the caller. prevToken covers handlers that have already consumed the ';' or '}'. `a
// = 1 b = 2` on one line fails, since b follows a number with no newline between.
void CCompiler::endOfStatement() {
  if (tok() == ';') {
    next();
    return;
  }
  if (tok() == '}' || tok() == TK_EOF || tok() == TK_CASE || tok() == TK_DEFAULT ||
      lex_.prevToken == '}' || lex_.prevToken == ';' || lex_.newlineBefore)
    return;
  error("end of statement expected (; or lf)");
}

void CCompiler::statements(bool inSwitch) {
  while (tok() != '}' && !(inSwitch && (tok() == TK_CASE || tok() == TK_DEFAULT))) {
    if (tok() == TK_EOF) error("expected '}'");
    statement();
    endOfStatement();
  }
}

void CCompiler::block() {
  next();  // '{'
  int saved;
  fs_->beginScope(saved);
  statements(false);
  fs_->endScope(saved);
  next();  // '}'
}

void CCompiler::statement() {
  enter();
  if (ss_->debugInfo) fs_->emit(OP_LINE, 0, lex_.tokenLine);
  switch (tok()) {
    case ';': next(); break;
    case TK_IF: ifStatement(); break;
    case TK_WHILE: whileStatement(); break;
    case TK_DO: doWhileStatement(); break;
    case TK_FOR: forStatement(); break;
    case TK_FOREACH: foreachStatement(); break;
    case TK_SWITCH: switchStatement(); break;
    case TK_LOCAL: localStatement(); break;
    case TK_RETURN: returnStatement(false); break;
    case TK_YIELD: returnStatement(true); break;
    case TK_BREAK: breakContinue(true); break;
    case TK_CONTINUE: breakContinue(false); break;
    case TK_FUNCTION: functionStatement(); break;
    case TK_CLASS: classStatement(); break;
    case TK_ENUM: enumStatement(); break;
    case TK_CONST: constStatement(); break;
    case TK_TRY: tryStatement(); break;
    case TK_THROW: {
      next();
      SExp e = commaExpr();
      int r = toReg(e);
      fs_->emit(OP_THROW, r);
      fs_->popTarget();
      break;
    }
    case '{': block(); break;
    default: {
      SExp e = commaExpr();
      discard(e);
      break;
    }
  }
  leave();
}

void CCompiler::ifStatement() {
  next();
  expect('(');
  SExp c = commaExpr();
  int r = toReg(c);
  expect(')');
  fs_->popTarget();
  int jz = jumpIfFalse(r);
  int saved;
  fs_->beginScope(saved);
  statement();
  fs_->endScope(saved);
  // The ';' of the first branch is taken here so that `if (a) b(); else c();` still sees the else.
  if (tok() == ';') {
    next();
  }
  if (tok() == TK_ELSE) {
    next();
    int jmp = fs_->emit(OP_JMP);
    fs_->patchHere(jz);
    fs_->beginScope(saved);
    statement();
    fs_->endScope(saved);
    fs_->patchHere(jmp);
  } else {
    fs_->patchHere(jz);
  }
}

void CCompiler::whileStatement() {
  next();
  int start = fs_->markTarget();
  expect('(');
  SExp c = commaExpr();
  int r = toReg(c);
  expect(')');
  fs_->popTarget();
  int jz = jumpIfFalse(r);
  // trapDepth records how many try blocks surround the loop, so breakContinue() can drop just
  // those opened inside it.
  fs_->loops.push_back({{}, {}, fs_->trapDepth, false});
  int saved;
  fs_->beginScope(saved);
  statement();
  fs_->endScope(saved);
  int back = fs_->emit(OP_JMP);
  fs_->patchJump(back, start);
  fs_->patchHere(jz);
  SLoop l = fs_->loops.back();
  fs_->loops.pop_back();
  for (int b : l.breaks) fs_->patchHere(b);
  for (int c2 : l.continues) fs_->patchJump(c2, start);
}

void CCompiler::doWhileStatement() {
  next();
  int start = fs_->markTarget();
  fs_->loops.push_back({{}, {}, fs_->trapDepth, false});
  int saved;
  fs_->beginScope(saved);
  statement();
  fs_->endScope(saved);
  if (tok() == ';') next();
  expect(TK_WHILE);
  int condPc = fs_->pc();
  SLoop l = fs_->loops.back();
  fs_->loops.pop_back();
  // continue lands in front of the condition, not at start, so the test still decides whether the
  // body runs again.
  for (int c2 : l.continues) fs_->patchHere(c2);
  expect('(');
  SExp c = commaExpr();
  int r = toReg(c);
  expect(')');
  fs_->popTarget();
  (void)condPc;
  int j = fs_->emit(OP_JNZ, r);
  fs_->patchJump(j, start);
  for (int b : l.breaks) fs_->patchHere(b);
}

void CCompiler::forStatement() {
  next();
  expect('(');
  int saved;
  fs_->beginScope(saved);
  if (tok() == TK_LOCAL) {
    localStatement();
  } else if (tok() != ';') {
    SExp e = commaExpr();
    discard(e);
  }
  expect(';');
  int start = fs_->markTarget();
  int jz = -1;
  if (tok() != ';') {
    SExp c = commaExpr();
    int r = toReg(c);
    fs_->popTarget();
    jz = jumpIfFalse(r);
  }
  expect(';');
  int stepPc = fs_->pc();
  if (tok() != ')') {
    SExp e = commaExpr();
    discard(e);
  }
  expect(')');
  // The step is written before the body but runs after it, so its code is cut out here and
  // appended later. The order becomes init, test, body, step, jump to test.
  std::vector<SInstr> step = fs_->cutCode(stepPc);
  fs_->loops.push_back({{}, {}, fs_->trapDepth, false});
  int inner;
  fs_->beginScope(inner);
  statement();
  fs_->endScope(inner);
  SLoop l = fs_->loops.back();
  fs_->loops.pop_back();
  // Patched before the step is appended, so continue still advances the loop.
  for (int c2 : l.continues) fs_->patchHere(c2);
  fs_->appendCode(step);
  int back = fs_->emit(OP_JMP);
  fs_->patchJump(back, start);
  if (jz >= 0) fs_->patchHere(jz);
  for (int b : l.breaks) fs_->patchHere(b);
  fs_->endScope(saved);
}

void CCompiler::foreachStatement() {
  next();
  expect('(');
  SValue first = identifier();
  SValue keyName, valName;
  if (tok() == ',') {
    next();
    keyName = first;
    valName = identifier();
  } else {
    valName = first;
  }
  expect(TK_IN);
  int saved;
  fs_->beginScope(saved);
  // Compiled before the loop names become locals, so in `foreach (x in x)` the container is the
  // outer x.
  SExp c = commaExpr();
  toTemp(c);
  expect(')');
  // Popping the temporary and pushing a local claims the same register, so the container needs no
  // move. Iterator, key and value follow at base + 1 to base + 3; OP_FOREACH is given just base
  // and relies on that layout.
  fs_->popTarget();
  int base = fs_->pushLocal(str("@container"));
  fs_->pushLocal(str("@iterator"));
  fs_->pushLocal(keyName.type == OT_NULL ? str("@key") : keyName);
  fs_->pushLocal(valName);
  fs_->emit(OP_LOADNULLS, base + 1, 3);
  int start = fs_->markTarget();
  int jexit = fs_->emit(OP_FOREACH, base, 0);
  fs_->loops.push_back({{}, {}, fs_->trapDepth, false});
  int inner;
  fs_->beginScope(inner);
  statement();
  fs_->endScope(inner);
  SLoop l = fs_->loops.back();
  fs_->loops.pop_back();
  int back = fs_->emit(OP_JMP);
  fs_->patchJump(back, start);
  fs_->patchHere(jexit);
  for (int b : l.breaks) fs_->patchHere(b);
  for (int c2 : l.continues) fs_->patchJump(c2, start);
  fs_->endScope(saved);
}

// Tests run in source order against a hidden local holding the subject. After the body of case 1,
// the jump in fall skips the test of case 2 and enters its body, while jz of case 1 leads to that
// test. A `default` has to come last, because '}' is expected straight after its statements.
void CCompiler::switchStatement() {
  next();
  expect('(');
  int outer;
  fs_->beginScope(outer);
  SExp e = commaExpr();
  toTemp(e);
  fs_->popTarget();
  int v = fs_->pushLocal(str("@switch"));
  expect(')');
  expect('{');
  fs_->loops.push_back({{}, {}, fs_->trapDepth, true});
  int fall = -1;
  while (tok() == TK_CASE) {
    next();
    SExp ce = expression();
    int rc = toReg(ce);
    expect(':');
    fs_->popTarget();
    int t = fs_->pushTarget();
    fs_->emit(OP_EQ, t, v, rc);
    fs_->popTarget();
    int jz = jumpIfFalse(t);
    if (fall >= 0) fs_->patchHere(fall);
    int saved;
    fs_->beginScope(saved);
    statements(true);
    fs_->endScope(saved);
    fall = fs_->emit(OP_JMP);
    fs_->patchHere(jz);
  }
  if (tok() == TK_DEFAULT) {
    next();
    expect(':');
    if (fall >= 0) fs_->patchHere(fall);
    fall = -1;
    int saved;
    fs_->beginScope(saved);
    statements(true);
    fs_->endScope(saved);
  }
  expect('}');
  if (fall >= 0) fs_->patchHere(fall);
  SLoop l = fs_->loops.back();
  fs_->loops.pop_back();
  for (int b : l.breaks) fs_->patchHere(b);
  fs_->endScope(outer);
}

void CCompiler::localStatement() {
  next();
  for (;;) {
    SValue name = identifier();
    if (tok() == '=') {
      next();
      // The name is declared after its initializer is compiled, so `local x = x` reads an outer x.
      // toTemp() gives the value a register of its own, which pushLocal() then takes over;
      // otherwise `local b = a` would share the register of a.
      SExp e = expression();
      toTemp(e);
      fs_->popTarget();
      fs_->pushLocal(name);
    } else {
      int r = fs_->pushLocal(name);
      fs_->emit(OP_LOADNULLS, r, 1);
    }
    if (tok() != ',') break;
    next();
  }
}

void CCompiler::returnStatement(bool isYield) {
  next();
  if (isYield) fs_->generator = true;
  bool hasValue = !(tok() == ';' || tok() == '}' || tok() == TK_EOF || lex_.newlineBefore ||
                    tok() == TK_CASE || tok() == TK_DEFAULT);
  if (!hasValue) {
    fs_->emit(isYield ? OP_YIELD : OP_RETURN, kNoReg);
    return;
  }
  SExp e = commaExpr();
  int r = toReg(e);
  // A tail call needs the call to be the last instruction emitted and no try block open, since a
  // handler needs this frame to stay. If toReg() had to move the result, callPc is no longer pc -
  // 1 and the plain call remains.
  if (!isYield && e.callPc >= 0 && e.callPc == fs_->pc() - 1 && fs_->trapDepth == 0)
    fs_->at(e.callPc).op = OP_TAILCALL;
  fs_->emit(isYield ? OP_YIELD : OP_RETURN, 1, r);
  fs_->popTarget();
}

void CCompiler::breakContinue(bool isBreak) {
  next();
  SLoop* l = nullptr;
  for (size_t i = fs_->loops.size(); i-- > 0;) {
    if (isBreak || !fs_->loops[i].isSwitch) {
      l = &fs_->loops[i];
      break;
    }
  }
  if (!l) error(isBreak ? "'break' has to be in a loop block" : "'continue' has to be in a loop block");
  // Leaving the loop must drop the traps opened inside it: with the loop at depth 1 and the break
  // at depth 3, two are popped and the outer one stays.
  if (fs_->trapDepth > l->trapDepth) fs_->emit(OP_POPTRAP, 0, fs_->trapDepth - l->trapDepth);
  int j = fs_->emit(OP_JMP);
  if (isBreak) l->breaks.push_back(j);
  else l->continues.push_back(j);
}

void CCompiler::functionStatement() {
  next();
  SValue key = identifier();
  SExp obj;
  if (tok() == TK_DOUBLE_COLON) {
    obj = identifierExp(key);
    while (tok() == TK_DOUBLE_COLON) {
      next();
      if (tok() == TK_CONSTRUCTOR) {
        key = ss_->constructorName;
        next();
      } else {
        key = identifier();
      }
      if (tok() == TK_DOUBLE_COLON) {
        int r = toReg(obj);
        obj = SExp{EK_OBJECTK, r, fs_->literal(key)};
      }
    }
    toReg(obj);
  } else {
    fs_->pushTarget(0);
    obj = SExp{EK_EXPR, 0};
  }
  int o = fs_->topTarget();
  int k = fs_->pushTarget();
  fs_->emit(OP_LOAD, k, fs_->literal(key));
  int v = createFunction(key);
  fs_->emit(OP_NEWSLOT, kNoReg, o, k, v);
  fs_->popTarget();
  fs_->popTarget();
  fs_->popTarget();
}

void CCompiler::classStatement() {
  next();
  SValue key = identifier();
  SExp obj;
  if (tok() == '.') {
    obj = identifierExp(key);
    while (tok() == '.') {
      next();
      key = identifier();
      if (tok() == '.') {
        int r = toReg(obj);
        obj = SExp{EK_OBJECTK, r, fs_->literal(key)};
      }
    }
    toReg(obj);
  } else {
    fs_->pushTarget(0);
    obj = SExp{EK_EXPR, 0};
  }
  int o = fs_->topTarget();
  int k = fs_->pushTarget();
  fs_->emit(OP_LOAD, k, fs_->literal(key));
  int c = classExpr();
  fs_->emit(OP_NEWSLOT, kNoReg, o, k, c);
  fs_->popTarget();
  fs_->popTarget();
  fs_->popTarget();
}

void CCompiler::tryStatement() {
  next();
  // The trap names the register that receives the thrown value. Once the try scope has ended, the
  // catch variable is the next local pushed and must get this same register, which the check below
  // confirms.
  int catchReg = fs_->stackSize();
  int trap = fs_->emit(OP_TRAP, catchReg, 0);
  ++fs_->trapDepth;
  int saved;
  fs_->beginScope(saved);
  statement();
  fs_->endScope(saved);
  --fs_->trapDepth;
  if (tok() == ';') next();
  fs_->emit(OP_POPTRAP, 0, 1);
  int jmp = fs_->emit(OP_JMP);
  fs_->patchHere(trap);
  expect(TK_CATCH);
  expect('(');
  SValue name = identifier();
  expect(')');
  fs_->beginScope(saved);
  int r = fs_->pushLocal(name);
  if (r != catchReg) error("internal error: catch register");
  statement();
  fs_->endScope(saved);
  fs_->patchHere(jmp);
}

void CCompiler::constStatement() {
  next();
  SValue name = identifier();
  expect('=');
  SValue v = constValue();
  // Constants emit no bytecode. They go into the shared state's table during compilation, and stay
  // there even if a later statement fails.
  ss_->consts.tab->newSlot(name, v);
}

void CCompiler::enumStatement() {
  next();
  SValue name = identifier();
  expect('{');
  SValue table(OT_TABLE, new CTable(ss_));
  SQInteger counter = 0;
  while (tok() != '}') {
    if (tok() == TK_EOF) error("expected '}'");
    SValue key = identifier();
    SValue v;
    if (tok() == '=') {
      next();
      v = constValue();
    } else {
      // The counter advances just for members without an explicit value: `enum E { a, b = 10, c }`
      // gives 0, 10 and 1.
      v = SValue(counter++);
    }
    table.tab->newSlot(key, v);
    if (tok() == ',') next();
  }
  next();
  ss_->consts.tab->newSlot(name, table);
}

bool compileSource(CSharedState* ss, const char* src, size_t len, const char* sourceName,
                   SValue& out, SCompileError& err) {
  try {
    CLexer lex(src, len);
    CCompiler c(ss, lex, sourceName);
    // out is assigned after compileMain() returns, so a failed compile leaves it as it was.
    // Exceptions of other types pass through to the caller.
    out = c.compileMain();
    return true;
  } catch (const SCompileError& e) {
    err = e;
    return false;
  }
}

}  // namespace sq
