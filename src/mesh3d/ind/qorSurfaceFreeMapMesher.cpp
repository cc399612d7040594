#include "qorSurfaceFreeMapMesher.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "CMeshGeomFactory.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "ISuperMeshEdge.h"
#include "ISuperMeshEdgeClan.h"
#include "CFeWorkSpace.h"
#include "CSuperMeshEdgeClan.h"
#include "qorCurveFreeMesher.h"
#include "qorFaceEntityLists.h"
#include "qorLoopCornerSelection.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qorSurfaceMesherPhase.h"
#include "qorStripFaces.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorMirloHexSweepMesher.h"
#include "TimerFactory.h"
#include "qor_error.h"
#include "qor/qor_records.h"

namespace {

qorSurfaceFreeMapMesher* g_pzFreeMapInstance = nullptr;

constexpr int kCanBeMapMeshed = 4;
constexpr int kAssignmentFailed = 5;
constexpr int kNotFreeMap = 6;
constexpr int kIntervalAssignmentContext = 1;
constexpr double kZeroLength = 1.1920928955078125e-7;
// A fillet side whose radius exceeds this many times its length is taken
// as straight (a turn of less than 1/200 radian).
constexpr double kLargestFilletRadiusRatio = 200.0;
// Most elements of one face's grid.
constexpr double kMostGridElements = 1e8;
constexpr int kSurfaceMeshingMode = 3;
constexpr int kHexSweepMode = 5;
// Side kind: every edge of the side has a fixed count.
constexpr int kSideCounted = 5;

int meshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getMeshingMode() : 0;
}

// Meshed edges (the curve mesher marks them loaded) and frozen ones keep
// their counts.
bool isEdgeMeshed(IMeshEdge* edge) { return edge != nullptr && (edge->isFrozen() || edge->isFrozenDataLoaded()); }

int meshedCount(IMeshEdge* edge) { return std::max(edge->queryNumNodes() - 1, 0); }

// The three or four sides of a face's outer loop (a three-sided face has
// no side 3): their number, or 0.
int faceSides(IMeshFace* face, ISuperMeshEdge* sides[4])
{
    std::fill(sides, sides + 4, nullptr);
    if (face == nullptr || !face->hasMapSides())
        return 0;
    const int n = face->getMapSides(sides);
    if (n != 3 && n != 4)
        return 0;
    if (n == 3)
        sides[3] = nullptr;
    for (int k = 0; k < n; ++k)
        if (sides[k] == nullptr)
            return 0;
    return n;
}

std::vector<IMeshEdge*> sideEdges(ISuperMeshEdge* side)
{
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(side->queryNumEdges(), 0)), nullptr);
    if (!edges.empty())
        edges.resize(static_cast<size_t>(std::clamp(side->getEdges(edges.data()), 0, static_cast<int>(edges.size()))));
    return edges;
}

// A slave edge (a seam's second use) carries its master's mesh.
IMeshEdge* meshCarrier(IMeshEdge* edge)
{
    if (edge != nullptr && !isEdgeMeshed(edge) && edge->hasMasterEdge() && edge->queryMasterEdge() != nullptr)
        return edge->queryMasterEdge();
    return edge;
}

// The count a side's edges prescribe: the sum of their fixed counts when
// every edge has one (none meshed, frozen or slaved), else 0.
int prescribedSideCount(ISuperMeshEdge* side)
{
    int sum = 0;
    for (IMeshEdge* edge : sideEdges(side)) {
        if (edge == nullptr || edge->isFrozen() || isEdgeMeshed(edge) || edge->hasMasterEdge())
            return 0;
        const int n = edge->queryIntervals();
        if (!edge->hasFixedIntervals() || n < 1)
            return 0;
        sum += n;
    }
    return sum;
}

// The count the host itself asks for on a side: the sum of its edges'
// fixed counts when every edge's mesh control gives a count, else 0.
int hostSideCount(ISuperMeshEdge* side)
{
    const int given = prescribedSideCount(side);
    if (given < 1)
        return 0;
    for (IMeshEdge* edge : sideEdges(side)) {
        qorMeshControlRecord control;
        if (!edge->queryMeshControl(&control) || (control.type != 3 && control.type != 6))
            return 0;
    }
    return given;
}

int sideCount(ISuperMeshEdge* side)
{
    int sum = 0;
    for (IMeshEdge* edge : sideEdges(side)) {
        edge = meshCarrier(edge);
        if (!isEdgeMeshed(edge))
            return -1;
        sum += meshedCount(edge);
    }
    return sum;
}

// The edge's fixed count is the host's: its mesh control gives a count or a
// size, or a face over it a host size.
bool hostFixesCount(IMeshEdge* edge)
{
    qorMeshControlRecord control;
    if (edge->queryMeshControl(&control) && (control.type == 3 || control.type == 5 || control.type == 6))
        return true;
    double size = 0.0;
    return CUtilMeshEdge::getMinAdjacentFaceValue(edge, &size) && size > 0.0;
}

// The count a side will be meshed with: its meshed edges' counts and the
// others' interval counts; -1 when an edge has neither.
int heldSideCount(ISuperMeshEdge* side)
{
    int sum = 0;
    for (IMeshEdge* edge : sideEdges(side)) {
        edge = meshCarrier(edge);
        if (edge == nullptr)
            return -1;
        if (isEdgeMeshed(edge))
            sum += meshedCount(edge);
        else if (edge->queryIntervals() > 0)
            sum += edge->queryIntervals();
        else
            return -1;
    }
    return sum;
}

}  // namespace

qorSurfaceFreeMapMesher* qorSurfaceFreeMapMesher::getInstance()
{
    if (g_pzFreeMapInstance == nullptr)
        g_pzFreeMapInstance = new (std::nothrow) qorSurfaceFreeMapMesher();
    return g_pzFreeMapInstance;
}

void qorSurfaceFreeMapMesher::releaseInstance()
{
    delete g_pzFreeMapInstance;
    g_pzFreeMapInstance = nullptr;
}

bool qorSurfaceFreeMapMesher::isFreeMapCylinder(IMeshFace* face)
{
    IFace* geometry = face->queryGeomFace();
    return (geometry != nullptr && geometry->isCylindrical() != 0) || face->isCylinderLike();
}

namespace {

constexpr int kIntervalsTask = 8;
constexpr int kSampleTask = 5;
constexpr int kFinalTask = 6;
constexpr int kSamplerType = 4;
constexpr int kSurfaceEntity = 1;

qorTimerRecord* g_pzFreeMapFinalTimer = nullptr;

}  // namespace

