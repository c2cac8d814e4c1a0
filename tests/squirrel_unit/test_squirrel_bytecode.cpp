// Compiled scripts: round trips of everything the compiler makes, and damaged or hand-made
// streams (truncations, flipped bytes, bad counts, bad operands) that must give an error or run
// safely, never crash. Also replays the seed corpus of fuzz/squirrel_bytecode.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sqopcodes.h"
#include "squirrel.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Checks the compiled form of scripts from both sides. Streams come either from the compiler,
// through the VM wrapper's compile, or from a small writer that builds them field by field from a
// function description; tests then damage them or pass them on as they are. Reading verifies a
// stream and leaves a closure on the VM stack, which run calls and removes, so a read that
// succeeded must be followed by a run or a pop. Results come back as text, where the prefix "ran:
// " separates accepted streams from rejected ones. Script output is dropped here.
void quietPrint(HSQUIRRELVM, const SQChar*, ...) {}

// The write callback: up is the vector that collects the stream. It must return the full size, as
// a smaller number makes the write fail.
SQInteger appendBytes(SQUserPointer up, SQUserPointer buffer, SQInteger size) {
  const uint8_t* p = static_cast<const uint8_t*>(buffer);
  static_cast<Bytes*>(up)->insert(static_cast<Bytes*>(up)->end(), p, p + size);
  return size;
}

// The position outlives a single read, so a second script can be read from where the first ended.
// The bytes are held by reference and must outlive this object.
struct SInput {
  const Bytes& bytes;
  size_t pos = 0;
};

SQInteger readBytes(SQUserPointer up, SQUserPointer buffer, SQInteger size) {
  SInput& in = *static_cast<SInput*>(up);
  // Near the end the request is shortened: with 10 bytes, position 8 and size 4, two bytes are
  // copied and 2 is returned. At the end the result is 0, and the copy is skipped because an empty
  // vector may have no data pointer.
  size_t n = in.bytes.size() - in.pos;
  if ((size_t)size < n) n = (size_t)size;
  if (n > 0) std::memcpy(buffer, in.bytes.data() + in.pos, n);
  in.pos += n;
  return (SQInteger)n;
}

struct SVm {
  HSQUIRRELVM v;
  SVm() : v(sq_open(1024)) {
    sq_setprintfunc(v, quietPrint);
    // Damaged code may loop or recurse without end; the budget and the stack limit turn both into
    // ordinary errors.
    sq_setinstructionbudget(v, 20000);
    sq_setmaxstacksize(v, 1 << 16);
  }
  ~SVm() { sq_close(v); }
  // The destructor closes v, so a copy would close the same VM twice.
  SVm(const SVm&) = delete;
  SVm& operator=(const SVm&) = delete;

  std::string lastError() {
    sq_getlasterror(v);
    const SQChar* s = "";
    sq_getstring(v, -1, &s);
    std::string r = s;
    sq_pop(v, 1);
    return r;
  }
  // Compiles `src` and writes the main function; empty when either step fails.
  Bytes compile(const std::string& src) {
    Bytes out;
    if (SQ_FAILED(sq_compilebuffer(v, src.data(), (SQInteger)src.size(), "fixture", false))) return out;
    // A failed write may already have delivered some bytes; they are dropped because an empty
    // result is how callers recognise failure.
    if (SQ_FAILED(sq_writeclosure(v, appendBytes, &out))) out.clear();
    sq_pop(v, 1);
    return out;
  }
  // Reads `b`; on success leaves the closure on the stack. Empty error text on success.
  std::string read(const Bytes& b) {
    SInput in{b};
    if (SQ_SUCCEEDED(sq_readclosure(v, readBytes, &in))) return "";
    std::string e = lastError();
    return e.empty() ? "(no message)" : e;
  }
  // Calls the closure on top with the root table; pops it. The result as an integer, or the
  // error text when the call fails.
  std::string run() {
    sq_pushroottable(v);
    SQRESULT r = sq_call(v, 1, true, false);
    std::string out;
    if (SQ_FAILED(r)) {
      out = "error: " + lastError();
      // After a failed call just the closure is left to pop; after a successful one the result
      // lies above it, hence the 2 in the other branch.
      sq_pop(v, 1);
    } else {
      SQInteger i = 0;
      // Null is tested first so that it can be told apart from other results that are not
      // integers.
      if (sq_gettype(v, -1) == OT_NULL) out = "null";
      else out = SQ_SUCCEEDED(sq_getinteger(v, -1, &i)) ? std::to_string(i) : "non-integer";
      sq_pop(v, 2);
    }
    // Collects after either outcome, so cycles left by one script don't pile up when a test runs
    // many streams in one VM.
    sq_collectgarbage(v);
    return out;
  }
};

