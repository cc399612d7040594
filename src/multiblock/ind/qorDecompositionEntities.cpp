/*
 * Builds the pieces that a face decomposition is made of: virtual vertices inside a face, virtual
 * split edges between two vertices, and loops put together from edges. The vertices made by the
 * first function can serve as ends for the second, and the resulting edges can be strung into a
 * loop by the third. Each function reports failure with a null pointer. Only the edge function
 * registers its result with the face; a new loop is simply returned.
 */
#include "qorDecompositionEntities.h"

#include <cmath>
#include <new>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "CMeshLoop.h"
#include "CMeshVirtualEdge.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "ITriangleMap.h"
#include "qorMeshFaceAdjacency.h"
#include "qorOptionCache.h"
#include "qorSplitEdgeCleanup.h"
#include "qor_error.h"

// For kind 2 the point is a parameter-plane position, for kind 3 a position in space. The vertex
// rests on a soft point created on the base face, which must also be an INode.
IMeshVertex* createDecompositionVertex(IMeshFace* face, int kind, const double* point)
{
    try {
        if (face == nullptr || point == nullptr || (kind != 2 && kind != 3) || !CFeWorkSpace::hasInstance())
            return nullptr;
        // Kind 2 reads two coordinates only, so an array of two is enough. NaN and infinite values
        // are refused before anything is created.
        for (int k = 0; k < (kind == 2 ? 2 : 3); ++k)
            if (!std::isfinite(point[k]))
                return nullptr;
        CFeWorkSpace* database = CFeWorkSpace::getInstance();
        CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
        IMeshFace* base = face->queryBaseFace();
        ITriangleMap* map = face->getTriangleMap();
        if (database == nullptr || factory == nullptr || base == nullptr || map == nullptr)
            return nullptr;

        double xyz[3] = {point[0], point[1], kind == 3 ? point[2] : 0.0};
        if (kind == 2) {
            double values[3] = {0.0, 0.0, 0.0};
            // Lifts the parameter point to its position in space through the triangle map; a
            // failure ends the call before a soft point exists.
            if (map->Interpolate2d(point[0], point[1], 1, values, qorOptionCache::getInterpolationOption()) != 0)
                return nullptr;
            xyz[0] = values[0], xyz[1] = values[1], xyz[2] = values[2];
        }
        const int id = database->queryNextSoftPointId();
        ISoftPoint* soft = base->createSoftPoint(id, xyz);
        INode* node = dynamic_cast<INode*>(soft);
        if (soft == nullptr || node == nullptr)
            return nullptr;
        soft->setKind(5);
        // A point of kind 3 comes without parameter values, so none are recorded for it.
        if (kind == 2)
            node->setParametricLocation(dynamic_cast<IMeshGeometry*>(base), point[0], point[1]);
        node->setSoftPoint(soft);

        IMeshVertex* vertex = factory->createMeshVirtualVertex(node);
        soft->setVertexId(-node->queryId());
        // The soft point was created on the base face, so the node has to be tied to the face
        // itself when the two differ.
        if (face != base)
            node->setGeometryDirect(dynamic_cast<IMeshGeometry*>(face));
        return vertex;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return nullptr;
    }
}

CMeshVirtualEdge* createVirtualEdgeBetweenVertices(IMeshFace* face, IMeshVertex* first, IMeshVertex* second,
                                                   bool runPasses)
{
    if (face == nullptr || first == nullptr || second == nullptr)
        return nullptr;
    // Declared outside the try block so that the handler can delete an edge whose setup or
    // registration throws.
    CMeshVirtualEdge* edge = nullptr;
    try {
        edge = new CMeshVirtualEdge(CMeshVirtualEdge::nextVirtualEdgeId(), first, second, false);
        // A new split edge holds no nodes yet: edge meshing may place them.
        edge->setFrozenDataLoaded(false);
        if (CUtilMeshFace::hasEitherVertexInPrimarySplitList(face, first, second))
            edge->addEdgeFlags(CMeshVirtualEdge::kOverListedEdges);
        // addVirtualEdges takes an array of IMeshEdge pointers, and the address of a derived-class
        // pointer does not convert to that, hence the base-class copy.
        IMeshEdge* added = edge;
        face->addVirtualEdges(1, &added);
    } catch (...) {
        delete edge;
        qorRethrowIfNotBuilt();
        return nullptr;
    }
    // Kept outside the try block, so an exception in a pass cannot make the handler delete an edge
    // that the face already lists.
    if (runPasses) {
        // The passes may take the new edge out of the list again.
        removeSplitEdgesAtSharpBoundaryAnglesGuarded(face);
        removeSharpSplitEdgePairsGuarded(face);
        removeCrossingSplitEdgesGuarded(face, false);
    }
    return edge;
}

// The edges must be given in cyclic order, each sharing a vertex with the next and the last with
// the first; their own directions are free and become the senses.
CMeshLoop* createLoopFromEdges(IMeshFace* face, int count, IMeshEdge* const* edges)
{
    try {
        if (face == nullptr || count <= 0 || edges == nullptr || face->getTriangleMap() == nullptr)
            return nullptr;
        for (int i = 0; i < count; ++i)
            if (edges[i] == nullptr)
                return nullptr;
        const int plus = 1;
        if (count == 1 && edges[0]->isVirtual() && edges[0]->isClosed())
            return new CMeshLoop(1, edges, &plus);
        // A closed hole boundary cannot be part of a longer cycle.
        for (int i = 0; i < count; ++i) {
            IMeshEdge* edge = edges[i];
            if (edge->isSubEdge() || !edge->isClosed())
                continue;
            IMeshLoop* loop = findFaceLoopOfEdge(face, edge);
            if (loop != nullptr && !loop->isOuterLoop() && count > 1)
                return nullptr;
        }
        if (count == 1)
            return new CMeshLoop(1, edges, &plus);

        // Walks the cycle with current as the vertex where edge i ends in loop direction. For P-Q,
        // R-Q, R-P it starts at Q, moves to R and then to P, which gives the senses 1, -1, 1. Two
        // edges that share both vertices close either way round, and the common vertex found first
        // decides the direction.
        std::vector<int> senses(static_cast<size_t>(count), 1);
        IMeshVertex* current = nullptr;
        for (int i = 0; i < count; ++i) {
            IMeshEdge* a = edges[i];
            IMeshEdge* b = edges[(i + 1) % count];
            IMeshVertex* shared = findCommonVertexOfEdges(a, b);
            if (shared == nullptr)
                return nullptr;
            if (i == 0)
                current = shared;
            senses[static_cast<size_t>(i)] = a->queryEndVertex() == current ? 1 : -1;
            IMeshVertex* bStart = b->queryStartVertex();
            IMeshVertex* bEnd = b->queryEndVertex();
            if (bStart == nullptr || bEnd == nullptr)
                return nullptr;
            if (current == bStart)
                current = bEnd;
            else if (current == bEnd)
                current = bStart;
        }
        return new CMeshLoop(count, edges, senses.data());
    } catch (...) {
        qorRethrowIfNotBuilt();
        return nullptr;
    }
}
