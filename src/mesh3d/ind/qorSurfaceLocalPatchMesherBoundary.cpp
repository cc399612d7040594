// Patch boundary construction of the local patch mesher: the patch of one
// face is cut out of the face mesh as virtual faces over the border loops a
// poly container finds.  The container cuts each border loop into runs; a
// run along one of the face's edges becomes a sub-edge of that edge, any
// other run a new virtual edge through the old mesh that keeps its nodes.
#include "qorSurfaceLocalPatchMesher.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "AbsPolyContainer.h"
#include "CFeWorkSpace.h"
#include "CHshTbl.h"
#include "CMeshEdge.h"
#include "CMeshGeomFactory.h"
#include "CMeshLoop.h"
#include "CMeshSubEdge.h"
#include "CMeshSurface.h"
#include "CMeshVirtualEdge.h"
#include "CUtilMeshEdge.h"
#include "IElement.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "qorDriverFrames.h"
#include "qorErrorReport.h"
#include "qor_error.h"

using TYX::PolyContainer::IAbsPolyContainerAccess;
using TYX::PolyContainer::IPolyContainer;
using TYX::PolyContainer::IPolyContainerGroup;
using TYX::PolyContainer::IPolyContainerPolygons;

namespace {

// These codes are reported through REPORT_FATAL_ERROR and also thrown as plain int. The handler in
// buildPatchVirtualFaces passes the exception to qorIntegerCodeOfCurrentException and returns the
// code it gets, so a new failure here should be thrown as an int too.
constexpr int kCodeSubAndVirtualEdges = 218;
constexpr int kCodeVirtualLoops = 219;
constexpr int kCodeTinyEdges = 220;

// One segment of a run: its two node ids ordered along the edge made from
// the run (the key), and that edge.
struct PatchSegment {
    // The two id words stand first and in the order of the two-word arrays that findSegment and
    // the cleanup in CreateSubAndVirtualEdges build as keys. The table gets the struct as raw
    // bytes, so a change of layout must keep this order.
    uint64_t a;
    uint64_t b;
    // Not owned through the table: virtual edges that no face took are deleted by
    // deleteUnusedVirtualEdges.
    IMeshEdge* edge;
};

// Widens with sign, so 7 stays 7 and -1 becomes a word of all one bits. Storing and looking up
// both go through here, which keeps the keys equal.
uint64_t segmentWord(int nodeId) { return static_cast<uint64_t>(static_cast<int64_t>(nodeId)); }

// The lookup is directional: after (4, 9) was stored, (9, 4) gives null unless it was stored as
// well. Callers that do not know the direction try both orders and read the sense from the one
// that hits.
IMeshEdge* findSegment(const CHshTblVar& segments, int a, int b)
{
    const uint64_t key[2] = {segmentWord(a), segmentWord(b)};
    const auto* item = static_cast<const PatchSegment*>(segments.findItem(key));
    return item ? item->edge : nullptr;
}

void storeSegment(CHshTblVar& segments, int a, int b, IMeshEdge* edge)
{
    const PatchSegment item{segmentWord(a), segmentWord(b), edge};
    // A negative result leaves as an int code. CreateSubAndVirtualEdges may then have stored part
    // of a run, which is why it cleans up after a virtual edge.
    if (segments.insertItem(&item, sizeof item) < 0)
        throw static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
}

// Releases the container however the construction ends.
struct PatchContainerRelease {
    IPolyContainer* container;
    ~PatchContainerRelease()
    {
        if (container)
            container->release(1);
    }
};

// The record list as (id, first index, end index) runs over its node ids.
struct PatchRun {
    int id;
    size_t first;
    // One past the last node id, so end - first is the number of nodes, and a run of n nodes has n
    // - 1 segments.
    size_t end;
};

// The list 12, 5, 8, 9, -1, 40, 9, 5, -1 gives {12, 1, 4} and {40, 6, 8}. A last run without its
// -1 ends at the end of the list, an id followed at once by -1 gives an empty run, and a null list
// or a count below 1 gives no runs.
std::vector<PatchRun> patchRuns(int idCount, const int* records)
{
    std::vector<PatchRun> runs;
    const size_t n = idCount > 0 && records ? static_cast<size_t>(idCount) : 0;
    for (size_t i = 0; i < n;) {
        const int id = records[i++];
        const size_t first = i;
        while (i < n && records[i] != -1)
            ++i;
        runs.push_back({id, first, i});
        ++i;  // the -1
    }
    return runs;
}

// The new virtual edges stored in the segment table: those no face took
// are deleted (a face that took one lists it among its virtual edges).
void deleteUnusedVirtualEdges(const std::vector<int>& records, const CHshTblVar& segments)
{
    std::vector<CMeshVirtualEdge*> made;
    for (const PatchRun& run : patchRuns(static_cast<int>(records.size()), records.data())) {
        if (run.end - run.first < 2)
            continue;
        // The first segment is enough to find the edge, because all segments of a run are stored
        // with the same one. A run shorter than two nodes has no segment and made no edge.
        IMeshEdge* edge = findSegment(segments, records[run.first], records[run.first + 1]);
        if (!edge)
            edge = findSegment(segments, records[run.first + 1], records[run.first]);
        if (auto* virtualEdge = dynamic_cast<CMeshVirtualEdge*>(edge))
            made.push_back(virtualEdge);
    }
    // Two records may lead to the same edge, and deleting it twice would be undefined behaviour,
    // so the pointers are made unique first.
    std::sort(made.begin(), made.end());
    made.erase(std::unique(made.begin(), made.end()), made.end());
    for (CMeshVirtualEdge* edge : made)
        if (edge->queryNumFaces() == 0)
            delete edge;
}

// Reports first and then throws. Being noreturn, it lets CreateVirtualLoop use a pointer right
// after its null test. A null face is reported under id 0.
[[noreturn]] void failLoop(IMeshFace* face, int code)
{
    REPORT_FATAL_ERROR("CreateVirtualLoop", code, face ? face->queryAppId() : 0, 1);
    throw code;
}

// A node copy and its master give the same result here, and so do two copies of one master. It
// goes up one level, not along a chain of masters.
INode* linkedSource(INode* node)
{
    if (!node)
        return nullptr;
    INode* master = node->queryMasterNode();
    return master ? master : node;
}

}  // namespace

