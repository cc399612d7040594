// Hard points and hard tetrahedra of the supports: a grid cloud around an
// open support (its complete cubes split into tetrahedra, their outer faces
// the skin) or the remeshed nodes of a closed one.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "CAppWorkSpace.h"
#include "CaeUtils_Timer.h"
#include "CaeUtils_SegmentCloud.h"
#include "IMeshVolume.h"
#include "geomVolumeTesselation.h"
#include "qor/qor_supports.h"
#include "qorAmSupportMesher.h"
#include "qorAmTessellationRemesh.h"
#include "qorReportChannels.h"

using TYX::CaeUtils::BoundingBox;
using TYX::CaeUtils::SegmentCloud;
using TYX::CaeUtils::Tesselation;

namespace {

// Host resolutions are absolute lengths.
constexpr double kSpacingFloor = 1e-10;
// A grid with more nodes than this is refused (its tables alone would not
// fit a host's memory).
constexpr double kMaxGridNodes = 2e8;

// Corner offsets (dx, dy, dz) of corner k = dx + 2 dy + 4 dz.
constexpr int kCubeTets[6][4] = {{0, 1, 2, 6}, {1, 3, 2, 6}, {6, 5, 4, 1}, {7, 5, 6, 1}, {0, 4, 1, 6}, {1, 7, 3, 6}};
// Faces x-min, x-max, y-min, y-max, z-min, z-max: two triangles each.
constexpr int kCubeFaces[6][6] = {{2, 0, 6, 0, 4, 6}, {1, 3, 7, 1, 7, 5}, {0, 1, 4, 1, 5, 4},
                                  {3, 2, 6, 3, 6, 7}, {0, 2, 1, 2, 3, 1}, {4, 5, 6, 5, 7, 6}};

bool isInsideOrWithinDistance(const Tesselation& skin, const double p[3], double distance)
{
    return skin.IsInside(p, distance);
}

// Inside the closed envelope by more than distance.
bool isFarInside(const Tesselation& envelope, const double p[3], double distance)
{
    // A point has to pass both tests: it lies inside, and the envelope's surface is not within the
    // given distance.
    return envelope.IsInside(p, 0.0) && !envelope.IsWithinDistance(p, distance);
}

}  // namespace

// Appends the hard points of all supports to the shared output lists, finest resolution first. The
// order matters because each support is checked against what earlier ones left behind, so the
// finer one keeps its points where two come close. Tetrahedra and skin triangles come from cloud
// supports only and index the common coordinate list.
void qorAmSupportMesher::createSupportHardPoints(uint32_t& count, std::vector<double>& coordinates,
                                                 std::vector<double>& sizes, std::vector<int>& tetrahedra,
                                                 std::vector<int>& skinTriangles)
{
    // Finer supports first; resolutions within 1e-12 go by index.
    std::vector<std::pair<double, uint32_t>> zOrder;
    for (std::size_t i = 0; i < m_zState.supports.size(); ++i) {
        zOrder.emplace_back(m_zState.supports[i]->support.queryResolution(), static_cast<uint32_t>(i));
    }
    std::stable_sort(zOrder.begin(), zOrder.end(), [](const auto& a, const auto& b) {
        if (std::fabs(a.first - b.first) < 1e-12) {
            return a.second < b.second;
        }
        return a.first < b.first;
    });
    // These lists outlive the single support: skins and clouds of the supports already done are
    // the obstacles for the next one.
    std::vector<std::unique_ptr<Tesselation>> zSkins;
    std::vector<std::unique_ptr<SegmentCloud>> zClouds;
    std::vector<int> zEdges;
    for (const auto& [dResolution, uSupport] : zOrder) {
        (void)dResolution;
        // An exact support reads the skins but adds none; a cloud support may add both a skin and
        // a segment cloud.
        if (m_zState.supports[uSupport]->exact) {
            createHardPointsOnFacets(uSupport, zSkins, count, coordinates, sizes);
        } else {
            createHardMeshAsCloud(uSupport, count, coordinates, sizes, zEdges, zClouds, skinTriangles, zSkins,
                                  tetrahedra);
        }
    }
}

