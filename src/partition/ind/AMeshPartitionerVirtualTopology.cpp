// Virtual vertices (feature nodes where a virtual edge must end) and virtual
// edges (maximal chains of feature edges between them, or closed loops).
#include "AMeshPartitioner.h"

#include <algorithm>
#include <cstdio>
#include <deque>

#include "mutAngles.h"
#include "qorDebugWrappers.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

// Messages are cut to the 512-byte buffer by snprintf, so the long texts below are bounded even
// with large numbers.
template <class... Args>
void topologyLogf(const char* format, Args... args)
{
    char sLine[512];
    std::snprintf(sLine, sizeof(sLine), format, args...);
    qorLogWrite(1, sLine);
}

// This flag and the next are only read here: they keep border and non-manifold nodes out of the
// concave corner message.
constexpr int kNodeOnFreeEdge = 0x2;
constexpr int kNodeOnNonManifoldEdge = 0x4;
constexpr int kNodeVirtualVertex = 0x100;
// Marks a node that became a virtual vertex through the angle between its two edges; the other
// cases set kNodeVirtualVertex.
constexpr int kNodeCornerVirtualVertex = 0x200;
constexpr int kEdgeBeam = 0x400;

}  // namespace

// The vertices have to come first, because the walks along the feature edges stop at
// m_setVirtualVertices. An abort request is noticed only after both steps and leaves as an
// exception.
void AMeshPartitioner::buildVirtualVerticesAndEdges()
{
    findVirtualVertices();
    buildVirtualEdges();
    if (qorDebugIsAbortRequested())
        throw TYX::CaeQor::Error(QOR_GENERAL_PROCESS_ABORTED);
}

