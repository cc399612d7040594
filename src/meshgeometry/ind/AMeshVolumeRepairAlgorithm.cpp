// Building blocks shared by the volume repair algorithms: chains of free
// edges into node lists and loops, loop families of holes, repair faces
// made over loops and their flattening and meshing, wall faces between the
// source boundary and its target image.
#include "AMeshVolumeRepairAlgorithm.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <set>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CGeomFactory.h"
#include "CUtilMeshFace.h"
#include "IEdge.h"
#include "IElement.h"
#include "IFace.h"
#include "ILoop.h"
#include "ILoopFamily.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshNodeLoop.h"
#include "IMeshNodeLoopFamily.h"
#include "IMeshVertex.h"
#include "IMeshVolume.h"
#include "IMeshVolumeRepairFactory.h"
#include "INode.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorLoopTraversal.h"
#include "qorMeshToolFactory.h"
#include "qorRunState.h"
#include "qorSurfaceDependencyMesher.h"
#include "qor_error.h"

namespace {

// State bit tested in createAndMeshRepairFace after flattening; when it is set, the face's edges
// get short-edge status 2 before meshing.
constexpr unsigned int kKeepEdgesFaceBit = 0x200u;

// Frees SM_alloc blocks on every way out.
template <class T>
struct SmBlock {
    T* p = nullptr;
    SmBlock() = default;
    SmBlock(const SmBlock&) = delete;
    SmBlock& operator=(const SmBlock&) = delete;
    ~SmBlock() { SM_free(p); }
};

// Deletes mesh loops made for one face on every way out.
struct MeshLoopList {
    RepairArray<IMeshLoop*> loops;
    ~MeshLoopList()
    {
        for (IMeshLoop* loop : loops)
            delete loop;
    }
};

// Asks for at least one element, so a count of zero still gives a real request. The memory is not
// initialised, and the caller has to give it back with SM_free, usually through an SmBlock.
template <class T>
T* allocateBlock(size_t count)
{
    return static_cast<T*>(SM_alloc((count > 0 ? count : 1) * sizeof(T)));
}

qorSurfaceDependencyMesher* dependencyMesher()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools ? tools->getSurfaceDependencyMesher() : nullptr;
}

void queryEndVertices(IMeshEdge* edge, IMeshVertex** start, IMeshVertex** end)
{
    *start = edge->queryStartVertex();
    *end = edge->queryEndVertex();
}

}  // namespace

// Copies loop i with its node ids and coordinates to the end of this set. The loop pointer itself
// is copied, so both sets then refer to the same loop. The other set has to be a different object,
// because its ranges are read while these arrays grow.
void qorHoleLoops::appendLoopOf(const qorHoleLoops& other, int i)
{
    // Ids of all loops lie one after another, so the start is the sum of the earlier counts. With
    // counts 4, 3, 5 and i = 2, first is 7 and n is 5: ids 7 to 11 and coordinates 21 to 35 are
    // copied.
    size_t first = 0;
    for (int j = 0; j < i; ++j)
        first += static_cast<size_t>(other.counts[static_cast<size_t>(j)]);
    const size_t n = static_cast<size_t>(other.counts[static_cast<size_t>(i)]);
    loops.push_back(other.loops[static_cast<size_t>(i)]);
    counts.push_back(static_cast<int>(n));
    ids.insert(ids.end(), other.ids.begin() + static_cast<std::ptrdiff_t>(first),
               other.ids.begin() + static_cast<std::ptrdiff_t>(first + n));
    xyz.insert(xyz.end(), other.xyz.begin() + static_cast<std::ptrdiff_t>(3 * first),
               other.xyz.begin() + static_cast<std::ptrdiff_t>(3 * (first + n)));
}

IGeomFactory* qorRepairGeomFactory() { return CGeomFactory::getInstance(); }

// Answers 0 with a block of three ids per element that the caller frees, 1 when the family is null
// or has no elements, and -2 when the ids pointer is already set, which protects a block the
// caller still holds.
int qorQueryFamilyTriangleNodeIds(IMeshNodeLoopFamily* family, int* count, int** ids)
{
    if (*ids != nullptr)
        return -2;
    *count = 0;
    const int n = family ? family->queryNumElements() : 0;
    if (n <= 0)
        return 1;
    RepairArray<IElement*> elements(static_cast<size_t>(n), nullptr);
    const int m = family->getElements(elements.data());
    if (m <= 0)
        return 1;
    // Element i owns the entries 3i to 3i + 2, so element 2 fills 6, 7 and 8.
    int* out = allocateBlock<int>(3 * static_cast<size_t>(m));
    INode* nodes[27] = {};
    for (int i = 0; i < m; ++i) {
        IElement* element = elements[static_cast<size_t>(i)];
        // Clearing the three slots that are read keeps the previous element's nodes from showing
        // through when this element is null or too large to query.
        for (int k = 0; k < 3; ++k)
            nodes[k] = nullptr;
        // The buffer holds 27 nodes, so an element with more is not asked and its three ids become
        // 0.
        if (element && element->queryNumNodes() <= 27)
            element->queryNodes(nodes);
        for (int k = 0; k < 3; ++k)
            out[3 * i + k] = nodes[k] ? nodes[k]->queryId() : 0;
    }
    *ids = out;
    *count = m;
    return 0;
}

