// The structured mesh of a sweep wall face: the cases in which the face is
// not a wall between a source and a target loop answer 1 and build nothing;
// the columns and strips, built with a target table in place of the
// dependency mesher.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilMeshFace.h"
#include "IElementEdge.h"
#include "MeshGeometryTestBase.h"
#include "SmoothPlateFixture.h"
#include "qorSurfaceDependencyMesher.h"
#include "qorSweepErrorTypes.h"
#include "qorWallFaceColumns.h"

namespace {

using qorhost::ReferenceGeometry;

// A 10 x 10 plate with two square holes: three loops.
ReferenceGeometry plateWithTwoHoles()
{
    ReferenceGeometry g;
    auto square = [&g](double x0, double y0, double side, bool hole) {
        const int v[4] = {g.addVertex(x0, y0, 0), g.addVertex(x0 + side, y0, 0),
                          g.addVertex(x0 + side, y0 + side, 0), g.addVertex(x0, y0 + side, 0)};
        int e[4];
        for (int k = 0; k < 4; ++k)
            e[k] = g.addLine(v[k], v[(k + 1) % 4], 2);
        ReferenceGeometry::LoopSpec loop;
        if (hole)
            for (int k = 3; k >= 0; --k)
                loop.push_back({e[k], -1});
        else
            for (int k = 0; k < 4; ++k)
                loop.push_back({e[k], 1});
        return loop;
    };
    const ReferenceGeometry::LoopSpec outer = square(0, 0, 10, false);
    const ReferenceGeometry::LoopSpec first = square(2, 2, 2, true);
    const ReferenceGeometry::LoopSpec second = square(6, 6, 2, true);
    g.addPlanarFace({outer, first, second});
    return g;
}

class WallFaceMapping : public MeshGeometryTestBase {
protected:
    IMeshFace* faceOf(ReferenceGeometry geometry)
    {
        use(std::move(geometry));
        return factory().getMeshSurface(model.faces()[0].id, 0, 0);
    }
};

}  // namespace

