// Passes over a face's edges and elements: the edge tests that route a face,
// the boundary counters, quad corner rotation, the flattening measures
// without a facet map, and the locking of free element edges inside a
// face's mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "CElementEdge.h"
#include "CMeshSurface.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IElementFace.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"
#include "qorProgressMonitor.h"
#include "qor_error.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"

using qorhost::ReferenceGeometry;

namespace {

// ---- an edge and a face that answer only what the edge passes ask

struct EdgeState {
    bool frozen = false;
    bool meshed = false;
    bool master = false;       // has a slave edge
    bool seamSlave = false;    // node-copy slave
    bool scarSlave = false;    // node-sharing slave
    bool marked = false;
    bool shortEdge = false;
    // Two faces is the neutral default: the free-edge test reacts to 0 or 1 and the non-manifold
    // test to 3, so an untouched state triggers neither.
    int faces = 2;
    // Raw bit mask handed out unchanged; the matched-edge passes pick single bits from it.
    int flags = 0;
    int matchEntries = 0;      // host free-match entries (0: no definition)
    int matchKind = 0;
    int nodes = 2;
    // May be negative: the boundary count is expected to take -1 as adding nothing.
    int requested = 0;
    int softPoints = 0;
};

// Answers each query from its own copy of an EdgeState, so a test describes an edge as plain data.
// Two of the queries also count their calls, which lets a test check how far a pass walked and not
// just its result.
class TestEdge : public qorhost::MeshEdgeAdapter {
public:
    explicit TestEdge(int id, EdgeState state) : m_iId(id), s(state) {}
    int queryId() const override { return m_iId; }
    int queryAppId() const override { return m_iId; }
    bool isFrozen() override
    {
        ++frozenAsked;
        return s.frozen;
    }
    bool isFrozenDataLoaded() override { return s.meshed; }
    bool hasSlaveEdge() override
    {
        ++masterAsked;
        return s.master;
    }
    bool isNodeCopySlave() override { return s.seamSlave; }
    bool isNodeSharingSlave() override { return s.scarSlave; }
    bool hasEdgeMark() override { return s.marked; }
    int queryShortEdgeStatus() const override { return s.shortEdge ? 1 : 0; }
    int queryNumFaces() override { return s.faces; }
    int queryEdgeFlags() const override { return s.flags; }
    // Reports only whether a control exists and leaves the caller's record untouched, so a pass
    // run against this edge has to get its details from the match definitions.
    bool queryMeshControl(qorMeshControlRecord*) override { return s.matchEntries > 0; }
    int queryNumMatchDefinitions() override { return s.matchEntries; }
    // Replaces the contents of out with matchEntries identical entries, so an edge with two
    // entries carries the same kind in both. With zero entries the vector comes back empty and the
    // result is 0.
    int queryMatchDefinitions(std::vector<TYX::CaeQor::qorFreeMatchDefinition>& out) override
    {
        TYX::CaeQor::qorFreeMatchDefinition entry{};
        // The kind is held in the first sizeof(int) bytes of the raw data, so it is copied
        // bytewise; the rest stays zero from the value initialisation above.
        std::memcpy(entry.aucData, &s.matchKind, sizeof(int));
        out.assign(static_cast<size_t>(s.matchEntries), entry);
        return s.matchEntries;
    }
    int queryNumNodes() override { return s.nodes; }
    int queryIntervals() override { return s.requested; }
    int queryNumSoftPoints() override { return s.softPoints; }

    // Public and starting at zero for each new edge, so a test that checks them needs a face no
    // other pass has walked yet.
    int frozenAsked = 0;
    int masterAsked = 0;

private:
    int m_iId;
    EdgeState s;
};

// Owns its edges and hands out plain pointers to them, so those pointers are good only as long as
// the face lives. The order of the states is the order in which a pass meets the edges.
class TestFace : public qorhost::MeshFaceAdapter {
public:
    explicit TestFace(const std::vector<EdgeState>& states, int ownSoftPoints = 0) : m_iSoft(ownSoftPoints)
    {
        // Ids follow the position, starting at 1, because the size is read before the new edge is
        // added: the first state gets id 1, the third id 3.
        for (const EdgeState& state : states)
            edges.push_back(std::make_unique<TestEdge>(static_cast<int>(edges.size()) + 1, state));
    }
    int queryId() const override { return 7; }
    int queryAppId() const override { return 7; }
    int queryNumEdges() override { return static_cast<int>(edges.size()); }
    // The caller provides room for queryNumEdges() pointers; nothing here checks the array's size.
    int getEdges(IMeshEdge** out) override
    {
        for (size_t i = 0; i < edges.size(); ++i)
            out[i] = edges[i].get();
        return static_cast<int>(edges.size());
    }
    // The face's own soft points only; those on its edges are reported by the edges and added up
    // by the pass under test.
    int countSoftPoints() override { return m_iSoft; }

