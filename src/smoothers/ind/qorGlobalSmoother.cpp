// The global smoother object: settings defaults, id orderings and the
// convergence bookkeeping of its calling sequence.
#include "qorGlobalSmoother.h"

#include <algorithm>

#include "IMeshEdge.h"
#include "IMeshFace.h"

using TYX::CaeQor::QuadPatch::Geom::SmootherPrinciple;

// The in-class initialisers in the header supply the other settings; the Sides weight needs this
// body because it is one slot inside weights.
qorGlobalSmoothFaceSettings::qorGlobalSmoothFaceSettings() { weights[SmootherPrinciple::Sides] = 1.0; }

// Comparing ids instead of pointers keeps the set order independent of memory addresses. Both
// pointers are dereferenced, so null must never reach the set.
bool GlobalSmoothFaceIdLess::operator()(IMeshFace* a, IMeshFace* b) const { return a->queryId() < b->queryId(); }

bool GlobalSmoothEdgeIdLess::operator()(IMeshEdge* a, IMeshEdge* b) const { return a->queryId() < b->queryId(); }

void GlobalMesh::updateAdjacencyStart()
{
    // A running sum: counts {2, 3, 1} give {0, 2, 5, 6}, so row i spans adjacencyStart[i] to
    // adjacencyStart[i + 1]. The extra last entry closes the final row.
    adjacencyStart.assign(adjacencyCounts.size() + 1, 0);
    for (std::size_t i = 0; i < adjacencyCounts.size(); ++i)
        adjacencyStart[i + 1] = adjacencyStart[i] + adjacencyCounts[i];
}

void qorGlobalSmoother::resetAllConvergence()
{
    for (auto& [id, face] : m_faces)
        face.converged = false;
    for (auto& [id, edge] : m_edges)
        edge.converged = false;
}

bool qorGlobalSmoother::collectAdjacentFaces(const std::vector<int>& edgeIds, std::vector<int>& faceIds)
{
    // The set merges faces shared by several edges and sorts them. On a failed lookup faceIds
    // keeps its old content, since it is assigned after the loop.
    std::set<int> collected;
    for (int edgeId : edgeIds) {
        auto it = m_edges.find(edgeId);
        if (it == m_edges.end())
            return false;
        collected.insert(it->second.adjacentFaces.begin(), it->second.adjacentFaces.end());
    }
    faceIds.assign(collected.begin(), collected.end());
    return true;
}

void qorGlobalSmoother::resetConvergence(const std::vector<int>& edgeIds, const std::vector<int>& faceIds)
{
    // Ids without a record have nothing to reset.
    for (int edgeId : edgeIds)
        if (auto edge = m_edges.find(edgeId); edge != m_edges.end())
            edge->second.converged = false;
    for (int faceId : faceIds)
        if (auto face = m_faces.find(faceId); face != m_faces.end())
            face->second.converged = false;
}
