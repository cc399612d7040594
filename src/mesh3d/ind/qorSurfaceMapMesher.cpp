/*
 * Gives faces mapped meshes: it settles element counts and sizes, marks faces that cannot be
 * mapped as failed and has the others meshed by the mapped generator. Requests enter through mesh,
 * or through remeshFaces, which clears the old state first and ends in mesh. There one-loop faces
 * may be cut into blocks, and meshMappedFaces runs the interval, sample and final phases in that
 * order, stopping at the first error code. The phases pass their findings on through states stored
 * on the faces and through the run-wide settings in qorRunState and qorOptionCache. The corner
 * routines choose the four corners that a mapped face needs.
 */
#include "qorSurfaceMapMesher.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "CSuperMeshEdgeClan.h"
#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "IMeshVolume.h"
#include "ISuperMeshEdge.h"
#include "qorMeshToolFactory.h"
#include "mutAngles.h"
#include "qorFaceEntityLists.h"
#include "qorLoopCornerSelection.h"
#include "qorMultiblockDecomposition.h"
#include "qorOptionCache.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorReportChannels.h"
#include "qorRunReports.h"
#include "qorProgressMonitor.h"
#include "qorSurfaceMesherPhase.h"
#include "qorMirloHexSweepMesher.h"
#include "TimerFactory.h"
#include "qorRunState.h"
#include "qorSurfaceDependencyMesher.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qorSweepErrorTypes.h"
#include "qor_error.h"

namespace {

qorSurfaceMapMesher* g_pzMapInstance = nullptr;

// Equal numbers here belong to different scales: 4 and the assignment failure 5 are compared with
// queryMeshType, 1 goes to setMeshState, the sweep 5 is a meshing mode, and the context 5 and 1
// are surface meshing contexts.
constexpr int kCanBeMapMeshed = 4;
constexpr int kFailedToMesh = 1;
constexpr int kHexSweepMode = 5;
constexpr int kMapAssignmentFailed = 5;
constexpr int kMapMesherContext = 5;
constexpr int kIntervalAssignmentContext = 1;
constexpr int kMappedGenerator = 3;
constexpr int kNoLayerCount = 206;

int meshingMode()
{
    // Without a tool factory the mode is 4, which differs from kHexSweepMode, so the code then
    // takes the paths of ordinary meshing.
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getMeshingMode() : 4;
}

}  // namespace

qorSurfaceMapMesher* qorSurfaceMapMesher::getInstance()
{
    // The object is made on first use, and again after releaseInstance. A failed allocation gives
    // null instead of an exception, so null is a possible result.
    if (g_pzMapInstance == nullptr)
        g_pzMapInstance = new (std::nothrow) qorSurfaceMapMesher();
    return g_pzMapInstance;
}

void qorSurfaceMapMesher::releaseInstance()
{
    delete g_pzMapInstance;
    g_pzMapInstance = nullptr;
}

int qorSurfaceMapMesher::queryFinalMeshingContext() { return kMapMesherContext; }

// Compares the two pairs of opposite map sides. 0 means passed or not applicable (a sweep target,
// or a face without four map sides), 1 means failed, and 19 stands for a null face.
int qorSurfaceMapMesher::checkFilletRatios(IMeshFace* face)
{
    if (face == nullptr)
        return 19;
    ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
    if (face->isSweepTarget() || !face->hasMapSides() || face->getMapSides(sides) != 4 || sides[0] == nullptr ||
        sides[1] == nullptr)
        return 0;
    // Start values that getCornerAngleWindow may replace. Of its results just the side ratio is
    // used here: at 30, sides of 60 and 2 pass and sides of 62 and 2 fail.
    double limits[2] = {15.0, 165.0};
    double sideRatio = 30.0;
    getCornerAngleWindow(limits, &sideRatio);
    double lengths[2][2];
    double longest = 0.0;
    for (int k = 0; k < 2; ++k) {
        ISuperMeshEdge* opposite = face->getOppositeMapSide(sides[k]);
        if (opposite == nullptr)
            return 1;
        lengths[k][0] = sides[k]->queryLength();
        lengths[k][1] = opposite->queryLength();
        if (!std::isfinite(lengths[k][0]) || !std::isfinite(lengths[k][1]))
            return 1;
        longest = std::max({longest, lengths[k][0], lengths[k][1]});
    }
    // A side of no length against the face's longest side fails.
    const double zero = 1.1920928955078125e-7 * longest;
    for (int k = 0; k < 2; ++k) {
        const double a = lengths[k][0], b = lengths[k][1];
        if (!(a > zero) || !(b > zero) || std::max(a, b) / std::min(a, b) > sideRatio)
            return 1;
    }
    return 0;
}

