// Per-entity queries of the result query object over the mesh entities the
// mesh-geometry factory makes from the reference host: the unit square's
// vertices, edges and face, the box's volume.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "CFemFactory.h"
#include "CMeshDataQuery.h"
#include "CMeshEdge.h"
#include "CMeshVolume.h"
#include "IElement.h"
#include "IHardPoint.h"
#include "IMeshVertex.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"
#include "QueryTestMesh.h"
#include "qorVolumeMesherOptions.h"

using qorhost::ReferenceGeometry;

namespace {

class EntityQueryHostTest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        use(ReferenceGeometry::unitSquare());
    }

    CMeshDataQuery& query() { return *CMeshDataQuery::getInstance(); }

    IMeshFace* face() { return factory().getMeshSurface(model.faces()[0].id, 0, 0); }
    CMeshEdge* edge(size_t index)
    {
        face();  // the face brings its edges and vertices
        return dynamic_cast<CMeshEdge*>(factory().getMeshEdge(model.edges()[index].id));
    }
    int edgeId(size_t index) const { return model.edges()[index].id; }
    int faceId() const { return model.faces()[0].id; }

    static INode* vertexNode(IMeshVertex* vertex) { return vertex->createNode(nullptr); }

    // A node of the edge at parameter t of its straight line, the parameter
    // kept in the node's third size as edge meshing keeps it.
    static INode* nodeAt(CMeshEdge* e, double t)
    {
        double a[3] = {}, b[3] = {};
        e->queryStartVertex()->queryCoordinates(a);
        e->queryEndVertex()->queryCoordinates(b);
        const double p[3] = {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])};
        INode* node = e->createNodeOnEdge(p);
        if (node != nullptr)
            node->setThirdSize(t);
        return node;
    }
};

// A vertex without a node answers node 0 and x = -9999 (y and z stay); with
// a node its id and coordinates; a position of its own overrides them.
TEST_F(EntityQueryHostTest, VertexNodeOfARealMeshVertex)
{
    IMeshVertex* vertex = edge(0)->queryStartVertex();
    ASSERT_NE(vertex, nullptr);
    const int vertexId = vertex->queryAppId();

    int nodeId = 5;
    double xyz[3] = {1.5, 2.5, 3.5};
    query().queryVertexNode(vertexId, &nodeId, xyz);
    EXPECT_EQ(nodeId, 0);
    EXPECT_EQ(xyz[0], -9999.0);
    EXPECT_EQ(xyz[1], 2.5);
    EXPECT_EQ(xyz[2], 3.5);

    INode* node = vertexNode(vertex);
    ASSERT_NE(node, nullptr);
    double expected[3] = {};
    node->queryCoordinates(expected);
    query().queryVertexNode(vertexId, &nodeId, xyz);
    EXPECT_EQ(nodeId, node->queryId());
    EXPECT_EQ(std::vector<double>(xyz, xyz + 3), std::vector<double>(expected, expected + 3));

    const double own[3] = {0.25, 0.5, 0.75};
    vertex->setLocation(own);
    query().queryVertexNode(vertexId, &nodeId, xyz);
    EXPECT_EQ(nodeId, node->queryId());
    EXPECT_EQ(std::vector<double>(xyz, xyz + 3), std::vector<double>(own, own + 3));

    nodeId = 77;
    query().queryVertexNode(vertexId + 1000, &nodeId, xyz);  // no such vertex
    EXPECT_EQ(nodeId, 77);
}

// Hard-point ids below 1 and unknown ids answer -1; a hard point made by the
// element factory under a host id answers its node.
TEST_F(EntityQueryHostTest, HardPointNodeById)
{
    const double p[3] = {0.5, 0.25, 0};
    auto* hard = dynamic_cast<INode*>(CFemFactory::getInstance()->createHardPoint(55, p));
    ASSERT_NE(hard, nullptr);

    int nodeId = 9;
    double xyz[3] = {7, 7, 7};
    for (int id : {0, -3, 56}) {
        nodeId = 9;
        query().queryHardPointNode(id, &nodeId, xyz);
        EXPECT_EQ(nodeId, -1) << id;
        EXPECT_EQ(xyz[0], 7.0) << id;
    }
    query().queryHardPointNode(55, &nodeId, xyz);
    EXPECT_EQ(nodeId, hard->queryId());
    EXPECT_EQ(std::vector<double>(xyz, xyz + 3), std::vector<double>(p, p + 3));
    query().queryHardPointNode(55, nullptr, xyz);  // nothing to write to
}

