// Feature-edge pruning: feature edges that would not bound a physical face
// (one edge of every triangle enclosed by feature edges, scars and seams with
// one region on both sides, open tails on seeded smooth surfaces) get the
// pruned bit, and the feature edges and nodes are rebuilt without them.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "AMeshPartitioner.h"
#include "geomVectorHelpers.h"
#include "mutAngles.h"
#include "qorReportChannels.h"

namespace {

// Thins out the feature edges in two phases. The triangle pass, followed by either the scar and
// seam pass or the dangling chain pass, sets bit 0x20 in m_aiEdgeFlags and leaves the feature
// lists untouched; rebuildFeatureEdgesAfterPruning then compacts the lists from those bits. Edges
// must be built and classified beforehand, because the passes read the edge-to-node and
// edge-to-triangle tables, the flags and the dihedral cosines. The chain pass also walks the
// feature node lists, whose stored positions stay valid because nothing is removed before the
// rebuild.
constexpr int kPruneFeatureAnyStrength = 0xE;
constexpr int kPruneNonManifold = 0x10;
constexpr int kPrunePruned = 0x20;
constexpr int kPruneFixedOrNonManifold = 0x210;
// The two masks differ by 0x1, the free-edge bit that classifyInputEdges sets; 0x10 is its
// non-manifold bit.
constexpr int kPruneFixedNonManifoldOrFree = 0x211;
constexpr double kPruneBendTolerance = 1.1920928955078125e-07;  // 2^-23

}  // namespace

void AMeshPartitioner::pruneNonPhysicalTrianglesClosedByFeatureEdges()
{
    // A threshold cosine below -0.9, an angle above about 154 degrees, turns this pass off; the
    // scar pass uses the same cut-off.
    if (m_dCosFeatureDA < -0.9 || m_nTris <= 0 || m_aiEdgeFlags.size() < static_cast<size_t>(m_nEdges))
        return;
    auto cosOf = [&](int e) {
        // An edge with no stored cosine counts as 0.0, the value of a right-angle fold.
        return static_cast<size_t>(e) < m_adEdgeCosDA.size() ? m_adEdgeCosDA[static_cast<size_t>(e)] : 0.0;
    };
    int treated = 0;
    for (int t = 0; t < m_nTris && static_cast<size_t>(t) < m_aaiTriEdges.size(); ++t) {
        const std::vector<int>& edges = m_aaiTriEdges[static_cast<size_t>(t)];
        if (edges.size() != 3)
            continue;
        int counted = 0;
        // The break leaves counted below 3, so one fixed, non-manifold or free edge spares the
        // whole triangle. The pruned bit is in neither mask, so an edge pruned for a neighbouring
        // triangle still counts here.
        for (const int e : edges) {
            const int f = m_aiEdgeFlags[static_cast<size_t>(e)];
            if (f & kPruneFixedNonManifoldOrFree)
                break;
            if (f & kPruneFeatureAnyStrength)
                ++counted;
        }
        if (counted != 3)
            continue;
        // The largest cosine is the smallest dihedral angle, so the least sharp edge is given up;
        // a tie keeps the earlier one. Cosines 0.2, 0.9 and 0.5 select edges[1], because 0.5 does
        // not exceed 0.9.
        int flattest = edges[0];
        if (cosOf(edges[1]) > cosOf(flattest))
            flattest = edges[1];
        if (cosOf(edges[2]) > cosOf(flattest))
            flattest = edges[2];
        m_aiEdgeFlags[static_cast<size_t>(flattest)] |= kPrunePruned;
        const std::vector<int>& ends = m_aaiEdgeNodes[static_cast<size_t>(flattest)];
        qorLogPrintf("\t pruneNonPhysicalTrianglesClosedByFeatureEdges - unmarking edge index : %d with node labels : %d %d  \n",
                 flattest, reportNodeLabel(ends[0]), reportNodeLabel(ends[1]));
        ++treated;
    }
    if (treated > 0)
        qorLogPrintf("\t total Number of Virtual Faces with single triangles pruned in "
                 "pruneNonPhysicalTrianglesClosedByFeatureEdges = %d  \n",
                 treated);
}

