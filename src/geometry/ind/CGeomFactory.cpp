/*
 * Builds vertices, edges, faces and volumes from host ids, top down: a volume asks for its faces,
 * a face reads its loops from the host, a loop asks for its edges and an edge for its two end
 * vertices. The app workspace is searched first, so neighbours that name the same host id share
 * one object. A new entity is filed in the fe workspace and then registered in the app workspace;
 * until the first of these succeeds, the code here must delete it on failure. Faces and volumes
 * turn most caught failures into null after cleaning up, while vertices and edges pass exceptions
 * on.
 */
#include "CGeomFactory.h"
#include "CRepairEdge.h"
#include "CRepairFace.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "CAppWorkSpace.h"
#include "CEdge.h"
#include "CFeWorkSpace.h"
#include "CLoop.h"
#include "CSurface.h"
#include "CVertex.h"
#include "CVolume.h"
#include "SM_alloc.h"
#include "geomHostCounts.h"
#include "qorOptionCache.h"
#include "qorServices.h"
#include "qor_error.h"

namespace {
template <class T>
using SmVector = std::vector<T, TYX::Memory::SMAlloc<T>>;

CGeomFactory* s_pzGeomFactory = nullptr;
// Made on the first request, unlike the factory above, which exists only after resetInstance has
// run.
CVolumeRepairFactory* s_pzVolumeRepairFactory = nullptr;

constexpr int kPavingMesher = 1;
// An absolute difference, not scaled by the length. When both lengths are 2 or more, neighbouring
// doubles lie further apart than this, so only exactly equal lengths tie.
constexpr double kLengthTie = 2.220446049250313e-16;  // 2^-52

// A host count that cannot be used.
[[noreturn]] void failHostCount() { throw static_cast<int>(QOR_GENERAL_FAILED); }

// Both workspaces, or null when either is missing.
bool workspaces(CFeWorkSpace*& fe, CAppWorkSpace*& app)
{
    fe = CFeWorkSpace::getInstance();
    app = CAppWorkSpace::getInstance();
    return fe && app;
}

// Unhooks an unfiled entity from the entities it bounds and deletes it.
template <class T>
void discard(T* entity)
{
    // Null is accepted, so a catch block can call this whether or not the entity was ever made.
    if (!entity)
        return;
    // Must come before the delete: the bounding entities outlive this one and would otherwise keep
    // a pointer to freed memory.
    entity->detachFromBounds();
    delete entity;
}

// An edge is a use of its vertices, not a bound of them: unhook it there.
void discardEdge(CEdge* edge)
{
    // The slots start as null, so an end the edge does not have is skipped below: dynamic_cast of
    // a null pointer gives null.
    IVertex* vertices[2] = {nullptr, nullptr};
    edge->queryVertices(vertices);
    for (IVertex* v : vertices)
        if (ITopology* t = dynamic_cast<ITopology*>(v))
            t->removeUse(edge);
    delete edge;
}

// Files a new edge in the mesh database; an edge that cannot be filed is
// unhooked and deleted (a failure is passed on).
bool fileEdge(CFeWorkSpace* fe, CEdge* edge)
{
    // A false return and an exception both end with the edge deleted, so a caller must not touch
    // the edge after either.
    try {
        if (fe->addGeomEdge(edge))
            return true;
    } catch (...) {
        discardEdge(edge);
        throw;
    }
    discardEdge(edge);
    return false;
}
}  // namespace

// ---- singleton

void CGeomFactory::resetInstance()
{
    // The old factory goes first. Should the allocation below throw, the static is null and not a
    // dangling pointer.
    deleteInstance();
    s_pzGeomFactory = new CGeomFactory();
}

CGeomFactory* CGeomFactory::getInstance() { return s_pzGeomFactory; }