// Takes the points whose angles are nearest to 90 degrees. Returns 4 with the positions in loop
// order, or 0 with corners left unwritten, which sends pickLoopCorners on to its other search.
int qorSurfaceMapMesher::pickCornersByAngle(IMeshFace* face, int n, const double* angles, const double window[2],
                                            int corners[4])
{
    if (n < 4 || angles == nullptr)
        return 0;
    struct Candidate {
        int index;
        double deviation;
    };
    std::vector<Candidate> candidates;
    int straight = 0;
    for (int i = 0; i < n; ++i) {
        const double a = angles[i];
        if (!std::isfinite(a))
            return 0;
        // With exactly four points all of them are candidates, whatever their angles. With n = 5
        // and the angles 90, 179, 92, 88, 90, the window 15 to 165 drops the second, and the
        // result is 0, 2, 3, 4.
        if (n == 4 || (a >= window[0] && a <= window[1])) {
            candidates.push_back({i, std::fabs(a - 90.0)});
            straight += std::fabs(a - 180.0) <= 1.0 ? 1 : 0;
        }
    }
    // Refuses when exactly four points lie in the window and one of them is straight within a
    // degree. With a window ending at 165 this cannot happen; it matters for a window that reaches
    // 179 or more.
    if (n > 4 && candidates.size() == 4 && straight == 1)
        return 0;
    // Too few points in the window: the window is given up and all points compete by their
    // distance from 90 degrees.
    if (candidates.size() < 4) {
        candidates.clear();
        for (int i = 0; i < n; ++i)
            candidates.push_back({i, std::fabs(angles[i] - 90.0)});
    }
    // The stable sort keeps loop order among equal deviations, so the same face gives the same
    // choice each time.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.deviation < b.deviation; });
    // Four candidates are taken as they are, five are all kept, and of nine the best six go on to
    // the solver.
    const size_t kept = candidates.size() <= 4 ? 4 : std::min<size_t>(candidates.size(), 6);
    std::vector<int> chosen;
    for (size_t k = 0; k < kept; ++k)
        chosen.push_back(candidates[k].index);
    // The deviations have shuffled the indices. Corners must follow one another along the loop, so
    // the order is restored before the solver or the caller sees them.
    std::sort(chosen.begin(), chosen.end());
    if (chosen.size() > 4) {
        // The solver scores choices on the face's own loop.
        if (face == nullptr)
            return 0;
        double best = 0.0;
        computeLoopCornerData(face, static_cast<int>(chosen.size()), nullptr, nullptr, chosen.data(), &best);
        // The first four entries of chosen are used afterwards, so the order the solver leaves
        // them in counts. The negated test also refuses a score that is not a number.
        if (!(best > 0.1))
            return 0;
    }
    for (int k = 0; k < 4; ++k)
        corners[k] = chosen[static_cast<size_t>(k)];
    return 4;
}

