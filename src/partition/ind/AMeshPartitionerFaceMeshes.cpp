// Per virtual face: its local triangle mesh with angle-weighted node
// normals, the facet-tolerance report, the genus check, and its node and
// host element lists.
#include "AMeshPartitioner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "CaeUtils_Segment.h"
#include "mutAngles.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

// Formats into a fixed 512-byte buffer, so snprintf cuts longer text short. The arguments must
// match the format, because they pass through a template pack.
template <class... Args>
void faceMeshLogf(const char* format, Args... args)
{
    char sLine[512];
    std::snprintf(sLine, sizeof(sLine), format, args...);
    qorLogWrite(1, sLine);
}

// Feature edges of any kind and inactive edges.
constexpr int kFaceMeshFeatureOrInactive = 0x10E;

// The sorted distinct nodes of a list of triangles.
void sortedTriangleNodes(const int* piTriNodes, const std::vector<int>& aiTris, std::vector<int>& aiNodes)
{
    aiNodes.clear();
    aiNodes.reserve(3 * aiTris.size());
    for (const int t : aiTris)
        aiNodes.insert(aiNodes.end(), piTriNodes + 3 * static_cast<size_t>(t), piTriNodes + 3 * static_cast<size_t>(t) + 3);
    // Sorting makes equal nodes adjacent for unique, and computeVirtualFaceMesh needs the
    // ascending order for its binary search. Triangles (4,7,2) and (7,4,9) give 2,4,7,9.
    std::sort(aiNodes.begin(), aiNodes.end());
    aiNodes.erase(std::unique(aiNodes.begin(), aiNodes.end()), aiNodes.end());
}

}  // namespace

// Both result lists are sized here before the loop, because computeVirtualFaceMesh skips a face
// that has no slot in m_aaiVirtualFaceLocalTris.
void AMeshPartitioner::computeVirtualFaceMeshes()
{
    const size_t nFaces = static_cast<size_t>(std::max(m_nVirtualFaces, 0));
    m_aaiVirtualFaceLocalTris.assign(nFaces, {});
    m_aadVirtualFaceNodeNormals.assign(nFaces, {});
    for (int f = 0; f < m_nVirtualFaces; ++f)
        computeVirtualFaceMesh(f);
}

