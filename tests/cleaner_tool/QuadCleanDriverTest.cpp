// The valence pass (its queue walk, dispatch and result) and the driver of
// the four cleaning passes (cycles, full smoothings, failures, exceptions,
// the face switch).  The driver's debug questions, asked before every pass,
// are where a test watches the run: it records them, checks that a probe
// node was smoothed since the last one, and edits the mesh or throws there.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "CleanerFixture.h"
#include "CleanerMeshCheck.h"
#include "PlanarMeshTools.h"
#include "QuadCleanTool.h"
#include "ReferenceHost.h"
#include "fmucwrap.h"
#include "qorCleanerSwitches.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qor_error.h"

namespace drvtest {

using qorhost::nodeRecord;
using qorhost::PlanarMesh;
using qorhost::quadRecord;
using Loaded = qorhost::CleanerFixture;

// The face option and the driver's switch as a test sets them, put back
// afterwards.
struct OptionSetting {
    int savedOption;
    int savedSwitch;
    explicit OptionSetting(int option)
        : savedOption(qorRunState::getCleanerFaceOption()), savedSwitch(driverFaceSwitch)
    {
        qorRunState::setCleanerFaceOption(option);
    }
    ~OptionSetting()
    {
        qorRunState::setCleanerFaceOption(savedOption);
        driverFaceSwitch = savedSwitch;
    }
};

// A reference host with the cleaner's debug display on at level 2, so the
// driver asks its questions; `onQuestion` runs at each one.
struct DebugHost {
    // The element display answers live for the process: kept and put back.
    int savedQuadDisplay = elmQClass::displayState;
    int savedTriaDisplay = elmTClass::displayState;
    qorhost::ReferenceHost host;
    TYX::CaeQor::MeshGeomSupportServices services;
    std::vector<std::string> questions;
    std::function<void(const std::string&)> onQuestion;
    DebugHost()
    {
        host.debug.cleanerDisplay = true;
        host.debug.debugLevel = 2;
        host.debug.on_askQuestion = [this](const char* text, int mode) {
            EXPECT_EQ(mode, 1);
            const std::string asked = text ? text : "";
            // Only the driver's own questions (not the element displays).
            if (asked.rfind("Doing ", 0) != 0)
                return 0;
            questions.push_back(asked);
            if (onQuestion)
                onQuestion(questions.back());
            return 0;
        };
        services = host.services();
        qorServices::set(&services);
    }
    ~DebugHost()
    {
        qorServices::clear();
        elmQClass::displayState = savedQuadDisplay;
        elmTClass::displayState = savedTriaDisplay;
    }
    int asked(const std::string& text) const
    {
        int count = 0;
        for (const std::string& q : questions)
            count += q == text ? 1 : 0;
        return count;
    }
};

const std::string kSize = "Doing Size Cleaning Now";
const std::string kValence = "Doing Valence Cleaning Now";
const std::string kBoundary = "Doing Boundary Cleaning Now";
const std::string kShape = "Doing Shape Cleaning Now";

// A square of side 2 with corners 1 (0,0), 2 (2,0), 3 (2,2), 4 (0,2) and an
// interior node 5 with two edges, to 1 and 3: the quads (1,2,3,5) and
// (1,5,3,4) share both.  The valence pass removes node 5 and leaves the
// square as one quad.
PlanarMesh doublet()
{
    PlanarMesh mesh;
    mesh.nodes = {nodeRecord(1, 0, 0), nodeRecord(2, 2, 0), nodeRecord(3, 2, 2), nodeRecord(4, 0, 2),
                  nodeRecord(5, 1, 1)};
    mesh.elements = {quadRecord(1, 2, 3, 5), quadRecord(1, 5, 3, 4)};
    return mesh;
}

// Makes every edge of a node claim one element more than it has: removing
// its elements leaves it "still used", so deleting it answers 2.
void overcount(nodClass* node)
{
    for (fmuEdge* e : node->edges)
        e->elmCount += 1;
}
// Puts the counts back (edges left without elements after a 2).
void restoreCounts(fmuCleanMesh& mesh)
{
    for (fmuEdge* e : mesh.edges)
        if (e) {
            unsigned real = (e->elm1 ? 1u : 0u) + (e->elm2 ? 1u : 0u);
            e->elmCount = real;
        }
}

// The one live quad of the mesh split again into a doublet around a new
// node at its centre (along the diagonal from its first to its third
// corner); the new node, or null.
nodClass* redoDoublet(Loaded& m)
{
    elmQClass* q = nullptr;
    for (elmQClass* e : m.mesh.quads)
        if (e)
            q = e;
    if (!q)
        return nullptr;
    nodClass* c[4] = {q->nodes[0], q->nodes[1], q->nodes[2], q->nodes[3]};
    m.tool.deleteQuad(q);
    nodClass* v = m.mesh.makeNode((c[0]->x + c[2]->x) / 2, (c[0]->y + c[2]->y) / 2, 0, true);
    m.mesh.makeQuad(c[0], c[1], c[2], v);
    m.mesh.makeQuad(c[0], v, c[2], c[3]);
    return v;
}

// ------------------------------------------------------------ the pass

// No nodes: 0, the queue empty.  A regular grid: 0, nothing changed, the
// queue empty and no node left marked.
TEST(QuadCleanDriver, PassOverNothingToDo)
{
    {
        fmuCleanMesh empty;
        QuadCleanTool tool;
        tool.mesh = &empty;
        tool.normal = fmuVector(0, 0, 1);
        EXPECT_EQ(tool.valenceClean(), 0);
        EXPECT_EQ(tool.quadCleanNodeQueue.count(), 0u);
    }
    Loaded m(qorhost::planarQuadGrid(4));
    EXPECT_EQ(m.tool.valenceClean(), 0);
    EXPECT_EQ(m.liveQuads(), 16u);
    EXPECT_EQ(m.tool.quadCleanNodeQueue.count(), 0u);
    for (nodClass* n : m.mesh.nodes) {
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->isMarked, 0);
        EXPECT_EQ(n->queueSlot, -1);
        EXPECT_EQ(n->edgeCount(), 4u);
    }
    EXPECT_EQ(m.check(), "");
}

