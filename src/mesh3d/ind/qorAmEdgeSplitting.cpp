// Edge splitting of the background mesh where its edges cross a support's
// surface: the classification of the tetrahedra then follows the supports.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "MAdWrapper.h"
#include "qor/qor_supports.h"
#include "qorAmSupportMesher.h"
#include "qorAmSupportRecords.h"
#include "qorDebugWrappers.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace MW = TYX::CaeQor::MAdWrapper;

namespace {

// Squared distance from p to the triangle abc (closest point by regions).
double amPointTriangleDistanceSquared(const double p[3], const double a[3], const double b[3], const double c[3])
{
    auto sub = [](const double* x, const double* y, double* r) {
        r[0] = x[0] - y[0];
        r[1] = x[1] - y[1];
        r[2] = x[2] - y[2];
    };
    auto dot = [](const double* x, const double* y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
    double ab[3], ac[3], ap[3], q[3];
    sub(b, a, ab);
    sub(c, a, ac);
    sub(p, a, ap);
    // v and w weigh b and c; the weight of a is 1 - v - w. Every region below ends here with its
    // closest point, so the distance is measured in one place.
    auto at = [&](double v, double w) {
        for (int k = 0; k < 3; ++k) {
            q[k] = a[k] + v * ab[k] + w * ac[k];
        }
        double d[3];
        sub(p, q, d);
        return dot(d, d);
    };
    const double d1 = dot(ab, ap), d2 = dot(ac, ap);
    // Neither side leads from a towards p, so the corner a is closest; the tests for b and c
    // follow the same pattern.
    if (d1 <= 0 && d2 <= 0) {
        return at(0, 0);
    }
    double bp[3];
    sub(p, b, bp);
    const double d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) {
        return at(1, 0);
    }
    // vc is the unscaled weight of c; when it is not positive, p projects on or beyond side ab.
    // With a (0,0,0), b (4,0,0), c (0,4,0) and p (1,-1,2): d1 = 4, d2 = -4, d3 = -12, d4 = -4, so
    // vc = -64 and v = 4 / 16 = 0.25. The closest point is (1,0,0) and the squared distance 5.
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        const double den = d1 - d3;
        return at(den > 0 ? d1 / den : 0.0, 0);
    }
    double cp[3];
    sub(p, c, cp);
    const double d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) {
        return at(0, 1);
    }
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        const double den = d2 - d6;
        return at(0, den > 0 ? d2 / den : 0.0);
    }
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
        // The share w runs from b to c, so the point is (1 - w) b + w c and the weight of a is
        // zero.
        const double den = (d4 - d3) + (d5 - d6);
        const double w = den > 0 ? (d4 - d3) / den : 0.0;
        return at(1 - w, w);
    }
    // The three weights sum to the squared length of the cross product of ab and ac. A flattened
    // triangle makes that zero, which cannot be divided by, so a is taken; otherwise the
    // projection falls inside and the ratios are its weights.
    const double den = va + vb + vc;
    if (!(std::fabs(den) > 0)) {
        return at(0, 0);
    }
    return at(vb / den, vc / den);
}

// Parameters s in [0, 1] where P0 + s (P1 - P0) crosses the surface at
// distance offset around the triangle (offset 0: the triangle itself).
// The distance along a line to a convex set is convex, so the band is one
// interval whose ends are the crossings.
void amSegmentCrossings(const double p0[3], const double p1[3], const double* a, const double* b, const double* c,
                        double offset, double tolerance, std::vector<double>& out)
{
    const double L = std::sqrt((p1[0] - p0[0]) * (p1[0] - p0[0]) + (p1[1] - p0[1]) * (p1[1] - p0[1]) +
                               (p1[2] - p0[2]) * (p1[2] - p0[2]));
    if (!(L > 0)) {
        return;
    }
    auto dist = [&](double s) {
        const double q[3] = {p0[0] + s * (p1[0] - p0[0]), p0[1] + s * (p1[1] - p0[1]), p0[2] + s * (p1[2] - p0[2])};
        return std::sqrt(amPointTriangleDistanceSquared(q, a, b, c));
    };
    // The level: the offset, or a band of the tolerance around the facet
    // itself (in the edge's own unit).
    const double level = offset > 0 ? offset : std::max(tolerance, 1e-12) * L;
    double lo = 0.0, hi = 1.0;
    // Ternary search for the closest approach, valid because the distance is convex along the
    // edge. Each step keeps two thirds of the interval, so 80 steps shrink it to about 1e-14 of
    // the edge.
    for (int k = 0; k < 80; ++k) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (dist(m1) < dist(m2)) {
            hi = m2;
        } else {
            lo = m1;
        }
    }
    const double sMin = 0.5 * (lo + hi);
    if (!(dist(sMin) <= level)) {
        return;
    }
    // The first argument must be within the level and the second beyond it; the halving keeps that
    // true and closes in on the surface between them.
    auto bisect = [&](double inside, double outside) {
        for (int k = 0; k < 60; ++k) {
            const double m = 0.5 * (inside + outside);
            (dist(m) <= level ? inside : outside) = m;
        }
        return 0.5 * (inside + outside);
    };
    // An end already within the band gives no crossing on its side, so zero, one or two values
    // come out. For a large facet in the plane z = 0 with offset 1 and a perpendicular edge
    // through it from z = -3 to z = 5, they are 0.25 and 0.5.
    if (offset > 0) {
        if (dist(0.0) > level) {
            out.push_back(bisect(sMin, 0.0));
        }
        if (dist(1.0) > level) {
            out.push_back(bisect(sMin, 1.0));
        }
    } else {
        out.push_back(sMin);
    }
}

