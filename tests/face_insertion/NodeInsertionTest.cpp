// Node insertion into a face's triangle mesh: a loaded unit square (its
// facet map gives the working plane) meshed as a fan of four triangles
// around a face node at its centre, and a node put where the mesh is
// closest to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "CFemFactory.h"
#include "CUtilMeshFace.h"
#include "CaeUtils_Tesselation.h"
#include "IElement.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISpaceStrategy.h"
#include "ITriangleMap.h"
#include "LoadedFaceTestBase.h"
#include "ReportCaptureTestBase.h"
#include "SpaceStrategyAdapter.h"

using qorhost::ReferenceGeometry;

namespace {

// The working plane of the face as its flattening gives it: the (u,v) of
// the loaded facet map.
class FacetPlaneStrategy : public qorhost::SpaceStrategyAdapter {
public:
    explicit FacetPlaneStrategy(ITriangleMap* map) : m_pzMap(map) {}
    int mapToPlane(double x, double y, double z, double* u, double* v) override
    {
        double uv[2] = {0.0, 0.0};
        m_pzMap->Interpolate3d(x, y, z, 0, uv);
        *u = uv[0];
        *v = uv[1];
        return 0;
    }

private:
    ITriangleMap* m_pzMap;
};

class NodeInsertion : public ReportCaptureTest<LoadedFaceTestBase> {
protected:
    // The unit square loaded, element type triangle, with the facet-plane
    // strategy unless told otherwise; no mesh yet.
    void prepare(bool withStrategy = true)
    {
        face = loadedFace(ReferenceGeometry::unitSquare());
        ASSERT_NE(face, nullptr);
        ASSERT_EQ(face->ensureOuterLoops(), 0);
        face->setElementType(3);
        if (withStrategy)
            face->setSpaceStrategy(new FacetPlaneStrategy(face->getLoadedTriangleMap()));
    }

    // The fan: corners 0..3 on the square's vertices, the centre a face
    // node; triangle k = (corner k, corner k+1, centre).
    void mesh()
    {
        for (size_t k = 0; k < 4; ++k) {
            const auto& vertex = model.vertices()[k];
            const double p[3] = {vertex.p[0], vertex.p[1], vertex.p[2]};
            corners[k] = factory().getMeshVertex(vertex.id)->createNode(p);
            ASSERT_NE(corners[k], nullptr);
        }
        const double c[3] = {0.5, 0.5, 0.0};
        centre = face->createNodeAtPoint(c);
        ASSERT_NE(centre, nullptr);
        for (int k = 0; k < 4; ++k) {
            INode* const t[3] = {corners[k], corners[(k + 1) % 4], centre};
            ASSERT_NE(face->addTria(t, false), nullptr);
        }
    }

    static INode* looseNode(double x, double y, double z)
    {
        const double p[3] = {x, y, z};
        return CFemFactory::getInstance()->createNodeAtPoint(p);
    }

    std::vector<IElement*> elements()
    {
        std::vector<IElement*> out;
        face->getElementVector(out);
        return out;
    }
    std::vector<INode*> faceNodes()
    {
        std::vector<INode*> out(static_cast<size_t>(face->queryNumNodes()), nullptr);
        out.resize(static_cast<size_t>(face->getNodes(out.data())));
        return out;
    }
    bool onFace(INode* node)
    {
        const std::vector<INode*> list = faceNodes();
        return std::find(list.begin(), list.end(), node) != list.end();
    }
    static std::set<INode*> cornerSet(IElement* element)
    {
        const std::vector<INode*> keys = element->queryKeyNodeVector();
        return {keys.begin(), keys.end()};
    }
    // The (u,v) the strategy gives a point.
    std::array<double, 2> planeOf(double x, double y, double z)
    {
        std::array<double, 2> uv{0.0, 0.0};
        face->getSpaceStrategy()->mapToPlane(x, y, z, &uv[0], &uv[1]);
        return uv;
    }

