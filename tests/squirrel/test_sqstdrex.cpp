// The regexp engine of the string library: pattern syntax, leftmost/greedy search results,
// captures, whole-string matching, malformed patterns and hostile inputs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sqstdrex.h"

using sqstd::CRegex;

namespace {

// "begin,end" of the first match at/after `start`, or "none".
std::string searchText(const char* pattern, const std::string& text, size_t start = 0) {
  // The length goes in beside the pointer, and a pattern that doesn't compile comes back as
  // "error: " plus the message, so a bad table row shows its reason in the mismatch and the other
  // rows still run.
  CRegex rex;
  std::string error;
  if (!rex.compile(pattern, std::char_traits<char>::length(pattern), &error))
    return "error: " + error;
  std::vector<int> caps;
  if (!rex.search(text.data(), text.size(), start, &caps))
    return "none";
  // The first pair in caps is the whole match, with the end exclusive: "abc" in "xxabcxx" gives
  // "2,5".
  return std::to_string(caps[0]) + "," + std::to_string(caps[1]);
}

struct SSearchCase {
  const char* pattern;
  const char* text;
  const char* expected;
};

TEST(Regexp, SearchFindsTheLeftmostGreedyMatch) {
  // An earlier start beats a longer match, so "a*" on "baa" is the empty match "0,0" and not
  // "1,3". In "(a|ab)(c|bcd)" on "abcd" the end of 4 comes from "a" then "bcd"; "ab" then "c"
  // would end at 3.
  const SSearchCase cases[] = {
      {"abc", "xxabcxx", "2,5"},      {"a|b", "cb", "1,2"},
      {"a*", "aaa", "0,3"},           {"a*", "baa", "0,0"},
      {"a+", "baa", "1,3"},           {"colou?r", "color", "0,5"},
      {"a{2}", "aaaa", "0,2"},        {"a{2,}", "aaaa", "0,4"},
      {"a{1,2}", "aaaa", "0,2"},      {"^b", "ab", "none"},
      {"b$", "ab", "1,2"},            {"[a-c]+", "xxbcay", "2,5"},
      {"[^a-c]+", "abxyz", "2,5"},    {"[\\d_]+", "a1_2b", "1,4"},
      {"\\d+", "ab123c", "2,5"},      {"\\w+", "  foo_1 ", "2,7"},
      {"\\s", "a b", "1,2"},          {"\\S+", " ab ", "1,3"},
      {"\\bfoo\\b", "afoo foo", "5,8"}, {"\\Boo", "oo foo", "4,6"},
      {"(?:ab)+", "ababx", "0,4"},    {".", "\n", "0,1"},
      {"a.c", "abc", "0,3"},          {"\\.", "a.b", "1,2"},
      {"(a|ab)(c|bcd)", "abcd", "0,4"}, {"", "abc", "0,0"},
      {"\\x+", "zz1aF", "2,5"},       {"\\u\\l", "aBc", "1,3"},
      {"\\a+", "12ab3", "2,4"},       {"\\p", "ab,c", "2,3"},
      {"\\t\\n", "a\t\nb", "1,3"},     {"[-a]+", "x-a-", "1,4"},
      {"x*$", "abxx", "2,4"},         {"(a*)*b", "aab", "0,3"},
  };
  for (const SSearchCase& c : cases)
    EXPECT_EQ(searchText(c.pattern, c.text), c.expected) << "pattern " << c.pattern << " on " << c.text;
}

TEST(Regexp, SearchStartsAtTheGivenOffsetWhichAnchorsCaret) {
  EXPECT_EQ(searchText("b", "abab", 2), "3,4");
  // The caret matches at the start offset, not just at 0, while the reported positions still count
  // from the beginning of the text. A start equal to the text size is accepted and finds no "a".
  EXPECT_EQ(searchText("^a", "abab", 2), "2,3");
  EXPECT_EQ(searchText("a", "abab", 4), "none");
}

TEST(Regexp, CapturesReportEachGroupAndUnusedGroups) {
  CRegex rex;
  std::string error;
  ASSERT_TRUE(rex.compile("(a)(b)?(c)", 10, &error));
  // The whole match counts as group 0, so three pairs of parentheses give 4.
  EXPECT_EQ(rex.subexpCount(), 4);
  std::vector<int> caps;
  ASSERT_TRUE(rex.search("xac", 3, 0, &caps));
  // Two entries per group, in order of the opening parentheses. The skipped "(b)?" keeps its place
  // as -1,-1, so later groups don't shift.
  EXPECT_EQ(caps, (std::vector<int>{1, 3, 1, 2, -1, -1, 2, 3}));

  // The same object is compiled again, and "(?:" adds no group: the whole match plus "(b)" makes
  // 2.
  ASSERT_TRUE(rex.compile("(?:a)(b)", 8, &error));
  EXPECT_EQ(rex.subexpCount(), 2);
}

TEST(Regexp, MatchAllNeedsTheWholeText) {
  struct {
    const char* pattern;
    const char* text;
    bool expected;
  } cases[] = {{"a+", "aaa", true},   {"a+", "aab", false}, {"(a|ab)", "ab", true},
               {"", "", true},        {"b", "ab", false},   {"[0-9]{3}", "123", true},
               {"\\d{3}", "1234", false}};
  for (const auto& c : cases) {
    CRegex rex;
    std::string error;
    ASSERT_TRUE(rex.compile(c.pattern, std::char_traits<char>::length(c.pattern), &error));
    EXPECT_EQ(rex.matchAll(c.text, std::char_traits<char>::length(c.text)), c.expected) << c.pattern;
  }
}

TEST(Regexp, MalformedPatternsAreErrors) {
  const char* patterns[] = {"(ab", "a)", "[ab", "*a", "a{", "a{2,1}", "[z-a]", "\\", "a{x}", "[]", "a||+"};
  for (const char* p : patterns) {
    CRegex rex;
    std::string error;
    EXPECT_FALSE(rex.compile(p, std::char_traits<char>::length(p), &error)) << p;
    // Failing isn't enough: each malformed pattern must also leave a message.
    EXPECT_FALSE(error.empty()) << p;
  }
  CRegex rex;
  std::string error;
  rex.compile("(ab", 3, &error);
  EXPECT_EQ(error, "expected paren");
}

TEST(Regexp, HostilePatternsAndTextsStayBounded) {
  // Groups nested 5000 deep must be refused with an ordinary false return.
  const std::string nested = std::string(5000, '(') + "a" + std::string(5000, ')');
  CRegex rex;
  std::string error;
  EXPECT_FALSE(rex.compile(nested.data(), nested.size(), &error));
  // Nested counts multiply, here to 1000 * 1000 = 1,000,000 repetitions of "a".
  EXPECT_FALSE(rex.compile("a{1000}{1000}", 13, &error));
  EXPECT_FALSE(rex.compile("a{99999}", 8, &error));

  // This pattern compiles, but a run of "a" can be split between the two stars in a huge number of
  // ways. With no "b" in the text, the search must still come to an end and report no match.
  ASSERT_TRUE(rex.compile("(a*)*b", 6, &error));
  const std::string as(20000, 'a');
  std::vector<int> caps;
  EXPECT_FALSE(rex.search(as.data(), as.size(), 0, &caps));

  // ".*" can take all 200000 characters before the missing "x" forces it to give them back, so
  // this covers long backtracking over a large text.
  ASSERT_TRUE(rex.compile(".*x", 3, &error));
  const std::string big(200000, 'y');
  EXPECT_FALSE(rex.matchAll(big.data(), big.size()));
}

} // namespace