void CGeomFactory::deleteInstance()
{
    CGeomFactory* pzOld = s_pzGeomFactory;
    // Cleared before the delete, so a getInstance call made while the destructor runs does not get
    // the dying object.
    s_pzGeomFactory = nullptr;
    delete pzOld;
}

// ---- vertices and edges

IVertex* CGeomFactory::createVertex(int vertexId)
{
    // Only negative ids are refused; 0 is looked up and created like any other id.
    if (vertexId < 0)
        return nullptr;
    CFeWorkSpace* fe;
    CAppWorkSpace* app;
    if (!workspaces(fe, app))
        return nullptr;
    if (IVertex* found = app->findVertex(vertexId))
        return found;
    TYX::CaeQor::IVertexSupport* support = qorServices::getVertexSupport();
    if (!support)
        return nullptr;
    // The vertex carries two ids: the workspace id for the mesh database and the host id for later
    // lookups.
    CVertex* vertex = new CVertex(fe->queryNextGeomVertexId(), vertexId, support);
    try {
        // The mesh database owns the vertex once this returns true. After false or an exception it
        // is still ours to delete.
        if (!fe->addGeomVertex(vertex)) {
            delete vertex;
            return nullptr;
        }
    } catch (...) {
        delete vertex;
        throw;
    }
    // Registered last, so a lookup by host id cannot find a vertex that failed to be filed.
    app->addVertex(vertex);
    return vertex;
}

IEdge* CGeomFactory::createEdge(int edgeId)
{
    if (edgeId < 0)
        return nullptr;
    CFeWorkSpace* fe;
    CAppWorkSpace* app;
    if (!workspaces(fe, app))
        return nullptr;
    if (IEdge* found = app->findEdge(edgeId))
        return found;
    TYX::CaeQor::IEdgeSupport* support = qorServices::getEdgeSupport();
    if (!support)
        return nullptr;
    const int id = fe->queryNextGeomEdgeId();
    int ends[2] = {0, 0};
    support->queryEndVertices(edgeId, ends);
    // Edges that name the same host vertex get the same object here. CLoop relies on that, since
    // it tests whether edges meet by comparing vertex pointers.
    IVertex* start = createVertex(ends[0]);
    IVertex* end = createVertex(ends[1]);
    CEdge* edge = new CEdge(id, edgeId, support, start, end);
    if (!fileEdge(fe, edge))
        return nullptr;
    app->addEdge(edge);
    return edge;
}

IEdge* CGeomFactory::createEdgeCopy(int edgeId)
{
    if (edgeId < 0)
        return nullptr;
    CFeWorkSpace* fe;
    CAppWorkSpace* app;
    if (!workspaces(fe, app))
        return nullptr;
    IEdge* primary = app->findEdge(edgeId);
    TYX::CaeQor::IEdgeSupport* support = qorServices::getEdgeSupport();
    // A copy needs its first edge to be registered already, which is why createLoopEdges works
    // through the loop in order.
    if (!primary || !support)
        return nullptr;
    const int id = fe->queryNextGeomEdgeId();
    int ends[2] = {0, 0};
    support->queryEndVertices(edgeId, ends);
    IVertex* start = createVertex(ends[0]);
    IVertex* end = createVertex(ends[1]);
    CEdge* copy = new CEdge(id, edgeId, support, start, end);
    copy->setPrimaryEdge(primary);
    // Filed by workspace id only: the host id keeps naming the first edge.
    return fileEdge(fe, copy) ? copy : nullptr;
}

// ---- loops

void CGeomFactory::createLoopEdges(int count, const int* edgeIds, IEdge** edges)
{
    for (int i = 0; i < count; ++i) {
        // Only the ids before position i are searched, so the first use gets the shared edge and
        // each later use a copy: ids 5, 7, 5, 8 give edge 5, edge 7, a copy of 5 and edge 8. CLoop
        // stores senses by edge pointer, so the second use needs its own object to have its own
        // sense.
        const bool repeated = std::find(edgeIds, edgeIds + i, edgeIds[i]) != edgeIds + i;
        edges[i] = repeated ? createEdgeCopy(edgeIds[i]) : createEdge(edgeIds[i]);
    }
}

