// One-ring centre smoothing of a face (the code-7 face smoother) on planar
// faces of the reference host, and its polygon orientation test.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <stdexcept>
#include <vector>

#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "TriangleMeshTestBase.h"
#include "mutElementMeasures.h"

namespace {

using UV = std::array<double, 2>;

class FacePowell : public TriangleMeshTestBase {
protected:
    static constexpr int kSide = 4;
    static int at(int i, int j) { return j * (kSide + 1) + i; }

    IMeshFace* plate() { return face(model.faces().front().id); }
    IMeshGeometry* plateGeometry() { return geometryOf(plate()); }

    UV uvOf(INode* n)
    {
        UV uv{0.0, 0.0};
        EXPECT_TRUE(n->queryParametricLocation(plateGeometry(), uv.data()));
        return uv;
    }
    void setUV(INode* n, double u, double v) { n->setParametricLocation(plateGeometry(), u, v); }
    std::vector<UV> allUV()
    {
        std::vector<UV> out;
        for (INode* n : nodes)
            out.push_back(uvOf(n));
        return out;
    }

    // The 4 x 4 plate of unit squares: corners on the plate's vertices,
    // other boundary nodes on its edges, inner nodes on the face; cells as
    // quadrilaterals, or as two triangles along the diagonal from (i, j).
    void buildGrid(bool quads) { buildGridPlate(kSide, quads, elements); }

    // Moves inner node (i, j) of the grid by 0.15 (((7i + 3j) mod 5) - 2,
    // ((3i + 5j) mod 5) - 2) in (u,v).
    void shiftInnerNodes()
    {
        for (int j = 1; j < kSide; ++j)
            for (int i = 1; i < kSide; ++i) {
                const UV uv = uvOf(node(at(i, j)));
                setUV(node(at(i, j)), uv[0] + 0.15 * (((7 * i + 3 * j) % 5) - 2),
                      uv[1] + 0.15 * (((3 * i + 5 * j) % 5) - 2));
            }
    }

    // Twice the smallest signed corner area of an element in (u,v).
    double smallestTurn(IElement* element)
    {
        const ElementNodeList& list = element->queryNodeVector();
        const size_t n = list.size();
        double smallest = 1e300;
        for (size_t k = 0; k < n; ++k) {
            const UV a = uvOf(list[(k + n - 1) % n]), b = uvOf(list[k]), c = uvOf(list[(k + 1) % n]);
            smallest = std::min(smallest, (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]));
        }
        return smallest;
    }

    // The shape quality of an element in (u,v), as the smoother measures it.
    double quality(IElement* element)
    {
        std::vector<double> rows;
        for (INode* n : element->queryNodeVector()) {
            const UV uv = uvOf(n);
            rows.insert(rows.end(), {uv[0], uv[1], 0.0});
        }
        double q = 0.0;
        if (rows.size() == 9)
            mutTriangleShapeQuality3D(&q, rows.data());
        else
            mutQuadCornerQuality3D(&q, rows.data(), 1);
        return q;
    }
    // Mean and smallest element quality, and the number of elements above
    // the smoother's threshold 0.6.
    struct Tally {
        double mean = 0.0;
        double smallest = 1e300;
        int good = 0;
    };
    Tally tally()
    {
        Tally t;
        for (IElement* e : elements) {
            const double q = quality(e);
            t.mean += q / static_cast<double>(elements.size());
            t.smallest = std::min(t.smallest, q);
            t.good += q > 0.6 ? 1 : 0;
        }
        return t;
    }

    std::vector<IElement*> elements;
};

