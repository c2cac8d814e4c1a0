// sqgc.cpp — the cycle collector. Trial deletion: references from tracked objects to tracked
// objects are subtracted from each count; whatever keeps a count is referenced from outside (the
// host, the shared state, native code) and is live, with everything it reaches. The rest is
// garbage held only by cycles: its references are dropped and reference counting frees it.
#include "sqstate.h"

namespace sq {

namespace {

struct CDecVisitor : CGcVisitor {
  using CGcVisitor::visit;
  void visit(CCollectable* c) override { --c->gcRefs; }
};

struct CMarkVisitor : CGcVisitor {
  using CGcVisitor::visit;
  std::vector<CCollectable*> work;
  void visit(CCollectable* c) override {
    if (!c->gcMark) {
      c->gcMark = true;
      work.push_back(c);
    }
  }
};

}  // namespace

SQInteger CSharedState::collect() {
  if (collecting) return 0;
  collecting = true;
  for (CCollectable* c = gcHead; c; c = c->gcNext) {
    c->gcRefs = c->refs;
    c->gcMark = false;
  }
  CDecVisitor dec;
  for (CCollectable* c = gcHead; c; c = c->gcNext) c->traverse(dec);
  CMarkVisitor mark;
  for (CCollectable* c = gcHead; c; c = c->gcNext) {
    if (c->gcRefs > 0 && !c->gcMark) {
      mark.visit(c);
      while (!mark.work.empty()) {
        CCollectable* x = mark.work.back();
        mark.work.pop_back();
        x->traverse(mark);
      }
    }
  }
  std::vector<CCollectable*> garbage;
  for (CCollectable* c = gcHead; c; c = c->gcNext)
    if (!c->gcMark) garbage.push_back(c);
  for (CCollectable* c : garbage) incRef(c);
  for (CCollectable* c : garbage) c->finalize();
  for (CCollectable* c : garbage) decRef(c);
  collecting = false;
  return (SQInteger)garbage.size();
}

}  // namespace sq
