// Collapse of element edges for mesh seaming: which element edges may
// merge, which end node goes, the neighbour pre-check, tiny free triangles
// and the rebuilt elements.
#include <string>
#include <vector>

#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "ShellMeshTestBase.h"
#include "qorSurfaceMesherAdaptorCollapse.h"

namespace {

using qorSurfaceMesherAdaptor::collapseElementEdges;
using qorSurfaceMesherAdaptor::isElementEdgeCollapsible;

const std::vector<std::array<double, 2>> kUnitSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// The unit square's corners 0..3, P (4) on the bottom side, Q (5) on the
// right side, a face node C (6) near corner 0.
const std::vector<std::array<double, 2>> kSquarePoints = {{0, 0}, {1, 0}, {1, 1}, {0, 1},
                                                          {0.5, 0}, {1, 0.5}, {0.1, 0.1}};
enum { V0, V1, V2, V3, P, Q, C };

int countOfKind(IMeshFace* face, int neutralType)
{
    std::vector<IElement*> elements;
    face->getElementVector(elements);
    int n = 0;
    for (IElement* e : elements)
        n += e->queryNeutralType() == neutralType ? 1 : 0;
    return n;
}

}  // namespace

class ElementEdgeCollapseTest : public ShellMeshTestBase {
protected:
    void SetUp() override
    {
        ShellMeshTestBase::SetUp();
        setFaceSize(1.0);
    }
    void TearDown() override
    {
        ShellMeshTestBase::TearDown();
        CFemFactory::deleteInstance();
    }
    void setFaceSize(double size)
    {
        host.meshFace.on_queryElementSize = [size](int, double* out) {
            *out = size;
            return 0;
        };
    }
    int edgeId(int a, int b)
    {
        IElementEdge* e = edgeBetween(a, b);
        EXPECT_NE(e, nullptr) << a << "-" << b;
        return e != nullptr ? e->queryId() : 0;
    }
    // The element holding both nodes (first found).
    IElement* elementWith(int a, int b)
    {
        for (IElement* e : node(a)->queryElementVector()) {
            std::vector<INode*> keys = e->queryKeyNodeVector();
            if (std::find(keys.begin(), keys.end(), node(b)) != keys.end())
                return e;
        }
        return nullptr;
    }
    // Fan of four triangles around C.
    void buildFan() { ASSERT_TRUE(buildShellMesh(kUnitSquare, kSquarePoints, fanTriangles(), {})); }
    static std::vector<std::array<int, 3>> fanTriangles() { return {{V0, V1, C}, {V1, V2, C}, {V2, V3, C}, {V3, V0, C}}; }
    struct Outcome {
        int result = -1;
        int refused = 0;
        int rebuilt = -1;
    };
    Outcome collapse(int elementId, int first, int second, int mode)
    {
        Outcome o;
        o.result = collapseElementEdges(elementId, first, second, mode, false, false, &o.refused, &o.rebuilt);
        return o;
    }
};

TEST_F(ElementEdgeCollapseTest, GeometryOfTheEndNodesDecides)
{
    // Triangles (P, V1, Q), (P, Q, V2), (V0, P, V2), (V0, V2, V3).
    const std::vector<std::array<int, 3>> trias = {{P, V1, Q}, {P, Q, V2}, {V0, P, V2}, {V0, V2, V3}};
    struct Case {
        int a, b;
        bool patchMode;
        bool collapsible;
        const char* why;
    };
    const Case cases[] = {
        {P, Q, false, true, "nodes on two edges of one face"},
        {P, Q, true, false, "two edges in patch mode"},
        {V0, V2, false, true, "two vertices of one face without a joining edge"},
        {V0, V2, true, false, "vertices without a joining edge in patch mode"},
        {P, V2, false, false, "the vertex does not bound the node's edge"},
        {P, V1, false, false, "along a mesh edge (edge node to its end vertex)"},
        {V2, V3, false, false, "along a mesh edge (two vertices)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        restart();
        setFaceSize(1.0);
        ASSERT_TRUE(buildShellMesh(kUnitSquare, kSquarePoints, trias, {}));
        qorRunState::setPostProcessHostPatchMode(c.patchMode ? 1 : 0);
        EXPECT_EQ(isElementEdgeCollapsible(edgeBetween(c.a, c.b)), c.collapsible);
        if (!c.collapsible) {
            IElement* element = elementWith(c.a, c.b);
            ASSERT_NE(element, nullptr);
            EXPECT_EQ(collapse(element->queryId(), edgeId(c.a, c.b), 0, 0).result, 1);
            EXPECT_EQ(meshFace()->queryNumElements(), 4);
        }
    }
    // A frozen face gives nothing to collapse.
    restart();
    setFaceSize(1.0);
    ASSERT_TRUE(buildShellMesh(kUnitSquare, kSquarePoints, trias, {}));
    meshFace()->isFrozen();
    meshFace()->treatAsFrozen();
    EXPECT_FALSE(isElementEdgeCollapsible(edgeBetween(P, Q)));
}

TEST_F(ElementEdgeCollapseTest, NodesOfTwoFacesAreNeverMerged)
{
    // Two separate unit squares; a triangle of the first face reaches a
    // face node of the second.
    Mesh m;
    m.model = qorhost::ReferenceGeometry::separateUnitSquares(2, 1);
    const int first = m.model.faces()[0].id, second = m.model.faces()[1].id;
    const int a = m.addNode({0.5, 0.5, 0}, Mesh::On::Face, first, {first});
    const int b = m.addNode({0.6, 0.5, 0}, Mesh::On::Face, first, {first});
    const int c = m.addNode({2.5, 0.5, 0}, Mesh::On::Face, second, {second});
    m.addTria(first, a, b, c);
    ASSERT_TRUE(build(m));
    EXPECT_TRUE(isElementEdgeCollapsible(edgeBetween(a, b)));
    EXPECT_FALSE(isElementEdgeCollapsible(edgeBetween(b, c)));
    EXPECT_FALSE(isElementEdgeCollapsible(edgeBetween(a, c)));
    Outcome o = collapse(tria(0)->queryId(), edgeBetween(b, c)->queryId(), edgeBetween(a, c)->queryId(), 0);
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.rebuilt, 0);
    EXPECT_NE(CFeWorkSpace::getInstance()->findElement(tria(0)->queryId()), nullptr);
}

