// Hard points of a four-sided face carried to its sides: each interior hard
// point is located in the face's (u, v) unit square by inverting the
// transfinite (Coons) map of its four sides in the parameter plane, and a
// soft point is put on each side at the matching fraction, so that the grid
// lines of a mapped mesh run through the hard point.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "IFace.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "ISuperMeshEdge.h"
#include "ITriangleMap.h"
#include "IVertex.h"
#include "qorBoundaryNodeAdjustments.h"
#include "qor_error.h"
#include "sizeGeometryRoutines.h"

namespace {

constexpr int kMaxUpdates = 50;
// Squared change of (u, v) below which the iteration has settled.
constexpr double kSettled = 5e-4;
// The soft-point kind the side nodes are made with, and the spacing that
// leaves the side its default fraction tolerance.
constexpr int kSideNodeKind = 1;
constexpr double kDefaultSpacing = 0.0;
// A new id from the mesh database.
constexpr int kNewNodeId = -1;

// The (u, v) image of the vertex's geometry point; 1 when the vertex has no
// geometry, else the map's answer.
int vertexImage(ITriangleMap* map, IMeshVertex* vertex, double* uv)
{
    IVertex* geometry = vertex != nullptr ? vertex->queryGeomVertex() : nullptr;
    if (geometry == nullptr)
        return 1;
    double xyz[3] = {0.0, 0.0, 0.0};
    geometry->queryCoordinates(xyz);
    return map->ProjectPointTo2D(xyz, uv, 0);
}

// The (u, v) image of the point at a fraction of the side's length.
int sideImage(ITriangleMap* map, ISuperMeshEdge* side, double fraction, double* uv)
{
    double xyz[3] = {0.0, 0.0, 0.0};
    if (side->evaluatePoint(fraction, xyz) != 0)
        return 1;
    return map->ProjectPointTo2D(xyz, uv, 0);
}

// The end of the side other than the vertex; null when the side does not
// end at the vertex.
IMeshVertex* otherEnd(ISuperMeshEdge* side, IMeshVertex* vertex)
{
    IMeshVertex* start = side->queryStartVertex();
    IMeshVertex* end = side->queryEndVertex();
    if (vertex == nullptr)
        return nullptr;
    if (start == vertex)
        return end;
    if (end == vertex)
        return start;
    return nullptr;
}

}  // namespace

int mapPointToFourSidedFace(IMeshFace* face, ISuperMeshEdge* const* sides, const double* point, double* u, double* v)
{
    if (face == nullptr || sides == nullptr || point == nullptr || u == nullptr || v == nullptr)
        return 1;
    for (int i = 0; i < 4; ++i)
        if (sides[i] == nullptr)
            return 1;
    if (!std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2]))
        return 1;
    ITriangleMap* map = face->getTriangleMap();
    if (map == nullptr)
        return 1;
    double target[2] = {0.0, 0.0};
    if (const int code = map->ProjectPointTo2D(point, target, 0); code != 0)
        return code;

    // Corners in loop order: C0, C1 the ends of side 0, C2 across side 1
    // from the corner it shares with side 0, C3 across side 2 from C2.
    IMeshVertex* corner[4] = {sides[0]->queryStartVertex(), sides[0]->queryEndVertex(), nullptr, nullptr};
    if (corner[0] == nullptr || corner[1] == nullptr)
        return 1;
    IMeshVertex* shared = nullptr;
    if (otherEnd(sides[1], corner[1]) != nullptr)
        shared = corner[1];
    else if (otherEnd(sides[1], corner[0]) != nullptr)
        shared = corner[0];
    corner[2] = otherEnd(sides[1], shared);
    corner[3] = otherEnd(sides[2], corner[2]);
    if (corner[2] == nullptr || corner[3] == nullptr)
        return 1;

    // The patch: corners C0..C3 then side points S0..S3, two doubles each.
    double patch[16] = {};
    for (int i = 0; i < 4; ++i)
        if (const int code = vertexImage(map, corner[i], patch + 2 * i); code != 0)
            return code;

    // The step tests its side vectors for being parallel against a fixed
    // determinant: the plane is taken relative to the corners' extent, so
    // that the test means the same on a face of any size.
    double low[2] = {patch[0], patch[1]}, high[2] = {patch[0], patch[1]};
    for (int i = 1; i < 4; ++i)
        for (int c = 0; c < 2; ++c) {
            low[c] = std::min(low[c], patch[2 * i + c]);
            high[c] = std::max(high[c], patch[2 * i + c]);
        }
    const double extent = std::max(high[0] - low[0], high[1] - low[1]);
    if (!std::isfinite(extent) || !(extent > 0.0))
        return 1;
    const auto relative = [&](double* uv) {
        uv[0] = (uv[0] - low[0]) / extent;
        uv[1] = (uv[1] - low[1]) / extent;
    };
    for (int i = 0; i < 4; ++i)
        relative(patch + 2 * i);
    relative(target);

    double s = 0.5, t = 0.5;
    for (int update = 0; update < kMaxUpdates; ++update) {
        const double fractions[4] = {s, t, 1.0 - s, 1.0 - t};
        for (int i = 0; i < 4; ++i) {
            if (const int code = sideImage(map, sides[i], fractions[i], patch + 8 + 2 * i); code != 0)
                return code;
            relative(patch + 8 + 2 * i);
        }
        double sn = s, tn = t;
        // A failed step leaves (0, 0), which ends the search below.
        coonsPatchInverseStep(patch, target, &sn, &tn);
        if ((sn == 0.0 && tn == 0.0) || (sn == 1.0 && tn == 1.0))
            return 1;
        const double ds = sn - s, dt = tn - t;
        if (ds * ds + dt * dt < kSettled) {
            *u = sn;
            *v = tn;
            return 0;
        }
        s = sn;
        t = tn;
    }
    return 1;
}