// Lays a regular grid over the padded box of the support, keeps the nodes and edges with enough
// clearance, splits complete cubes into tetrahedra and collects their outer faces. Each stage
// reads the table of the one before. New indices start local to this support and are shifted by
// uFirst only after the local copies are built. On entry coordinates must hold exactly 3 * count
// values. The result is the number of nodes kept, whether or not a tetrahedron uses them; a
// refused support returns 0 and appends nothing.
uint32_t qorAmSupportMesher::createHardMeshAsCloud(uint32_t s, uint32_t& count, std::vector<double>& coordinates,
                                                   std::vector<double>& sizes, std::vector<int>& edges,
                                                   std::vector<std::unique_ptr<SegmentCloud>>& clouds,
                                                   std::vector<int>& skinTriangles,
                                                   std::vector<std::unique_ptr<Tesselation>>& skins,
                                                   std::vector<int>& tetrahedra)
{
    const bool bTimed = qorReportDirectory() != nullptr;
    TYX::CaeUtils::Timer zPointsTimer, zTetsTimer;
    if (bTimed) {
        zPointsTimer.Start();
    }
    qorLogPrintf("\n");
    qorLogPrintf("  Support %u (as cloud): creating hard points and tets\n", s);
    qorAmSupportRecord& zRecord = *m_zState.supports[s];
    const double R = zRecord.support.queryResolution();
    const double h = R * m_zParameters.resolutionFactor;
    const double hz = h * m_zParameters.zSpacingFactor;
    // The negated comparisons also refuse a spacing that is not a number. Nothing has been
    // appended yet, so count and the lists still agree.
    if (!(h > kSpacingFloor) || !(hz > kSpacingFloor) || !zRecord.tessellation ||
        zRecord.tessellation->GetNumTriangles() == 0) {
        qorLogPrintf(" ERROR: support %u gets no hard points (grid spacing %g, vertical spacing %g)\n", s, h, hz);
        return 0;
    }
    // Four distances with separate roles: dMargin pads the grid box, dAccept limits how far a node
    // may be from the support, t is the clearance to specimens, earlier points and earlier skins,
    // and d is the clearance to the build envelope, also handed to the edge check.
    const double dMargin = zRecord.offset * m_zParameters.gridPadFactor;
    const double dAccept = zRecord.offset * m_zParameters.nodeAcceptFactor;
    const double t = R * m_zParameters.nearDistanceFactor;
    const double d = R * m_zParameters.farInsideFactor;

    BoundingBox zBox = zRecord.tessellation->GetBoundingBox();
    zBox.PadBox(dMargin);
    double lo[3] = {zBox.GetMin()[0], zBox.GetMin()[1], zBox.GetMin()[2]};
    double hi[3] = {zBox.GetMax()[0], zBox.GetMax()[1], zBox.GetMax()[2]};
    // Whenever the box starts below h, the lowest grid layer is put at 0.8 h. With h = 1, a start
    // at -0.3 becomes 0.8, and so does a start at 0.9.
    if (h > lo[2]) {
        lo[2] = 0.8 * h;
    }
    const double adSpacing[3] = {h, h, hz};
    int m[3];
    double dStep[3];
    double dNodes = 1.0;
    for (int a = 0; a < 3; ++a) {
        // Rounds up to whole cells, at least two, and then fits the step so that the last node
        // falls on hi. A length of 10 with spacing 3 gives 4 cells of 2.5 and 5 nodes.
        const double n = std::ceil((hi[a] - lo[a]) / adSpacing[a]);
        // The cap keeps the cast within int. The node count is multiplied up as a double, so a
        // huge grid reaches the limit check below without integer overflow and before any table is
        // allocated.
        m[a] = n > 2.0 ? static_cast<int>(std::min(n, 2e9)) : 2;
        dStep[a] = (hi[a] - lo[a]) / m[a];
        dNodes *= m[a] + 1.0;
    }
    if (!(dNodes <= kMaxGridNodes)) {
        qorLogPrintf(" ERROR: support %u gets no hard points (its grid would have %g nodes)\n", s, dNodes);
        return 0;
    }
    const int mx = m[0], my = m[1], mz = m[2];
    // z runs fastest. With my = 2 and mz = 3, node (1, 2, 3) has index (1 * 3 + 2) * 4 + 3 = 23.
    auto nodeAt = [&](int x, int y, int z) {
        return (static_cast<std::size_t>(x) * static_cast<std::size_t>(my + 1) + static_cast<std::size_t>(y)) *
                   static_cast<std::size_t>(mz + 1) +
               static_cast<std::size_t>(z);
    };

    // Earlier points, one cell per cube.
    std::unique_ptr<TYX::CaeUtils::FemutSpatialHashTable> pzHash;
    // The hash cells coincide with the grid cubes, so cube indices can be used for the lookup
    // later. Each earlier point is entered as a degenerate triangle along the diagonal of a box
    // reaching t to every side: a point at 5 with t = 0.2 spans 4.8 to 5.2 on that axis.
    if (count != 0) {
        pzHash = std::make_unique<TYX::CaeUtils::FemutSpatialHashTable>(lo, hi, mx, my, mz);
        for (uint32_t i = 0; i < count; ++i) {
            const double* p = &coordinates[3 * static_cast<std::size_t>(i)];
            const double a[3] = {p[0] - t, p[1] - t, p[2] - t};
            const double b[3] = {p[0] + t, p[1] + t, p[2] + t};
            pzHash->HashAndAddTriangle(a, b, b, static_cast<int>(i), 1);
        }
    }
    // Earlier skins near this support.
    BoundingBox zNear;
    zNear.EnlargeBox(lo);
    zNear.EnlargeBox(hi);
    // A skin farther than t from the grid box cannot come within t of a node, so only overlapping
    // skins are tested per node.
    zNear.PadBox(t);
    std::vector<const Tesselation*> zNearSkins;
    for (const auto& pzSkin : skins) {
        if (pzSkin && pzSkin->GetBoundingBox().OverlapBox(zNear, 0.0)) {
            zNearSkins.push_back(pzSkin.get());
        }
    }
    // The build volume's envelope.
    Tesselation zEnvelope;
    if (amSupport()) {
        IMeshVolume* pzBuild = CAppWorkSpace::getInstance()->findMeshVolume(amSupport()->queryBuildVolumeId());
        if (pzBuild) {
            buildVolumeTesselation(zEnvelope, pzBuild->queryGeomVolume());
        }
    }

    // Grid nodes.
    const uint32_t uFirst = count;
    // Holds the local number of each grid node, or -1 where none was kept. The later stages read
    // it to see which corners exist.
    std::vector<int> zNode((static_cast<std::size_t>(mx) + 1) * (my + 1) * (mz + 1), -1);
    int iKept = 0;
    for (int x = 0; x <= mx; ++x) {
        for (int y = 0; y <= my; ++y) {
            for (int z = 0; z <= mz; ++z) {
                const double p[3] = {lo[0] + x * dStep[0], lo[1] + y * dStep[1], lo[2] + z * dStep[2]};
                if (!zRecord.IsWithinDistance(p, dAccept) || IsInsideOrNearSpecimen(m_zState.specimens, p, t) ||
                    !isFarInside(zEnvelope, p, d)) {
                    continue;
                }
                // One skin that is too close rejects the node and ends the search.
                bool bClear = true;
                for (std::size_t k = 0; k < zNearSkins.size() && bClear; ++k) {
                    bClear = !isInsideOrWithinDistance(*zNearSkins[k], p, t);
                }
                if (!bClear) {
                    continue;
                }
                // The number must match the order of the appended coordinates: local node k is
                // found at 3 * (uFirst + k).
                zNode[nodeAt(x, y, z)] = iKept++;
                coordinates.insert(coordinates.end(), p, p + 3);
                sizes.push_back(hz);
            }
        }
    }
    qorLogPrintf("    Validated %u hard tet nodes\n", static_cast<unsigned>(iKept));
    count += static_cast<uint32_t>(iKept);
    if (bTimed) {
        zPointsTimer.Stop();
        zTetsTimer.Start();
    }

    // Grid edges, x, then y, then z; each checked for clearance.
    std::vector<SegmentCloud*> zCloudList;
    // Collected before this support's own cloud is added, so its edges are checked against earlier
    // supports and not against each other.
    for (const auto& pzCloud : clouds) {
        zCloudList.push_back(pzCloud.get());
    }
    const std::size_t uEdgeStart = edges.size();
    // One table per direction, indexed by the edge's lower end node. An entry of -1 means no edge,
    // either because an end is missing or because the segment was not clear; the cube test relies
    // on this.
    std::vector<int> zEdgeTable[3];
    for (auto& zTable : zEdgeTable) {
        zTable.assign(zNode.size(), -1);
    }
    int iEdges = 0;
    const int aiStep[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int dir = 0; dir < 3; ++dir) {
        int iNumber = 0;
        for (int x = 0; x + aiStep[dir][0] <= mx; ++x) {
            for (int y = 0; y + aiStep[dir][1] <= my; ++y) {
                for (int z = 0; z + aiStep[dir][2] <= mz; ++z) {
                    const int a = zNode[nodeAt(x, y, z)];
                    const int b = zNode[nodeAt(x + aiStep[dir][0], y + aiStep[dir][1], z + aiStep[dir][2])];
                    if (a < 0 || b < 0) {
                        continue;
                    }
                    const double* pa = &coordinates[3 * (static_cast<std::size_t>(uFirst) + static_cast<std::size_t>(a))];
                    const double* pb = &coordinates[3 * (static_cast<std::size_t>(uFirst) + static_cast<std::size_t>(b))];
                    if (!isSegmentClear(*this, pa, pb, d, zCloudList)) {
                        continue;
                    }
                    zEdgeTable[dir][nodeAt(x, y, z)] = iNumber++;
                    edges.push_back(a);
                    edges.push_back(b);
                    ++iEdges;
                }
            }
        }
    }
    {
        const std::vector<double> zLocal(coordinates.begin() + 3 * static_cast<std::ptrdiff_t>(uFirst),
                                         coordinates.end());
        const std::vector<int> zLocalEdges(edges.begin() + static_cast<std::ptrdiff_t>(uEdgeStart), edges.end());
        // The cloud gets a coordinate copy that starts at this support's first node, so the edges
        // must still be local here. The loop after it makes them global: with uFirst = 100, edge
        // (3, 4) becomes (103, 104).
        clouds.push_back(std::make_unique<SegmentCloud>(zLocal, zLocalEdges));
    }
    for (std::size_t i = uEdgeStart; i < edges.size(); ++i) {
        edges[i] += static_cast<int>(uFirst);
    }
    qorLogPrintf("    Validated %u hard tet edges\n", static_cast<unsigned>(iEdges));

    // Complete cubes become six tetrahedra.
    std::vector<char> zSplit(static_cast<std::size_t>(mx) * my * mz, 0);
    auto cubeAt = [&](int x, int y, int z) {
        return (static_cast<std::size_t>(z) * static_cast<std::size_t>(my) + static_cast<std::size_t>(y)) *
                   static_cast<std::size_t>(mx) +
               static_cast<std::size_t>(x);
    };
    const std::size_t uTetStart = tetrahedra.size();
    int iTets = 0;
    for (int z = 0; z < mz; ++z) {
        for (int y = 0; y < my; ++y) {
            for (int x = 0; x < mx; ++x) {
                int aiCorner[8];
                bool bComplete = true;
                for (int k = 0; k < 8 && bComplete; ++k) {
                    // The bits of k are the corner offsets: k = 6 is binary 110 and means dx = 0,
                    // dy = 1, dz = 1.
                    aiCorner[k] = zNode[nodeAt(x + (k & 1), y + ((k >> 1) & 1), z + ((k >> 2) & 1))];
                    bComplete = aiCorner[k] >= 0;
                }
                // Four passes with one edge per direction cover all twelve edges of the cube. For
                // k = 2, u is 0 and v is 1, which picks the x and y edges starting at (x, y, z +
                // 1) and the z edge starting at (x, y + 1, z).
                for (int k = 0; k < 4 && bComplete; ++k) {
                    const int u = k & 1, v = (k >> 1) & 1;
                    bComplete = zEdgeTable[0][nodeAt(x, y + u, z + v)] >= 0 &&
                                zEdgeTable[1][nodeAt(x + u, y, z + v)] >= 0 &&
                                zEdgeTable[2][nodeAt(x + u, y + v, z)] >= 0;
                }
                // A cube whose hash cell has an entry from an earlier point stays unsplit, which
                // keeps new tetrahedra away from that point.
                if (bComplete && pzHash && pzHash->GetCellTriangles(x, y, z) != nullptr) {
                    bComplete = false;
                }
                if (!bComplete) {
                    continue;
                }
                zSplit[cubeAt(x, y, z)] = 1;
                // All six tetrahedra share the diagonal from corner 1 to corner 6. Opposite cube
                // faces are cut along parallel diagonals, so neighbouring split cubes match on
                // their common face; a change to the table must keep that.
                for (const auto& tet : kCubeTets) {
                    for (int c : tet) {
                        tetrahedra.push_back(aiCorner[c]);
                    }
                }
                iTets += 6;
            }
        }
    }
    for (std::size_t i = uTetStart; i < tetrahedra.size(); ++i) {
        tetrahedra[i] += static_cast<int>(uFirst);
    }
    qorLogPrintf("    Created %u hard tets\n", static_cast<unsigned>(iTets));

    // Skin: the faces of split cubes without a split neighbour.
    const std::size_t uSkinStart = skinTriangles.size();
    for (int z = 0; z < mz; ++z) {
        for (int y = 0; y < my; ++y) {
            for (int x = 0; x < mx; ++x) {
                if (!zSplit[cubeAt(x, y, z)]) {
                    continue;
                }
                const int aiNeighbour[6][3] = {{x - 1, y, z}, {x + 1, y, z}, {x, y - 1, z},
                                               {x, y + 1, z}, {x, y, z - 1}, {x, y, z + 1}};
                for (int f = 0; f < 6; ++f) {
                    const int* n = aiNeighbour[f];
                    // The range test has to come first, as zSplit has no entries for cubes outside
                    // the grid.
                    const bool bOuter = n[0] < 0 || n[1] < 0 || n[2] < 0 || n[0] >= mx || n[1] >= my || n[2] >= mz;
                    if (!bOuter && zSplit[cubeAt(n[0], n[1], n[2])]) {
                        continue;
                    }
                    // Two triangles per face, ordered so that their normals point out of the cube
                    // and cut along the same diagonals as the tetrahedra. A single split cube
                    // gives 12 triangles, two side by side give 20.
                    for (int c : kCubeFaces[f]) {
                        skinTriangles.push_back(zNode[nodeAt(x + (c & 1), y + ((c >> 1) & 1), z + ((c >> 2) & 1))]);
                    }
                }
            }
        }
    }
    const int iSkin = static_cast<int>((skinTriangles.size() - uSkinStart) / 3);
    // Stores the skin as an obstacle for later supports, again from local indices before the shift
    // below. Without split cubes there is no skin to add.
    if (iKept > 0 && iSkin > 0) {
        const std::vector<double> zLocal(coordinates.begin() + 3 * static_cast<std::ptrdiff_t>(uFirst),
                                         coordinates.end());
        const std::vector<int> zLocalSkin(skinTriangles.begin() + static_cast<std::ptrdiff_t>(uSkinStart),
                                          skinTriangles.end());
        skins.push_back(std::make_unique<Tesselation>(zLocal, zLocalSkin));
    }
    for (std::size_t i = uSkinStart; i < skinTriangles.size(); ++i) {
        skinTriangles[i] += static_cast<int>(uFirst);
    }
    qorLogPrintf("    Created %u hard tets skin triangles\n", static_cast<unsigned>(iSkin));
    if (bTimed) {
        zTetsTimer.Stop();
        qorLogPrintf("### Time spent in hard mesh creation:\n");
        qorLogPrintf("###     points: %g sec\n", zPointsTimer.GetTime());
        qorLogPrintf("###     tets  : %g sec\n", zTetsTimer.GetTime());
        qorLogPrintf("###     TOTAL : %g sec\n", zPointsTimer.GetTime() + zTetsTimer.GetTime());
    }
    return static_cast<uint32_t>(iKept);
}

