/*
 * Wraps a throwaway meshing of one face between two bookkeeping steps: prepare() saves and
 * overrides edge settings, discretizeBoundary() and mesh() make the sample, and restore() deletes
 * it and puts the requests back. The two member lists carry the state from prepare() to restore(),
 * so the calls have to come in that order, with one restore() for each prepare(). restore() is due
 * after a failed discretisation or meshing too, since neither undoes the overrides.
 */
#include "qorFaceSampleMesh.h"

#include <algorithm>

#include "CUtilMeshFace.h"
#include "ERROR_assertion.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IqorSurfaceMesher.h"
#include "qorRunState.h"
#include "qorSmartBoundarySeeder.h"

void qorFaceSampleMesh::prepare(double sizeFactor, double edgeSize)
{
    const int nEdges = m_pzFace->queryNumEdges();
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(nEdges, 0)), nullptr);
    const int nEdges1 = nEdges > 0 ? m_pzFace->getEdges(edges.data()) : 0;
    ERROR_ASSERT(nEdges1 == nEdges);
    edges.resize(static_cast<size_t>(std::clamp(nEdges1, 0, std::max(nEdges, 0))));
    // Lists from an earlier prepare() are dropped here, so its restore() has to come first.
    m_zCounts.clear();
    m_zMeshedEdges.clear();
    std::vector<INode*> own;
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr)
            continue;
        own.clear();
        edge->queryOwnNodes(own);
        if (!own.empty())
            m_zMeshedEdges.push_back(edge);
        const int count = edge->queryIntervals();
        if (count > 0) {
            // The count is saved before resetIntervals(), as restore() has no other source for it.
            m_zCounts.emplace_back(edge, count);
            edge->resetIntervals(true);
        }
    }
    CUtilMeshFace::resetEdgeAndVertexValues(m_pzFace);
    m_pzFace->setSizeScale(sizeFactor);
    for (IMeshEdge* edge : edges)
        if (edge != nullptr)
            edge->offerElementSize(edgeSize);
}

bool qorFaceSampleMesh::discretizeBoundary()
{
    if (qorSmartBoundarySeeder::discretizeFaceBoundary(m_pzFace, true, 0) == 0)
        return true;
    return qorSmartBoundarySeeder::discretizeFaceBoundary(m_pzFace, true, 0) == 0;
}

int qorFaceSampleMesh::mesh(IqorSurfaceMesher* sampler)
{
    // Replaces the factor set by prepare(), which therefore applies to the boundary discretisation
    // but not to this meshing.
    m_pzFace->setSizeScale(1.0);
    m_pzFace->set2DMesherType(2);
    qorRunState::setSurfaceMeshingContext(2);
    IMeshFace* faces[1] = {m_pzFace};
    return sampler->mesh(1, faces);
}

void qorFaceSampleMesh::restore(double sizeFactor)
{
    if (m_zMeshedEdges.empty()) {
        m_pzFace->deleteMesh(true);
    } else {
        // Edges meshed before the sample keep their meshes (and the counts
        // they carry); the others lose what the sample gave them.
        m_pzFace->deleteMesh(false);
        m_pzFace->deleteUnusedNodes();
        const int nEdges = m_pzFace->queryNumEdges();
        std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(nEdges, 0)), nullptr);
        edges.resize(static_cast<size_t>(std::clamp(nEdges > 0 ? m_pzFace->getEdges(edges.data()) : 0, 0,
                                                    std::max(nEdges, 0))));
        for (IMeshEdge* edge : edges)
            if (edge != nullptr && !edge->isFrozen() &&
                std::find(m_zMeshedEdges.begin(), m_zMeshedEdges.end(), edge) == m_zMeshedEdges.end())
                edge->deleteNodes(true);
        // With the list emptied, another restore() would take the first branch, so it is called
        // once.
        m_zMeshedEdges.clear();
    }
    m_pzFace->setSizeScale(sizeFactor);
    CUtilMeshFace::resetEdgeAndVertexValues(m_pzFace);
    m_pzFace->resetTriangleMap();
    m_pzFace->set2DMesherType(7);
    m_pzFace->setMesherUsed(-1);
    m_pzFace->setMeshState(-1);
    // Comes after the deletions and the value reset, so neither can touch the raised counts.
    for (auto& [edge, count] : m_zCounts)
        edge->raiseIntervals(&count);
    m_zCounts.clear();
}
