// Three questions a host asks about single faces before it meshes them: the
// face's principal axis, its crash direction in the parameter plane, and
// where the element boundary of each circular inner loop should start.
// None of them meshes anything.
#include <algorithm>
#include <exception>
#include <vector>

#include "CAppWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "qorErrorReport.h"
#include "qorFaceLoopPointClusters.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorSmartBoundarySeeder.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"

namespace {

constexpr const char* kFaceAxisText = "mesh3d/qorSurfaceMesherAdaptor::computeFaceAxis";
constexpr const char* kCrashDirectionText = "mesh3d/qorSurfaceMesherAdaptor::computeFaceCrashDirection";
constexpr int kEntitySurface = 1;
constexpr double kEps23 = 1.1920928955078125e-7;
// An inner loop at least this share of the outer loop's length gets no
// start vertices.
constexpr double kNearlyOuterShare = 0.9;
constexpr double kCircularRatio = 1.1;
constexpr double kClusterShare = 1.0 / 50.0;

// The opening of the id-based queries: the tool factory and the workspaces
// exist, channel 1 is open, and the face of the id (made when missing).
IMeshFace* openFaceQuery(int faceId)
{
    qorMeshToolFactory::getInstance();
    CAppWorkSpace::getInstance();
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    qorLogStart(1);
    return factory != nullptr ? factory->getMeshSurface(faceId, 1, 0) : nullptr;
}

}  // namespace

namespace qorSurfaceMesherAdaptor {

int computeFaceAxis(int faceId, double* axis2d, double* axis3d, bool* hasAxis)
{
    try {
        IMeshFace* face = openFaceQuery(faceId);
        if (face == nullptr)
            return 1;
        double planeAxis[3] = {0.0, 0.0, 0.0};
        double modelAxis[3] = {0.0, 0.0, 0.0};
        double angle = 0.0;
        int flag = 1;
        const bool lacking =
            CUtilMeshFace::computeFaceAxis(face, 3.0, 7.0, 0.225, 1, 2.25, &angle, planeAxis, modelAxis, &flag);
        // Written whatever the analysis found: a face without an axis
        // answers zeros.
        if (axis2d != nullptr)
            std::copy(planeAxis, planeAxis + 2, axis2d);
        if (axis3d != nullptr)
            std::copy(modelAxis, modelAxis + 3, axis3d);
        if (!lacking && hasAxis != nullptr)
            *hasAxis = true;
        return 0;
    } catch (...) {
        int code = 0;
        if (qorKnownCodeOfCurrentException(code)) {
            REPORT_FATAL_ERROR(kFaceAxisText, code, 0, kEntitySurface, nullptr);
            return code;
        }
        return 0;
    }
}

int computeFaceCrashDirection(int faceId, double* crashDirection, double* direction2d)
{
    try {
        qorLogStart(1);
        qorOptionCache::writeOptionReport();
        // The host is asked once; the value stays fixed for what follows.
        qorOptionCache::overrideBodyAbstractionTolerance(qorOptionCache::getBodyAbstractionTolerance());
        IMeshFace* face = openFaceQuery(faceId);
        if (face == nullptr)
            return 1;
        if (crashDirection != nullptr)
            qorRunState::setCrashDirection(crashDirection);
        face->computeCrashDirection();
        double model[3] = {0.0, 0.0, 0.0};
        double plane[2] = {0.0, 0.0};
        if (face->queryCrashDirection(plane, model) && direction2d != nullptr)
            std::copy(plane, plane + 2, direction2d);
        return 0;
    } catch (...) {
        int code = 0;
        if (qorKnownCodeOfCurrentException(code)) {
            REPORT_FATAL_ERROR(kCrashDirectionText, code, 0, kEntitySurface, nullptr);
            return code;
        }
        return 0;
    }
}

int getIdealStartVertexLocationsOnCircularEdges(IMeshFace* face, std::vector<IMeshEdge*>& edges,
                                                std::vector<int>& counts, std::vector<double>& coordinates)
{
    if (face == nullptr)
        return 1;
    int result = 0;
    bool clustersTouched = false;
    std::exception_ptr pending;
    try {
        qorSmartBoundarySeeder::computeLoopStartVertexOffset(face);
        const int numEdges = std::max(face->queryNumEdges(), 0);
        const int numLoops = face->queryNumLoops();
        if (numLoops == 1)
            return 1;
        std::vector<IMeshLoop*> loops(static_cast<size_t>(std::max(numLoops, 0)), nullptr);
        if (numLoops > 0)
            loops.resize(static_cast<size_t>(std::clamp(face->getLoops(loops.data()), 0, numLoops)));
        // Room for the four start vertices of the four-position placement.
        std::vector<int> ids(static_cast<size_t>(std::max(4, 4 * numEdges)), 0);
        std::vector<double> points;
        points.reserve(static_cast<size_t>(3 * std::max(4, 4 * numEdges)));

        IMeshLoop* outer = nullptr;
        double outerLength = 0.0;
        double smallest = 1e10;
        for (IMeshLoop* loop : loops) {
            if (loop == nullptr)
                continue;
            const double length = loop->queryLength();
            if (loop->isOuterLoop()) {
                outer = loop;
                outerLength = length;
            }
            smallest = std::min(smallest, length);
        }
        clustersTouched = true;
        clearFaceLoopPointClusters(face);
        buildFaceLoopPointClusters(face, smallest * kClusterShare);

        for (IMeshLoop* loop : loops) {
            if (loop == nullptr || loop->isOuterLoop())
                continue;
            if (!CUtilMeshFace::isLoopCircular(face, loop, kCircularRatio))
                continue;
            const double length = loop->queryLength();
            if (outerLength > kEps23 && length > kEps23 && length / outerLength > kNearlyOuterShare)
                continue;
            int count = 0;
            // Each loop starts from cleared ids: a loop that gets no start
            // vertex must not pass on the ids of the loop before it.
            std::fill(ids.begin(), ids.end(), 0);
            points.clear();
            qorSmartBoundarySeeder::findIdealStartVertices(face, outer, loop, &count, ids.data(), points);
            count = std::clamp(count, 0, 4);
            if (ids[0] < 1 || count < 1 || points.size() < 3 * static_cast<size_t>(count))
                throw 1;
            for (int i = 1; i < count; ++i)
                if (ids[static_cast<size_t>(i)] != ids[0])
                    throw 1;
            // Every start vertex lies on this one edge: without it, the
            // counts would no longer pair with the edges.
            CAppWorkSpace* workspace = CAppWorkSpace::getInstance();
            IMeshEdge* edge = workspace != nullptr ? workspace->findMeshEdge(ids[0]) : nullptr;
            if (edge == nullptr)
                throw 1;
            counts.push_back(count);
            edges.push_back(edge);
            coordinates.insert(coordinates.end(), points.begin(), points.begin() + 3 * count);
        }
    } catch (...) {
        int code = 0;
        if (!qorIntegerCodeOfCurrentException(code) || code == 0) {
            // A host's abort and a missing part of the library go on, once
            // the clusters are cleared.
            try {
                qorRethrowIfNotBuiltOrAborted();
            } catch (...) {
                pending = std::current_exception();
            }
            code = 1;
        }
        result = code;
    }
    if (clustersTouched) {
        try {
            clearFaceLoopPointClusters(face);
        } catch (...) {
            if (pending == nullptr)
                pending = std::current_exception();
        }
    }
    if (pending != nullptr)
        std::rethrow_exception(pending);
    if (edges.empty())
        return 1;
    return result;
}

}  // namespace qorSurfaceMesherAdaptor
