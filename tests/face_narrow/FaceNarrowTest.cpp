// Narrow regions of triangle-meshed faces: strips of triangles between two
// parallel boundary edges, the edges they touch and the point pairs that
// span each narrow place.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"

using qorhost::ReferenceGeometry;

namespace {

class FaceNarrowTest : public MeshGeometryTestBase {
protected:
    // A strip [0, length] x [0, width] whose bottom edge (host id `bottom`)
    // carries nodes at the x values of bottomX and whose top edge (`top`)
    // carries nodes at topX (both lists increasing, from 0 to length); the
    // side edges carry no inner node.  Triangles join the two rows in a
    // zigzag, each counter-clockwise.
    IMeshFace* strip(double length, double width, const std::vector<double>& bottomX,
                     const std::vector<double>& topX)
    {
        ReferenceGeometry g;
        const int a = g.addVertex(0, 0, 0), b = g.addVertex(length, 0, 0), c = g.addVertex(length, width, 0),
                  d = g.addVertex(0, width, 0);
        bottom = g.addLine(a, b, static_cast<int>(bottomX.size()) - 1);
        const int right = g.addLine(b, c, 1);
        top = g.addLine(c, d, static_cast<int>(topX.size()) - 1);
        const int left = g.addLine(d, a, 1);
        g.addPlanarFace({{{bottom, 1}, {right, 1}, {top, 1}, {left, 1}}});
        use(std::move(g));
        IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        if (face == nullptr)
            return nullptr;
        face->setElementType(3);

        const auto vertexNode = [this](int id) {
            IMeshVertex* vertex = factory().getMeshVertex(id);
            const double* p = model.vertex(id)->p.data();
            return vertex->createNode(p);
        };
        INode* na = vertexNode(a);
        INode* nb = vertexNode(b);
        INode* nc = vertexNode(c);
        INode* nd = vertexNode(d);
        // Inner nodes along each edge's direction.
        lower = {na};
        for (size_t i = 1; i + 1 < bottomX.size(); ++i) {
            const double p[3] = {bottomX[i], 0.0, 0.0};
            lower.push_back(factory().getMeshEdge(bottom)->createNodeOnEdge(p));
        }
        lower.push_back(nb);
        std::vector<INode*> upperReversed;
        for (size_t i = topX.size() - 2; i >= 1; --i) {
            const double p[3] = {topX[i], width, 0.0};
            upperReversed.push_back(factory().getMeshEdge(top)->createNodeOnEdge(p));
        }
        upper = {nd};
        upper.insert(upper.end(), upperReversed.rbegin(), upperReversed.rend());
        upper.push_back(nc);

        size_t i = 0, j = 0;
        while (i + 1 < lower.size() || j + 1 < upper.size()) {
            if (j + 1 == upper.size() || (i + 1 < lower.size() && bottomX[i + 1] <= topX[j + 1])) {
                INode* corners[3] = {lower[i], lower[i + 1], upper[j]};
                face->addTria(corners, false);
                ++i;
            } else {
                INode* corners[3] = {lower[i], upper[j + 1], upper[j]};
                face->addTria(corners, false);
                ++j;
            }
        }
        return face;
    }

    static std::array<double, 3> at(double x, double y) { return {x, y, 0.0}; }

    int bottom = 0, top = 0;
    std::vector<INode*> lower, upper;  // the rows from x = 0 to x = length
};

// Out values of one call.
struct Narrow {
    bool narrow = false;
    int count = -1;
    std::vector<int> ids;
    CUtilMeshFace::NarrowNodeSet nodes;
    CUtilMeshFace::NarrowPartnerMap partners;
    CUtilMeshFace::NarrowLabelMap labels;
    CUtilMeshFace::NarrowPointMap points;
};

Narrow detect(IMeshFace* face, double threshold)
{
    Narrow n;
    n.ids.assign(static_cast<size_t>(face->queryNumEdges()), 0);
    n.narrow = CUtilMeshFace::detectNarrowRegion(face, threshold, &n.count, n.ids.data(), &n.nodes, &n.partners,
                                                 &n.labels, &n.points);
    n.ids.resize(static_cast<size_t>(std::max(n.count, 0)));
    return n;
}

void expectPoint(const std::array<double, 3>& p, const std::array<double, 3>& expected)
{
    for (size_t c = 0; c < 3; ++c)
        EXPECT_NEAR(p[c], expected[c], 1e-9) << "coordinate " << c;
}

}  // namespace

