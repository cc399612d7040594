// A face's frozen mesh, its host node lines and its mesh editing over the
// reference host: loading the host's mesh once with the host's ids, the
// gaps and failures of a load, element creation with clones and edge
// registration, and the removal of a face mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "AElement.h"
#include "AMeshGeometry.h"
#include "CAppWorkSpace.h"
#include "CElementEdge.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CMeshSurface.h"
#include "FacadeFromFacets.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"

using qorhost::ReferenceGeometry;

namespace {

// Reaches the face-line map.
struct LineFace : CMeshSurface {
    using CMeshSurface::CMeshSurface;
    using AMeshSurface::m_zFaceLines;
};

// A frozen mesh as the host hands it over.
struct FrozenMesh {
    // Runs in step with xyz: the coordinates of nodeIds[i] are xyz[3 * i] to xyz[3 * i + 2]. The
    // two grow together in addNode, so fill them only through it.
    std::vector<int> nodeIds;
    std::vector<double> xyz;
    // elementIds[i] belongs to the node list elements[i]; freeze reads both with one index.
    std::vector<int> elementIds;
    // freeze serves eight node slots per element. A longer list would still report its full size
    // as the count, but only its first eight ids would be passed on.
    std::vector<std::vector<int>> elements;  // node ids, corners first
    // Handed out by getFrozenElements next to the elements. A test with mid nodes in its lists has
    // to raise it to 2 itself; addElement does not derive it.
    int order = 1;

    // All test meshes lie in the plane z = 0, so only x and y are given.
    void addNode(int id, double x, double y)
    {
        nodeIds.push_back(id);
        xyz.insert(xyz.end(), {x, y, 0.0});
    }
    void addElement(int id, std::vector<int> nodes)
    {
        elementIds.push_back(id);
        elements.push_back(std::move(nodes));
    }
};

// Each test starts with the unit square as the model. A test describes a mesh, lets freeze program
// the host with it, builds a face with makeFace and then looks at the face and at the shared
// workspace.
class MeshFaceFrozenTest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        use(ReferenceGeometry::unitSquare());
    }

    // The host's id of the face, which its warnings carry as entityId. It is the key for
    // createSurface, while the mesh face itself is built with the id of the geometry face.
    int faceHostId() const { return model.faces()[0].id; }

    // The face of the model over the host's supports, filed in the mesh
    // database (which deletes it), with its bounding edges when asked.
    LineFace* makeFace(bool withEdges)
    {
        IFace* geom = CGeomFactory::getInstance()->createSurface(faceHostId());
        auto* face = new LineFace(geom->queryId(), &host.meshFace, &host.patch, geom);
        // From here on the workspace owns the face. Callers use the returned pointer but must not
        // delete it.
        CFeWorkSpace::getInstance()->addMeshFace(face);
        // The edges decide whether a frozen mesh is loaded at all: FaceWithoutEdgesLoadsNothing
        // leaves them out and gets an empty face.
        if (withEdges)
            for (const auto& e : model.edges())
                face->addEdge(CMeshGeomFactory::getInstance()->getMeshEdge(e.id));
        return face;
    }

    // The host answers the frozen mesh for the face.
    void freeze(const FrozenMesh& mesh)
    {
        host.meshFace.on_isFaceFrozen = [](int) { return true; };
        // This and the following answers hold the mesh by reference and read it when the host is
        // asked. The mesh must therefore outlive the face's loading calls, and a temporary must
        // not be passed to freeze.
        host.meshFace.on_queryNumFrozenNodes = [&mesh](int) { return static_cast<int>(mesh.nodeIds.size()); };
        // Copies without a size check: the caller needs room for one id and three coordinates per
        // node, sized by the count from queryNumFrozenNodes.
        host.meshFace.on_getFrozenNodes = [&mesh](int, int* ids, double* xyz) {
            std::copy(mesh.nodeIds.begin(), mesh.nodeIds.end(), ids);
            std::copy(mesh.xyz.begin(), mesh.xyz.end(), xyz);
            return static_cast<int>(mesh.nodeIds.size());
        };
        host.meshFace.on_queryNumFrozenElements = [&mesh](int) {
            return static_cast<int>(mesh.elementIds.size());
        };
        host.meshFace.on_getFrozenElements = [&mesh](int, int* ids, int* counts, int* nodes, int* order) {
            // Element i owns the slots 8 * i to 8 * i + 7 of nodes, whatever its real size. A
            // three-node element at i = 1 fills slots 8 to 10 and gets 0 in slots 11 to 15, so the
            // count is what tells used slots from padding.
            for (size_t i = 0; i < mesh.elementIds.size(); ++i) {
                ids[i] = mesh.elementIds[i];
                counts[i] = static_cast<int>(mesh.elements[i].size());
                for (size_t k = 0; k < 8; ++k)
                    nodes[8 * i + k] = k < mesh.elements[i].size() ? mesh.elements[i][k] : 0;
            }
            // The order is optional for the caller; the other output arrays are written without a
            // test.
            if (order)
                *order = mesh.order;
            return static_cast<int>(mesh.elementIds.size());
        };
    }

    // 3 x 3 nodes 9001..9009 on the unit square, row by row.
    static FrozenMesh gridNodes()
    {
        FrozenMesh mesh;
        // The id grows along x first: i = 1, j = 1 gives 9001 + 3 + 1 = 9005 at (0.5, 0.5), the
        // middle node. The corners are 9001, 9003, 9007 and 9009.
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                mesh.addNode(9001 + 3 * j + i, 0.5 * i, 0.5 * j);
        return mesh;
    }

    // Answers the ids in ascending order, so that a comparison does not depend on the order in
    // which the face stores its elements.
    static std::vector<int> elementIdsOf(IMeshFace* face)
    {
        std::vector<IElement*> elements(static_cast<size_t>(face->queryNumElements()));
        // The array is sized by the announced count and then cut to the number really delivered,
        // so no unfilled pointer is read below.
        elements.resize(static_cast<size_t>(face->getElements(elements.data())));
        std::vector<int> ids;
        for (IElement* e : elements)
            ids.push_back(e->queryId());
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Looks in the workspace, not in a face, so a null result means that the node is gone
    // altogether or was never made.
    static INode* node(int id) { return CFeWorkSpace::getInstance()->findNode(id); }

    // Goes straight to the factory without naming a face, unlike face->createNodeAtPoint, whose
    // nodes the deletion tests count as the face's own.
    static INode* newNode(double x, double y)
    {
        const double p[3] = {x, y, 0.0};
        return CFemFactory::getInstance()->createNodeAtPoint(p);
    }
};

