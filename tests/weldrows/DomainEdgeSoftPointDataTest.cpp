// The soft-point record of a domain edge: filling its two sides, counting
// and dropping points, and thinning against the other side and against
// fixed parameters.
#include <gtest/gtest.h>

#include <vector>

#include "CDomainEdgeSoftPointData.h"

namespace {

// Cumulative arc lengths of an edge of length `length` in two pieces.
std::vector<double> edgeOfLength(double length) { return {0.0, length / 2.0, length}; }

std::vector<double> startParameters(const CDomainEdgeSoftPointData& r)
{
    return std::vector<double>(r.m_pStartParameters, r.m_pStartParameters + r.m_iNumStart);
}
std::vector<double> endParameters(const CDomainEdgeSoftPointData& r)
{
    return std::vector<double>(r.m_pEndParameters, r.m_pEndParameters + r.m_iNumEnd);
}

}  // namespace

TEST(DomainEdgeSoftPointData, FillsEachSideOnce)
{
    const std::vector<double> edge = edgeOfLength(10.0);
    CDomainEdgeSoftPointData record;
    EXPECT_EQ(record.fillSide(edge.data(), 3, 3, 1.0, true), 0);
    EXPECT_EQ(record.fillSide(edge.data(), 3, 3, 1.0, false), 0);
    ASSERT_EQ(record.m_iNumStart, 3);
    ASSERT_EQ(record.m_iNumEnd, 3);
    const std::vector<double> start = startParameters(record);
    const std::vector<double> end = endParameters(record);
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(record.m_pStartDistances[k], k + 1.0);
        EXPECT_DOUBLE_EQ(record.m_pEndDistances[k], k + 1.0);
        EXPECT_DOUBLE_EQ(start[k], (k + 1) / 10.0);
        EXPECT_DOUBLE_EQ(end[k], 1.0 - (k + 1) / 10.0);
    }
    // A second row from a side that holds one is dropped.
    EXPECT_EQ(record.fillSide(edge.data(), 3, 5, 2.0, true), 0);
    EXPECT_EQ(record.m_iNumStart, 3);
    EXPECT_EQ(startParameters(record), start);
}

TEST(DomainEdgeSoftPointData, ParametersWithoutDistancesAreRefused)
{
    const std::vector<double> edge = edgeOfLength(10.0);
    CDomainEdgeSoftPointData record;
    record.fillSide(edge.data(), 3, 2, 1.0, true);
    // Lose the distances: the side is inconsistent.
    double* distances = record.m_pStartDistances;
    record.m_pStartDistances = nullptr;
    record.m_iNumStart = 0;
    EXPECT_THROW(record.fillSide(edge.data(), 3, 2, 1.0, true), int);
    record.m_pStartDistances = distances;
    record.m_iNumStart = 2;
}

TEST(DomainEdgeSoftPointData, DroppingAllLeavesNoActivePoint)
{
    const std::vector<double> edge = edgeOfLength(10.0);
    CDomainEdgeSoftPointData record;
    EXPECT_EQ(record.countActive(true), 0);
    record.fillSide(edge.data(), 3, 3, 1.0, true);
    record.fillSide(edge.data(), 3, 2, 1.0, false);
    EXPECT_EQ(record.countActive(true), 5);
    EXPECT_EQ(record.countActive(false), 0);
    EXPECT_EQ(record.countActive(true), 0);
    // Dropped points keep their place, negated.
    EXPECT_DOUBLE_EQ(record.m_pStartParameters[1], -0.2);
    EXPECT_DOUBLE_EQ(record.m_pEndParameters[0], -0.9);
}

TEST(DomainEdgeSoftPointData, RowsRunningIntoEachOtherAreThinned)
{
    // Six points from the start and five from the end, spacing 1 on an
    // edge of length 10: they meet around the middle.
    const std::vector<double> edge = edgeOfLength(10.0);
    CDomainEdgeSoftPointData record;
    record.fillSide(edge.data(), 3, 6, 1.0, true);
    record.fillSide(edge.data(), 3, 5, 1.0, false);
    EXPECT_EQ(record.dropEndOverlaps(), 2);
    const std::vector<double> start = startParameters(record);
    const std::vector<double> end = endParameters(record);
    // The last start point (0.6) lies on the end row, the end point 0.5 on
    // the start row; the rest stay one spacing apart.
    for (int k = 0; k < 5; ++k)
        EXPECT_GT(start[k], 0.0) << k;
    EXPECT_LT(start[5], 0.0);
    for (int k = 0; k < 4; ++k)
        EXPECT_GT(end[k], 0.0) << k;
    EXPECT_LT(end[4], 0.0);
    // Rows that do not meet stay whole.
    CDomainEdgeSoftPointData apart;
    apart.fillSide(edge.data(), 3, 2, 1.0, true);
    apart.fillSide(edge.data(), 3, 2, 1.0, false);
    EXPECT_EQ(apart.dropEndOverlaps(), 0);
    EXPECT_EQ(apart.countActive(true), 4);
}

TEST(DomainEdgeSoftPointData, FixedParametersBlockTheCellsThatHoldThem)
{
    // Points at 0.125, 0.25, 0.375 (edge of length 8, spacing 1); their
    // cells are [0.0625, 0.1875], [0.1875, 0.3125] and [0.3125, 0.4375].
    const std::vector<double> edge = edgeOfLength(8.0);
    struct Case {
        const char* name;
        std::vector<double> fixed;
        std::vector<bool> active;
    };
    const std::vector<Case> cases = {
        {"none", {}, {true, true, true}},
        // The first fixed parameter blocks on the upper bound of a cell
        // and on the lower bound of the next.
        {"first on a cell bound", {0.1875}, {false, false, true}},
        // A later fixed parameter on an upper bound does not block.
        {"later on a cell bound", {0.03125, 0.1875}, {true, false, true}},
        {"inside the last cell", {0.4}, {true, true, false}},
        {"beyond every cell", {0.9}, {true, true, true}},
    };
    for (const Case& c : cases) {
        CDomainEdgeSoftPointData record;
        record.fillSide(edge.data(), 3, 3, 1.0, true);
        EXPECT_EQ(record.dropNearFixedPoints(static_cast<int>(c.fixed.size()), c.fixed.data()), 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(record.m_pStartParameters[k] > 0.0, c.active[static_cast<size_t>(k)]) << c.name << " " << k;
    }
}

TEST(DomainEdgeSoftPointData, CellsLeavingTheEdgeAreDropped)
{
    // From the start 0.4375 and 0.875: the last cell reaches past 1.  From
    // the end 0.5625 and 0.125: the last cell reaches below 0.
    const std::vector<double> edge = edgeOfLength(8.0);
    CDomainEdgeSoftPointData record;
    record.fillSide(edge.data(), 3, 2, 3.5, true);
    record.fillSide(edge.data(), 3, 2, 3.5, false);
    record.dropNearFixedPoints(0, nullptr);
    EXPECT_GT(record.m_pStartParameters[0], 0.0);
    EXPECT_LT(record.m_pStartParameters[1], 0.0);
    EXPECT_GT(record.m_pEndParameters[0], 0.0);
    EXPECT_LT(record.m_pEndParameters[1], 0.0);
}
