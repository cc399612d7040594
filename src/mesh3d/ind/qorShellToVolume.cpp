/*
 * Holds the shell, the mesh arrays and the label bookkeeping on which a converter builds its run.
 * A quadratic shell is reduced to its corners first, with maps kept in both directions, so the
 * mesher sees a linear skin while results return in the caller's labels. An edge table keyed by
 * the two end labels gives elements sharing an edge the same mid-node; it is filled from the
 * input, extended for the tetrahedra and released once the coordinates are computed. The copy
 * methods then hand out results and failure data.
 */
#include "qorShellToVolume.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <set>

#include "CHshTbl.h"
#include "qorTetraDriver.h"
#include "qor_InpMesh_Tria.h"
#include "qor_error.h"

namespace {

// Counts constructions, not living objects: the destructor leaves it unchanged.
int g_nVirtualVolumes = 0;

// Edge table item: the two end labels (smaller first), then the mid-node.
struct EdgeLabelItem {
    // The pair is stored smaller label first, so both directions of an edge give one key. A label
    // of -1 marks an edge that has no mid-node.
    uint64_t key[2];
    int64_t label;
};
// The table receives items as raw memory with a key length in words and an item size, so a changed
// layout has to be matched where the table is created.
static_assert(sizeof(EdgeLabelItem) == 24, "edge table items are three words");

// Input-to-linear item: input index, then linear index.
struct IndexItem {
    uint64_t key;
    int64_t value;
};
static_assert(sizeof(IndexItem) == 16, "index table items are two words");

// The mid-node of row e goes to slot 4 + e of a 10-node tetrahedron: edge {1, 3} is row 4 and uses
// slot 8.
const int kTetEdges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
// The third number is the slot of the mid-node in a 6-node triangle, so the edge from corner 2 to
// corner 0 has its mid-node in slot 5.
const int kTriangleEdges[3][3] = {{0, 1, 3}, {1, 2, 4}, {2, 0, 5}};

}  // namespace

// Copies the shell, so the caller's arrays are not needed afterwards. Linear input fills the
// linear arrays at once; quadratic input is kept as given, and m_nLinPoin and the linear arrays
// wait for lineariseInput. Null parameters are replaced by default ones, and negative counts
// become 0.
qorShellToVolume::qorShellToVolume(int id, bool quadraticInput, bool quadraticOutput,
                                   const qorTetraParameters* parameters, int nodeCount, int triangleCount,
                                   const int* triangles, const double* coordinates,
                                   const std::list<TYX::CaeQor::qorBoundingVolumeData>& boundingVolumes)
    : m_iId(id),
      m_bQuadraticInput(quadraticInput),
      m_bQuadraticOutput(quadraticOutput),
      m_pzParameters(parameters != nullptr ? std::make_unique<qorTetraParameters>(*parameters)
                                           : std::make_unique<qorTetraParameters>()),
      m_nTriangles(std::max(0, triangleCount))
{
    // Each shape is cloned by the record's copy.
    m_zBoundingVolumes.assign(boundingVolumes.begin(), boundingVolumes.end());
    ++g_nVirtualVolumes;
    nodeCount = std::max(0, nodeCount);
    const size_t nTriangles = static_cast<size_t>(m_nTriangles);
    const size_t nNodes = static_cast<size_t>(nodeCount);
    m_aiLinearTriangles.assign(3 * nTriangles, 0);
    m_pzSkin = std::make_unique<qor_InpMesh_Tria>();
    m_pzOutput = std::make_unique<qorTetMeshTempObject>();
    if (quadraticInput) {
        m_nTotalNodes = nodeCount;
        if (triangles != nullptr)
            m_aiQuadTriangles.assign(triangles, triangles + 6 * nTriangles);
        if (coordinates != nullptr)
            m_adInputCoordinates.assign(coordinates, coordinates + 3 * nNodes);
        m_abMidNodeFlags.assign(nNodes, 0);
        // Sized for all input nodes because the number of corners is not known yet; entries past
        // the last corner stay -1.
        m_aiLinearToInput.assign(nNodes, -1);
        m_pInputToLinear = std::make_unique<CHshTblFix>(std::max<uint64_t>(nNodes, 1), 1, sizeof(IndexItem));
    } else {
        m_nLinPoin = nodeCount;
        if (coordinates != nullptr)
            m_adLinearCoordinates.assign(coordinates, coordinates + 3 * nNodes);
        if (triangles != nullptr)
            std::copy(triangles, triangles + 3 * nTriangles, m_aiLinearTriangles.begin());
    }
    // The table serves the output's mid-nodes and also the input's: a
    // quadratic shell meshed linearly still pairs its mid-nodes with edges.
    if (quadraticOutput || quadraticInput)
        m_pHshEdge2MidNodeLabel =
            std::make_unique<CHshTblFix>(std::max<uint64_t>(3 * nTriangles, 1), 2, sizeof(EdgeLabelItem));
    // Four corners, plus one mid-node for each of the six edges in the quadratic case.
    m_nNodesPerTet = quadraticOutput ? 10 : 4;
}