int qorSurfaceFreeMapMesher::mesh(int count, IMeshFace** faces)
{
    if (count < 1 || faces == nullptr)
        return 0;
    try {
        return assignAndCount(count, faces);
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (int code) {
        if (code != 0)
            REPORT_FATAL_ERROR("mesh3d/qorSurfaceFreeMapMesher", code, 0, kSurfaceEntity);
        return code;
    }
}

int qorSurfaceFreeMapMesher::assignAndCount(int count, IMeshFace** faces)
{
    if (count < 1 || faces == nullptr)
        return 0;
    qorOptionCache::setDefaultQualityThresholds();
    qorFreeMapParameterBlock block;
    qorRunState::getFreeMapParameterBlock(block);
    const bool preSeed = block.zEntry6.i2 == 1;
    const bool sweep = meshingMode() == kHexSweepMode;
    // Faces given sides whose counts were never settled (a pass stopped
    // before) take back their earlier status.
    struct AssignedReset {
        qorSurfaceFreeMapMesher* mesher;
        ~AssignedReset() { mesher->restoreAssignedFaces(); }
    } assignedReset{this};
    // Counts the pass left on edges that a stopped run never meshed are
    // taken back, so that a later run counts those edges afresh.
    m_zHeldEdges.clear();
    m_zPlacedEdges.clear();
    m_zCountedFaces.clear();
    struct HeldReset {
        qorSurfaceFreeMapMesher* mesher;
        bool kept = false;
        ~HeldReset()
        {
            if (!kept)
                mesher->releaseHeldEdgeCounts();
            else
                mesher->forgetHeldEdgeCounts();
        }
    } heldReset{this};

    // Intervals: sides and element counts of every face.
    qorSurfaceMesherPhase intervals(kIntervalsTask, 0.0);
    // In surface meshing every face keeps the host's fillet answer before
    // the counts read it.
    qorSurfaceMesherAdaptor::cacheFilletFlags(count, faces);
    qorDebugWriteProgressText("Assigning element intervals...\n");
    int result = assignIntervals(count, faces);
    if (result != 0)
        return result;
    // Before a sweep whose sources are not frozen the edges take the sizes
    // of their faces, so that the counts follow them.
    if (preSeed && sweep && querySweepSourcesFrozen() == 0) {
        result = limitEdgeSizesByFaces(count, faces);
        if (result != 0)
            return result;
    }
    result = processFaceGroups(count, faces);
    if (result != 0)
        return result;
    reportCylinderAspectRatios(count, faces);
    if (qorProgressMonitor* monitor = qorSurfaceMesherPhase::progressMonitor())
        monitor->reportFaceMeshing(count, count, faces[count - 1]);
    intervals.end();
    // Under the general mesher only the counts are asked for: the free
    // mesher meshes the faces later.
    if (qorRunState::getSurfaceMeshingContext() == kIntervalAssignmentContext) {
        heldReset.kept = true;
        return 0;
    }

    // Sample: the sizes of every face.
    qorDebugWriteProgressText("Start sample mesh...\n");
    {
        qorSurfaceMesherPhase sample(kSampleTask, 10.0);
        result = sampleFaces(count, faces);
        heldReset.kept = result == 0;
        if (result != 0 || qorOptionCache::getSkipPostChecksOption() == 1)
            return result;
    }

    // Final: the common pipeline.
    const qorDebugTimerScope finalTimer(&g_pzFreeMapFinalTimer, "Final mesh (incl. 2D mesh, smooth & clean)");
    qorSurfaceMesherPhase finalPhase(kFinalTask, 55.0);
    qorDebugWriteProgressText("Start final mesh...\n");
    qorRunState::setSurfaceMeshingContext(0);
    return meshFinalFaces(count, faces);
}

int qorSurfaceFreeMapMesher::sampleFaces(int count, IMeshFace** faces)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    IqorSurfaceMesher* sampler = tools != nullptr ? tools->getSurfaceMesher(kSamplerType) : nullptr;
    return sampler != nullptr ? sampler->mesh(count, faces) : 3;
}

int qorSurfaceFreeMapMesher::meshFinalFaces(int count, IMeshFace** faces) { return AqorSurfaceMesher::mesh(count, faces); }

int qorSurfaceFreeMapMesher::querySweepSourcesFrozen()
{
    // Asked of a hex-sweep mesher that exists; none is made for the question
    // (the tool factory's getter would also switch the meshing mode).
    if (!qorMirloHexSweepMesher::hasInstance())
        return -1;
    return qorMirloHexSweepMesher::getInstance()->areSourceFacesFrozen() ? 1 : 0;
}

void qorSurfaceFreeMapMesher::getCornerAngleWindow(double limits[2], double* sideRatio)
{
    qorFreeMapParameterBlock block;
    qorRunState::getFreeMapParameterBlock(block);
    limits[0] = block.zEntry1.d2;
    limits[1] = block.zEntry1.d1;
    if (!(limits[0] >= 0.0 && limits[1] > limits[0] && limits[1] <= 180.0)) {
        limits[0] = 35.0;
        limits[1] = 145.0;
    }
    if (sideRatio != nullptr)
        *sideRatio = block.zEntry2.d1 > 1.0 ? block.zEntry2.d1 : 5.0;
}

void qorSurfaceFreeMapMesher::resetParameters() { qorRunState::resetFreeMapParameterBlock(); }

void qorSurfaceFreeMapMesher::getSideRatioLimits(double limits[2])
{
    qorFreeMapParameterBlock block;
    qorRunState::getFreeMapParameterBlock(block);
    limits[0] = block.zEntry2.d1;
    limits[1] = block.zEntry2.d2;
}

void qorSurfaceFreeMapMesher::setParameterSwitchA(int value)
{
    if (value == 1)
        qorRunState::setFreeMapSwitchA();
    else if (value == 0)
        qorRunState::clearFreeMapSwitchA();
}

int qorSurfaceFreeMapMesher::getParameterSwitchA() { return qorRunState::getFreeMapSwitchA(); }

void qorSurfaceFreeMapMesher::setParameterSwitchB(int value)
{
    if (value == 1)
        qorRunState::setFreeMapSwitchB();
    else if (value == 0)
        qorRunState::clearFreeMapSwitchB();
}

int qorSurfaceFreeMapMesher::getParameterSwitchB()
{
    qorFreeMapParameterBlock block;
    qorRunState::getFreeMapParameterBlock(block);
    return block.zEntry5.i1;
}

void qorSurfaceFreeMapMesher::getCornerAngleLimits(IMeshFace* face, double limits[2])
{
    getCornerAngleWindow(limits, nullptr);
    if (face == nullptr)
        return;
    if (face->isStripFace()) {
        limits[0] = 50.0;
        limits[1] = 130.0;
    } else if (face->isFillet()) {
        limits[0] = 30.0;
        limits[1] = 150.0;
    }
}

int qorSurfaceFreeMapMesher::findFaceCorners(int n, const double* u, const double* v, const double limits[2],
                                             int corners[4])
{
    if (n < 4 || u == nullptr || v == nullptr)
        return 0;
    for (int k = 0; k < n; ++k)
        if (!std::isfinite(u[k]) || !std::isfinite(v[k]))
            return 0;
    return findFourLoopCorners(n, nullptr, u, v, limits, corners) == 1 ? 1 : 0;
}

int qorSurfaceFreeMapMesher::countForLength(double length, double size)
{
    if (!(size > 0.0) || !std::isfinite(size) || !(length > 0.0) || !std::isfinite(length))
        return 1;
    const double ratio = length / size;
    if (ratio > 1e6)
        return 1000000;
    return std::max(1, static_cast<int>(std::floor(ratio + 0.5)));
}

bool qorSurfaceFreeMapMesher::splitCount(int total, const std::vector<double>& lengths, std::vector<int>& counts)
{
    const size_t n = lengths.size();
    counts.assign(n, 1);
    if (n == 0 || total < static_cast<int>(n))
        return false;
    double sum = 0.0;
    for (double l : lengths)
        sum += std::max(l, 0.0);
    if (n == 1) {
        counts[0] = total;
        return true;
    }
    // Largest-remainder shares of the length, each at least 1.
    int given = 0;
    std::vector<double> remainder(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        const double share = sum > 0.0 ? total * std::max(lengths[i], 0.0) / sum : double(total) / double(n);
        counts[i] = std::max(1, static_cast<int>(std::floor(share)));
        remainder[i] = share - std::floor(share);
        given += counts[i];
    }
    while (given > total) {
        size_t best = n;
        for (size_t i = 0; i < n; ++i)
            if (counts[i] > 1 && (best == n || remainder[i] < remainder[best]))
                best = i;
        if (best == n)
            return false;
        --counts[best];
        remainder[best] = 1.0;
        --given;
    }
    while (given < total) {
        size_t best = 0;
        for (size_t i = 1; i < n; ++i)
            if (remainder[i] > remainder[best])
                best = i;
        ++counts[best];
        remainder[best] = -1.0;
        ++given;
    }
    return true;
}

bool qorSurfaceFreeMapMesher::passesSideRatio(const double lengths[4], double limit)
{
    // A side counts as of no length against the face's longest side, so
    // that a face passes in every unit alike.
    const double zero = kZeroLength * std::max(std::max(lengths[0], lengths[1]), std::max(lengths[2], lengths[3]));
    if (!std::isfinite(zero))
        return false;
    for (int k = 0; k < 2; ++k) {
        const double a = lengths[k], b = lengths[k + 2];
        if (!(a > zero) || !(b > zero))
            return false;
        if (std::max(a, b) / std::min(a, b) > limit)
            return false;
    }
    return true;
}

