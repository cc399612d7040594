// Whether a node lies on a face that carries the face flag.
#include "CUtilElementEdge.h"

#include <vector>

#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"

// The node's movement record says it was found on a face; the face it lies
// on, or a real face of the edge it lies on, is a boundary-layer face of the
// host.
bool isNodeOnFlaggedFace(INode* node)
{
    if (node == nullptr) return false;
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    const CNodeMovementState* record = tools ? tools->findNodeMovementState(node->queryId()) : nullptr;
    if (record == nullptr || record->m_iOnFace != 1) return false;
    IMeshGeometry* owner = node->queryGeometry();
    if (auto* face = dynamic_cast<IMeshFace*>(owner)) return face->queryBoundaryLayerFaceFlag();
    if (auto* edge = dynamic_cast<IMeshEdge*>(owner)) {
        std::vector<IMeshFace*> faces(static_cast<size_t>(countRealFacesOfEdge(edge)));
        faces.resize(static_cast<size_t>(queryRealFacesOfEdge(edge, faces.data())));
        for (IMeshFace* face : faces)
            if (face != nullptr && face->queryBoundaryLayerFaceFlag()) return true;
    }
    return false;
}
