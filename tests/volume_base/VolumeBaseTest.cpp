// The volume base over the reference host's 2 x 3 x 4 box: tiny edges
// marked before volume meshing, the tetrahedron quality report, and the
// skin tetrahedra that are removed (their other faces joining the surface)
// or whose surrounding faces are marked for remeshing.
#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "AMeshVolume.h"
#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CMeshVolume.h"
#include "CSolidElement.h"
#include "CUtilMeshEdge.h"
#include "IElement.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "IVolume.h"
#include "ReportCaptureTestBase.h"
#include "qorBoundaryLayerMesher.h"
#include "qorMeshFaceAdjacency.h"
#include "qor_error.h"

using qorhost::Point3;
using qorhost::ReferenceGeometry;

namespace {

// The mesh volume with the skin-tetrahedron work reachable without the
// boundary-layer mesher, which is not part of this build.
class TestVolume : public CMeshVolume {
public:
    using CMeshVolume::CMeshVolume;
    using AMeshVolume::removeOrMarkApplicableSkinTet;
};

// A tetrahedron whose dismantle always refuses.
class RefusingTetra : public CTetra {
public:
    RefusingTetra(int id, INode* const* nodes) : CTetra(id, nodes) {}
    int release(bool) override { return 1; }
};

// Faces of the box in the model's order.
enum Side { kBottom, kTop, kFront, kBack, kLeft, kRight };

size_t count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

using NodeSet = std::set<INode*>;

class VolumeBaseTest : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        use(ReferenceGeometry::boxVolume());
        IVolume* geometryVolume = geometry().createVolume(model.volumes()[0].id);
        ASSERT_NE(geometryVolume, nullptr);
        volume = new TestVolume(geometryVolume->queryId(), &host.meshVolume, geometryVolume);
        ASSERT_TRUE(CFeWorkSpace::getInstance()->addMeshVolume(volume));
        for (const auto& face : model.faces()) {
            IMeshFace* meshFace = factory().getMeshSurface(face.id, 0, 0);
            ASSERT_NE(meshFace, nullptr);
            volume->addFace(meshFace);
            faces.push_back(meshFace);
        }
    }

    // The mesh vertex at a corner of the box.
    IMeshVertex* vertexAt(double x, double y, double z)
    {
        for (const auto& v : model.vertices())
            if (v.p == Point3{x, y, z})
                return CAppWorkSpace::getInstance()->findMeshVertex(v.id);
        ADD_FAILURE() << "no vertex at " << x << " " << y << " " << z;
        return nullptr;
    }
    INode* vertexNode(double x, double y, double z) { return vertexAt(x, y, z)->createNode(nullptr); }
    IMeshEdge* edgeBetween(IMeshVertex* a, IMeshVertex* b) { return findEdgeBetweenVertices(a, b); }
    INode* edgeNode(IMeshEdge* edge, double x, double y, double z)
    {
        const double xyz[3] = {x, y, z};
        return edge->createNodeOnEdge(xyz);
    }
    INode* faceNode(Side side, double x, double y, double z) { return faces[side]->createNode(x, y, z); }

    // A triangle of the face; its nodes get (u,v) on the face from the two
    // coordinates along it, as a surface mesher leaves them.
    IElement* triangle(Side side, INode* a, INode* b, INode* c)
    {
        INode* nodes[3] = {a, b, c};
        const int across = side / 2 == 0 ? 2 : (side / 2 == 1 ? 1 : 0);
        for (INode* node : nodes) {
            const std::array<double, 3> p = node->queryCoordinates();
            const double u = p[across == 0 ? 1 : 0];
            const double v = p[across == 2 ? 1 : 2];
            node->setParametricLocation(dynamic_cast<IMeshGeometry*>(faces[side]), u, v);
        }
        IElement* element = faces[side]->addTria(nodes, true);
        EXPECT_NE(element, nullptr);
        return element;
    }
    IElement* tetra(INode* a, INode* b, INode* c, INode* d)
    {
        INode* nodes[4] = {a, b, c, d};
        IElement* element = volume->createTetra(nodes);
        EXPECT_NE(element, nullptr);
        return element;
    }

    // The node sets of the face's triangles.
    std::set<NodeSet> trianglesOf(Side side)
    {
        std::set<NodeSet> sets;
        std::vector<IElement*> elements(static_cast<size_t>(faces[side]->queryNumElements()));
        elements.resize(static_cast<size_t>(faces[side]->getElements(elements.data())));
        for (IElement* element : elements)
            if (element)
                sets.insert(NodeSet(element->queryNodeVector().begin(), element->queryNodeVector().end()));
        return sets;
    }

    std::array<int, 6> meshStates()
    {
        std::array<int, 6> states{};
        for (size_t i = 0; i < faces.size(); ++i)
            states[i] = faces[i]->queryMeshState();
        return states;
    }

    // A flat tetrahedron lying on the bottom face over the square
    // (0.5 .. 1.5)^2, whose diagonal a-b the two bottom triangles share.
    struct Sliver {
        INode* a;
        INode* b;
        INode* c;
        INode* d;
    };
    Sliver sliverOnBottom()
    {
        Sliver s{faceNode(kBottom, 0.5, 0.5, 0), faceNode(kBottom, 1.5, 1.5, 0), faceNode(kBottom, 1.5, 0.5, 0),
                 faceNode(kBottom, 0.5, 1.5, 0)};
        triangle(kBottom, s.a, s.c, s.b);
        triangle(kBottom, s.a, s.b, s.d);
        return s;
    }

    TestVolume* volume = nullptr;
    std::vector<IMeshFace*> faces;
};

