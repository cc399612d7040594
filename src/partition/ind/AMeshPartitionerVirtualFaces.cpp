// Virtual faces through the host's poly container (the regions of triangles
// that no virtual edge separates, with their loops as oriented virtual-edge
// uses), manifold groups, the flood-fill painting used by the pruning, loop
// normalisation, the manifold-group report and the debug files.
#include "AMeshPartitioner.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "AbsPolyContainer.h"
#include "CQorUnvWrite.h"
#include "qorDriverFrames.h"
#include "qorReportChannels.h"
#include "qor_error.h"

using TYX::PolyContainer::IAbsPolyContainerAccess;
using TYX::PolyContainer::IPolyContainerFace;
using TYX::PolyContainer::IPolyLoopBuilder;
using TYX::PolyContainer::IPolyTriangleContainer;

namespace {

// Takes the arguments by value and formats into a fixed 512-byte buffer; snprintf cuts longer text
// to 511 characters plus the terminator, so a long message loses its tail instead of overrunning
// the stack. The argument types have to match the format string.
template <class... Args>
void facesLogf(const char* format, Args... args)
{
    char sLine[512];
    std::snprintf(sLine, sizeof(sLine), format, args...);
    qorLogWrite(1, sLine);
}

// Tested in stackPaintAllElements, where it lets the paint cross an edge that is still listed in
// m_mapEdgeToFeatureEdge.
constexpr int kFacesEdgePruned = 0x20;

// Packs an ordered pair into one key, a in the high half and b in the low half: (1, 2) gives
// 0x0000000100000002 and (2, 1) gives 0x0000000200000001, so the two directions of a step stay
// distinct. The casts through uint32_t keep a negative b from sign-extending over the half that
// holds a.
uint64_t facesNodePairKey(int a, int b)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

// The container's virtual-edge records: the int array, the records as
// (position of the index, position of the -1), and lookups of the first
// record (in record order) by its first two nodes and by its last two
// nodes read backwards.
struct ContainerEdgeRecords {
    // Laid out as index, nodes, -1, repeated. The ints 7 10 11 12 -1 describe virtual edge 7
    // running through nodes 10, 11 and 12.
    std::vector<int> aiInts;
    // For 7 10 11 12 -1 at the start of the array the pair is (0, 4), so the nodes sit at
    // positions 1 to 3.
    std::vector<std::pair<size_t, size_t>> aRecords;
    // Nodes at which a ring may be cut into records; buildLoopEdgeUses starts its matching at one
    // of them.
    std::unordered_set<int> setEndNodes;
    std::unordered_map<uint64_t, size_t> mapForward;
    std::unordered_map<uint64_t, size_t> mapBackward;

