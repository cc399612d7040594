// Discrete curvature of the triangle map: node normals, angle sums, Voronoi
// areas, mean and Gauss curvature and the minimum radius of curvature, from
// the host's principal curvatures when it gives them, else from the
// triangulation; the radius is then made consistent along the boundary.
#include "QorTriMapSizeControl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "CAppWorkSpace.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "SM_alloc.h"
#include "TriangleTopology.h"
#include "qorErrorReport.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qor_error.h"
#include "TriMapReporting.h"

namespace {

// Stands in edgeTriangles for the absent second triangle of an edge.
constexpr int kNoTriangle = -99;
constexpr double kEps = 2.220446049250313e-16;           // 2^-52
// The square of kEps, so a squared length can be tested without taking the root first.
constexpr double kSquaredNormalFloor = 4.930380657631324e-32;  // 2^-104
constexpr double kRadiusFloor = 1.1920928955078125e-07;  // 2^-23
// The radius that stands for "no curvature"; it is below kLargest, so it still wins when a minimum
// search starts from kLargest.
constexpr double kFlat = 1e30;
constexpr double kLargest = 1.7976931348623157e308;
constexpr double kPi = 3.14159265358979323846;

// A field of `count` doubles, allocated when absent (28 on failure).
void ensureArray(double*& field, size_t count)
{
    // An existing array keeps its values and length, and a new one is not cleared, so callers fill
    // it before they add to it.
    if (field != nullptr)
        return;
    // Room for one value is asked for even when count is 0, so a null result can only mean that
    // the allocation failed.
    field = static_cast<double*>(SM_alloc((count > 0 ? count : 1) * sizeof(double)));
    if (field == nullptr)
        throw 28;
}

// Cotangent of an angle in degrees; 0 when the tangent vanishes.
double cotDegrees(double degrees)
{
    // The test keeps degenerate triangles from dividing by almost nothing: at 180 degrees the
    // computed tangent is about -1.2e-16, below kEps, and the answer is 0.
    const double t = std::tan(degrees * kPi / 180.0);
    return std::fabs(t) <= kEps ? 0.0 : 1.0 / t;
}

inline const double* at3(const double* a, int i) { return a + 3 * static_cast<size_t>(i); }

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void normalise(double* v)
{
    // A vector too short to have a direction becomes exactly zero, so a collapsed triangle adds
    // nothing to the sums it enters.
    const double length = std::sqrt(dot3(v, v));
    if (length <= kEps) {
        v[0] = v[1] = v[2] = 0.0;
        return;
    }
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
}

// Radius of the circle through the node tangent to its normal plane that
// also passes through the other end of the edge e.
double edgeRadius(const double e[3], const double* normal)
{
    // The radius is |e|^2 / (2 |e.n|). For e = (3, 0, 1) and normal (0, 0, 1) that is 10 / 2 = 5.
    // The absolute value treats convex and concave alike, and a zero normal gives kFlat.
    const double along = std::fabs(dot3(e, normal));
    return along < kRadiusFloor ? kFlat : dot3(e, e) / (2.0 * along);
}

}  // namespace

// ---- normals

int QorTriMapSizeControl::ComputeNormals()
{
    return qorTriMapReportingCodes("QorTriMapSizeControl::ComputeNormals", faceId, [this]() {
        // Both ways of building normals weight by the corner angles, so these are made first.
        if (triangle3DAngles == nullptr)
            Compute3DInteriorAngles();
        // Facet normals are used only together with the labels that tie them to triangle corners;
        // lacking either, the normals come from the triangle geometry.
        if (facetNormals != nullptr && triangleNormalLabels != nullptr)
            return computeAppsNormals();
        return computeDiscreteNormals();
    });
}

