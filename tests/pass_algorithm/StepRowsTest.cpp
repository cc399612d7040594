// Whole rows through the fronts and the blender: the row around a square,
// an L-shaped loop with a reflex corner, the long-loop rule, a row that
// stops before any element, and the part row that ends at a slit tip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "PassAlgorithmFixtures.h"
#include "pass_algorithm.h"
#include "pass_frontblender.h"
#include "pass_loopfront.h"

using namespace passalgo;

namespace {

struct RowRun {
    std::unique_ptr<CPassLoopPaverObj> paver;
    std::vector<MeshNode2D> nodes;
    std::vector<MeshElement2D> elements;
    std::unique_ptr<CPassContourloop> contour;
    int n = 0;
    int32_t firstNewId = 0;
    int result = -1;

    RowRun(const LoopPoints& loop, double size, int32_t nextId)
        : paver(makePaver(loop, size, nextId)), n(static_cast<int>(loop.ids.size())), firstNewId(nextId)
    {
        nodes = loopNodeList(*paver);
        contour = callerContour(n);
    }

    int run(algorithm& step)
    {
        step.setContourLoop(contour.get());
        result = step.pass_SetLoop(paver.get(), &elements, &nodes);
        return result;
    }
};

// New nodes sit behind the loop's nodes and carry the ids the paver handed
// out, densely.
void expectDenseNewNodes(const RowRun& row, const algorithm& step)
{
    const int made = static_cast<int>(row.nodes.size()) - row.n;
    EXPECT_EQ(made, step.getNewNodeCount());
    std::vector<int32_t> ids;
    for (int k = row.n; k < static_cast<int>(row.nodes.size()); ++k)
        ids.push_back(row.nodes[k].id);
    std::sort(ids.begin(), ids.end());
    for (int k = 0; k < made; ++k)
        EXPECT_EQ(row.firstNewId + k, ids[k]);
    EXPECT_EQ(row.firstNewId + made, row.paver->m_iNextNodeId);
}

void expectPositiveElements(const RowRun& row)
{
    for (const MeshElement2D& element : row.elements) {
        EXPECT_TRUE(element.nodeCount == 3 || element.nodeCount == 4);
        EXPECT_GT(elementArea(row.nodes, element), 0.0) << "element " << element.id;
    }
}

double totalArea(const RowRun& row)
{
    double sum = 0.0;
    for (const MeshElement2D& element : row.elements)
        sum += elementArea(row.nodes, element);
    return sum;
}

}  // namespace

// One row around a counter-clockwise rectangle of uniform node size h: side
// fronts between side fronts place their node h along the inward normal, the
// row is a ring of quadrilaterals over the inner rectangle, ids stay dense
// and the next loop runs counter-clockwise.
TEST(StepRows, RowAroundRectangleIsOneRingOfQuadrilaterals)
{
    struct Case {
        int a, b;
        double h, u0, v0;
    };
    const Case cases[] = {{4, 4, 1.0, 0.0, 0.0}, {5, 3, 1e-4, 0.3, -0.2}, {6, 4, 1e4, -5e4, 2e4}};
    for (const Case& c : cases) {
        const LoopPoints loop = rectangleLoop(c.a, c.b, c.h, 1, c.u0, c.v0);
        RowRun row(loop, c.h, 1000);
        row.paver->m_iSmoothRow = 0;
        row.paver->m_iSeamLoop = 0;
        algorithm step;
        ASSERT_EQ(0, row.run(step)) << c.a << "x" << c.b;

        expectDenseNewNodes(row, step);
        expectPositiveElements(row);
        const double tol = 1e-9 * c.h;
        // Side fronts with side neighbours: their new node h inward.
        for (int i = 0; i < row.n; ++i) {
            const int prev = (i + row.n - 1) % row.n, next = (i + 1) % row.n;
            const double du = loop.u[next] - loop.u[prev], dv = loop.v[next] - loop.v[prev];
            const bool straight = std::fabs(du * (loop.v[i] - loop.v[prev]) - dv * (loop.u[i] - loop.u[prev])) <
                                  tol * c.h;
            auto isCorner = [&](int k) {
                const int p = (k + row.n - 1) % row.n, q = (k + 1) % row.n;
                const double cross = (loop.u[k] - loop.u[p]) * (loop.v[q] - loop.v[k]) -
                                     (loop.v[k] - loop.v[p]) * (loop.u[q] - loop.u[k]);
                return std::fabs(cross) > tol * c.h;
            };
            if (!straight || isCorner(prev) || isCorner(next))
                continue;
            const double len = std::hypot(du, dv);
            const double target[2] = {loop.u[i] - dv / len * c.h, loop.v[i] + du / len * c.h};
            bool found = false;
            for (int k = row.n; k < static_cast<int>(row.nodes.size()); ++k)
                found = found || (std::fabs(row.nodes[k].u - target[0]) < tol &&
                                  std::fabs(row.nodes[k].v - target[1]) < tol);
            EXPECT_TRUE(found) << "no new node inward of loop node " << loop.ids[i];
        }
        // A ring: as many quadrilaterals as the inner rectangle leaves, and
        // together they cover the band between the rectangles.
        EXPECT_EQ(static_cast<size_t>(row.n - 4), row.elements.size());
        const double band = (c.a * c.b - (c.a - 2) * (c.b - 2)) * c.h * c.h;
        EXPECT_NEAR(band, totalArea(row), 1e-9 * band);
        EXPECT_EQ(row.n - 8, step.getNewNodeCount());
        // Next loop: the new nodes, counter-clockwise, on the inner rectangle.
        ASSERT_EQ(row.n - 8, row.contour->m_nNodes);
        EXPECT_GT(contourArea(*row.contour), 0.0);
        EXPECT_NEAR((c.a - 2) * (c.b - 2) * c.h * c.h, contourArea(*row.contour), 1e-9 * c.h * c.h * c.a * c.b);
        std::set<int32_t> distinct(row.contour->m_NodeIds.begin(),
                                   row.contour->m_NodeIds.begin() + row.contour->m_nNodes);
        EXPECT_EQ(static_cast<size_t>(row.contour->m_nNodes), distinct.size());
        for (int32_t id : distinct)
            EXPECT_GE(id, row.firstNewId);
    }
}