    // Expects aiInts to be filled and the object to be fresh: only aRecords is cleared here, while
    // the set and both maps would keep entries from an earlier call.
    void split()
    {
        aRecords.clear();
        size_t i = 0;
        // A -1 where an index should stand ends the scan, so an index of -1 can't occur inside the
        // data.
        while (i < aiInts.size() && aiInts[i] != -1) {
            size_t j = i + 1;
            while (j < aiInts.size() && aiInts[j] != -1)
                ++j;
            // A last record without its closing -1 is dropped, which keeps every stored pair
            // inside the array.
            if (j >= aiInts.size())
                break;
            aRecords.emplace_back(i, j);
            i = j + 1;
        }
        for (size_t r = 0; r < aRecords.size(); ++r) {
            const size_t first = aRecords[r].first + 1, last = aRecords[r].second - 1;
            // A record holds second - first - 1 nodes. With the pair (0, 2) that is one node, and
            // reading first + 1 below would land on the -1. Such a record stays in aRecords but
            // can't be matched.
            if (aRecords[r].second < aRecords[r].first + 3)
                continue;  // fewer than two nodes: no step to match
            setEndNodes.insert(aiInts[first]);
            setEndNodes.insert(aiInts[last]);
            // emplace leaves an existing key alone, so when two records begin with the same step
            // the lower record number stays. A closed record 5 6 7 5 is entered forwards as 5 to 6
            // and backwards as 5 to 7, so a ring can pick up either direction at node 5.
            mapForward.emplace(facesNodePairKey(aiInts[first], aiInts[first + 1]), r);
            mapBackward.emplace(facesNodePairKey(aiInts[last], aiInts[last - 1]), r);
        }
    }
};

// Translates a closed node ring of a loop into uses of the records:
// (record's virtual edge index, +1 along the record, -1 against it).
bool buildLoopEdgeUses(const ContainerEdgeRecords& records, const std::vector<int>& aiRing,
                       std::vector<std::pair<int, int>>& aUses)
{
    const std::vector<int>& aiInts = records.aiInts;
    // The shortest record that can match is index, two nodes and -1, which makes four ints.
    if (aiInts.size() <= 3 || aiInts.back() != -1 || records.aRecords.empty())
        return false;
    // The ring repeats its first node at the end, so three entries are the least that give two
    // steps.
    if (aiRing.size() < 3)
        return false;
    // Number of steps round the ring. The closing entry is never read: all positions below are
    // taken modulo q.
    const size_t q = aiRing.size() - 1;
    size_t a = q;
    // The ring may begin in the middle of a virtual edge, where no record starts, so matching
    // begins at a record's end node, here the last one in the ring. The value q stands for none
    // found.
    for (size_t i = q; i-- > 0;) {
        if (records.setEndNodes.count(aiRing[i])) {
            a = i;
            break;
        }
    }
    if (a == q)
        return false;
    size_t b = 0;
    while (b < q) {
        // The step leaving the current node selects the record; its far end then becomes the next
        // current node.
        const int d = aiRing[a], e = aiRing[(a + 1) % q];
        const uint64_t key = facesNodePairKey(d, e);
        const auto itF = records.mapForward.find(key);
        const auto itB = records.mapBackward.find(key);
        if (itF == records.mapForward.end() && itB == records.mapBackward.end())
            return false;
        // With a match in both directions the lower record number wins, and a tie within one
        // record counts as forward. A record 5 6 5 reads the same both ways and is therefore taken
        // as +1.
        const bool bForward = itB == records.mapBackward.end() ||
                              (itF != records.mapForward.end() && itF->second <= itB->second);
        const size_t r = bForward ? itF->second : itB->second;
        const size_t first = records.aRecords[r].first + 1;
        // Node count of the record: for the pair (0, 4) first is 1 and nNodes is 3.
        const size_t nNodes = records.aRecords[r].second - first;
        // The ring follows the record's nodes all the way.
        for (size_t i = 2; i < nNodes; ++i) {
            const int iRecordNode = bForward ? aiInts[first + i] : aiInts[first + nNodes - 1 - i];
            if (aiRing[(a + i) % q] != iRecordNode)
                return false;
        }
        // Uses are appended as they are found, so a mismatch further round returns false with the
        // earlier ones still in aUses.
        aUses.emplace_back(aiInts[records.aRecords[r].first], bForward ? 1 : -1);
        // Neighbouring records share a node, so one of n nodes covers n - 1 steps and the walk
        // resumes on its last node.
        a = (a + nNodes - 1) % q;
        b += nNodes - 1;
    }
    // The records have to cover the ring exactly. With q = 4 and two records of three nodes, b
    // goes 0, 2, 4 and the ring is accepted; a record that runs past the start makes b larger than
    // q and is refused.
    return b == q;
}

// Releases the container however the build ends.
struct ContainerRelease {
    // Stays null until the container has been created, so leaving before that point releases
    // nothing.
    IPolyTriangleContainer* pzContainer = nullptr;
    ~ContainerRelease()
    {
        if (pzContainer != nullptr)
            pzContainer->releaseContainer(true);
    }
};

}  // namespace

// The triangles of a container group, found through the triangle key map;
// false when the container answers a triple that is no surface triangle.
static bool collectContainerGroupTriangles(const AMeshPartitioner& zPartitioner, IPolyTriangleContainer* pzContainer,
                                           IPolyContainerFace* pzGroup, std::vector<int>& aiTris)
{
    if (pzGroup == nullptr)
        return false;
    const int n = pzGroup->queryNumberOfTriangles();
    // A negative count is taken as a failed query; without this test the conversion to size_t
    // would ask for a huge array.
    if (n < 0)
        return false;
    aiTris.assign(static_cast<size_t>(n), -1);
    std::vector<int> aiTriples(3 * static_cast<size_t>(n));
    // An empty group skips the query and succeeds with an empty list.
    if (n > 0 && pzContainer->queryGroupTriangles(pzGroup, aiTriples.data()) != 0)
        return false;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
        // Looks up the three node indices in m_mapTriKeyToTri, so buildTriangleKeyMap must have
        // run before.
        const int t = zPartitioner.findTriangleByNodes(&aiTriples[3 * i]);
        if (t < 0)
            return false;
        aiTris[i] = t;
    }
    return true;
}

