// Duplicate shell element repair of the surface-meshing adaptor: which
// triangles are candidates, the swap that removes a duplicate corner
// triangle, pairs whose element is already gone, meshes left alone, and the
// break of bridging element edges by swap or mid-point split.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CUtilMeshVolume.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshFace.h"
#include "INode.h"
#include "ReportCaptureTestBase.h"
#include "TriangleMeshTestBase.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"

namespace {

using Mesh = qorhost::ReferenceTriangleMesh;

// The unit square (face 301: vertices v0..v3 at its corners, nodes 0..3 on
// them) meshed with the corner triangle (0, 1, 3) and its neighbour
// (3, 1, 4) across the diagonal from node 1 to node 3; node 4 lies inside,
// folded back over the corner triangle in space at (0.3, 0.3, 0) and at
// (0.8, 0.8) in (u, v), so that a swap of that diagonal is accepted.  Each
// of `extraFaces` further faces is the corner triangle v0, v1, v3 of the
// square (faces 302, 303, ...) meshed with one triangle over nodes 0, 1, 3:
// a duplicate of the corner triangle.
Mesh squareWithDuplicateCorner(int extraFaces)
{
    Mesh m;
    auto& g = m.model;
    const int v0 = g.addVertex(0, 0, 0);
    const int v1 = g.addVertex(1, 0, 0);
    const int v2 = g.addVertex(1, 1, 0);
    const int v3 = g.addVertex(0, 1, 0);
    const int e01 = g.addLine(v0, v1, 1);
    const int e12 = g.addLine(v1, v2, 1);
    const int e23 = g.addLine(v2, v3, 1);
    const int e30 = g.addLine(v3, v0, 1);
    const int e13 = g.addLine(v1, v3, 1);
    const int square = g.addPlanarFace({{{e01, 1}, {e12, 1}, {e23, 1}, {e30, 1}}});
    std::vector<int> corners;
    for (int k = 0; k < extraFaces; ++k)
        corners.push_back(g.addPlanarFace({{{e01, 1}, {e13, 1}, {e30, 1}}}));
    std::vector<int> all{square};
    all.insert(all.end(), corners.begin(), corners.end());
    const int vertices[4] = {v0, v1, v2, v3};
    const qorhost::Point3 points[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int k = 0; k < 4; ++k)
        m.addNode(points[k], Mesh::On::Vertex, vertices[k], k == 2 ? std::vector<int>{square} : all);
    const int apex = m.addNode({0.3, 0.3, 0.0}, Mesh::On::Face, square, {square});
    m.nodes[static_cast<size_t>(apex)].uv = {{square, {0.8, 0.8}}};
    m.addTria(square, 0, 1, 3);
    m.addTria(square, 3, 1, apex);
    for (int face : corners)
        m.addTria(face, 0, 1, 3);
    return m;
}

}  // namespace

class DuplicateShellRepairTest : public ReportCaptureTest<TriangleMeshTestBase> {
protected:
    void TearDown() override
    {
        ReportCaptureTest::TearDown();
        CFemFactory::deleteInstance();
    }

    static bool has(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }
    static int occurrences(const std::string& log, const std::string& text)
    {
        int n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    }

    int elementCount() { return CFeWorkSpace::getInstance()->queryElementCount(); }
    bool exists(int elementId) { return CFeWorkSpace::getInstance()->findElement(elementId) != nullptr; }