// The splitter of one step: an adapter over the background mesh with a
// size field of the current mesh.
struct qorAmSplitter {
    explicit qorAmSplitter(MW::Mesh& mesh) : adapter(mesh), field(mesh)
    {
        adapter.setOptionE(1e-10);
        adapter.setOptionF(true, 100);
        field.initialise();
        adapter.addSizeField(&field);
    }
    MW::MeshAdapter adapter;
    MW::PiecewiseLinearSizeField field;
};

// Boxes the facets so that an edge is tested against just the ones near it. The margin must be no
// smaller than the offset later given to amSegmentCrossings, or crossings away from the facet
// would be missed. Each box carries its triangle's number, not the position in the index list:
// entries 6 to 8 are triangle 2.
qorAmBoxIndex amFacetIndex(const TYX::CaeUtils::Tesselation& tess, double margin)
{
    std::vector<std::pair<qorAmBox, unsigned>> zBoxes;
    const std::vector<double>& x = tess.GetCoordinates();
    const std::vector<int>& t = tess.GetTriangles();
    zBoxes.reserve(t.size() / 3);
    for (std::size_t f = 0; f + 2 < t.size(); f += 3) {
        double lo[3], hi[3];
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::numeric_limits<double>::max();
            hi[c] = -lo[c];
            for (int k = 0; k < 3; ++k) {
                const double v = x[3 * static_cast<std::size_t>(t[f + static_cast<std::size_t>(k)]) + c];
                lo[c] = std::min(lo[c], v);
                hi[c] = std::max(hi[c], v);
            }
        }
        zBoxes.emplace_back(qorAmBox(qorAmBoxPoint(lo[0] - margin, lo[1] - margin, lo[2] - margin),
                                     qorAmBoxPoint(hi[0] + margin, hi[1] + margin, hi[2] + margin)),
                            static_cast<unsigned>(f / 3));
    }
    return qorAmBoxIndex(zBoxes.begin(), zBoxes.end());
}

// Both values count as inside: 2 is what the splitting steps assign, 3 marks the corners of skin
// faces in createOffsetSkins.
bool amIsInside(uint32_t status) { return status == 2 || status == 3; }

// Whether a split's vertex stands where it was asked, P0 + t (P1 - P0), to
// within a billionth of the edge; else its status is measured, not set.
bool amIsAtLocation(MAd::pVertex vertex, const double p0[3], const double p1[3], double t)
{
    double q[3];
    MAd::V_coord(vertex, q);
    double dOff = 0.0, dLength = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double d = p1[k] - p0[k];
        const double e = q[k] - (p0[k] + t * d);
        dOff += e * e;
        dLength += d * d;
    }
    return dOff <= 1e-18 * dLength;
}

// A crossing edge the library refuses to split (a flat tetrahedron around
// it) would stay with one end in and one out: every tetrahedron around it
// then leaves the support, and the support's region can cut in up to the
// whole edge deep and touch itself along that edge.  The end nearer the
// crossing goes onto the surface instead, as for a crossing within the
// split tolerance of an end; when that end is already inside nothing
// changes.
void amMarkNearerEnd(NodeData& n0, NodeData& n1, std::size_t support, double loc)
{
    // A crossing at exactly 0.5 goes to n1. An end that is already inside keeps its value, so a 3
    // does not fall back to 2.
    NodeData& zNearer = loc < 0.5 ? n0 : n1;
    if (support < zNearer.status.size() && !amIsInside(zNearer.status[support])) {
        zNearer.status[support] = 2;
    }
}

}  // namespace

