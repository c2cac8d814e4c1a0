// sqstdstring.cpp — the string library: printf-like format, strip/lstrip/rstrip, split (empty
// pieces dropped) and the `regexp` class (match, search, capture, subexpcount).
#include <cctype>
#include <cstdio>
#include <new>
#include <string>

#include "sqstd_local.h"
#include "sqstdlib.h"
#include "sqstdrex.h"

namespace {

using sqstd::SRegFunction;

// Registers the string functions and the regexp class with the VM. Functions copy their string
// arguments into std::string with an explicit length, work on the copies and push a new result. A
// regexp instance owns one compiled CRegex: the constructor attaches it as the user pointer with a
// release hook, and the other methods fetch it through selfRegex before matching. Offsets returned
// to scripts are positions in the whole subject, even when a search starts further on. The tag
// identifies the class by its address.
const int kRegexTag = 0;
constexpr int kMaxFieldDigits = 3;

// The string at `idx` with its length (strings may hold zero bytes).
std::string stringArg(HSQUIRRELVM v, SQInteger idx) {
  const SQChar* s = "";
  sq_getstring(v, idx, &s);
  return std::string(s, static_cast<size_t>(sq_getsize(v, idx)));
}

void pushString(HSQUIRRELVM v, const std::string& s) {
  sq_pushstring(v, s.data(), static_cast<SQInteger>(s.size()));
}

// Appends `value` formatted by the printf specification `spec`.
template <typename T>
void appendFormatted(std::string* out, const std::string& spec, T value) {
  // The first call only measures, so output of any length fits without a fixed buffer. An error or
  // an empty result, such as "%.0d" with 0, appends nothing.
  const int n = std::snprintf(nullptr, 0, spec.c_str(), value);
  if (n <= 0)
    return;
  // One byte more than the text, for the terminator snprintf writes; the resize below drops it
  // again.
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(&text[0], text.size(), spec.c_str(), value);
  text.resize(static_cast<size_t>(n));
  *out += text;
}

// Reads up to kMaxFieldDigits digits at fmt[*i]; false when there are more.
bool fieldDigits(const std::string& fmt, size_t* i, std::string* into) {
  int count = 0;
  while (*i < fmt.size() && std::isdigit(static_cast<unsigned char>(fmt[*i]))) {
    // Stops at the fourth digit, so "%1234d" is refused. The cap keeps widths and precisions at
    // 999 or less, which also keeps the later std::stoi calls in range.
    if (++count > kMaxFieldDigits)
      return false;
    *into += fmt[(*i)++];
  }
  return true;
}

// Walks the format once, taking one argument from slot 3 upward for each conversion. A
// specification is split into flags, width and precision and then rebuilt, so snprintf sees just
// the parts accepted here. Length modifiers and '*' are not recognised and end up as an invalid
// conversion.
SQInteger strFormat(HSQUIRRELVM v) {
  const std::string fmt = stringArg(v, 2);
  const SQInteger top = sq_gettop(v);
  SQInteger arg = 3;
  std::string out;
  for (size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] != '%') {
      out += fmt[i];
      continue;
    }
    if (i + 1 < fmt.size() && fmt[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    ++i;
    std::string flags, width, precision;
    while (i < fmt.size() && std::string("-+ #0").find(fmt[i]) != std::string::npos)
      flags += fmt[i++];
    if (!fieldDigits(fmt, &i, &width))
      return sq_throwerror(v, "width format too long");
    bool hasPrecision = false;
    if (i < fmt.size() && fmt[i] == '.') {
      hasPrecision = true;
      ++i;
      if (!fieldDigits(fmt, &i, &precision))
        return sq_throwerror(v, "precision format too long");
    }
    // The format ended inside a specification, as in "abc%" or "%5."; without this test the next
    // line would read past the last character.
    if (i >= fmt.size())
      return sq_throwerror(v, "invalid format");
    const char conv = fmt[i];
    if (arg > top)
      return sq_throwerror(v, "not enough paramters for the given format string");
    // "%-8.3f" becomes "%-8.3" here, and the conversion letter is added in the branch that knows
    // the argument's C type.
    const std::string spec = "%" + flags + width + (hasPrecision ? "." + precision : "");
    // Floats pass for integer conversions and integers for float ones; sq_getinteger and
    // sq_getfloat convert between them.
    const SQObjectType type = sq_gettype(v, arg);
    const bool numeric = type == OT_INTEGER || type == OT_FLOAT;
    switch (conv) {
    case 'd': case 'i': case 'c': {
      if (!numeric)
        return sq_throwerror(v, "integer expected for the specified format");
      SQInteger n = 0;
      sq_getinteger(v, arg, &n);
      // The C type must match the conversion, because no length modifier is passed on: int here,
      // unsigned int and double in the branches below.
      appendFormatted(&out, spec + conv, static_cast<int>(n));
      break;
    }
    case 'u': case 'o': case 'x': case 'X': {
      if (!numeric)
        return sq_throwerror(v, "integer expected for the specified format");
      SQInteger n = 0;
      sq_getinteger(v, arg, &n);
      // Reduced to 32 bits first, so -1 with "%x" prints ffffffff.
      appendFormatted(&out, spec + conv, static_cast<unsigned int>(static_cast<uint32_t>(n)));
      break;
    }
    case 'f': case 'e': case 'E': case 'g': case 'G': {
      if (!numeric)
        return sq_throwerror(v, "float expected for the specified format");
      SQFloat f = 0;
      sq_getfloat(v, arg, &f);
      appendFormatted(&out, spec + conv, static_cast<double>(f));
      break;
    }
    case 's': {
      if (type != OT_STRING)
        return sq_throwerror(v, "string expected for the specified format");
      // Done by hand rather than with snprintf, which would stop at the first zero byte in the
      // string.
      std::string s = stringArg(v, arg);
      if (hasPrecision)
        s = s.substr(0, static_cast<size_t>(std::stoi("0" + precision)));
      const size_t w = width.empty() ? 0 : static_cast<size_t>(std::stoi(width));
      if (s.size() < w) {
        if (flags.find('-') != std::string::npos)
          s.append(w - s.size(), ' ');
        else
          s.insert(0, w - s.size(), ' ');
      }
      out += s;
      break;
    }
    default: return sq_throwerror(v, "invalid format");
    }
    // Arguments beyond the last conversion are ignored.
    ++arg;
  }
  pushString(v, out);
  return 1;
}

// The cast matters where char is signed: isspace is undefined for negative values other than EOF.
bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Both loops stop when begin meets end, so a string of blanks gives an empty string.
template <bool Left, bool Right>
SQInteger strStrip(HSQUIRRELVM v) {
  const std::string s = stringArg(v, 2);
  size_t begin = 0, end = s.size();
  if (Left)
    while (begin < end && isBlank(s[begin]))
      ++begin;
  if (Right)
    while (end > begin && isBlank(s[end - 1]))
      --end;
  pushString(v, s.substr(begin, end - begin));
  return 1;
}

// The loop runs one step past the last character, so the end of the string closes the final piece
// just as a separator does. "a,,b" split at "," gives "a" at i = 1, nothing at i = 2 since start
// is also 2, and "b" at i = 4.
SQInteger strSplit(HSQUIRRELVM v) {
  const std::string s = stringArg(v, 2);
  const std::string separators = stringArg(v, 3);
  sq_newarray(v, 0);
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i < s.size() && separators.find(s[i]) == std::string::npos)
      continue;
    if (i > start) {
      pushString(v, s.substr(start, i - start));
      sq_arrayappend(v, -2);
    }
    start = i + 1;
  }
  return 1;
}

