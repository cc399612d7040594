#include "qorRetiredVirtualEdges.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "IMeshEdge.h"
#include "IMeshFace.h"

namespace {

struct RetiredStore {
    std::mutex lock;
    std::unordered_map<IMeshFace*, std::vector<IMeshEdge*>> edges;
    // Faces with kept edges: lets the common case skip the lock.
    std::atomic<int> faces{0};
};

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
    if (kept.empty())
        s.faces.fetch_add(1);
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