// Releases the elements and own nodes a node-loop family made.
void qorDeleteFamilyMesh(IMeshNodeLoopFamily* family)
{
    if (family)
        family->clearMesh(true);
}

AMeshVolumeRepairAlgorithm::AMeshVolumeRepairAlgorithm(IMeshVolume* volume, IMeshVolumeRepairFactory* factory)
    : m_pzRepairVolume(volume), m_pzRepairFactory(factory)
{
}

// ---- small edge tests

bool AMeshVolumeRepairAlgorithm::shareEndVertex(IMeshEdge* a, IMeshEdge* b)
{
    if (!a || !b)
        return false;
    IMeshVertex *as, *ae, *bs, *be;
    queryEndVertices(a, &as, &ae);
    queryEndVertices(b, &bs, &be);
    // Vertices are compared by pointer, in all four pairings, so the direction of the two edges
    // does not matter.
    return as == bs || as == be || ae == bs || ae == be;
}

bool AMeshVolumeRepairAlgorithm::haveSameEndVertices(IMeshEdge* a, IMeshEdge* b)
{
    if (!a || !b)
        return false;
    IMeshVertex *as, *ae, *bs, *be;
    queryEndVertices(a, &as, &ae);
    queryEndVertices(b, &bs, &be);
    // Both ends have to match, either in the same or in the opposite direction; one shared vertex
    // is not enough.
    return (as == bs && ae == be) || (as == be && ae == bs);
}

bool AMeshVolumeRepairAlgorithm::containsEdge(IMeshEdge* edge, const MeshEdgeIdSet& edges)
{
    return edges.find(edge) != edges.end();
}

// Together with isBareRepairEdge this splits the repair edges by whether a face uses them. A null
// edge or one that is no repair edge is neither.
bool AMeshVolumeRepairAlgorithm::isAttachedRepairEdge(IMeshEdge* edge)
{
    return edge && edge->isRepairEdge() && edge->queryNumFaces() > 0;
}

bool AMeshVolumeRepairAlgorithm::isBareRepairEdge(IMeshEdge* edge)
{
    return edge && edge->isRepairEdge() && edge->queryNumFaces() == 0;
}

int AMeshVolumeRepairAlgorithm::repairFaceIdFor(int nextFaceId)
{
    // Lifts small ids into the range from 10000 on: 37 becomes 10037, while 10000 and 12500 stay
    // as they are.
    return nextFaceId >= 10000 ? nextFaceId : nextFaceId + 10000;
}

// ---- chains of edges