// Raises the error itself and returns null, also when no compiled pattern was attached to the
// instance.
sqstd::CRegex* selfRegex(HSQUIRRELVM v) {
  void* p = nullptr;
  if (SQ_FAILED(sq_getinstanceup(v, 1, &p, const_cast<int*>(&kRegexTag))) || !p) {
    sq_throwerror(v, "invalid regexp object");
    return nullptr;
  }
  return static_cast<sqstd::CRegex*>(p);
}

SQInteger releaseRegex(void* p, SQInteger) {
  delete static_cast<sqstd::CRegex*>(p);
  return 1;
}

// Refuses an instance that already has a pattern, since replacing the pointer would leak the first
// CRegex. The new object belongs to this function until compilation succeeds; on failure it is
// deleted here.
SQInteger rexConstructor(HSQUIRRELVM v) {
  void* old = nullptr;
  if (SQ_FAILED(sq_getinstanceup(v, 1, &old, const_cast<int*>(&kRegexTag))) || old)
    return sq_throwerror(v, "invalid regexp object");
  const std::string pattern = stringArg(v, 2);
  auto* rex = new (std::nothrow) sqstd::CRegex;
  if (!rex)
    return sq_throwerror(v, "out of memory");
  std::string error;
  bool ok = false;
  // Running out of memory while compiling becomes a script error, and the object is still deleted
  // below.
  try {
    ok = rex->compile(pattern.data(), pattern.size(), &error);
  } catch (const std::bad_alloc&) {
    error = "out of memory";
  }
  if (!ok) {
    delete rex;
    return sq_throwerror(v, error.c_str());
  }
  sq_setinstanceup(v, 1, rex);
  sq_setreleasehook(v, 1, releaseRegex);
  return 0;
}