// Used for the first build, when the container knows the patch polygons but no edges. If either
// pointer is null nothing is built and no error is raised.
void qorSurfaceLocalPatchMesher::runContainerBuildSequence(IPolyContainer* container,
                                                           IPolyContainerPolygons* polygons)
{
    if (!container || !polygons)
        return;
    polygons->prepare();
    polygons->setBuildFlag(true);
    polygons->finish();
    container->prepare();
    polygons->setBuildFlag(true);
    container->buildGroups(16, 0, 0);
}

// Builds the container's groups twice. The first build finds the border loops of the patch
// polygons; then loop ids, the faces' edge chains and the hard nodes are added, and the second
// build gives the runs. All runs become edges in the segment table before the first virtual face
// is made, since CreateVirtualLoop finds its edges there. A missing container or workspace and an
// empty group list also return 0, so 0 does not prove that a face was built.
int qorSurfaceLocalPatchMesher::buildPatchVirtualFaces(int count, IMeshFace* const* faces,
                                                       const SplitPointSet& splitPoints)
{
    IAbsPolyContainerAccess* access = qorQueryPolyContainerAccess();
    IPolyContainer* container = access ? access->createContainer() : nullptr;
    if (!container)
        return 0;
    PatchContainerRelease release{container};
    // The records and the segment table live outside the try because the handler needs both to
    // find the virtual edges made before a failure.
    std::vector<int> records;
    std::unique_ptr<CHshTblVar> segments;
    try {
        IPolyContainerPolygons* polygons = access->getPolygons(container);
        CFeWorkSpace* db = CFeWorkSpace::hasInstance() ? CFeWorkSpace::getInstance() : nullptr;
        if (!polygons || !db)
            return 0;

        // The patch elements of the faces as polygons over their corner
        // nodes; the hard nodes among their nodes break the runs.
        std::vector<int> hardNodes;
        std::vector<int> labels, nodeCounts, nodeIds, distinct;
        std::vector<INode*> corners;
        for (int f = 0; f < count && faces; ++f) {
            IMeshFace* face = faces[f];
            const int n = face ? face->queryNumPatchElements() : 0;
            if (n <= 0)
                continue;
            std::vector<int> listed(static_cast<size_t>(n), 0);
            // The returned count is clamped to the room allocated: if 6 labels were announced and
            // 4 are delivered, the list shrinks to 4, and a negative count empties it.
            listed.resize(static_cast<size_t>(std::clamp(face->getPatchElements(listed.data()), 0, n)));
            labels.clear();
            nodeCounts.clear();
            nodeIds.clear();
            for (int label : listed) {
                IElement* element = db->findElement(label);
                if (!element)
                    continue;
                corners.assign(static_cast<size_t>(std::max(element->queryNumKeyNodes(), 0)), nullptr);
                const int k = corners.empty() ? 0 : element->queryKeyNodes(corners.data());
                // An element with fewer than three corners or with a null corner is left out
                // before anything is pushed, which keeps the three parallel lists in step.
                if (k < 3 || std::find(corners.begin(), corners.begin() + k, nullptr) != corners.begin() + k)
                    continue;
                // Triangle 11 over nodes 1, 2, 3 and quad 12 over 2, 5, 6, 3 give labels {11, 12},
                // nodeCounts {3, 4} and nodeIds {1, 2, 3, 2, 5, 6, 3}.
                labels.push_back(label);
                nodeCounts.push_back(k);
                for (int i = 0; i < k; ++i)
                    nodeIds.push_back(corners[static_cast<size_t>(i)]->queryId());
            }
            distinct.assign(nodeIds.begin(), nodeIds.end());
            std::sort(distinct.begin(), distinct.end());
            distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
            // A node is hard if a mesh vertex is found under its negated id (node 57 asks for
            // vertex -57) or if the caller lists it as a split point.
            for (int id : distinct)
                if (db->findMeshVertex(-id) || splitPoints.count(id))
                    hardNodes.push_back(id);
            polygons->addPolygons(static_cast<int>(labels.size()), labels.data(), nodeCounts.data(),
                                  nodeIds.data());
        }
        runContainerBuildSequence(container, polygons);
        const int groups = container->queryNumGroups();
        if (groups <= 0)
            return 0;

        // Every border loop gets an id of its own for its runs through the
        // old mesh.
        const int firstId = db->queryNextGeomEdgeId() + CMeshVirtualEdge::nextVirtualEdgeId() + 100000;
        int nextId = firstId;
        for (int g = 0; g < groups; ++g) {
            IPolyContainerGroup* group = access->getGroup(container, g, 0);
            const int loops = group ? group->queryNumLoops() : 0;
            for (int l = 0; l < loops; ++l)
                container->addLoopEdge(++nextId, group->queryLoopId(l));
        }

        // The faces' own edges as node chains, by increasing id.
        std::vector<IMeshEdge*> edges;
        std::vector<INode*> keyNodes;
        std::vector<int> keyIds;
        for (int f = 0; f < count && faces; ++f) {
            IMeshFace* face = faces[f];
            const int n = face ? face->queryNumEdges() : 0;
            if (n <= 0)
                continue;
            edges.assign(static_cast<size_t>(n), nullptr);
            edges.resize(static_cast<size_t>(std::clamp(face->getEdges(edges.data()), 0, n)));
            // Edges that have a master are left out, so a run is not recorded on the slave edge of
            // a pair. CreateVirtualLoop puts the slave partner in where the loop needs it.
            edges.erase(std::remove_if(edges.begin(), edges.end(),
                                       [](IMeshEdge* e) { return !e || e->hasMasterEdge(); }),
                        edges.end());
            std::sort(edges.begin(), edges.end(),
                      [](IMeshEdge* a, IMeshEdge* b) { return a->queryId() < b->queryId(); });
            for (IMeshEdge* edge : edges) {
                const int k = edge->queryNumFrozenKeyNodes();
                if (k <= 1)
                    continue;
                keyNodes.assign(static_cast<size_t>(k), nullptr);
                const int got = std::clamp(edge->getFrozenKeyNodes(keyNodes.data()), 0, k);
                keyIds.clear();
                // A missing key node keeps its place as -1. Dropping it would make its two
                // neighbours adjacent and create a segment that the edge does not have.
                for (int i = 0; i < got; ++i)
                    keyIds.push_back(keyNodes[static_cast<size_t>(i)] ? keyNodes[static_cast<size_t>(i)]->queryId() : -1);
                if (keyIds.size() > 1)
                    container->addEdge(1, edge->queryId(), static_cast<int>(keyIds.size()), keyIds.data());
            }
        }
        if (!hardNodes.empty())
            container->addHardNodes(static_cast<int>(hardNodes.size()), hardNodes.data());
        polygons->setBuildFlag(true);
        // This build works with the loop ids, edge chains and hard nodes added since the first
        // one, so the groups are counted and fetched anew from here on.
        container->buildGroups(16, 0, 0);
        for (int g = 0; g < container->queryNumGroups(); ++g)
            if (IPolyContainerGroup* group = access->getGroup(container, g, 0))
                group->activate(1);

        // The runs of the border loops.
        int idCount = -1;
        const int recordCount = container->queryVirtualEdgeInfoSize(&idCount);
        // idCount starts at -1, so a query that leaves it unset is caught here as well.
        if (recordCount < 0 || idCount < 0)
            throw -1;
        // Filled with -1, so any part left unwritten is read by patchRuns as empty runs, which are
        // skipped as too short.
        records.assign(static_cast<size_t>(idCount), -1);
        if (container->getVirtualEdgeInfo(recordCount, idCount, records.data()) < 0)
            throw -1;
        segments = std::make_unique<CHshTblVar>(1000, 2);
        CreateSubAndVirtualEdges(idCount, records.data(), *segments);

        // One virtual face per usable group, over the face owning the group.
        for (int g = 0; g < container->queryNumGroups(); ++g) {
            IPolyContainerGroup* group = access->getGroup(container, g, 0);
            if (!group || !group->isUsable())
                continue;
            // Polygons were added under their element labels, so the group's first polygon leads
            // back to an element and through its owner to the face. The old elements must
            // therefore still exist at this point, and a group is taken to lie on one face.
            const int label = polygons->queryPolygonLabel(group->queryFirstPolygon(0));
            IElement* element = db->findElement(label);
            auto* face = element ? dynamic_cast<IMeshFace*>(element->queryOwner()) : nullptr;
            if (face)
                CreateVirtualFace(face, container, group, *segments);
        }
        // Runs after the last group, because a virtual edge not used by one group may still be
        // taken by a later one.
        deleteUnusedVirtualEdges(records, *segments);
        return 0;
    } catch (...) {
        // Faces finished before the failure keep their edges; edges without a face are deleted
        // here. Without a table no virtual edge was made in this call.
        if (segments)
            deleteUnusedVirtualEdges(records, *segments);
        int code = 0;
        if (qorIntegerCodeOfCurrentException(code))
            return code;
        throw;
    }
}

