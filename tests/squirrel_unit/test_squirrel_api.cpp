// The host interface: compiling, calling closures, native closures with type masks, instances
// made by the host, error reporting, the instruction budget, suspension and the cycle collector.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>

#include "squirrel.h"

namespace {

// Drives the script engine through its C interface, using a small wrapper that opens a VM,
// compiles and runs text and hands back the last error. Script output reaches the tests through
// this string: the print callback appends to it and the wrapper's constructor clears it, so an
// expectation covers what was printed since the latest VM was opened. Natives go into the root
// table first, then scripts call them, and stack positions are counted by hand throughout.
std::string gOut;

void capturePrint(HSQUIRRELVM, const SQChar* fmt, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  // One piece of output is cut to 1023 characters here; a test that prints more at once would see
  // shortened text.
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  gOut += buf;
}

struct SVm {
  HSQUIRRELVM v;
  SVm() : v(sq_open(1024)) {
    gOut.clear();
    sq_setprintfunc(v, capturePrint);
  }
  ~SVm() { sq_close(v); }
  // Compiles and runs `src` with the root table as this; false on any error.
  bool run(const char* src) {
    if (SQ_FAILED(sq_compilebuffer(v, src, (SQInteger)std::strlen(src), "test", false))) return false;
    sq_pushroottable(v);
    // The 1 counts the root table as this. The call takes its arguments off the stack but leaves
    // the closure, so the single pop below fits success and failure alike.
    bool ok = SQ_SUCCEEDED(sq_call(v, 1, false, false));
    sq_pop(v, 1);
    return ok;
  }
  std::string lastError() {
    sq_getlasterror(v);
    const SQChar* s = "";
    // A value that is not a string leaves s as it was, so the copy below still has valid text. The
    // copy comes before the pop because the text belongs to the VM.
    sq_getstring(v, -1, &s);
    std::string r = s;
    sq_pop(v, 1);
    return r;
  }
};

// Index 1 holds this, so script arguments start at 2; returning 1 announces one result on the
// stack.
SQInteger nativeAdd(HSQUIRRELVM v) {
  SQInteger a = 0;
  SQFloat b = 0;
  sq_getinteger(v, 2, &a);
  sq_getfloat(v, 3, &b);
  sq_pushfloat(v, (SQFloat)a + b);
  return 1;
}

// Both n and mask include this, so a native with two arguments needs 3. At the newslot call the
// stack holds root table, name, closure, hence -3; that call removes name and closure, the last
// pop the table.
void registerNative(HSQUIRRELVM v, const char* name, SQFUNCTION f, SQInteger n, const char* mask) {
  sq_pushroottable(v);
  sq_pushstring(v, name, -1);
  sq_newclosure(v, f, 0);
  sq_setparamscheck(v, n, mask);
  sq_setnativeclosurename(v, -1, name);
  sq_newslot(v, -3, false);
  sq_pop(v, 1);
}

TEST(SquirrelApi, NativeClosureChecksCountAndTypes) {
  SVm vm;
  registerNative(vm.v, "add", nativeAdd, 3, ".in|f");
  EXPECT_TRUE(vm.run("print(add(2, 0.5))"));
  EXPECT_EQ(gOut, "2.5");
  EXPECT_FALSE(vm.run("add(\"x\", 1)"));
  // The message leaves this out of its count: "x" is at stack index 2 but is reported as parameter
  // 1.
  EXPECT_EQ(vm.lastError(), "parameter 1 has an invalid type 'string' ; expected: 'integer'");
  EXPECT_FALSE(vm.run("add(1)"));
  EXPECT_EQ(vm.lastError(), "wrong number of parameters");
}

TEST(SquirrelApi, HostCallsClosureWithThisAndArguments) {
  SVm vm;
  ASSERT_TRUE(vm.run("function mul(a, b) { return a * b * this.k } k <- 3"));
  sq_pushroottable(vm.v);
  sq_pushstring(vm.v, "mul", -1);
  ASSERT_TRUE(SQ_SUCCEEDED(sq_get(vm.v, -2)));
  // This second root table is the callee's this, where this.k finds 3: 4 * 5 * 3 = 60.
  sq_pushroottable(vm.v);
  sq_pushinteger(vm.v, 4);
  sq_pushinteger(vm.v, 5);
  ASSERT_TRUE(SQ_SUCCEEDED(sq_call(vm.v, 3, true, false)));
  SQInteger r = 0;
  EXPECT_TRUE(SQ_SUCCEEDED(sq_getinteger(vm.v, -1, &r)));
  EXPECT_EQ(r, 60);
  sq_pop(vm.v, 3);
  EXPECT_EQ(sq_gettop(vm.v), 0);
}

int gTag;
int gReleased;

SQInteger releaseHook(void*, SQInteger) {
  ++gReleased;
  return 0;
}

TEST(SquirrelApi, HostCreatesInstanceOfScriptClass) {
  gReleased = 0;
  {
    // The inner scope closes the VM before the release count is checked below.
    SVm vm;
    ASSERT_TRUE(vm.run("class Box { v = 7; constructor() { v = 99 } function get() { return v } }"));
    sq_pushroottable(vm.v);
    sq_pushstring(vm.v, "Box", -1);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_get(vm.v, -2)));
    sq_settypetag(vm.v, -1, &gTag);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_createinstance(vm.v, -1)));
    int payload = 0;
    sq_setinstanceup(vm.v, -1, &payload);
    sq_setreleasehook(vm.v, -1, releaseHook);
    void* up = nullptr;
    EXPECT_TRUE(SQ_SUCCEEDED(sq_getinstanceup(vm.v, -1, &up, &gTag)));
    EXPECT_EQ(up, &payload);
    int otherTag;
    EXPECT_TRUE(SQ_FAILED(sq_getinstanceup(vm.v, -1, &up, &otherTag)));
    sq_pushstring(vm.v, "box", -1);
    sq_push(vm.v, -2);
    // From the bottom the stack is root table, class, instance, "box", instance again, so -5 is
    // the root table.
    sq_newslot(vm.v, -5, false);
    sq_pop(vm.v, 3);
    EXPECT_TRUE(vm.run("print(box.get())"));  // no constructor ran
    EXPECT_EQ(gOut, "7");
  }
  EXPECT_EQ(gReleased, 1);
}

