// The sampler's hand-over to the planar generator: loops with node sizes,
// size map, soft and hard points.
//
// The sizes chosen here decide how fine the sample mesh is: under constant
// size control (and for sliver and complex faces) the sample mesh gets no
// interior refinement; otherwise the boundary node spacing, bounded below by
// a tenth of the face element size, drives it.
#include "qorSurfaceSampler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "CUtilMeshFace.h"
#include "ERROR_assertion.h"
#include "I2DLinMeshGen.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "INode.h"
#include "IHardPoint.h"
#include "IMeshGeometry.h"
#include "ISoftPoint.h"
#include "ISpaceStrategy.h"
#include "ITriangleMap.h"
#include "PlanarDebugDisplay.h"
#include "PlanarLoopTools.h"
#include "PointDistribution.h"
#include "SizeMap.h"
#include "mutPolygonOrientation.h"
#include "mutSegmentCrossings.h"
#include "qor/qor_values.h"
#include "qorErrorReport.h"
#include "qorMeshToolFactory.h"
#include "qorNodeLocation.h"
#include "qorLoopTraversal.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorSurfaceDependencyMesher.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"
#include "utlMatrix.h"

namespace {

const char* const kModule = "mesh3d/qorSurfaceSampler";
constexpr int kLoopTimer = 16;
// The soft point kind counted in set2DMeshLoops and read again in set2DMeshConstraint; both must
// use the same one, or the announced number of inner loops no longer covers the points handed
// over.
constexpr int kSizedSoftPointKind = 9;
// State bit set on a face whose hydraulic diameter is positive but below a tenth of its element
// size.
constexpr unsigned int kSliverFaceFlag = 1024;
// The machine epsilon of double, so the inside tests get practically no slack at the boundary.
constexpr double kInsideTolerance = 2.220446049250313e-16;
// "Hardpoint is too close to boundary": a host point outside the face.
constexpr int kHardPointTooClose = 8;

// Stops the hand-over timer on every way out.
class LoopTimer {
public:
    // The null checks of the three hand-over methods come before the timer is constructed, so a
    // call that returns early there doesn't touch it.
    LoopTimer() { qorProgressMonitor::getInstance()->startTimer(kLoopTimer); }
    ~LoopTimer() { qorProgressMonitor::getInstance()->stopTimer(kLoopTimer); }
    // A copy would run the destructor a second time and stop the timer twice for one start.
    LoopTimer(const LoopTimer&) = delete;
    LoopTimer& operator=(const LoopTimer&) = delete;
};

// Size starts at 0, so a query that writes nothing yields 0 rather than an undefined value.
double faceElementSize(IMeshFace* face)
{
    double size = 0.0;
    face->queryElementSize(&size);
    return size;
}

// A true answer makes the hand-over methods replace the cached size control option by 0 in their
// local copy, whatever the option was.
bool hasSourceTargetDependency()
{
    qorSurfaceDependencyMesher* dependency = qorSurfaceDependencyMesher::getInstance();
    return dependency != nullptr && dependency->hasDependencyObject();
}

// Memory exhaustion of a hand-over: three lines on the standard output.
void printAllocationFailure(const char* operation, const char* what)
{
    std::printf("Error: in %s ..\n", operation);
    std::printf("... catch(bad_alloc&) ...\n");
    std::printf("... exception: %s\n", what);
}

// The failure of a loop hand-over: the memory failure's three lines when
// operation is given, a fatal report for a positive code; answers the code.
int handOverFailure(const char* operation, const char* what, int code, int appId)
{
    // A null operation marks an ordinary error code. The callers pass a name together with code 28
    // for bad_alloc, so that case prints its three lines and is then reported as fatal as well.
    if (operation != nullptr)
        printAllocationFailure(operation, what);
    // Zero and negative codes go back to the caller without a report.
    if (code > 0)
        REPORT_FATAL_ERROR(kModule, code, appId, 1);
    return code;
}

// The loops of a face, in the face's order (the outer loop first).
std::vector<IMeshLoop*> faceLoops(IMeshFace* face)
{
    // The count is clamped before the cast because a negative int would turn into a huge size_t.
    // The vector is then resized to the number getLoops really answers.
    std::vector<IMeshLoop*> loops(static_cast<size_t>(std::max(0, face->queryNumLoops())), nullptr);
    if (!loops.empty())
        loops.resize(static_cast<size_t>(std::max(0, face->getLoops(loops.data()))));
    return loops;
}

// Fills u and v index by index with nodes. The arrays don't follow later changes of the node
// order, so a caller that reorders nodes must call this again.
void readUV(IMeshFace* face, const std::vector<INode*>& nodes, std::vector<double>& u, std::vector<double>& v)
{
    u.assign(nodes.size(), 0.0);
    v.assign(nodes.size(), 0.0);
    for (size_t k = 0; k < nodes.size(); ++k)
        get2dLocationUV(nodes[k], face, u[k], v[k]);
}

// Diagonal of the parameter bounding box of a loop.
double boxDiagonal(const std::vector<double>& u, const std::vector<double>& v)
{
    // On an empty range minmax_element answers the end iterators, which must not be dereferenced.
    if (u.empty())
        return 0.0;
    const auto [uMin, uMax] = std::minmax_element(u.begin(), u.end());
    const auto [vMin, vMax] = std::minmax_element(v.begin(), v.end());
    // A loop spanning 0 to 3 in u and 0 to 4 in v gives 5.
    const double du = *uMax - *uMin, dv = *vMax - *vMin;
    return std::sqrt(du * du + dv * dv);
}

}  // namespace

