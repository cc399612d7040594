// Closure check of a paved row: unmatched element edges are cracks; cycles
// of three or four crack edges are filled, others are reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PassRowsFixtures.h"
#include "ReportCaptureTestBase.h"
#include "pass_cracks.h"

using namespace passrows;

namespace {

// A band of four quadrilaterals between the old front 1(0,0) 2(3,0) 3(3,3)
// 4(0,3) and the new loop 5(1,1) 6(2,1) 7(2,2) 8(1,2).
struct CrackRing {
    std::unique_ptr<CPassLoopPaverObj> paver;
    std::unique_ptr<CPassContourloop> loop;
    std::vector<MeshNode2D> nodes;
    std::vector<MeshElement2D> elements;

    // s scales the ring; mirror flips it about the v axis, which turns the
    // ring clockwise (and every crack cycle the other way round).
    explicit CrackRing(double s = 1.0, bool mirror = false)
    {
        paver = paverOver({1, 2, 3, 4}, {0, 3 * s, 3 * s, 0}, {0, 0, 3 * s, 3 * s});
        paver->m_iFaceId = 17;
        const int32_t ids[4] = {5, 6, 7, 8};
        const double u[4] = {s, 2 * s, 2 * s, s}, v[4] = {s, s, 2 * s, 2 * s}, w[4] = {s, s, s, s};
        loop = std::make_unique<CPassContourloop>(4, 1, ids, u, v, w);
        nodes = {node(1, 0, 0, 0, s), node(2, 3 * s, 0, 0, s), node(3, 3 * s, 3 * s, 0, s), node(4, 0, 3 * s, 0, s),
                 node(5, s, s, 0, s), node(6, 2 * s, s, 0, s), node(7, 2 * s, 2 * s, 0, s), node(8, s, 2 * s, 0, s)};
        elements = {element(1, {1, 2, 6, 5}), element(2, {2, 3, 7, 6}), element(3, {3, 4, 8, 7}),
                    element(4, {4, 1, 5, 8})};
        if (mirror) {
            for (MeshNode2D& n : nodes)
                n.u = -n.u;
            for (int j = 0; j < 4; ++j) {
                paver->m_U[j] = -paver->m_U[j];
                loop->m_U[j] = -loop->m_U[j];
            }
        }
    }

    int repair() { return repairPavedRowCracks(paver.get(), loop.get(), nodes, elements); }
};

std::vector<int32_t> sortedCorners(const MeshElement2D& element)
{
    std::vector<int32_t> corners(element.nodes, element.nodes + element.nodeCount);
    std::sort(corners.begin(), corners.end());
    return corners;
}

class CrackRepairTest : public ReportCaptureTest<ReferenceHostTestBase> {
protected:
    void SetUp() override
    {
        ReportCaptureTest<ReferenceHostTestBase>::SetUp();
        // The first open of a run starts the channel's file afresh.
        qorLogOpen(1);
    }