std::string gCompileError;

void onCompileError(HSQUIRRELVM, const SQChar* desc, const SQChar* src, SQInteger line, SQInteger col) {
  gCompileError = std::string(src) + ":" + std::to_string(line) + ":" + std::to_string(col) + ": " + desc;
}

TEST(SquirrelApi, ErrorsAreReportedNotThrown) {
  SVm vm;
  sq_setmaxstacksize(vm.v, 100000);
  sq_setcompilererrorhandler(vm.v, onCompileError);
  const char* bad = "local a = 1\nlocal b = )";
  EXPECT_TRUE(SQ_FAILED(sq_compilebuffer(vm.v, bad, (SQInteger)std::strlen(bad), "bad.nut", true)));
  // Searching backwards from position 0 is a prefix test; the column is left open.
  EXPECT_EQ(gCompileError.rfind("bad.nut:2:", 0), 0u) << gCompileError;
  EXPECT_NE(gCompileError.find("expression expected"), std::string::npos);
  // The cases share one VM, so each also shows that the error before it left the VM usable.
  const struct {
    const char* src;
    const char* error;
  } cases[] = {
      {"local x = 1 / 0", "division by zero"},
      {"local m = -2147483647 - 1; local x = m / -1", "integer overflow"},
      {"local f = 5; f()", "attempt to call 'integer'"},
      {"function r(n) { return 1 + r(n + 1) } r(0)", "stack overflow"},
      {"local t = {}; t.x", "the index 'x' does not exist"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(vm.run(c.src)) << c.src;
    EXPECT_EQ(vm.lastError(), c.error) << c.src;
  }
}

TEST(SquirrelApi, InstructionBudgetEndsEndlessLoops) {
  SVm vm;
  sq_setinstructionbudget(vm.v, 10000);
  // If scripts could catch the budget error, the outer loop would start the inner one again and
  // the call would not return.
  EXPECT_FALSE(vm.run("while (true) { try { while (true) {} } catch (e) {} }"));
  EXPECT_EQ(vm.lastError(), "instruction budget exceeded");
}

TEST(SquirrelApi, ScriptSuspendsAndHostWakesIt) {
  SVm vm;
  const char* src = "local got = suspend(1); print(\"woke \" + got); return 5";
  ASSERT_TRUE(SQ_SUCCEEDED(sq_compilebuffer(vm.v, src, (SQInteger)std::strlen(src), "s", false)));
  sq_pushroottable(vm.v);
  ASSERT_TRUE(SQ_SUCCEEDED(sq_call(vm.v, 1, true, false)));
  EXPECT_EQ(sq_getvmstate(vm.v), SQ_VMSTATE_SUSPENDED);
  // The value pushed here becomes the result of suspend(1) in the script, hence "woke 42".
  sq_pushinteger(vm.v, 42);
  EXPECT_TRUE(SQ_SUCCEEDED(sq_wakeupvm(vm.v, true, true, false)));
  EXPECT_EQ(gOut, "woke 42");
  EXPECT_EQ(sq_getvmstate(vm.v), SQ_VMSTATE_IDLE);
  SQInteger r = 0;
  EXPECT_TRUE(SQ_SUCCEEDED(sq_getinteger(vm.v, -1, &r)));
  EXPECT_EQ(r, 5);
}

TEST(SquirrelApi, CycleCollectorFreesUnreachableCycles) {
  SVm vm;
  // t refers to itself through me, and a refers to itself and to t, so reference counts alone free
  // neither. The collector must find at least these two.
  ASSERT_TRUE(vm.run("function mk() { local t = {}; t.me <- t; local a = [null, t]; a[0] = a; return t.weakref() }"
                     "w <- mk()"));
  EXPECT_GE(sq_collectgarbage(vm.v), 2);
  EXPECT_TRUE(vm.run("print(w == null)"));  // a weak reference read from a slot yields its target
  EXPECT_EQ(gOut, "true");
  EXPECT_EQ(sq_collectgarbage(vm.v), 0);
}

}  // namespace

