// sqbcwriter.cpp — writes a script closure as a compiled stream (format in sqbytecode.h) and the
// host call sq_writeclosure. The whole stream is built in memory first, so a closure that cannot
// be written leaves the output untouched.
#include "sqbytecode.h"
#include "sqvm.h"

namespace sq {

namespace {

// Thrown from any depth of writeFunc and caught in writeBytecode, which empties the output, so the
// caller gets no half-built stream.
struct SWriteError {
  std::string msg;
};

// Appends to a vector the caller owns. Since b_ is a reference, writeBytecode can patch the same
// bytes through `out`.
class CWriter {
 public:
  explicit CWriter(std::vector<uint8_t>& out) : b_(out) {}

  void u8(uint8_t v) { b_.push_back(v); }
  void u16(uint16_t v) {
    u8((uint8_t)v);
    u8((uint8_t)(v >> 8));
  }
  void u32(uint32_t v) {
    // Low byte first on any host, as CReader::u32 expects: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i) u8((uint8_t)(v >> (8 * i)));
  }
  void i32(int32_t v) { u32((uint32_t)v); }
  void bytes(const void* p, size_t n) {
    const uint8_t* c = static_cast<const uint8_t*>(p);
    b_.insert(b_.end(), c, c + n);
  }
  void tag(const char* t) { bytes(t, 4); }
  void count(size_t n) {
    // Counts have 32 bits in the stream, so a larger size is refused before the cast could cut it
    // down.
    if (n > 0xFFFFFFFFu) throw SWriteError{"too many entries in one function"};
    u32((uint32_t)n);
  }
  void string(const CString* s) {
    u32(s->len);
    bytes(s->data(), s->len);
  }
  void value(const SValue& v, const char* what) {
    switch (v.type) {
      case OT_NULL: u8(0); break;
      case OT_INTEGER:
        u8(1);
        i32(v.i);
        break;
      case OT_FLOAT: {
        uint32_t bits;
        std::memcpy(&bits, &v.f, 4);
        u8(2);
        u32(bits);
        break;
      }
      case OT_BOOL:
        u8(3);
        u8(v.i ? 1 : 0);
        break;
      case OT_STRING:
        u8(4);
        string(v.str);
        break;
      default:
        // Other types have no tag in the format. `what` names the role of the value, so the
        // message tells a literal from a default parameter value.
        throw SWriteError{std::string("cannot serialize ") + what + " of type '" + typeName(v) + "'"};
    }
  }
  // Starts a chunk; returns the position of its size field for endChunk.
  size_t beginChunk(const char* t) {
    tag(t);
    size_t at = b_.size();
    // Holds the place of the size, unknown until the body is written. A position is returned, not
    // a pointer, because the vector may move its storage as it grows.
    u32(0);
    return at;
  }
  void endChunk(size_t at) {
    // The 4 bytes of the size field do not count. A chunk begun at offset 16 has its size field at
    // 20; with 10 bytes of body the vector ends at 34, and 34 - 20 - 4 gives 10.
    size_t n = b_.size() - at - 4;
    if (n > kMaxBytecodeSize) throw SWriteError{"the compiled script is too large"};
    for (int i = 0; i < 4; ++i) b_[at + (size_t)i] = (uint8_t)(n >> (8 * i));
  }
  size_t size() const { return b_.size(); }