TEST(FacePowellInversion, NegativeSignedAreaMeansInverted)
{
    struct Case {
        const char* name;
        std::vector<std::array<double, 3>> rows;
        bool inverted;
    };
    const Case cases[] = {
        {"counter-clockwise triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, false},
        {"clockwise triangle", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, true},
        {"counter-clockwise quadrilateral", {{0, 0, 9}, {2, 0, 9}, {2, 1, 9}, {0, 1, 9}}, false},
        {"clockwise quadrilateral", {{0, 0, 0}, {0, 1, 0}, {2, 1, 0}, {2, 0, 0}}, true},
        {"flat triangle (zero area)", {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}, false},
        {"bow tie of zero net area", {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}, false},
        {"far from the origin", {{1000, 1000, 0}, {1000, 1001, 0}, {1001, 1000, 0}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double rows[4][3] = {};
        for (size_t i = 0; i < c.rows.size(); ++i)
            std::copy(c.rows[i].begin(), c.rows[i].end(), rows[i]);
        EXPECT_EQ(CUtilMeshFace::isElementInverted(rows, static_cast<int>(c.rows.size())), c.inverted);
    }
}

TEST_F(FacePowell, RegularHexagonalFanKeepsItsCentre)
{
    ASSERT_TRUE(build(Mesh::fanOfSix(true)));
    const std::vector<UV> before = allUV();
    ASSERT_EQ(CUtilMeshFace::SmoothFacePowellsMethod(plate()), 0);
    const std::vector<UV> after = allUV();
    EXPECT_NEAR(after[0][0], before[0][0], 1e-6);
    EXPECT_NEAR(after[0][1], before[0][1], 1e-6);
    for (size_t k = 1; k < after.size(); ++k)
        EXPECT_EQ(after[k], before[k]) << "ring node " << k;
}

TEST_F(FacePowell, DisplacedCentreOfAFanReturnsToItsCentre)
{
    ASSERT_TRUE(build(Mesh::fanOfSix(true)));
    const std::vector<UV> before = allUV();
    setUV(node(0), before[0][0] + 0.25, before[0][1] - 0.15);
    ASSERT_EQ(CUtilMeshFace::SmoothFacePowellsMethod(plate()), 0);
    const std::vector<UV> after = allUV();
    EXPECT_LT(std::hypot(after[0][0] - before[0][0], after[0][1] - before[0][1]), 0.02);
    for (size_t k = 1; k < after.size(); ++k)
        EXPECT_EQ(after[k], before[k]) << "ring node " << k;
    for (IElement* t : trias)
        EXPECT_GT(smallestTurn(t), 0.0);
}

TEST_F(FacePowell, CandidateThatLeavesAPoorElementIsDiscarded)
{
    // A rhombus ring of half-width w and half-height 1 around a displaced
    // centre: its equal-angle point is its middle, where each of the four
    // triangles has a shape quality of 2 sqrt(3) w / (2 w^2 + 2): about 0.52
    // for w = 3 (not above 0.6: the centre keeps its place), 0.85 for
    // w = 1.2 (it moves to the middle).
    for (double w : {3.0, 1.2}) {
        SCOPED_TRACE(w);
        restart();
        Mesh m;
        m.model = qorhost::ReferenceGeometry::planarPolygon({{w, 0}, {0, 1}, {-w, 0}, {0, -1}}, 1);
        const int faceId = m.model.faces().front().id;
        m.addNode({0.1, 0.05, 0.0}, Mesh::On::Face, faceId, {faceId});
        for (size_t k = 0; k < 4; ++k) {
            const auto& corner = m.model.vertices()[k];
            m.addNode(corner.p, Mesh::On::Vertex, corner.id, {faceId});
        }
        for (int k = 0; k < 4; ++k)
            m.addTria(faceId, 0, 1 + k, 1 + (k + 1) % 4);
        ASSERT_TRUE(build(m));
        const std::vector<UV> before = allUV();
        const UV middle = {0.25 * (before[1][0] + before[2][0] + before[3][0] + before[4][0]),
                           0.25 * (before[1][1] + before[2][1] + before[3][1] + before[4][1])};
        ASSERT_EQ(CUtilMeshFace::SmoothFacePowellsMethod(plate()), 0);
        const std::vector<UV> after = allUV();
        if (w > 2.0) {
            EXPECT_EQ(after, before);
        } else {
            EXPECT_LT(std::hypot(after[0][0] - middle[0], after[0][1] - middle[1]), 0.01);
        }
    }
}

TEST_F(FacePowell, ShiftedGridImprovesAndOnlyInnerNodesMove)
{
    for (bool quads : {true, false}) {
        SCOPED_TRACE(quads ? "quadrilaterals" : "triangles");
        restart();
        buildGrid(quads);
        shiftInnerNodes();
        const std::vector<UV> before = allUV();
        const Tally tallyBefore = tally();
        ASSERT_EQ(CUtilMeshFace::SmoothFacePowellsMethod(plate()), 0);
        const std::vector<UV> after = allUV();
        int moved = 0;
        for (int j = 0; j <= kSide; ++j)
            for (int i = 0; i <= kSide; ++i) {
                const size_t k = static_cast<size_t>(at(i, j));
                const bool inner = i > 0 && i < kSide && j > 0 && j < kSide;
                if (!inner)
                    EXPECT_EQ(after[k], before[k]) << "boundary node " << i << ", " << j;
                else if (after[k] != before[k])
                    ++moved;
            }
        EXPECT_GT(moved, 0);
        for (IElement* e : elements)
            EXPECT_GT(smallestTurn(e), 0.0);
        // Elements that start below the quality threshold hold their nodes
        // back; the others gain.
        const Tally tallyAfter = tally();
        EXPECT_GT(tallyAfter.mean, tallyBefore.mean);
        EXPECT_GE(tallyAfter.good, tallyBefore.good);
        EXPECT_GE(tallyAfter.smallest, tallyBefore.smallest);
    }
}

TEST_F(FacePowell, FaceWithoutElementsAnswersZero)
{
    use(qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1));
    IMeshFace* empty = factory().getMeshSurface(model.faces().front().id, 0, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(CUtilMeshFace::SmoothFacePowellsMethod(empty), 0);
}

TEST_F(FacePowell, ElementOfAnotherFaceAroundAnInnerNodeLeavesBeforeWriting)
{
    // One of the six triangles around the fan's centre is owned by a second
    // face: the smoother meets an element it has no table entry for and
    // gives up before writing anything back.
    Mesh m = Mesh::fanOfSix(true);
    const int a = m.model.addVertex(5, 5, 0), b = m.model.addVertex(6, 5, 0), c = m.model.addVertex(6, 6, 0);
    const int second = m.model.addPlanarFace(
        {{{m.model.addLine(a, b, 1), 1}, {m.model.addLine(b, c, 1), 1}, {m.model.addLine(c, a, 1), 1}}});
    const int faceId = m.model.faces().front().id;
    m.trias.back().face = second;
    ASSERT_TRUE(build(m));
    const UV start = uvOf(node(0));
    setUV(node(0), start[0] + 0.25, start[1] - 0.15);
    IMeshFace* fan = face(faceId);
    EXPECT_THROW(CUtilMeshFace::SmoothFacePowellsMethod(fan), std::out_of_range);
    EXPECT_EQ(uvOf(node(0)), (UV{start[0] + 0.25, start[1] - 0.15}));
}

}  // namespace