SQInteger nativeNodeName(HSQUIRRELVM v) {
  void* p = nullptr;
  if (SQ_FAILED(sq_getuserpointer(v, 2, &p))) return sq_throwerror(v, "expected a node");
  sq_pushstring(v, static_cast<const char*>(p), -1);
  return 1;
}

// Gives true when both getters fail and also leave their output variables untouched.
SQInteger nativeReadsWrongType(HSQUIRRELVM v) {
  const SQChar* s = nullptr;
  void* p = nullptr;
  SQBool ok = SQ_FAILED(sq_getstring(v, 2, &s)) && SQ_FAILED(sq_getuserpointer(v, 2, &p)) &&
              s == nullptr && p == nullptr;
  sq_pushbool(v, ok);
  return 1;
}

TEST(SquirrelApi, UserPointersPassThroughScriptsAndWrongTypesFailSafely) {
  SVm vm;
  static const char nodeName[] = "crate";
  registerNative(vm.v, "nodeName", nativeNodeName, 2, ".p");
  registerNative(vm.v, "wrongType", nativeReadsWrongType, 2, ".");
  ASSERT_TRUE(vm.run("function describe(node) { return typeof node + \" \" + nodeName(node) }"));
  sq_pushroottable(vm.v);
  sq_pushstring(vm.v, "describe", -1);
  ASSERT_TRUE(SQ_SUCCEEDED(sq_get(vm.v, -2)));
  sq_pushroottable(vm.v);
  sq_pushuserpointer(vm.v, const_cast<char*>(nodeName));
  ASSERT_TRUE(SQ_SUCCEEDED(sq_call(vm.v, 2, true, false)));
  const SQChar* r = nullptr;
  ASSERT_TRUE(SQ_SUCCEEDED(sq_getstring(vm.v, -1, &r)));
  EXPECT_STREQ(r, "userpointer crate");
  sq_pop(vm.v, 3);

  EXPECT_FALSE(vm.run("nodeName(42)"));
  EXPECT_NE(vm.lastError().find("parameter 1"), std::string::npos) << vm.lastError();
  ASSERT_TRUE(vm.run("ok <- wrongType(7)"));
  ASSERT_TRUE(vm.run("print(ok)"));
  EXPECT_EQ(gOut, "true");
}