    AMeshSurface* face = nullptr;
    INode* corners[4] = {};
    INode* centre = nullptr;
};

// Where the node lands decides what the mesh becomes; the node keeps its
// coordinates and takes the (u,v) of the closest mesh point.
TEST_F(NodeInsertion, InsideOnAnEdgeAndOnAMeshNode)
{
    const struct Case {
        const char* name;
        std::array<double, 3> p;
        std::array<double, 3> closest;
        const char* line;
        size_t elements;  // afterwards
        size_t around;    // elements that use the node
    } cases[] = {
        {"inside a triangle, above the plane", {0.5, 0.2, 0.3}, {0.5, 0.2, 0.0}, "Falls inside triangle\n", 6, 3},
        {"on an element edge inside the face", {0.25, 0.25, 0.0}, {0.25, 0.25, 0.0}, "Falls on edge\n", 6, 4},
        {"within the tolerance of the centre node", {0.5 + 1e-9, 0.5, 0.0}, {0.5 + 1e-9, 0.5, 0.0},
         "Falls on vertex\n", 4, 4},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first)
            restart();
        first = false;
        prepare();
        mesh();
        const size_t nodesBefore = faceNodes().size();
        INode* node = looseNode(c.p[0], c.p[1], c.p[2]);
        ASSERT_NE(node, nullptr);

        ASSERT_EQ(CUtilMeshFace::insertNodeIntoTriangleMesh(face, node, 1e-6), 0);

        EXPECT_EQ(elements().size(), c.elements);
        EXPECT_EQ(node->queryElementVector().size(), c.around);
        EXPECT_EQ(node->queryGeometry(), geometryOf(face));
        EXPECT_TRUE(onFace(node));
        const std::array<double, 3> p = node->queryCoordinates();
        EXPECT_EQ(p, c.p);
        double uv[2] = {0.0, 0.0};
        ASSERT_TRUE(uvOf(node, face, uv));
        const std::array<double, 2> expected = planeOf(c.closest[0], c.closest[1], c.closest[2]);
        EXPECT_NEAR(uv[0], expected[0], 1e-12);
        EXPECT_NEAR(uv[1], expected[1], 1e-12);
        EXPECT_NE(channel1().find(c.line), std::string::npos);
        // No element is left degenerate or over a node that went.
        for (IElement* element : elements())
            EXPECT_EQ(cornerSet(element).size(), 3u);
        if (c.elements == 4) {
            // The centre node was replaced everywhere and removed.
            EXPECT_EQ(faceNodes().size(), nodesBefore);
            EXPECT_FALSE(onFace(centre));
            for (IElement* element : elements())
                EXPECT_TRUE(cornerSet(element).count(node));
        } else {
            EXPECT_EQ(faceNodes().size(), nodesBefore + 1);
        }
    }
}

// The split triangle is the one that holds the node, even when the face's
// element list has a non-triangle ahead of it.
TEST_F(NodeInsertion, TheTriangleFoundIsTheOneSplitWhenAQuadComesFirst)
{
    prepare();
    // A quadrilateral off to the side, listed before the fan.
    INode* q[4] = {};
    const double quad[4][3] = {{3, 0, 0}, {4, 0, 0}, {4, 1, 0}, {3, 1, 0}};
    for (int k = 0; k < 4; ++k)
        q[k] = face->createNodeAtPoint(quad[k]);
    IElement* first = face->addQuad(q, false);
    ASSERT_NE(first, nullptr);
    mesh();
    // Inside the second triangle of the fan: (corner 1, corner 2, centre).
    const std::set<INode*> target{corners[1], corners[2], centre};
    INode* node = looseNode(0.8, 0.5, 0.0);

    ASSERT_EQ(CUtilMeshFace::insertNodeIntoTriangleMesh(face, node, 1e-6), 0);

    const std::vector<IElement*> after = elements();
    EXPECT_EQ(after.size(), 7u);
    EXPECT_NE(std::find(after.begin(), after.end(), first), after.end());
    for (IElement* element : node->queryElementVector()) {
        std::set<INode*> others = cornerSet(element);
        others.erase(node);
        EXPECT_TRUE(std::includes(target.begin(), target.end(), others.begin(), others.end()));
    }
    for (IElement* element : after)
        EXPECT_NE(cornerSet(element), target);
}

// A node whose closest mesh point lies on the face's boundary is outside the
// face in the working plane: meshing state 8, the node stays off the face
// and the mesh is untouched.
TEST_F(NodeInsertion, ANodeBeyondTheBoundaryAnswersEight)
{
    prepare();
    mesh();
    const size_t nodesBefore = faceNodes().size();
    INode* node = looseNode(2.0, 0.5, 0.0);

    EXPECT_EQ(CUtilMeshFace::insertNodeIntoTriangleMesh(face, node, 1e-6), 8);

    EXPECT_EQ(face->queryMeshState(), 8);
    EXPECT_EQ(node->queryGeometry(), nullptr);
    EXPECT_EQ(faceNodes().size(), nodesBefore);
    EXPECT_EQ(elements().size(), 4u);
    double uv[2];
    EXPECT_FALSE(uvOf(node, face, uv));
}

