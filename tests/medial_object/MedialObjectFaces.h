// Test doubles for the medial object tests: a face that answers the
// tolerance, element size, maps, scar edges and report flags it is given,
// and plane triangle maps made from points and triangles.
#ifndef MEDIAL_OBJECT_FACES_H
#define MEDIAL_OBJECT_FACES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "FaceAdapter.h"
#include "IMedialObject.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "TriMapFacade.h"
#include "cmu_triangulate.h"

namespace medialtest {

// A plane triangle map over the points (node ids 1, 2, ...; z = 0) and the
// triangles (0-based point indices).
inline TriMapFacade* facadeOf(const std::vector<std::array<double, 2>>& points,
                              const std::vector<std::array<int, 3>>& triangles, int faceId = 1)
{
    std::vector<int> ids;
    std::vector<double> xyz;
    std::vector<double> uv;
    for (size_t i = 0; i < points.size(); ++i) {
        ids.push_back(static_cast<int>(i) + 1);
        xyz.insert(xyz.end(), {points[i][0], points[i][1], 0.0});
        uv.insert(uv.end(), {points[i][0], points[i][1]});
    }
    std::vector<int> corners;
    for (const auto& t : triangles)
        for (int k : t)
            corners.push_back(k + 1);
    return new TriMapFacade(faceId, static_cast<int>(points.size()), ids.data(), xyz.data(), uv.data(),
                            static_cast<int>(triangles.size()), corners.data());
}

// A plane triangle map over the closed loops' points alone (no point
// added): the first loop bounds the region, each hole point lies inside a
// loop that bounds a hole.  Null when the triangulator fails.
inline TriMapFacade* facadeOfLoops(const std::vector<std::vector<std::array<double, 2>>>& loops,
                                   const std::vector<std::array<double, 2>>& holes = {})
{
    std::vector<std::array<double, 2>> points;
    std::vector<int64_t> segments;
    for (const auto& loop : loops) {
        const int64_t first = static_cast<int64_t>(points.size());
        const int64_t n = static_cast<int64_t>(loop.size());
        for (int64_t i = 0; i < n; ++i) {
            points.push_back(loop[static_cast<size_t>(i)]);
            segments.push_back(first + i);
            segments.push_back(first + (i + 1) % n);
        }
    }
    std::vector<double> flat;
    for (const auto& p : points)
        flat.insert(flat.end(), {p[0], p[1]});
    std::vector<double> holeList;
    for (const auto& h : holes)
        holeList.insert(holeList.end(), {h[0], h[1]});
    TriangulatorRecord in{};
    in.pointList = flat.data();
    in.numberOfPoints = static_cast<int64_t>(points.size());
    in.segmentList = segments.data();
    in.numberOfSegments = static_cast<int64_t>(segments.size() / 2);
    in.holeList = holeList.empty() ? nullptr : holeList.data();
    in.numberOfHoles = static_cast<int64_t>(holes.size());
    TriangulatorRecord out{};
    const int answer = cmu_triangulate("pzYYBPQ", &in, &out, nullptr);
    std::vector<std::array<int, 3>> triangles;
    if (answer == 0 && out.numberOfPoints == in.numberOfPoints)
        for (int64_t t = 0; t < out.numberOfTriangles; ++t)
            triangles.push_back({static_cast<int>(out.triangleList[3 * t]), static_cast<int>(out.triangleList[3 * t + 1]),
                                 static_cast<int>(out.triangleList[3 * t + 2])});
    tri_free(out.pointList);
    tri_free(out.triangleList);
    tri_free(out.segmentList);
    tri_free(out.pointAttributeList);
    tri_free(out.pointMarkerList);
    tri_free(out.triangleAttributeList);
    tri_free(out.triangleAreaList);
    tri_free(out.neighborList);
    tri_free(out.segmentMarkerList);
    tri_free(out.edgeList);
    tri_free(out.edgeMarkerList);
    tri_free(out.normalList);
    if (triangles.empty())
        return nullptr;
    return facadeOf(points, triangles);
}

// Points at the given spacing along the closed polygon through the corners
// (each corner once).
inline std::vector<std::array<double, 2>> loopThrough(const std::vector<std::array<double, 2>>& corners, double spacing)
{
    std::vector<std::array<double, 2>> out;
    for (size_t i = 0; i < corners.size(); ++i) {
        const auto& a = corners[i];
        const auto& b = corners[(i + 1) % corners.size()];
        const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
        const int pieces = std::max(1, static_cast<int>(std::lround(length / spacing)));
        for (int k = 0; k < pieces; ++k) {
            const double t = static_cast<double>(k) / pieces;
            out.push_back({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])});
        }
    }
    return out;
}