// Gives one record per loop vertex, with the angle measured in the parameter plane. A result other
// than 0 means that the records must not be used, since the list may already be partly filled.
int qorSurfaceMapMesher::collectLoopCorners(IMeshFace* face, std::vector<LoopCorner>& corners)
{
    corners.clear();
    if (face == nullptr || face->queryNumLoops() >= 2)
        return 1;
    const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
    if (loops.size() != 1 || loops.front() == nullptr)
        return 1;
    IMeshLoop* loop = loops.front();
    // The geometry is taken from the base face if there is one, while the loop is that of the face
    // passed in.
    IMeshFace* owner = face->queryBaseFace() != nullptr ? face->queryBaseFace() : face;
    IFace* geometry = owner->queryGeomFace();
    if (geometry == nullptr || geometry->queryNumFacetNodes() < 1)
        return 1;
    // This case leaves as an int exception, unlike the other refusals, so a caller that tests just
    // the return value does not get to see it.
    if (loop->queryNumEdges() < 1)
        throw 1;
    int n = 0, numVertices = 0;
    // The first call passes null arrays and fetches the two counts that size the buffers. The
    // second call fills them and must report the same counts.
    int code = loop->getFacetNodes(&n, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &numVertices, nullptr,
                                   nullptr, nullptr, nullptr);
    if (code != 0)
        return code;
    if (n < 1 || numVertices < 0)
        return 1;
    const size_t room = static_cast<size_t>(n);
    std::vector<int> ids(room, 0);
    std::vector<double> u(room, 0.0), v(room, 0.0), x(room, 0.0), y(room, 0.0), z(room, 0.0);
    std::vector<int> at(static_cast<size_t>(numVertices), -1);
    std::vector<IMeshVertex*> vertices(at.size(), nullptr);
    std::vector<double> vertexU(at.size(), 0.0), vertexV(at.size(), 0.0);
    int written = 0, writtenVertices = 0;
    code = loop->getFacetNodes(&written, ids.data(), u.data(), v.data(), x.data(), y.data(), z.data(),
                               &writtenVertices, at.data(), vertices.data(), vertexU.data(), vertexV.data());
    if (code != 0)
        return code;
    if (written != n || writtenVertices != numVertices)
        return 1;
    // A segment is short against the loop's extent in the parameter plane
    // (a thousandth of it), so the rule holds in every unit.
    double low[2] = {u[0], v[0]}, high[2] = {u[0], v[0]};
    for (size_t i = 0; i < room; ++i) {
        low[0] = std::min(low[0], u[i]);
        low[1] = std::min(low[1], v[i]);
        high[0] = std::max(high[0], u[i]);
        high[1] = std::max(high[1], v[i]);
    }
    // A loop that spans 200 by 50 in the parameter plane gets a limit of 0.2.
    const double shortSegment = 0.001 * std::max(high[0] - low[0], high[1] - low[1]);
    corners.resize(at.size());
    for (size_t i = 0; i < at.size(); ++i) {
        LoopCorner& corner = corners[i];
        const int p = at[i];
        if (p < 0 || p >= n)
            return 1;
        // The loop is cyclic: with n = 6, point 0 has the neighbours 5 and 1.
        const size_t c = static_cast<size_t>(p), before = static_cast<size_t>((p + n - 1) % n),
                     after = static_cast<size_t>((p + 1) % n);
        const double a[2] = {u[before], v[before]}, m[2] = {u[c], v[c]}, b[2] = {u[after], v[after]};
        const double toBefore = std::hypot(m[0] - a[0], m[1] - a[1]);
        const double toAfter = std::hypot(b[0] - m[0], b[1] - m[1]);
        // The direction of a tiny segment says little about the corner, so the point counts as
        // straight. At 180 degrees it is 90 away from a right angle and ranks behind real corners.
        if (!(toBefore >= shortSegment) || !(toAfter >= shortSegment)) {
            corner.angle = 180.0;
        } else {
            double bisector[2] = {0.0, 0.0};
            corner.angle = mutAngleAndBisector2D(a, m, b, bisector);
        }
        // This is the position among the loop's facet nodes. The corner pick works with positions
        // in the list of vertices instead, so the two must not be mixed.
        corner.index = p;
        corner.x = x[c];
        corner.y = y[c];
        corner.z = z[c];
        corner.u = u[c];
        corner.v = v[c];
        corner.vertex = vertices[i];
        // A vertex stands at its node, with its own surface parameters.
        if (corner.vertex != nullptr) {
            double xyz[3] = {corner.x, corner.y, corner.z};
            if (INode* node = corner.vertex->queryNode()) {
                node->queryCoordinates(xyz);
                corner.x = xyz[0];
                corner.y = xyz[1];
                corner.z = xyz[2];
            }
            corner.u = vertexU[i];
            corner.v = vertexV[i];
        }
    }
    return 0;
}

