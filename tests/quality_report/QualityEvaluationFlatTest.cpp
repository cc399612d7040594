// The quality evaluation of a host's tetrahedra through the flat interface:
// a coordinate that is not a finite number is refused with 118 ("Invalid
// input mesh") instead of a report over meaningless measures.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "qor/qor.h"

namespace {

class QualityEvaluationFlat : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(qorInit(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
                  0);
    }
    void TearDown() override { qorEnd(); }
};

TEST_F(QualityEvaluationFlat, NonFiniteCoordinatesAreRefused)
{
    const double dNaN = std::numeric_limits<double>::quiet_NaN();
    const double dInf = std::numeric_limits<double>::infinity();
    for (const double dBad : {dNaN, dInf, -dInf}) {
        for (int iAt = 0; iAt < 12; iAt += 5) {
            SCOPED_TRACE(testing::Message() << dBad << " at " << iAt);
            std::vector<double> adXyz = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
            adXyz[static_cast<size_t>(iAt)] = dBad;
            std::vector<int> aiTets = {1, 2, 3, 4};
            EXPECT_EQ(qorEvaluateQualityOfTheMesh(4, 1, adXyz.data(), aiTets.data()), 118);
        }
    }
    // The same tetrahedron with finite coordinates is evaluated.
    std::vector<double> adXyz = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::vector<int> aiTets = {1, 2, 3, 4};
    EXPECT_EQ(qorEvaluateQualityOfTheMesh(4, 1, adXyz.data(), aiTets.data()), 0);
}

}  // namespace