// ---- frozen loading ----

TEST_F(MeshFaceFrozenTest, FrozenFaceLoadsTheHostMeshOnceWithTheHostsIds)
{
    // Two quads fill the lower half of the square and four trias the upper half, so one load
    // covers both element shapes on shared nodes.
    FrozenMesh mesh = gridNodes();
    mesh.addElement(7001, {9001, 9002, 9005, 9004});
    mesh.addElement(7002, {9002, 9003, 9006, 9005});
    mesh.addElement(7003, {9004, 9005, 9008});
    mesh.addElement(7004, {9004, 9008, 9007});
    mesh.addElement(7005, {9005, 9006, 9009});
    mesh.addElement(7006, {9005, 9009, 9008});
    freeze(mesh);
    LineFace* face = makeFace(true);

    EXPECT_EQ(face->loadFrozenData(true, true, false), 0);
    EXPECT_EQ(elementIdsOf(face), (std::vector<int>{7001, 7002, 7003, 7004, 7005, 7006}));
    EXPECT_EQ(face->queryNumNodes(), 9);
    // Eight of the nine nodes lie on the border of the square and the bounding edges are attached,
    // yet each node must name the face as its geometry.
    for (int id : mesh.nodeIds) {
        INode* n = node(id);
        ASSERT_NE(n, nullptr) << id;
        EXPECT_EQ(n->queryGeometry(), static_cast<IMeshGeometry*>(face));
    }
    IElement* quad = CFeWorkSpace::getInstance()->findElement(7001);
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->queryOwner(), static_cast<IMeshGeometry*>(face));
    // Entry 2 is the third id of {9001, 9002, 9005, 9004}. The check shows that the host's node
    // order is kept and that the element uses the very node found by id.
    EXPECT_EQ(quad->queryNodeVector()[2], node(9005));
    // State 3 together with the lowest status bit marks a loaded frozen mesh; the failing load
    // further down must leave both unset.
    EXPECT_EQ(face->queryMeshState(), 3);
    EXPECT_EQ(face->queryMeshFaceStatus() & 0x1u, 0x1u);
    // The answer is 4 although only two of the six elements are quads.
    EXPECT_EQ(face->queryFrozenElementType(), 4);
    EXPECT_TRUE(host.errorHandler.warnings.empty());

    // Loaded already: nothing is read or made again.
    const int nodeReads = host.meshFace.calls("getFrozenNodes");
    // Both read counts are taken between the two loads, so the comparison below concerns the
    // second load alone.
    const int elementReads = host.meshFace.calls("getFrozenElements");
    EXPECT_EQ(face->loadFrozenData(true, true, false), 0);
    EXPECT_EQ(host.meshFace.calls("getFrozenNodes"), nodeReads);
    EXPECT_EQ(host.meshFace.calls("getFrozenElements"), elementReads);
    EXPECT_EQ(face->queryNumElements(), 6);
    EXPECT_EQ(face->queryNumNodes(), 9);
}

