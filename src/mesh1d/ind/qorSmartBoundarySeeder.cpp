// Boundary discretisation of faces: every edge meshed by the curve mesher,
// the loops checked in the parameter plane, and the edge sizes refined
// while the projected loops cross.
#include "qorSmartBoundarySeeder.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "TimerFactory.h"
#include "qorCurveFreeMesher.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorMeshToolFactory.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

qorTimerRecord* g_pzDiscretizeTimer = nullptr;

// Attempts with ever smaller edges before the first sizes are taken again.
constexpr int kMaxAttempts = 10;
constexpr double kSizeFactor = 0.8;

constexpr int kNoMemory = 28;
constexpr int kNoMesher = 3;
constexpr int kEdgeFailed = 45;
constexpr int kLoopsCross = 1;
constexpr int kMeshedLoopsCross = 129;
constexpr int kDiscretisationFailed = 98;
constexpr int kSurfaceEntity = 1;

bool isFreeMatchEdge(IMeshEdge* edge)
{
    return CUtilMeshEdge::isFreeMatchedEdge(edge) || CUtilMeshEdge::isPairedFreeMatchEdge(edge);
}

// Stops the named timer however the discretisation ends.
class TimerRun {
public:
    TimerRun() { qorDebugTimerStart(&g_pzDiscretizeTimer, "qorSmartBoundarySeeder::discretizeBoundary"); }
    ~TimerRun() { qorDebugTimerStop(g_pzDiscretizeTimer); }
    TimerRun(const TimerRun&) = delete;
    TimerRun& operator=(const TimerRun&) = delete;
};

// While the face's mesh is reset, running seeding and multiblock states
// read as complete, so that the reset clears the whole boundary; they run
// again afterwards.
class CompleteStatesDuringReset {
public:
    CompleteStatesDuringReset()
        : m_bSeeding(qorRunState::isBoundarySeedingRunning()), m_bMultiblock(qorRunState::isMultiblockRunning())
    {
        if (m_bSeeding)
            qorRunState::setBoundarySeedingState(2);
        if (m_bMultiblock)
            qorRunState::setMultiblockState(2);
    }
    ~CompleteStatesDuringReset()
    {
        if (m_bSeeding)
            qorRunState::setBoundarySeedingState(1);
        if (m_bMultiblock)
            qorRunState::setMultiblockState(1);
    }
    CompleteStatesDuringReset(const CompleteStatesDuringReset&) = delete;
    CompleteStatesDuringReset& operator=(const CompleteStatesDuringReset&) = delete;

private:
    bool m_bSeeding;
    bool m_bMultiblock;
};

}  // namespace