int QorTriMapSizeControl::computeDiscreteNormals()
{
    return qorTriMapReportingCodes("QorTriMapSizeControl::computeDiscreteNormals", faceId, [this]() {
        // Normals already present are kept, so a change of coordinates does not reach them through
        // this call.
        if (nodeNormals != nullptr)
            return 0;
        if (coords3d == nullptr || (triangles == nullptr && numTriangles > 0))
            throw 97;
        if (triangle3DAngles == nullptr)
            Compute3DInteriorAngles();
        // Missing angles are an error only when there are triangles to weight.
        if (triangle3DAngles == nullptr && numTriangles > 0)
            throw 97;
        const size_t n = static_cast<size_t>(std::max(numNodes, 0));
        ensureArray(nodeNormals, 3 * n);
        std::fill(nodeNormals, nodeNormals + 3 * n, 0.0);
        for (int t = 0; t < numTriangles; ++t) {
            const int* tri = triangles + 3 * static_cast<size_t>(t);
            const double *p0 = at3(coords3d, tri[0]), *p1 = at3(coords3d, tri[1]), *p2 = at3(coords3d, tri[2]);
            const double a[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
            const double b[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
            // The cross product is brought to unit length so that the corner angle alone is the
            // weight. A flat side then counts the same however it is cut: two corners of 45
            // degrees add as much as one of 90.
            double m[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
            normalise(m);
            for (int k = 0; k < 3; ++k) {
                const double angle = triangle3DAngles[3 * static_cast<size_t>(t) + k];
                double* normal = nodeNormals + 3 * static_cast<size_t>(tri[k]);
                normal[0] += angle * m[0];
                normal[1] += angle * m[1];
                normal[2] += angle * m[2];
            }
        }
        // A node without triangles, or whose contributions cancel, ends with a zero normal.
        for (size_t i = 0; i < n; ++i)
            normalise(nodeNormals + 3 * i);
        return 0;
    });
}

int QorTriMapSizeControl::computeAppsNormals()
{
    return qorTriMapReportingCodes("QorTriMapSizeControl::computeAppsNormals", faceId, [this]() {
        if (nodeNormals != nullptr)
            return 0;
        const size_t n = static_cast<size_t>(std::max(numNodes, 0));
        ensureArray(nodeNormals, 3 * n);
        std::fill(nodeNormals, nodeNormals + 3 * n, 0.0);
        std::vector<int> listed;
        int result = 0;
        // A node with a single facet normal takes it unchanged; the others are listed and averaged
        // afterwards. The pointer starts at null for each node, which asks GetNodeNormals for a
        // new array. Only that array is released, since its entries point into the map's own
        // normals.
        for (int i = 0; i < numNodes; ++i) {
            int count = 0;
            const double** normals = nullptr;
            result = GetNodeNormals(i, &count, &normals);
            if (count == 1 && normals != nullptr)
                std::memcpy(nodeNormals + 3 * static_cast<size_t>(i), normals[0], 3 * sizeof(double));
            else
                listed.push_back(i);
            SM_free(normals);
        }
        // One call for the whole list, because averageFacetNormals builds the triangle lists of
        // all nodes each time it runs.
        if (!listed.empty())
            averageFacetNormals(static_cast<int>(listed.size()), listed.data());
        return result;
    });
}

int QorTriMapSizeControl::averageFacetNormals(int count, const int* nodes)
{
    return qorTriMapReportingCodes("QorTriangleMap::Initialize", faceId, [&]() {
        if (count <= 0)
            return 0;
        // nodeNormals must already be allocated; this method only rewrites the entries of the
        // listed nodes.
        if (nodes == nullptr || nodeNormals == nullptr || triangles == nullptr || facetNormals == nullptr ||
            triangleNormalLabels == nullptr)
            throw 97;
        if (triangle3DAngles == nullptr)
            Compute3DInteriorAngles();
        if (triangle3DAngles == nullptr)
            throw 97;
        std::vector<std::vector<int>> nodeTriangles(static_cast<size_t>(std::max(numNodes, 0)));
        if (buildNodeTriangleLists(numTriangles, numNodes, triangles, nodeTriangles.data()) != 0)
            throw 67;
        for (int c = 0; c < count; ++c) {
            const int v = nodes[c];
            if (v < 0 || v >= numNodes)
                throw -1;
            double* normal = nodeNormals + 3 * static_cast<size_t>(v);
            // Cleared here so that the result does not depend on what the entry held before.
            normal[0] = normal[1] = normal[2] = 0.0;
            for (int t : nodeTriangles[static_cast<size_t>(v)]) {
                const int* tri = triangles + 3 * static_cast<size_t>(t);
                // Finds which corner of the triangle the node is; -1 would mean that the node
                // lists and the triangles disagree.
                const int k = tri[0] == v ? 0 : tri[1] == v ? 1 : tri[2] == v ? 2 : -1;
                if (k < 0)
                    throw -1;
                // Angles and normal labels share one numbering, 3 * t + k: corner 2 of triangle 4
                // is entry 14 in both.
                const size_t corner = 3 * static_cast<size_t>(t) + static_cast<size_t>(k);
                const int label = triangleNormalLabels[corner];
                if (label < 0 || label >= numFacetNormals)
                    throw 97;
                const double* facet = at3(facetNormals, label);
                // The weight is the corner angle. Two right-angled corners with facet normals (1,
                // 0, 0) and (0, 1, 0) give (90, 90, 0), which becomes about (0.707, 0.707, 0).
                normal[0] += triangle3DAngles[corner] * facet[0];
                normal[1] += triangle3DAngles[corner] * facet[1];
                normal[2] += triangle3DAngles[corner] * facet[2];
            }
            const double squared = dot3(normal, normal);
            // A sum too short to have a direction is left as it is, where normalise would set it
            // to zero.
            if (squared >= kSquaredNormalFloor) {
                const double length = std::sqrt(squared);
                normal[0] /= length;
                normal[1] /= length;
                normal[2] /= length;
            }
        }
        return 0;
    });
}

// ---- angle sums and areas

int QorTriMapSizeControl::Compute3DAnglesSum()
{
    return qorTriMapReportingCodes("QorTriMapSizeControl::Compute3DAnglesSum", faceId, [this]() {
        if (coords3d == nullptr || (triangles == nullptr && numTriangles > 0))
            throw 97;
        if (triangle3DAngles == nullptr)
            Compute3DInteriorAngles();
        if (triangle3DAngles == nullptr && numTriangles > 0)
            throw 97;
        const size_t n = static_cast<size_t>(std::max(numNodes, 0));
        ensureArray(angleSum, n);
        // The sums start from zero on every call, so calling again recomputes them rather than
        // doubling them.
        std::fill(angleSum, angleSum + n, 0.0);
        // Corner k of the flat numbering has its node in triangles[k] and its angle in
        // triangle3DAngles[k]. A node inside a flat region surrounded by six corners of 60 degrees
        // gets 360; the corner of a cube with three right angles gets 270.
        for (size_t k = 0; k < 3 * static_cast<size_t>(std::max(numTriangles, 0)); ++k)
            angleSum[triangles[k]] += triangle3DAngles[k];
        return 0;
    });
}

int QorTriMapSizeControl::ComputeVoronoiArea()
{
    return qorTriMapReportingCodes("QorTriMapSizeControl::ComputeVoronoiArea", faceId, [this]() {
        if (coords3d == nullptr || (triangles == nullptr && numTriangles > 0))
            throw 97;
        const size_t n = static_cast<size_t>(std::max(numNodes, 0));
        ensureArray(voronoiArea, n);
        if (triangle3DAngles == nullptr)
            Compute3DInteriorAngles();
        if (triangle3DAngles == nullptr && numTriangles > 0)
            throw 97;
        // Cleared only after the checks, so a call that fails them leaves earlier areas unchanged.
        std::fill(voronoiArea, voronoiArea + n, 0.0);
        for (int t = 0; t < numTriangles; ++t) {
            const int* tri = triangles + 3 * static_cast<size_t>(t);
            const double* angle = triangle3DAngles + 3 * static_cast<size_t>(t);
            const double* p[3] = {at3(coords3d, tri[0]), at3(coords3d, tri[1]), at3(coords3d, tri[2])};
            const double a[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
            const double b[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
            const double m[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
            const double area = 0.5 * std::sqrt(dot3(m, m));
            int obtuse = -1;
            // A triangle has at most one angle above 90 degrees, so the loop finds a single corner
            // or none.
            for (int k = 0; k < 3; ++k)
                if (angle[k] > 90.0)
                    obtuse = k;
            // In an obtuse triangle the circumcentre lies outside, and the cotangent formula would
            // give area away wrongly. The area is split one half to the obtuse corner and a
            // quarter to each other, which still adds up to the whole.
            if (obtuse >= 0) {
                for (int k = 0; k < 3; ++k)
                    voronoiArea[tri[k]] += k == obtuse ? 0.5 * area : 0.25 * area;
                continue;
            }
            // Each corner gets the part of the triangle nearest to it. With right angle at corner
            // 0 and both legs 1, corner 0 gets (1 + 1) / 8 = 0.25. Corner 1 gets (2 * 0 + 1 * 1) /
            // 8 = 0.125, and so does corner 2; together that is the area, 0.5.
            for (int k = 0; k < 3; ++k) {
                const int j = (k + 1) % 3, l = (k + 2) % 3;
                double dj = 0.0, dl = 0.0;
                for (int c = 0; c < 3; ++c) {
                    dj += (p[k][c] - p[j][c]) * (p[k][c] - p[j][c]);
                    dl += (p[k][c] - p[l][c]) * (p[k][c] - p[l][c]);
                }
                // The side to j lies opposite corner l, the side to l opposite j.
                voronoiArea[tri[k]] += (dj * cotDegrees(angle[l]) + dl * cotDegrees(angle[j])) / 8.0;
            }
        }
        return 0;
    });
}

// ---- curvature

int QorTriMapSizeControl::ComputeAllCurvature()
{
    return qorTriMapReportingCodes("QorTriMapSizeControl::ComputeAllCurvature", faceId, [this]() {
        // Normals and edges are preconditions here and are not built on demand, unlike the angles,
        // areas and angle sums below.
        if (edges == nullptr || edgeTriangles == nullptr || edgeLocalIndex == nullptr || nodeNormals == nullptr ||
            coords3d == nullptr)
            throw 97;
        const size_t n = static_cast<size_t>(std::max(numNodes, 0));
        if (triangle3DAngles == nullptr)
            Compute3DInteriorAngles();
        if (triangle3DAngles == nullptr && numTriangles > 0)
            throw 97;
        // Areas and angle sums left from an earlier call are reused, not recomputed.
        if (voronoiArea == nullptr)
            if (const int code = ComputeVoronoiArea())
                throw code;
        if (angleSum == nullptr)
            if (const int code = Compute3DAnglesSum())
                throw code;
        // Created only after the inputs are complete, because the getters take a non-null array to
        // mean that the values are there.
        ensureArray(minRadius, n);
        ensureArray(maxRadius, n);
        ensureArray(angleDefect, n);
        ensureArray(meanCurvature, n);
        ensureArray(meanCurvatureNormal, 3 * n);

        // The angle sum is in degrees and the defect in radians: a sum of 270 gives 2 pi - 3 pi /
        // 2, about 1.571, and a flat inner node gives 0. A node with practically no area gets 0 as
        // well.
        for (size_t i = 0; i < n; ++i)
            angleDefect[i] = std::fabs(voronoiArea[i]) > kEps ? 2.0 * kPi - angleSum[i] * kPi / 180.0 : 0.0;
        std::vector<double> k(3 * n, 0.0);
        // The radii are rebuilt from the edges, replacing whatever ComputeMinCurvature stored,
        // host values included. The extreme start values let the first edge of a node set both its
        // minimum and its maximum.
        std::fill(minRadius, minRadius + n, kLargest);
        std::fill(maxRadius, maxRadius + n, 0.0);

        for (int edge = 0; edge < numEdges; ++edge) {
            const int a = edges[2 * edge], b = edges[2 * edge + 1];
            double w = 0.0;
            // An edge on the boundary has one triangle and so gets one cotangent instead of two.
            // The cotangent weight uses the angle facing the edge, so edgeLocalIndex has to name
            // that corner.
            for (int side = 0; side < 2; ++side) {
                const int t = edgeTriangles[2 * edge + side];
                if (t == kNoTriangle || t < 0)
                    continue;
                w += cotDegrees(triangle3DAngles[3 * static_cast<size_t>(t) + edgeLocalIndex[2 * edge + side]]);
            }
            const double* pa = at3(coords3d, a);
            const double* pb = at3(coords3d, b);
            const double e[3] = {pa[0] - pb[0], pa[1] - pb[1], pa[2] - pb[2]};
            // e runs from b to a, so the same weighted vector is added at a and subtracted at b;
            // one visit per edge serves both ends.
            for (int c = 0; c < 3; ++c) {
                k[3 * static_cast<size_t>(a) + c] += w * e[c];
                k[3 * static_cast<size_t>(b) + c] -= w * e[c];
            }
            // Each end is measured against its own normal, so the two radii of one edge can
            // differ.
            const double ra = edgeRadius(e, at3(nodeNormals, a));
            const double rb = edgeRadius(e, at3(nodeNormals, b));
            minRadius[a] = std::min(minRadius[a], ra);
            maxRadius[a] = std::max(maxRadius[a], ra);
            minRadius[b] = std::min(minRadius[b], rb);
            maxRadius[b] = std::max(maxRadius[b], rb);
        }

        for (size_t i = 0; i < n; ++i) {
            double* ki = k.data() + 3 * i;
            // Dividing the edge sum by twice the node's area gives a vector whose length is twice
            // the mean curvature, hence the factor 0.5 below. A node with no area gets a zero
            // vector instead of a division by zero.
            const double scale = std::fabs(voronoiArea[i]) > kEps ? 0.5 / voronoiArea[i] : 0.0;
            ki[0] *= scale;
            ki[1] *= scale;
            ki[2] *= scale;
            const double m = std::sqrt(dot3(ki, ki));
            double* direction = meanCurvatureNormal + 3 * i;
            // Only the direction is stored; where the vector vanishes, as on a flat part, the
            // direction is zero.
            for (int c = 0; c < 3; ++c)
                direction[c] = m <= kEps ? 0.0 : ki[c] / m;
            // The sign compares the vector with the node normal: positive where the surface bulges
            // towards its normal, negative where it is hollow. On a sphere of radius 10 with
            // outward normals, m is about 0.2 and the result about 0.1.
            meanCurvature[i] = dot3(ki, nodeNormals + 3 * i) < 0.0 ? -0.5 * m : 0.5 * m;
        }

        // Maps with facet normals keep their unsmoothed radii below option 3; ComputeMinCurvature
        // applies the same rule.
        if (numFacetNormals != 0 && qorOptionCache::getSizeControlOption() < 3)
            return 0;
        SmoothBoundaryMinRadius();
        return 0;
    });
}

int QorTriMapSizeControl::ComputeMinCurvature()
{
    return qorTriMapReportingCodes("QorTriMapSizeControl::ComputeMinCurvature", faceId, [this]() {
        if (nodeNormals == nullptr || edges == nullptr || coords3d == nullptr)
            throw 97;
        // Existing radii are final for this method, whether they came from the host, the edges or
        // another map.
        if (minRadius != nullptr)
            return 0;
        const size_t n = static_cast<size_t>(std::max(numNodes, 0));
        ensureArray(minRadius, n);
        // The array must exist before the host is asked, since getAppCurvatureData only fills it.
        // Starting at flat gives nodes the host leaves out a usable radius. Host radii are
        // returned without boundary smoothing.
        std::fill(minRadius, minRadius + n, kFlat);
        if (getAppCurvatureData() > 0)
            return 0;

        // The host may have failed after writing some radii; refilling discards them so that the
        // two sources are not mixed.
        std::fill(minRadius, minRadius + n, kLargest);
        for (int edge = 0; edge < numEdges; ++edge) {
            const int ends[2] = {edges[2 * edge], edges[2 * edge + 1]};
            const double* pa = at3(coords3d, ends[0]);
            const double* pb = at3(coords3d, ends[1]);
            const double e[3] = {pa[0] - pb[0], pa[1] - pb[1], pa[2] - pb[2]};
            const double squared = dot3(e, e);
            for (int node : ends) {
                // The ratio along / |e| is the sine of the edge's tilt out of the tangent plane.
                // For an edge of length 2, along = 0.02 gives 0.01 and counts as flat, while 0.05
                // gives 0.025 and a radius of 4 / 0.1 = 40. edgeRadius has no such tilt test, so
                // ComputeAllCurvature can find smaller radii.
                const double along = std::fabs(dot3(e, at3(nodeNormals, node)));
                // An edge almost in the tangent plane (|cos| below about one
                // degree) says nothing about the curvature.
                const double radius = along > kRadiusFloor && squared > kRadiusFloor &&
                                              along / std::sqrt(squared) >= 0.0175
                                          ? squared / (2.0 * along)
                                          : kFlat;
                minRadius[node] = std::min(minRadius[node], radius);
            }
        }
        // Smoothing comes after the edge loop because it passes finished radii from node to node.
        if (numFacetNormals == 0 || qorOptionCache::getSizeControlOption() > 2)
            SmoothBoundaryMinRadius();
        return 0;
    });
}

int QorTriMapSizeControl::getAppCurvatureData()
{
    // 0 tells the caller that the host gave nothing usable and that the radii must come from the
    // triangulation.
    if (minRadius == nullptr || numNodes <= 0 || !CAppWorkSpace::hasInstance())
        return 0;
    try {
        CAppWorkSpace* registry = CAppWorkSpace::getInstance();
        IMeshFace* meshFace = registry != nullptr ? registry->findMeshFace(faceId) : nullptr;
        IFace* face = meshFace != nullptr ? meshFace->queryGeomFace() : nullptr;
        if (face == nullptr)
            return 0;
        // The host writes every facet node of its face, which may be more
        // than the map holds (the map of a patch of the face).
        const size_t n = static_cast<size_t>(std::max(numNodes, face->queryNumFacetNodes()));
        std::vector<int> ids(n, 0);
        std::vector<double> first(n), second(n), k1(n, 0.0), k2(n, 0.0), d1(3 * n), d2(3 * n);
        int m = face->queryFacetNodeCurvatures(ids.data(), first.data(), second.data(), k1.data(), k2.data(),
                                               d1.data(), d2.data());
        if (m <= 0)
            return 0;
        // The arrays hold n points; a host claiming more is read no further.
        m = std::min(m, numNodes);
        for (int i = 0; i < m; ++i) {
            // The stronger of the two principal curvatures sets the smallest radius, whatever its
            // sign: -0.05 and 0.02 give 0.05 and a radius of 20.
            const double kmax = std::max(std::fabs(k1[static_cast<size_t>(i)]), std::fabs(k2[static_cast<size_t>(i)]));
            // The id is raised by one before the lookup, so an id of 0 from the host is searched
            // for as 1.
            const int node = GetNodeIndex(ids[static_cast<size_t>(i)] + 1);
            // One unknown id rejects the whole host answer: the exception ends below in a return
            // of 0, and the caller starts again from the edges.
            if (node < 0 || node >= numNodes)
                throw std::logic_error("invalid index");
            // Curvatures under 0.001, that is radii above 1000, count as flat; this also avoids
            // dividing by zero.
            minRadius[node] = kmax < 0.001 ? kFlat : 1.0 / kmax;
        }
        if (multipleMatches) {
            // The nodes the host did not describe are the second copies of
            // seam points: they take the radius of their first copy.
            int matches[20];
            // Holds only if the second copies come last in the node order. Each must be found at
            // its point as the second of exactly two matches, otherwise the host answer is
            // rejected. The array of 20 is the most FindNodes3d writes.
            for (int j = m; j < numNodes; ++j) {
                if (coords3d == nullptr || FindNodes3d(-1, at3(coords3d, j), matches) != 2 || matches[1] != j)
                    throw std::logic_error("Periodic face logic not working");
                minRadius[j] = minRadius[matches[0]];
            }
        }
        return m;
    } catch (const std::logic_error& error) {
        qorLogPrintf(" QorTriMapSizeControl::getAppCurvatureData Face ID: %d Logic error - %s\n", faceId,
                     error.what());
    } catch (const std::exception& error) {
        qorLogPrintf(" QorTriMapSizeControl::getAppCurvatureData Face ID: %d Exception thrown - %s\n", faceId,
                     error.what());
    }
    // Reached only after a caught exception, so a failed host query looks to the caller like an
    // absent one.
    return 0;
}

// ---- boundary radii

int QorTriMapSizeControl::SmoothBoundaryMinRadius()
{
    try {
        // Without inner nodes there is no radius to bring to the boundary; this also covers an
        // empty map.
        if (numBoundaryNodes >= numNodes)
            return 0;
        if (minRadius == nullptr || edges == nullptr || boundaryNodes == nullptr)
            return 1;
        const size_t n = static_cast<size_t>(numNodes);
        std::vector<std::vector<int>> neighbours(n);
        if (buildNodeNeighbourLists(numEdges, edges, neighbours.data()) != 0)
            return 1;
        std::vector<char> smooth(n, 0), boundary(n, 0), corner(n, 0);
        for (int i = 0; i < numNodes; ++i) {
            int count = 0;
            GetNodeNormals(i, &count, nullptr);
            // A node with exactly one facet normal is smooth. Nodes on a crease have several and
            // never pass their radius on, though they may receive one.
            smooth[static_cast<size_t>(i)] = count == 1;
        }
        for (int i = 0; i < numBoundaryNodes; ++i)
            boundary[static_cast<size_t>(boundaryNodes[i])] = 1;

        int numCorners = 0;
        // Every boundary node could be a corner, so the list starts at that length and is cut to
        // the number found.
        std::vector<int> corners(static_cast<size_t>(numBoundaryNodes));
        collectCornerBoundaryNodes(&numCorners, corners.data(), neighbours.data());
        corners.resize(static_cast<size_t>(numCorners));
        for (int c : corners)
            corner[static_cast<size_t>(c)] = 1;
        std::vector<int> others;
        others.reserve(static_cast<size_t>(numBoundaryNodes - numCorners));
        for (int i = 0; i < numBoundaryNodes; ++i)
            if (!corner[static_cast<size_t>(boundaryNodes[i])])
                others.push_back(boundaryNodes[i]);
        if (!corners.empty() && !others.empty()) {
            std::sort(corners.begin(), corners.end());
            std::sort(others.begin(), others.end());
        }

        std::vector<double> r(n);
        // Two passes let an inner radius reach a corner, whose two neighbours usually lie on the
        // boundary. With inner 5, boundary 8 and a flat corner, all smooth, the first pass gives
        // the corner 8 and the boundary node 5; the second gives the corner 5. Each step takes a
        // minimum that includes the node's own value, so radii only shrink.
        for (int pass = 0; pass < 2; ++pass) {
            std::copy(minRadius, minRadius + n, r.begin());
            for (int d : corners) {
                double value = r[static_cast<size_t>(d)];
                for (int x : neighbours[static_cast<size_t>(d)])
                    if (smooth[static_cast<size_t>(x)])
                        value = std::min(value, r[static_cast<size_t>(x)]);
                minRadius[d] = value;
                // Written to the copy too, so a corner handled later in the same pass already sees
                // this value.
                r[static_cast<size_t>(d)] = value;
            }
            // Other boundary nodes listen only to smooth inner neighbours. The copy is not updated
            // here, and they read no boundary node but themselves, so their order does not matter.
            for (int d : others) {
                double value = r[static_cast<size_t>(d)];
                for (int x : neighbours[static_cast<size_t>(d)])
                    if (smooth[static_cast<size_t>(x)] && !boundary[static_cast<size_t>(x)])
                        value = std::min(value, r[static_cast<size_t>(x)]);
                minRadius[d] = value;
            }
        }
        // A fresh copy for the last step, in which boundary nodes do read one another; reading
        // from the copy keeps a value from travelling along the boundary in one sweep.
        std::copy(minRadius, minRadius + n, r.begin());
        for (int d : others) {
            const std::vector<int>& around = neighbours[static_cast<size_t>(d)];
            // Picks the nodes the passes above could not help, those with no inner neighbour. They
            // take the smallest radius among their smooth boundary neighbours; a node without
            // neighbours passes the test too and keeps its own.
            if (!std::all_of(around.begin(), around.end(),
                             [&](int x) { return boundary[static_cast<size_t>(x)] != 0; }))
                continue;
            double value = r[static_cast<size_t>(d)];
            for (int x : around)
                if (smooth[static_cast<size_t>(x)])
                    value = std::min(value, r[static_cast<size_t>(x)]);
            minRadius[d] = value;
        }
        return 0;
    } catch (...) {
        // Integer codes thrown below are caught here as well. Radii changed before the failure
        // stay changed.
        return 1;
    }
}

int QorTriMapSizeControl::interpolateCurvature(ITriangleMap* other)
{
    try {
        return qorTriMapReportingCodes("QorTriMapSizeControl::interpolateCurvature", faceId, [&]() {
            const size_t n = static_cast<size_t>(std::max(numNodes, 0));
            // The array made here counts as computed: later calls of ComputeMinCurvature return at
            // once and leave it as it is.
            if (minRadius == nullptr) {
                ensureArray(minRadius, n);
                std::fill(minRadius, minRadius + n, kFlat);
            }
            // The map cannot be its own source, since it would read radii while overwriting them.
            if (paramCoords == nullptr || other == nullptr || other == static_cast<ITriangleMap*>(this))
                throw 97;
            int result = 0;
            // Each node's (u, v) is looked up in the other map, so both maps must share one
            // parameter plane. Field type 5 is the minimum radius, one value per node, written
            // straight into this map's array.
            for (size_t i = 0; i < n; ++i)
                result = other->Interpolate2d(paramCoords[2 * i], paramCoords[2 * i + 1], 5, minRadius + i, 0) != 0
                             ? 1
                             : 0;
            return result;
        });
    } catch (...) {
        // Whatever still leaves the reporting wrapper as an exception becomes the plain failure
        // code 1.
        return 1;
    }
}