// Segments are keyed in the direction of the edge made, not of the run. A later lookup that
// succeeds with the ids swapped therefore means that the loop passes the edge against its sense.
void qorSurfaceLocalPatchMesher::CreateSubAndVirtualEdges(int idCount, const int* records, CHshTblVar& segments)
{
    CFeWorkSpace* db = CFeWorkSpace::hasInstance() ? CFeWorkSpace::getInstance() : nullptr;
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    if (!db)
        return;
    std::vector<INode*> nodes, chain, keys;
    for (const PatchRun& run : patchRuns(idCount, records)) {
        const size_t length = run.end - run.first;
        if (length < 2)
            continue;
        const int* ids = records + run.first;
        int sense = 1;
        IMeshEdge* made = nullptr;
        if (IMeshEdge* edge = db->findMeshEdge(run.id)) {
            // A piece of an existing edge.
            nodes.clear();
            for (size_t i = 0; i < length; ++i)
                nodes.push_back(db->findNode(ids[i]));
            IMeshVertex* ends[2] = {nullptr, nullptr};
            edge->queryVertices(ends);
            // If the frozen and the present node counts differ and an end vertex has no node, an
            // end id of the run may name a node that the edge does not hold now. Such an end is
            // passed to getSubEdgeBetweenNodes as null; inner nodes of the run are passed as
            // found.
            const bool endWithoutNode = !ends[0] || !ends[0]->queryNode() || !ends[1] || !ends[1]->queryNode();
            if (edge->queryNumFrozenKeyNodes() != edge->queryNumNodes() && endWithoutNode) {
                const int n = edge->queryNumNodes();
                chain.assign(static_cast<size_t>(std::max(n, 0)), nullptr);
                chain.resize(static_cast<size_t>(std::clamp(n > 0 ? edge->getNodes(chain.data()) : 0, 0, n)));
                auto onChain = [&chain](int id) {
                    return std::any_of(chain.begin(), chain.end(), [id](INode* c) { return c && c->queryId() == id; });
                };
                if (!onChain(ids[0]))
                    nodes.front() = nullptr;
                if (!onChain(ids[length - 1]))
                    nodes.back() = nullptr;
            }
            // The direction of the run along the edge's key nodes.
            sense = 0;
            const int k = edge->queryNumFrozenKeyNodes();
            keys.assign(static_cast<size_t>(std::max(k, 0)), nullptr);
            const int got = k > 0 ? std::clamp(edge->getFrozenKeyNodes(keys.data()), 0, k) : 0;
            // The first key node pair that equals the run's first segment decides. For key nodes
            // 1, 3, 7, 9 and the run 7, 3, 1 the pair (3, 7) matches backwards, so the sense is -1
            // and the segments are stored as (3, 7) and (1, 3).
            for (int i = 0; i + 1 < got && sense == 0; ++i) {
                INode* p = keys[static_cast<size_t>(i)];
                INode* q = keys[static_cast<size_t>(i) + 1];
                if (!p || !q)
                    continue;
                if (p->queryId() == ids[0] && q->queryId() == ids[1])
                    sense = 1;
                else if (p->queryId() == ids[1] && q->queryId() == ids[0])
                    sense = -1;
            }
            made = sense != 0 ? CUtilMeshEdge::getSubEdgeBetweenNodes(edge, nodes, sense) : nullptr;
            // Reached too when no key node pair matched and the sense stayed 0. Leaving the run
            // out would only move the failure to CreateVirtualLoop, which needs every segment of
            // its chain.
            if (!made) {
                REPORT_FATAL_ERROR("CreateSubAndVirtualEdges", kCodeSubAndVirtualEdges, edge->queryAppId(), 3);
                throw kCodeSubAndVirtualEdges;
            }
        } else {
            // A new edge through the old mesh, carrying the run's nodes.
            INode* first = db->findNode(ids[0]);
            INode* last = db->findNode(ids[length - 1]);
            IMeshVertex* start = factory && first ? factory->createMeshVirtualVertex(first) : nullptr;
            IMeshVertex* end = factory && last ? factory->createMeshVirtualVertex(last) : nullptr;
            if (!start || !end) {
                REPORT_FATAL_ERROR("CreateSubAndVirtualEdges", kCodeSubAndVirtualEdges, run.id, 3);
                throw kCodeSubAndVirtualEdges;
            }
            auto* virtualEdge = new CMeshVirtualEdge(CMeshVirtualEdge::nextVirtualEdgeId(), start, end, true);
            try {
                // The end nodes are carried by the two vertices, so only the inner ids become
                // nodes on the edge. The run 10, 11, 12, 13 adds 11 and 12 under their old ids and
                // stores the segments (10, 11), (11, 12) and (12, 13).
                for (size_t i = 1; i + 1 < length; ++i)
                    virtualEdge->createNodeOnEdgeWithId(ids[i], nullptr);
                virtualEdge->lockAllElementEdges();
                for (size_t i = 0; i + 1 < length; ++i)
                    storeSegment(segments, ids[i], ids[i + 1], virtualEdge);
            } catch (...) {
                // Segments stored so far would name a deleted edge.
                for (size_t i = 0; i + 1 < length; ++i) {
                    const uint64_t key[2] = {segmentWord(ids[i]), segmentWord(ids[i + 1])};
                    // Takes out the segments that lead to this edge: one not yet stored gives
                    // null, and one held for another edge stays. The unhooked item is freed here.
                    if (findSegment(segments, ids[i], ids[i + 1]) == virtualEdge)
                        std::free(segments.ItemUnHook(key));
                }
                delete virtualEdge;
                throw;
            }
            continue;
        }
        for (size_t i = 0; i + 1 < length; ++i) {
            if (sense > 0)
                storeSegment(segments, ids[i], ids[i + 1], made);
            else
                storeSegment(segments, ids[i + 1], ids[i], made);
        }
    }
}

