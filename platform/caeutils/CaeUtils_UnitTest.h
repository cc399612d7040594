// The CAE utilities' own self-tests.
#ifndef CAEUTILS_UNIT_TEST_H
#define CAEUTILS_UNIT_TEST_H

#include <cstdio>

namespace TYX::CaeUtils::UnitTest {

// Runs the self-tests, writes one line per test to the file (null allowed)
// and returns the number of failed tests.
unsigned RunCaeMathUnitTests(FILE* report);

}  // namespace TYX::CaeUtils::UnitTest

#endif