    // Held by pointer and left public so that tests can read the call counters of a single edge
    // after a pass.
    std::vector<std::unique_ptr<TestEdge>> edges;

private:
    int m_iSoft;
};

// A frozen edge that also has a slave edge: the kind the walk accepts and steps past.
EdgeState frozenMaster()
{
    EdgeState s;
    s.frozen = s.master = true;
    return s;
}
// Frozen with no master or slave role: the kind that ends the walk.
EdgeState frozenPlain()
{
    EdgeState s;
    s.frozen = true;
    return s;
}
EdgeState frozenSeamSlave()
{
    EdgeState s;
    s.frozen = s.seamSlave = true;
    return s;
}
EdgeState master()
{
    EdgeState s;
    s.master = true;
    return s;
}

// ---- edge tests

TEST(FacePassesEdges, FrozenEdgeWithoutMasterWalksFrozenEdgesUntilAPlainOne)
{
    struct Case {
        const char* name;
        std::vector<EdgeState> edges;
        bool expected;
    };
    // The expected values follow one rule: unfrozen edges are passed over, a frozen edge with a
    // slave or a seam role turns the answer to true, and a frozen edge with neither ends the walk
    // with the answer reached so far. So "master, plain, master" gives true from its first edge,
    // while "plain first" gives false although a frozen master follows.
    const std::vector<Case> cases = {
        {"master, plain, master", {frozenMaster(), frozenPlain(), frozenMaster()}, true},
        {"plain first", {frozenPlain(), frozenMaster()}, false},
        {"seam slave", {frozenSeamSlave()}, true},
        {"unfrozen master is skipped", {master(), frozenPlain()}, false},
        {"unfrozen plain is skipped", {EdgeState{}, frozenMaster()}, true},
        {"no frozen edge", {EdgeState{}, master()}, false},
        {"no edge", {}, false},
    };
    for (const Case& c : cases) {
        TestFace face(c.edges);
        EXPECT_EQ(CUtilMeshFace::hasFrozenEdgeWithoutMaster(&face), c.expected) << c.name;
    }

    // The walk ends at the plain frozen edge: the edge after it is not asked.
    TestFace face({frozenMaster(), frozenPlain(), frozenMaster()});
    EXPECT_TRUE(CUtilMeshFace::hasFrozenEdgeWithoutMaster(&face));
    EXPECT_EQ(face.edges[2]->frozenAsked, 0);
    EXPECT_EQ(face.edges[2]->masterAsked, 0);
}

TEST(FacePassesEdges, PreMeshedOrMatchedEdgeByEachCriterion)
{
    EdgeState meshed;
    meshed.meshed = true;
    EdgeState processed;
    // This bit alone makes an edge count as matched, without making it a paired free match.
    processed.flags = 0x400000;
    EdgeState paired;
    // This bit answers two tests at once: the edge is matched and also a paired free match.
    paired.flags = 0x20000;
    EdgeState freeMatched;
    freeMatched.matchEntries = 2;
    EdgeState singleFreeMatch;
    singleFreeMatch.matchEntries = 1;
    // Differs from the single free match only in its kind. A lone entry of kind 0 does not count
    // as pre-meshed or matched, while a lone entry of kind 2 does.
    EdgeState singleOfOtherKind = singleFreeMatch;
    singleOfOtherKind.matchKind = 2;
    EdgeState otherFlags;
    // Each of these bits lies directly below one of the two tested bits (0x20000 and 0x400000), so
    // a mask that is too wide or shifted by one place would show up here.
    otherFlags.flags = 0x10000 | 0x200000;

    struct Case {
        const char* name;
        EdgeState edge;
        bool preMeshedOrMatched, paired, freeMatched;
    };
    // The free-match column depends just on there being an entry, whatever its kind or number. The
    // first column needs more: two entries, or one entry of a kind other than 0. That is why
    // "single free match" is the row where the two columns part in favour of the last.
    const std::vector<Case> cases = {
        {"plain", EdgeState{}, false, false, false},
        {"frozen", frozenPlain(), true, false, false},
        {"meshed", meshed, true, false, false},
        {"processed match", processed, true, false, false},
        {"paired free match", paired, true, true, false},
        {"free matched, two entries", freeMatched, true, false, true},
        {"single free match", singleFreeMatch, false, false, true},
        {"single entry of another kind", singleOfOtherKind, true, false, true},
        {"other flags", otherFlags, false, false, false},
    };
    for (const Case& c : cases) {
        // The plain edge comes first so that a pass which looked only at the first edge would fail
        // the positive rows.
        TestFace face({EdgeState{}, c.edge});
        EXPECT_EQ(CUtilMeshFace::hasPreMeshedOrMatchedEdge(&face), c.preMeshedOrMatched) << c.name;
        EXPECT_EQ(CUtilMeshFace::hasPairedFreeMatchEdge(&face), c.paired) << c.name;
        EXPECT_EQ(CUtilMeshFace::hasFreeMatchedEdge(&face), c.freeMatched) << c.name;
    }
}

TEST(FacePassesEdges, FaceCountsMarksAndSlaves)
{
    // Varies the number of adjacent faces alone, so a row built from it can only trigger the free
    // or the non-manifold test.
    auto withFaces = [](int n) {
        EdgeState s;
        s.faces = n;
        return s;
    };
    EdgeState markedOpen;
    markedOpen.marked = true;
    EdgeState markedFrozen = frozenPlain();
    markedFrozen.marked = true;
    EdgeState scar;
    scar.scarSlave = true;
    EdgeState seam;
    seam.seamSlave = true;

    struct Case {
        const char* name;
        std::vector<EdgeState> edges;
        bool free, nonManifold, frozenSub, scar;
    };
    // An edge is free with fewer than two faces, which includes an unused edge with none, and
    // non-manifold with three. The frozen-sub-edge test needs the mark and the frozen state on the
    // same edge: the row that spreads them over two edges stays false.
    const std::vector<Case> cases = {
        {"no edge", {}, false, false, false, false},
        {"closed", {withFaces(2), withFaces(2)}, false, false, false, false},
        {"one free", {withFaces(2), withFaces(1)}, true, false, false, false},
        {"unused", {withFaces(0)}, true, false, false, false},
        {"non-manifold", {withFaces(3)}, false, true, false, false},
        {"marked but open, frozen but unmarked", {markedOpen, frozenPlain()}, false, false, false, false},
        {"marked and frozen", {markedFrozen}, false, false, true, false},
        {"seam slave is no scar", {seam}, false, false, false, false},
        {"scar slave", {EdgeState{}, scar}, false, false, false, true},
    };
    for (const Case& c : cases) {
        TestFace face(c.edges);
        EXPECT_EQ(CUtilMeshFace::hasFreeEdge(&face), c.free) << c.name;
        EXPECT_EQ(CUtilMeshFace::hasNonManifoldEdge(&face), c.nonManifold) << c.name;
        EXPECT_EQ(CUtilMeshFace::hasFrozenSubEdge(&face), c.frozenSub) << c.name;
        EXPECT_EQ(CUtilMeshFace::hasScarEdges(&face), c.scar) << c.name;
    }
}

TEST(FacePassesEdges, FrozenEdgeTestAsksEveryEdge)
{
    // Frozen edges sit second and fourth. A pass that stopped at the first hit would leave the
    // last two counters at 0, so the checks below pin down that the walk covers the whole face
    // even after the answer is known.
    TestFace face({EdgeState{}, frozenPlain(), EdgeState{}, frozenPlain()});
    EXPECT_TRUE(CUtilMeshFace::hasFrozenEdge(&face));
    for (const auto& edge : face.edges)
        EXPECT_EQ(edge->frozenAsked, 1);
    TestFace open({EdgeState{}, EdgeState{}});
    EXPECT_FALSE(CUtilMeshFace::hasFrozenEdge(&open));
    EXPECT_FALSE(CUtilMeshFace::hasFrozenEdge(nullptr));
}

TEST(FacePassesEdges, BoundaryElementCountAndSoftPoints)
{
    EdgeState meshed;
    meshed.meshed = true;
    meshed.nodes = 5;
    meshed.requested = 9;  // a meshed edge counts its nodes, not its request
    EdgeState requested;
    requested.requested = 3;
    EdgeState unrequested;
    unrequested.requested = -1;
    // Copied before the soft points are set below, so the short edge carries none. Moving this
    // line after them would raise the expected soft point sum from 7 to 9.
    EdgeState shortMeshed = meshed;
    shortMeshed.shortEdge = true;
    meshed.softPoints = 2;
    requested.softPoints = 1;

    TestFace face({meshed, requested, unrequested, shortMeshed}, 4);
    // The meshed edge has 5 nodes and so gives 4 elements, and the unmeshed edge gives its request
    // of 3. The request of -1 adds nothing, and neither does the short edge, although it is meshed
    // with 5 nodes too.
    EXPECT_EQ(CUtilMeshFace::sumEdgeElementCounts(&face), 4 + 3);
    // The face's own 4 points plus 2 and 1 from its edges.
    EXPECT_EQ(CUtilMeshFace::countSoftPoints(&face), 4 + 2 + 1);

    TestFace empty({});
    EXPECT_EQ(CUtilMeshFace::sumEdgeElementCounts(&empty), 0);
    EXPECT_EQ(CUtilMeshFace::countSoftPoints(&empty), 0);
}

// ---- passes over a face's own mesh

struct Point {
    double x, y, z;
};

// Runs the passes on a real mesh surface over the unit square instead of the stand-alone test
// face. SetUp makes the surface and the locked edge set, and TearDown drops the set before the
// base class takes down the rest.
class FacePassesMesh : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        use(ReferenceGeometry::unitSquare());
        IFace* geomFace = CGeomFactory::getInstance()->createSurface(model.faces()[0].id);
        ASSERT_NE(geomFace, nullptr);
        surface = std::make_unique<CMeshSurface>(900, &host.meshFace, &host.patch, geomFace);
        // A second, non-owning view of the surface; it has to be set again whenever the surface is
        // replaced.
        face = surface.get();
        // The locked edges are kept outside the face and reached through free functions, so each
        // test makes its own set and does not see locks left by an earlier one.
        createLockedElementEdgeSet();
    }
    void TearDown() override
    {
        deleteLockedElementEdgeSet();
        MeshGeometryTestBase::TearDown();
    }
    // The face goes after the database that held its nodes.
    void releaseAfterDatabase() override { surface.reset(); }

    std::vector<INode*> nodes(const std::vector<Point>& points)
    {
        std::vector<INode*> out;
        for (const Point& p : points) {
            INode* n = face->createNode(p.x, p.y, p.z);
            // x and y double as the node's surface parameters; z moves the node off the plate
            // without changing them.
            n->setParametricLocation(static_cast<IMeshGeometry*>(surface.get()), p.x, p.y);
            out.push_back(n);
        }
        return out;
    }
    IElement* tria(INode* a, INode* b, INode* c)
    {
        INode* corners[3] = {a, b, c};
        // The result is passed on unchecked, so callers assert that it is not null before relying
        // on the element.
        return face->addTria(corners, false);
    }
    IElement* quad(INode* a, INode* b, INode* c, INode* d)
    {
        INode* corners[4] = {a, b, c, d};
        return face->addQuad(corners, false);
    }
    std::vector<IElement*> elements()
    {
        // Sized by the reported count, then cut to the number of pointers actually written, so no
        // null entries remain at the end. The result is a snapshot: later changes to the face do
        // not alter it.
        std::vector<IElement*> out(static_cast<size_t>(face->queryNumElements()));
        out.resize(static_cast<size_t>(face->getElements(out.data())));
        return out;
    }
    static std::vector<INode*> corners(IElement* element)
    {
        std::vector<INode*> out(static_cast<size_t>(element->queryNumKeyNodes()));
        element->queryKeyNodes(out.data());
        return out;
    }
    // Gives the locked edges as unordered node pairs, so that tests can compare them without
    // knowing in which direction an edge was created or in which order it was locked.
    std::set<std::pair<INode*, INode*>> lockedEdges()
    {
        std::vector<IElementEdge*> edges(static_cast<size_t>(queryNumLockedElementEdges()));
        edges.resize(static_cast<size_t>(getLockedElementEdges(edges.data())));
        std::set<std::pair<INode*, INode*>> out;
        for (IElementEdge* edge : edges) {
            INode* ends[2];
            edge->getEndNodes(ends);
            // std::minmax returns references into ends; the insert copies the two pointers while
            // the array is still alive.
            out.insert(std::minmax(ends[0], ends[1]));
        }
        return out;
    }

    std::unique_ptr<CMeshSurface> surface;
    IMeshFace* face = nullptr;
};

