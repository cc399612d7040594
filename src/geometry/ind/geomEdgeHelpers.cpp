/*
 * Compares, measures and gathers facet data held by edges, mesh faces and volumes. Edge sharpness
 * starts from the edge's facet points, looks up a normal for each in the triangle maps of its two
 * faces, and counts the points where the normals agree. The end-normal cosine reuses that
 * classification, while the seam gap reads node parameters from one map. Point projection works on
 * the edge polyline alone, and the volume routine merges face facets into one numbering. Nothing
 * is kept between calls, and results go to buffers that the caller sizes.
 */
#include "geomEdgeHelpers.h"

#include <cfloat>
#include <cmath>
#include <map>
#include <vector>

#include "CAppWorkSpace.h"
#include "IEdge.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "ITriangleMap.h"
#include "IVolume.h"
#include "SM_alloc.h"
#include "geomEdgeSupport.h"
#include "geomVectorHelpers.h"
#include "sizeGeometryRoutines.h"

namespace {

template <class T>
using SmVector = std::vector<T, TYX::Memory::SMAlloc<T>>;

// The limit for a squared cross product, 0.0175 * 0.0175. For unit normals this is the squared
// sine of about one degree, so no square root is needed.
constexpr double kParallel2 = 0.00030625;

}  // namespace

// Fills one normal per facet point and leaves an entry untouched when no usable normal is found,
// so the caller must preset the array. Answers n after a full pass, -1 when a map with triangles
// lacks a point, and the index reached when the map has no triangles.
int geomFaceNormalsAtFacetPoints(IEdge* edge, ITriangleMap* map, int n, const int* ids, const double* points,
                                 bool severalNormals, double* normals)
{
    for (int j = 0; j < n; ++j) {
        int candidates[21] = {0};
        const int k = map->FindNodes3d(ids[j], points + 3 * j, candidates);
        if (k == 0) {
            if (map->GetNumTriangles() <= 0)
                return j;
            return -1;
        }
        if (k < 0)
            continue;
        // Several map nodes can match one point, as along a seam. An edge that is itself a copy,
        // and has no copy of its own, takes the second match; otherwise the first match is used.
        int node = candidates[0];
        if (k >= 2 && !edge->hasCopyEdge() && edge->isCopyEdge())
            node = candidates[1];
        int count = 0;
        const double** list = nullptr;
        map->GetNodeNormals(node, &count, &list);
        bool use = count == 1;
        // A node with several normals is accepted only on request and only if each neighbouring
        // pair in the list is nearly parallel. The first normal then serves for all of them.
        if (count > 1 && severalNormals) {
            use = true;
            for (int i = 0; i + 1 < count && use; ++i) {
                double c[3];
                geomVectorCross(3, list[i], list[i + 1], c);
                use = geomVectorDot(3, c, c) <= kParallel2;
            }
        }
        if (use && list)
            std::copy(list[0], list[0] + 3, normals + 3 * j);
        // The array of pointers belongs to this routine after the call, so it is released on each
        // pass, and only after the normal has been copied out.
        SM_free(list);
    }
    return n;
}

// The false answer covers smooth edges and also the cases that can't be judged: no facet points,
// no workspace, a point missing from a map, or an exception. Only a completed comparison writes
// normals and count, and count is written only when normals is given.
bool geomEdgeClassifyByFaceNormals(IEdge* edge, int* count, double* normals)
{
    const int nf = edge->queryNumFaces();
    if (nf <= 1)
        return false;
    if (nf > 2)
        return true;
    try {
        const int n = edge->queryNumFacetPoints();
        if (n < 1 || !CAppWorkSpace::hasInstance())
            return false;
        const size_t n3 = 3 * static_cast<size_t>(n);
        // The zero start matters: a point without a normal keeps a zero vector, whose dot product
        // of 0 fails the smooth test below. A face with no triangle map therefore makes the edge
        // sharp.
        SmVector<double> N0(n3, 0.0), N1(n3, 0.0), P(n3, 0.0);
        SmVector<int> ids(static_cast<size_t>(n), 0);
        IFace* faces[2] = {nullptr, nullptr};
        edge->queryFaces(faces);
        edge->queryFacetPoints(ids.data(), P.data());
        for (int f = 0; f < 2; ++f) {
            IMeshFace* meshFace = faces[f] ? CAppWorkSpace::getInstance()->findMeshFace(faces[f]->queryAppId()) : nullptr;
            ITriangleMap* map = meshFace ? meshFace->getTriangleMap() : nullptr;
            if (!map)
                continue;
            if (geomFaceNormalsAtFacetPoints(edge, map, n, ids.data(), P.data(), false, f == 0 ? N0.data() : N1.data()) < 0)
                return false;
        }
        int smooth = 0;
        for (int j = 0; j < n; ++j) {
            double c[3];
            geomVectorCross(3, &N0[3 * j], &N1[3 * j], c);
            // For unit normals the cross product bounds the sine of the angle to 0.707, about 45
            // degrees. The positive dot product rejects nearly opposite normals, whose sine is
            // small too.
            if (geomVectorDot(3, c, c) <= 0.707 * 0.707 && geomVectorDot(3, &N0[3 * j], &N1[3 * j]) > 0.0)
                ++smooth;
        }
        // The integer form of "at least a third": with n = 10, four smooth points give 12 >= 10
        // and a smooth edge, while three give 9 and a sharp one.
        const bool sharp = !(smooth > 0 && 3 * smooth >= n);
        if (normals) {
            if (count)
                *count = n;
            std::copy(N0.begin(), N0.end(), normals);
        }
        return sharp;
    } catch (...) {
        return false;
    }
}

