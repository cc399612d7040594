/*
 * Keeps edges and virtual faces alive after they leave their owner's list, in one process-wide
 * store keyed by face. Retiring takes an object off its list and adds it to the entry of its face,
 * unretiring drops it from the entry without deleting it, and releasing removes the entry and
 * deletes what it held. One mutex guards both maps, and two atomic counters let lookups return
 * early without taking it. Calls into faces and edges, and the deletes, run outside the lock.
 */
#include "qorRetiredVirtualEdges.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "CMeshEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"

namespace {

// A map entry exists only while its list holds something, so the counters match the number of keys
// in edges and blocks. Both counters change under the lock.
struct RetiredStore {
    std::mutex lock;
    std::unordered_map<IMeshFace*, std::vector<IMeshEdge*>> edges;
    std::unordered_map<IMeshFace*, std::vector<IMeshFace*>> blocks;
    // Faces with kept edges: lets the common case skip the lock.
    std::atomic<int> faces{0};
    std::atomic<int> bases{0};
};

// The function-local static is initialised once even when several threads make the first call. It
// is never deleted, so a face destroyed during program exit still finds a usable mutex.
RetiredStore& store()
{
    static RetiredStore* s = new RetiredStore;  // outlives every face
    return *s;
}

}  // namespace

void qorRetireVirtualEdge(IMeshFace* face, IMeshEdge* edge)
{
    if (face == nullptr || edge == nullptr || !edge->isVirtual())
        return;
    // Only an edge the face listed (and so owned) is kept: another owner's
    // edge must not be freed twice.
    const int before = face->queryNumVirtualEdges();
    face->removeVirtualEdge(edge);
    if (face->queryNumVirtualEdges() == before)
        return;
    RetiredStore& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    std::vector<IMeshEdge*>& kept = s.edges[face];
    // The list is empty only when operator[] has just made the entry, so the counter goes up once
    // per face, not once per edge.
    if (kept.empty())
        s.faces.fetch_add(1);
    // The release deletes each kept pointer, so a duplicate here would be deleted twice.
    if (std::find(kept.begin(), kept.end(), edge) == kept.end())
        kept.push_back(edge);
}

void qorUnretireVirtualEdge(IMeshFace* face, IMeshEdge* edge)
{
    RetiredStore& s = store();
    if (face == nullptr || edge == nullptr || s.faces.load() == 0)
        return;
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.edges.find(face);
    if (it == s.edges.end())
        return;
    it->second.erase(std::remove(it->second.begin(), it->second.end(), edge), it->second.end());
    // The entry goes with its last edge; an empty one left behind would make the next retire count
    // the face again.
    if (it->second.empty()) {
        s.edges.erase(it);
        s.faces.fetch_sub(1);
    }
}

int qorCountRetiredVirtualEdges(IMeshFace* face)
{
    RetiredStore& s = store();
    if (face == nullptr || s.faces.load() == 0)
        return 0;
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.edges.find(face);
    return it == s.edges.end() ? 0 : static_cast<int>(it->second.size());
}

void qorReleaseRetiredVirtualEdges(IMeshFace* face, IMeshFace* unlistFrom)
{
    RetiredStore& s = store();
    if (face == nullptr || s.faces.load() == 0)
        return;
    std::vector<IMeshEdge*> kept;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        auto it = s.edges.find(face);
        if (it == s.edges.end())
            return;
        // The list is moved out and its entry erased before the first delete, so the mutex is free
        // while destructors run and a second release finds nothing.
        kept.swap(it->second);
        s.edges.erase(it);
        s.faces.fetch_sub(1);
    }
    for (IMeshEdge* edge : kept) {
        if (unlistFrom != nullptr)
            unlistFrom->removeVirtualEdge(edge);
        delete edge;
    }
}

void qorRetireSubEdge(IMeshFace* face, IMeshEdge* subEdge)
{
    if (face == nullptr || subEdge == nullptr || !subEdge->isSubEdge())
        return;
    // For a null parent or one that is not a CMeshEdge the cast gives null and the removal is
    // skipped, but the sub-edge is kept all the same. It shares the map with retired virtual
    // edges, so the same count and release cover it.
    if (auto* parent = dynamic_cast<CMeshEdge*>(subEdge->queryParentEdge()))
        parent->removeSubEdge(subEdge);
    RetiredStore& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    std::vector<IMeshEdge*>& kept = s.edges[face];
    if (kept.empty())
        s.faces.fetch_add(1);
    if (std::find(kept.begin(), kept.end(), subEdge) == kept.end())
        kept.push_back(subEdge);
}

void qorRetireVirtualFace(IMeshFace* base, IMeshFace* face)
{
    // A base face kept in its own entry would be deleted by its own release.
    if (base == nullptr || face == nullptr || !face->isVirtual() || face == base)
        return;
    base->removeVirtualFace(face);
    RetiredStore& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    std::vector<IMeshFace*>& kept = s.blocks[base];
    if (kept.empty())
        s.bases.fetch_add(1);
    if (std::find(kept.begin(), kept.end(), face) == kept.end())
        kept.push_back(face);
}

void qorUnretireVirtualFace(IMeshFace* base, IMeshFace* face)
{
    RetiredStore& s = store();
    if (base == nullptr || face == nullptr || s.bases.load() == 0)
        return;
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.blocks.find(base);
    if (it == s.blocks.end())
        return;
    it->second.erase(std::remove(it->second.begin(), it->second.end(), face), it->second.end());
    if (it->second.empty()) {
        s.blocks.erase(it);
        s.bases.fetch_sub(1);
    }
}

int qorCountRetiredVirtualFaces(IMeshFace* base)
{
    RetiredStore& s = store();
    if (base == nullptr || s.bases.load() == 0)
        return 0;
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.blocks.find(base);
    return it == s.blocks.end() ? 0 : static_cast<int>(it->second.size());
}

// Answers a copy, so the caller can walk it without the lock; the store still owns the faces.
std::vector<IMeshFace*> qorRetiredVirtualFaces(IMeshFace* base)
{
    RetiredStore& s = store();
    if (base == nullptr || s.bases.load() == 0)
        return {};
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.blocks.find(base);
    return it == s.blocks.end() ? std::vector<IMeshFace*>{} : it->second;
}

void qorReleaseRetiredVirtualFaces(IMeshFace* base)
{
    RetiredStore& s = store();
    if (base == nullptr || s.bases.load() == 0)
        return;
    std::vector<IMeshFace*> kept;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        auto it = s.blocks.find(base);
        if (it == s.blocks.end())
            return;
        // The destructor of a deleted face releases its own kept edges through this store and
        // takes the same non-recursive mutex, so deleting under the lock would deadlock.
        kept.swap(it->second);
        s.blocks.erase(it);
        s.bases.fetch_sub(1);
    }
    for (IMeshFace* face : kept)
        delete face;
}