ILoop* CGeomFactory::createLoop(int count, const int* edgeIds, const int* senses)
{
    if (count <= 0)
        return nullptr;
    SmVector<IEdge*> edges(static_cast<size_t>(count), nullptr);
    SmVector<int> loopSenses(senses, senses + count);
    // An edge that cannot be made leaves null in its slot. The loop is still built, but a null
    // entry keeps it from counting as closed.
    createLoopEdges(count, edgeIds, edges.data());
    // Turned before the CLoop is built, because the loop checks and stores the order it is given.
    rotateLoopToLongestEdge(edges.data(), loopSenses.data(), count);
    return new CLoop(count, edges.data(), loopSenses.data());
}

void CGeomFactory::rotateLoopToLongestEdge(IEdge** edges, int* senses, int count)
{
    if (count <= 1 || qorOptionCache::getMesherOption() != kPavingMesher)
        return;
    // The whole loop is checked before anything moves. A loop with a copy may already have been
    // turned to its seam by createSurface, and a second turn would undo that.
    for (int i = 0; i < count; ++i)
        if (edges[i] && edges[i]->isCopyEdge())
            return;
    double bestLength = 0.0;
    int bestUserId = 0;
    int best = 0;
    // Lengths 3, 5, 5 with user ids 10, 20, 30 select index 0, then 1 as longer, then 2, because
    // it ties and has the larger user id. Null edges are passed over.
    for (int i = 0; i < count; ++i) {
        if (!edges[i])
            continue;
        const double length = edges[i]->queryLength();
        if (length - bestLength > kLengthTie) {
            bestLength = length;
            bestUserId = edges[i]->queryUserId();
            best = i;
        } else if (std::abs(length - bestLength) <= kLengthTie) {
            const int userId = edges[i]->queryUserId();
            if (userId > bestUserId) {
                bestLength = length;
                bestUserId = userId;
                best = i;
            }
        }
    }
    // Index 0 needs no turn. Both arrays turn by the same amount, so each sense stays beside its
    // edge: with best 2, a b c d becomes c d a b.
    if (best > 0) {
        std::rotate(edges, edges + best, edges + count);
        std::rotate(senses, senses + best, senses + count);
    }
}

void CGeomFactory::rotateLoopToSeam(int count, int* edgeIds, int* senses)
{
    if (count <= 1)
        return;
    SmVector<char> repeated(static_cast<size_t>(count), 0);
    int numRepeated = 0;
    for (int i = 0; i < count; ++i) {
        // Counts over the whole loop, so every use of a repeated id is marked, the first included.
        // The marks are 0 or 1, so their sum is the number of marked positions.
        repeated[static_cast<size_t>(i)] = std::count(edgeIds, edgeIds + count, edgeIds[i]) > 1;
        numRepeated += repeated[static_cast<size_t>(i)];
    }
    // No turn is possible or needed when no position is marked, when all are, or when position 0
    // already begins a run because the last position is unmarked.
    if (numRepeated == 0 || numRepeated == count || (repeated[0] && !repeated[static_cast<size_t>(count - 1)]))
        return;
    int first = 0;
    // Stops inside the array, since the check above has ruled out that all positions are marked.
    while (repeated[static_cast<size_t>(first)])
        ++first;
    int seam = first;
    // Starting from an unmarked position, the first marked one met is the beginning of a run, even
    // if that run wraps past the end of the array. Ids 5 8 9 5 give marks 1 0 0 1, first 1 and
    // seam 3, and the loop becomes 5 5 8 9.
    for (int k = 1; k <= count; ++k) {
        const int p = (first + k) % count;
        if (repeated[static_cast<size_t>(p)]) {
            seam = p;
            break;
        }
    }
    std::rotate(edgeIds, edgeIds + seam, edgeIds + count);
    std::rotate(senses, senses + seam, senses + count);
}

