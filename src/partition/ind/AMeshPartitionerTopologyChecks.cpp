// First checks of the input surface once its edges exist: edge classes
// (free, manifold, non-manifold) with their node and edge flags, dihedral
// cosines, reports of folded or inconsistently oriented edges, and the
// inactive edges and nodes of the host's split elements.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "AMeshPartitioner.h"
#include "qorReportChannels.h"

namespace {

// +1 when the triangle runs from a to b, -1 otherwise (walking its corners
// in order until a or b is met).
int topologyEdgeDirection(const int* piTri, int a, int b)
{
    for (int k = 0; k < 3; ++k) {
        const int iNext = piTri[(k + 1) % 3];
        // Corner a comes first, so the next corner decides: in triangle (5, 8, 2) edge 5 to 8
        // gives 1.
        if (piTri[k] == a)
            return iNext == b ? 1 : -1;
        // Corner b comes first. If a follows, the triangle runs from b to a; otherwise a is the
        // last corner and wraps round to b, as in (8, 2, 5) with a = 5 and b = 8, which gives 1.
        if (piTri[k] == b)
            return iNext != a ? 1 : -1;
    }
    return -1;
}

// Finds the representative of a group and shortens the path on the way. Because iUp is a
// reference, the first write points the entry at its grandparent: with parents 3 to 2 to 1 to 0, a
// search from 3 sets the parent of 3 to 1, moves to 1 and then reaches 0.
int topologyFindRoot(std::vector<int>& aiParent, int i)
{
    while (aiParent[static_cast<size_t>(i)] != i) {
        int& iUp = aiParent[static_cast<size_t>(i)];
        iUp = aiParent[static_cast<size_t>(iUp)];
        i = iUp;
    }
    return i;
}

// Nodes whose triangles do not form one fan: the triangle corners at a node
// are joined across the edges at that node; more than one group of corners
// makes the node non-manifold (two sheets touching at a point).
int topologyCountNonManifoldVertices(const AMeshPartitioner& p)
{
    // A corner is numbered 3 * t + k, the same index as its node in m_aiTriNodes, so the final
    // loop can read the node directly from c.
    const size_t nCorners = 3 * static_cast<size_t>(std::max(p.m_nTris, 0));
    std::vector<int> aiParent(nCorners);
    for (size_t c = 0; c < nCorners; ++c)
        aiParent[c] = static_cast<int>(c);
    auto cornerOf = [&p](int t, int node) {
        const int* piTri = p.m_aiTriNodes + 3 * static_cast<size_t>(t);
        for (int k = 0; k < 3; ++k)
            if (piTri[k] == node)
                return 3 * t + k;
        return -1;
    };
    for (int e = 0; e < p.m_nEdges; ++e) {
        const std::vector<int>& aiTris = p.m_aaiEdgeTris[static_cast<size_t>(e)];
        // The triangles at an edge are joined to the first one, separately for either end node.
        // Three or more triangles on an edge thus form one group, and a non-manifold edge alone
        // does not make its end nodes count here.
        for (const int node : p.m_aaiEdgeNodes[static_cast<size_t>(e)])
            for (size_t i = 1; i < aiTris.size(); ++i) {
                const int a = cornerOf(aiTris[0], node);
                const int b = cornerOf(aiTris[i], node);
                if (a < 0 || b < 0)
                    continue;
                const int ra = topologyFindRoot(aiParent, a);
                const int rb = topologyFindRoot(aiParent, b);
                if (ra != rb)
                    aiParent[static_cast<size_t>(rb)] = ra;
            }
    }
    const size_t nNodes = static_cast<size_t>(std::max(p.m_nNodes, 0));
    std::vector<int> aiFirstRoot(nNodes, -1);
    std::vector<char> abCounted(nNodes, 0);
    int nNonManifold = 0;
    for (size_t c = 0; c < nCorners; ++c) {
        const int node = p.m_aiTriNodes[c];
        if (node < 0 || static_cast<size_t>(node) >= nNodes)
            continue;
        const int r = topologyFindRoot(aiParent, static_cast<int>(c));
        int& iFirst = aiFirstRoot[static_cast<size_t>(node)];
        // The first corner seen fixes the node's group, and a later corner with another root
        // proves a second one. Two triangles sharing just one node have different roots there, so
        // the count rises by 1; abCounted keeps a third group from counting the node again.
        if (iFirst < 0) {
            iFirst = r;
        } else if (iFirst != r && !abCounted[static_cast<size_t>(node)]) {
            abCounted[static_cast<size_t>(node)] = 1;
            ++nNonManifold;
        }
    }
    return nNonManifold;
}

}  // namespace

