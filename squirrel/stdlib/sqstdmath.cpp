// sqstdmath.cpp — the math library: C math functions on 32-bit floats, integer abs, PI, and a
// deterministic pseudo-random generator (rand/srand) whose state lives in the VM's registry.
#include <cmath>
#include <cstdint>

#include "sqstd_local.h"
#include "sqstdlib.h"

namespace {

using sqstd::SRegFunction;

// The value is 2^31 - 1, the low 31 bits all set, so mathRand can also use it as a bit mask.
constexpr SQInteger kRandMax = 2147483647;
constexpr const SQChar* kRandStateKey = "std_randstate";

SQFloat floatArg(HSQUIRRELVM v, SQInteger idx) {
  // Script arguments start at slot 2, since slot 1 holds `this`. The 0 gives a defined result
  // should the conversion fail.
  SQFloat f = 0;
  sq_getfloat(v, idx, &f);
  return f;
}

// The C function is a template argument, so each instantiation is a plain native function that
// fits the table. The math runs in double and is narrowed on return; NaN or infinity goes back to
// the script without an error.
template <double (*F)(double)>
SQInteger unary(HSQUIRRELVM v) {
  sq_pushfloat(v, static_cast<SQFloat>(F(floatArg(v, 2))));
  return 1;
}

template <double (*F)(double, double)>
SQInteger binary(HSQUIRRELVM v) {
  sq_pushfloat(v, static_cast<SQFloat>(F(floatArg(v, 2), floatArg(v, 3))));
  return 1;
}

// These wrappers give the templates one function of the exact type, where names such as std::sqrt
// stand for a set of overloads.
double cSqrt(double x) { return std::sqrt(x); }
double cSin(double x) { return std::sin(x); }
double cCos(double x) { return std::cos(x); }
double cTan(double x) { return std::tan(x); }
double cAsin(double x) { return std::asin(x); }
double cAcos(double x) { return std::acos(x); }
double cAtan(double x) { return std::atan(x); }
double cExp(double x) { return std::exp(x); }
double cLog(double x) { return std::log(x); }
double cLog10(double x) { return std::log10(x); }
double cFloor(double x) { return std::floor(x); }
double cCeil(double x) { return std::ceil(x); }
double cFabs(double x) { return std::fabs(x); }
double cAtan2(double y, double x) { return std::atan2(y, x); }
double cPow(double x, double y) { return std::pow(x, y); }

// Integer absolute value; a float argument is truncated first (as a float-to-integer conversion).
SQInteger mathAbs(HSQUIRRELVM v) {
  SQInteger i = 0;
  sq_getinteger(v, 2, &i);
  // Negation is done unsigned because negating the most negative signed integer overflows. For -5,
  // u is 4294967291 and 0 - u wraps to 5.
  const uint32_t u = static_cast<uint32_t>(i);
  sq_pushinteger(v, static_cast<SQInteger>(i < 0 ? 0u - u : u));
  return 1;
}

uint32_t randState(HSQUIRRELVM v) {
  sqstd::pushRegistryValue(v, kRandStateKey);
  // A registry value that is not an integer, as when no state has been stored yet, counts as state
  // 1, which makes the sequence repeatable without srand.
  SQInteger s = 1;
  if (sq_gettype(v, -1) == OT_INTEGER)
    sq_getinteger(v, -1, &s);
  sq_pop(v, 1);
  return static_cast<uint32_t>(s);
}

void setRandState(HSQUIRRELVM v, uint32_t s) {
  sq_pushinteger(v, static_cast<SQInteger>(s));
  sqstd::setRegistryValue(v, kRandStateKey);
}

// A 32-bit xorshift generator mixed from the seed; yields values in [0, RAND_MAX].
SQInteger mathRand(HSQUIRRELVM v) {
  uint32_t s = randState(v);
  // Xorshift maps zero to zero, so a zero state would return 0 forever.
  if (s == 0)
    s = 0x9E3779B9u;
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  // The full 32 bits are stored and only the returned value loses its top bit. From state 1 the
  // steps give 8193, 8193 and 270369, and 270369 is returned.
  setRandState(v, s);
  sq_pushinteger(v, static_cast<SQInteger>(s & static_cast<uint32_t>(kRandMax)));
  return 1;
}

SQInteger mathSrand(HSQUIRRELVM v) {
  SQInteger seed = 0;
  sq_getinteger(v, 2, &seed);
  // Scramble the seed so that neighbouring seeds start far apart.
  uint32_t s = static_cast<uint32_t>(seed) * 2654435761u + 0x6D2B79F5u;
  // One seed modulo 2^32 scrambles to zero, and it gets state 1 instead.
  setRandState(v, s ? s : 1u);
  return 0;
}

const SRegFunction kMathFunctions[] = {
    {"sqrt", unary<cSqrt>, 2, ".n"},
    {"sin", unary<cSin>, 2, ".n"},
    {"cos", unary<cCos>, 2, ".n"},
    {"tan", unary<cTan>, 2, ".n"},
    {"asin", unary<cAsin>, 2, ".n"},
    {"acos", unary<cAcos>, 2, ".n"},
    {"atan", unary<cAtan>, 2, ".n"},
    {"exp", unary<cExp>, 2, ".n"},
    {"log", unary<cLog>, 2, ".n"},
    {"log10", unary<cLog10>, 2, ".n"},
    {"floor", unary<cFloor>, 2, ".n"},
    {"ceil", unary<cCeil>, 2, ".n"},
    {"fabs", unary<cFabs>, 2, ".n"},
    {"atan2", binary<cAtan2>, 3, ".nn"},
    {"pow", binary<cPow>, 3, ".nn"},
    {"abs", mathAbs, 2, ".n"},
    {"rand", mathRand, 1, nullptr},
    {"srand", mathSrand, 2, ".n"},
    {nullptr, nullptr, 0, nullptr}};

} // namespace

SQRESULT sqstd_register_mathlib(HSQUIRRELVM v) {
  sqstd::registerFunctions(v, kMathFunctions);
  // sq_newslot takes the key and the value off the stack, so the table is on top again for the
  // next entry.
  sq_pushstring(v, "RAND_MAX", -1);
  sq_pushinteger(v, kRandMax);
  sq_newslot(v, -3, false);
  sq_pushstring(v, "PI", -1);
  sq_pushfloat(v, static_cast<SQFloat>(3.14159265358979323846));
  sq_newslot(v, -3, false);
  return SQ_OK;
}
