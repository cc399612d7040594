/*
 * Copies a host mesh into per-element rows of four node ids and per-node coordinate triples, then
 * answers queries from those copies. Host ids become 1-based positions through the maps given at
 * construction, so array access subtracts one. The calling order is construction, then addFaces
 * and setAnchorPoints, then prepare, which makes missing geometry faces, places anchors on edges
 * and builds the two support providers from the face list. Anchor placements live in one map keyed
 * by anchor id, shared by automatic placement and explicit calls, and the first placement of an id
 * wins.
 */
#include "AOrphanElementPatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "AKVDEdgeSupportProvider.h"
#include "AKVDFaceSupportProvider.h"
#include "AMeshPartitioner.h"
#include "CAppWorkSpace.h"
#include "CGeomFactory.h"
#include "IEdge.h"
#include "IFace.h"
#include "SM_alloc.h"
#include "geomEdgeHelpers.h"
#include "qor_error.h"

namespace {

constexpr double kZeroLength = 1.0 / 8388608.0;                   // 2^-23
constexpr double kDegenerate = 2.220446049250313e-16;             // 2^-52
// Together with kZeroLength this bounds the open interval of edge parameters that count as inside
// an edge.
constexpr double kLastParameter = 0.9999998807907104;             // 1 - 2^-23
// Largest distance from an anchor to its edge, as a fraction of that edge's length, at which the
// anchor is still placed.
constexpr double kPlacementRelativeDistance = 0.05;

// Gives -1 for a missing key. Negative keys are refused before the search, so the -1 of one lookup
// can be fed into the next without matching anything.
int lookUp(const OrphanPatchIdMap& map, int key)
{
    if (key < 0 || map.empty())
        return -1;
    auto found = map.find(key);
    return found != map.end() ? found->second : -1;
}

// Both bounds are strict, so a projection that lands on an end vertex (t = 0 or t = 1) is not
// inside, and neither is the -1 that callers use as a start value.
bool insideEdge(double t) { return t > kZeroLength && t < kLastParameter; }

} // namespace