// A 3 x 3 grid whose first cell is a doublet around node 100 (its diagonal
// joins two boundary nodes, so the grid's interior nodes keep four edges),
// with two nodes no element uses listed first: the doublet is the third
// node the pass visits.
PlanarMesh gridWithDoublet()
{
    PlanarMesh grid = qorhost::planarQuadGrid(3);
    // Cell 1 is (1, 2, 6, 5); node 100 sits on its diagonal 2-5.
    grid.elements[0] = quadRecord(1, 2, 100, 5);
    grid.elements.push_back(quadRecord(2, 6, 5, 100));
    std::vector<planarNodeRecord> nodes = {nodeRecord(101, 7, 7), nodeRecord(102, 8, 8), nodeRecord(100, 0.5, 0.5)};
    nodes.insert(nodes.end(), grid.nodes.begin(), grid.nodes.end());
    grid.nodes = nodes;
    return grid;
}

// The handler's 2 at the third node ends the pass with 2; the nodes after it
// stay queued and marked in their slots.  Without the fault the same mesh
// loses the doublet, the pass answers 1 and empties the queue.
TEST(QuadCleanDriver, PassStopsAtAFailingHandlerWithTheRestQueued)
{
    {
        Loaded m(gridWithDoublet());
        ASSERT_EQ(m.mesh.nodes.count(), 7u);
        nodClass* v = m.node(100);
        ASSERT_EQ(m.mesh.nodes.get(2), v);
        overcount(v);
        EXPECT_EQ(m.tool.valenceClean(), 2);
        const fmuNodeList& queue = m.tool.quadCleanNodeQueue;
        ASSERT_EQ(queue.count(), 7u);
        for (unsigned i = 0; i < 3; ++i)
            EXPECT_EQ(queue.get(i), nullptr) << i;
        for (unsigned i = 3; i < 7; ++i) {
            nodClass* n = queue.get(i);
            ASSERT_NE(n, nullptr) << i;
            EXPECT_EQ(n, m.mesh.nodes.get(i));
            EXPECT_EQ(n->isMarked, 1) << n->id;
            EXPECT_EQ(n->queueSlot, static_cast<int>(i)) << n->id;
        }
        EXPECT_EQ(m.node(101)->isMarked, 0);
        EXPECT_EQ(m.node(102)->isMarked, 0);
        restoreCounts(m.mesh);
    }
    {
        Loaded m(gridWithDoublet());
        EXPECT_EQ(m.tool.valenceClean(), 1);
        EXPECT_EQ(m.node(100), nullptr);
        EXPECT_EQ(m.liveQuads(), 9u);
        EXPECT_EQ(m.tool.quadCleanNodeQueue.count(), 0u);
        for (nodClass* n : m.mesh.nodes)
            if (n) {
                EXPECT_EQ(n->isMarked, 0) << n->id;
                EXPECT_EQ(n->queueSlot, -1) << n->id;
            }
        EXPECT_EQ(m.check(), "");
    }
}