qorShellToVolume::~qorShellToVolume() = default;

int qorShellToVolume::validateShellLabels(bool quadraticInput, int nodeCount, int triangleCount,
                                          const int* triangles, const double* coordinates)
{
    // Returns 0 for a usable shell and 1 otherwise. The linear form uses labels directly as array
    // indices, so they have to lie in 0 to nodeCount - 1: with 8 nodes, label 8 is refused.
    if (nodeCount < 1 || triangleCount < 1 || triangles == nullptr || coordinates == nullptr)
        return 1;
    const size_t nLabels = static_cast<size_t>(triangleCount) * (quadraticInput ? 6u : 3u);
    for (size_t k = 0; k < nLabels; ++k)
        if (triangles[k] < 0 || triangles[k] >= nodeCount)
            return 1;
    return 0;
}

int qorShellToVolume::queryVirtualVolumeCounter() { return g_nVirtualVolumes; }

int64_t* qorShellToVolume::findEdgeLabel(int a, int b) const
{
    // Ordering the ends makes (9, 4) and (4, 9) the same edge. A null result means the edge is not
    // in the table, which differs from a stored label of -1. The table must still exist, so no
    // lookup may follow computeNewMidNodeCoordinates.
    const uint64_t key[2] = {static_cast<uint64_t>(std::min(a, b)), static_cast<uint64_t>(std::max(a, b))};
    auto* pItem = static_cast<EdgeLabelItem*>(m_pHshEdge2MidNodeLabel->findItem(key));
    return pItem != nullptr ? &pItem->label : nullptr;
}

int qorShellToVolume::insertEdgeLabel(int a, int b, int64_t label)
{
    // The ends are ordered as in findEdgeLabel. Callers read 0 as a new edge, 1 as one already
    // present and a negative value as failure.
    EdgeLabelItem zItem{{static_cast<uint64_t>(std::min(a, b)), static_cast<uint64_t>(std::max(a, b))}, label};
    return m_pHshEdge2MidNodeLabel->insertItem(&zItem);
}

int qorShellToVolume::outputVertexLabel(int vertex) const
{
    // Skin vertices return to their input label; later vertices are shifted behind all input
    // nodes. With 10 input nodes of which 4 are corners, vertex 4 becomes 4 + (10 - 4) = 10, the
    // first label after the input.
    if (vertex < m_nLinPoin)
        return m_bQuadraticInput ? m_aiLinearToInput[static_cast<size_t>(vertex)] : vertex;
    return vertex + (inputNodeCount() - m_nLinPoin);
}

// ---------------------------------------------------------------------------
// Linear form of a quadratic shell

int qorShellToVolume::collectBoundaryMidNodes()
{
    // Enters the edges of the triangles with their mid-nodes. In a closed shell two triangles
    // share an edge, so the second insertion answers 1 and is not counted: 4 triangles make 12
    // insertions and 6 edges.
    int nBdryEdges = 0;
    for (int t = 0; t < m_nTriangles; ++t) {
        const int* pTriangle = &m_aiQuadTriangles[6 * static_cast<size_t>(t)];
        for (const auto& aEdge : kTriangleEdges) {
            const int iMid = pTriangle[aEdge[2]];
            // Flagged before the insertion and whatever its answer, so two different mid-nodes on
            // one edge are both flagged. lineariseInput notices this when it compares the counts.
            m_abMidNodeFlags[static_cast<size_t>(iMid)] = 1;
            const int iResult = insertEdgeLabel(pTriangle[aEdge[0]], pTriangle[aEdge[1]], iMid);
            if (iResult == 0)
                ++nBdryEdges;
            else if (iResult != 1)
                return iResult;
        }
    }
    // The edges counted here must be all the table holds; entries from before this call would make
    // the totals differ.
    return nBdryEdges == static_cast<int>(m_pHshEdge2MidNodeLabel->QryTotal()) ? 0 : 1;
}

