// Whole triangle rows around loops: the row's triangles, the next loop and
// the node ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include <limits>
#include <map>
#include <stdexcept>

#include "TriangleRowFixtures.h"
#include "qor_error.h"

namespace {

using trirow::Pt;

// Runs paveTriangleRow over closed loops of points and checks the row it leaves behind. Each run
// builds a paver over a loop, sets the next node id, registers the loop nodes in the node list and
// only then paves, so new nodes follow the loop nodes in that list. The main check is a balance of
// signed areas: the triangles must sum to the difference between the loop and the next loop. Later
// tests feed each next loop back in as the following loop, and cover next-loop sizes, loops that
// give no row, and size functions that answer or throw.
std::vector<Pt> circle(int n, double radius, bool clockwise = false, Pt centre = {0.0, 0.0})
{
    std::vector<Pt> points;
    for (int i = 0; i < n; ++i) {
        const double a = (clockwise ? -2.0 : 2.0) * trirow::kPi * i / n;
        points.push_back({centre.u + radius * std::cos(a), centre.v + radius * std::sin(a)});
    }
    return points;
}

// A rectangle of w x h with unit spacing, counter-clockwise from (0, 0).
std::vector<Pt> rectangle(int w, int h, double spacing = 1.0)
{
    // Each side adds its starting corner and stops short of its end corner, which the next side
    // adds. No point is repeated, and a w x h rectangle has 2 * (w + h) points, so 8 x 6 gives 28.
    std::vector<Pt> points;
    for (int i = 0; i < w; ++i)
        points.push_back({i * spacing, 0.0});
    for (int i = 0; i < h; ++i)
        points.push_back({w * spacing, i * spacing});
    for (int i = w; i > 0; --i)
        points.push_back({i * spacing, h * spacing});
    for (int i = h; i > 0; --i)
        points.push_back({0.0, i * spacing});
    return points;
}

// Shoelace sum over the closed loop, where the modulo joins the last point to the first. The sign
// carries the direction: positive for counter-clockwise, negative for clockwise, which is how the
// tests tell an outer loop from a hole.
double polygonArea(const std::vector<Pt>& points)
{
    double area = 0.0;
    for (size_t i = 0; i < points.size(); ++i) {
        const Pt& a = points[i];
        const Pt& b = points[(i + 1) % points.size()];
        area += a.u * b.v - b.u * a.v;
    }
    return area / 2.0;
}

struct RowRun {
    // The run owns its paver, so a test can still read the paver's state after the row is done.
    std::unique_ptr<CPassLoopPaverObj> paver;
    // Both results start at -1, so a call that writes nothing cannot pass for a zero answer or a
    // node count.
    int answer = -1;
    int newNodes = -1;
    int firstNewId = 0;
    PaveNodeList nodes;
    PaveElementList elements;
    CPassContourloop next;
};

RowRun paveRow(const std::vector<Pt>& points, std::vector<double> sizes, int fullHeight = 0)
{
    RowRun run;
    run.paver = trirow::paverOver(points, std::move(sizes));
    run.paver->m_iPaveMode = 3;
    run.paver->m_iFullHeightRows = fullHeight;
    // Replaces the n + 1 set by paverOver. The loops here have at most 40 nodes with ids from 1,
    // so ids from 1000 cannot collide with them.
    run.paver->m_iNextNodeId = 1000;
    run.firstNewId = 1000;
    // Must come before the paving: the loop nodes then hold indexes 0 to n - 1 of the list, and
    // the checks look for new nodes from index n.
    trirow::registerLoop(*run.paver, run.nodes);
    run.answer = paveTriangleRow(run.paver.get(), &run.newNodes, &run.elements, &run.nodes, &run.next);
    return run;
}

struct RowCase {
    const char* name;
    std::vector<Pt> points;
    std::vector<double> sizes;
    int fullHeight;
};

TEST(PaveTriangleRow, RowsCoverTheStripBetweenTheLoopAndTheNextLoop)
{
    const std::vector<RowCase> cases = {
        {"rectangle 8 x 6", rectangle(8, 6), {1.0}, 0},
        {"rectangle 8 x 6, full-height rows", rectangle(8, 6), {1.0}, 1},
        {"circle of 24", circle(24, 4.0), {1.0}, 0},
        {"circle of 40, small scale", circle(40, 4e-4), {6.3e-5}, 0},
        {"circle of 40, large scale", circle(40, 4e4), {6.3e3}, 0},
        {"hole of 16, clockwise", circle(16, 2.0, true), {0.8}, 0},
        {"rectangle 12 x 4, sizes varying", rectangle(12, 4), {0.6, 1.4}, 0},
        {"hole of 4 nodes, clockwise", {{0, 0}, {0, 8}, {8, 8}, {8, 0}}, {1.0}, 0},
        {"hole rectangle, clockwise", [] {
             auto r = rectangle(6, 4);
             std::reverse(r.begin(), r.end());
             return r;
         }(), {1.0}, 0},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> sizes = c.sizes;
        const size_t n = c.points.size();
        // Repeats a pair of sizes until there is one per node; a single size skips the loop
        // because paverOver spreads it itself. With {0.6, 1.4} and the 32 nodes of the 12 x 4
        // rectangle, each value occurs 16 times and the mean is 1.0.
        for (size_t k = sizes.size(); sizes.size() > 1 && k < n; ++k)
            sizes.push_back(sizes[k % 2]);
        double mean = 0.0;
        for (size_t k = 0; k < n; ++k)
            mean += sizes.size() == 1 ? sizes[0] : sizes[k];
        mean /= static_cast<double>(n);
        RowRun run = paveRow(c.points, sizes, c.fullHeight);
        ASSERT_EQ(0, run.answer);
        EXPECT_TRUE(run.paver->isDone());
        // Sizes become their mean for good.
        for (size_t k = 0; k < n; ++k)
            EXPECT_NEAR(mean, run.paver->m_W[k], 1e-12 * mean);

        // The new nodes: behind the loop nodes, counted, dense ids, and the
        // next loop in creation order.
        ASSERT_GT(run.newNodes, 2);  // a ring of new nodes, not a point
        EXPECT_EQ(run.nodes.size() - n, static_cast<size_t>(run.newNodes));
        EXPECT_EQ(run.newNodes, run.next.m_nNodes);
        EXPECT_EQ(run.firstNewId + run.newNodes, run.paver->m_iNextNodeId);
        std::set<int32_t> ids;
        for (int k = 0; k < run.newNodes; ++k) {
            const MeshNode2D& r = run.nodes[n + k];
            ids.insert(r.id);
            // The ids and coordinates are compared exactly, because the next loop has to repeat
            // the new nodes' values rather than recompute them.
            EXPECT_EQ(r.id, run.next.m_NodeIds[k]);
            EXPECT_EQ(r.u, run.next.m_U[k]);
            EXPECT_EQ(r.v, run.next.m_V[k]);
            EXPECT_EQ(0, r.tag);
        }
        // A set drops duplicates, so a full count together with the right lowest and highest id
        // proves the ids run without a gap. Five new nodes would have to be 1000 to 1004.
        ASSERT_EQ(static_cast<size_t>(run.newNodes), ids.size());
        EXPECT_EQ(run.firstNewId, *ids.begin());
        EXPECT_EQ(run.firstNewId + run.newNodes - 1, *ids.rbegin());

        // Every triangle turns counter-clockwise and uses known nodes; the
        // triangles fill the strip: their area is the loop's minus the next
        // loop's (a hole's strip lies outside it).
        double sum = 0.0;
        for (size_t k = 0; k < run.elements.size(); ++k) {
            const MeshElement2D& e = run.elements[k];
            EXPECT_EQ(3, e.nodeCount);
            EXPECT_EQ(static_cast<int32_t>(k) + 1, e.id);
            const double a = trirow::doubleArea(run.nodes, e);
            // An id missing from the node list gives NaN. Stopping here keeps it out of the sum,
            // where it would spoil the area comparison without naming the element.
            ASSERT_FALSE(std::isnan(a)) << "element " << e.id;
            EXPECT_GT(a, 0.0) << "element " << e.id;
            sum += a / 2.0;
        }
        const double loopArea = polygonArea(c.points);
        const double nextArea = trirow::loopArea(run.next);
        // The next loop must run in the same direction as the loop it came from.
        EXPECT_EQ(loopArea > 0.0, nextArea > 0.0);
        // An outer loop has to shrink. A hole's next loop lies outside it and may grow, but to
        // less than ten times the area: the 4-node hole of area 64 must stay under 640.
        EXPECT_LT(std::abs(nextArea), std::abs(loopArea) * (loopArea > 0.0 ? 1.0 : 10.0));
        // The tolerance is relative to the loop's area, so the same check holds for circles of
        // radius 4e-4 and 4e4.
        EXPECT_NEAR(std::abs(loopArea - nextArea), sum, 1e-9 * std::abs(loopArea));

        // Every edge of the row is used by at most two triangles.
        std::map<std::pair<int32_t, int32_t>, int> uses;
        for (const MeshElement2D& e : run.elements)
            for (int k = 0; k < 3; ++k) {
                const int32_t a = e.nodes[k], b = e.nodes[(k + 1) % 3];
                // Neighbouring counter-clockwise triangles run along a shared edge in opposite
                // directions. Ordering the two ids makes 5-9 and 9-5 count as one edge.
                ++uses[{std::min(a, b), std::max(a, b)}];
            }
        for (const auto& use : uses)
            EXPECT_LE(use.second, 2) << use.first.first << "-" << use.first.second;
    }
}

TEST(PaveTriangleRow, SuccessiveRowsEachFillTheirStrip)
{
    // Each row's next loop becomes the paver's loop for the following row,
    // as the row driver installs it.
    const std::vector<std::pair<const char*, std::vector<Pt>>> cases = {
        {"circle of 60", circle(60, 10.0)},
        {"rectangle 20 x 12", rectangle(20, 12)},
        {"hole of 20, clockwise", circle(20, 3.0, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        auto paver = trirow::paverOver(c.second, {1.0});
        paver->m_iPaveMode = 3;
        int nextId = 1000;
        double area = polygonArea(c.second);
        for (int row = 0; row < 5; ++row) {
            SCOPED_TRACE(row);
            // Each row starts on a new, empty node list, so the done flag and node index left by
            // the row before are cleared before the loop is registered.
            paver->m_iDone = 0;
            paver->m_iNextNodeId = nextId;
            paver->m_NodeIndex.clear();
            PaveNodeList nodes;
            PaveElementList elements;
            CPassContourloop next;
            int count = 0;
            trirow::registerLoop(*paver, nodes);
            ASSERT_EQ(0, paveTriangleRow(paver.get(), &count, &elements, &nodes, &next));
            // Fewer than three nodes could not serve as the loop of the following row.
            ASSERT_GE(next.m_nNodes, 3);
            double sum = 0.0;
            for (const MeshElement2D& e : elements) {
                const double a = trirow::doubleArea(nodes, e);
                ASSERT_GT(a, 0.0) << "element " << e.id;
                sum += a / 2.0;
            }
            const double nextArea = trirow::loopArea(next);
            // Inward from an outer loop the area shrinks, outward from a hole
            // the (clockwise) area grows.
            EXPECT_LT(nextArea, area);
            EXPECT_NEAR(std::abs(area - nextArea), sum, 1e-9 * std::abs(area));
            area = nextArea;
            // Carrying the id on keeps a row from handing out ids that its own loop nodes already
            // have from the row before.
            nextId = paver->m_iNextNodeId;
            paver->setLoopNodes(next.m_nNodes, next.m_NodeIds.data(), next.m_U.data(), next.m_V.data(),
                                next.m_W.data());
        }
    }
}

TEST(PaveTriangleRow, NextLoopSizesKeepTheFirstNodeSizeForFullHeightAndBandRows)
{
    struct SizeCase {
        const char* name;
        int fullHeight;
        int innerBand;
        bool firstSize;
    };
    const std::vector<SizeCase> cases = {
        {"ordinary rows", 0, 0, false}, {"full-height rows", 1, 0, true}, {"inner row band", 0, 1, true}};
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto points = rectangle(10, 6);
        // One node differs from the rest, so the first size can be told from the mean: 31 nodes of
        // 1.2 and one of 0.8 average 1.1875.
        std::vector<double> sizes(points.size(), 1.2);
        sizes[0] = 0.8;
        RowRun run;
        run.paver = trirow::paverOver(points, sizes);
        run.paver->m_iFullHeightRows = c.fullHeight;
        run.paver->m_iInnerRowBand = c.innerBand;
        run.paver->m_iNextNodeId = 500;
        trirow::registerLoop(*run.paver, run.nodes);
        ASSERT_EQ(0, paveTriangleRow(run.paver.get(), &run.newNodes, &run.elements, &run.nodes, &run.next));
        ASSERT_GT(run.next.m_nNodes, 0);
        for (int k = 0; k < run.next.m_nNodes; ++k) {
            if (c.firstSize)
                EXPECT_EQ(0.8, run.next.m_W[k]);
            else
                EXPECT_EQ(run.nodes[points.size() + k].size, run.next.m_W[k]);
        }
    }
}

TEST(PaveTriangleRow, LoopsThatGiveNoRowFail)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::pair<const char*, std::vector<Pt>>> cases = {
        {"two nodes", {{0, 0}, {1, 0}}},
        {"all on one line", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {"a node not a number", {{0, 0}, {1, 0}, {nan, 1}, {0, 1}, {0, 0.5}}},
        {"repeated node", {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        RowRun run = paveRow(c.second, {1.0});
        EXPECT_EQ(1, run.answer);
        EXPECT_FALSE(run.paver->isDone());
        EXPECT_EQ(0, run.next.m_nNodes);
        // A failed row may still have left triangles in the list; those present must have positive
        // area and known nodes.
        for (const MeshElement2D& e : run.elements)
            EXPECT_GT(trirow::doubleArea(run.nodes, e), 0.0);
    }
    PaveNodeList nodes;
    PaveElementList elements;
    CPassContourloop next;
    // Starts at -1, so the 0 expected below shows that a failing call cleared the count.
    int count = -1;
    EXPECT_EQ(1, paveTriangleRow(nullptr, &count, &elements, &nodes, &next));
    auto paver = trirow::paverOver(rectangle(4, 4), {1.0});
    EXPECT_EQ(1, paveTriangleRow(paver.get(), &count, &elements, &nodes, nullptr));
    EXPECT_EQ(0, count);
    // The arrays still hold the 16 points of the rectangle; the count alone makes the loop empty.
    paver->m_nNodes = 0;
    EXPECT_EQ(1, paveTriangleRow(paver.get(), &count, &elements, &nodes, &next));
}

double throwLibraryAbort(double, double, double, double) { throw ::TYX::CaeQor::Error(27); }
double throwOtherError(double, double, double, double) { throw std::runtime_error("size"); }
// An int is not derived from std::exception, so a handler for that type alone would let it
// through.
double throwInteger(double, double, double, double) { throw 5; }
double zeroSize(double, double, double, double) { return 0.0; }
double halfSize(double, double, double, double) { return 0.5; }

TEST(PaveTriangleRow, SizeFunctionAnswersAndExceptions)
{
    // A wide loop (flat corners everywhere) places its nodes through the
    // size function.
    struct FunctionCase {
        const char* name;
        SizeCallback function;
        int answer;  // -27: the library's abort goes up
    };
    const std::vector<FunctionCase> cases = {
        {"half size", halfSize, 0},
        {"size 0 fails", zeroSize, 1},
        {"integer thrown", throwInteger, 1},
        {"other exception", throwOtherError, 1},
        {"library abort", throwLibraryAbort, -27},
    };
    for (const FunctionCase& c : cases) {
        SCOPED_TRACE(c.name);
        RowRun run;
        run.paver = trirow::paverOver(circle(24, 4.0), {1.0});
        run.paver->m_iUseSizeFunction = 1;
        run.paver->m_pfnSizeFunction = c.function;
        run.paver->m_iNextNodeId = 100;
        trirow::registerLoop(*run.paver, run.nodes);
        // The negative value only marks this case in the table. The exception must reach the
        // caller with its code 27 intact, while the other two throwing functions must end as
        // answer 1.
        if (c.answer == -27) {
            try {
                paveTriangleRow(run.paver.get(), &run.newNodes, &run.elements, &run.nodes, &run.next);
                // Reached only if the call returns normally, which would mean the abort was
                // swallowed.
                ADD_FAILURE() << "no exception";
            } catch (const ::TYX::CaeQor::Error& error) {
                EXPECT_EQ(27, error.queryCode());
            }
            continue;
        }
        EXPECT_EQ(c.answer, paveTriangleRow(run.paver.get(), &run.newNodes, &run.elements, &run.nodes, &run.next));
        if (c.answer == 0) {
            EXPECT_FALSE(run.elements.empty());
            for (const MeshElement2D& e : run.elements)
                EXPECT_GT(trirow::doubleArea(run.nodes, e), 0.0);
        }
    }
}

}  // namespace