// Reads `b` and runs what is accepted; returns the reader's error text or, when the stream was
// accepted, "ran: " and the result of the run.
std::string readAndRun(SVm& vm, const Bytes& b) {
  std::string e = vm.read(b);
  if (!e.empty()) return e;
  // A script that was accepted but failed gives "ran: error: ...", so the prefix speaks for the
  // reader and not for the run.
  return "ran: " + vm.run();
}
std::string readAndRun(const Bytes& b) {
  SVm vm;
  return readAndRun(vm, b);
}

// --- a tiny writer of hand-made streams ----------------------------------------------------------

struct SFunc {
  // The defaults form the smallest function the reader accepts: a frame of one register, which
  // holds this, and a single return. Tests change one field at a time, so the error they get
  // belongs to that change.
  uint32_t stackSize = 1;
  uint32_t nDefaults = 0;
  uint8_t flags = 0;
  std::vector<std::string> params{"this"};
  std::vector<std::string> frees;
  std::vector<std::string> literals;
  std::vector<sq::SInstr> code{{sq::OP_RETURN, sq::kNoReg, 0, 0, 0}};
  std::vector<SFunc> nested;
};

// Lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void putU32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((uint8_t)(v >> (8 * i)));
}
void putString(Bytes& b, const std::string& s) {
  putU32(b, (uint32_t)s.size());
  b.insert(b.end(), s.begin(), s.end());
}
// The length covers the body alone, without the 8 bytes of tag and length, so a reader steps from
// one chunk to the next by 8 plus the length.
void putChunk(Bytes& b, const char* tag, const Bytes& body) {
  b.insert(b.end(), tag, tag + 4);
  putU32(b, (uint32_t)body.size());
  b.insert(b.end(), body.begin(), body.end());
}
// Needs four bytes from at onwards; there is no range check. The casts keep the shifts unsigned
// even when the top bit is set.
uint32_t u32At(const Bytes& b, size_t at) {
  return (uint32_t)b[at] | ((uint32_t)b[at + 1] << 8) | ((uint32_t)b[at + 2] << 16) | ((uint32_t)b[at + 3] << 24);
}
void setU32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + (size_t)i] = (uint8_t)(v >> (8 * i));
}

// Builds the eight sub-chunks in the fixed order in which they are expected, then wraps them as
// one FUNC chunk. Nothing is validated, so that invalid descriptions reach the reader unchanged.
// Nested functions are complete FUNC chunks made by recursion.
Bytes funcChunk(const SFunc& f) {
  Bytes body, c;
  c = {0, 0};  // null source name, null function name
  putU32(c, f.stackSize);
  putU32(c, f.nDefaults);
  c.push_back(f.flags);
  putChunk(body, "INFO", c);
  c.clear();
  putU32(c, (uint32_t)f.params.size());
  for (const std::string& s : f.params) putString(c, s);
  putChunk(body, "PARM", c);
  c.clear();
  putU32(c, (uint32_t)f.frees.size());
  for (const std::string& s : f.frees) putString(c, s);
  putChunk(body, "FREE", c);
  c.clear();
  putU32(c, (uint32_t)f.literals.size());
  for (const std::string& s : f.literals) {
    c.push_back(4);
    putString(c, s);
  }
  putChunk(body, "LITS", c);
  c.clear();
  putU32(c, (uint32_t)f.code.size());
  for (const sq::SInstr& i : f.code) {
    // An instruction takes 8 bytes: four single bytes, then a1 as 32 bits. The cast keeps the bit
    // pattern of negative jumps: -3 is stored as FD FF FF FF.
    c.insert(c.end(), {i.op, i.a0, i.a2, i.a3});
    putU32(c, (uint32_t)i.a1);
  }
  putChunk(body, "CODE", c);
  c.clear();
  // The same body, a count of zero, serves both LOCL and LINE, which is why c is not cleared
  // between them.
  putU32(c, 0);
  putChunk(body, "LOCL", c);
  putChunk(body, "LINE", c);
  c.clear();
  putU32(c, (uint32_t)f.nested.size());
  for (const SFunc& n : f.nested) {
    Bytes nb = funcChunk(n);
    c.insert(c.end(), nb.begin(), nb.end());
  }
  putChunk(body, "FUNS", c);
  Bytes out;
  putChunk(out, "FUNC", body);
  return out;
}

