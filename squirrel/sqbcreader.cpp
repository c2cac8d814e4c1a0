// sqbcreader.cpp — reads a compiled stream (format in sqbytecode.h) back into a closure, and the
// host call sq_readclosure. The stream is untrusted: the payload is read into memory up to the
// size its header declares (bounded, and only as far as bytes really arrive), every count is
// checked against the bytes left in its chunk before anything is allocated for it, and the
// finished prototypes pass the verifier before a closure is made.
#include "sqbytecode.h"
#include "sqvm.h"

namespace sq {

namespace {

// Thrown by CReader::fail and by readBytecode, whose catch turns it into an error string, so the
// parsing functions below return plain values and need no status checks.
struct SReadError {
  std::string msg;
};

std::string tagText(const uint8_t* t) {
  std::string s;
  for (int i = 0; i < 4; ++i) {
    char c = (char)t[i];
    s += (c >= 32 && c < 127) ? c : '?';
  }
  return s;
}

// A bounded view of the payload: every read is checked against the bytes left.
class CReader {
 public:
  // Keeps bare pointers into the caller's buffer, so the buffer must outlive this reader and every
  // body that chunk makes from it.
  CReader(const uint8_t* p, const uint8_t* end, std::string where) : p_(p), end_(end), where_(std::move(where)) {}