// Handles one support after the other: an edge with one end inside is cut where it leaves the
// support, or the end near the crossing is put on the surface by its status alone, without moving.
// The vertices need their status beforehand. Returns 0 when done, 27 on an abort request and 306
// after an exception, which leaves the edges split so far in place.
int qorAmSupportMesher::splitEdgesAtSupportSurfaces()
{
    if (qorDebugIsAbortRequested()) {
        return 27;
    }
    if (m_zState.supports.empty()) {
        return 0;
    }
    // Mode 2 snaps more: a crossing within a tenth of an end no longer splits. The raised value is
    // stored in the parameters, so it also holds for the steps that run later.
    if (m_zParameters.postTreatmentMode == 2) {
        m_zParameters.splitTolerance = std::max(m_zParameters.splitTolerance, 0.1);
    }
    try {
        if (!m_zState.mesh) {
            throw -1;
        }
        routeMAdLibMessages();
        qorAmSplitter zSplitter(*m_zState.mesh);
        MAd::pMesh pzMesh = m_zState.mesh->get();
        const double tol = m_zParameters.splitTolerance;
        const std::size_t uSupports = m_zState.supports.size();
        std::vector<MAd::pEdge> zEdges;
        std::vector<unsigned> zFound;
        std::vector<double> zCross;
        for (std::size_t i = 0; i < uSupports; ++i) {
            const qorAmSupportRecord& zRecord = *m_zState.supports[i];
            if (!zRecord.tessellation || zRecord.tessellation->GetNumTriangles() == 0) {
                continue;
            }
            const TYX::CaeUtils::Tesselation& zTess = *zRecord.tessellation;
            const double o = zRecord.offset;
            const qorAmBoxIndex zIndex = amFacetIndex(zTess, std::max(o, 1e-10) + 1e-10);
            const std::vector<double>& X = zTess.GetCoordinates();
            const std::vector<int>& F = zTess.GetTriangles();
            // The edges are copied out first because splitting changes the mesh under a running
            // iterator. Edges born in this pass are not visited in it; the next support's pass
            // collects them.
            zEdges.clear();
            MAd::EIter it = MAd::M_edgeIter(pzMesh);
            while (MAd::pEdge e = MAd::EIter_next(it)) {
                zEdges.push_back(e);
            }
            MAd::EIter_delete(it);
            for (MAd::pEdge e : zEdges) {
                if (MAd::E_numRegions(e) == 0 && MAd::E_whatInType(e) != 3) {
                    continue;
                }
                MAd::pVertex v0 = MAd::E_vertex(e, 0);
                MAd::pVertex v1 = MAd::E_vertex(e, 1);
                NodeData& n0 = *getNodeData(v0);
                NodeData& n1 = *getNodeData(v1);
                const bool in0 = amIsInside(n0.status[i]);
                const bool in1 = amIsInside(n1.status[i]);
                // With both ends in or both out, the edge is left alone even if the surface
                // crosses it twice; eliminateRiftsAndBridges looks at such edges.
                if (in0 == in1) {
                    continue;
                }
                double p0[3], p1[3];
                MAd::V_coord(v0, p0);
                MAd::V_coord(v1, p1);
                const double box[6] = {std::min(p0[0], p1[0]), std::min(p0[1], p1[1]), std::min(p0[2], p1[2]),
                                       std::max(p0[0], p1[0]), std::max(p0[1], p1[1]), std::max(p0[2], p1[2])};
                zFound.clear();
                QueryBoxIndex(zIndex, box, zFound);
                zCross.clear();
                for (unsigned f : zFound) {
                    const double* a = &X[3 * static_cast<std::size_t>(F[3 * f])];
                    const double* b = &X[3 * static_cast<std::size_t>(F[3 * f + 1])];
                    const double* c = &X[3 * static_cast<std::size_t>(F[3 * f + 2])];
                    amSegmentCrossings(p0, p1, a, b, c, o > 1e-10 ? o : 0.0, tol, zCross);
                }
                if (zCross.empty()) {
                    continue;
                }
                for (double& s : zCross) {
                    s = std::clamp(s, 0.0, 1.0);
                }
                // Takes the crossing farthest from the inside end, so that the support reaches its
                // outermost surface along the edge: with v0 inside and crossings at 0.25 and 0.7,
                // the cut is at 0.7.
                const double loc = in0 ? *std::max_element(zCross.begin(), zCross.end())
                                       : *std::min_element(zCross.begin(), zCross.end());
                double R = std::numeric_limits<double>::max();
                for (std::size_t m = 0; m < uSupports; ++m) {
                    if (amIsInside(n0.status[m]) || amIsInside(n1.status[m])) {
                        R = std::min(R, m_zState.supports[m]->support.queryResolution() *
                                            m_zParameters.resolutionFactor);
                    }
                }
                // Close to an end a split would leave a very short edge, so the end is declared on
                // the surface instead. Tolerance 0.1 and a crossing at 0.05 mark v0.
                if (loc < tol) {
                    n0.status[i] = 2;
                    continue;
                }
                if (loc > 1 - tol) {
                    n1.status[i] = 2;
                    continue;
                }
                const double Q = (p1[0] - p0[0]) * (p1[0] - p0[0]) + (p1[1] - p0[1]) * (p1[1] - p0[1]) +
                                 (p1[2] - p0[2]) * (p1[2] - p0[2]);
                const double U = (m_zParameters.snapFactor * R) * (m_zParameters.snapFactor * R);
                // The same snap by length instead of fraction, compared in squares: on an edge of
                // length 2, a crossing at 0.2 is 0.4 from v0. If snapFactor * R is 0.5, v0 is
                // marked, although 0.2 may exceed the tolerance.
                if (loc * loc * Q < U) {
                    n0.status[i] = 2;
                    continue;
                }
                if ((1 - loc) * (1 - loc) * Q < U) {
                    n1.status[i] = 2;
                    continue;
                }
                // Remembered before the split: where both ends lie in an earlier support, the new
                // vertex has to stay in it, or the cut for support i could open a notch in a
                // support already done. Later supports get their own pass.
                std::vector<bool> zBoth(uSupports, false);
                for (std::size_t m = 0; m < i; ++m) {
                    zBoth[m] = amIsInside(n0.status[m]) && amIsInside(n1.status[m]);
                }
                MAd::pVertex pzNew = zSplitter.adapter.splitEdge(e, loc, 0);
                if (!pzNew) {
                    qorLogPrintf(" ERROR: could not split an edge (location: %f)\n", loc);
                    amMarkNearerEnd(n0, n1, i, loc);
                    continue;
                }
                NodeData& zNew = *getNodeData(pzNew);
                if (amIsAtLocation(pzNew, p0, p1, loc)) {
                    zNew.status[i] = 2;
                }
                for (std::size_t m = 0; m < i; ++m) {
                    if (zBoth[m]) {
                        zNew.status[m] = 2;
                    }
                }
                computeNodeStatus(pzNew);
            }
        }
        return 0;
    } catch (...) {
        qorLogPrintf(" ERROR: exception thrown during crossing edges spliting\n");
        return 306;
    }
}

