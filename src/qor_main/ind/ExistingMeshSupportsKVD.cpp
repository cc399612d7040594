/*
 * Answers geometry questions about an existing mesh from the live mesh partition, and frozen-mesh
 * questions from the support providers of that partition's orphan element patch. An edge is
 * treated as the polyline through its mesh nodes, so lengths and parameters are sums over straight
 * segments. Edge and face ids start at 1 while the partition counts both from 0, so the shift is
 * made here on each request. Callers normally ask for a count first, size their arrays with it,
 * then ask for the data. Many settings queries give the same fixed answer for each entity, and
 * error reports are formatted in one shared buffer.
 */
#include "ExistingMeshSupportsKVD.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "AKVDEdgeSupportProvider.h"
#include "AKVDFaceSupportProvider.h"
#include "AMeshPartitioner.h"
#include "CFeWorkSpace.h"
#include "FileNameUtility.h"
#include "IOrphanElementPatch.h"
#include "qorRunState.h"

namespace {

// One buffer for the error lines, cleared before each report.
char g_acErrorText[256];

// The patch is looked up afresh on each call and no pointer is kept. Null means no partition, an
// entity id that is not positive, no workspace, or whatever the workspace answers for an id it
// does not find, so callers must test the result.
IOrphanElementPatch* currentPatch(IqorMeshPartition* partition)
{
    if (partition == nullptr)
        return nullptr;
    const int id = partition->queryEntityId();
    if (id <= 0 || !CFeWorkSpace::hasInstance())
        return nullptr;
    return CFeWorkSpace::getInstance()->findOrphanElementPatch(id);
}

double distance(const double* a, const double* b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

}  // namespace

// Answers whichever partitioner exists at the moment of the call, and does not create one here.
IqorMeshPartition* livePartition() { return AMeshPartitioner::queryExistingInstance(); }

// ------------------------------------------------------------ geometry

void VertexSupportKVD::queryCoordinates(int vertexId, double* xyz)
{
    // With no partition, xyz keeps what the caller put there. The vertex id goes on unshifted
    // because vertex ids are the partition's own node indices, the same numbers that
    // queryEndVertices hands out.
    if (partition() == nullptr || xyz == nullptr)
        return;
    int label = 0;
    partition()->queryVirtualVolumeNode(0, vertexId, label, xyz);
}

// Gives the partition node indices along the edge, in the partition's order. Edge 5 is read at
// index 4. The result is empty without a partition, for an id below 1, or when the partition
// reports no nodes, so a non-empty chain also tells callers that the partition is there.
std::vector<int> EdgeSupportKVD::chain(int edgeId) const
{
    std::vector<int> nodes;
    if (partition() == nullptr || edgeId < 1)
        return nodes;
    int id = 0, count = 0;
    partition()->queryVirtualEdge(0, edgeId - 1, id, count);
    if (count <= 0)
        return nodes;
    // Both arrays must have their full size before the next call, which receives raw pointers. The
    // labels are required by that call but dropped here.
    nodes.assign(static_cast<size_t>(count), 0);
    std::vector<int> labels(static_cast<size_t>(count), 0);
    partition()->queryVirtualEdgeNodes(0, edgeId - 1, nodes.data(), labels.data());
    return nodes;
}

// The return value is 0 in each case, so it does not tell whether anything was written: an empty
// chain leaves vertexIds untouched. A chain of one node gives that node as both ends.
int EdgeSupportKVD::queryEndVertices(int edgeId, int* vertexIds)
{
    const std::vector<int> nodes = chain(edgeId);
    if (!nodes.empty() && vertexIds != nullptr) {
        vertexIds[0] = nodes.front();
        vertexIds[1] = nodes.back();
    }
    return 0;
}

// Sums the straight segments between neighbouring nodes: points at x = 0, 3 and 7 give 3 + 4 = 7.
// Fewer than two points have no segment and give 0.
double EdgeSupportKVD::queryLength(int edgeId)
{
    const int n = queryNumFacetPoints(edgeId);
    if (n <= 1)
        return 0.0;
    std::vector<double> xyz(3 * static_cast<size_t>(n), 0.0);
    queryFacetPoints(edgeId, nullptr, xyz.data());
    double length = 0.0;
    for (int i = 0; i + 1 < n; ++i)
        length += distance(&xyz[3 * static_cast<size_t>(i)], &xyz[3 * static_cast<size_t>(i) + 3]);
    return length;
}

int EdgeSupportKVD::queryNumFacetPoints(int edgeId) { return static_cast<int>(chain(edgeId).size()); }

// The ids written are node labels, not the node indices that chain returns. Either array may be
// null; otherwise ids needs room for one value per node and xyz for three. The partition is used
// without a test because the loop body runs only for a non-empty chain.
int EdgeSupportKVD::queryFacetPoints(int edgeId, int* ids, double* xyz)
{
    const std::vector<int> nodes = chain(edgeId);
    for (size_t i = 0; i < nodes.size(); ++i) {
        int label = 0;
        // Zeroed for each node, so a lookup that writes nothing cannot pass on the previous node's
        // point.
        double point[3] = {0.0, 0.0, 0.0};
        partition()->queryVirtualVolumeNode(0, nodes[i], label, point);
        if (ids != nullptr)
            ids[i] = label;
        if (xyz != nullptr)
            std::copy(point, point + 3, xyz + 3 * i);
    }
    return static_cast<int>(nodes.size());
}

// Gives each node its share of the edge length covered so far. Points at x = 0, 3 and 7 give 0,
// 3/7 and 1. The return value is the number of parameters written, 0 when there is no array or no
// node.
int EdgeSupportKVD::queryFacetParameters(int edgeId, double* parameters)
{
    const int n = queryNumFacetPoints(edgeId);
    if (parameters == nullptr || n <= 0)
        return 0;
    const double length = queryLength(edgeId);
    std::vector<double> xyz(3 * static_cast<size_t>(n), 0.0);
    queryFacetPoints(edgeId, nullptr, xyz.data());
    parameters[0] = 0.0;
    double along = 0.0;
    for (int i = 1; i < n; ++i) {
        along += distance(&xyz[3 * static_cast<size_t>(i) - 3], &xyz[3 * static_cast<size_t>(i)]);
        // When all nodes coincide the length is 0, and this avoids dividing by it.
        parameters[i] = length > 0.0 ? along / length : 0.0;
    }
    // Replaces a last fraction that rounding may have left just off 1. With a single node this
    // also overwrites the 0 stored above, so that node gets 1.
    parameters[n - 1] = 1.0;
    return n;
}

// Builds the edge's points and running lengths once and keeps them by edge id. Later calls answer
// from the map without asking the partition again, and an edge that had no nodes is remembered as
// empty as well.
const EdgeSupportKVD::Polyline& EdgeSupportKVD::polyline(int edgeId)
{
    auto found = m_zPolylines.find(edgeId);
    if (found != m_zPolylines.end())
        return found->second;
    Polyline line;
    const int n = queryNumFacetPoints(edgeId);
    if (n > 0) {
        line.xyz.assign(3 * static_cast<size_t>(n), 0.0);
        queryFacetPoints(edgeId, nullptr, line.xyz.data());
        // The running length at each node: 0 at the first, the whole length at the last. Points at
        // x = 0, 3 and 7 give 0, 3, 7. Both parameter searches below depend on these values not
        // decreasing.
        line.along.assign(static_cast<size_t>(n), 0.0);
        for (int i = 1; i < n; ++i)
            line.along[static_cast<size_t>(i)] =
                line.along[static_cast<size_t>(i) - 1] +
                distance(&line.xyz[3 * static_cast<size_t>(i) - 3], &line.xyz[3 * static_cast<size_t>(i)]);
    }
    return m_zPolylines.emplace(edgeId, std::move(line)).first->second;
}

// Maps a parameter from 0 to 1 to a point by length along the polyline. Returns 1 with xyz
// untouched when there is no answer, otherwise 0.
int EdgeSupportKVD::queryPointAtParameter(int edgeId, double parameter, double* xyz)
{
    const Polyline& line = polyline(edgeId);
    // The finite test must come before the clamp below, which would let a NaN through. An infinite
    // parameter is refused too, not pulled to an end.
    if (line.along.empty() || xyz == nullptr || !std::isfinite(parameter))
        return 1;
    const size_t n = line.along.size();
    const double total = line.along.back();
    // A single node, or nodes that all coincide, has no direction to walk, so each parameter gives
    // the first point.
    if (n == 1 || !(total > 0.0)) {
        std::copy(line.xyz.begin(), line.xyz.begin() + 3, xyz);
        return 0;
    }
    const double s = std::clamp(parameter, 0.0, 1.0) * total;
    // Finds the first node lying beyond s, which is the end of the segment holding it. With
    // running lengths 0, 3, 7 and parameter 0.5, s is 3.5, i is 2 and w is 0.5 / 4 = 0.125.
    size_t i = static_cast<size_t>(std::upper_bound(line.along.begin(), line.along.end(), s) - line.along.begin());
    // At parameter 1 no node lies beyond s and the search answers n, one past the last node.
    // Clamping to n - 1 selects the last segment, where w becomes 1.
    i = std::clamp<size_t>(i, 1, n - 1);
    const double span = line.along[i] - line.along[i - 1];
    const double w = span > 0.0 ? (s - line.along[i - 1]) / span : 0.0;
    for (size_t k = 0; k < 3; ++k)
        xyz[k] = (1.0 - w) * line.xyz[3 * (i - 1) + k] + w * line.xyz[3 * i + k];
    return 0;
}

// Drops the point onto each segment, keeps the nearest foot and returns its length along the edge
// as a fraction of the total. The point need not lie on the edge. Returns 1 without writing when
// the edge is empty or a pointer is null.
int EdgeSupportKVD::queryParameterAtPoint(int edgeId, const double* xyz, double* parameter)
{
    const Polyline& line = polyline(edgeId);
    if (line.along.empty() || xyz == nullptr || parameter == nullptr)
        return 1;
    const size_t n = line.along.size();
    const double total = line.along.back();
    if (n == 1 || !(total > 0.0)) {
        *parameter = 0.0;
        return 0;
    }
    // A negative best marks that no segment has been tried yet, since a distance cannot be
    // negative.
    double best = -1.0, bestS = 0.0;
    for (size_t i = 1; i < n; ++i) {
        const double* a = &line.xyz[3 * (i - 1)];
        const double* b = &line.xyz[3 * i];
        double ab[3], ap[3], dot = 0.0, len2 = 0.0;
        for (int k = 0; k < 3; ++k) {
            ab[k] = b[k] - a[k];
            ap[k] = xyz[k] - a[k];
            dot += ab[k] * ap[k];
            len2 += ab[k] * ab[k];
        }
        // The clamp keeps the foot between the segment's ends. For a segment from x = 3 to 7 and a
        // point at x = 9, dot is 24 and len2 is 16, so 1.5 becomes 1 and the foot is the end node.
        // A segment of zero length uses its start.
        const double w = len2 > 0.0 ? std::clamp(dot / len2, 0.0, 1.0) : 0.0;
        double foot[3];
        for (int k = 0; k < 3; ++k)
            foot[k] = a[k] + w * ab[k];
        const double d = distance(foot, xyz);
        // Strictly nearer is required, so of two equally near segments the earlier one wins.
        if (best < 0.0 || d < best) {
            best = d;
            bestS = line.along[i - 1] + w * (line.along[i] - line.along[i - 1]);
        }
    }
    *parameter = bestS / total;
    return 0;
}

// The face methods pass 0 in the place where VolumeSupportKVD passes its volume id, so they look
// faces up under volume 0.
int FaceSupportKVD::queryNumLoops(int faceId)
{
    return partition() != nullptr && faceId >= 1 ? partition()->queryNumberOfVirtualLoops(0, faceId - 1) : 0;
}

// Loop ids are simply 0 to n - 1, the form in which the other loop methods pass them to the
// partition. The count comes back even with a null array.
int FaceSupportKVD::queryLoopIds(int faceId, int* loopIds)
{
    const int n = queryNumLoops(faceId);
    for (int i = 0; i < n && loopIds != nullptr; ++i)
        loopIds[i] = i;
    return n;
}

int FaceSupportKVD::queryLoopEdgeCount(int faceId, int loopId)
{
    if (partition() == nullptr || faceId < 1)
        return 0;
    int global = 0;
    return partition()->queryNumEdgesInVirtualLoop(0, faceId - 1, loopId, global);
}

// Reports the edges in order of use around the loop. Both arrays are optional and must hold
// queryLoopEdgeCount entries.
int FaceSupportKVD::queryLoopEdges(int faceId, int loopId, int* edgeIds, int* senses)
{
    const int n = queryLoopEdgeCount(faceId, loopId);
    for (int use = 0; use < n; ++use) {
        int edge = 0, sense = 0;
        partition()->queryVirtualEdgeUse(0, faceId - 1, loopId, use, edge, sense);
        // The partitioner answers the edge id (virtual edge index + 1).
        if (edgeIds != nullptr)
            edgeIds[use] = edge;
        if (senses != nullptr)
            senses[use] = sense;
    }
    // A negative count from the partition skips the loop and is reported as 0, so sums over loops
    // are not reduced by it.
    return std::max(n, 0);
}

int FaceSupportKVD::queryNumLoopEdges(int faceId)
{
    int total = 0;
    for (int loop = 0, n = queryNumLoops(faceId); loop < n; ++loop)
        total += std::max(queryLoopEdgeCount(faceId, loop), 0);
    return total;
}

// Writes the loops one after another, with total serving as the write position: loops of 4 and 3
// edges fill entries 0 to 3 and 4 to 6, and 7 is returned. Size the array with queryNumLoopEdges.
int FaceSupportKVD::queryAllLoopEdges(int faceId, int* edgeIds)
{
    int total = 0;
    for (int loop = 0, n = queryNumLoops(faceId); loop < n; ++loop)
        total += queryLoopEdges(faceId, loop, edgeIds != nullptr ? edgeIds + total : nullptr, nullptr);
    return total;
}

// A face with exactly one triangle counts as having no facets.
bool FaceSupportKVD::hasFacets(int faceId) { return queryNumFacets(faceId) > 1; }

int FaceSupportKVD::queryNumFacetNodes(int faceId)
{
    return partition() != nullptr && faceId >= 1 ? partition()->queryNumberOfVirtualFaceNodes(0, faceId - 1) : 0;
}

// The two unnamed arrays are left unwritten. A node's label is one more than its index in the
// partition, so the coordinates of label 12 are read at index 11.
int FaceSupportKVD::queryFacetNodes(int faceId, int* ids, double* xyz, double*, double*)
{
    const int n = queryNumFacetNodes(faceId);
    for (int i = 0; i < n; ++i) {
        const int label = partition()->queryVirtualFaceNodeLabel(0, faceId - 1, i);
        if (ids != nullptr)
            ids[i] = label;
        if (xyz != nullptr) {
            int unused = 0;
            partition()->queryVirtualVolumeNode(0, label - 1, unused, xyz + 3 * i);
        }
    }
    return std::max(n, 0);
}

int FaceSupportKVD::queryNumFacets(int faceId)
{
    if (partition() == nullptr || faceId < 1)
        return 0;
    int id = 0, triangles = 0, normals = 0, elements = 0, interior = 0;
    partition()->queryVirtualFace(0, faceId - 1, id, triangles, normals, elements, interior);
    return triangles;
}

// Writes three node numbers per triangle, raised from the partition's 0-based form: 0, 4, 7
// becomes 1, 5, 8. The return value is 0, not the count, which comes from queryNumFacets.
int FaceSupportKVD::queryFacets(int faceId, int* facets)
{
    const int n = queryNumFacets(faceId);
    for (int t = 0; t < n && facets != nullptr; ++t) {
        int local[3] = {0, 0, 0};
        partition()->queryVirtualFaceTris(0, faceId - 1, t, facets + 3 * t, local);
        for (int k = 0; k < 3; ++k)
            ++facets[3 * t + k];
    }
    return 0;
}

// Outputs are optional, but facets and cornerNormalLabels are filled only when both are given,
// because one partition call writes both. Each needs three entries per triangle, and normals needs
// three per normal. Facet node numbers are raised by one; the corner normal values are passed on
// as received.
int FaceSupportKVD::queryFacetMesh(int faceId, int* facets, int* cornerNormalLabels, int* normalCount,
                                   double* normals, int)
{
    if (partition() == nullptr || faceId < 1)
        return 0;
    int id = 0, triangles = 0, count = 0, elements = 0, interior = 0;
    partition()->queryVirtualFace(0, faceId - 1, id, triangles, count, elements, interior);
    if (normalCount != nullptr)
        *normalCount = count;
    if (facets != nullptr && cornerNormalLabels != nullptr)
        for (int t = 0; t < triangles; ++t) {
            partition()->queryVirtualFaceTris(0, faceId - 1, t, facets + 3 * t, cornerNormalLabels + 3 * t);
            for (int k = 0; k < 3; ++k)
                ++facets[3 * t + k];
        }
    if (normals != nullptr)
        for (int i = 0; i < count; ++i)
            partition()->queryVirtualFaceNormals(0, faceId - 1, i, normals + 3 * i);
    return 0;
}

int VolumeSupportKVD::queryNumFaces(int volumeId)
{
    return partition() != nullptr ? partition()->queryNumberOfVirtualFaces(volumeId) : 0;
}

// Takes each id from the partition's face record instead of deriving it from the position f.
// Unlike edge and face ids, the volume id is passed without a shift.
int VolumeSupportKVD::queryFaceIds(int volumeId, int* faceIds)
{
    const int n = queryNumFaces(volumeId);
    for (int f = 0; f < n && faceIds != nullptr; ++f) {
        int id = 0, triangles = 0, normals = 0, elements = 0, interior = 0;
        partition()->queryVirtualFace(volumeId, f, id, triangles, normals, elements, interior);
        faceIds[f] = id;
    }
    return std::max(n, 0);
}

// ------------------------------------------------------------ mesh entities

int MeshVertexSupportKVD::querySize(int, double* size, double* secondSize)
{
    if (size != nullptr)
        *size = -1.0;
    if (secondSize != nullptr)
        *secondSize = -1.0;
    return 0;
}

// Fetched anew for each query, so an answer follows the partition and patch that are current at
// that time.
IKVDEdgeSupportProvider* MeshEdgeSupportKVD::queryEdgeProvider()
{
    IOrphanElementPatch* patch = currentPatch(partition());
    return patch != nullptr ? patch->queryEdgeSupportProvider() : nullptr;
}

// The try also covers the provider lookup. An exception from any step is answered as not frozen
// and does not reach the caller; the other provider queries below likewise turn one into zero.
bool MeshEdgeSupportKVD::hasFrozenMesh(int edgeId)
{
    try {
        IKVDEdgeSupportProvider* provider = queryEdgeProvider();
        return provider != nullptr && provider->isProviderEdge(edgeId);
    } catch (...) {
        return false;
    }
}

int MeshEdgeSupportKVD::queryNumFrozenNodes(int edgeId)
{
    try {
        IKVDEdgeSupportProvider* provider = queryEdgeProvider();
        return provider != nullptr && provider->isProviderEdge(edgeId) ? provider->queryNumEdgeNodes(edgeId) : 0;
    } catch (...) {
        return 0;
    }
}

// Fills arrays that the caller has sized with queryNumFrozenNodes. The element order stays 0 until
// the nodes have been read and then becomes 1, so 0 marks a missing provider, an edge it does not
// hold, or a failed read. After a failure, ignore whatever the arrays contain.
int MeshEdgeSupportKVD::getFrozenNodes(int edgeId, int* ids, double* xyz, double* parameters, int* elementOrder)
{
    if (elementOrder != nullptr)
        *elementOrder = 0;
    try {
        IKVDEdgeSupportProvider* provider = queryEdgeProvider();
        if (provider == nullptr || !provider->isProviderEdge(edgeId))
            return 0;
        const int count = provider->queryEdgeNodes(edgeId, ids, xyz, parameters);
        if (elementOrder != nullptr)
            *elementOrder = 1;
        return count;
    } catch (...) {
        if (elementOrder != nullptr)
            *elementOrder = 0;
        return 0;
    }
}

// This and the next two methods each read one field of the same size record. A zero may mean that
// no record was found, not only that the field is zero.
int MeshEdgeSupportKVD::queryIntervals(int edgeId)
{
    try {
        KVDEdgeSizeRecord record;
        IKVDEdgeSupportProvider* provider = queryEdgeProvider();
        return provider != nullptr && provider->queryEdgeSizeRecord(edgeId, record) ? record.iFirst : 0;
    } catch (...) {
        return 0;
    }
}

double MeshEdgeSupportKVD::queryEdgeValue(int edgeId)
{
    try {
        KVDEdgeSizeRecord record;
        IKVDEdgeSupportProvider* provider = queryEdgeProvider();
        return provider != nullptr && provider->queryEdgeSizeRecord(edgeId, record) ? record.dValue : 0.0;
    } catch (...) {
        return 0.0;
    }
}

double MeshEdgeSupportKVD::querySize(int edgeId)
{
    try {
        KVDEdgeSizeRecord record;
        IKVDEdgeSupportProvider* provider = queryEdgeProvider();
        return provider != nullptr && provider->queryEdgeSizeRecord(edgeId, record) ? record.dElementSize : 0.0;
    } catch (...) {
        return 0.0;
    }
}

IKVDFaceSupportProvider* MeshFaceSupportKVD::queryFaceProvider()
{
    IOrphanElementPatch* patch = currentPatch(partition());
    return patch != nullptr ? patch->queryFaceSupportProvider() : nullptr;
}

bool MeshFaceSupportKVD::isFaceFrozen(int faceId)
{
    try {
        IKVDFaceSupportProvider* provider = queryFaceProvider();
        return provider != nullptr && provider->isProviderFace(faceId, nullptr);
    } catch (...) {
        return false;
    }
}

// The edge version first asks whether the provider holds the entity; here the face id goes
// straight to the provider, whose answer is passed on.
int MeshFaceSupportKVD::queryNumFrozenNodes(int faceId)
{
    try {
        IKVDFaceSupportProvider* provider = queryFaceProvider();
        return provider != nullptr ? provider->queryNumFrozenNodes(faceId, nullptr) : 0;
    } catch (...) {
        return 0;
    }
}

int MeshFaceSupportKVD::getFrozenNodes(int faceId, int* ids, double* xyz)
{
    try {
        IKVDFaceSupportProvider* provider = queryFaceProvider();
        return provider != nullptr ? provider->queryFrozenNodes(faceId, ids, xyz) : 0;
    } catch (...) {
        return 0;
    }
}

int MeshFaceSupportKVD::queryNumFrozenElements(int faceId)
{
    try {
        IKVDFaceSupportProvider* provider = queryFaceProvider();
        return provider != nullptr ? provider->queryNumFrozenElements(faceId, nullptr) : 0;
    } catch (...) {
        return 0;
    }
}

// As with edge nodes, the element order becomes 1 only after the provider has answered, even if it
// answers with no elements.
int MeshFaceSupportKVD::getFrozenElements(int faceId, int* ids, int* nodeCounts, int* nodeIds, int* elementOrder)
{
    if (elementOrder != nullptr)
        *elementOrder = 0;
    try {
        IKVDFaceSupportProvider* provider = queryFaceProvider();
        if (provider == nullptr)
            return 0;
        const int count = provider->queryFrozenElements(faceId, ids, nodeCounts, nodeIds);
        if (elementOrder != nullptr)
            *elementOrder = 1;
        return count;
    } catch (...) {
        if (elementOrder != nullptr)
            *elementOrder = 0;
        return 0;
    }
}

int MeshFaceSupportKVD::queryIntervalHints(int, int* first, int* second)
{
    if (first != nullptr)
        *first = 1;
    if (second != nullptr)
        *second = 1;
    return 0;
}

// One size from the run state serves each face; the face id plays no part.
int MeshFaceSupportKVD::queryElementSize(int, double* size)
{
    if (size != nullptr)
        *size = qorRunState::getPatchElementSize();
    return 0;
}

// A shape that is not positive is replaced by 3, so the answer is always above zero.
int MeshFaceSupportKVD::queryElementType(int)
{
    const int shape = qorRunState::getPatchElementShape();
    return shape > 0 ? shape : 3;
}

int MeshFaceSupportKVD::queryMidNodeControls(int, int* switch1, double* value1, int* switch2, double* value2,
                                             int* switch3, double* value3)
{
    if (switch1 != nullptr)
        *switch1 = 0;
    if (value1 != nullptr)
        *value1 = -1.0;
    if (switch2 != nullptr)
        *switch2 = 0;
    if (value2 != nullptr)
        *value2 = -1.0;
    if (switch3 != nullptr)
        *switch3 = 0;
    if (value3 != nullptr)
        *value3 = 0.0;
    return 0;
}

// Calls the provider with null arrays to obtain just the count. A non-zero status is treated as no
// points, whatever count was set.
int MeshFaceSupportKVD::queryNumInteriorHardPoints(int faceId)
{
    try {
        IKVDFaceSupportProvider* provider = queryFaceProvider();
        int count = 0;
        if (provider == nullptr || provider->queryNewFaceNodes(faceId, nullptr, count, nullptr, nullptr) != 0)
            return 0;
        return count;
    } catch (...) {
        return 0;
    }
}

// The same provider call as the counting method, now with the arrays, so size them from that count
// first.
int MeshFaceSupportKVD::getInteriorHardPoints(int faceId, int* ids, double* xyz)
{
    try {
        IKVDFaceSupportProvider* provider = queryFaceProvider();
        int count = 0;
        if (provider == nullptr || provider->queryNewFaceNodes(faceId, nullptr, count, ids, xyz) != 0)
            return 0;
        return count;
    } catch (...) {
        return 0;
    }
}

int MeshFaceSupportKVD::queryPeriodicAnswer(int, double* value)
{
    if (value != nullptr)
        *value = 0.0;
    return 0;
}

// The array needs room for four values. Unlike the neighbouring fixed answers, this one returns 1.
int MeshFaceSupportKVD::queryAngleRange(int, double* range)
{
    if (range != nullptr) {
        range[0] = 0.0;
        range[1] = 1e30;
        range[2] = 0.0;
        range[3] = 360.0;
    }
    return 1;
}

// The output is set to 0 along with the false answer, so the caller does not read an old value.
bool MeshFaceSupportKVD::queryDependencySource(int, int* sourceFaceId)
{
    if (sourceFaceId != nullptr)
        *sourceFaceId = 0;
    return false;
}

bool MeshFaceSupportKVD::queryOverrideSize(int, double* size)
{
    if (size != nullptr)
        *size = 0.0;
    return false;
}

int MeshVolumeSupportKVD::queryVolumeSettingPair(int, int* first, int* second)
{
    if (first != nullptr)
        *first = 1;
    if (second != nullptr)
        *second = 1;
    return 0;
}

// A constant 1.0, whereas the face version reads the run state.
int MeshVolumeSupportKVD::queryElementSize(int, double* size)
{
    if (size != nullptr)
        *size = 1.0;
    return 0;
}

int MeshVolumeSupportKVD::queryVolumeRecord(int, int* int1, double* value1, int* int2, double* value2, int* int3,
                                            double* value3)
{
    if (int1 != nullptr)
        *int1 = 0;
    if (value1 != nullptr)
        *value1 = -1.0;
    if (int2 != nullptr)
        *int2 = 0;
    if (value2 != nullptr)
        *value2 = -1.0;
    if (int3 != nullptr)
        *int3 = 0;
    if (value3 != nullptr)
        *value3 = 0.0;
    return 0;
}

// ------------------------------------------------------------ services

const char* ErrorSupportKVD::entityKindName(int kind)
{
    static const char* const kNames[] = {"Volume", "Surface", "Loop", "Edge", "Vertex", "Facet"};
    // Kinds 0 to 5 index the table, so 3 gives Edge. The range test must stay in step with the
    // number of names; other values, negative ones included, give Unknown.
    return kind >= 0 && kind < 6 ? kNames[kind] : "Unknown";
}

namespace {

void printLine(TYX::CaeQor::IDebugSupport* debug, const char* text)
{
    if (debug != nullptr)
        debug->printText(text);
}

// Formats and prints four lines in turn, each overwriting the last in the shared buffer, so a line
// must be printed before the next is built. The numberLine argument is itself the format string
// and must hold exactly one integer placeholder, for code. Longer text is cut to fit the buffer.
void reportLines(TYX::CaeQor::IDebugSupport* debug, const char* kind, const char* numberLine, int code,
                 int entityKind, int entityId)
{
    std::memset(g_acErrorText, 0, sizeof g_acErrorText);
    std::snprintf(g_acErrorText, sizeof g_acErrorText, "%s", kind);
    printLine(debug, g_acErrorText);
    std::snprintf(g_acErrorText, sizeof g_acErrorText, " iErrorNum = %i, iEntTyp = %i, iEntId = %i\n", code,
                  entityKind, entityId);
    printLine(debug, g_acErrorText);
    std::snprintf(g_acErrorText, sizeof g_acErrorText, numberLine, code);
    printLine(debug, g_acErrorText);
    std::snprintf(g_acErrorText, sizeof g_acErrorText, "Entity Type = %s, Entity Id = %i\n",
                  ErrorSupportKVD::entityKindName(entityKind), entityId);
    printLine(debug, g_acErrorText);
}

}  // namespace

void ErrorSupportKVD::reportFatalError(int code, int entityKind, int entityId)
{
    reportLines(m_pzDebug, " This is a fatal error \n", "Fatal Error: Error Number = %i\n", code, entityKind,
                entityId);
}

void ErrorSupportKVD::reportWarning(int code, int entityKind, int entityId)
{
    reportLines(m_pzDebug, " This is a warning \n", "Warning Number = %i\n", code, entityKind, entityId);
}

// Writes to standard output, not to the debug support, and returns 0 without reading any reply.
int ErrorSupportKVD::askYesNo(int code, int entityKind, int entityId)
{
    std::memset(g_acErrorText, 0, sizeof g_acErrorText);
    std::fputs(" This is a yesNo \n", stdout);
    std::snprintf(g_acErrorText, sizeof g_acErrorText, " iErrorNum = %i, iEntTyp = %i, iEntId = %i\n", code,
                  entityKind, entityId);
    std::fputs(g_acErrorText, stdout);
    return 0;
}

// A null name is turned into an empty string, since a std::string must not be built from null.
// queryModelName later replaces the empty name with its default.
DebugSupportKVD::DebugSupportKVD(int64_t first, int64_t second, int64_t third, void* pointer, const char* name)
    : m_zName(name != nullptr ? name : ""), m_aiValues{first, second, third}, m_pzPointer(pointer)
{
}

// Zero asks for the base name, any other value for the path name. The answer is copied into a
// member because the FileNameUtility object ends with this call. The returned pointer holds only
// until the next call, which may rewrite that member.
const char* DebugSupportKVD::queryModelName(int which)
{
    if (m_zName.empty())
        m_zName = "remesh3d";
    const FileNameUtility file(m_zName.c_str());
    const char* answer = which == 0 ? file.queryBaseName() : file.queryPathName();
    m_zModelName = answer != nullptr ? answer : "";
    return m_zModelName.c_str();
}

// Builds the name on first use and then returns the stored text: base name wing with the first
// suffix below gives wing_mesh_summary.txt. That first use calls queryModelName, so a pointer
// obtained from it earlier should not be used afterwards.
const char* DebugSupportKVD::reportName(std::string& cache, const char* suffix)
{
    if (cache.empty())
        cache = std::string(queryModelName(0)) + suffix;
    return cache.c_str();
}

// Each report has its own cache string, so asking for one name leaves the pointers to the others
// valid.
const char* DebugSupportKVD::queryMeshSummaryFileName() { return reportName(m_zSummaryName, "_mesh_summary.txt"); }

const char* DebugSupportKVD::queryMappedMeshSummaryFileName()
{
    return reportName(m_zMappedSummaryName, "_mapped_mesh_summary.txt");
}

const char* DebugSupportKVD::queryXmlSummaryFileName() { return reportName(m_zXmlName, "_debug_display.xml"); }