int qorShellToVolume::lineariseInput()
{
    if (!m_bQuadraticInput)
        return 0;
    try {
        // Linear coordinates already present mean the reduction has been done, and the edge table
        // is not filled twice.
        if (!m_adLinearCoordinates.empty())
            throw -2;
        const int iCollected = collectBoundaryMidNodes();
        if (iCollected != 0)
            return iCollected;
        m_nBdryMidNodes = static_cast<int>(m_pHshEdge2MidNodeLabel->QryTotal());
        // One mid-node per edge is assumed here and verified next: 10 nodes with 6 edges leave 4
        // corners.
        m_nLinPoin = m_nTotalNodes - m_nBdryMidNodes;
        // A mid-node that is also a corner, or one edge with two mid-nodes,
        // leaves the counts apart: such a shell has no linear form.
        int nUnflagged = 0;
        for (uint8_t byFlag : m_abMidNodeFlags)
            nUnflagged += byFlag == 0 ? 1 : 0;
        if (nUnflagged != m_nLinPoin || m_nLinPoin < 1)
            return 1;
        // Equal counts alone do not prove that corners and mid-nodes are separate sets, so the
        // corners are also tested one by one.
        for (int t = 0; t < m_nTriangles; ++t)
            for (int c = 0; c < 3; ++c)
                if (m_abMidNodeFlags[static_cast<size_t>(m_aiQuadTriangles[6 * static_cast<size_t>(t) + c])] != 0)
                    return 1;
        m_adLinearCoordinates.resize(3 * static_cast<size_t>(m_nLinPoin));
        int iLinIndex = 0;
        // Corners are packed in ascending input order, and both maps are filled together. If nodes
        // 0 and 2 are corners and 1 is a mid-node, input node 2 becomes linear node 1 and
        // m_aiLinearToInput[1] is 2.
        for (int i = 0; i < m_nTotalNodes; ++i) {
            if (m_abMidNodeFlags[static_cast<size_t>(i)] != 0)
                continue;
            std::copy_n(&m_adInputCoordinates[3 * static_cast<size_t>(i)], 3,
                        &m_adLinearCoordinates[3 * static_cast<size_t>(iLinIndex)]);
            m_aiLinearToInput[static_cast<size_t>(iLinIndex)] = i;
            IndexItem zItem{static_cast<uint64_t>(i), iLinIndex};
            if (m_pInputToLinear->insertItem(&zItem) < 0)
                throw static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
            ++iLinIndex;
        }
        for (int t = 0; t < m_nTriangles; ++t)
            for (int c = 0; c < 3; ++c) {
                const uint64_t key = static_cast<uint64_t>(m_aiQuadTriangles[6 * static_cast<size_t>(t) + c]);
                const auto* pItem = static_cast<const IndexItem*>(m_pInputToLinear->findItem(&key));
                // A corner without a linear index cannot be given to the mesher, so the shell is
                // rejected.
                if (pItem == nullptr)
                    return 1;
                m_aiLinearTriangles[3 * static_cast<size_t>(t) + c] = static_cast<int>(pItem->value);
            }
        return 0;
    } catch (int iCode) {
        return iCode;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        return 1;
    }
}

// ---------------------------------------------------------------------------
// Mid-nodes of the tetrahedra

int qorShellToVolume::assignTetMidNodeLabels()
{
    // Starts after mid-nodes already counted in m_nNewParaPts, such as those a derived class made
    // for pyramids, so the two sets of labels do not collide.
    int iNextLabel = inputNodeCount() + m_nNewParaPts + m_nNewLinPts;
    int nNewMidNode = 0;
    int iResult = 0;
    try {
        // The loop writes slots 4 to 9 with a stride of 10, so connectivity stored with 4 nodes
        // per tetrahedron is refused.
        if (m_aiTetConnectivity.size() < static_cast<size_t>(m_nTets) * 10)
            throw 1;
        for (int t = 0; t < m_nTets; ++t) {
            int* pTet = &m_aiTetConnectivity[10 * static_cast<size_t>(t)];
            for (int e = 0; e < 6; ++e) {
                const int a = pTet[kTetEdges[e][0]];
                const int b = pTet[kTetEdges[e][1]];
                int64_t iLabel = 0;
                // Found edges come from the quadratic input, from other elements or from an
                // earlier tetrahedron. The stored label is taken as it is, including -1.
                if (const int64_t* pFound = findEdgeLabel(a, b)) {
                    iLabel = *pFound;
                } else {
                    iLabel = iNextLabel;
                    if (insertEdgeLabel(a, b, iLabel) < 0)
                        throw static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
                    // Advanced after the insertion succeeded, so the counters match the labels in
                    // the table.
                    ++iNextLabel;
                    ++nNewMidNode;
                }
                pTet[4 + e] = static_cast<int>(iLabel);
            }
        }
    } catch (const TYX::CaeQor::Error&) {
        // Counts the labels already in the table before the exception goes on.
        m_nNewParaPts += nNewMidNode;
        throw;
    } catch (...) {
        iResult = 1;
    }
    m_nNewParaPts += nNewMidNode;
    return iResult;
}