// Puts 16 bytes in front of the payload: 12 fixed ones and the payload size. The count of default
// values is separate from f.nDefaults so that a test can make the two disagree.
Bytes stream(const SFunc& f, uint32_t nDefaultValues = 0) {
  Bytes payload = funcChunk(f), defs;
  putU32(defs, nDefaultValues);
  for (uint32_t i = 0; i < nDefaultValues; ++i) defs.push_back(0);
  putChunk(payload, "DEFS", defs);
  Bytes b = {0xFA, 0xFA, 'Q', 'S', 'B', 'C', 1, 0, 1, 4, 4, 8};
  putU32(b, (uint32_t)payload.size());
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

// Takes a1 before a2 and a3, since most callers need just the first two operands; the struct
// itself has a1 last, so the order changes here.
sq::SInstr ins(uint8_t op, uint8_t a0 = 0, int32_t a1 = 0, uint8_t a2 = 0, uint8_t a3 = 0) {
  return {op, a0, a2, a3, a1};
}
const sq::SInstr kReturnNull = ins(sq::OP_RETURN, sq::kNoReg);

// A main function that makes a closure over x = 7 of its nested function and returns its result.
SFunc freeVariableProgram() {
  SFunc inner;
  inner.stackSize = 2;
  inner.frees = {"x"};
  inner.code = {ins(sq::OP_GETFREE, 1, 0), ins(sq::OP_RETURN, 1, 1)};
  SFunc f;
  f.stackSize = 3;
  f.nested = {inner};
  // Register 1 receives 7 and register 2 the closure. The call passes one argument, this, starting
  // at register 0, and overwrites register 2 with the result, which is then returned.
  f.code = {ins(sq::OP_LOADINT, 1, 7), ins(sq::OP_CLOSURE, 2, 0, 1), ins(sq::OP_CALL, 2, 2, 0, 1),
            ins(sq::OP_RETURN, 1, 2)};
  return f;
}

// Returns 11: f(1) gives 1 + 2 = 3, get() gives 3, and s is 0 + 1 + 2 from the generator plus 1
// for each of the two slots of t, so 5. Between them the lines use default parameters, exceptions,
// classes, generators and both foreach forms.
const char* const kFixture = R"(
local t = { a = 1, b = [1, 2] }
function f(x, y = 2) { try { if (x > 1) throw "big"; return x + y } catch (e) { return e } }
class C { v = 3; function get() { return v } }
function g() { for (local i = 0; i < 3; i++) yield i }
local s = 0
foreach (v in g()) s += v
foreach (k, v in t) s += 1
return f(1) + C().get() + s
)";

// Offsets of the sub-chunks (their tags) of the main function of a stream.
std::map<std::string, size_t> mainChunks(const Bytes& b) {
  std::map<std::string, size_t> at;
  // The FUNC tag starts at 16 behind the stream header, its length is at 20 and its first
  // sub-chunk at 24. The lengths are trusted, so b must be an undamaged stream.
  const size_t end = 24 + u32At(b, 20);
  for (size_t o = 24; o + 8 <= end; o += 8 + u32At(b, o + 4))
    at[std::string(reinterpret_cast<const char*>(b.data()) + o, 4)] = o;
  return at;
}