bool geomEdgeIsSharp(IEdge* edge)
{
    const int n = edge->queryNumFacetPoints();
    SmVector<double> normals(3 * static_cast<size_t>(n > 0 ? n : 0), 0.0);
    int count = 0;
    // With no facet points a null array is passed, as the vector then has no storage to offer.
    return geomEdgeClassifyByFaceNormals(edge, &count, n > 0 ? normals.data() : nullptr);
}

bool geomEdgeEndNormalsCosine(IEdge* edge, double* cosine)
{
    *cosine = 1.0;
    if (edge->queryNumFaces() != 2)
        return false;
    const int n = edge->queryNumFacetPoints();
    if (n < 1)
        return false;
    SmVector<double> normals(3 * static_cast<size_t>(n), 0.0);
    int count = 0;
    // The count check separates a judged smooth edge from one that could not be judged, since both
    // answer false but only the former sets count to n.
    if (geomEdgeClassifyByFaceNormals(edge, &count, normals.data()) || count != n)
        return false;
    *cosine = geomVectorDot(3, &normals[0], &normals[3 * static_cast<size_t>(n - 1)]);
    return true;
}

double geomSeamGapSquared(IEdge* edge, IMeshFace* face)
{
    IFace* geom = face->queryGeomFace();
    if (!geom || geom->isCylindrical() != 1)
        return -1.0;
    const int n = edge->queryNumFacetPoints();
    SmVector<int> ids(static_cast<size_t>(n > 0 ? n : 0), 0);
    SmVector<double> P(3 * static_cast<size_t>(n > 0 ? n : 0), 0.0);
    if (n > 0)
        edge->queryFacetPoints(ids.data(), P.data());
    ITriangleMap* map = face->getTriangleMap();
    if (!map)
        return 1e30;
    double gap = 1e30;
    for (int j = 0; j < n; ++j) {
        int candidates[21] = {0};
        // The walk stops at the first point with fewer than two map nodes, so later seam points do
        // not contribute. If this is the first point, the gap keeps its 1e30.
        if (map->FindNodes3d(ids[j], &P[3 * j], candidates) < 2)
            break;
        double a[2], b[2];
        map->GetNodeParam(candidates[0], a);
        map->GetNodeParam(candidates[1], b);
        // The smallest gap wins: images at (0, 0.2) and (1, 0.2) give 1, and a later pair 0.5
        // apart in u lowers it to 0.25.
        gap = std::min(gap, (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]));
    }
    return gap;
}

