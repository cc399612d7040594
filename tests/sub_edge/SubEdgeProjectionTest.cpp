// Projection of points onto a sub-edge, and points at its parameters.  A
// foot counts only when its parameter along the whole parent lies within the
// piece's range; a point off the piece goes to the piece's nearer end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "CMeshEdge.h"
#include "CMeshSubEdge.h"
#include "CUtilMeshEdge.h"
#include "IEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "MeshGeometryTestBase.h"

namespace {

class SubEdgeProjectionTest : public MeshGeometryTestBase {
protected:
    // A straight parent from (0,0,0) to (10,0,0) in five facet segments of
    // length 2, so that a foot's parameter on its segment differs from its
    // parameter on the parent.
    IMeshEdge* straightParent()
    {
        qorhost::ReferenceGeometry g;
        const int a = g.addVertex(0, 0, 0);
        const int b = g.addVertex(10, 0, 0);
        const int line = g.addLine(a, b, 5);
        use(std::move(g));
        return factory().getMeshEdge(line);
    }

    // A piece of the parent over the given range (its vertices do not
    // matter to the projection).
    CMeshSubEdge& piece(IMeshEdge* parent, double t0, double t1)
    {
        m_zPieces.push_back(std::make_unique<CMeshSubEdge>(1, parent->queryStartVertex(), parent->queryEndVertex()));
        CMeshSubEdge& p = *m_zPieces.back();
        p.setParentEdge(parent);
        const double range[2] = {t0, t1};
        p.setParameterRange(range);
        return p;
    }

    // A soft point with a virtual vertex at parameter t of the edge.
    ISoftPoint* softPoint(IMeshEdge* edge, double t)
    {
        double xyz[3] = {0.0, 0.0, 0.0};
        edge->queryPointAtParameter(t, xyz);
        ISoftPoint* point = edge->createSoftPointOnEdge(0, 6, t, xyz, nullptr, 0.0);
        if (point != nullptr)
            factory().createMeshVirtualVertex(dynamic_cast<INode*>(point));
        return point;
    }

    std::vector<std::unique_ptr<CMeshSubEdge>> m_zPieces;
};

struct ProjectionCase {
    double t0, t1;
    double point[3];
    double x, t, dist;  // expected foot (on the x axis), parameter, distance
};

// Feet on the parent inside or outside the piece, by their parameter along
// the parent; points off the piece go to its nearer end.
const ProjectionCase kCases[] = {
    // Inside [0.5, 1]: the foot at x = 6.5 lies at 0.25 of its own segment.
    {0.5, 1.0, {6.5, 1.0, 0.0}, 6.5, 0.65, 1.0},
    // At 0.5 of its own segment but at 0.3 on the parent: outside.
    {0.5, 1.0, {3.0, 1.0, 0.0}, 5.0, 0.5, std::sqrt(5.0)},
    {0.5, 1.0, {12.0, 0.0, 0.0}, 10.0, 1.0, 2.0},
    {0.2, 0.6, {4.4, -2.0, 0.0}, 4.4, 0.44, 2.0},
    // A middle piece: ahead of it and past it (also past the parent's end).
    {0.2, 0.6, {1.0, 0.0, 0.0}, 2.0, 0.2, 1.0},
    {0.2, 0.6, {9.0, 0.0, 0.0}, 6.0, 0.6, 3.0},
    {0.2, 0.6, {13.0, 0.0, 4.0}, 6.0, 0.6, std::sqrt(65.0)},
    {0.2, 0.6, {-3.0, 0.0, 0.0}, 2.0, 0.2, 5.0},
};

TEST_F(SubEdgeProjectionTest, OnePointProjectsOntoThePieceByItsParameterAlongTheParent)
{
    IMeshEdge* parent = straightParent();
    for (const ProjectionCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "[" << c.t0 << ", " << c.t1 << "] x=" << c.point[0]);
        CMeshSubEdge& p = piece(parent, c.t0, c.t1);
        double closest[3] = {-1.0, -1.0, -1.0}, t = -1.0, d = -1.0;
        p.projectPointOnEdge(c.point, closest, &t, &d, false);
        EXPECT_NEAR(closest[0], c.x, 1e-9);
        EXPECT_NEAR(closest[1], 0.0, 1e-9);
        EXPECT_NEAR(closest[2], 0.0, 1e-9);
        EXPECT_NEAR(t, c.t, 1e-9);
        EXPECT_NEAR(d, c.dist, 1e-9);
    }
}

TEST_F(SubEdgeProjectionTest, SeveralPointsGiveEachTheSameAnswerAsOne)
{
    IMeshEdge* parent = straightParent();
    // All cases of one piece together, and each alone (then it is both the
    // first and the last point).
    for (int which = 0; which < 2; ++which) {
        const double t0 = which == 0 ? 0.5 : 0.2;
        const double t1 = which == 0 ? 1.0 : 0.6;
        std::vector<ProjectionCase> mine;
        for (const ProjectionCase& c : kCases)
            if (c.t0 == t0 && c.t1 == t1)
                mine.push_back(c);
        const int n = static_cast<int>(mine.size());
        std::vector<double> in(3 * mine.size()), closest(3 * mine.size()), t(mine.size()), d(mine.size());
        for (int j = 0; j < n; ++j)
            std::copy_n(mine[j].point, 3, &in[3 * j]);
        CMeshSubEdge& p = piece(parent, t0, t1);
        p.projectPoint(n, reinterpret_cast<const double(*)[3]>(in.data()), reinterpret_cast<double(*)[3]>(closest.data()),
                       t.data(), d.data());
        for (int j = 0; j < n; ++j) {
            SCOPED_TRACE(testing::Message() << "[" << t0 << ", " << t1 << "] x=" << mine[j].point[0]);
            EXPECT_NEAR(closest[3 * j], mine[j].x, 1e-9);
            EXPECT_NEAR(t[j], mine[j].t, 1e-9);
            EXPECT_NEAR(d[j], mine[j].dist, 1e-9);
            double one[3], tOne = -1.0, dOne = -1.0;
            p.projectPoint(1, reinterpret_cast<const double(*)[3]>(mine[j].point), reinterpret_cast<double(*)[3]>(one),
                           &tOne, &dOne);
            EXPECT_NEAR(one[0], mine[j].x, 1e-9);
            EXPECT_NEAR(tOne, mine[j].t, 1e-9);
            EXPECT_NEAR(dOne, mine[j].dist, 1e-9);
        }
    }
}