int qorSmartBoundarySeeder::discretizeBoundary(IMeshFace* face, int allowRetry)
{
    if (face == nullptr || face->isMeshed())
        return 0;
    // A boundary meshed already is only checked.
    if (!face->areEdgesChanged()) {
        if (!CUtilMeshFace::checkLoopsSelfIntersection(face, 1))
            return 0;
        if (allowRetry == 0)
            return kMeshedLoopsCross;
    }

    TimerRun timer;
    try {
        std::vector<IMeshEdge*> edges;
        face->getEdgeVector(edges);
        if (edges.empty())
            throw kNoMemory;
        std::vector<double> firstSizes(edges.size(), 0.0);
        // Sizes of the edge end vertices (and their nodes) before the first
        // shrink: shrinking lowers them too, so they come back with the edge
        // sizes when the attempts run out.
        struct EndSizes {
            double vertex = 0.0;
            double node = 0.0;
        };
        std::unordered_map<IMeshVertex*, EndSizes> firstEndSizes;

        // Masters of matched edges first, so that their slaves copy a mesh.
        size_t front = 0;
        for (size_t i = 0; i < edges.size(); ++i)
            if (edges[i] != nullptr && edges[i]->hasSlaveEdge())
                std::swap(edges[i], edges[front++]);

        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        qorCurveFreeMesher* mesher = tools != nullptr ? tools->get1DMesher(0) : nullptr;
        if (mesher == nullptr)
            throw kNoMesher;

        auto meshEdge = [mesher](IMeshEdge* edge) {
            if (mesher->meshEdge(edge) != 0)
                throw kEdgeFailed;
        };

        int attempt = 0;
        bool crossing = true;
        while (crossing && attempt < kMaxAttempts) {
            ++attempt;
            for (IMeshEdge* edge : edges)
                if (edge != nullptr && !isFreeMatchEdge(edge))
                    meshEdge(edge);

            const int status = face->queryMeshState();
            if (status != 0 && status != -1)
                break;
            qorDebugWriteProgressTextAtLevel("Start boundary 3D->2D projection...\n", 3);
            crossing = CUtilMeshFace::checkLoopsSelfIntersection(face, 1);
            if (!crossing)
                break;
            if (allowRetry == 0)
                throw kLoopsCross;

            if (attempt < kMaxAttempts) {
                // Smaller edges for the next attempt.
                for (size_t i = 0; i < edges.size(); ++i) {
                    IMeshEdge* edge = edges[i];
                    if (edge == nullptr)
                        continue;
                    const double size = edge->queryElementSize();
                    if (attempt == 1) {
                        firstSizes[i] = size;
                        for (IMeshVertex* vertex : {edge->queryStartVertex(), edge->queryEndVertex()}) {
                            if (vertex == nullptr || firstEndSizes.count(vertex) != 0)
                                continue;
                            EndSizes saved;
                            vertex->querySize(&saved.vertex);
                            if (INode* node = vertex->queryNode())
                                saved.node = node->queryFirstSize();
                            firstEndSizes.emplace(vertex, saved);
                        }
                    }
                    if (edge->isFrozen())
                        continue;
                    edge->deleteNodes(true);
                    if (edge->isFrozenDataLoaded())
                        continue;
                    edge->setElementSize(size);
                    CUtilMeshEdge::scaleEdgeSize(edge, kSizeFactor);
                }
                continue;
            }

            // Still crossing after the last attempt: the face is marked and
            // its edges get their first sizes back.
            face->setMeshState(1);
            for (auto& [vertex, saved] : firstEndSizes) {
                vertex->setSize(&saved.vertex);
                if (INode* node = vertex->queryNode(); node != nullptr && saved.node > 0.0)
                    node->setFirstSize(saved.node);
            }
            for (size_t i = 0; i < edges.size(); ++i) {
                IMeshEdge* edge = edges[i];
                if (edge == nullptr || edge->isFrozen())
                    continue;
                edge->deleteNodes(true);
                if (edge->isFrozenDataLoaded() || isFreeMatchEdge(edge))
                    continue;
                edge->setElementSize(firstSizes[i]);
                CUtilMeshEdge::scaleEdgeSize(edge, 1.0);
                meshEdge(edge);
            }
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        int code = 0;
        if (!qorIntegerCodeOfCurrentException(code)) {
            // Any other failure is a failure as well, never a success.
            return kLoopsCross;
        }
        REPORT_FATAL_ERROR("qorSmartBoundarySeeder::discretizeBoundary", code, face->queryAppId(), kSurfaceEntity);
        return code;
    }
}

int qorSmartBoundarySeeder::discretizeFaceBoundary(IMeshFace* face, bool force, int allowRetry)
{
    try {
        int result = 0;
        if (face != nullptr && (force || face->hasMappedHoles())) {
            const int code = discretizeBoundary(face, allowRetry);
            if (code == kMeshedLoopsCross)
                result = code;
            else if (code != 0)
                result = kDiscretisationFailed;
        }
        if (result != 0) {
            // The next attempt starts from a clean boundary.
            CUtilMeshFace::removeNodeVertices(face);
            CompleteStatesDuringReset states;
            face->deleteMesh(true);
        }
        return result;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

int qorSmartBoundarySeeder::discretizeFaceBoundaries(int count, IMeshFace** faces)
{
    if (faces == nullptr)
        return 0;
    for (int i = 0; i < count; ++i)
        if (discretizeFaceBoundary(faces[i], false, 1) != 0)
            return 1;
    return 0;
}