// Overrides the free map mesher's choice with an angle pick and falls back to the base class when
// that pick gives nothing. The corners returned by the pick count vertices, not loop points.
bool qorSurfaceMapMesher::pickLoopCorners(IMeshFace* face, int n, const double* u, const double* v,
                                            int numVertices, const double* angles, const int* pointOfVertex,
                                            const double limits[2], int vertexCorner[4])
{
    // The angle pick reads the map mesher's own corner angles; the loop
    // points stay for the search by the corner window.
    std::vector<LoopCorner> corners;
    // A loop that cannot be read ends the search here; the base class is not asked in that case.
    if (collectLoopCorners(face, corners) != 0)
        return false;
    std::vector<double> cornerAngles;
    // The records are used just when they match the caller's vertices one to one. Otherwise the
    // angle list stays empty, known stays false and the base class decides.
    if (static_cast<int>(corners.size()) == numVertices)
        for (const LoopCorner& corner : corners)
            cornerAngles.push_back(corner.angle);
    bool known = false;
    for (double angle : cornerAngles)
        known = known || angle > 0.0;
    if (known && pickCornersByAngle(face, numVertices, cornerAngles.data(), limits, vertexCorner) == 4)
        return true;
    return qorSurfaceFreeMapMesher::pickLoopCorners(face, n, u, v, numVertices, angles, pointOfVertex, limits,
                                                      vertexCorner);
}

// The block is reset first, then read, changed and written back, so the entries not named here
// keep their reset values. meshMappedFaces reads the block after this call.
void qorSurfaceMapMesher::setMapMeshingParameters()
{
    qorRunState::setSurfaceMeshingContext(kMapMesherContext);
    qorRunState::resetFreeMapParameterBlock();
    qorRunState::setFreeMapAngleLimit(0.0);
    qorRunState::setFreeMapEdgeResetSwitch(0);
    qorFreeMapParameterBlock block;
    qorRunState::getFreeMapParameterBlock(block);
    block.zEntry1.d1 = 165.0;  // maximum corner angle
    block.zEntry1.d2 = 15.0;   // minimum corner angle
    block.zEntry2.d1 = 30.0;   // side-ratio limit
    block.zEntry2.d2 = 360.0;  // second limit
    block.zEntry6.i1 = 1;      // block-interval switch
    if (meshingMode() == kHexSweepMode)
        block.zEntry6.i2 = 1;  // sweep pre-seeding switch
    qorRunState::setFreeMapParameterBlock(block);
}

// Turns the mesh type found so far into an order for the final pass: the mapped generator or a
// failed state. Frozen and already meshed faces keep what they have.
void qorSurfaceMapMesher::markFacesForFinalMesh(int count, IMeshFace** faces)
{
    for (int i = 0; i < count && faces != nullptr; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr || face->isFrozen() || face->isMeshed())
            continue;
        // In hex-sweep meshing only the walls must be mapped: a source
        // that is not mapped is meshed freely by the final pass.
        if (meshingMode() == kHexSweepMode && face->queryWallState() == 0 && face->queryMeshType() != kCanBeMapMeshed)
            continue;
        if (face->queryMeshType() != kCanBeMapMeshed)
            face->setMeshState(kFailedToMesh);
        else
            face->set2DMesherType(kMappedGenerator);
    }
}

namespace {

using ProgressPhase = qorSurfaceMesherPhase;

constexpr int kIntervalsTask = 8;
constexpr int kSampleTask = 5;
constexpr int kFinalTask = 6;

qorTimerRecord* g_pzMapFinalTimer = nullptr;

}  // namespace

int qorSurfaceMapMesher::meshFinalFaces(int count, IMeshFace** faces)
{
    // The planar stage maps a face only when mapping is to be attempted.
    const bool attempt = qorOptionCache::getAttemptMappingOption();
    qorOptionCache::overrideAttemptMappingOption(true);
    // Restores the caller's option when the function is left, whether the mesher returns or
    // throws.
    struct AttemptRestore {
        bool value;
        ~AttemptRestore() { qorOptionCache::overrideAttemptMappingOption(value); }
    } restore{attempt};
    // The call is qualified to reach the base class. A plain mesh would enter this class's own
    // mesh again, which leads back here without end.
    return AqorSurfaceMesher::mesh(count, faces);
}

