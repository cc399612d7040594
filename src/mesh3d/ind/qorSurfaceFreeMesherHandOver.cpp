// Loop and constraint hand-over of the free surface mesher: a face's loops,
// hard and soft points, element shape, size and size map go to the planar
// generator in its working plane; the face's background map is given the
// loop spacings and the sizes of its bounding volumes and sized points.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "CUtilMeshFace.h"
#include "I2DLinMeshGen.h"
#include "IFace.h"
#include "IHardPoint.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshLoop.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "ISpaceStrategy.h"
#include "ITriangleMap.h"
#include "MeshFaceRecords.h"
#include "PointDistribution.h"
#include "SM_alloc.h"
#include "SizeMap.h"
#include "mutBoundingVolumes.h"
#include "mutPolygonOrientation.h"
#include "qorLoopTraversal.h"
#include "qorMeshToolFactory.h"
#include "qorNodeLocation.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorSurfaceFreeMesher.h"
#include "qorSurfaceFreeMesherFaceValues.h"
#include "qorSurfaceFreeMesherSupport.h"
#include "qorSurfaceFreeMesherWeldRows.h"
#include "qor_error.h"
#include "utlMatrix.h"

namespace {

// The failure constants double as exceptions: helpers throw them as plain ints, and the two
// hand-over methods catch them and give the number back as their result.
constexpr int kHandOverTimer = 16;
constexpr int kLoopFailure = 53;
constexpr int kHardPointTooClose = 8;
constexpr int kFailedToFlatten = 14;
constexpr double kGeometricZero = 1.1920928955078125e-7;
constexpr double kInsideTolerance = 2.220446049250313e-16;
// Serves two tests in writeGradedSizes: a graded size below it is not written, and an element size
// at or below it counts as not set.
constexpr double kShapeContact = 1e-10;

namespace values = qorFreeMesherFaceValues;

// Answers 0 when there is no tool factory. set2DMeshConstraint treats 0 as one of the modes that
// apply the bounding volume sizes.
int meshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getMeshingMode() : 0;
}

// The size stays 0.0 if the query writes nothing, which writeGradedSizes takes as a face without a
// size to compare with.
double elementSizeOf(IMeshFace* face)
{
    double size = 0.0;
    face->queryElementSize(&size);
    return size;
}

// One loop as the generator takes it, reused from loop to loop.
struct LoopBuffers {
    // The node array may be longer than the loop: it is sized by the unfiltered count, and the
    // entries past the filtered count stay null. Code that walks the loop must therefore use n,
    // not nodes.size().
    std::vector<INode*> nodes;
    std::vector<double> u, v, spacings;

    // Expects the first n nodes to be filled in. The coordinates follow the node order, so this
    // has to run again whenever the nodes are reordered.
    void readUV(IMeshFace* face, int n)
    {
        u.assign(static_cast<size_t>(n), 0.0);
        v.assign(static_cast<size_t>(n), 0.0);
        for (int i = 0; i < n; ++i)
            get2dLocationUV(nodes[static_cast<size_t>(i)], face, u[static_cast<size_t>(i)], v[static_cast<size_t>(i)]);
    }
};

// The outer loop of six nodes in final quad meshing is given one spacing,
// the side of an equilateral triangle of a third of its area, when its
// spacings are coarser than that and than the face's size.
void applySixNodeLoopSpacing(IMeshFace* face, int n, const double* u, const double* v, double* spacings, int task,
                             int mode, int loops)
{
    // Leaves the spacings alone unless the face is a real one with a single loop of exactly six
    // nodes, in task 6 and mode 3, and a maximum element size is set.
    if (n != 6 || face->isVirtual() || qorOptionCache::getMaxElementSize() < kGeometricZero || task != 6 ||
        mode != 3 || loops > 1)
        return;
    const double largest = *std::max_element(spacings, spacings + n);
    // Shoelace sum over the closed loop. It comes out positive for a counter-clockwise loop, which
    // set2DMeshLoops has ensured before the call.
    double area = 0.0;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        area += u[i] * v[j] - u[j] * v[i];
    }
    area *= 0.5;
    // An area of 12 gives a target of sqrt(12 / 3) = 2. With a largest spacing of 3 and an element
    // size of 2.5, all six spacings become 2; with an element size of 4 they stay as measured.
    const double target = area > 0.0 ? std::sqrt(area / 3.0) : 0.0;
    if (largest >= kGeometricZero && largest >= target && largest > elementSizeOf(face))
        std::fill(spacings, spacings + n, target);
}