int AMeshVolumeRepairAlgorithm::collectChainNodes(int n, IMeshEdge* const* edges, int** senses, int* nodeCount,
                                                  int** nodeIds, double** xyz)
{
    // Estimate of the points in the chain, with two for each repair edge. Joints are counted from
    // both sides, so it is normally more than is written: three edges of 5 points give 15,
    // although each edge contributes only 4, 12 in all.
    size_t m = 0;
    for (int i = 0; i < n; ++i) {
        IMeshEdge* edge = edges[i];
        m += static_cast<size_t>(edge->isRepairEdge() ? 2 : std::max(edge->queryNumTessPoints(), 0));
    }
    // The three output pointers have to be null on entry; otherwise an int is thrown before
    // anything is allocated, so no block of the caller is overwritten and lost.
    if (*senses != nullptr || *nodeIds != nullptr || *xyz != nullptr)
        throw -2;
    *nodeCount = 0;
    *senses = allocateBlock<int>(static_cast<size_t>(std::max(n, 0)));
    // An empty chain counts as success: the node count is 0, and the id and coordinate blocks
    // still exist, with room for one value each.
    if (n < 1) {
        *nodeIds = allocateBlock<int>(m);
        *xyz = allocateBlock<double>(3 * m);
        return 0;
    }

    // Senses: each edge's direction along the chain.
    int* s = *senses;
    // A single edge has no neighbour to be oriented against and keeps its own direction.
    if (n == 1) {
        s[0] = 1;
    } else {
        // Start and end vertex of the previous edge as walked along the chain, so b is where the
        // next edge has to continue.
        IMeshVertex *a = nullptr, *b = nullptr;
        for (int i = 0; i < n; ++i) {
            IMeshVertex *vs, *vt;
            queryEndVertices(edges[i], &vs, &vt);
            if (i == 0) {
                IMeshVertex *ns, *nt;
                queryEndVertices(edges[1], &ns, &nt);
                // The first edge must end where the second one touches it. For edges A-B and A-C
                // the shared vertex A is the start of the first, so it gets -1 and runs from B to
                // A; the second then starts at A and gets 1. Edges without a common vertex answer
                // 1.
                if (vs == ns || vs == nt)
                    s[0] = -1;
                else if (vt == ns || vt == nt)
                    s[0] = 1;
                else
                    return 1;
            } else {
                const bool last = i == n - 1;
                if (vs == b || (last && vt == a))
                    s[i] = 1;
                else if (vt == b || (last && vs == a))
                    s[i] = -1;
                else
                    return 1;
            }
            // The stored ends are swapped for an edge walked backwards, so the next comparison
            // sees the walking direction and not the edge's own.
            a = s[i] == 1 ? vs : vt;
            b = s[i] == 1 ? vt : vs;
        }
    }

    // Nodes in chain order, each edge's last node left to the next edge.
    // The arrays grow beyond the tessellation counts when an edge hands
    // out more points than it announced.
    m_iNodeIdOffset = CFeWorkSpace::getInstance()->queryNextNodeId();
    RepairArray<int> ids;
    RepairArray<double> points;
    ids.reserve(m);
    points.reserve(3 * m);
    RepairArray<int> edgeIds;
    RepairArray<double> edgePoints;
    for (int i = 0; i < n; ++i) {
        IMeshEdge* edge = edges[i];
        // At least two slots, one for each end, even when the edge announces fewer points.
        const int announced = std::max(edge->queryNumTessPoints(), 2);
        edgeIds.assign(static_cast<size_t>(announced), 0);
        edgePoints.assign(3 * static_cast<size_t>(announced), 0.0);
        // Capped at the slots available, so the loop below stays inside the two buffers whatever
        // count the edge answers.
        const int k = std::min(edge->getTessPoints(edgeIds.data(), edgePoints.data()), announced);
        for (int j = 0; j + 1 < k; ++j) {
            // With k = 4 a forward edge gives the points 0, 1, 2 and a reversed one 3, 2, 1. The
            // point left out is the one where the next edge begins; in a closed chain the last
            // edge's end is the first edge's start, so every joint appears once.
            const int at = s[i] == 1 ? j : k - 1 - j;
            // The offset moves tessellation ids past the node ids in use; with an offset of 1000,
            // id 7 becomes 1007. setFacetsFromFamily subtracts the same member again, so it must
            // not change in between.
            ids.push_back(edgeIds[static_cast<size_t>(at)] + m_iNodeIdOffset);
            for (int c = 0; c < 3; ++c)
                points.push_back(edgePoints[3 * static_cast<size_t>(at) + static_cast<size_t>(c)]);
        }
    }
    // The blocks keep at least the estimated size even when fewer points were gathered; nodeCount,
    // not the block size, says how many entries are valid.
    const size_t capacity = std::max(m, ids.size());
    *nodeIds = allocateBlock<int>(capacity);
    *xyz = allocateBlock<double>(3 * capacity);
    std::copy(ids.begin(), ids.end(), *nodeIds);
    std::copy(points.begin(), points.end(), *xyz);
    *nodeCount = static_cast<int>(ids.size());
    return 0;
}

ILoop* AMeshVolumeRepairAlgorithm::createChainLoop(int n, IMeshEdge* const* edges, int* nodeCount,
                                                   RepairArray<int>& ids, RepairArray<double>& xyz)
{
    // Every null answer comes before the outputs are written, so a failed call leaves nodeCount
    // and both arrays as they were.
    if (n < 1 || !edges)
        return nullptr;
    RepairArray<IEdge*> geomEdges(static_cast<size_t>(n), nullptr);
    for (int i = 0; i < n; ++i) {
        geomEdges[static_cast<size_t>(i)] = edges[i] ? edges[i]->queryGeomEdge() : nullptr;
        if (!geomEdges[static_cast<size_t>(i)])
            return nullptr;
    }
    // The blocks start out null, as collectChainNodes demands, and are freed on every return, also
    // when the chain is broken after the senses were allocated.
    SmBlock<int> senses, chainIds;
    SmBlock<double> chainXyz;
    int count = 0;
    if (collectChainNodes(n, edges, &senses.p, &count, &chainIds.p, &chainXyz.p) != 0)
        return nullptr;
    ILoop* loop = CVolumeRepairFactory::getInstance()->createLoop(n, geomEdges.data(), senses.p);
    if (!loop)
        return nullptr;
    *nodeCount = count;
    // The points are appended, not assigned, so several loops can be collected in the same arrays;
    // nodeCount holds the number for this loop alone.
    ids.insert(ids.end(), chainIds.p, chainIds.p + count);
    xyz.insert(xyz.end(), chainXyz.p, chainXyz.p + 3 * static_cast<size_t>(count));
    return loop;
}

IMeshNodeLoopFamily* AMeshVolumeRepairAlgorithm::createNodeLoopFamily(int id, int loopCount, const int* counts,
                                                                      const int* ids, const double* xyz)
{
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    if (!factory)
        return nullptr;
    int error = 0;
    IMeshNodeLoopFamily* family = factory->createAndMeshNodeLoopFamily(id, loopCount, counts, ids, xyz, &error);
    // The error code decides: a family that comes with an error is not handed on.
    if (error != 0)
        return nullptr;
    return family;
}