TEST_F(ElementEdgeCollapseTest, FaceNodeMergesIntoTheCornerAndNeighboursAreRebuilt)
{
    // The same edge given twice is collapsed once.
    for (const bool twice : {false, true}) {
    SCOPED_TRACE(twice);
    restart();
    setFaceSize(1.0);
    buildFan();
    const int cId = node(C)->queryId();
    const int edge = edgeId(V0, C);
    const Outcome o = collapse(tria(0)->queryId(), edge, twice ? edge : 0, 0);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.refused, 0);
    // (V1, V2, C) and (V2, V3, C) are rebuilt on V0; (V3, V0, C) degenerates.
    EXPECT_EQ(o.rebuilt, 2);
    EXPECT_EQ(meshFace()->queryNumElements(), 2);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(cId), nullptr);
    EXPECT_NE(meshFace()->queryMeshFaceStatus() & 32u, 0u);
    EXPECT_EQ(node(V0)->queryNumElements(), 2);
    }
}

TEST_F(ElementEdgeCollapseTest, VirtualVertexOnTheRemovedNodeGoesWithIt)
{
    buildFan();
    const int cId = node(C)->queryId();
    IMeshVertex* vertex = factory().createMeshVirtualVertex(node(C));
    ASSERT_NE(vertex, nullptr);
    ASSERT_EQ(CFeWorkSpace::getInstance()->findMeshVertex(-cId), vertex);
    EXPECT_EQ(collapse(tria(0)->queryId(), edgeId(V0, C), 0, 0).result, 0);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findMeshVertex(-cId), nullptr);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(cId), nullptr);
}

TEST_F(ElementEdgeCollapseTest, EdgeLongerThanTheFaceSizeStays)
{
    setFaceSize(0.1);
    buildFan();
    const Outcome o = collapse(tria(0)->queryId(), edgeId(V0, C), 0, 0);
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.rebuilt, 0);
    EXPECT_EQ(meshFace()->queryNumElements(), 4);
}