 private:
  std::vector<uint8_t>& b_;
};

void writeNames(CWriter& w, const char* tag, const std::vector<SValue>& names, const char* what) {
  size_t c = w.beginChunk(tag);
  w.count(names.size());
  for (const SValue& n : names) {
    if (n.type != OT_STRING) throw SWriteError{std::string(what) + " is not a string"};
    w.string(n.str);
  }
  w.endChunk(c);
}

void writeFunc(CWriter& w, const CFuncProto& p, int depth) {
  // Same limit as in readFunc, so a nesting that the reader would refuse is not written.
  if (depth > kMaxBytecodeNesting) throw SWriteError{"functions nested too deeply"};
  size_t func = w.beginChunk("FUNC");

  size_t c = w.beginChunk("INFO");
  w.value(p.sourceName, "a source name");
  w.value(p.name, "a function name");
  w.u32(p.stackSize);
  w.u32(p.nDefaultParams);
  // These bits must agree with the ones readFunc tests; a generator with variable parameters gives
  // 3.
  w.u8((uint8_t)((p.varParams ? 1 : 0) | (p.generator ? 2 : 0)));
  w.endChunk(c);

  writeNames(w, "PARM", p.parameters, "a parameter name");
  writeNames(w, "FREE", p.freeVarNames, "a free variable name");

  c = w.beginChunk("LITS");
  w.count(p.literals.size());
  for (const SValue& v : p.literals) w.value(v, "a literal");
  w.endChunk(c);

  c = w.beginChunk("CODE");
  w.count(p.code.size());
  for (const SInstr& i : p.code) {
    w.u8(i.op);
    w.u8(i.a0);
    w.u8(i.a2);
    w.u8(i.a3);
    w.i32(i.a1);
  }
  w.endChunk(c);

  c = w.beginChunk("LOCL");
  w.count(p.localVars.size());
  for (const SLocalVarInfo& l : p.localVars) {
    if (l.name.type != OT_STRING) throw SWriteError{"a local variable name is not a string"};
    w.string(l.name.str);
    w.u32(l.pos);
    w.u32(l.startPc);
    w.u32(l.endPc);
  }
  w.endChunk(c);

  c = w.beginChunk("LINE");
  w.count(p.lineInfos.size());
  for (const SLineInfo& l : p.lineInfos) {
    w.u32(l.pc);
    w.i32(l.line);
  }
  w.endChunk(c);

  c = w.beginChunk("FUNS");
  w.count(p.functions.size());
  // Each nested FUNC is closed by its own call before FUNS is closed here, so the sizes of FUNS
  // and of the enclosing FUNC include it whole.
  for (const SValue& f : p.functions) writeFunc(w, *f.proto, depth + 1);
  w.endChunk(c);

  w.endChunk(func);
}

}  // namespace

bool writeBytecode(const CClosure* c, std::vector<uint8_t>& out, std::string& err) {
  out.clear();
  // The stream holds the names of free variables but not their values, and the verifier refuses a
  // main function that has any.
  if (!c->freeVars.empty()) {
    err = "a closure with free variables bound cannot be serialized";
    return false;
  }
  try {
    CWriter w(out);
    w.u16(kBytecodeMarker);
    w.tag("QSBC");
    w.u16(kBytecodeVersion);
    w.u8((uint8_t)sizeof(SQChar));
    w.u8((uint8_t)sizeof(SQInteger));
    w.u8((uint8_t)sizeof(SQFloat));
    w.u8((uint8_t)sizeof(SInstr));
    w.u32(0);  // payload size, patched below
    writeFunc(w, *c->fn(), 0);
    // Default values belong to the closure, not to its prototype, so they follow FUNC in a chunk
    // of their own.
    size_t d = w.beginChunk("DEFS");
    w.count(c->defaultParams.size());
    for (const SValue& v : c->defaultParams) w.value(v, "a default parameter value");
    w.endChunk(d);
    // FUNC and DEFS have each passed the limit in endChunk, but their sum may still exceed it.
    size_t payload = w.size() - kBytecodeHeaderSize;
    if (payload > kMaxBytecodeSize) throw SWriteError{"the compiled script is too large"};
    // The size field sits at offset 12, after marker (2), tag (4), version (2) and the four type
    // sizes (4).
    for (int i = 0; i < 4; ++i) out[12 + (size_t)i] = (uint8_t)(payload >> (8 * i));
  } catch (const SWriteError& e) {
    out.clear();
    err = e.msg;
    return false;
  }
  return true;
}

}  // namespace sq

using namespace sq;

SQRESULT sq_writeclosure(HSQUIRRELVM v, SQWRITEFUNC writef, SQUserPointer up) {
  if (v->top <= v->apiBase) {
    v->raise("no closure to write: the stack is empty");
    return SQ_ERROR;
  }
  const SValue& o = v->stackAt(-1);
  if (o.type != OT_CLOSURE) {
    v->raise("only script closures can be serialized, not a %s", typeName(o));
    return SQ_ERROR;
  }
  std::vector<uint8_t> bytes;
  std::string err;
  if (!writeBytecode(o.clo, bytes, err)) {
    v->raise("%s", err.c_str());
    return SQ_ERROR;
  }
  // The stream is handed over in a single call, so a callback that takes only part of it counts as
  // failed. On success the closure is still on the stack.
  if (writef(up, bytes.data(), (SQInteger)bytes.size()) != (SQInteger)bytes.size()) {
    v->raise("cannot write the compiled script");
    return SQ_ERROR;
  }
  return SQ_OK;
}
