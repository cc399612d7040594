// Second-order shells of meshed faces, mid-node release over a list of faces
// and the projection of a face's own corner nodes along one direction.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

#include "AElement.h"
#include "CFemFactory.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "ReportCaptureTestBase.h"
#include "TriangleMapDoubles.h"

using qorhost::ReferenceGeometry;

namespace {

// Facets of the plane z = height: a ray from a point meets it along the
// direction or against it unless the direction lies in a plane z = const.
struct PlaneMap : EmptyTriangleMap {
    explicit PlaneMap(double z) : height(z) {}
    void SetTargetSize(double) override {}
    int ProjectPointsDirectional(int count, const double* points, const double* directions, double* projected,
                                 double*) override
    {
        ++calls;
        for (int k = 0; k < count; ++k) {
            const double* p = points + 3 * k;
            const double* d = directions + 3 * k;
            if (d[2] == 0.0)
                return 1;
            const double t = (height - p[2]) / d[2];
            for (int i = 0; i < 3; ++i)
                projected[3 * k + i] = p[i] + t * d[i];
        }
        return 0;
    }
    double height;
    int calls = 0;
};

class SecondOrder : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        host.meshFace.on_queryElementType = [](int) { return 3; };
        host.meshFace.on_queryElementOrder = [this](int id) {
            const auto found = orders.find(id);
            return found == orders.end() ? 2 : found->second;
        };
    }

    // Three rectangles in different planes around the line (0,0,0) (2,0,0).
    static ReferenceGeometry fan() { return ReferenceGeometry::threeFacesOnOneLine(); }

    // The faces of the fan with the given element orders, in model order.
    void useFaces(std::vector<int> faceOrders)
    {
        orders.clear();
        use(fan());
        for (size_t k = 0; k < model.faces().size(); ++k) {
            orders[model.faces()[k].id] = k < faceOrders.size() ? faceOrders[k] : 2;
            faces.push_back(factory().getMeshSurface(model.faces()[k].id, 0, 0));
            ASSERT_NE(faces.back(), nullptr);
        }
    }

    INode* node(IMeshFace* face, double x, double y, double z)
    {
        const double p[3] = {x, y, z};
        INode* n = CFemFactory::getInstance()->createNodeAtPoint(p);
        n->setGeometry(dynamic_cast<IMeshGeometry*>(face));
        return n;
    }
    IElement* element(IMeshFace* face, std::vector<INode*> corners)
    {
        IElement* e = corners.size() == 3 ? face->addTria(corners.data(), false) : face->addQuad(corners.data(), false);
        EXPECT_NE(e, nullptr);
        return e;
    }
    // Puts a mid-node on the element edge between a and b.
    INode* midNode(IMeshFace* face, INode* a, INode* b)
    {
        const auto p = a->queryCoordinates(), q = b->queryCoordinates();
        INode* m = node(face, 0.5 * (p[0] + q[0]), 0.5 * (p[1] + q[1]), 0.5 * (p[2] + q[2]));
        IElementEdge* edge = getElementEdgeBetweenNodes(a, b);
        EXPECT_NE(edge, nullptr);
        edge->setMidNode(m);
        return m;
    }
    // A triangle on the face with a mid-node on its side from the first to
    // the second corner.
    IElementEdge* triangleWithMidNode(IMeshFace* face, double x0)
    {
        INode* a = node(face, x0, 0.5, 0);
        INode* b = node(face, x0 + 0.2, 0.5, 0);
        INode* c = node(face, x0, 0.7, 0);
        element(face, {a, b, c});
        midNode(face, a, b);
        return getElementEdgeBetweenNodes(a, b);
    }
    static std::vector<INode*> nodesOf(const IElement* e)
    {
        std::vector<INode*> out(static_cast<size_t>(e->queryNumNodes()), nullptr);
        e->queryNodes(out.data());
        return out;
    }

    std::map<int, int> orders;
    std::vector<IMeshFace*> faces;
};

TEST_F(SecondOrder, ATriangleWithThreeMidNodesBecomesCornerMidCornerMidCornerMid)
{
    useFaces({2});
    IMeshFace* face = faces[0];
    INode* c0 = node(face, 0.5, 0.5, 0);
    INode* c1 = node(face, 1.5, 0.5, 0);
    INode* c2 = node(face, 1.0, 1.5, 0);
    IElement* tri = element(face, {c0, c1, c2});
    INode* m12 = midNode(face, c1, c2);
    INode* m01 = midNode(face, c0, c1);
    INode* m20 = midNode(face, c2, c0);
    // A quadrilateral with three of its four mid-nodes stays first order.
    INode* q[4] = {node(face, 0.2, 2.0, 0), node(face, 0.6, 2.0, 0), node(face, 0.6, 2.4, 0), node(face, 0.2, 2.4, 0)};
    IElement* quad = element(face, {q[0], q[1], q[2], q[3]});
    midNode(face, q[0], q[1]);
    midNode(face, q[1], q[2]);
    midNode(face, q[2], q[3]);

    IMeshFace* list[1] = {face};
    CUtilMeshFace::raiseShellsToSecondOrder(1, list);

    EXPECT_EQ(nodesOf(tri), (std::vector<INode*>{c0, m01, c1, m12, c2, m20}));
    EXPECT_EQ(tri->queryOrder(), 2);
    EXPECT_EQ(nodesOf(quad), (std::vector<INode*>{q[0], q[1], q[2], q[3]}));
    EXPECT_EQ(quad->queryOrder(), 1);
}

