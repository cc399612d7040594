// Faces told failed during a face request stay failed unless a later
// attempt meshed them soundly over the same host geometry.
#include "qorFaceFailureHold.h"

#include <vector>

#include "CAppWorkSpace.h"
#include "CErrorContainer.h"
#include "IEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IVertex.h"
#include "qorErrorReport.h"
#include "qorHostPointScreen.h"
#include "qorReportChannels.h"
#include "qorRunFatalLog.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"

namespace {

constexpr const char* kHoldText = "mesh3d/qorHoldToldFaceFailures";
constexpr int kBadInput = 111;
constexpr int kFailedState = 1;
constexpr int kFaceKind = 1;
constexpr int kEdgeKind = 3;
constexpr int kVertexKind = 4;

// The first code the host was told of an edge of the face or of a vertex at
// an edge's end; 0 when none.
int firstCodeOfBoundary(IMeshFace* face, std::vector<IMeshEdge*>& edges)
{
    edges.clear();
    face->getEdgeVector(edges);
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr)
            continue;
        if (const int code = qorRunFatalLog::firstCode(kEdgeKind, edge->queryAppId()))
            return code;
        IEdge* geometry = edge->queryGeomEdge();
        if (geometry == nullptr)
            continue;
        IVertex* ends[2] = {geometry->queryStartVertex(), geometry->queryEndVertex()};
        for (IVertex* vertex : ends)
            if (vertex != nullptr)
                if (const int code = qorRunFatalLog::firstCode(kVertexKind, vertex->queryAppId()))
                    return code;
    }
    return 0;
}

// Whether another face with elements uses an edge of the face.
bool sharesBoundaryWithMeshedFace(IMeshFace* face, std::vector<IMeshEdge*>& edges, std::vector<IMeshFace*>& users)
{
    edges.clear();
    face->getEdgeVector(edges);
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr)
            continue;
        users.clear();
        edge->queryFaces(users);
        for (IMeshFace* user : users)
            if (user != nullptr && user != face && user->queryNumElements() > 0)
                return true;
    }
    return false;
}

// Takes the face's mesh away: with its edge meshes when no other meshed
// face holds them, otherwise only the elements and the face's own nodes.
void dropFaceMesh(IMeshFace* face, std::vector<IMeshEdge*>& edges, std::vector<IMeshFace*>& users)
{
    if (!sharesBoundaryWithMeshedFace(face, edges, users)) {
        face->deleteMesh(true);
        return;
    }
    face->deleteMesh(false);
    face->deleteUnusedNodes();
}

}  // namespace

int qorHoldToldFaceFailures(const std::vector<int>& faceIds, int result)
{
    if (!CAppWorkSpace::hasInstance())
        return result;
    CAppWorkSpace* workspace = CAppWorkSpace::getInstance();
    qorHostPointScreen points;
    std::vector<IMeshEdge*> edges;
    std::vector<IMeshFace*> users;
    for (int id : faceIds) {
        IMeshFace* face = workspace->findMeshFace(id);
        if (face == nullptr)
            continue;
        const int faceCode = qorRunFatalLog::firstCode(kFaceKind, id);
        const int boundaryCode = firstCodeOfBoundary(face, edges);
        if (faceCode == 0 && boundaryCode == 0)
            continue;
        const bool ownFailure = faceCode != 0 && faceCode != kBadInput && boundaryCode == 0;
        if (ownFailure && face->isMeshed() && face->queryNumElements() > 0) {
            IMeshFace* one[1] = {face};
            if (qorSurfaceMesherAdaptor::checkFaceMeshes(1, one) == 0 && points.checkFace(face) == 0)
                continue;
        }
        const int code = faceCode != 0 ? faceCode : boundaryCode;
        if (face->queryNumElements() > 0)
            qorLogPrintf(" Face %d : failed earlier in this request (code %d); the mesh of a later attempt is not "
                         "kept \n",
                         id, code);
        // A frozen face's mesh is the host's own: it stays as it is.
        if (!face->isFrozen()) {
            dropFaceMesh(face, edges, users);
            face->setMeshState(kFailedState);
        }
        if (faceCode == 0)
            REPORT_FATAL_ERROR(kHoldText, code, id, kFaceKind);
        else if (CErrorContainer* errors = CErrorContainer::getInstance())
            errors->addFaceError(code, id, nullptr);
        // A code that is no failure code of a request stands as "failed".
        if (result == 0)
            result = code > 0 ? code : QOR_GENERAL_FAILED;
    }
    return result;
}