// ---- tiny edges

std::vector<IMeshEdge*> edgesAt(IMeshVertex* vertex)
{
    std::vector<IMeshEdge*> edges(static_cast<size_t>(vertex->queryNumEdges()));
    edges.resize(static_cast<size_t>(vertex->getEdges(edges.data())));
    std::sort(edges.begin(), edges.end(), [](IMeshEdge* a, IMeshEdge* b) { return a->queryId() < b->queryId(); });
    return edges;
}

// Every vertex but one carries a node, so only the three edges at that
// vertex have a single chain node.  The first of them (by id) is marked;
// the other two then meet a node-less vertex with a short edge and stay.
TEST_F(VolumeBaseTest, MarkTinyEdgesMarksOneEdgeAtANodelessVertex)
{
    for (const auto& v : model.vertices()) {
        if (v.p != Point3{2, 0, 0}) {
            ASSERT_NE(vertexNode(v.p[0], v.p[1], v.p[2]), nullptr);
        }
    }
    const std::vector<IMeshEdge*> atLoneVertex = edgesAt(vertexAt(2, 0, 0));
    ASSERT_EQ(atLoneVertex.size(), 3u);
    ASSERT_EQ(atLoneVertex[0]->queryNumChainNodes(), 1);

    volume->MarkTinyEdges();

    for (IMeshEdge* edge : collectEdgesOfVolume(volume))
        EXPECT_EQ(CUtilMeshEdge::isShort(edge), edge == atLoneVertex[0]) << edge->queryId();
    const std::string log = channel1();
    EXPECT_EQ(count(log, "MarkTinyEdges:"), 1u) << log;
    EXPECT_NE(log.find("MarkTinyEdges: marking edge " + std::to_string(atLoneVertex[0]->queryDisplayId()) +
                       " with only one node\n"),
              std::string::npos)
        << log;
}

// An edge with a master edge is left alone: the next edge at the vertex is
// the one marked.
TEST_F(VolumeBaseTest, MarkTinyEdgesLeavesAnEdgeWithAMasterEdge)
{
    for (const auto& v : model.vertices()) {
        if (v.p != Point3{2, 0, 0}) {
            vertexNode(v.p[0], v.p[1], v.p[2]);
        }
    }
    const std::vector<IMeshEdge*> atLoneVertex = edgesAt(vertexAt(2, 0, 0));
    IMeshEdge* master = edgeBetween(vertexAt(0, 3, 4), vertexAt(2, 3, 4));
    ASSERT_NE(master, nullptr);
    atLoneVertex[0]->setMasterEdge(master);

    volume->MarkTinyEdges();

    EXPECT_FALSE(CUtilMeshEdge::isShort(atLoneVertex[0]));
    EXPECT_TRUE(CUtilMeshEdge::isShort(atLoneVertex[1]));
    EXPECT_FALSE(CUtilMeshEdge::isShort(atLoneVertex[2]));
    EXPECT_EQ(count(channel1(), "MarkTinyEdges:"), 1u);
}

// ---- tetrahedron quality report

const char* const kNoneExamined = " #### application call back : worst Tet. Collapse Ratio = -1  worst Aspect Ratio = -1 \n";
const char* const kDashes = " ---------------------------------------------------------------------------- \n";

