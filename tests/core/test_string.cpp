// String behaviour: used-count semantics, comparisons, case folding, searching, editing,
// byte-wise narrow/wide conversion and number formatting.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "krxString.h"

using namespace krx;
using namespace krx::core;

namespace {
// Copies by size() and not up to the terminator, so a wrong length or a stray zero inside the text
// shows up in the comparison.
std::string str(const stringc& s) { return std::string(s.charData(), s.size()); }
} // namespace

TEST(String, EmptyAndNullAreTheSame) {
    stringc a;
    stringc b(static_cast<const c8*>(nullptr));
    stringc c("abc");
    // c already holds text here, so assigning null has to clear it, not just leave it alone.
    c = static_cast<const c8*>(nullptr);
    for (const stringc* s : {&a, &b, &c}) {
        EXPECT_EQ(s->size(), 0u);
        EXPECT_TRUE(s->empty());
        // Even an empty string hands out a valid, terminated buffer, so callers can use charData()
        // without a null check.
        ASSERT_NE(s->charData(), nullptr);
        EXPECT_EQ(s->charData()[0], 0);
    }
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == c);
}

TEST(String, AppendGrowsToExactlyTheNeededSize) {
    stringc s("ab");
    EXPECT_EQ(s.size(), 2u);
    // The allocated size includes the terminator: two characters need three places.
    EXPECT_EQ(s.allocatedSize(), 3u);

    s.append('c'); // full: grows by exactly one
    EXPECT_EQ(s.allocatedSize(), 4u);
    EXPECT_EQ(str(s), "abc");

    s.reallocate(10);
    const c8* before = s.charData();
    s.append('d'); // spare capacity: no reallocation
    EXPECT_EQ(s.charData(), before);
    EXPECT_EQ(s.allocatedSize(), 10u);
    EXPECT_EQ(str(s), "abcd");
    EXPECT_EQ(s.charData()[4], 0);

    s.append("efghijk"); // 5 + 7 = 12 needed
    EXPECT_EQ(s.allocatedSize(), 12u);
    EXPECT_EQ(str(s), "abcdefghijk");

    // A copy has exactly used characters of capacity.
    stringc copy(s);
    EXPECT_EQ(copy.allocatedSize(), s.size() + 1);
    EXPECT_EQ(str(copy), str(s));
}

TEST(String, AppendingOwnContentIsSafe) {
    stringc s("ab");
    // The source is the string's own buffer, and appending has to grow it. The old buffer must
    // stay alive until its characters have been copied.
    s.append(s.charData());
    EXPECT_EQ(str(s), "abab");
    s.append(s);
    EXPECT_EQ(str(s), "abababab");
    // The second argument limits how many characters are taken, here "xy". The next append asks
    // for 5 from a string of one and gets just that one.
    s.append(stringc("xyz"), 2);
    EXPECT_EQ(str(s), "ababababxy");
    s.append(stringc("q"), 5);
    EXPECT_EQ(str(s), "ababababxyq");
    const stringc& same = s;
    s = same;
    EXPECT_EQ(str(s), "ababababxyq");
    // The source points into the string's own buffer, eight characters in, so the text overlaps
    // its destination.
    s = s.charData() + 8;
    EXPECT_EQ(str(s), "xyq");
}

TEST(String, FromFirstCharacters) {
    EXPECT_EQ(str(stringc("abcdef", 3u)), "abc");
    EXPECT_EQ(str(stringc("abcdef", 0u)), "");
    const stringw w(L"abc", 2u);
    EXPECT_EQ(w.size(), 2u);
    EXPECT_EQ(w[1], L'b');
}