ILoopFamily* CGeomFactory::createLoopFamily(int count, ILoop* const* loops)
{
    return new CLoopFamily(count, loops);
}

// ---- faces

void CGeomFactory::attachLoops(IFace* face)
{
    // The loops are read back through the face, so its loop family must have been added before
    // this call.
    const int numLoops = face->queryNumLoops();
    if (numLoops <= 0)
        return;
    SmVector<ILoop*> loops(static_cast<size_t>(numLoops), nullptr);
    const int got = std::min(numLoops, face->queryLoops(loops.data()));
    for (int k = 0; k < got; ++k) {
        ILoop* loop = loops[static_cast<size_t>(k)];
        if (!loop)
            continue;
        // For a CLoop, queryNumEdges counts null entries but queryEdges leaves them out. So n can
        // be smaller than the buffer, and the first n entries can be dereferenced.
        SmVector<IEdge*> edges(static_cast<size_t>(std::max(0, loop->queryNumEdges())), nullptr);
        const int n = loop->queryEdges(edges.data());
        SmVector<int> ids;
        for (int i = 0; i < n; ++i) {
            face->addEdge(edges[static_cast<size_t>(i)]);
            ids.push_back(edges[static_cast<size_t>(i)]->queryAppId());
        }
        // The check sees the ids of one loop at a time, and one loop that passes it is enough to
        // mark the face.
        if (face->checkRepeatedEdges(n, ids.data()))
            face->setCylindrical(1);
    }
}