ILoopFamily* AMeshVolumeRepairAlgorithm::createHoleLoopFamilies(int familyId, int n, IMeshEdge* const* edges,
                                                                IMeshNodeLoopFamily** nodeFamily)
{
    if (n < 1 || !edges)
        return nullptr;
    RepairArray<IEdge*> geomEdges(static_cast<size_t>(n), nullptr);
    for (int i = 0; i < n; ++i) {
        // Each mesh edge needs a geometric edge under it, because the loop is built from those; a
        // single gap gives up the whole hole.
        geomEdges[static_cast<size_t>(i)] = edges[i] ? edges[i]->queryGeomEdge() : nullptr;
        if (!geomEdges[static_cast<size_t>(i)])
            return nullptr;
    }
    SmBlock<int> senses, ids;
    SmBlock<double> xyz;
    int count = 0;
    if (collectChainNodes(n, edges, &senses.p, &count, &ids.p, &xyz.p) != 0)
        return nullptr;
    IMeshNodeLoopFamily* family = createNodeLoopFamily(familyId, 1, &count, ids.p, xyz.p);
    if (!family)
        return nullptr;
    ILoop* loop = CVolumeRepairFactory::getInstance()->createLoop(n, geomEdges.data(), senses.p);
    IGeomFactory* geom = qorRepairGeomFactory();
    if (!loop || !geom) {
        // The loop may exist although the geometry factory is missing, so it is deleted here;
        // deleting a null loop does nothing.
        delete loop;
        return nullptr;
    }
    *nodeFamily = family;
    return geom->createLoopFamily(1, &loop);
}

ILoopFamily* AMeshVolumeRepairAlgorithm::createNextHoleLoopFamilies(int familyId, IMeshNodeLoopFamily** nodeFamily)
{
    const int n = m_pzRepairFactory->queryNumFreeEdges();
    if (n <= 0)
        return nullptr;
    // One slot for each free edge is enough, as a hole takes each edge at most once.
    RepairArray<IMeshEdge*> hole(static_cast<size_t>(n), nullptr);
    int count = 0;
    // No closed chain shows up as a count of 0 and not as an error code, so both are tested. The
    // null answer is what ends the loop in makeVolumeWatertight.
    if (extractNextHole(&count, hole.data()) != 0 || count <= 0)
        return nullptr;
    return createHoleLoopFamilies(familyId, count, hole.data(), nodeFamily);
}

// ---- hole extraction

int AMeshVolumeRepairAlgorithm::extractNextHole(int* edgeCount, IMeshEdge** edges)
{
    // With false, a closed edge is answered as a hole of its own and the volume's list is left
    // unchanged.
    return extractHoleFromFreeEdges(edgeCount, edges, false);
}

// Follows the partner links from the first edge, writes the edges met, and gives the volume the
// free edges that are left. With six free edges and a walk 1-2-3-1, three are written and the
// other three are set on the volume. The output array needs room for all free edges.
int AMeshVolumeRepairAlgorithm::writeHole(IMeshEdge* first, const RepairArray<IMeshEdge*>& freeEdges,
                                          const MeshEdgeIdSet& walked, int* edgeCount, IMeshEdge** edges)
{
    MeshEdgeIdSet remaining(freeEdges.begin(), freeEdges.end());
    MeshEdgeIdSet written;
    const size_t limit = freeEdges.size();
    int k = 0;
    // Links are never cleared: an edge's link may be left from an earlier
    // walk, so only edges of this walk are followed, and each once.
    for (IMeshEdge* edge = first; edge && written.size() < limit;) {
        edges[k++] = edge;
        written.insert(edge);
        remaining.erase(edge);
        IMeshEdge* next = edge->queryRepairPartner();
        // A link back to the first edge is the normal end of a closed chain; the other tests stop
        // at links that do not belong to this walk or would repeat an edge.
        if (!next || next == first || !containsEdge(next, walked) || containsEdge(next, written))
            break;
        edge = next;
    }
    *edgeCount = k;
    RepairArray<IMeshEdge*> rest(remaining.begin(), remaining.end());
    m_pzRepairVolume->setRepairFaces(static_cast<int>(rest.size()), rest.data());
    return 0;
}

