// sqstdrex.h — the regular-expression engine behind the string library's `regexp` class. Patterns
// compile to a small instruction program run by a thread-list (Pike) machine: matching time is
// linear in the text for a given pattern and nothing recurses on the text, so hostile patterns or
// long subjects cannot blow the stack or hang.
#pragma once

#include <bitset>
#include <cstddef>
#include <string>
#include <vector>

namespace sqstd {

class CRegex {
public:
  // Compiles `pattern`; on failure returns false with a message in `error`.
  bool compile(const char* pattern, size_t length, std::string* error);
  // Number of sub-expressions including the whole match.
  int subexpCount() const { return m_groups + 1; }
  // Finds the leftmost match in text[start, length); `caps` receives begin/end offsets (into
  // `text`) of the whole match and of each group, -1 for groups that took no part.
  bool search(const char* text, size_t length, size_t start, std::vector<int>* caps) const;
  // True when the whole of `text` matches.
  bool matchAll(const char* text, size_t length) const;

  struct SNode;  // syntax tree node, private to the implementation

private:
  enum class EOp { Char, Any, Class, Split, Jmp, Save, Bol, Eol, WordB, NotWordB, Match };
  struct SInst {
    EOp op;
    int x = 0;  // character, class index, jump target or capture slot
    int y = 0;  // second target of Split
  };

  bool run(const char* text, size_t length, bool whole, std::vector<int>* caps) const;
  bool emit(const SNode& node);
  int add(EOp op, int x = 0, int y = 0);

  std::vector<SInst> m_program;
  std::vector<std::bitset<256>> m_classes;
  int m_groups = 0;
};

} // namespace sqstd
