// sqfuncstate.cpp — register allocation and code emission for one function.
#include "sqfuncstate.h"

#include "sqstate.h"

namespace sq {

// Hands out registers and collects instructions while one function is compiled, then moves the
// result into a CFuncProto. Locals sit in the low registers and temporaries stack above them, so
// ending a scope just resets stackSize_, while maxStack_ keeps the peak. Instructions are known by
// index, so a jump can be emitted first and patched later. build() comes last because it swaps the
// vectors out.
CFuncState::CFuncState(CSharedState* s, CFuncState* p, CLexer& l) : ss(s), parent(p), lex(l) {}

int CFuncState::allocTemp() {
  int r = stackSize_++;
  if (stackSize_ > 250) lex.error("too many locals or temporaries in one function");
  if (stackSize_ > maxStack_) maxStack_ = stackSize_;
  return r;
}

int CFuncState::pushTarget(int reg) {
  if (reg < 0) reg = allocTemp();
  targets_.push_back(reg);
  return reg;
}

int CFuncState::popTarget() {
  int r = targets_.back();
  targets_.pop_back();
  // Only a temporary gives its register back; a local keeps its own until endScope. With two
  // locals, popping target 2 frees it, popping target 1 does not.
  if (r >= nLocals()) --stackSize_;
  return r;
}

int CFuncState::pushLocal(const SValue& n) {
  // A local's register equals its index in locals_, which holds only while no temporary is live.
  if (stackSize_ != nLocals()) lex.error("internal error: local above a temporary");
  int r = allocTemp();
  locals_.push_back({n, pc()});
  return r;
}

int CFuncState::findLocal(const SValue& n) const {
  // Newest first, so an inner local hides an outer one of the same name.
  for (int i = nLocals() - 1; i >= 0; --i)
    if (locals_[(size_t)i].name.type == OT_STRING && locals_[(size_t)i].name.str == n.str) return i;
  return -1;
}

int CFuncState::findFreeVar(const SValue& n) const {
  for (size_t i = 0; i < freeVars_.size(); ++i)
    if (freeVars_[i].str == n.str) return (int)i;
  return -1;
}

void CFuncState::endScope(int savedLocals) {
  while (nLocals() > savedLocals) {
    SLocalSlot& s = locals_.back();
    SLocalVarInfo info;
    info.name = s.name;
    info.pos = (uint32_t)(nLocals() - 1);
    info.startPc = (uint32_t)s.startPc;
    info.endPc = (uint32_t)pc();
    localInfos_.push_back(info);
    locals_.pop_back();
  }
  stackSize_ = nLocals();
}

int CFuncState::emit(uint8_t op, int a0, int32_t a1, int a2, int a3) {
  int line = lex.prevLine;
  if (op != OP_LINE && (lines_.empty() || lines_.back().line != line))
    lines_.push_back({(uint32_t)code_.size(), line});
  code_.push_back({op, (uint8_t)a0, (uint8_t)a2, (uint8_t)a3, a1});
  return (int)code_.size() - 1;
}

void CFuncState::patchJump(int jpc, int target) {
  // Offsets count from the instruction after the jump: from 10 to 15 stores 4.
  code_[(size_t)jpc].a1 = target - (jpc + 1);
  if (target == pc()) lastTarget_ = target;
}

std::vector<SInstr> CFuncState::cutCode(int from) {
  std::vector<SInstr> c(code_.begin() + from, code_.end());
  code_.resize((size_t)from);
  while (!lines_.empty() && lines_.back().pc >= (uint32_t)from) lines_.pop_back();
  return c;
}

void CFuncState::appendCode(const std::vector<SInstr>& c) {
  if (c.empty()) return;
  // The piece carries no line entries of its own, so all of it gets the current token's line.
  lines_.push_back({(uint32_t)code_.size(), lex.tokenLine});
  code_.insert(code_.end(), c.begin(), c.end());
}

int CFuncState::literal(const SValue& v) {
  // The type is part of the key, so integer 0 and false, equal in raw, get separate slots.
  auto key = std::make_pair((uint32_t)v.type, v.raw);
  auto it = literalMap_.find(key);
  if (it != literalMap_.end()) return it->second;
  literals_.push_back(v);
  int idx = (int)literals_.size() - 1;
  literalMap_[key] = idx;
  return idx;
}

int CFuncState::addFunction(const SValue& proto) {
  functions_.push_back(proto);
  return (int)functions_.size() - 1;
}

CFuncProto* CFuncState::build() {
  // Locals still open get their debug records here, before localInfos_ is swapped out.
  endScope(0);
  CFuncProto* f = new CFuncProto();
  f->code.swap(code_);
  f->literals.swap(literals_);
  f->functions.swap(functions_);
  f->localVars.swap(localInfos_);
  f->lineInfos.swap(lines_);
  f->parameters = params;
  f->freeVarNames = freeVars_;
  f->name = name;
  f->sourceName = sourceName;
  f->nDefaultParams = nDefaults;
  f->stackSize = (uint32_t)maxStack_ + 1;
  f->varParams = varParams;
  f->generator = generator;
  return f;
}

}  // namespace sq