TEST_F(ElementEdgeCollapseTest, PreCheckRefusesOverLongNeighbours)
{
    // Side limit 1.25 * 0.5: the rebuilt (V1, V2, V0) has the diagonal 1.41.
    struct Case {
        int mode;
        int result, refused, elements;
    };
    const Case cases[] = {{0, 0, 0, 2}, {1, 0, 1, 4}, {2, 0, 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        restart();
        setFaceSize(1.0);
        host.meshOptions.on_queryUseMaxElementSize = [] { return 1; };
        host.meshOptions.on_queryMaxElementSize = [] { return 0.5; };
        buildFan();
        const Outcome o = collapse(tria(0)->queryId(), edgeId(V0, C), 0, c.mode);
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(o.refused, c.refused);
        EXPECT_EQ(meshFace()->queryNumElements(), c.elements);
    }
}

TEST_F(ElementEdgeCollapseTest, ModeTwoToleratesSmallAndPoorNeighboursButNotLongOnes)
{
    // Quadrilaterals over x = 0, 1, 1.05 and y = 0, 1, 2 (node (i, j) is
    // 3 j + i).  Merging the inner node (1, 1) into (1, 0) turns the thin
    // lower right cell into a triangle below a twentieth of the current
    // cell's area and the thin upper right cell into a poor quadrilateral
    // with a side of length 2.  Mode 2 limits quadrilateral sides to 1.5 S.
    struct Case {
        int mode;
        double faceSize;
        int refused;
        bool collapsed;
    };
    const Case cases[] = {{0, 2.0, 0, true}, {1, 2.0, 1, false}, {2, 2.0, 0, true}, {2, 1.0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " size " << c.faceSize);
        restart();
        setFaceSize(c.faceSize);
        std::vector<std::array<double, 2>> points;
        for (int j = 0; j < 3; ++j)
            for (double x : {0.0, 1.0, 1.05})
                points.push_back({x, double(j)});
        ASSERT_TRUE(buildShellMesh({{0, 0}, {1.05, 0}, {1.05, 2}, {0, 2}}, points, {},
                                   {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}}));
        const int inner = node(4)->queryId();
        const Outcome o = collapse(quads[0]->queryId(), edgeId(1, 4), 0, c.mode);
        EXPECT_EQ(o.result, 0);
        EXPECT_EQ(o.refused, c.refused);
        EXPECT_EQ(o.rebuilt, c.collapsed ? 3 : 0);
        EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(inner) == nullptr, c.collapsed);
        EXPECT_EQ(countOfKind(meshFace(), 1), c.collapsed ? 2 : 0);
    }
}

TEST_F(ElementEdgeCollapseTest, QuadraticElementIsLeftAlone)
{
    buildFan();
    tria(0)->setRawOrder(2);
    const Outcome o = collapse(tria(0)->queryId(), edgeId(V0, C), 0, 0);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.rebuilt, 0);
    EXPECT_EQ(meshFace()->queryNumElements(), 4);
}

TEST_F(ElementEdgeCollapseTest, MissingElementOrEdges)
{
    buildFan();
    EXPECT_EQ(collapse(987654, edgeId(V0, C), 0, 0).result, 1);
    EXPECT_EQ(collapse(tria(0)->queryId(), 0, 0, 0).result, 1);
    EXPECT_EQ(collapse(tria(0)->queryId(), 987654, -3, 0).result, 1);
    EXPECT_EQ(meshFace()->queryNumElements(), 4);
}

TEST_F(ElementEdgeCollapseTest, TinyTriangleOnFreeEdgesIsDeleted)
{
    // Nodes 4 and 5 on the bottom side, 6 on the right side: area 0.0025,
    // below S^2 / 100 = 0.01; a second triangle over 4-6 keeps that edge
    // inside the face.  With node 5 moved onto corner 1 the triangle
    // has a vertex node and is not deleted; its two edge nodes on free
    // edges refuse the collapse.
    struct Case {
        std::array<double, 2> fifth;
        int result, elementsAfter;
    };
    for (const Case& c : {Case{{0.9, 0}, 0, 1}, Case{{1, 0}, 1, 2}}) {
        restart();
        setFaceSize(1.0);
        const std::vector<std::array<double, 2>> points = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.8, 0}, c.fifth, {1, 0.05},
                                                           {0.8, 0.3}};
        ASSERT_TRUE(buildShellMesh(kUnitSquare, points, {{4, 5, 6}, {4, 6, 7}}, {}));
        const Outcome o = collapse(tria(0)->queryId(), edgeId(4, 6), 0, 0);
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(o.rebuilt, 0);
        EXPECT_EQ(meshFace()->queryNumElements(), c.elementsAfter);
    }
}

TEST_F(ElementEdgeCollapseTest, QuadWithTwoShortOppositeEdgesCollapsesTwice)
{
    // A 3 x 3 grid with a thin middle column (x = 0, 1, 1.1, 2.1).
    std::vector<std::array<double, 2>> points;
    const double xs[4] = {0, 1, 1.1, 2.1};
    for (int j = 0; j < 4; ++j)
        for (double x : xs)
            points.push_back({x, double(j)});
    const auto at = [](int i, int j) { return 4 * j + i; };
    std::vector<std::array<int, 4>> cells;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            cells.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
    ASSERT_TRUE(buildShellMesh({{0, 0}, {2.1, 0}, {2.1, 3}, {0, 3}}, points, {}, cells));
    const int middleId = quads[4]->queryId();
    const Outcome o = collapse(middleId, edgeId(at(1, 1), at(2, 1)), edgeId(at(2, 2), at(1, 2)), 0);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.rebuilt, 6);
    EXPECT_EQ(meshFace()->queryNumElements(), 8);
    EXPECT_EQ(countOfKind(meshFace(), 1), 2);
    EXPECT_EQ(countOfKind(meshFace(), 2), 6);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findElement(middleId), nullptr);
}