// Decides by the number of feature edges at a node. More than two always make a virtual vertex;
// two do so for a sharp turn or a change of beam; a single one makes a terminal node, which is
// only logged, since stopsWalk ends a walk there anyway.
void AMeshPartitioner::findVirtualVertices()
{
    m_nVirtualVertices = 0;
    m_aiVirtualVertices.assign(static_cast<size_t>(std::max(m_nFeatureNodes, 0)), 0);
    m_setVirtualVertices.clear();
    std::vector<int> aiTerminalNodes;
    // An edge outside the flag array counts as having no flags.
    auto edgeFlags = [&](int edge) {
        return edge >= 0 && static_cast<size_t>(edge) < m_aiEdgeFlags.size() ? m_aiEdgeFlags[static_cast<size_t>(edge)]
                                                                              : 0;
    };
    auto otherNode = [&](int edge, int node) {
        const std::vector<int>& aiNodes = m_aaiEdgeNodes[static_cast<size_t>(edge)];
        return aiNodes[0] == node ? aiNodes[1] : aiNodes[0];
    };
    const int nPositions = std::min(m_nFeatureNodes, static_cast<int>(m_aaiFeatureNodeEdges.size()));
    for (int j = 0; j < nPositions; ++j) {
        const std::vector<int>& aiEdges = m_aaiFeatureNodeEdges[static_cast<size_t>(j)];
        const int b = static_cast<int>(aiEdges.size());
        const int v = m_aiFeatureNodes[static_cast<size_t>(j)];
        bool bVirtual = false;
        if (b > 2) {
            bVirtual = true;
            setNodeFlags(v, kNodeVirtualVertex);
        } else if (b == 1) {
            aiTerminalNodes.push_back(v);
        } else if (b == 2) {
            const int e1 = m_aiFeatureEdges[static_cast<size_t>(aiEdges[0])];
            const int e2 = m_aiFeatureEdges[static_cast<size_t>(aiEdges[1])];
            const double* pv = m_adNodeCoords + 3 * static_cast<size_t>(v);
            const double* p1 = m_adNodeCoords + 3 * static_cast<size_t>(otherNode(e1, v));
            const double* p2 = m_adNodeCoords + 3 * static_cast<size_t>(otherNode(e2, v));
            // One vector leads into the node and the other out of it, so a straight run has angle
            // zero. From (0,0,0) over (1,0,0) to (2,0,0) both are (1,0,0); going on to (1,1,0)
            // instead makes the second (0,1,0), a right angle.
            const double adIn[3] = {pv[0] - p1[0], pv[1] - p1[1], pv[2] - p1[2]};
            const double adOut[3] = {p2[0] - pv[0], p2[1] - pv[1], p2[2] - pv[2]};
            if (mutAngleBetweenVectors(3, adIn, adOut) > m_dFeatureNodeTA) {
                bVirtual = true;
                setNodeFlags(v, kNodeCornerVirtualVertex);
            } else {
                const bool bBeam1 = (edgeFlags(e1) & kEdgeBeam) != 0;
                const bool bBeam2 = (edgeFlags(e2) & kEdgeBeam) != 0;
                bool bBeamChange = bBeam1 != bBeam2;
                // Two beam edges still differ when their values do; an edge without an entry
                // counts as 0. A beam that meets a non-beam edge is a change in any case.
                if (bBeam1 && bBeam2) {
                    const auto it1 = m_mapBeamEdgeValue.find(e1);
                    const auto it2 = m_mapBeamEdgeValue.find(e2);
                    const int iValue1 = it1 == m_mapBeamEdgeValue.end() ? 0 : it1->second;
                    const int iValue2 = it2 == m_mapBeamEdgeValue.end() ? 0 : it2->second;
                    bBeamChange = iValue1 != iValue2;
                }
                if (bBeamChange) {
                    bVirtual = true;
                    setNodeFlags(v, kNodeVirtualVertex);
                }
            }
        }
        // Stores the position in m_aiFeatureNodes, not the mesh node; the walks and the virtual
        // edges use the same numbering.
        if (bVirtual)
            m_aiVirtualVertices[static_cast<size_t>(m_nVirtualVertices++)] = j;
        else if ((b == 1 || b == 2) && static_cast<size_t>(v) < m_adAngleDefect.size() &&
                 m_adAngleDefect[static_cast<size_t>(v)] < -1.0 &&
                 (queryNodeFlags(v) & (kNodeOnFreeEdge | kNodeOnNonManifoldEdge)) == 0)
            topologyLogf("\n\t >>>>> REMAINING - AD = %g @ interior node label %d  candidate concave corner has only %d "
                         "adjacent Feature edges \n",
                         m_adAngleDefect[static_cast<size_t>(v)], reportNodeLabel(v), b);
    }
    // The array was sized for the case that all feature nodes qualify, so the unused zeros must go
    // before the set is filled, or position 0 would wrongly become a virtual vertex.
    m_aiVirtualVertices.resize(static_cast<size_t>(m_nVirtualVertices));
    m_setVirtualVertices.insert(m_aiVirtualVertices.begin(), m_aiVirtualVertices.end());

    topologyLogf("\t total # Virtual Vertices found = %d \n", m_nVirtualVertices);
    if (!aiTerminalNodes.empty()) {
        topologyLogf("\n \t \t \t  >>>>>>>> total # terminal nodes found = %d <<<<<<<< \n\n",
                     static_cast<int>(aiTerminalNodes.size()));
        qorLogWrite(1, "\n \t \t \t  >>>>>>>>  terminal nodes labels = <<<<<<<< \n\n");
        for (size_t i = 0; i < aiTerminalNodes.size(); ++i) {
            if (i % 10 == 0)
                qorLogWrite(1, "\n \t \t ");
            topologyLogf("%d ", reportNodeLabel(aiTerminalNodes[i]));
        }
        qorLogWrite(1, "\n");
    }
}