// Looks at edges whose ends agree about every support while their middle may not. A rift edge has
// both ends free but runs through a support; a bridge edge has both ends in a support but runs
// through a gap or is too long. Both are cut in the middle, which gives the mesh a vertex there
// with a status of its own.
int qorAmSupportMesher::eliminateRiftsAndBridges()
{
    if (qorDebugIsAbortRequested()) {
        return 27;
    }
    const qorAmSupportParameters& P = m_zParameters;
    if ((!P.preventRifts && !P.eliminateExactBridges && !P.eliminateNonExactBridges) || m_zState.supports.empty()) {
        return 0;
    }
    if (m_zParameters.postTreatmentMode == 2) {
        m_zParameters.splitTolerance = std::max(m_zParameters.splitTolerance, 0.1);
    }
    try {
        if (!m_zState.mesh) {
            throw -1;
        }
        routeMAdLibMessages();
        qorAmSplitter zSplitter(*m_zState.mesh);
        MAd::pMesh pzMesh = m_zState.mesh->get();
        const std::size_t uSupports = m_zState.supports.size();
        const double f = P.riftTestFraction;
        unsigned uRifts = 0, uExact = 0, uNonExact = 0;
        std::vector<MAd::pEdge> zEdges;
        MAd::EIter it = MAd::M_edgeIter(pzMesh);
        while (MAd::pEdge e = MAd::EIter_next(it)) {
            zEdges.push_back(e);
        }
        MAd::EIter_delete(it);
        std::vector<std::size_t> zBoth;
        // Unlike a cut at a surface, nothing is carried over from the ends: the status of the
        // middle comes from computeNodeStatus alone, so it can differ from theirs.
        auto split = [&](MAd::pEdge e) {
            MAd::pVertex pzNew = zSplitter.adapter.splitEdge(e, 0.5, 0);
            if (!pzNew) {
                qorLogPrintf(" ERROR: could not split an edge (location: %f)\n", 0.5);
                return;
            }
            computeNodeStatus(pzNew);
        };
        for (MAd::pEdge e : zEdges) {
            MAd::pVertex v0 = MAd::E_vertex(e, 0);
            MAd::pVertex v1 = MAd::E_vertex(e, 1);
            NodeData& n0 = *getNodeData(v0);
            NodeData& n1 = *getNodeData(v1);
            zBoth.clear();
            bool bOneEnd = false;
            bool bFree = true;
            for (std::size_t k = 0; k < uSupports; ++k) {
                const bool in0 = amIsInside(n0.status[k]);
                const bool in1 = amIsInside(n1.status[k]);
                bOneEnd = bOneEnd || in0 != in1;
                bFree = bFree && !in0 && !in1;
                if (in0 && in1) {
                    zBoth.push_back(k);
                }
            }
            // One support with a single end inside is enough to pass the edge over; such crossings
            // belong to splitEdgesAtSupportSurfaces.
            if (bOneEnd) {
                continue;
            }
            double p0[3], p1[3];
            MAd::V_coord(v0, p0);
            MAd::V_coord(v1, p1);
            auto along = [&](double t, double* q) {
                for (int c = 0; c < 3; ++c) {
                    q[c] = p0[c] + t * (p1[c] - p0[c]);
                }
            };
            const double L = std::sqrt((p1[0] - p0[0]) * (p1[0] - p0[0]) + (p1[1] - p0[1]) * (p1[1] - p0[1]) +
                                       (p1[2] - p0[2]) * (p1[2] - p0[2]));
            double mid[3], qa[3], qb[3];
            along(0.5, mid);
            if (bFree) {
                if (!P.preventRifts) {
                    continue;
                }
                along(f, qa);
                along(1 - f, qb);
                for (std::size_t j = 0; j < uSupports; ++j) {
                    const qorAmSupportRecord& zRecord = *m_zState.supports[j];
                    // The ends must be near the offset surface and the inner points within it.
                    // With length 2, fraction 0.25 and offset 1, both distances may be at most
                    // 1.5, and the points at 0.25, 0.5 and 0.75 must be inside.
                    if (n0.distance[j] - zRecord.offset <= L * f && n1.distance[j] - zRecord.offset <= L * f &&
                        zRecord.IsWithinOffset(mid) && zRecord.IsWithinOffset(qa) && zRecord.IsWithinOffset(qb)) {
                        ++uRifts;
                        split(e);
                        break;
                    }
                }
                continue;
            }
            if ((!P.eliminateExactBridges && !P.eliminateNonExactBridges) || L < 0.1) {
                continue;
            }
            bool bMarked = false;
            bool bSplit = false;
            for (std::size_t k : zBoth) {
                const qorAmSupportRecord& zRecord = *m_zState.supports[k];
                // An exact support counts as bridged where the middle is outside its offset and
                // also not within half the bridge distance: for a bridge distance of 4, the offset
                // must be under 2 and the middle must fail the test at 2.
                if (zRecord.exact) {
                    if (P.eliminateExactBridges && !zRecord.IsWithinOffset(mid) &&
                        zRecord.offset < 0.5 * P.bridgeDistance &&
                        !zRecord.IsWithinDistance(mid, 0.5 * P.bridgeDistance)) {
                        ++uExact;
                        split(e);
                        bSplit = true;
                        break;
                    }
                } else if (P.eliminateNonExactBridges) {
                    const double r = zRecord.support.queryResolution() + 1e-10;
                    // Compared per axis, not by length: at resolution 1 an edge (0.8, 0.8, 0.8) of
                    // length 1.39 stays, while (1.2, 0, 0) is marked. The added 1e-10 absorbs
                    // rounding on edges exactly as long as the resolution.
                    if (std::fabs(p1[0] - p0[0]) > r || std::fabs(p1[1] - p0[1]) > r || std::fabs(p1[2] - p0[2]) > r) {
                        ++uNonExact;
                        // Only marked, since an exact support later in the list may still split
                        // the edge, and it can be split just once.
                        bMarked = true;
                    }
                }
            }
            if (bMarked && !bSplit) {
                split(e);
            }
        }
        if (P.preventRifts) {
            qorLogPrintf("Rift prevention: %u edges were split\n", uRifts);
        }
        if (P.eliminateExactBridges) {
            qorLogPrintf("Bridge elimination for exact supports: %u edges were split\n", uExact);
        }
        if (P.eliminateNonExactBridges) {
            qorLogPrintf("Bridge elimination for non-exact supports: %u edges were split\n", uNonExact);
        }
        return 0;
    } catch (...) {
        qorLogPrintf(" ERROR: exception thrown during rifts/bridges elimination\n");
        return 306;
    }
}