TEST_F(VolumeBaseTest, AVolumeStartingWithAHexahedronExaminesNothing)
{
    INode* n[8];
    for (int i = 0; i < 8; ++i)
        n[i] = volume->createNode(i & 1 ? 1.0 : 0.5, i & 2 ? 1.0 : 0.5, i & 4 ? 1.0 : 0.5);
    ASSERT_NE(volume->createHexa(n), nullptr);
    tetra(n[0], n[1], n[2], n[4]);
    int asked = 0;
    host.element.on_checkTet = [&](const double*) { return ++asked > 0; };

    int deleted = -5;
    EXPECT_FALSE(volume->reportTetQuality(true, true, 0, &deleted));
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(volume->queryNumElements(), 2);
    const std::string log = channel1();
    EXPECT_NE(log.find(std::string(kDashes) + kNoneExamined + kDashes), std::string::npos) << log;
}

// The host's check sees the four corners; a tetrahedron it declines is not
// examined, but its ratios still count for the worst values.  Without an
// element support a well-shaped tetrahedron is left alone.
TEST_F(VolumeBaseTest, TheReportTakesTheRatiosOfEveryTetrahedron)
{
    INode* a = volume->createNode(0.5, 0.5, 0.5);
    INode* b = volume->createNode(1.5, 0.5, 0.5);
    INode* c = volume->createNode(0.5, 1.5, 0.5);
    INode* d = volume->createNode(0.5, 0.5, 1.5);
    IElement* tet = tetra(a, b, c, d);
    double collapse = 0.0, aspect = 0.0;
    tet->computeTetraMeasures(collapse, aspect);
    ASSERT_GT(collapse, 0.0);
    ASSERT_LT(collapse, 100.0);

    std::vector<double> seen;
    host.element.on_checkTet = [&](const double* corners) {
        seen.assign(corners, corners + 12);
        return false;
    };
    int deleted = -5;
    EXPECT_FALSE(volume->reportTetQuality(true, true, 0, &deleted));
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(seen, (std::vector<double>{0.5, 0.5, 0.5, 1.5, 0.5, 0.5, 0.5, 1.5, 0.5, 0.5, 0.5, 1.5}));
    char line[160];
    std::snprintf(line, sizeof line,
                  " #### application call back : worst Tet. Collapse Ratio = %g  worst Aspect Ratio = %g \n", collapse,
                  aspect);
    EXPECT_NE(channel1().find(line), std::string::npos);

    // No element support: nothing below the bad ratio is touched.
    ASSERT_LT(aspect, 100.0);
    qorServices::get()->pzElementSupport = nullptr;
    EXPECT_FALSE(volume->reportTetQuality(true, true, 0, &deleted));
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(volume->queryNumElements(), 1);
}

// Without boundary layers a flat skin tetrahedron with two faces on the
// surface mesh is deleted; the check's report is written.
TEST_F(VolumeBaseTest, SkinTetRemovalDeletesAFlatSkinTetWithoutBoundaryLayers)
{
    Sliver s = sliverOnBottom();
    tetra(s.a, s.b, s.c, s.d);
    host.element.on_checkTet = [](const double*) { return true; };

    int deleted = -5;
    EXPECT_FALSE(volume->reportTetQuality(true, false, 0, &deleted));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(volume->queryNumElements(), 0);
    const std::string log = channel1();
    EXPECT_NE(log.find("worst Tet. Collapse Ratio = 1e+20"), std::string::npos) << log;
    EXPECT_EQ(count(log, kDashes), 2u);

    // Nothing to work on is answered before the mesher is asked.
    SkinTetRecord record;
    EXPECT_EQ(volume->removeOrMarkSkinTet(nullptr, 2), -1);
    EXPECT_EQ(volume->removeOrMarkSkinTet(&record, 2), -1);
    qorBoundaryLayerMesher::releaseInstance();
}

// A volume registered with boundary layers keeps its skin tetrahedra: the
// layers own the skin.
TEST_F(VolumeBaseTest, SkinTetsOfAVolumeWithBoundaryLayersStay)
{
    Sliver s = sliverOnBottom();
    IElement* tet = tetra(s.a, s.b, s.c, s.d);
    host.element.on_checkTet = [](const double*) { return true; };
    host.meshFace.on_queryBoundaryLayer = [](int, int, int*, int*, double*, double*) { return true; };
    qorBoundaryLayerMesher::getInstance()->AddMeshVolume(volume);
    ASSERT_TRUE(qorBoundaryLayerMesher::getInstance()->queryGlobalBoundaryLayer());

    int deleted = -5;
    EXPECT_FALSE(volume->reportTetQuality(true, false, 0, &deleted));
    EXPECT_EQ(deleted, 0);
    SkinTetRecord record;
    record.element = tet;
    EXPECT_EQ(volume->removeOrMarkSkinTet(&record, 1), -1);
    EXPECT_EQ(volume->queryNumElements(), 1);
    qorBoundaryLayerMesher::releaseInstance();
}