int qorSurfaceFreeMapMesher::filletArcCount(double length, double radius, int quarterCount, double aspectLimit,
                                            double size)
{
    if (!(length > 0.0) || !std::isfinite(length) || !std::isfinite(radius) || quarterCount < 1)
        return 0;
    // Radius bounds relative to the side: an arc of less than 1e-5 of its
    // radius in turn counts as straight.
    if (radius < 1e-5 * length || radius > kLargestFilletRadiusRatio * length)
        return 0;
    const double arcs = length / radius * 2.0 * quarterCount / M_PI;
    if (!(arcs < 1e6))
        return 0;
    int n = static_cast<int>(std::floor(arcs + 0.5));
    const double shortest = (aspectLimit > 0.0 ? 1.0 / aspectLimit : 0.125) * size;
    if (n > 0 && shortest > 0.0 && std::isfinite(shortest) && length / n <= shortest)
        n = std::max(1, static_cast<int>(std::floor(length / shortest + 0.5)));
    return n;
}

bool qorSurfaceFreeMapMesher::pickLoopCorners(IMeshFace* /*face*/, int n, const double* u, const double* v,
                                                int numVertices, const double* /*angles*/, const int* pointOfVertex,
                                                const double limits[2], int vertexCorner[4])
{
    int corners[4] = {0, 0, 0, 0};
    if (findFaceCorners(n, u, v, limits, corners) != 1)
        return false;
    // Corners are loop vertices: their indices among the vertices.
    for (int k = 0; k < 4; ++k) {
        vertexCorner[k] = -1;
        for (int i = 0; i < numVertices; ++i)
            if (pointOfVertex[i] == corners[k])
                vertexCorner[k] = i;
    }
    return true;
}

int qorSurfaceFreeMapMesher::createFaceSides(IMeshFace* face, const double limits[2], double sideRatio)
{
    const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
    if (loops.size() != 1 || loops.front() == nullptr)
        return 21;
    IMeshLoop* loop = loops.front();
    IFace* geometry = face->queryGeomFace();
    const int facetNodes = geometry != nullptr ? geometry->queryNumFacetNodes() : 0;
    if (facetNodes < 3)
        return 1;
    LoopPointLists points;
    int code = collectLoopPoints(face, points);
    if (code != 0)
        return code;
    const int n = points.pointCount, numVertices = points.vertexCount;
    const std::vector<double>&u = points.u, &v = points.v, &angles = points.angles;
    const std::vector<IMeshVertex*>& vertices = points.vertices;
    const std::vector<int>& pointOfVertex = points.vertexIndices;
    if (numVertices < 3 || static_cast<int>(pointOfVertex.size()) < numVertices)
        return 17;
    // No corners found: in hex-sweep meshing a face that is no sweep wall
    // fails its assignment (status 5); else it is passed over as it is.
    const auto noCorners = [&]() {
        if (meshingMode() == kHexSweepMode && face->queryWallState() == 0)
            face->setMeshType(kAssignmentFailed);
        return 17;
    };

    // Corners are loop vertices: their indices among the vertices.  A loop
    // of three vertices whose angles all lie in the window is three-sided:
    // it is mapped as a quadrilateral whose side 3 collapses into the
    // corner of the largest angle, which starts side 0.
    int numCorners = 4;
    int vertexCorner[4] = {-1, -1, -1, -1};
    if (numVertices == 3) {
        if (!mapsThreeSidedFaces())
            return noCorners();
        // The interior angle at each vertex from its neighbouring loop
        // points (free of any length scale).
        int widest = 0;
        double widestAngle = -1.0;
        for (int i = 0; i < 3; ++i) {
            const int p = pointOfVertex[static_cast<size_t>(i)];
            if (p < 0 || p >= n)
                return 17;
            const size_t at = static_cast<size_t>(p), before = static_cast<size_t>((p + n - 1) % n),
                         after = static_cast<size_t>((p + 1) % n);
            const double ax = u[at] - u[before], ay = v[at] - v[before];
            const double bx = u[after] - u[at], by = v[after] - v[at];
            const double turn = std::atan2(ax * by - ay * bx, ax * bx + ay * by) * 180.0 / M_PI;
            const double angle = 180.0 - turn;
            if (!(angle >= limits[0] && angle <= limits[1]))
                return noCorners();
            if (angle > widestAngle) {
                widestAngle = angle;
                widest = i;
            }
        }
        // The corner opposite the side that bends most collapses, else the
        // widest.
        numCorners = 3;
        int record[4] = {widest, (widest + 1) % 3, (widest + 2) % 3, widest};
        pickThreeSidedCorners(face, 3, vertices.data(), record);
        for (int k = 0; k < 3; ++k)
            vertexCorner[k] = record[k];
    } else {
        // A sweep wall turns where its edges change between along and
        // across the sweep; when that gives no four corners, its angles do.
        bool byEdges = false;
        const int wall = face->queryWallState();
        if (meshingMode() == kHexSweepMode && wall != 0 && wall != 2 && geometry->isCylindrical() == 0) {
            IMeshVertex* records[4] = {nullptr, nullptr, nullptr, nullptr};
            double at[12], cornerU[4], cornerV[4];
            const int found = findCornerEdgePoints(face, numVertices, records, at, cornerU, cornerV);
            if (found != 0)
                throw found;
            byEdges = records[3] != nullptr;
            for (int k = 0; k < 4 && byEdges; ++k) {
                vertexCorner[k] = -1;
                for (int i = 0; i < numVertices; ++i)
                    if (vertices[static_cast<size_t>(i)] == records[k])
                        vertexCorner[k] = i;
                byEdges = vertexCorner[k] >= 0;
            }
        }
        // Fillets and cylinders take the corners the loop mapping solve finds
        // on their points; in surface meshing a fillet's opposite sides must
        // then be within 4 times of each other.
        const bool curved = face->isFillet() || geometry->isCylindrical() != 0 || face->isCylinderLike();
        if (!byEdges && curved && solvesCurvedLoopsByMapping()) {
            int corners[4] = {0, 0, 0, 0};
            const int found = solveLoopMappingSystem(n, u.data(), v.data(), limits, corners);
            // A three-sided solve leaves the face to the free mesher, as the
            // three-vertex loops above.
            if (found != 4)
                return noCorners();
            if (meshingMode() == kSurfaceMeshingMode && face->isFillet() && geometry->isCylindrical() == 0 &&
                !face->isCylinderLike() && !checkCornerSideBalance(n, u.data(), v.data(), 4, corners, 4.0))
                return noCorners();
            for (int k = 0; k < 4; ++k) {
                vertexCorner[k] = -1;
                for (int i = 0; i < numVertices; ++i)
                    if (pointOfVertex[static_cast<size_t>(i)] == corners[k])
                        vertexCorner[k] = i;
            }
        } else if (!byEdges && !pickLoopCorners(face, n, u.data(), v.data(), numVertices, angles.data(),
                                                pointOfVertex.data(), limits, vertexCorner)) {
            return noCorners();
        }
        for (int k = 0; k < 4; ++k)
            if (vertexCorner[k] < 0 || vertexCorner[k] >= numVertices)
                return noCorners();
        std::sort(vertexCorner, vertexCorner + 4);
        if (std::unique(vertexCorner, vertexCorner + 4) != vertexCorner + 4)
            return noCorners();
    }

    code = buildSidesAtCorners(face, loop, vertices, numVertices, vertexCorner, numCorners, sideRatio);
    if (code != 0)
        return code;
    // The face keeps its corners' surface parameters (a cylinder only when
    // its loop has more vertices than its corners).
    if (geometry->isCylindrical() != 0 && numVertices <= 4)
        return 0;
    double cornerU[4] = {0.0, 0.0, 0.0, 0.0}, cornerV[4] = {0.0, 0.0, 0.0, 0.0};
    for (int k = 0; k < numCorners; ++k) {
        const int p = pointOfVertex[static_cast<size_t>(vertexCorner[k])];
        if (p < 0 || p >= n)
            return 0;
        cornerU[k] = u[static_cast<size_t>(p)];
        cornerV[k] = v[static_cast<size_t>(p)];
    }
    face->setCornerParameters(numCorners, cornerU, cornerV);
    return 0;
}

