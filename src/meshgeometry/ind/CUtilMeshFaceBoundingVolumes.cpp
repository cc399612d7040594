// Soft points where the bounding-volume size controls of a face meet its
// facets: candidates from boxes, cylinders and spheres, merged within a
// tolerance and placed no closer than half the local size in (u, v).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

#include "CUtilMeshFace.h"
#include "CaeUtils_FacetRayCast.h"
#include "CaeUtils_Segment.h"
#include "ERROR_assertion.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "ISpaceStrategy.h"
#include "ITriangleMap.h"
#include "mutCountDistribution.h"
#include "qorRunState.h"
#include "qor/qor_values.h"

namespace {

using TYX::CaeQor::qorBoundingVolumeData;
using TYX::CaeQor::qorBvBox;
using TYX::CaeQor::qorBvCylinder;
using TYX::CaeQor::qorBvSphere;

constexpr double kSameValue = 1e-10;
constexpr double kMinElementSize = 1e-10;
// Keeps the spacing radius above zero, and with it the cell size that AcceptedPoints divides by.
constexpr double kMinSpacingRadius = 1e-4;
constexpr double kEpsilon = 2.220446049250313e-16;
constexpr int kBoundingVolumeKind = 9;

// A possible soft point with the values that rank it. For cylinders and spheres nodeSize equals
// volumeSize; box candidates carry the face's element size as nodeSize and an extent of 0.
struct Candidate {
    double point[3];
    double nodeSize;
    double extent;
    double volumeSize;
};

// Finest volume first, then finer node size, larger extent, and position;
// values within kSameValue count as equal.
struct CandidateLess {
    // The order decides who wins when candidates lie close together, because
    // createBoundingVolumeSoftPoints takes them from the front. With volume sizes 0.5 and 2, every
    // candidate of the 0.5 volume is tried first.
    bool operator()(const Candidate& a, const Candidate& b) const
    {
        if (std::fabs(a.volumeSize - b.volumeSize) > kSameValue)
            return a.volumeSize < b.volumeSize;
        if (std::fabs(a.nodeSize - b.nodeSize) > kSameValue)
            return a.nodeSize < b.nodeSize;
        // The comparison is reversed here, so the larger extent comes first.
        if (std::fabs(a.extent - b.extent) > kSameValue)
            return a.extent > b.extent;
        for (int k = 0; k < 3; ++k)
            if (std::fabs(a.point[k] - b.point[k]) > kSameValue)
                return a.point[k] < b.point[k];
        return a.nodeSize < b.nodeSize;
    }
};

using CandidateSet = std::set<Candidate, CandidateLess>;

// The set drops a candidate equal to one it holds. A facet point on a box edge shared by two
// sides, for example, is found from both but kept once.
void offer(CandidateSet& set, const double* point, double nodeSize, double extent, double volumeSize)
{
    set.insert(Candidate{{point[0], point[1], point[2]}, nodeSize, extent, volumeSize});
}

double distance(const double* a, const double* b)
{
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// Only the cylinder's axis is intersected with the facets, not its lateral surface. The ray
// direction is the whole axis, so the range 0 to 1 covers exactly the stretch from start to end.
void addCylinder(const qorBvCylinder& cylinder, double volumeSize, const TYX::CaeUtils::FacetRayCast& caster,
                 std::vector<double>& params, CandidateSet& set)
{
    const double* a = cylinder.m_adStart;
    const double* b = cylinder.m_adEnd;
    const double axis[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double range[2] = {0.0, 1.0};
    params.clear();
    caster.AllIntxPar(a, axis, range, 0.0, params);
    // The larger of axis length and radius: length 3 with radius 5 gives 5.
    const double extent = std::max(distance(a, b), cylinder.m_dRadius);
    for (double t : params) {
        double p[3];
        TYX::CaeUtils::ElemMath::Segment::EvaluatePosition(a, b, t, p);
        offer(set, p, volumeSize, extent, volumeSize);
    }
}

// Gives at most one candidate, the facet point closest to the centre, and none if the projection
// fails.
void addSphere(const qorBvSphere& sphere, double volumeSize, ITriangleMap* map, CandidateSet& set)
{
    double projected[3] = {0.0, 0.0, 0.0};
    if (map->ProjectPointsClosest(1, sphere.m_adCentre, projected, nullptr, nullptr) != 0)
        return;
    const double d = distance(sphere.m_adCentre, projected);
    // The point must lie strictly inside the sphere. Distance 3 with radius 5 passes as 9 < 25,
    // while a sphere that just touches, distance 2 with radius 2, gives nothing.
    if (d * d < sphere.m_dRadius * sphere.m_dRadius)
        offer(set, projected, volumeSize, sphere.m_dRadius, volumeSize);
}

// Sweeps the four sides of the box parallel to each edge direction with rays
// across the side, spaced at most `spacing` along the edge.  A box or a
// spacing that is not a number, or one that asks more rays along a box edge
// than any edge is given nodes (a box or size no model has), gives nothing.
void addBox(const qorBvBox& box, double volumeSize, double faceSize, double spacing,
            const TYX::CaeUtils::FacetRayCast& caster, std::vector<double>& params, CandidateSet& set)
{
    const double* o = box.m_adCorner;
    const double* p[3] = {box.m_adEdgeEnds[0], box.m_adEdgeEnds[1], box.m_adEdgeEnds[2]};
    // q[i][j] = Pi + Pj - O.
    double q[3][3][3];
    // For two different edges, q[i][j] is the corner opposite O on the box face they span.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                q[i][j][k] = p[i][k] + p[j][k] - o[k];
    // Corners around the sides parallel to each direction.
    const double* sides[3][4] = {{o, p[2], q[1][2], p[1]}, {o, p[0], q[0][2], p[2]}, {o, p[0], q[0][1], p[1]}};
    const double range[2] = {0.0, 1.0};
    double lengths[3] = {0.0, 0.0, 0.0};
    int counts[3] = {0, 0, 0};
    // All three directions are checked before the first ray is cast, so a refused box leaves no
    // partial set of candidates.
    for (int dir = 0; dir < 3; ++dir) {
        const double d[3] = {p[dir][0] - o[0], p[dir][1] - o[1], p[dir][2] - o[2]};
        lengths[dir] = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // Rounding up keeps the step at or below the spacing: length 10 with spacing 3 gives 4
        // intervals of 2.5, hence 5 rays per side.
        const double wanted = std::ceil(lengths[dir] / spacing);
        if (!std::isfinite(wanted))
            return;
        counts[dir] = truncatedCount(wanted);
        if (counts[dir] > kMaxEdgeNodeCount)
            return;
    }
    for (int dir = 0; dir < 3; ++dir) {
        double unit[3] = {p[dir][0] - o[0], p[dir][1] - o[1], p[dir][2] - o[2]};
        const double squared = unit[0] * unit[0] + unit[1] * unit[1] + unit[2] * unit[2];
        const double length = lengths[dir];
        const bool isUnit = squared > 0.9999999999999998 && squared < 1.0000000000000002;
        // A vector already of unit length is left alone, and so is one whose squared length is
        // below kEpsilon, which avoids dividing by a length near zero.
        if (!isUnit && squared >= kEpsilon)
            for (double& c : unit)
                c /= length;
        const int intervals = counts[dir];
        // A degenerate edge gives one row of rays at its corner.
        const double step = intervals > 0 ? length / intervals : 0.0;
        for (int side = 0; side < 4; ++side) {
            const double* corner = sides[dir][side];
            // The modulo closes the ring: the fourth side runs from the last corner back to the
            // first.
            const double* next = sides[dir][(side + 1) % 4];
            const double ray[3] = {next[0] - corner[0], next[1] - corner[1], next[2] - corner[2]};
            // The bound is inclusive, so rays run along both ends of the side as well as between
            // them.
            for (int j = 0; j <= intervals; ++j) {
                const double origin[3] = {corner[0] + j * step * unit[0], corner[1] + j * step * unit[1],
                                          corner[2] + j * step * unit[2]};
                params.clear();
                caster.AllIntxPar(origin, ray, range, 0.0, params);
                bool taken = false;
                double previous = 0.0;
                for (double t : params) {
                    // Skips a parameter that repeats the last one taken, as when a ray meets an
                    // edge shared by two facets. Parameters 0.5, 0.5, 0.8 give two points.
                    if (taken && std::fabs(t - previous) <= kEpsilon)
                        continue;
                    // EvaluatePosition takes two end points, so the ray direction is turned into
                    // an end point first.
                    double end[3] = {origin[0] + ray[0], origin[1] + ray[1], origin[2] + ray[2]};
                    double point[3];
                    TYX::CaeUtils::ElemMath::Segment::EvaluatePosition(origin, end, t, point);
                    offer(set, point, faceSize, 0.0, volumeSize);
                    taken = true;
                    previous = t;
                }
            }
        }
    }
}

// Accepted (u, v) positions in a grid of square cells no smaller than the
// spacing radius asked for, so a query looks at the 3 x 3 cells around it.
class AcceptedPoints {
public:
    // A distance equal to the radius counts as too close. The cell is never smaller than the
    // radius, so nothing in reach lies more than one cell away: with cell 0.5 and radius 0.4, u =
    // 1.2 is in cell 2 and its reach, 0.8 to 1.6, covers cells 1 to 3.
    bool hasWithin(const double* uv, double radius)
    {
        if (radius > m_dCell)
            rebuild(radius);
        const long long cu = cellOf(uv[0]);
        const long long cv = cellOf(uv[1]);
        for (long long i = cu - 1; i <= cu + 1; ++i)
            for (long long j = cv - 1; j <= cv + 1; ++j) {
                auto it = m_zCells.find(key(i, j));
                if (it == m_zCells.end())
                    continue;
                for (int index : it->second) {
                    const double du = m_adUv[2 * index] - uv[0];
                    const double dv = m_adUv[2 * index + 1] - uv[1];
                    if (du * du + dv * dv <= radius * radius)
                        return true;
                }
            }
        return false;
    }

    // Call hasWithin with a positive radius first; until then the cell size is zero and cellOf
    // would divide by it.
    void add(const double* uv)
    {
        const int index = static_cast<int>(m_adUv.size() / 2);
        m_adUv.push_back(uv[0]);
        m_adUv.push_back(uv[1]);
        m_zCells[key(cellOf(uv[0]), cellOf(uv[1]))].push_back(index);
    }

private:
    // Floor, not truncation, keeps the cells on both sides of zero apart: -0.3 with cell 0.5 falls
    // in cell -1, where truncation would give 0.
    long long cellOf(double x) const { return static_cast<long long>(std::floor(x / m_dCell)); }
    static std::uint64_t key(long long i, long long j)
    {
        // Each index keeps its low 32 bits. The mask stops a negative j from flipping the half
        // that holds i. Cells that share a key only cost extra distance tests, since hasWithin
        // compares real positions.
        return (static_cast<std::uint64_t>(i) << 32) ^ (static_cast<std::uint64_t>(j) & 0xffffffffULL);
    }
    void rebuild(double cell)
    {
        // The new size must be set before refiling, because cellOf reads it. Every stored position
        // is filed again, as its cell index depends on the size.
        m_dCell = cell;
        m_zCells.clear();
        for (int index = 0, n = static_cast<int>(m_adUv.size() / 2); index < n; ++index)
            m_zCells[key(cellOf(m_adUv[2 * index]), cellOf(m_adUv[2 * index + 1]))].push_back(index);
    }

    double m_dCell = 0.0;
    std::vector<double> m_adUv;
    std::unordered_map<std::uint64_t, std::vector<int>> m_zCells;
};

}  // namespace

// Gathers candidates from all volumes first and only then places them, so that the ranking works
// across volumes and not just within one.
int CUtilMeshFace::createBoundingVolumeSoftPoints(IMeshFace* face)
{
    if (!face || !qorRunState::isMeshingModeZeroOrTet() || !face->hasBoundingVolumes())
        return 0;
    if (face->hasHostPairing(nullptr))
        return 0;
    ITriangleMap* map = face->getLoadedTriangleMap();
    if (!map)
        return 0;
    TYX::CaeUtils::FacetRayCast* caster = map->GetRayCaster();
    if (!caster)
        return 0;

    double size = 1.0;
    face->queryElementSize(&size);
    // Refuses a vanishing size before a fifth of it serves as the lower limit for the ray spacing,
    // which addBox divides by.
    if (size < kMinElementSize)
        return 1;

    std::vector<qorBoundingVolumeData> volumes;
    face->getBoundingVolumes(volumes);
    CandidateSet candidates;
    std::vector<double> params;
    for (const qorBoundingVolumeData& volume : volumes) {
        if (!volume.m_pzShape)
            continue;
        const double v = volume.m_dSize;
        switch (volume.m_pzShape->GetType()) {
        case TYX::CaeQor::qorBvShapeCylinder:
            addCylinder(*static_cast<const qorBvCylinder*>(volume.m_pzShape), v, *caster, params, candidates);
            break;
        case TYX::CaeQor::qorBvShapeSphere:
            addSphere(*static_cast<const qorBvSphere*>(volume.m_pzShape), v, map, candidates);
            break;
        case TYX::CaeQor::qorBvShapeBox:
            // Spacing follows the volume size but not below a fifth of the face size, which limits
            // the rays for very fine volumes. With face size 10, volume size 0.5 gives 2 and
            // volume size 4 gives 4.
            addBox(*static_cast<const qorBvBox*>(volume.m_pzShape), v, size, std::max(v, 0.2 * size), *caster,
                   params, candidates);
            break;
        default: break;
        }
    }

    ISpaceStrategy* strategy = face->getSpaceStrategy();
    AcceptedPoints accepted;
    int created = 0;
    for (const Candidate& c : candidates) {
        double projected[3] = {0.0, 0.0, 0.0};
        if (map->ProjectPointsClosest(1, c.point, projected, nullptr, nullptr) != 0)
            continue;
        double uv[2] = {0.0, 0.0};
        // The choice between strategy and triangle map is the same for the whole run, so all
        // accepted (u, v) positions can be compared with each other.
        if (strategy) {
            if (strategy->mapToPlane(projected[0], projected[1], projected[2], &uv[0], &uv[1]) != 0)
                continue;
        } else {
            const int ret = map->ProjectPointTo2D(projected, uv, 0);
            ERROR_ASSERT(0 == ret);
        }
        // Half the finer of the two sizes, with a floor: volume size 3 and face size 2 give 1.0,
        // while volume size 0.0001 is raised to 1e-4.
        const double radius = std::max(0.5 * std::min(c.volumeSize, size), kMinSpacingRadius);
        if (accepted.hasWithin(uv, radius))
            continue;
        if (!face->isPointInside2D(uv[0], uv[1], radius))
            continue;
        ISoftPoint* soft = face->createSoftPoint(-1, projected);
        if (!soft)
            continue;
        // Counts only soft points the face really made; skipped candidates do not show in the
        // result.
        ++created;
        soft->setKind(kBoundingVolumeKind);
        if (auto* node = dynamic_cast<INode*>(soft)) {
            node->setFirstSize(c.nodeSize);
            if (auto* geometry = dynamic_cast<IMeshGeometry*>(face))
                node->setParametricLocation(geometry, uv);
        }
        soft->setExtent(c.extent);
        // Recorded only after the soft point exists, so a candidate that failed the inside test or
        // the creation does not block a later one near it.
        accepted.add(uv);
    }
    return created;
}