// Each unvisited feature edge s starts a chain that grows backward from its first node A and then,
// unless that closed the loop, forward from its second node B. Edges are marked as they are taken,
// so each feature edge ends up in exactly one virtual edge.
void AMeshPartitioner::buildVirtualEdges()
{
    m_nVirtualEdges = 0;
    const int nFeatureEdges = std::max(m_nFeatureEdges, 0);
    std::vector<char> abVisited(static_cast<size_t>(nFeatureEdges), 0);
    m_aaiVirtualEdgeNodes.clear();
    m_aaiVirtualEdgeFeatureEdges.clear();
    m_aaiVirtualEdgeNodes.reserve(static_cast<size_t>(nFeatureEdges));
    m_aaiVirtualEdgeFeatureEdges.reserve(static_cast<size_t>(nFeatureEdges));

    // Gives -1 for a node that is no feature node; stopsWalk treats that as an end, so the lambdas
    // that index by position never receive it.
    auto positionOf = [&](int node) {
        const auto it = m_mapNodeToFeatureNode.find(node);
        return it == m_mapNodeToFeatureNode.end() ? -1 : it->second;
    };
    auto edgeOf = [&](int featureEdge) { return m_aiFeatureEdges[static_cast<size_t>(featureEdge)]; };
    auto triangleCount = [&](int edge) { return static_cast<int>(m_aaiEdgeTris[static_cast<size_t>(edge)].size()); };
    // A node ends a walk when it is a virtual vertex, has other than two
    // feature edges, or joins two feature edges of different triangle
    // counts (reported each time a walk meets it).
    auto stopsWalk = [&](int position) {
        if (position < 0 || static_cast<size_t>(position) >= m_aaiFeatureNodeEdges.size())
            return true;
        // Must hold the result of findVirtualVertices, otherwise chains would run on through
        // corners.
        if (m_setVirtualVertices.count(position))
            return true;
        const std::vector<int>& aiEdges = m_aaiFeatureNodeEdges[static_cast<size_t>(position)];
        if (aiEdges.size() != 2)
            return true;
        // These nodes end a chain without being added to m_setVirtualVertices, so
        // m_nVirtualVertices doesn't count them.
        const int n1 = triangleCount(edgeOf(aiEdges[0])), n2 = triangleCount(edgeOf(aiEdges[1]));
        if (n1 != n2) {
            topologyLogf("\n \t Feature node Label %d is a SPECIAL Virtual Vertex - adjacent feature edges have resp. "
                         "%d and %d adjacent elements \n",
                         reportNodeLabel(m_aiFeatureNodes[static_cast<size_t>(position)]), n1, n2);
            return true;
        }
        return false;
    };
    // The feature edge of a walk node other than the one it arrived by.
    auto nextFeatureEdge = [&](int position, int arrivedBy) {
        // Relies on stopsWalk having returned false, which guarantees exactly two edges here.
        const std::vector<int>& aiEdges = m_aaiFeatureNodeEdges[static_cast<size_t>(position)];
        return aiEdges[0] == arrivedBy ? aiEdges[1] : aiEdges[0];
    };
    auto farPosition = [&](int featureEdge, int position) {
        const std::vector<int>& aiNodes = m_aaiEdgeNodes[static_cast<size_t>(edgeOf(featureEdge))];
        const int node = m_aiFeatureNodes[static_cast<size_t>(position)];
        return positionOf(aiNodes[0] == node ? aiNodes[1] : aiNodes[0]);
    };

    int nClosed = 0;
    // Deques, because the backward walk adds at the front and the forward walk at the back.
    std::deque<int> dqEdges;
    std::deque<int> dqNodes;
    for (int s = 0; s < nFeatureEdges; ++s) {
        if (abVisited[static_cast<size_t>(s)])
            continue;
        const std::vector<int>& aiStartNodes = m_aaiEdgeNodes[static_cast<size_t>(edgeOf(s))];
        const int iA = positionOf(aiStartNodes[0]);
        const int iB = positionOf(aiStartNodes[1]);
        dqEdges.assign(1, s);
        // Only A is entered for now; B follows after the backward walk, because a loop closed
        // there has already collected it.
        dqNodes.assign(1, iA);
        abVisited[static_cast<size_t>(s)] = 1;

        // Backward walk from A.
        bool bClosedBackward = false;
        int iCurrent = iA;
        int iArrivedBy = s;
        while (!stopsWalk(iCurrent)) {
            const int iNext = nextFeatureEdge(iCurrent, iArrivedBy);
            const int iFar = farPosition(iNext, iCurrent);
            // Tested before abVisited, since s is already marked and a closed loop would otherwise
            // look like an ordinary stop. For edges AB, BC, CA with s = AB the nodes grow from A
            // to C A, B C A and finally A B C A, while the edges end as BC, CA, AB. Entry i of the
            // edge list is therefore not the step from node i to node i + 1.
            if (iNext == s) {
                // Round the loop back to A over s: A, B, ..., A with the
                // walk's edges in reverse, then s.
                bClosedBackward = true;
                dqNodes.push_front(iFar);
                break;
            }
            if (abVisited[static_cast<size_t>(iNext)])
                break;
            abVisited[static_cast<size_t>(iNext)] = 1;
            dqEdges.push_front(iNext);
            dqNodes.push_front(iFar);
            iCurrent = iFar;
            iArrivedBy = iNext;
        }
        bool bClosed = bClosedBackward;
        if (!bClosedBackward) {
            // Forward walk from B.
            dqNodes.push_back(iB);
            iCurrent = iB;
            iArrivedBy = s;
            while (!stopsWalk(iCurrent)) {
                const int iNext = nextFeatureEdge(iCurrent, iArrivedBy);
                if (abVisited[static_cast<size_t>(iNext)])
                    break;
                abVisited[static_cast<size_t>(iNext)] = 1;
                const int iFar = farPosition(iNext, iCurrent);
                dqEdges.push_back(iNext);
                dqNodes.push_back(iFar);
                // Reaching A again here means that the backward walk couldn't pass A, so the loop
                // closes at a node where chains have to end.
                if (iFar == iA)
                    bClosed = true;
                iCurrent = iFar;
                iArrivedBy = iNext;
            }
        }
        m_aaiVirtualEdgeNodes.emplace_back(dqNodes.begin(), dqNodes.end());
        m_aaiVirtualEdgeFeatureEdges.emplace_back(dqEdges.begin(), dqEdges.end());
        // Only a loop without any stopping node may have its start moved; one that closed in the
        // forward walk must keep its end node.
        if (bClosedBackward)
            reshuffleClosedVirtualEdgeWithSoftVertexStartNode(m_nVirtualEdges);
        if (bClosed)
            ++nClosed;
        ++m_nVirtualEdges;
    }

    // Reverse lookup from feature edge to virtual edge; the -1 entries are all replaced, as each
    // feature edge lies in one chain.
    m_aiFeatureEdgeVirtualEdge.assign(static_cast<size_t>(nFeatureEdges), -1);
    for (int e = 0; e < m_nVirtualEdges; ++e)
        for (const int fe : m_aaiVirtualEdgeFeatureEdges[static_cast<size_t>(e)])
            m_aiFeatureEdgeVirtualEdge[static_cast<size_t>(fe)] = e;
    topologyLogf("\t total # (open/closed) Virtual Edges found = %d \n", m_nVirtualEdges);
    if (nClosed > 0)
        topologyLogf("\t \t total # closed Virtual Edges found = %d \n", nClosed);
}