// An edge of 4 intervals whose own nodes are stored out of parameter
// order: 5 nodes along it, 3 interior ones ascending by parameter, 4
// intervals and 4 beams in rows of 3 (the third entry untouched).
TEST_F(EntityQueryHostTest, EdgeOfFourIntervals)
{
    CMeshEdge* e = edge(0);
    ASSERT_NE(e, nullptr);
    INode* start = vertexNode(e->queryStartVertex());
    INode* at75 = nodeAt(e, 0.75);
    INode* at25 = nodeAt(e, 0.25);
    INode* at50 = nodeAt(e, 0.5);
    INode* end = vertexNode(e->queryEndVertex());
    ASSERT_TRUE(start && at75 && at25 && at50 && end);
    int four = 4;
    e->setFixedIntervals(&four);

    const int id = edgeId(0);
    ASSERT_EQ(query().queryNumEdgeNodes(id), 5);
    std::vector<int> ids(5, 0), hard(5, 0);
    std::vector<double> xyz(15, 0.0);
    ASSERT_EQ(query().queryEdgeNodes(id, ids.data(), xyz.data(), hard.data()), 5);
    EXPECT_EQ(ids.front(), start->queryId());
    EXPECT_EQ(ids.back(), end->queryId());
    EXPECT_EQ(hard, std::vector<int>(5, -1));

    ASSERT_EQ(query().queryNumEdgeInteriorNodes(id), 3);
    std::vector<int> interior(3, 0);
    std::vector<double> interiorXyz(9, 0.0);
    ASSERT_EQ(query().queryEdgeInteriorNodes(id, interior.data(), interiorXyz.data()), 3);
    EXPECT_EQ(interior, (std::vector<int>{at25->queryId(), at50->queryId(), at75->queryId()}));
    double p50[3] = {};
    at50->queryCoordinates(p50);
    EXPECT_EQ(std::vector<double>(interiorXyz.begin() + 3, interiorXyz.begin() + 6), std::vector<double>(p50, p50 + 3));

    EXPECT_EQ(query().queryNumEdgeElementCount(id), 4);

    // Beams lie on element edges of shells: a fan of triangles on the face
    // first, then one beam per interval.
    IMeshFace* f = face();
    INode* apex = f->createNode(0.5, 0.5, 0.0);
    ASSERT_NE(apex, nullptr);
    const std::array<INode*, 5> line = {start, at25, at50, at75, end};
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        INode* tria[3] = {line[i], line[i + 1], apex};
        ASSERT_NE(f->addTria(tria, false), nullptr);
        INode* pair[2] = {line[i], line[i + 1]};
        ASSERT_NE(e->createBeamElement(pair), nullptr);
    }
    ASSERT_EQ(query().queryNumEdgeElements(id), 4);
    std::vector<int> elementIds(4, 0), counts(4, 0), rows(12, -7);
    ASSERT_EQ(query().queryEdgeElements(id, elementIds.data(), counts.data(), rows.data()), 4);
    EXPECT_EQ(counts, std::vector<int>(4, 2));
    EXPECT_EQ(rows[3], at25->queryId());
    EXPECT_EQ(rows[4], at50->queryId());
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(rows[static_cast<size_t>(3 * r + 2)], -7);

    EXPECT_EQ(query().queryNumEdgeNodes(id + 1000), 0);
    EXPECT_EQ(query().queryNumEdgeElementCount(id + 1000), -1);
}

