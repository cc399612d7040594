// The edge-meshing entries of the driver (and their flat forms) over the
// reference host: which edges reach the curve mesher and in which order,
// what an edge left unmeshed and the mid-side node pass answer, the density
// and section entries, and the status every failure becomes.
#include <functional>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "EdgeAdaptorFixture.h"
#include "IElement.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ScriptedWork.h"
#include "qorMeshToolFactory.h"

namespace {

// Ids of two sides of the plate model: the bottom one runs along x from 0 to 10, the right one
// along y over the same length.
constexpr int kBottom = 201;
constexpr int kRight = 202;
// The plate has no edge or face with this id; the tests also use the next number, 1000, as a
// second missing edge.
constexpr int kUnknown = 999;

// A null entry becomes 0, so a missing edge shows up as a failed comparison instead of a crash in
// the helper.
std::vector<int> appIds(const std::vector<IMeshEdge*>& edges)
{
    std::vector<int> ids;
    for (IMeshEdge* e : edges)
        ids.push_back(e != nullptr ? e->queryAppId() : 0);
    return ids;
}

// Adds the plate set-up and short forms of the driver calls to the base fixture. Tests that need
// another model, or controls of their own, call start() directly.
class EdgeAdaptor : public EdgeAdaptorTest {
protected:
    // The plate's sides with an element size of their own (they have no
    // faces loaded when meshed by id).
    void startPlate(double sideSize = 1.0)
    {
        // This overwrites the controls of ids 201 to 204, so a test that gives a side its own
        // record can't set it first and then call this. With the default size of 1, a side 10 long
        // gets 10 elements and 11 nodes.
        for (int id = 201; id <= 204; ++id)
            attributes.edgeMeshControls[id] = {5, sideSize};
        setFaceSize(1.0);
        start(qorhost::ReferenceGeometry::plateWithCircularHole());
    }

    // A fresh driver, host and script over the plate; the edges of `orders`
    // have those element orders.
    void restart(const std::map<int, int>& orders = {})
    {
        // The driver was made over the services of the current host, so it is destroyed before
        // that host is replaced.
        DestroyMeshDriver();
        host = qorhost::ReferenceHost();
        attributes = qorhost::ReferenceMeshAttributes();
        attributes.edgeElementOrders = orders;
        scripted() = ScriptedWork();
        // The new host has lost the size control callback that the fixture installs, so SetUp has
        // to run again before the driver is made.
        SetUp();
        startPlate();
    }
    // The other edges get no order of their own, which lets a test place the quadratic edge first
    // or second in the list.
    void restartWithQuadratic(int edgeId) { restart({{edgeId, 2}}); }

    // The ids are taken by value because the driver wants a pointer to non-const ints; this also
    // lets a test pass a braced list.
    int meshEdges(std::vector<int> ids) { return driver->meshEdges(static_cast<int>(ids.size()), ids.data()); }