// Owns the loops it makes until they are handed to the factory, and deletes them on every other
// way out. A null result is no error for the caller: the group gets no face, and its unused
// virtual edges are removed at the end of buildPatchVirtualFaces.
IMeshFace* qorSurfaceLocalPatchMesher::CreateVirtualFace(IMeshFace* face, IPolyContainer* container,
                                                         IPolyContainerGroup* group, CHshTblVar& segments)
{
    IAbsPolyContainerAccess* access = qorQueryPolyContainerAccess();
    IPolyContainerPolygons* polygons = access ? access->getPolygons(container) : nullptr;
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    if (!face || !group || !polygons || !factory)
        return nullptr;
    MeshEdgeIdSet virtualEdges;
    std::vector<IMeshLoop*> loops;
    try {
        std::vector<int> chain;
        const int n = group->queryNumLoops();
        for (int l = 0; l < n; ++l) {
            const int loopId = group->queryLoopId(l);
            const int length = polygons->queryNumLoopNodes(loopId, true);
            if (length < 2)
                continue;
            chain.assign(static_cast<size_t>(length), -1);
            if (polygons->getLoopNodes(loopId, length, true, chain.data()) != length)
                continue;
            loops.push_back(CreateVirtualLoop(face, length, chain.data(), segments, virtualEdges));
        }
    } catch (...) {
        // CreateVirtualLoop throws if the border cannot be matched to edges. The loops already
        // made belong to nobody else yet, so they go before the code travels on.
        for (IMeshLoop* loop : loops)
            delete loop;
        throw;
    }
    // The factory makes virtual faces over plain faces only; the loops
    // stay with the caller otherwise.
    if (loops.empty() || !dynamic_cast<CMeshSurface*>(face)) {
        for (IMeshLoop* loop : loops)
            delete loop;
        return nullptr;
    }
    return factory->createMeshVirtualFaceAdoptingEdges(face, static_cast<int>(loops.size()), loops.data(),
                                                       virtualEdges, 0);
}

