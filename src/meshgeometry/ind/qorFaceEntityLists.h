// The loops (first loop family), edges and elements of a mesh face as
// vectors, in the face's order and as the face answers them (null entries
// included); empty for a null face or a face without any.
#ifndef QOR_FACE_ENTITY_LISTS_H
#define QOR_FACE_ENTITY_LISTS_H

#include <algorithm>
#include <vector>

#include "IMeshFace.h"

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

// The same list without its null entries.
template <class T>
std::vector<T*> withoutNulls(std::vector<T*> items)
{
    items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
    return items;
}

}  // namespace qorFaceLists

#endif