// Moves the start of a closed chain to its smallest node label, so that the start doesn't depend
// on which feature edge was met first. Without labels the chain stays as it is. Only the node list
// is rotated; the feature edge list keeps its order.
void AMeshPartitioner::reshuffleClosedVirtualEdgeWithSoftVertexStartNode(int virtualEdge)
{
    if (m_aiNodeLabels.empty() || virtualEdge < 0 || static_cast<size_t>(virtualEdge) >= m_aaiVirtualEdgeNodes.size())
        return;
    std::vector<int>& aiNodes = m_aaiVirtualEdgeNodes[static_cast<size_t>(virtualEdge)];
    if (aiNodes.size() < 2)
        return;
    auto labelOf = [&](int position) {
        return m_aiNodeLabels[static_cast<size_t>(m_aiFeatureNodes[static_cast<size_t>(position)])];
    };
    size_t n = 0;
    // The strict comparison keeps the first of equal labels, so the closing entry, which repeats
    // entry 0, can never be chosen over it.
    for (size_t i = 1; i < aiNodes.size(); ++i)
        if (labelOf(aiNodes[i]) < labelOf(aiNodes[n]))
            n = i;
    if (n == 0)
        return;
    topologyLogf("\t reshuffleClosedVirtualEdgeWithSoftVertexStartNode - virtual edge Index : %i - now starting at App. "
                 "Node Label %i.\n",
                 virtualEdge, labelOf(aiNodes[n]));
    // Entries n to the end, then entries 1 to n: the loop starts and ends
    // at entry n.
    std::vector<int> aiRotated(aiNodes.begin() + static_cast<std::ptrdiff_t>(n), aiNodes.end());
    // Entry 0 is left out because the closing entry already stands for it. Labels 30 10 20 30 have
    // n = 1: the first part is 10 20 30, this adds 10, and the loop 10 20 30 10 has its old
    // length.
    aiRotated.insert(aiRotated.end(), aiNodes.begin() + 1, aiNodes.begin() + static_cast<std::ptrdiff_t>(n) + 1);
    aiNodes.swap(aiRotated);
}