// Runs five timed stages that fill the manifold groups, face triangles, loops and face edges. It
// reads the virtual edges, so buildVirtualVerticesAndEdges has to come first. A group or triangle
// that can't be resolved returns 1 at once; a failing virtual edge, record query or loop only sets
// iCode to 264, so that the remaining ones are still tried and logged. The return value is 0 only
// when nothing failed.
int AMeshPartitioner::BuildVirtualFacesWithPolycontainer()
{
    IAbsPolyContainerAccess* pzAccess = qorQueryPolyContainerAccess();
    if (pzAccess == nullptr)
        return 264;
    // Declared outside the try block so that normal returns and exceptions alike release the
    // container. The timer guard below is declared later and so is destroyed first.
    ContainerRelease zRelease;
    // Every stage timer ends halted, also when a stage ends the build.
    struct StageHalt {
        AMeshPartitioner& zOwner;
        ~StageHalt()
        {
            for (StageTimer e : {TimerPcInitialise, TimerPcGroups, TimerPcTriangleGroups, TimerPcVirtualEdges,
                                 TimerPcLoops})
                zOwner.haltStageTimer(e);
        }
    } zHalt{*this};
    try {
        // Initialise PC triangulation.
        startStageTimer(TimerPcInitialise);
        // Identity ids let the container's answers be used directly as the partitioner's node
        // indices, both in the triangle lookup and in the comparison of edge nodes.
        std::vector<int> aiIds(static_cast<size_t>(std::max(m_nNodes, 0)));
        std::iota(aiIds.begin(), aiIds.end(), 0);
        IPolyTriangleContainer* pzContainer = pzAccess->createTriangleContainer(
            m_nTris, 3, m_nNodes, m_aiTriNodes, aiIds.data(), m_adNodeCoords, 0);
        if (pzContainer == nullptr)
            return 264;
        // Ownership passes to the guard before any further call can throw or return.
        zRelease.pzContainer = pzContainer;
        IPolyLoopBuilder* pzLoops = pzAccess->createLoopBuilder(pzContainer);
        // A missing loop builder doesn't stop the build here; each loop then gets a ring size of
        // -1 in the last stage and is reported as failed.
        if (pzLoops != nullptr) {
            pzLoops->initialiseLoopBuilder();
            pzLoops->setLoopBuilderOption(true);
            pzLoops->buildLoops();
        }
        pzContainer->prepareTopology();
        // Grouping before any virtual edge is added gives the manifold groups. The same call after
        // the edges are in gives the virtual faces, so the two must not change places.
        pzContainer->buildGroups(16, 0, 0);
        m_nManifoldGroups = pzContainer->queryNumberOfGroups();
        // With one group the triangle lists aren't filled here, and the key map is left for the
        // triangle stage to build.
        if (m_nManifoldGroups > 1) {
            buildTriangleKeyMap();
            m_aaiManifoldGroupTris.assign(static_cast<size_t>(m_nManifoldGroups), {});
            // Only sized here, with one empty face list per group.
            m_aaiManifoldGroupFaces.assign(static_cast<size_t>(m_nManifoldGroups), {});
            for (int g = 0; g < m_nManifoldGroups; ++g) {
                if (!collectContainerGroupTriangles(*this, pzContainer, pzAccess->queryContainerGroup(pzContainer, g, 0),
                                                    m_aaiManifoldGroupTris[static_cast<size_t>(g)]))
                    return 1;
            }
        }
        haltStageTimer(TimerPcInitialise);

        // Get groups: the virtual edges split the surface into faces.
        startStageTimer(TimerPcGroups);
        int iCode = 0;
        std::vector<int> aiChain;
        std::vector<std::vector<int>> aaiEdgeNodes(static_cast<size_t>(std::max(m_nVirtualEdges, 0)));
        for (int e = 0; e < m_nVirtualEdges; ++e) {
            std::vector<int>& aiNodes = aaiEdgeNodes[static_cast<size_t>(e)];
            bool bKnown = true;
            // Virtual edges store positions in m_aiFeatureNodes, and the container needs mesh node
            // indices. Once a position is out of range bKnown stays false, the rest of the edge is
            // filled with -1 and the container never sees it.
            for (const int position : m_aaiVirtualEdgeNodes[static_cast<size_t>(e)]) {
                bKnown = bKnown && position >= 0 && static_cast<size_t>(position) < m_aiFeatureNodes.size();
                aiNodes.push_back(bKnown ? m_aiFeatureNodes[static_cast<size_t>(position)] : -1);
            }
            if (!bKnown ||
                pzContainer->addVirtualEdge(true, e, static_cast<int>(aiNodes.size()), aiNodes.data()) != 0) {
                facesLogf("\n BuildVirtualFacesWithPolycontainer : VE index %d failed \n", e);
                // The loop goes on so that every failing edge is logged; the code is returned
                // after the last stage.
                iCode = 264;
            }
        }
        pzContainer->buildGroups(16, 0, 0);
        m_nVirtualFaces = pzContainer->queryNumberOfGroups();
        // Compares the container's count with that of the flood fill, when one was made. A
        // difference is only logged and the container's count stays in force.
        if (m_nColoredVirtualFaces > 0 && m_nColoredVirtualFaces != m_nVirtualFaces)
            facesLogf("\t WARNING - m_nColoredVirtualFaces = %d and m_nVirtualFaces == %d  \n", m_nColoredVirtualFaces,
                      m_nVirtualFaces);
        std::vector<IPolyContainerFace*> apzFaces(static_cast<size_t>(std::max(m_nVirtualFaces, 0)));
        for (int f = 0; f < m_nVirtualFaces; ++f) {
            apzFaces[static_cast<size_t>(f)] = pzAccess->queryContainerGroup(pzContainer, f, 0);
            if (apzFaces[static_cast<size_t>(f)] == nullptr)
                return 1;
            apzFaces[static_cast<size_t>(f)]->markFace(true);
        }
        haltStageTimer(TimerPcGroups);

        // Get Tri groups: the triangles of every face.
        startStageTimer(TimerPcTriangleGroups);
        m_aaiVirtualFaceTris.assign(apzFaces.size(), {});
        // The map already exists when several manifold groups were collected above, so it is built
        // only if that step was skipped.
        if (m_mapTriKeyToTri.empty())
            buildTriangleKeyMap();
        for (size_t f = 0; f < apzFaces.size(); ++f)
            if (!collectContainerGroupTriangles(*this, pzContainer, apzFaces[f], m_aaiVirtualFaceTris[f]))
                return 1;
        // Later calls of findTriangleByNodes need buildTriangleKeyMap again.
        m_mapTriKeyToTri.clear();
        haltStageTimer(TimerPcTriangleGroups);

        // Retrieve Virtual Edges: the container's records of them.
        startStageTimer(TimerPcVirtualEdges);
        ContainerEdgeRecords zRecords;
        int iSize = 0;
        // The size query also yields the handle for the fetch that follows; a negative handle or
        // size counts as failure.
        const int iHandle = pzContainer->queryVirtualEdgeInfoSize(iSize);
        bool bRecords = false;
        if (iHandle >= 0 && iSize >= 0) {
            zRecords.aiInts.assign(static_cast<size_t>(iSize), 0);
            const int iWritten = pzContainer->queryVirtualEdgeInfo(iHandle, iSize, zRecords.aiInts.data());
            // Accepted only if the whole array was written, it can hold one record of two nodes
            // and it ends with the terminator that split relies on.
            bRecords = iWritten == iSize && iSize >= 4 && zRecords.aiInts.back() == -1;
        }
        if (!bRecords) {
            qorLogWrite(1, "\n BuildVirtualFacesWithPolycontainer->getVirtualEdgeInfoFromPolycontainer failed \n");
            iCode = 264;
            // Without ints split finds no records, so each loop below fails in buildLoopEdgeUses
            // instead of matching partial data.
            zRecords.aiInts.clear();
        }
        zRecords.split();
        // Orientation bit of a virtual edge: set when the container keeps its
        // nodes in the partitioner's order.
        std::vector<char> abAlong(aaiEdgeNodes.size(), 0);
        // Records are visited in order, so if an edge has several, the last one that settles the
        // direction decides its bit.
        for (const auto& [iIndexAt, iEndAt] : zRecords.aRecords) {
            const int e = zRecords.aiInts[iIndexAt];
            // The index comes from the container and is checked before use; the last test skips a
            // record without nodes, for which piRecord[0] would be the -1.
            if (e < 0 || static_cast<size_t>(e) >= aaiEdgeNodes.size() || iEndAt < iIndexAt + 2)
                continue;
            const std::vector<int>& aiEdge = aaiEdgeNodes[static_cast<size_t>(e)];
            if (aiEdge.empty())
                continue;
            const int* piRecord = &zRecords.aiInts[iIndexAt + 1];
            const size_t nRecord = iEndAt - iIndexAt - 1;
            const int iFirst = piRecord[0], iLast = piRecord[nRecord - 1];
            if (iFirst == aiEdge.front() && iLast == aiEdge.back()) {
                // Differing end nodes settle an open edge: for 10 11 12 a record 10 11 12 sets the
                // bit, while 12 11 10 takes the branch further down and clears it.
                if (aiEdge.front() != aiEdge.back()) {
                    abAlong[static_cast<size_t>(e)] = 1;
                } else if (nRecord >= 2 && aiEdge.size() >= 3) {
                    // A closed edge has the same node at both ends, so the neighbours of that node
                    // decide. For the edge 5 6 7 5 a record 5 7 6 5 gives r1 = 7 = e2 and r2 = 6 =
                    // e1, which means reversed.
                    const int r1 = piRecord[1], r2 = piRecord[nRecord - 2];
                    const int e1 = aiEdge[1], e2 = aiEdge[aiEdge.size() - 2];
                    if (r1 == e1 && r2 == e2)
                        abAlong[static_cast<size_t>(e)] = 1;
                    else if (r1 == e2 && r2 == e1)
                        abAlong[static_cast<size_t>(e)] = 0;
                }
            } else if (iFirst == aiEdge.back() && iLast == aiEdge.front()) {
                abAlong[static_cast<size_t>(e)] = 0;
            }
        }
        haltStageTimer(TimerPcVirtualEdges);

        // Get Loops: every face's node rings as virtual-edge uses.
        startStageTimer(TimerPcLoops);
        m_aaiVirtualFaceLoops.assign(apzFaces.size(), {});
        m_aaiVirtualFaceEdges.assign(apzFaces.size(), {});
        size_t nLoops = 0;
        // Counting comes before filling so that m_aaVirtualLoops gets its final size once; the
        // reference aUses taken into it below then stays valid.
        for (size_t f = 0; f < apzFaces.size(); ++f) {
            const int n = std::max(apzFaces[f]->queryNumberOfLoops(), 0);
            m_aaiVirtualFaceLoops[f].assign(static_cast<size_t>(n), -1);
            nLoops += static_cast<size_t>(n);
        }
        m_aaVirtualLoops.assign(nLoops, {});
        int L = 0;
        std::vector<int> aiRing;
        for (size_t j = 0; j < apzFaces.size(); ++j) {
            // Collects the edge indices in ascending order and once each, so an edge that the face
            // uses twice, such as a seam, appears once in its edge list.
            std::map<int, int> mapFaceEdges;
            for (size_t k = 0; k < m_aaiVirtualFaceLoops[j].size(); ++k) {
                std::vector<std::pair<int, int>>& aUses = m_aaVirtualLoops[static_cast<size_t>(L)];
                const int iLoop = apzFaces[j]->queryLoop(static_cast<int>(k));
                const int iRingSize = pzLoops != nullptr ? pzLoops->queryLoopSize(iLoop, true) : -1;
                bool bDone = false;
                if (iRingSize >= 0) {
                    aiRing.assign(static_cast<size_t>(iRingSize), 0);
                    // The ring is translated only after the builder has delivered exactly the
                    // announced number of nodes.
                    bDone = pzLoops->queryLoopNodes(iLoop, iRingSize, true, aiRing.data()) == iRingSize &&
                            buildLoopEdgeUses(zRecords, aiRing, aUses);
                }
                if (!bDone) {
                    facesLogf("\n BuildVirtualFacesWithPolycontainer : group index %d  loop index %d failed \n",
                              static_cast<int>(j), static_cast<int>(k));
                    iCode = 264;
                }
                // Turns the sense along the container's record into the sense along the
                // partitioner's edge. If the record runs against the edge and the loop runs
                // against the record (-1), the result is +1.
                for (auto& [iEdge, iSense] : aUses) {
                    if (iEdge >= 0 && static_cast<size_t>(iEdge) < abAlong.size() && !abAlong[static_cast<size_t>(iEdge)])
                        iSense = -iSense;
                    ++mapFaceEdges[iEdge];
                }
                // The number advances for a failed loop too, so loop indices keep running without
                // gaps across the faces.
                m_aaiVirtualFaceLoops[j][k] = L++;
            }
            for (const auto& entry : mapFaceEdges)
                m_aaiVirtualFaceEdges[j].push_back(entry.first);
        }
        haltStageTimer(TimerPcLoops);

        // After a recorded failure the lists built so far stay in the members, but
        // m_aiTriVirtualFace isn't updated from them.
        if (iCode != 0)
            return iCode;
        assignTriangleVirtualFaces();
        return 0;
    } catch (const TYX::CaeQor::Error&) {
        // The library's own errors go on to the caller unchanged, whereas a thrown int becomes the
        // return code and anything else becomes 1.
        throw;
    } catch (int iCode) {
        return iCode;
    } catch (...) {
        return 1;
    }
}

