// sqstate.cpp — shared state set-up and the list of collectable objects.
#include "sqstate.h"

namespace sq {

static const char* const kMetaNames[MT_LAST] = {
    "_add", "_sub", "_mul", "_div", "_modulo", "_unm", "_typeof", "_cmp", "_call", "_cloned",
    "_newslot", "_delslot", "_tostring", "_nexti", "_inherited", "_newmember", "_get", "_set"};

CSharedState::CSharedState() {
  for (int i = 0; i < MT_LAST; ++i) metaNames[i] = str(kMetaNames[i]);
  constructorName = str("constructor");
}

void CSharedState::init(CVM* mainVm_) {
  mainVm = mainVm_;
  root = SValue(OT_TABLE, new CTable(this));
  consts = SValue(OT_TABLE, new CTable(this));
  registry = SValue(OT_TABLE, new CTable(this));
  registerDelegates(this);
  registerBaseLib(mainVm);
}

void CSharedState::shutdown() {
  root.setNull();
  consts.setNull();
  registry.setNull();
  for (SValue& d : delegates) d.setNull();
  errorHandler.setNull();
  debugHook.setNull();
  // Break every remaining cycle, then let reference counting free the objects.
  std::vector<CCollectable*> all;
  for (CCollectable* c = gcHead; c; c = c->gcNext) all.push_back(c);
  for (CCollectable* c : all) incRef(c);
  for (CCollectable* c : all) c->finalize();
  for (CCollectable* c : all) decRef(c);
}

CSharedState::~CSharedState() {
  for (SValue& m : metaNames) m.setNull();
  constructorName.setNull();
  // Objects the host never released stay allocated but detached from this state.
  for (CCollectable* c = gcHead; c;) {
    CCollectable* n = c->gcNext;
    c->gcNext = c->gcPrev = nullptr;
    c = n;
  }
  gcHead = nullptr;
}

void CSharedState::link(CCollectable* c) {
  c->gcPrev = nullptr;
  c->gcNext = gcHead;
  if (gcHead) gcHead->gcPrev = c;
  gcHead = c;
}

void CSharedState::unlink(CCollectable* c) {
  if (c->gcPrev) c->gcPrev->gcNext = c->gcNext;
  else if (gcHead == c) gcHead = c->gcNext;
  if (c->gcNext) c->gcNext->gcPrev = c->gcPrev;
  c->gcNext = c->gcPrev = nullptr;
}

}  // namespace sq