int qorSurfaceFreeMapMesher::buildSidesAtCorners(IMeshFace* face, IMeshLoop* loop,
                                                 const std::vector<IMeshVertex*>& vertices, int numVertices,
                                                 const int* vertexCorner, int numCorners, double sideRatio)
{
    if (face == nullptr || loop == nullptr || vertexCorner == nullptr || (numCorners != 3 && numCorners != 4) ||
        static_cast<int>(vertices.size()) < numVertices)
        return 17;
    const int numEdges = loop->queryNumEdges();
    if (numEdges != numVertices)
        return 18;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(numEdges), nullptr);
    std::vector<int> senses(static_cast<size_t>(numEdges), 1);
    if (loop->getEdgesAndSenses(edges.data(), senses.data()) != numEdges)
        return 18;
    // Vertex i starts edge i: side k takes the edges from corner k up to
    // the next corner.
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    if (factory == nullptr)
        return 29;
    ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
    double lengths[4] = {0.0, 0.0, 0.0, 0.0};
    for (int k = 0; k < numCorners; ++k) {
        const int from = vertexCorner[k];
        int to = k + 1 == numCorners ? vertexCorner[0] : vertexCorner[k + 1];
        if (to <= from)
            to += numEdges;
        std::vector<IMeshEdge*> run;
        for (int i = from; i < to; ++i)
            run.push_back(edges[static_cast<size_t>(i % numEdges)]);
        if (run.empty())
            return 29;
        sides[k] = factory->createSuperMeshEdge(static_cast<int>(run.size()), run.data(), face);
        if (sides[k] == nullptr)
            return 29;
        IMeshVertex* ends[2] = {vertices[static_cast<size_t>(from)],
                                vertices[static_cast<size_t>(to % numEdges)]};
        sides[k]->setEndVertices(ends);
        lengths[k] = sides[k]->queryLength();
    }
    if (numCorners == 3) {
        // Sides 0 and 2 face each other across the collapsed side.
        const double a = lengths[0], b = lengths[2];
        const double zero = kZeroLength * std::max(std::max(a, b), lengths[1]);
        if (!std::isfinite(zero) || !(a > zero) || !(b > zero) || !(lengths[1] > zero) ||
            std::max(a, b) / std::min(a, b) > sideRatio)
            return 1;
    } else if (!passesSideRatio(lengths, sideRatio)) {
        return 1;
    }
    loop->setSides(sides);
    return 0;
}

int qorSurfaceFreeMapMesher::createCylinderSides(IMeshFace* face)
{
    IFace* geometry = face != nullptr ? face->queryGeomFace() : nullptr;
    const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
    if (geometry == nullptr || geometry->isCylindrical() == 0 || loops.size() != 1 || loops.front() == nullptr)
        return 1;
    IMeshLoop* loop = loops.front();
    const int numEdges = loop->queryNumEdges();
    if (numEdges < 1)
        return 0;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(numEdges), nullptr);
    std::vector<int> senses(static_cast<size_t>(numEdges), 1);
    if (loop->getEdgesAndSenses(edges.data(), senses.data()) != numEdges)
        return 18;
    for (IMeshEdge* edge : edges)
        if (edge == nullptr)
            return 18;
    // The seam: the loop's one match master (its first use) and the match
    // slave the loop meets after it (its second use).
    int first = -1;
    for (int i = 0; i < numEdges; ++i)
        if (edges[static_cast<size_t>(i)]->hasSlaveEdge()) {
            if (first >= 0)
                return 1;
            first = i;
        }
    if (first < 0)
        return 1;
    // Forward from the master: run 1 up to the slave, run 2 from it back.
    int second = -1;
    std::vector<IMeshEdge*> runs[2];
    for (int step = 1; step < numEdges; ++step) {
        const int i = (first + step) % numEdges;
        IMeshEdge* edge = edges[static_cast<size_t>(i)];
        if (second < 0 && edge->hasMasterEdge()) {
            second = first + step;
            continue;
        }
        runs[second < 0 ? 0 : 1].push_back(edge);
    }
    // A side without edges cannot be made.
    if (second < 0 || runs[0].empty() || runs[1].empty())
        return 29;
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    if (factory == nullptr)
        return 29;
    IMeshEdge* seams[2] = {edges[static_cast<size_t>(first)], edges[static_cast<size_t>(second % numEdges)]};
    ISuperMeshEdge* sides[4] = {factory->createSuperMeshEdge(1, &seams[0], face),
                                factory->createSuperMeshEdge(static_cast<int>(runs[0].size()), runs[0].data(), face),
                                factory->createSuperMeshEdge(1, &seams[1], face),
                                factory->createSuperMeshEdge(static_cast<int>(runs[1].size()), runs[1].data(), face)};
    for (ISuperMeshEdge* side : sides)
        if (side == nullptr)
            return 29;
    // Each side runs from the loop vertex where it starts to the next.
    const auto startOf = [&](int use) {
        const size_t k = static_cast<size_t>(use % numEdges);
        return edges[k]->queryFirstVertex(senses[k]);
    };
    const int starts[5] = {first, first + 1, second, second + 1, first + numEdges};
    for (int k = 0; k < 4; ++k) {
        IMeshVertex* ends[2] = {startOf(starts[k]), startOf(k == 3 ? starts[4] : starts[k + 1])};
        sides[k]->setEndVertices(ends);
    }
    loop->setSides(sides);
    return 0;
}

int qorSurfaceFreeMapMesher::assignIntervals(int count, IMeshFace** faces)
{
    if (count < 1 || faces == nullptr)
        return 0;
    double limits[2] = {35.0, 145.0};
    double sideRatio = 5.0;
    getCornerAngleWindow(limits, &sideRatio);
    qorFreeMapParameterBlock block;
    qorRunState::getFreeMapParameterBlock(block);
    const bool blockIntervals = block.zEntry6.i1 == 1;
    // The face tried once more with its alternate corner choice.
    IMeshFace* retrying = nullptr;
    // A face with its sides can be map meshed: it keeps its earlier status
    // for the counting pass, which may still turn it away.
    m_zAssignedFaces.clear();
    const auto solved = [&](IMeshFace* face) {
        m_zAssignedFaces.emplace_back(face, face->queryMeshType());
        face->setMeshType(kCanBeMapMeshed);
    };
    try {
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr || face->queryMeshType() == kCanBeMapMeshed || face->queryMeshType() == kNotFreeMap ||
                face->isFrozen() || face->isMeshed())
                continue;
            // A face cut into blocks is given sides block by block.
            const bool cut =
                blocksTakeFreeMapSides() && face->isBlockDecomposed() && face->queryNumVirtualFaces() >= 2;
            if (face->queryNumLoops() > 1 && !cut) {
                if (face->queryNumVirtualFaces() < 2) {
                    face->resetMapSides();
                    face->setMeshType(kNotFreeMap);
                }
                continue;
            }
            if (face->queryNumLoops() != 1 && !cut)
                continue;
            // Faces whose mesh is held by more than their boundary are left
            // to the free mesher: soft points of kind 7 on their edges,
            // constraint records, weld rows, a node size control (fillets
            // and cylinders aside), a loop over one edge twice.  Interior
            // hard points only where they are carried onto the sides (the
            // map mesher, hex-sweep meshing); hard points on the edges are
            // kept by the side meshes.
            if (CUtilMeshFace::hasKind7EdgeSoftPoint(face) || face->hasConstraintRecords() || face->hasWeldRows())
                continue;
            if (face->queryNumInteriorHardPoints() > 0 && !mapsInteriorHardPoints() &&
                meshingMode() != kHexSweepMode)
                continue;
            if (face->isSweepSource() && !qorOptionCache::getAttemptMappingOption())
                continue;
            IFace* geometry = face->queryGeomFace();
            if (geometry == nullptr || geometry->queryNumFacetNodes() < 1)
                throw 1;
            if (!face->isFillet() && geometry->isCylindrical() == 0 &&
                CUtilMeshFace::hasNodeSizeControl(face, nullptr, nullptr))
                continue;
            // A cylinder whose loop runs over its seam twice gets the seam's
            // two uses and the rims as its sides; other loops over one edge
            // twice are passed over.
            bool repeated = false;
            for (IMeshLoop* loop : qorFaceLists::loops(face))
                repeated = repeated || (loop != nullptr && loop->hasRepeatedEdge());
            if (repeated && cut)
                continue;
            if (cut) {
                // The blocks' result is not the face's.
                (void)assignBlockSides(face);
                continue;
            }
            if (repeated) {
                if (geometry->isCylindrical() != 0 && createCylinderSides(face) == 0) {
                    if (blockIntervals && checkFilletRatios(face) != 0)
                        face->resetMapSides();
                    else
                        solved(face);
                }
                continue;
            }
            // Sides kept from an earlier run are the face's sides.
            ISuperMeshEdge* sides[4];
            if (faceSides(face, sides) != 0) {
                solved(face);
                continue;
            }
            double faceLimits[2] = {limits[0], limits[1]};
            getCornerAngleLimits(face, faceLimits);
            if (createFaceSides(face, faceLimits, sideRatio) != 0)
                continue;
            // With four corners the face's hard points go onto its sides.
            if (faceSides(face, sides) == 4 &&
                (mapsInteriorHardPoints() || (meshingMode() == kHexSweepMode && face->queryWallState() != 0)))
                placeFaceHardPoints(face);
            // Under the block-interval switch a face whose opposite sides
            // differ too much is passed over (it keeps no sides); where
            // rejected corners are retried, it is first tried once more
            // with its alternate corner choice.
            if (blockIntervals && checkFilletRatios(face) != 0) {
                face->resetMapSides();
                if (retriesRejectedCorners()) {
                    if (retrying != face) {
                        retrying = face;
                        face->setAlternateCornerMode(1);
                        --i;
                        continue;
                    }
                    face->setAlternateCornerMode(0);
                }
            }
            retrying = nullptr;
            if (faceSides(face, sides) != 0)
                solved(face);
        }
        if (meshingMode() == kHexSweepMode) {
            const int code = assignSweepCounts(count, faces);
            if (code != 0) {
                restoreAssignedFaces();
                return code;
            }
        }
    } catch (const TYX::CaeQor::Error&) {
        restoreAssignedFaces();
        throw;
    } catch (int code) {
        restoreAssignedFaces();
        return code;
    } catch (...) {
        restoreAssignedFaces();
        return 1;
    }
    return 0;
}

