// sqstdrex.cpp — regular expressions: a recursive-descent parser (nesting depth capped) building a
// small syntax tree, a code generator producing a Pike-machine program (size capped), and the
// machine itself with leftmost, greedy-first match semantics.
#include "sqstdrex.h"

#include <cctype>
#include <cstdint>
#include <memory>

namespace sqstd {

namespace {

// Depth limits the recursion of the parser and of emit, which walks the same tree. The repeat
// limit applies to each number in braces, and the program limit to the instructions that copied
// repeat bodies add up to.
constexpr int kMaxDepth = 200;
constexpr int kMaxRepeat = 1000;
constexpr size_t kMaxProgram = 20000;

// Bol, Eol, WordB and NotWordB test a position and consume nothing. Char, Any and Class consume
// one byte.
enum class EKind { Empty, Char, Any, Class, Bol, Eol, WordB, NotWordB, Group, Concat, Alt, Repeat };

// The matcher also passes -1 for a position past the end; as EOF it is no alphanumeric, so the
// edge of the text counts as a non-word character.
bool isWord(int c) { return c == '_' || std::isalnum(c); }

// Fills `set` for a class escape letter (\w, \D, ...); false when `letter` is not one.
bool classEscape(char letter, std::bitset<256>* set) {
  // The lower-case letter picks the test and an upper-case one inverts it: in the "C" locale \d
  // sets 10 bits and \D the other 246. Bits are only added, so several escapes inside one bracket
  // class form a union.
  int (*test)(int) = nullptr;
  switch (std::tolower(static_cast<unsigned char>(letter))) {
  case 'a': test = [](int c) { return std::isalpha(c); }; break;
  case 'w': test = [](int c) { return int(isWord(c)); }; break;
  case 's': test = [](int c) { return std::isspace(c); }; break;
  case 'd': test = [](int c) { return std::isdigit(c); }; break;
  case 'x': test = [](int c) { return std::isxdigit(c); }; break;
  case 'c': test = [](int c) { return std::iscntrl(c); }; break;
  case 'p': test = [](int c) { return std::ispunct(c); }; break;
  case 'l': test = [](int c) { return std::islower(c); }; break;
  case 'u': test = [](int c) { return std::isupper(c); }; break;
  default: return false;
  }
  const bool negate = letter != 'u' && std::isupper(static_cast<unsigned char>(letter));
  for (int c = 0; c < 256; ++c)
    if ((test(c) != 0) != negate)
      set->set(static_cast<size_t>(c));
  return true;
}

// The character an escape stands for outside the class letters.
int escapedChar(char c) {
  // Letters without a special meaning stand for themselves, so \. is a plain dot. The result is in
  // 0..255, the range the matcher compares with.
  switch (c) {
  case 't': return '\t';
  case 'n': return '\n';
  case 'r': return '\r';
  case 'f': return '\f';
  default: return static_cast<unsigned char>(c);
  }
}

} // namespace

struct CRegex::SNode {
  EKind kind = EKind::Empty;
  int value = 0;  // character, class index or group index (-1: not capturing)
  // Both are used by Repeat alone, where a max of -1 means no upper limit.
  int min = 0, max = 0;
  std::vector<std::unique_ptr<SNode>> kids;
};

namespace {

using SNodePtr = std::unique_ptr<CRegex::SNode>;

} // namespace

// Recursive descent over the pattern: alternation calls concatenation, which reads an atom and
// wraps it in its quantifiers, and an atom may be a group that starts alternation again. Bracket
// classes and the group count go straight into the caller's objects, while the tree refers to them
// by index. The first error stops the loops, and parse then throws the tree away.
class CRegexParser {
public:
  CRegexParser(const char* p, size_t n, std::vector<std::bitset<256>>* classes, int* groups)
      : m_p(p), m_n(n), m_classes(classes), m_groups(groups) {}

  SNodePtr parse(std::string* error) {
    SNodePtr root = alternation();
    // The outer alternation stops early only at a ')' with no open group, so "a)" ends up here.
    if (m_error.empty() && m_pos < m_n)
      m_error = "unexpected character";
    if (!m_error.empty()) {
      *error = m_error;
      return nullptr;
    }
    return root;
  }

private:
  static SNodePtr node(EKind kind, int value = 0) {
    auto n = std::make_unique<CRegex::SNode>();
    n->kind = kind;
    n->value = value;
    return n;
  }