// Tries the free edges one after another as the start of a chain and takes the first chain that
// closes. The answer is 0 on every path, so a caller has to look at edgeCount to learn whether a
// hole was found.
int AMeshVolumeRepairAlgorithm::extractHoleFromFreeEdges(int* edgeCount, IMeshEdge** edges, bool takeClosedEdge)
{
    *edgeCount = 0;
    const int n = m_pzRepairFactory->queryNumFreeEdges();
    if (n <= 0)
        return 0;
    RepairArray<IMeshEdge*> list(static_cast<size_t>(n), nullptr);
    const int count = m_pzRepairFactory->queryFreeEdges(list.data());
    // Keeps the list to the entries really written, so the walks below meet no unused null slots
    // at its end.
    list.resize(static_cast<size_t>(std::clamp(count, 0, n)));

    MeshEdgeIdSet visited;
    for (IMeshEdge* start : list) {
        // Each start begins with a fresh set; edges used by a walk that ran into a dead end are
        // free to be used again.
        visited.clear();
        visited.insert(start);
        // A closed edge is a complete hole by itself. With takeClosedEdge it goes through
        // writeHole, which also takes it off the volume's list; its set of walked edges holds just
        // this edge, so an old partner link is not followed.
        if (start->isClosed()) {
            if (takeClosedEdge)
                return writeHole(start, list, visited, edgeCount, edges);
            edges[0] = start;
            *edgeCount = 1;
            return 0;
        }
        IMeshEdge* current = start;
        IMeshEdge* first = nullptr;
        bool closed = false;
        for (;;) {
            IMeshEdge* next = nullptr;
            for (IMeshEdge* candidate : list) {
                // The first unvisited neighbour in list order is taken and there is no stepping
                // back, so a dead end gives up this start and the next one is tried.
                if (candidate != current && !containsEdge(candidate, visited) && shareEndVertex(current, candidate)) {
                    next = candidate;
                    break;
                }
            }
            if (!next)
                break;
            // Set on the first step that finds a neighbour, so an isolated edge leaves no chain
            // behind.
            if (!first)
                first = current;
            current->setRepairPartner(next);
            visited.insert(next);
            // The second edge always shares a vertex with the first, so the closing test has to
            // wait for the third. For A-B, B-C, C-A the step to B-C is not tested, and C-A then
            // meets A-B at A and closes the chain.
            if (current != first && shareEndVertex(next, first)) {
                next->setRepairPartner(first);
                closed = true;
                break;
            }
            current = next;
            if (haveSameEndVertices(current, first)) {
                // Two edges between the same two vertices close the chain.
                current->setRepairPartner(first);
                closed = true;
                break;
            }
        }
        // The hole is written only now, when every edge of the chain has its partner link and the
        // last one points back to the first.
        if (closed)
            return writeHole(first, list, visited, edgeCount, edges);
    }
    // No start position gave a closed chain: an empty hole, the list stays.
    return 0;
}

// ---- mesh loops, repair faces and walls

IMeshLoop* AMeshVolumeRepairAlgorithm::createMeshLoopFromGeometry(ILoop* loop)
{
    try {
        const int n = loop ? loop->queryNumEdges() : 0;
        if (n <= 0)
            return nullptr;
        RepairArray<IEdge*> geomEdges(static_cast<size_t>(n), nullptr);
        RepairArray<int> senses(static_cast<size_t>(n), 1);
        const int count = loop->queryEdgesAndSenses(geomEdges.data(), senses.data());
        if (count <= 0)
            return nullptr;
        RepairArray<IMeshEdge*> meshEdges(static_cast<size_t>(count), nullptr);
        CAppWorkSpace* registry = CAppWorkSpace::getInstance();
        for (int i = 0; i < count; ++i) {
            IEdge* geom = geomEdges[static_cast<size_t>(i)];
            // The mesh edge is looked up by the geometric edge's application id. One edge without
            // a mesh counterpart gives up the loop, as a partial loop would not close.
            IMeshEdge* edge = geom ? registry->findMeshEdge(geom->queryAppId()) : nullptr;
            if (!edge)
                return nullptr;
            meshEdges[static_cast<size_t>(i)] = edge;
        }
        CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
        return factory ? factory->createMeshLoop(count, meshEdges.data(), senses.data()) : nullptr;
    } catch (...) {
        // Unless this call throws again, an exception ends as a null answer, the same as a loop
        // that could not be mapped.
        qorRethrowIfNotBuiltOrAborted();
        return nullptr;
    }
}

// Makes the mesh face, registers it with the repair factory, flattens it and then meshes it. Null
// means that no face could be made; an abort or a missing edge list is thrown instead, and by then
// the face is already registered.
IMeshFace* AMeshVolumeRepairAlgorithm::createAndMeshRepairFace(IFace* repairFace)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    // Without a tool factory the mode is 4, so the face is meshed; only mode 5 leaves it flattened
    // but unmeshed.
    const int mode = tools ? tools->getMeshingMode() : 4;
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    IMeshFace* face = factory ? factory->createMeshRepairFace(repairFace) : nullptr;
    if (!face)
        return nullptr;
    m_pzRepairFactory->registerRepairFace(face);

    // The abort request is tested before and after the flattening, so a cancelled run does not go
    // on into the next step.
    if (qorDebugIsAbortRequested())
        throw ::TYX::CaeQor::Error(QOR_GENERAL_PROCESS_ABORTED);
    std::vector<IMeshFace*> faces{face};
    CUtilMeshFace::qorFlattening(faces);
    if (qorDebugIsAbortRequested())
        throw ::TYX::CaeQor::Error(QOR_GENERAL_PROCESS_ABORTED);

    // Tested after flattening and before meshing, so the status is on the edges by the time
    // meshRepairFace runs. A face with this bit but no edges is an error.
    if ((face->queryStateBits() & kKeepEdgesFaceBit) != 0) {
        const int n = face->queryNumEdges();
        if (n <= 0)
            throw -1;
        RepairArray<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
        const int m = face->getEdges(edges.data());
        for (int i = 0; i < m && i < n; ++i)
            if (edges[static_cast<size_t>(i)])
                edges[static_cast<size_t>(i)]->setShortEdgeStatus(2);
    }
    if (mode != 5)
        face->meshRepairFace();
    return face;
}