// An L-shaped loop: the reflex corner makes a corner front with three new
// nodes; the row keeps positive elements, dense ids and a counter-clockwise
// next loop.
TEST(StepRows, RowAroundReflexCornerKeepsElementsPositive)
{
    // (0,0) (6,0) (6,3) (3,3) (3,6) (0,6), nodes 1 apart.
    LoopPoints loop;
    auto run = [&](double u0, double v0, double u1, double v1, int steps) {
        for (int k = 0; k < steps; ++k) {
            loop.ids.push_back(static_cast<int32_t>(loop.ids.size()) + 1);
            loop.u.push_back(u0 + (u1 - u0) * k / steps);
            loop.v.push_back(v0 + (v1 - v0) * k / steps);
        }
    };
    run(0, 0, 6, 0, 6);
    run(6, 0, 6, 3, 3);
    run(6, 3, 3, 3, 3);
    run(3, 3, 3, 6, 3);
    run(3, 6, 0, 6, 3);
    run(0, 6, 0, 0, 6);
    RowRun row(loop, 1.0, 500);
    algorithm step;
    ASSERT_EQ(0, row.run(step));
    expectDenseNewNodes(row, step);
    expectPositiveElements(row);
    EXPECT_FALSE(row.elements.empty());
    EXPECT_GT(contourArea(*row.contour), 0.0);
    // Elements and next loop fill the loop: band + inner area = loop area.
    EXPECT_NEAR(27.0, totalArea(row) + contourArea(*row.contour), 1e-9);
}

namespace {

// A 21-node loop: a 5 x 5 square with nodes 1 apart on three sides and six
// nodes on its left side (corners at indices 0, 5, 10 and 15).
LoopPoints twentyOneNodes()
{
    LoopPoints loop;
    auto add = [&](double u, double v) {
        loop.ids.push_back(static_cast<int32_t>(loop.ids.size()) + 1);
        loop.u.push_back(u);
        loop.v.push_back(v);
    };
    for (int k = 0; k < 5; ++k)
        add(k, 0.0);
    for (int k = 0; k < 5; ++k)
        add(5.0, k);
    for (int k = 0; k < 5; ++k)
        add(5.0 - k, 5.0);
    for (int k = 0; k < 6; ++k)
        add(0.0, 5.0 - k * 5.0 / 6.0);
    return loop;
}

}  // namespace

