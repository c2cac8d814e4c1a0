// sqvmops.cpp — the language's operations on values: slot access with delegation and
// metamethods, arithmetic, comparison, conversion to text, cloning, iteration.
#include <cmath>
#include <cstdio>

#include "sqvm.h"

namespace sq {

namespace {
// Upper bound, in bytes, on a concatenation result: 1 << 28 is 268435456. concat tests it before
// it charges the budget or allocates.
constexpr size_t kMaxStringLen = 1u << 28;

// Indexed by the raw type number, so the order must follow the bit positions that rawType yields.
// Several numbers share the word "function" because scripts are not shown a difference between
// those kinds; code that needs the difference must test the type itself.
const char* const kTypeNames[] = {"null",     "integer",  "float",    "bool",     "string",
                                  "table",    "array",    "userdata", "function", "function",
                                  "generator", "userpointer", "thread", "function", "class",
                                  "instance", "weakref"};

// Maps an arithmetic opcode to its metamethod index. Any opcode other than the four listed counts
// as modulo, the same convention as in arithChar and in the default branches of arith, so a new
// arithmetic opcode has to be added in all of them.
int metaForArith(uint8_t op) {
  switch (op) {
    case OP_ADD: return MT_ADD;
    case OP_SUB: return MT_SUB;
    case OP_MUL: return MT_MUL;
    case OP_DIV: return MT_DIV;
    default: return MT_MODULO;
  }
}

char arithChar(uint8_t op) {
  switch (op) {
    case OP_ADD: return '+';
    case OP_SUB: return '-';
    case OP_MUL: return '*';
    case OP_DIV: return '/';
    default: return '%';
  }
}
}  // namespace

const char* typeName(SQObjectType t) {
  uint32_t r = rawType(t);
  // The bounds test turns a raw number beyond the table into "unknown" instead of a read past its
  // end.
  return r < sizeof(kTypeNames) / sizeof(kTypeNames[0]) ? kTypeNames[r] : "unknown";
}
const char* typeName(const SValue& v) { return typeName(v.type); }

// %g keeps six significant digits and drops trailing zeros: 1.0 prints as "1", like the integer,
// and 1234567.0 prints as "1.23457e+06". Text made this way may not convert back to the same
// float.
void formatFloat(char* buf, size_t n, SQFloat f) { snprintf(buf, n, "%g", (double)f); }

// Formats a value without running script code: metamethods are not consulted here. toString is the
// variant that honours MT_TOSTRING, and it falls back on this one.
std::string printValue(const SValue& v) {
  char buf[96];
  switch (v.type) {
    case OT_NULL: snprintf(buf, sizeof buf, "(null : 0x%p)", (void*)nullptr); return buf;
    case OT_INTEGER: snprintf(buf, sizeof buf, "%d", (int)v.i); return buf;
    case OT_FLOAT: formatFloat(buf, sizeof buf, v.f); return buf;
    case OT_BOOL: return v.i ? "true" : "false";
    case OT_STRING: return v.str->str();
    case OT_USERPOINTER: snprintf(buf, sizeof buf, "(userpointer : 0x%p)", v.up); return buf;
    // Everything without a case of its own is shown by type name and address, so two tables with
    // equal contents print differently.
    default: snprintf(buf, sizeof buf, "(%s : 0x%p)", typeName(v), (void*)v.ref); return buf;
  }
}

// Turns a type mask into text such as "integer|float", which is the result for the bits of the
// mask letter 'n'. An empty mask gives an empty string.
std::string typeMaskName(uint32_t mask) {
  std::string s;
  for (uint32_t t = 0; t <= 16; ++t) {
    // Bit 13 is passed over because its name is another "function", which would repeat the word in
    // the list.
    if (!(mask & (1u << t)) || t == 13) continue;
    // With both closure bits set, as the letter 'c' sets them, the native one is dropped so that
    // "function" appears once. A mask with just the native bit still prints it.
    if (t == rawType(OT_NATIVECLOSURE) && (mask & (1u << rawType(OT_CLOSURE)))) continue;
    if (!s.empty()) s += "|";
    s += kTypeNames[t];
  }
  return s;
}

namespace {
// Returns the type bits for one mask letter. Zero means an unknown letter, which parseTypeMask
// takes as a syntax error, so no valid letter may map to zero.
uint32_t maskLetter(char c) {
  switch (c) {
    case 'o': return 1u << rawType(OT_NULL);
    case 'i': return 1u << rawType(OT_INTEGER);
    case 'f': return 1u << rawType(OT_FLOAT);
    case 'n': return (1u << rawType(OT_INTEGER)) | (1u << rawType(OT_FLOAT));
    case 's': return 1u << rawType(OT_STRING);
    case 't': return 1u << rawType(OT_TABLE);
    case 'a': return 1u << rawType(OT_ARRAY);
    case 'u': return 1u << rawType(OT_USERDATA);
    case 'c': return (1u << rawType(OT_CLOSURE)) | (1u << rawType(OT_NATIVECLOSURE));
    case 'g': return 1u << rawType(OT_GENERATOR);
    case 'p': return 1u << rawType(OT_USERPOINTER);
    case 'v': return 1u << rawType(OT_THREAD);
    case 'x': return 1u << rawType(OT_INSTANCE);
    case 'y': return 1u << rawType(OT_CLASS);
    case 'b': return 1u << rawType(OT_BOOL);
    case 'w': return 1u << rawType(OT_WEAKREF);
    case '.': return 0xFFFFFFFFu;
    default: return 0;
  }
}
}  // namespace

// Splits a mask string into one bit mask per parameter. Letters side by side start new parameters,
// while '|' merges the next letter into the current one: "s|t n" yields two masks, string or
// table, then integer or float. An empty string succeeds with no masks. After a failure `out` may
// already hold the earlier parameters.
bool parseTypeMask(const char* s, std::vector<uint32_t>& out) {
  out.clear();
  uint32_t mask = 0;
  bool have = false, join = false;
  for (; *s; ++s) {
    // Spaces are skipped without ending a parameter, so "s | t" means the same as "s|t".
    if (*s == ' ') continue;
    if (*s == '|') {
      // A '|' needs a letter before it and may not follow another '|'; this refuses "|s" and
      // "s||t".
      if (!have || join) return false;
      join = true;
      continue;
    }
    uint32_t m = maskLetter(*s);
    if (!m) return false;
    // The previous mask is stored only when a letter arrives without a pending '|', since until
    // then it may still grow.
    if (have && !join) {
      out.push_back(mask);
      mask = 0;
    }
    mask |= m;
    have = true;
    join = false;
  }
  // A '|' left pending at the end, as in "s|", has no right-hand side and fails.
  if (join) return false;
  // The loop stores a mask when the next one begins, so the last one has to be stored here.
  if (have) out.push_back(mask);
  return true;
}

// Values of one type go to sameValue. Of mixed types only two numbers can be equal, compared as
// floats: 1 == 1.0 holds, while "1" == 1 does not. No metamethod is called.
bool isEqual(const SValue& a, const SValue& b) {
  if (a.type == b.type) return sameValue(a, b);
  if ((a.type & SQOBJ_NUMERIC) && (b.type & SQOBJ_NUMERIC)) return toFloat(a) == toFloat(b);
  return false;
}

// Looks up a built-in method in the shared table for the value's type. Integer, float and bool use
// one table, and both closure kinds use another. Only that table itself is searched, not its
// delegates, and `out` is left alone when the result is false.
bool CVM::getDefaultDelegate(const SValue& self, const SValue& key, SValue& out) {
  int d;
  switch (self.type) {
    case OT_TABLE: d = DD_TABLE; break;
    case OT_ARRAY: d = DD_ARRAY; break;
    case OT_STRING: d = DD_STRING; break;
    case OT_INTEGER:
    case OT_FLOAT:
    case OT_BOOL: d = DD_NUMBER; break;
    case OT_CLOSURE:
    case OT_NATIVECLOSURE: d = DD_CLOSURE; break;
    case OT_GENERATOR: d = DD_GENERATOR; break;
    case OT_THREAD: d = DD_THREAD; break;
    case OT_CLASS: d = DD_CLASS; break;
    case OT_INSTANCE: d = DD_INSTANCE; break;
    case OT_WEAKREF: d = DD_WEAKREF; break;
    default: return false;
  }
  // A delegate slot that does not hold a table simply means that there are no default methods.
  if (ss->delegates[d].type != OT_TABLE) return false;
  CTable::Node* n = ss->delegates[d].tab->find(key);
  if (!n) return false;
  out = n->val;
  return true;
}

// Finds a metamethod without calling it. Tables and userdata are searched by name along their
// delegate chain; classes and instances read a slot of the class's `meta` array by index. The
// callers decide what a false result means.
bool CVM::getMeta(const SValue& self, int mt, SValue& out) const {
  const CString* name = ss->metaNames[mt].str;
  CTable* d = nullptr;
  switch (self.type) {
    // The search starts at the delegate, not at the table itself, so a metamethod stored in a
    // table affects the tables that delegate to it and not that table.
    case OT_TABLE: d = self.tab->delegate(); break;
    case OT_USERDATA: d = self.ud->delegate; break;
    case OT_INSTANCE:
      out = self.inst->cls->meta[mt];
      return out.type != OT_NULL;
    case OT_CLASS:
      out = self.cls->meta[mt];
      return out.type != OT_NULL;
    default: return false;
  }
  for (; d; d = d->delegate()) {
    if (CTable::Node* n = d->findString(name)) {
      out = n->val;
      return true;
    }
  }
  return false;
}

// Reads a slot. The object's own data comes first, then the default methods of its type, then
// MT_GET where the type supports it, so a metamethod sees only keys that nothing else resolved. A
// failed metamethod call returns false at once and does not get an index error on top. With
// raiseIfMissing false, a missing key returns false without raising.
bool CVM::get(const SValue& self, const SValue& key, SValue& out, bool raiseIfMissing) {
  SValue tmp;
  switch (self.type) {
    case OT_TABLE: {
      // find covers one table, so the delegate chain is walked here, nearest first. A slot in the
      // table hides one of the same name in a delegate.
      for (CTable* t = self.tab; t; t = t->delegate()) {
        if (CTable::Node* n = t->find(key)) {
          out = realValue(n->val, tmp);
          return true;
        }
      }
      if (getDefaultDelegate(self, key, out)) return true;
      SValue mm;
      if (getMeta(self, MT_GET, mm)) return callMeta(mm, self, &key, 1, out);
      break;
    }
    case OT_INSTANCE: {
      if (self.inst->get(key, out)) return true;
      if (getDefaultDelegate(self, key, out)) return true;
      SValue mm = self.inst->cls->meta[MT_GET];
      if (mm.type != OT_NULL) return callMeta(mm, self, &key, 1, out);
      break;
    }
    case OT_CLASS:
      if (self.cls->get(key, out)) return true;
      if (getDefaultDelegate(self, key, out)) return true;
      break;
    case OT_ARRAY:
      if (key.type & SQOBJ_NUMERIC) {
        // A numeric key is treated purely as an index: when it is out of range the default methods
        // are not tried and the lookup ends as a missing key.
        if (self.arr->get(toInt(key), out)) return true;
        break;
      }
      if (getDefaultDelegate(self, key, out)) return true;
      break;
    case OT_STRING:
      if (key.type & SQOBJ_NUMERIC) {
        SQInteger i = toInt(key);
        if (i >= 0 && (uint32_t)i < self.str->len) {
          // The byte is read as signed char, so bytes above 127 come out negative whatever the
          // platform's plain char is: 0xFF reads as -1. foreachNext uses the same cast so that
          // both ways of reading agree.
          out = SValue((SQInteger)(signed char)self.str->data()[i]);
          return true;
        }
        break;
      }
      if (getDefaultDelegate(self, key, out)) return true;
      break;
    case OT_USERDATA: {
      for (CTable* t = self.ud->delegate; t; t = t->delegate()) {
        if (CTable::Node* n = t->find(key)) {
          out = realValue(n->val, tmp);
          return true;
        }
      }
      SValue mm;
      if (getMeta(self, MT_GET, mm)) return callMeta(mm, self, &key, 1, out);
      break;
    }
    default:
      if (getDefaultDelegate(self, key, out)) return true;
      break;
  }
  if (raiseIfMissing) raiseIndexError(key);
  return false;
}

// Assigns to a slot that must already exist; creating one is the work of newSlot. MT_SET is tried
// after the direct store has failed, and its return value is discarded.
bool CVM::set(const SValue& self, const SValue& key, const SValue& val) {
  switch (self.type) {
    case OT_TABLE: {
      if (self.tab->set(key, val)) return true;
      SValue mm;
      if (getMeta(self, MT_SET, mm)) {
        SValue args[2] = {key, val}, dummy;
        return callMeta(mm, self, args, 2, dummy);
      }
      break;
    }
    case OT_INSTANCE: {
      CTable::Node* n = self.inst->cls->members->find(key);
      // The class's member table does not hold the field's value but a packed integer: the
      // kMemberField flag plus an index into the instance's `values`. Members without the flag are
      // not assignable through an instance and go on to MT_SET.
      if (n && (n->val.i & kMemberField)) {
        size_t idx = (size_t)(n->val.i & kMemberIndexMask);
        // The index comes from the class while `values` belongs to the instance, so it is checked
        // before the write.
        if (idx < self.inst->values.size()) {
          self.inst->values[idx] = val;
          return true;
        }
      }
      SValue mm = self.inst->cls->meta[MT_SET];
      if (mm.type != OT_NULL) {
        SValue args[2] = {key, val}, dummy;
        return callMeta(mm, self, args, 2, dummy);
      }
      break;
    }
    case OT_ARRAY:
      if (key.type & SQOBJ_NUMERIC) {
        if (self.arr->set(toInt(key), val)) return true;
      }
      break;
    // Plain assignment never changes a class: only `<-` does, before its first instance.
    case OT_USERDATA: {
      SValue mm;
      if (getMeta(self, MT_SET, mm)) {
        SValue args[2] = {key, val}, dummy;
        return callMeta(mm, self, args, 2, dummy);
      }
      break;
    }
    default: break;
  }
  return raiseIndexError(key);
}

// Creates a slot, or replaces one in a table that already has the key. `isStatic` matters for
// classes alone.
bool CVM::newSlot(const SValue& self, const SValue& key, const SValue& val, bool isStatic) {
  if (key.type == OT_NULL) return raise("null cannot be used as index");
  switch (self.type) {
    case OT_TABLE: {
      // MT_NEWSLOT runs just for keys the table itself lacks; an existing key is overwritten
      // directly. When the metamethod runs, this function stores nothing, so the metamethod alone
      // decides what is kept.
      if (!self.tab->find(key)) {
        SValue mm;
        if (getMeta(self, MT_NEWSLOT, mm)) {
          SValue args[2] = {key, val}, dummy;
          return callMeta(mm, self, args, 2, dummy);
        }
      }
      self.tab->newSlot(key, val);
      return true;
    }
    case OT_CLASS:
      // Instances find their fields by the indexes laid down in the class, so the member layout
      // must stay fixed once the class is locked.
      if (self.cls->locked) return raise("trying to modify a class that has already been instantiated");
      self.cls->newMember(key, val, SValue(), isStatic);
      return true;
    case OT_INSTANCE: return raise("class instances do not support the new slot operator");
    case OT_ARRAY: return raise("indexing array with %s", typeName(key));
    case OT_STRING: return raise("indexing string with %s", typeName(key));
    default: return raise("indexing %s with %s", typeName(self), typeName(key));
  }
}

// Removes a slot and hands its old value back in `out`. A table's own key is removed directly,
// even if MT_DELSLOT exists; a key found only in a delegate is not the table's own and goes to the
// metamethod or the index error.
bool CVM::deleteSlot(const SValue& self, const SValue& key, SValue& out) {
  switch (self.type) {
    case OT_TABLE: {
      if (CTable::Node* n = self.tab->find(key)) {
        SValue tmp;
        // The value has to be taken before remove, because `n` points into the table that remove
        // changes.
        out = realValue(n->val, tmp);
        self.tab->remove(key);
        return true;
      }
      SValue mm;
      if (getMeta(self, MT_DELSLOT, mm)) return callMeta(mm, self, &key, 1, out);
      return raiseIndexError(key);
    }
    case OT_INSTANCE: {
      SValue mm = self.inst->cls->meta[MT_DELSLOT];
      if (mm.type != OT_NULL) return callMeta(mm, self, &key, 1, out);
      return raise("cannot delete a slot from instance");
    }
    case OT_USERDATA: {
      SValue mm;
      if (getMeta(self, MT_DELSLOT, mm)) return callMeta(mm, self, &key, 1, out);
      break;
    }
    default: break;
  }
  return raise("attempt to delete a slot from a %s", typeName(self));
}

// Tries the rules in a fixed order: numbers, then string concatenation for '+', then a metamethod
// of the left operand. The right operand's metamethods are not looked up, so for a number minus a
// table the call raises an error.
bool CVM::arith(uint8_t op, const SValue& a, const SValue& b, SValue& out) {
  if ((a.type & SQOBJ_NUMERIC) && (b.type & SQOBJ_NUMERIC)) {
    if (a.type == OT_INTEGER && b.type == OT_INTEGER) {
      // Signed overflow is undefined in C++, so add, subtract and multiply work on unsigned copies
      // and wrap modulo 2^32: 2147483647 + 1 gives the bit pattern 0x80000000.
      uint32_t x = (uint32_t)a.i, y = (uint32_t)b.i;
      switch (op) {
        case OP_ADD: out.setInt((SQInteger)(x + y)); return true;
        case OP_SUB: out.setInt((SQInteger)(x - y)); return true;
        case OP_MUL: out.setInt((SQInteger)(x * y)); return true;
        case OP_DIV:
          if (b.i == 0) return raise("division by zero");
          // The lowest integer divided by -1 has no 32-bit result and can trap in hardware, so it
          // is refused beforehand; the modulo branch needs the same test.
          if (b.i == -1 && a.i == INT32_MIN) return raise("integer overflow");
          // Integer division truncates toward zero, and the remainder takes the sign of the left
          // operand: -7 / 2 is -3 and -7 % 2 is -1.
          out.setInt(a.i / b.i);
          return true;
        default:
          if (b.i == 0) return raise("modulo by zero");
          if (b.i == -1 && a.i == INT32_MIN) return raise("integer overflow");
          out.setInt(a.i % b.i);
          return true;
      }
    }
    // One float operand makes the whole operation a float one: 7 / 2.0 is 3.5, where 7 / 2 is 3.
    // The zero checks above apply to two integers only.
    SQFloat x = toFloat(a), y = toFloat(b);
    switch (op) {
      case OP_ADD: out.setFloat(x + y); return true;
      case OP_SUB: out.setFloat(x - y); return true;
      case OP_MUL: out.setFloat(x * y); return true;
      case OP_DIV: out.setFloat(x / y); return true;
      default: out.setFloat(std::fmod(x, y)); return true;
    }
  }
  // Tested before metamethods, so a table plus a string is joined as text, through MT_TOSTRING if
  // there is one, even when the table has MT_ADD.
  if (op == OP_ADD && (a.type == OT_STRING || b.type == OT_STRING)) return concat(a, b, out);
  if (a.type == OT_TABLE || a.type == OT_INSTANCE || a.type == OT_USERDATA) {
    SValue mm;
    if (getMeta(a, metaForArith(op), mm)) {
      if (callMeta(mm, a, &b, 1, out)) return true;
    }
  }
  return raise("arith op %c on between '%s' and '%s'", arithChar(op), typeName(a), typeName(b));
}

// Accepts integers alone; a float is refused even when it has a whole value such as 2.0.
bool CVM::bitwise(uint8_t op, const SValue& a, const SValue& b, SValue& out) {
  if (a.type != OT_INTEGER || b.type != OT_INTEGER)
    return raise("bitwise op between '%s' and '%s'", typeName(a), typeName(b));
  uint32_t x = (uint32_t)a.i, y = (uint32_t)b.i;
  switch (op) {
    case BW_AND: out.setInt((SQInteger)(x & y)); break;
    case BW_OR: out.setInt((SQInteger)(x | y)); break;
    case BW_XOR: out.setInt((SQInteger)(x ^ y)); break;
    // The count is cut to its low five bits, since shifting a 32-bit value by 32 or more is
    // undefined. A shift by 33 therefore shifts by 1.
    case BW_SHL: out.setInt((SQInteger)(x << (y & 31))); break;
    // BW_SHR shifts the signed value and keeps the sign, so -8 by 1 gives -4. The default branch
    // shifts the unsigned copy and fills with zeros, so -8 by 1 gives 2147483644.
    case BW_SHR: out.setInt(a.i >> (y & 31)); break;
    default: out.setInt((SQInteger)(x >> (y & 31))); break;
  }
  return true;
}

namespace {
// An operand as comparison errors name it: numbers and strings by value (at most 50 characters),
// everything else by type.
std::string compareOperand(const SValue& v) {
  if (v.type == OT_INTEGER || v.type == OT_FLOAT || v.type == OT_STRING) return printValue(v).substr(0, 50);
  return typeName(v);
}
}  // namespace

bool CVM::raiseCompareError(const SValue& a, const SValue& b) {
  return raise("comparsion between '%s' and '%s'", compareOperand(a).c_str(), compareOperand(b).c_str());
}

// Equality is answered first and cannot fail or run script code. For the ordering operators,
// numbers are compared directly, and other pairs are reduced to a number `c` whose sign is tested
// at the end. False is returned only when an error was raised or a metamethod failed.
bool CVM::compare(uint8_t op, const SValue& a, const SValue& b, bool& res) {
  if (op == CMP_EQ || op == CMP_NE) {
    res = isEqual(a, b) == (op == CMP_EQ);
    return true;
  }
  if ((a.type & SQOBJ_NUMERIC) && (b.type & SQOBJ_NUMERIC)) {
    if (a.type == OT_INTEGER && b.type == OT_INTEGER) {
      switch (op) {
        case CMP_LT: res = a.i < b.i; break;
        case CMP_LE: res = a.i <= b.i; break;
        case CMP_GT: res = a.i > b.i; break;
        default: res = a.i >= b.i; break;
      }
    } else {
      // Floats are compared operator by operator rather than through a three-way result, so with a
      // NaN operand all four tests give false.
      SQFloat x = toFloat(a), y = toFloat(b);
      switch (op) {
        case CMP_LT: res = x < y; break;
        case CMP_LE: res = x <= y; break;
        case CMP_GT: res = x > y; break;
        default: res = x >= y; break;
      }
    }
    return true;
  }
  int c;
  if (a.type == OT_STRING && b.type == OT_STRING) {
    // The common length is compared bytewise and the shorter string comes first on a tie: "ab" and
    // "abc" agree on two bytes, so c is -1. memcmp treats bytes as unsigned, unlike indexing, so
    // 0xFF sorts after 'z'.
    uint32_t n = a.str->len < b.str->len ? a.str->len : b.str->len;
    c = std::memcmp(a.str->data(), b.str->data(), n);
    if (c == 0) c = a.str->len < b.str->len ? -1 : (a.str->len > b.str->len ? 1 : 0);
  } else if (a.type == OT_NULL || b.type == OT_NULL) {
    // Null sorts before every other value and equals itself. The branch precedes the metamethod
    // one, so MT_CMP is not called when either side is null.
    c = a.type == b.type ? 0 : (a.type == OT_NULL ? -1 : 1);
  } else if (a.type == OT_BOOL && b.type == OT_BOOL) {
    c = a.i - b.i;
  } else {
    SValue mm;
    if ((a.type == OT_TABLE || a.type == OT_INSTANCE || a.type == OT_USERDATA) && getMeta(a, MT_CMP, mm)) {
      SValue r;
      if (!callMeta(mm, a, &b, 1, r)) return false;
      // The result must be an integer, and just its sign counts: -5 means that the left operand is
      // smaller, 0 that they rank equal.
      if (r.type != OT_INTEGER) return raiseCompareError(a, b);
      c = r.i;
    } else if (a.type == b.type && (a.type & SQOBJ_REFCOUNTED)) {
      // Objects of one type without a metamethod are ordered by address. That says nothing about
      // their contents and can differ from run to run.
      c = a.ref < b.ref ? -1 : (a.ref > b.ref ? 1 : 0);
    } else {
      return raiseCompareError(a, b);
    }
  }
  switch (op) {
    case CMP_LT: res = c < 0; break;
    case CMP_LE: res = c <= 0; break;
    case CMP_GT: res = c > 0; break;
    default: res = c >= 0; break;
  }
  return true;
}

bool CVM::negate(const SValue& a, SValue& out) {
  switch (a.type) {
    // Subtracting from an unsigned zero avoids signed overflow: the lowest integer, 0x80000000,
    // yields the same bit pattern again.
    case OT_INTEGER: out.setInt((SQInteger)(0u - (uint32_t)a.i)); return true;
    case OT_FLOAT: out.setFloat(-a.f); return true;
    case OT_TABLE:
    case OT_INSTANCE:
    case OT_USERDATA: {
      SValue mm;
      if (getMeta(a, MT_UNM, mm)) return callMeta(mm, a, nullptr, 0, out);
      break;
    }
    default: break;
  }
  return raise("attempt to negate a %s", typeName(a));
}

// Makes a string value of anything, and can fail only through a metamethod. On success `out` is a
// string in every branch, which concat relies on when it reads `str` without a check.
bool CVM::toString(const SValue& v, SValue& out) {
  if (v.type == OT_STRING) {
    out = v;
    return true;
  }
  if (v.type == OT_TABLE || v.type == OT_INSTANCE || v.type == OT_USERDATA) {
    SValue mm;
    if (getMeta(v, MT_TOSTRING, mm)) {
      if (!callMeta(mm, v, nullptr, 0, out)) return false;
      // A metamethod may return something other than a string. It is formatted by printValue,
      // which calls no further metamethod, so the conversion cannot recurse.
      if (out.type != OT_STRING) {
        SValue t = ss->str(printValue(out));
        out = t;
      }
      return true;
    }
  }
  if (v.type == OT_INTEGER) {  // the common case of concatenation, without printf
    char buf[16];
    char* e = buf + sizeof buf;
    char* p = e;
    // The magnitude is computed unsigned so that -2147483648 becomes 2147483648 without overflow.
    // Ten digits and a sign take 11 of the 16 bytes.
    uint32_t u = v.i < 0 ? 0u - (uint32_t)v.i : (uint32_t)v.i;
    // Digits are written from the end of the buffer backwards: for -42 this stores '2', then '4',
    // then the sign in front. The do-while makes 0 produce one digit.
    do {
      *--p = (char)('0' + u % 10);
      u /= 10;
    } while (u);
    if (v.i < 0) *--p = '-';
    out = ss->str(p, (size_t)(e - p));
    return true;
  }
  out = ss->str(printValue(v));
  return true;
}

// Converts both operands, left first, so their metamethods run in that order, and then joins the
// bytes. Length and budget are both checked before any large buffer is allocated.
bool CVM::concat(const SValue& a, const SValue& b, SValue& out) {
  SValue sa, sb;
  if (!toString(a, sa) || !toString(b, sb)) return false;
  size_t n = (size_t)sa.str->len + sb.str->len;
  if (n > kMaxStringLen) return raise("string too long");
  if (!chargeBudget(n)) return false;
  // Results of up to 256 bytes are assembled on the stack; longer ones use the heap string. `d`
  // points at whichever is in use until ss->str has been given the bytes.
  char small[256];
  std::string big;
  char* d = small;
  if (n > sizeof small) {
    big.resize(n);
    d = &big[0];
  }
  if (sa.str->len) std::memcpy(d, sa.str->data(), sa.str->len);
  if (sb.str->len) std::memcpy(d + sa.str->len, sb.str->data(), sb.str->len);
  out = ss->str(d, n);
  return true;
}

// MT_TYPEOF may return any value, and it is passed on unchecked. Without it the result is the
// typeName word, which is "function" for script and native closures alike.
bool CVM::typeOf(const SValue& v, SValue& out) {
  if (v.type == OT_TABLE || v.type == OT_INSTANCE || v.type == OT_USERDATA) {
    SValue mm;
    if (getMeta(v, MT_TYPEOF, mm)) return callMeta(mm, v, nullptr, 0, out);
  }
  out = ss->str(typeName(v));
  return true;
}

// Makes a shallow copy: nested tables and arrays stay shared with the original. `out` is assigned
// at the end, so a failing MT_CLONED leaves it untouched.
bool CVM::clone(const SValue& v, SValue& out) {
  switch (v.type) {
    case OT_TABLE: {
      // The cost is charged before the copy exists, at 64 units a slot: a table of 100 entries
      // costs 6400.
      if (!chargeBudget(v.tab->count() * 64)) return false;
      SValue c(OT_TABLE, v.tab->clone());
      SValue mm, dummy;
      // The metamethod runs on the new table as `this` and gets the original as its argument, so
      // it can adjust the copy before anyone else sees it.
      if (getMeta(c, MT_CLONED, mm) && !callMeta(mm, c, &v, 1, dummy)) return false;
      out = c;
      return true;
    }
    case OT_ARRAY: {
      if (!chargeBudget(v.arr->size() * sizeof(SValue))) return false;
      CArray* a = new CArray(ss, 0);
      SValue c(OT_ARRAY, a);
      a->values = v.arr->values;
      out = c;
      return true;
    }
    case OT_INSTANCE: {
      SValue c(OT_INSTANCE, v.inst->clone());
      SValue mm, dummy;
      if (getMeta(c, MT_CLONED, mm) && !callMeta(mm, c, &v, 1, dummy)) return false;
      out = c;
      return true;
    }
    default: return raise("cloning a %s", typeName(v));
  }
}

// Wrong operand types raise an error instead of answering false, so a script has to know that it
// holds an instance before asking.
bool CVM::instanceOf(const SValue& a, const SValue& b, bool& res) {
  if (b.type != OT_CLASS || a.type != OT_INSTANCE)
    return raise("cannot apply instanceof between a %s and a %s", typeName(b), typeName(a));
  res = a.inst->instanceOf(b.cls);
  return true;
}

// Answers through `res` and always returns true; a container of an unsupported type just gives
// false. Default methods and MT_GET are not consulted, so a key that get can resolve may still be
// reported as absent.
bool CVM::inOp(const SValue& key, const SValue& c, bool& res) {
  res = false;
  switch (c.type) {
    case OT_TABLE:
      for (CTable* t = c.tab; t; t = t->delegate())
        if (t->find(key)) {
          res = true;
          break;
        }
      break;
    case OT_CLASS: res = c.cls->members->find(key) != nullptr; break;
    case OT_INSTANCE: res = c.inst->cls->members->find(key) != nullptr; break;
    case OT_ARRAY:
      if (key.type & SQOBJ_NUMERIC) {
        SQInteger i = toInt(key);
        // For arrays and strings the key is tested as an index, not as an element: with three
        // elements, 2 is in and 3 is not.
        res = i >= 0 && (size_t)i < c.arr->size();
      }
      break;
    case OT_STRING:
      if (key.type & SQOBJ_NUMERIC) {
        SQInteger i = toInt(key);
        res = i >= 0 && (uint32_t)i < c.str->len;
      }
      break;
    case OT_USERDATA:
      for (CTable* t = c.ud->delegate; t; t = t->delegate())
        if (t->find(key)) {
          res = true;
          break;
        }
      break;
    default: break;
  }
  return true;
}

// Resolves a name against `this` first and the root table second. Unlike get, it skips default
// methods and MT_GET, so a misspelt name reaches the root lookup instead of being answered by a
// metamethod.
bool CVM::getThis(const SValue& self, const SValue& key, SValue& out) {
  SValue tmp;
  switch (self.type) {
    case OT_TABLE:
      for (CTable* t = self.tab; t; t = t->delegate()) {
        if (CTable::Node* n = t->find(key)) {
          out = realValue(n->val, tmp);
          return true;
        }
      }
      break;
    case OT_INSTANCE:
      if (self.inst->get(key, out)) return true;
      break;
    case OT_CLASS:
      if (self.cls->get(key, out)) return true;
      break;
    default: break;
  }
  if (ss->root.type == OT_TABLE) {
    for (CTable* t = ss->root.tab; t; t = t->delegate()) {
      if (CTable::Node* n = t->find(key)) {
        out = realValue(n->val, tmp);
        return true;
      }
    }
  }
  return raiseIndexError(key);
}

// The counterpart of getThis for assignment: a slot of `this` wins over one of the same name in
// the root table. If neither accepts the value, an index error is raised and no slot is created.
bool CVM::setThis(const SValue& self, const SValue& key, const SValue& val) {
  switch (self.type) {
    case OT_TABLE:
      if (self.tab->set(key, val)) return true;
      break;
    case OT_INSTANCE: {
      CTable::Node* n = self.inst->cls->members->find(key);
      // The field test comes before set because set raises an error on a missing key, which would
      // cut off the fallback to the root table.
      if (n && (n->val.i & kMemberField)) return set(self, key, val);
      break;
    }
    default: break;
  }
  if (ss->root.type == OT_TABLE && ss->root.tab->set(key, val)) return true;
  return raiseIndexError(key);
}

// Performs one step of a foreach loop over four neighbouring stack slots: base holds the
// container, base + 1 the iterator, base + 2 the key and base + 3 the value. A normal end is a
// true result with `done` set; false means an error.
bool CVM::foreachNext(uint32_t base, bool& done) {
  done = false;
  SValue c = stack[base];
  SValue iter = stack[base + 1];
  SValue tmp;
  switch (c.type) {
    case OT_ARRAY: {
      // An iterator that is not yet an integer starts at 0. For a two-element array the steps
      // store index 0, then 1, and the third finds 2 >= 2 and ends. The size is read again each
      // time, so elements appended during the loop are visited too.
      SQInteger i = iter.type == OT_INTEGER ? iter.i : 0;
      if ((size_t)i >= c.arr->size()) break;
      stack[base + 2] = SValue(i);
      stack[base + 3] = realValue(c.arr->values[(size_t)i], tmp);
      stack[base + 1] = SValue(i + 1);
      return true;
    }
    case OT_TABLE:
    case OT_CLASS: {
      SValue k, v;
      int32_t it = iter.type == OT_INTEGER ? iter.i : 0;
      int32_t r = c.type == OT_TABLE ? c.tab->next(it, k, v) : c.cls->next(it, k, v);
      // `next` returns the position to continue from, or a negative number at the end, when `k`
      // and `v` must not be used.
      if (r < 0) break;
      stack[base + 2] = k;
      stack[base + 3] = realValue(v, tmp);
      stack[base + 1] = SValue((SQInteger)r);
      return true;
    }
    case OT_STRING: {
      SQInteger i = iter.type == OT_INTEGER ? iter.i : 0;
      if ((uint32_t)i >= c.str->len) break;
      stack[base + 2] = SValue(i);
      stack[base + 3] = SValue((SQInteger)(signed char)c.str->data()[i]);
      stack[base + 1] = SValue(i + 1);
      return true;
    }
    case OT_GENERATOR: {
      if (c.gen->state == EGenState::Dead) break;
      SValue out;
      if (!resumeGenerator(c.gen, out)) return false;
      // The state is tested again after resuming, because the resume that finishes the generator
      // yields no element; its result is dropped and the loop ends.
      if (c.gen->state == EGenState::Dead) break;
      SQInteger i = iter.type == OT_INTEGER ? iter.i : 0;
      stack[base + 2] = SValue(i);
      stack[base + 3] = out;
      stack[base + 1] = SValue(i + 1);
      return true;
    }
    case OT_INSTANCE:
    case OT_USERDATA: {
      SValue mm;
      if (!getMeta(c, MT_NEXTI, mm)) return raise("_nexti failed");
      SValue key;
      // The metamethod receives the previous iterator value and returns the next key, with null
      // ending the loop. That key also becomes the new iterator, and its value is fetched through
      // get, so a key that cannot be read stops the loop with an error.
      if (!callMeta(mm, c, &iter, 1, key)) return false;
      if (key.type == OT_NULL) break;
      SValue v;
      if (!get(c, key, v)) return false;
      stack[base + 1] = key;
      stack[base + 2] = key;
      stack[base + 3] = v;
      return true;
    }
    default: return raise("cannot iterate %s", typeName(c));
  }
  done = true;
  return true;
}

}  // namespace sq