  size_t remaining() const { return (size_t)(end_ - p_); }
  [[noreturn]] void fail(const std::string& msg) const { throw SReadError{msg + " in " + where_}; }
  // Compares lengths instead of forming p_ + n, which for a huge n from the stream would point
  // beyond the buffer.
  void need(size_t n) const {
    if (n > remaining()) fail("truncated data");
  }
  uint8_t u8() {
    need(1);
    return *p_++;
  }
  uint32_t u32() {
    need(4);
    // The low byte comes first whatever the host's byte order. The casts keep a top byte of 128 or
    // more from being shifted into the sign bit of an int.
    uint32_t v = (uint32_t)p_[0] | ((uint32_t)p_[1] << 8) | ((uint32_t)p_[2] << 16) | ((uint32_t)p_[3] << 24);
    p_ += 4;
    return v;
  }
  int32_t i32() { return (int32_t)u32(); }
  // An element count, each element taking at least `minSize` bytes of what is left.
  uint32_t count(size_t minSize, const char* what) {
    uint32_t n = u32();
    // The product is taken in 64 bits so that it cannot wrap: 0x20000000 entries of 8 bytes would
    // be 0 in 32 bits and pass. With 16 bytes left and a minSize of 4, a count of 4 passes and 5
    // fails.
    if ((uint64_t)n * minSize > remaining()) fail(std::string("the count of ") + what + " exceeds the data");
    return n;
  }
  SValue string(CSharedState* ss) {
    uint32_t n = u32();
    // Must come before the string is made, because ss->str is handed n bytes starting at p_. A
    // length of 0 passes even at the end of the data.
    need(n);
    SValue s = ss->str(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return s;
  }
  SValue value(CSharedState* ss) {
    uint8_t t = u8();
    switch (t) {
      case 0: return SValue();
      case 1: return SValue((SQInteger)i32());
      case 2: {
        uint32_t bits = u32();
        SQFloat f;
        std::memcpy(&f, &bits, 4);
        return SValue(f);
      }
      case 3: {
        uint8_t b = u8();
        if (b > 1) fail("invalid bool value");
        return SValue(b == 1);
      }
      case 4: return string(ss);
      default: fail("unknown value tag " + std::to_string(t));
    }
  }
  // The body of the next chunk, which must carry `tag`; this reader moves past it.
  CReader chunk(const char* tag) {
    need(8);
    // An exact match fixes the chunk order: a missing or swapped chunk fails here, while a surplus
    // one at the end is caught by finish.
    if (std::memcmp(p_, tag, 4) != 0)
      fail(std::string("chunk '") + tag + "' expected, found '" + tagText(p_) + "'");
    p_ += 4;
    uint32_t n = u32();
    if (n > remaining()) fail(std::string("chunk '") + tag + "' is longer than the data");
    // The body gets its own end, so a read inside it cannot run into the next chunk. Its name
    // builds on the parent's, as in "chunk 'INFO' of chunk 'FUNC' of the compiled script".
    CReader body(p_, p_ + n, std::string("chunk '") + tag + "' of " + where_);
    p_ += n;
    return body;
  }
  void finish() const {
    // Meant to follow the last expected field: a chunk that declares more bytes than its contents
    // use is refused, not skipped over.
    if (p_ != end_) fail("unexpected bytes at the end");
  }
  void setWhere(std::string w) { where_ = std::move(w); }
  const std::string& where() const { return where_; }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
  std::string where_;
};

std::vector<SValue> readNames(CSharedState* ss, CReader& f, const char* tag, const char* what) {
  CReader c = f.chunk(tag);
  uint32_t n = c.count(4, what);
  std::vector<SValue> names;
  names.reserve(n);
  for (uint32_t i = 0; i < n; ++i) names.push_back(c.string(ss));
  c.finish();
  return names;
}

// Rebuilds one prototype and, by recursion through FUNS, the ones nested in it. Whether registers,
// indices and jumps fit is left to verifyProto, so the result must not run before that check.
SValue readFunc(CSharedState* ss, CReader& parent, int depth) {
  // The main function has depth 0, so depth 200 is still read and 201 fails. This bounds the
  // recursion on the native stack.
  if (depth > kMaxBytecodeNesting) parent.fail("functions nested too deeply");
  CReader f = parent.chunk("FUNC");
  CFuncProto* p = new CFuncProto();
  SValue holder(OT_FUNCPROTO, p);

  CReader c = f.chunk("INFO");
  p->sourceName = c.value(ss);
  p->name = c.value(ss);
  if (p->sourceName.type != OT_STRING && p->sourceName.type != OT_NULL) c.fail("the source name is not a string");
  if (p->name.type != OT_STRING && p->name.type != OT_NULL) c.fail("the function name is not a string");
  p->stackSize = c.u32();
  p->nDefaultParams = c.u32();
  uint8_t flags = c.u8();
  // Only the bits 1 and 2 have a meaning, so a flags byte of 4 or more is refused.
  if (flags & ~3u) c.fail("unknown function flags");
  p->varParams = (flags & 1) != 0;
  p->generator = (flags & 2) != 0;
  c.finish();
  // Errors from here on name the function instead of its place in the chunk nesting, which has to
  // wait until INFO has supplied the name.
  f.setWhere("function '" + (p->name.type == OT_STRING ? p->name.str->str() : std::string("unknown")) + "'");

  p->parameters = readNames(ss, f, "PARM", "parameters");
  p->freeVarNames = readNames(ss, f, "FREE", "free variables");

  c = f.chunk("LITS");
  // The minimum is one byte because a null literal is a tag alone.
  uint32_t n = c.count(1, "literals");
  p->literals.reserve(n);
  for (uint32_t i = 0; i < n; ++i) p->literals.push_back(c.value(ss));
  c.finish();

  c = f.chunk("CODE");
  n = c.count(8, "instructions");
  p->code.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    SInstr in;
    // The stream order is op, a0, a2, a3, a1, so these reads must not be sorted by operand number.
    in.op = c.u8();
    in.a0 = c.u8();
    in.a2 = c.u8();
    in.a3 = c.u8();
    in.a1 = c.i32();
    p->code.push_back(in);
  }
  c.finish();

  c = f.chunk("LOCL");
  // The smallest entry is 16 bytes: the 4-byte length of an empty name and three u32 fields.
  n = c.count(16, "local variables");
  p->localVars.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    SLocalVarInfo l;
    l.name = c.string(ss);
    l.pos = c.u32();
    l.startPc = c.u32();
    l.endPc = c.u32();
    p->localVars.push_back(std::move(l));
  }
  c.finish();

  c = f.chunk("LINE");
  n = c.count(8, "line entries");
  p->lineInfos.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    SLineInfo l;
    l.pc = c.u32();
    l.line = c.i32();
    p->lineInfos.push_back(l);
  }
  c.finish();

  c = f.chunk("FUNS");
  n = c.count(8, "nested functions");
  p->functions.reserve(n);
  for (uint32_t i = 0; i < n; ++i) p->functions.push_back(readFunc(ss, c, depth + 1));
  c.finish();

  f.finish();
  return holder;
}