// Hands the loops over with their mesh nodes, the outer one first, and announces how many inner
// loops the generator will get in total, including the single points that set2DMeshConstraint adds
// later. For this reason it has to run before that method on the same generator. Failures are
// thrown as int codes or bad_alloc and turned into the result at the end.
int qorSurfaceSampler::set2DMeshLoops(IMeshFace* face, I2DLinMeshGen* generator, void*)
{
    if (face == nullptr || generator == nullptr)
        return 0;
    LoopTimer timer;
    const int appId = face->queryAppId();
    int result = 0;
    try {
        const int label = face->queryLabel();
        IFace* geometry = face->queryGeomFace();
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        const int meshingMode = tools != nullptr ? tools->getMeshingMode() : 3;
        // Passed on with the outer loop only; addInnerLoop takes no such argument.
        const unsigned char slaved = CUtilMeshFace::hasScarEdges(face) ? 1 : 0;

        double s = faceElementSize(face);
        // The element size is set to s first; under option 0 the outer loop's pass replaces it by
        // the coarse size.
        generator->setElementShape(3, &s);

        const int numSoft = face->countSoftPointsOfKind(kSizedSoftPointKind);
        if (numSoft > 0)
            qorLogPrintf("\t ---> %d Soft Points qor_eSOFTPOINT_BV_FACE_INT_POINT_WITH_SIZE found; Face ID = %d \n",
                         numSoft, label);
        std::vector<int> facetIds;
        std::vector<double> facetPoints, facetSizes, facetSecondSizes;
        const int numFacet = CUtilMeshFace::collectSizedHardPoints(face, facetIds, facetPoints, facetSizes,
                                                                   facetSecondSizes);
        const std::vector<IMeshLoop*> loops = faceLoops(face);
        const int numLoops = static_cast<int>(loops.size());
        // The host's constraint items: its further interior points with
        // sizes, handed over by set2DMeshConstraint.
        const int numHostConstraints = std::max(face->queryNumInteriorSizePoints(), 0);
        // One is subtracted because the first loop is the outer one. With 2 loops, 1 facet point,
        // 1 soft point and 3 host points the number is 1 + 2 + 1 + 3 - 1 = 6. It is an upper
        // bound: points that set2DMeshConstraint finds outside the face are skipped there.
        generator->setNumInnerLoops(numFacet + numLoops + numSoft + numHostConstraints - 1);
        if (numLoops == 0)
            throw std::bad_alloc();

        // A local copy, so the downgrades to 0 below hold for this face and leave the cached
        // option alone.
        int option = qorOptionCache::getSizeControlOption();
        double diameter = 0.0;
        // The query's code becomes the method's result unless a later failure replaces it; it
        // doesn't stop the hand-over.
        result = face->queryHydraulicDiameter(&diameter);
        // With s = 10, a diameter of 0.5 is below 1 and makes a sliver, which also gets the state
        // bit. A diameter of 12 is below 14 and makes the face coarse if it has 7 loops or more,
        // but without the bit. A diameter of zero or less is logged and leaves the option as it
        // is.
        if (diameter > 0.0 && diameter < 0.1 * s) {
            option = 0;
            face->setStateBits(kSliverFaceFlag);
            qorLogPrintf("Sliver Face %i Hydraulic Diameter = %g \n", appId, diameter);
        } else if (diameter > 0.0 && diameter < 1.4 * s && numLoops > 6) {
            option = 0;
            qorLogPrintf("Sliver-ish/Complex Face %i Hydraulic Diameter = %g iNumLoops = %i  \n", appId, diameter,
                         numLoops);
        } else if (diameter <= 0.0) {
            qorLogPrintf("Virtual Face %d - Parent Face %d Hydraulic Diameter = %g  \n", face->queryId(), label,
                         diameter);
        }
        // Comes after the diameter tests so that a source-target dependency forces option 0 for
        // faces of any shape.
        if (hasSourceTargetDependency())
            option = 0;

        // Hex sweep: the corners of a seam wall face with one loop go to the
        // face for the sweep's side matching.
        const bool collectCorners = meshingMode == 5 && face->queryWallState() != 0 && geometry != nullptr &&
                                    geometry->hasRepeatedEdge() && numLoops == 1;
        std::vector<double> cornerU, cornerV;

        // Lower bound for the node sizes and for the second size stored on the nodes: with s = 10,
        // a spacing of 0.4 is raised to 1, while a spacing of 3 stays 3.
        const double floorSize = 0.1 * s;
        // Set while the outer loop is handled and reused for the inner loops under option 0, so
        // the outer loop must come first.
        double coarseSize = 0.0;
        std::vector<INode*> nodes;
        std::vector<double> u, v, sizes, spacing;
        for (int i = 0; i < numLoops; ++i) {
            IMeshLoop* loop = loops[static_cast<size_t>(i)];
            nodes.assign(static_cast<size_t>(std::max(0, countLoopNodes(loop, false))), nullptr);
            // The filtered query may answer fewer nodes than were counted, so the vector is cut to
            // n before its size is used for the other arrays.
            const int n = nodes.empty() ? 0 : getLoopNodesFiltered(loop, nodes.data());
            // An empty loop ends the whole hand-over with code 28; loops already given to the
            // generator are not taken back here.
            if (n <= 0)
                throw 28;
            nodes.resize(static_cast<size_t>(n));
            readUV(face, nodes, u, v);
            if (!mutIsPolygonCCW(n, u.data(), v.data())) {
                // The first node keeps its place and the rest is turned round: a, b, c, d becomes
                // a, d, c, b. The coordinates are read again because they must match the new
                // order.
                std::reverse(nodes.begin() + 1, nodes.end());
                readUV(face, nodes, u, v);
            }

            if (option == 0 && i > 0) {
                sizes.assign(nodes.size(), coarseSize);
            } else if (option == 2) {
                sizes.assign(nodes.size(), s);
            } else {
                sizes.resize(nodes.size());
                for (size_t k = 0; k < nodes.size(); ++k)
                    sizes[k] = nodes[k]->queryFirstSize();
            }
            if (option == 0 && i == 0) {
                // Ten times the box diagonal is larger than any distance inside the loop, so the
                // size asks for no interior points: a 3 by 4 box has diagonal 5 and gets 50.
                coarseSize = 10.0 * boxDiagonal(u, v);
                std::fill(sizes.begin(), sizes.end(), coarseSize);
                generator->setElementShape(3, &coarseSize);
            }

            spacing.assign(nodes.size(), 0.0);
            // Measured after the orientation step, so that spacing[k] belongs to nodes[k] in the
            // order handed to the generator.
            mutPolylineNodeSpacing(n, 0.01 * s, u.data(), v.data(), spacing.data());
            // Under each option but 0 the node sizes come from the boundary spacing; under option
            // 0 the coarse size stays.
            if (option != 0)
                for (size_t k = 0; k < nodes.size(); ++k)
                    sizes[k] = std::max(spacing[k], floorSize);

            int code;
            if (i == 0)
                code = generator->setOuterLoop(n, nodes.data(), u.data(), v.data(), sizes.data(), slaved);
            else
                code = generator->addInnerLoop(n, nodes.data(), u.data(), v.data(), sizes.data());
            // Leaves before the second sizes are written, so the nodes of a refused loop keep the
            // ones they had.
            if (code != 0)
                throw code;

            // The nodes keep the spacing as their boundary size, node by node
            // in hand-in order (every loop is counter-clockwise by now).
            for (size_t k = 0; k < nodes.size(); ++k)
                nodes[k]->setSecondSize(std::max(spacing[k], floorSize));
            // Collected in counter-clockwise order from the face's single loop; nodes that don't
            // lie on a vertex are passed over.
            if (collectCorners)
                for (INode* node : nodes) {
                    if (!node->isOnVertex())
                        continue;
                    double cu = 0.0, cv = 0.0;
                    get2dLocationUV(node, face, cu, cv);
                    cornerU.push_back(cu);
                    cornerV.push_back(cv);
                }
        }
        // Any other number of vertex nodes leaves the face without box corners, and no error is
        // raised.
        if (collectCorners && cornerU.size() == 4)
            face->setBoxCorners(4, cornerU.data(), cornerV.data());
    } catch (const std::bad_alloc& failure) {
        result = handOverFailure("qorSurfaceSampler::set2DMeshLoops", failure.what(), 28, appId);
    } catch (int code) {
        result = handOverFailure(nullptr, nullptr, code, appId);
    }
    // A face in mesh state 1 answers 1 even if the hand-over itself went well or failed with
    // another code.
    return face->queryMeshState() == 1 ? 1 : result;
}