IFace* CGeomFactory::createSurface(int faceId)
{
    if (faceId < 0)
        return nullptr;
    CFeWorkSpace* fe;
    CAppWorkSpace* app;
    if (!workspaces(fe, app))
        return nullptr;
    if (IFace* found = app->findFace(faceId))
        return found;
    TYX::CaeQor::IFaceSupport* support = qorServices::getFaceSupport();
    if (!support)
        return nullptr;

    // Declared outside the try so that the catch block can see them. Ownership moves along: the
    // list holds the loops until the family takes them, the family is loose until the face takes
    // it, and the face is ours until it is filed.
    SmVector<ILoop*> loops;
    ILoopFamily* family = nullptr;
    CSurface* face = nullptr;
    bool filed = false;
    try {
        const int numLoops = support->queryNumLoops(faceId);
        // failHostCount throws, so an unusable count ends in the catch block below and takes the
        // same cleanup as any other failure.
        if (numLoops < 1 || numLoops > kMaxHostTopologyCount)
            failHostCount();
        SmVector<int> loopIds(static_cast<size_t>(numLoops), 0);
        const int gotLoops = support->queryLoopIds(faceId, loopIds.data());
        if (gotLoops < 1)
            failHostCount();
        const int total = support->queryNumLoopEdges(faceId);
        if (total < 1 || total > kMaxHostTopologyCount)
            failHostCount();
        const bool periodic = support->isPeriodic(faceId);

        // Each loop's buffers are sized before the host writes into them:
        // twice the face's total, or the loop's own count when larger.  A
        // host that does not count a loop's edges answers 0 there.
        SmVector<int> edgeIds, senses;
        // A loop the host names but gives no edges for is kept on the face
        // (it lacks that boundary; the face meshing refuses it).
        bool unread = gotLoops < numLoops;
        // Holds the first loop id that gave no edges. It stays 0 when the host merely listed fewer
        // loops than it announced, because an unlisted loop has no id to report.
        int unreadId = 0;
        for (int k = 0; k < std::min(gotLoops, numLoops); ++k) {
            const int loopId = loopIds[static_cast<size_t>(k)];
            const int count = support->queryLoopEdgeCount(faceId, loopId);
            if (count > kMaxHostTopologyCount)
                failHostCount();
            // With a face total of 6, a loop count of 0 gives room for 12 entries and a loop count
            // of 20 gives room for 20.
            const size_t capacity = std::max(2 * static_cast<size_t>(total), static_cast<size_t>(std::max(0, count)));
            // The buffers are shared by all loops and only grow. Entries of an earlier loop can
            // remain beyond n, so only the first n may be read.
            if (edgeIds.size() < capacity) {
                edgeIds.assign(capacity, 0);
                senses.assign(capacity, 0);
            }
            const int n = support->queryLoopEdges(faceId, loopId, edgeIds.data(), senses.data());
            if (n < 1) {
                if (unreadId == 0)
                    unreadId = loopId;
                unread = true;
                continue;
            }
            // The host's count must fit the buffer it was given and agree
            // with the count it announced for the loop.
            if (static_cast<size_t>(n) > capacity || (count > 0 && n > count))
                failHostCount();
            // Must precede createLoop: the order of the ids decides which use of a seam edge
            // becomes the first edge and which the copy.
            if (periodic)
                rotateLoopToSeam(n, edgeIds.data(), senses.data());
            if (ILoop* loop = createLoop(n, edgeIds.data(), senses.data())) {
                // push_back can throw while the list grows, and at that moment nothing else holds
                // the new loop.
                try {
                    loops.push_back(loop);
                } catch (...) {
                    delete loop;
                    throw;
                }
            }
        }
        if (!loops.empty()) {
            family = createLoopFamily(static_cast<int>(loops.size()), loops.data());
            // The family owns the loops now. Without this the catch block would delete them a
            // second time.
            loops.clear();
        }
        face = new CSurface(fe->queryNextGeomFaceId(), faceId, support);
        if (unread)
            face->setUnreadLoop(unreadId);
        if (family) {
            face->addLoopFamily(family);
            // The face owns the family now, so the loose pointer is cleared to keep the catch
            // block from deleting it too.
            family = nullptr;
        }
        attachLoops(face);
        if (!fe->addGeomFace(face))
            failHostCount();
        // Set between the two filings: if addFace throws, the mesh database already owns the face
        // and it must not be deleted here.
        filed = true;
        app->addFace(face);
        return face;
    } catch (...) {
        // Nothing half-built survives: the face (with its family) or the
        // loose family or loops are deleted, and the edges forget the face.
        // A face the mesh database already owns stays there.
        if (!filed)
            discard(face);
        delete family;
        for (ILoop* loop : loops)
            delete loop;
        // A host's abort request and a gap of the build are no bad face.
        qorRethrowIfNotBuiltOrAborted();
        return nullptr;
    }
}

IFace* CGeomFactory::createRepairFace(int id, ILoopFamily* loops)
{
    if (id < 0)
        return nullptr;
    CFeWorkSpace* fe;
    CAppWorkSpace* app;
    if (!workspaces(fe, app))
        return nullptr;
    // When the face exists already, the family passed in is neither used nor deleted and stays
    // with the caller.
    if (IFace* found = app->findFace(id))
        return found;
    if (!loops)
        return nullptr;
    const int numLoops = loops->queryNumLoops();
    if (numLoops < 1)
        return nullptr;
    SmVector<ILoop*> all(static_cast<size_t>(numLoops), nullptr);
    const int got = std::min(numLoops, loops->queryLoops(all.data()));
    // Edges are summed over all loops, so a single loop without edges is accepted as long as
    // another one has some.
    int edges = 0;
    for (int k = 0; k < got; ++k)
        if (all[static_cast<size_t>(k)])
            edges += all[static_cast<size_t>(k)]->queryNumEdges();
    if (edges < 1)
        return nullptr;
    CRepairFace* face = nullptr;
    bool filed = false;
    try {
        // The given id is used directly; no workspace id is drawn for a repair face.
        face = new CRepairFace(id);
        face->addLoopFamily(loops);
        attachLoops(face);
        if (!fe->addGeomFace(face))
            failHostCount();
        filed = true;
        app->addFace(face);
        return face;
    } catch (...) {
        // A family handed to the face goes with it; one that never reached
        // it stays the caller's.
        if (!filed)
            discard(face);
        qorRethrowIfNotBuiltOrAborted();
        return nullptr;
    }
}