// Takes the nodes of the remeshed support surface as hard points, after the same clearance checks
// against specimens and earlier skins. It creates no tetrahedra, edges or skin. If remeshing
// yields no nodes, it returns 0 and leaves count and the lists untouched.
uint32_t qorAmSupportMesher::createHardPointsOnFacets(uint32_t s, const std::vector<std::unique_ptr<Tesselation>>& skins,
                                                      uint32_t& count, std::vector<double>& coordinates,
                                                      std::vector<double>& sizes)
{
    qorLogPrintf("  Support %u (on facets): creating hard points and tets\n", s);
    qorAmSupportRecord& zRecord = *m_zState.supports[s];
    const double R = zRecord.support.queryResolution();
    const double dTarget = R * m_zParameters.resolutionFactor;
    const std::string zName = "VolumeTesselation_" + std::to_string(s) + "_";
    std::unique_ptr<Tesselation> pzRemeshed;
    if (zRecord.tessellation && dTarget > kSpacingFloor) {
        pzRemeshed = RemeshTessellation(*zRecord.tessellation, dTarget,
                                        m_zParameters.remeshParameters.pointsAroundCircle, zName.c_str());
    }
    if (!pzRemeshed || pzRemeshed->GetNumNodes() == 0) {
        qorLogPrintf(" ERROR: could not remesh the volume support tesselation of support %u\n", s);
        return 0;
    }
    const unsigned uAdded = pzRemeshed->MakeWatertight(3);
    if (uAdded > 0) {
        qorLogPrintf("Adding %u new facets to a tesselation to make it watertight, total number of facets: %u\n",
                     uAdded, static_cast<unsigned>(pzRemeshed->GetNumTriangles()));
    }
    pzRemeshed->ProjectToOtherTesselation(*zRecord.tessellation, dTarget);
    std::vector<double> zLengths;
    // Measured after the projection, so the lengths belong to the final node positions. Entry k
    // goes with the coordinates at 3k.
    pzRemeshed->ComputeAverageEdgeLengthAtNodes(zLengths);
    const double t = R * m_zParameters.nearDistanceFactor;
    const std::vector<double>& zXYZ = pzRemeshed->GetCoordinates();
    uint32_t uKept = 0;
    for (std::size_t k = 0; k < zLengths.size(); ++k) {
        const double* p = &zXYZ[3 * k];
        // Nodes lower than t above z = 0 are dropped; the negated comparison also drops a height
        // that is not a number.
        if (!(p[2] >= t) || IsInsideOrNearSpecimen(m_zState.specimens, p, t)) {
            continue;
        }
        bool bClear = true;
        for (std::size_t i = 0; i < skins.size() && bClear; ++i) {
            bClear = !(skins[i] && isInsideOrWithinDistance(*skins[i], p, t));
        }
        if (!bClear) {
            continue;
        }
        coordinates.insert(coordinates.end(), p, p + 3);
        // The size follows the local edge length of the surface, unlike the cloud, where all nodes
        // get the vertical spacing.
        sizes.push_back(zLengths[k]);
        ++uKept;
    }
    qorLogPrintf("Hard points creation for support %u (on facets): created %u HPs\n", s, uKept);
    count += uKept;
    return uKept;
}