// The eight triangles of an octahedron around +x, +y, -x, -y; with a slit
// the top node is doubled: the triangles on the +y side use one copy, those
// on the -y side the other.
TEST_F(FacePassesMesh, FreeElementEdgesAreLockedOnlyAlongASlit)
{
    std::vector<INode*> n = nodes({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}});
    INode *px = n[0], *py = n[1], *mx = n[2], *my = n[3], *top = n[4], *bottom = n[5];
    const std::vector<std::pair<INode*, INode*>> ring = {{px, py}, {py, mx}, {mx, my}, {my, px}};
    // Four triangles below and four above share the ring, so each of the 12 edges of the closed
    // body (8 * 3 / 2) belongs to two triangles.
    for (const auto& [a, b] : ring)
        ASSERT_NE(tria(a, b, bottom), nullptr);
    for (const auto& [a, b] : ring)
        ASSERT_NE(tria(a, b, top), nullptr);

    CUtilMeshFace::lockInteriorFreeElementEdges(face);
    EXPECT_EQ(queryNumLockedElementEdges(), 0) << "a watertight mesh has no free element edge";

    // Rebuild the top half with a slit from +x over the top to -x.
    for (IElement* element : elements()) {
        // The loop runs over a snapshot of the element list, so deleting elements on the way does
        // not disturb it.
        const std::vector<INode*> c = corners(element);
        if (std::find(c.begin(), c.end(), top) != c.end()) {
            // The element must report a successful release before it is deleted.
            ASSERT_EQ(element->release(false), 0);
            delete element;
        }
    }
    ASSERT_EQ(face->queryNumElements(), 4);
    // Both copies sit at the same position but are different nodes, so the edges from +x to each
    // of them are separate edges even though they coincide in space.
    INode* topNorth = nodes({{0, 0, 1}})[0];
    INode* topSouth = nodes({{0, 0, 1}})[0];
    ASSERT_NE(tria(px, py, topNorth), nullptr);
    ASSERT_NE(tria(py, mx, topNorth), nullptr);
    ASSERT_NE(tria(mx, my, topSouth), nullptr);
    ASSERT_NE(tria(my, px, topSouth), nullptr);

    CUtilMeshFace::lockInteriorFreeElementEdges(face);
    // Each half of the top still shares its middle edge (+y to the north copy, -y to the south
    // copy), and the ring edges are still shared with the bottom half. What is left with one
    // triangle each is the two banks of the slit, two edges per bank.
    const std::set<std::pair<INode*, INode*>> expected = {
        std::minmax(px, topNorth), std::minmax(topNorth, mx), std::minmax(mx, topSouth), std::minmax(topSouth, px)};
    EXPECT_EQ(lockedEdges(), expected);
}

