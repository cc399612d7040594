// The map mesher's sweep layer steps on a sweep volume of doubles: layer
// chains of the wall faces over each source loop, the common count of
// several loops and the re-mesh of the loops that differ, the layer check
// of meshed walls and the parity of a quad-only source boundary.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "CFeWorkSpace.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "MeshVolumeAdapter.h"
#include "SuperMeshEdgeAdapter.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorSurfaceMapMesher.h"
#include "qor_error.h"

namespace {

// Runs the map mesher's sweep steps on small hand-wired models and checks the counts they leave
// behind. SweepEdge holds the interval count and sides read and write it through the edge, so
// sides over one edge agree. WallColumn wires edges, sides and a wall face into a ring, the test
// lists source edges and loop ends on the volume, and SweepMapMesher hands that volume over and
// records a re-mesh. Meshing mode, mesher state, layer count and quad-only option are shared by
// the process, so the fixture clears them after each test. The last test traces layer chains over
// edges with real points.
class SweepEdge : public qorhost::MeshEdgeAdapter {
public:
    explicit SweepEdge(int edgeId, int intervals = 0) : id(edgeId), count(intervals) {}
    int queryId() const override { return id; }
    int queryAppId() const override { return id; }
    int queryNumSuperEdges() override { return static_cast<int>(sides.size()); }
    int getSuperEdges(ISuperMeshEdge** out) override
    {
        std::copy(sides.begin(), sides.end(), out);
        return static_cast<int>(sides.size());
    }
    bool isSweepDirectionEdge() override { return sweep; }
    int queryShortEdgeStatus() const override { return shortStatus; }
    bool isFrozen() override { return false; }
    int queryIntervals() override { return count; }
    // Not meshed yet: the parity sums read the count.
    int queryNumNodes() override { return 0; }
    int id;
    int count;
    int shortStatus = 0;  // -1 never set, 1 marked short
    bool sweep = false;
    std::vector<ISuperMeshEdge*> sides;
};

class SweepFace;

// A side over one edge or none. The edge keeps the address of each side built on it, so a side
// must stay where it was built. The links to opposite, next, previous and face start null and are
// set by WallColumn or by the test.
class SweepSide : public qorhost::SuperMeshEdgeAdapter {
public:
    SweepSide(int sideId, SweepEdge* member, double sideLength) : id(sideId), edge(member), length(sideLength)
    {
        if (edge != nullptr)
            edge->sides.push_back(this);
    }
    int queryId() const override { return id; }
    double queryLength() override { return length; }
    int queryNumEdges() override { return edge != nullptr ? 1 : 0; }
    int getEdges(IMeshEdge** out) override
    {
        if (edge == nullptr)
            return 0;
        out[0] = edge;
        return 1;
    }
    int computeIntervalSum() override { return edge != nullptr ? edge->count : 0; }
    bool areEdgeIntervalsFixed() override { return false; }
    int queryIntervalStatus(bool) override { return 0; }
    int queryNumNodes() override { return computeIntervalSum() + 1; }
    int queryNumHardPoints() override { return 0; }
    int queryNumSoftPoints() override { return 0; }
    bool areAllSlaveTopoEdges() override { return false; }
    ISuperMeshEdge* queryOpposite() override { return opposite; }
    int queryNumSharingSuperEdges() override { return static_cast<int>(sharing().size()); }
    int getSharingSuperEdges(ISuperMeshEdge** out) override
    {
        const std::vector<ISuperMeshEdge*> s = sharing();
        std::copy(s.begin(), s.end(), out);
        return static_cast<int>(s.size());
    }
    // next alone decides whether the side has neighbours, so next and previous must be set
    // together.
    int getAdjacentSides(ISuperMeshEdge** pair) override
    {
        if (next == nullptr)
            return 0;
        pair[0] = next;
        pair[1] = previous;
        return 2;
    }
    IMeshFace* queryFace() override;
    // Each total is recorded, even one that is not applied, so a test can tell an untouched side
    // from one that was given its old count again. A total below 1 leaves the edge as it was.
    void distributeIntervals(int total) override
    {
        distributed.push_back(total);
        if (edge != nullptr && total >= 1)
            edge->count = total;
    }
    void resetEdgeIntervals() override { ++resets; }
    void setLockedIntervals(int n) override { locked = n; }
    int queryClanId() override { return 0; }

    std::vector<ISuperMeshEdge*> sharing()
    {
        std::vector<ISuperMeshEdge*> out;
        if (edge != nullptr)
            for (ISuperMeshEdge* other : edge->sides)
                if (other != this)
                    out.push_back(other);
        return out;
    }