// Reads the optional start position at slot 3; false (error raised) when out of the text.
bool startArg(HSQUIRRELVM v, size_t length, size_t* start) {
  SQInteger s = 0;
  if (sq_gettop(v) > 2)
    sq_getinteger(v, 3, &s);
  // A start equal to the length is allowed, so an empty match at the very end can be found. The
  // sign is tested before the cast, which would turn a negative number into a huge one.
  if (s < 0 || static_cast<size_t>(s) > length) {
    sq_throwerror(v, "invalid starting position");
    return false;
  }
  *start = static_cast<size_t>(s);
  return true;
}

// Leaves a new table on the stack. A group that took no part keeps begin and end at -1.
void pushRange(HSQUIRRELVM v, int begin, int end) {
  sq_newtable(v);
  sq_pushstring(v, "begin", -1);
  sq_pushinteger(v, begin);
  sq_newslot(v, -3, false);
  sq_pushstring(v, "end", -1);
  sq_pushinteger(v, end);
  sq_newslot(v, -3, false);
}

SQInteger rexMatch(HSQUIRRELVM v) {
  sqstd::CRegex* rex = selfRegex(v);
  if (!rex)
    return SQ_ERROR;
  const std::string s = stringArg(v, 2);
  sq_pushbool(v, rex->matchAll(s.data(), s.size()));
  return 1;
}

// Both variants run the same search and return null when nothing matches. Plain search gives the
// range of the whole match; capture gives an array with the whole match first and then the groups.
template <bool Capture>
SQInteger rexSearch(HSQUIRRELVM v) {
  sqstd::CRegex* rex = selfRegex(v);
  if (!rex)
    return SQ_ERROR;
  const std::string s = stringArg(v, 2);
  size_t start = 0;
  if (!startArg(v, s.size(), &start))
    return SQ_ERROR;
  std::vector<int> caps;
  if (!rex->search(s.data(), s.size(), start, &caps))
    return 0;
  if (!Capture) {
    pushRange(v, caps[0], caps[1]);
    return 1;
  }
  sq_newarray(v, 0);
  // Offsets come in begin/end pairs. For "a(b)?" on "xa" they are 1, 2, -1, -1, which makes two
  // ranges.
  for (size_t g = 0; g + 1 < caps.size(); g += 2) {
    pushRange(v, caps[g], caps[g + 1]);
    sq_arrayappend(v, -2);
  }
  return 1;
}

SQInteger rexSubexpcount(HSQUIRRELVM v) {
  sqstd::CRegex* rex = selfRegex(v);
  if (!rex)
    return SQ_ERROR;
  sq_pushinteger(v, rex->subexpCount());
  return 1;
}

const SRegFunction kStringFunctions[] = {
    {"format", strFormat, -2, ".s"},
    {"strip", strStrip<true, true>, 2, ".s"},
    {"lstrip", strStrip<true, false>, 2, ".s"},
    {"rstrip", strStrip<false, true>, 2, ".s"},
    {"split", strSplit, 3, ".ss"},
    {nullptr, nullptr, 0, nullptr}};

// The count includes the instance, so -2 requires the subject and leaves the start position
// optional.
const SRegFunction kRegexMethods[] = {
    {"constructor", rexConstructor, 2, "xs"},
    {"match", rexMatch, 2, "xs"},
    {"search", rexSearch<false>, -2, "xsn"},
    {"capture", rexSearch<true>, -2, "xsn"},
    {"subexpcount", rexSubexpcount, 1, "x"},
    {nullptr, nullptr, 0, nullptr}};

} // namespace

// Expects the receiving table on top of the stack. The class is built above its name and then
// stored with sq_newslot, which removes both, so the table is on top again when the plain
// functions are added.
SQRESULT sqstd_register_stringlib(HSQUIRRELVM v) {
  sq_pushstring(v, "regexp", -1);
  if (SQ_FAILED(sq_newclass(v, false))) {
    sq_pop(v, 1);
    return SQ_ERROR;
  }
  sq_settypetag(v, -1, const_cast<int*>(&kRegexTag));
  sqstd::registerFunctions(v, kRegexMethods);
  sq_newslot(v, -3, false);
  sqstd::registerFunctions(v, kStringFunctions);
  return SQ_OK;
}