TEST_F(FacePassesMesh, QuadCornersRotateOnlyForOneToThreePlaces)
{
    // The rotation goes by the element type the host gives for the face: 4 lets it run, while the
    // next test uses 3 to show it doing nothing.
    host.meshFace.on_queryElementType = [](int) { return 4; };
    std::vector<INode*> n = nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}});
    ASSERT_NE(quad(n[0], n[1], n[2], n[3]), nullptr);
    ASSERT_NE(tria(n[1], n[4], n[2]), nullptr);
    const std::vector<INode*> quadCorners = {n[0], n[1], n[2], n[3]};
    const std::vector<INode*> triaCorners = {n[1], n[4], n[2]};

    // Values outside 1 to 3 are no error: the call still returns 0, and the very same element
    // objects remain, in the same order.
    for (int r : {0, 4, -1}) {
        const std::vector<IElement*> before = elements();
        EXPECT_EQ(CUtilMeshFace::rotateQuadNodeOrder(face, r), 0) << r;
        EXPECT_EQ(elements(), before) << r;
        EXPECT_EQ(corners(before[0]), quadCorners) << r;
    }

    EXPECT_EQ(CUtilMeshFace::rotateQuadNodeOrder(face, 1), 0);
    std::vector<IElement*> after = elements();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(corners(after[0]), triaCorners) << "triangles stay as they were";
    // A rotation by r starts the new corner list at old corner r. The quadrilateral is replaced by
    // a new element, which comes after the triangle in the list; that is why it is now at index 1
    // and not 0.
    EXPECT_EQ(corners(after[1]), (std::vector<INode*>{n[1], n[2], n[3], n[0]}));
    // The old quadrilateral is gone, also from the element face the new one
    // shares with it.
    IElementFace* shared = nullptr;
    // A single pointer is enough room because a shell element has one element face, which the
    // returned count confirms.
    ASSERT_EQ(after[1]->queryElementFaces(&shared), 1);
    EXPECT_EQ(shared->queryNumElements(), 1);
    // Counts over the whole workspace, so a replaced quadrilateral left behind in the database
    // would make this 3.
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryElementCount(), 2);

    // Starting from n1, n2, n3, n0, the corner at index 3 is n0, so three more places bring back
    // the first order: 1 + 3 makes a full turn of 4.
    EXPECT_EQ(CUtilMeshFace::rotateQuadNodeOrder(face, 3), 0);
    after = elements();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(corners(after[1]), quadCorners) << "one and three places undo each other";
}