bool qorSurfaceFreeMapMesher::holdEdgeCount(IMeshEdge* edge, int count)
{
    if (edge == nullptr || count < 1)
        return false;
    if (!edge->hasFixedIntervals() && edge->queryIntervals() != count) {
        edge->resetIntervals(true);
        edge->raiseIntervals(&count);
    }
    return edge->queryIntervals() == count;
}

void qorSurfaceFreeMapMesher::releaseEdgeCount(IMeshEdge* edge)
{
    // The interval mark (the sampler's) stays as it is.
    const int mark = edge->queryIntervalMark();
    edge->resetIntervals(true);
    edge->resetIntervalState();
    edge->setIntervalMark(mark);
}

void qorSurfaceFreeMapMesher::releaseHeldEdgeCounts()
{
    // The faces counted lose status 4 with their counts, so that the next
    // run counts them again.
    for (const auto& [face, status] : m_zCountedFaces)
        if (face->queryMeshType() == kCanBeMapMeshed && !face->isMeshed())
            face->setMeshType(status);
    m_zCountedFaces.clear();
    for (auto it = m_zPlacedEdges.rbegin(); it != m_zPlacedEdges.rend(); ++it)
        forgetPlaces(*it);
    m_zPlacedEdges.clear();
    for (const HeldEdgeCount& held : m_zHeldEdges) {
        IMeshEdge* edge = held.edge;
        if (edge != nullptr && !isEdgeMeshed(edge) && !edge->hasFixedIntervals() &&
            edge->queryIntervals() == held.held)
            releaseEdgeCount(edge);
    }
    m_zHeldEdges.clear();
}

void qorSurfaceFreeMapMesher::forgetHeldEdgeCounts()
{
    // The counts stay on the edges for the sampler; the run lists hold
    // edges and faces the host may delete before the next run.
    m_zCountedFaces.clear();
    m_zPlacedEdges.clear();
    m_zHeldEdges.clear();
}

void qorSurfaceFreeMapMesher::restoreAssignedFaces()
{
    for (const auto& [face, status] : m_zAssignedFaces)
        if (face->queryMeshType() == kCanBeMapMeshed)
            face->setMeshType(status);
    m_zAssignedFaces.clear();
}