IEdge* CGeomFactory::createRepairEdge(int id, IVertex* start, IVertex* end)
{
    if (id < 0)
        return nullptr;
    CFeWorkSpace* fe;
    CAppWorkSpace* app;
    if (!workspaces(fe, app))
        return nullptr;
    // Id 0 skips the lookup, so each call with 0 makes a new edge instead of returning an earlier
    // one.
    if (id > 0) {
        if (IEdge* found = app->findEdge(id))
            return found;
    }
    CRepairEdge* edge = new CRepairEdge(id, start, end);
    if (!fileEdge(fe, edge))
        return nullptr;
    app->addEdge(edge);
    return edge;
}

// ---- volumes

IVolume* CGeomFactory::createVolume(int volumeId)
{
    CFeWorkSpace* fe;
    CAppWorkSpace* app;
    if (!workspaces(fe, app))
        return nullptr;
    if (IVolume* found = app->findVolume(volumeId))
        return found;
    TYX::CaeQor::IVolumeSupport* support = qorServices::getVolumeSupport();
    if (!support)
        return nullptr;
    CVolume* volume = nullptr;
    bool filed = false;
    try {
        const int numFaces = support->queryNumFaces(volumeId);
        // Only an excessive count is a failure. Zero or less gives a volume without faces.
        if (numFaces > kMaxHostTopologyCount)
            failHostCount();
        SmVector<int> faceIds;
        int got = 0;
        if (numFaces > 0) {
            faceIds.assign(static_cast<size_t>(numFaces), 0);
            got = std::min(numFaces, support->queryFaceIds(volumeId, faceIds.data()));
        }
        volume = new CVolume(fe->queryNextGeomVolumeId(), volumeId, support);
        // Face ids shared by two volumes give both the same face object. A face that could not be
        // built comes back as null and is passed on as such.
        for (int i = 0; i < got; ++i)
            volume->addFace(createSurface(faceIds[static_cast<size_t>(i)]));
        if (!fe->addGeomVolume(volume))
            failHostCount();
        filed = true;
        app->addVolume(volume);
        return volume;
    } catch (...) {
        // Only the volume is discarded. Faces made for it stay filed and are found again by a
        // later attempt.
        if (!filed)
            discard(volume);
        qorRethrowIfNotBuiltOrAborted();
        return nullptr;
    }
}

// ---- the volume repair's factory

CVolumeRepairFactory* CVolumeRepairFactory::getInstance()
{
    if (!s_pzVolumeRepairFactory)
        s_pzVolumeRepairFactory = new CVolumeRepairFactory();
    return s_pzVolumeRepairFactory;
}

void CVolumeRepairFactory::deleteInstance()
{
    CVolumeRepairFactory* pzOld = s_pzVolumeRepairFactory;
    s_pzVolumeRepairFactory = nullptr;
    delete pzOld;
}

// Entities filed in the mesh database must not be used after this, so the repair factory has to
// outlive all work on them.
CVolumeRepairFactory::~CVolumeRepairFactory() { CFeWorkSpace::deleteInstance(); }

ILoop* CVolumeRepairFactory::createLoop(int count, IEdge* const* edges, const int* senses)
{
    return new CLoop(count, edges, senses);
}

IFace* CVolumeRepairFactory::createRepairFace(int id, ILoopFamily* loops)
{
    // Without a current CGeomFactory the result is null and the family stays with the caller.
    CGeomFactory* factory = CGeomFactory::getInstance();
    return factory ? factory->createRepairFace(id, loops) : nullptr;
}