    // Crack banners for face 17 on channel 1 so far.
    int banners()
    {
        const std::string text = channel1();
        const std::string banner = "---- P a v e r  --- C r a c k --- I n f o -------\n"
                                   "Paved mesh on Face Id 17 has cracks. \n"
                                   "The cracks were not repaired. \n"
                                   "-------------------------------------------------\n";
        int count = 0;
        for (size_t at = text.find(banner); at != std::string::npos; at = text.find(banner, at + 1))
            ++count;
        return count;
    }
};

TEST_F(CrackRepairTest, ClosedRowAnswersZero)
{
    CrackRing ring;
    const int bannersBefore = banners();
    EXPECT_EQ(ring.repair(), 0);
    EXPECT_EQ(ring.elements.size(), 4u);
    // A front and loop that carry no element are no cracks.
    ring.elements.clear();
    EXPECT_EQ(ring.repair(), 0);
    EXPECT_TRUE(ring.elements.empty());
    EXPECT_EQ(banners(), bannersBefore);
}

TEST_F(CrackRepairTest, OneTriangleGapIsFilledCounterClockwise)
{
    CrackRing ring;
    const int bannersBefore = banners();
    // The first quad split along 1-6; the triangle (1, 2, 6) is missing.
    ring.elements[0] = element(1, {1, 6, 5});
    EXPECT_EQ(ring.repair(), 0);
    ASSERT_EQ(ring.elements.size(), 5u);
    const MeshElement2D& fill = ring.elements[4];
    EXPECT_EQ(fill.id, 5);
    EXPECT_EQ(fill.nodeCount, 3);
    EXPECT_EQ(fill.kind, 0);
    EXPECT_EQ(sortedCorners(fill), (std::vector<int32_t>{1, 2, 6}));
    EXPECT_GT(signedArea(ring.nodes, fill), 0.0);
    EXPECT_EQ(banners(), bannersBefore);
}

TEST_F(CrackRepairTest, FillsAreCounterClockwiseAtEveryScale)
{
    for (double scale : {1e-4, 1.0, 1e4})
        for (bool mirror : {false, true}) {
        SCOPED_TRACE(testing::Message() << scale << " " << mirror);
        {
            CrackRing ring(scale, mirror);
            ring.elements[0] = element(1, {1, 6, 5});
            EXPECT_EQ(ring.repair(), 0);
            ASSERT_EQ(ring.elements.size(), 5u);
            EXPECT_EQ(sortedCorners(ring.elements[4]), (std::vector<int32_t>{1, 2, 6}));
            EXPECT_GT(signedArea(ring.nodes, ring.elements[4]), 0.0);
        }
        {
            CrackRing ring(scale, mirror);
            ring.elements.erase(ring.elements.begin() + 2);
            EXPECT_EQ(ring.repair(), 0);
            ASSERT_EQ(ring.elements.size(), 4u);
            EXPECT_GT(signedArea(ring.nodes, ring.elements[3]), 0.0);
        }
    }
}

TEST_F(CrackRepairTest, CountsBeyondTheListsAreCutToWhatTheyHold)
{
    CrackRing ring;
    const int bannersBefore = banners();
    // A front count beyond the node list takes the whole list as front (a
    // wrong front, so cracks); a loop count beyond its arrays their length.
    ring.paver->m_nNodes = 1000;
    ring.loop->m_nNodes = 1000;
    const int lying = ring.repair();
    EXPECT_TRUE(lying == 0 || lying == 1) << lying;
    ring.elements.resize(4);
    ring.paver->m_nNodes = -5;
    ring.loop->m_nNodes = -5;
    // Without front and loop the band's outer and inner edges are cracks;
    // they close four-edge cycles whose nodes are in neither map: 2.
    EXPECT_EQ(ring.repair(), 2);
    EXPECT_EQ(ring.elements.size(), 4u);
    EXPECT_GE(banners(), bannersBefore);
}

TEST_F(CrackRepairTest, LongRowWithManyGapsIsFilled)
{
    // A ring of n quadrilaterals between circles of radius 2 (old front,
    // nodes 1..n) and 1 (new loop, nodes n+1..2n); every tenth is missing.
    const int n = 20000;
    std::vector<int32_t> frontIds, loopIds;
    std::vector<double> fu, fv, lu, lv, lw;
    std::vector<MeshNode2D> nodes;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * kPi * i / n;
        frontIds.push_back(i + 1);
        fu.push_back(2.0 * std::cos(a));
        fv.push_back(2.0 * std::sin(a));
        nodes.push_back(node(i + 1, fu.back(), fv.back()));
    }
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * kPi * i / n;
        loopIds.push_back(n + i + 1);
        lu.push_back(std::cos(a));
        lv.push_back(std::sin(a));
        lw.push_back(1.0);
        nodes.push_back(node(n + i + 1, lu.back(), lv.back()));
    }
    auto paver = paverOver(frontIds, fu, fv);
    CPassContourloop loop(n, 1, loopIds.data(), lu.data(), lv.data(), lw.data());
    std::vector<MeshElement2D> elements;
    for (int i = 0; i < n; ++i) {
        if (i % 10 == 3)
            continue;
        const int j = (i + 1) % n;
        elements.push_back(element(static_cast<int32_t>(elements.size()) + 1, {i + 1, j + 1, n + j + 1, n + i + 1}));
    }
    const int bannersBefore = banners();
    EXPECT_EQ(repairPavedRowCracks(paver.get(), &loop, nodes, elements), 0);
    ASSERT_EQ(elements.size(), static_cast<size_t>(n));
    // Node i lies at list position i - 1.
    for (size_t e = n - n / 10; e < elements.size(); ++e) {
        const MeshElement2D& fill = elements[e];
        ASSERT_EQ(fill.nodeCount, 4);
        double area = 0.0;
        for (int k = 0; k < 4; ++k) {
            const MeshNode2D& a = nodes[fill.nodes[k] - 1];
            const MeshNode2D& b = nodes[fill.nodes[(k + 1) % 4] - 1];
            area += a.u * b.v - b.u * a.v;
        }
        EXPECT_GT(area, 0.0);
    }
    EXPECT_EQ(banners(), bannersBefore);
}