// A face meshed with two quadrilaterals: 6 nodes in ascending id, no
// interior node, two rows of 8 whose first 4 entries are the corners and
// whose last 4 stay untouched.
TEST_F(EntityQueryHostTest, FaceOfTwoQuadrilaterals)
{
    IMeshFace* f = face();
    ASSERT_NE(f, nullptr);
    CMeshEdge* bottom = edge(0);
    CMeshEdge* top = edge(2);
    INode* a = vertexNode(bottom->queryStartVertex());
    INode* b = vertexNode(bottom->queryEndVertex());
    INode* c = vertexNode(top->queryStartVertex());
    INode* d = vertexNode(top->queryEndVertex());
    INode* mBottom = nodeAt(bottom, 0.5);
    INode* mTop = nodeAt(top, 0.5);
    ASSERT_TRUE(a && b && c && d && mBottom && mTop);
    INode* first[4] = {a, mBottom, mTop, d};
    INode* second[4] = {mBottom, b, c, mTop};
    IElement* q1 = f->addQuad(first, false);
    IElement* q2 = f->addQuad(second, false);
    ASSERT_TRUE(q1 && q2);

    const int id = faceId();
    ASSERT_EQ(query().queryNumFaceNodes(id), 6);
    std::vector<int> ids(6, 0);
    std::vector<double> xyz(18, 0.0), uv(12, -1.0);
    ASSERT_EQ(query().queryFaceNodes(id, ids.data(), xyz.data(), uv.data()), 6);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    std::vector<int> expected = {a->queryId(), b->queryId(), c->queryId(), d->queryId(), mBottom->queryId(),
                                 mTop->queryId()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
    for (double value : uv)
        EXPECT_TRUE(std::isfinite(value));

    EXPECT_EQ(query().queryNumFaceInteriorNodes(id), 0);
    EXPECT_EQ(query().queryFaceInteriorNodes(id, ids.data(), xyz.data(), uv.data()), 0);

    ASSERT_EQ(query().queryNumFaceElements(id), 2);
    std::vector<int> elementIds(2, 0), counts(2, 0), rows(16, -7);
    ASSERT_EQ(query().queryFaceElements(id, elementIds.data(), counts.data(), rows.data()), 2);
    EXPECT_EQ(elementIds, (std::vector<int>{q1->queryId(), q2->queryId()}));
    EXPECT_EQ(counts, (std::vector<int>{4, 4}));
    EXPECT_EQ(std::vector<int>(rows.begin(), rows.begin() + 4),
              (std::vector<int>{a->queryId(), mBottom->queryId(), mTop->queryId(), d->queryId()}));
    EXPECT_EQ(std::vector<int>(rows.begin() + 8, rows.begin() + 12),
              (std::vector<int>{mBottom->queryId(), b->queryId(), c->queryId(), mTop->queryId()}));
    for (size_t i : {4, 5, 6, 7, 12, 13, 14, 15})
        EXPECT_EQ(rows[i], -7) << i;
}

// The mapped corners are vertices in four slots: the host reads the node
// id of each corner vertex at its slot; empty slots, and corner vertices
// without a node, leave their entries alone and do not count.
TEST_F(EntityQueryHostTest, FaceCornersAreTheCornerVertexNodesBySlot)
{
    IMeshFace* f = face();
    ASSERT_NE(f, nullptr);
    IMeshVertex* v0 = edge(0)->queryStartVertex();
    IMeshVertex* v1 = edge(0)->queryEndVertex();
    IMeshVertex* v2 = edge(2)->queryStartVertex();
    INode* n0 = vertexNode(v0);
    INode* n1 = vertexNode(v1);
    ASSERT_TRUE(n0 && n1);

    int corners[4] = {-5, -5, -5, -5};
    EXPECT_EQ(query().queryFaceCorners(faceId(), corners), 0);  // no corners yet
    IMeshVertex* slots[4] = {nullptr, v1, v2, v0};
    f->setCorners(slots, 4);
    EXPECT_EQ(query().queryFaceCorners(faceId(), corners), 2);
    EXPECT_EQ(std::vector<int>(corners, corners + 4), (std::vector<int>{-5, n1->queryId(), -5, n0->queryId()}));
    EXPECT_EQ(query().queryFaceCorners(faceId() + 1000, corners), 0);
    EXPECT_EQ(query().queryFaceCorners(faceId(), nullptr), 0);
}

// The face flags as the face keeps them; ridge-curve meshing counts only
// when the host defines ridge curves for the face.
TEST_F(EntityQueryHostTest, FaceMeshingFlags)
{
    IMeshFace* f = face();
    ASSERT_NE(f, nullptr);
    const int id = faceId();
    EXPECT_EQ(query().wasFaceBeadMeshed(id), 0);
    EXPECT_EQ(query().wasFaceAnnulusMeshed(id), 0);
    EXPECT_EQ(query().wasFaceFlangeMeshed(id), 0);
    EXPECT_EQ(query().wasFaceMeshSeamed(id), 0);
    EXPECT_EQ(query().wasFaceRidgeCurveMeshed(id), 0);
    f->setBead();
    f->setAnnular();
    f->setFlange();
    f->setMeshFaceStatus(0x20);
    EXPECT_EQ(query().wasFaceBeadMeshed(id), 1);
    EXPECT_EQ(query().wasFaceAnnulusMeshed(id), 1);
    EXPECT_EQ(query().wasFaceFlangeMeshed(id), 1);
    EXPECT_EQ(query().wasFaceMeshSeamed(id), 1);

    f->setRidgeCurveStatus(1);
    EXPECT_EQ(query().wasFaceRidgeCurveMeshed(id), 0);  // the host defines none
    host.meshFace.on_queryNumRidgeCurveDefs = [id](int faceHostId) { return faceHostId == id ? 2 : 0; };
    EXPECT_EQ(query().wasFaceRidgeCurveMeshed(id), 1);
    f->setRidgeCurveStatus(2);
    EXPECT_EQ(query().wasFaceRidgeCurveMeshed(id), 0);

    for (int other : {0, id + 1000}) {
        EXPECT_EQ(query().wasFaceBeadMeshed(other), 0);
        EXPECT_EQ(query().wasFaceMappedMeshed(other), 0);
        EXPECT_EQ(query().wasFaceRidgeCurveMeshed(other), 0);
    }
}

// In the map-meshing modes with the multiblock option, an edge split into
// sections answers the sum of their interval counts; a section without
// intervals, or a negative count of an unsplit edge, falls back to the
// node count minus one.
TEST_F(EntityQueryHostTest, IntervalsOfSectionsInTheMapMeshingModes)
{
    struct SectionEdge : query_test::Edge {
        using Edge::Edge;
        int queryIntervals() override { return intervals; }
        bool hasMasterEdge() override { return false; }
        int queryNumNodes() override { return nodeCount; }
        int queryNumSubEdges() override { return static_cast<int>(std::max<size_t>(sections.size(), 1)); }
        int getSubEdgeIntervals(int count, int* out) override
        {
            if (count != static_cast<int>(sections.size()))
                return 1;
            std::copy(sections.begin(), sections.end(), out);
            return 0;
        }
        int intervals = 0;
        int nodeCount = 0;
        std::vector<int> sections;
    };
    auto* e = new SectionEdge(9001, 9001);
    CFeWorkSpace::getInstance()->addMeshEdge(e);
    CAppWorkSpace::getInstance()->addMeshEdge(e);
    host.meshOptions.on_queryMapMeshMultiblockOption = [] { return 1; };

    const struct {
        int mode, intervals, nodes;
        std::vector<int> sections;
        int expected;
    } cases[] = {
        {6, 3, 4, {2, 5}, 7},   // sections summed
        {7, 3, 4, {2, 0}, 3},   // a section without intervals: nodes - 1
        {6, 3, 1, {2, 0}, -1},  // ... and fewer than two nodes
        {6, 0, 6, {}, 5},       // unsplit, no count: nodes - 1
        {7, 0, 1, {}, -1},
        {6, 3, 6, {4}, 3},      // one section: the edge's own count
        {3, 0, 6, {2, 5}, -1},  // another mode: no sections asked
    };
    for (const auto& c : cases) {
        setMeshingMode(c.mode);
        e->intervals = c.intervals;
        e->nodeCount = c.nodes;
        e->sections = c.sections;
        EXPECT_EQ(query().queryNumEdgeElementCount(9001), c.expected) << c.mode << " " << c.intervals;
    }
}

// All nodes of the box volume as the volume reports them (own nodes first,
// then the face nodes in ascending id), its own nodes, and its elements in
// rows of 20.  The size reduction factor of an untouched volume is 1.
TEST_F(EntityQueryHostTest, VolumeNodesAndElementsOfTheBox)
{
    restart();
    use(ReferenceGeometry::boxVolume());
    const int boxId = model.volumes()[0].id;
    auto* box = dynamic_cast<CMeshVolume*>(factory().getMeshVolume(boxId, 0));
    ASSERT_NE(box, nullptr);
    IMeshFace* side = box->getFaceVector().front();
    INode* onFaceA = side->createNode(0.5, 0.5, 0);
    INode* onFaceB = side->createNode(0.5, 1.5, 0);
    INode* inner = box->createNode(1, 1, 1);
    INode* second = box->createNode(1, 2, 1);
    ASSERT_TRUE(onFaceA && onFaceB && inner && second);

    ASSERT_EQ(query().queryNumVolumeNodes(boxId), 4);
    std::vector<int> ids(4, 0);
    std::vector<double> xyz(12, 0.0);
    ASSERT_EQ(query().queryVolumeNodes(boxId, ids.data(), xyz.data()), 4);
    EXPECT_EQ(ids, (std::vector<int>{inner->queryId(), second->queryId(), onFaceA->queryId(), onFaceB->queryId()}));
    EXPECT_EQ(xyz[4], 2.0);

    ASSERT_EQ(query().queryNumVolumeInteriorNodes(boxId), 2);
    ASSERT_EQ(query().queryVolumeInteriorNodes(boxId, ids.data(), xyz.data()), 2);
    EXPECT_EQ(ids[1], second->queryId());

    INode* tet[4] = {inner, second, onFaceA, onFaceB};
    IElement* element = box->createTetra(tet);
    ASSERT_NE(element, nullptr);
    ASSERT_EQ(query().queryNumVolumeElements(boxId), 1);
    EXPECT_EQ(query().queryNumRepairVolumeElements(boxId), 1);
    std::vector<int> rows(20, -7);
    int elementId = 0, count = 0;
    ASSERT_EQ(query().queryVolumeElements(boxId, &elementId, &count, rows.data()), 1);
    EXPECT_EQ(elementId, element->queryId());
    EXPECT_EQ(count, 4);
    EXPECT_EQ(rows[3], onFaceB->queryId());
    EXPECT_EQ(rows[4], -7);
    EXPECT_EQ(rows[19], -7);

    EXPECT_EQ(query().getVolElemSizeReductionFactor(boxId), 1.0);
    EXPECT_EQ(query().getVolElemSizeReductionFactor(boxId + 1000), 1.0);
    EXPECT_EQ(query().queryNumVolumeNodes(boxId + 1000), 0);
}

// The centroid and unit normal of the first element face on a source face
// of the box.  The base of a pyramid runs like the element's first three
// corners, so its points are taken in reverse order; the first face of a
// tetrahedron (corners 2, 1, 3) is taken as it stands.  Its nodes lie on
// the source face's edges, so the face is found from the edges' faces.
TEST_F(EntityQueryHostTest, SourceFaceElementNormalOfTheBox)
{
    using Point = std::array<double, 3>;
    const auto minus = [](const Point& a, const Point& b) { return Point{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; };
    const auto cross = [](const Point& a, const Point& b) {
        return Point{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    };
    for (bool pyramid : {true, false}) {
        SCOPED_TRACE(pyramid);
        restart();
        use(ReferenceGeometry::boxVolume());
        qorVolumeMesherOptions::getInstance()->setElementFaceSwitchOn();
        const int boxId = model.volumes()[0].id;
        auto* box = dynamic_cast<CMeshVolume*>(factory().getMeshVolume(boxId, 0));
        ASSERT_NE(box, nullptr);
        IMeshFace* source = box->getFaceVector().front();
        const std::vector<IMeshLoop*> loops = loopsOf(source);
        ASSERT_FALSE(loops.empty());
        const std::vector<IMeshEdge*> sides = edgesOf(loops.front());
        ASSERT_EQ(sides.size(), 4u);

        // The mid-points of the four sides, in loop order.
        std::vector<INode*> mids;
        std::vector<Point> points;
        for (IMeshEdge* side : sides) {
            double a[3] = {}, b[3] = {};
            side->queryStartVertex()->queryCoordinates(a);
            side->queryEndVertex()->queryCoordinates(b);
            const Point m = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
            INode* node = side->createNodeOnEdge(m.data());
            ASSERT_NE(node, nullptr);
            mids.push_back(node);
            Point placed = {};
            node->queryCoordinates(placed.data());
            points.push_back(placed);
        }
        INode* apex = box->createNode(1.0, 1.5, 2.0);
        ASSERT_NE(apex, nullptr);

        double centroid[3] = {}, normal[3] = {};
        EXPECT_EQ(query().queryRepairVolumeSourceFaceElementNormal(boxId, centroid, normal), 1);  // no elements
        INode* pyramidNodes[5] = {mids[0], mids[1], mids[2], mids[3], apex};
        INode* tetraNodes[4] = {apex, mids[0], mids[1], mids[2]};
        ASSERT_NE(pyramid ? box->createPyramid(pyramidNodes) : box->createTetra(tetraNodes), nullptr);
        EXPECT_EQ(query().queryRepairVolumeSourceFaceElementNormal(boxId, centroid, normal), 1);  // no source
        box->addSourceFace(source);
        ASSERT_EQ(query().queryRepairVolumeSourceFaceElementNormal(boxId, centroid, normal), 0);

        // The loop's own turning direction d: the pyramid's reversed base
        // and the tetrahedron's face (mid 1, mid 0, mid 2) both turn
        // against it.
        Point d = cross(minus(points[1], points[0]), minus(points[2], points[1]));
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        ASSERT_GT(length, 0.0);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(normal[c], -d[c] / length, 1e-12) << c;
        const size_t used = pyramid ? 4 : 3;
        for (int c = 0; c < 3; ++c) {
            double sum = 0;
            for (size_t i = 0; i < used; ++i)
                sum += points[i][static_cast<size_t>(c)];
            EXPECT_NEAR(centroid[c], sum / static_cast<double>(used), 1e-12) << c;
        }
    }
}

}  // namespace