TEST_F(SecondOrder, FirstOrderFacesAreSkippedAndLaterFacesStillRaised)
{
    useFaces({1, 2, 2});
    std::vector<IElement*> triangles;
    for (IMeshFace* face : faces) {
        INode* a = node(face, 0.5, 0.5, 0);
        INode* b = node(face, 0.7, 0.5, 0);
        INode* c = node(face, 0.5, 0.7, 0);
        triangles.push_back(element(face, {a, b, c}));
        midNode(face, a, b);
        midNode(face, b, c);
        midNode(face, c, a);
    }
    IMeshFace* list[3] = {faces[0], faces[1], faces[2]};
    CUtilMeshFace::raiseShellsToSecondOrder(3, list);
    EXPECT_EQ(triangles[0]->queryNumNodes(), 3);
    EXPECT_EQ(triangles[1]->queryNumNodes(), 6);
    EXPECT_EQ(triangles[2]->queryNumNodes(), 6);
}

TEST_F(SecondOrder, ReleaseStopsAtTheFirstFirstOrderFace)
{
    // Orders of the three faces and which of their mid-nodes are released.
    const struct {
        std::vector<int> orders;
        std::vector<bool> released;
    } cases[] = {
        {{2, 1, 2}, {true, false, false}},
        {{1, 2, 2}, {false, false, false}},
        {{2, 2, 2}, {true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.orders[0] << c.orders[1] << c.orders[2]);
        restart();
        faces.clear();
        useFaces(c.orders);
        std::vector<IElementEdge*> edges;
        for (size_t k = 0; k < faces.size(); ++k)
            edges.push_back(triangleWithMidNode(faces[k], 0.2 + 0.5 * static_cast<double>(k)));
        IMeshFace* list[3] = {faces[0], faces[1], faces[2]};
        CUtilMeshFace::releaseMidNodes(3, list);
        for (size_t k = 0; k < edges.size(); ++k)
            EXPECT_EQ(edges[k]->queryMidNode() == nullptr, c.released[k]) << "face " << k;
    }
}

class DirectionalProjection : public SecondOrder {
protected:
    // Face 0 with two own interior nodes at z = 0, a node on a bounding edge
    // and a facet plane at z = 2.
    void prepare()
    {
        useFaces({1});
        face = faces[0];
        inner[0] = face->createNode(0.5, 0.5, 0.0);
        inner[1] = face->createNode(1.0, 2.0, 0.0);
        std::vector<IMeshEdge*> edges;
        face->getEdgeVector(edges);
        const double p[3] = {1.0, 0.0, 0.0};
        onEdge = edges[0]->createNodeOnEdge(p);
        map = new PlaneMap(2.0);
        face->setLoadedTriangleMap(map);
    }
    static std::array<double, 3> at(const INode* n) { return n->queryCoordinates(); }

    IMeshFace* face = nullptr;
    INode* inner[2] = {};
    INode* onEdge = nullptr;
    PlaneMap* map = nullptr;
};

TEST_F(DirectionalProjection, OwnCornerNodesMoveAlongTheDirectionAndBoundaryNodesStay)
{
    prepare();
    const double down[3] = {0.0, 0.0, -1.0};  // the facets are met against it
    EXPECT_EQ(CUtilMeshFace::projectNodesAlongDirection(face, down), 0);
    EXPECT_EQ(at(inner[0]), (std::array<double, 3>{0.5, 0.5, 2.0}));
    EXPECT_EQ(at(inner[1]), (std::array<double, 3>{1.0, 2.0, 2.0}));
    ASSERT_NE(onEdge, nullptr);
    EXPECT_EQ(at(onEdge), (std::array<double, 3>{1.0, 0.0, 0.0}));
}

TEST_F(DirectionalProjection, NothingMovesWithoutDirectionOrWhenTheMapFails)
{
    prepare();
    EXPECT_EQ(CUtilMeshFace::projectNodesAlongDirection(face, nullptr), 0);
    EXPECT_EQ(map->calls, 0);
    const double sideways[3] = {1.0, 0.0, 0.0};  // the map answers a failure
    EXPECT_EQ(CUtilMeshFace::projectNodesAlongDirection(face, sideways), 0);
    EXPECT_EQ(map->calls, 1);
    EXPECT_EQ(at(inner[0]), (std::array<double, 3>{0.5, 0.5, 0.0}));
    EXPECT_EQ(at(inner[1]), (std::array<double, 3>{1.0, 2.0, 0.0}));
}

TEST_F(DirectionalProjection, AFaceWithoutMapOrOwnCornerNodesAnswersZero)
{
    useFaces({1});
    const double up[3] = {0.0, 0.0, 1.0};
    EXPECT_EQ(CUtilMeshFace::projectNodesAlongDirection(faces[0], up), 0);  // no map
    PlaneMap* empty = new PlaneMap(2.0);
    faces[1]->setLoadedTriangleMap(empty);
    EXPECT_EQ(CUtilMeshFace::projectNodesAlongDirection(faces[1], up), 0);  // no own node
    EXPECT_EQ(empty->calls, 0);
}

}  // namespace