// Writes each node's spacing (or, without size control, a size far above
// the loop) as the size of its point in the background map.
void writeBackgroundSizes(IMeshFace* face, ITriangleMap* background, const LoopBuffers& loop, int n, bool noSizeControl)
{
    double written = 0.0;
    if (noSizeControl) {
        double lo[2] = {FLT_MAX, FLT_MAX};
        double hi[2] = {-FLT_MAX, -FLT_MAX};
        for (int i = 0; i < n; ++i) {
            lo[0] = std::min(lo[0], loop.u[static_cast<size_t>(i)]);
            hi[0] = std::max(hi[0], loop.u[static_cast<size_t>(i)]);
            lo[1] = std::min(lo[1], loop.v[static_cast<size_t>(i)]);
            hi[1] = std::max(hi[1], loop.v[static_cast<size_t>(i)]);
        }
        // Ten times the diagonal of the loop's bounding box: a loop 3 wide and 4 high gives 50, so
        // the loop puts no practical limit on the size at its points.
        written = 10.0 * std::hypot(hi[0] - lo[0], hi[1] - lo[1]);
    }
    int matches[20];
    for (int i = 0; i < n; ++i) {
        INode* node = loop.nodes[static_cast<size_t>(i)];
        double p[3];
        node->queryCoordinates(p);
        // The background point is found by the node's 3-D position, not by an index. Two points
        // may share that position; a node with a master then takes the second match and a node
        // without one the first. No match, or more than two, throws 1, which set2DMeshLoops
        // returns.
        const int found = background->FindNodes3d(-1, p, matches);
        int point = 0;
        if (found == 1)
            point = matches[0];
        else if (found == 2)
            point = node->queryMasterNode() != nullptr ? matches[1] : matches[0];
        else
            throw 1;
        const double size = noSizeControl ? written : loop.spacings[static_cast<size_t>(i)];
        background->SetNodeValues(point, 2, &size);
    }
    (void)face;
}

// The generator's node map as two maps: node id -> 1 + first index, and
// first index (from 1) -> later index of a node held twice.
void buildIndexMaps(I2DLinMeshGen* generator, MeshFaceIndexMap& first, MeshFaceIndexMap& repeat)
{
    const GeneratorNodeMap* map = generator->queryNodeMap();
    if (map == nullptr)
        return;
    for (const auto& [index, node] : *map) {
        if (node == nullptr)
            continue;
        // emplace keeps the first entry for a node id. If a node with id 42 is met at index 0 and
        // again at index 7, first holds 42 -> 1 and repeat holds 1 -> 7: the first index is
        // counted from 1, the repeated one from 0.
        const auto [at, added] = first.emplace(node->queryId(), index + 1);
        if (!added)
            repeat.emplace(at->second, index);
    }
}

// Works through its exception, as the caller ignores the 0. A face that failed to flatten or
// cannot be meshed leaves the hand-over with its own mesh state as the code, before its points are
// tested against the loops.
int pointInsideCode(IMeshFace* face)
{
    const int status = face->queryMeshState();
    if (status == kFailedToFlatten || CUtilMeshFace::isUnmeshable(face))
        throw status;
    return 0;
}

// A 3-D point in the face's working plane: through the face's space
// strategy, or (before one is chosen) through the face's own map.
void toPlane(IMeshFace* face, ITriangleMap* map, const double* p, double& u, double& v)
{
    ISpaceStrategy* strategy = face->getSpaceStrategy();
    if (strategy != nullptr && strategy->mapToPlane(p[0], p[1], p[2], &u, &v) == 0)
        return;
    // The preset x and y are the answer when the strategy reports failure, or when there is
    // neither strategy nor map. The map is asked only if no strategy exists, so a failing strategy
    // does not fall back on it.
    double uv[2] = {p[0], p[1]};
    if (strategy == nullptr && map != nullptr)
        map->ProjectPointTo2D(p, uv, 0);
    u = uv[0];
    v = uv[1];
}