// Needs the triangle normals and the edge tables. The first loop sets flags and cosines, the
// second writes warnings and leaves the mesh as it is.
void AMeshPartitioner::classifyInputEdges()
{
    const size_t nEdges = static_cast<size_t>(std::max(m_nEdges, 0));
    // Cosines start afresh at 0.0, which stays for edges without exactly two triangles. The flag
    // arrays are merely resized, so bits set earlier survive.
    m_adEdgeCosDA.assign(nEdges, 0.0);
    m_aiEdgeFlags.resize(nEdges, 0);
    m_aiNodeFlags.resize(static_cast<size_t>(std::max(m_nNodes, 0)), 0);

    int nFree = 0;
    int nManifold = 0;
    int nNonManifold = 0;
    for (size_t e = 0; e < nEdges; ++e) {
        const std::vector<int>& aiTris = m_aaiEdgeTris[e];
        const std::vector<int>& aiEnds = m_aaiEdgeNodes[e];
        if (aiTris.size() == 2) {
            ++nManifold;
            const double* n0 = m_adTriNormals + 3 * static_cast<size_t>(aiTris[0]);
            const double* n1 = m_adTriNormals + 3 * static_cast<size_t>(aiTris[1]);
            // For unit normals the dot product is the cosine of the angle between them: 1 for
            // coplanar triangles, 0 for a right angle, -1 for a surface folded back on itself.
            m_adEdgeCosDA[e] = n0[0] * n1[0] + n0[1] * n1[1] + n0[2] * n1[2];
        } else if (aiTris.size() == 1) {
            ++nFree;
            m_aiEdgeFlags[e] |= 0x1;
            setNodeFlags(aiEnds[0], 0x2);
            setNodeFlags(aiEnds[1], 0x2);
        } else if (aiTris.size() > 2) {
            ++nNonManifold;
            m_aiEdgeFlags[e] |= 0x10;
            setNodeFlags(aiEnds[0], 0x4);
            setNodeFlags(aiEnds[1], 0x4);
        }
    }
    m_nNonManifoldVertices = topologyCountNonManifoldVertices(*this);
    qorLogPrintf("\t\ttotal # free edges found = %d\n", nFree);
    qorLogPrintf("\t\ttotal # manifold edges found = %d\n", nManifold);
    qorLogPrintf("\t\ttotal # non-manifold edges found = %d\n \n", nNonManifold);

    for (size_t e = 0; e < nEdges; ++e) {
        const double dCos = m_adEdgeCosDA[e];
        const std::vector<int>& aiEnds = m_aaiEdgeNodes[e];
        const int iEdge = static_cast<int>(e);
        // -0.94 is about 160 degrees, either a sharp fold or two neighbours with opposite normals;
        // the orientation test tells these apart. Edges left at 0.0 do not get here.
        if (dCos <= -0.94) {
            qorLogPrintf("\t check for wrong normal orientation edge index %d with node labels : %d %d cos(DA) = %g \n",
                        iEdge, reportNodeLabel(aiEnds[0]), reportNodeLabel(aiEnds[1]), dCos);
            if (!isEdgeOrientationConsistent(iEdge))
                qorLogPrintf("\t A topological inconsistency was found - Normals need to be fixed  \n");
        } else if (m_dCosFeatureDA <= 0.0 && !isEdgeOrientationConsistent(iEdge)) {
            // Reached for less sharply folded edges when the feature threshold is 90 degrees or
            // more.
            qorLogPrintf("\t A topological inconsistency was found edge with node labels : %d %d cos(DA) = %g - "
                        "Normals need to be fixed \n",
                        reportNodeLabel(aiEnds[0]), reportNodeLabel(aiEnds[1]), dCos);
        }
    }
}

// Two consistently oriented neighbours run their shared edge in opposite directions, so the
// product is -1. Triangles (0, 1, 2) and (1, 0, 3) give 1 and -1 on edge 0-1, while (0, 1, 3) as
// the second gives 1 and 1, hence false. An invalid index, or an edge without exactly two
// triangles, counts as consistent.
bool AMeshPartitioner::isEdgeOrientationConsistent(int edge)
{
    if (edge < 0 || edge >= m_nEdges)
        return true;
    const std::vector<int>& aiTris = m_aaiEdgeTris[static_cast<size_t>(edge)];
    if (aiTris.size() != 2)
        return true;
    const int a = m_aaiEdgeNodes[static_cast<size_t>(edge)][0];
    const int b = m_aaiEdgeNodes[static_cast<size_t>(edge)][1];
    const int iFirst = topologyEdgeDirection(m_aiTriNodes + 3 * static_cast<size_t>(aiTris[0]), a, b);
    const int iSecond = topologyEdgeDirection(m_aiTriNodes + 3 * static_cast<size_t>(aiTris[1]), a, b);
    return iFirst * iSecond == -1;
}

void AMeshPartitioner::markInactiveEdges()
{
    const size_t nEdges = static_cast<size_t>(std::max(m_nEdges, 0));
    m_aiEdgeFlags.resize(nEdges, 0);
    // A pair naming nodes outside the surface, or no edge of it, marks nothing.
    for (const std::pair<int, int>& zPair : m_aiInactiveEdgePairs) {
        if (zPair.first < 0 || zPair.first >= m_nNodes || zPair.second < 0 || zPair.second >= m_nNodes)
            continue;
        const int e = findEdgeBetweenNodes(zPair.first, zPair.second);
        if (e >= 0)
            m_aiEdgeFlags[static_cast<size_t>(e)] |= 0x100;
    }
    // The pairs are already handled, so without inactive nodes nothing remains to be done.
    if (m_setInactiveNodes.empty())
        return;
    for (const int n : m_setInactiveNodes)
        if (n >= 0 && n < m_nNodes)
            setNodeFlags(n, 0x400);
    // Needs the node flags from the loop above. An edge between two inactive nodes becomes
    // inactive even if no pair names it; one inactive end is not enough.
    for (size_t e = 0; e < nEdges; ++e) {
        const std::vector<int>& aiEnds = m_aaiEdgeNodes[e];
        if ((queryNodeFlags(aiEnds[0]) & 0x400) && (queryNodeFlags(aiEnds[1]) & 0x400))
            m_aiEdgeFlags[e] |= 0x100;
    }
}