int placeHardPointsOnFaceSides(IMeshFace* face)
{
    try {
        if (face == nullptr)
            return 0;
        double size = 0.0;
        face->queryElementSize(&size);
        // A face with a seam edge gets its four sides another way.
        IFace* geometry = face->queryGeomFace();
        if (geometry != nullptr && geometry->hasRepeatedEdge())
            return 0;
        const int count = face->queryNumInteriorHardPoints();
        if (count <= 0)
            return 0;

        ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
        if (face->getMapSides(sides) < 4)
            return 0;
        for (ISuperMeshEdge* side : sides)
            if (side == nullptr)
                return 0;

        std::vector<int> ids(static_cast<size_t>(count), 0);
        std::vector<double> xyz(3 * static_cast<size_t>(count), 0.0);
        std::vector<double> sizes(static_cast<size_t>(count), 0.0);
        const int got = face->queryInteriorHardPoints(ids.data(), xyz.data(), sizes.data());
        const size_t n = static_cast<size_t>(got < 0 ? 0 : (got < count ? got : count));

        // Fractions of the points; -1 for a point that cannot be located.
        std::vector<std::array<double, 2>> place(n, {-1.0, -1.0});
        for (size_t i = 0; i < n; ++i) {
            double u = 0.0, w = 0.0;
            if (mapPointToFourSidedFace(face, sides, &xyz[3 * i], &u, &w) == 0)
                place[i] = {u, w};
        }
        // The side refuses places too near its ends and existing nodes.
        for (size_t i = 0; i < n; ++i) {
            const double u = place[i][0];
            if (u < 0.0)
                continue;
            sides[0]->createSoftPoint(kNewNodeId, kSideNodeKind, u, kDefaultSpacing, size);
            sides[2]->createSoftPoint(kNewNodeId, kSideNodeKind, 1.0 - u, kDefaultSpacing, size);
        }
        for (size_t i = 0; i < n; ++i) {
            const double w = place[i][1];
            if (w < 0.0)
                continue;
            sides[1]->createSoftPoint(kNewNodeId, kSideNodeKind, w, kDefaultSpacing, size);
            sides[3]->createSoftPoint(kNewNodeId, kSideNodeKind, 1.0 - w, kDefaultSpacing, size);
        }
        return 0;
    } catch (int code) {
        return code;
    } catch (const TYX::CaeQor::Error& error) {
        // A call into a part not built, or an abort, is no failure to hide.
        if (error.queryCode() == QOR_GENERAL_NOT_IMPLEMENTED || error.queryCode() == 27)
            throw;
        return 1;
    } catch (...) {
        return 1;
    }
}