// A 1-wide strip of the given length with nodes at unit spacing on its
// long sides, each unit square cut by a diagonal.  With blunt ends, a node
// 0.2 beyond the middle of each short side makes an ear whose boundary
// corner measures about 136 degrees.
inline TriMapFacade* stripFacade(int length, bool bluntEnds)
{
    std::vector<std::array<double, 2>> points;
    for (int i = 0; i <= length; ++i)
        points.push_back({static_cast<double>(i), 0.0});
    for (int i = 0; i <= length; ++i)
        points.push_back({static_cast<double>(i), 1.0});
    const int top = length + 1;
    std::vector<std::array<int, 3>> triangles;
    for (int k = 0; k < length; ++k) {
        triangles.push_back({k, k + 1, top + k + 1});
        triangles.push_back({k, top + k + 1, top + k});
    }
    if (bluntEnds) {
        const int left = static_cast<int>(points.size());
        points.push_back({-0.2, 0.5});
        points.push_back({length + 0.2, 0.5});
        triangles.push_back({left, 0, top});
        triangles.push_back({length, left + 1, top + length});
    }
    return facadeOf(points, triangles);
}

// A triangle with a long spike on each side: one junction, three corners.
inline TriMapFacade* spikedTriangle()
{
    const double h = std::sqrt(3.0);
    const std::vector<std::array<double, 2>> points{
        {0.0, 0.0}, {2.0, 0.0}, {1.0, h}, {1.0, -3.0}, {1.0 + 3.0 * h * 0.5 + 0.5, 0.5 * h + 1.5},
        {1.0 - 3.0 * h * 0.5 - 0.5, 0.5 * h + 1.5}};
    return facadeOf(points, {{0, 1, 2}, {0, 3, 1}, {1, 4, 2}, {2, 5, 0}});
}

// A geometry face with a given abstraction tolerance and marks.
struct GeomFace : qorhost::FaceAdapter {
    double queryAbstractionTolerance() override { return tolerance; }
    int isCylindrical() override { return cylindrical ? 1 : 0; }
    bool isFillet() override { return fillet; }
    double tolerance = 1e-5;
    bool cylindrical = false;
    bool fillet = false;
};

// An edge that is a scar slave (it shares its master's nodes).
struct ScarEdge : qorhost::MeshEdgeAdapter {
    int queryId() const override { return 301; }
    int queryAppId() const override { return 3010; }
    bool isNodeSharingSlave() override { return true; }
};

struct ToleranceFace : qorhost::MeshFaceAdapter {
    int queryId() const override { return 17; }
    int queryAppId() const override { return 170; }
    ITriangleMap* getTriangleMap() override { return map; }
    ITriangleMap* getLoadedTriangleMap() override { return surface; }
    IFace* queryGeomFace() override { return withGeometry ? &geom : nullptr; }
    int queryElementSize(double* size) override
    {
        ++sizeQueries;
        if (size != nullptr)
            *size = elementSize;
        return 0;
    }
    int queryNumEdges() override { return scar ? 1 : 0; }
    int getEdges(IMeshEdge** out) override
    {
        if (!scar)
            return 0;
        if (out != nullptr)
            out[0] = &scarEdge;
        return 1;
    }
    bool hasWeldRows() override { return weldRows; }
    bool hasMappedHoles() override { return mappedHoles; }
    bool isAnnular() override { return annular; }
    bool isBlockDecomposed() override { return blockDecomposed; }
    int queryNumVirtualFaces() override { return virtualFaces; }
    IMedialObject* queryMedialObject() override { return medial; }

    GeomFace geom;
    ScarEdge scarEdge;
    ITriangleMap* map = nullptr;
    ITriangleMap* surface = nullptr;
    IMedialObject* medial = nullptr;  // not owned
    bool withGeometry = true;
    bool scar = false;
    bool weldRows = false;
    bool mappedHoles = false;
    bool annular = false;
    bool blockDecomposed = false;
    int virtualFaces = 0;
    double elementSize = 1.0;
    int sizeQueries = 0;
};

}  // namespace medialtest

#endif