// ------------------------------------------------------------ the driver

// A mesh no pass changes: one cycle, result 0, five full smoothings.  The
// probe node is pushed 0.22 off its place before the run and again at every
// question; each time it is back near its place by the next question (a
// full smoothing ran in between) and after the run (the last one).
TEST(QuadCleanDriver, UnchangedMeshGetsOneCycleAndFiveSmoothings)
{
    OptionSetting option(1);
    DebugHost debug;
    PlanarMesh grid = qorhost::planarQuadGrid(4);
    grid.nodes[12].u += 0.2;  // node 13 at (2, 2)
    grid.nodes[12].v += 0.1;
    Loaded m(std::move(grid));
    nodClass* probe = m.node(13);
    ASSERT_NE(probe, nullptr);
    auto nearPlace = [&] { return std::hypot(probe->x - 2.0, probe->y - 2.0) < 0.01; };
    int smoothedBeforeQuestion = 0;
    debug.onQuestion = [&](const std::string&) {
        if (nearPlace())
            ++smoothedBeforeQuestion;
        probe->x += 0.2;
        probe->y += 0.1;
    };
    debug.host.debug.clearCalls();
    EXPECT_EQ(m.tool.runPasses(m.mesh, fmuVector(0, 0, 1)), 0);
    EXPECT_EQ(debug.questions, (std::vector<std::string>{kSize, kValence, kBoundary, kShape}));
    EXPECT_EQ(smoothedBeforeQuestion, 4);
    EXPECT_TRUE(nearPlace()) << probe->x << " " << probe->y;
    EXPECT_EQ(debug.host.debug.calls("refreshDisplay2D"), 1);
    EXPECT_EQ(m.tool.mesh, &m.mesh);
    EXPECT_EQ(m.tool.normal.z, 1.0);
    EXPECT_EQ(m.liveQuads(), 16u);
    EXPECT_EQ(m.check(), "");
}

