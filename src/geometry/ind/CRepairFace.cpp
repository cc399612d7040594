/*
 * Keeps a face's facets in arrays of its own and serves them to the queries a host would otherwise
 * answer. setFacets copies the caller's arrays in; queryFacetNodes, queryFacets and queryFacetMesh
 * copy them out into buffers the caller sizes from the counts. Counts and arrays are kept apart,
 * so a count may change while an older array stays. The edge count comes from the loops.
 */
#include "CRepairFace.h"

#include <algorithm>

#include "ILoop.h"
#include "ILoopFamily.h"
#include "SM_alloc.h"

// ATopology is a virtual base, so this class must initialise it itself. The face support is null,
// so an inherited method that uses it must be overridden here.
CRepairFace::CRepairFace(int id) : ATopology(id, 0), CSurface(id, 0, nullptr) {}

CRepairFace::~CRepairFace()
{
    SM_free(m_piFacetNodeIds);
    SM_free(m_pdFacetNodeCoordinates);
    SM_free(m_pdFacetNodeParameters);
    SM_free(m_pdFacetNodeVectors);
    SM_free(m_piFacets);
}

// Adds up the edge counts of the family's loops, so loops of 4 and 3 edges give 7, and an edge
// that two loops share counts twice.
int CRepairFace::queryNumEdges()
{
    ILoopFamily* family = nullptr;
    if (queryNumLoopFamilies() < 1 || queryLoopFamilies(&family) < 1 || !family)
        return 0;
    const int n = family->queryNumLoops();
    if (n < 1)
        return 0;
    std::vector<ILoop*> loops(static_cast<size_t>(n), nullptr);
    const int got = std::min(n, family->queryLoops(loops.data()));
    int edges = 0;
    for (int i = 0; i < got; ++i)
        if (loops[i])
            edges += loops[i]->queryNumEdges();
    return edges;
}

int CRepairFace::queryHostFaceData3(void*, void* b)
{
    // b, when given, must point to a double.
    if (b)
        *static_cast<double*>(b) = 1e10;
    return 0;
}

int CRepairFace::queryFacetNodes(int* ids, double* xyz, double* uv, double* vectors)
{
    // After 6 ids are held, a call of setFacets with 10 nodes and no ids makes this copy 6 and
    // return 10.
    if (ids && m_piFacetNodeIds)
        std::copy(m_piFacetNodeIds, m_piFacetNodeIds + std::min(m_nFacetNodes, m_nIdsHeld), ids);
    if (xyz && m_pdFacetNodeCoordinates)
        std::copy(m_pdFacetNodeCoordinates, m_pdFacetNodeCoordinates + 3 * std::min(m_nFacetNodes, m_nCoordinatesHeld),
                  xyz);
    // A repair face holds no parameters or vectors.
    (void)uv;
    (void)vectors;
    return m_nFacetNodes;
}

int CRepairFace::queryFacets(int* facets)
{
    if (facets && m_piFacets)
        std::copy(m_piFacets, m_piFacets + 3 * std::min(m_nFacets, m_nFacetsHeld), facets);
    return m_nFacets;
}

// A repair face holds no facet normals: the normal count is 0.
int CRepairFace::queryFacetMesh(int* facets, int*, int* normalCount, double*, int)
{
    if (m_nFacets > 0) {
        queryFacets(facets);
        if (normalCount)
            *normalCount = 0;
    }
    return m_nFacets;
}

namespace {

// Replaces an owned array by a copy of `count` values (none when count is 0
// or less); `held` becomes the number of entries (of `width` values) kept.
template <class T>
void replaceArray(T*& array, int& held, const T* values, int count, int width)
{
    // The old array goes first, so values must not point into it.
    SM_free(array);
    array = nullptr;
    held = 0;
    if (count <= 0)
        return;
    const size_t n = static_cast<size_t>(count) * static_cast<size_t>(width);
    array = static_cast<T*>(SM_alloc(n * sizeof(T)));
    std::copy(values, values + n, array);
    held = count;
}

}  // namespace

void CRepairFace::setFacets(int nodeCount, const int* nodeIds, const double* xyz, int facetCount, const int* facets)
{
    // Both counts are taken even when an array is null; that array then stays as it was.
    m_nFacetNodes = nodeCount;
    m_nFacets = facetCount;
    if (nodeIds)
        replaceArray(m_piFacetNodeIds, m_nIdsHeld, nodeIds, nodeCount, 1);
    if (xyz)
        replaceArray(m_pdFacetNodeCoordinates, m_nCoordinatesHeld, xyz, nodeCount, 3);
    SM_free(m_pdFacetNodeParameters);
    SM_free(m_pdFacetNodeVectors);
    // Cleared so that the destructor does not free them a second time.
    m_pdFacetNodeParameters = nullptr;
    m_pdFacetNodeVectors = nullptr;
    if (facets)
        replaceArray(m_piFacets, m_nFacetsHeld, facets, facetCount, 3);
}