// Nodes only, then elements only: the elements find the nodes by id.
TEST_F(MeshFaceFrozenTest, NodesAndElementsLoadSeparately)
{
    FrozenMesh mesh = gridNodes();
    mesh.addElement(7003, {9004, 9005, 9008});
    freeze(mesh);
    LineFace* face = makeFace(true);

    // The first argument asks for the elements and the second for the nodes. The order of the two
    // calls matters: the elements are built from nodes that must already be there.
    EXPECT_EQ(face->loadFrozenData(false, true, false), 0);
    EXPECT_EQ(face->queryNumNodes(), 9);
    EXPECT_EQ(face->queryNumElements(), 0);
    EXPECT_EQ(face->loadFrozenData(true, false, false), 0);
    EXPECT_EQ(elementIdsOf(face), (std::vector<int>{7003}));
    // Still nine: loading the elements reuses the nodes of the first call and makes no second set.
    EXPECT_EQ(face->queryNumNodes(), 9);
}

// Two ways to get an empty face with result 0: a frozen face that has no bounding edges, and then
// the same face once the host no longer calls it frozen.
TEST_F(MeshFaceFrozenTest, FaceWithoutEdgesLoadsNothing)
{
    FrozenMesh mesh = gridNodes();
    mesh.addElement(7003, {9004, 9005, 9008});
    freeze(mesh);
    LineFace* frozen = makeFace(false);
    EXPECT_EQ(frozen->loadFrozenData(true, true, false), 0);
    EXPECT_EQ(frozen->queryNumElements(), 0);
    EXPECT_EQ(frozen->queryNumNodes(), 0);
    // The nodes are not merely missing from the face's list, they were never made.
    EXPECT_EQ(node(9001), nullptr);
    EXPECT_NE(frozen->queryMeshState(), 3);

    host.meshFace.on_isFaceFrozen = [](int) { return false; };
    // The face keeps the host's frozen answer, so the changed handler above counts only after this
    // reset.
    frozen->resetFrozenState();
    EXPECT_EQ(frozen->loadFrozenData(true, true, false), 0);
    EXPECT_EQ(host.meshFace.calls("queryNumFaceLines"), 0);
}

// Mend: an element of another node count is still skipped, but the host is
// warned that the loaded mesh has a gap.
TEST_F(MeshFaceFrozenTest, ElementsOfOtherNodeCountsAreSkippedWithAWarning)
{
    // The elements of five and seven nodes stand between two good trias. 7004 comes after them, so
    // its presence shows that the load goes on past a skipped element.
    FrozenMesh mesh = gridNodes();
    mesh.addElement(7003, {9004, 9005, 9008});
    mesh.addElement(7010, {9001, 9002, 9003, 9006, 9005});
    mesh.addElement(7011, {9001, 9002, 9003, 9006, 9005, 9004, 9007});
    mesh.addElement(7004, {9004, 9008, 9007});
    freeze(mesh);
    LineFace* face = makeFace(true);

    EXPECT_EQ(face->loadFrozenData(true, true, false), 0);
    EXPECT_EQ(elementIdsOf(face), (std::vector<int>{7003, 7004}));
    EXPECT_EQ(face->queryMeshState(), 3);
    // Two elements are skipped but one warning is expected: it is given per load, not per element.
    ASSERT_EQ(host.errorHandler.warnings.size(), 1u);
    EXPECT_EQ(host.errorHandler.warnings[0].code, 93);
    EXPECT_EQ(host.errorHandler.warnings[0].entityKind, 1);
    EXPECT_EQ(host.errorHandler.warnings[0].entityId, faceHostId());
}