// Cycles run while a pass changed the mesh, at most three.  The doublet is
// removed in the first cycle; then the test makes it again at the valence
// question of the next `remake` cycles.
TEST(QuadCleanDriver, CyclesRunWhileThePassesChange)
{
    struct Case {
        const char* name;
        int remake;  // cycles after the first in which the doublet is back
        unsigned questions;
    };
    const Case cases[] = {{"change in the first cycle only", 0, 8},
                          {"change in every cycle", 5, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OptionSetting option(1);
        DebugHost debug;
        Loaded m(doublet());
        int valenceQuestions = 0;
        debug.onQuestion = [&](const std::string& q) {
            if (q == kValence && valenceQuestions++ > 0 && valenceQuestions - 1 <= c.remake) {
                ASSERT_NE(redoDoublet(m), nullptr);
            }
        };
        EXPECT_EQ(m.tool.runPasses(m.mesh, fmuVector(0, 0, 1)), 1);
        EXPECT_EQ(debug.questions.size(), c.questions);
        EXPECT_EQ(debug.asked(kShape) * 4, static_cast<int>(c.questions));
        EXPECT_EQ(m.liveQuads(), 1u);
        EXPECT_EQ(m.check(), "");
    }
}

// A 2 from the valence pass ends the run at once: no boundary or shape
// pass, no smoothing after it (the node moved at the valence question stays
// where it was put), result 2.  The same 2 in the second cycle, after the
// first one changed the mesh, is still the result.
TEST(QuadCleanDriver, FailureEndsTheRunWithoutSmoothing)
{
    OptionSetting option(1);
    {
        DebugHost debug;
        Loaded m(doublet());
        nodClass* v = m.node(5);
        overcount(v);
        debug.onQuestion = [&](const std::string& q) {
            if (q == kValence) {
                v->x = 1.3;
                v->y = 0.6;
            }
        };
        EXPECT_EQ(m.tool.runPasses(m.mesh, fmuVector(0, 0, 1)), 2);
        EXPECT_EQ(debug.questions, (std::vector<std::string>{kSize, kValence}));
        EXPECT_EQ(v->x, 1.3);
        EXPECT_EQ(v->y, 0.6);
        restoreCounts(m.mesh);
    }
    {
        DebugHost debug;
        Loaded m(doublet());
        int valenceQuestions = 0;
        debug.onQuestion = [&](const std::string& q) {
            if (q == kValence && ++valenceQuestions == 2) {
                nodClass* v = redoDoublet(m);
                ASSERT_NE(v, nullptr);
                overcount(v);
            }
        };
        EXPECT_EQ(m.tool.runPasses(m.mesh, fmuVector(0, 0, 1)), 2);
        EXPECT_EQ(debug.questions, (std::vector<std::string>{kSize, kValence, kBoundary, kShape, kSize, kValence}));
        restoreCounts(m.mesh);
    }
}

// Exceptions raised while the passes run (here at the valence question of
// the second cycle, after the first cycle removed the doublet): the
// re-split's 6401 and anything else end the run with 0 and the mesh as it
// is; exhausted memory and a part not built yet are passed on.  A queue
// left behind keeps no node marked.
TEST(QuadCleanDriver, ExceptionsEndTheRunOrArePassedOn)
{
    struct Case {
        const char* name;
        std::function<void()> raise;
        bool passedOn;
    };
    const Case cases[] = {
        {"int 6401", [] { throw 6401; }, false},
        {"int 1", [] { throw 1; }, false},
        {"runtime_error", [] { throw std::runtime_error("x"); }, false},
        {"Error 27", [] { throw TYX::CaeQor::Error(27); }, false},
        {"bad_alloc", [] { throw std::bad_alloc(); }, true},
        {"int 28", [] { throw 28; }, true},
        {"Error 28", [] { throw TYX::CaeQor::Error(28); }, true},
        {"Error 3", [] { throw TYX::CaeQor::Error(3); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OptionSetting option(1);
        DebugHost debug;
        Loaded m(doublet());
        int valenceQuestions = 0;
        debug.onQuestion = [&](const std::string& q) {
            if (q == kValence && ++valenceQuestions == 2) {
                m.tool.quadCleanNodeQueue.append(m.node(1));
                m.node(1)->isMarked = 1;
                c.raise();
            }
        };
        if (c.passedOn) {
            bool thrown = false;
            try {
                m.tool.runPasses(m.mesh, fmuVector(0, 0, 1));
            } catch (...) {
                thrown = true;
            }
            EXPECT_TRUE(thrown);
        } else {
            EXPECT_EQ(m.tool.runPasses(m.mesh, fmuVector(0, 0, 1)), 0);
        }
        EXPECT_EQ(debug.questions.size(), 6u);
        EXPECT_EQ(m.tool.quadCleanNodeQueue.count(), 0u);
        EXPECT_EQ(m.node(1)->isMarked, 0);
        EXPECT_EQ(m.node(5), nullptr);
        EXPECT_EQ(m.liveQuads(), 1u);
        EXPECT_EQ(m.check(), "");
    }
}

// The driver's switch: cleared at a call with the face option not 1, it
// stays cleared at later calls with the option 1 until the meshing
// operation's switch reset.
TEST(QuadCleanDriver, FaceSwitchLatchesUntilTheReset)
{
    OptionSetting option(1);
    fmuCleanMesh empty;
    QuadCleanTool tool;
    tool.showSteps = 0;
    driverFaceSwitch = 1;
    EXPECT_EQ(tool.runPasses(empty, fmuVector(0, 0, 1)), 0);
    EXPECT_EQ(driverFaceSwitch, 1);
    for (int value : {0, 2, -1}) {
        SCOPED_TRACE(value);
        driverFaceSwitch = 1;
        qorRunState::setCleanerFaceOption(value);
        EXPECT_EQ(tool.runPasses(empty, fmuVector(0, 0, 1)), 0);
        EXPECT_EQ(driverFaceSwitch, 0);
        qorRunState::setCleanerFaceOption(1);
        EXPECT_EQ(tool.runPasses(empty, fmuVector(0, 0, 1)), 0);
        EXPECT_EQ(driverFaceSwitch, 0);
        qorCleanerResetSwitches();
        EXPECT_EQ(driverFaceSwitch, 1);
        EXPECT_EQ(tool.runPasses(empty, fmuVector(0, 0, 1)), 0);
        EXPECT_EQ(driverFaceSwitch, 1);
    }
}

}  // namespace drvtest

namespace drvtest {

// ------------------------------------------------------------ the plate

double signedArea(const fmuCleanMesh& mesh)
{
    double area = 0.0;
    auto add = [&](nodClass* const* n, int count) {
        for (int k = 0; k < count; ++k) {
            const nodClass* a = n[k];
            const nodClass* b = n[(k + 1) % count];
            area += a->x * b->y - b->x * a->y;
        }
    };
    for (const elmQClass* q : mesh.quads)
        if (q)
            add(q->nodes, 4);
    for (const elmTClass* t : mesh.trias)
        if (t)
            add(t->nodes, 3);
    return area / 2;
}

int irregularInterior(const fmuCleanMesh& mesh)
{
    int count = 0;
    for (const nodClass* n : mesh.nodes)
        count += n && !n->isOnChain && n->edgeCount() != 4 ? 1 : 0;
    return count;
}

// Every tenth element of the mesh as two triangles.
void splitEveryTenthQuad(PlanarMesh& mesh)
{
    std::vector<planarElementRecord> out;
    for (size_t e = 0; e < mesh.elements.size(); ++e) {
        const planarElementRecord& q = mesh.elements[e];
        if (e % 10 != 0 || q.nodeCount != 4) {
            out.push_back(q);
            continue;
        }
        planarElementRecord a = quadRecord(q.nodes[0], q.nodes[1], q.nodes[2], 0);
        planarElementRecord b = quadRecord(q.nodes[0], q.nodes[2], q.nodes[3], 0);
        a.nodeCount = b.nodeCount = 3;
        out.push_back(a);
        out.push_back(b);
    }
    mesh.elements = out;
}

// The plate with a hole through the driver: plain, jittered, with every
// tenth quad split into two triangles, at three scales.  The result says
// what happened (0, 1, or 6401 when a replacement could not be made); the
// mesh stays consistent with its loop nodes where they were and covers the
// same area.  The plain plate ends with fewer irregular interior nodes than
// its 40.
TEST(QuadCleanDriver, PlateThroughTheDriver)
{
    OptionSetting option(1);
    struct Case {
        const char* name;
        double jitter;
        bool triangles;
        double scale;
    };
    const Case cases[] = {
        {"plain", 0.0, false, 1.0},          {"plain 1e-4", 0.0, false, 1e-4},
        {"plain 1e4", 0.0, false, 1e4},      {"jitter 0.15", 0.15, false, 1.0},
        {"jitter 0.15 1e-4", 0.15, false, 1e-4}, {"jitter 0.15 1e4", 0.15, false, 1e4},
        {"jitter 0.3", 0.3, false, 1.0},     {"jitter 0.45", 0.45, false, 1.0},
        {"triangles", 0.0, true, 1.0},       {"triangles jitter 0.15", 0.15, true, 1.0},
        {"triangles 1e4", 0.0, true, 1e4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlanarMesh plate;
        ASSERT_TRUE(qorhost::readMsh2(std::string(QOR_TEST_DATA_DIR) + "/plate_circular_hole.msh", plate));
        if (c.jitter > 0)
            qorhost::jitterInteriorNodes(plate.nodes, plate.elements, c.jitter, 11);
        if (c.triangles)
            splitEveryTenthQuad(plate);
        for (planarNodeRecord& n : plate.nodes) {
            n.u *= c.scale;
            n.v *= c.scale;
        }
        Loaded m(std::move(plate));
        m.tool.showSteps = 1;
        ASSERT_EQ(m.check(), "");
        const double area = signedArea(m.mesh);
        const int irregular = irregularInterior(m.mesh);
        if (!c.triangles && c.jitter == 0) {
            EXPECT_EQ(irregular, 40);
        }
        const int result = m.tool.runPasses(m.mesh, fmuVector(0, 0, 1));
        EXPECT_TRUE(result == 0 || result == 1 || result == 6401) << result;
        EXPECT_EQ(m.check(), "");
        EXPECT_NEAR(signedArea(m.mesh), area, 1e-9 * std::fabs(area));
        if (!c.triangles && c.jitter == 0) {
            EXPECT_EQ(result, 1);
            EXPECT_LT(irregularInterior(m.mesh), irregular);
        }
        for (nodClass* n : m.mesh.nodes) {
            if (n) {
                EXPECT_EQ(n->isMarked, 0) << n->id;
            }
        }
    }
}

}  // namespace drvtest

namespace drvtest {

// One valence pass over the plate with a hole changes it and leaves it
// consistent, the queue empty and no node marked or with a queue slot, so
// later queueing still takes every node.
TEST(QuadCleanDriver, PlateValencePassLeavesNoNodeMarked)
{
    PlanarMesh plate;
    ASSERT_TRUE(qorhost::readMsh2(std::string(QOR_TEST_DATA_DIR) + "/plate_circular_hole.msh", plate));
    Loaded m(std::move(plate));
    EXPECT_EQ(m.tool.valenceClean(), 1);
    EXPECT_EQ(m.tool.quadCleanNodeQueue.count(), 0u);
    int marked = 0;
    for (nodClass* n : m.mesh.nodes)
        if (n && (n->isMarked || n->queueSlot != -1))
            ++marked;
    EXPECT_EQ(marked, 0);
    EXPECT_EQ(m.check(), "");
}

}  // namespace drvtest

namespace drvtest {

// A pass whose walk is cut by the limit: the plate with only its irregular
// interior nodes listed (the regular ones are reached through the edits'
// queueing only), so the handlers queue more than half as many nodes as
// the pass starts with.  The nodes queued past the cut are left unmarked
// and without a queue slot, and the mesh stays consistent.
TEST(QuadCleanDriver, PassCutByTheLimitLeavesNoNodeMarked)
{
    PlanarMesh plate;
    ASSERT_TRUE(qorhost::readMsh2(std::string(QOR_TEST_DATA_DIR) + "/plate_circular_hole.msh", plate));
    Loaded m(std::move(plate));
    std::vector<nodClass*> listed;
    for (nodClass* n : m.mesh.nodes)
        if (n)
            listed.push_back(n);
    m.mesh.nodes.clear();
    for (nodClass* n : listed) {
        if (n->edgeCount() != 4)
            m.mesh.appendNode(n);
        else
            n->nodeSlot = -1;
    }
    const unsigned first = m.mesh.nodes.count();
    ASSERT_EQ(first, 40u);
    EXPECT_EQ(m.tool.valenceClean(), 1);
    EXPECT_EQ(m.tool.quadCleanNodeQueue.count(), 0u);
    // Every live node again in the node list, as the mesh had them.
    for (fmuEdge* e : m.mesh.edges) {
        if (!e)
            continue;
        for (nodClass* n : {e->node1, e->node2}) {
            EXPECT_EQ(n->isMarked, 0) << n->id;
            EXPECT_EQ(n->queueSlot, -1) << n->id;
            const bool inList = n->nodeSlot >= 0 && m.mesh.nodes.get(static_cast<unsigned>(n->nodeSlot)) == n;
            if (!n->isOnChain && !inList)
                m.mesh.appendNode(n);
        }
    }
    EXPECT_EQ(m.check(), "");
}

}  // namespace drvtest
