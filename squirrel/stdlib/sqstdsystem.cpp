// sqstdsystem.cpp — the system library: environment, shell commands, clocks, calendar dates and
// file removal and renaming, through the C library.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "sqstd_local.h"
#include "sqstdlib.h"

namespace {

using sqstd::SRegFunction;

// Exposes C library calls for the environment, processes, time and files as plain script
// functions. Each takes its arguments from the VM stack, starting at slot 2, and pushes one
// result, returns nothing, or raises a script error. Nothing is kept between calls, and
// registration adds the functions to the table on top of the stack. The string helper returns a
// pointer into the VM's string, valid while that string stays alive.
const SQChar* stringArg(HSQUIRRELVM v, SQInteger idx) {
  const SQChar* s = "";
  sq_getstring(v, idx, &s);
  return s;
}

SQInteger sysGetenv(HSQUIRRELVM v) {
  const char* value = std::getenv(stringArg(v, 2));
  // An unset variable gives null in the script, distinct from one set to an empty text.
  if (!value)
    return 0;
  sq_pushstring(v, value, -1);
  return 1;
}

SQInteger sysSystem(HSQUIRRELVM v) {
  // Flushes pending C output first, so it appears before what the command prints.
  std::fflush(nullptr);
  sq_pushinteger(v, static_cast<SQInteger>(std::system(stringArg(v, 2))));
  return 1;
}

SQInteger sysClock(HSQUIRRELVM v) {
  // Processor time in seconds, not wall-clock time; the division is done in double to keep the
  // fraction.
  sq_pushfloat(v, static_cast<SQFloat>(double(std::clock()) / CLOCKS_PER_SEC));
  return 1;
}

SQInteger sysTime(HSQUIRRELVM v) {
  sq_pushinteger(v, static_cast<SQInteger>(std::time(nullptr)));
  return 1;
}

// Expects the table on top of the stack and leaves it there.
void setSlot(HSQUIRRELVM v, const SQChar* name, SQInteger value) {
  sq_pushstring(v, name, -1);
  sq_pushinteger(v, value);
  sq_newslot(v, -3, false);
}

// date([time [, 'l' | 'u']]): the calendar fields of `time` (default now), local or UTC.
SQInteger sysDate(HSQUIRRELVM v) {
  std::time_t t = std::time(nullptr);
  SQInteger format = 'l';
  if (sq_gettop(v) > 1) {
    SQInteger given = 0;
    sq_getinteger(v, 2, &given);
    t = static_cast<std::time_t>(given);
  }
  if (sq_gettop(v) > 2)
    sq_getinteger(v, 3, &format);
  if (format != 'l' && format != 'u')
    return sq_throwerror(v, "invalid format");
  // The _r variants fill this local struct instead of a static buffer shared by other callers.
  std::tm fields{};
  const bool ok = format == 'u' ? gmtime_r(&t, &fields) != nullptr : localtime_r(&t, &fields) != nullptr;
  if (!ok)
    return sq_throwerror(v, "crt api failure");
  sq_newtable(v);
  setSlot(v, "sec", fields.tm_sec);
  setSlot(v, "min", fields.tm_min);
  setSlot(v, "hour", fields.tm_hour);
  setSlot(v, "day", fields.tm_mday);
  // Months stay zero-based as in std::tm, so January is 0, while the year is made a full one: 124
  // becomes 2024.
  setSlot(v, "month", fields.tm_mon);
  setSlot(v, "year", fields.tm_year + 1900);
  setSlot(v, "wday", fields.tm_wday);
  setSlot(v, "yday", fields.tm_yday);
  return 1;
}

SQInteger sysRemove(HSQUIRRELVM v) {
  if (std::remove(stringArg(v, 2)) != 0)
    return sq_throwerror(v, "remove() failed");
  return 0;
}

SQInteger sysRename(HSQUIRRELVM v) {
  if (std::rename(stringArg(v, 2), stringArg(v, 3)) != 0)
    return sq_throwerror(v, "rename() failed");
  return 0;
}

// The counts include `this`, so -1 lets date run without arguments.
const SRegFunction kSystemFunctions[] = {
    {"getenv", sysGetenv, 2, ".s"},
    {"system", sysSystem, 2, ".s"},
    {"clock", sysClock, 1, nullptr},
    {"time", sysTime, 1, nullptr},
    {"date", sysDate, -1, ".nn"},
    {"remove", sysRemove, 2, ".s"},
    {"rename", sysRename, 3, ".ss"},
    {nullptr, nullptr, 0, nullptr}};

} // namespace

SQRESULT sqstd_register_systemlib(HSQUIRRELVM v) {
  sqstd::registerFunctions(v, kSystemFunctions);
  return SQ_OK;
}