  bool fail(const char* message) {
    // Later failures while unwinding must not hide the first message. The false result lets bool
    // methods return the call directly.
    if (m_error.empty())
      m_error = message;
    return false;
  }

  SNodePtr alternation() {
    // The outermost level counts as 1 and each open group adds one. The early return leaves the
    // counter raised, which doesn't matter because the error ends the parse.
    if (++m_depth > kMaxDepth) {
      fail("expression too complex");
      return nullptr;
    }
    SNodePtr first = concatenation();
    // A single alternative is returned without an Alt node. An empty one, as in "a|", becomes a
    // Concat with no kids and matches the empty string.
    if (m_pos < m_n && m_p[m_pos] == '|') {
      SNodePtr alt = node(EKind::Alt);
      alt->kids.push_back(std::move(first));
      while (m_error.empty() && m_pos < m_n && m_p[m_pos] == '|') {
        ++m_pos;
        alt->kids.push_back(concatenation());
      }
      first = std::move(alt);
    }
    --m_depth;
    return first;
  }

  SNodePtr concatenation() {
    SNodePtr seq = node(EKind::Concat);
    while (m_error.empty() && m_pos < m_n && m_p[m_pos] != '|' && m_p[m_pos] != ')') {
      SNodePtr a = atom();
      // A null atom means that an error has been recorded, so there is nothing left to quantify.
      if (!a)
        break;
      seq->kids.push_back(quantified(std::move(a)));
    }
    return seq;
  }

  bool number(int* out) {
    if (m_pos >= m_n || !std::isdigit(static_cast<unsigned char>(m_p[m_pos])))
      return fail("expected number");
    int value = 0;
    while (m_pos < m_n && std::isdigit(static_cast<unsigned char>(m_p[m_pos]))) {
      value = value * 10 + (m_p[m_pos++] - '0');
      // Testing after each digit keeps the value far from int overflow: "99999999" goes 9, 99,
      // 999, 9999 and stops there.
      if (value > kMaxRepeat)
        return fail("repetition count too large");
    }
    *out = value;
    return true;
  }

  SNodePtr quantified(SNodePtr a) {
    int wraps = 0;
    while (m_error.empty() && m_pos < m_n) {
      // The starting values 0 and -1 already describe '*', so the other forms change only what
      // differs: '+' gives 1 and -1, '?' 0 and 1, "{3}" 3 and 3, "{2,}" 2 and -1.
      int min = 0, max = -1;
      const char c = m_p[m_pos];
      if (c == '*') {
        ++m_pos;
      } else if (c == '+') {
        min = 1;
        ++m_pos;
      } else if (c == '?') {
        max = 1;
        ++m_pos;
      } else if (c == '{') {
        ++m_pos;
        if (!number(&min))
          return a;
        max = min;
        if (m_pos < m_n && m_p[m_pos] == ',') {
          ++m_pos;
          max = -1;
          if (m_pos < m_n && m_p[m_pos] != '}' && !number(&max))
            return a;
        }
        if (m_pos >= m_n || m_p[m_pos] != '}') {
          fail("expected '}'");
          return a;
        }
        ++m_pos;
        if (max != -1 && max < min) {
          fail("invalid repetition range");
          return a;
        }
      } else {
        break;
      }
      // Suffixes stack up, so "a+?" is an optional "a+" and not a lazy one. Each wrap adds a tree
      // level that emit must recurse through, so wraps count towards the depth limit.
      if (++wraps + m_depth > kMaxDepth) {
        fail("expression too complex");
        return a;
      }
      SNodePtr r = node(EKind::Repeat);
      r->min = min;
      r->max = max;
      r->kids.push_back(std::move(a));
      a = std::move(r);
    }
    return a;
  }

  int addClass(const std::bitset<256>& set) {
    m_classes->push_back(set);
    return static_cast<int>(m_classes->size() - 1);
  }

