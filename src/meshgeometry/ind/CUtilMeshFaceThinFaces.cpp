// Measures of long thin faces for the free-map face set-up: the longest
// loop, the smallest rectangle around the outer loop in the parameter plane
// and the half-width statistics along the medial axis.
#include <algorithm>
#include <new>
#include <vector>

#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMedialObject.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "mutBoxesAxes.h"
#include "mutPolygonOrientation.h"
#include "qor_error.h"
#include "qorCurvedFaceSize.h"
#include "qorFaceEntityLists.h"
#include "qorFaceLoopPointClusters.h"
#include "qorFaceSampleMesh.h"
#include "qorMedialWidths.h"
#include "qorMeshToolFactory.h"
#include "qorRunState.h"

namespace {

// Measures a face in three separate ways. The rectangle measure builds point clusters on the
// face's loops, reads back the outer loop's parameter points and fits a rectangle to their convex
// hull. The medial measure first rejects unsuitable faces, then lays a temporary sample mesh on
// the face and takes radii from a medial object attached to it. Both change the face while they
// work, so the order of set-up, reading and clean-up matters. A return of 1 means the measure does
// not apply; failures inside the medial measure leave as exceptions.
constexpr double kZero = 1.1920928955078125e-7;  // 2^-23
constexpr int kSamplerMesher = 4;

// Convex hull of the points and the smallest rectangle around it: 0, or 1
// when the hull has fewer than three corners.
int minAreaRectangleOfPoints(std::vector<double>& uv, double extents[4])
{
    const int n = static_cast<int>(uv.size() / 2);
    // A hull can use all n points plus the repeated first one, so four points need five pairs. The
    // floor of 2 keeps the buffer non-empty when there are no points.
    std::vector<double> hull(2 * static_cast<size_t>(std::max(n, 2) + 1), 0.0);
    const int closed = mutConvexHull2D(n, uv.data(), hull.data());
    // The hull repeats its first point at the end.
    const int corners = closed - 1;
    // A triangular hull comes back as 4 points and passes with 3 corners; a segment comes back as
    // 3 and stops here.
    if (corners < 3)
        return 1;
    std::vector<double> x(static_cast<size_t>(corners)), y(static_cast<size_t>(corners));
    for (int i = 0; i < corners; ++i) {
        x[static_cast<size_t>(i)] = hull[2 * static_cast<size_t>(i)];
        y[static_cast<size_t>(i)] = hull[2 * static_cast<size_t>(i) + 1];
    }
    double direction[2] = {0.0, 0.0};
    double angle = 0.0;
    // Direction and angle are outputs the routine asks for but nobody here needs; its status
    // becomes the result.
    return mutMinAreaRectangle2D(corners, std::move(x), std::move(y), extents, direction, &angle);
}

// The half-width statistics of the face's medial object, which the face
// owns from its creation on.
void measureMedialRadii(IMeshFace* face, double statistics[3])
{
    IMedialObject* medial = qorMedialWidths::attachNewMedialObject(face);
    try {
        medial->setPruned(false);
        // The throw stays inside this function's try block, so an empty or failed medial object is
        // detached before the error travels on.
        if (medial->compute2DMedialObject() != 0 || medial->queryNumMedialVertices() <= 0 ||
            medial->queryNumMedialEdges() <= 0)
            throw 1;
        MedialVertexList vertices;
        medial->getMedialVertices(vertices);
        MedialEdgeList edges;
        medial->getMedialEdges(edges);
        qorMedialWidths::computeRadiusStatistics(edges, vertices, statistics);
    } catch (...) {
        // A failed object does not stay with the face.
        face->setMedialObject(nullptr);
        throw;
    }
}

}  // namespace

IMeshLoop* CUtilMeshFace::findLoopWithLargestMeasure(IMeshFace* face)
{
    IMeshLoop* longest = nullptr;
    // Starting from 0 with a strict comparison means zero-length loops are never chosen, ties keep
    // the earlier loop, and a face without a positive length gives null.
    double best = 0.0;
    for (IMeshLoop* loop : qorFaceLists::loops(face)) {
        if (loop == nullptr)
            continue;
        const double length = loop->queryLength();
        if (length > best) {
            best = length;
            longest = loop;
        }
    }
    return longest;
}