TEST_F(CrackRepairTest, FourEdgeGapIsFilledByAQuadrilateral)
{
    CrackRing ring;
    const int bannersBefore = banners();
    ring.elements.erase(ring.elements.begin() + 2);  // quad (3, 4, 8, 7)
    EXPECT_EQ(ring.repair(), 0);
    ASSERT_EQ(ring.elements.size(), 4u);
    const MeshElement2D& fill = ring.elements[3];
    EXPECT_EQ(fill.id, 4);
    EXPECT_EQ(fill.nodeCount, 4);
    EXPECT_EQ(fill.kind, 0);
    EXPECT_EQ(sortedCorners(fill), (std::vector<int32_t>{3, 4, 7, 8}));
    EXPECT_GT(signedArea(ring.nodes, fill), 0.0);
    EXPECT_EQ(banners(), bannersBefore);
}

TEST_F(CrackRepairTest, FiveNodeElementFailsBeforeAnyFilling)
{
    CrackRing ring;
    const int bannersBefore = banners();
    ring.elements[0] = element(1, {1, 6, 5});
    ring.elements[2].nodeCount = 5;
    EXPECT_EQ(ring.repair(), 1);
    EXPECT_EQ(ring.elements.size(), 4u);
    EXPECT_EQ(banners(), bannersBefore);
}

TEST_F(CrackRepairTest, GapOfMoreThanFourEdgesStaysAndIsReported)
{
    CrackRing ring;
    const int bannersBefore = banners();
    // Two neighbouring quads missing: a six-edge gap that no walk of three or
    // four edges closes.
    ring.elements.erase(ring.elements.begin(), ring.elements.begin() + 2);
    EXPECT_EQ(ring.repair(), 1);
    EXPECT_EQ(ring.elements.size(), 2u);
    EXPECT_EQ(banners(), bannersBefore + 1);
}

TEST_F(CrackRepairTest, FillNodeOutsideFrontAndLoopAnswersTwo)
{
    CrackRing ring;
    const int bannersBefore = banners();
    // The first quad fanned around an inner node 9; its triangle (1, 2, 9)
    // is missing, and 9 lies on neither the front nor the loop.
    ring.nodes.push_back(node(9, 1.5, 0.5, 0, 1.0, 0));
    ring.elements[0] = element(1, {2, 6, 9});
    ring.elements.push_back(element(5, {6, 5, 9}));
    ring.elements.push_back(element(6, {5, 1, 9}));
    EXPECT_EQ(ring.repair(), 2);
    EXPECT_EQ(banners(), bannersBefore);
}

TEST_F(CrackRepairTest, CrackJoiningANodeToItselfEndsTheRepair)
{
    CrackRing ring;
    const int bannersBefore = banners();
    ring.elements.push_back(element(5, {1, 1, 2}));
    EXPECT_EQ(ring.repair(), 0);
    EXPECT_EQ(ring.elements.size(), 5u);
    EXPECT_EQ(banners(), bannersBefore);
}

TEST(CrackCycleTest, WalksCloseTrianglesAndQuadrilaterals)
{
    int32_t cycle[4];
    {
        const int32_t list[] = {1, 2, 2, 3, 3, 1};
        EXPECT_EQ(findCrackCycle(1, 2, 3, list, cycle), 0);
        EXPECT_EQ(std::vector<int32_t>(cycle, cycle + 4), (std::vector<int32_t>{1, 2, 3, -1}));
    }
    {
        const int32_t list[] = {1, 2, 3, 4, 2, 3, 4, 1};
        EXPECT_EQ(findCrackCycle(1, 2, 4, list, cycle), 0);
        EXPECT_EQ(std::vector<int32_t>(cycle, cycle + 4), (std::vector<int32_t>{1, 2, 3, 4}));
    }
    {
        // Struck-out entries and entries with a 0 end are passed over.
        const int32_t list[] = {1, 2, 2, 0, -1, -1, 2, 3, 3, 1};
        EXPECT_EQ(findCrackCycle(1, 2, 5, list, cycle), 0);
        EXPECT_EQ(std::vector<int32_t>(cycle, cycle + 4), (std::vector<int32_t>{1, 2, 3, -1}));
    }
    {
        // A five-edge cycle and an open chain close nothing.
        const int32_t pentagon[] = {1, 2, 2, 3, 3, 4, 4, 5, 5, 1};
        EXPECT_EQ(findCrackCycle(1, 2, 5, pentagon, cycle), 0);
        EXPECT_EQ(std::vector<int32_t>(cycle, cycle + 4), (std::vector<int32_t>{-1, -1, -1, -1}));
        const int32_t chain[] = {1, 2, 2, 3};
        EXPECT_EQ(findCrackCycle(1, 2, 2, chain, cycle), 0);
        EXPECT_EQ(std::vector<int32_t>(cycle, cycle + 4), (std::vector<int32_t>{-1, -1, -1, -1}));
    }
}

}  // namespace