TEST_F(FacePassesMesh, TriangleFacesAreNotRotated)
{
    host.meshFace.on_queryElementType = [](int) { return 3; };
    std::vector<INode*> n = nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    // A real quadrilateral and a valid rotation by 2 are used on purpose, so the face's element
    // type is the only thing that can stop the rotation.
    IElement* element = quad(n[0], n[1], n[2], n[3]);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(CUtilMeshFace::rotateQuadNodeOrder(face, 2), 0);
    EXPECT_EQ(elements(), std::vector<IElement*>{element});
    EXPECT_EQ(corners(element), n);
}

TEST_F(FacePassesMesh, FlatteningMeasuresWithoutAFacetMap)
{
    // The results below hold only while no triangle map is loaded. The ratio then answers -1, the
    // quality 0, and even the middle of the unit square counts as outside the domain.
    ASSERT_EQ(face->getLoadedTriangleMap(), nullptr);
    EXPECT_EQ(CUtilMeshFace::computeMeanFlatteningSizeRatio(face), -1.0);
    EXPECT_EQ(CUtilMeshFace::queryFlatteningQuality(face), 0.0);
    const double uv[2] = {0.5, 0.5};
    EXPECT_FALSE(CUtilMeshFace::isPointInsideParameterDomain(face, uv));
}

