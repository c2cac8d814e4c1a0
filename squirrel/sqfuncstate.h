// sqfuncstate.h — the state of one function while it is compiled: registers (locals at the
// bottom, expression temporaries above), the target stack, literals, code, scopes and loops.
#pragma once

#include <map>
#include <string>

#include "sqclosure.h"
#include "sqlexer.h"

namespace sq {

// Declares the compile state of one function, linked to another through parent. Register numbers
// double as indexes into locals_, and the target stack records registers chosen for results.
// Callers pair pushTarget with popTarget and beginScope with endScope, emit code in between, and
// take the finished prototype from build() at the end.
struct SLoop {
  std::vector<int> breaks;
  std::vector<int> continues;
  int trapDepth;
  bool isSwitch;
};

class CFuncState {
 public:
  CFuncState(CSharedState* ss, CFuncState* parent, CLexer& lex);
  CSharedState* ss;
  CFuncState* parent;
  CLexer& lex;

  // registers
  int nLocals() const { return (int)locals_.size(); }
  int stackSize() const { return stackSize_; }
  int pushTarget(int reg = -1);
  int popTarget();
  int topTarget() const { return targets_.back(); }
  // targetAt(0) is the same register as topTarget(); the stack must hold more than fromTop
  // entries.
  int targetAt(int fromTop) const { return targets_[targets_.size() - 1 - (size_t)fromTop]; }
  int allocTemp();
  bool isLocal(int reg) const { return reg < nLocals(); }
  int pushLocal(const SValue& name);  // new local in the next free register
  int findLocal(const SValue& name) const;
  int findFreeVar(const SValue& name) const;
  void addFreeVar(const SValue& name) { freeVars_.push_back(name); }
  // The count saved here goes to endScope, which drops the locals added since.
  void beginScope(int& savedLocals) const { savedLocals = nLocals(); }
  void endScope(int savedLocals);

  // code
  int emit(uint8_t op, int a0 = 0, int32_t a1 = 0, int a2 = 0, int a3 = 0);
  int pc() const { return (int)code_.size(); }
  // The reference may dangle once code_ grows, so don't hold it across emit or appendCode.
  SInstr& at(int pc) { return code_[(size_t)pc]; }
  SInstr* last() { return code_.empty() ? nullptr : &code_.back(); }
  void patchJump(int jpc, int target);  // target pc for the jump instruction at jpc
  void patchHere(int jpc) { patchJump(jpc, pc()); }
  int markTarget() { lastTarget_ = pc(); return lastTarget_; }
  bool isJumpTarget(int p) const { return lastTarget_ == p; }
  std::vector<SInstr> cutCode(int from);
  void appendCode(const std::vector<SInstr>& c);
  int literal(const SValue& v);
  int addFunction(const SValue& proto);

  // function description
  std::vector<SValue> params;
  uint32_t nDefaults = 0;
  bool varParams = false;
  bool generator = false;
  SValue name;
  SValue sourceName;
  std::vector<SLoop> loops;
  int trapDepth = 0;
  CFuncProto* build();

 private:
  struct SLocalSlot {
    SValue name;
    int startPc;
  };
  std::vector<SLocalSlot> locals_;
  std::vector<SLocalVarInfo> localInfos_;
  std::vector<int> targets_;
  std::vector<SValue> freeVars_;
  std::vector<SInstr> code_;
  std::vector<SLineInfo> lines_;
  std::vector<SValue> literals_;
  // Maps type and raw payload to the index in literals_, so a repeated constant reuses its slot.
  std::map<std::pair<uint32_t, uint64_t>, int> literalMap_;
  std::vector<SValue> functions_;
  int stackSize_ = 0;
  // Peak of stackSize_, never lowered; build() derives the frame size from it.
  int maxStack_ = 0;
  // Starts at -1, which matches no pc.
  int lastTarget_ = -1;
};

}  // namespace sq