int qorSurfaceFreeMapMesher::settleSideCounts(int count, IMeshFace** faces)
{
    if (count < 1 || faces == nullptr)
        return 0;
    try {
        // Fillets left out of the assignment: narrow ones are analysed with
        // their medial object (faces of one loop, not blocks nor split).
        const auto analyseNarrowFillets = [&]() {
            std::unordered_set<IMeshFace*> narrowSeen;
            for (int i = 0; i < count; ++i) {
                IMeshFace* face = faces[i];
                if (face == nullptr || !narrowSeen.insert(face).second || !face->isFillet() ||
                    face->queryMeshType() == kCanBeMapMeshed)
                    continue;
                if (face->queryNumVirtualFaces() > 0 || face->isVirtual() || face->isShapedBlock() ||
                    face->queryMappedFallback() > 0 || face->queryNumLoops() > 1)
                    continue;
                analyseNarrowFace(face);
            }
        };
        // The faces this run gave sides, which wait for their counts; the
        // pass takes them from the run's list.
        std::unordered_map<IMeshFace*, int> given;
        for (const auto& [face, status] : assignedFaces())
            given.emplace(face, status);
        std::vector<IMeshFace*> sided;
        std::vector<ISuperMeshEdge*> sides;
        std::unordered_set<IMeshFace*> seen;
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            ISuperMeshEdge* four[4];
            const auto earlier = face != nullptr ? given.find(face) : given.end();
            if (earlier == given.end() || !seen.insert(face).second)
                continue;
            // A face that lost its sides (or got a mesh) since is not
            // counted: it takes back its earlier status.
            const auto notCounted = [&]() {
                if (face->queryMeshType() == kCanBeMapMeshed)
                    face->setMeshType(earlier->second);
            };
            if (face->queryMeshType() == kNotFreeMap || face->isMeshed() || faceSides(face, four) == 0) {
                notCounted();
                continue;
            }
            // A three-sided face may turn its sides first.
            if (four[3] == nullptr && mapsThreeSidedFaces()) {
                turnTriangularSides(face);
                if (faceSides(face, four) == 0) {
                    notCounted();
                    continue;
                }
            }
            sided.push_back(face);
            sides.insert(sides.end(), four, four + 4);
        }
        // Counted here or not, the faces of this list leave the run's list.
        m_zAssignedFaces.erase(std::remove_if(m_zAssignedFaces.begin(), m_zAssignedFaces.end(),
                                              [&seen](const std::pair<IMeshFace*, int>& entry) {
                                                  return seen.count(entry.first) != 0;
                                              }),
                               m_zAssignedFaces.end());
        if (sided.empty()) {
            analyseNarrowFillets();
            return qorSurfaceMesherAdaptor::prepareStripFaces(count, faces);
        }

        // Clans of the mesh database: opposite sides, face by face in the
        // order of the seed walk (the most constrained faces first), then
        // sides over a common edge.
        const int numSided = static_cast<int>(sided.size());
        double weights[4] = {4.0, 3.0, 2.0, 1.0};
        std::unordered_set<IMeshFace*> clanned;
        struct PickReset {
            std::vector<IMeshFace*>& faces;
            ~PickReset()
            {
                for (IMeshFace* face : faces)
                    face->clearVisitMark();
            }
        } pickReset{sided};
        for (int round = 0; round <= numSided; ++round) {
            // A sweep's source face seeds the walk.
            IMeshFace* face = round == 0 ? pickSweepSeedFace(numSided, sided.data()) : nullptr;
            if (face == nullptr)
                face = pickSeedFace(numSided, sided.data(), weights);
            weights[0] = face != nullptr ? 0.0 : 4.0;
            if (face != nullptr && clanned.insert(face).second) {
                const int code = buildFaceClans(face);
                if (code != 0)
                    throw code;
            }
        }
        for (IMeshFace* face : sided)
            if (clanned.insert(face).second) {
                const int code = buildFaceClans(face);
                if (code != 0)
                    throw code;
            }
        // Only sides over the same edges share a count: a side that covers
        // part of a longer side (a T junction) keeps its own clan, the
        // edges' counts joining the two, so that a clan's count is never
        // given to a side of another extent.
        std::vector<std::vector<IMeshEdge*>> edgesOf(sides.size());
        for (size_t t = 0; t < sides.size(); ++t)
            if (sides[t] != nullptr) {
                edgesOf[t] = sideEdges(sides[t]);
                std::sort(edgesOf[t].begin(), edgesOf[t].end());
            }
        // Sides over the same edges start with the same (smallest) edge.
        std::unordered_map<IMeshEdge*, std::vector<size_t>> sidesFrom;
        for (size_t t = 0; t < sides.size(); ++t) {
            if (edgesOf[t].empty())
                continue;
            std::vector<size_t>& alike = sidesFrom[edgesOf[t].front()];
            for (size_t other : alike) {
                if (sides[other] == sides[t] || edgesOf[other] != edgesOf[t])
                    continue;
                ISuperMeshEdgeClan* a = clanOfSide(sides[t]);
                ISuperMeshEdgeClan* b = clanOfSide(sides[other]);
                if (a != nullptr && b != nullptr && a != b) {
                    const int code = mergeClans(a, b);
                    if (code != 0)
                        throw code;
                }
            }
            alike.push_back(t);
        }
        deleteEmptySuperMeshEdgeClans();
        // Strip faces take their ends and rows once their sides sit in
        // clans, before the counts are settled, so that an end raised to
        // three intervals carries its clan.
        const int stripResult = qorSurfaceMesherAdaptor::prepareStripFaces(count, faces);
        // A side left without a clan (no database) is a group of its own.
        std::vector<int> group(sides.size(), 0);
        for (size_t s = 0; s < sides.size(); ++s) {
            const int id = sides[s] != nullptr ? sides[s]->queryClanId() : 0;
            group[s] = id > 0 ? id : -1 - static_cast<int>(s);
        }
        struct Groups {
            const std::vector<int>& ids;
            int find(int s) const { return ids[static_cast<size_t>(s)]; }
        } clans{group};

        // Fillet faces: radial and rail sides marked.
        std::vector<int> radialPair(sided.size(), -1);
        for (size_t f = 0; f < sided.size(); ++f)
            radialPair[f] = verifyFillet(sided[f]);
        // The fillets took the counts of their own rule in the fillet walk
        // (fixed on their sides' edges), so that their clans decide with
        // them; a face its own rule (fillet, cylinder) cannot count fails
        // its assignment.
        std::vector<std::array<int, 4>> filletCounts(sided.size(), std::array<int, 4>{0, 0, 0, 0});
        std::vector<bool> ruleFailed(sided.size(), false);
        for (size_t f = 0; f < sided.size(); ++f) {
            if (radialPair[f] < 0 || sides[4 * f + 3] == nullptr)
                continue;
            for (size_t k = 0; k < 4; ++k) {
                ISuperMeshEdge* side = sides[4 * f + k];
                filletCounts[f][k] = side->queryIntervalStatus(true) == kSideCounted ? side->countEdgeIntervals(false) : 0;
            }
            ruleFailed[f] = sided[f]->queryMeshType() == kAssignmentFailed;
        }

        // One count per clan: a meshed side decides, else (map meshing) the
        // largest count a side with fixed counts on every edge prescribes,
        // else the largest count the element sizes ask for.
        std::unordered_map<int, int> wanted, fixed, prescribed;
        std::unordered_map<int, bool> conflict;
        for (size_t s = 0; s < sides.size(); ++s) {
            if (sides[s] == nullptr)
                continue;
            const int clan = clans.find(static_cast<int>(s));
            const int meshed = sideCount(sides[s]);
            // In hex-sweep meshing a side along the sweep counted on every
            // edge (the layer count, a host's count) prescribes its count:
            // the largest such count of the clan wins.
            if (meshed <= 0 && meshingMode() == kHexSweepMode && sides[s]->runsAlongSweep() &&
                sides[s]->queryIntervalStatus(true) == 5) {
                const int layers = sides[s]->computeIntervalSum();
                if (layers > 0) {
                    prescribed[clan] = std::max(prescribed[clan], layers);
                    continue;
                }
            }
            if (meshed > 0) {
                auto found = fixed.find(clan);
                if (found != fixed.end() && found->second != meshed)
                    conflict[clan] = true;
                fixed[clan] = meshed;
                continue;
            }
            // The free-map mesher sizes its clans, but on a face no rule of
            // its own counts (fillets and cylinders have theirs) a count the
            // host gives a side stands.
            const bool plain = radialPair[s / 4] < 0 && !isFreeMapCylinder(sided[s / 4]);
            if (prescribedSidesGovern() || plain) {
                const int given = prescribedSidesGovern() ? prescribedSideCount(sides[s]) : hostSideCount(sides[s]);
                if (given > 0) {
                    prescribed[clan] = std::max(prescribed[clan], given);
                    continue;
                }
            }
            IMeshFace* face = sided[s / 4];
            if (filletCounts[s / 4][s % 4] > 0) {
                wanted[clan] = std::max(wanted[clan], filletCounts[s / 4][s % 4]);
                continue;
            }
            // A plain face (neither fillet nor cylinder) takes its side's
            // present count: the counts its edges carry, else those their
            // sizes and size controls ask for.
            double size = 0.0;
            face->queryElementSize(&size);
            int n = plain && !face->isFillet() ? std::max(sides[s]->computeIntervals(false, false), 1)
                                               : countForLength(sides[s]->queryLength(), size);
            // A strip's end keeps the intervals its preparation gave it.
            if (face->isStripFace() && sides[s]->isStripEnd())
                n = std::max(n, sides[s]->countEdgeIntervals(false));
            wanted[clan] = std::max(wanted[clan], n);
        }
        for (const auto& [clan, given] : prescribed)
            fixed.emplace(clan, given);
        const bool quadOnly = qorOptionCache::getEffectiveQuadOnlyOption() > 0;
        // A three-sided face's side 1 (between its facing sides) takes at
        // least the host's count per quarter circle.
        for (size_t f = 0; f < sided.size(); ++f) {
            if (sides[4 * f + 3] != nullptr)
                continue;
            const int clan = clans.find(static_cast<int>(4 * f + 1));
            if (fixed.count(clan) != 0)
                continue;
            int whole = 0;
            const int hostCount = sided[f]->queryFilletElementCount(&whole);
            const int quarter = whole > 0 ? hostCount / 4 : hostCount;
            wanted[clan] = triangularSideCount(wanted[clan], quarter, quadOnly);
        }
        // A three-sided face meshed with quadrilaterals only needs an even
        // boundary: its two facing sides carry one count, so side 1 is
        // even.
        for (size_t f = 0; f < sided.size() && quadOnly; ++f) {
            if (sides[4 * f + 3] != nullptr)
                continue;
            const int clan = clans.find(static_cast<int>(4 * f + 1));
            if (fixed.count(clan) == 0 && wanted[clan] % 2 != 0)
                ++wanted[clan];
        }

        // Cylindrical faces, stack by stack: cylinders stacked end to end
        // share their rims, so their arc counts are decided along the stack.
        std::vector<IMeshFace*> stacked(sided);
        buildCylinderStacks(numSided, stacked.data(), stacksCylinders());
        std::unordered_map<IMeshFace*, size_t> sidedIndex;
        for (size_t f = 0; f < sided.size(); ++f)
            sidedIndex.emplace(sided[f], f);
        for (IMeshFace* cylinder : stacked) {
            auto at = sidedIndex.find(cylinder);
            if (at == sidedIndex.end())
                continue;
            const size_t f = at->second;
            if (radialPair[f] >= 0 || sides[4 * f + 3] == nullptr)
                continue;
            IMeshFace* face = sided[f];
            const int p = cylinderArcPair(face, &sides[4 * f]);
            if (p < 0)
                continue;
            // The arcs are counted when their clan is open and holds both;
            // the axial pair when its clan is open.
            const int clan = clans.find(static_cast<int>(4 * f) + p);
            const int axialClan = clans.find(static_cast<int>(4 * f) + 1 - p);
            const bool arcsOpen = fixed.count(clan) == 0 && clans.find(static_cast<int>(4 * f) + p + 2) == clan;
            const bool axialOpen = fixed.count(axialClan) == 0;
            int counts[4];
            bool marked = false;
            if (!countCylinderSides(face, &sides[4 * f], wanted[clan], arcsOpen, axialOpen, counts, &marked)) {
                ruleFailed[f] = true;
                continue;
            }
            // Counted arcs that do not map still give their clans counts.
            if (marked)
                ruleFailed[f] = true;
            if (counts[p] > 0)
                wanted[clan] = counts[p];
            if (counts[1 - p] > 0)
                wanted[axialClan] = counts[1 - p];
        }

        const auto clanTotal = [&](int clan) {
            auto found = fixed.find(clan);
            return found != fixed.end() ? found->second : wanted[clan];
        };
        // A fillet's element lengths within the aspect-ratio limit of each
        // other: the pair of the longest elements takes one more, a face
        // beyond rescue is left to the free mesher.  A side is shared when
        // its clan holds sides of another face.
        std::unordered_map<int, size_t> clanFace;
        std::unordered_set<int> sharedClans;
        for (size_t s = 0; s < sides.size(); ++s) {
            if (sides[s] == nullptr)
                continue;
            const int clan = clans.find(static_cast<int>(s));
            auto found = clanFace.emplace(clan, s / 4);
            if (!found.second && found.first->second != s / 4)
                sharedClans.insert(clan);
        }
        std::vector<bool> stretched(sided.size(), false);
        for (size_t f = 0; f < sided.size(); ++f) {
            if (radialPair[f] < 0 || sides[4 * f + 3] == nullptr || sided[f]->isFrozen())
                continue;
            double lengths[4];
            int counts[4], maxCounts[4], clanOf[4];
            bool shared[4];
            for (size_t k = 0; k < 4; ++k) {
                ISuperMeshEdge* side = sides[4 * f + k];
                clanOf[k] = clans.find(static_cast<int>(4 * f + k));
                lengths[k] = side->queryLength();
                counts[k] = clanTotal(clanOf[k]);
                maxCounts[k] = side->queryMaxIntervals();
                shared[k] = sharedClans.count(clanOf[k]) != 0;
            }
            const int before[4] = {counts[0], counts[1], counts[2], counts[3]};
            const bool abstraction = CUtilMeshFace::allowsFeatureAbstraction(sided[f]) != 0;
            bool explicitMinimum = false;
            const double minimum = filletMinimumSize(sided[f], &explicitMinimum);
            if (applyFilletSizeLimits(lengths, counts, maxCounts, shared, qorRunState::getMaxAspectRatio(),
                                      abstraction, sided[f]->queryAppId(), minimum, explicitMinimum) == 0) {
                qorLogPrintf("Fillet Face %d has high aspect ratio and counts are removed, YB Id = %d \n",
                             sided[f]->queryAppId(), sided[f]->queryId());
                stretched[f] = true;
                continue;
            }
            for (int k = 0; k < 4; ++k)
                if (counts[k] != before[k] && fixed.count(clanOf[k]) == 0)
                    wanted[clanOf[k]] = counts[k];
        }

        // Faces whose sides keep places (hard points on their edges, the
        // soft points of their interior hard points): each pair of opposite
        // sides is cut at the places of both, each piece at least one
        // element.
        std::vector<std::array<size_t, 2>> pinnedPairs;
        for (size_t f = 0; f < sided.size(); ++f) {
            if (sides[4 * f + 3] == nullptr)
                continue;
            bool pinned = false;
            for (size_t k = 0; k < 4; ++k)
                pinned = pinned || hasPinnedEdge(sides[4 * f + k]);
            if (!pinned)
                continue;
            for (size_t k = 0; k < 2; ++k) {
                const size_t a = 4 * f + k, b = a + 2;
                const int clan = clans.find(static_cast<int>(a));
                if (clans.find(static_cast<int>(b)) != clan)
                    continue;
                int pieces = 0;
                std::vector<double> onA, onB;
                std::vector<int> shares;
                pairedSideCuts(0, sides[a], sides[b], onA, onB, shares, &pieces);
                if (pieces < 1)
                    continue;
                if (fixed.count(clan) == 0)
                    wanted[clan] = std::max(wanted[clan], pieces);
                pinnedPairs.push_back({a, b});
            }
        }

        // A face whose grid would be beyond what one face can hold writes
        // no count.
        for (size_t f = 0; f < sided.size(); ++f) {
            const int a = clans.find(static_cast<int>(4 * f)), b = clans.find(static_cast<int>(4 * f + 1));
            if (static_cast<double>(clanTotal(a)) * static_cast<double>(clanTotal(b)) > kMostGridElements) {
                conflict[a] = true;
                conflict[b] = true;
            }
        }

        // Each clan keeps its count.
        for (size_t s = 0; s < sides.size(); ++s) {
            if (sides[s] == nullptr)
                continue;
            const int clan = clans.find(static_cast<int>(s));
            if (ISuperMeshEdgeClan* filed = clanOfSide(sides[s]); filed != nullptr && !conflict[clan])
                filed->setNumIntervals(clanTotal(clan));
        }

        // The cuts of the cut pairs, each side's in its own order: the ends
        // of its pieces and their counts.
        struct SideCuts {
            std::vector<double> ends;
            std::vector<int> counts;
        };
        std::unordered_map<ISuperMeshEdge*, SideCuts> placesOf;
        for (const std::array<size_t, 2>& pair : pinnedPairs) {
            const int clan = clans.find(static_cast<int>(pair[0]));
            SideCuts a, b;
            if (conflict[clan] ||
                !pairedSideCuts(clanTotal(clan), sides[pair[0]], sides[pair[1]], a.ends, b.ends, a.counts, nullptr))
                continue;
            std::reverse(b.ends.begin(), b.ends.end());
            for (double& end : b.ends)
                end = std::clamp(end, 0.0, 1.0);
            b.counts.assign(a.counts.rbegin(), a.counts.rend());
            placesOf[sides[pair[0]]] = std::move(a);
            placesOf[sides[pair[1]]] = std::move(b);
        }

        // The counts go onto the edges, for the sampler to mesh them; the
        // cut sides' edges first take their places, as soft points and the
        // counts of the pieces between.
        qorCurveFreeMesher* curves = qorCurveFreeMesher::getInstance();
        for (size_t step = 0; step < 2 * sides.size(); ++step) {
            const size_t s = step % sides.size();
            if (sides[s] == nullptr)
                continue;
            const auto places = placesOf.find(sides[s]);
            if ((places != placesOf.end()) != (step < sides.size()))
                continue;
            const int clan = clans.find(static_cast<int>(s));
            if (conflict[clan])
                continue;
            if (places != placesOf.end()) {
                double size = 0.0;
                sided[s / 4]->queryElementSize(&size);
                if (placeSideCuts(sides[s], places->second.ends, places->second.counts, size) == 0)
                    continue;
            }
            const int total = clanTotal(clan);
            std::vector<IMeshEdge*> members = sideEdges(sides[s]);
            int left = total;
            std::vector<IMeshEdge*> open;
            std::vector<double> lengths;
            bool slaved = false;
            for (IMeshEdge* edge : members) {
                if (isEdgeMeshed(edge)) {
                    left -= meshedCount(edge);
                } else if (edge->hasMasterEdge()) {
                    // A slave edge takes its master's mesh, not a count: the
                    // master must lie in this clan's sides.
                    IMeshEdge* master = edge->queryMasterEdge();
                    bool ours = false;
                    for (size_t t = 0; t < sides.size() && !ours; ++t)
                        if (sides[t] != nullptr && clans.find(static_cast<int>(t)) == clan)
                            for (IMeshEdge* other : sideEdges(sides[t]))
                                ours = ours || other == master;
                    if (!ours)
                        conflict[clan] = true;
                    slaved = true;
                } else {
                    open.push_back(edge);
                    lengths.push_back(edge->queryLength());
                }
            }
            // A side mixing a slave edge with edges to mesh is not split.
            if (slaved && !open.empty())
                conflict[clan] = true;
            if (open.empty() || conflict[clan])
                continue;
            std::vector<int> counts;
            if (!splitCount(left, lengths, counts)) {
                conflict[clan] = true;
                continue;
            }
            for (size_t e = 0; e < open.size(); ++e) {
                // An edge that keeps places needs an element between each
                // two of them; the curve mesher shares its count out.
                if (counts[e] < countPlaces(open[e]) + 1) {
                    conflict[clan] = true;
                    continue;
                }
                // The edge keeps the count and the sampler meshes it.
                if (holdEdgeCount(open[e], counts[e])) {
                    m_zHeldEdges.push_back({open[e], counts[e]});
                    continue;
                }
                // A count the host fixed is never replaced: the clan does
                // not map.  One a rule fixed the clan overrides, which only
                // a mesh can.
                if (hostFixesCount(open[e])) {
                    conflict[clan] = true;
                    continue;
                }
                QOR_TzEdgeDensityData density{};
                density.type = 0;
                density.value1 = counts[e];
                density.value2 = 1.0;
                if (curves == nullptr || curves->meshWithDensity(open[e], &density) != 0)
                    conflict[clan] = true;
            }
        }

        // A face whose opposite sides agree can be map meshed.
        for (size_t f = 0; f < sided.size(); ++f) {
            IMeshFace* face = sided[f];
            const bool threeSided = sides[4 * f + 3] == nullptr;
            int c[4] = {0, 0, 0, 0};
            bool ok = true;
            for (int k = 0; k < (threeSided ? 3 : 4); ++k) {
                c[k] = heldSideCount(sides[4 * f + static_cast<size_t>(k)]);
                ok = ok && c[k] > 0 && !conflict[clans.find(static_cast<int>(4 * f + static_cast<size_t>(k)))];
            }
            // Three sides: the two facing sides agree (side 3 is the
            // collapsed corner) and, for quadrilaterals only, the boundary
            // is even.
            if (threeSided)
                ok = ok && c[0] == c[2] && (!quadOnly || (2 * c[0] + c[1]) % 2 == 0);
            else
                ok = ok && c[0] == c[2] && c[1] == c[3];
            // A grid beyond what one face can hold is not made.
            ok = ok && static_cast<double>(c[0]) * static_cast<double>(c[1]) <= kMostGridElements;
            ok = ok && !stretched[f] && !ruleFailed[f];
            face->setMeshType(ok ? kCanBeMapMeshed : kAssignmentFailed);
            if (ok) {
                const auto earlier = given.find(face);
                m_zCountedFaces.emplace_back(face, earlier != given.end() ? earlier->second : -1);
            }
            // Its edges lie on a mapped face (a sweep target's are the
            // sweep's to set).
            if (ok && !(meshingMode() == kHexSweepMode && face->isSweepTarget()))
                markMappedFaceEdges(face);
            if (!ok)
                qorLogPrintf(" Face %d : side counts %d %d %d %d do not map \n", face->queryAppId(), c[0], c[1], c[2],
                             c[3]);
        }

        analyseNarrowFillets();
        return stripResult;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (int code) {
        return code;
    } catch (...) {
        return 1;
    }
}