int qorShellToVolume::computeNewMidNodeCoordinates()
{
    // With no new mid-node there is nothing to compute, and the edge table is kept in this case.
    if (m_nNewParaPts < 1)
        return 0;
    try {
        if (!m_adNewMidCoordinates.empty())
            throw -2;
        m_adNewMidCoordinates.assign(3 * static_cast<size_t>(m_nNewParaPts), 0.0);
        const int nInput = inputNodeCount();
        // Finds the coordinates of an end label by range: input nodes first, then new linear
        // points. Mid-nodes cannot be the end of an edge, so higher labels are an error, as are
        // negative ones.
        auto point = [&](int64_t label) -> const double* {
            if (label < 0)
                throw 1;
            if (label < nInput)
                return m_bQuadraticInput ? &m_adInputCoordinates[3 * static_cast<size_t>(label)]
                                         : &m_adLinearCoordinates[3 * static_cast<size_t>(label)];
            if (label < nInput + m_nNewLinPts)
                return &m_adNewLinearCoordinates[3 * static_cast<size_t>(label - nInput)];
            throw 1;
        };
        m_pHshEdge2MidNodeLabel->initIteration();
        while (const auto* pItem = static_cast<const EdgeLabelItem*>(m_pHshEdge2MidNodeLabel->nextItem())) {
            // Edges entered without a mid-node need no coordinates.
            if (pItem->label < 0)
                continue;
            if (pItem->label < nInput + m_nNewLinPts)
                continue;  // an input mid-node
            // With 50 input nodes and 20 new linear points, label 73 is entry 3. Positions come
            // from the label, so the order in which the table is walked does not matter.
            const int64_t iMidLoc = pItem->label - nInput - m_nNewLinPts;
            if (iMidLoc >= m_nNewParaPts)
                throw 1;
            const double* pA = point(static_cast<int64_t>(pItem->key[0]));
            const double* pB = point(static_cast<int64_t>(pItem->key[1]));
            // The new node lies halfway between the edge's ends, on the straight line and not on a
            // curved skin.
            for (int d = 0; d < 3; ++d)
                m_adNewMidCoordinates[3 * static_cast<size_t>(iMidLoc) + d] = 0.5 * (pA[d] + pB[d]);
        }
        // The table has served its purpose once the coordinates exist; later code must not look up
        // or insert edges.
        m_pHshEdge2MidNodeLabel.reset();
        return 0;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        return 1;
    }
}

int qorShellToVolume::generateMidNodes()
{
    // Labels come first because the coordinates are computed from the edges and the count they
    // leave behind.
    if (!m_bQuadraticOutput)
        return 0;
    const int iLabels = assignTetMidNodeLabels();
    if (iLabels != 0)
        return iLabels;
    return computeNewMidNodeCoordinates();
}

// ---------------------------------------------------------------------------
// Queries

int qorShellToVolume::copyTetElements(int* out) const
{
    // Returns the number of tetrahedra, with null asking for the count alone. The buffer needs
    // m_nNodesPerTet integers for each: 5 quadratic tetrahedra fill 50.
    if (out != nullptr && m_nTets > 0)
        std::copy_n(m_aiTetConnectivity.begin(),
                    std::min(m_aiTetConnectivity.size(), static_cast<size_t>(m_nTets) * m_nNodesPerTet), out);
    return m_nTets;
}

int qorShellToVolume::copyTetComponents(int* out) const
{
    // Returns the number of components, not of tags. Below two components nothing is written to
    // out, so the caller has to treat the whole mesh as one part.
    if (m_nComponents < 2)
        return m_nComponents;
    if (out != nullptr)
        std::copy_n(m_aiTetComponents.begin(), std::min(m_aiTetComponents.size(), static_cast<size_t>(m_nTets)), out);
    return m_nComponents;
}