  SNodePtr atom() {
    // The caller has checked that a character is left, so this read needs no test of its own.
    const char c = m_p[m_pos++];
    switch (c) {
    case '(': {
      // A capturing group takes its number before its content is parsed, so numbers follow the
      // opening parentheses: in "((a)b)" the outer group is 1 and the inner 2. Number 0 is left
      // for the whole match.
      int group = -1;
      if (m_pos + 1 < m_n && m_p[m_pos] == '?' && m_p[m_pos + 1] == ':')
        m_pos += 2;
      else
        group = ++*m_groups;
      SNodePtr g = node(EKind::Group, group);
      g->kids.push_back(alternation());
      if (m_error.empty() && (m_pos >= m_n || m_p[m_pos] != ')')) {
        fail("expected paren");
        return nullptr;
      }
      ++m_pos;
      return g;
    }
    case '[': return characterClass();
    case '.': return node(EKind::Any);
    case '^': return node(EKind::Bol);
    case '$': return node(EKind::Eol);
    case '*': case '+': case '?': case '{':
      fail("nothing to repeat");
      return nullptr;
    case '\\': {
      if (m_pos >= m_n) {
        fail("unexpected end of pattern");
        return nullptr;
      }
      const char e = m_p[m_pos++];
      if (e == 'b')
        return node(EKind::WordB);
      if (e == 'B')
        return node(EKind::NotWordB);
      std::bitset<256> set;
      if (classEscape(e, &set))
        return node(EKind::Class, addClass(set));
      return node(EKind::Char, escapedChar(e));
    }
    // Characters with no meaning here, including a lone ']' or '}', match themselves. The cast
    // keeps bytes above 127 positive, as the matcher reads them.
    default: return node(EKind::Char, static_cast<unsigned char>(c));
    }
  }

  // One member of a class: sets `*c` to a character, or fills `set` for a class escape.
  bool classMember(int* c, std::bitset<256>* set, bool* isSet) {
    if (m_pos >= m_n)
      return fail("expected ']'");
    const char ch = m_p[m_pos++];
    *isSet = false;
    if (ch != '\\') {
      *c = static_cast<unsigned char>(ch);
      return true;
    }
    if (m_pos >= m_n)
      return fail("expected ']'");
    const char e = m_p[m_pos++];
    if (classEscape(e, set)) {
      *isSet = true;
      return true;
    }
    *c = escapedChar(e);
    return true;
  }

  SNodePtr characterClass() {
    std::bitset<256> set;
    bool negate = false;
    if (m_pos < m_n && m_p[m_pos] == '^') {
      negate = true;
      ++m_pos;
    }
    if (m_pos < m_n && m_p[m_pos] == ']') {
      fail("empty class");
      return nullptr;
    }
    // The loop is also entered at the end of the pattern, so that classMember reports the missing
    // ']'.
    while (m_pos >= m_n || m_p[m_pos] != ']') {
      int first = 0;
      bool isSet = false;
      if (!classMember(&first, &set, &isSet))
        return nullptr;
      if (isSet)
        continue;
      // A '-' right before ']' is an ordinary member: "[a-]" holds 'a' and '-', while "[a-c]" sets
      // a, b and c. A class escape as the upper end is refused, as it has no single value.
      if (m_pos + 1 < m_n && m_p[m_pos] == '-' && m_p[m_pos + 1] != ']') {
        ++m_pos;
        int last = 0;
        if (!classMember(&last, &set, &isSet))
          return nullptr;
        if (isSet || last < first) {
          fail("invalid range");
          return nullptr;
        }
        for (int k = first; k <= last; ++k)
          set.set(static_cast<size_t>(k));
      } else {
        set.set(static_cast<size_t>(first));
      }
    }
    ++m_pos;
    // The flip comes after the members are collected and covers all 256 byte values, so a negated
    // class also matches a newline unless it is listed.
    if (negate)
      set.flip();
    return node(EKind::Class, addClass(set));
  }