int qorSurfaceFreeMapMesher::applyFilletSizeLimits(const double lengths[4], int counts[4], const int maxCounts[4],
                                                   const bool shared[4], double aspectLimit,
                                                   bool featureAbstraction, int faceId)
{
    return applyFilletSizeLimits(lengths, counts, maxCounts, shared, aspectLimit, featureAbstraction, faceId, 0.0,
                                 false);
}

int qorSurfaceFreeMapMesher::applyFilletSizeLimits(const double lengths[4], int counts[4], const int maxCounts[4],
                                                   const bool shared[4], double aspectLimit,
                                                   bool featureAbstraction, int faceId, double minimumSize,
                                                   bool explicitMinimum)
{
    const double limitR = aspectLimit > 0.0 && std::isfinite(aspectLimit) ? aspectLimit : 8.0;
    if (limitR < 5.0)
        return 1;
    // Elements shorter than the minimum size: the side holding the shortest
    // so far takes as many minimum-size elements as fit.
    if (minimumSize > 0.0 && std::isfinite(minimumSize)) {
        int reduced[4] = {0, 0, 0, 0};
        double shortest = 0.0;
        for (int k = 0; k < 4; ++k) {
            if (counts[k] < 1 || !(lengths[k] > 0.0) || !std::isfinite(lengths[k]))
                continue;
            const double h = lengths[k] / counts[k];
            if (shortest > 0.0 && h >= shortest)
                continue;
            shortest = h;
            if (h >= minimumSize)
                continue;
            reduced[k] = std::max(1, static_cast<int>(std::min(lengths[k] / minimumSize, 1e6)));
            qorLogPrintf(explicitMinimum
                             ? "Fillet Face Id = %d has explicit (user-defined) min size = %g; Counts are removed "
                               "on Edge Id = %d; Min Size = %g\n"
                             : "Fillet Face Id = %d has implicit (hard-coded) min size computed = %g ; Counts are "
                               "removed on Edge Id = %d; Min Size = %g\n",
                         faceId, minimumSize, k, h);
        }
        // A pair with a reduced side takes the larger reduced count on both
        // sides, within what each can take; a shared side keeps the pair.
        for (int pair = 0; pair < 2; ++pair) {
            const int a = pair, b = pair + 2;
            const bool lowered = (reduced[a] > 0 && reduced[a] < counts[a]) || (reduced[b] > 0 && reduced[b] < counts[b]);
            if (!lowered || shared[a] || shared[b])
                continue;
            int k = std::max(reduced[a], reduced[b]);
            for (int side : {a, b})
                if (maxCounts[side] >= 1)
                    k = std::min(k, maxCounts[side]);
            k = std::max(k, 1);
            qorLogPrintf(pair == 0 ? "Fillet Face Id = %d; Counts are reset on PME 1 from %d to %d\n"
                                   : "Fillet Face Id = %d; Counts are reset on PME 2 from %d to %d\n",
                         faceId, std::max(counts[a], counts[b]), k);
            counts[a] = k;
            counts[b] = k;
            return 1;
        }
    }
    // Element lengths of the four sides; sides without a count say nothing.
    double largest = 0.0, smallest = 0.0;
    int longSide = -1;
    for (int k = 0; k < 4; ++k) {
        if (counts[k] < 1 || !(lengths[k] > 0.0) || !std::isfinite(lengths[k]))
            continue;
        const double h = lengths[k] / counts[k];
        if (longSide < 0 || h > largest) {
            largest = h;
            longSide = k;
        }
        if (smallest <= 0.0 || h < smallest)
            smallest = h;
    }
    if (longSide < 0)
        return 1;
    // The smallest length against the largest: a zero spread reads as 1.
    const double ratio = smallest > kZeroLength * largest ? largest / smallest : 1.0;
    const double limit = featureAbstraction ? 7.0 : limitR;
    if (ratio > limit) {
        const int opposite = (longSide + 2) % 4;
        if (shared[longSide] && shared[opposite])
            return 1;
        int k = counts[longSide] + 1;
        for (int side : {longSide, opposite})
            if (maxCounts[side] >= 1)
                k = std::min(k, maxCounts[side]);
        qorLogPrintf("Fillet Face %d Count Readjusted from %d to %d on longer PME pair (%d, %d) for MaxMinRatio = %g\n",
                     faceId, counts[longSide], k, longSide, opposite, ratio);
        counts[longSide] = k;
        counts[opposite] = k;
        return 1;
    }
    if (ratio > 8.0) {
        qorLogPrintf("Fillet Face %d MaxMinRatio = %g\n", faceId, ratio);
        return 0;
    }
    return 1;
}

int qorSurfaceFreeMapMesher::triangularSideCount(int count, int quarterCount, bool quadOnly)
{
    int n = std::max({count, std::min(quarterCount, 1000000), 1});
    if (quadOnly && n % 2 != 0)
        ++n;
    return n;
}
