// Selection of the first feature edges: the host's fixed and beam edges,
// the unconditionally strong edges (sharp, free, non-manifold or fixed) with
// the split-quad check, and the feature nodes with their incident feature
// edges.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "AMeshPartitioner.h"
#include "CHshTbl.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

// Item of the host edge table: the ordered node pair as key, then the beam
// value (0 for a fixed edge).
struct FeatureEdgeHostItem {
    uint64_t aKey[2];
    int64_t iValue;
    // Brings the item to 32 bytes: 16 for the key, 8 for the value and 8 here.
    int64_t iPad;
};
static_assert(sizeof(FeatureEdgeHostItem) == 32, "host edge items are 32 bytes");

// Putting the smaller node first makes the key independent of direction: (7,3) and (3,7) both give
// {3,7}.
void featureEdgeKey(int a, int b, uint64_t aKey[2])
{
    aKey[0] = static_cast<uint64_t>(static_cast<uint32_t>(std::min(a, b)));
    aKey[1] = static_cast<uint64_t>(static_cast<uint32_t>(std::max(a, b)));
}

// Adds the pair unless its key is already present, in which case the stored value stays. A
// negative result from the table is raised as the out-of-memory error.
void featureEdgeInsert(CHshTblFix& zTable, int a, int b, int iValue)
{
    FeatureEdgeHostItem zItem{};
    featureEdgeKey(a, b, zItem.aKey);
    zItem.iValue = iValue;
    void* pFound = nullptr;
    if (zTable.findOrInsertItem(&zItem, &pFound) < 0)
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
}

}  // namespace

// Loads the host's node pairs into a hash table, then looks up each mesh edge once. A pair that
// matches no mesh edge has no effect. This must run before findUnconditionallyStrongFeatureEdges,
// which picks up the 0x200 flag set here.
void AMeshPartitioner::markApplicationFeatureEdges()
{
    const int nFixed = static_cast<int>(m_aiFixedFeatureEdgePairs.size() / 2);
    const int nBeam = static_cast<int>(m_aiBeamEdgePairs.size() / 2);
    if (nFixed == 0 && nBeam == 0)
        return;
    if (nFixed > 0)
        qorLogPrintf("\t total # (u-fixed only) fixed feature edges imposed by the application = %d \n", nFixed);
    if (nBeam > 0)
        qorLogPrintf("\t total #  Beam feature edges imposed by the application = %d \n", nBeam);

    {
        CHshTblFix zTable(static_cast<uint64_t>(nFixed + nBeam), 2, sizeof(FeatureEdgeHostItem));
        // Fixed pairs first: a pair given again (also as a beam) keeps its
        // first value.
        for (int i = 0; i < nFixed; ++i)
            featureEdgeInsert(zTable, m_aiFixedFeatureEdgePairs[2 * static_cast<size_t>(i)],
                              m_aiFixedFeatureEdgePairs[2 * static_cast<size_t>(i) + 1], 0);
        for (int i = 0; i < nBeam; ++i) {
            // A beam without a value gets 0 and is then treated like a fixed edge.
            const int iValue =
                static_cast<size_t>(i) < m_aiBeamEdgeValues.size() ? m_aiBeamEdgeValues[static_cast<size_t>(i)] : 0;
            featureEdgeInsert(zTable, m_aiBeamEdgePairs[2 * static_cast<size_t>(i)],
                              m_aiBeamEdgePairs[2 * static_cast<size_t>(i) + 1], iValue);
        }

        m_mapBeamEdgeValue.reserve(static_cast<size_t>(nBeam));
        // Resizing keeps the flags already set and gives only new entries 0.
        m_aiEdgeFlags.resize(static_cast<size_t>(std::max(m_nEdges, 0)), 0);
        for (int e = 0; e < m_nEdges; ++e) {
            const std::vector<int>& aiEnds = m_aaiEdgeNodes[static_cast<size_t>(e)];
            uint64_t aKey[2];
            featureEdgeKey(aiEnds[0], aiEnds[1], aKey);
            const auto* pzItem = static_cast<const FeatureEdgeHostItem*>(zTable.findItem(aKey));
            if (pzItem == nullptr)
                continue;
            int& iFlags = m_aiEdgeFlags[static_cast<size_t>(e)];
            iFlags |= 0x2 | 0x200;
            // Only a positive value marks a beam. A pair given both as fixed and as a beam holds
            // 0, so it gets no 0x400 flag and no map entry.
            if (pzItem->iValue > 0) {
                iFlags |= 0x400;
                m_mapBeamEdgeValue.emplace(e, static_cast<int>(pzItem->iValue));
            }
        }
    }
    // Counts the pairs as given, including repeats and pairs that matched no edge.
    qorLogPrintf("\t total # (u-fixed) fixed feature edges imposed by the application = %d \n", nFixed + nBeam);
}