// A parent whose two vertices coincide: every point goes to its first
// tessellation point at parameter 0, with the distance in the distance
// output.
TEST_F(SubEdgeProjectionTest, ADegenerateParentAnswersParameterZeroAndTheDistance)
{
    qorhost::ReferenceGeometry g;
    const int a = g.addVertex(1, 2, 3);
    const int b = g.addVertex(1, 2, 3);
    const int line = g.addLine(a, b, 1);
    use(std::move(g));
    IMeshEdge* parent = factory().getMeshEdge(line);
    ASSERT_NE(parent, nullptr);
    ASSERT_LT(parent->queryGeomEdge()->queryLength(), 1e-15);
    CMeshSubEdge& p = piece(parent, 0.25, 0.75);
    const double q[3] = {1.0, 2.0, 7.0};

    double closest[3] = {-1.0, -1.0, -1.0}, t = -1.0, d = -1.0;
    p.projectPointOnEdge(q, closest, &t, &d, false);
    EXPECT_EQ(closest[0], 1.0);
    EXPECT_EQ(closest[1], 2.0);
    EXPECT_EQ(closest[2], 3.0);
    EXPECT_EQ(t, 0.0);
    EXPECT_NEAR(d, 4.0, 1e-12);

    const double two[2][3] = {{1.0, 2.0, 7.0}, {4.0, 6.0, 3.0}};
    double out[2][3], ts[2] = {-1.0, -1.0}, ds[2] = {-1.0, -1.0};
    p.projectPoint(2, two, out, ts, ds);
    EXPECT_EQ(ts[0], 0.0);
    EXPECT_EQ(ts[1], 0.0);
    EXPECT_NEAR(ds[0], 4.0, 1e-12);
    EXPECT_NEAR(ds[1], 5.0, 1e-12);
    EXPECT_EQ(out[1][0], 1.0);
}

// The pieces of the plate's hole (a full circle, seam at parameter 0) split
// once at 0.4: points at the pieces' parameters are the parent's at the
// corresponding parameters, the second piece ending at the seam as 1.
TEST_F(SubEdgeProjectionTest, PointsAtParametersOfThePiecesOfASplitCircle)
{
    use(qorhost::ReferenceGeometry::plateWithCircularHole());
    auto* circle = dynamic_cast<CMeshEdge*>(factory().getMeshEdge(205));
    ASSERT_NE(circle, nullptr);
    ASSERT_TRUE(circle->isClosed());
    ASSERT_TRUE(softPoint(circle, 0.4));
    CUtilMeshEdge::splitEdgeAtSoftPoints(circle);
    std::vector<IMeshEdge*> p(2, nullptr);
    ASSERT_EQ(circle->getSubEdges(p.data()), 2);

    auto expectAt = [&](IMeshEdge* edge, double t, double onParent) {
        double got[3] = {-9.0, -9.0, -9.0}, want[3] = {0.0, 0.0, 0.0};
        EXPECT_EQ(edge->queryPointAtParameter(t, got), 0);
        circle->queryPointAtParameter(onParent, want);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], want[i], 1e-3) << "t=" << t << " on parent " << onParent << " axis " << i;
    };
    // The split point lies within the facets' chord error of 0.4.
    expectAt(p[0], 0.0, 0.0);
    expectAt(p[0], 0.5, 0.2);
    expectAt(p[0], 1.0, 0.4);
    expectAt(p[1], 0.0, 0.4);
    expectAt(p[1], 0.5, 0.7);
    expectAt(p[1], 1.0, 1.0);

    // The second piece's projection stays on its side of the seam.
    double q[3] = {0.0, 0.0, 0.0};
    circle->queryPointAtParameter(0.1, q);
    double closest[3], t = -1.0, d = -1.0;
    p[1]->projectPointOnEdge(q, closest, &t, &d, false);
    EXPECT_GE(t, 0.4 - 1e-3);
    EXPECT_LE(t, 1.0);
}

TEST_F(SubEdgeProjectionTest, APieceWithoutAParentGivesNoPoint)
{
    IMeshEdge* parent = straightParent();
    CMeshSubEdge orphan(1, parent->queryStartVertex(), parent->queryEndVertex());
    double xyz[3] = {7.0, 7.0, 7.0};
    EXPECT_EQ(orphan.queryPointAtParameter(0.5, xyz), 0);
    EXPECT_EQ(xyz[0], 7.0);
    EXPECT_EQ(xyz[1], 7.0);
}

}  // namespace