int qorSurfaceMapMesher::meshMappedFaces(int count, IMeshFace** faces)
{
    if (count < 1 || faces == nullptr)
        return 0;
    const bool sweep = meshingMode() == kHexSweepMode;
    // Sets the context back to 0 on every way out, including the early returns after the intervals
    // or the sample.
    struct ContextReset {
        ~ContextReset() { qorRunState::setSurfaceMeshingContext(0); }
    } reset;
    int result = 0;
    try {
        qorOptionCache::setDefaultQualityThresholds();
        setMapMeshingParameters();
        qorFreeMapParameterBlock block;
        qorRunState::getFreeMapParameterBlock(block);
        // A sweep between several sources and several targets has no single
        // layer direction for the super edges.
        IMeshVolume* volume = nullptr;
        if (sweep) {
            volume = getSweepVolume();
            qorSurfaceDependencyMesher::getInstance();
            if (volume != nullptr && volume->queryNumSourceFaces() > 1 && volume->queryNumTargetFaces() > 1)
                qorOptionCache::overrideSuperEdgeSweepOption(0);
        }

        // Intervals: sides and element counts of every face.
        ProgressPhase intervals(kIntervalsTask, 0.0);
        qorDebugWriteProgressText("Assigning element intervals...\n");
        // Under the map-mesh multiblock option corners come from angles alone
        // and the blocks of cut faces are counted together.
        const bool blocks = qorOptionCache::getMapMeshMultiblockOption() == 1;
        setSweepFaceSize(count, faces);
        // Both ways must succeed before processFaceGroups, which comes after the sides and counts
        // have been assigned.
        result = blocks ? assignBlockFaceSides(count, faces) : assignIntervals(count, faces);
        if (result != 0)
            return result;
        // Before a sweep whose sources are not frozen the edges take the
        // sizes of their faces, so that the counts follow them.
        if (sweep && block.zEntry6.i2 == 1 && querySweepSourcesFrozen() == 0) {
            result = limitEdgeSizesByFaces(count, faces);
            if (result != 0)
                return result;
        }
        result = processFaceGroups(count, faces);
        if (result != 0)
            return result;
        if (!blocks)
            reportCylinderAspectRatios(count, faces);
        if (qorMeshToolFactory* tools = qorMeshToolFactory::getInstance())
            if (qorProgressMonitor* monitor = tools->getProgressMonitor())
                monitor->reportFaceMeshing(count, count, faces[count - 1]);
        // Ended by hand, because the object lives on to the end of the try block while the sample
        // and final phases open their own.
        intervals.end();
        // setMapMeshingParameters set the context to 5, so this is true when a later step has
        // changed it to a request for intervals alone. The run then ends as a success without a
        // mesh.
        if (qorRunState::getSurfaceMeshingContext() == kIntervalAssignmentContext)
            return 0;

        // Sample: the sizes of every face of the list; then the faces that
        // cannot be mapped are marked failed.
        std::vector<IMeshFace*> list(faces, faces + count);
        const int n = static_cast<int>(list.size());
        {
            qorDebugWriteProgressText("Start sample mesh...\n");
            ProgressPhase sample(kSampleTask, 20.0);
            result = sampleFaces(n, list.data());
            if (result != 0)
                return result;
            // The sizes are known at this point, but no face has been marked or given its final
            // mesh.
            if (qorOptionCache::getSkipPostChecksOption() == 1)
                return 0;
            markFacesForFinalMesh(n, list.data());
        }

        // Final: mapped meshes of the faces that were not marked failed.
        {
            qorDebugWriteProgressText("Start final mesh...\n");
            const qorDebugTimerScope finalTimer(&g_pzMapFinalTimer, "Final mesh (incl. 2D mesh, smooth & clean)");
            ProgressPhase finalPhase(kFinalTask, 45.0);
            orderFacesByAdjacency(n, list.data());
            // Set once more, since the steps in between share this run-wide value and the final
            // pass needs the map mesher's context.
            qorRunState::setSurfaceMeshingContext(kMapMesherContext);
            if (sweep && volume != nullptr && volume->isRepairVolume()) {
                result = mesh3DTransfinite(n, list.data());
                if (result != 0)
                    return result;
            }
            result = meshFinalFaces(n, list.data());
            if (result != 0)
                return result;
            result = meshFacesInAdjacencyOrder(n, list.data());
            if (result != 0)
                return result;
            if (blocks)
                reportFacesMappedThroughBlocks(n, list.data());
        }
        qorDebugWriteProgressText("Dumping Mesh Summary Report...\n");
        qorPrintSurfaceMeshReport(count, faces);
        return 0;
    } catch (const TYX::CaeQor::Error&) {
        // These two types go on to the caller as they are. An int code or a lack of memory is
        // reported here and becomes the return value.
        throw;
    } catch (qor_TeSweepErrorType) {
        throw;
    } catch (int code) {
        if (code != 0)
            REPORT_FATAL_ERROR("mesh3d/qorSurfaceMapMesher", code, 0, 1);
        return code;
    } catch (const std::bad_alloc&) {
        REPORT_FATAL_ERROR("mesh3d/qorSurfaceMapMesher", QOR_GENERAL_NOT_ENOUGH_MEMORY, 0, 1);
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (...) {
        // A failure escaping a step must not read as success.
        return result != 0 ? result : 1;
    }
}

// The face takes over the mesher code of its last block, provided that every block exists, has
// elements and is of a mapped kind. One block that fails this leaves the face's own code as it
// was.
void qorSurfaceMapMesher::reportFacesMappedThroughBlocks(int count, IMeshFace** faces)
{
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr || !face->isMeshed() || !face->isBlockDecomposed() || face->queryNumVirtualFaces() < 2)
            continue;
        std::vector<IMeshFace*> blocks(static_cast<size_t>(face->queryNumVirtualFaces()), nullptr);
        blocks.resize(static_cast<size_t>(std::clamp(face->getVirtualFaces(blocks.data()), 0,
                                                     static_cast<int>(blocks.size()))));
        int used = 0;
        bool mapped = !blocks.empty();
        for (IMeshFace* block : blocks) {
            const int code = block != nullptr ? block->queryMesherUsed() : 0;
            mapped = mapped && block != nullptr && block->queryNumElements() > 0 && qorRunState::isFaceMappedMeshKind(block);
            used = code;
        }
        if (mapped)
            face->setMesherUsed(used);
    }
}