// Numbers the selected edges from 0 in mesh edge order. m_aiFeatureEdges leads from feature index
// to mesh edge and m_mapEdgeToFeatureEdge back again. The list starts at the size of the worst
// case, every edge selected, and is trimmed at the end.
void AMeshPartitioner::findUnconditionallyStrongFeatureEdges()
{
    const size_t nEdges = static_cast<size_t>(std::max(m_nEdges, 0));
    m_nFeatureEdges = 0;
    m_aiFeatureEdges.assign(nEdges, 0);
    m_aiEdgeFlags.resize(nEdges, 0);
    for (size_t e = 0; e < nEdges; ++e) {
        int& iFlags = m_aiEdgeFlags[e];
        const int iEdge = static_cast<int>(e);
        if ((iFlags & 0x10) && (iFlags & 0x100)) {
            qorLogPrintf("\t Edge index %d has topological issues (non-manifold && inactive) probable split quad \n",
                           iEdge);
            // The host's parent elements of the triangles; without host
            // labels the triangle indices stand for them.
            for (const int t : m_aaiEdgeTris[e]) {
                const int iParent = static_cast<size_t>(t) < m_aiTriLabels.size() ? m_aiTriLabels[static_cast<size_t>(t)]
                                                                                   : t;
                m_setSplitQuadParentElements.insert(iParent);
            }
            for (const int iParent : m_setSplitQuadParentElements)
                qorLogPrintf("\t\t  Application parent element label %d \n", iParent);
        }
        // An inactive edge is never selected, even if it is sharp or the host fixed it, so this
        // test has to come before the selection.
        if (iFlags & 0x100)
            continue;
        // An edge without a stored cosine counts as a 90 degree bend.
        const double dCos = e < m_adEdgeCosDA.size() ? m_adEdgeCosDA[e] : 0.0;
        // A smaller cosine means a sharper bend: with a limit of 0.766 (40 degrees), 0.5 (60
        // degrees) is selected and 0.9 is not. Any of the flags 0x200, 0x10 or 0x1 selects the
        // edge whatever its cosine.
        if (dCos <= m_dCosFeatureDA || (iFlags & 0x211)) {
            m_mapEdgeToFeatureEdge.emplace(iEdge, m_nFeatureEdges);
            m_aiFeatureEdges[static_cast<size_t>(m_nFeatureEdges)] = iEdge;
            ++m_nFeatureEdges;
            // The mark lets later passes, such as computeVirtualFaceFacetTolerances, leave the
            // edge out.
            iFlags |= 0x2;
        }
    }
    m_aiFeatureEdges.resize(static_cast<size_t>(m_nFeatureEdges));
    qorLogPrintf("\t total # (u-strong only) feature edges found = %d \n", m_nFeatureEdges);
}

// Numbers the end nodes of the feature edges in the order they are first met, and gives each the
// list of its feature edges. Edges (5,8) and (8,2) number nodes 5,8,2 as 0,1,2 with lists {0},
// {0,1}, {1}. The feature edges must have been selected before.
void AMeshPartitioner::buildFeatureNodes()
{
    m_nFeatureNodes = 0;
    // A fresh numbering: no incident list or node entry of an earlier build
    // survives.
    m_mapNodeToFeatureNode.clear();
    // Each edge brings at most two new nodes, so twice the edge count is enough until the trim
    // below.
    m_aaiFeatureNodeEdges.assign(2 * static_cast<size_t>(std::max(m_nFeatureEdges, 0)), {});
    m_aiFeatureNodes.assign(static_cast<size_t>(std::max(m_nNodes, 0)), 0);
    for (int a = 0; a < m_nFeatureEdges; ++a) {
        const int e = m_aiFeatureEdges[static_cast<size_t>(a)];
        const std::vector<int>& aiEnds = m_aaiEdgeNodes[static_cast<size_t>(e)];
        for (int k = 0; k < 2; ++k) {
            const int n = aiEnds[static_cast<size_t>(k)];
            const auto zFound = m_mapNodeToFeatureNode.find(n);
            if (zFound == m_mapNodeToFeatureNode.end()) {
                m_aiFeatureNodes[static_cast<size_t>(m_nFeatureNodes)] = n;
                m_mapNodeToFeatureNode.emplace(n, m_nFeatureNodes);
                // The lists hold indices into m_aiFeatureEdges, not mesh edge indices.
                m_aaiFeatureNodeEdges[static_cast<size_t>(m_nFeatureNodes)].push_back(a);
                ++m_nFeatureNodes;
            } else {
                m_aaiFeatureNodeEdges[static_cast<size_t>(zFound->second)].push_back(a);
            }
        }
    }
    // Trimming leaves one entry per feature node, so both lists share the same index.
    m_aaiFeatureNodeEdges.resize(static_cast<size_t>(m_nFeatureNodes));
    m_aiFeatureNodes.resize(static_cast<size_t>(m_nFeatureNodes));
    qorLogPrintf("\t total # feature nodes found = %d \n", m_nFeatureNodes);
}