TEST(String, Ordering) {
    struct Case {
        const c8* a;
        const c8* b;
        bool less;
    };
    // Characters compare as signed values: 0x80 is -128 and sorts before 'A' (65). When one string
    // is the start of the other, the shorter one is less.
    const Case cases[] = {
        {"B", "a", true},     {"a", "B", false},   {"ab", "abc", true}, {"abc", "ab", false},
        {"\x80", "A", true},  {"A", "\x80", false}, {"a", "a", false},   {"", "a", true},
        {"", "", false},      {"abd", "abc", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stringc(c.a) < stringc(c.b), c.less) << c.a << " < " << c.b;
}

TEST(String, Equality) {
    EXPECT_TRUE(stringc("abc") == stringc("abc"));
    EXPECT_FALSE(stringc("ab") == stringc("abc"));
    EXPECT_FALSE(stringc("abc") == stringc("ab"));
    EXPECT_TRUE(stringc("abc") == "abc");
    EXPECT_FALSE(stringc("abc") == "abcd");
    EXPECT_FALSE(stringc("abc") == static_cast<const c8*>(nullptr));
    EXPECT_TRUE("abc" == stringc("abc"));
}

TEST(String, IgnoringCaseFoldsOnlyAsciiLetters) {
    EXPECT_TRUE(stringc("ABC").lessIgnoringCase(stringc("abd")));
    EXPECT_FALSE(stringc("abd").lessIgnoringCase(stringc("ABC")));
    EXPECT_TRUE(stringc("AB").lessIgnoringCase(stringc("abc")));
    // '_' (0x5F) lies between 'Z' and 'a': folding decides the order.
    EXPECT_TRUE(stringc("Z").lessIgnoringCase(stringc("_")) == false);
    // 'Z' folds to 'z' (0x7A), which is above 0x5F, so '_' comes first. Folding to upper case
    // would leave 0x5A and reverse the order.
    EXPECT_TRUE(stringc("_").lessIgnoringCase(stringc("Z")));

    EXPECT_TRUE(stringc("HeLLo").equalsIgnoringCase(stringc("hello")));
    EXPECT_FALSE(stringc("hello").equalsIgnoringCase(stringc("hell")));
    EXPECT_FALSE(stringc("\xC9").equalsIgnoringCase(stringc("\xE9"))); // no code page folding

    // '@', '[' and '`' sit right beside the letter ranges, so a range check that is off by one
    // would change them. 0xC0 must stay, since it is not an ASCII letter.
    stringc s("AbZ[@`\xC0z");
    s.toLowerCase();
    EXPECT_EQ(str(s), "abz[@`\xC0z");
    s.toUpperCase();
    EXPECT_EQ(str(s), "ABZ[@`\xC0Z");
}

TEST(String, Find) {
    struct Case {
        const c8* s;
        const c8* text;
        s32 pos;
    };
    // An empty search text is not found at all, instead of matching at 0. In "aaa" the first of
    // the overlapping matches wins.
    const Case cases[] = {
        {"hello", "ll", 2}, {"hello", "", -1}, {"hi", "high", -1}, {"hello", "o", 4},
        {"aaa", "aa", 0},   {"abc", "x", -1},  {"", "a", -1},      {"abcabc", "cab", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stringc(c.s).find(c.text), c.pos) << c.s << " / " << c.text;
    EXPECT_EQ(stringc("abc").find(static_cast<const c8*>(nullptr)), -1);
    // The second argument is where the search starts. The match at 1 lies before it, so the one at
    // 4 is returned, counted from the beginning of the string.
    EXPECT_EQ(stringc("abcabc").find("bc", 2), 4);
}

TEST(String, FindLast) {
    struct Case {
        const c8* s;
        c8 ch;
        s32 start;
        s32 pos;
    };
    // The search runs backwards from start. -1 means the last character, and a start past the end,
    // such as 100, is treated the same way. From 2 in "a/b/c" it steps from 'b' to the slash at 1.
    const Case cases[] = {
        {"a/b/c", '/', -1, 3}, {"a/b/c", '/', 2, 1},  {"a/b/c", '/', 100, 3}, {"a/b/c", '/', 0, -1},
        {"abc", 'x', -1, -1},  {"", 'a', -1, -1},     {"abc", 'c', 5, 2},     {"abc", 'a', 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stringc(c.s).findLast(c.ch, c.start), c.pos) << c.s << " " << c.ch << " " << c.start;
}

TEST(String, FindNotOf) {
    const stringc s("  ab  ");
    EXPECT_EQ(s.findFirstNotOf(" ", 1), 2);
    EXPECT_EQ(s.findLastNotOf(" ", 1), 3);
    EXPECT_EQ(stringc("   ").findFirstNotOf(" ", 1), -1);
    EXPECT_EQ(stringc("   ").findLastNotOf(" ", 1), -1);
    // The second argument is the number of characters in the set, whose order does not matter: 'x'
    // and 'y' are skipped and 'z' is found at 2.
    EXPECT_EQ(stringc("xyz").findFirstNotOf("yx", 2), 2);
    EXPECT_EQ(stringc("").findFirstNotOf(" ", 1), -1);
}

TEST(String, Substring) {
    struct Case {
        s32 begin;
        s32 length;
        const c8* result;
    };
    // A length past the end is cut, so {5, 10} gives one character. A negative begin or length
    // gives an empty string, as does a begin at the end.
    const Case cases[] = {
        {5, 10, "f"}, {6, 1, ""}, {0, 0, ""}, {2, -1, ""}, {1, 3, "bcd"}, {0, 6, "abcdef"}, {-1, 3, ""},
    };
    const stringc s("abcdef");
    for (const Case& c : cases)
        EXPECT_EQ(str(s.substring(c.begin, c.length)), c.result) << c.begin << "," << c.length;
}

TEST(String, Trim) {
    struct Case {
        const c8* s;
        const c8* result;
    };
    const Case cases[] = {
        {"  a b \t\r\n", "a b"}, {" \t ", ""}, {"", ""}, {"x", "x"}, {"\nx", "x"},
    };
    for (const Case& c : cases) {
        stringc s(c.s);
        EXPECT_EQ(str(s.trim()), c.result) << '"' << c.s << '"';
    }
    stringc custom("xxaxx");
    EXPECT_EQ(str(custom.trim("x")), "a");
}

TEST(String, EraseReplaceReallocate) {
    stringc s("abc");
    s.erase(1);
    EXPECT_EQ(str(s), "ac");
    EXPECT_EQ(s.size(), 2u);
    // The string has two characters left, so an index of 5 is out of range and changes nothing.
    s.erase(5);
    EXPECT_EQ(str(s), "ac");

    stringc path("a/b/c");
    path.replace('/', '\\');
    EXPECT_EQ(str(path), "a\\b\\c");

    stringc t("abcdef");
    // Shrinking cuts the text: three places hold two characters and the terminator. Reading
    // through charData() alone below shows that the terminator was written again.
    t.reallocate(3);
    EXPECT_EQ(t.allocatedSize(), 3u);
    EXPECT_EQ(t.size(), 2u);
    EXPECT_EQ(std::string(t.charData()), "ab");
}

TEST(String, NarrowWideConversionIsBytewise) {
    // Each narrow character is widened with its sign to 16 bits: 0x80 is -128 and becomes 0xFF80,
    // while 'A' stays 0x41.
    const c8 bytes[] = {'A', '\x80', '\xE9', '\xFF', 0};
    const stringw w(bytes);
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(static_cast<u32>(w[0]), 0x41u);
    EXPECT_EQ(static_cast<u32>(w[1]), 0xFF80u);
    EXPECT_EQ(static_cast<u32>(w[2]), 0xFFE9u);
    EXPECT_EQ(static_cast<u32>(w[3]), 0xFFFFu);

    const stringc back(w);
    EXPECT_EQ(str(back), std::string(bytes));

    stringw unit;
    // Narrowing keeps the low byte, so 0x1234 becomes 0x34. This is also why the round trip above
    // restores 0xE9 from 0xFFE9.
    unit.append(static_cast<wchar_t>(0x1234));
    const stringc narrow(unit);
    EXPECT_EQ(static_cast<u8>(narrow[0]), 0x34u);

    stringw assigned;
    assigned = "\xE9";
    EXPECT_EQ(static_cast<u32>(assigned[0]), 0xFFE9u);
}

TEST(String, NumberFormatting) {
    EXPECT_EQ(str(stringc(0)), "0");
    EXPECT_EQ(str(stringc(-5)), "-5");
    // The magnitude of INT_MIN does not fit into an int, so it cannot simply be negated before its
    // digits are written.
    EXPECT_EQ(str(stringc(INT_MIN)), "-2147483648");
    EXPECT_EQ(str(stringc(4294967295u)), "4294967295");
    EXPECT_EQ(str(stringc(1.5)), "1.500000");
    EXPECT_EQ(str(stringc(0.1f)), "0.100000");
    // The value rounds to zero at six decimals but keeps its sign.
    EXPECT_EQ(str(stringc(-0.0000001)), "-0.000000");

    // 1e300 has 301 digits before the point, and ".000000" makes that 308 characters, more than a
    // buffer of 256 could hold.
    const stringc huge(1e300);
    EXPECT_GT(huge.size(), 255u);
    EXPECT_EQ(str(huge).substr(0, 2), "10");
    EXPECT_EQ(str(huge).substr(huge.size() - 7), ".000000");

    stringc s("x");
    // A number is appended as its decimal text, so 3 adds the digit '3' and not the character with
    // code 3.
    s += 3;
    s += "y";
    s += 2u;
    s += -1.25f;
    EXPECT_EQ(str(s), "x3y2-1.250000");
    EXPECT_EQ(str(stringc("a") + 7 + "b" + stringc("c")), "a7bc");

    stringw w(L"a");
    w += 2.5;
    EXPECT_TRUE(w == L"a2.500000");
}