// A face meshed with quadrilaterals is refused before anything changes.
TEST_F(NodeInsertion, AQuadFaceIsRefused)
{
    prepare();
    mesh();
    face->setElementType(4);
    INode* node = looseNode(0.5, 0.2, 0.0);

    EXPECT_EQ(CUtilMeshFace::insertNodeIntoTriangleMesh(face, node, 1e-6), 1);

    EXPECT_EQ(elements().size(), 4u);
    EXPECT_EQ(node->queryGeometry(), nullptr);
    EXPECT_FALSE(onFace(node));
}

// Without triangles the node is projected onto the facets for its (u,v) and
// stays a free node of the face.
TEST_F(NodeInsertion, AFaceWithoutTrianglesTakesTheNodeAsAFreeNode)
{
    prepare();
    INode* node = looseNode(0.3, 0.6, 0.5);

    ASSERT_EQ(CUtilMeshFace::insertNodeIntoTriangleMesh(face, node, 1e-6), 0);

    EXPECT_TRUE(onFace(node));
    EXPECT_TRUE(node->queryElementVector().empty());
    double uv[2] = {0.0, 0.0};
    ASSERT_TRUE(uvOf(node, face, uv));
    const std::array<double, 2> expected = planeOf(0.3, 0.6, 0.0);
    EXPECT_NEAR(uv[0], expected[0], 1e-9);
    EXPECT_NEAR(uv[1], expected[1], 1e-9);
    EXPECT_EQ(node->queryCoordinates()[2], 0.5);
}

// Without a space strategy no (u,v) is computed, and the node still goes in.
TEST_F(NodeInsertion, WithoutAStrategyTheNodeGetsNoParameters)
{
    prepare(false);
    mesh();
    INode* node = looseNode(0.5, 0.2, 0.0);

    ASSERT_EQ(CUtilMeshFace::insertNodeIntoTriangleMesh(face, node, 1e-6), 0);

    EXPECT_EQ(elements().size(), 6u);
    double uv[2];
    EXPECT_FALSE(uvOf(node, face, uv));
}

// The tessellation holds the three-cornered elements in list order, each
// node once, at the nodes' coordinates.
TEST_F(NodeInsertion, TheFaceTessellationListsTheTrianglesOverSharedPoints)
{
    prepare();
    EXPECT_EQ(CUtilMeshFace::buildFaceTessellation(face).GetNumTriangles(), 0);
    INode* q[4] = {};
    const double quad[4][3] = {{3, 0, 0}, {4, 0, 0}, {4, 1, 0}, {3, 1, 0}};
    for (int k = 0; k < 4; ++k)
        q[k] = face->createNodeAtPoint(quad[k]);
    ASSERT_NE(face->addQuad(q, false), nullptr);
    mesh();

    const TYX::CaeUtils::Tesselation t = CUtilMeshFace::buildFaceTessellation(face);

    ASSERT_EQ(t.GetNumTriangles(), 4);
    ASSERT_EQ(t.GetNumNodes(), 5);
    const std::vector<int> expected{0, 1, 2, 1, 3, 2, 3, 4, 2, 4, 0, 2};
    EXPECT_EQ(t.GetTriangles(), expected);
    EXPECT_EQ(t.GetCoordinates()[3 * 2 + 0], 0.5);
    EXPECT_EQ(t.GetCoordinates()[3 * 2 + 1], 0.5);
}

}  // namespace

namespace {

// A frozen face is refused when the host's elements of it are second order,
// and taken when they are linear.
TEST_F(NodeInsertion, AFrozenFaceOfSecondOrderElementsIsRefused)
{
    for (const int order : {2, 1}) {
        SCOPED_TRACE(order);
        if (order == 1)
            restart();
        prepare();
        mesh();
        host.meshFace.on_queryNumFrozenElements = [](int) { return 1; };
        host.meshFace.on_getFrozenElements = [order](int, int* ids, int* counts, int* nodes, int* out) {
            ids[0] = 900;
            counts[0] = 3;
            for (int k = 0; k < 8; ++k)
                nodes[k] = k;
            *out = order;
            return 1;
        };
        // A frozen facet mesh makes the face frozen.
        face->setMeshState(9);
        ASSERT_TRUE(face->isFrozen());
        INode* node = looseNode(0.5, 0.2, 0.0);

        EXPECT_EQ(CUtilMeshFace::insertNodeIntoTriangleMesh(face, node, 1e-6), order == 2 ? 1 : 0);

        EXPECT_EQ(elements().size(), order == 2 ? 4u : 6u);
    }
}

}  // namespace