// Writes the graded size of every background point that a shape lowers.
template <class SizeAt>
void writeGradedSizes(ITriangleMap* map, double elementSize, SizeAt sizeAt)
{
    // Visits every point of the map and asks sizeAt for the size there and whether the point lies
    // inside a source. Points whose position cannot be read are left as they are.
    const int n = map->GetNumNodes();
    double p[3];
    for (int i = 0; i < n; ++i) {
        if (map->GetNodeValues(i, 1, p) < 0)
            continue;
        bool inside = false;
        const double size = sizeAt(p, &inside);
        // With an element size of 5, a graded size of 3 is written anywhere, but one of 8 only
        // inside a source, where the source's size wins even if it is coarser. Without an element
        // size, each graded size that is not practically zero is written.
        if (size >= kShapeContact && (inside || elementSize <= kShapeContact || size < elementSize))
            map->SetNodeValues(i, 2, &size);
    }
}

// The node-loop segments of the face's ridge-curve edges for one hand-over:
// each network of edges goes to the generator as one more inner loop, a
// slit whose two sides carry the edges' nodes.  Their node arrays are freed
// with the hand-over, also when it fails.
class RidgeCurveSegments {
public:
    RidgeCurveSegments() = default;
    // The destructor frees the node arrays, so a copy would free them a second time.
    RidgeCurveSegments(const RidgeCurveSegments&) = delete;
    RidgeCurveSegments& operator=(const RidgeCurveSegments&) = delete;
    ~RidgeCurveSegments()
    {
        for (CUtilMeshFace::RidgeNodeLoopSegment& segment : m_zSegments)
            SM_free(segment.nodes);
    }

    // A face with ridge-curve edges whose segments cannot be built fails
    // the hand-over: its edges' nodes would be left out of the mesh.
    void build(IMeshFace* face)
    {
        const int edges = face->queryNumRidgeCurves();
        if (edges <= 0)
            return;
        // One cleared entry per edge is the upper limit, since a network may join several edges.
        // The destructor walks all entries, not just the counted ones, so arrays from a build that
        // stopped halfway are freed as well.
        m_zSegments.assign(static_cast<size_t>(edges), CUtilMeshFace::RidgeNodeLoopSegment{});
        int count = 0;
        if (CUtilMeshFace::buildRidgeCurveNodeLoopSegments(face, &count, m_zSegments.data()) != 0)
            throw kLoopFailure;
        m_iCount = std::clamp(count, 0, edges);
    }

    int count() const { return m_iCount; }

    void handOver(IMeshFace* face, I2DLinMeshGen* generator) const
    {
        std::vector<INode*> nodes;
        std::vector<double> u, v, sizes;
        for (int i = 0; i < m_iCount; ++i) {
            const CUtilMeshFace::RidgeNodeLoopSegment& segment = m_zSegments[static_cast<size_t>(i)];
            if (segment.count < 1 || segment.nodes == nullptr)
                throw kLoopFailure;
            // Works on a copy of the segment's nodes, because the 2-D preparation gets the array
            // and its count as writable. The generator receives the count as it stands after that
            // call, and a count below 1 fails the hand-over.
            nodes.assign(segment.nodes, segment.nodes + segment.count);
            u.assign(nodes.size(), 0.0);
            v.assign(nodes.size(), 0.0);
            sizes.assign(nodes.size(), 0.0);
            int n = segment.count;
            if (CUtilMeshFace::prepareNodeLoop2D(face, &n, nodes.data(), u.data(), v.data(), sizes.data()) != 0 ||
                n < 1)
                throw kLoopFailure;
            if (generator->addInnerLoop(n, nodes.data(), u.data(), v.data(), sizes.data()) != 0)
                throw kLoopFailure;
        }
    }

private:
    std::vector<CUtilMeshFace::RidgeNodeLoopSegment> m_zSegments;
    int m_iCount = 0;
};

}  // namespace