// resize fills only new entries with -1. A triangle that is in no face therefore keeps its
// previous value, such as a colour from the flood fill; the others are overwritten with their face
// index.
void AMeshPartitioner::assignTriangleVirtualFaces()
{
    m_aiTriVirtualFace.resize(static_cast<size_t>(std::max(m_nTris, 0)), -1);
    for (size_t f = 0; f < m_aaiVirtualFaceTris.size(); ++f)
        for (const int t : m_aaiVirtualFaceTris[f])
            if (t >= 0 && t < m_nTris)
                m_aiTriVirtualFace[static_cast<size_t>(t)] = static_cast<int>(f);
}

// Flood fill with an explicit stack, so large surfaces don't deepen the call stack. Only triangles
// holding -1 are painted and an array of the right size isn't cleared, so a complete new painting
// needs the entries reset to -1 beforehand.
void AMeshPartitioner::stackPaintAllElements(int& colours)
{
    colours = 0;
    const size_t nTris = static_cast<size_t>(std::max(m_nTris, 0));
    if (m_aiTriVirtualFace.size() != nTris)
        m_aiTriVirtualFace.resize(nTris, -1);
    if (nTris > 0) {
        std::vector<int> aiStack{0};
        size_t nextUnpainted = 0;
        for (;;) {
            while (!aiStack.empty()) {
                const int t = aiStack.back();
                aiStack.pop_back();
                // A triangle can be pushed by several neighbours before it is popped for the first
                // time.
                if (m_aiTriVirtualFace[static_cast<size_t>(t)] != -1)
                    continue;
                m_aiTriVirtualFace[static_cast<size_t>(t)] = colours;
                for (const int edge : m_aaiTriEdges[static_cast<size_t>(t)]) {
                    const int iFlags =
                        static_cast<size_t>(edge) < m_aiEdgeFlags.size() ? m_aiEdgeFlags[static_cast<size_t>(edge)] : 0;
                    // Paint stops at feature edges, except those flagged as pruned; this shows the
                    // faces as they would be without the pruned edges.
                    const bool bCrossable = (iFlags & kFacesEdgePruned) != 0 ||
                                            m_mapEdgeToFeatureEdge.find(edge) == m_mapEdgeToFeatureEdge.end();
                    const std::vector<int>& aiTris = m_aaiEdgeTris[static_cast<size_t>(edge)];
                    // A border edge has a single triangle and so no neighbour to paint.
                    if (!bCrossable || aiTris.size() < 2)
                        continue;
                    const int other = aiTris[0] == t ? aiTris[1] : aiTris[0];
                    if (m_aiTriVirtualFace[static_cast<size_t>(other)] == -1)
                        aiStack.push_back(other);
                }
            }
            // Painted triangles never return to -1 during the fill, so the search can go on from
            // where it stopped and passes over the array just once in total.
            while (nextUnpainted < nTris && m_aiTriVirtualFace[nextUnpainted] != -1)
                ++nextUnpainted;
            if (nextUnpainted >= nTris)
                break;
            ++colours;
            aiStack.push_back(static_cast<int>(nextUnpainted));
        }
        // Up to here colours is the index of the last colour; adding one makes it a count. Two
        // separate patches are painted 0 and 1 and give 2.
        ++colours;
    }
    m_nColoredVirtualFaces = colours;
    facesLogf("\n\t stackPaintAllElements # virtual faces found = %d\n\n", colours);
}

