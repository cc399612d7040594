/*
 * Checks that a thrown Error keeps its integer code, readable through queryCode().
 */
#include <gtest/gtest.h>

#include "qor_error.h"

using TYX::CaeQor::Error;

TEST(Error, CarriesItsCodeThroughCopies)
{
    try {
        throw Error(-5);
    } catch (Error& e) {
        Error copy = e;
        EXPECT_EQ(copy.queryCode(), -5);
    }
}

TEST(Error, GapMarkerThrowsCodeThree)
{
    auto gap = [] { QOR_NOT_YET_BUILT(); };
    try {
        gap();
        // Without this line, a macro that did not throw would pass unnoticed.
        FAIL() << "no exception";
    } catch (Error& e) {
        EXPECT_EQ(e.queryCode(), 3);
    }
}
