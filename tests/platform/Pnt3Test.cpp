/*
 * Runs a table of point triples through PNT3_is_colinear, expecting the answer to depend on
 * direction rather than size and coincident points to count as colinear.
 */
#include <gtest/gtest.h>

#include "Pnt3.h"

namespace {

struct ColinearCase {
    const char* name;
    double a[3], b[3], c[3];
    double tolerance;
    bool colinear;
};

TEST(Pnt3, ColinearityByAngleNotByScale)
{
    // In the tiny case off the line the raw cross product is only 1e-18, below the tolerance of
    // 1e-10, so a test without scaling would wrongly call it colinear.
    const ColinearCase cases[] = {
        {"beyond b on the line", {0, 0, 0}, {1, 1, 0}, {5, 5, 0}, 1e-10, true},
        {"behind a on the line", {0, 0, 0}, {1, 0, 0}, {-3, 0, 0}, 1e-10, true},
        {"off the line", {0, 0, 0}, {1, 0, 0}, {2, 1e-3, 0}, 1e-10, false},
        {"tiny scale still on the line", {0, 0, 0}, {1e-9, 2e-9, 0}, {3e-9, 6e-9, 0}, 1e-10, true},
        {"tiny scale off the line", {0, 0, 0}, {1e-9, 0, 0}, {1e-9, 1e-9, 0}, 1e-10, false},
        {"c on a", {1, 2, 3}, {4, 5, 6}, {1, 2, 3}, 1e-10, true},
        {"a on b", {1, 2, 3}, {1, 2, 3}, {7, 0, 1}, 1e-10, true},
        {"within a loose tolerance", {0, 0, 0}, {1, 0, 0}, {1, 1e-4, 0}, 1e-3, true},
        {"out of plane", {0, 0, 0}, {1, 0, 0}, {1, 0, 1e-3}, 1e-10, false},
    };
    for (const ColinearCase& c : cases)
        EXPECT_EQ(PNT3_is_colinear(c.a, c.b, c.c, c.tolerance), c.colinear) << c.name;
}

}  // namespace