// An element that cannot be made (a node the host never gave) fails the
// load with 93: what was made goes again, the host is warned, and the
// frozen answer is asked afresh.
TEST_F(MeshFaceFrozenTest, AnElementThatCannotBeMadeFailsTheLoadAndUndoesIt)
{
    // gridNodes ends at 9009, so node 9999 of the second element cannot be found. The first
    // element is sound and is made before the failure, which gives the load something to undo.
    FrozenMesh mesh = gridNodes();
    mesh.addElement(7003, {9004, 9005, 9008});
    mesh.addElement(7004, {9004, 9008, 9999});
    freeze(mesh);
    LineFace* face = makeFace(true);

    EXPECT_EQ(face->loadFrozenData(true, true, false), 93);
    EXPECT_EQ(face->queryNumElements(), 0);
    // 7003 must be gone from the workspace as well, not just from the face's list.
    EXPECT_EQ(CFeWorkSpace::getInstance()->findElement(7003), nullptr);
    EXPECT_NE(face->queryMeshState(), 3);
    EXPECT_EQ(face->queryMeshFaceStatus() & 0x1u, 0u);
    ASSERT_EQ(host.errorHandler.warnings.size(), 1u);
    EXPECT_EQ(host.errorHandler.warnings[0].code, 93);
    EXPECT_EQ(host.errorHandler.warnings[0].entityId, faceHostId());
    // Counted after the failed load. One more host question on the next isFrozen shows that the
    // load dropped the kept answer.
    const int asked = host.meshFace.calls("isFaceFrozen");
    EXPECT_TRUE(face->isFrozen());
    EXPECT_EQ(host.meshFace.calls("isFaceFrozen"), asked + 1);
}

// In patch remeshing such an element is passed over.
TEST_F(MeshFaceFrozenTest, PatchRemeshingSkipsAnElementThatCannotBeMade)
{
    // The same mesh as in the test before, with only the meshing mode changed. The mode must be
    // set before the load, since it decides between undoing everything and keeping 7003.
    qorMeshToolFactory::getInstance()->setMeshingMode(9);
    FrozenMesh mesh = gridNodes();
    mesh.addElement(7003, {9004, 9005, 9008});
    mesh.addElement(7004, {9004, 9008, 9999});
    freeze(mesh);
    LineFace* face = makeFace(true);

    EXPECT_EQ(face->loadFrozenData(true, true, false), 0);
    EXPECT_EQ(elementIdsOf(face), (std::vector<int>{7003}));
    EXPECT_EQ(face->queryMeshState(), 3);
}

// Two six-node trias share the diagonal 1-3. Mid-node ids are spelled from their end nodes, such
// as 23 between 2 and 3, so a mid node on the wrong edge shows at once.
TEST_F(MeshFaceFrozenTest, SecondOrderElementsTakeTheirMidNodesById)
{
    FrozenMesh mesh;
    mesh.addNode(1, 0, 0);
    mesh.addNode(2, 1, 0);
    mesh.addNode(3, 1, 1);
    mesh.addNode(4, 0, 1);
    mesh.addNode(12, 0.5, 0);
    mesh.addNode(23, 1, 0.5);
    mesh.addNode(34, 0.5, 1);
    mesh.addNode(41, 0, 0.5);
    mesh.addNode(13, 0.5, 0.5);
    // Three corners come first, then the mid nodes of the sides 1-2, 2-3 and 3-1 in that order.
    mesh.addElement(7001, {1, 2, 3, 12, 23, 13});
    mesh.addElement(7002, {1, 3, 4, 13, 34, 41});
    mesh.order = 2;
    freeze(mesh);
    LineFace* face = makeFace(true);

    ASSERT_EQ(face->loadFrozenData(true, true, false), 0);
    // Two trias have six sides, but the diagonal is shared, which leaves five edges. Both elements
    // name 13 as its mid node.
    const std::map<std::pair<int, int>, int> expected = {{{1, 2}, 12}, {{2, 3}, 23}, {{1, 3}, 13},
                                                         {{3, 4}, 34}, {{1, 4}, 41}};
    for (const auto& [ends, mid] : expected) {
        IElementEdge* edge = getElementEdgeBetweenNodes(node(ends.first), node(ends.second));
        ASSERT_NE(edge, nullptr) << ends.first << "-" << ends.second;
        ASSERT_NE(edge->queryMidNode(), nullptr) << ends.first << "-" << ends.second;
        EXPECT_EQ(edge->queryMidNode()->queryId(), mid);
    }
}

// ---- face lines ----