int CUtilMeshFace::computeOuterLoopMinAreaRectangle2D(IMeshFace* face, double extents[4])
{
    const double tolerance = 3.0 * estimateCurvedFaceElementSize(face);
    clearFaceLoopPointClusters(face);
    try {
        const int built = buildFaceLoopPointClusters(face, tolerance);
        // Thrown rather than returned, so the status passes through the catch block, which clears
        // the partly built clusters.
        if (built != 0)
            throw built;
        // Must come before the search below, which relies on the loops' outer flags.
        face->ensureOuterLoops();

        IMeshLoop* outer = nullptr;
        for (IMeshLoop* loop : qorFaceLists::loops(face))
            if (loop != nullptr && loop->isOuterLoop()) {
                outer = loop;
                break;
            }
        if (outer == nullptr || outer->queryLength() <= kZero)
            return 1;
        const int n = outer->queryNumClusterPoints();
        if (n < 4)
            return 1;
        std::vector<double> uv(2 * static_cast<size_t>(n), 0.0);
        outer->getClusterPoints(nullptr, nullptr, nullptr, uv.data(), nullptr);
        // A local result keeps the caller's extents unchanged unless the whole measure succeeds.
        double rectangle[4] = {0.0, 0.0, 0.0, 0.0};
        if (minAreaRectangleOfPoints(uv, rectangle) != 0)
            return 1;
        std::copy(rectangle, rectangle + 4, extents);
        clearFaceLoopPointClusters(face);
        return 0;
    } catch (...) {
        const int code = qorCodeOfCurrentException();
        clearFaceLoopPointClusters(face);
        return code;
    }
}

int CUtilMeshFace::computeMedialThicknessStatistics(IMeshFace* face, double size, double statistics[3])
{
    if (!face->isFlange())
        return 1;
    IFace* geometry = face->queryGeomFace();
    if ((geometry != nullptr && geometry->isCylindrical() == 1) || hasScarEdges(face) || face->isCircular())
        return 1;

    // While the face is measured, edges keep their spacing setting when
    // they lose their last face use.
    qorRunState::setEdgeSpacingLock(true);
    // The destructor releases the lock on returns and throws alike. Being declared before the
    // sample mesh, it is destroyed after it, so the lock still holds during the sample's own
    // destruction.
    struct SwitchOff {
        ~SwitchOff() { qorRunState::setEdgeSpacingLock(false); }
    } switchOff;

    double e = 0.0;
    face->queryElementSize(&e);
    // The element size is a divisor further down, so a vanishing one ends the measure here.
    if (e < kZero)
        return 1;
    // Read before the sample is prepared, because each later exit hands this value to restore.
    const double keptFactor = face->querySizeScale();
    double perimeter = 0.0;
    for (IMeshLoop* loop : qorFaceLists::loops(face))
        if (loop != nullptr)
            perimeter += loop->queryLength();
    const double area = face->queryArea();
    // Perimeter squared over area does not depend on scale: a circle gives about 12.6 and is
    // rejected, a square gives 16 and a 2 by 1 rectangle 18, and both go on.
    if (area < kZero || perimeter < kZero || perimeter * perimeter / area < 14.0)
        return 1;

    qorFaceSampleMesh sample(face);
    try {
        sample.prepare(size / e, size);
        if (!sample.discretizeBoundary())
            throw 1;
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        IqorSurfaceMesher* sampler = tools != nullptr ? tools->getSurfaceMesher(kSamplerMesher) : nullptr;
        // The order of the tests counts: the triangle map is looked for only after the sampler has
        // meshed successfully.
        if (sampler == nullptr || sample.mesh(sampler) != 0 || face->getTriangleMap() == nullptr)
            throw 1;
        measureMedialRadii(face, statistics);
    } catch (const std::bad_alloc&) {
        // The face is restored before memory exhaustion is turned into the integer code 28.
        sample.restore(keptFactor);
        throw 28;
    } catch (...) {
        sample.restore(keptFactor);
        throw;
    }
    sample.restore(keptFactor);
    return 0;
}