// A 10 x 1 strip, bottom nodes every 2 and top nodes at the odd x values:
// eleven triangles, of which the nine inner ones stand on one boundary side
// and reach across a height of 1.  At threshold 1.5 the face is narrow, both
// long edges are returned and each candidate gives one pair: the far point
// at its third corner, the near point at the foot of its height.
TEST_F(FaceNarrowTest, AThinStripIsNarrowWithOnePairPerTriangle)
{
    IMeshFace* face = strip(10, 1, {0, 2, 4, 6, 8, 10}, {0, 1, 3, 5, 7, 9, 10});
    ASSERT_NE(face, nullptr);
    const Narrow n = detect(face, 1.5);
    ASSERT_TRUE(n.narrow);
    ASSERT_EQ(n.count, 2);
    std::vector<int> ids = n.ids;
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{std::min(bottom, top), std::max(bottom, top)}));
    // Each edge entered through the first node met on it: the first
    // triangle (0, 0) (2, 0) (1, 1) enters the bottom edge at (2, 0) and the
    // top edge at (1, 1).
    EXPECT_EQ(n.nodes, (CUtilMeshFace::NarrowNodeSet{lower[1], upper[1]}));

    ASSERT_EQ(n.partners.size(), 9u);
    ASSERT_EQ(n.points.size(), 18u);
    ASSERT_EQ(n.labels.size(), 18u);
    const int bottomLabel = factory().getMeshEdge(bottom)->queryDisplayId();
    const int topLabel = factory().getMeshEdge(top)->queryDisplayId();
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        const int far = 2 * k + 1, near = 2 * k + 2;
        EXPECT_EQ(n.partners.at(far), near);
        const auto& pf = n.points.at(far);
        const auto& pn = n.points.at(near);
        // The pair spans the strip straight across.
        EXPECT_NEAR(std::fabs(pf[1] - pn[1]), 1.0, 1e-9);
        EXPECT_NEAR(pf[0], pn[0], 1e-9);
        EXPECT_EQ(n.labels.at(far), pf[1] > 0.5 ? topLabel : bottomLabel);
        EXPECT_EQ(n.labels.at(near), pn[1] > 0.5 ? topLabel : bottomLabel);
    }
    // The first candidate stands on (0, 0)-(2, 0), its corner at (1, 1).
    expectPoint(n.points.at(1), at(1, 1));
    expectPoint(n.points.at(2), at(1, 0));
}

// The same strip at a threshold below its width: not narrow, no edge and
// nothing recorded.
TEST_F(FaceNarrowTest, AWiderStripIsNotNarrow)
{
    IMeshFace* face = strip(10, 1, {0, 2, 4, 6, 8, 10}, {0, 1, 3, 5, 7, 9, 10});
    ASSERT_NE(face, nullptr);
    const Narrow n = detect(face, 0.5);
    EXPECT_FALSE(n.narrow);
    EXPECT_EQ(n.count, 0);
    EXPECT_TRUE(n.nodes.empty());
    EXPECT_TRUE(n.partners.empty());
    EXPECT_TRUE(n.labels.empty());
    EXPECT_TRUE(n.points.empty());
}

// A triangle whose corner lies beyond the end t of its side has its foot at
// t, and gives a pair only when the corner is within the threshold of t.
// Bottom (0, 5, 6, 10), top (0, 4.5, 10): the side (5, 0)-(6, 0) sees its
// corner (4.5, 1) at 1.118 from (5, 0), the side (6, 0)-(10, 0) at 1.803
// from (6, 0).
TEST_F(FaceNarrowTest, AFootBeyondTheSideNeedsTheCornerWithinTheThreshold)
{
    struct Case {
        double threshold;
        size_t pairs;
    };
    for (const Case c : {Case{1.05, 1}, Case{1.2, 2}, Case{2.0, 3}}) {
        SCOPED_TRACE(c.threshold);
        restart();
        IMeshFace* face = strip(10, 1, {0, 5, 6, 10}, {0, 4.5, 10});
        ASSERT_NE(face, nullptr);
        const Narrow n = detect(face, c.threshold);
        EXPECT_TRUE(n.narrow);
        EXPECT_EQ(n.count, 2);
        ASSERT_EQ(n.partners.size(), c.pairs);
        // The first pair: the corner (4.5, 1) over the side (0, 0)-(5, 0).
        expectPoint(n.points.at(1), at(4.5, 1));
        expectPoint(n.points.at(2), at(4.5, 0));
        if (c.pairs >= 2) {
            expectPoint(n.points.at(3), at(4.5, 1));
            expectPoint(n.points.at(4), at(5, 0));
        }
    }
}