    int id;
    SweepEdge* edge;
    double length;
    SweepFace* face = nullptr;
    ISuperMeshEdge* opposite = nullptr;
    ISuperMeshEdge* next = nullptr;
    ISuperMeshEdge* previous = nullptr;
    std::vector<int> distributed;
    int resets = 0;
    int locked = 0;
};

// A wall by default; sources and caps are built with wall state 0. The face reports no edges of
// its own, so they are reached through its sides. Mesh deletions and side resets are counted,
// which lets a test see which walls were cleared.
class SweepFace : public qorhost::MeshFaceAdapter {
public:
    explicit SweepFace(int faceId, int wall = 1) : id(faceId), wallState(wall) {}
    int queryId() const override { return id; }
    int queryAppId() const override { return id; }
    int queryWallState() override { return wallState; }
    bool isSweepSource() override { return source; }
    bool isFrozen() override { return frozen; }
    int queryNumEdges() override { return 0; }
    int getEdges(IMeshEdge**) override { return 0; }
    void getEdgeVector(std::vector<IMeshEdge*>& out) override { out.clear(); }
    int queryMeshState() override { return state; }
    void setMeshState(int value) override { state = value; }
    void setMeshType(int value) override { type = value; }
    int queryNumElements() override { return elements; }
    int queryMesherUsed() override { return mesher; }
    unsigned int queryMeshFaceStatus() override { return statusBits; }
    unsigned int queryStateBits() override { return stateBits; }
    int getMapSides(ISuperMeshEdge** out) override
    {
        std::copy(sides.begin(), sides.end(), out);
        return static_cast<int>(sides.size());
    }
    void resetMapSides() override { ++sideResets; }
    int deleteMesh(bool) override
    {
        ++meshDeletes;
        elements = 0;
        return 0;
    }
    void restoreWeldRowDefinition() override {}
    void deleteSizeMap() override {}
    int id;
    int wallState;
    // Two separate flag words: statusBits answers queryMeshFaceStatus and stateBits answers
    // queryStateBits, so a test can set the same bit in one and not in the other.
    unsigned int statusBits = 0;
    unsigned int stateBits = 0;
    bool source = false;
    bool frozen = false;
    int state = 0;
    int type = 0;
    int elements = 0;
    int mesher = 0;
    int sideResets = 0;
    int meshDeletes = 0;
    std::vector<ISuperMeshEdge*> sides;
};

// Defined here because turning a SweepFace pointer into an IMeshFace pointer needs the complete
// class, which is only declared ahead of SweepSide.
IMeshFace* SweepSide::queryFace() { return face; }

class SweepVolume : public qorhost::MeshVolumeAdapter {
public:
    int queryId() const override { return 9; }
    int queryAppId() const override { return 9; }
    int queryNumLayers() override { return layers; }
    bool isRepairVolume() override { return false; }
    int queryNumSourceFaces() const override { return static_cast<int>(sources.size()); }
    int getSourceFaces(IMeshFace** out) const override
    {
        std::copy(sources.begin(), sources.end(), out);
        return static_cast<int>(sources.size());
    }
    int queryNumSourceBoundaryEdges() override { return static_cast<int>(boundary.size()); }
    int getSourceBoundaryEdges(IMeshEdge** out) override
    {
        std::copy(boundary.begin(), boundary.end(), out);
        return static_cast<int>(boundary.size());
    }
    // Loops lie end to end in boundary, and chainEnds holds the index one past the last edge of
    // each loop: ends 1, 3 and 4 over four edges mean edge 0, then edges 1 and 2, then edge 3. The
    // caller's arrays must have room for both lists.
    int getSourceBoundaryLoops(int* numChains, int* chainEnds, IMeshEdge** edges) override
    {
        *numChains = static_cast<int>(loopEnds.size());
        std::copy(loopEnds.begin(), loopEnds.end(), chainEnds);
        std::copy(boundary.begin(), boundary.end(), edges);
        return 0;
    }
    // Sides are appended to those already stored. matchSweepIntervals returns 0 once the volume
    // holds sides, which is why the tests clear them before trying another layer count.
    void addLayerSides(int count, ISuperMeshEdge* const* sides) override { layerSides.insert(layerSides.end(), sides, sides + count); }
    int queryNumLayerSides() override { return static_cast<int>(layerSides.size()); }
    int getLayerSides(ISuperMeshEdge** out) override
    {
        std::copy(layerSides.begin(), layerSides.end(), out);
        return static_cast<int>(layerSides.size());
    }
    void clearLayerSides() override { layerSides.clear(); }
    int layers = 0;
    std::vector<IMeshFace*> sources;
    std::vector<IMeshEdge*> boundary;
    std::vector<int> loopEnds;
    std::vector<ISuperMeshEdge*> layerSides;
};

// The map mesher with the hex-sweep mesher's queries answered by the test,
// and the wall re-mesh recorded instead of run.
class SweepMapMesher : public qorSurfaceMapMesher {
public:
    IMeshVolume* getSweepVolume() override { return volume; }
    int querySweepSourceBoundaryCount() override { return boundaryCount; }
    int rediscretiseSweepForParity() override
    {
        ++parityPasses;
        return 0;
    }
    // Keeps the faces and the mesher state at the time of the call. No mesh is made, so counts
    // seen after a match step come from the step itself and not from a re-mesh.
    int meshMappedFaces(int count, IMeshFace** faces) override
    {
        remeshed.insert(remeshed.end(), faces, faces + count);
        stateDuringRemesh = qorRunState::getMapMesherState();
        return 0;
    }
    IMeshVolume* volume = nullptr;
    int boundaryCount = 0;
    int parityPasses = 0;
    int stateDuringRemesh = -1;
    std::vector<IMeshFace*> remeshed;
};

// One wall face standing on a source edge: the bottom side on the source
// edge, the right side (its layer side) carrying layerCount, the top side
// opposite the bottom.
struct WallColumn {
    // Ids derive from base: 100 gives face 100, edges 101 to 104 and sides 111 to 114, so columns
    // whose bases lie 100 apart do not clash. Source and top edges start with 4 intervals, the two
    // upright edges with the layer count.
    WallColumn(int base, int layerCount)
        : sourceEdge(base + 1, 4), layerEdge(base + 2, layerCount), topEdge(base + 3, 4), leftEdge(base + 4, layerCount),
          face(base), bottom(base + 11, &sourceEdge, 1.0), right(base + 12, &layerEdge, 2.0),
          top(base + 13, &topEdge, 1.0), left(base + 14, &leftEdge, 2.0)
    {
        SweepSide* ring[4] = {&bottom, &right, &top, &left};
        for (int i = 0; i < 4; ++i) {
            ring[i]->face = &face;
            // For right, i is 1, so next is top, previous is bottom through (1 + 3) % 4 = 0, and
            // opposite is left. Adding 3 instead of subtracting 1 keeps the index from going
            // negative for bottom.
            ring[i]->next = ring[(i + 1) % 4];
            ring[i]->previous = ring[(i + 3) % 4];
            ring[i]->opposite = ring[(i + 2) % 4];
            face.sides.push_back(ring[i]);
        }
        layerEdge.sweep = leftEdge.sweep = true;
    }
    // Members are built in the order declared here. The edges must come before the sides, because
    // a side's constructor adds itself to its edge's list.
    SweepEdge sourceEdge, layerEdge, topEdge, leftEdge;
    SweepFace face;
    SweepSide bottom, right, top, left;
};

class MapMesherSweep : public ::testing::Test {
protected:
    void SetUp() override
    {
        CFeWorkSpace::getInstance();
        // Mode 5 is hex-sweep meshing, where these steps do their work; in modes 0, 4 and 6 they
        // return 0.
        qorMeshToolFactory::getInstance()->setMeshingMode(5);
        qorRunState::setMapMesherState(0);
        qorRunState::setSweepLayerCount(0);
        mesher.volume = &volume;
    }
    void TearDown() override
    {
        qorMeshToolFactory::getInstance()->setMeshingMode(0);
        qorRunState::setMapMesherState(0);
        qorRunState::setSweepLayerCount(0);
        qorOptionCache::resetQuadOnlyOption();
    }
    // Two source loops of one edge each, a wall column over each.
    void twoLoops(WallColumn& a, WallColumn& b)
    {
        volume.boundary = {&a.sourceEdge, &b.sourceEdge};
        volume.loopEnds = {1, 2};
    }
    SweepVolume volume;
    SweepMapMesher mesher;
};

// The larger count wins, so 10 and 12 give 12 and no loop loses layers. The flag list has one
// entry per loop, and 1 marks a loop that has to change. The flagged loop's wall is cleared and
// passed to the re-mesh, while the other wall keeps its mesh and is given no new count.
TEST_F(MapMesherSweep, TwoLoopsOfTenAndTwelveLayersShareTwelveAndTheFirstLoopsWallsAreRemeshed)
{
    WallColumn a(100, 10), b(200, 12);
    // 4 intervals along the source edge times 10 layers, a mesh that no longer fits once the loop
    // goes to 12.
    a.face.elements = 40;
    twoLoops(a, b);
    IMeshFace* faces[2] = {&a.face, &b.face};
    bool differs = false;
    std::vector<int> flags;
    EXPECT_EQ(mesher.chooseGroupIntervalCount(2, faces, &differs, flags), 12);
    EXPECT_TRUE(differs);
    EXPECT_EQ(flags, (std::vector<int>{1, 0}));

    EXPECT_EQ(mesher.matchSweepGroupIntervals(2, faces), 12);
    ASSERT_EQ(mesher.remeshed.size(), 1u);
    EXPECT_EQ(mesher.remeshed[0], &a.face);
    // State 1 is set while the re-mesh runs and is back to 0 afterwards. The match steps return 0
    // in state 1, which keeps a re-mesh from starting another one.
    EXPECT_EQ(mesher.stateDuringRemesh, 1);
    EXPECT_EQ(qorRunState::getMapMesherState(), 0);
    EXPECT_EQ(a.layerEdge.count, 12);
    EXPECT_EQ(b.layerEdge.count, 12);
    EXPECT_TRUE(b.right.distributed.empty());
    // The first loop's wall lost its mesh and sides before the re-mesh.
    EXPECT_EQ(a.face.meshDeletes, 1);
    EXPECT_EQ(a.face.sideResets, 1);
    EXPECT_EQ(a.face.type, -1);
    EXPECT_EQ(b.face.meshDeletes, 0);
}

TEST_F(MapMesherSweep, LoopsThatAgreeAreNotRemeshedAndTheHostCountIsSpreadOverTheChains)
{
    WallColumn a(100, 3), b(200, 3);
    twoLoops(a, b);
    IMeshFace* faces[2] = {&a.face, &b.face};
    EXPECT_EQ(mesher.matchSweepGroupIntervals(2, faces), 3);
    EXPECT_TRUE(mesher.remeshed.empty());

    // The host's layer count goes onto each loop's chain; the chain sides
    // are kept on the volume, and a second call finds them there.
    volume.layers = 7;
    EXPECT_EQ(mesher.matchSweepIntervals(2, faces), 7);
    EXPECT_EQ(a.layerEdge.count, 7);
    EXPECT_EQ(b.layerEdge.count, 7);
    // One side per loop, in loop order. The left sides lie on sweep edges too but are not taken.
    EXPECT_EQ(volume.layerSides, (std::vector<ISuperMeshEdge*>{&a.right, &b.right}));
    EXPECT_EQ(mesher.matchSweepIntervals(2, faces), 0);
    // Layer counts no edge can carry, or none, leave the walls alone.
    volume.layerSides.clear();
    for (int layers : {0, -3, 2000000000}) {
        volume.layers = layers;
        EXPECT_EQ(mesher.matchSweepIntervals(2, faces), 0) << layers;
        EXPECT_EQ(a.layerEdge.count, 7) << layers;
        EXPECT_TRUE(volume.layerSides.empty()) << layers;
    }
    // While a re-mesh of these steps runs, they do nothing.
    volume.layerSides.clear();
    qorRunState::setMapMesherState(1);
    EXPECT_EQ(mesher.matchSweepIntervals(2, faces), 0);
    EXPECT_EQ(mesher.matchSweepGroupIntervals(2, faces), 0);
}

TEST_F(MapMesherSweep, ALoopOfEdgesSharedByTwoSourcesIsSkipped)
{
    WallColumn a(100, 10), b(200, 12);
    // Two edge objects with one id stand for the same edge met from two source faces. The pointers
    // differ, so it is the ids that make them a pair.
    SweepEdge seam1(500), seam2(500);
    volume.boundary = {&a.sourceEdge, &seam1, &seam2, &b.sourceEdge};
    volume.loopEnds = {1, 3, 4};
    IMeshEdge* seam[2] = {&seam1, &seam2};
    EXPECT_TRUE(qorSurfaceMapMesher::hasPairedEdges(2, seam));
    IMeshEdge* single[1] = {&seam1};
    EXPECT_FALSE(qorSurfaceMapMesher::hasPairedEdges(1, single));
    IMeshFace* faces[2] = {&a.face, &b.face};
    bool differs = false;
    std::vector<int> flags;
    EXPECT_EQ(mesher.chooseGroupIntervalCount(2, faces, &differs, flags), 12);
    // The seam loop keeps its place in the list with a 0, so flags can still be read by loop
    // index: a, seam, b.
    EXPECT_EQ(flags, (std::vector<int>{1, 0, 0}));
}

// Shares follow length. 12 over lengths 1, 2 and 3 is 2 per unit, giving 2, 4 and 6. With the
// first side preset to 5, the remaining 7 go over length 5 at 1.4 per unit; 2.8 and 4.2 become 3
// and 4. A total of 3 would give 0.5, 1 and 1.5, and the minimum of one per side makes that 1, 1
// and 1.
TEST_F(MapMesherSweep, TheChainDistributionFollowsLengthsKeepsPresetsAndRaisesMinimums)
{
    SweepEdge e1(1), e2(2), e3(3);
    SweepSide s1(1, &e1, 1.0), s2(2, &e2, 2.0), s3(3, &e3, 3.0);
    ISuperMeshEdge* chain[3] = {&s1, &s2, &s3};
    struct Case {
        int total;
        std::vector<int> presets, expected;
        int result;
    };
    const Case cases[] = {
        {12, {0, 0, 0}, {2, 4, 6}, 0},
        {12, {5, 0, 0}, {5, 3, 4}, 0},   // a preset stays, the rest by length
        {3, {0, 0, 0}, {1, 1, 1}, 0},    // each side at least its edge count
        {2, {0, 0, 0}, {1, 1, 1}, 1},    // fewer than one per side
        {12, {13, 0, 0}, {13, 0, 0}, 1}, // a preset above the total
    };
    for (const Case& c : cases) {
        std::vector<int> counts = c.presets;
        EXPECT_EQ(qorSurfaceMapMesher::distributeChainIntervals(c.total, 3, chain, counts.data()), c.result) << c.total;
        // Counts are compared on success alone, so what a failed call leaves in them is not pinned
        // down here.
        if (c.result == 0)
            EXPECT_EQ(counts, c.expected) << c.total;
    }
    // A chain of no length and a non-positive total fail.
    SweepSide flat(4, &e1, 0.0);
    ISuperMeshEdge* none[1] = {&flat};
    int count = 0;
    EXPECT_NE(qorSurfaceMapMesher::distributeChainIntervals(5, 1, none, &count), 0);
    EXPECT_NE(qorSurfaceMapMesher::distributeChainIntervals(0, 3, chain, &count), 0);
    e1.count = 4;
    e2.count = 5;
    EXPECT_EQ(qorSurfaceMapMesher::sumChainIntervals(2, chain), 9);
}

// With a source alone there is no wall to check, so the result is 0 and no layer count is kept.
// With walls, the count comes from the elements of frozen walls over the source boundary count;
// where that gives 0, the common count of the loops' chains still lets the check pass.
TEST_F(MapMesherSweep, TheLayerCheckPassesSourcesOnlyAndFindsTheCountOfFrozenWalls)
{
    WallColumn a(100, 6), b(200, 6);
    twoLoops(a, b);
    volume.layers = 6;
    SweepFace source(50, 0);
    source.source = true;
    volume.sources = {&source};
    IMeshFace* sourceOnly[1] = {&source};
    EXPECT_EQ(mesher.checkSweepLayers(1, sourceOnly), 0);
    EXPECT_EQ(qorRunState::getSweepLayerCount(), 0);

    // Walls frozen with 24 + 24 elements over a boundary of 8: 6 layers.
    a.face.frozen = b.face.frozen = true;
    a.face.elements = b.face.elements = 24;
    mesher.boundaryCount = 8;
    IMeshFace* faces[3] = {&source, &a.face, &b.face};
    EXPECT_EQ(mesher.computeLayerCountFromSources(3, faces), 6);
    EXPECT_EQ(mesher.checkSweepLayers(3, faces), 0);
    EXPECT_EQ(qorRunState::getSweepLayerCount(), 6);

    // A wall meshed by another mesher gives no count from the walls; with
    // the loops' chains disagreeing on nothing the common count stands.
    a.face.frozen = false;
    EXPECT_EQ(mesher.computeLayerCountFromSources(3, faces), 0);
    EXPECT_EQ(mesher.checkSweepLayers(3, faces), 0);
    EXPECT_EQ(qorRunState::getSweepLayerCount(), 6);
    // Without source loops no count is found: 206.
    volume.boundary.clear();
    volume.loopEnds.clear();
    // The run state and the volume both still say 6 here, but neither stands in for the missing
    // loops.
    EXPECT_EQ(mesher.checkSweepLayers(3, faces), 206);
}

// Emptying the boundary makes the check fail with 206, so a result of 0 can be recognised as a
// skip. The skip needs two things together: a single source face on the volume, and bit 0x200 in
// stateBits.
TEST_F(MapMesherSweep, ALoneSourceFaceWithFlag0x200InItsFlagWordSkipsTheLayerCheck)
{
    WallColumn a(100, 6), b(200, 6);
    twoLoops(a, b);
    volume.layers = 6;
    SweepFace source(50, 0);
    source.source = true;
    volume.sources = {&source};
    volume.boundary.clear();
    volume.loopEnds.clear();
    IMeshFace* faces[3] = {&source, &a.face, &b.face};
    // Without source loops the check fails ...
    EXPECT_EQ(mesher.checkSweepLayers(3, faces), 206);
    // ... and the same bit among the status flags changes nothing ...
    source.statusBits = 0x200u;
    EXPECT_EQ(mesher.checkSweepLayers(3, faces), 206);
    // ... other bits of the flag word neither ...
    source.statusBits = 0;
    source.stateBits = 0x400u | 0x800u | 0x100u;
    EXPECT_EQ(mesher.checkSweepLayers(3, faces), 206);
    // ... but bit 0x200 of the face's flag word skips it.
    source.stateBits = 0x200u;
    EXPECT_EQ(mesher.checkSweepLayers(3, faces), 0);
    EXPECT_EQ(qorRunState::getSweepLayerCount(), 0);
    // With two source faces the flag does not skip it.
    SweepFace other(60, 0);
    other.source = true;
    volume.sources = {&source, &other};
    EXPECT_EQ(mesher.checkSweepLayers(3, faces), 206);
}

// A quad mesh needs an even number of boundary intervals, and 3 + 2 + 2 + 2 = 9 is odd. The chain
// through c1 goes from 3 to 4, making 10. Its other end, the top edge, is not on the source
// boundary, so the sum changes by one and not by two.
TEST_F(MapMesherSweep, AnOddQuadOnlySourceBoundaryGetsOneMoreElementOnTheChosenChain)
{
    qorOptionCache::overrideQuadOnlyOption(1);
    // Four wall columns on the source edges, counts 3, 2, 2, 2: sum 9.
    WallColumn c1(100, 5), c2(200, 5), c3(300, 5), c4(400, 5);
    c1.sourceEdge.count = 3;
    c1.bottom.length = 3.0;
    c2.sourceEdge.count = c3.sourceEdge.count = c4.sourceEdge.count = 2;
    SweepFace source(50, 0);
    volume.sources = {&source};
    volume.boundary = {&c1.sourceEdge, &c2.sourceEdge, &c3.sourceEdge, &c4.sourceEdge};
    volume.loopEnds = {4};
    IMeshFace* faces[1] = {&c1.face};
    EXPECT_EQ(mesher.fixSweepParity(1, faces), 0);
    EXPECT_EQ(c1.sourceEdge.count, 4);
    EXPECT_EQ(c1.bottom.locked, 4);
    // The opposite end of the chain is locked to the same count, so the wall has 4 intervals at
    // bottom and top.
    EXPECT_EQ(c1.top.locked, 4);
    EXPECT_EQ(c2.sourceEdge.count, 2);
    EXPECT_EQ(qorOptionCache::getEffectiveQuadOnlyOption(), 1);
}

// Only an edge marked short (status 1) is left out of the parity sum; an
// edge whose status was never set (-1) counts.
TEST_F(MapMesherSweep, OnlyEdgesMarkedShortAreLeftOutOfTheParitySum)
{
    struct Row {
        int status[4];
        int firstCount;  // c1's count afterwards
    };
    // Counts 3, 2, 2, 2: sum 9, raised to 10 on the chosen chain; with the
    // 3 marked short the rest sums to 6 and nothing changes.
    const Row rows[] = {{{-1, -1, -1, -1}, 4}, {{0, -1, 0, -1}, 4}, {{1, 0, 0, 0}, 3}};
    for (const Row& row : rows) {
        // Set again for each row, because fixSweepParity can switch the option off when the sum
        // stays odd.
        qorOptionCache::overrideQuadOnlyOption(1);
        WallColumn c1(100, 5), c2(200, 5), c3(300, 5), c4(400, 5);
        c1.sourceEdge.count = 3;
        c1.bottom.length = 3.0;
        c2.sourceEdge.count = c3.sourceEdge.count = c4.sourceEdge.count = 2;
        SweepEdge* edges[4] = {&c1.sourceEdge, &c2.sourceEdge, &c3.sourceEdge, &c4.sourceEdge};
        for (int i = 0; i < 4; ++i)
            edges[i]->shortStatus = row.status[i];
        SweepFace source(50, 0);
        volume.sources = {&source};
        volume.boundary = {edges[0], edges[1], edges[2], edges[3]};
        volume.loopEnds = {4};
        IMeshFace* faces[1] = {&c1.face};
        EXPECT_EQ(mesher.fixSweepParity(1, faces), 0);
        EXPECT_EQ(c1.sourceEdge.count, row.firstCount) << row.status[0];
        EXPECT_EQ(qorOptionCache::getEffectiveQuadOnlyOption(), 1);
    }
}

// The sum 3 + 2 + 3 + 1 = 9 is odd, but s1 and s3 are opposite and both lie on the boundary, so
// raising their chain turns 3 and 3 into 4 and 4 and the sum into 11. A chain like this adds two
// and cannot mend the parity, so the quad-only option goes to 0.
TEST_F(MapMesherSweep, AParityChainOverTwoSourceSidesLeavesTheSumOddAndAllowsTriangles)
{
    qorOptionCache::overrideQuadOnlyOption(1);
    // One face whose four sides are the source boundary: 3, 2, 3, 1.
    SweepEdge e1(1, 3), e2(2, 2), e3(3, 3), e4(4, 1);
    SweepSide s1(11, &e1, 3.0), s2(12, &e2, 1.0), s3(13, &e3, 3.0), s4(14, &e4, 1.0);
    s1.opposite = &s3;
    s3.opposite = &s1;
    s2.opposite = &s4;
    s4.opposite = &s2;
    SweepFace source(50, 0);
    volume.sources = {&source};
    volume.boundary = {&e1, &e2, &e3, &e4};
    volume.loopEnds = {4};
    IMeshFace* faces[1] = {&source};
    EXPECT_EQ(mesher.fixSweepParity(1, faces), 0);
    EXPECT_EQ(e1.count, 4);
    EXPECT_EQ(e3.count, 4);
    EXPECT_EQ(qorOptionCache::getEffectiveQuadOnlyOption(), 0);
    // Several sources: the sweep's own pass runs instead.
    qorOptionCache::overrideQuadOnlyOption(1);
    SweepFace second(51, 0);
    volume.sources = {&source, &second};
    EXPECT_EQ(mesher.fixSweepParity(1, faces), 0);
    // The counter is 1 in total, so the earlier call with a single source did not run this pass.
    EXPECT_EQ(mesher.parityPasses, 1);
}

// Loops of 10 and 12 and a host count of 4 would give the steps work in mode 5, so the zeros come
// from the mode. The side and the re-mesh list are checked too, since a step could return 0 and
// still have changed something.
TEST_F(MapMesherSweep, OutsideHexSweepMeshingEveryStepDoesNothing)
{
    WallColumn a(100, 10), b(200, 12);
    twoLoops(a, b);
    volume.layers = 4;
    IMeshFace* faces[2] = {&a.face, &b.face};
    for (int mode : {0, 4, 6}) {
        qorMeshToolFactory::getInstance()->setMeshingMode(mode);
        EXPECT_EQ(mesher.matchSweepIntervals(2, faces), 0) << mode;
        EXPECT_EQ(mesher.matchSweepGroupIntervals(2, faces), 0) << mode;
        EXPECT_EQ(mesher.checkSweepLayers(2, faces), 0) << mode;
        EXPECT_EQ(mesher.fixSweepParity(2, faces), 0) << mode;
        EXPECT_EQ(mesher.buildLayerSuperEdge(2, faces), 0) << mode;
    }
    EXPECT_TRUE(a.right.distributed.empty());
    EXPECT_TRUE(mesher.remeshed.empty());
    // Without a sweep volume in mode 5 as well.
    qorMeshToolFactory::getInstance()->setMeshingMode(5);
    mesher.volume = nullptr;
    EXPECT_EQ(mesher.checkSweepLayers(2, faces), 0);
    EXPECT_EQ(mesher.matchSweepIntervals(2, faces), 0);
}

TEST(MapMesherSweepRoad, InHexSweepMeshingTheSweepVolumeIsAskedOfTheHexSweepMesher)
{
    qorMeshToolFactory::getInstance()->setMeshingMode(5);
    qorSurfaceMapMesher* mesher = qorSurfaceMapMesher::getInstance();
    SweepFace wall(7);
    IMeshFace* faces[1] = {&wall};
    // The hex-sweep mesher holds no volume: there are no layers to check.
    EXPECT_EQ(mesher->checkSweepLayers(1, faces), 0);
    EXPECT_EQ(mesher->matchSweepIntervals(1, faces), 0);
    // No fixture stands behind this test, so the mode is put back by hand.
    qorMeshToolFactory::getInstance()->setMeshingMode(0);
}

}  // namespace

