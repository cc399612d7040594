// Whole triangle rows run through the corner helpers and steps: on squares,
// circles, an L-shape and around holes every row is made, its triangles are
// counter-clockwise and fill exactly the band between the loop and the new
// front, each loop edge carries one triangle, and new ids stay dense.
#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "CPassContourloop.h"
#include "TriangleCornersFixtures.h"

namespace {

using namespace tricorner;

// Adds up the shoelace cross products, with the modulo joining the last point back to the first.
// The result is signed: counter-clockwise points give a positive area and clockwise ones a
// negative one, and the row test relies on this both for triangle orientation and for holes.
double polygonArea(const std::vector<LoopPoint>& points)
{
    double area = 0.0;
    for (size_t i = 0; i < points.size(); ++i) {
        const LoopPoint& a = points[i];
        const LoopPoint& b = points[(i + 1) % points.size()];
        area += 0.5 * (a.u * b.v - b.u * a.v);
    }
    return area;
}

// Each side adds its starting corner and stops one step short of the next corner, so no point is
// doubled. With perSide 4 and side 4.0 this gives 16 points spaced 1.0 apart, counter-clockwise.
std::vector<LoopPoint> squareLoop(int perSide, double side)
{
    std::vector<LoopPoint> points;
    const double h = side / perSide;
    for (int i = 0; i < perSide; ++i)
        points.push_back({i * h, 0.0});
    for (int i = 0; i < perSide; ++i)
        points.push_back({side, i * h});
    for (int i = 0; i < perSide; ++i)
        points.push_back({side - i * h, side});
    for (int i = 0; i < perSide; ++i)
        points.push_back({0.0, side - i * h});
    return points;
}

std::vector<LoopPoint> circleLoop(int n, double radius)
{
    std::vector<LoopPoint> points;
    for (int i = 0; i < n; ++i)
        points.push_back({radius * std::cos(2.0 * kPi * i / n), radius * std::sin(2.0 * kPi * i / n)});
    return points;
}

// Keeps the first point where it is and reverses the rest, so the loop still starts at the same
// node but runs clockwise, which makes it a hole.
std::vector<LoopPoint> reversed(std::vector<LoopPoint> points)
{
    std::reverse(points.begin() + 1, points.end());
    return points;
}

struct RowCase {
    const char* name;
    std::vector<LoopPoint> loop;
    double size;
};

TEST(CornerRowsTest, RowsFillTheBandBetweenLoopAndFront)
{
    const std::vector<LoopPoint> lShape = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {4, 2}, {3, 2},
                                           {2, 2}, {2, 3}, {2, 4}, {1, 4}, {0, 4}, {0, 3}, {0, 2}, {0, 1}};
    // The sizes match the loops' edge lengths: 32 points on radius 5 give chords of 10 * sin(pi /
    // 32), about 0.98. The two scaled squares repeat the first one's geometry, so a tolerance that
    // ignores scale would show up there.
    const RowCase cases[] = {
        {"square", squareLoop(4, 4.0), 1.0},
        {"square at 1e-4", squareLoop(4, 4e-4), 1e-4},
        {"square at 1e4", squareLoop(4, 4e4), 1e4},
        {"circle", circleLoop(32, 5.0), 0.98},
        {"L-shape", lShape, 1.0},
        {"square hole", reversed(squareLoop(4, 4.0)), 1.0},
        {"circular hole", reversed(circleLoop(32, 5.0)), 0.98},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int first = 1000;
        PaverPtr paver = makePaver(c.loop, c.size, first);
        PaveNodeList nodes = loopNodeList(paver.get());
        PaveElementList elements;
        CPassContourloop next;
        int count = -1;
        ASSERT_EQ(0, paveTriangleRow(paver.get(), &count, &elements, &nodes, &next));
        const size_t n = c.loop.size();
        ASSERT_GT(count, 0);
        // The loop's records stay in front and the new ones follow, which lets the id check below
        // start at index n.
        EXPECT_EQ(n + static_cast<size_t>(count), nodes.size());
        EXPECT_EQ(count, next.m_nNodes);
        EXPECT_EQ(first + count, paver->m_iNextNodeId);

        // New ids are dense and each appears once.
        std::set<int> newIds;
        for (size_t k = n; k < nodes.size(); ++k)
            newIds.insert(nodes[k].id);
        // A full-sized set with these two ends leaves no room for a gap or a repeated id.
        EXPECT_EQ(static_cast<size_t>(count), newIds.size());
        EXPECT_EQ(first, *newIds.begin());
        EXPECT_EQ(first + count - 1, *newIds.rbegin());

        std::map<int, LoopPoint> at;
        for (const MeshNode2D& record : nodes)
            at[record.id] = {record.u, record.v};
        std::map<std::pair<int, int>, int> edgeUse;
        double total = 0.0;
        for (const MeshElement2D& e : elements) {
            ASSERT_EQ(3, e.nodeCount);
            std::vector<LoopPoint> t;
            for (int k = 0; k < 3; ++k) {
                ASSERT_TRUE(at.count(e.nodes[k])) << e.nodes[k];
                t.push_back(at[e.nodes[k]]);
                // Edges are counted with their direction, so a neighbouring triangle that runs
                // along the same edge backwards is counted separately.
                ++edgeUse[{e.nodes[k], e.nodes[(k + 1) % 3]}];
            }
            const double area = polygonArea(t);
            EXPECT_GT(area, 0.0) << e.nodes[0] << " " << e.nodes[1] << " " << e.nodes[2];
            total += area;
        }
        std::vector<LoopPoint> front;
        for (int k = 0; k < next.m_nNodes; ++k)
            front.push_back({next.m_U[k], next.m_V[k]});
        // Signed areas let one formula serve both directions. For the square hole the loop counts
        // as -16 and the front around it is more negative still, so the difference is positive
        // again.
        const double band = polygonArea(c.loop) - polygonArea(front);
        // The tolerance scales with the loop's area: 1.6e-16 for the square of side 4e-4, but 1.6
        // for the one of side 4e4.
        EXPECT_NEAR(band, total, 1e-9 * std::fabs(polygonArea(c.loop)));
        for (int i = 0; i < paver->m_nNodes; ++i) {
            const int a = paver->m_NodeIds[i], b = paver->m_NodeIds[(i + 1) % paver->m_nNodes];
            const std::pair<int, int> edge{a, b};
            // Looking up an edge that was never used yields 0, so a bare loop edge fails here just
            // as a doubly used one does.
            EXPECT_EQ(1, edgeUse[edge]) << "loop edge " << a << "-" << b;
        }
    }
}

}  // namespace