// Gives each loop a repeatable start while keeping the cyclic order and senses. min_element
// returns the first of equal entries, so if the smallest edge is used twice the loop starts at its
// earlier use.
void AMeshPartitioner::rotateLoopsToSmallestEdge()
{
    for (std::vector<std::pair<int, int>>& aUses : m_aaVirtualLoops) {
        if (aUses.empty())
            continue;
        const auto itSmallest = std::min_element(
            aUses.begin(), aUses.end(),
            [](const std::pair<int, int>& x, const std::pair<int, int>& y) { return x.first < y.first; });
        if (itSmallest != aUses.begin())
            std::rotate(aUses.begin(), itSmallest, aUses.end());
    }
}

void AMeshPartitioner::reportManifoldGroups()
{
    const int nGroups = queryNumberOfManifoldGroups();
    if (nGroups <= 1)
        return;
    facesLogf("\t AMeshPartitioner::reportManifoldGroups - %d manifold groups were created \n", nGroups);
    std::vector<int> aiFaces;
    for (int g = 0; g < nGroups; ++g) {
        const int n = queryNumberOfFacesInManifoldGroup(g);
        facesLogf("\t Manifold Group index %d has %d virtual faces \n", g, n);
        qorLogWrite(1, "\t Virtual Face index List (first 10 only) : ");
        // The buffer must hold all n faces, because the query fills the whole list; only the
        // printing below stops at ten.
        aiFaces.assign(static_cast<size_t>(std::max(n, 0)), 0);
        if (n > 0)
            queryManifoldGroupFaces(g, aiFaces.data());
        for (size_t i = 0; i < aiFaces.size() && i < 10; ++i)
            facesLogf(" %d ", aiFaces[i]);
        qorLogWrite(1, "\n");
    }
}

