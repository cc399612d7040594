/*
 * Answers face queries from an orphan element patch, holding back the frozen mesh unless the patch
 * is in quality correction mode and the face was registered. loadFrozenFaces has to run first,
 * since it alone fills the face set that the frozen node and element queries test through
 * servesFrozenMesh. Element connectivity is copied into a table on the first successful request
 * and served from there afterwards, while node data is read from the patch each time. New nodes
 * depend on neither the mode nor the face set.
 */
#include "AKVDFaceSupportProvider.h"

#include <algorithm>
#include <cstring>

#include "CAppWorkSpace.h"
#include "IOrphanElementPatch.h"
#include "SM_alloc.h"
#include "qor_error.h"

namespace {

constexpr int kQualityCorrectionMode = 2;

}  // namespace

AKVDFaceSupportProvider::~AKVDFaceSupportProvider()
{
    m_zFrozenFaces.clear();
    SM_free(m_piFrozenElementNodes);
    m_piFrozenElementNodes = nullptr;
}

int AKVDFaceSupportProvider::queryPatchId() const { return m_pzPatch != nullptr ? m_pzPatch->queryId() : 0; }

// Gate for the four frozen mesh queries; because it tests the patch pointer first, they can
// dereference m_pzPatch once it has returned true.
bool AKVDFaceSupportProvider::servesFrozenMesh(int faceId) const
{
    return m_pzPatch != nullptr && m_pzPatch->queryMode() == kQualityCorrectionMode &&
           m_zFrozenFaces.count(faceId) != 0;
}

bool AKVDFaceSupportProvider::isProviderFace(int faceId, void*) const
{
    // A null patch passes this test but still ends in false, because loadFrozenFaces registers
    // nothing without a patch.
    if (m_pzPatch != nullptr && m_pzPatch->queryMode() != kQualityCorrectionMode)
        return false;
    return m_zFrozenFaces.count(faceId) != 0;
}

int AKVDFaceSupportProvider::loadFrozenFaces(int count, const int* faceIds)
{
    if (m_pzPatch == nullptr || m_pzPatch->queryMode() != kQualityCorrectionMode || count <= 0 ||
        faceIds == nullptr || !CAppWorkSpace::hasInstance())
        return 0;
    try {
        const CAppWorkSpace* registry = CAppWorkSpace::getInstance();
        // Ids the registry doesn't know are skipped without an error, and repeated ids collapse in
        // the set. If a lookup throws, the faces inserted before it stay registered although 1 is
        // returned.
        for (int i = 0; i < count; ++i)
            if (registry->findFace(faceIds[i]) != nullptr)
                m_zFrozenFaces.insert(faceIds[i]);
        return 0;
    } catch (...) {
        return 1;
    }
}

int AKVDFaceSupportProvider::queryNumFrozenNodes(int faceId, void*) const
{
    return servesFrozenMesh(faceId) ? m_pzPatch->queryNumNodes() : 0;
}

int AKVDFaceSupportProvider::queryFrozenNodes(int faceId, int* ids, double* xyz)
{
    return servesFrozenMesh(faceId) ? m_pzPatch->queryNodes(ids, xyz) : 0;
}

int AKVDFaceSupportProvider::queryNumFrozenElements(int faceId, void*) const
{
    return servesFrozenMesh(faceId) ? m_pzPatch->queryNumElements() : 0;
}

int AKVDFaceSupportProvider::queryFrozenElements(int faceId, int* ids, int* nodesPerElement, int* nodeIds)
{
    if (!servesFrozenMesh(faceId))
        return 0;
    const int count = m_pzPatch->queryNumElements();
    if (count <= 0)
        return 0;
    std::vector<int> counts(static_cast<size_t>(count), 0);
    // The patch's connectivity is read with four slots per element, whereas the cached table uses
    // eight.
    std::vector<int> scratch(4 * static_cast<size_t>(count), 0);
    m_pzPatch->queryElements(ids, counts.data(), scratch.data());
    if (nodesPerElement != nullptr)
        std::copy(counts.begin(), counts.end(), nodesPerElement);
    if (m_piFrozenElementNodes == nullptr) {
        // Throws the general error 28 when the memory is not there.
        m_piFrozenElementNodes = static_cast<int*>(SM_alloc(8 * static_cast<size_t>(count) * sizeof(int)));
        // Set only after the allocation succeeds, so a throw leaves the pointer null and the next
        // request tries again.
        m_iNumCachedElements = count;
        for (int e = 0; e < count; ++e) {
            // The clamp keeps reads inside the element's four slots. For e = 2 with 3 nodes,
            // scratch 8 to 10 go to table slots 16 to 18, and slots 19 to 23 become 0.
            const int n = std::clamp(counts[static_cast<size_t>(e)], 0, 4);
            for (int k = 0; k < 8; ++k)
                m_piFrozenElementNodes[8 * e + k] = k < n ? scratch[4 * static_cast<size_t>(e) + static_cast<size_t>(k)] : 0;
        }
    }
    // The cached table is what the meshers were given first; a patch whose
    // element count changed since hands out no more than the table holds.
    const int written = std::min(count, m_iNumCachedElements);
    if (nodeIds != nullptr)
        std::memcpy(nodeIds, m_piFrozenElementNodes, 8 * static_cast<size_t>(written) * sizeof(int));
    return written;
}

// The face id is ignored, so each face gets the same nodes. Passing null for ids and xyz just
// counts them.
int AKVDFaceSupportProvider::queryNewFaceNodes(int, void*, int& count, int* ids, double* xyz)
{
    count = 0;
    if (m_pzPatch == nullptr)
        return 0;
    OrphanPatchAnchorPoints points;
    try {
        m_pzPatch->queryAnchorPoints(points);
        for (int i = 0; i < points.iCount; ++i) {
            const int id = points.piIds[i];
            // A point placed on an edge is an edge node, not a face node.
            if (m_pzPatch->queryEdgeAnchorPoint(id, nullptr, nullptr, nullptr))
                continue;
            if (ids != nullptr)
                ids[count] = id;
            if (xyz != nullptr)
                std::copy(points.pdXYZ + 3 * i, points.pdXYZ + 3 * i + 3, xyz + 3 * count);
            // Advances only for kept points, which packs the output: if the second of three points
            // lies on an edge, the third lands at index 1 and its coordinates at xyz 3 to 5.
            ++count;
        }
    } catch (...) {
        SM_free(points.piIds);
        SM_free(points.pdXYZ);
        return 1;
    }
    SM_free(points.piIds);
    SM_free(points.pdXYZ);
    return 0;
}