// Gives the repair face the nodes and triangles of the meshed family as facets. Both callers do
// this before createAndMeshRepairFace. Answers 1 when the triangles are missing and not optional,
// else 0.
int AMeshVolumeRepairAlgorithm::setFacetsFromFamily(IFace* repairFace, IMeshNodeLoopFamily* family,
                                                    bool firstLoopOnly)
{
    SmBlock<int> triangles;
    int triangleCount = 0;
    const int answer = qorQueryFamilyTriangleNodeIds(family, &triangleCount, &triangles.p);
    if (answer != 0) {
        // Only sweep type 1 accepts a family without triangles; the facets then consist of nodes
        // alone.
        if (qorRunState::getRepairVolumeSweepType() != 1)
            return 1;
        triangleCount = 0;
    }

    RepairArray<INode*> nodes;
    // The node list is either that of the first loop or that of the whole family; the triangles
    // come from the whole family in both cases.
    if (firstLoopOnly) {
        const int loopCount = family->queryNumNodeLoops();
        if (loopCount > 0) {
            RepairArray<IMeshNodeLoop*> loops(static_cast<size_t>(loopCount), nullptr);
            family->getNodeLoops(loops.data());
            if (IMeshNodeLoop* loop = loops[0]) {
                nodes.assign(static_cast<size_t>(std::max(loop->queryNumNodes(), 0)), nullptr);
                nodes.resize(static_cast<size_t>(std::max(loop->getNodes(nodes.data()), 0)));
            }
        }
    } else {
        nodes.assign(static_cast<size_t>(std::max(family->queryNumNodes(), 0)), nullptr);
        nodes.resize(static_cast<size_t>(std::max(family->getNodes(nodes.data()), 0)));
    }

    // The ids came into the family with the collection offset added.
    const int offset = m_iNodeIdOffset;
    RepairArray<int> ids;
    RepairArray<double> xyz;
    ids.reserve(nodes.size());
    xyz.reserve(3 * nodes.size());
    for (INode* node : nodes) {
        if (!node)
            continue;
        // Null nodes were skipped, so the arrays hold only real ones. An id of 1007 with an offset
        // of 1000 goes back to 7.
        ids.push_back(node->queryId() - offset);
        double p[3];
        node->queryCoordinates(p);
        xyz.insert(xyz.end(), p, p + 3);
    }
    // Triangles name their corners by id, so they need the same shift as the nodes; shifting just
    // one of the two would break the link between them.
    for (int i = 0; i < 3 * triangleCount; ++i)
        triangles.p[i] -= offset;
    repairFace->setFacets(static_cast<int>(ids.size()), ids.data(), xyz.data(), triangleCount,
                          triangleCount > 0 ? triangles.p : nullptr);
    return 0;
}