    // The x coordinates along an edge from start to end; empty when the driver reports no nodes
    // for it.
    std::vector<double> xs(int edgeId)
    {
        std::vector<double> out;
        for (const Point& p : edgeNodes(edgeId))
            out.push_back(p[0]);
        return out;
    }
};

// ---------------------------------------------------------------------------
// meshEdges

TEST_F(EdgeAdaptor, UnknownIdsMeshNothingAndAnswerZero)
{
    startPlate();
    std::vector<int> none = {kUnknown, kUnknown + 1};
    EXPECT_EQ(driver->meshEdges(2, none.data()), 0);
    EXPECT_EQ(qorMeshEdges(2, none.data()), 0);
    EXPECT_TRUE(scripted().meshEdgesCalls.empty());
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
    // A count of zero is accepted too, although the pointer still leads to two ids.
    EXPECT_EQ(driver->meshEdges(0, none.data()), 0);
}

TEST_F(EdgeAdaptor, OnlyTheEdgesFoundAreMeshedInTheGivenOrder)
{
    startPlate();
    // The unknown ids sit before and between the known ones, and 202 comes before 201, so neither
    // stopping at a gap nor sorting by id would pass.
    EXPECT_EQ(meshEdges({kUnknown, kRight, kUnknown + 1, kBottom}), 0);
    ASSERT_EQ(scripted().meshEdgesCalls.size(), 1u);
    EXPECT_EQ(appIds(scripted().meshEdgesCalls[0]), (std::vector<int>{kRight, kBottom}));
    // Exact comparison works here because the expected coordinates are whole numbers: 10 long at
    // size 1 gives 0 to 10.
    EXPECT_EQ(xs(kBottom), (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(edgeNodes(kRight).size(), 11u);
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
}

TEST_F(EdgeAdaptor, AnEdgeLeftUnmeshedAnswersFortyFive)
{
    qorhost::ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0);
    const int b = g.addVertex(10, 0, 0);
    const int c = g.addVertex(10, 1e-7, 0);
    const int good = g.addLine(a, b, 5);
    // This edge is 1e-7 long against an element size of 2, while the good one is 10 long and takes
    // 5 elements.
    const int tiny = g.addLine(b, c, 1);
    attributes.edgeMeshControls[good] = {5, 2.0};
    attributes.edgeMeshControls[tiny] = {5, 2.0};
    start(std::move(g));

    // The degenerate edge fails (reported by the mesher with its id); the
    // other is still meshed; the run answers 45, through the flat entry too.
    EXPECT_EQ(meshEdges({tiny, good}), 45);
    // Two reports are expected: 38 from the mesher with the edge's id, then 45 for the run as a
    // whole, which carries id 0.
    EXPECT_TRUE(hasFatal(38, 3, tiny));
    EXPECT_TRUE(hasFatal(45, 3, 0));
    EXPECT_TRUE(isMeshed(good));
    EXPECT_FALSE(isMeshed(tiny));
    // The failing edge alone gives the same answer, so 45 does not depend on another edge of the
    // list having been meshed.
    std::vector<int> again = {tiny};
    EXPECT_EQ(qorMeshEdges(1, again.data()), 45);
}

TEST_F(EdgeAdaptor, ANodeSharingSlaveNeedsNoMeshOfItsOwn)
{
    qorhost::ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0);
    const int b = g.addVertex(10, 0, 0);
    const int masterId = g.addLine(a, b, 5);
    const int slaveId = g.addLine(a, b, 5);
    attributes.edgeMeshControls[masterId] = {5, 2.0};
    attributes.edgeMeshControls[slaveId] = {5, 2.0};
    start(std::move(g));
    // The mesh edges are looked up after start(), since the driver has to exist and the model be
    // loaded before the factory can hand them out.
    IMeshEdge* master = meshEdge(masterId);
    IMeshEdge* slave = meshEdge(slaveId);
    slave->setMasterEdge(master);
    slave->setSlaveKind(0);
    // The rest of the test rests on this: if the master link and kind 0 did not make a
    // node-sharing slave, the edge would be an ordinary one and get its own mesh.
    ASSERT_TRUE(slave->isNodeSharingSlave());

    // The slave stays without a mesh, yet the answer is 0 and not the 45 that an ordinary unmeshed
    // edge causes.
    EXPECT_EQ(meshEdges({masterId, slaveId}), 0);
    EXPECT_TRUE(isMeshed(masterId));
    EXPECT_FALSE(slave->isFrozenDataLoaded());
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
}

// ---------------------------------------------------------------------------
// The mid-side node pass

TEST_F(EdgeAdaptor, LinearEdgesRunNoMidnodePass)
{
    // The order is set before startPlate(), which installs the attributes in the host.
    attributes.edgeElementOrders[kBottom] = 1;
    startPlate();
    EXPECT_EQ(meshEdges({kBottom, kRight}), 0);
    EXPECT_EQ(scripted().midnodeCalls, 0);
    // The first edge's order decides for the list.
    restartWithQuadratic(kRight);
    // The quadratic edge is second here, so its order of 2 has no effect. The restart also reset
    // the script, so the count below starts from zero.
    EXPECT_EQ(meshEdges({kBottom, kRight}), 0);
    EXPECT_EQ(scripted().midnodeCalls, 0);
}

TEST_F(EdgeAdaptor, QuadraticEdgesAnswerWhatTheMidnodePassAnswers)
{
    attributes.edgeElementOrders[kBottom] = 2;
    startPlate();
    // The first edge decides: the pass runs once and answers 0.  Edge
    // meshes made on their own carry nodes, no beams (beams only follow
    // element faces), so there is nothing to raise and no node is added.
    IMeshEdge* bottom = meshEdge(kBottom);
    EXPECT_EQ(meshEdges({kBottom, kRight}), 0);
    EXPECT_EQ(scripted().midnodeCalls, 1);
    EXPECT_TRUE(isMeshed(kBottom));
    EXPECT_TRUE(isMeshed(kRight));
    // The edge is fetched again after the run, so the checks below read what the factory holds
    // now.
    ASSERT_NE(bottom = meshEdge(kBottom), nullptr);
    EXPECT_EQ(bottom->queryNumElements(), 0);
    std::vector<INode*> chain;
    bottom->queryNodeChain(chain);
    for (INode* node : chain)
        EXPECT_FALSE(node->isMidnode());
    std::vector<int> ids = {kBottom};
    EXPECT_EQ(qorMeshEdges(1, ids.data()), 0);

    // A pass that fails answers its code, reported; 26 (linear) is success.
    struct Case {
        int answer;
        int expected;
    };
    // Traced through: 1 comes back as 1 with a report, while 26 and 0 both come back as 0 without
    // one.
    for (const Case& c : {Case{1, 1}, Case{26, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.answer);
        scripted().midnodeAnswer = c.answer;
        host.errorHandler.fatalErrors.clear();
        EXPECT_EQ(meshEdges({kBottom}), c.expected);
        // Failures of the pass are reported with kind -1 and id 0, so they are not tied to an edge
        // of the list. For the two successes the same line checks that no such report exists.
        EXPECT_EQ(hasFatal(c.answer, -1, 0), c.expected != 0);
    }
}

// ---------------------------------------------------------------------------
// The density entry

TEST_F(EdgeAdaptor, DensityEntryWithoutRecordOnAnEdgeWithoutOneAnswersOne)
{
    startPlate();
    // The record is removed after the driver is made, and the attributes are installed again so
    // that the host answers from the changed set.
    attributes.edgeMeshControls.erase(kBottom);
    attributes.install(host);
    EXPECT_EQ(driver->meshEdgeDensity(kBottom, nullptr), 1);
    EXPECT_TRUE(hasFatal(1, 3, kBottom));
    EXPECT_FALSE(isMeshed(kBottom));

    // In meshing mode 9 the host is not asked; the answer is the same.
    host.errorHandler.fatalErrors.clear();
    // Calls made so far are dropped, so the zero count below covers just the request made in mode
    // 9.
    host.meshEdge.clearCalls();
    qorMeshToolFactory::getInstance()->setMeshingMode(9);
    // The right side still has its record in the attributes, so an answer of 1 shows that the
    // host's record was not used.
    EXPECT_EQ(qorMeshEdgeDensity(kRight, nullptr), 1);
    EXPECT_TRUE(hasFatal(1, 3, kRight));
    EXPECT_EQ(host.meshEdge.calls("queryMeshControl"), 0);
}

TEST_F(EdgeAdaptor, DensityEntryMeshesByTheGivenOrTheHostsRecord)
{
    // The host's record of the right side: 4 elements, ratio 1.
    attributes.edgeMeshControls[kRight] = {0, 4.0, {1.0, 0.0, 1.0}};
    setFaceSize(1.0);
    // startPlate() is not used here because it would replace the record just given to the right
    // side.
    start(qorhost::ReferenceGeometry::plateWithCircularHole());

    // Four elements at ratio 1 over a length of 10 are 2.5 long each, which gives the five nodes
    // checked below.
    QOR_TzEdgeDensityData record{0, 4.0, 1.0, 0.0, 1.0};
    EXPECT_EQ(driver->meshEdgeDensity(kBottom, &record), 0);
    EXPECT_EQ(xs(kBottom), (std::vector<double>{0, 2.5, 5, 7.5, 10}));

    // No record is passed, so the host's one is used; its 4 elements put the nodes at y = 0, 2.5,
    // 5, 7.5 and 10.
    EXPECT_EQ(qorMeshEdgeDensity(kRight, nullptr), 0);
    const std::vector<Point> right = edgeNodes(kRight);
    ASSERT_EQ(right.size(), 5u);
    for (size_t i = 0; i < right.size(); ++i)
        EXPECT_NEAR(right[i][1], 2.5 * static_cast<double>(i), 1e-9);
}

TEST_F(EdgeAdaptor, DensityEntryForAnUnknownIdAnswersEdgeNotFound)
{
    startPlate();
    QOR_TzEdgeDensityData record{0, 4.0, 1.0, 0.0, 1.0};
    // The answer is 18 with a record and without one, and the density step is not reached in
    // either case.
    EXPECT_EQ(driver->meshEdgeDensity(kUnknown, &record), 18);
    EXPECT_EQ(qorMeshEdgeDensity(kUnknown, nullptr), 18);
    EXPECT_TRUE(hasFatal(18, 3, kUnknown));
    EXPECT_TRUE(scripted().densityEdges.empty());
}

// ---------------------------------------------------------------------------
// The sections entry

QOR_TzEdgeSection section(int type, double value1, const EdgeAdaptorTest::Point& from,
                          const EdgeAdaptorTest::Point& to)
{
    // Value initialization zeroes the fields that are not set below, so each section starts from a
    // known state.
    QOR_TzEdgeSection s{};
    for (int k = 0; k < 3; ++k) {
        s.adStart[k] = from[k];
        s.adEnd[k] = to[k];
    }
    s.iDensityType = type;
    s.value1 = value1;
    return s;
}

TEST_F(EdgeAdaptor, SectionsEntryWithNothingToDoLeavesTheEdgeAlone)
{
    startPlate();
    // An empty list is success for an edge that exists; the flat entry takes a null pointer as
    // long as the count is 0.
    EXPECT_EQ(driver->meshEdgeSections(kBottom, {}), 0);
    EXPECT_EQ(qorMeshEdgeSections(kBottom, 0, nullptr), 0);
    EXPECT_FALSE(isMeshed(kBottom));
    EXPECT_TRUE(scripted().sectionEdges.empty());
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
}

TEST_F(EdgeAdaptor, SectionsEntryForAnUnknownIdAnswersEdgeNotFound)
{
    startPlate();
    const std::vector<QOR_TzEdgeSection> one = {section(1, 4.0, {0, 0, 0}, {10, 0, 0})};
    EXPECT_EQ(driver->meshEdgeSections(kUnknown, one), 18);
    // An unknown edge is an error even with no sections, unlike the known edge with an empty list,
    // which answers 0.
    EXPECT_EQ(driver->meshEdgeSections(kUnknown, {}), 18);
    EXPECT_TRUE(hasFatal(18, 3, kUnknown));
    EXPECT_TRUE(scripted().sectionEdges.empty());
}

TEST_F(EdgeAdaptor, SectionsResultWithElementsTooUnequalAnswersFortyEight)
{
    startPlate();
    const std::vector<QOR_TzEdgeSection> one = {section(1, 2.0, {0, 0, 0}, {10, 0, 0})};
    // Elements 0.001 and 9.999 long: over 1000 times apart.
    scripted().sectionParameters = {0.0, 0.0001, 1.0};
    // The length ratio is 9.999 / 0.001 = 9999, over the limit. The mesh is kept all the same, so
    // 48 does not mean that the edge was left unmeshed.
    EXPECT_EQ(driver->meshEdgeSections(kBottom, one), 48);
    EXPECT_TRUE(hasFatal(48, 3, kBottom));
    EXPECT_TRUE(isMeshed(kBottom));

    // 0.01 against 9.99 is within the limit.
    scripted().sectionParameters = {0.0, 0.001, 1.0};
    host.errorHandler.fatalErrors.clear();
    EXPECT_EQ(driver->meshEdgeSections(kRight, one), 0);
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
}

// ---------------------------------------------------------------------------
// meshFaceEdges

TEST_F(EdgeAdaptor, SharedEdgeOfTwoFacesIsMeshedOnceInAscendingWorkspaceId)
{
    setFaceSize(1.0);
    start(qorhost::ReferenceGeometry::boxVolume());
    // Two faces that share one edge, given in both orders.
    const qorhost::ReferenceGeometry::Face& first = model.faces()[0];
    const qorhost::ReferenceGeometry::Face* second = nullptr;
    int shared = 0;
    for (const auto& f : model.faces()) {
        // The first face is skipped, because it would match itself on each of its edges.
        if (f.id == first.id)
            continue;
        for (int e : f.loops[0].edges)
            for (int d : first.loops[0].edges)
                if (e == d) {
                    second = &f;
                    shared = e;
                }
        // The search ends at the first face that has an edge in common with the first one; the
        // match loops above have run through by then.
        if (second != nullptr)
            break;
    }
    ASSERT_NE(second, nullptr);
    std::vector<int> ids = {second->id, first.id};
    EXPECT_EQ(driver->meshFaceEdges(2, ids.data()), 0);

    ASSERT_EQ(scripted().meshEdgesCalls.size(), 1u);
    const std::vector<IMeshEdge*>& edges = scripted().meshEdgesCalls[0];
    // Two faces with four edges each share one, so 4 + 4 - 1 = 7 remain.
    EXPECT_EQ(edges.size(), 7u);
    int seen = 0;
    for (size_t i = 0; i < edges.size(); ++i) {
        if (i > 0) {
            // Strictly less, so a workspace id that came twice would fail here as well as a wrong
            // order.
            EXPECT_LT(edges[i - 1]->queryId(), edges[i]->queryId());
        }
        seen += edges[i]->queryAppId() == shared;
    }
    EXPECT_EQ(seen, 1);
    // The shared edge (2, 3 or 4 long at size 1) has one chain of nodes.
    const std::vector<Point> nodes = edgeNodes(shared);
    ASSERT_GE(nodes.size(), 2u);
    // At size 1 an edge has one more node than its length: 3 long gives 4 nodes, so the ends are 3
    // apart. A second chain would add nodes and break this.
    EXPECT_NEAR(distance(nodes.front(), nodes.back()), static_cast<double>(nodes.size() - 1), 1e-9);
}

TEST_F(EdgeAdaptor, FaceEdgesOfUnknownFacesMeshNothing)
{
    setFaceSize(1.0);
    start(qorhost::ReferenceGeometry::plateWithCircularHole());
    std::vector<int> ids = {kUnknown};
    EXPECT_EQ(driver->meshFaceEdges(1, ids.data()), 0);
    EXPECT_EQ(qorMeshFaceEdges(1, ids.data()), 0);
    EXPECT_TRUE(scripted().meshEdgesCalls.empty());
}

// ---------------------------------------------------------------------------
// What every failure becomes

struct FailureCase {
    const char* name;
    Raise raise;
    int expected;  // the driver's answer
    // Whether a fatal error with the answered code is expected at the host's error handler.
    bool reported;
};

// An integer code passes through unchanged, and an abort is the one case that answers its code
// without a report.
const FailureCase kFailures[] = {
    {"bad_alloc", Raise::BadAlloc, 28, true},
    {"other exception", Raise::Other, 1, true},
    {"integer code", Raise::Code7, 7, true},
    {"abort", Raise::Abort27, 27, false},
};

// The step is a member pointer and the call a function, so one loop can arm any operation and run
// it on the driver that restart() has just made.
struct Entry {
    const char* name;
    Raise ScriptedWork::*step;
    std::function<int()> run;
    // The entries that take a list report with id 0, those for a single edge with that edge's id.
    int reportedId;
};

TEST_F(EdgeAdaptor, EveryFailureOfEveryOperationBecomesItsCode)
{
    const Entry entries[] = {
        {"meshEdges", &ScriptedWork::meshEdges, [this] { return meshEdges({kBottom}); }, 0},
        {"meshFaceEdges", &ScriptedWork::meshEdges,
         [this] {
             // The ids are read when the entry runs, because each restart loads the model afresh.
             std::vector<int> ids = faceIds();
             return driver->meshFaceEdges(static_cast<int>(ids.size()), ids.data());
         },
         0},
        {"meshEdgeDensity", &ScriptedWork::density,
         [this] {
             QOR_TzEdgeDensityData record{0, 4.0, 1.0, 0.0, 1.0};
             return driver->meshEdgeDensity(kBottom, &record);
         },
         kBottom},
        {"meshEdgeSections", &ScriptedWork::sections,
         [this] {
             return driver->meshEdgeSections(kBottom, {section(1, 2.0, {0, 0, 0}, {10, 0, 0})});
         },
         kBottom},
    };
    for (const Entry& entry : entries) {
        for (const FailureCase& failure : kFailures) {
            SCOPED_TRACE(std::string(entry.name) + ": " + failure.name);
            // The restart comes before the step is armed, since it resets the script. Each of the
            // 16 combinations thus starts with a new driver and no earlier reports.
            restart();
            scripted().*entry.step = failure.raise;
            EXPECT_EQ(entry.run(), failure.expected);
            EXPECT_EQ(hasFatal(failure.expected, 3, entry.reportedId), failure.reported);
        }
    }
}

TEST_F(EdgeAdaptor, EveryFailureOfTheMidnodePassBecomesItsCode)
{
    for (const FailureCase& failure : kFailures) {
        SCOPED_TRACE(failure.name);
        // Order 2 on the edge is what makes the pass run; with a linear edge the armed failure
        // would not be reached.
        restartWithQuadratic(kBottom);
        scripted().midnodes = failure.raise;
        EXPECT_EQ(meshEdges({kBottom}), failure.expected);
        // The edge keeps its mesh (an abort releases the whole database).
        if (failure.raise != Raise::Abort27) {
            // The curve meshing itself is the real work here and is done before the pass fails, so
            // its result stays.
            EXPECT_TRUE(isMeshed(kBottom));
        }
    }
}

TEST_F(EdgeAdaptor, WithoutACurveMesherEveryOperationAnswersTwentyEight)
{
    startPlate();
    // Set after startPlate(), so the model and driver are in place and the lack of a mesher is the
    // sole reason for the failures.
    scripted().noMesher = true;
    QOR_TzEdgeDensityData record{0, 4.0, 1.0, 0.0, 1.0};
    std::vector<int> faces = faceIds();
    // 28 is also the answer to a failed allocation, so the code alone does not tell the two apart.
    EXPECT_EQ(meshEdges({kBottom}), 28);
    EXPECT_EQ(driver->meshFaceEdges(static_cast<int>(faces.size()), faces.data()), 28);
    EXPECT_EQ(driver->meshEdgeDensity(kBottom, &record), 28);
    EXPECT_EQ(driver->meshEdgeSections(kBottom, {section(1, 2.0, {0, 0, 0}, {10, 0, 0})}), 28);
    EXPECT_FALSE(isMeshed(kBottom));
}

}  // namespace
