// Node displays of a mesh face (parameter plane and model space) and the
// mesh display of a node-loop family, as the reference host's display sees
// them.
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <string>
#include <vector>

#include "CFemFactory.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshNodeLoopFamily.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"
#include "qorDebugDisplay.h"
#include "MeshNodeLoopFamilyAdapter.h"

namespace {

// A family that answers the nodes and elements it is given.
struct FamilyDouble : qorhost::MeshNodeLoopFamilyAdapter {
    // The family only points to its nodes and elements and deletes none of them, so it can be
    // returned by value and copied freely. Tests fill or clear the two lists independently.
    explicit FamilyDouble(int id) : id(id) {}
    int queryId() const override { return id; }
    int queryNumNodes() override { return static_cast<int>(nodes.size()); }
    // The caller must provide room for queryNumNodes() pointers, as nothing here checks the size
    // of the array. getElements has the same rule with queryNumElements().
    int getNodes(INode** out) override
    {
        for (size_t i = 0; i < nodes.size(); ++i)
            out[i] = nodes[i];
        return static_cast<int>(nodes.size());
    }
    int queryNumElements() override { return static_cast<int>(elements.size()); }
    int getElements(IElement** out) override
    {
        for (size_t i = 0; i < elements.size(); ++i)
            out[i] = elements[i];
        return static_cast<int>(elements.size());
    }

    int id;
    std::vector<INode*> nodes;
    std::vector<IElement*> elements;
};

// The tests call a display function and look at what arrives at the host's debug support: its
// recorded drawings, its call counts, or the arguments seen by a handler that a test installs. The
// debug level is set in each test, since it decides whether anything is drawn.
class DisplaysTest : public MeshGeometryTestBase {
protected:
    qorhost::HostDebugSupport& debug() { return host.debug; }

    // The unit square's mesh face.
    IMeshFace* squareFace()
    {
        // Installs the model and so has to come before any node is made on the face.
        use(qorhost::ReferenceGeometry::unitSquare());
        IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        // A gtest ASSERT cannot be used in a function that returns a value, so a null face is
        // reported here and still handed back.
        EXPECT_NE(face, nullptr);
        return face;
    }

    // A node made on the face at (x, y, 0); its (u, v) is stored unless
    // withUv is false.
    static INode* faceNode(IMeshFace* face, double x, double y, bool withUv = true)
    {
        const double p[3] = {x, y, 0.0};
        INode* node = face->createNodeAtPoint(p);
        // The offsets keep plane positions apart from model coordinates: a node at (0.25, 0.5)
        // stores (100.25, 200.5), so a display that sends the wrong pair is noticed. A null node
        // is passed back untouched.
        if (node && withUv)
            node->setParametricLocation(dynamic_cast<IMeshGeometry*>(face), x + 100.0, y + 200.0);
        return node;
    }

    static INode* looseNode(double x, double y, double z)
    {
        const double p[3] = {x, y, z};
        // Made by the factory directly, so the node is not among those of any face.
        return CFemFactory::getInstance()->createNodeAtPoint(p);
    }

    // Two triangles over four nodes, in a family.
    FamilyDouble twoTriangles(int familyId)
    {
        // The triangles share the diagonal from node 0 to node 2. Two nodes lie at z = 0 and two
        // at z = 2, so that a lost or misplaced z shows in the coordinates.
        FamilyDouble family(familyId);
        family.nodes = {looseNode(0, 0, 0), looseNode(1, 0, 0), looseNode(1, 1, 2), looseNode(0, 1, 2)};
        INode* first[3] = {family.nodes[0], family.nodes[1], family.nodes[2]};
        INode* second[3] = {family.nodes[0], family.nodes[2], family.nodes[3]};
        family.elements = {CFemFactory::getInstance()->createTria(first),
                           CFemFactory::getInstance()->createTria(second)};
        return family;
    }

    // Keeps the order of the nodes, which the tests compare along with the ids.
    static std::vector<int> idsOf(const std::vector<INode*>& nodes)
    {
        std::vector<int> ids;
        for (INode* n : nodes)
            ids.push_back(n->queryId());
        return ids;
    }

