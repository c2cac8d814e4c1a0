// array<T> behaviour: growth, self-referencing pushes, editing, heap sort and binary search.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "krxArray.h"
#include "krxString.h"

using namespace krx;
using namespace krx::core;

namespace {
// Exercises array<T> through its public calls, using small fixed inputs and literal results.
// Number arrays are filled with push_back and copied into std::vector, so one check compares the
// whole content in order. Several tests depend on the sorted flag: a new array starts with it set,
// pushing clears it, and sort sets it again, which decides whether later sorting does any work.
array<s32> make(std::initializer_list<s32> values) {
    array<s32> a;
    for (s32 v : values)
        a.push_back(v);
    return a;
}
std::vector<s32> vec(const array<s32>& a) { return std::vector<s32>(a.begin(), a.end()); }
} // namespace

TEST(Array, GrowsToTwiceUsedPlusOne) {
    array<s32> a;
    EXPECT_EQ(a.allocatedSize(), 0u);
    EXPECT_TRUE(a.isSorted());
    // A push into a full array allocates twice the used count plus one: 0 gives 1, 1 gives 3, 3
    // gives 7 and 7 gives 15.
    const u32 expected[] = {1, 3, 3, 7, 7, 7, 7, 15, 15};
    for (u32 i = 0; i < 9; ++i) {
        a.push_back(static_cast<s32>(i));
        EXPECT_EQ(a.allocatedSize(), expected[i]) << "after push " << i + 1;
    }
    EXPECT_EQ(a.size(), 9u);
    // The values 0 to 8 went in ascending, yet the flag is clear: it records pushes, not the
    // actual order.
    EXPECT_FALSE(a.isSorted());
}

TEST(Array, PushingOwnElementIsSafe) {
    array<stringc> a;
    a.push_back(stringc("first"));
    for (u32 i = 0; i < 6; ++i)
        a.push_back(a[0]); // reallocates at sizes 1 and 3
    ASSERT_EQ(a.size(), 7u);
    for (const stringc& s : a)
        EXPECT_TRUE(s == "first");

    // Seven elements fill the seven slots, so this insert must grow while its argument refers into
    // the old storage.
    a.insert(a[6], 0);
    a.push_front(a.getLast());
    EXPECT_EQ(a.size(), 9u);
    EXPECT_TRUE(a[0] == "first");
}

TEST(Array, InsertEraseReallocate) {
    array<s32> a = make({1, 2, 3, 4, 5});
    a.erase(1);
    EXPECT_EQ(vec(a), (std::vector<s32>{1, 3, 4, 5}));
    a.erase(10);
    EXPECT_EQ(a.size(), 4u);
    a.insert(9, 2);
    EXPECT_EQ(vec(a), (std::vector<s32>{1, 3, 9, 4, 5}));
    // The count is clipped to what remains: four elements follow index 0, so asking for ten
    // removes four.
    a.erase(1, 10);
    EXPECT_EQ(vec(a), (std::vector<s32>{1}));

    array<stringc> s;
    for (const c8* t : {"a", "b", "c", "d"})
        s.push_back(stringc(t));
    // Shrinking below the used count drops the tail, so "c" and "d" are gone.
    s.reallocate(2);
    EXPECT_EQ(s.allocatedSize(), 2u);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_TRUE(s[1] == "b");
    // Raising the used count past the two allocated slots grows the array, and the added slots
    // hold empty strings.
    s.setUsed(4);
    EXPECT_EQ(s.size(), 4u);
    EXPECT_TRUE(s[3].empty());
    s.clear();
    EXPECT_EQ(s.size(), 0u);
    EXPECT_EQ(s.allocatedSize(), 0u);
}

TEST(Array, CopyKeepsElementsAndFlags) {
    array<s32> a = make({3, 1, 2});
    array<s32> b(a);
    EXPECT_EQ(vec(b), vec(a));
    EXPECT_FALSE(b.isSorted());
    a.sort();
    // Assignment must carry the flag over as well, since b was unsorted until now.
    b = a;
    EXPECT_TRUE(b.isSorted());
    EXPECT_EQ(vec(b), (std::vector<s32>{1, 2, 3}));

    // An array over borrowed memory: its copy owns (and frees) a buffer of its own.
    s32 external[3] = {7, 8, 9};
    array<s32> view;
    // The final false keeps the view from freeing external, which lives on the stack.
    view.setPointer(external, 3, true, false);
    array<s32> owned(view);
    EXPECT_TRUE(owned.freeWhenDestroyed());
    EXPECT_NE(owned.constPointer(), external);
    EXPECT_EQ(vec(owned), (std::vector<s32>{7, 8, 9}));
    view.push_back(10); // grows into memory of its own, leaving external alone
    EXPECT_EQ(external[0], 7);
    EXPECT_EQ(vec(view), (std::vector<s32>{7, 8, 9, 10}));
}

TEST(Array, HeapSortOrdersAscending) {
    const std::vector<std::vector<s32>> inputs = {
        {},
        {1},
        {2, 1},
        {5, 4, 3, 2, 1},
        {1, 2, 3, 4, 5, 6},
        {3, 1, 3, 2, 1, 3, 0, -7, 12, 3},
        {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1, -2, -3, -4, -5, -6, -7},
    };
    for (const auto& input : inputs) {
        array<s32> a;
        for (s32 v : input)
            a.push_back(v);
        a.sort();
        std::vector<s32> expected = input;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(vec(a), expected);
        EXPECT_TRUE(a.isSorted());
    }

    array<stringc> names;
    for (const c8* t : {"pear", "apple", "Zebra", "fig", "apples"})
        names.push_back(stringc(t));
    names.sort();
    // Upper case sorts before lower case, so "Zebra" leads, and a prefix such as "apple" comes
    // before "apples".
    const c8* sorted[] = {"Zebra", "apple", "apples", "fig", "pear"};
    for (u32 i = 0; i < 5; ++i)
        EXPECT_TRUE(names[i] == sorted[i]) << i;
}

TEST(Array, SortOnlyRunsWhenFlagIsClear) {
    // An array whose sorted flag is still set (nothing pushed) is left as it is.
    s32 data[3] = {3, 2, 1};
    array<s32> a;
    a.setPointer(data, 3, true, false);
    a.sort();
    EXPECT_EQ(data[0], 3);
}

TEST(Array, BinarySearch) {
    array<s32> empty;
    EXPECT_EQ(empty.binary_search(1), -1);

    array<s32> a = make({30, 10, 50, 20, 40});
    EXPECT_FALSE(a.isSorted());
    EXPECT_EQ(a.binary_search(40), 3); // sorted first: 10 20 30 40 50
    EXPECT_TRUE(a.isSorted());
    struct Case {
        s32 value;
        s32 index;
    };
    // The misses lie below the range, between two elements and above the range; each must give -1.
    const Case cases[] = {{10, 0}, {20, 1}, {30, 2}, {50, 4}, {5, -1}, {35, -1}, {60, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(a.binary_search(c.value), c.index) << c.value;

    // The range form searches without sorting.
    array<s32> b = make({1, 2, 3, 9, 0});
    // The right bound is inclusive and only indices 0 to 3 are in order. Below, 9 sits at index 3,
    // so the range 0 to 2 misses it.
    EXPECT_EQ(b.binary_search(3, 0, 3), 2);
    EXPECT_EQ(b.binary_search(9, 0, 2), -1);
    EXPECT_FALSE(b.isSorted());
    EXPECT_EQ(b.binary_search(2, 0, 100), 1); // range clipped to the array
    EXPECT_EQ(b.linear_search(0), 4);
    EXPECT_EQ(b.linear_search(7), -1);
}