// Collects, for each non-exact support with an offset to take back, the faces between its inside
// and its outside, and stores them as a triangle mesh in the record. splitEdgesAtOffsetSkins works
// from these meshes, so this has to run before it and after the vertices have their status.
void qorAmSupportMesher::createOffsetSkins()
{
    if (!m_zState.mesh) {
        return;
    }
    MAd::pMesh pzMesh = m_zState.mesh->get();
    std::vector<double> zSoup;
    std::vector<int> zFacets;
    for (std::size_t i = 0; i < m_zState.supports.size(); ++i) {
        qorAmSupportRecord& zRecord = *m_zState.supports[i];
        if (zRecord.exact || !(zRecord.offsetToRemove >= 1e-10)) {
            continue;
        }
        const double R = zRecord.support.queryResolution();
        // The area limit grows with the square of the resolution: resolution 2 and ratio 0.1 give
        // 0.4.
        const double A = R * m_zParameters.smallSkinTriangleRatio * R;
        unsigned uIgnored = 0;
        zSoup.clear();
        zFacets.clear();
        MAd::FIter fi = MAd::M_faceIter(pzMesh);
        while (MAd::pFace f = MAd::FIter_next(fi)) {
            if (MAd::F_numRegions(f) != 2) {
                continue;
            }
            MAd::pVertex v[3];
            bool bAll = true;
            for (int k = 0; k < 3; ++k) {
                v[k] = MAd::F_vertex(f, k);
                bAll = bAll && amIsInside(getNodeData(v[k])->status[i]);
            }
            if (!bAll) {
                continue;
            }
            int iInside = 0;
            for (int j = 0; j < 2; ++j) {
                MAd::pRegion r = MAd::F_region(f, j);
                for (int k = 0; k < 4; ++k) {
                    MAd::pVertex w = MAd::R_vertex(r, k);
                    // Three of a tetrahedron's four vertices are on the face; the one left over
                    // tells on which side of the surface the tetrahedron lies.
                    if (w != v[0] && w != v[1] && w != v[2]) {
                        iInside += amIsInside(getNodeData(w)->status[i]) ? 1 : 0;
                        break;
                    }
                }
            }
            // Exactly one inside means the face separates the support from the rest. Two put it in
            // the interior, and none makes it a sheet with outside on both sides.
            if (iInside != 1) {
                continue;
            }
            double p[3][3];
            for (int k = 0; k < 3; ++k) {
                MAd::V_coord(v[k], p[k]);
            }
            if (m_zParameters.ignoreSmallSkinTriangles) {
                const std::array<double, 3> n = FacetNormal(p[0], p[1], p[2]);
                const double dArea = 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                if (dArea < A) {
                    ++uIgnored;
                    continue;
                }
            }
            for (int k = 0; k < 3; ++k) {
                // The triangles share no points: each adds three of its own, and the running count
                // is their index, so the second triangle is 3, 4, 5.
                zSoup.insert(zSoup.end(), p[k], p[k] + 3);
                zFacets.push_back(static_cast<int>(zFacets.size()));
                // Since 3 still counts as inside, marking during the walk does not change the
                // choice of the faces that follow.
                getNodeData(v[k])->status[i] = 3;
            }
        }
        MAd::FIter_delete(fi);
        const unsigned k = static_cast<unsigned>(zFacets.size() / 3);
        if (k > 0) {
            const unsigned uAll = uIgnored + k;
            qorLogPrintf("Ignoring small area triangles from skin mesh, support %u, ignored %u over %u (%f)\n",
                         static_cast<unsigned>(i), uIgnored, uAll,
                         uIgnored == 0 ? 0.0 : static_cast<double>(uIgnored) / static_cast<double>(uAll));
            zRecord.SetOffsetSkin(std::make_unique<TYX::CaeUtils::Tesselation>(zSoup, zFacets));
        } else {
            qorLogPrintf("No skin face for support %u, no skin mesh data structure created\n",
                         static_cast<unsigned>(i));
        }
    }
    m_zState.skinsBuilt = true;
}