// ---- skin tetrahedra

// One face on the surface mesh: never deleted; mode 2 marks the faces
// around it, mode 0 does nothing.
TEST_F(VolumeBaseTest, ATetWithOneFreeFaceIsKeptAndMarked)
{
    INode* a = faceNode(kBottom, 0.5, 0.5, 0);
    INode* b = faceNode(kBottom, 1.5, 0.5, 0);
    INode* c = faceNode(kBottom, 0.5, 1.5, 0);
    INode* d = faceNode(kTop, 0.5, 0.5, 4);
    triangle(kBottom, a, c, b);
    IElement* tet = tetra(a, b, c, d);
    const std::array<int, 6> before = meshStates();
    ASSERT_EQ(before[kBottom], -1);

    std::vector<IElement*> freeFaces;
    EXPECT_FALSE(canDeleteSkinTet(tet, freeFaces));
    EXPECT_TRUE(freeFaces.empty());

    SkinTetRecord record;
    record.element = tet;
    EXPECT_EQ(volume->removeOrMarkApplicableSkinTet(&record, 0), 0);
    EXPECT_EQ(meshStates(), before);

    EXPECT_EQ(volume->removeOrMarkApplicableSkinTet(&record, 2), 0);
    EXPECT_EQ(record.element, tet);
    EXPECT_EQ(volume->queryNumElements(), 1);
    std::array<int, 6> expected = before;
    expected[kBottom] = 1;
    expected[kTop] = 1;
    EXPECT_EQ(meshStates(), expected);
    EXPECT_EQ(volume->queryOrphanCheck(), -1);

    const std::string line = " Tet " + std::to_string(tet->queryId()) + " cannot Be deleted  - nElementFreeFaces = 1\n";
    EXPECT_EQ(count(channel1(), line), 2u);
}

// A node inside the volume: the faces around the other nodes are marked
// whatever the mode.
TEST_F(VolumeBaseTest, ATetOffTheSkinIsMarked)
{
    Sliver s = sliverOnBottom();
    IElement* tet = tetra(s.a, s.b, s.c, volume->createNode(1.0, 1.0, 1.0));
    SkinTetRecord record;
    record.element = tet;
    EXPECT_EQ(volume->removeOrMarkApplicableSkinTet(&record, 0), 0);
    EXPECT_EQ(faces[kBottom]->queryMeshState(), 1);
    EXPECT_EQ(volume->queryNumElements(), 1);
    EXPECT_NE(channel1().find(" Tet " + std::to_string(tet->queryId()) +
                              " cannot Be deleted - All nodes are not on the skin \n"),
              std::string::npos);
}

// Two free faces on one mesh face: the tetrahedron goes and its two other
// faces take the free faces' place on that face.
TEST_F(VolumeBaseTest, ATetWithTwoFreeFacesOnOneFaceIsReplacedOnTheSurface)
{
    Sliver s = sliverOnBottom();
    IElement* tet = tetra(s.a, s.b, s.c, s.d);
    std::vector<IElement*> freeFaces;
    ASSERT_TRUE(canDeleteSkinTet(tet, freeFaces));
    ASSERT_EQ(freeFaces.size(), 2u);
    EXPECT_LT(freeFaces[0]->queryId(), freeFaces[1]->queryId());

    SkinTetRecord record;
    record.element = tet;
    EXPECT_EQ(volume->removeOrMarkApplicableSkinTet(&record, 2), 1);
    EXPECT_EQ(record.element, nullptr);
    EXPECT_EQ(volume->queryNumElements(), 0);
    EXPECT_EQ(volume->queryOrphanCheck(), 1);
    EXPECT_EQ(trianglesOf(kBottom), (std::set<NodeSet>{{s.c, s.b, s.d}, {s.a, s.c, s.d}}));
    EXPECT_EQ(faces[kBottom]->queryMeshState(), -1);
    // The diagonal c-d now joins the surface triangles.
    EXPECT_EQ(s.c->queryNumElements(), 2);
    EXPECT_EQ(s.a->queryNumElements(), 1);
}

