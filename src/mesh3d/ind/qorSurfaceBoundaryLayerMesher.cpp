#include "qorSurfaceBoundaryLayerMesher.h"

#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "qor_error.h"

namespace {

qorSurfaceBoundaryLayerMesher* g_pzInstance = nullptr;

}  // namespace

qorSurfaceBoundaryLayerMesher* qorSurfaceBoundaryLayerMesher::getInstance()
{
    if (g_pzInstance == nullptr)
        g_pzInstance = new qorSurfaceBoundaryLayerMesher();
    return g_pzInstance;
}

void qorSurfaceBoundaryLayerMesher::releaseInstance()
{
    delete g_pzInstance;
    g_pzInstance = nullptr;
}

void qorSurfaceBoundaryLayerMesher::AddMeshFace(IMeshFace* face)
{
    if (face == nullptr)
        return;
    m_zFacesById.emplace(face->queryId(), face);
    m_zFaceIndices.emplace(face, static_cast<int>(m_zFaces.size()));
    m_zFaces.push_back(face);
    registerFaceEdges(face);
}

void qorSurfaceBoundaryLayerMesher::registerFaceEdges(IMeshFace* face)
{
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr)
            continue;
        m_zEdgesById.emplace(edge->queryId(), edge);
        if (isBoundaryLayerEdge(edge, face))
            m_zLayerEdges.emplace(edge->queryId(), std::make_pair(edge, face));
    }
}

// The host's mesh-edge interface carries no boundary-layer settings, so no
// edge asks for a layer inside a face.
bool qorSurfaceBoundaryLayerMesher::isBoundaryLayerEdge(IMeshEdge* /*edge*/, IMeshFace* /*face*/)
{
    return false;
}

bool qorSurfaceBoundaryLayerMesher::CollectBoundaryLayerFaces()
{
    std::vector<IMeshEdge*> faceEdges;
    std::vector<IMeshFace*> edgeFaces;
    for (const auto& entry : m_zLayerEdges) {
        IMeshEdge* layerEdge = entry.second.first;
        IMeshFace* face = entry.second.second;
        m_zParticipatingFaces.emplace(face->queryId(), face);
        IMeshVertex* start = layerEdge->queryStartVertex();
        IMeshVertex* end = layerEdge->queryEndVertex();
        faceEdges.clear();
        face->getEdgeVector(faceEdges);
        for (IMeshEdge* edge : faceEdges) {
            if (edge == nullptr || edge == layerEdge)
                continue;
            IMeshVertex* a = edge->queryStartVertex();
            IMeshVertex* b = edge->queryEndVertex();
            if (a != start && a != end && b != start && b != end)
                continue;
            edgeFaces.clear();
            edge->queryFaces(edgeFaces);
            for (IMeshFace* other : edgeFaces)
                if (other != nullptr && other != face && m_zFaceIndices.count(other) != 0)
                    m_zParticipatingFaces.emplace(other->queryId(), other);
        }
    }
    for (const auto& entry : m_zParticipatingFaces) {
        faceEdges.clear();
        entry.second->getEdgeVector(faceEdges);
        for (IMeshEdge* edge : faceEdges)
            if (edge != nullptr)
                m_zParticipatingEdges.emplace(edge->queryId(), edge);
    }
    return !m_zParticipatingFaces.empty();
}

void qorSurfaceBoundaryLayerMesher::GenerateLayersOnFaces()
{
    if (m_zParticipatingFaces.empty())
        return;
    QOR_NOT_YET_BUILT();
}

void qorSurfaceBoundaryLayerMesher::reportErrorCode()
{
    QOR_NOT_YET_BUILT();
}