// Every script of the table-driven case files, one per case.
std::vector<std::string> caseScripts() {
  std::vector<std::string> scripts;
  for (const auto& entry : fs::directory_iterator(fs::path(QS_SOURCE_DIR) / "tests/squirrel/cases")) {
    if (entry.path().extension() != ".txt") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string line, script;
    bool inScript = false;
    while (std::getline(in, line)) {
      if (line.rfind("=== ", 0) == 0) {
        // A case without a "--- " line is still open when the next one starts, so its script is
        // stored here; the check after the loop does the same for the last case of a file.
        if (inScript) scripts.push_back(script);
        script.clear();
        inScript = true;
      } else if (line.rfind("--- ", 0) == 0) {
        if (inScript) scripts.push_back(script);
        inScript = false;
      } else if (inScript) {
        // getline removes the newline; it is put back so that statements on separate lines stay
        // separate.
        script += line + "\n";
      }
    }
    if (inScript) scripts.push_back(script);
  }
  return scripts;
}

TEST(SquirrelBytecode, EveryCaseScriptRoundTripsThroughTheVerifier) {
  size_t written = 0;
  bool debugInfo = false;
  for (const std::string& src : caseScripts()) {
    SVm vm;
    debugInfo = !debugInfo;  // every other script with line instructions in its code
    sq_enabledebuginfo(vm.v, debugInfo);
    Bytes first = vm.compile(src);
    if (first.empty()) continue;  // scripts that test compile errors
    ++written;
    // A successful read leaves the loaded closure on top, and that one, not the compiled original,
    // is written again below. Equal bytes show that reading lost nothing that writing stores.
    ASSERT_EQ(vm.read(first), "") << src;
    Bytes second;
    ASSERT_TRUE(SQ_SUCCEEDED(sq_writeclosure(vm.v, appendBytes, &second)));
    EXPECT_EQ(first, second) << src;
  }
  // Without a lower bound the test would also pass if no script were found or none compiled.
  EXPECT_GT(written, 100u);
}

TEST(SquirrelBytecode, LoadedClosureRunsLikeTheCompiledOne) {
  SVm vm;
  Bytes b = vm.compile(kFixture);
  ASSERT_FALSE(b.empty());
  // The stream is run in a fresh VM, so nothing the compiling VM still holds can help it.
  EXPECT_EQ(readAndRun(b), "ran: 11");
  EXPECT_EQ(readAndRun(stream(freeVariableProgram())), "ran: 7");
}