// The variant for loops that exist as bare points: the generator gets null in place of the nodes.
// Hence nothing is stored on nodes, no room is announced for single points, and the hydraulic
// diameter isn't looked at. Errors and the final state check work as in set2DMeshLoops.
int qorSurfaceSampler::set2DMeshPointLoops(IMeshFace* face, I2DLinMeshGen* generator)
{
    if (face == nullptr || generator == nullptr)
        return 0;
    LoopTimer timer;
    const int appId = face->queryAppId();
    int result = 0;
    try {
        double s = faceElementSize(face);
        generator->setElementShape(3, &s);
        const std::vector<IMeshLoop*> loops = faceLoops(face);
        const int numLoops = static_cast<int>(loops.size());
        generator->setNumInnerLoops(numLoops - 1);
        if (numLoops == 0)
            throw std::bad_alloc();

        int option = qorOptionCache::getSizeControlOption();
        if (hasSourceTargetDependency())
            option = 0;

        std::vector<int> ids;
        std::vector<double> uv, u, v, sizes, spacing;
        for (int i = 0; i < numLoops; ++i) {
            IMeshLoop* loop = loops[static_cast<size_t>(i)];
            const int n = loop->getLoopPoints(1, &ids, &uv, nullptr);
            if (n <= 0)
                throw 28;
            u.resize(static_cast<size_t>(n));
            v.resize(static_cast<size_t>(n));
            // The coordinates come interleaved: point 1 takes u from uv[2] and v from uv[3].
            for (size_t k = 0; k < static_cast<size_t>(n); ++k) {
                u[k] = uv[2 * k];
                v[k] = uv[2 * k + 1];
            }
            displayPoints2D(n, ids.data(), u.data(), v.data(), 0, 0);
            // Tested before the orientation step because a polygon that crosses itself has no
            // clear orientation. Code 1 is positive, so handOverFailure reports it as fatal.
            if (hasCoincidentPoints2D(n, u.data(), v.data()) != 0 ||
                mutPolygonSelfIntersects(n, ids.data(), u.data(), v.data()))
                throw 1;
            if (!mutIsPolygonCCW(n, u.data(), v.data()))
                mutOrientPolygonCCW(n, ids.data(), u.data(), v.data(), nullptr);

            // The starting value, which survives for inner loops under option 0. The outer loop
            // then gets 0 instead, and every other option replaces it by the bounded spacing.
            sizes.assign(static_cast<size_t>(n), s);
            if (option == 0 && i == 0) {
                std::fill(sizes.begin(), sizes.end(), 0.0);
                double zero = 0.0;
                generator->setElementShape(3, &zero);
            }
            if (option != 0) {
                spacing.assign(static_cast<size_t>(n), 0.0);
                mutPolylineNodeSpacing(n, 0.01 * s, u.data(), v.data(), spacing.data());
                for (size_t k = 0; k < static_cast<size_t>(n); ++k)
                    sizes[k] = std::max(spacing[k], 0.1 * s);
            }
            const int code = i == 0 ? generator->setOuterLoop(n, nullptr, u.data(), v.data(), sizes.data())
                                    : generator->addInnerLoop(n, nullptr, u.data(), v.data(), sizes.data());
            if (code != 0)
                throw code;
        }
    } catch (const std::bad_alloc& failure) {
        result = handOverFailure("qorSurfaceSampler::set2DMeshPointLoops", failure.what(), 28, appId);
    } catch (int code) {
        result = handOverFailure(nullptr, nullptr, code, appId);
    }
    return face->queryMeshState() == 1 ? 1 : result;
}

