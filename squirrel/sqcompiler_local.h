// sqcompiler_local.h — the compiler's private state, shared by the expression and statement
// halves. An expression leaves its value on the function's target stack in one of the forms
// of EExpKind, so that assignments can still reach the place the value came from.
#pragma once

#include "sqcompiler.h"
#include "sqstate.h"

namespace sq {

enum EExpKind {
  EK_EXPR,     // value in the top target register
  EK_LOCAL,    // the top target is a local variable's register
  EK_FREEVAR,  // copy of a free variable in the top target
  EK_OBJECT,   // object and key registers are the two top targets
  EK_OBJECTK,  // object register on top, key is literal klit
  EK_GLOBAL    // nothing pushed: name klit read through this / root
};

struct SExp {
  EExpKind kind = EK_EXPR;
  int reg = -1;
  int klit = -1;
  int callPc = -1;  // pc of the call instruction when the expression is a call
  bool parent = false;  // EK_OBJECTK of the `parent` pseudo-slot: read as the delegate
};

class CCompiler {
 public:
  CCompiler(CSharedState* ss, CLexer& lex, const char* sourceName);
  SValue compileMain();

 private:
  friend struct SDepthGuard;
  CSharedState* ss_;
  CLexer& lex_;
  CFuncState* fs_ = nullptr;
  SValue source_;
  int depth_ = 0;

  // tokens
  int tok() const { return lex_.token; }
  void next() { lex_.lex(); }
  void expect(int t);
  SValue identifier();
  SValue str(const std::string& s) { return ss_->str(s); }
  [[noreturn]] void error(const std::string& msg) { lex_.error(msg); }
  void enter();
  void leave() { --depth_; }

  // expressions (sqcompexpr.cpp)
  SExp commaExpr();
  SExp expression();
  SExp assign(SExp e, int op);
  SExp logicalOr();
  SExp logicalAnd();
  SExp inExpr();
  SExp bitOr();
  SExp bitXor();
  SExp bitAnd();
  SExp equality();
  SExp relational();
  SExp shift();
  SExp additive();
  SExp multiplicative();
  SExp prefixed();
  SExp postfix();
  SExp factor();
  SExp identifierExp(const SValue& name);
  SExp binary(SExp& l, uint8_t op, SExp (CCompiler::*next)(), int a3 = 0);
  SExp call(SExp e);
  SExp incDec(SExp e, int delta, bool post);
  int toReg(SExp& e);
  int toTemp(SExp& e);
  void discard(SExp& e);
  void keyToReg(SExp& e);
  void loadConst(int reg, const SValue& v);
  bool retarget(int from, int to);
  int jumpIfFalse(int reg);
  int tableSlots(int treg, int terminator);  // returns the number of slots
  int createFunction(const SValue& name);
  int classExpr();
  SValue constValue();

  // statements (sqcompiler.cpp)
  void statement();
  void statements(bool inSwitch);
  void endOfStatement();
  void ifStatement();
  void whileStatement();
  void doWhileStatement();
  void forStatement();
  void foreachStatement();
  void switchStatement();
  void localStatement();
  void returnStatement(bool isYield);
  void breakContinue(bool isBreak);
  void functionStatement();
  void classStatement();
  void tryStatement();
  void constStatement();
  void enumStatement();
  void block();
};

}  // namespace sq
