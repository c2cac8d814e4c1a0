// sqclosure.cpp — prototypes, closures, native closures and generators.
#include "sqclosure.h"

namespace sq {

// Maps code positions to source lines and manages what function objects hold. Traverse shows the
// collector the captured values, default parameters and generator registers. Finalize moves them
// into locals, so they are released only after the object is empty. Clones copy these values but
// share the underlying function.
int32_t CFuncProto::lineAt(uint32_t pc) const {
  // With entries at pc 0, 4 and 9, pc 6 gives the second entry's line; an empty table gives 0.
  int32_t line = lineInfos.empty() ? 0 : lineInfos[0].line;
  size_t lo = 0, hi = lineInfos.size();
  while (lo < hi) {  // last entry whose pc <= the given pc
    size_t mid = (lo + hi) / 2;
    if (lineInfos[mid].pc <= pc) {
      line = lineInfos[mid].line;
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return line;
}

// Neither proto, which is not a CCollectable, nor the weak env is visited.
void CClosure::traverse(CGcVisitor& v) {
  for (const SValue& e : freeVars) v.visit(e);
  for (const SValue& e : defaultParams) v.visit(e);
}

void CClosure::finalize() {
  std::vector<SValue> a, b;
  a.swap(freeVars);
  b.swap(defaultParams);
  env.setNull();
}

CClosure* CClosure::clone() const {
  CClosure* c = new CClosure(ss, fn());
  c->freeVars = freeVars;
  c->defaultParams = defaultParams;
  c->env = env;
  return c;
}

void CNativeClosure::traverse(CGcVisitor& v) {
  for (const SValue& e : freeVars) v.visit(e);
}

void CNativeClosure::finalize() {
  std::vector<SValue> a;
  a.swap(freeVars);
  env.setNull();
}

CNativeClosure* CNativeClosure::clone() const {
  CNativeClosure* c = new CNativeClosure(ss, fn);
  c->freeVars = freeVars;
  c->typeCheck = typeCheck;
  c->nParamsCheck = nParamsCheck;
  c->name = name;
  c->env = env;
  return c;
}

void CGenerator::traverse(CGcVisitor& v) {
  v.visit(closure);
  for (const SValue& e : stack) v.visit(e);
  for (const SValue& e : vargs) v.visit(e);
}

void CGenerator::finalize() {
  std::vector<SValue> a, b;
  a.swap(stack);
  b.swap(vargs);
  closure.setNull();
  // Its registers are gone, so it must not be resumed.
  state = EGenState::Dead;
}

}  // namespace sq
