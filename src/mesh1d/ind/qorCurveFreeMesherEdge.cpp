// Meshing whole edges: the cut at vertices and hard points, element counts
// of the segments, sub-edges, slave edges copying their master, and the
// error reporting of the edge operations.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "CUtilMeshEdge.h"
#include "IEdge.h"
#include "IMeshEdge.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "SM_alloc.h"
#include "mutCountDistribution.h"
#include "qorCurveFreeMesher.h"
#include "qorCurveMesherHelpers.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

using qorCurveMesherHelpers::badInput;
using qorCurveMesherHelpers::isLyingCount;
using qorCurveMesherHelpers::isLyingLength;
using qorCurveMesherHelpers::isLyingSize;
using qorCurveMesherHelpers::logLine;
using qorCurveMesherHelpers::minArcLength;
using qorCurveMesherHelpers::lowerNodeSize;
using qorCurveMesherHelpers::NodeRollback;

constexpr double kEps23 = 1.1920928955078125e-7;
// Hard points this close in parameter (2^-23 of the edge) are one point.
constexpr double kSameParameter = kEps23;
// Arc lengths at or below this cannot be meshed.
// Small-feature factor when the host gives none.
constexpr double kDefaultSmallFeatureFactor = 0.0909;
constexpr const char* kMeshTag = "qorCurveFreeMesher::mesh";

qorCurveFreeMesher* g_pzInstance = nullptr;

int meshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getMeshingMode() : 0;
}

void logFatalEdge(int hostId)
{
    char text[64];
    std::snprintf(text, sizeof text, "Edge %d Fatal Error  \n", hostId);
    logLine(text);
}

// Marks the edge short, unless the host fixed its count or it is frozen.
void markShort(IMeshEdge* edge)
{
    if (!edge->hasFixedIntervals() && !edge->isFrozen())
        edge->setShortEdgeStatus(1);
}

// Under size-control options 3 and above the faces of the edge re-evaluate
// their size control.
void refreshFaceSizeControl(IMeshEdge* edge)
{
    if (qorOptionCache::getSizeControlOption() >= 3)
        edge->refreshFaceSizes();
}

// Completes the edge's node chain after meshing.
void finishMesh(IMeshEdge* edge) { edge->sortNodes(); }

// Blocks from the system allocator, released on every path.
struct BlockGuard {
    void* blocks[3] = {nullptr, nullptr, nullptr};
    ~BlockGuard()
    {
        for (void* b : blocks)
            SM_free(b);
    }
};

// Restores the size-control option on every path when this call forced it.
struct OptionGuard {
    int saved = 0;
    bool forced = false;
    ~OptionGuard()
    {
        if (forced)
            qorOptionCache::overrideSizeControlOption(saved);
    }
};


// Deletes the edge's own nodes that no element or element edge uses (a
// node-sharing slave's nodes belong to its master and are left alone).
void deleteUnusedOwnNodes(IMeshEdge* edge)
{
    const int count = edge->queryNumOwnNodes();
    if (count <= 0)
        return;
    std::vector<INode*> nodes(static_cast<size_t>(count), nullptr);
    nodes.resize(static_cast<size_t>(std::max(edge->getOwnNodes(nodes.data()), 0)));
    IMeshGeometry* owner = dynamic_cast<IMeshGeometry*>(edge);
    for (INode* node : nodes) {
        if (node == nullptr || owner == nullptr || node->queryGeometry() != owner)
            continue;
        if (node->queryNumElementEdges() > 0 || node->queryNumElements() > 0)
            continue;
        if (node->release() == 0)
            delete node;
    }
}


}  // namespace

qorCurveFreeMesher* qorCurveFreeMesher::getInstance()
{
    if (g_pzInstance == nullptr)
        g_pzInstance = new qorCurveFreeMesher();
    return g_pzInstance;
}

void qorCurveFreeMesher::releaseInstance()
{
    delete g_pzInstance;
    g_pzInstance = nullptr;
}

int qorCurveFreeMesher::meshEdges(int count, IMeshEdge** edges)
{
    int status = 0;
    for (int i = 0; i < count && edges != nullptr; ++i) {
        IMeshEdge* edge = edges[i];
        if (edge == nullptr)
            continue;
        const int rc = edge->hasNoFaces() ? meshOrphanEdge(edge) : meshEdge(edge);
        // Every edge is meshed; the first failure is the one answered.
        if (status == 0)
            status = rc;
    }
    return status;
}