// Returns new linear points followed by new mid-nodes, labelled consecutively after the input.
// Either pointer may be null, and both null asks for the count. A result of -1 means that counts
// and stored coordinates disagree; nothing has been written then.
int qorShellToVolume::copyInteriorNodes(int* ids, double* coordinates) const
{
    // Never past the stored coordinates, whatever the counts say.
    const int nLinear = std::max(0, std::min(m_nNewLinPts, static_cast<int>(m_adNewLinearCoordinates.size() / 3)));
    const int nMid = std::max(0, std::min(m_nNewParaPts, static_cast<int>(m_adNewMidCoordinates.size() / 3)));
    if (nLinear != m_nNewLinPts || nMid != m_nNewParaPts)
        return -1;
    const int nCount = nLinear + nMid;
    const int iBase = inputNodeCount();
    for (int i = 0; i < nCount; ++i) {
        if (ids != nullptr)
            ids[i] = iBase + i;
        if (coordinates == nullptr)
            continue;
        // With 20 linear points, i = 23 reads entry 3 of the mid-node array, the same split by
        // which the labels were assigned.
        const double* pSource = i < nLinear ? &m_adNewLinearCoordinates[3 * static_cast<size_t>(i)]
                                            : &m_adNewMidCoordinates[3 * static_cast<size_t>(i - nLinear)];
        std::copy_n(pSource, 3, coordinates + 3 * static_cast<size_t>(i));
    }
    return nCount;
}

int qorShellToVolume::queryNumFailedNodes() const
{
    return m_pzFailureReport ? static_cast<int>(m_pzFailureReport->queryIds().size()) : 0;
}

int qorShellToVolume::copyFailedNodes(int* out)
{
    if (!m_pzFailureReport)
        return 0;
    // The run's vertex indices as the host's labels (a 6-node shell's
    // corners keep their input labels, hard points follow every input node).
    std::vector<int> aiLabels;
    aiLabels.reserve(m_pzFailureReport->queryIds().size());
    for (const auto& zEntry : m_pzFailureReport->queryIds()) {
        const int64_t iId = zEntry.first;
        // An id outside the range of a vertex index is passed on by plain conversion instead of
        // being mapped.
        aiLabels.push_back(iId >= 0 && iId < INT32_MAX ? outputVertexLabel(static_cast<int>(iId))
                                                       : static_cast<int>(iId));
    }
    // Sorted after mapping, because mapping may change the order: corners keep low and scattered
    // input labels.
    std::sort(aiLabels.begin(), aiLabels.end());
    if (out != nullptr)
        std::copy(aiLabels.begin(), aiLabels.end(), out);
    return static_cast<int>(aiLabels.size());
}

int qorShellToVolume::queryNumFailedElements()
{
    // Computed once and kept. The first call has to come after the run, since a call without a
    // report fixes the answer at 0.
    if (!m_bFailedElementsKnown) {
        m_bFailedElementsKnown = true;
        if (m_pzFailureReport && m_nLinPoin > 0) {
            std::vector<uint8_t> abFailed(static_cast<size_t>(m_nLinPoin), 0);
            bool bAny = false;
            // Ids from m_nLinPoin on are interior points, which belong to no skin triangle and
            // would lie outside the flag array.
            for (const auto& zEntry : m_pzFailureReport->queryIds())
                if (zEntry.first >= 0 && zEntry.first < m_nLinPoin) {
                    abFailed[static_cast<size_t>(zEntry.first)] = 1;
                    bAny = true;
                }
            for (int t = 0; bAny && t < m_nTriangles; ++t) {
                const int* pTriangle = &m_aiLinearTriangles[3 * static_cast<size_t>(t)];
                // One failed corner is enough to list the triangle. The stored value is its index
                // in the input order, starting at 0.
                if (abFailed[static_cast<size_t>(pTriangle[0])] || abFailed[static_cast<size_t>(pTriangle[1])] ||
                    abFailed[static_cast<size_t>(pTriangle[2])])
                    m_aiFailedElements.push_back(t);
            }
        }
    }
    return static_cast<int>(m_aiFailedElements.size());
}

int qorShellToVolume::copyFailedElements(int* out)
{
    // Fills the list if needed before it is copied, so the order in which the caller asks for
    // count and contents is free.
    const int n = queryNumFailedElements();
    if (out != nullptr)
        std::copy(m_aiFailedElements.begin(), m_aiFailedElements.end(), out);
    return n;
}