  const char* m_p;
  size_t m_n;
  size_t m_pos = 0;
  int m_depth = 0;
  std::vector<std::bitset<256>>* m_classes;
  int* m_groups;
  std::string m_error;
};

int CRegex::add(EOp op, int x, int y) {
  // The returned index lets emit fill in jump targets later. An index stays valid when the vector
  // grows, where a reference would not.
  m_program.push_back({op, x, y});
  return static_cast<int>(m_program.size() - 1);
}

bool CRegex::emit(const SNode& n) {
  // The limit is tested on entry to each node, so nested counted repeats stop while they are being
  // expanded.
  if (m_program.size() > kMaxProgram)
    return false;
  switch (n.kind) {
  case EKind::Empty: return true;
  case EKind::Char: add(EOp::Char, n.value); return true;
  case EKind::Any: add(EOp::Any); return true;
  case EKind::Class: add(EOp::Class, n.value); return true;
  case EKind::Bol: add(EOp::Bol); return true;
  case EKind::Eol: add(EOp::Eol); return true;
  case EKind::WordB: add(EOp::WordB); return true;
  case EKind::NotWordB: add(EOp::NotWordB); return true;
  case EKind::Group:
    // Group n stores its start in slot 2n and its end in slot 2n + 1, with slots 0 and 1 for the
    // whole match.
    if (n.value >= 0)
      add(EOp::Save, 2 * n.value);
    if (!emit(*n.kids[0]))
      return false;
    if (n.value >= 0)
      add(EOp::Save, 2 * n.value + 1);
    return true;
  case EKind::Concat:
    for (const auto& k : n.kids)
      if (!emit(*k))
        return false;
    return true;
  case EKind::Alt: {
    std::vector<int> jumps;
    for (size_t i = 0; i < n.kids.size(); ++i) {
      int split = -1;
      // Each alternative but the last is preceded by a Split and followed by a Jmp to the common
      // end. For "a|b" the code is 1 Split 2,4; 2 Char a; 3 Jmp 5; 4 Char b. Target x is tried
      // first, so the left alternative is preferred.
      if (i + 1 < n.kids.size())
        split = add(EOp::Split);
      if (!emit(*n.kids[i]))
        return false;
      if (split >= 0) {
        jumps.push_back(add(EOp::Jmp));
        m_program[static_cast<size_t>(split)].x = split + 1;
        m_program[static_cast<size_t>(split)].y = static_cast<int>(m_program.size());
      }
    }
    for (int j : jumps)
      m_program[static_cast<size_t>(j)].x = static_cast<int>(m_program.size());
    return true;
  }
  case EKind::Repeat: {
    const SNode& child = *n.kids[0];
    // The required copies are written out one after another, so "a+" becomes one 'a' followed by
    // the loop for "a*". Copies of a group share their save slots, so a later repetition
    // overwrites an earlier one.
    for (int i = 0; i < n.min; ++i)
      if (!emit(child))
        return false;
    if (n.max < 0) {
      // For "a*" at index 1 this gives 1 Split 2,4; 2 Char a; 3 Jmp 1. The body is the first
      // target, which makes the loop greedy.
      const int loop = add(EOp::Split);
      if (!emit(child))
        return false;
      add(EOp::Jmp, loop);
      m_program[static_cast<size_t>(loop)].x = loop + 1;
      m_program[static_cast<size_t>(loop)].y = static_cast<int>(m_program.size());
      return true;
    }
    // Optional copies each get a Split whose second target is the end of the whole repeat.
    // "a{2,4}" from index 1 is two Chars, then 3 Split 4,7; 4 Char; 5 Split 6,7; 6 Char.
    std::vector<int> splits;
    for (int i = n.min; i < n.max; ++i) {
      splits.push_back(add(EOp::Split));
      if (!emit(child))
        return false;
    }
    for (int s : splits) {
      m_program[static_cast<size_t>(s)].x = s + 1;
      m_program[static_cast<size_t>(s)].y = static_cast<int>(m_program.size());
    }
    return true;
  }
  }
  return false;
}

bool CRegex::compile(const char* pattern, size_t length, std::string* error) {
  m_program.clear();
  m_classes.clear();
  m_groups = 0;
  CRegexParser parser(pattern, length, &m_classes, &m_groups);
  SNodePtr root = parser.parse(error);
  if (!root)
    return false;
  add(EOp::Save, 0);
  // The size is tested again because instructions added after the last entry to emit have not been
  // checked there.
  if (!emit(*root) || m_program.size() > kMaxProgram) {
    *error = "expression too complex";
    return false;
  }
  add(EOp::Save, 1);
  add(EOp::Match);
  return true;
}

namespace {

// A thread is an instruction index with its own copy of the capture slots, so paths that split can
// record different positions.
struct SThread {
  int pc;
  std::vector<int> caps;
};

} // namespace

// Steps through the text one byte at a time, with the live threads in `clist` in priority order
// and those that consumed the byte gathered in `nlist`. The text is never re-read for another
// alternative. With `whole` set, matching starts only at 0 and must end at `length`.
bool CRegex::run(const char* text, size_t length, bool whole, std::vector<int>* out) const {
  const size_t ncaps = 2 * static_cast<size_t>(m_groups + 1);
  std::vector<SThread> clist, nlist, stack;
  std::vector<size_t> mark(m_program.size(), SIZE_MAX);
  const auto at = [&](size_t sp) { return sp < length ? static_cast<unsigned char>(text[sp]) : -1; };
  // Follows the empty moves from `pc`, appending the reached consuming states in priority order.
  const auto addThread = [&](std::vector<SThread>& list, int pc, std::vector<int> caps, size_t sp) {
    stack.push_back({pc, std::move(caps)});
    while (!stack.empty()) {
      SThread t = std::move(stack.back());
      stack.pop_back();
      const size_t ipc = static_cast<size_t>(t.pc);
      // An instruction is entered once per position. The first arrival has the higher priority, so
      // later ones can be dropped, and this also ends loops whose body matches the empty string.
      if (mark[ipc] == sp)
        continue;
      mark[ipc] = sp;
      const SInst& in = m_program[ipc];
      bool pass = true;
      switch (in.op) {
      case EOp::Jmp: stack.push_back({in.x, std::move(t.caps)}); continue;
      case EOp::Split:
        // The stack is last in, first out, so the second choice goes in first and the preferred x
        // branch is followed to its end before y.
        stack.push_back({in.y, t.caps});
        stack.push_back({in.x, std::move(t.caps)});
        continue;
      case EOp::Save: t.caps[static_cast<size_t>(in.x)] = static_cast<int>(sp); break;
      case EOp::Bol: pass = sp == 0; break;
      case EOp::Eol: pass = sp == length; break;
      case EOp::WordB:
      case EOp::NotWordB: {
        const bool before = sp > 0 && isWord(at(sp - 1));
        const bool after = isWord(at(sp));
        // A boundary lies where exactly one side is a word character: in "ab cd" position 2 is
        // one, between 'b' and the space. NotWordB inverts the test.
        pass = (before != after) == (in.op == EOp::WordB);
        break;
      }
      // Consuming instructions and Match end the empty moves and wait in the list for the main
      // loop.
      default: list.push_back(std::move(t)); continue;
      }
      if (pass)
        stack.push_back({t.pc + 1, std::move(t.caps)});
    }
  };

  bool matched = false;
  for (size_t sp = 0;; ++sp) {
    // A new attempt is added after the threads already running, so earlier starts outrank later
    // ones and the leftmost match wins. After a match no further start is tried.
    if (!matched && (sp == 0 || !whole))
      addThread(clist, 0, std::vector<int>(ncaps, -1), sp);
    if (clist.empty() && (matched || whole))
      break;
    for (SThread& t : clist) {
      const SInst& in = m_program[static_cast<size_t>(t.pc)];
      const int c = at(sp);
      if (in.op == EOp::Match) {
        if (whole && sp != length)
          continue;
        // The search goes on with the higher-priority threads that are still alive, whose later
        // match replaces this one. For "b+" on "abbc" the match 1..2 is recorded first and then
        // replaced by 1..3.
        matched = true;
        if (out)
          *out = t.caps;
        if (whole)
          return true;
        break;  // lower-priority threads lose to this match
      }
      // At the end of the text `c` is -1, which must not match Any or be used as a class index.
      const bool consume = c >= 0 && (in.op == EOp::Any || (in.op == EOp::Char && c == in.x) ||
                                      (in.op == EOp::Class && m_classes[static_cast<size_t>(in.x)][static_cast<size_t>(c)]));
      if (consume)
        addThread(nlist, t.pc + 1, std::move(t.caps), sp + 1);
    }
    // This test stands after the thread loop so that position `length` is handled too, which is
    // where matches ending at the last byte are found.
    if (sp >= length)
      break;
    std::swap(clist, nlist);
    nlist.clear();
  }
  return matched;
}

bool CRegex::search(const char* text, size_t length, size_t start, std::vector<int>* caps) const {
  if (start > length)
    return false;
  if (!run(text + start, length - start, false, caps))
    return false;
  // run counted from `start`, so the offsets are moved back to the full text: with start 4, the
  // pair 2, 5 becomes 6, 9. Slots of groups that took no part stay -1.
  for (int& c : *caps)
    if (c >= 0)
      c += static_cast<int>(start);
  return true;
}

bool CRegex::matchAll(const char* text, size_t length) const { return run(text, length, true, nullptr); }

} // namespace sqstd