TEST_F(MeshFaceFrozenTest, FaceLinesKeepTheirPointsAndSpacings)
{
    struct Line {
        int id;
        std::vector<int> nodes;
        std::vector<double> xyz;
    };
    // Segments 1, 2 and 4; one segment of 2; a single point; an id again.
    const std::vector<Line> lines = {
        {5, {51, 52, 53, 54}, {0, 0, 0, 1, 0, 0, 3, 0, 0, 3, 4, 0}},
        {6, {61, 62}, {0, 0, 0, 0, 2, 0}},
        {7, {71}, {1, 1, 0}},
        {5, {81, 82}, {0, 0, 0, 9, 0, 0}},
    };
    host.meshFace.on_queryNumFaceLines = [&](int) { return static_cast<int>(lines.size()); };
    host.meshFace.on_getFaceLineSizes = [&](int, int* ids, int* counts) {
        for (size_t i = 0; i < lines.size(); ++i) {
            ids[i] = lines[i].id;
            counts[i] = static_cast<int>(lines[i].nodes.size());
        }
        return static_cast<int>(lines.size());
    };
    // Index of the last line handed out. Id 5 occurs twice, and because only later entries are
    // served, a second request for it would deliver the nodes 81 and 82 and not the first line
    // again. Thus the test can tell which of the two the face keeps.
    int served = -1;
    host.meshFace.on_getFaceLine = [&](int, int id, int* nodes, double* xyz) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].id == id && static_cast<int>(i) > served) {
                served = static_cast<int>(i);
                std::copy(lines[i].nodes.begin(), lines[i].nodes.end(), nodes);
                std::copy(lines[i].xyz.begin(), lines[i].xyz.end(), xyz);
                return 0;
            }
        return 1;
    };
    LineFace* face = makeFace(false);

    // Four lines are announced but only three ids differ; the first line of id 5 is the one that
    // stays.
    EXPECT_EQ(face->loadFaceLines(), 3);
    const auto& map = face->m_zFaceLines;
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map.at(5).nodeIds, (std::vector<int>{51, 52, 53, 54}));
    EXPECT_EQ(map.at(5).points, lines[0].xyz);
    // An inner point gets the mean of its two segments and an end point the value of its
    // neighbour. Segments 1, 2 and 4 give (1 + 2) / 2 = 1.5 and (2 + 4) / 2 = 3, hence 1.5, 1.5,
    // 3, 3. A line of two points has its only segment at both, and a single point has 0.
    EXPECT_EQ(map.at(5).spacings, (std::vector<double>{1.5, 1.5, 3.0, 3.0}));
    EXPECT_EQ(map.at(6).spacings, (std::vector<double>{2.0, 2.0}));
    EXPECT_EQ(map.at(7).spacings, (std::vector<double>{0.0}));
    EXPECT_EQ(map.at(7).id, 7);

    // Lines already held are not read again.
    const int reads = host.meshFace.calls("getFaceLine");
    EXPECT_EQ(face->loadFaceLines(), 3);
    EXPECT_EQ(host.meshFace.calls("getFaceLine"), reads);
}

// A face that is not frozen: the nodes of its lines are made on its facet
// map, with the line's ids and spacings; a face without facet map makes none.
TEST_F(MeshFaceFrozenTest, FaceThatIsNotFrozenMakesTheNodesOfItsLines)
{
    host.meshFace.on_queryNumFaceLines = [](int) { return 2; };
    host.meshFace.on_getFaceLineSizes = [](int, int* ids, int* counts) {
        ids[0] = 1;
        ids[1] = 2;
        counts[0] = 3;
        counts[1] = 2;
        return 2;
    };
    host.meshFace.on_getFaceLine = [](int, int id, int* nodes, double* xyz) {
        // The lines share node 501.
        const std::vector<double> a = {0.2, 0.5, 0, 0.5, 0.5, 0, 0.6, 0.5, 0};
        const std::vector<double> b = {0.5, 0.5, 0, 0.5, 0.55, 0};
        if (id == 1) {
            nodes[0] = 500;
            nodes[1] = 501;
            nodes[2] = 502;
            std::copy(a.begin(), a.end(), xyz);
        } else {
            nodes[0] = 501;
            nodes[1] = 503;
            std::copy(b.begin(), b.end(), xyz);
        }
        return 0;
    };
    LineFace* face = makeFace(true);
    // Without a facet map the load still answers 0, so the result alone does not tell whether
    // nodes were made.
    EXPECT_EQ(face->loadFrozenData(true, true, false), 0);
    EXPECT_EQ(face->queryNumNodes(), 0);
    EXPECT_EQ(node(500), nullptr);

    face->setLoadedTriangleMap(qorhost::facadeFromFacets(model.faces()[0], face->queryId()));
    EXPECT_EQ(face->loadFrozenData(true, true, false), 0);
    // The lines have five points in all, and the shared node 501 is made once.
    EXPECT_EQ(face->queryNumNodes(), 4);
    for (int id : {500, 501, 502, 503})
        ASSERT_NE(node(id), nullptr) << id;
    EXPECT_NEAR(node(500)->queryFirstSize(), 0.2, 1e-12);
    EXPECT_NEAR(node(502)->queryFirstSize(), 0.2, 1e-12);
    EXPECT_NEAR(node(501)->queryFirstSize(), 0.05, 1e-12);
    EXPECT_NEAR(node(503)->queryFirstSize(), 0.05, 1e-12);
    // Nodes made from lines do not count as a loaded mesh: state and status bit stay as on a face
    // without one.
    EXPECT_EQ(face->queryMeshState(), -1);
    EXPECT_EQ(face->queryMeshFaceStatus() & 0x1u, 0u);
}

