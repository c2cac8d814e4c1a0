// String behaviour: used-count semantics, comparisons, case folding, searching, editing and
// byte-wise narrow/wide conversion.
#include <gtest/gtest.h>

#include "krxString.h"

using namespace krx;
using namespace krx::core;

TEST(String, EmptyAndNullAreTheSame) {
    stringc a;
    stringc b(static_cast<const c8*>(nullptr));
    for (const stringc* s : {&a, &b}) {
        EXPECT_EQ(s->size(), 0u);
        ASSERT_NE(s->charData(), nullptr);
        EXPECT_EQ(s->charData()[0], 0);
    }
    EXPECT_TRUE(a == b);
}