// Cuts one edge where it meets the surface at the given distance from the skin, with a snap to the
// ends by splitTolerance. True means the edge was split and is gone; false also covers the case
// where just an end's status changed.
bool qorAmSupportMesher::splitEdgeAtSkinCrossing(MAd::pEdge edge, uint32_t support, double distance,
                                                 const TYX::CaeUtils::Tesselation& skin, const qorAmBoxIndex& index,
                                                 MW::MeshAdapter& splitter)
{
    MAd::pVertex v0 = MAd::E_vertex(edge, 0);
    MAd::pVertex v1 = MAd::E_vertex(edge, 1);
    NodeData& n0 = *getNodeData(v0);
    NodeData& n1 = *getNodeData(v1);
    const bool in0 = amIsInside(n0.status[support]);
    const bool in1 = amIsInside(n1.status[support]);
    if (in0 == in1) {
        return false;
    }
    double p0[3], p1[3];
    MAd::V_coord(v0, p0);
    MAd::V_coord(v1, p1);
    const double box[6] = {std::min(p0[0], p1[0]), std::min(p0[1], p1[1]), std::min(p0[2], p1[2]),
                           std::max(p0[0], p1[0]), std::max(p0[1], p1[1]), std::max(p0[2], p1[2])};
    std::vector<unsigned> zFound;
    QueryBoxIndex(index, box, zFound);
    const std::vector<double>& X = skin.GetCoordinates();
    const std::vector<int>& F = skin.GetTriangles();
    const double tol = m_zParameters.splitTolerance;
    std::vector<double> zCross;
    for (unsigned f : zFound) {
        amSegmentCrossings(p0, p1, &X[3 * static_cast<std::size_t>(F[3 * f])],
                           &X[3 * static_cast<std::size_t>(F[3 * f + 1])],
                           &X[3 * static_cast<std::size_t>(F[3 * f + 2])], distance, tol, zCross);
    }
    if (zCross.empty()) {
        return false;
    }
    for (double& s : zCross) {
        s = std::clamp(s, 0.0, 1.0);
    }
    // Opposite to the choice for the support's surface: here the crossing nearest the inside end
    // counts, so that the layer under the skin stays on the outer side of the cut. With v0 inside
    // and crossings at 0.3 and 0.9, the cut is at 0.3.
    const double loc =
        in1 ? *std::max_element(zCross.begin(), zCross.end()) : *std::min_element(zCross.begin(), zCross.end());
    if (loc < tol) {
        n0.status[support] = 2;
        return false;
    }
    if (loc > 1 - tol) {
        n1.status[support] = 2;
        return false;
    }
    std::vector<bool> zBoth(support, false);
    for (uint32_t m = 0; m < support; ++m) {
        zBoth[m] = amIsInside(n0.status[m]) && amIsInside(n1.status[m]);
    }
    MAd::pVertex pzNew = splitter.splitEdge(edge, loc, 0);
    if (!pzNew) {
        qorLogPrintf(" ERROR: could not split an edge (location: %f)\n", loc);
        return false;
    }
    NodeData& zNew = *getNodeData(pzNew);
    if (amIsAtLocation(pzNew, p0, p1, loc)) {
        zNew.status[support] = 2;
    }
    for (uint32_t m = 0; m < support; ++m) {
        if (zBoth[m]) {
            zNew.status[m] = 2;
        }
    }
    computeNodeStatus(pzNew);
    return true;
}

