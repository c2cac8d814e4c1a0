// sqdelegates.cpp — the built-in methods of every type (numbers, strings, tables, arrays,
// functions, generators, threads, classes, instances, weak references).
#include <cctype>

#include "sqlibutil.h"

namespace sq {

namespace {

// Implements the methods that scripts call on built-in values and puts them, as native closures,
// into one delegate table per type. In a method, arg(v, 0) is the receiver and script arguments
// start at 1; it ends with retVal() for a result, 0 for none, or an error return. The SNativeReg
// tables give names, argument counts and type masks, and registerDelegates() adds a check of the
// receiver's type, which lets methods read fields such as arg(v, 0).str directly. Several charge a
// budget before copying or scanning data.
SQInteger anyToString(HSQUIRRELVM v) {
  SValue s;
  if (!v->toString(arg(v, 0), s)) return SQ_ERROR;
  return retVal(v, s);
}

SQInteger anyWeakRef(HSQUIRRELVM v) { return retVal(v, makeWeakRef(arg(v, 0))); }

// --- numbers and bools ---
SQInteger num_tointeger(HSQUIRRELVM v) {
  const SValue& s = arg(v, 0);
  return retVal(v, SValue(s.type == OT_FLOAT ? floatToInt(s.f) : s.i));
}
SQInteger num_tofloat(HSQUIRRELVM v) {
  const SValue& s = arg(v, 0);
  return retVal(v, SValue(s.type == OT_FLOAT ? s.f : (SQFloat)s.i));
}
SQInteger num_tochar(HSQUIRRELVM v) {
  const SValue& s = arg(v, 0);
  // The cast keeps the low byte: 321 becomes 65, the string "A". The length is passed explicitly,
  // so 0 gives a one-byte string instead of an empty one.
  char c = (char)(s.type == OT_FLOAT ? floatToInt(s.f) : s.i);
  return retVal(v, v->newString(&c, 1));
}

// --- strings ---
SQInteger str_len(HSQUIRRELVM v) { return retVal(v, SValue((SQInteger)arg(v, 0).str->len)); }

// Accepts leading white space, one sign and decimal digits, then ignores the rest: "12abc" gives
// 12 and "0x10" gives 0. Without a digit after the sign it raises. The unsigned char casts matter
// because isspace() and isdigit() are undefined for negative char values other than EOF.
SQInteger str_tointeger(HSQUIRRELVM v) {
  CString* s = arg(v, 0).str;
  const char* p = s->data();
  const char* e = p + s->len;
  while (p < e && std::isspace((unsigned char)*p)) ++p;
  bool neg = false;
  if (p < e && (*p == '-' || *p == '+')) neg = *p++ == '-';
  if (p >= e || !std::isdigit((unsigned char)*p)) return retError(v->raise("cannot convert the string"));
  // Unsigned arithmetic makes overflow wrap modulo 2^32 instead of being undefined: "4294967297"
  // leaves n at 1.
  uint32_t n = 0;
  while (p < e && std::isdigit((unsigned char)*p)) n = n * 10u + (uint32_t)(*p++ - '0');
  return retVal(v, SValue((SQInteger)(neg ? 0u - n : n)));
}

// Copies the plain decimal prefix into num, so strtof() gets no exponent, hex or "inf": "1e3"
// gives 1 and ".5" gives 0.5. The digits flag rejects input such as "-.", where there is nothing
// to convert.
SQInteger str_tofloat(HSQUIRRELVM v) {
  CString* s = arg(v, 0).str;
  const char* p = s->data();
  const char* e = p + s->len;
  while (p < e && std::isspace((unsigned char)*p)) ++p;
  std::string num;
  if (p < e && (*p == '-' || *p == '+')) num.push_back(*p++);
  bool digits = false;
  while (p < e && std::isdigit((unsigned char)*p)) {
    num.push_back(*p++);
    digits = true;
  }
  if (p < e && *p == '.') {
    num.push_back(*p++);
    while (p < e && std::isdigit((unsigned char)*p)) {
      num.push_back(*p++);
      digits = true;
    }
  }
  if (!digits) return retError(v->raise("cannot convert the string"));
  return retVal(v, SValue(std::strtof(num.c_str(), nullptr)));
}

// Resolves the bounds for str_slice() and arr_slice(), and on success guarantees 0 <= start <= end
// <= len. Missing bounds default to 0 and len, and negative ones count from the end: with len 5,
// (-3, -1) becomes 2 and 4. A start below -len is still negative after the addition, so it raises.
bool sliceRange(CVM* v, SQInteger len, SQInteger& start, SQInteger& end) {
  start = nArgs(v) > 1 ? toInt(arg(v, 1)) : 0;
  end = nArgs(v) > 2 ? toInt(arg(v, 2)) : len;
  if (start < 0) start += len;
  if (end < 0) end += len;
  if (start > end) return v->raise("wrong indexes");
  if (start < 0 || end > len) return v->raise("slice out of range");
  return true;
}

SQInteger str_slice(HSQUIRRELVM v) {
  CString* s = arg(v, 0).str;
  SQInteger a, b;
  // The range must be accepted first: otherwise b - a could be negative and turn into a huge
  // size_t.
  if (!sliceRange(v, (SQInteger)s->len, a, b) || !v->chargeBudget((size_t)(b - a))) return SQ_ERROR;
  return retVal(v, v->newString(s->data() + a, (size_t)(b - a)));
}

SQInteger str_find(HSQUIRRELVM v) {
  CString* s = arg(v, 0).str;
  CString* sub = arg(v, 1).str;
  SQInteger start = nArgs(v) > 2 ? toInt(arg(v, 2)) : 0;
  // A start outside the string counts as not found and returns no value, not an error. start ==
  // len is allowed, so an empty substring can still match at the very end.
  if (start < 0 || (uint32_t)start > s->len) return 0;
  // Charges for a worst-case search, text length times pattern length; the + 1 keeps an empty
  // pattern from being free. 100 bytes against 4 cost 500.
  if (!v->chargeBudget((size_t)s->len * (sub->len + 1))) return SQ_ERROR;
  std::string hay(s->data(), s->len);
  size_t r = hay.find(std::string(sub->data(), sub->len), (size_t)start);
  if (r == std::string::npos) return 0;
  return retVal(v, SValue((SQInteger)r));
}

SQInteger strCase(HSQUIRRELVM v, bool upper) {
  // Works on a copy and shifts ASCII letters by 32 ('a' 97 to 'A' 65), regardless of locale; other
  // bytes pass unchanged.
  std::string t = arg(v, 0).str->str();
  if (!v->chargeBudget(t.size())) return SQ_ERROR;
  for (char& c : t) {
    if (upper && c >= 'a' && c <= 'z') c = (char)(c - 32);
    if (!upper && c >= 'A' && c <= 'Z') c = (char)(c + 32);
  }
  return retVal(v, v->newString(t));
}
SQInteger str_tolower(HSQUIRRELVM v) { return strCase(v, false); }
SQInteger str_toupper(HSQUIRRELVM v) { return strCase(v, true); }

// --- tables ---
SQInteger tab_len(HSQUIRRELVM v) { return retVal(v, SValue((SQInteger)arg(v, 0).tab->count())); }
SQInteger tab_rawget(HSQUIRRELVM v) {
  CTable::Node* n = arg(v, 0).tab->find(arg(v, 1));
  if (!n) return retError(v->raise("the index doesn't exist"));
  SValue tmp;
  return retVal(v, realValue(n->val, tmp));
}
SQInteger tab_rawset(HSQUIRRELVM v) {
  if (arg(v, 1).type == OT_NULL) return retError(v->raise("null cannot be used as index"));
  arg(v, 0).tab->newSlot(arg(v, 1), arg(v, 2));
  return 0;
}
SQInteger tab_rawdelete(HSQUIRRELVM v) {
  CTable* t = arg(v, 0).tab;
  CTable::Node* n = t->find(arg(v, 1));
  if (!n) return 0;
  // The value is copied out before remove(), since n points into the table and can't be relied on
  // afterwards. Deleting a missing key returns no value and raises nothing.
  SValue val = n->val;
  t->remove(arg(v, 1));
  return retVal(v, val);
}
SQInteger tab_rawin(HSQUIRRELVM v) { return retVal(v, SValue(arg(v, 0).tab->find(arg(v, 1)) != nullptr)); }
SQInteger tab_clear(HSQUIRRELVM v) {
  arg(v, 0).tab->clear();
  return 0;
}

// --- arrays ---
constexpr size_t kMaxArray = 1u << 26;

SQInteger arr_len(HSQUIRRELVM v) { return retVal(v, SValue((SQInteger)arg(v, 0).arr->size())); }
SQInteger arr_append(HSQUIRRELVM v) {
  // kMaxArray is 2^26, or 67,108,864 elements. Testing before the push lets append fill an array
  // up to that size but not past it.
  if (arg(v, 0).arr->size() >= kMaxArray) return retError(v->raise("not enough memory"));
  arg(v, 0).arr->values.push_back(arg(v, 1));
  return 0;
}
SQInteger arr_extend(HSQUIRRELVM v) {
  // src is a copy so that `a.extend(a)` works: a vector's own range may not be inserted into
  // itself, because growth can move the elements. Both checks come before the insert, so a refusal
  // leaves the array as it was.
  std::vector<SValue> src = arg(v, 1).arr->values;
  std::vector<SValue>& dst = arg(v, 0).arr->values;
  if (dst.size() + src.size() > kMaxArray) return retError(v->raise("not enough memory"));
  if (!v->chargeBudget(src.size() * sizeof(SValue))) return SQ_ERROR;
  dst.insert(dst.end(), src.begin(), src.end());
  return 0;
}
SQInteger arr_pop(HSQUIRRELVM v) {
  std::vector<SValue>& a = arg(v, 0).arr->values;
  if (a.empty()) return retError(v->raise("empty array"));
  SValue r = std::move(a.back());
  a.pop_back();
  SValue tmp;
  return retVal(v, realValue(r, tmp));
}
SQInteger arr_top(HSQUIRRELVM v) {
  std::vector<SValue>& a = arg(v, 0).arr->values;
  if (a.empty()) return retError(v->raise("top() on a empty array"));
  SValue tmp;
  return retVal(v, realValue(a.back(), tmp));
}
SQInteger arr_insert(HSQUIRRELVM v) {
  std::vector<SValue>& a = arg(v, 0).arr->values;
  SQInteger i = toInt(arg(v, 1));
  // i == size() is accepted and appends, so an array of 3 takes 0 to 3. Negative indexes raise
  // here; they do not count from the end as in slice().
  if (i < 0 || (size_t)i > a.size()) return retError(v->raise("index out of range"));
  a.insert(a.begin() + i, arg(v, 2));
  return 0;
}
SQInteger arr_remove(HSQUIRRELVM v) {
  std::vector<SValue>& a = arg(v, 0).arr->values;
  SQInteger i = toInt(arg(v, 1));
  if (i < 0 || (size_t)i >= a.size()) return retError(v->raise("idx out of range"));
  SValue r = std::move(a[(size_t)i]);
  a.erase(a.begin() + i);
  SValue tmp;
  return retVal(v, realValue(r, tmp));
}
SQInteger arr_resize(HSQUIRRELVM v) {
  SQInteger n = toInt(arg(v, 1));
  // Negative sizes are refused first, since the casts below would turn -1 into an enormous count.
  // The charge is for the full new length, even when the array shrinks.
  if (n < 0) return retError(v->raise("negative size"));
  if ((size_t)n > kMaxArray) return retError(v->raise("not enough memory"));
  if (!v->chargeBudget((size_t)n * sizeof(SValue))) return SQ_ERROR;
  SValue fill = nArgs(v) > 2 ? arg(v, 2) : SValue();
  arg(v, 0).arr->values.resize((size_t)n, fill);
  return 0;
}
SQInteger arr_reverse(HSQUIRRELVM v) {
  std::vector<SValue>& a = arg(v, 0).arr->values;
  // j is one past the element to swap, which keeps the unsigned arithmetic valid for an empty
  // array (1 < 0 is false). With 3 elements, 0 and 2 trade places, then 2 < 2 ends the loop.
  for (size_t i = 0, j = a.size(); i + 1 < j; ++i, --j) std::swap(a[i], a[j - 1]);
  return 0;
}
SQInteger arr_slice(HSQUIRRELVM v) {
  std::vector<SValue>& a = arg(v, 0).arr->values;
  SQInteger s, e;
  if (!sliceRange(v, (SQInteger)a.size(), s, e) || !v->chargeBudget((size_t)(e - s) * sizeof(SValue)))
    return SQ_ERROR;
  CArray* r = new CArray(v->ss, 0);
  SValue rv(OT_ARRAY, r);
  r->values.assign(a.begin() + s, a.begin() + e);
  return retVal(v, rv);
}
SQInteger arr_clear(HSQUIRRELVM v) {
  // Swapping first leaves the array empty before its elements are released, which happens when
  // dead goes out of scope. If releasing one leads back to this array, it finds no half-destroyed
  // contents.
  std::vector<SValue> dead;
  dead.swap(arg(v, 0).arr->values);
  return 0;
}

// Three-way comparison for sort: the language's ordering or the script comparator.
bool sortCompare(CVM* v, const SValue& cmp, const SValue& a, const SValue& b, int& res) {
  // Without a comparator, two integers are compared directly as a shortcut. Other pairs take up to
  // two compare() calls, and a pair neither less nor greater counts as equal. On a false return
  // res must not be used.
  if (cmp.type == OT_NULL) {
    if (a.type == OT_INTEGER && b.type == OT_INTEGER) {
      res = a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
      return true;
    }
    bool lt, gt;
    if (!v->compare(CMP_LT, a, b, lt)) return false;
    if (lt) {
      res = -1;
      return true;
    }
    if (!v->compare(CMP_GT, a, b, gt)) return false;
    res = gt ? 1 : 0;
    return true;
  }
  SValue args[2] = {a, b}, r;
  SValue root = v->ss->root;
  if (!v->callWith(cmp, root, args, 2, r)) return false;
  // Just the sign of the result counts, so -7 and -0.5 both become -1. A bool raises, so a
  // comparator that returns `a < b` is refused.
  if (r.type == OT_INTEGER) res = r.i < 0 ? -1 : (r.i > 0 ? 1 : 0);
  else if (r.type == OT_FLOAT) res = r.f < 0 ? -1 : (r.f > 0 ? 1 : 0);
  else return v->raise("numeric value expected as return value of the compare function");
  return true;
}

// Heap layout of the established interpreter: the children of i are 2i and 2i+1, so the root
// only ever trades places with element 1. The order of equal keys depends on it.
bool siftDown(CVM* v, const SValue& cmp, std::vector<SValue>& a, size_t root, size_t bottom) {
  while (root * 2 <= bottom) {
    size_t child = root * 2, maxChild;
    int c;
    // bottom is the last index of the heap, so a child there has no sibling to read. Between equal
    // children the later one is chosen, as c > 0 is needed to keep the first.
    if (child == bottom) {
      maxChild = child;
    } else {
      if (!sortCompare(v, cmp, a[child], a[child + 1], c)) return false;
      maxChild = c > 0 ? child : child + 1;
    }
    // Root 0 is its own first child (0 * 2 = 0), so it can win the comparison against element 1;
    // there is then nothing to exchange.
    if (maxChild == root) return true;
    if (!sortCompare(v, cmp, a[root], a[maxChild], c)) return false;
    if (c >= 0) return true;
    std::swap(a[root], a[maxChild]);
    root = maxChild;
  }
  return true;
}

SQInteger arr_sort(HSQUIRRELVM v) {
  SValue self = arg(v, 0);
  SValue cmp = nArgs(v) > 1 ? arg(v, 1) : SValue();
  // Works on a copy because a script comparator may change the array while it runs. If a
  // comparison fails, the original is left alone; on success the swap at the end replaces its
  // contents, including changes the comparator made.
  std::vector<SValue> a = self.arr->values;
  size_t n = a.size();
  if (!v->chargeBudget(n * 64)) return SQ_ERROR;
  if (n > 1) {
    for (size_t i = n / 2; i-- > 0;)
      if (!siftDown(v, cmp, a, i, n - 1)) return SQ_ERROR;
    for (size_t end = n - 1; end > 0; --end) {
      std::swap(a[0], a[end]);
      if (!siftDown(v, cmp, a, 0, end - 1)) return SQ_ERROR;
    }
  }
  self.arr->values.swap(a);
  return 0;
}

// --- functions ---
SQInteger fnCall(HSQUIRRELVM v, bool raiseError) {
  SValue f = arg(v, 0), out;
  uint32_t n = nArgs(v);
  // The arguments already lie on the stack behind the function and are used in place, starting
  // with `this`: `f.call(env, 1)` has n = 3 and passes 2 values. A failed call returns SQ_ERROR
  // for pcall too; the two differ just in raiseError.
  if (!v->call(f, v->apiBase + 1, n - 1, out, raiseError)) return SQ_ERROR;
  return retVal(v, out);
}
SQInteger fn_call(HSQUIRRELVM v) { return fnCall(v, true); }
SQInteger fn_pcall(HSQUIRRELVM v) { return fnCall(v, false); }

SQInteger fnACall(HSQUIRRELVM v, bool raiseError) {
  SValue f = arg(v, 0), a = arg(v, 1), out;
  // Element 0 becomes `this` and the rest are the arguments: `[env, 1, 2]` passes two. Copying the
  // array keeps the pointers valid if the called function changes it. An empty one is refused, as
  // size() - 1 would wrap around.
  std::vector<SValue> items = a.arr->values;
  if (items.empty()) return retError(v->raise("too few parameters"));
  if (!v->callWith(f, items[0], items.data() + 1, (uint32_t)items.size() - 1, out, raiseError))
    return SQ_ERROR;
  return retVal(v, out);
}
SQInteger fn_acall(HSQUIRRELVM v) { return fnACall(v, true); }
SQInteger fn_pacall(HSQUIRRELVM v) { return fnACall(v, false); }

SQInteger fn_bindenv(HSQUIRRELVM v) {
  SValue f = arg(v, 0);
  // The environment is held through a weak reference, so binding does not keep it alive. Both
  // branches work on a clone, which leaves the original function's own environment as it was.
  SValue env = makeWeakRef(arg(v, 1));
  if (f.type == OT_CLOSURE) {
    CClosure* c = f.clo->clone();
    c->env = env;
    return retVal(v, SValue(OT_CLOSURE, c));
  }
  CNativeClosure* c = f.nclo->clone();
  c->env = env;
  return retVal(v, SValue(OT_NATIVECLOSURE, c));
}

SQInteger fn_getinfos(HSQUIRRELVM v) {
  SValue f = arg(v, 0);
  CSharedState* ss = v->ss;
  CTable* t = new CTable(ss);
  SValue tv(OT_TABLE, t);
  if (f.type == OT_CLOSURE) {
    CFuncProto* p = f.clo->fn();
    t->newSlot(ss->str("native"), SValue(false));
    t->newSlot(ss->str("name"), p->name);
    t->newSlot(ss->str("src"), p->sourceName);
    CArray* params = new CArray(ss, 0);
    for (const SValue& n : p->parameters) params->values.push_back(n);
    if (p->varParams) params->values.push_back(ss->str("..."));
    t->newSlot(ss->str("parameters"), SValue(OT_ARRAY, params));
    t->newSlot(ss->str("varargs"), SValue(p->varParams));
  } else {
    CNativeClosure* c = f.nclo;
    t->newSlot(ss->str("native"), SValue(true));
    t->newSlot(ss->str("name"), c->name);
    t->newSlot(ss->str("paramscheck"), SValue(c->nParamsCheck));
    CArray* tc = new CArray(ss, 0);
    for (uint32_t m : c->typeCheck) tc->values.push_back(SValue((SQInteger)m));
    t->newSlot(ss->str("typecheck"), SValue(OT_ARRAY, tc));
  }
  return retVal(v, tv);
}

// --- generators ---
SQInteger gen_getstatus(HSQUIRRELVM v) {
  switch (arg(v, 0).gen->state) {
    case EGenState::Suspended: return retVal(v, v->ss->str("suspended"));
    case EGenState::Running: return retVal(v, v->ss->str("running"));
    default: return retVal(v, v->ss->str("dead"));
  }
}

// --- threads ---
SQInteger threadResult(CVM* v, CVM* t, bool ok, const SValue& out) {
  // A failed thread goes back to idle, so it can be called again, and its error moves to the
  // calling VM. errorReported is cleared so that the error counts as not yet reported there.
  if (!ok) {
    t->state = SQ_VMSTATE_IDLE;
    v->lastError = t->lastError;
    t->lastError.setNull();
    v->errorReported = false;
    return SQ_ERROR;
  }
  // A suspended thread keeps its state, because thread_wakeup() refuses idle and running ones.
  if (t->state == SQ_VMSTATE_RUNNING) t->state = SQ_VMSTATE_IDLE;
  return retVal(v, out);
}

SQInteger thread_call(HSQUIRRELVM v) {
  SValue tv = arg(v, 0);
  CVM* t = tv.thr;
  if (t->state != SQ_VMSTATE_IDLE) return retError(v->raise("wrong status"));
  if (t->entry.type == OT_NULL) return retError(v->raise("the thread has no function"));
  uint32_t n = nArgs(v);
  // The thread's stack is rebuilt from the bottom, dropping leftovers of an earlier run. The root
  // table takes the place of the receiver as `this`, so the count stays n: `t.call(1, 2)` pushes
  // root, 1 and 2.
  t->top = 0;
  if (!t->growStack(n + 8)) return retError(v->raise("stack overflow"));
  t->push(v->ss->root);
  for (uint32_t i = 1; i < n; ++i) t->push(arg(v, i));
  // Set before the call, so that calling this thread again from inside it fails the status test
  // above.
  t->state = SQ_VMSTATE_RUNNING;
  SValue f = t->entry, out;
  bool ok = t->call(f, 0, n, out, false);
  // A suspended thread needs its stack for a later wakeup(), so it is emptied just when the
  // function has finished.
  if (ok && t->state != SQ_VMSTATE_SUSPENDED) t->pop(t->top);
  return threadResult(v, t, ok, out);
}

SQInteger thread_wakeup(HSQUIRRELVM v) {
  SValue tv = arg(v, 0);
  CVM* t = tv.thr;
  if (t->state == SQ_VMSTATE_IDLE) return retError(v->raise("cannot wakeup a idle thread"));
  if (t->state == SQ_VMSTATE_RUNNING) return retError(v->raise("cannot wakeup a running thread"));
  SValue val = nArgs(v) > 1 ? arg(v, 1) : SValue(), out;
  bool ok = t->wakeup(val, out);
  if (ok && t->state != SQ_VMSTATE_SUSPENDED) t->pop(t->top);
  return threadResult(v, t, ok, out);
}

SQInteger thread_getstatus(HSQUIRRELVM v) {
  switch (arg(v, 0).thr->state) {
    case SQ_VMSTATE_RUNNING: return retVal(v, v->ss->str("running"));
    case SQ_VMSTATE_SUSPENDED: return retVal(v, v->ss->str("suspended"));
    default: return retVal(v, v->ss->str("idle"));
  }
}

// --- classes and instances ---
SQInteger cls_instance(HSQUIRRELVM v) {
  CClass* c = arg(v, 0).cls;
  c->lock();
  return retVal(v, SValue(OT_INSTANCE, new CInstance(v->ss, c)));
}
SQInteger cls_getattributes(HSQUIRRELVM v) {
  SValue out;
  if (!arg(v, 0).cls->getAttributes(arg(v, 1), out)) return retError(v->raiseIndexError(arg(v, 1)));
  return retVal(v, out);
}
SQInteger cls_setattributes(HSQUIRRELVM v) {
  SValue old;
  if (!arg(v, 0).cls->setAttributes(arg(v, 1), arg(v, 2), old))
    return retError(v->raiseIndexError(arg(v, 1)));
  return retVal(v, old);
}
SQInteger cls_rawin(HSQUIRRELVM v) {
  return retVal(v, SValue(arg(v, 0).cls->members->find(arg(v, 1)) != nullptr));
}
SQInteger inst_getclass(HSQUIRRELVM v) { return retVal(v, SValue(OT_CLASS, arg(v, 0).inst->cls)); }
SQInteger inst_rawin(HSQUIRRELVM v) {
  // Looks in the class, so the answer equals that of rawin() on the class itself.
  return retVal(v, SValue(arg(v, 0).inst->cls->members->find(arg(v, 1)) != nullptr));
}

// --- weak references ---
SQInteger weak_ref(HSQUIRRELVM v) { return retVal(v, arg(v, 0).wref->get()); }

// Rows are name, function, argument count with the receiver included, and type mask.
// registerDelegates() stops at the row with a null name, so that row has to stay last.
const SNativeReg kNumber[] = {{"tointeger", num_tointeger, 1, nullptr},
                              {"tofloat", num_tofloat, 1, nullptr},
                              {"tostring", anyToString, 1, nullptr},
                              {"tochar", num_tochar, 1, nullptr},
                              {"weakref", anyWeakRef, 1, nullptr},
                              {nullptr, nullptr, 0, nullptr}};
// A negative count is a minimum: slice has -2 for the receiver and start, and end may be left out.
// In ".nn" the first position stands for the receiver, whose mask is replaced at registration.
const SNativeReg kString[] = {{"len", str_len, 1, nullptr},
                              {"tointeger", str_tointeger, 1, nullptr},
                              {"tofloat", str_tofloat, 1, nullptr},
                              {"tostring", anyToString, 1, nullptr},
                              {"slice", str_slice, -2, ".nn"},
                              {"find", str_find, -2, ".sn"},
                              {"tolower", str_tolower, 1, nullptr},
                              {"toupper", str_toupper, 1, nullptr},
                              {"weakref", anyWeakRef, 1, nullptr},
                              {nullptr, nullptr, 0, nullptr}};
const SNativeReg kTable[] = {{"len", tab_len, 1, nullptr},
                             {"rawget", tab_rawget, 2, nullptr},
                             {"rawset", tab_rawset, 3, nullptr},
                             {"rawdelete", tab_rawdelete, 2, nullptr},
                             {"rawin", tab_rawin, 2, nullptr},
                             {"clear", tab_clear, 1, nullptr},
                             {"tostring", anyToString, 1, nullptr},
                             {"weakref", anyWeakRef, 1, nullptr},
                             {nullptr, nullptr, 0, nullptr}};
const SNativeReg kArray[] = {{"len", arr_len, 1, nullptr},
                             {"append", arr_append, 2, nullptr},
                             {"push", arr_append, 2, nullptr},
                             {"extend", arr_extend, 2, ".a"},
                             {"pop", arr_pop, 1, nullptr},
                             {"top", arr_top, 1, nullptr},
                             {"insert", arr_insert, 3, ".n"},
                             {"remove", arr_remove, 2, ".n"},
                             {"resize", arr_resize, -2, ".n"},
                             {"sort", arr_sort, -1, ".c"},
                             {"reverse", arr_reverse, 1, nullptr},
                             {"slice", arr_slice, -2, ".nn"},
                             {"clear", arr_clear, 1, nullptr},
                             {"tostring", anyToString, 1, nullptr},
                             {"weakref", anyWeakRef, 1, nullptr},
                             {nullptr, nullptr, 0, nullptr}};
// call and pcall need at least the function and a `this`; acall and pacall take one array holding
// `this` and the arguments.
const SNativeReg kClosure[] = {{"call", fn_call, -2, nullptr},
                               {"pcall", fn_pcall, -2, nullptr},
                               {"acall", fn_acall, 2, ".a"},
                               {"pacall", fn_pacall, 2, ".a"},
                               {"bindenv", fn_bindenv, 2, nullptr},
                               {"getinfos", fn_getinfos, 1, nullptr},
                               {"tostring", anyToString, 1, nullptr},
                               {"weakref", anyWeakRef, 1, nullptr},
                               {nullptr, nullptr, 0, nullptr}};
const SNativeReg kGenerator[] = {{"getstatus", gen_getstatus, 1, nullptr},
                                 {"tostring", anyToString, 1, nullptr},
                                 {"weakref", anyWeakRef, 1, nullptr},
                                 {nullptr, nullptr, 0, nullptr}};
const SNativeReg kThread[] = {{"call", thread_call, -1, nullptr},
                              {"wakeup", thread_wakeup, -1, nullptr},
                              {"getstatus", thread_getstatus, 1, nullptr},
                              {"tostring", anyToString, 1, nullptr},
                              {"weakref", anyWeakRef, 1, nullptr},
                              {nullptr, nullptr, 0, nullptr}};
const SNativeReg kClass[] = {{"instance", cls_instance, 1, nullptr},
                             {"getattributes", cls_getattributes, 2, nullptr},
                             {"setattributes", cls_setattributes, 3, nullptr},
                             {"rawin", cls_rawin, 2, nullptr},
                             {"tostring", anyToString, 1, nullptr},
                             {"weakref", anyWeakRef, 1, nullptr},
                             {nullptr, nullptr, 0, nullptr}};
const SNativeReg kInstance[] = {{"getclass", inst_getclass, 1, nullptr},
                                {"rawin", inst_rawin, 2, nullptr},
                                {"tostring", anyToString, 1, nullptr},
                                {"weakref", anyWeakRef, 1, nullptr},
                                {nullptr, nullptr, 0, nullptr}};
const SNativeReg kWeakRef[] = {{"ref", weak_ref, 1, nullptr},
                               {"tostring", anyToString, 1, nullptr},
                               {"weakref", anyWeakRef, 1, nullptr},
                               {nullptr, nullptr, 0, nullptr}};

}  // namespace

void registerDelegates(CSharedState* ss) {
  // regs, selfTypes and ss->delegates share the index i, so a new type must go into both lists at
  // the position of its DD_ value.
  const SNativeReg* regs[DD_LAST] = {kTable, kArray, kString, kNumber, kClosure,
                                     kGenerator, kThread, kClass, kInstance, kWeakRef};
  // `this` of each method must be of the delegate's type, also when the method is called through
  // call() or pcall() on another value.
  const char* const selfTypes[DD_LAST] = {"t", "a", "s", "n|b", "c", "g", "v", "y", "x", "w"};
  for (int i = 0; i < DD_LAST; ++i) {
    CTable* t = new CTable(ss);
    ss->delegates[i] = SValue(OT_TABLE, t);
    std::vector<uint32_t> self;
    parseTypeMask(selfTypes[i], self);
    for (const SNativeReg* r = regs[i]; r->name; ++r) {
      CNativeClosure* c = makeNative(ss, r->name, r->fn, r->nparams, r->mask);
      // A method with no type checks gets a list with just the receiver's. Otherwise the first
      // entry is overwritten: ".nn" on strings becomes string, number, number.
      if (c->typeCheck.empty()) c->typeCheck.push_back(self[0]);
      else c->typeCheck[0] = self[0];
      t->newSlot(ss->str(r->name), SValue(OT_NATIVECLOSURE, c));
    }
  }
}

}  // namespace sq