// ---- editing ----

TEST_F(MeshFaceFrozenTest, AddTriaAndAddQuadRefuseDegenerateElements)
{
    LineFace* face = makeFace(false);
    INode* a = newNode(0, 0);
    INode* b = newNode(1, 0);
    INode* c = newNode(1, 1);
    INode* d = newNode(0, 1);
    // aClone stands for a across a seam.
    INode* aClone = newNode(0, 0);
    // The pair is linked in both directions: the clone names its master and the master its slave.
    aClone->setMasterScarNode(a);
    a->setSlaveScarNode(aClone);

    struct Case {
        const char* name;
        std::vector<INode*> nodes;
        bool made;
    };
    // A quad closes from its last node back to its first, so in {a, b, c, aClone} the clone is the
    // neighbour of a and that side has no length.
    const std::vector<Case> cases = {
        {"tria with a repeated node", {a, b, a}, false},
        {"tria with a clone and its node", {a, b, aClone}, false},
        {"quad with a clone next to its node", {a, b, c, aClone}, false},
        {"tria", {a, b, c}, true},
        {"tria through a clone", {aClone, c, d}, true},
        {"quad", {a, b, c, d}, true},
    };
    int made = 0;
    for (const Case& k : cases) {
        IElement* e = k.nodes.size() == 3 ? face->addTria(k.nodes.data(), false) : face->addQuad(k.nodes.data(), false);
        EXPECT_EQ(e != nullptr, k.made) << k.name;
        if (!e)
            continue;
        ++made;
        EXPECT_EQ(e->queryOwner(), static_cast<IMeshGeometry*>(face)) << k.name;
        const ElementNodeList& nodes = e->queryNodeVector();
        // An element given a clone is built on the master node, so the clone must not appear in
        // any element made here.
        EXPECT_EQ(std::count(nodes.begin(), nodes.end(), aClone), 0) << k.name;
    }
    EXPECT_EQ(face->queryNumElements(), made);
    EXPECT_EQ(face->queryNumElements(), 3);
}