// ---------------------------------------------------------------------------
// Debug files

namespace {

// Node records: the host label when there are labels, else index + 1.
void writePartitionNodes(const AMeshPartitioner& zPartitioner, FILE* pzFile, const std::vector<int>& aiNodes)
{
    CQorUnvWrite::beginNodes(pzFile);
    for (const int v : aiNodes)
        CQorUnvWrite::writeNodeRecord(pzFile, zPartitioner.reportNodeLabel(v),
                                      zPartitioner.m_adNodeCoords + 3 * static_cast<size_t>(v));
    CQorUnvWrite::writeDelimiter(pzFile);
}

std::vector<int> allPartitionNodes(const AMeshPartitioner& zPartitioner)
{
    std::vector<int> aiNodes(static_cast<size_t>(std::max(zPartitioner.m_nNodes, 0)));
    std::iota(aiNodes.begin(), aiNodes.end(), 0);
    return aiNodes;
}

void writePartitionTriangle(const AMeshPartitioner& zPartitioner, FILE* pzFile, int t, int id, int colour)
{
    const int* piTri = zPartitioner.m_aiTriNodes + 3 * static_cast<size_t>(t);
    const int32_t aiLabels[3] = {zPartitioner.reportNodeLabel(piTri[0]), zPartitioner.reportNodeLabel(piTri[1]),
                                 zPartitioner.reportNodeLabel(piTri[2])};
    // The element label is the triangle index + 1, so a triangle has the same label in each debug
    // file that writes triangles.
    CQorUnvWrite::writeTriangleRecord(pzFile, t + 1, aiLabels, 0, id, id, colour);
}

void writePartitionBeam(const AMeshPartitioner& zPartitioner, FILE* pzFile, int label, int a, int b, int id,
                        int colour)
{
    const int32_t aiLabels[2] = {zPartitioner.reportNodeLabel(a), zPartitioner.reportNodeLabel(b)};
    CQorUnvWrite::writeBeamRecord(pzFile, label, aiLabels, 0, id, id, colour);
}

}  // namespace