TEST(SquirrelBytecode, HandMadeFunctionsAreCheckedBeforeTheyRun) {
  struct SCase {
    const char* name;
    // Edits a default SFunc in place, usually by inserting a bad instruction ahead of the valid
    // return. A null error means that the stream must be accepted and return null.
    std::function<void(SFunc&)> change;
    const char* error;  // a part of the expected error text
  };
  const SCase cases[] = {
      {"register beyond the frame", [](SFunc& f) { f.code.insert(f.code.begin(), ins(sq::OP_LOADINT, 1, 5)); },
       "register 1 outside the frame of 1"},
      {"missing literal", [](SFunc& f) { f.code.insert(f.code.begin(), ins(sq::OP_LOAD, 0, 0)); },
       "literal 0 out of range"},
      {"minimal valid function", [](SFunc&) {}, nullptr},
      {"jump past the end", [](SFunc& f) { f.code.insert(f.code.begin(), ins(sq::OP_JMP, 0, 5)); },
       "jump outside the function"},
      {"jump before the start", [](SFunc& f) { f.code.insert(f.code.begin(), ins(sq::OP_JZ, 0, -3)); },
       "jump outside the function"},
      {"code that runs off the end", [](SFunc& f) { f.code = {ins(sq::OP_LOADNULLS, 0, 1)}; },
       "runs past the end"},
      {"unknown opcode", [](SFunc& f) { f.code.insert(f.code.begin(), ins(sq::OP_COUNT)); }, "unknown opcode"},
      {"try block closed that was never opened",
       [](SFunc& f) { f.code.insert(f.code.begin(), ins(sq::OP_POPTRAP, 0, 1)); }, "more try blocks closed"},
      {"paths with different try depths meet",
       [](SFunc& f) { f.code = {ins(sq::OP_TRAP, 0, 1), ins(sq::OP_JMP, 0, 0), kReturnNull}; },
       "different numbers of open try blocks"},
      {"call arguments beyond the frame",
       [](SFunc& f) { f.code.insert(f.code.begin(), ins(sq::OP_CALL, sq::kNoReg, 0, 0, 5)); },
       "arguments outside the frame"},
      {"call without this", [](SFunc& f) { f.code.insert(f.code.begin(), ins(sq::OP_CALL, sq::kNoReg, 0, 0, 0)); },
       "arguments outside the frame"},
      {"closure of a missing function", [](SFunc& f) { f.code.insert(f.code.begin(), ins(sq::OP_CLOSURE, 0, 0)); },
       "function index out of range"},
      {"free variable the function lacks",
       [](SFunc& f) { f.code.insert(f.code.begin(), ins(sq::OP_GETFREE, 0, 0)); }, "free variable out of range"},
      {"main function with free variables", [](SFunc& f) { f.frees = {"x"}; }, "main function has free variables"},
      {"huge table size hint", [](SFunc& f) { f.code.insert(f.code.begin(), ins(sq::OP_NEWTABLE, 0, 1 << 30)); },
       "size hint out of range"},
      {"negative array size hint", [](SFunc& f) { f.code.insert(f.code.begin(), ins(sq::OP_NEWARRAY, 0, -1)); },
       "size hint out of range"},
      {"foreach registers beyond the frame",
       [](SFunc& f) {
         f.stackSize = 3;
         f.code.insert(f.code.begin(), ins(sq::OP_FOREACH, 0, 0));
       },
       "iteration registers outside the frame"},
      {"null range beyond the frame", [](SFunc& f) { f.code.insert(f.code.begin(), ins(sq::OP_LOADNULLS, 0, 2)); },
       "register range outside the frame"},
      {"stack size zero", [](SFunc& f) { f.stackSize = 0; }, "stack size 0 out of range"},
      {"stack size that reaches the no-register mark", [](SFunc& f) { f.stackSize = 255; }, "out of range"},
      {"no this parameter", [](SFunc& f) { f.params.clear(); }, "no 'this' parameter"},
      {"more parameters than stack slots", [](SFunc& f) { f.params = {"this", "a", "b"}; },
       "more parameters than stack slots"},
      {"unknown flags", [](SFunc& f) { f.flags = 4; }, "unknown function flags"},
      {"no code", [](SFunc& f) { f.code.clear(); }, "no code"},
      {"bad nested function", [](SFunc& f) {
         SFunc bad;
         // The fault sits in the nested function, which the main function never calls, so the
         // check has to descend before anything runs.
         bad.code = {ins(sq::OP_MOVE, 0, 9), kReturnNull};
         f.nested = {bad};
       },
       "register 9 outside the frame"},
      {"functions nested too deeply", [](SFunc& f) {
         // Each round makes the function so far the nested one of a new outer function, giving a
         // chain 300 levels deep. f is moved into outer first and then replaced by it.
         for (int i = 0; i < 300; ++i) {
           SFunc outer;
           outer.nested.push_back(std::move(f));
           f = std::move(outer);
         }
       },
       "nested too deeply"},
  };
  for (const SCase& c : cases) {
    SFunc f;
    c.change(f);
    const std::string got = readAndRun(stream(f));
    if (c.error) EXPECT_NE(got.find(c.error), std::string::npos) << c.name << ": " << got;
    else EXPECT_EQ(got, "ran: null") << c.name;
  }

  SFunc defaults;
  defaults.params = {"this", "a"};
  defaults.stackSize = 2;
  defaults.nDefaults = 1;
  // The function declares one default but the stream carries none; the next line supplies the one
  // value and is accepted.
  EXPECT_NE(readAndRun(stream(defaults, 0)).find("default value count does not match"), std::string::npos);
  EXPECT_EQ(readAndRun(stream(defaults, 1)), "ran: null");
}

TEST(SquirrelBytecode, AppendToSomethingElseThanAnArrayIsARuntimeError) {
  SFunc f;
  f.stackSize = 2;
  // Both operands lie inside the frame, so the stream is accepted. That register 1 holds the
  // integer 5 and no array shows up during execution, hence the "ran: " prefix in the expected
  // text.
  f.code = {ins(sq::OP_LOADINT, 1, 5), ins(sq::OP_APPEND, 1, 1), kReturnNull};
  EXPECT_EQ(readAndRun(stream(f)), "ran: error: append to a integer");
}

