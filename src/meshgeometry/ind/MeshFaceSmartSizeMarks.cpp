// The smart-size mark that an edge gives its faces, and the faces'
// mesh-type pass.
#include <vector>

#include "AMeshSurface.h"
#include "CMeshEdge.h"
#include "CMeshRepairEdge.h"
#include "CMeshSubEdge.h"
#include "CMeshVirtualEdge.h"
#include "CMeshVirtualFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"

namespace {

constexpr int kSmartSizeControl = 3;
constexpr int kQuadDominantMode = 3;
constexpr int kDimpleMeshType = 14;
constexpr int kBoxWithHoleMeshType = 20;

// Every face that uses the edge gets the smart-size mark, under the smart
// size control only; the number of faces newly marked.
int markFacesOfEdge(IMeshEdge* edge)
{
    if (edge == nullptr || qorOptionCache::getSizeControlOption() != kSmartSizeControl)
        return 0;
    std::vector<IMeshFace*> faces;
    edge->queryFaces(faces);
    int marked = 0;
    for (IMeshFace* face : faces) {
        if (face == nullptr || face->isSmartSizeTriggered())
            continue;
        face->setSmartSizeMark();
        ++marked;
    }
    return marked;
}

// In quad-dominant meshing a face whose host mesh type is a dimple (14) or
// a box around a hole (20) carries that classification, as the factory
// gives it to a face made in that mode.
int applyHostMeshType(IMeshFace* face)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (tools == nullptr || tools->getMeshingMode() != kQuadDominantMode)
        return 0;
    int type = 0;
    if (!face->queryHostShape(&type))
        return 0;
    if (type == kDimpleMeshType)
        face->setDimple();
    else if (type == kBoxWithHoleMeshType)
        face->setBoxWithHole();
    return 0;
}

}  // namespace

int CMeshEdge::markFacesForSmartSize() { return markFacesOfEdge(this); }
int CMeshRepairEdge::markFacesForSmartSize() { return markFacesOfEdge(this); }
int CMeshVirtualEdge::markFacesForSmartSize() { return markFacesOfEdge(this); }
// A sub-edge marks the faces that use it (the blocks of a decomposed face).
int CMeshSubEdge::markFacesForSmartSize() { return markFacesOfEdge(this); }

int AMeshSurface::applyMeshType(int /*argument*/) { return applyHostMeshType(this); }
int CMeshVirtualFace::applyMeshType(int /*argument*/) { return applyHostMeshType(this); }