// Cuts each non-exact support's edges at the depth offsetToRemove from its skin, then, if asked,
// opens edges that run through it with both ends outside. The return values are those of
// splitEdgesAtSupportSurfaces.
int qorAmSupportMesher::splitEdgesAtOffsetSkins()
{
    if (qorDebugIsAbortRequested()) {
        return 27;
    }
    if (m_zState.supports.empty()) {
        return 0;
    }
    if (m_zParameters.postTreatmentMode == 2) {
        m_zParameters.splitTolerance = std::max(m_zParameters.splitTolerance, 0.1);
    }
    try {
        if (!m_zState.mesh) {
            throw -1;
        }
        routeMAdLibMessages();
        qorAmSplitter zSplitter(*m_zState.mesh);
        MAd::pMesh pzMesh = m_zState.mesh->get();
        const std::size_t uSupports = m_zState.supports.size();
        std::vector<MAd::pEdge> zEdges;
        for (std::size_t i = 0; i < uSupports; ++i) {
            qorAmReportProgress(52, static_cast<double>(i) / static_cast<double>(uSupports));
            if (qorDebugIsAbortRequested()) {
                return 27;
            }
            const qorAmSupportRecord& zRecord = *m_zState.supports[i];
            const double a = zRecord.offsetToRemove;
            if (zRecord.exact || !(a >= 1e-10) || !zRecord.offsetSkin) {
                continue;
            }
            const qorAmBoxIndex zIndex = amFacetIndex(*zRecord.offsetSkin, a);
            const uint32_t k = static_cast<uint32_t>(i);
            zEdges.clear();
            MAd::EIter it = MAd::M_edgeIter(pzMesh);
            while (MAd::pEdge e = MAd::EIter_next(it)) {
                zEdges.push_back(e);
            }
            MAd::EIter_delete(it);
            for (MAd::pEdge e : zEdges) {
                if (MAd::E_numRegions(e) == 0 && MAd::E_whatInType(e) != 3) {
                    continue;
                }
                splitEdgeAtSkinCrossing(e, k, a, *zRecord.offsetSkin, zIndex, zSplitter.adapter);
            }
            if (!m_zParameters.eliminateSupportBridges) {
                continue;
            }
            unsigned uSplits = 0;
            // Collected anew, because the first round has replaced the edges it split and added
            // others.
            zEdges.clear();
            it = MAd::M_edgeIter(pzMesh);
            while (MAd::pEdge e = MAd::EIter_next(it)) {
                zEdges.push_back(e);
            }
            MAd::EIter_delete(it);
            std::vector<MAd::pEdge> zHalves;
            for (MAd::pEdge e : zEdges) {
                MAd::pVertex v0 = MAd::E_vertex(e, 0);
                MAd::pVertex v1 = MAd::E_vertex(e, 1);
                NodeData& n0 = *getNodeData(v0);
                NodeData& n1 = *getNodeData(v1);
                if (amIsInside(n0.status[i]) || amIsInside(n1.status[i])) {
                    continue;
                }
                // A bridge has both ends outside while the other corners of the tetrahedra around
                // it are all inside, so the edge pierces the support with no vertex of its own in
                // between.
                bool bBridge = true;
                MAd::pPList pzAround = MAd::E_regions(e);
                const int iRegions = pzAround ? MAd::PList_size(pzAround) : 0;
                for (int r = 0; r < iRegions && bBridge; ++r) {
                    MAd::pRegion pzRegion = reinterpret_cast<MAd::pRegion>(MAd::PList_item(pzAround, r));
                    for (int w = 0; w < 4; ++w) {
                        MAd::pVertex pv = MAd::R_vertex(pzRegion, w);
                        if (pv != v0 && pv != v1 && !amIsInside(getNodeData(pv)->status[i])) {
                            bBridge = false;
                            break;
                        }
                    }
                }
                if (pzAround) {
                    // The list from E_regions belongs to the caller, so it is freed before the
                    // pass can move on to the next edge.
                    MAd::PList_delete(pzAround);
                }
                if (!bBridge) {
                    continue;
                }
                std::vector<bool> zBoth(uSupports, false);
                for (std::size_t m = 0; m < uSupports; ++m) {
                    zBoth[m] = amIsInside(n0.status[m]) && amIsInside(n1.status[m]);
                }
                MAd::pVertex pzNew = zSplitter.adapter.splitEdge(e, 0.5, 0);
                if (!pzNew) {
                    qorLogPrintf(" ERROR: could not split an edge (location: %f)\n", 0.5);
                    continue;
                }
                NodeData& zNew = *getNodeData(pzNew);
                // Neither end is in support i, so nothing is preset for it and its status is left
                // to computeNodeStatus.
                for (std::size_t m = 0; m < uSupports; ++m) {
                    if (zBoth[m]) {
                        zNew.status[m] = 2;
                    }
                }
                computeNodeStatus(pzNew);
                // The two halves are gathered before either is cut, because a cut changes the list
                // of edges at the new vertex. They can be cut only if that vertex came out inside
                // the support; if not, both ends agree and the call does nothing.
                zHalves.clear();
                for (int j = 0; j < MAd::V_numEdges(pzNew); ++j) {
                    MAd::pEdge h = MAd::V_edge(pzNew, j);
                    MAd::pVertex other = MAd::E_otherVertex(h, pzNew);
                    if (other == v0 || other == v1) {
                        zHalves.push_back(h);
                    }
                }
                for (MAd::pEdge h : zHalves) {
                    uSplits += splitEdgeAtSkinCrossing(h, k, a, *zRecord.offsetSkin, zIndex, zSplitter.adapter) ? 1u
                                                                                                                : 0u;
                }
            }
            qorLogPrintf("Eliminating bridges of support %u: %u splits\n", k, uSplits);
        }
        return 0;
    } catch (...) {
        qorLogPrintf(" ERROR: exception thrown during crossing edges spliting from offseted skin\n");
        return 306;
    }
}