TEST(StepRows, LongLoopRuleStopsAtTheFirstEndFrontAfterTheFirst)
{
    const LoopPoints loop = twentyOneNodes();
    ASSERT_EQ(21u, loop.ids.size());
    RowRun row(loop, 1.0, 100);
    row.paver->m_iSplitLongLoops = 1;
    row.paver->m_iSeamLoop = 1;
    row.paver->m_iLoopStatus = 9;
    algorithm step;
    ASSERT_EQ(0, row.run(step));
    expectDenseNewNodes(row, step);
    expectPositiveElements(row);
    EXPECT_FALSE(row.elements.empty());
    // Not seamed.
    EXPECT_EQ(9, row.paver->m_iLoopStatus);
    // The first front (corner 0, an end) joins at its previous node (index
    // 20); the next end front is the corner at index 5, which joins at index
    // 6.  The next loop: the new nodes, then old nodes 6..20, turned to begin
    // at node 7 (index 6).
    const std::vector<int32_t> ids = contourIds(*row.contour);
    ASSERT_EQ(static_cast<size_t>(step.getNewNodeCount() + 15), ids.size());
    for (int k = 0; k < 15; ++k)
        EXPECT_EQ(7 + k, ids[k]);
    for (int32_t id = 1; id <= 6; ++id)
        EXPECT_EQ(0, std::count(ids.begin(), ids.end(), id)) << id;
    for (int k = 15; k < static_cast<int>(ids.size()); ++k)
        EXPECT_GE(ids[k], 100);
    // Only the bottom side was paved: the two corner ends and the three
    // sides between them (the side right after the first corner makes none).
    EXPECT_EQ(5u, row.elements.size());
    EXPECT_GT(contourArea(*row.contour), 0.0);
}

TEST(StepRows, LoopOfTwentyNodesNeverStopsEarly)
{
    RowRun row(rectangleLoop(5, 5, 1.0), 1.0, 100);
    row.paver->m_iSplitLongLoops = 1;
    row.paver->m_iSeamLoop = 1;
    row.paver->m_iLoopStatus = 9;
    algorithm step;
    ASSERT_EQ(0, row.run(step));
    EXPECT_EQ(16u, row.elements.size());
    EXPECT_EQ(12, row.contour->m_nNodes);
    // Seaming ran (and found nothing to seam).
    EXPECT_EQ(0, row.paver->m_iLoopStatus);
}

namespace {

// A step whose fronts make no elements.
class NoElementStep : public algorithm {
public:
    int pass_CreateElement(loop_front_blender*, loop_front*, PaveElementList*, PaveNodeList*) override
    {
        return 0;
    }
};

}  // namespace

TEST(StepRows, RowStoppingEarlyBeforeAnyElementFails)
{
    RowRun row(twentyOneNodes(), 1.0, 100);
    row.paver->m_iSplitLongLoops = 1;
    NoElementStep step;
    EXPECT_EQ(1, row.run(step));
    EXPECT_TRUE(row.elements.empty());
    // The same loop without the long-loop rule walks every front.
    RowRun full(twentyOneNodes(), 1.0, 100);
    NoElementStep fullStep;
    full.run(fullStep);
    EXPECT_GT(full.nodes.size(), row.nodes.size());
}

namespace {

// A part-row step that records the fronts it blends and makes nothing.
class RecordingPartStep : public algorithm {
public:
    std::vector<int32_t> blended;
    int pass_BlendLoopFront(loop_front_blender*, loop_front* front, PaveElementList*, PaveNodeList*) override
    {
        MeshNode2D own;
        front->getNodeRecords(nullptr, &own, nullptr);
        blended.push_back(own.id);
        return 0;
    }
    int pass_CreateElement(loop_front_blender*, loop_front*, PaveElementList*, PaveNodeList*) override
    {
        return 0;
    }
};

}  // namespace