TEST_F(WallFaceMapping, FacesThatAreNoWallAnswerOneAndBuildNothing)
{
    struct Case {
        std::string name;
        std::function<ReferenceGeometry()> geometry;
        int loops;
        int layers;
        bool nullLayers;
    };
    const std::vector<Case> cases = {
        {"one loop", ReferenceGeometry::unitSquare, 1, 2, false},
        {"three loops", plateWithTwoHoles, 3, 2, false},
        {"no layer", ReferenceGeometry::squarePlateWithSquareHole, 2, 0, false},
        {"negative layers", ReferenceGeometry::squarePlateWithSquareHole, 2, -1, false},
        {"no layer count", ReferenceGeometry::squarePlateWithSquareHole, 2, 0, true},
        // Two loops and layers, but no source/target dependency is set.
        {"no dependency", ReferenceGeometry::squarePlateWithSquareHole, 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshFace* face = faceOf(c.geometry());
        ASSERT_NE(face, nullptr);
        ASSERT_EQ(face->queryNumLoops(), c.loops);
        ASSERT_FALSE(qorSurfaceDependencyMesher::getInstance()->hasDependencyObject());
        const int nodesBefore = CFeWorkSpace::getInstance()->queryNodeCount();
        const int mesherBefore = face->queryMesherUsed();
        int layers = c.layers;
        EXPECT_EQ(CUtilMeshFace::mapMeshWallFace(face, c.nullLayers ? nullptr : &layers), 1);
        EXPECT_EQ(layers, c.layers);
        EXPECT_EQ(face->queryNumElements(), 0);
        EXPECT_EQ(face->queryNumNodes(), 0);
        EXPECT_EQ(CFeWorkSpace::getInstance()->queryNodeCount(), nodesBefore);
        EXPECT_EQ(face->queryMesherUsed(), mesherBefore);
    }
}

// ---- the columns and strips themselves, with a target table in place of
// the dependency mesher

namespace {

class WallColumns : public SmoothPlateTest {
protected:
    // Source nodes around the unit square in z = 0 (corners, and with
    // mids the middle of each side after its corner), each with a target
    // straight above it at z = 3.
    void makeRing(bool mids)
    {
        const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k) {
            const double* a = corners[k];
            const double* b = corners[(k + 1) % 4];
            source.push_back(node(a[0], a[1], 0.0));
            if (mids)
                source.push_back(node((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 0.0));
        }
        for (INode* s : source) {
            const std::array<double, 3> p = s->queryCoordinates();
            targets[s] = node(p[0], p[1], 3.0);
        }
    }
    std::function<INode*(INode*)> lookup()
    {
        return [this](INode* s) -> INode* {
            auto it = targets.find(s);
            return it == targets.end() ? nullptr : it->second;
        };
    }
    std::vector<IElement*> quads()
    {
        std::vector<IElement*> out;
        for (IElement* e : elements())
            if (e->queryKeyNodeVector().size() == 4)
                out.push_back(e);
        return out;
    }
    static std::vector<IElementEdge*> edgesOf(IElement* element)
    {
        std::vector<IElementEdge*> edges(static_cast<size_t>(element->queryNumEdges()));
        edges.resize(static_cast<size_t>(element->queryElementEdges(edges.data())));
        return edges;
    }
    static IElementEdge* edgeBetween(IElement* element, INode* a, INode* b)
    {
        for (IElementEdge* edge : edgesOf(element))
            if (edge->hasNode(a) && edge->hasNode(b))
                return edge;
        return nullptr;
    }

    std::vector<INode*> source;
    std::map<INode*, INode*> targets;
};

}  // namespace

// n corner nodes and p layers: n p quadrilaterals, p - 1 new nodes per
// column evenly on the straight line to the target, every element joining
// two neighbouring columns at neighbouring levels.
TEST_F(WallColumns, LinearRingGivesOneStripOfLayersPerSourceNode)
{
    for (int layers : {1, 3}) {
        SCOPED_TRACE(layers);
        restart();
        source.clear();
        targets.clear();
        makeRing(false);
        const int nodesBefore = face->queryNumNodes();
        buildWallFaceColumns(face, source.data(), source.size(), 1, layers, lookup());
        ASSERT_EQ(static_cast<int>(quads().size()), 4 * layers);
        EXPECT_EQ(face->queryNumNodes() - nodesBefore, 4 * (layers - 1));
        for (IElement* q : quads()) {
            const std::vector<INode*> c = q->queryKeyNodeVector();
            std::array<double, 3> p[4];
            for (int k = 0; k < 4; ++k)
                p[k] = c[static_cast<size_t>(k)]->queryCoordinates();
            // (P[j], C[j], C[j + 1], P[j + 1]): one level, then one level up.
            EXPECT_DOUBLE_EQ(p[0][2], p[1][2]);
            EXPECT_DOUBLE_EQ(p[2][2], p[3][2]);
            EXPECT_NEAR(p[2][2] - p[1][2], 3.0 / layers, 1e-12);
            EXPECT_DOUBLE_EQ(p[0][0], p[3][0]);
            EXPECT_DOUBLE_EQ(p[0][1], p[3][1]);
            EXPECT_DOUBLE_EQ(p[1][0], p[2][0]);
            EXPECT_DOUBLE_EQ(p[1][1], p[2][1]);
            EXPECT_NEAR(std::hypot(p[1][0] - p[0][0], p[1][1] - p[0][1]), 1.0, 1e-12);
        }
        // Each source and each target node lies in two elements (one strip
        // on either side): the ring is closed.
        for (INode* s : source) {
            EXPECT_EQ(s->queryNumElements(), 2);
            EXPECT_EQ(targets[s]->queryNumElements(), 2);
        }
    }
}

// A linear loop that lists a mid-node does not start a column at it; fewer
// than three columns are refused; a source node without a target stops the
// build with sweep error 202.
TEST_F(WallColumns, LinearLoopSkipsMidNodesAndNeedsEveryTarget)
{
    makeRing(false);
    INode* a = node(5, 5);
    INode* b = node(6, 5);
    INode* c = node(5, 6);
    INode* corners[3] = {a, b, c};
    IElement* helper = face->addTria(corners, false);
    ASSERT_NE(helper, nullptr);
    INode* mid = node(5.5, 5);
    ASSERT_NE(edgeBetween(helper, a, b), nullptr);
    edgeBetween(helper, a, b)->setMidNode(mid);
    ASSERT_TRUE(mid->isMidnode());
    std::vector<INode*> listed = {source[0], mid, source[1], source[2], source[3]};
    buildWallFaceColumns(face, listed.data(), listed.size(), 1, 2, lookup());
    EXPECT_EQ(quads().size(), 8u);
    for (IElement* q : quads()) {
        const std::vector<INode*> c = q->queryKeyNodeVector();
        EXPECT_EQ(std::count(c.begin(), c.end(), mid), 0);
    }

    // Two corner nodes make no ring: nothing is built.
    const int elementsBefore = face->queryNumElements();
    const int nodesBefore = face->queryNumNodes();
    std::vector<INode*> two = {source[0], mid, source[1]};
    EXPECT_THROW(buildWallFaceColumns(face, two.data(), two.size(), 1, 2, lookup()), int);
    EXPECT_EQ(face->queryNumElements(), elementsBefore);
    EXPECT_EQ(face->queryNumNodes(), nodesBefore);

    restart();
    source.clear();
    targets.clear();
    makeRing(false);
    targets.erase(source[2]);
    try {
        buildWallFaceColumns(face, source.data(), source.size(), 1, 2, lookup());
        ADD_FAILURE() << "no error";
    } catch (qor_TeSweepErrorType code) {
        EXPECT_EQ(code, 202);
    }
}

// Quadratic loops: every element edge ends with a mid-node, the source
// mid-nodes on the source side; an element edge that had a mid-node keeps
// it.
TEST_F(WallColumns, QuadraticLoopPutsAMidNodeOnEveryElementEdge)
{
    makeRing(true);
    ASSERT_EQ(source.size(), 8u);
    // An element edge between the second and third corner with its own
    // mid-node already.
    INode* outside = node(2, 0.5);
    INode* corners[3] = {source[2], outside, source[4]};
    IElement* helper = face->addTria(corners, false);
    ASSERT_NE(helper, nullptr);
    IElementEdge* shared = edgeBetween(helper, source[2], source[4]);
    ASSERT_NE(shared, nullptr);
    INode* kept = node(1.0, 0.5, 0.0);
    shared->setMidNode(kept);

    buildWallFaceColumns(face, source.data(), source.size(), 2, 2, lookup());
    const std::vector<IElement*> built = quads();
    ASSERT_EQ(built.size(), 8u);
    for (IElement* q : built)
        for (IElementEdge* edge : edgesOf(q))
            EXPECT_NE(edge->queryMidNode(), nullptr) << q->queryId();
    // The bottom edge of each source-side element carries the source
    // mid-node between its corners, or the one it had.
    for (size_t k = 0; k < 8; k += 2) {
        INode* from = source[k];
        INode* to = source[(k + 2) % 8];
        bool found = false;
        for (IElement* q : built)
            if (IElementEdge* edge = edgeBetween(q, from, to)) {
                found = true;
                EXPECT_EQ(edge->queryMidNode(), k == 2 ? kept : source[k + 1]) << k;
            }
        EXPECT_TRUE(found) << k;
    }
    // Column mids sit halfway between their column nodes.
    for (IElement* q : built) {
        const std::vector<INode*> c = q->queryKeyNodeVector();
        IElementEdge* up = edgeBetween(q, c[1], c[2]);
        ASSERT_NE(up, nullptr);
        const std::array<double, 3> lo = c[1]->queryCoordinates(), hi = c[2]->queryCoordinates(),
                                    m = up->queryMidNode()->queryCoordinates();
        EXPECT_NEAR(m[2], (lo[2] + hi[2]) / 2, 1e-12);
    }
}
