// Hard points of the tetrahedral mesher: the volume's own points, points
// seeded inside bounding-volume controls (in layers under the skin and on a
// grid), and the removal of those no element uses after meshing.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <set>
#include <unordered_set>
#include <vector>

#include "CaeUtils_SpatialHash.h"
#include "CaeUtils_Tesselation.h"
#include "CaeUtils_Timer.h"
#include "IElement.h"
#include "IHardPoint.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "qor/qor_values.h"
#include "qorDebugWrappers.h"
#include "qorINRIATetMesher.h"
#include "qorReportChannels.h"

using TYX::CaeQor::qorBoundingVolumeData;
using TYX::CaeQor::qorBvBox;
using TYX::CaeQor::qorBvCylinder;
using TYX::CaeQor::qorBvSphere;
using TYX::CaeUtils::FemutSpatialHashTable;
using TYX::CaeUtils::Tesselation;

namespace {

// Gathers points for a volume, turns them into nodes and later detaches the ones that stayed
// unused. User points are read, filtered against the outward-facing skin and packed to the front
// of a flat coordinate list. The controls then append candidates to that list, each checked for
// shape, skin distance and spacing from the points in a spatial hash. Positions in the coordinate
// and size lists must stay in step, because the hash stores only indices into them. Nodes made
// here are remembered in m_zHardPoints, which the removal step reads after meshing and then
// empties.
const char* const kDashes48 = "------------------------------------------------\n";
const char* const kDashes53 = "-----------------------------------------------------\n";

// Tolerance of the shape test of a seeded point.
constexpr double kShapeTolerance = 1e-10;
// Grid positions of one control beyond which it is not seeded: such a
// control asks for more points than any run could take.
constexpr double kMaxGridPositions = 1e9;

bool finitePoint(const double* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Box grown point by point. The corners mean nothing until valid is set, and neither pad nor
// overlaps looks at that flag, so callers test it themselves.
struct AxisBox {
    double lo[3] = {0.0, 0.0, 0.0};
    double hi[3] = {0.0, 0.0, 0.0};
    bool valid = false;

    // The first point sets both corners, so the zeros they start with never enter the box. A first
    // point (5,5,5) gives lo = hi = (5,5,5), not a box reaching back to the origin.
    void add(const double* p)
    {
        for (int a = 0; a < 3; ++a) {
            lo[a] = valid ? std::min(lo[a], p[a]) : p[a];
            hi[a] = valid ? std::max(hi[a], p[a]) : p[a];
        }
        valid = true;
    }
    void pad(double margin)
    {
        for (int a = 0; a < 3; ++a) {
            lo[a] -= margin;
            hi[a] += margin;
        }
    }
    // A gap of up to margin on an axis still counts as overlap. On one axis, [0,1] and [1.5,2]
    // with margin 0.8 overlap because 1.5 is not above 1.8; with margin 0.4 they do not.
    bool overlaps(const AxisBox& other, double margin) const
    {
        for (int a = 0; a < 3; ++a)
            if (lo[a] - margin > other.hi[a] || other.lo[a] > hi[a] + margin)
                return false;
        return true;
    }
    bool holds(const double* p) const
    {
        for (int a = 0; a < 3; ++a)
            if (!(p[a] >= lo[a] && p[a] <= hi[a]))
                return false;
        return true;
    }
};

// The axis-aligned box of a control's shape.  A box shape counts all eight
// of its corners, so that a box not aligned with the axes is covered whole.
AxisBox controlBox(const qorBoundingVolumeData& control)
{
    AxisBox box;
    if (const auto* pzBox = dynamic_cast<const qorBvBox*>(control.m_pzShape)) {
        // Each bit of mask switches one edge on, so the eight values reach the eight corners: mask
        // 5 is the corner plus edges 0 and 2. The stored edge ends are positions, hence the
        // subtraction of the corner.
        for (int mask = 0; mask < 8; ++mask) {
            double p[3];
            for (int a = 0; a < 3; ++a) {
                p[a] = pzBox->m_adCorner[a];
                for (int e = 0; e < 3; ++e)
                    if (mask & (1 << e))
                        p[a] += pzBox->m_adEdgeEnds[e][a] - pzBox->m_adCorner[a];
            }
            box.add(p);
        }
    } else if (const auto* pzCylinder = dynamic_cast<const qorBvCylinder*>(control.m_pzShape)) {
        // Padding both end points by the full radius on every axis gives a box larger than the
        // cylinder. That is harmless for seeding, since insideShape rejects the candidates in the
        // excess.
        box.add(pzCylinder->m_adStart);
        box.add(pzCylinder->m_adEnd);
        box.pad(pzCylinder->m_dRadius);
    } else if (const auto* pzSphere = dynamic_cast<const qorBvSphere*>(control.m_pzShape)) {
        box.add(pzSphere->m_adCentre);
        box.pad(pzSphere->m_dRadius);
    }
    // A negative radius turns the box inside out: centre 0 with radius -1 gives lo = 1 and hi =
    // -1. Such a box, or one with a corner that is not finite, becomes invalid. A shape of no
    // known kind never became valid at all.
    if (box.valid)
        for (int a = 0; a < 3; ++a)
            if (!std::isfinite(box.lo[a]) || !std::isfinite(box.hi[a]) || box.lo[a] > box.hi[a])
                box.valid = false;
    return box;
}

// Whether p lies in the control's shape, each bound widened by tolerance.
bool insideShape(const qorBoundingVolumeData& control, const double* p, double tolerance)
{
    if (const auto* pzBox = dynamic_cast<const qorBvBox*>(control.m_pzShape)) {
        const double* o = pzBox->m_adCorner;
        const double d[3] = {p[0] - o[0], p[1] - o[1], p[2] - o[2]};
        // The offset from the corner is projected on each edge and must fall between 0 and the
        // edge's length. With an edge from 0 to 2 on x, a point at x = 3 has along = 3 and is
        // outside.
        for (const auto& end : pzBox->m_adEdgeEnds) {
            const double e[3] = {end[0] - o[0], end[1] - o[1], end[2] - o[2]};
            const double length = std::sqrt(dot3(e, e));
            const double along = length > 0.0 ? dot3(d, e) / length : 0.0;
            // The condition is written as a negation so that a NaN, which fails every comparison,
            // is rejected rather than let through.
            if (!(along >= -tolerance && along <= length + tolerance))
                return false;
        }
        return true;
    }
    if (const auto* pzCylinder = dynamic_cast<const qorBvCylinder*>(control.m_pzShape)) {
        const double* a = pzCylinder->m_adStart;
        const double* b = pzCylinder->m_adEnd;
        const double axis[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double d[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
        const double axisLength2 = dot3(axis, axis);
        // t is a fraction of the axis, not a length, so the tolerance on it scales with the
        // cylinder's length. An axis of zero length gives t = 0 and avoids the division.
        const double t = axisLength2 > 0.0 ? dot3(d, axis) / axisLength2 : 0.0;
        if (!(t >= -tolerance && t <= 1.0 + tolerance))
            return false;
        // What remains after removing the part along the axis is the radial offset. For an axis
        // from the origin to (0,0,10) and p = (3,4,5), t is 0.5 and off is (3,4,0), whose square
        // 25 just fits radius 5.
        const double off[3] = {d[0] - t * axis[0], d[1] - t * axis[1], d[2] - t * axis[2]};
        const double r = pzCylinder->m_dRadius;
        // Squares are compared to save a root, so the tolerance here is added to the squared
        // radius.
        return dot3(off, off) <= r * r + tolerance;
    }
    if (const auto* pzSphere = dynamic_cast<const qorBvSphere*>(control.m_pzShape)) {
        const double* c = pzSphere->m_adCentre;
        const double d[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
        return std::sqrt(dot3(d, d)) <= pzSphere->m_dRadius + tolerance;
    }
    // Reached for a null shape or one of another kind, which therefore holds no point.
    return false;
}

// Appends an accepted point with its size; answers its index in the lists.
int appendPoint(const double* p, double size, std::vector<double>& xyz, std::vector<double>& sizes)
{
    // The index is taken before the insertion, so it names the point about to be added. It serves
    // both lists only while they hold one size for every three coordinates.
    const int index = static_cast<int>(xyz.size() / 3);
    xyz.insert(xyz.end(), p, p + 3);
    sizes.push_back(size);
    return index;
}

// The seeding of every control, in the order given.
int seedControls(const std::vector<const qorBoundingVolumeData*>& given, const Tesselation* skin, bool insideTest,
                 std::vector<double>& xyz, std::vector<double>& sizes)
{
    TYX::CaeUtils::Timer zTimer;  // createHardPointsFromBoundingVolumes
    zTimer.Start();

    // Sizes non-decreasing: the given order; otherwise the ordered set of
    // the controls (equal ones collapse), smallest size first.
    bool bSorted = true;
    // A drop of up to 1e-10 still counts as sorted. Sizes 1, 2, 2 keep the given order, while 2, 1
    // go through the set. The order matters because points of earlier controls stay and later
    // candidates must keep clear of them.
    for (size_t i = 1; i < given.size() && bSorted; ++i)
        bSorted = given[i]->m_dSize >= given[i - 1]->m_dSize - 1e-10;
    std::set<qorBoundingVolumeData> zOrdered;
    std::vector<const qorBoundingVolumeData*> zControls;
    if (bSorted) {
        zControls = given;
    } else {
        // The set holds copies and zControls points into it, so zOrdered has to live as long as
        // the seeding loop.
        for (const qorBoundingVolumeData* pzControl : given)
            zOrdered.insert(*pzControl);
        for (const qorBoundingVolumeData& zControl : zOrdered)
            zControls.push_back(&zControl);
    }

    // The points already in the lists (the user points) stay first.
    const int D = static_cast<int>(xyz.size() / 3);
    // Cuts off an incomplete trailing point and gives each remaining point a size, so that the
    // next appended point has the same index in both lists.
    xyz.resize(3 * static_cast<size_t>(D));
    sizes.resize(static_cast<size_t>(D), 0.0);

    const size_t count = zControls.size();
    std::vector<AxisBox> zBoxes(count);
    // The points of control j occupy the indices from aiFirst[j] up to aiFirst[j] + aiCreated[j],
    // without gaps, because a control finishes before the next one starts.
    std::vector<int> aiFirst(count, D);
    std::vector<int> aiCreated(count, 0);
    int iTotal = 0;
    std::vector<char> zFacetActive;
    std::vector<char> zNodeActive;
    std::vector<double> zNodeNormals, zCentroids, zFacetNormals;
    // Height of a regular tetrahedron with unit edge, about 0.816. Layers this far apart, times
    // the size, leave room for nearly regular elements between them.
    const double dLayerStep = std::sqrt(6.0) / 3.0;

    for (size_t i = 0; i < count; ++i) {
        const qorBoundingVolumeData& zControl = *zControls[i];
        zBoxes[i] = controlBox(zControl);
        aiFirst[i] = D + iTotal;
        if (zControl.m_bNotInVolumes) {
            // The number printed is the position in the processing order, which differs from the
            // given order when the controls were sorted.
            qorDebugWriteProgressFormat("Bounding volume %u is not applied to volumes interior, no hard point created\n",
                          static_cast<unsigned>(i));
            continue;
        }
        const double H = zControl.m_dSize;
        const AxisBox& zBox = zBoxes[i];
        // A control without a usable size or shape seeds nothing.
        if (!(H > 0.0) || !std::isfinite(H) || !zBox.valid) {
            zBoxes[i].valid = false;
            continue;
        }
        double adExtent[3];
        int aiDivisions[3];
        double dPositions = 1.0;
        for (int a = 0; a < 3; ++a) {
            adExtent[a] = zBox.hi[a] - zBox.lo[a];
            aiDivisions[a] = 2;
            // Rounding up keeps the grid step at or below H. An extent of 10 with H = 3 gives 4
            // divisions, 5 positions and a step of 2.5; an extent of 1 keeps the minimum of 2
            // divisions.
            const double dDivisions = std::ceil(adExtent[a] / H);
            if (dDivisions > 2.0)
                aiDivisions[a] = dDivisions < kMaxGridPositions ? static_cast<int>(dDivisions) : -1;
            dPositions *= aiDivisions[a] + 1.0;
        }
        // An axis marked -1 multiplies dPositions by zero, so the product alone would miss it and
        // the signs are tested as well. The mark also avoids casting a value too large for int.
        if (aiDivisions[0] < 0 || aiDivisions[1] < 0 || aiDivisions[2] < 0 || dPositions > kMaxGridPositions) {
            qorDebugWriteProgressFormat("Created %d hard points for bounding volume %u\n", 0, static_cast<unsigned>(i));
            continue;
        }
        // Least distance of a candidate from the skin and from hashed points. It lies just under
        // the layer step of 0.816 H, so a first layer under a flat skin is not rejected for being
        // too near it.
        const double d = 0.8 * H;

        // Earlier controls whose points may lie within reach of this one's.
        int iNearbyPoints = 0;
        std::vector<size_t> zOverlapping;
        // Only controls that created points and whose boxes come within d can hold a point that
        // rejects a candidate here; leaving out the others keeps the hash small.
        for (size_t j = 0; j < i; ++j)
            if (zBoxes[j].valid && aiCreated[j] > 0 && zBoxes[j].overlaps(zBox, d)) {
                zOverlapping.push_back(j);
                iNearbyPoints += aiCreated[j];
            }

        // The hash of the points this control's candidates are compared
        // with, about one point a cell.
        AxisBox zSearch = zBox;
        // A stored point can reject a candidate from at most d = 0.8 H away, so a margin of H
        // covers all of those. It also gives a flat control a volume above zero.
        zSearch.pad(H);
        zSearch.pad(1e-10);
        // The first factor is cast so that the whole product runs in double; near the grid limit,
        // int arithmetic with the added counts could overflow. Two divisions or more on each axis
        // keep Q at 8 or above.
        const double Q = static_cast<double>(aiDivisions[0]) * aiDivisions[1] * aiDivisions[2] + iNearbyPoints + D;
        double dVolume = 1.0;
        for (int a = 0; a < 3; ++a)
            dVolume *= zSearch.hi[a] - zSearch.lo[a];
        // Cell edge from the volume per expected point, but not below d, so that a search of plus
        // or minus d crosses few cells. A cube of side 10 with H = 1 has a padded volume of about
        // 1728 and Q = 1000 when no other points exist, giving S near 1.2.
        const double S = std::max(std::pow(dVolume / Q, 0.33333333333), d + 1e-10);
        int aiCells[3];
        // Rounding down makes the cells no smaller than S, and the lower bound of one keeps the
        // table from having an axis without cells.
        for (int a = 0; a < 3; ++a)
            aiCells[a] = std::max(1, static_cast<int>(std::floor((zSearch.hi[a] - zSearch.lo[a]) / S)));
        FemutSpatialHashTable zHash(zSearch.lo, zSearch.hi, aiCells[0], aiCells[1], aiCells[2]);
        for (int k = 0; k < D; ++k)
            zHash.HashAndAddPoint(&xyz[3 * static_cast<size_t>(k)], k);
        for (size_t j : zOverlapping)
            for (int k = aiFirst[j]; k < aiFirst[j] + aiCreated[j]; ++k)
                zHash.HashAndAddPoint(&xyz[3 * static_cast<size_t>(k)], k);

        int iCreated = 0;
        // Layers under the skin: facet centroids on even layers, skin nodes
        // on odd ones, each moved inwards along its normal.
        if (skin != nullptr) {
            AxisBox zNearSkin = zBox;
            zNearSkin.pad(H);
            // The subset only supplies the places to start from. Candidates are still tested
            // against the full skin, since a point moved inwards may come close to a part of it
            // outside this subset.
            const Tesselation zPart = skin->CreateSubset(zNearSkin.lo, zNearSkin.hi);
            if (zPart.GetNumTriangles() > 0) {
                zPart.ComputeNodeNormals(zNodeNormals);
                zPart.ComputeFacetCentroids(zCentroids);
                zPart.ComputeFacetNormals(zFacetNormals);
                zFacetActive.assign(static_cast<size_t>(zPart.GetNumTriangles()), 1);
                zNodeActive.assign(static_cast<size_t>(zPart.GetNumNodes()), 1);
                // Layers alternate between the two kinds of source while the offset keeps growing:
                // centroids at 0.816 H, nodes at 1.633 H, centroids at 2.449 H.
                for (int layer = 0;; ++layer) {
                    const bool bFacets = layer % 2 == 0;
                    const std::vector<double>& zSources = bFacets ? zCentroids : zPart.GetCoordinates();
                    const std::vector<double>& zNormals = bFacets ? zFacetNormals : zNodeNormals;
                    std::vector<char>& zActive = bFacets ? zFacetActive : zNodeActive;
                    const double dOffset = (layer + 1) * H * dLayerStep;
                    int iSources = 0;
                    int iAccepted = 0;
                    for (size_t s = 0; s < zActive.size(); ++s) {
                        if (!zActive[s])
                            continue;
                        ++iSources;
                        const double* src = &zSources[3 * s];
                        const double* n = &zNormals[3 * s];
                        const double p[3] = {src[0] - dOffset * n[0], src[1] - dOffset * n[1],
                                             src[2] - dOffset * n[2]};
                        if (!qorINRIATetMesher::isValidBoundingVolumeHardPoint(p, zControl, skin, insideTest, d, xyz,
                                                                               &zHash)) {
                            // A rejected source is retired for all later layers, so the line of
                            // points under it ends at its first failure instead of resuming
                            // farther in.
                            zActive[s] = 0;
                            continue;
                        }
                        // The point goes into the hash at once, so the next candidates of this
                        // layer and the later ones keep their distance from it.
                        zHash.HashAndAddPoint(p, appendPoint(p, H, xyz, sizes));
                        ++iAccepted;
                    }
                    iCreated += iAccepted;
                    // One layer without an accepted point ends the layering, even if sources of
                    // the other kind are still active.
                    if (iSources == 0 || iAccepted == 0)
                        break;
                }
            }
        }

        // The grid over the control's box, both faces included; an axis
        // without extent has one position.
        int aiLast[3];
        double adStep[3];
        for (int a = 0; a < 3; ++a) {
            // A flat axis still has two divisions but a step of zero. Without this limit it would
            // produce three coincident positions, and grid points are not compared with each
            // other.
            aiLast[a] = adExtent[a] > 0.0 ? aiDivisions[a] : 0;
            adStep[a] = adExtent[a] / aiDivisions[a];
        }
        for (int u = 0; u <= aiLast[0]; ++u)
            for (int v = 0; v <= aiLast[1]; ++v)
                for (int w = 0; w <= aiLast[2]; ++w) {
                    const double p[3] = {zBox.lo[0] + u * adStep[0], zBox.lo[1] + v * adStep[1],
                                         zBox.lo[2] + w * adStep[2]};
                    // The grid fills the whole box, so this test also removes positions outside
                    // the shape, such as those near the box corners around a sphere.
                    if (!qorINRIATetMesher::isValidBoundingVolumeHardPoint(p, zControl, skin, insideTest, d, xyz,
                                                                           &zHash))
                        continue;
                    // Grid points are not added to this control's hash, so they are checked
                    // against user points, overlapping earlier controls and this control's layers
                    // only. Later controls find them through the index range.
                    appendPoint(p, H, xyz, sizes);
                    ++iCreated;
                }

        // Set only now, after layers and grid, so the range later controls read covers both.
        aiCreated[i] = iCreated;
        iTotal += iCreated;
        qorDebugWriteProgressFormat("Created %d hard points for bounding volume %u\n", iCreated, static_cast<unsigned>(i));
    }

    zTimer.Stop();
    qorDebugWriteProgressFormat("Created a TOTAL of %d hard points for %u bounding volumes\n", iTotal,
                  static_cast<unsigned>(count));
    qorDebugWriteProgressFormat("### Elapsed time in hard points creation: %e seconds\n", zTimer.GetTime());
    return iTotal;
}

// The skin of a volume with its triangles facing outwards (the layers move
// inwards against the normals).  Triangles name nodes by id when ids are
// given, else by index.
Tesselation outwardSkin(const std::vector<double>& coordinates, const std::vector<int>& triangles,
                        const std::vector<int>* nodeIds)
{
    Tesselation zSkin =
        nodeIds != nullptr ? Tesselation::FromNodeIds(coordinates, triangles, *nodeIds) : Tesselation(coordinates, triangles);
    const std::vector<double>& xyz = zSkin.GetCoordinates();
    std::vector<int> zTriangles = zSkin.GetTriangles();
    const size_t nodes = xyz.size() / 3;
    // Collects six times the signed volume, one tetrahedron from the origin per triangle. The
    // triangle (1,0,0), (0,1,0), (0,0,1) adds 1; with two corners swapped it adds -1.
    double dVolume = 0.0;
    for (size_t t = 0; t + 2 < zTriangles.size(); t += 3) {
        const double* c[3];
        bool valid = true;
        for (size_t k = 0; k < 3; ++k) {
            const int index = zTriangles[t + k];
            // Once one corner is out of range, valid stays false and the remaining pointers are
            // null, so the triangle has to be skipped before any of them is read.
            valid = valid && index >= 0 && static_cast<size_t>(index) < nodes;
            c[k] = valid ? &xyz[3 * static_cast<size_t>(index)] : nullptr;
        }
        if (!valid)
            continue;
        const double cross[3] = {c[1][1] * c[2][2] - c[1][2] * c[2][1], c[1][2] * c[2][0] - c[1][0] * c[2][2],
                                 c[1][0] * c[2][1] - c[1][1] * c[2][0]};
        dVolume += dot3(c[0], cross);
    }
    // The sign decides for the whole skin at once, so the triangles are expected to agree among
    // themselves. A zero or NaN sum leaves the skin as it was.
    if (!(dVolume < 0.0))
        return zSkin;
    // Swapping two corners reverses a triangle's normal. The result is built from node indices, so
    // the ids are no longer needed.
    for (size_t t = 0; t + 2 < zTriangles.size(); t += 3)
        std::swap(zTriangles[t + 1], zTriangles[t + 2]);
    return Tesselation(xyz, zTriangles);
}

}  // namespace

// ---------------------------------------------------------------------------

int qorINRIATetMesher::createVolumeHardPoints(IMeshVolume* volume, const std::vector<double>* skinCoordinates,
                                              const std::vector<int>* skinTriangles,
                                              const std::vector<int>* skinNodeIds, std::vector<INode*>& nodes)
{
    if (volume == nullptr)
        return 0;
    // A negative count is treated as no points, since the arrays below are sized from it.
    int iCount = std::max(0, volume->queryNumHardPoints());
    std::vector<qorBoundingVolumeData> zControls;
    if (volume->hasBoundingVolumes())
        volume->getBoundingVolumes(zControls);

    std::optional<Tesselation> zSkin;
    // Building the skin is skipped when there is neither a user point nor a control to test
    // against it.
    if (skinCoordinates != nullptr && skinTriangles != nullptr && (iCount > 0 || !zControls.empty()))
        zSkin.emplace(outwardSkin(*skinCoordinates, *skinTriangles, skinNodeIds));

    std::vector<double> zXyz;
    std::vector<double> zSizes;
    int iKept = 0;
    if (iCount > 0) {
        nodes.reserve(nodes.size() + static_cast<size_t>(iCount));
        m_zHardPoints.reserve(m_zHardPoints.size() + static_cast<size_t>(iCount));
        std::vector<int> aiIds(static_cast<size_t>(iCount), 0);
        zXyz.assign(3 * static_cast<size_t>(iCount), 0.0);
        zSizes.assign(static_cast<size_t>(iCount), 0.0);
        volume->queryHardPoints(aiIds.data(), zXyz.data(), zSizes.data());
        // The call lowers iCount and packs the three arrays, so the loop below sees only the
        // survivors.
        if (zSkin)
            filterUserHardPoints(*zSkin, iCount, aiIds.data(), zXyz.data(), zSizes.data());
        // A point without finite coordinates cannot be a vertex.
        for (int k = 0; k < iCount; ++k) {
            const double* p = &zXyz[3 * static_cast<size_t>(k)];
            if (!finitePoint(p))
                continue;
            // A positive id asks for a hard point carrying that id, anything else for an ordinary
            // node. The cast gives null when the created object is not a node, and the point is
            // then dropped.
            INode* pzNode = aiIds[k] <= 0 ? volume->createNode(p[0], p[1], p[2])
                                          : dynamic_cast<INode*>(volume->createHardPoint(aiIds[k], p));
            if (pzNode == nullptr)
                continue;
            // A missing, negative or non-finite size leaves the node without one of its own; the
            // point itself is still kept.
            if (zSizes[k] > 0.0 && std::isfinite(zSizes[k]))
                pzNode->setFirstSize(zSizes[k]);
            nodes.push_back(pzNode);
            m_zHardPoints.push_back(pzNode);
            // The kept points stay first in the lists handed to the seeding.
            std::copy(p, p + 3, &zXyz[3 * static_cast<size_t>(iKept)]);
            zSizes[static_cast<size_t>(iKept)] = zSizes[k];
            ++iKept;
        }
        // Trimming to the kept points makes the first seeded point land at index iKept, which the
        // loop over the seeds relies on.
        zXyz.resize(3 * static_cast<size_t>(iKept));
        zSizes.resize(static_cast<size_t>(iKept));
        qorLogWrite(1, kDashes48);
        qorLogPrintf("Number of hard points from user = %d  \n", iKept);
        qorLogWrite(1, kDashes48);
    }

    int iSeeded = 0;
    if (!zControls.empty()) {
        // The inside test is asked for only when a skin exists. Without one the control's shape
        // and the spacing alone decide.
        iSeeded = createHardPointsFromBoundingVolumes(zControls, zSkin ? &*zSkin : nullptr, zSkin.has_value(), zXyz,
                                                      zSizes);
        nodes.reserve(nodes.size() + static_cast<size_t>(iSeeded));
        m_zHardPoints.reserve(m_zHardPoints.size() + static_cast<size_t>(iSeeded));
        int iMade = 0;
        for (int k = iKept; k < iKept + iSeeded; ++k) {
            const double* p = &zXyz[3 * static_cast<size_t>(k)];
            INode* pzNode = volume->createNode(p[0], p[1], p[2]);
            if (pzNode == nullptr)
                continue;
            pzNode->setFirstSize(zSizes[static_cast<size_t>(k)]);
            nodes.push_back(pzNode);
            m_zHardPoints.push_back(pzNode);
            ++iMade;
        }
        // Counts the nodes really made, which may be fewer than the points seeded, so that the
        // result equals the number of entries added to nodes. With 5 kept and 100 seeded, of which
        // 2 give no node, it is 103.
        iSeeded = iMade;
        if (iSeeded > 0) {
            qorLogWrite(1, kDashes48);
            qorLogPrintf("Number of hard points created from BVMCs = %d  \n", iSeeded);
            qorLogWrite(1, kDashes48);
        }
    }
    return iKept + iSeeded;
}

// Drops points with an id below 1 and a positive size that lie outside the skin or too near it,
// and packs the rest in place in their order. Points with a positive id, or without a positive
// size, stay wherever they are.
void qorINRIATetMesher::filterUserHardPoints(const Tesselation& skin, int& count, int* ids, double* coordinates,
                                             double* sizes)
{
    if (count <= 0 || ids == nullptr || coordinates == nullptr || sizes == nullptr) {
        count = std::max(count, 0);
        return;
    }
    int iKept = 0;
    for (int k = 0; k < count; ++k) {
        const double* p = &coordinates[3 * static_cast<size_t>(k)];
        // The clearance is a tenth of the point's own size: a point of size 2 goes when it is
        // within 0.2 of the skin.
        if (ids[k] < 1 && sizes[k] > 0.0 &&
            (!skin.IsInside(p, 0.0) || skin.IsWithinDistance(p, 0.1 * sizes[k])))
            continue;
        // iKept never passes k, so a move overwrites only entries already read. If point 1 of 0,
        // 1, 2 is dropped, point 2 moves to slot 1.
        if (iKept != k) {
            ids[iKept] = ids[k];
            sizes[iKept] = sizes[k];
            std::copy(p, p + 3, &coordinates[3 * static_cast<size_t>(iKept)]);
        }
        ++iKept;
    }
    count = iKept;
}

namespace {

// The controls of either container, in their order.
template <class Controls>
std::vector<const qorBoundingVolumeData*> controlPointers(const Controls& controls)
{
    // The pointers refer to the caller's elements, so the container must stay alive and unchanged
    // while they are used.
    std::vector<const qorBoundingVolumeData*> zControls;
    zControls.reserve(controls.size());
    for (const qorBoundingVolumeData& zControl : controls)
        zControls.push_back(&zControl);
    return zControls;
}

}  // namespace

// Appends the seeds after whatever xyz already holds and answers how many were added. Points
// already there are kept and limit where new ones may go.
int qorINRIATetMesher::createHardPointsFromBoundingVolumes(const std::vector<qorBoundingVolumeData>& boundingVolumes,
                                                           const Tesselation* skin, bool insideTest,
                                                           std::vector<double>& xyz, std::vector<double>& sizes)
{
    if (boundingVolumes.empty())
        return 0;
    return seedControls(controlPointers(boundingVolumes), skin, insideTest, xyz, sizes);
}

int qorINRIATetMesher::createHardPointsFromBoundingVolumes(const std::list<qorBoundingVolumeData>& boundingVolumes,
                                                           const Tesselation* skin, bool insideTest,
                                                           std::vector<double>& xyz, std::vector<double>& sizes)
{
    if (boundingVolumes.empty())
        return 0;
    return seedControls(controlPointers(boundingVolumes), skin, insideTest, xyz, sizes);
}

// Runs the tests in turn and stops at the first failure: shape, then skin, then neighbours. A null
// skin or hash leaves out its part. The hash must have been filled with indices into this same
// xyz.
bool qorINRIATetMesher::isValidBoundingVolumeHardPoint(const double point[3],
                                                       const qorBoundingVolumeData& boundingVolume,
                                                       const Tesselation* skin, bool insideTest, double minDistance,
                                                       const std::vector<double>& xyz,
                                                       const FemutSpatialHashTable* hash)
{
    if (point == nullptr || !finitePoint(point) || !insideShape(boundingVolume, point, kShapeTolerance))
        return false;
    if (skin != nullptr) {
        if (insideTest && !skin->IsInside(point, 0.0))
            return false;
        // Applies even when the inside test is off, so a skin always keeps its clearance.
        if (skin->IsWithinDistance(point, minDistance))
            return false;
    }
    if (hash != nullptr) {
        // One buffer per thread: the test runs once per candidate.
        thread_local std::vector<int> zNear;
        zNear.clear();
        const double lo[3] = {point[0] - minDistance, point[1] - minDistance, point[2] - minDistance};
        const double hi[3] = {point[0] + minDistance, point[1] + minDistance, point[2] + minDistance};
        // The search covers a cube, whose corners reach beyond minDistance, so the true distance
        // is checked below. With 0.8, an offset of (0.7,0.7,0) is found, but 0.98 is not below
        // 0.64 and the point passes.
        hash->FindPoints(lo, hi, zNear);
        const double limit = minDistance * minDistance;
        const size_t stored = xyz.size() / 3;
        for (int k : zNear) {
            if (k < 0 || static_cast<size_t>(k) >= stored)
                continue;
            const double* q = &xyz[3 * static_cast<size_t>(k)];
            const double e[3] = {point[0] - q[0], point[1] - q[1], point[2] - q[2]};
            if (dot3(e, e) < limit)
                return false;
        }
    }
    return true;
}

// Must run after meshing, when the volume's elements are known, because a hard point counts as
// used only if some element names it. Unused ones are detached from their geometry, not deleted
// here.
void qorINRIATetMesher::removeUnusedHardPoints(IMeshVolume* volume)
{
    if (m_zHardPoints.empty())
        return;
    int iSkipped = 0;
    if (volume != nullptr) {
        std::unordered_set<const INode*> zUsed;
        // Without an element list the set stays empty, and every remembered point then counts as
        // unused.
        if (MeshElementList* pzList = volume->getElementList()) {
            zUsed.reserve(pzList->size());
            for (IElement* pzElement : *pzList) {
                if (pzElement == nullptr)
                    continue;
                for (INode* pzNode : pzElement->queryNodeVector())
                    zUsed.insert(pzNode);
            }
        }
        for (INode* pzNode : m_zHardPoints) {
            if (pzNode == nullptr || zUsed.count(pzNode) != 0)
                continue;
            pzNode->detachFromGeometry(pzNode->queryGeometry());
            ++iSkipped;
        }
    }
    if (iSkipped > 0) {
        qorLogWrite(1, kDashes53);
        qorLogPrintf("Number of hard points skipped = %d  \n", iSkipped);
        qorLogWrite(1, kDashes53);
    }
    // Cleared even for a null volume, so that the points of one run are not judged against the
    // elements of the next.
    m_zHardPoints.clear();
}
