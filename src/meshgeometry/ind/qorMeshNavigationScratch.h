// Scratch lists of the navigation functions: copies of an entity's edges or
// faces in system-allocator storage (a failed allocation raises code 28).
#ifndef QOR_MESH_NAVIGATION_SCRATCH_H
#define QOR_MESH_NAVIGATION_SCRATCH_H

#include <algorithm>
#include <map>
#include <vector>

#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "SM_alloc.h"

namespace qorNavigation {

template <class T>
using Scratch = std::vector<T, TYX::Memory::SMAlloc<T>>;

// Entities keyed by id, the first one of each id kept.
template <class T>
using IdSet = std::map<int, T*, std::less<int>, TYX::Memory::SMAlloc<std::pair<const int, T*>>>;

inline Scratch<IMeshEdge*> edgesOfVertex(IMeshVertex* vertex)
{
    Scratch<IMeshEdge*> edges;
    const int n = vertex ? vertex->queryNumEdges() : 0;
    if (n <= 0)
        return edges;
    edges.resize(static_cast<size_t>(n));
    edges.resize(static_cast<size_t>(std::clamp(vertex->getEdges(edges.data()), 0, n)));
    return edges;
}

inline Scratch<IMeshEdge*> edgesOfFace(IMeshFace* face)
{
    Scratch<IMeshEdge*> edges;
    const int n = face ? face->queryNumEdges() : 0;
    if (n <= 0)
        return edges;
    edges.resize(static_cast<size_t>(n));
    edges.resize(static_cast<size_t>(std::clamp(face->getEdges(edges.data()), 0, n)));
    return edges;
}

inline Scratch<IMeshFace*> facesOfEdge(IMeshEdge* edge)
{
    Scratch<IMeshFace*> faces;
    const int n = edge ? edge->queryNumFaces() : 0;
    if (n <= 0)
        return faces;
    faces.resize(static_cast<size_t>(n));
    faces.resize(static_cast<size_t>(std::clamp(edge->getFaces(faces.data()), 0, n)));
    return faces;
}

inline Scratch<IMeshLoop*> loopsOfFace(IMeshFace* face)
{
    Scratch<IMeshLoop*> loops;
    const int n = face ? face->queryNumLoops() : 0;
    if (n <= 0)
        return loops;
    loops.resize(static_cast<size_t>(n));
    loops.resize(static_cast<size_t>(std::clamp(face->getLoops(loops.data()), 0, n)));
    return loops;
}

inline Scratch<IMeshEdge*> edgesOfLoop(IMeshLoop* loop)
{
    Scratch<IMeshEdge*> edges;
    const int n = loop ? loop->queryNumEdges() : 0;
    if (n <= 0)
        return edges;
    edges.resize(static_cast<size_t>(n));
    edges.resize(static_cast<size_t>(std::clamp(loop->getEdges(edges.data()), 0, n)));
    return edges;
}

template <class C, class T>
bool contains(const C& list, const T* entity)
{
    return std::find(list.begin(), list.end(), entity) != list.end();
}

// Sorts by id and drops each entry that is the same object as its
// predecessor (entities of one id stay together, by address).
template <class V>
void sortByIdDroppingRepeats(V& list)
{
    using T = typename V::value_type;
    std::sort(list.begin(), list.end(), [](T a, T b) {
        const int ia = a->queryId(), ib = b->queryId();
        return ia != ib ? ia < ib : std::less<T>()(a, b);
    });
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

// Copies the values of an id set (ascending id) to out when given; answers
// their number.
template <class T>
int copyIdSet(const IdSet<T>& set, T** out)
{
    if (out) {
        int k = 0;
        for (const auto& entry : set)
            out[k++] = entry.second;
    }
    return static_cast<int>(set.size());
}

}  // namespace qorNavigation

#endif