// Which new elements have their element edges brought up to date on the
// face: not on a frozen face, and on a block-decomposed face only a tria
// while the 2-D meshing step runs.  Updated edges store the mean (u,v) of
// their end nodes.
TEST_F(MeshFaceFrozenTest, AddedElementsUpdateTheirEdgesWhereTheFaceAllows)
{
    struct Case {
        const char* name;
        bool frozen, blockDecomposed, in2DStep, quad, registerEdges;
        bool updated;
    };
    const std::vector<Case> cases = {
        {"tria", false, false, false, false, true, true},
        {"quad", false, false, false, true, true, true},
        {"not asked", false, false, false, false, false, false},
        {"frozen face", true, false, false, false, true, false},
        {"frozen quad", true, false, false, true, true, false},
        {"block-decomposed tria", false, true, false, false, true, false},
        {"block-decomposed quad", false, true, false, true, true, false},
        {"block-decomposed tria in the 2-D step", false, true, true, false, true, true},
        {"block-decomposed quad in the 2-D step", false, true, true, true, true, false},
    };
    // Captured by reference, so each case changes the host's answer by assigning this variable;
    // resetFrozenState then makes the face ask again.
    bool frozen = false;
    host.meshFace.on_isFaceFrozen = [&frozen](int) { return frozen; };
    LineFace* face = makeFace(false);
    for (const Case& k : cases) {
        frozen = k.frozen;
        face->resetFrozenState();
        face->setBlockDecomposed(k.blockDecomposed ? 1 : 0);
        qorRunState::setIn2DMeshingStep(k.in2DStep ? 1 : 0);
        // Fresh nodes for each case. With reused ones the edge lookup below could find an edge
        // that an earlier case had already updated. A tria takes the first three of the four.
        INode* nodes[4] = {newNode(0, 0), newNode(2, 0), newNode(2, 2), newNode(0, 2)};
        for (INode* node : nodes) {
            // The parameters equal x and y, which makes the expected mean easy to read off.
            const auto p = node->queryCoordinates();
            node->setParametricLocation(static_cast<IMeshGeometry*>(face), p[0], p[1]);
        }
        const int before = face->queryNumElements();
        auto add = [&] { return k.quad ? face->addQuad(nodes, k.registerEdges) : face->addTria(nodes, k.registerEdges); };
        IElement* element = add();
        ASSERT_NE(element, nullptr) << k.name;
        IElementEdge* first = getElementEdgeBetweenNodes(nodes[0], nodes[1]);
        ASSERT_NE(first, nullptr) << k.name;
        // The edge exists in every case; only an update gives it a stored (u,v), so a null here
        // means not updated.
        const double* uv = dynamic_cast<CElementEdge*>(first)->queryMidNodeUV();
        EXPECT_EQ(uv != nullptr, k.updated) << k.name;
        if (uv) {
            // The mean of (0, 0) and (2, 0) is (1, 0).
            EXPECT_EQ(uv[0], 1.0) << k.name;
            EXPECT_EQ(uv[1], 0.0) << k.name;
        }
        // The element is the face's either way.
        EXPECT_EQ(face->queryNumElements(), before + 1) << k.name;
    }
}

// deleteMesh (false) takes the elements and keeps every node: the face's
// own, the edges' and the vertices'.
TEST_F(MeshFaceFrozenTest, DeleteMeshWithoutBoundaryKeepsEveryNode)
{
    LineFace* face = makeFace(true);
    IMeshEdge* edge = CMeshGeomFactory::getInstance()->getMeshEdge(model.edges()[0].id);
    IMeshVertex* start = edge->queryStartVertex();
    IMeshVertex* end = edge->queryEndVertex();
    const double p0[3] = {0, 0, 0};
    const double p1[3] = {1, 0, 0};
    INode* v0 = start->createNode(p0);
    INode* v1 = end->createNode(p1);
    ASSERT_NE(v0, nullptr);
    ASSERT_NE(v1, nullptr);
    auto* edgeGeometry = dynamic_cast<AMeshGeometry*>(edge);
    const double pe[3] = {0.5, 0, 0};
    // The edge node is tied to the edge and put in its node list by hand, because the edge's node
    // count is checked after the deletion.
    INode* onEdge = edgeGeometry->createNodeAtPoint(pe);
    onEdge->setGeometry(edgeGeometry);
    edgeGeometry->getNodeList()->push_back(onEdge);
    const double pf[3] = {0.5, 0.5, 0};
    INode* inside = face->createNodeAtPoint(pf);
    ASSERT_NE(inside, nullptr);

    INode* t1[3] = {v0, onEdge, inside};
    INode* t2[3] = {onEdge, v1, inside};
    ASSERT_NE(face->addTria(t1, false), nullptr);
    ASSERT_NE(face->addTria(t2, false), nullptr);
    // Ids are noted before the deletion, so the checks can look the nodes up without going through
    // pointers that might have become stale.
    const int ids[4] = {v0->queryId(), v1->queryId(), onEdge->queryId(), inside->queryId()};

    EXPECT_EQ(face->deleteMesh(false), 0);
    EXPECT_EQ(face->queryNumElements(), 0);
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryElementCount(), 0);
    for (int id : ids)
        EXPECT_NE(node(id), nullptr) << id;
    // Only the inside node is the face's own; the other three belong to the edge and its vertices.
    EXPECT_EQ(face->queryNumNodes(), 1);
    EXPECT_EQ(start->queryNode(), v0);
    EXPECT_EQ(edgeGeometry->queryNumNodes(), 1);
    EXPECT_EQ(face->queryMeshState(), -2);
}