int qorSurfaceMapMesher::mesh(int count, IMeshFace** faces)
{
    if (count < 1 || faces == nullptr)
        return 0;
    const bool sweep = meshingMode() == kHexSweepMode;
    // A sweep meshes its walls and sources here; the retry sees every face.
    std::vector<IMeshFace*> working;
    for (int i = 0; i < count; ++i)
        if (!sweep || (faces[i] != nullptr && (faces[i]->queryWallState() != 0 || faces[i]->isSweepSource())))
            working.push_back(faces[i]);
    struct AttemptReset {
        bool active;
        // Active just for a sweep; the destructor runs after the retry as well as on an exception.
        ~AttemptReset()
        {
            if (active)
                qorOptionCache::resetInitialAttemptMappingOption();
        }
    } attemptReset{sweep};
    int result = 0;
    try {
        // Under the map-mesh multiblock option the one-loop faces are first
        // cut into blocks, each of them map meshed.
        if (qorOptionCache::getMapMeshMultiblockOption() == 1) {
            qorRunState::setMultiblockState(0);
            std::vector<IMeshFace*> oneLoop;
            // Null faces and faces with holes are kept out of the decomposition, and go through
            // the mapped attempt uncut.
            for (int i = 0; i < count; ++i)
                if (faces[i] != nullptr && faces[i]->queryNumLoops() == 1)
                    oneLoop.push_back(faces[i]);
            if (!oneLoop.empty()) {
                const int code = qorMultiblockDecomposeMappedFaces(2, static_cast<int>(oneLoop.size()), oneLoop.data());
                if (code != 0)
                    throw code;
                // A face cut into blocks is meshed by the mapped generator.
                for (IMeshFace* face : oneLoop)
                    if (face->isBlockDecomposed() && face->queryNumVirtualFaces() > 1)
                        face->set2DMesherType(kMappedGenerator);
            }
        }
        result = working.empty() ? 0 : meshMappedFaces(static_cast<int>(working.size()), working.data());
        // In hex-sweep meshing the walls must agree on one layer count; the
        // faces that failed the mapped attempt then get a second one.
        if (result == 0 && sweep) {
            qorRunState::setMapMesherState(0);
            result = checkSweepLayers(static_cast<int>(working.size()), working.data());
            // Without a common layer count there is nothing the retry could aim at, so it is left
            // out and the code is returned. The retry does not change the result of the layer
            // check.
            if (result != kNoLayerCount) {
                retryFailedSweepFaces(count, faces);
                qorRunState::setMapMesherState(0);
            }
        }
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (qor_TeSweepErrorType) {
        throw;
    } catch (int code) {
        if (code != 0)
            REPORT_FATAL_ERROR("mesh3d/qorSurfaceMapMesher", code, 0, 1);
        result = code;
    } catch (...) {
    }
    return result;
}

// Brings the faces back to an unmeshed state, prepares maps and edges again and then runs mesh.
// Frozen faces keep their mesh and sides but stay in the list that is passed on.
int qorSurfaceMapMesher::remeshFaces(int count, IMeshFace** faces, int /*value*/)
{
    if (count < 1 || faces == nullptr || qorRunState::isRemeshPrevented())
        return 0;
    constexpr int kNeverFreeMap = 6;
    constexpr int kNoFreeMapStatus = -1;
    qorOptionCache::overrideSuperEdgeSweepOption(0);
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr)
            continue;
        if (face->isFillet())
            face->setMeshType(kNeverFreeMap);
        if (face->isFrozen())
            continue;
        face->resetMapSides();
        face->deleteMesh(true);
        face->restoreWeldRowDefinition();
        face->deleteSizeMap();
        face->setMeshState(0);
        face->setMeshType(kNoFreeMapStatus);
    }
    // Comes after the loop, once the faces that are not frozen have had their map sides reset.
    deleteAllSuperMeshEdgeClans();
    // A face whose map was released since it was meshed is loaded again:
    // its corners are found on its flattened loop.
    std::vector<IMeshFace*> unloaded;
    for (int i = 0; i < count; ++i)
        if (faces[i] != nullptr && !faces[i]->isFrozen() && faces[i]->getLoadedTriangleMap() == nullptr)
            unloaded.push_back(faces[i]);
    if (!unloaded.empty())
        CUtilMeshFace::qorFlattening(unloaded);
    // The edges are prepared as a face request prepares them.
    std::vector<IMeshFace*> dependentFaces;
    std::vector<IMeshEdge*> asleepEdges;
    // The dependencies are collected first, because the step for asleep matched edges works on the
    // two lists filled here, after the edges have been meshed.
    qorSurfaceMesherAdaptor::collectFaceDependencies(count, faces, dependentFaces, asleepEdges);
    qorSurfaceMesherAdaptor::meshEdgesOfFaces(count, faces);
    qorSurfaceMesherAdaptor::processAsleepMatchEdges(count, faces, dependentFaces, asleepEdges);
    return mesh(count, faces);
}

// A sweep always answers yes. Otherwise one face is enough: it counts if it can be mapped, if its
// assignment failed, or if it is frozen or meshed, and sweep targets are passed over. An empty
// list gives false.
bool qorSurfaceMapMesher::hasMappedFaces(int count, IMeshFace** faces)
{
    if (meshingMode() == kHexSweepMode)
        return true;
    for (int i = 0; i < count && faces != nullptr; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr || face->isSweepTarget())
            continue;
        const int status = face->queryMeshType();
        if (status == kCanBeMapMeshed || status == kMapAssignmentFailed || face->isFrozen() || face->isMeshed())
            return true;
    }
    return false;
}