#include "MeshVertexAdapter.h"

namespace {

// ChainEdge's constructor fills the edge list, so vertices must be built before the edges that
// join them.
class ChainVertex : public qorhost::MeshVertexAdapter {
public:
    explicit ChainVertex(int vertexId) : id(vertexId) {}
    int queryId() const override { return id; }
    int queryAppId() const override { return id; }
    int queryDisplayId() const override { return id; }
    int queryNumEdges() const override { return static_cast<int>(edges.size()); }
    int getEdges(IMeshEdge** out) const override
    {
        std::copy(edges.begin(), edges.end(), out);
        return static_cast<int>(edges.size());
    }
    int id;
    std::vector<IMeshEdge*> edges;
};

// An edge with real points: xyz holds x, y, z triples from start to end, so six numbers are two
// points. Both vertices keep the edge's address, so the edge must stay where it was built.
class ChainEdge : public qorhost::MeshEdgeAdapter {
public:
    ChainEdge(int edgeId, ChainVertex* from, ChainVertex* to, std::vector<double> points, int nodes, bool sweepEdge)
        : id(edgeId), start(from), end(to), xyz(std::move(points)), numNodes(nodes), sweep(sweepEdge)
    {
        from->edges.push_back(this);
        to->edges.push_back(this);
    }
    int queryId() const override { return id; }
    int queryAppId() const override { return id; }
    IMeshVertex* queryStartVertex() override { return start; }
    IMeshVertex* queryEndVertex() override { return end; }
    int queryNumTessPoints() override { return static_cast<int>(xyz.size() / 3); }
    int getTessPoints(int* ids, double* out) override
    {
        const int n = static_cast<int>(xyz.size() / 3);
        for (int i = 0; i < n; ++i)
            ids[i] = i;
        std::copy(xyz.begin(), xyz.end(), out);
        return n;
    }
    bool isSweepDirectionEdge() override { return sweep; }
    int queryNumNodes() override { return numNodes; }
    bool isFrozen() override { return false; }
    int queryNumFaces() override { return static_cast<int>(faces.size()); }
    int getFaces(IMeshFace** out) override
    {
        std::copy(faces.begin(), faces.end(), out);
        return static_cast<int>(faces.size());
    }
    int id;
    ChainVertex* start;
    ChainVertex* end;
    std::vector<double> xyz;
    int numNodes;
    bool sweep;
    std::vector<IMeshFace*> faces;
};

// e1 and e2 run straight up the z axis, while side leaves v1 at a right angle. With 3 and 4 nodes
// the first two have 2 and 3 elements, which gives the 5; side is not a sweep edge and adds
// nothing.
TEST(MapMesherLayerChain, TheChainFollowsTheStraightestSweepEdgeAndCountsItsElements)
{
    for (double scale : {1.0, 1e-3, 1e6}) {
        ChainVertex v0(1), v1(2), v2(3), v3(4);
        ChainEdge e1(11, &v0, &v1, {0, 0, 0, 0, 0, scale}, 3, true);
        ChainEdge e2(12, &v1, &v2, {0, 0, scale, 0, 0, 2 * scale}, 4, true);
        ChainEdge side(13, &v1, &v3, {0, 0, scale, scale, 0, scale}, 5, false);
        // cap has wall state 0, so e2 touches a face that is no sweep wall, and the chain's count
        // stands.
        SweepFace wall(7, 1), cap(8, 0);
        e2.faces = {&wall, &cap};
        std::vector<IMeshEdge*> chain;
        EXPECT_EQ(qorSurfaceMapMesher::traceLayerEdgeChain(&e1, &v0, chain), 5) << scale;
        EXPECT_EQ(chain, (std::vector<IMeshEdge*>{&e1, &e2})) << scale;
        // The angle lies between the two edges as they leave the shared vertex, so going straight
        // on is 180 degrees, not 0, and the straightest continuation is the one with the largest
        // angle.
        EXPECT_NEAR(qorSurfaceMapMesher::queryEdgeTurnAngle(&e1, &v1, &e2), 180.0, 1e-9) << scale;
        EXPECT_NEAR(qorSurfaceMapMesher::queryEdgeTurnAngle(&e1, &v1, &side), 90.0, 1e-9) << scale;
        // A chain that ends among sweep walls only counts nothing.
        e2.faces = {&wall};
        EXPECT_EQ(qorSurfaceMapMesher::traceLayerEdgeChain(&e1, &v0, chain), 0) << scale;
    }
    // An edge of no length has no direction.
    ChainVertex a(1), b(2);
    ChainEdge flat(1, &a, &b, {0, 0, 0, 0, 0, 0}, 2, true), other(2, &a, &b, {0, 0, 0, 1, 0, 0}, 2, true);
    // An angle between two directions lies from 0 to 180 degrees, so -1 cannot be mistaken for
    // one.
    EXPECT_EQ(qorSurfaceMapMesher::queryEdgeTurnAngle(&flat, &a, &other), -1.0);
    std::vector<IMeshEdge*> none;
    EXPECT_EQ(qorSurfaceMapMesher::traceLayerEdgeChain(nullptr, &a, none), 0);
}

}  // namespace