// A node's local index is its position in the face's sorted node list. Each triangle adds its
// normal, scaled by the corner angle, to its three nodes, and the sums are normalised at the end.
// A face index out of range is ignored.
void AMeshPartitioner::computeVirtualFaceMesh(int face)
{
    if (face < 0 || static_cast<size_t>(face) >= m_aaiVirtualFaceTris.size() ||
        static_cast<size_t>(face) >= m_aaiVirtualFaceLocalTris.size())
        return;
    try {
        const std::vector<int>& aiTris = m_aaiVirtualFaceTris[static_cast<size_t>(face)];
        std::vector<int> aiNodes;
        sortedTriangleNodes(m_aiTriNodes, aiTris, aiNodes);
        std::vector<int> aiLocalTris(3 * aiTris.size());
        std::vector<double> adNormals(3 * aiNodes.size(), 0.0);
        double adAngles[3];
        for (size_t i = 0; i < aiTris.size(); ++i) {
            const int* piTri = m_aiTriNodes + 3 * static_cast<size_t>(aiTris[i]);
            const double* pdNormal = m_adTriNormals + 3 * static_cast<size_t>(aiTris[i]);
            mutTriangleMinAngle(3, m_adNodeCoords + 3 * static_cast<size_t>(piTri[0]),
                                m_adNodeCoords + 3 * static_cast<size_t>(piTri[1]),
                                m_adNodeCoords + 3 * static_cast<size_t>(piTri[2]), adAngles);
            for (size_t k = 0; k < 3; ++k) {
                // The search always hits, since aiNodes was built from these same triangles. With
                // nodes 2,4,7,9, a corner at node 7 gets local index 2.
                const size_t local =
                    static_cast<size_t>(std::lower_bound(aiNodes.begin(), aiNodes.end(), piTri[k]) - aiNodes.begin());
                aiLocalTris[3 * i + k] = static_cast<int>(local);
                // Weighting by angle keeps the result independent of how a flat region is cut: two
                // coplanar 45 degree corners at a node add as much as one 90 degree corner.
                for (size_t c = 0; c < 3; ++c)
                    adNormals[3 * local + c] += pdNormal[c] * adAngles[k];
            }
        }
        for (size_t j = 0; j < aiNodes.size(); ++j)
            normaliseVector(&adNormals[3 * j]);
        // The results are swapped in only after all allocations are done, so running out of memory
        // leaves the face's previous mesh and normals untouched.
        m_aaiVirtualFaceLocalTris[static_cast<size_t>(face)].swap(aiLocalTris);
        m_aadVirtualFaceNodeNormals[static_cast<size_t>(face)].swap(adNormals);
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
}

// Measures how far the facets stray from the surface at moderately bent edges, keeping the largest
// height per face and the mean over all measured edges. The values go only to the log; no member
// is changed.
void AMeshPartitioner::computeVirtualFaceFacetTolerances()
{
    if (m_aiTriVirtualFace.empty())
        return;
    std::vector<double> adTolerance(static_cast<size_t>(std::max(m_nVirtualFaces, 0)), 0.0);
    int nCount = 0;
    double dSum = 0.0;
    for (int e = 0; e < m_nEdges; ++e) {
        const size_t ue = static_cast<size_t>(e);
        // The negated comparison also skips an edge whose cosine is NaN. An edge passes only when
        // its cosine lies below the bound, so nearly flat edges stay out of the average.
        if (ue >= m_adEdgeCosDA.size() || !(m_adEdgeCosDA[ue] < m_dCosLowerBoundDA))
            continue;
        if (ue < m_aiEdgeFlags.size() && (m_aiEdgeFlags[ue] & kFaceMeshFeatureOrInactive) != 0)
            continue;
        const std::vector<int>& aiTris = m_aaiEdgeTris[ue];
        // The height needs one opposite node on each side, which only an edge with exactly two
        // triangles has.
        if (aiTris.size() != 2)
            continue;
        const int p = m_aaiEdgeNodes[ue][0], q = m_aaiEdgeNodes[ue][1];
        // Finds the triangle's node that is not on the edge. A degenerate triangle with no such
        // node falls back to its first node.
        auto apex = [&](int t) {
            const int* piTri = m_aiTriNodes + 3 * static_cast<size_t>(t);
            for (int k = 0; k < 3; ++k)
                if (piTri[k] != p && piTri[k] != q)
                    return piTri[k];
            return piTri[0];
        };
        const TYX::CaeUtils::typeSegment3 zEdge(m_adNodeCoords + 3 * static_cast<size_t>(p),
                                                 m_adNodeCoords + 3 * static_cast<size_t>(q));
        const TYX::CaeUtils::typeSegment3 zAcross(m_adNodeCoords + 3 * static_cast<size_t>(apex(aiTris[0])),
                                                   m_adNodeCoords + 3 * static_cast<size_t>(apex(aiTris[1])));
        // The height is the distance between the edge and the line joining the two opposite nodes.
        // In a flat quad these diagonals cross and it is 0; if the opposite nodes both sit 0.1
        // above the edge's plane and their line passes over the edge, it is 0.1.
        const double dHeight = zEdge.LineDistance(zAcross);
        const size_t t0 = static_cast<size_t>(aiTris[0]);
        const int face = t0 < m_aiTriVirtualFace.size() ? m_aiTriVirtualFace[t0] : -1;
        if (face >= 0 && static_cast<size_t>(face) < adTolerance.size())
            adTolerance[static_cast<size_t>(face)] = std::max(adTolerance[static_cast<size_t>(face)], dHeight);
        // The mean also includes edges whose first triangle belongs to no face, though they raise
        // no face's tolerance.
        ++nCount;
        dSum += dHeight;
    }
    // Faces without a measured height are left out, and the log numbers faces from 1.
    for (size_t f = 0; f < adTolerance.size(); ++f)
        if (adTolerance[f] > 0.0)
            faceMeshLogf("\t Virtual Face ID %d - computed Facet Tolerance = %g \n", static_cast<int>(f) + 1,
                         adTolerance[f]);
    if (nCount != 0)
        faceMeshLogf("\n\t Average fitting (height) tolerance for the mesh = %g \n", dSum / nCount);
}

// Compares nodes - edges + triangles with 2 - loops, the value for a connected genus 0 surface
// with that many boundary loops. The loops in m_aaiVirtualFaceLoops must be built first, as a face
// without an entry counts as having none.
void AMeshPartitioner::checkVirtualFaceGenus()
{
    std::vector<int> aiNodes;
    std::vector<int> aiEdges;
    for (int f = 0; f < m_nVirtualFaces && static_cast<size_t>(f) < m_aaiVirtualFaceTris.size(); ++f) {
        const std::vector<int>& aiTris = m_aaiVirtualFaceTris[static_cast<size_t>(f)];
        sortedTriangleNodes(m_aiTriNodes, aiTris, aiNodes);
        aiEdges.clear();
        for (const int t : aiTris)
            if (static_cast<size_t>(t) < m_aaiTriEdges.size())
                aiEdges.insert(aiEdges.end(), m_aaiTriEdges[static_cast<size_t>(t)].begin(),
                               m_aaiTriEdges[static_cast<size_t>(t)].end());
        // An edge shared by two triangles is listed twice and must count once. Two triangles
        // joined along an edge list 6 edges, 5 of them distinct, giving 4 - 5 + 2 = 1, which
        // matches one loop.
        std::sort(aiEdges.begin(), aiEdges.end());
        aiEdges.erase(std::unique(aiEdges.begin(), aiEdges.end()), aiEdges.end());
        const int iEuler =
            static_cast<int>(aiNodes.size()) - static_cast<int>(aiEdges.size()) + static_cast<int>(aiTris.size());
        const int nLoops = static_cast<size_t>(f) < m_aaiVirtualFaceLoops.size()
                               ? static_cast<int>(m_aaiVirtualFaceLoops[static_cast<size_t>(f)].size())
                               : 0;
        if (2 - nLoops == iEuler)
            continue;
        m_aiNonZeroGenusFaces.push_back(f);
        // For an orientable surface this is twice the genus: a closed torus has Euler number 0 and
        // no loops, so 2 and genus 1. An odd value is truncated by the division, so a listed face
        // can show genus 0; the numerator is logged for that reason too.
        const int iNumerator = 2 - nLoops - iEuler;
        faceMeshLogf("\t Face ID %d has Euler Characteristic %d nLoops %d and non-zero genus = %d (iGenusNumerator = %d) "
                     "\n",
                     f, iEuler, nLoops, iNumerator / 2, iNumerator);
    }
}

// Interior nodes are those without an entry in m_mapNodeToFeatureNode, so buildFeatureNodes has to
// run first. Both lists come out in ascending node order.
void AMeshPartitioner::collectVirtualFaceNodes()
{
    const size_t nFaces = static_cast<size_t>(std::max(m_nVirtualFaces, 0));
    m_aaiVirtualFaceNodes.assign(nFaces, {});
    m_aaiVirtualFaceInteriorNodes.assign(nFaces, {});
    for (size_t f = 0; f < nFaces && f < m_aaiVirtualFaceTris.size(); ++f) {
        std::vector<int>& aiNodes = m_aaiVirtualFaceNodes[f];
        sortedTriangleNodes(m_aiTriNodes, m_aaiVirtualFaceTris[f], aiNodes);
        for (const int v : aiNodes)
            if (m_mapNodeToFeatureNode.find(v) == m_mapNodeToFeatureNode.end())
                m_aaiVirtualFaceInteriorNodes[f].push_back(v);
    }
}

// Lists the host labels of each face's triangles, sorted and without repeats, since several
// triangles can carry one label: two triangles labelled 12 yield a single 12.
void AMeshPartitioner::collectVirtualFaceElements()
{
    const size_t nFaces = static_cast<size_t>(std::max(m_nVirtualFaces, 0));
    m_aaiVirtualFaceElements.assign(nFaces, {});
    for (size_t f = 0; f < nFaces && f < m_aaiVirtualFaceTris.size(); ++f) {
        std::vector<int>& aiElements = m_aaiVirtualFaceElements[f];
        // Without host labels the triangle indices stand in, kept in the face's own order and not
        // sorted.
        if (m_aiTriLabels.empty()) {
            aiElements = m_aaiVirtualFaceTris[f];
            continue;
        }
        // A label list that is not empty must cover every triangle, as the index is not checked
        // here.
        for (const int t : m_aaiVirtualFaceTris[f])
            aiElements.push_back(m_aiTriLabels[static_cast<size_t>(t)]);
        std::sort(aiElements.begin(), aiElements.end());
        aiElements.erase(std::unique(aiElements.begin(), aiElements.end()), aiElements.end());
    }
}