// Builds a repair face over the given loops: their tessellation points are gathered, meshed as a
// node-loop family, turned into facets and then meshed as a face, which is added to the volume.
IMeshFace* AMeshVolumeRepairAlgorithm::createRepairFaceFromLoops(int loopCount, ILoop* const* loops)
{
    try {
        IGeomFactory* geom = qorRepairGeomFactory();
        // The family takes the loops; it stays this call's own (and goes with
        // them) until a repair face takes it.
        std::unique_ptr<ILoopFamily> family(geom ? geom->createLoopFamily(loopCount, loops) : nullptr);
        const int faceId = repairFaceIdFor(CAppWorkSpace::getInstance()->queryNextFaceId());

        // These mesh loops serve only to read the tessellation points and are deleted at the end,
        // also on a throw.
        MeshLoopList meshLoops;
        RepairArray<int> counts(static_cast<size_t>(std::max(loopCount, 0)), 0);
        RepairArray<int> ids;
        RepairArray<double> xyz;
        for (int i = 0; i < loopCount; ++i) {
            IMeshLoop* loop = createMeshLoopFromGeometry(loops[i]);
            // A loop that cannot be mapped keeps its count of 0, so the counts still line up with
            // the loops by position.
            if (!loop)
                continue;
            meshLoops.loops.push_back(loop);
            const int n = countLoopTessellationPoints(loop);
            if (n <= 0)
                continue;
            // The arrays are first grown to the announced size and then cut to what was written.
            // With 4 ids present, 5 announced and 3 written, ids goes to 9 and back to 7, xyz to
            // 27 and back to 21, and the count is 3.
            const size_t at = ids.size();
            ids.resize(at + static_cast<size_t>(n), 0);
            xyz.resize(3 * (at + static_cast<size_t>(n)), 0.0);
            const int written = getLoopTessellationPointsWithIds(loop, ids.data() + at, xyz.data() + 3 * at);
            const int kept = std::clamp(written, 0, n);
            ids.resize(at + static_cast<size_t>(kept));
            xyz.resize(3 * (at + static_cast<size_t>(kept)));
            counts[static_cast<size_t>(i)] = kept;
        }

        // One offset serves all loops and is added after the last one is read. It is kept in the
        // member because setFacetsFromFamily takes it off again.
        m_iNodeIdOffset = CFeWorkSpace::getInstance()->queryNextNodeId();
        for (int& id : ids)
            id += m_iNodeIdOffset;
        const int familyId = CFeWorkSpace::getInstance()->queryNodeLoopFamilyCounter() + 1;
        CMeshGeomFactory* meshFactory = CMeshGeomFactory::getInstance();
        if (!meshFactory)
            throw 1;
        int error = 0;
        IMeshNodeLoopFamily* nodeFamily = meshFactory->createAndMeshNodeLoopFamily(
            familyId, loopCount, counts.data(), ids.data(), xyz.data(), &error);
        // The ints thrown in this block go to the catch-all handler below, which turns them into a
        // null answer unless it throws again.
        if (error != 0)
            throw error;
        if (!nodeFamily)
            throw 1;

        if (!family)
            return nullptr;
        IFace* repairFace = CVolumeRepairFactory::getInstance()->createRepairFace(faceId, family.get());
        if (!repairFace)
            return nullptr;
        // The repair face exists now and owns the family; before this point an early return
        // deletes the family with its loops.
        family.release();
        if (setFacetsFromFamily(repairFace, nodeFamily, false) != 0)
            throw 1;
        IMeshFace* face = createAndMeshRepairFace(repairFace);
        if (face)
            m_pzRepairVolume->addFace(face);
        return face;
    } catch (const std::bad_alloc& e) {
        // Running out of memory is printed and answered with null here, without going through the
        // rethrow check of the other handler.
        std::printf("... catch(bad_alloc&) ...\n");
        std::printf("... exception: %s\n", e.what());
        return nullptr;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return nullptr;
    }
}

// Tells whether some face touches both the source loop and its target image. Faces are gathered by
// id over the whole loop, so a face at one source edge also matches at the target of another edge:
// source faces 4 and 7 with target faces 7 and 9 give true.
bool AMeshVolumeRepairAlgorithm::loopsShareAFace(IMeshLoop* sourceLoop)
{
    qorSurfaceDependencyMesher* dependency = dependencyMesher();
    if (dependency && !dependency->hasDependencyObject())
        return false;
    const int n = sourceLoop ? sourceLoop->queryNumEdges() : 0;
    if (n <= 0)
        return false;
    RepairArray<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
    const int m = sourceLoop->getEdges(edges.data());
    std::set<int> sourceFaces;
    std::set<int> targetFaces;
    std::vector<IMeshFace*> faces;
    for (int i = 0; i < m && i < n; ++i) {
        IMeshEdge* edge = edges[static_cast<size_t>(i)];
        if (!edge)
            continue;
        faces.clear();
        edge->queryFaces(faces);
        for (IMeshFace* face : faces)
            if (face)
                sourceFaces.insert(face->queryId());
        // Without a dependency mesher there are no targets, the target set stays empty and the
        // answer is false. Edges without a target are skipped.
        IMeshEdge* target = dependency ? dependency->queryTargetEdge(edge, nullptr) : nullptr;
        if (!target)
            continue;
        faces.clear();
        target->queryFaces(faces);
        for (IMeshFace* face : faces)
            if (face)
                targetFaces.insert(face->queryId());
    }
    for (int id : sourceFaces)
        if (targetFaces.count(id) != 0)
            return true;
    return false;
}