// Shows the flood fill's result as held in m_aiTriVirtualFace; writes nothing until a painting has
// been counted.
void AMeshPartitioner::writeColoredVirtualFacesDebugFile()
{
    if (m_nColoredVirtualFaces <= 0 || m_aiTriVirtualFace.empty())
        return;
    CQorUnvWrite zFile(qorDebugUnvFileName(0, "partitionColoredVirtualFaces", false), true);
    FILE* pzFile = zFile.queryFile();
    if (pzFile == nullptr)
        return;
    writePartitionNodes(*this, pzFile, allPartitionNodes(*this));
    CQorUnvWrite::beginElements(pzFile);
    for (int t = 0; t < m_nTris && static_cast<size_t>(t) < m_aiTriVirtualFace.size(); ++t) {
        const int paint = m_aiTriVirtualFace[static_cast<size_t>(t)];
        // Unpainted triangles are left out. The colour is at least 1: paint 0 gives 256 % 1 + 1 =
        // 1 and paint 6 gives 256 % 7 + 1 = 5. Different paints can share a colour, while the id
        // paint + 1 stays unique.
        if (paint >= 0)
            writePartitionTriangle(*this, pzFile, t, paint + 1, 256 % (paint + 1) + 1);
    }
    CQorUnvWrite::writeDelimiter(pzFile);
}

void AMeshPartitioner::writeConvexFeatureEdgesDebugFile()
{
    CQorUnvWrite zFile(qorDebugUnvFileName(0, "convexFeatureEdges", false), true);
    FILE* pzFile = zFile.queryFile();
    if (pzFile == nullptr)
        return;
    writePartitionNodes(*this, pzFile, std::vector<int>(m_aiFeatureNodes.begin(),
                                                        m_aiFeatureNodes.begin() + std::max(m_nFeatureNodes, 0)));
    CQorUnvWrite::beginElements(pzFile);
    // The beam label is the feature edge index + 1, so the labels have gaps where an edge isn't
    // convex.
    for (int fe = 0; fe < m_nFeatureEdges; ++fe) {
        const int edge = m_aiFeatureEdges[static_cast<size_t>(fe)];
        if (isEdgeConvex(edge, 0.99)) {
            const std::vector<int>& aiNodes = m_aaiEdgeNodes[static_cast<size_t>(edge)];
            writePartitionBeam(*this, pzFile, fe + 1, aiNodes[0], aiNodes[1], 1, 2);
        }
    }
    CQorUnvWrite::writeDelimiter(pzFile);
}