TEST_F(FacePassesMesh, DistinctNodesOfAPlainFaceAreItsNodeCount)
{
    std::vector<INode*> n = nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    ASSERT_NE(tria(n[0], n[1], n[2]), nullptr);
    EXPECT_EQ(CUtilMeshFace::countDistinctNodes(face), face->queryNumNodes());
    EXPECT_EQ(CUtilMeshFace::countDistinctNodes(face), 3);
}

// A facet's six sizes are capped at sqrt(A / 3) of its (u, v) hexagon only
// for kind 6 in surface meshing (task 6) with a maximum size option, when
// the largest size reaches the cap and exceeds the face's element size.
TEST_F(FacePassesMesh, FacetSizesAreCappedByTheHexagonArea)
{
    // The corners of a regular hexagon of radius 1, counter-clockwise in steps of 60 degrees.
    std::array<double, 6> u{}, v{};
    for (int i = 0; i < 6; ++i) {
        u[static_cast<size_t>(i)] = std::cos(i * M_PI / 3.0);
        v[static_cast<size_t>(i)] = std::sin(i * M_PI / 3.0);
    }
    // The hexagon's area is 3 * sqrt(3) / 2, about 2.598; a third of it is 0.866, and the root
    // gives a cap of about 0.931.
    const double cap = std::sqrt(3.0 * std::sqrt(3.0) / 2.0 / 3.0);
    // Reversing both arrays alike keeps each corner's u and v together and changes only the
    // direction of travel, which turns the sign of the area.
    std::array<double, 6> uReversed = u, vReversed = v;
    std::reverse(uReversed.begin(), uReversed.end());
    std::reverse(vReversed.begin(), vReversed.end());

    struct Case {
        const char* name;
        int kind = 6;
        int task = 6;
        double maxSize = 1.0;
        double faceSize = 0.1;
        double largest = 2.0;
        bool clockwise = false;
        bool capped = false;
    };
    // Row 0 meets every condition, and rows 1 to 5 and 7 each break one of them. The two limits
    // differ: a largest size equal to the cap is still capped (row 6), while one equal to the
    // face's element size is not (row 5).
    std::vector<Case> cases(8);
    cases[0] = {"capped", 6, 6, 1.0, 0.1, 2.0, false, true};
    cases[1] = {"other kind", 5, 6, 1.0, 0.1, 2.0, false, false};
    cases[2] = {"other task", 6, 5, 1.0, 0.1, 2.0, false, false};
    cases[3] = {"no maximum size", 6, 6, 0.0, 0.1, 2.0, false, false};
    cases[4] = {"largest below the cap", 6, 6, 1.0, 0.1, 0.5, false, false};
    cases[5] = {"largest not above the face size", 6, 6, 1.0, 2.0, 2.0, false, false};
    cases[6] = {"largest equal to the cap", 6, 6, 1.0, 0.1, cap, false, true};
    cases[7] = {"clockwise hexagon", 6, 6, 1.0, 0.1, 2.0, true, false};
    for (const Case& c : cases) {
        // Each row starts over, so the geometry, the surface and the host answers are set up again
        // before the call.
        restart();
        use(ReferenceGeometry::unitSquare());
        surface = std::make_unique<CMeshSurface>(901, &host.meshFace, &host.patch,
                                                 CGeomFactory::getInstance()->createSurface(model.faces()[0].id));
        // The earlier surface is gone by now, so the old pointer must not be used any further.
        face = surface.get();
        host.meshOptions.on_queryMaxElementSize = [&c]() { return c.maxSize; };
        host.meshFace.on_queryElementSize = [&c](int, double* size) {
            *size = c.faceSize;
            return 0;
        };
        // The mode is the same for all rows; only the task set on the next line varies.
        setMeshingMode(3);
        qorProgressMonitor::getInstance()->setCurrentTask(c.task);

        // The largest size stands in the middle so that it has to be searched for, and the
        // negative and zero entries show that capping overwrites all six values: 0.2 rises to
        // about 0.931 just as 2.0 falls to it.
        std::array<double, 6> sizes = {0.2, -1.0, c.largest, 0.3, 0.0, 0.1};
        const std::array<double, 6> before = sizes;
        const double* us = c.clockwise ? uReversed.data() : u.data();
        const double* vs = c.clockwise ? vReversed.data() : v.data();
        EXPECT_EQ(CUtilMeshFace::capFacetSizesByArea(face, c.kind, 0, us, vs, sizes.data()), 0) << c.name;
        // Capped sizes are compared with a tolerance because the cap is worked out here from a
        // closed formula; sizes that are not capped must come back exactly as they went in.
        for (size_t i = 0; i < 6; ++i) {
            if (c.capped)
                EXPECT_NEAR(sizes[i], cap, 1e-12) << c.name;
            else
                EXPECT_EQ(sizes[i], before[i]) << c.name;
        }
    }
}

}  // namespace