TEST(SquirrelBytecode, EveryTruncationIsAnError) {
  SVm vm;
  const Bytes b = vm.compile(kFixture);
  ASSERT_FALSE(b.empty());
  // Runs from the empty stream to one that lacks just its last byte.
  for (size_t n = 0; n < b.size(); ++n) {
    const Bytes cut(b.begin(), b.begin() + (long)n);
    const std::string got = readAndRun(vm, cut);
    EXPECT_EQ(got.rfind("ran: ", 0), std::string::npos) << "length " << n;
  }
}

TEST(SquirrelBytecode, FlippedBytesGiveAnErrorOrASafeRun) {
  SVm vm;
  const Bytes b = vm.compile(kFixture);
  ASSERT_FALSE(b.empty());
  size_t rejected = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    // Inverts the whole byte, its lowest bit or its highest bit: 0x07 becomes 0xF8, 0x06 or 0x87.
    for (uint8_t mask : {0xFF, 0x01, 0x80}) {
      Bytes m = b;
      m[i] ^= mask;
      if (readAndRun(vm, m).rfind("ran: ", 0) != 0) ++rejected;
    }
  }
  // Names, line numbers and integer constants may change harmlessly; most flips cannot.
  EXPECT_GT(rejected, b.size());
}

TEST(SquirrelBytecode, DamagedCountsAndSizesAreReported) {
  SVm vm;
  const Bytes good = vm.compile(kFixture);
  ASSERT_FALSE(good.empty());
  const std::map<std::string, size_t> at = mainChunks(good);
  ASSERT_EQ(at.size(), 8u);
  // Adds 8 to step over tag and length, to the count with which the body begins.
  const auto body = [&](const char* tag) { return at.at(tag) + 8; };
  struct SPatch {
    const char* name;
    size_t offset;
    uint32_t value;
    const char* error;
  };
  // Values are stored lowest byte first. 0x08040801 at offset 8 turns the header bytes 1, 4, 4, 8
  // into 1, 8, 4, 8, and good.size() as payload size is 16 too many, as the 16 bytes before the
  // payload don't count.
  const SPatch patches[] = {
      {"payload size beyond the limit", 12, 0x7FFFFFFF, "too large"},
      {"payload size beyond the data", 12, (uint32_t)good.size(), "truncated compiled script"},
      {"integer size", 8, 0x08040801, "other sizes"},
      {"main chunk longer than the payload", 20, 0xFFFFFFF0, "chunk 'FUNC' is longer than the data"},
      {"instruction count", body("CODE"), 0x10000000, "the count of instructions exceeds the data"},
      {"literal count", body("LITS"), 0xFFFFFFFF, "the count of literals exceeds the data"},
      {"parameter count", body("PARM"), 1000, "the count of parameters exceeds the data"},
      {"nested function count", body("FUNS"), 0x40000000, "the count of nested functions exceeds the data"},
      {"local count", body("LOCL"), 100000, "the count of local variables exceeds the data"},
      {"source name length", body("INFO") + 1, 0x7FFFFFF0, "truncated data"},
      {"parameter name length", body("PARM") + 4, 0xFFFFFFFF, "truncated data"},
      {"chunk tag", at.at("LINE"), 0x4C494E45 /* "ENIL" */, "chunk 'LINE' expected, found 'ENIL'"},
      {"chunk body longer than its parent", at.at("LITS") + 4, 0x00FFFFFF, "chunk 'LITS' is longer than the data"},
  };
  for (const SPatch& p : patches) {
    // Each patch starts from an intact copy, so the reported error comes from that patch alone.
    Bytes m = good;
    setU32(m, p.offset, p.value);
    const std::string got = readAndRun(m);
    EXPECT_NE(got.find(p.error), std::string::npos) << p.name << ": " << got;
  }
}