// Builds the generator's boundary input in a fixed order: announce the loop count, hand over the
// outer loop, inner loops, ridge segments, weld rows and face lines, then process the records that
// refer to the generator's node indices. Returns 0 on success or when an argument is null,
// otherwise a failure code.
int qorSurfaceFreeMesher::set2DMeshLoops(IMeshFace* face, I2DLinMeshGen* generator, void* /*extra*/)
{
    if (face == nullptr || generator == nullptr)
        return 0;
    const qorProgressTimerScope timer(kHandOverTimer);
    int result = 0;
    try {
        qorProgressMonitor* monitor = qorProgressMonitor::getInstance();
        const int task = monitor != nullptr ? monitor->getCurrentTask() : 0;
        IFace* geometry = face->queryGeomFace();
        const bool seam = geometry != nullptr && geometry->hasRepeatedEdge();
        const int mode = meshingMode();
        const bool noSizeControl = qorOptionCache::getSizeControlOption() == -1;
        const unsigned char slaved = CUtilMeshFace::hasScarEdges(face) ? 1 : 0;
        const unsigned char outerFlag = static_cast<unsigned char>(values::queryOuterLoopFlag(face));
        const unsigned char isVirtual = face->isVirtual() ? 1 : 0;
        // Host hard points: the face's own (with ids) and the host's further
        // interior points with sizes.
        const int hardPoints =
            std::max(face->queryNumInteriorHardPoints(), 0) + std::max(face->queryNumInteriorSizePoints(), 0);
        const int softPoints = face->countSoftPointsOfKind(9);
        const int hardLines = face->queryNumFaceLines();
        const int loopCount = face->queryNumLoops();

        // Final quad meshing: switch A, or the weld rows as loops.
        const bool finalQuadMeshing = task == 6 && mode == 3;
        qorFreeMesherWeldRows weldRows;
        // Prepared here but handed over after the loops, because the number of rows is part of the
        // count announced below.
        if (finalQuadMeshing)
            weldRows = prepareWeldRowHandOver(face, generator);

        RidgeCurveSegments ridgeSegments;
        // Has to come before setNumInnerLoops, which needs the number of segments. A failure here
        // throws 53 before any loop has reached the generator.
        ridgeSegments.build(face);

        // Every hard and soft point goes in as a loop of one node.
        generator->setNumInnerLoops(loopCount + hardPoints + softPoints + hardLines + weldRows.count +
                                    ridgeSegments.count() - 1);
        // A face without loops leaves by the allocation-failure path and comes back as 28.
        if (loopCount <= 0)
            throw std::bad_alloc();
        std::vector<IMeshLoop*> loops(static_cast<size_t>(loopCount), nullptr);
        loops.resize(static_cast<size_t>(std::max(face->getLoops(loops.data()), 0)));
        if (face->hasWeldRows())
            generator->createWeldRowBands(face->queryNumEdges());
        if (values::isStripFace(face))
            generator->createWeldRowBands(face->queryNumEdges());
        const bool mappedHoles = face->hasMappedHoles();
        if (mappedHoles && (!seam || loops.size() > 1))
            generator->createHoleRowRecords(loopCount + hardPoints + softPoints + hardLines);

        const double size = elementSizeOf(face);
        ITriangleMap* background = face->getTriangleMap();
        // Loop spacings are not written into the loaded map itself, so a face whose working map is
        // the loaded one gets no background sizes here. Mode 10 skips them too.
        if (background == face->getLoadedTriangleMap() || mode == 10)
            background = nullptr;
        LoopBuffers loop;
        for (size_t index = 0; index < loops.size(); ++index) {
            IMeshLoop* meshLoop = loops[index];
            const int count = meshLoop != nullptr ? countLoopNodes(meshLoop, false) : 0;
            if (count <= 0)
                throw kLoopFailure;
            loop.nodes.assign(static_cast<size_t>(count), nullptr);
            const int n = getLoopNodesFiltered(meshLoop, loop.nodes.data());
            if (n < 1)
                throw kLoopFailure;
            loop.readUV(face, n);
            if (!mutIsPolygonCCW(n, loop.u.data(), loop.v.data())) {
                // Turns each clockwise loop, inner ones included, while its first node stays
                // first: A B C D becomes A D C B. The coordinates are then read again to match the
                // new order.
                std::reverse(loop.nodes.begin() + 1, loop.nodes.begin() + n);
                loop.readUV(face, n);
            }
            loop.spacings.assign(static_cast<size_t>(n), 0.0);
            mutPolylineNodeSpacing(n, 0.01 * size, loop.u.data(), loop.v.data(), loop.spacings.data());
            const int sizeCap = values::querySizeCapFlag(meshLoop);
            if (sizeCap != 0) {
                double mean = 0.0;
                for (int i = 0; i < n; ++i)
                    mean += loop.spacings[static_cast<size_t>(i)];
                if (mean / n > size)
                    std::fill(loop.spacings.begin(), loop.spacings.end(), size);
            }
            // Runs before the hole and six-node rules below, so the background map keeps the
            // spacings measured on the loop, while the generator may get the replaced ones.
            if (background != nullptr)
                writeBackgroundSizes(face, background, loop, n, noSizeControl);

            if (mappedHoles && meshLoop->hasEdgeWithHostIntervals()) {
                const int holeCount = meshLoop->queryHostIntervals();
                bool lengthFlag = false;
                const double value = meshLoop->queryLoopHostValue(&lengthFlag);
                const double length = meshLoop->queryLength();
                // Spreads the intervals evenly over the loop: a length of 12 with 8 intervals
                // gives each node a spacing of 1.5 in place of its measured one.
                if (holeCount > 0)
                    std::fill(loop.spacings.begin(), loop.spacings.end(), length / holeCount);
                generator->setHoleRowRecord(static_cast<int>(index), holeCount, value, length,
                                            static_cast<unsigned char>(sizeCap), lengthFlag ? 1 : 0);
            }

            // The first loop the face returns is taken as the outer one, so the order of getLoops
            // matters. Each later loop is handed over as an inner loop.
            if (index == 0) {
                applySixNodeLoopSpacing(face, n, loop.u.data(), loop.v.data(), loop.spacings.data(), task, mode,
                                        loopCount);
                generator->setOuterLoop(n, loop.nodes.data(), loop.u.data(), loop.v.data(), loop.spacings.data(),
                                        slaved, outerFlag, isVirtual);
            } else {
                generator->addInnerLoop(n, loop.nodes.data(), loop.u.data(), loop.v.data(), loop.spacings.data(),
                                        sizeCap, values::queryInnerFlag(meshLoop));
            }
        }

        ridgeSegments.handOver(face, generator);

        if (finalQuadMeshing)
            handOverWeldRows(face, generator, weldRows);

        if (hardLines > 0) {
            std::vector<int> ids;
            face->getFaceLineIds(ids);
            std::vector<INode*> nodes;
            std::vector<double> uv, u, v, spacings;
            for (int id : ids) {
                const CFacetLine* line = face->findFaceLine(id);
                if (line == nullptr)
                    continue;
                nodes.clear();
                face->lookupNodes(nodes, line->nodeIds);
                const int n = static_cast<int>(nodes.size());
                // The plane coordinates are kept twice: interleaved as u0 v0 u1 v1 for the
                // generator, and as separate arrays for the spacing routine.
                uv.assign(2 * nodes.size(), 0.0);
                u.assign(nodes.size(), 0.0);
                v.assign(nodes.size(), 0.0);
                for (int i = 0; i < n; ++i) {
                    get2dLocation(nodes[static_cast<size_t>(i)], face, &uv[2 * static_cast<size_t>(i)]);
                    u[static_cast<size_t>(i)] = uv[2 * static_cast<size_t>(i)];
                    v[static_cast<size_t>(i)] = uv[2 * static_cast<size_t>(i) + 1];
                }
                spacings.assign(nodes.size(), 0.0);
                // A line with a single node has no segment to measure and keeps a spacing of 0.
                if (n > 1)
                    mutPolylineNodeSpacing(n, 0.0, u.data(), v.data(), spacings.data());
                generator->addLoopWithNodeMap(n, nodes.data(), uv.data(), spacings.data(), size / 10.0);
            }
        }

        // Built after all the loops above, because the maps are read from the generator's own node
        // map and must cover the nodes those loops brought in. The weld rows and size lines below
        // find their nodes through them.
        MeshFaceIndexMap firstIndex;
        MeshFaceIndexMap repeatIndex;
        buildIndexMaps(generator, firstIndex, repeatIndex);
        if (face->hasWeldRows())
            face->processWeldRowDefinition(generator, firstIndex, repeatIndex);
        if (CUtilMeshFace::hasNodeSizeControl(face, nullptr, nullptr))
            result = face->processSizeLines(generator, firstIndex, repeatIndex);

        generator->traceStep("set2dMeshLoops");
        // A face already in mesh state 1 makes the hand-over fail with 1, whatever code the size
        // lines returned.
        if (face->queryMeshState() == 1)
            result = 1;
    } catch (const std::bad_alloc& error) {
        qorPrintAllocationFailure("qorSurfaceFreeMesher::set2DMeshLoops", error.what());
        return 28;
    } catch (int code) {
        // Passes on the codes thrown during the hand-over, such as 53 for a loop without nodes or
        // 1 for a loop node that has no clear match in the background map.
        return code;
    } catch (const TYX::CaeQor::Error&) {
        // Library errors go up to the caller unchanged; without this clause the catch-all below
        // would turn them into a plain 1.
        throw;
    } catch (...) {
        // An unexpected failure leaves the generator's input incomplete:
        // never report it as a hand-over that succeeded.
        return result != 0 ? result : 1;
    }
    return result;
}