// Returns true when at least one listed feature edge carries the pruned bit, whether set here or
// by the triangle pass, so that runStages knows a rebuild is due.
bool AMeshPartitioner::markUnwantedScarSeamFeatureEdges()
{
    startStageTimer(TimerScarSeam);
    m_aiTriVirtualFace.assign(static_cast<size_t>(std::max(m_nTris, 0)), -1);
    int colours = 0;
    try {
        // The painting comes before the threshold test, so m_aiTriVirtualFace is filled even when
        // no edge is examined. The catch exists to stop the timer before the exception travels on.
        stackPaintAllElements(colours);
    } catch (...) {
        haltStageTimer(TimerScarSeam);
        throw;
    }
    if (m_dCosFeatureDA < -0.9) {
        haltStageTimer(TimerScarSeam);
        return false;
    }

    bool answer = false;
    const int nPositions = std::min(m_nFeatureEdges, static_cast<int>(m_aiFeatureEdges.size()));
    for (int p = 0; p < nPositions; ++p) {
        const int e = m_aiFeatureEdges[static_cast<size_t>(p)];
        if (e < 0 || static_cast<size_t>(e) >= m_aiEdgeFlags.size())
            continue;
        const int f = m_aiEdgeFlags[static_cast<size_t>(e)];
        // Bits left by the triangle pass must count towards the answer, otherwise those edges
        // would stay in the feature list.
        if (f & kPrunePruned) {
            answer = true;
            continue;
        }
        if (f & kPruneFixedOrNonManifold)
            continue;
        const std::vector<int>& tris = m_aaiEdgeTris[static_cast<size_t>(e)];
        // Equal colours on both sides mean the edge separates nothing. Edges without exactly two
        // triangles are kept, and the size test also guards the two index reads.
        if (tris.size() != 2 ||
            m_aiTriVirtualFace[static_cast<size_t>(tris[0])] != m_aiTriVirtualFace[static_cast<size_t>(tris[1])])
            continue;
        m_aiEdgeFlags[static_cast<size_t>(e)] |= kPrunePruned;
        answer = true;
        const std::vector<int>& ends = m_aaiEdgeNodes[static_cast<size_t>(e)];
        qorLogPrintf("\n markUnwantedScarSeamFeatureEdges -pruning unwanted scar edge index %d; node labels ( %d - %d ) \n", e,
                 reportNodeLabel(ends[0]), reportNodeLabel(ends[1]));
    }
    haltStageTimer(TimerScarSeam);
    return answer;
}

// Starts at feature nodes with a single feature edge and prunes inwards until a junction, another
// open end or a non-manifold edge. The incident lists hold positions in m_aiFeatureEdges, not edge
// indices, hence edgeAt. They are not edited during the walk, so a chain open at both ends is
// walked once from either end.
bool AMeshPartitioner::pruneDanglingFeatureEdgeChains()
{
    auto edgeAt = [&](int position) {
        return position >= 0 && position < static_cast<int>(m_aiFeatureEdges.size())
                   ? m_aiFeatureEdges[static_cast<size_t>(position)]
                   : -1;
    };
    auto flagsOf = [&](int e) {
        return e >= 0 && static_cast<size_t>(e) < m_aiEdgeFlags.size() ? m_aiEdgeFlags[static_cast<size_t>(e)] : 0;
    };
    // Feature node at the far end of the edge at a feature-edge position.
    auto farFeatureNode = [&](int position, int featureNode) {
        const int e = edgeAt(position);
        if (e < 0)
            return -1;
        const int node = m_aiFeatureNodes[static_cast<size_t>(featureNode)];
        const std::vector<int>& ends = m_aaiEdgeNodes[static_cast<size_t>(e)];
        // Whichever end is not the starting node is looked up; a node outside the feature map
        // gives -1, which ends the walk.
        const auto found = m_mapNodeToFeatureNode.find(ends[0] == node ? ends[1] : ends[0]);
        return found == m_mapNodeToFeatureNode.end() ? -1 : found->second;
    };

    bool pruned = false;
    const int nNodes = std::min(m_nFeatureNodes, static_cast<int>(m_aaiFeatureNodeEdges.size()));
    std::vector<int> chain;
    for (int i = 0; i < nNodes; ++i) {
        const std::vector<int>& incident = m_aaiFeatureNodeEdges[static_cast<size_t>(i)];
        if (incident.size() != 1)
            continue;
        const int arrival0 = incident[0];
        const int e0 = edgeAt(arrival0);
        if (e0 < 0 || (flagsOf(e0) & kPruneNonManifold))
            continue;
        m_aiEdgeFlags[static_cast<size_t>(e0)] |= kPrunePruned;
        pruned = true;
        chain.assign(1, i);
        int t = farFeatureNode(arrival0, i);
        int arrival = arrival0;
        // A chain cannot hold more nodes than there are feature nodes; the
        // bound also ends a walk over inconsistent incident lists.
        for (int steps = 0; t >= 0 && steps <= nNodes; ++steps) {
            const std::vector<int>& through = m_aaiFeatureNodeEdges[static_cast<size_t>(t)];
            // One incident edge is another open end and three or more form a junction; in both
            // cases the chain stops here.
            if (through.size() != 2)
                break;
            chain.push_back(t);
            int next;
            // The walk must leave by the edge it did not arrive on. If neither entry matches the
            // arrival position the lists disagree, and the walk stops.
            if (through[0] == arrival)
                next = through[1];
            else if (through[1] == arrival)
                next = through[0];
            else
                break;
            const int e = edgeAt(next);
            if (e < 0 || (flagsOf(e) & kPruneNonManifold))
                break;
            m_aiEdgeFlags[static_cast<size_t>(e)] |= kPrunePruned;
            const int from = t;
            t = farFeatureNode(next, from);
            arrival = next;
        }
        // A stop at a junction or open end leaves t out of the chain, while a stop after the push
        // has already stored it; the comparison avoids a double entry.
        if (t >= 0 && chain.back() != t)
            chain.push_back(t);
        std::reverse(chain.begin(), chain.end());
        // The result is ignored, so the zigzag test affects the log and not the pruning.
        measureVirtualEdgesJaggedness(chain);
    }
    return pruned;
}