// Joins just the neighbours in the chain, so the closing segment is covered when the chain ends
// with its first node. The edges are found first; a second pass then places seam partners and
// fills gaps with short edges. The caller owns the returned loop.
CMeshLoop* qorSurfaceLocalPatchMesher::CreateVirtualLoop(IMeshFace* face, int count, const int* chain,
                                                         CHshTblVar& segments, MeshEdgeIdSet& virtualEdges)
{
    std::vector<IMeshEdge*> faceEdges;
    if (face) {
        const int n = face->queryNumEdges();
        faceEdges.assign(static_cast<size_t>(std::max(n, 0)), nullptr);
        faceEdges.resize(static_cast<size_t>(std::clamp(n > 0 ? face->getEdges(faceEdges.data()) : 0, 0, n)));
    }

    // The runs of the chain: consecutive segments of one edge and sense
    // make one entry.
    std::vector<IMeshEdge*> edges;
    std::vector<int> senses;
    // If one edge holds (1, 2) and (2, 3) and another holds (4, 3) and (1, 4), the chain 1, 2, 3,
    // 4, 1 gives two entries: the first edge with sense 1 and the second with sense -1.
    for (int i = 0; i + 1 < count; ++i) {
        int sense = 1;
        IMeshEdge* edge = findSegment(segments, chain[i], chain[i + 1]);
        if (!edge) {
            edge = findSegment(segments, chain[i + 1], chain[i]);
            sense = -1;
        }
        if (!edge)
            failLoop(face, kCodeVirtualLoops);
        // The sense is compared too, so an edge that is run forth and straight back stays as two
        // entries, which the seam rule below relies on.
        if (!edges.empty() && edges.back() == edge && senses.back() == sense)
            continue;
        edges.push_back(edge);
        senses.push_back(sense);
    }
    // A bound on the insertions below, taken from the entries found so far: 4 entries allow a list
    // of 18.
    const size_t limit = 2 * edges.size() + 10;

    std::vector<IMeshEdge*> out;
    std::vector<int> outSenses;
    bool passesSeam = false;
    // Normally two vertices must be the same object. Once a node-copy partner has been placed,
    // vertices whose nodes go back to one source also count as joined, since the two sides of the
    // seam have vertices of their own.
    auto sameVertex = [&passesSeam](IMeshVertex* a, IMeshVertex* b) {
        if (a == b)
            return true;
        if (!passesSeam || !a || !b)
            return false;
        INode* p = linkedSource(a->queryNode());
        return p && p == linkedSource(b->queryNode());
    };
    // The first spare short edge of the face at the vertex, with the sense
    // that leaves the vertex.
    auto spareShortEdge = [&](IMeshVertex* at, int& sense) -> IMeshEdge* {
        // Edges with at most one frozen key node were not given to the container, so no segment of
        // the border can name them. They have to be looked for at the vertex where the loop
        // breaks.
        const int n = at ? at->queryNumEdges() : 0;
        std::vector<IMeshEdge*> around(static_cast<size_t>(std::max(n, 0)), nullptr);
        around.resize(static_cast<size_t>(std::clamp(n > 0 ? at->getEdges(around.data()) : 0, 0, n)));
        for (IMeshEdge* edge : around) {
            if (!edge || edge->queryNumNodes() > 1)
                continue;
            // Inserted short edges join this list as well, so none is used for two gaps.
            if (std::find(edges.begin(), edges.end(), edge) != edges.end())
                continue;
            if (std::find(faceEdges.begin(), faceEdges.end(), edge) == faceEdges.end())
                continue;
            IMeshVertex* ends[2] = {nullptr, nullptr};
            edge->queryVertices(ends);
            sense = ends[0] == at ? 1 : -1;
            return edge;
        }
        return nullptr;
    };

    for (size_t k = 0; k < edges.size();) {
        IMeshEdge* entry = edges[k];
        const int sense = senses[k];
        // A seam edge run a second time, or against its master's sense in
        // the face, is its matched partner.
        IMeshEdge* placed = entry;
        IMeshEdge* parent = entry->queryParentEdge();
        // Looks among the edges already placed, not among the entries, because an earlier passage
        // may have been given to the partner.
        const bool repeated = std::find(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(k), entry) !=
                              out.begin() + static_cast<std::ptrdiff_t>(k);
        // If the parent has sense 1 in the face and the run passes with -1, the run lies on the
        // other side of the seam. Without a partner the entry stays, and a partner takes over the
        // entry's sense unchanged.
        if (repeated || (parent && parent->hasSlaveEdge() && face && sense == -face->queryEdgeSense(parent))) {
            if (IMeshEdge* partner = entry->querySlaveEdge()) {
                placed = partner;
                if (partner->isNodeCopySlave())
                    passesSeam = true;
            }
        }

        if (k >= 1) {
            // The gap at the vertex where it opens: past the last entry
            // back to the first (closing), or between entries k - 1 and k.
            IMeshVertex* gapAt = nullptr;
            bool gap = false, closing = false;
            // The closing gap is tested first, and just at the last entry. If a short edge is
            // appended for it, this entry is still placed, and the appended edge is then checked
            // against it in the next round.
            if (k + 1 == edges.size() &&
                !sameVertex(placed->queryLastVertex(sense), out[0]->queryFirstVertex(outSenses[0]))) {
                gapAt = placed->queryLastVertex(sense);
                gap = closing = true;
            } else if (!sameVertex(out[k - 1]->queryLastVertex(outSenses[k - 1]), placed->queryFirstVertex(sense))) {
                gapAt = out[k - 1]->queryLastVertex(outSenses[k - 1]);
                gap = true;
            }
            if (gap) {
                int shortSense = 1;
                IMeshEdge* shortEdge = spareShortEdge(gapAt, shortSense);
                if (!shortEdge)
                    failLoop(face, kCodeTinyEdges);
                if (closing) {
                    edges.push_back(shortEdge);
                    senses.push_back(shortSense);
                } else {
                    // With entries 1, 2, 3 and a gap before the third, the short edge takes its
                    // position and the third is examined again one place later, now against the
                    // end of the short edge.
                    edges.insert(edges.begin() + static_cast<std::ptrdiff_t>(k), shortEdge);
                    senses.insert(senses.begin() + static_cast<std::ptrdiff_t>(k), shortSense);
                }
                if (edges.size() > limit)
                    failLoop(face, kCodeVirtualLoops);
                if (!closing)
                    continue;  // the inserted edge takes position k
            }
        }
        out.push_back(placed);
        outSenses.push_back(sense);
        ++k;
    }

    // Plain edges and sub-edges are left out of the set. It grows over all loops of the face and
    // is handed to the factory with them.
    for (IMeshEdge* edge : out)
        if (!dynamic_cast<CMeshEdge*>(edge) && !dynamic_cast<CMeshSubEdge*>(edge))
            virtualEdges.insert(edge);
    return new CMeshLoop(static_cast<int>(out.size()), out.data(), outSenses.data());
}