// Adds the element shape and the interior points to the loops already handed over, then sets up
// sizes and element type. A failure among the points is kept in result rather than returned at
// once, so the size setup after the try block still runs.
int qorSurfaceFreeMesher::set2DMeshConstraint(IMeshFace* face, I2DLinMeshGen* generator, void* /*extra*/)
{
    if (face == nullptr || generator == nullptr)
        return 0;
    int result = 0;
    try {
        ITriangleMap* map = face->getLoadedTriangleMap();
        const int shape = face->queryElementType();
        // The target size: the face's element size, or the smaller size its
        // curvature asks for (not for the Cartesian generator).
        double size = elementSizeOf(face);
        if (face->query2DMesherType() != 4) {
            const double curvatureSize = CUtilMeshFace::computeCurvatureSize(face);
            if (curvatureSize > 0.0)
                size = curvatureSize;
        }
        generator->setElementShape(shape, &size);

        // The face's hard points (nodes with their ids), then the host's
        // further interior points with sizes (plain nodes), each where it
        // lies inside the face; a point of either group outside fails the
        // face with 8 once the rest of its group is handed over.
        IMeshGeometry* geometry = dynamic_cast<IMeshGeometry*>(face);
        const auto handOverPoints = [&](int n, const int* ids, std::vector<double>& points, const double* sizes) {
            // A point the host gives without finite coordinates lies nowhere
            // on the face: it counts as outside.
            std::vector<char> finite(static_cast<size_t>(std::max(n, 0)), 1);
            for (int i = 0; i < n; ++i) {
                double* p = &points[3 * static_cast<size_t>(i)];
                if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
                    finite[static_cast<size_t>(i)] = 0;
                    // The whole group is projected in one call, so bad coordinates are replaced by
                    // zeros first. The flag set above still makes the point count as outside.
                    p[0] = p[1] = p[2] = 0.0;
                }
            }
            // Starts as a copy, so without a loaded map the points are used exactly as given.
            std::vector<double> projected(points);
            if (map != nullptr && n > 0)
                map->ProjectPointsClosest(n, points.data(), projected.data(), nullptr, nullptr);
            pointInsideCode(face);
            bool outside = false;
            for (int i = 0; i < n; ++i) {
                const double* p = &projected[3 * static_cast<size_t>(i)];
                double u = 0.0, v = 0.0;
                toPlane(face, map, p, u, v);
                if (finite[static_cast<size_t>(i)] == 0 || !face->isPointInside2D(u, v, kInsideTolerance)) {
                    outside = true;
                    continue;
                }
                const int id = ids != nullptr ? ids[i] : 0;
                // A point with an id becomes a hard point of the face, one without an id a plain
                // node. If no node results, the point is left out and the face does not fail for
                // it.
                INode* node = ids != nullptr ? dynamic_cast<INode*>(face->createHardPoint(id, p))
                                             : face->createNodeAtPoint(p);
                if (node == nullptr)
                    continue;
                // A size that is not a positive number is the face's.
                double pointSize = sizes[i] > 0.0 && std::isfinite(sizes[i]) ? sizes[i] : elementSizeOf(face);
                if (geometry != nullptr)
                    node->setParametricLocation(geometry, u, v);
                node->setFirstSize(pointSize);
                generator->addInnerLoop(1, &node, &u, &v, &pointSize, id, 0);
            }
            if (outside) {
                face->setMeshState(kHardPointTooClose);
                // Ends the whole point hand-over, not just this group: if one of the face's own
                // hard points lies outside, the host's further points and the soft points are not
                // reached.
                throw kHardPointTooClose;
            }
        };
        const int hardPoints = face->queryNumInteriorHardPoints();
        const int hostPoints = face->queryNumInteriorSizePoints();
        // The points are tested against the face's loops, which must know
        // their outer loop.
        if (hardPoints > 0 || hostPoints > 0 || face->countSoftPointsOfKind(9) > 0)
            face->ensureOuterLoops();
        if (hardPoints > 0) {
            std::vector<int> ids(static_cast<size_t>(hardPoints), 0);
            std::vector<double> points(3 * static_cast<size_t>(hardPoints), 0.0);
            std::vector<double> sizes(static_cast<size_t>(hardPoints), 0.0);
            // The answer is capped at the array size. A negative answer needs no guard here, as
            // handOverPoints then has no points to walk.
            const int n = std::min(face->queryInteriorHardPoints(ids.data(), points.data(), sizes.data()), hardPoints);
            handOverPoints(n, ids.data(), points, sizes.data());
        }
        if (hostPoints > 0) {
            std::vector<double> points(3 * static_cast<size_t>(hostPoints), 0.0);
            std::vector<double> sizes(static_cast<size_t>(hostPoints), 0.0);
            const int n = std::clamp(face->getInteriorSizePoints(points.data(), sizes.data()), 0, hostPoints);
            handOverPoints(n, nullptr, points, sizes.data());
        }

        // Interior points with sizes of bounding volumes (soft points of kind 9).
        const int softPoints = face->countSoftPointsOfKind(9);
        if (softPoints > 0) {
            qorLogPrintf("\t ---> %d Soft Points qor_eSOFTPOINT_BV_FACE_INT_POINT_WITH_SIZE found; Face ID = %d \n",
                         softPoints, face->queryLabel());
            std::vector<ISoftPoint*> points(static_cast<size_t>(softPoints), nullptr);
            points.resize(static_cast<size_t>(std::max(face->getSoftPointsOfKind(9, points.data()), 0)));
            for (ISoftPoint* point : points) {
                INode* node = dynamic_cast<INode*>(point);
                if (node == nullptr)
                    continue;
                double uv[2] = {0.0, 0.0};
                get2dLocation(node, face, uv);
                double pointSize = point->querySize();
                // Unlike a hard point, a soft point outside the face is simply dropped and does
                // not change the face's state.
                if (!face->isPointInside2D(uv[0], uv[1], kInsideTolerance))
                    continue;
                // The soft point's id goes in the last argument with 0 before it; hard points use
                // these two places the other way round.
                generator->addInnerLoop(1, &node, &uv[0], &uv[1], &pointSize, 0, point->queryId());
            }
        }
    } catch (const std::bad_alloc& error) {
        qorPrintAllocationFailure("qorSurfaceFreeMesher::set2DMeshConstraint", error.what());
        result = 28;
    } catch (int code) {
        result = code;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        // As in set2DMeshLoops: an unexpected failure is no success.
        if (result == 0)
            result = 1;
    }

    const int mode = meshingMode();
    // Both size passes write to the background map, and each compares with the face's element
    // size, not with what the map already holds. The order therefore counts: where both write, the
    // facet point size replaces the bounding volume size.
    if (mode == 0 || mode == 4)
        applyBoundingVolumeSizes(face);
    applyFacetPointSizes(face);

    SizeMap* sizeMap = face->getSizeMap();
    // The grading function is handed over without a face or map, so the size map has to be made
    // current first. A null map is set as well, so that the previous face's map does not stay
    // current.
    setCurrentSizeMap(sizeMap);
    generator->setSizeFunction(currentSizeMapGrading);

    unsigned char quad = 0;
    // The first matching case decides. Mode 5 gives 1 even on a surface of class 4, which would
    // otherwise give 0. Other element types keep 0, and a type 4 face without geometry ends in the
    // last case with 1.
    if (face->queryElementType() == 4) {
        IFace* geometry = face->queryGeomFace();
        if (mode == 5)
            quad = 1;
        else if (qorRunState::isOrphanPatchRemeshing() && qorRunState::isHostPatchMode())
            quad = 1;
        else if (qorRunState::wasQuadOnlyDowngraded() == 1 && face->isVirtual())
            quad = 0;
        else if (geometry != nullptr && values::querySurfaceClass(geometry) == 4)
            quad = 0;
        else
            quad = 1;
    }
    generator->setTriangleAllowedAndSizeMode(quad, sizeMap != nullptr ? 1 : 0);
    return result;
}

