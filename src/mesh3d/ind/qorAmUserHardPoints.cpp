// The host's hard points on specimen edges and faces, inserted into the
// specimens' surface meshes before the background mesh is built.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IHardPoint.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "qor/qor_supports.h"
#include "qorAmSupportMesher.h"
#include "qorMeshFaceAdjacency.h"
#include "qorReportChannels.h"

namespace {

// A node keeps the smaller of its size and the new one; no size counts as
// none.
void amLowerNodeSize(INode* node, double size)
{
    const double old = node->queryFirstSize();
    // The test for a positive old size matters because a plain minimum would keep an unset 0. With
    // a new size of 2.0, an old 0 becomes 2.0 and an old 1.5 stays.
    node->setFirstSize(old > 0.0 ? std::min(old, size) : size);
}

}  // namespace

// Walks the specimens one by one, edges before faces, and sends each host point through the same
// local helper, which reuses or creates it. A failed insertion does not stop the walk. The return
// value is the code of the last failed insertion, or 0 when none failed, also when the host
// support or a workspace object is absent and nothing is done.
int qorAmSupportMesher::createUserHardPoints()
{
    qorLogPrintf("\nCreating any user hard point\n");
    int iStatus = 0;
    TYX::CaeQor::IAmSupportMeshingSupport* pzHost = amSupport();
    CAppWorkSpace* pzApp = CAppWorkSpace::getInstance();
    CFeWorkSpace* pzDb = CFeWorkSpace::getInstance();
    CFemFactory* pzFactory = CFemFactory::getInstance();
    if (!pzHost || !pzApp || !pzDb || !pzFactory) {
        qorLogPrintf("User hard points creation completed, status: %d\n\n", iStatus);
        return iStatus;
    }
    const int iSpecimens = std::max(pzHost->queryNumSpecimens(), 0);
    // The buffers are shared by all edges and faces to save allocations; each use resets them with
    // assign, so no values carry over from the previous entity.
    std::vector<int> zIds;
    std::vector<double> zXYZ, zSizes;
    for (int j = 0; j < iSpecimens; ++j) {
        // The counters start afresh for each specimen, because the balance at the end of the loop
        // body is reported per specimen.
        unsigned uExpected = 0, uCreated = 0;
        int iReused = 0;
        IMeshVolume* pzVolume = pzApp->findMeshVolume(pzHost->querySpecimenVolumeId(static_cast<unsigned>(j)));
        if (!pzVolume) {
            continue;
        }
        const double S = pzHost->querySpecimenElementSize(static_cast<unsigned>(j));
        // A thousandth of the specimen's element size, handed to both insertion helpers; a size of
        // 2.0 gives 0.002.
        const double t = S * 0.001;
        // One point of an edge or a face: reuse, or create and insert.
        auto place = [&](int id, const double* xyz, const char* kind, int tag, auto&& insert) {
            // An id the workspace already knows is only counted: its node size is not lowered and
            // it is not inserted into this edge or face again.
            if (pzDb->findHardPoint(1, id)) {
                qorLogPrintf("Will use existing hard point with id %d on %s %d\n", id, kind, tag);
                ++iReused;
                return;
            }
            IHardPoint* pzPoint = pzFactory->createHardPoint(id, xyz);
            // The mesh helpers work on nodes, so the point is used through its node side. The cast
            // of a null pointer is null too, so one test covers both a failed creation and a point
            // that is no node.
            INode* pzNode = dynamic_cast<INode*>(pzPoint);
            if (!pzNode) {
                qorLogPrintf("ERROR: could not create hard point with id %d on %s %d\n", id, kind, tag);
                return;
            }
            // The size is set before the insertion, so the node already carries it when the edge
            // or face mesh takes it in.
            amLowerNodeSize(pzNode, S);
            const int r = insert(pzNode);
            if (r != 0) {
                qorLogPrintf("ERROR: could not insert hard point with id %d on %s %d, return status: %d\n", id, kind,
                             tag, r);
                // A later failure overwrites an earlier one, while a later success leaves the code
                // in place.
                iStatus = r;
            } else {
                ++uCreated;
            }
        };
        for (IMeshEdge* pzEdge : collectEdgesOfVolume(pzVolume)) {
            if (!pzEdge) {
                continue;
            }
            const int n = pzEdge->queryNumHostHardPoints();
            if (n <= 0) {
                continue;
            }
            zIds.assign(static_cast<std::size_t>(n), 0);
            zXYZ.assign(3 * static_cast<std::size_t>(n), 0.0);
            // The buffers hold room for n points, so the count the host returns is forced into 0
            // to n before it bounds the loop. With n of 3, a return of 5 becomes 3 and a return of
            // -1 becomes 0, which skips the edge.
            const int m = std::clamp(pzEdge->getHostHardPoints(zIds.data(), zXYZ.data()), 0, n);
            if (m <= 0) {
                continue;
            }
            const int tag = pzEdge->queryAppId();
            qorLogPrintf("Edge %d: will add %u user hard points\n", tag, static_cast<unsigned>(m));
            for (int k = 0; k < m; ++k) {
                // Coordinates are packed three per point, so point 2 starts at entry 6.
                place(zIds[static_cast<std::size_t>(k)], &zXYZ[3 * static_cast<std::size_t>(k)], "edge", tag,
                      [&](INode* node) { return CUtilMeshEdge::insertNodeIntoEdgeMesh(pzEdge, node, t); });
            }
            // The expected total grows by the points actually delivered, not by the number
            // announced beforehand.
            uExpected += static_cast<unsigned>(m);
        }
        for (IMeshFace* pzFace : pzVolume->getFaceVector()) {
            if (!pzFace) {
                continue;
            }
            const int n = pzFace->queryNumInteriorHardPoints();
            if (n <= 0) {
                continue;
            }
            zIds.assign(static_cast<std::size_t>(n), 0);
            zXYZ.assign(3 * static_cast<std::size_t>(n), 0.0);
            zSizes.assign(static_cast<std::size_t>(n), 0.0);
            // Same clamp as for edges; the identifier, coordinate and size buffers were each sized
            // from the announced count.
            const int m = std::clamp(pzFace->queryInteriorHardPoints(zIds.data(), zXYZ.data(), zSizes.data()), 0, n);
            if (m <= 0) {
                continue;
            }
            const int tag = pzFace->queryAppId();
            qorLogPrintf("Face %d: will add %u user hard points\n", tag, static_cast<unsigned>(m));
            for (int k = 0; k < m; ++k) {
                place(zIds[static_cast<std::size_t>(k)], &zXYZ[3 * static_cast<std::size_t>(k)], "face", tag,
                      [&](INode* node) { return CUtilMeshFace::insertNodeIntoTriangleMesh(pzFace, node, t); });
            }
            uExpected += static_cast<unsigned>(m);
        }
        if (uExpected != 0 || uCreated != 0 || iReused != 0) {
            // Each delivered point should end up either created or reused. With 5 expected, 3
            // created and 2 reused balance; 3 created and 1 reused give the error line, which also
            // reveals points whose creation failed without changing the status.
            if (uCreated + static_cast<unsigned>(iReused) == uExpected) {
                qorLogPrintf("  Created %u and reused %d hard points on specimen %u\n", uCreated, iReused,
                             static_cast<unsigned>(j));
            } else {
                qorLogPrintf("  ERROR: created only %u hard points and reused %d (expected total: %u) on specimen %u\n",
                             uCreated, iReused, uExpected, static_cast<unsigned>(j));
            }
        }
    }
    qorLogPrintf("User hard points creation completed, status: %d\n\n", iStatus);
    return iStatus;
}