    // The sorted node ids of each triangle of the face.
    std::vector<std::array<int, 3>> trianglesOf(IMeshFace* f)
    {
        std::vector<IElement*> elements;
        f->getElementVector(elements);
        std::vector<std::array<int, 3>> out;
        for (IElement* e : elements) {
            INode* keys[4] = {};
            e->queryKeyNodes(keys);
            std::array<int, 3> t{keys[0]->queryId(), keys[1]->queryId(), keys[2]->queryId()};
            std::sort(t.begin(), t.end());
            out.push_back(t);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    static constexpr int kSquare = 301;
};

TEST_F(DuplicateShellRepairTest, AnEmptyMeshDatabaseIsAnError)
{
    for (bool withNodes : {false, true}) {
        SCOPED_TRACE(withNodes ? "nodes without elements" : "no mesh database");
        restart();
        if (withNodes) {
            Mesh m = squareWithDuplicateCorner(0);
            m.trias.clear();
            ASSERT_TRUE(build(m));
            ASSERT_EQ(elementCount(), 0);
        }
        try {
            qorSurfaceMesherAdaptor::checkAndFixDuplicateShellElements();
            ADD_FAILURE() << "no exception";
        } catch (int code) {
            EXPECT_EQ(code, 1);
        }
    }
}

TEST_F(DuplicateShellRepairTest, MeshesWithoutBoundaryDuplicatesAreLeftAsTheyAre)
{
    struct Case {
        const char* name;
        Mesh mesh;
    };
    // A fan triangle repeated: its centre node lies inside the face, so it
    // is no candidate.
    Mesh fan = Mesh::fanOfSix(true);
    fan.addTria(fan.trias.front().face, 0, 1, 2);
    const Case cases[] = {
        {"duplicate with an interior node", fan},
        {"boundary triangles without duplicates", squareWithDuplicateCorner(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        ASSERT_TRUE(build(c.mesh));
        const int before = elementCount();
        EXPECT_EQ(qorSurfaceMesherAdaptor::checkAndFixDuplicateShellElements(), 0);
        EXPECT_EQ(elementCount(), before);
        const std::string log = channel1();
        EXPECT_FALSE(has(log, "Found duplicate tris"));
        EXPECT_FALSE(has(log, "EDGE SWAPPING"));
        EXPECT_FALSE(has(log, "findNonManifoldElementEdgesBridgingTheBoundary"));
        EXPECT_FALSE(has(log, "breakBridgingElementEdges"));
    }
}

TEST_F(DuplicateShellRepairTest, AQuadrilateralAnywhereOnlyReportsTheDuplicates)
{
    ASSERT_TRUE(build(squareWithDuplicateCorner(1)));
    INode* corners[4] = {node(0), node(1), node(2), node(3)};
    ASSERT_NE(face(kSquare)->addQuad(corners, false), nullptr);
    const auto square = trianglesOf(face(kSquare));
    const int before = elementCount();

    EXPECT_EQ(qorSurfaceMesherAdaptor::checkAndFixDuplicateShellElements(), 0);
    EXPECT_EQ(elementCount(), before);
    EXPECT_EQ(trianglesOf(face(kSquare)), square);
    const std::string log = channel1();
    EXPECT_EQ(occurrences(log, "  Found duplicate tris ID :  "), 1);
    EXPECT_FALSE(has(log, "EDGE SWAPPING"));
}

TEST_F(DuplicateShellRepairTest, TheDuplicateCornerTriangleIsSwappedAway)
{
    ASSERT_TRUE(build(squareWithDuplicateCorner(1)));
    const int corner = tria(0)->queryId();
    const int neighbour = tria(1)->queryId();
    const int duplicate = tria(2)->queryId();

    EXPECT_EQ(qorSurfaceMesherAdaptor::checkAndFixDuplicateShellElements(), 0);
    // The other face's triangle is no corner triangle of its face; the
    // square's is, and its swap replaces it and its neighbour.
    EXPECT_FALSE(exists(corner));
    EXPECT_FALSE(exists(neighbour));
    EXPECT_TRUE(exists(duplicate));
    EXPECT_EQ(face(kSquare)->queryNumElements(), 2);
    EXPECT_NE(edgeBetween(0, 4), nullptr);
    const std::string log = channel1();
    EXPECT_TRUE(has(log, " qorSurfaceMesherAdaptor::findNonManifoldElementEdgesBridgingTheBoundary : 1 "
                         "non-manifold bridging element edges found \n\n"));
    EXPECT_EQ(occurrences(log, "  EDGE SWAPPING - SUCCESSFULLY FIXED DUPLICATE ELEMENTS \n"), 1);
    EXPECT_FALSE(has(log, "FAILED TO FIX"));
    EXPECT_FALSE(has(log, "duplicate elements found remaining"));
    EXPECT_FALSE(has(log, "NON-MANIFOLD EDGE PLUMPING"));
}

TEST_F(DuplicateShellRepairTest, APairWhoseElementWasRemovedIsSkipped)
{
    // Two more faces repeat the corner triangle: pairs (302's, corner) and
    // (303's, corner).  The first pair's swap deletes the corner triangle,
    // so the second pair is not worked on; what stays is 302's and 303's
    // triangles, still a duplicate pair.
    ASSERT_TRUE(build(squareWithDuplicateCorner(2)));
    const int corner = tria(0)->queryId();

    EXPECT_EQ(qorSurfaceMesherAdaptor::checkAndFixDuplicateShellElements(), 0);
    EXPECT_FALSE(exists(corner));
    EXPECT_TRUE(exists(tria(2)->queryId()));
    EXPECT_TRUE(exists(tria(3)->queryId()));
    const std::string log = channel1();
    EXPECT_EQ(occurrences(log, "  Found duplicate tris ID :  "), 2 + 1);
    EXPECT_EQ(occurrences(log, "  EDGE SWAPPING - SUCCESSFULLY FIXED DUPLICATE ELEMENTS \n"), 1);
    EXPECT_FALSE(has(log, "EDGE SWAPPING - FAILED"));
    EXPECT_TRUE(has(log, "  checkAndFixDuplicateShellElements FAILURE : 1 duplicate elements found remaining \n"));
}

TEST_F(DuplicateShellRepairTest, TheCornerRemovalAsksOnlyFacesItMayChange)
{
    struct Case {
        const char* name;
        bool patchRemeshed;
        int expected;
    };
    const Case cases[] = {
        {"square may change", false, 0},
        {"square is patch remeshed", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        ASSERT_TRUE(build(squareWithDuplicateCorner(1)));
        if (c.patchRemeshed)
            face(kSquare)->setMeshingMethod(9);
        const auto before = trianglesOf(face(kSquare));
        // The other face's triangle first: it is no corner triangle there.
        std::vector<IElement*> removed;
        EXPECT_EQ(qorSurfaceMesherAdaptor::removeDuplicateCornerTrianglesOfElements({tria(2), tria(0)}, removed),
                  c.expected);
        if (c.patchRemeshed) {
            EXPECT_TRUE(removed.empty());
            EXPECT_EQ(trianglesOf(face(kSquare)), before);
        } else {
            EXPECT_EQ(removed, (std::vector<IElement*>{trias[0], trias[1]}));
            EXPECT_NE(trianglesOf(face(kSquare)), before);
        }
    }
    restart();
    std::vector<IElement*> removed;
    EXPECT_EQ(qorSurfaceMesherAdaptor::removeDuplicateCornerTrianglesOfElements({}, removed), 0);
}

TEST_F(DuplicateShellRepairTest, BridgingElementEdgesAreSwappedOrSplit)
{
    struct Case {
        const char* name;
        std::vector<std::array<double, 2>> corners;
        bool innerNode;
        int method;
        int elementsAfter;
        std::vector<std::string> lines;
    };
    const std::string tag = " qorSurfaceMesherAdaptor::breakBridgingElementEdges : ";
    const std::vector<std::array<double, 2>> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Case cases[] = {
        // The diagonal's other triangle reaches a node inside the face, and
        // the other diagonal is no longer: the swap is taken.
        {"square with an inner node",
         square,
         true,
         0,
         4,
         {tag + "All 1 bridging element edges were fixed \n", tag + " 1 bridging element edges were fixed by swap \n"}},
        // Only boundary nodes, and the kite's other diagonal is far longer:
        // split at the middle.
        {"kite",
         {{0, 0}, {1, -0.2}, {3, 0}, {1, 0.2}},
         false,
         0,
         4,
         {tag + "All 1 bridging element edges were fixed \n", tag + " 1 bridging element edges were fixed by Midpoint\n"}},
        {"patch remeshed square", square, true, 9, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        Mesh m;
        m.model = qorhost::ReferenceGeometry::planarPolygon(c.corners, 1);
        const int f = m.model.faces().front().id;
        for (int k = 0; k < 4; ++k) {
            const auto& v = m.model.vertices()[static_cast<size_t>(k)];
            m.addNode(v.p, Mesh::On::Vertex, v.id, {f});
        }
        // The diagonal from node 1 to node 3 joins two boundary nodes.
        m.addTria(f, 0, 1, 3);
        if (c.innerNode) {
            const int inner = m.addNode({0.8, 0.8, 0.0}, Mesh::On::Face, f, {f});
            m.addTria(f, 3, 1, inner);
            m.addTria(f, 1, 2, inner);
            m.addTria(f, 2, 3, inner);
        } else {
            m.addTria(f, 3, 1, 2);
        }
        ASSERT_TRUE(build(m));
        face(f)->setMeshingMethod(c.method);
        MeshFaceIdSet faces{face(f)};

        EXPECT_EQ(qorSurfaceMesherAdaptor::breakBridgingElementEdges(faces), 0);
        EXPECT_EQ(face(f)->queryNumElements(), c.elementsAfter);
        EXPECT_EQ(edgeBetween(1, 3) == nullptr, c.method != 9);
        const std::string log = channel1();
        for (const std::string& line : c.lines)
            EXPECT_TRUE(has(log, line)) << line;
        if (c.lines.empty()) {
            EXPECT_FALSE(has(log, tag)) << log;
        }
    }
}