TEST(SquirrelBytecode, ClosuresThatCannotBeWrittenAreErrors) {
  SVm vm;
  Bytes out;
  EXPECT_TRUE(SQ_FAILED(sq_writeclosure(vm.v, appendBytes, &out)));
  EXPECT_EQ(vm.lastError(), "no closure to write: the stack is empty");
  sq_pushroottable(vm.v);
  EXPECT_TRUE(SQ_FAILED(sq_writeclosure(vm.v, appendBytes, &out)));
  EXPECT_EQ(vm.lastError(), "only script closures can be serialized, not a table");
  sq_pop(vm.v, 1);

  const char* src = "local x = 1; return function() : (x) { return x }";
  ASSERT_TRUE(SQ_SUCCEEDED(sq_compilebuffer(vm.v, src, (SQInteger)std::strlen(src), "t", false)));
  sq_pushroottable(vm.v);
  ASSERT_TRUE(SQ_SUCCEEDED(sq_call(vm.v, 1, true, false)));
  EXPECT_TRUE(SQ_FAILED(sq_writeclosure(vm.v, appendBytes, &out)));
  EXPECT_EQ(vm.lastError(), "a closure with free variables bound cannot be serialized");
  // The refusals above must come before the first byte is handed to the callback.
  EXPECT_TRUE(out.empty());
  // Removes the returned closure and the main closure beneath it.
  sq_pop(vm.v, 2);

  ASSERT_TRUE(SQ_SUCCEEDED(sq_compilebuffer(vm.v, "return 1", 8, "t", false)));
  // Claims one byte less than it was given, which has to count as a failed write.
  const SQWRITEFUNC failing = [](SQUserPointer, SQUserPointer, SQInteger size) -> SQInteger { return size - 1; };
  EXPECT_TRUE(SQ_FAILED(sq_writeclosure(vm.v, failing, nullptr)));
  EXPECT_EQ(vm.lastError(), "cannot write the compiled script");
}

TEST(SquirrelBytecode, ReaderStopsAtTheEndOfTheStream) {
  SVm vm;
  Bytes two = vm.compile("return 5");
  const size_t one = two.size();
  const Bytes second = vm.compile("return 6");
  two.insert(two.end(), second.begin(), second.end());
  SInput in{two};
  ASSERT_TRUE(SQ_SUCCEEDED(sq_readclosure(vm.v, readBytes, &in)));
  // The reader may not fetch bytes beyond its own script; otherwise the second read, which
  // continues at in.pos, would start in the wrong place.
  EXPECT_EQ(in.pos, one);
  EXPECT_EQ(vm.run(), "5");
  ASSERT_TRUE(SQ_SUCCEEDED(sq_readclosure(vm.v, readBytes, &in)));
  EXPECT_EQ(vm.run(), "6");
  EXPECT_EQ(vm.read(Bytes{'r', 'e', 't', 'u', 'r', 'n'}), "not a compiled script");
}

// The seed corpus (and the fixed crashes, if any) of the fuzz target: replayed here; the seeds are
// rewritten when QS_WRITE_BYTECODE_CORPUS is set.
TEST(SquirrelBytecode, SeedCorpusReplaysCleanly) {
  const fs::path dir = fs::path(QS_SOURCE_DIR) / "fuzz/squirrel_bytecode/corpus";
  if (std::getenv("QS_WRITE_BYTECODE_CORPUS")) {
    fs::create_directories(dir);
    SVm vm;
    const std::pair<const char*, Bytes> seeds[] = {
        {"fixture", vm.compile(kFixture)},
        {"loop", vm.compile("local s = 0; for (local i = 0; i < 10; i++) s += i; return s")},
        {"strings_and_tables", vm.compile("local t = {}; t[\"k\"] <- \"v\" + 1.5; return t.len()")},
        {"free_variable", stream(freeVariableProgram())},
        {"minimal", stream(SFunc())},
    };
    for (const auto& [name, bytes] : seeds) {
      ASSERT_FALSE(bytes.empty()) << name;
      std::ofstream out(dir / name, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    }
  }
  ASSERT_TRUE(fs::is_directory(dir));
  size_t replayed = 0;
  // The crashes folder lies beside the corpus and may be absent; the corpus itself is required
  // above.
  for (const fs::path& folder : {dir, dir.parent_path() / "crashes"}) {
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      std::ifstream in(entry.path(), std::ios::binary);
      // The extra parentheses around the first iterator keep this from being parsed as a function
      // declaration.
      const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // The outcome is ignored, because an error is as acceptable as a run; what counts is that
      // the call returns. Each file gets a VM of its own.
      readAndRun(bytes);
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 0u);
}

}  // namespace