// Reads exactly `n` bytes into `out` (appending); false at a short read.
bool readExactly(SQREADFUNC readf, SQUserPointer up, size_t n, std::vector<uint8_t>& out) {
  constexpr size_t kPiece = 64 * 1024;
  // The buffer grows piece by piece as bytes arrive, so a header that declares 16 MiB but is
  // followed by 10 bytes does not cost 16 MiB. With n of 0 the callback is not called.
  while (n > 0) {
    size_t want = n < kPiece ? n : kPiece;
    size_t at = out.size();
    out.resize(at + want);
    SQInteger got = readf(up, out.data() + at, (SQInteger)want);
    // A positive result below `want` is fine, as the loop asks for the rest. On failure `out` is
    // cut back to the bytes that did arrive, which readBytecode inspects for its messages.
    if (got <= 0 || (size_t)got > want) {
      out.resize(at);
      return false;
    }
    out.resize(at + (size_t)got);
    n -= (size_t)got;
  }
  return true;
}

}  // namespace

bool readBytecode(CSharedState* ss, SQREADFUNC readf, SQUserPointer up, SValue& out, std::string& err) {
  std::vector<uint8_t> header;
  if (!readExactly(readf, up, kBytecodeHeaderSize, header)) {
    err = header.size() >= 2 && header[0] == 0xFA && header[1] == 0xFA ? "truncated compiled script header"
                                                                       : "not a compiled script";
    return false;
  }
  if (header[0] != 0xFA || header[1] != 0xFA || std::memcmp(&header[2], "QSBC", 4) != 0) {
    err = "not a compiled script";
    return false;
  }
  uint32_t version = (uint32_t)header[6] | ((uint32_t)header[7] << 8);
  if (version != kBytecodeVersion) {
    err = "compiled script of format version " + std::to_string(version) + " (this interpreter reads " +
          std::to_string(kBytecodeVersion) + ")";
    return false;
  }
  if (header[8] != sizeof(SQChar) || header[9] != sizeof(SQInteger) || header[10] != sizeof(SQFloat) ||
      header[11] != sizeof(SInstr)) {
    err = "compiled script made for other sizes of characters, integers, floats or instructions";
    return false;
  }
  uint32_t size = (uint32_t)header[12] | ((uint32_t)header[13] << 8) | ((uint32_t)header[14] << 16) |
                  ((uint32_t)header[15] << 24);
  if (size > kMaxBytecodeSize) {
    err = "compiled script too large (" + std::to_string(size) + " bytes)";
    return false;
  }
  std::vector<uint8_t> payload;
  if (!readExactly(readf, up, size, payload)) {
    err = "truncated compiled script (" + std::to_string(payload.size()) + " of " + std::to_string(size) +
          " bytes)";
    return false;
  }
  try {
    CReader r(payload.data(), payload.data() + payload.size(), "the compiled script");
    SValue main = readFunc(ss, r, 0);
    CReader d = r.chunk("DEFS");
    uint32_t n = d.count(1, "default values");
    // The main closure is not made by an OP_CLOSURE that takes defaults from registers, so its
    // values come from DEFS and must match the count in INFO.
    if (n != main.proto->nDefaultParams) d.fail("default value count does not match the function");
    std::vector<SValue> defaults;
    defaults.reserve(n);
    for (uint32_t i = 0; i < n; ++i) defaults.push_back(d.value(ss));
    d.finish();
    r.finish();
    std::string why;
    // Rethrown as SReadError so that a verifier failure gets the same message prefix as a parse
    // failure.
    if (!verifyProto(*main.proto, true, why)) throw SReadError{why};
    CClosure* c = new CClosure(ss, main.proto);
    out = SValue(OT_CLOSURE, c);
    c->defaultParams = std::move(defaults);
  } catch (const SReadError& e) {
    err = "invalid compiled script: " + e.msg;
    return false;
  }
  return true;
}

}  // namespace sq

using namespace sq;

SQRESULT sq_readclosure(HSQUIRRELVM v, SQREADFUNC readf, SQUserPointer up) {
  SValue c;
  std::string err;
  if (!readBytecode(v->ss, readf, up, c, err)) {
    // The message may quote a function name from the stream, so it is passed as an argument: a '%'
    // in it must not act as a format.
    v->raise("%s", err.c_str());
    return SQ_ERROR;
  }
  v->push(c);
  return SQ_OK;
}