int qorCurveFreeMesher::meshEdge(IMeshEdge* edge)
{
    if (edge == nullptr)
        return 0;
    OptionGuard option;
    try {
        const int mode = meshingMode();
        option.saved = qorOptionCache::getSizeControlOption();
        if (edge->isFrozenDataLoaded())
            return 0;
        if (edge->isFrozen() && !edge->hasMasterEdge() && mode != 9)
            return edge->loadFrozenData();

        // Faces with the host face value mesh at constant size, unless the
        // edge lies on a mapped-mesh face.
        if (mode < 5 || mode > 7) {
            double value = 0.0;
            if (CUtilMeshEdge::getMinAdjacentFaceValue(edge, &value) && !CUtilMeshEdge::isOnMappedMeshFace(edge) &&
                option.saved != 1) {
                qorOptionCache::overrideSizeControlOption(1);
                option.forced = true;
            }
        }

        CUtilMeshEdge::splitEdgeAtSoftPoints(edge);
        int n = edge->queryNumSubEdges();
        if (n <= 1)
            return mesh(edge);

        std::vector<IMeshEdge*> subs(static_cast<size_t>(n), nullptr);
        n = edge->getSubEdges(subs.data());
        subs.resize(static_cast<size_t>(std::max(n, 0)));
        int total = edge->queryIntervals();
        int sum = 0;
        for (IMeshEdge* sub : subs)
            sum += sub->queryIntervals();

        // Two pieces of a closed edge with one or two elements between them
        // get two each.
        if (n == 2 && sum < 3 && edge->isClosed() && subs[0]->queryParentEdge() == edge &&
            subs[1]->queryParentEdge() == edge && (sum == 1 || sum == 2)) {
            for (IMeshEdge* sub : subs) {
                if (sub->queryShortEdgeStatus() == 1)
                    sub->setShortEdgeStatus(0);
                int two = 2;
                sub->raiseIntervals(&two);
            }
        }

        if (total > 0 && total != sum && n > 1) {
            std::vector<double> ends(static_cast<size_t>(n) + 1, 0.0);
            for (int i = 0; i < n; ++i) {
                double range[2] = {0.0, 1.0};
                subs[i]->queryParameterRange(range);
                ends[i + 1] = range[1];
            }
            std::vector<int> counts(static_cast<size_t>(n), 0);
            if (distributeCounts(&total, &n, ends.data(), counts.data()) == 0) {
                adoptSubEdgeCounts(edge, total, n, ends.data(), counts.data());
                for (int i = 0; i < n; ++i)
                    subs[i]->raiseIntervals(&counts[i]);
            }
        }

        // Every piece is meshed; the first failure is the one answered, and
        // an edge a piece of which failed keeps none of the pieces' nodes.
        NodeRollback rollback(edge);
        int status = 0;
        bool failed = false;
        for (IMeshEdge* sub : subs) {
            const int rc = mesh(sub);
            if (status == 0)
                status = rc;
            // (A piece may answer a status and still be meshed.)
            failed = failed || (rc != 0 && !sub->isFrozenDataLoaded());
        }
        if (failed) {
            for (IMeshEdge* sub : subs)
                sub->setFrozenDataLoaded(false);
            return status;
        }
        rollback.keep();
        finishMesh(edge);
        edge->setFrozenDataLoaded(true);
        return status;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (int code) {
        return code;
    } catch (...) {
        return 1;
    }
}

int qorCurveFreeMesher::meshOrphanEdge(IMeshEdge* edge)
{
    if (edge == nullptr)
        return 0;
    const int hostId = edge->queryAppId();
    try {
        if (!edge->hasNoFaces() || edge->isFrozenDataLoaded())
            return 0;
        return meshEdge(edge);
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (int code) {
        REPORT_FATAL_ERROR("qorCurveFreeMesher::meshOrphanEdge", code, hostId, 3);
        return code;
    } catch (...) {
        REPORT_FATAL_ERROR("qorCurveFreeMesher::meshOrphanEdge", 1, hostId, 3);
        logFatalEdge(hostId);
        return 1;
    }
}

int qorCurveFreeMesher::mesh(IMeshEdge* edge)
{
    if (edge == nullptr)
        return 0;
    const int hostId = edge->queryAppId();
    BlockGuard hardPoints;
    try {
        const int mode = meshingMode();
        const bool copying = edge->hasMasterEdge() && edge->isNodeCopySlave();
        if (edge->hasMasterEdge() && edge->isNodeSharingSlave())
            return 0;
        if (edge->isFrozenDataLoaded()) {
            if (edge->isFrozen())
                refreshFaceSizeControl(edge);
            return 0;
        }
        IEdge* geometry = edge->queryGeomEdge();
        if (geometry == nullptr)
            throw 18;
        const double arcLength = edge->queryLength();
        if (isLyingLength(arcLength))
            throw badInput(edge, kMeshTag, "arc length", arcLength);
        if (arcLength <= minArcLength(edge))
            throw 38;
        // The host's own record of the edge: a count or a size it cannot mean
        // fails the edge rather than leaving it to a default.
        qorMeshControlRecord control;
        if (edge->queryMeshControl(&control)) {
            if ((control.type == 3 || control.type == 6) && isLyingCount(control.value1))
                throw badInput(edge, kMeshTag, "element count", control.value1);
            if (control.type == 5 && isLyingSize(control.value1, arcLength))
                throw badInput(edge, kMeshTag, "element size", control.value1);
        }

        // Reference size: the edge's own where a face has the host face
        // value, else the mean size of the faces around it.
        int status = 0;
        double faceSize = 0.0;
        double faceValue = 0.0;
        if (mode != 5 && mode != 6 && mode != 7 && !qorRunState::isSkipMultiblock() &&
            CUtilMeshEdge::getMinAdjacentFaceValue(edge, &faceValue) && edge->queryElementSize() > 0.0) {
            faceSize = edge->queryElementSize();
        } else {
            status = edge->queryMeanFaceSize(&faceSize);
            // An edge without faces has no face sizes to average; its own
            // element size stands.
            if (status != 0 && edge->hasNoFaces() && edge->queryElementSize() > 0.0) {
                status = 0;
                faceSize = 0.0;
            }
        }
        if ((mode == 0 || mode == 3) && edge->hasHostElementSize()) {
            const double hostSize = edge->queryHostSize();
            if (hostSize > 0.0)
                edge->offerElementSize(hostSize);
        }
        const double elementSize = edge->queryElementSize();
        if (isLyingSize(elementSize, arcLength))
            throw badInput(edge, kMeshTag, "element size", elementSize);
        if (isLyingSize(faceSize, arcLength))
            throw badInput(edge, kMeshTag, "face element size", faceSize);
        if (!(elementSize > 0.0) && faceSize > 0.0) {
            edge->setElementSize(faceSize);
            // A piece of a split edge samples its parent's size control,
            // which reads the parent's element size: an unsized parent
            // would give the piece sizes of 0.
            IMeshEdge* parent = edge->queryParentEdge();
            if (parent != nullptr && parent != edge && !(parent->queryElementSize() > 0.0))
                parent->setElementSize(faceSize);
        }

        // Short edges are marked and warned about; meshing goes on.
        double factor = qorOptionCache::getSmallFeatureFactor();
        if (factor < 0.0)
            factor = kDefaultSmallFeatureFactor;
        double threshold = factor * std::max(elementSize, faceSize);
        if (mode == 3) {
            const double minimumLength = qorOptionCache::getTargetMELForQuadMeshing();
            if (minimumLength > 0.0)
                threshold = minimumLength;
        }
        if (arcLength < threshold) {
            bool mark = mode != 6 && mode != 7;
            if (mode == 5 && qorRunState::getSweepSourceFaceId() > 1 &&
                (edge->hasEdgeMark() || edge->queryIntervals() > 0))
                mark = false;
            if (mark)
                markShort(edge);
            char text[200];
            std::snprintf(text, sizeof text,
                          "edge YB-Id %d, arclength = %g is a short edge for avg face size : %g and edge size %g\n",
                          hostId, arcLength, faceSize, elementSize);
            qorDebugPrintText(text);
            logLine(text);
            REPORT_WARNING(kMeshTag, 39, hostId, 3);
        }

        if (copying) {
            IMeshEdge* master = edge->queryMasterEdge();
            if (master == nullptr)
                throw 45;
            if (!master->isFrozenDataLoaded()) {
                const int rc = mesh(master);
                if (rc != 0)
                    return rc;
            }
            const int rc = copyMasterMesh(edge, true);
            if (rc != 0)
                return rc;
            finishMesh(edge);
            edge->setFrozenDataLoaded(true);
            return status;
        }

        // Key points: start vertex, hard points, end vertex.  A list longer
        // than an edge carries nodes is refused before it is read.
        if (edge->queryNumHostHardPoints() > kMaxEdgeNodeCount)
            throw static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
        // Whatever this call makes is taken back if the edge fails.
        NodeRollback rollback(edge);
        int w = 0;
        double* hardXyz = nullptr;
        double* hardParams = nullptr;
        int* hardIds = nullptr;
        edge->getHardPointsOnEdge(&w, &hardXyz, &hardParams, &hardIds);
        hardPoints.blocks[0] = hardXyz;
        hardPoints.blocks[1] = hardParams;
        hardPoints.blocks[2] = hardIds;
        w = std::max(w, 0);
        // Hard points at one place (the list is in parameter order) are one
        // point: the first of them is kept.
        if (w > 1 && hardParams != nullptr) {
            int kept = 1;
            for (int i = 1; i < w; ++i) {
                if (std::fabs(hardParams[i] - hardParams[kept - 1]) <= kSameParameter)
                    continue;
                std::copy(hardXyz + 3 * i, hardXyz + 3 * i + 3, hardXyz + 3 * kept);
                hardParams[kept] = hardParams[i];
                hardIds[kept] = hardIds[i];
                ++kept;
            }
            w = kept;
        }
        const int keys = w + 2;
        std::vector<double> xyz(3 * static_cast<size_t>(keys), 0.0);
        std::vector<double> params(static_cast<size_t>(keys), 0.0);
        std::vector<int> kinds(static_cast<size_t>(keys), 0);
        std::vector<int> ids(static_cast<size_t>(keys), -1);
        double range[2] = {0.0, 1.0};
        edge->queryParameterRange(range);
        IMeshVertex* start = edge->queryStartVertex();
        IMeshVertex* end = edge->queryEndVertex();
        if (start != nullptr)
            start->queryCoordinates(&xyz[0]);
        if (end != nullptr)
            end->queryCoordinates(&xyz[3 * (w + 1)]);
        params[0] = range[0];
        params[w + 1] = range[1];
        for (int i = 0; i < w; ++i) {
            std::copy(hardXyz + 3 * i, hardXyz + 3 * i + 3, &xyz[3 * (i + 1)]);
            params[i + 1] = hardParams[i];
            kinds[i + 1] = 1;
            ids[i + 1] = hardIds[i];
        }

        // Segment counts: the edge's count shared by length, else free.
        int segments = w + 1;
        std::vector<int> counts(static_cast<size_t>(segments), -1);
        int total = edge->queryIntervals();
        if (total - 1 > kMaxEdgeNodeCount)
            throw static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
        if (total > 0) {
            status = distributeCounts(&total, &segments, params.data(), counts.data());
            if (status != 0)
                std::fill(counts.begin(), counts.end(), -1);
        }

        for (int i = 0; i < segments; ++i) {
            std::vector<double> softXyz, softSizes;
            if (segments == 1) {
                const int nSoft = edge->queryNumSoftPoints();
                if (nSoft > 0) {
                    std::vector<ISoftPoint*> soft(static_cast<size_t>(nSoft), nullptr);
                    edge->getSoftPoints(soft.data());
                    for (ISoftPoint* point : soft) {
                        double p[3] = {0.0, 0.0, 0.0};
                        if (const INode* node = dynamic_cast<const INode*>(point))
                            node->queryCoordinates(p);
                        softXyz.insert(softXyz.end(), p, p + 3);
                        softSizes.push_back(point != nullptr ? point->querySize() : 0.0);
                    }
                }
            }
            const int nSoft = static_cast<int>(softSizes.size());
            const int rc = meshSegment(edge, counts[i] - 1, &params[i], &kinds[i], &ids[i], &xyz[3 * i], nSoft,
                                       nSoft > 0 ? softXyz.data() : nullptr, nSoft > 0 ? softSizes.data() : nullptr);
            // A segment without its nodes leaves the whole edge unmeshed;
            // sizes it cannot follow and node counts beyond the limit keep
            // their own codes.
            if (rc != 0)
                throw rc == qorCurveMesherHelpers::kBadInput || rc == QOR_GENERAL_NOT_ENOUGH_MEMORY ? rc : 45;
        }

        // Vertex nodes; a closed edge starts at its seam parameter.
        const int tiny = edge->processTinyTopoFeature();
        double seamPoint[3] = {0.0, 0.0, 0.0};
        bool atSeam = false;
        double seam = start != nullptr ? start->queryValue() : 0.0;
        if (std::fabs(seam) > kEps23) {
            seam = std::fmod(seam, 1.0);
            if (seam < 0.0)
                seam += 1.0;
            atSeam = geometry->queryPointAtParameter(seam, seamPoint) == 0;
        }
        // Without faces to average, the edge's own size stands in.
        const double vertexFallback = faceSize > 0.0 ? faceSize : edge->queryElementSize();
        IMeshVertex* vertices[2] = {start, end};
        for (int k = 0; k < 2; ++k) {
            IMeshVertex* vertex = vertices[k];
            if (vertex == nullptr)
                continue;
            const bool fresh = vertex->queryNode() == nullptr;
            INode* node = vertex->createNode(k == 0 && atSeam ? seamPoint : nullptr);
            if (node == nullptr)
                continue;
            if (k == 0 && atSeam && fresh)
                node->setThirdSize(seam);
            double size = -1.0;
            vertex->querySize(&size);
            lowerNodeSize(node, size > 0.0 ? size : vertexFallback);
        }
        // A collapsed edge keeps none of its own nodes that nothing uses.
        if (tiny != 0 && CUtilMeshEdge::collapseTinyEdge(edge) == 0)
            deleteUnusedOwnNodes(edge);

        finishMesh(edge);
        edge->setFrozenDataLoaded(true);
        rollback.keep();
        return status;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (int code) {
        REPORT_FATAL_ERROR(kMeshTag, code, hostId, 3);
        return code;
    } catch (...) {
        REPORT_FATAL_ERROR(kMeshTag, 1, hostId, 3);
        logFatalEdge(hostId);
        return 1;
    }
}

int qorCurveFreeMesher::copyMasterMesh(IMeshEdge* edge, bool skipMidSideNodes)
{
    if (edge == nullptr)
        return 0;
    const int hostId = edge->queryAppId();
    try {
        if (!edge->hasMasterEdge() || edge->isFrozenDataLoaded())
            return 0;
        IMeshEdge* master = edge->queryMasterEdge();
        if (master == nullptr)
            throw 18;
        if (!master->isFrozenDataLoaded())
            throw 45;
        std::vector<INode*> nodes(static_cast<size_t>(std::max(master->queryNumOwnNodes(), 0)), nullptr);
        nodes.resize(static_cast<size_t>(std::max(master->getOwnNodes(nodes.data()), 0)));
        for (INode* node : nodes)
            if (node == nullptr)
                throw 45;
        IEdge* geometry = edge->queryGeomEdge();
        if (geometry == nullptr)
            throw 18;

        double point[3] = {0.0, 0.0, 0.0};
        for (INode* node : nodes) {
            if (skipMidSideNodes && (node->isMidnode() || node->isDropMidNode()))
                continue;
            const double t = node->queryThirdSize();
            if (geometry->queryPointAtParameter(t, point) != 0)
                throw 45;
            INode* made = edge->createNodeOnEdge(point);
            if (made == nullptr)
                throw 45;
            made->setThirdSize(t);
            lowerNodeSize(made, node->queryFirstSize());
            made->setMasterScarNode(node);
        }

        // Shared vertices get clones of their nodes; both master vertices
        // must have one.
        IMeshVertex* masterEnds[2] = {master->queryStartVertex(), master->queryEndVertex()};
        for (IMeshVertex* vertex : {edge->queryStartVertex(), edge->queryEndVertex()})
            if (vertex != nullptr && (vertex == masterEnds[0] || vertex == masterEnds[1]))
                vertex->createCloneNode();
        for (IMeshVertex* vertex : masterEnds)
            if (vertex == nullptr || vertex->queryCloneNode() == nullptr)
                throw -2;

        finishMesh(edge);
        edge->setFrozenDataLoaded(true);
        return 0;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (int code) {
        REPORT_FATAL_ERROR(kMeshTag, code, hostId, 3);
        return code;
    } catch (...) {
        // An unexpected failure is a failure.
        REPORT_FATAL_ERROR(kMeshTag, 1, hostId, 3);
        return 1;
    }
}

int qorCurveFreeMesher::distributeCounts(int* total, int* segmentCount, double* segmentEnds, int* counts)
{
    return mutDistributeCounts(total, segmentCount, segmentEnds, counts);
}

int qorCurveFreeMesher::adoptSubEdgeCounts(IMeshEdge* edge, int total, int segmentCount, double* /*segmentEnds*/,
                                           int* counts)
{
    if (edge == nullptr || counts == nullptr || segmentCount <= 1 || segmentCount != edge->queryNumSubEdges())
        return 0;
    std::vector<int> own(static_cast<size_t>(segmentCount), 0);
    edge->getSubEdgeIntervals(segmentCount, own.data());
    int sum = 0;
    bool differs = false;
    for (int i = 0; i < segmentCount; ++i) {
        sum += own[i];
        differs = differs || own[i] != counts[i];
    }
    if (sum != total || !differs)
        return 0;
    std::copy(own.begin(), own.end(), counts);
    char text[128];
    std::snprintf(text, sizeof text, "Counts on Edge %d, were adjusted based on the count of its sub-edges\n",
                  edge->queryAppId());
    logLine(text);
    return 0;
}