// A square with a slit running in from the top: in part mode 3 the front at
// the slit tip (whose neighbours are one node) ends the row.
TEST(StepRows, PartModeThreeEndsTheRowAtASlitTip)
{
    const LoopPoints loop{{1, 2, 3, 4, 5, 4, 6}, {0, 4, 4, 2, 2, 2, 0}, {0, 0, 4, 4, 2, 4, 4}};
    struct Case {
        int partMode;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {{3, {1, 2, 3, 4, 5}}, {0, {1, 2, 3, 4, 5, 4, 6}}};
    for (const Case& c : cases) {
        auto paver = makePaver(loop, 1.0, 100);
        paver->m_iBandEndMode = c.partMode;
        std::vector<MeshNode2D> nodes = loopNodeList(*paver, 1);
        std::vector<MeshElement2D> elements;
        auto contour = callerContour(paver->m_nNodes);
        RecordingPartStep step;
        step.setContourLoop(contour.get());
        step.pass_PaveLoopParts(paver.get(), &elements, &nodes);
        EXPECT_EQ(c.expected, step.blended) << "part mode " << c.partMode;
    }
}

// A 4 x 4 square with a slit running in from its right side to (2, 2): one
// row fills both halves (height 2 each); the next loop has collapsed onto
// the slit's row of new nodes.
TEST(StepRows, RowAroundSlitFillsBothSidesOfIt)
{
    const LoopPoints loop{{1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 7, 10, 11, 12, 13, 14, 15, 16, 17, 18},
                          {0, 1, 2, 3, 4, 4, 4, 3, 2, 3, 4, 4, 4, 3, 2, 1, 0, 0, 0, 0},
                          {0, 0, 0, 0, 0, 1, 2, 2, 2, 2, 2, 3, 4, 4, 4, 4, 4, 3, 2, 1}};
    RowRun row(loop, 1.0, 100);
    algorithm step;
    ASSERT_EQ(0, row.run(step));
    expectDenseNewNodes(row, step);
    expectPositiveElements(row);
    EXPECT_EQ(16u, row.elements.size());
    EXPECT_NEAR(16.0, totalArea(row), 1e-9);
    EXPECT_NEAR(0.0, contourArea(*row.contour), 1e-9);
    EXPECT_EQ(step.getNewNodeCount(), row.contour->m_nNodes);
}

// A part row over the bottom run of a 6 x 3 rectangle (roles 1 there, 0
// elsewhere): part fronts make marked quadrilaterals over the run, their new
// nodes carry role 1 and the fronts' tags, the run's end nodes are listed
// with role 2, and the next loop is the run's new front from end to end.
TEST(StepRows, PartRowPavesOnlyTheRunOfPaveableNodes)
{
    auto paver = makePaver(rectangleLoop(6, 3, 1.0), 1.0, 100);
    std::vector<MeshNode2D> nodes = loopNodeList(*paver, 0);
    for (int k = 0; k <= 6; ++k)
        nodes[k].aux0 = 1;
    std::vector<MeshElement2D> elements;
    auto contour = callerContour(paver->m_nNodes);
    algorithm step;
    step.setContourLoop(contour.get());
    ASSERT_EQ(0, step.pass_PaveLoopParts(paver.get(), &elements, &nodes));

    ASSERT_EQ(6u, elements.size());
    double area = 0.0;
    for (const MeshElement2D& quad : elements) {
        EXPECT_EQ(4, quad.nodeCount);
        EXPECT_EQ(1, quad.kind);
        EXPECT_EQ(0, quad.reserved);
        EXPECT_GT(elementArea(nodes, quad), 0.0);
        area += elementArea(nodes, quad);
        for (int k = 0; k < 4; ++k)
            EXPECT_LE(findListNode(nodes, quad.nodes[k])->v, 1.0 + 1e-12);
    }
    EXPECT_NEAR(6.0, area, 1e-9);
    // New nodes 100..104 at (1..5, 1), with the tags of their fronts' nodes.
    const int32_t tags[] = {0, 2, 3, 4, 5};
    for (int k = 0; k < 5; ++k) {
        const MeshNode2D* made = findListNode(nodes, 100 + k);
        ASSERT_NE(nullptr, made);
        EXPECT_NEAR(1.0 + k, made->u, 1e-12);
        EXPECT_NEAR(1.0, made->v, 1e-12);
        EXPECT_EQ(1, made->aux0);
        EXPECT_EQ(tags[k], made->aux1);
    }
    EXPECT_EQ(105, paver->m_iNextNodeId);
    // End nodes of the run: the first front's previous node and the last
    // front's next node, listed again with role 2.
    int endRecords = 0;
    for (size_t k = 18; k < nodes.size(); ++k)
        if (nodes[k].aux0 == 2) {
            ++endRecords;
            EXPECT_TRUE(nodes[k].id == 18 || nodes[k].id == 8) << nodes[k].id;
        }
    EXPECT_EQ(2, endRecords);
    EXPECT_EQ(static_cast<int>(nodes.size()) - 18, step.getNewNodeCount());
    EXPECT_EQ((std::vector<int32_t>{18, 100, 101, 102, 103, 104, 8}), contourIds(*contour));
}

TEST(StepRows, SmoothedRowKeepsItsElementsAndIds)
{
    RowRun plain(rectangleLoop(5, 4, 1.0), 1.0, 300);
    algorithm plainStep;
    ASSERT_EQ(0, plain.run(plainStep));
    RowRun row(rectangleLoop(5, 4, 1.0), 1.0, 300);
    row.paver->m_iSmoothRow = 1;
    algorithm step;
    ASSERT_EQ(0, row.run(step));
    EXPECT_EQ(plain.elements.size(), row.elements.size());
    EXPECT_EQ(plain.nodes.size(), row.nodes.size());
    expectDenseNewNodes(row, step);
    expectPositiveElements(row);
    EXPECT_NEAR(20.0, totalArea(row) + contourArea(*row.contour), 1e-9);
}

// In crack-check mode 2 a row that stopped early is checked for cracks; the
// row of the long-loop rule has none.
TEST(StepRows, StoppedRowPassesTheCrackCheck)
{
    RowRun row(twentyOneNodes(), 1.0, 100);
    row.paver->m_iSplitLongLoops = 1;
    row.paver->m_iCrackCheck = 2;
    algorithm step;
    ASSERT_EQ(0, row.run(step));
    EXPECT_EQ(5u, row.elements.size());
    expectPositiveElements(row);
}