AOrphanElementPatch::AOrphanElementPatch(int patchId, int elementCount, const int* elementIds,
                                         const int* nodesPerElement, const int* connectivity, int nodeCount,
                                         const int* nodeIds, const double* coordinates,
                                         const OrphanPatchIdMap* nodeIndexMap, const OrphanPatchIdMap* nodeIdMap,
                                         const OrphanPatchIdMap* elementIndexMap,
                                         const OrphanPatchIdMap* elementIdMap,
                                         const QOR_TzLocalRemeshMeshDefinition& definition,
                                         const QOR_TzLocalMappedHoleData& holeData,
                                         const QOR_TzBoundaryFrozenElementEdgeData& frozenEdges)
    : m_iPatchId(patchId), m_zRemeshDefinition(definition), m_zHoleData(holeData)
{
    try {
        // Negative counts are taken as zero, so the casts to size_t below cannot turn them into
        // huge sizes.
        m_iNumElements = std::max(elementCount, 0);
        m_iNumNodes = std::max(nodeCount, 0);
        const size_t elements = static_cast<size_t>(m_iNumElements);
        const size_t nodes = static_cast<size_t>(m_iNumNodes);

        m_aiElementIds.assign(elements, 0);
        m_aiNodesPerElement.assign(elements, 0);
        // Every row has room for four nodes, whatever the element's own node count. The
        // connectivity input is read with the same stride, so a caller must supply four entries
        // even for a triangle.
        m_aaiConnectivity.assign(elements, {0, 0, 0, 0});
        for (size_t i = 0; i < elements; ++i) {
            if (elementIds)
                m_aiElementIds[i] = elementIds[i];
            if (nodesPerElement)
                m_aiNodesPerElement[i] = nodesPerElement[i];
            if (connectivity)
                std::copy(connectivity + 4 * i, connectivity + 4 * i + 4, m_aaiConnectivity[i].begin());
        }
        m_aiNodeIds.assign(nodes, 0);
        m_aadNodeXYZ.assign(nodes, {0.0, 0.0, 0.0});
        for (size_t i = 0; i < nodes; ++i) {
            if (nodeIds)
                m_aiNodeIds[i] = nodeIds[i];
            if (coordinates)
                std::copy(coordinates + 3 * i, coordinates + 3 * i + 3, m_aadNodeXYZ[i].begin());
        }

        if (nodeIndexMap)
            m_zNodeIndexMap = *nodeIndexMap;
        if (nodeIdMap)
            m_zNodeIdMap = *nodeIdMap;
        if (elementIndexMap)
            m_zElementIndexMap = *elementIndexMap;
        if (elementIdMap)
            m_zElementIdMap = *elementIdMap;

        // The count is kept even when no pair array was given, so the stored pairs can be fewer
        // than the count says. Code that walks them has to check the vector's size too.
        m_iNumFrozenEdges = frozenEdges.iNumEdges;
        m_iFrozenEdgesSecond = frozenEdges.iSecond;
        if (frozenEdges.iNumEdges > 0 && frozenEdges.piNodePairs)
            m_aiFrozenEdgePairs.assign(frozenEdges.piNodePairs, frozenEdges.piNodePairs + 2 * frozenEdges.iNumEdges);

        // This must follow the copies above, because the mean reads connectivity, coordinates and
        // the node index map. A mean edge length of 2.0 with a factor of 0.5 gives an element size
        // of 1.0, replacing the size passed in.
        if (m_zRemeshDefinition.dSizeFactor > 0.0)
            m_zRemeshDefinition.dElementSize = computeMeanElementEdgeLength() * m_zRemeshDefinition.dSizeFactor;
        // Uses the element size settled just above, so the order matters: a count of 3 with
        // element size 1.0 gives 3.0. Negative sizes are replaced as well.
        if (m_zHoleData.dSize < kZeroLength)
            m_zHoleData.dSize = m_zHoleData.iFirstCount * m_zRemeshDefinition.dElementSize;
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
}

// Defined here because the header only forward-declares the two providers, and unique_ptr needs
// their complete types to delete them.
AOrphanElementPatch::~AOrphanElementPatch() = default;

int AOrphanElementPatch::queryId() const { return m_iPatchId; }
void AOrphanElementPatch::setMode(int mode) { m_iMode = mode; }
int AOrphanElementPatch::queryMode() const { return m_iMode; }
int AOrphanElementPatch::queryNumNodes() const { return m_iNumNodes; }

// Either array may be null and is then skipped. Rows follow input order, so row i belongs to local
// index i + 1.
int AOrphanElementPatch::queryNodes(int* ids, double* xyz) const
{
    for (int i = 0; i < m_iNumNodes; ++i) {
        if (ids)
            ids[i] = m_aiNodeIds[i];
        if (xyz)
            std::copy(m_aadNodeXYZ[i].begin(), m_aadNodeXYZ[i].end(), xyz + 3 * i);
    }
    return m_iNumNodes;
}

int AOrphanElementPatch::queryNumElements() const { return m_iNumElements; }

int AOrphanElementPatch::queryElements(int* ids, int* nodesPerElement, int* connectivity) const
{
    for (int i = 0; i < m_iNumElements; ++i) {
        if (ids)
            ids[i] = m_aiElementIds[i];
        if (nodesPerElement)
            nodesPerElement[i] = m_aiNodesPerElement[i];
        if (connectivity)
            std::copy(m_aaiConnectivity[i].begin(), m_aaiConnectivity[i].end(), connectivity + 4 * i);
    }
    return m_iNumElements;
}

int AOrphanElementPatch::queryNumFaces() const { return static_cast<int>(m_aiFaces.size()); }

// Faces without a registered mesh face are skipped and the rest packed together. The answer can
// therefore be smaller than queryNumFaces, and positions need not match the face list.
int AOrphanElementPatch::queryMeshFaces(IMeshFace** faces) const
{
    if (!CAppWorkSpace::hasInstance())
        return 0;
    const CAppWorkSpace* registry = CAppWorkSpace::getInstance();
    int written = 0;
    for (int id : m_aiFaces) {
        if (IMeshFace* face = registry->findMeshFace(id))
            faces[written++] = face;
    }
    return written;
}

// Appends to the list and keeps duplicates, so a face id added twice is also visited twice by the
// loops over faces.
void AOrphanElementPatch::addFaces(int count, const int* ids)
{
    if (count > 0 && ids)
        m_aiFaces.insert(m_aiFaces.end(), ids, ids + count);
}

// Unlike the node and element queries, the array is not optional: it needs room for queryNumFaces
// ids.
int AOrphanElementPatch::queryFaces(int* ids) const
{
    std::copy(m_aiFaces.begin(), m_aiFaces.end(), ids);
    return static_cast<int>(m_aiFaces.size());
}

// Answers 0 on success, also for an empty face list, and 1 when the geometry factory is absent or
// anything throws. Exceptions do not leave this method.
int AOrphanElementPatch::prepare()
{
    if (m_aiFaces.empty())
        return 0;
    try {
        CAppWorkSpace* registry = CAppWorkSpace::getInstance();
        for (int id : m_aiFaces) {
            // Faces that already exist are kept, so a repeated call makes only the missing ones.
            if (registry->findFace(id))
                continue;
            // Without the geometry factory the face cannot be made: the
            // patch is not ready for meshing.
            CGeomFactory* geometry = CGeomFactory::getInstance();
            if (!geometry)
                return 1;
            if (IFace* face = geometry->createSurface(id))
                face->setOrphanPatchId(m_iPatchId);
        }
        // Has to come after the loop above, since placement finds the face and its edges through
        // the registry.
        if (m_iNumAnchorPoints > 0)
            placeAnchorPoints();
        createEdgeSupportProvider(this);
        createFaceSupportProvider(this);
    } catch (...) {
        return 1;
    }
    return 0;
}

// The single face is looked up by its host id, the id under which prepare
// made it.
int AOrphanElementPatch::placeAnchorPoints()
{
    // Anchors are placed automatically only when the patch has exactly one face. With several
    // faces, just the placements given through addEdgeAnchorPoint exist.
    if (m_aiFaces.size() != 1)
        return 0;
    IFace* face = CAppWorkSpace::getInstance()->findFace(m_aiFaces[0]);
    if (!face)
        return 0;
    const int numEdges = face->queryNumEdges();
    std::vector<IEdge*> edges(static_cast<size_t>(std::max(numEdges, 0)), nullptr);
    if (numEdges > 0)
        face->queryEdges(edges.data());
    // Lengths are taken once per edge because every anchor is compared with every edge. A null
    // edge gets 0 and is passed over later.
    std::vector<double> lengths(edges.size(), 0.0);
    for (size_t e = 0; e < edges.size(); ++e)
        lengths[e] = edges[e] ? edges[e]->queryLength() : 0.0;

    struct Placement {
        int iAnchorId;
        int iEdgeId;
        const double* pdXYZ;
        double dParameter;
    };
    // Results are gathered first and stored after the loop. If an anchor id occurs twice in the
    // list, both may be gathered, but addEdgeAnchorPoint keeps the first. The point addresses
    // refer to the stored anchor array, which must not change until then.
    std::vector<Placement> placed;
    const double elementSize = m_zRemeshDefinition.dElementSize;
    for (int a = 0; a < m_iNumAnchorPoints; ++a) {
        const int anchorId = m_aiAnchorPointIds[a];
        // An anchor placed by the caller or by an earlier prepare keeps its edge and parameter.
        if (queryEdgeAnchorPoint(anchorId, nullptr, nullptr, nullptr))
            continue;
        const double* point = &m_adAnchorPointXYZ[3 * static_cast<size_t>(a)];
        double bestDistance = 1e10, bestRelative = 1e10, bestParameter = -1.0;
        int bestEdge = 0;
        bool haveEdge = false;
        for (size_t e = 0; e < edges.size(); ++e) {
            IEdge* edge = edges[e];
            if (!edge)
                continue;
            // The projection tolerance is a twentieth of the element size, or of the edge's own
            // length when no usable element size is set. An element size of 2.0 gives 0.1.
            const double tolerance = elementSize > kDegenerate ? elementSize : lengths[e];
            double foot[3], t = -1.0, distance = 0.0;
            int error = 0;
            if (!geomEdgeProjectPoint(edge, point, foot, &t, &distance, tolerance / 20.0, &error))
                continue;
            // Only feet strictly between the edge's ends compete. At equal distance the earlier
            // edge stays, because the comparison is strict.
            if (!insideEdge(t) || !(distance < bestDistance))
                continue;
            bestEdge = edge->queryAppId();
            haveEdge = true;
            bestParameter = t;
            bestDistance = distance;
            if (lengths[e] > kZeroLength)
                bestRelative = distance / lengths[e];
        }
        // The nearest edge is chosen by absolute distance and then has to pass the relative limit.
        // On an edge of length 10, a distance of 0.4 gives 0.04 and is placed, while 0.6 gives
        // 0.06 and leaves the anchor unplaced.
        if (haveEdge && bestRelative < kPlacementRelativeDistance && insideEdge(bestParameter))
            placed.push_back({anchorId, bestEdge, point, bestParameter});
    }
    for (const Placement& p : placed)
        addEdgeAnchorPoint(p.iAnchorId, p.iEdgeId, p.pdXYZ, p.dParameter);
    return 0;
}

int AOrphanElementPatch::queryHostNodeId(int localIndex) const { return lookUp(m_zNodeIdMap, localIndex); }
int AOrphanElementPatch::queryLocalNodeIndex(int hostNodeId) const { return lookUp(m_zNodeIndexMap, hostNodeId); }

// Reads the same map as queryHostNodeId, so both give the same answer for the same argument.
int AOrphanElementPatch::queryNodeLabel(int nodeId) const
{
    return lookUp(m_zNodeIdMap, nodeId);
}

void AOrphanElementPatch::queryRemeshDefinition(QOR_TzLocalRemeshMeshDefinition& definition) const
{
    definition = m_zRemeshDefinition;
}

void AOrphanElementPatch::queryHoleData(QOR_TzLocalMappedHoleData& holeData) const { holeData = m_zHoleData; }

// Meant for two calls: with a null piNodePairs it reports the counts, with a buffer of two ints
// per edge it fills in the pairs. When no pairs are stored it sets the pointer to null, so a
// caller that allocated a buffer must keep its own copy of the address.
void AOrphanElementPatch::queryBoundaryFrozenEdges(QOR_TzBoundaryFrozenElementEdgeData& frozenEdges) const
{
    frozenEdges.iNumEdges = m_iNumFrozenEdges;
    frozenEdges.iSecond = m_iFrozenEdgesSecond;
    if (m_aiFrozenEdgePairs.empty())
        frozenEdges.piNodePairs = nullptr;
    else if (frozenEdges.piNodePairs)
        std::copy(m_aiFrozenEdgePairs.begin(), m_aiFrozenEdgePairs.end(), frozenEdges.piNodePairs);
}

// Null until the provider has been created. The patch keeps ownership, and creating the provider
// again destroys the old one, so a pointer obtained before a further prepare must not be kept.
IKVDEdgeSupportProvider* AOrphanElementPatch::queryEdgeSupportProvider() const
{
    return m_pzEdgeSupportProvider.get();
}

IKVDFaceSupportProvider* AOrphanElementPatch::queryFaceSupportProvider() const
{
    return m_pzFaceSupportProvider.get();
}

void AOrphanElementPatch::setAnchorPoints(const OrphanPatchAnchorPoints& points)
{
    const int count = std::max(points.iCount, 0);
    try {
        // The copies are built completely before the swaps, so a failed allocation leaves the
        // previous anchor set unchanged. Arrays that are null leave zeros in their place.
        std::vector<int> ids(static_cast<size_t>(count), 0);
        std::vector<double> xyz(3 * static_cast<size_t>(count), 0.0);
        if (count > 0 && points.piIds)
            std::copy(points.piIds, points.piIds + count, ids.begin());
        if (count > 0 && points.pdXYZ)
            std::copy(points.pdXYZ, points.pdXYZ + 3 * count, xyz.begin());
        m_aiAnchorPointIds.swap(ids);
        m_adAnchorPointXYZ.swap(xyz);
        m_iNumAnchorPoints = count;
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
}

void AOrphanElementPatch::addEdgeAnchorPoint(int anchorId, int edgeId, const double* xyz, double parameter)
{
    // An existing record is not overwritten. placeAnchorPoints relies on this for repeated ids.
    if (m_zEdgeAnchorPoints.count(anchorId))
        return;
    AnchorRecord record;
    record.iEdgeId = edgeId;
    if (xyz)
        std::copy(xyz, xyz + 3, record.adXYZ.begin());
    record.dParameter = parameter;
    record.bPlaced = 1;
    m_zEdgeAnchorPoints.emplace(anchorId, record);
}

// The outputs are optional and are left untouched when the anchor has no record.
bool AOrphanElementPatch::queryEdgeAnchorPoint(int anchorId, int* edgeId, double* xyz, double* parameter) const
{
    auto found = m_zEdgeAnchorPoints.find(anchorId);
    if (found == m_zEdgeAnchorPoints.end())
        return false;
    const AnchorRecord& record = found->second;
    if (edgeId)
        *edgeId = record.iEdgeId;
    if (xyz)
        std::copy(record.adXYZ.begin(), record.adXYZ.end(), xyz);
    if (parameter)
        *parameter = record.dParameter;
    return record.bPlaced == 1;
}

void AOrphanElementPatch::queryAnchorPoints(OrphanPatchAnchorPoints& points) const
{
    // Releases the arrays the record came in with, so they must stem from the SM allocator and the
    // record must be initialised. The new arrays belong to the caller.
    SM_free(points.piIds);
    SM_free(points.pdXYZ);
    // The record is emptied before allocating, so a failing SM_alloc does not leave it pointing at
    // freed memory.
    points.iCount = 0;
    points.piIds = nullptr;
    points.pdXYZ = nullptr;
    if (m_iNumAnchorPoints <= 0)
        return;
    const size_t count = static_cast<size_t>(m_iNumAnchorPoints);
    int* ids = static_cast<int*>(SM_alloc(count * sizeof(int)));
    double* xyz = nullptr;
    // If the second allocation throws, the first array is still held only here and has to be freed
    // before the exception goes on.
    try {
        xyz = static_cast<double*>(SM_alloc(3 * count * sizeof(double)));
    } catch (...) {
        SM_free(ids);
        throw;
    }
    std::copy(m_aiAnchorPointIds.begin(), m_aiAnchorPointIds.end(), ids);
    std::copy(m_adAnchorPointXYZ.begin(), m_adAnchorPointXYZ.end(), xyz);
    points.iCount = m_iNumAnchorPoints;
    points.piIds = ids;
    points.pdXYZ = xyz;
}

// Counts over the current anchor list, not over the placement map: a record whose id is not in the
// list is left out. queryEdgeAnchorPoints filters the same way, so this answer sizes its arrays.
int AOrphanElementPatch::queryNumEdgeAnchorPoints(int edgeId) const
{
    int count = 0;
    for (int a = 0; a < m_iNumAnchorPoints; ++a) {
        auto found = m_zEdgeAnchorPoints.find(m_aiAnchorPointIds[a]);
        if (found != m_zEdgeAnchorPoints.end() && found->second.iEdgeId == edgeId)
            ++count;
    }
    return count;
}

// The count is both input and output: entries are appended from its incoming value, so results of
// several edges can be gathered in one set of arrays. With count = 2 on entry, the next anchor
// goes to ids[2] and starts at xyz[6]. Set it to 0 before the first call.
int AOrphanElementPatch::queryEdgeAnchorPoints(int edgeId, int& count, int* ids, double* xyz,
                                               double* parameters) const
{
    for (int a = 0; a < m_iNumAnchorPoints; ++a) {
        auto found = m_zEdgeAnchorPoints.find(m_aiAnchorPointIds[a]);
        if (found == m_zEdgeAnchorPoints.end() || found->second.iEdgeId != edgeId)
            continue;
        const AnchorRecord& record = found->second;
        const int k = count++;
        if (ids)
            ids[k] = found->first;
        if (xyz)
            std::copy(record.adXYZ.begin(), record.adXYZ.end(), xyz + 3 * k);
        if (parameters)
            parameters[k] = record.dParameter;
    }
    return 0;
}

int AOrphanElementPatch::queryFaceElementIndices(int faceId, std::vector<int>& indices) const
{
    // Without a partitioner the list is left as it came in and the answer is still 0.
    IqorMeshPartition* partitioner = AMeshPartitioner::getInstance();
    if (partitioner)
        indices = partitioner->queryVirtualFaceElementList(faceId);
    return 0;
}

int AOrphanElementPatch::createEdgeSupportProvider(IOrphanElementPatch* patch)
{
    m_pzEdgeSupportProvider = std::make_unique<AKVDEdgeSupportProvider>(patch);
    const int count = static_cast<int>(m_aiFaces.size());
    // Lends the patch's own pair storage to the loader. The cast is needed because the record's
    // pointer is not const while this storage is only to be read.
    QOR_TzBoundaryFrozenElementEdgeData frozen{m_iNumFrozenEdges, m_iFrozenEdgesSecond,
                                               m_aiFrozenEdgePairs.empty()
                                                   ? nullptr
                                                   : const_cast<int32_t*>(m_aiFrozenEdgePairs.data())};
    m_pzEdgeSupportProvider->loadFrozenBoundaryEdges(count, m_aiFaces.data(), frozen);
    return m_pzEdgeSupportProvider->loadHoleEdgeSizes(count, m_aiFaces.data(), m_zHoleData);
}

int AOrphanElementPatch::createFaceSupportProvider(IOrphanElementPatch* patch)
{
    m_pzFaceSupportProvider = std::make_unique<AKVDFaceSupportProvider>(patch);
    return m_pzFaceSupportProvider->loadFrozenFaces(static_cast<int>(m_aiFaces.size()), m_aiFaces.data());
}

// Each element weighs the same, whatever its number of sides. A triangle with sides 3, 4, 5 has
// mean 4 and a square of side 2 has mean 2, so the result is 3, not the 20/7 that pooling all
// seven sides would give.
double AOrphanElementPatch::computeMeanElementEdgeLength() const
{
    if (m_iNumElements <= 0 || m_iNumNodes <= 0)
        return 0.0;
    double sum = 0.0;
    for (int e = 0; e < m_iNumElements; ++e) {
        // Rows hold 4 entries; a node count outside 1..4 is read as 4.
        int n = m_aiNodesPerElement[e];
        if (n < 1 || n > 4)
            n = 4;
        const double* position[4] = {nullptr, nullptr, nullptr, nullptr};
        for (int j = 0; j < n; ++j) {
            const int index = lookUp(m_zNodeIndexMap, m_aaiConnectivity[e][j]);
            // One node that cannot be resolved makes the whole mean 0, rather than leaving its
            // element out.
            if (index < 1 || index > m_iNumNodes)
                return 0.0;
            position[j] = m_aadNodeXYZ[index - 1].data();
        }
        double sides = 0.0;
        for (int j = 0; j < n; ++j) {
            const double* a = position[j];
            // The remainder closes the ring from the last node to the first. A two-node element
            // measures its segment twice and divides by 2, which gives its length; a single node
            // gives 0.
            const double* b = position[(j + 1) % n];
            const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
            sides += std::sqrt(dx * dx + dy * dy + dz * dz);
        }
        sum += sides / n;
    }
    return sum / m_iNumElements;
}