// Reports a zigzag when two successive turns both exceed 20 degrees and bend in opposite senses.
// With points (0,0,0), (1,0,0), (1,1,0), (2,1,0) both turns are 90 degrees and the normals (0,0,1)
// and (0,0,-1) give sign -1, hence true. Fewer than three nodes have no inner node and give false.
bool AMeshPartitioner::measureVirtualEdgesJaggedness(const std::vector<int>& chain)
{
    const int n = static_cast<int>(chain.size());
    qorLogPrintf("\n measureVirtualEdgesJaggedness with %d nodes \n", n);
    auto point = [&](int entry) {
        const int node = m_aiFeatureNodes[static_cast<size_t>(chain[static_cast<size_t>(entry)])];
        return m_adNodeCoords + 3 * static_cast<size_t>(node);
    };
    double previousAngle = 0.0;
    double previousNormal[3] = {0.0, 0.0, 0.0};
    for (int k = 1; k + 1 < n; ++k) {
        const double* P = point(k);
        const double* Q = point(k - 1);
        const double* R = point(k + 1);
        const double a[3] = {P[0] - Q[0], P[1] - Q[1], P[2] - Q[2]};
        const double b[3] = {R[0] - P[0], R[1] - P[1], R[2] - P[2]};
        const double angle = mutAngleBetweenVectors(3, a, b);
        double normal[3];
        geomVectorCross(3, a, b, normal);
        const int label = reportNodeLabel(m_aiFeatureNodes[static_cast<size_t>(chain[static_cast<size_t>(k)])]);
        const double sign =
            previousNormal[0] * normal[0] + previousNormal[1] * normal[1] + previousNormal[2] * normal[2];
        qorLogPrintf(" node label %d Turning Angle (deg.) = %g \n", label, angle);
        if (k > 1 && previousAngle > 20.0 && angle > 20.0 && sign < -kPruneBendTolerance) {
            const int previousLabel =
                reportNodeLabel(m_aiFeatureNodes[static_cast<size_t>(chain[static_cast<size_t>(k - 1)])]);
            qorLogPrintf(" Virtual edge wiggles @ node %d pre_node %d normals sign = %g \n", label, previousLabel, sign);
            qorLogWrite(1, " Virtual Edge was flagged as IS zigzagged\n");
            return true;
        }
        previousAngle = angle;
        previousNormal[0] = normal[0];
        previousNormal[1] = normal[1];
        previousNormal[2] = normal[2];
    }
    qorLogWrite(1, " Virtual Edge was flagged as IS NOT zigzagged\n");
    return false;
}

// Drops the pruned edges and renews the lookups. With edges {7, 9, 12} and 9 pruned the list
// becomes {7, 12}, and edge 12 moves from position 2 to 1.
void AMeshPartitioner::rebuildFeatureEdgesAfterPruning()
{
    m_mapEdgeToFeatureEdge.clear();
    int kept = 0;
    const int nPositions = std::min(m_nFeatureEdges, static_cast<int>(m_aiFeatureEdges.size()));
    for (int p = 0; p < nPositions; ++p) {
        const int e = m_aiFeatureEdges[static_cast<size_t>(p)];
        if (e < 0 || static_cast<size_t>(e) >= m_aiEdgeFlags.size() || (m_aiEdgeFlags[static_cast<size_t>(e)] & kPrunePruned))
            continue;
        // Compacting in place works because kept never passes p, so no unread entry is overwritten
        // and the order survives.
        m_aiFeatureEdges[static_cast<size_t>(kept)] = e;
        m_mapEdgeToFeatureEdge.emplace(e, kept);
        ++kept;
    }
    m_nFeatureEdges = kept;
    m_aiFeatureEdges.resize(static_cast<size_t>(kept));
    // The incident lists hold positions from before the compaction, so they must be emptied before
    // buildFeatureNodes is called.
    for (std::vector<int>& incident : m_aaiFeatureNodeEdges)
        incident.clear();
    m_mapNodeToFeatureNode.clear();
    buildFeatureNodes();
}