// The dismantle refused: the tetrahedron is kept (0, not 1), the surface
// stays as it was and the faces around it are marked.
TEST_F(VolumeBaseTest, ATetWhoseDismantleRefusesIsKept)
{
    Sliver s = sliverOnBottom();
    const std::set<NodeSet> surface = trianglesOf(kBottom);
    INode* nodes[4] = {s.a, s.b, s.c, s.d};
    RefusingTetra tet(9001, nodes);
    SkinTetRecord record;
    record.element = &tet;
    EXPECT_EQ(volume->removeOrMarkApplicableSkinTet(&record, 1), 0);
    EXPECT_EQ(record.element, &tet);
    EXPECT_EQ(trianglesOf(kBottom), surface);
    EXPECT_EQ(faces[kBottom]->queryMeshState(), 1);
    EXPECT_EQ(volume->queryOrphanCheck(), -1);
}

// Two free faces on two faces of the box: the element edge they share
// decides.  Along a feature edge the tetrahedron stays, with two lines.
TEST_F(VolumeBaseTest, TheSharedElementEdgeOfTwoFacesDecides)
{
    IMeshVertex* v000 = vertexAt(0, 0, 0);
    IMeshEdge* alongX = edgeBetween(v000, vertexAt(2, 0, 0));
    ASSERT_NE(alongX, nullptr);
    ASSERT_TRUE(CUtilMeshEdge::isFeatureEdge(alongX));
    INode* corner = vertexNode(0, 0, 0);

    struct Case {
        const char* name;
        INode* a;
        INode* b;
        bool deletable;
        std::string second;
    };
    const std::vector<Case> cases = {
        {"two vertex nodes on a feature edge", corner, vertexNode(2, 0, 0), false,
         " interior element edge is on feature edge - nNodesOnVertices = 2\n"},
        {"a vertex node and a node on the feature edge", corner, edgeNode(alongX, 1.0, 0, 0), false,
         " - interior element edge is on feature edge  \n"},
        {"two vertex nodes without an edge between them", corner, vertexNode(2, 3, 0), true, ""},
        {"a node on a face", corner, faceNode(kBottom, 1.0, 1.0, 0), true, ""},
    };
    double z = 0.2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        INode* onBottom = faceNode(kBottom, 0.3, z, 0);
        INode* onFront = faceNode(kFront, 0.3, 0, z);
        z += 0.2;
        triangle(kBottom, c.a, c.b, onBottom);
        triangle(kFront, c.a, c.b, onFront);
        IElement* tet = tetra(c.a, c.b, onBottom, onFront);
        std::vector<IElement*> freeFaces;
        EXPECT_EQ(canDeleteSkinTet(tet, freeFaces), c.deletable);
        EXPECT_EQ(freeFaces.size(), 2u);
        const std::string log = channel1();
        const std::string id = " Tet " + std::to_string(tet->queryId());
        EXPECT_EQ(count(log, id + " cannot Be deleted - nElementFreeFaces = 2\n"), c.deletable ? 0u : 1u) << log;
        if (!c.deletable) {
            EXPECT_EQ(count(log, id + c.second), 1u) << log;
        }
    }
}

// A face sized at most 0.1 is never marked; a frozen face is not marked
// through a vertex.  Without those two settings both are marked.
TEST_F(VolumeBaseTest, FineAndFrozenFacesAreSpared)
{
    IMeshEdge* alongX = edgeBetween(vertexAt(0, 0, 0), vertexAt(2, 0, 0));
    INode* corner = vertexNode(0, 0, 0);
    IElement* tet = tetra(corner, faceNode(kBottom, 1.0, 1.0, 0), faceNode(kBottom, 0.5, 2.0, 0),
                          edgeNode(alongX, 1.0, 0, 0));
    const int leftId = faces[kLeft]->queryAppId();
    host.meshFace.on_isFaceFrozen = [leftId](int id) { return id == leftId; };
    faces[kLeft]->resetFrozenState();
    ASSERT_TRUE(faces[kLeft]->isFrozen());
    faces[kFront]->setSizeScale(0.1);

    SkinTetRecord record;
    record.element = tet;
    EXPECT_EQ(volume->removeOrMarkApplicableSkinTet(&record, 3), 0);
    EXPECT_EQ(meshStates(), (std::array<int, 6>{1, -1, -1, -1, -1, -1}));

    host.meshFace.on_isFaceFrozen = [](int) { return false; };
    faces[kLeft]->resetFrozenState();
    faces[kFront]->setSizeScale(0.11);
    EXPECT_EQ(volume->removeOrMarkApplicableSkinTet(&record, 3), 0);
    EXPECT_EQ(meshStates(), (std::array<int, 6>{1, -1, 1, -1, 1, -1}));
}

}  // namespace