// A triangle whose corner lies beyond the end v of its side has its foot at
// v, and gives a pair only when the corner is within the threshold of v.
// Bottom (0, 10), top (0, 4, 5, 10): the side (5, 1)-(4, 1) sees its corner
// (0, 0) at 4.12 from (4, 1); the side (0, 0)-(10, 0) its corner (5, 1)
// straight above (5, 0).
TEST_F(FaceNarrowTest, AFootBeforeTheSideNeedsTheCornerWithinTheThreshold)
{
    struct Case {
        double threshold;
        size_t pairs;
        std::array<double, 3> far, near;  // the first pair
    };
    for (const Case& c : {Case{1.5, 1, at(5, 1), at(5, 0)}, Case{4.5, 2, at(0, 0), at(4, 1)}}) {
        SCOPED_TRACE(c.threshold);
        restart();
        IMeshFace* face = strip(10, 1, {0, 10}, {0, 4, 5, 10});
        ASSERT_NE(face, nullptr);
        const Narrow n = detect(face, c.threshold);
        EXPECT_TRUE(n.narrow);
        // Only the top edge carries nodes off the vertices.
        EXPECT_EQ(n.ids, (std::vector<int>{top}));
        ASSERT_EQ(n.partners.size(), c.pairs);
        expectPoint(n.points.at(1), c.far);
        expectPoint(n.points.at(2), c.near);
    }
}

// Faces whose mesh says nothing of narrowness: without a mesh the face
// counts as narrow; a quadrilateral face does not; a mesh whose triangles
// all touch an interior node does not.
TEST_F(FaceNarrowTest, FacesWithoutBoundaryCandidates)
{
    {
        use(ReferenceGeometry::planarPolygon({{0, 0}, {10, 0}, {10, 1}, {0, 1}}, 1));
        IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        ASSERT_NE(face, nullptr);
        face->setElementType(3);
        int count = -1;
        EXPECT_TRUE(CUtilMeshFace::detectNarrowRegion(face, 0.1, &count, nullptr, nullptr, nullptr, nullptr,
                                                      nullptr));
        EXPECT_EQ(count, 0);
    }
    {
        restart();
        IMeshFace* face = strip(10, 1, {0, 2, 4, 6, 8, 10}, {0, 1, 3, 5, 7, 9, 10});
        ASSERT_NE(face, nullptr);
        face->setElementType(4);
        const Narrow n = detect(face, 1.5);
        EXPECT_FALSE(n.narrow);
        EXPECT_EQ(n.count, 0);
    }
    {
        // A 4 x 4 square fanned about an interior node at its centre.
        restart();
        use(ReferenceGeometry::planarPolygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 1));
        IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        ASSERT_NE(face, nullptr);
        face->setElementType(3);
        std::vector<INode*> rim;
        for (const auto& v : model.vertices())
            rim.push_back(factory().getMeshVertex(v.id)->createNode(v.p.data()));
        const double centre[3] = {2, 2, 0};
        INode* middle = face->createNodeAtPoint(centre);
        for (size_t k = 0; k < rim.size(); ++k) {
            INode* corners[3] = {middle, rim[k], rim[(k + 1) % rim.size()]};
            face->addTria(corners, false);
        }
        const Narrow n = detect(face, 100.0);
        EXPECT_FALSE(n.narrow);
        EXPECT_TRUE(n.points.empty());
    }
}

// A face meshed by one triangle with three boundary sides is narrow exactly
// when its largest height (4 for the 3-4-5 triangle) is within the
// threshold.
TEST_F(FaceNarrowTest, ASingleTriangleComparesItsLargestHeight)
{
    for (const double threshold : {3.9, 4.0}) {
        SCOPED_TRACE(threshold);
        restart();
        use(ReferenceGeometry::planarPolygon({{0, 0}, {4, 0}, {0, 3}}, 1));
        IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        ASSERT_NE(face, nullptr);
        face->setElementType(3);
        std::vector<INode*> corners;
        for (const auto& v : model.vertices())
            corners.push_back(factory().getMeshVertex(v.id)->createNode(v.p.data()));
        ASSERT_EQ(corners.size(), 3u);
        face->addTria(corners.data(), false);
        const Narrow n = detect(face, threshold);
        EXPECT_EQ(n.narrow, threshold >= 4.0);
        EXPECT_EQ(n.count, 0);
    }
}

// A boundary loop without nodes leaves no boundary to measure against: the
// call raises code 28.
TEST_F(FaceNarrowTest, ALoopWithoutNodesRaisesCode28)
{
    use(ReferenceGeometry::planarPolygon({{0, 0}, {4, 0}, {0, 3}}, 1));
    IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
    ASSERT_NE(face, nullptr);
    face->setElementType(3);
    std::vector<INode*> corners;
    for (const auto& v : model.vertices())
        corners.push_back(face->createNodeAtPoint(v.p.data()));
    face->addTria(corners.data(), false);
    int code = 0;
    try {
        CUtilMeshFace::detectNarrowRegion(face, 1.0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    } catch (int thrown) {
        code = thrown;
    }
    EXPECT_EQ(code, 28);
}
