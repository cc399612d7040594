// The loops (first loop family), edges and elements of a mesh face as
// vectors, in the face's order and as the face answers them (null entries
// included); empty for a null face or a face without any.
#ifndef QOR_FACE_ENTITY_LISTS_H
#define QOR_FACE_ENTITY_LISTS_H

#include <algorithm>
#include <vector>

#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshFace.h"
#include "INode.h"

namespace qorFaceLists {

template <class T, class Count, class Get>
std::vector<T*> collect(IMeshFace* face, Count count, Get get)
{
    if (face == nullptr)
        return {};
    const int n = count(face);
    if (n <= 0)
        return {};
    std::vector<T*> items(static_cast<size_t>(n), nullptr);
    items.resize(static_cast<size_t>(std::clamp(get(face, items.data()), 0, n)));
    return items;
}

inline std::vector<IMeshLoop*> loops(IMeshFace* face)
{
    return collect<IMeshLoop>(
        face, [](IMeshFace* f) { return f->queryNumLoops(); },
        [](IMeshFace* f, IMeshLoop** out) { return f->getLoops(out); });
}

inline std::vector<IMeshEdge*> edges(IMeshFace* face)
{
    return collect<IMeshEdge>(
        face, [](IMeshFace* f) { return f->queryNumEdges(); },
        [](IMeshFace* f, IMeshEdge** out) { return f->getEdges(out); });
}

inline std::vector<IElement*> elements(IMeshFace* face)
{
    return collect<IElement>(
        face, [](IMeshFace* f) { return f->queryNumElements(); },
        [](IMeshFace* f, IElement** out) { return f->getElements(out); });
}

// The ridge-curve edges added to the face, in the order they were added.
inline std::vector<IMeshEdge*> ridgeCurves(IMeshFace* face)
{
    return collect<IMeshEdge>(
        face, [](IMeshFace* f) { return f->queryNumRidgeCurves(); },
        [](IMeshFace* f, IMeshEdge** out) { return f->getRidgeCurves(out); });
}

// The same list without its null entries.
template <class T>
std::vector<T*> withoutNulls(std::vector<T*> items)
{
    items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
    return items;
}

// Appends the element edges of the face's elements whose two end nodes pass
// `keep(ends)`, once for every element that uses the edge (an edge shared by
// two elements comes twice).
template <class Keep>
void appendElementEdges(IMeshFace* face, std::vector<IElementEdge*>& out, Keep keep)
{
    std::vector<IElementEdge*> edges;
    for (IElement* element : withoutNulls(elements(face))) {
        edges.assign(static_cast<size_t>(std::max(element->queryNumEdges(), 0)), nullptr);
        edges.resize(static_cast<size_t>(
            std::clamp(element->queryElementEdges(edges.data()), 0, static_cast<int>(edges.size()))));
        for (IElementEdge* edge : edges) {
            if (edge == nullptr)
                continue;
            INode* ends[2] = {nullptr, nullptr};
            edge->getEndNodes(ends);
            if (ends[0] != nullptr && ends[1] != nullptr && keep(ends))
                out.push_back(edge);
        }
    }
}

}  // namespace qorFaceLists

#endif
