// Built-in self-tests of the mathematics kernels, run by the driver's
// unit-test operation.  Each writes its report lines to report channel 1 and
// answers its number of failed cases.
#ifndef MUT_UNIT_TESTS_H
#define MUT_UNIT_TESTS_H

// 3 by 3 and 4 by 4 determinants: 0 to 2 failures.
int utlMatrixRunUnitTests();

// Segment intersection: 0 to 2 failures.
int mutRunUnitTests();

// One case of the segment intersection: the two segments, the expected
// parameters along the first (t) and the second (u) and the expected answer.
// 0 when the case passes, 1 when it fails.
int mutTestIntersectTwoSegments(const char* name, double x1, double y1, double x2, double y2, double x3,
                                double y3, double x4, double y4, double t, double u, bool expected);

// Circumsphere of a tetrahedron: 0 or 1 failure.
int TetrahedronMathRunUnitTests();

#endif