// Sets the size function and adds the sized interior points as loops of one node each: facet
// points first, then host points, then soft points. Relies on the number of inner loops announced
// by set2DMeshLoops. Returns 0 at once if the generator answers no node map.
int qorSurfaceSampler::set2DMeshConstraint(IMeshFace* face, I2DLinMeshGen* generator, void*)
{
    if (face == nullptr || generator == nullptr || generator->queryNodeMap() == nullptr)
        return 0;
    LoopTimer timer;
    const int appId = face->queryAppId();
    int result = 0;
    try {
        if (face->query2DMesherType() == 5)
            generator->setQualityMode(3);

        bool sizeMapFlag = false;
        // An int thrown while the size map is prepared is caught here, so the points below are
        // still handed over, with the size mode left at 0.
        try {
            int option = qorOptionCache::getSizeControlOption();
            if (hasSourceTargetDependency())
                option = 0;
            qorVolumeMesherOptions* volumeOptions = qorVolumeMesherOptions::getInstance();
            const bool forbidden = volumeOptions != nullptr && volumeOptions->isElementFaceSwitchOn();
            // Options above 2 use the size map in any case, options 1 and 2 only while smart
            // sizing has not been triggered on the face, and option 0 not at all. The element face
            // switch rules it out for all of them.
            if ((option > 2 || (option > 0 && !face->isSmartSizeTriggered())) && !forbidden) {
                SizeMap* sizeMap = face->getSizeMap();
                setCurrentSizeMap(sizeMap);
                generator->setSizeFunction(currentSizeMapGrading);
                // A face without a size map still gets the function registered, but the size mode
                // passed below is then 0.
                sizeMapFlag = sizeMap != nullptr;
            }
        } catch (int code) {
            if (code > 0)
                REPORT_FATAL_ERROR(kModule, code, appId, 1);
            result = code;
        }
        generator->setTriangleAllowedAndSizeMode(0, sizeMapFlag ? 1 : 0);

        // Sized facet points become single-node inner loops at their place
        // in the working plane.
        std::vector<int> ids;
        std::vector<double> points, sizes, secondSizes;
        // Coordinates come as three values for each point, which is why point k starts at 3 * k.
        const int numFacet = CUtilMeshFace::collectSizedHardPoints(face, ids, points, sizes, secondSizes);
        const int numHost = face->queryNumInteriorSizePoints();
        // The points are tested against the face's loops, which must know
        // their outer loop.
        if (numFacet > 0 || numHost > 0 || face->countSoftPointsOfKind(kSizedSoftPointKind) > 0)
            face->ensureOuterLoops();
        // Facet points need the space strategy for their place in the plane; without one they are
        // left out altogether.
        ISpaceStrategy* strategy = numFacet > 0 ? face->getSpaceStrategy() : nullptr;
        if (strategy != nullptr) {
            // The closest points on the triangle map replace the given ones only if the projection
            // answers 0; otherwise the original coordinates are used.
            if (ITriangleMap* map = face->getLoadedTriangleMap(); map != nullptr) {
                std::vector<double> projected(points.size(), 0.0);
                if (map->ProjectPointsClosest(numFacet, points.data(), projected.data(), nullptr, nullptr) == 0)
                    points.swap(projected);
            }
            for (int k = 0; k < numFacet; ++k) {
                const double* p = &points[3 * static_cast<size_t>(k)];
                double u = 0.0, v = 0.0;
                strategy->mapToPlane(p[0], p[1], p[2], &u, &v);
                const bool fIsPointInside = face->isPointInside2D(u, v, kInsideTolerance);
                if (!fIsPointInside) {
                    if (MACH__checking_level.value() != 0)
                        ERROR_assertion_failed("mesh3d/ind/qorSurfaceSampler", 1584, "fIsPointInside");
                    // The facet point is dropped without changing the result, unlike a host point
                    // outside the face.
                    continue;
                }
                IHardPoint* hardPoint = face->createHardPoint(ids[static_cast<size_t>(k)], p);
                INode* node = dynamic_cast<INode*>(hardPoint);
                if (node == nullptr)
                    continue;
                // The node must carry the same u and v that the generator gets, and its first size
                // likewise equals the size handed over.
                node->setParametricLocation(dynamic_cast<IMeshGeometry*>(face), u, v);
                node->setFirstSize(sizes[static_cast<size_t>(k)]);
                double size = sizes[static_cast<size_t>(k)];
                generator->addInnerLoop(1, &node, &u, &v, &size, ids[static_cast<size_t>(k)]);
            }
        }

        // The host's further interior points with sizes, likewise, as plain
        // nodes (they were counted with the loops).  One without finite
        // coordinates counts as outside; one without a positive size takes
        // the face's.
        if (numHost > 0) {
            std::vector<double> hostPoints(3 * static_cast<size_t>(numHost), 0.0);
            std::vector<double> hostSizes(static_cast<size_t>(numHost), 0.0);
            // The answer bounds the loops over arrays sized for numHost points, so it is held
            // between 0 and that number.
            const int got = std::clamp(face->getInteriorSizePoints(hostPoints.data(), hostSizes.data()), 0, numHost);
            std::vector<char> finite(static_cast<size_t>(numHost), 1);
            for (int k = 0; k < got; ++k) {
                double* p = &hostPoints[3 * static_cast<size_t>(k)];
                if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
                    // The coordinates are zeroed to keep the joint projection free of NaN and
                    // infinity. The flag is needed because the point looks like an ordinary one
                    // afterwards; it is what gets the point rejected below.
                    finite[static_cast<size_t>(k)] = 0;
                    p[0] = p[1] = p[2] = 0.0;
                }
            }
            ITriangleMap* map = face->getLoadedTriangleMap();
            if (map != nullptr && got > 0) {
                std::vector<double> projected(hostPoints.size(), 0.0);
                if (map->ProjectPointsClosest(got, hostPoints.data(), projected.data(), nullptr, nullptr) == 0)
                    hostPoints.swap(projected);
            }
            ISpaceStrategy* strategy = face->getSpaceStrategy();
            for (int k = 0; k < got; ++k) {
                const double* p = &hostPoints[3 * static_cast<size_t>(k)];
                // Without strategy and map, x and y themselves serve as plane coordinates. With a
                // map alone they are the starting values of its 2D projection.
                double u = p[0], v = p[1];
                if (strategy != nullptr)
                    strategy->mapToPlane(p[0], p[1], p[2], &u, &v);
                else if (map != nullptr) {
                    double uv[2] = {p[0], p[1]};
                    map->ProjectPointTo2D(p, uv, 0);
                    u = uv[0];
                    v = uv[1];
                }
                if (finite[static_cast<size_t>(k)] == 0 || !face->isPointInside2D(u, v, kInsideTolerance)) {
                    // Rejecting a point marks the face and sets the result to 8, replacing a code
                    // from the size-map step, but the remaining points are still handed over.
                    face->setMeshState(kHardPointTooClose);
                    result = kHardPointTooClose;
                    continue;
                }
                INode* node = face->createNodeAtPoint(p);
                if (node == nullptr)
                    continue;
                // The tag lets removeSampleNodes find these nodes again. Facet and soft point
                // nodes don't get it and so are not removed there.
                markSampleNode(node);
                const double given = hostSizes[static_cast<size_t>(k)];
                // A given size of 0, a negative one, NaN (which fails the comparison) and infinity
                // all fall back to the face's element size.
                double size = given > 0.0 && std::isfinite(given) ? given : faceElementSize(face);
                node->setParametricLocation(dynamic_cast<IMeshGeometry*>(face), u, v);
                node->setFirstSize(size);
                generator->addInnerLoop(1, &node, &u, &v, &size, 0);
            }
        }

        // Sized soft points inside the face, likewise.
        const int numSoft = face->countSoftPointsOfKind(kSizedSoftPointKind);
        if (numSoft > 0) {
            std::vector<ISoftPoint*> softPoints(static_cast<size_t>(numSoft), nullptr);
            softPoints.resize(static_cast<size_t>(
                std::max(0, face->getSoftPointsOfKind(kSizedSoftPointKind, softPoints.data()))));
            for (ISoftPoint* softPoint : softPoints) {
                INode* node = dynamic_cast<INode*>(softPoint);
                if (node == nullptr)
                    continue;
                double uv[2] = {0.0, 0.0};
                // Soft points already have a node with a location on the face, so nothing is
                // projected or created; a point outside is skipped without an error.
                node->queryParametricLocation(dynamic_cast<IMeshGeometry*>(face), uv);
                if (!face->isPointInside2D(uv[0], uv[1], kInsideTolerance))
                    continue;
                double size = node->queryFirstSize();
                generator->addInnerLoop(1, &node, &uv[0], &uv[1], &size, softPoint->queryId());
            }
        }

        // The face's size sources go to the run state for the generator's
        // size function.
        std::vector<TYX::CaeQor::qorBoundingVolumeData> sources;
        face->getBoundingVolumes(sources);
        std::vector<void*> list;
        list.reserve(sources.size());
        // Taken by reference, since the list must point at the elements of sources and not at loop
        // copies.
        for (TYX::CaeQor::qorBoundingVolumeData& source : sources)
            list.push_back(&source);
        // The sources die with this call: the run state must not keep
        // pointers to them past it.
        qorRunState::setFaceSizeSourceList(list);
        qorRunState::setFaceSizeSourceList(std::vector<void*>());
    } catch (const TYX::CaeQor::Error&) {
        // This error type goes on to the caller, and the timer still stops while the stack
        // unwinds. The handler has to stand before the general one, which would swallow it.
        throw;
    } catch (...) {
        // Failures outside the size-map step leave the hand-over as it is.
    }
    return result;
}

namespace {

// What a sample node's associated object points at.
const char g_cSampleNodeTag = 0;

}  // namespace

// The address of the tag is the mark; its value plays no part. The const_cast merely fits the
// parameter type, so nothing may write through the stored pointer.
void qorSurfaceSampler::markSampleNode(INode* node)
{
    node->setAssociatedObject(const_cast<char*>(&g_cSampleNodeTag));
}

// Removes the nodes that set2DMeshConstraint created for host points, recognised by the tag's
// address. Other nodes of the face are left untouched.
void qorSurfaceSampler::removeSampleNodes(IMeshFace* face)
{
    const int n = face->queryNumNodes();
    if (n <= 0)
        return;
    // Works on a copy of the node list, so deleting a node doesn't disturb the iteration.
    std::vector<INode*> nodes(static_cast<size_t>(n), nullptr);
    nodes.resize(static_cast<size_t>(std::clamp(face->getNodes(nodes.data()), 0, n)));
    // The order of the tests matters: release() is called on tagged nodes alone, and a node is
    // deleted only if it answers 0, so one that is still held elsewhere survives.
    for (INode* node : nodes)
        if (node != nullptr && node->queryAssociatedObject() == &g_cSampleNodeTag && node->release() == 0)
            delete node;
}
