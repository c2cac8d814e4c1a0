// sqclosure.h — compiled functions (prototypes), script closures, native closures, generators.
#pragma once

#include <string>

#include "sqopcodes.h"
#include "sqstring.h"

namespace sq {

struct SLocalVarInfo {
  SValue name;
  uint32_t pos = 0;
  uint32_t startPc = 0;
  uint32_t endPc = 0;
};

struct SLineInfo {
  uint32_t pc;
  int32_t line;
};

// A compiled function: code, constants, nested prototypes and debug information.
struct CFuncProto : CRef {
  std::vector<SInstr> code;
  std::vector<SValue> literals;
  std::vector<SValue> functions;  // nested prototypes
  std::vector<SLocalVarInfo> localVars;
  std::vector<SLineInfo> lineInfos;
  std::vector<SValue> parameters;  // names, "this" first
  std::vector<SValue> freeVarNames;
  SValue name;
  SValue sourceName;
  uint32_t nDefaultParams = 0;
  uint32_t stackSize = 0;
  bool varParams = false;
  bool generator = false;
  uint32_t nParams() const { return (uint32_t)parameters.size(); }  // including "this"
  int32_t lineAt(uint32_t pc) const;
};

struct CClosure : CCollectable {
  SValue proto;                    // CFuncProto
  std::vector<SValue> freeVars;    // copies taken when the closure was made
  std::vector<SValue> defaultParams;
  SValue env;                      // bound environment (weak reference), null when unbound
  CClosure(CSharedState* ss, CFuncProto* p) : CCollectable(ss), proto(OT_FUNCPROTO, p) {}
  CFuncProto* fn() const { return proto.proto; }
  void traverse(CGcVisitor& v) override;
  void finalize() override;
  CClosure* clone() const;
};

struct CNativeClosure : CCollectable {
  SQFUNCTION fn;
  std::vector<SValue> freeVars;
  std::vector<uint32_t> typeCheck;  // one mask of raw-type bits per parameter
  SQInteger nParamsCheck = 0;
  SValue name;
  SValue env;
  CNativeClosure(CSharedState* ss, SQFUNCTION f) : CCollectable(ss), fn(f) {}
  void traverse(CGcVisitor& v) override;
  void finalize() override;
  CNativeClosure* clone() const;
};

enum class EGenState { Suspended, Running, Dead };

// A suspended generator frame: the frame's registers and the position to resume at.
struct CGenerator : CCollectable {
  SValue closure;
  std::vector<SValue> stack;
  uint32_t ip = 0;
  std::vector<SValue> vargs;
  struct STrap {
    uint32_t stackBase;  // relative to the frame
    uint32_t ip;
    uint32_t target;
  };
  std::vector<STrap> traps;
  EGenState state = EGenState::Suspended;
  CGenerator(CSharedState* ss, const SValue& clo) : CCollectable(ss), closure(clo) {}
  void traverse(CGcVisitor& v) override;
  void finalize() override;
};

}  // namespace sq