// Draws the container's faces from m_aaiVirtualFaceTris, not the flood fill's colours.
void AMeshPartitioner::writeVirtualFacesDebugFile()
{
    CQorUnvWrite zFile(qorDebugUnvFileName(0, "partitionVirtualFaces", false), true);
    FILE* pzFile = zFile.queryFile();
    if (pzFile == nullptr)
        return;
    writePartitionNodes(*this, pzFile, allPartitionNodes(*this));
    CQorUnvWrite::beginElements(pzFile);
    for (size_t f = 0; f < m_aaiVirtualFaceTris.size(); ++f) {
        // Counting from 1 also keeps the modulo in the colour from dividing by zero.
        const int j = static_cast<int>(f) + 1;
        for (const int t : m_aaiVirtualFaceTris[f])
            writePartitionTriangle(*this, pzFile, t, j, 256 % j + 1);
    }
    CQorUnvWrite::writeDelimiter(pzFile);
}

void AMeshPartitioner::writeVirtualEdgesDebugFile()
{
    CQorUnvWrite zFile(qorDebugUnvFileName(0, "partitionVirtualEdges", false), true);
    FILE* pzFile = zFile.queryFile();
    if (pzFile == nullptr)
        return;
    writePartitionNodes(*this, pzFile, std::vector<int>(m_aiFeatureNodes.begin(),
                                                        m_aiFeatureNodes.begin() + std::max(m_nFeatureNodes, 0)));
    CQorUnvWrite::beginElements(pzFile);
    // One virtual edge yields several beams, so labels come from a running counter and the edge
    // number goes into the id.
    int label = 0;
    for (size_t e = 0; e < m_aaiVirtualEdgeNodes.size(); ++e) {
        const int j = static_cast<int>(e) + 1;
        const std::vector<int>& aiNodes = m_aaiVirtualEdgeNodes[e];
        // Written as i + 1 < size because size - 1 would wrap round for an empty list.
        for (size_t i = 0; i + 1 < aiNodes.size(); ++i) {
            if (aiNodes[i] < 0 || aiNodes[i + 1] < 0 || static_cast<size_t>(aiNodes[i]) >= m_aiFeatureNodes.size() ||
                static_cast<size_t>(aiNodes[i + 1]) >= m_aiFeatureNodes.size())
                continue;
            writePartitionBeam(*this, pzFile, ++label, m_aiFeatureNodes[static_cast<size_t>(aiNodes[i])],
                               m_aiFeatureNodes[static_cast<size_t>(aiNodes[i + 1])], j, 256 % j + 1);
        }
    }
    CQorUnvWrite::writeDelimiter(pzFile);
}

void AMeshPartitioner::writeEdgeListsDebugFile(const char* name, const std::vector<int>& edges1,
                                               const std::vector<int>& edges2)
{
    CQorUnvWrite zFile(qorDebugUnvFileName(0, name, false), true);
    FILE* pzFile = zFile.queryFile();
    if (pzFile == nullptr)
        return;
    // Edges share nodes, and the set makes sure that each node is written once.
    std::set<int> setNodes;
    for (const std::vector<int>* paiList : {&edges1, &edges2})
        for (const int edge : *paiList)
            setNodes.insert(m_aaiEdgeNodes[static_cast<size_t>(edge)].begin(),
                            m_aaiEdgeNodes[static_cast<size_t>(edge)].end());
    writePartitionNodes(*this, pzFile, std::vector<int>(setNodes.begin(), setNodes.end()));
    CQorUnvWrite::beginElements(pzFile);
    // Runs on across both lists, so an edge that is in both is written twice under different
    // labels, with id 1 and colour 2, then id 2 and colour 3.
    int label = 0;
    for (int id : {1, 2})
        for (const int edge : id == 1 ? edges1 : edges2) {
            const std::vector<int>& aiNodes = m_aaiEdgeNodes[static_cast<size_t>(edge)];
            writePartitionBeam(*this, pzFile, ++label, aiNodes[0], aiNodes[1], id, id + 1);
        }
    CQorUnvWrite::writeDelimiter(pzFile);
}