int qorSurfaceFreeMesher::applyBoundingVolumeSizes(IMeshFace* face)
{
    if (face == nullptr)
        return 1;
    // A face with an override size keeps its background sizes, and this counts as success. A
    // missing background map returns 1, but set2DMeshConstraint does not look at the result.
    if (face->queryOverrideSize(nullptr))
        return 0;
    ITriangleMap* background = face->getTriangleMap();
    if (background == nullptr)
        return 1;
    std::vector<TYX::CaeQor::qorBoundingVolumeData> shapes;
    if (face->getBoundingVolumes(shapes) <= 0)
        return 0;
    // The list is current only while the sizes are written: the shapes are
    // released when this returns.
    std::vector<void*> sources;
    sources.reserve(shapes.size());
    // Stores pointers to the elements of shapes, so that vector must not grow or be reordered
    // until the list is cleared again.
    for (TYX::CaeQor::qorBoundingVolumeData& shape : shapes)
        sources.push_back(&shape);
    qorRunState::setFaceSizeSourceList(sources);
    // Despite its name, this option serves as the growth argument of the size grading, both here
    // and in applyFacetPointSizes.
    const double growth = qorOptionCache::getBetaShockCorrectionThreshold();
    writeGradedSizes(background, elementSizeOf(face), [&](const double* p, bool* inside) {
        return mutGradedSizeFromBoundingVolumes(shapes, p, growth, inside);
    });
    qorRunState::setFaceSizeSourceList({});
    return 0;
}

// The counterpart of applyBoundingVolumeSizes for points that carry a size. It does not test for
// an override size, and it returns 0 without touching the map when the face has no such points.
int qorSurfaceFreeMesher::applyFacetPointSizes(IMeshFace* face)
{
    if (face == nullptr)
        return 1;
    ITriangleMap* background = face->getTriangleMap();
    if (background == nullptr)
        return 1;
    std::vector<int> ids;
    std::vector<double> points, sizes, radii;
    if (CUtilMeshFace::collectSizedHardPoints(face, ids, points, sizes, radii) <= 0)
        return 0;
    std::vector<std::array<double, 3>> centres(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        centres[i] = {points[3 * i], points[3 * i + 1], points[3 * i + 2]};
    // Sizes and radii are read by the same index as the centres, so both are brought to the number
    // of ids; missing entries become 0.
    sizes.resize(ids.size(), 0.0);
    radii.resize(ids.size(), 0.0);
    const double growth = qorOptionCache::getBetaShockCorrectionThreshold();
    writeGradedSizes(background, elementSizeOf(face), [&](const double* p, bool* inside) {
        return mutGradedSizeFromPointSources(centres, sizes, radii, p, growth, inside);
    });
    return 0;
}