bool geomEdgeProjectPoint(IEdge* edge, const double* q, double* foot, double* t, double* distance,
                          double tolerance, int* error)
{
    *error = 0;
    *t = -1.0;
    *distance = DBL_MAX;
    bool found = false;
    try {
        const int n = edge->queryNumFacetPoints();
        if (n < 1)
            return false;
        const double length = edge->queryLength();
        // Written as a negation so that a NaN tolerance also falls back to a hundredth of the edge
        // length.
        if (!(tolerance > 1.0 / 8388608.0))
            tolerance = length / 100.0;
        SmVector<double> P(3 * static_cast<size_t>(n), 0.0);
        edge->queryFacetPoints(nullptr, P.data());
        double d[3];
        geomVectorSubtract(3, q, &P[0], d);
        const double d0 = std::sqrt(geomVectorDot(3, d, d));
        geomVectorSubtract(3, q, &P[3 * (n - 1)], d);
        const double d1 = std::sqrt(geomVectorDot(3, d, d));
        // A degenerate edge answers its first point at parameter 0 whatever the distance, which
        // also avoids dividing by the length below.
        if (length < 1e-15) {
            std::copy(&P[0], &P[0] + 3, foot);
            *t = 0.0;
            *distance = d0;
            return true;
        }
        double best = DBL_MAX, bestT = -1.0, bestFoot[3] = {0.0, 0.0, 0.0};
        double walked = 0.0;
        for (int j = 0; j + 1 < n; ++j) {
            const double* a = &P[3 * j];
            const double* b = &P[3 * (j + 1)];
            geomVectorSubtract(3, a, b, d);
            const double segment = std::sqrt(geomVectorDot(3, d, d));
            double f[3], lambda = 0.0, e = 0.0;
            projectPointOnSegment3D(q, a, b, f, &lambda, &e);
            // The strict comparison with best keeps the earlier segment on a tie, for instance
            // when the foot is the corner shared by two segments.
            if (lambda >= 0.0 && lambda <= 1.0 && e < tolerance && e < best) {
                best = e;
                // Arc length up to the foot over the edge length: with segments of 3 and 1 and a
                // foot halfway along the second, (3 + 0.5) / 4 = 0.875.
                bestT = (walked + lambda * segment) / length;
                std::copy(f, f + 3, bestFoot);
                found = true;
            }
            walked += segment;
        }
        if (!found)
            return false;
        // An end point replaces the segment foot only when it is strictly nearer and within the
        // tolerance; the parameter is then exactly 0 or 1.
        if (best > d0 && d0 < tolerance) {
            std::copy(&P[0], &P[0] + 3, foot);
            *t = 0.0;
            *distance = d0;
        } else if (best > d1 && d1 < tolerance) {
            std::copy(&P[3 * (n - 1)], &P[3 * (n - 1)] + 3, foot);
            *t = 1.0;
            *distance = d1;
        } else {
            std::copy(bestFoot, bestFoot + 3, foot);
            *t = bestT;
            *distance = best;
        }
        return true;
    } catch (int e) {
        *error = e;
        return found;
    } catch (...) {
        return found;
    }
}

TYX::CaeUtils::Tesselation geomVolumeTessellation(IVolume* volume)
{
    std::vector<double> coordinates;
    std::vector<int> triangles;
    std::map<int, int> index;
    const int nf = volume->queryNumFaces();
    std::vector<IFace*> faces(static_cast<size_t>(nf > 0 ? nf : 0), nullptr);
    const int got = nf > 0 ? volume->queryFaces(faces.data()) : 0;
    for (int f = 0; f < got; ++f) {
        IFace* face = faces[f];
        const int m = face->queryNumFacetNodes();
        if (m <= 0)
            continue;
        std::vector<int> ids(static_cast<size_t>(m), 0);
        std::vector<double> xyz(3 * static_cast<size_t>(m), 0.0);
        face->queryFacetNodes(ids.data(), xyz.data(), nullptr, nullptr);
        for (int i = 0; i < m; ++i) {
            // The map size before insertion is the node's new index, so coordinates must grow only
            // when the id is new. Ids 7, 9 become 0, 1; a second face listing 9, 12 reuses 1 and
            // adds 12 as 2.
            if (index.emplace(ids[i], static_cast<int>(index.size())).second)
                coordinates.insert(coordinates.end(), &xyz[3 * i], &xyz[3 * i] + 3);
        }
        const int nt = face->queryNumFacets();
        if (nt <= 0)
            continue;
        std::vector<int> facets(3 * static_cast<size_t>(nt), 0);
        // Limits the loop to the facets the buffer was sized for, even if the second query answers
        // a larger count.
        const int filled = std::min(face->queryFacets(facets.data()), nt);
        // A facet naming a node that no face of the volume listed is left
        // out rather than pointing at a node that does not exist.
        for (int t = 0; t < filled; ++t) {
            int corner[3];
            bool known = true;
            for (int c = 0; c < 3 && known; ++c) {
                auto it = index.find(facets[3 * t + c]);
                known = it != index.end();
                if (known)
                    corner[c] = it->second;
            }
            if (known)
                triangles.insert(triangles.end(), corner, corner + 3);
        }
    }
    return TYX::CaeUtils::Tesselation(coordinates, triangles);
}