// With the boundary, the face's own nodes that nothing uses go too.
TEST_F(MeshFaceFrozenTest, DeleteMeshWithBoundaryDeletesUnusedOwnNodes)
{
    LineFace* face = makeFace(false);
    const double p[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 2, 0}};
    INode* nodes[4];
    for (int i = 0; i < 4; ++i)
        nodes[i] = face->createNodeAtPoint(p[i]);
    ASSERT_NE(face->addTria(nodes, false), nullptr);
    // The fourth node is also used by an element of another entity.
    INode* other[3] = {nodes[3], newNode(3, 2), newNode(3, 3)};
    ASSERT_NE(CFemFactory::getInstance()->createTria(other), nullptr);
    // Read now, because the node is deleted with the mesh and its pointer must not be used
    // afterwards.
    const int id0 = nodes[0]->queryId();

    EXPECT_EQ(face->deleteMesh(true), 0);
    EXPECT_EQ(face->queryNumElements(), 0);
    EXPECT_EQ(node(id0), nullptr);
    // The fourth node survives since the foreign tria still uses it; the three corners of the
    // deleted tria are in no element any more.
    EXPECT_EQ(face->queryNumNodes(), 1);
    EXPECT_EQ(face->queryMeshState(), -2);
}

// Deleting the mesh, with or without boundary, and deleting unused nodes are all refused with 1 on
// a frozen face. Eight or fewer nodes would mean that the six nodes outside the only tria had been
// touched.
TEST_F(MeshFaceFrozenTest, FrozenFaceKeepsItsMesh)
{
    FrozenMesh mesh = gridNodes();
    mesh.addElement(7003, {9004, 9005, 9008});
    freeze(mesh);
    LineFace* face = makeFace(true);
    ASSERT_EQ(face->loadFrozenData(true, true, false), 0);

    EXPECT_EQ(face->deleteMesh(true), 1);
    EXPECT_EQ(face->deleteMesh(false), 1);
    EXPECT_EQ(face->deleteUnusedNodes(), 1);
    EXPECT_EQ(face->queryNumElements(), 1);
    EXPECT_EQ(face->queryNumNodes(), 9);
    EXPECT_EQ(face->queryMeshState(), 3);
}

// The first deleteUnusedNodes answers 0 and yet leaves the spare node, because the face still has
// an element. A caller must remove the elements first, and the result does not tell the two
// outcomes apart.
TEST_F(MeshFaceFrozenTest, DeleteUnusedNodesOnlyOnAFaceWithoutElements)
{
    LineFace* face = makeFace(false);
    const double p[3][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    INode* nodes[3];
    for (int i = 0; i < 3; ++i)
        nodes[i] = face->createNodeAtPoint(p[i]);
    const double q[3] = {0.5, 0.2, 0};
    INode* spare = face->createNodeAtPoint(q);
    const int spareId = spare->queryId();
    ASSERT_NE(face->addTria(nodes, false), nullptr);

    EXPECT_EQ(face->deleteUnusedNodes(), 0);
    EXPECT_NE(node(spareId), nullptr);
    EXPECT_EQ(face->queryNumNodes(), 4);

    // This keeps all four nodes, so the next call finds the three former corners unused as well as
    // the spare one.
    ASSERT_EQ(face->deleteMesh(false), 0);
    EXPECT_EQ(face->deleteUnusedNodes(), 0);
    EXPECT_EQ(node(spareId), nullptr);
    EXPECT_EQ(face->queryNumNodes(), 0);
}

// Without listed elements, or without elements, nothing changes.
TEST_F(MeshFaceFrozenTest, DeletePatchElementsWithNothingToDelete)
{
    LineFace* face = makeFace(false);
    // The host lists one patch element by an id that the face does not hold. The first call meets
    // a face without elements, the second a face whose only element is not listed.
    host.patch.on_queryNumPatchElements = [](int) { return 1; };
    host.patch.on_getPatchElements = [](int, int* ids) {
        ids[0] = 424242;
        return 1;
    };
    EXPECT_EQ(face->deletePatchElements(true), 0);

    INode* nodes[3] = {newNode(0, 0), newNode(1, 0), newNode(1, 1)};
    ASSERT_NE(face->addTria(nodes, false), nullptr);
    EXPECT_EQ(face->deletePatchElements(true), 0);
    EXPECT_EQ(face->queryNumElements(), 1);
}

}  // namespace