    // Members rather than locals, because qorServices::set is given their address and they must
    // still exist after the test body has ended.
    TYX::CaeQor::MeshGeomSupportServices withoutDebug{};
    TYX::CaeQor::MeshGeomSupportServices withDebug{};
};

// The plane display sends two numbers per node, the stored (u, v), in the order in which the nodes
// were made.
TEST_F(DisplaysTest, FaceNodesInThePlaneCarryTheirStoredPositions)
{
    IMeshFace* face = squareFace();
    debug().debugLevel = 1;
    const std::vector<INode*> nodes = {faceNode(face, 0.25, 0.5), faceNode(face, 0.75, 0.5)};
    ASSERT_EQ(face->queryNumNodes(), 2);

    EXPECT_EQ(qorDebugShowFaceNodes2D(face), 0);
    ASSERT_EQ(debug().drawings.size(), 1u);
    const qorhost::HostDrawing& d = debug().drawings[0];
    EXPECT_EQ(d.operation, "displayNodes2D");
    EXPECT_EQ(d.kind, 1);
    // The plane display goes under the face's own host id, unlike the model-space displays, which
    // use the base face's.
    EXPECT_EQ(d.entityId, face->queryAppId());
    EXPECT_EQ(d.ids, idsOf(nodes));
    EXPECT_EQ(d.points, (std::vector<double>{100.25, 200.5, 100.75, 200.5}));
}

// One node without a position is enough to give up the whole display: the answer is 1, and the
// node that has a position is not drawn either.
TEST_F(DisplaysTest, AFaceNodeWithoutPlanePositionAnswersOneAndDrawsNothing)
{
    IMeshFace* face = squareFace();
    debug().debugLevel = 1;
    faceNode(face, 0.25, 0.5);
    faceNode(face, 0.75, 0.5, false);
    EXPECT_EQ(qorDebugShowFaceNodes2D(face), 1);
    EXPECT_TRUE(debug().drawings.empty());
}

TEST_F(DisplaysTest, FaceNodesInModelSpaceUnderTheBaseFace)
{
    IMeshFace* face = squareFace();
    debug().debugLevel = 2;
    const std::vector<INode*> nodes = {faceNode(face, 0.25, 0.5), faceNode(face, 0.75, 0.125, false)};
    // The checks sit inside the handler and would pass unnoticed if it never ran, hence the call
    // count at the end. The answer 42 is arbitrary and shows that the host's value is handed back.
    debug().on_displayNodes3D = [&](int kind, int id, int n, const int* ids, const double* xyz) {
        EXPECT_EQ(kind, 1);
        EXPECT_EQ(id, face->queryBaseFace()->queryAppId());
        EXPECT_EQ(std::vector<int>(ids, ids + n), idsOf(nodes));
        EXPECT_EQ(std::vector<double>(xyz, xyz + 3 * n), (std::vector<double>{0.25, 0.5, 0, 0.75, 0.125, 0}));
        return 42;
    };
    // A node without a plane position does not matter in model space.
    EXPECT_EQ(qorDebugShowFaceNodes3D(face), 42);
    EXPECT_EQ(debug().calls("displayNodes3D"), 1);
}

// The face's mesh in model space: a reset, then its nodes at their model
// coordinates and its elements in rows of eight, under the base face's host
// id with kind 1; the host's answer comes back.
TEST_F(DisplaysTest, FaceMeshInModelSpaceIsDrawnAfterAResetUnderTheBaseFace)
{
    IMeshFace* face = squareFace();
    debug().debugLevel = 1;
    const std::vector<INode*> nodes = {faceNode(face, 0, 0), faceNode(face, 1, 0, false), faceNode(face, 1, 1),
                                       faceNode(face, 0, 1)};
    INode* first[3] = {nodes[0], nodes[1], nodes[2]};
    // The corners are deliberately not in the order of the node list, so the expected row 0, 2, 3,
    // 1 proves that connectivity follows the element.
    INode* quad[4] = {nodes[0], nodes[2], nodes[3], nodes[1]};
    IElement* tria = face->addTria(first, false);
    IElement* four = face->addQuad(quad, false);
    ASSERT_NE(tria, nullptr);
    ASSERT_NE(four, nullptr);
    // Both handlers append to this list, which makes the sequence of reset and mesh testable.
    std::vector<std::string> order;
    debug().on_refreshDisplay3D = [&] {
        order.push_back("reset");
        return 0;
    };
    debug().on_displayMesh3D = [&](int kind, int id, int n, const int* ids, const double* xyz, int ne,
                                   const int* eids, const int* npe, const int* conn) {
        order.push_back("mesh");
        EXPECT_EQ(kind, 1);
        EXPECT_EQ(id, face->queryBaseFace()->queryAppId());
        EXPECT_EQ(std::vector<int>(ids, ids + n), idsOf(nodes));
        EXPECT_EQ(std::vector<double>(xyz, xyz + 3 * n), (std::vector<double>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
        EXPECT_EQ(std::vector<int>(eids, eids + ne), (std::vector<int>{tria->queryId(), four->queryId()}));
        EXPECT_EQ(std::vector<int>(npe, npe + ne), (std::vector<int>{3, 4}));
        const std::vector<int> v = idsOf(nodes);
        // Each element takes eight entries holding node ids, not indexes, with zeros after its
        // last corner: three ids and five zeros for the triangle, four and four for the quad, 16
        // entries in all.
        EXPECT_EQ(std::vector<int>(conn, conn + 8 * ne),
                  (std::vector<int>{v[0], v[1], v[2], 0, 0, 0, 0, 0, v[0], v[2], v[3], v[1], 0, 0, 0, 0}));
        return 7;
    };
    EXPECT_EQ(qorDebugShowFaceMesh3D(face), 7);
    EXPECT_EQ(order, (std::vector<std::string>{"reset", "mesh"}));
}

// Nodes without elements, or no face: nothing is drawn, not even a reset.
TEST_F(DisplaysTest, FaceMeshWithoutElementsDrawsNothing)
{
    IMeshFace* face = squareFace();
    debug().debugLevel = 1;
    faceNode(face, 0.25, 0.5);
    EXPECT_EQ(qorDebugShowFaceMesh3D(face), 0);
    EXPECT_EQ(qorDebugShowFaceMesh3D(nullptr), 0);
    EXPECT_EQ(debug().calls("displayMesh3D"), 0);
    EXPECT_EQ(debug().calls("refreshDisplay3D"), 0);
}

// A family is drawn under its own id, here 31, with kind 6. There is no face involved, so the
// nodes come straight from the factory.
TEST_F(DisplaysTest, NodeLoopMeshIsDrawnAfterAResetWithKindSixAndRowsOfEight)
{
    debug().debugLevel = 1;
    FamilyDouble family = twoTriangles(31);
    std::vector<std::string> order;
    debug().on_refreshDisplay3D = [&] {
        order.push_back("reset");
        return 0;
    };
    debug().on_displayMesh3D = [&](int kind, int id, int n, const int* ids, const double* xyz, int ne,
                                   const int* eids, const int* npe, const int* conn) {
        order.push_back("mesh");
        EXPECT_EQ(kind, 6);
        EXPECT_EQ(id, 31);
        EXPECT_EQ(std::vector<int>(ids, ids + n), idsOf(family.nodes));
        EXPECT_EQ(std::vector<double>(xyz, xyz + 3 * n),
                  (std::vector<double>{0, 0, 0, 1, 0, 0, 1, 1, 2, 0, 1, 2}));
        EXPECT_EQ(std::vector<int>(eids, eids + ne),
                  (std::vector<int>{family.elements[0]->queryId(), family.elements[1]->queryId()}));
        EXPECT_EQ(std::vector<int>(npe, npe + ne), (std::vector<int>{3, 3}));
        const std::vector<int> v = idsOf(family.nodes);
        // Two rows of eight, each with three node ids and five zeros. The second row starts again
        // from node 0 because the triangles share the diagonal.
        EXPECT_EQ(std::vector<int>(conn, conn + 8 * ne),
                  (std::vector<int>{v[0], v[1], v[2], 0, 0, 0, 0, 0, v[0], v[2], v[3], 0, 0, 0, 0, 0}));
        return 5;
    };
    EXPECT_EQ(qorDebugShowNodeLoopMesh(&family), 5);
    EXPECT_EQ(order, (std::vector<std::string>{"reset", "mesh"}));
}

// Each family lacks just one of the two lists, so either one being empty must stop the display by
// itself; a null family answers 0 as well.
TEST_F(DisplaysTest, NodeLoopFamilyWithoutElementsOrNodesDrawsNothing)
{
    debug().debugLevel = 1;
    FamilyDouble noElements = twoTriangles(4);
    noElements.elements.clear();
    FamilyDouble noNodes = twoTriangles(5);
    noNodes.nodes.clear();
    EXPECT_EQ(qorDebugShowNodeLoopMesh(&noElements), 0);
    EXPECT_EQ(qorDebugShowNodeLoopMesh(&noNodes), 0);
    EXPECT_EQ(qorDebugShowNodeLoopMesh(nullptr), 0);
    EXPECT_TRUE(debug().drawings.empty());
    // Resets are counted separately, to show that the host's display is not cleared for a mesh
    // that is then not drawn.
    EXPECT_EQ(debug().calls("refreshDisplay3D"), 0);
}

// Every display at debug level 0 without switches, and without a debug
// interface at all: nothing reaches the host and the answer is 0.
TEST_F(DisplaysTest, NothingIsDrawnAtLevelZeroOrWithoutDebugInterface)
{
    IMeshFace* face = squareFace();
    // The face gets nodes with plane positions and an element, and the family is complete, so
    // every display has something to draw and an answer of 0 cannot come from missing data.
    INode* corners[3] = {faceNode(face, 0.25, 0.5), faceNode(face, 0.75, 0.5), faceNode(face, 0.5, 0.75)};
    ASSERT_NE(face->addTria(corners, false), nullptr);
    FamilyDouble family = twoTriangles(9);
    const std::vector<std::pair<const char*, std::function<int()>>> displays = {
        {"face nodes 2D", [&] { return qorDebugShowFaceNodes2D(face); }},
        {"face nodes 3D", [&] { return qorDebugShowFaceNodes3D(face); }},
        {"face mesh 3D", [&] { return qorDebugShowFaceMesh3D(face); }},
        {"node-loop mesh", [&] { return qorDebugShowNodeLoopMesh(&family); }},
    };
    // With handlers that answer 9, a 0 shows that the host was not asked.
    debug().on_displayNodes2D = [](int, int, int, const int*, const double*) { return 9; };
    debug().on_displayNodes3D = [](int, int, int, const int*, const double*) { return 9; };
    debug().on_displayMesh3D = [](int, int, int, const int*, const double*, int, const int*, const int*,
                                  const int*) { return 9; };
    debug().debugLevel = 0;
    for (const auto& [name, show] : displays)
        EXPECT_EQ(show(), 0) << name;
    // A copy of the host's services with only the debug pointer cleared. The level goes up to 1
    // afterwards, so in this second round it is the absent interface, not the level, that stops
    // the displays.
    withoutDebug = host.services();
    withoutDebug.pzDebugSupport = nullptr;
    qorServices::set(&withoutDebug);
    debug().debugLevel = 1;
    for (const auto& [name, show] : displays)
        EXPECT_EQ(show(), 0) << name;
    // The counts cover both rounds, as nothing resets them in between.
    for (const char* op : {"displayNodes2D", "displayNodes3D", "displayMesh3D", "refreshDisplay3D"})
        EXPECT_EQ(debug().calls(op), 0) << op;
    // Puts services with the debug interface back in place before the fixture is torn down.
    withDebug = host.services();
    qorServices::set(&withDebug);
}

}  // namespace
