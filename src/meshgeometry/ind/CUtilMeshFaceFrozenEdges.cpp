/*
 * Tests whether a mesh face has at least one frozen edge; a null face or one without edges answers
 * false.
 */
#include <vector>

#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"

bool CUtilMeshFace::hasFrozenEdge(IMeshFace* face)
{
    if (face == nullptr)
        return false;
    const int n = face->queryNumEdges();
    if (n <= 0)
        return false;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
    const int m = face->getEdges(edges.data());
    bool frozen = false;
    // The smaller count bounds the walk: with n = 4 and m = 3 the last slot, still null, is not
    // visited.
    for (int i = 0; i < m && i < n; ++i) {
        IMeshEdge* edge = edges[static_cast<size_t>(i)];
        if (edge != nullptr && edge->isFrozen())
            frozen = true;
    }
    return frozen;
}