// Closes the gap between a source loop and its target image with one face over both loops. Null is
// answered when there is no dependency, when the two already share a face, or when an edge lacks a
// target or a geometric edge.
IMeshFace* AMeshVolumeRepairAlgorithm::createWallFace(IMeshLoop* sourceLoop)
{
    qorSurfaceDependencyMesher* dependency = dependencyMesher();
    // The target image of the source boundary comes from the dependency.
    if (!dependency || !dependency->hasDependencyObject())
        return nullptr;
    if (loopsShareAFace(sourceLoop))
        return nullptr;
    const int n = sourceLoop ? sourceLoop->queryNumEdges() : 0;
    if (n <= 0)
        return nullptr;
    RepairArray<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
    RepairArray<int> senses(static_cast<size_t>(n), 1);
    const int m = std::min(sourceLoop->getEdgesAndSenses(edges.data(), senses.data()), n);
    RepairArray<IEdge*> sourceEdges, targetEdges;
    RepairArray<int> sourceSenses, targetSenses;
    for (int i = 0; i < m; ++i) {
        IMeshEdge* edge = edges[static_cast<size_t>(i)];
        bool reversed = false;
        IMeshEdge* target = dependency->queryTargetEdge(edge, &reversed);
        if (!edge || !target || !edge->queryGeomEdge() || !target->queryGeomEdge())
            return nullptr;
        const int sense = senses[static_cast<size_t>(i)];
        sourceEdges.push_back(edge->queryGeomEdge());
        sourceSenses.push_back(sense);
        targetEdges.push_back(target->queryGeomEdge());
        // A target that runs against its source edge gets the opposite sense, 1 becoming -1, so
        // both loops are walked in the same direction. Source and target edges stay paired by
        // position.
        targetSenses.push_back(reversed ? -sense : sense);
    }
    CVolumeRepairFactory* repair = CVolumeRepairFactory::getInstance();
    ILoop* loops[2] = {repair->createLoop(m, sourceEdges.data(), sourceSenses.data()),
                       repair->createLoop(m, targetEdges.data(), targetSenses.data())};
    // If only one of the two loops was made it has to be deleted here, since
    // createRepairFaceFromLoops, which takes them over, is not reached.
    if (!loops[0] || !loops[1]) {
        delete loops[0];
        delete loops[1];
        return nullptr;
    }
    return createRepairFaceFromLoops(2, loops);
}

int AMeshVolumeRepairAlgorithm::mapWallFaceNodes(IMeshFace* wallFace, int* layers)
{
    return CUtilMeshFace::mapMeshWallFace(wallFace, layers);
}

// ---- the base hole-closing run

void AMeshVolumeRepairAlgorithm::refreshFreeEdges()
{
    IMeshVolume* volume = m_pzRepairVolume;
    const int n = std::max(volume->queryNumRepairFaces(), 0);
    RepairArray<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
    // The clamped count keeps unused slots of the array out of the list that is set again.
    const int m = std::clamp(volume->getRepairFaces(edges.data()), 0, n);
    volume->setRepairFaces(m, edges.data());
}

void AMeshVolumeRepairAlgorithm::addFaceAsSourceOrTarget(IMeshFace* face)
{
    IMeshVolume* volume = m_pzRepairVolume;
    // The first face becomes the source and the second the target; later faces get neither role.
    // Each of them is added to the volume's faces.
    if (volume->queryNumSourceFaces() == 0)
        volume->addSourceFace(face);
    else if (!volume->queryTargetFace())
        volume->addTargetFace(face);
    volume->addFace(face);
}

void AMeshVolumeRepairAlgorithm::reportWatertightFailure()
{
    // Reports the same code, 225, that makeVolumeWatertight answers; the id is -1 when there is no
    // volume.
    REPORT_FATAL_ERROR("makeVolumeWatertight", 225, m_pzRepairVolume ? m_pzRepairVolume->queryAppId() : -1, 0);
}

// Closes the holes one by one: collect the free edges, chain the next hole, make a repair face
// over it, mesh it and add it to the volume. Answers 0 at once when there are no free edges, and
// 225 when facets or a face cannot be made.
int AMeshVolumeRepairAlgorithm::makeVolumeWatertight()
{
    IMeshVolume* volume = m_pzRepairVolume;
    volume->collectRepairFaces();
    int faceId = CAppWorkSpace::getInstance()->queryNextFaceId() + 10000;
    volume->queryNumFaces();
    const int n = m_pzRepairFactory->queryNumFreeEdges();
    if (n == 0)
        return 0;

    bool failed = false;
    // Every hole takes at least one free edge: no more holes than edges.
    for (int hole = 1; hole <= n; ++hole) {
        // The edges were already collected for the first hole; later rounds collect again because
        // a face was added in between.
        if (hole > 1)
            volume->collectRepairFaces();
        refreshFreeEdges();
        IMeshNodeLoopFamily* nodeFamily = nullptr;
        ILoopFamily* family = createNextHoleLoopFamilies(hole, &nodeFamily);
        // A null family ends the run without marking it as failed; this is how the loop stops once
        // no closed chain is found.
        if (!family)
            break;
        IFace* repairFace = CVolumeRepairFactory::getInstance()->createRepairFace(faceId, family);
        if (!repairFace)
            break;
        faceId = CAppWorkSpace::getInstance()->queryNextFaceId();
        if (setFacetsFromFamily(repairFace, nodeFamily, false) != 0) {
            failed = true;
            break;
        }
        // The facets are already on the repair face at this point, since setFacetsFromFamily ran
        // just before.
        IMeshFace* face = createAndMeshRepairFace(repairFace);
        if (!face) {
            failed = true;
            break;
        }
        addFaceAsSourceOrTarget(face);
    }
    if (failed) {
        reportWatertightFailure();
        return 225;
    }
    return 0;
}
