// New valence cleaning: a six-edge interior node gives one edge to two
// low-valence neighbours through a three-quadrilateral split of the pair
// between them.  Small fixtures for the choice of the pair, the refusals and
// the quality gate; the driver's cycles and debug calls; the plate with a
// hole with merged quad diagonals, plain and jittered.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CleanerFixture.h"
#include "CleanerMeshCheck.h"
#include "PlanarMeshTools.h"
#include "QuadCleanTool.h"
#include "ReferenceHost.h"
#include "fmucwrap.h"
#include "qorServices.h"

namespace nvtest {

using qorhost::nodeRecord;
using qorhost::PlanarLoops;
using qorhost::PlanarMesh;
using qorhost::quadRecord;
using Loaded = qorhost::CleanerFixture;

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// The new valence edit is on while the process-wide switch is 1; each test
// sets it and puts back what it found.
struct SwitchSetting {
    int saved;
    explicit SwitchSetting(int value) : saved(driverFaceSwitch) { driverFaceSwitch = value; }
    ~SwitchSetting() { driverFaceSwitch = saved; }
};

// A node F (id 13) at the origin with six quadrilaterals (F, r2i, r2i+1,
// r2i+2) around it; ring node rk has id k + 1 and sits at 30k degrees, the
// even ones at the given radii, the odd ones at radius 1.  The ring nodes
// form the boundary, F is the only interior node.  Every even ring node has
// three edges and, at radius 1, an effective valence of 4 (150 degrees);
// pushed out to 1.4 its corner is sharp (5), pulled in to 0.5 reflex (3).
PlanarMesh flower(const std::vector<double>& evenRadius = {1, 1, 1, 1, 1, 1}, double scale = 1.0)
{
    PlanarMesh mesh;
    for (int k = 0; k < 12; ++k) {
        const double radius = k % 2 == 0 ? evenRadius[static_cast<size_t>(k / 2)] : 1.0;
        mesh.nodes.push_back(nodeRecord(k + 1, scale * radius * std::cos(30 * k * kDegree),
                                        scale * radius * std::sin(30 * k * kDegree)));
    }
    mesh.nodes.push_back(nodeRecord(13, 0.0, 0.0));
    for (int i = 0; i < 6; ++i)
        mesh.elements.push_back(quadRecord(13, 2 * i + 1, 2 * i + 2, (2 * i + 2) % 12 + 1));
    return mesh;
}

// Ring node rk of a flower, and its centre.
nodClass* ringNode(Loaded& m, int k) { return m.node(k + 1); }
nodClass* centre(Loaded& m) { return m.node(13); }

// Whether a live quadrilateral has these corners in this cyclic order.
bool hasQuad(const fmuCleanMesh& mesh, nodClass* a, nodClass* b, nodClass* c, nodClass* d)
{
    const nodClass* want[4] = {a, b, c, d};
    for (const elmQClass* q : mesh.quads) {
        if (!q)
            continue;
        for (int s = 0; s < 4; ++s) {
            bool same = true;
            for (int i = 0; i < 4 && same; ++i)
                same = q->nodes[(s + i) % 4] == want[i];
            if (same)
                return true;
        }
    }
    return false;
}

// The node made by a split: the one listed node with no id of the fixture.
nodClass* madeNode(Loaded& m, int largestId)
{
    for (nodClass* n : m.mesh.nodes)
        if (n && n->id > largestId)
            return n;
    return nullptr;
}

int sixEdgeInteriorNodes(const fmuCleanMesh& mesh)
{
    int count = 0;
    for (const nodClass* n : mesh.nodes)
        count += n && !n->isOnChain && n->edgeCount() == 6 ? 1 : 0;
    return count;
}

// Relieves the centre of a flower directly: its closed ring, then the edit.
int relieveCentre(Loaded& m)
{
    fmuNodeList ring;
    fmuEdgeList edges;
    fmuQuadList quads;
    if (m.tool.collectQuadFan(centre(m), ring, edges, quads) != 6)
        return -1;
    return m.tool.relieveSixValentNode(centre(m), ring, edges, quads);
}

// The flower as it was: six quads, the centre with its six edges, no node
// made.
void expectUnchangedFlower(Loaded& m)
{
    EXPECT_EQ(m.liveQuads(), 6u);
    EXPECT_EQ(centre(m)->edgeCount(), 6u);
    EXPECT_EQ(m.liveNodes(), 1u);
    EXPECT_EQ(m.check(), "");
}

// A reference host installed for the test's lifetime (debug answers).
struct HostInstalled {
    qorhost::ReferenceHost host;
    TYX::CaeQor::MeshGeomSupportServices services;
    HostInstalled()
    {
        services = host.services();
        qorServices::set(&services);
    }
    ~HostInstalled() { qorServices::clear(); }
    int asked(const std::string& text) const
    {
        int count = 0;
        for (const std::string& q : host.debug.questions)
            count += q == text ? 1 : 0;
        return count;
    }
};

// Merges the opposite corners of up to `count` quads whose four corners are
// interior nodes of four edges, apart from each other: the first corner moves
// to the quad's centre and takes the third corner's place in every element,
// the quad goes.  The merged node has six edges in a closed ring of
// quadrilaterals.  Answers the number merged.
int mergeQuadDiagonals(PlanarMesh& mesh, int count)
{
    const auto index = qorhost::planarNodeIndex(mesh.nodes);
    std::map<int, int> valence;
    for (const auto& edge : qorhost::planarMeshEdges(mesh.elements)) {
        ++valence[edge.first];
        ++valence[edge.second];
    }
    std::map<int, std::vector<size_t>> elementsOf;
    for (size_t e = 0; e < mesh.elements.size(); ++e)
        for (int k = 0; k < mesh.elements[e].nodeCount; ++k)
            elementsOf[mesh.elements[e].nodes[k]].push_back(e);
    std::set<int> blocked;
    std::map<int, int> replaced;
    std::set<size_t> removed;
    for (size_t e = 0; e < mesh.elements.size() && static_cast<int>(removed.size()) < count; ++e) {
        const planarElementRecord& q = mesh.elements[e];
        if (q.nodeCount != 4)
            continue;
        bool usable = true;
        for (int k = 0; k < 4 && usable; ++k) {
            const int id = q.nodes[k];
            usable = mesh.nodes[index.at(id)].tag == 0 && valence[id] == 4 && !blocked.count(id);
        }
        if (!usable)
            continue;
        // Two rings of elements around the quad stay out of later merges.
        std::set<int> near;
        for (int k = 0; k < 4; ++k)
            for (size_t f : elementsOf[q.nodes[k]])
                for (int j = 0; j < mesh.elements[f].nodeCount; ++j)
                    near.insert(mesh.elements[f].nodes[j]);
        for (int id : near)
            for (size_t f : elementsOf[id])
                for (int j = 0; j < mesh.elements[f].nodeCount; ++j)
                    blocked.insert(mesh.elements[f].nodes[j]);
        planarNodeRecord& a = mesh.nodes[index.at(q.nodes[0])];
        const planarNodeRecord& c = mesh.nodes[index.at(q.nodes[2])];
        a.u = (a.u + c.u) / 2;
        a.v = (a.v + c.v) / 2;
        replaced[q.nodes[2]] = q.nodes[0];
        removed.insert(e);
    }
    std::vector<planarElementRecord> kept;
    for (size_t e = 0; e < mesh.elements.size(); ++e) {
        if (removed.count(e))
            continue;
        planarElementRecord r = mesh.elements[e];
        for (int k = 0; k < r.nodeCount; ++k)
            if (replaced.count(r.nodes[k]))
                r.nodes[k] = replaced[r.nodes[k]];
        kept.push_back(r);
    }
    mesh.elements = kept;
    std::vector<planarNodeRecord> nodes;
    for (const planarNodeRecord& n : mesh.nodes)
        if (!replaced.count(n.id))
            nodes.push_back(n);
    mesh.nodes = nodes;
    return static_cast<int>(removed.size());
}

// The tests stay inside the namespace: the folder's sources are compiled
// together, and a using-directive would clash with helpers of other sources.

// The centre of the flower, all neighbours of effective valence 4: the first
// pair (r0, r4) is used.  The two quads between them become three around a
// new node at the midpoint of F-r2; F loses an edge, r0 and r4 gain one.  The
// same at scales 1e-4 and 1e4, and through the driver.
TEST(QuadCleanNewValence, RelievesASixEdgeNodeOfAClosedRing)
{
    SwitchSetting on(1);
    for (double scale : {1.0, 1e-4, 1e4}) {
        SCOPED_TRACE(scale);
        Loaded m(flower({1, 1, 1, 1, 1, 1}, scale));
        ASSERT_EQ(m.check(), "");
        nodClass* f = centre(m);
        {
            fmuNodeList ring;
            fmuEdgeList edges;
            fmuQuadList quads;
            ASSERT_EQ(m.tool.collectQuadFan(f, ring, edges, quads), 6);
            ASSERT_EQ(ring.get(0), ringNode(m, 0));
        }
        EXPECT_EQ(relieveCentre(m), 1);
        EXPECT_EQ(m.liveQuads(), 7u);
        nodClass* mid = madeNode(m, 13);
        ASSERT_NE(mid, nullptr);
        EXPECT_EQ(mid->edgeCount(), 3u);
        EXPECT_EQ(f->edgeCount(), 5u);
        EXPECT_EQ(f->findEdgeTo(ringNode(m, 2)), nullptr);
        EXPECT_EQ(ringNode(m, 0)->edgeCount(), 4u);
        EXPECT_EQ(ringNode(m, 4)->edgeCount(), 4u);
        EXPECT_EQ(ringNode(m, 2)->edgeCount(), 3u);
        EXPECT_TRUE(hasQuad(m.mesh, f, ringNode(m, 0), mid, ringNode(m, 4)));
        EXPECT_TRUE(hasQuad(m.mesh, ringNode(m, 0), ringNode(m, 1), ringNode(m, 2), mid));
        EXPECT_TRUE(hasQuad(m.mesh, mid, ringNode(m, 2), ringNode(m, 3), ringNode(m, 4)));
        for (const elmQClass* q : m.mesh.quads) {
            if (!q)
                continue;
            double x[4], y[4];
            for (int i = 0; i < 4; ++i) {
                x[i] = q->nodes[i]->x;
                y[i] = q->nodes[i]->y;
            }
            EXPECT_GT(QuadCleanTool::quadJacobianRatio(x, y), 0.07);
        }
        EXPECT_EQ(m.check(), "");

        Loaded d(flower({1, 1, 1, 1, 1, 1}, scale));
        EXPECT_EQ(d.tool.newValenceClean(d.mesh, fmuVector(0, 0, 1)), 1);
        EXPECT_EQ(d.liveQuads(), 7u);
        EXPECT_EQ(centre(d)->edgeCount(), 5u);
        EXPECT_EQ(d.check(), "");
    }
}

// The pair: the first of the pairs two places apart whose neighbours both
// count below 5, with the smallest sum; a later pair replaces it only with a
// strictly smaller sum.
TEST(QuadCleanNewValence, ChoosesTheFirstPairOfSmallestValenceSum)
{
    struct Case {
        const char* name;
        std::vector<double> evenRadius;
        int result;
        int removedTo;  // ring entry whose edge to F goes
        int gainA, gainB;
    } cases[] = {
        {"all four: first pair", {1, 1, 1, 1, 1, 1}, 1, 2, 0, 4},
        {"r0 sharp (5): never chosen", {1.4, 1, 1, 1, 1, 1}, 1, 4, 2, 6},
        {"r6 reflex (3): smaller sum, first of two", {1, 1, 1, 0.5, 1, 1}, 1, 4, 2, 6},
        {"all sharp: no pair", {1.4, 1.4, 1.4, 1.4, 1.4, 1.4}, 0, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwitchSetting on(1);
        Loaded m(flower(c.evenRadius));
        std::vector<unsigned> before;
        for (int k = 0; k < 12; ++k)
            before.push_back(ringNode(m, k)->edgeCount());
        EXPECT_EQ(relieveCentre(m), c.result);
        if (c.result == 0) {
            expectUnchangedFlower(m);
            continue;
        }
        EXPECT_EQ(centre(m)->findEdgeTo(ringNode(m, c.removedTo)), nullptr);
        for (int k = 0; k < 12; ++k) {
            const unsigned gained = k == c.gainA || k == c.gainB ? 1u : 0u;
            EXPECT_EQ(ringNode(m, k)->edgeCount(), before[static_cast<size_t>(k)] + gained) << "r" << k;
        }
        EXPECT_EQ(centre(m)->edgeCount(), 5u);
        EXPECT_EQ(m.check(), "");
    }
}

// What the edit leaves alone: the switch off, a fixed or boundary centre, a
// ring with a missing entry, a split whose lists do not outline two quads
// sharing the edge, and a split that would make a poor quadrilateral (6401,
// nothing changed).
TEST(QuadCleanNewValence, RefusesWithoutChangingAnything)
{
    struct Case {
        const char* name;
        std::function<int(Loaded&)> run;
        int result;
        // r1 pulled in to 0.76 (the corners at r0 and r2 stay above 120
        // degrees): the new (r0, r1, r2, M) would be of quality 0.025.
        double r1Radius = 1.0;
    };
    auto lists = [](Loaded& m, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads) {
        EXPECT_EQ(m.tool.collectQuadFan(centre(m), ring, edges, quads), 6);
    };
    // The lists of the pair (r0, r4) as the edit hands them to the split.
    auto pairLists = [](Loaded& m, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads) {
        fmuNodeList fan;
        fmuEdgeList fanEdges;
        fmuQuadList fanQuads;
        EXPECT_EQ(m.tool.collectQuadFan(centre(m), fan, fanEdges, fanQuads), 6);
        quads.append(fanQuads.get(0));
        quads.append(fanQuads.get(1));
        edges.append(fanEdges.get(1));
        ring.append(centre(m));
        for (unsigned k = 0; k < 5; ++k)
            ring.append(fan.get(k));
    };
    const Case cases[] = {
        {"switch off",
         [&](Loaded& m) {
             SwitchSetting off(0);
             return relieveCentre(m);
         },
         0},
        {"fixed centre",
         [&](Loaded& m) {
             centre(m)->isFixed = 1;
             return relieveCentre(m);
         },
         0},
        {"boundary centre",
         [&](Loaded& m) {
             centre(m)->isOnChain = 1;
             return relieveCentre(m);
         },
         0},
        {"missing ring entry",
         [&](Loaded& m) {
             fmuNodeList ring;
             fmuEdgeList edges;
             fmuQuadList quads;
             lists(m, ring, edges, quads);
             ring.at(7) = nullptr;
             return m.tool.relieveSixValentNode(centre(m), ring, edges, quads);
         },
         0},
        {"missing quad",
         [&](Loaded& m) {
             fmuNodeList ring;
             fmuEdgeList edges;
             fmuQuadList quads;
             lists(m, ring, edges, quads);
             quads.at(1) = nullptr;
             return m.tool.relieveSixValentNode(centre(m), ring, edges, quads);
         },
         0},
        {"split: five ring nodes",
         [&](Loaded& m) {
             fmuNodeList ring;
             fmuEdgeList edges;
             fmuQuadList quads;
             pairLists(m, ring, edges, quads);
             ring.removeAt(5);
             return m.tool.splitSixValentPair(quads, edges, ring);
         },
         0},
        {"split: edge not between the pair",
         [&](Loaded& m) {
             fmuNodeList ring;
             fmuEdgeList edges;
             fmuQuadList quads;
             pairLists(m, ring, edges, quads);
             edges.at(0) = centre(m)->findEdgeTo(ringNode(m, 0));
             return m.tool.splitSixValentPair(quads, edges, ring);
         },
         0},
        {"split: ring not the pair's outline",
         [&](Loaded& m) {
             fmuNodeList ring;
             fmuEdgeList edges;
             fmuQuadList quads;
             pairLists(m, ring, edges, quads);
             ring.at(4) = ringNode(m, 8);
             return m.tool.splitSixValentPair(quads, edges, ring);
         },
         0},
        {"split: quads missing",
         [&](Loaded& m) {
             fmuNodeList ring;
             fmuEdgeList edges;
             fmuQuadList quads;
             pairLists(m, ring, edges, quads);
             quads.at(0) = nullptr;
             return m.tool.splitSixValentPair(quads, edges, ring);
         },
         0},
        {"poor new quadrilateral", [&](Loaded& m) { return relieveCentre(m); }, 6401, 0.76},
        {"not-a-number corner", [&](Loaded& m) { return relieveCentre(m); }, 6401, std::nan("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwitchSetting on(1);
        PlanarMesh mesh = flower();
        mesh.nodes[1].u = c.r1Radius * std::cos(30 * kDegree);
        mesh.nodes[1].v = c.r1Radius * std::sin(30 * kDegree);
        Loaded m(std::move(mesh));
        const int before = m.mesh.lastNodeId;
        EXPECT_EQ(c.run(m), c.result);
        centre(m)->isFixed = 0;
        centre(m)->isOnChain = 0;
        expectUnchangedFlower(m);
        EXPECT_EQ(madeNode(m, before), nullptr);
    }
}

// A slit from the boundary at r2 to the centre: the centre is a loop tip
// (fixed) and its edge to r2 a boundary edge with quads on both sides.  The
// pass leaves it; with the tip's fixed flag cleared, the pair (r0, r4) of
// reflex corners (3 each) is chosen, whose shared edge is that boundary
// edge, and the edit still refuses.
TEST(QuadCleanNewValence, KeepsASlitTipAndTheSlitEdge)
{
    SwitchSetting on(1);
    PlanarMesh mesh = flower({0.5, 1, 0.5, 1, 1, 1});
    PlanarLoops loops;
    std::vector<int> ids;
    std::vector<double> u, v;
    auto add = [&](int id) {
        ids.push_back(id);
        u.push_back(mesh.nodes[static_cast<size_t>(id - 1)].u);
        v.push_back(mesh.nodes[static_cast<size_t>(id - 1)].v);
    };
    for (int k = 0; k <= 2; ++k)
        add(k + 1);
    add(13);
    for (int k = 2; k < 12; ++k)
        add(k + 1);
    loops.add(ids, u, v);
    fmuCleanMesh cleanMesh;
    const std::vector<planarNodeRecord> none;
    ASSERT_EQ(unpackCleanerMesh(cleanMesh, loops.count(), loops.data(), none, mesh.elements), 0);
    QuadCleanTool tool;
    tool.mesh = &cleanMesh;
    tool.normal = fmuVector(0, 0, 1);
    tool.showSteps = 0;
    nodClass* tip = nullptr;
    for (nodClass* n : cleanMesh.nodes)
        if (n && n->id == 13)
            tip = n;
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(tip->isFixed);
    ASSERT_EQ(tip->edgeCount(), 6u);
    fmuEdge* slit = nullptr;
    for (fmuEdge* e : tip->edges)
        if (e->isBoundary)
            slit = e;
    ASSERT_NE(slit, nullptr);
    EXPECT_EQ(slit->elmCount, 2u);

    EXPECT_EQ(tool.cleanSixValentNodes(), 0);
    EXPECT_EQ(tip->edgeCount(), 6u);

    tip->isFixed = 0;
    fmuNodeList ring;
    fmuEdgeList edges;
    fmuQuadList quads;
    ASSERT_EQ(tool.collectQuadFan(tip, ring, edges, quads), 6);
    EXPECT_EQ(tool.relieveSixValentNode(tip, ring, edges, quads), 0);
    EXPECT_EQ(tip->edgeCount(), 6u);
    tip->isFixed = 1;
    EXPECT_EQ(qorhost::checkCleanerMesh(cleanMesh, loops.count(), loops.data()), "");
}

// The quality gate at the driver: with r1 placed so that the new
// quadrilateral (r0, r1, r2, M) has quality exactly 0.07 after the driver's
// first smoothing, the split is made; just below, the driver ends with 6401
// and the mesh keeps its quadrilaterals.
TEST(QuadCleanNewValence, SplitOfQualityExactlyTheThresholdIsMade)
{
    SwitchSetting on(1);
    // Where the driver's first smoothing puts F, and the midpoint M of F-r2.
    double mx = 0.0, my = 0.0, r0x = 0.0, r0y = 0.0, r2x = 0.0, r2y = 0.0;
    {
        Loaded m(flower());
        m.tool.smoothNodes(m.mesh.nodes);
        nodClass* mid = m.tool.createMidNode(centre(m), ringNode(m, 2));
        mx = mid->x;
        my = mid->y;
        r0x = ringNode(m, 0)->x;
        r0y = ringNode(m, 0)->y;
        r2x = ringNode(m, 2)->x;
        r2y = ringNode(m, 2)->y;
    }
    auto quality = [&](double x1, double y1) {
        const double x[4] = {r0x, x1, r2x, mx}, y[4] = {r0y, y1, r2y, my};
        return QuadCleanTool::quadJacobianRatio(x, y);
    };
    // r1 on its ray: bisect the radius for the threshold, then search the
    // neighbouring coordinates for exactly 0.07 and for a value just below.
    const double c = std::cos(30 * kDegree), s = std::sin(30 * kDegree);
    double lo = 0.7, hi = 0.8;
    for (int i = 0; i < 80; ++i) {
        const double r = (lo + hi) / 2;
        (quality(r * c, r * s) < 0.07 ? lo : hi) = r;
    }
    double exactX = 0, exactY = 0, belowX = 0, belowY = 0;
    bool exact = false, below = false;
    for (int i = -32; i <= 32 && !(exact && below); ++i)
        for (int j = -32; j <= 32 && !(exact && below); ++j) {
            double x = hi * c, y = hi * s;
            for (int k = 0; k < std::abs(i); ++k)
                x = std::nextafter(x, i < 0 ? -1.0 : 2.0);
            for (int k = 0; k < std::abs(j); ++k)
                y = std::nextafter(y, j < 0 ? -1.0 : 2.0);
            const double q = quality(x, y);
            if (q == 0.07 && !exact) {
                exact = true;
                exactX = x;
                exactY = y;
            } else if (q < 0.07 && q > 0.0699 && !below) {
                below = true;
                belowX = x;
                belowY = y;
            }
        }
    ASSERT_TRUE(exact);
    ASSERT_TRUE(below);

    {
        PlanarMesh mesh = flower();
        mesh.nodes[1].u = exactX;
        mesh.nodes[1].v = exactY;
        Loaded m(std::move(mesh));
        EXPECT_EQ(m.tool.newValenceClean(m.mesh, fmuVector(0, 0, 1)), 1);
        EXPECT_EQ(m.liveQuads(), 7u);
        EXPECT_EQ(centre(m)->edgeCount(), 5u);
        EXPECT_EQ(m.check(), "");
    }
    {
        PlanarMesh mesh = flower();
        mesh.nodes[1].u = belowX;
        mesh.nodes[1].v = belowY;
        Loaded m(std::move(mesh));
        EXPECT_EQ(m.tool.newValenceClean(m.mesh, fmuVector(0, 0, 1)), 6401);
        expectUnchangedFlower(m);
    }
}

// The driver: a first smoothing, then cycles of the pass each followed by a
// smoothing, the next cycle only after a change.  The centre starts where the
// split's quad (F, r0, M, r4) would fold; the first smoothing brings it back
// between its neighbours, the split is made in the first cycle, nothing in
// the second: two cycles, result 1, one question per cycle and one display
// update.  The smoothing after the pass moves the new node between its
// neighbours.  No node is left marked or queued.
TEST(QuadCleanNewValence, DriverRunsCyclesWhileThePassChanges)
{
    SwitchSetting on(1);
    HostInstalled installed;
    installed.host.debug.cleanerDisplay = true;
    installed.host.debug.debugLevel = 2;
    PlanarMesh mesh = flower();
    mesh.nodes[12].u = 0.3;
    mesh.nodes[12].v = 0.5;
    Loaded m(std::move(mesh));
    installed.host.debug.clearCalls();
    EXPECT_EQ(m.tool.newValenceClean(m.mesh, fmuVector(0, 0, 1)), 1);
    EXPECT_EQ(installed.asked("Doing New Valence Cleaning Now"), 2);
    EXPECT_EQ(installed.host.debug.calls("refreshDisplay2D"), 1);
    for (int mode : installed.host.debug.questionModes)
        EXPECT_EQ(mode, 1);
    EXPECT_EQ(m.tool.mesh, &m.mesh);
    EXPECT_EQ(m.tool.normal.z, 1.0);
    EXPECT_EQ(m.liveQuads(), 7u);
    EXPECT_EQ(centre(m)->edgeCount(), 5u);
    nodClass* mid = madeNode(m, 13);
    ASSERT_NE(mid, nullptr);
    EXPECT_TRUE(hasQuad(m.mesh, mid, ringNode(m, 2), ringNode(m, 3), ringNode(m, 4)));
    auto expectAtCentroid = [&](nodClass* n, std::vector<int> around) {
        double x = 0, y = 0;
        for (int k : around) {
            x += ringNode(m, k)->x;
            y += ringNode(m, k)->y;
        }
        EXPECT_NEAR(n->x, x / around.size(), 1e-9) << n->id;
        EXPECT_NEAR(n->y, y / around.size(), 1e-9) << n->id;
    };
    expectAtCentroid(mid, {0, 2, 4});
    expectAtCentroid(centre(m), {0, 4, 6, 8, 10});
    EXPECT_EQ(m.tool.quadCleanNodeQueue.count(), 0u);
    for (nodClass* n : m.mesh.nodes) {
        if (!n)
            continue;
        EXPECT_EQ(n->isMarked, 0) << n->id;
        EXPECT_EQ(n->queueSlot, -1) << n->id;
        EXPECT_EQ(n->isQueued, 0) << n->id;
    }
    EXPECT_EQ(m.check(), "");
}

// One pass on the flower: the new node, queued by the split behind the
// centre's second visit, is past the pass's limit (one node at the start, a
// limit of one slot) and is not visited; it leaves the queue unmarked when
// the pass ends.
TEST(QuadCleanNewValence, PassLeavesNoNodeMarked)
{
    SwitchSetting on(1);
    Loaded m(flower());
    EXPECT_EQ(m.tool.cleanSixValentNodes(), 1);
    EXPECT_EQ(m.tool.quadCleanNodeQueue.count(), 0u);
    int listed = 0;
    for (nodClass* n : m.mesh.nodes) {
        if (!n)
            continue;
        ++listed;
        EXPECT_EQ(n->isMarked, 0) << n->id;
        EXPECT_EQ(n->queueSlot, -1) << n->id;
    }
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(m.check(), "");
}

// With the switch off no split is made, one cycle runs, and the nodes are
// still smoothed: a displaced centre goes back between its neighbours.
TEST(QuadCleanNewValence, SwitchedOffDriverStillSmooths)
{
    SwitchSetting off(0);
    HostInstalled installed;
    installed.host.debug.cleanerDisplay = true;
    installed.host.debug.debugLevel = 2;
    PlanarMesh mesh = flower();
    mesh.nodes[12].u = 0.3;
    mesh.nodes[12].v = -0.2;
    Loaded m(std::move(mesh));
    EXPECT_EQ(m.tool.newValenceClean(m.mesh, fmuVector(0, 0, 1)), 0);
    EXPECT_EQ(installed.asked("Doing New Valence Cleaning Now"), 1);
    EXPECT_NEAR(centre(m)->x, 0.0, 1e-12);
    EXPECT_NEAR(centre(m)->y, 0.0, 1e-12);
    expectUnchangedFlower(m);
}

// No nodes: the pass answers 0.  A six-edge node with a triangle among its
// elements has no closed quad ring and is skipped.
TEST(QuadCleanNewValence, EmptyMeshAndTriangleInTheRing)
{
    SwitchSetting on(1);
    {
        fmuCleanMesh empty;
        QuadCleanTool tool;
        tool.mesh = &empty;
        EXPECT_EQ(tool.cleanSixValentNodes(), 0);
        EXPECT_EQ(tool.newValenceClean(empty, fmuVector(0, 0, 1)), 0);
    }
    PlanarMesh mesh = flower();
    // The quad (F, r2, r3, r4) as two triangles along r2-r4.
    mesh.elements[1] = quadRecord(13, 3, 5, 0);
    mesh.elements[1].nodeCount = 3;
    planarElementRecord t = quadRecord(3, 4, 5, 0);
    t.nodeCount = 3;
    mesh.elements.push_back(t);
    Loaded m(std::move(mesh));
    ASSERT_EQ(centre(m)->edgeCount(), 6u);
    EXPECT_EQ(m.tool.newValenceClean(m.mesh, fmuVector(0, 0, 1)), 0);
    EXPECT_EQ(centre(m)->edgeCount(), 6u);
    EXPECT_EQ(m.liveQuads(), 5u);
    EXPECT_EQ(m.check(), "");
}

// The plate with a hole with a few quad diagonals merged into six-edge
// nodes, plain and jittered: the driver changes the mesh, which stays
// consistent with its loop nodes where they were, and fewer six-edge nodes
// remain.
TEST(QuadCleanNewValence, PlateWithMergedDiagonals)
{
    SwitchSetting on(1);
    for (double jitter : {0.0, 0.15}) {
        SCOPED_TRACE(jitter);
        PlanarMesh plate;
        ASSERT_TRUE(qorhost::readMsh2(std::string(QOR_TEST_DATA_DIR) + "/plate_circular_hole.msh", plate));
        ASSERT_EQ(mergeQuadDiagonals(plate, 6), 6);
        if (jitter > 0)
            qorhost::jitterInteriorNodes(plate.nodes, plate.elements, jitter, 11);
        Loaded m(std::move(plate));
        ASSERT_EQ(m.check(), "");
        const int before = sixEdgeInteriorNodes(m.mesh);
        EXPECT_GE(before, 6);
        const unsigned quadsBefore = m.liveQuads();
        EXPECT_EQ(m.tool.newValenceClean(m.mesh, fmuVector(0, 0, 1)), 1);
        const int after = sixEdgeInteriorNodes(m.mesh);
        EXPECT_LT(after, before);
        EXPECT_EQ(m.liveQuads(), quadsBefore + static_cast<unsigned>(before - after));
        EXPECT_EQ(m.check(), "");
        int folded = 0;
        for (const elmQClass* q : m.mesh.quads) {
            if (!q)
                continue;
            double x[4], y[4];
            for (int i = 0; i < 4; ++i) {
                x[i] = q->nodes[i]->x;
                y[i] = q->nodes[i]->y;
            }
            folded += QuadCleanTool::quadJacobianRatio(x, y) == 0.0 ? 1 : 0;
        }
        EXPECT_EQ(folded, 0);
    }
}

}  // namespace nvtest
