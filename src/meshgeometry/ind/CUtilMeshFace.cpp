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
