// The sampler's vertex grading synchronisation and medial-axis road.
//
// Under smart size control a vertex shared by several faces gets one size,
// the mean of the end element lengths of its meshed edges; every face's
// triangle-map size field is then updated from those sizes.  The face
// updates are independent of each other and run in parallel; the vertex and
// edge updates, which touch data shared between faces, run before and after
// on the calling thread.
#include "qorSurfaceSampler.h"

#include <algorithm>
#include <vector>

#include "CUtilMeshEdge.h"
#include "CaeUtils_Threads.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "ITriangleMap.h"
#include "SystemThreading.h"
#include "qorDebugWrappers.h"
#include "qorMeshFaceAdjacency.h"
#include "qorOptionCache.h"
#include "qor_error.h"

namespace {

bool byEdgeId(IMeshEdge* a, IMeshEdge* b) { return a->queryId() < b->queryId(); }
bool byVertexId(IMeshVertex* a, IMeshVertex* b) { return a->queryId() < b->queryId(); }

// The size-field update of one face; touches only that face's map.
void updateFaceGrading(IMeshFace* face)
{
    if (ITriangleMap* map = face->getLoadedTriangleMap(); map != nullptr)
        map->UpdateBdryGradingForSizemap(face, 2);
}

}  // namespace

int qorSurfaceSampler::synchronizeGrading(int count, IMeshFace** faces)
{
    if (qorOptionCache::getSizeControlOption() < 3)
        return 0;
    return synchronizeVerticesGradingBarrier(count, faces);
}

int qorSurfaceSampler::synchronizeVerticesGradingBarrier(int count, IMeshFace** faces)
{
    const int code = resolveFrozenShortEdges(count, faces);
    if (code != 0)
        return code;
    if (count <= 0 || faces == nullptr)
        return 0;
    try {
        std::vector<IMeshEdge*> edges(static_cast<size_t>(countEdgesOfFaces(count, faces)), nullptr);
        if (!edges.empty())
            edges.resize(static_cast<size_t>(std::max(0, queryEdgesOfFaces(count, faces, edges.data()))));
        std::sort(edges.begin(), edges.end(), byEdgeId);
        std::vector<IMeshEdge*> frozenNodeEdges, gradingEdges;
        for (IMeshEdge* edge : edges) {
            if (edge == nullptr)
                continue;
            if (edge->isFrozenDataLoaded() && !CUtilMeshEdge::hasBoundaryLayerDistribution(edge))
                frozenNodeEdges.push_back(edge);
            else
                gradingEdges.push_back(edge);
        }

        // Vertex sizes from the end element lengths of the meshed edges.
        std::vector<IMeshVertex*> vertices;
        for (IMeshEdge* edge : frozenNodeEdges) {
            edge->loadFrozenData();
            if (edge->isNodeCopySlave())
                continue;
            double ends[2] = {0.0, 0.0};
            CUtilMeshEdge::setNodeSizesFromFrozenNodes(edge, ends);
            IMeshVertex* start = edge->queryStartVertex();
            IMeshVertex* end = edge->queryEndVertex();
            if (start != nullptr) {
                start->addSizeSample(&ends[0]);
                vertices.push_back(start);
            }
            if (end != nullptr) {
                end->addSizeSample(&ends[1]);
                vertices.push_back(end);
            }
        }
        std::sort(vertices.begin(), vertices.end(), byVertexId);
        vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
        for (IMeshVertex* vertex : vertices) {
            const double mean = vertex->queryMeanSizeSample();
            if (mean > 0.0)
                vertex->setSize(&mean);
        }

        // Face size fields: in parallel unless debugging or single-threaded.
        // Each face once: two workers must never update one face's map.
        std::vector<IMeshFace*> work(faces, faces + count);
        std::sort(work.begin(), work.end());
        work.erase(std::unique(work.begin(), work.end()), work.end());
        // The options the map updates read are cached on this thread first,
        // so that the workers only read them.
        qorOptionCache::getSmallFeatureFactor();
        qorOptionCache::getBetaShockCorrectionThreshold();
        if (qorDebugLevel() == 0 && TYX::CaeUtils::CAE_GetNumberOfThreadsToOperate() >= 2)
            TYX::System::Threading::ParallelFor(work.begin(), work.end(), 0, [](IMeshFace* face) {
                if (face != nullptr)
                    updateFaceGrading(face);
            });
        else
            for (IMeshFace* face : work)
                if (face != nullptr)
                    updateFaceGrading(face);

        // Edge grading, twice: the second pass sees the first one's sizes.
        double buffer[2] = {0.0, 0.0};
        for (int pass = 0; pass < 2; ++pass)
            for (IMeshEdge* edge : gradingEdges)
                edge->computeEndSizes(buffer);
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        int failure = 0;
        if (qorIntegerCodeOfCurrentException(failure))
            return failure;
    }
    return 0;
}

