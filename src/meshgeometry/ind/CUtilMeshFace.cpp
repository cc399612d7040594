#include "CUtilMeshFace.h"

#include <algorithm>
#include <vector>

#include "CFeWorkSpace.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "MeshFaceRecords.h"
#include "qor_error.h"


// Only a face whose geometry face uses an edge twice can have a seam: its
// seam masters are the masters with a seam slave that more than one face
// uses.
bool CUtilMeshFace::getSeamMasterEdges(IMeshFace* face, std::vector<IMeshEdge*>& edges)
{
    if (!face)
        return false;
    IFace* geom = face->queryGeomFace();
    if (!geom || !geom->hasRepeatedEdge())
        return false;
    const int count = face->queryNumEdges();
    if (count <= 0)
        return false;
    edges.reserve(edges.size() + static_cast<size_t>(count));
    std::vector<IMeshEdge*> all(static_cast<size_t>(count), nullptr);
    const int got = std::clamp(face->getEdges(all.data()), 0, count);
    const size_t before = edges.size();
    for (int i = 0; i < got; ++i) {
        IMeshEdge* edge = all[static_cast<size_t>(i)];
        if (!edge || !edge->hasSlaveEdge())
            continue;
        IMeshEdge* slave = edge->querySlaveEdge();
        if (slave && slave->isNodeCopySlave() && edge->queryNumFaces() >= 2)
            edges.push_back(edge);
    }
    return edges.size() > before;
}

int CUtilMeshFace::getMasterEdges(IMeshFace* face, IMeshEdge** out)
{
    if (!face)
        return 0;
    const int count = face->queryNumEdges();
    if (count <= 0)
        return 0;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(count), nullptr);
    const int got = std::min(face->getEdges(edges.data()), count);
    int n = 0;
    for (int i = 0; i < got; ++i)
        if (IMeshEdge* edge = edges[static_cast<size_t>(i)]; edge && edge->hasSlaveEdge())
            out[n++] = edge;
    return n;
}

void CUtilMeshFace::storeBoxWithHoleKind(IMeshFace* /*face*/)
{
    QOR_NOT_YET_BUILT();
}

int CUtilMeshFace::createFaceLineNodes(IMeshFace* face)
{
    if (!face || face->queryNumFaceLines() <= 0)
        return 0;
    std::vector<int> lineIds;
    face->getFaceLineIds(lineIds);
    ITriangleMap* map = face->getTriangleMap();
    IMeshGeometry* geometry = dynamic_cast<IMeshGeometry*>(face);
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    int made = 0;
    for (int lineId : lineIds) {
        const CFacetLine* line = face->findFaceLine(lineId);
        if (!line)
            continue;
        for (size_t k = 0; k < line->nodeIds.size(); ++k) {
            const double* point = &line->points[3 * k];
            const double spacing = line->spacings[k];
            // A node that two lines share is made once; it keeps the smaller
            // spacing.
            if (INode* existing = db->findNode(line->nodeIds[k])) {
                if (spacing > 0.0)
                    existing->setFirstSize(spacing);
                continue;
            }
            INode* node = face->createHardlineNode(line->nodeIds[k], point);
            if (!node)
                continue;
            ++made;
            if (spacing > 0.0)
                node->setFirstSize(spacing);
            int matches[20];
            if (map && geometry && map->FindNodes3d(-1, point, matches) > 0) {
                double uv[2] = {0.0, 0.0};
                map->GetNodeParam(matches[0], uv);
                node->setParametricLocation(geometry, uv);
            }
        }
    }
    return made;
}
