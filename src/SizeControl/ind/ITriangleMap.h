// The triangle map: the background triangulation of one face that carries
// values between the face's parameter plane and space.  Only the operations
// the geometry entities use are declared here so far.
#ifndef ITRIANGLEMAP_H
#define ITRIANGLEMAP_H

#include <vector>

#include "qor_error.h"

class ITriangleMap {
public:
    virtual ~ITriangleMap() = default;

    virtual int GetNumNodes() = 0;
    virtual int GetNumTriangles() = 0;
    // The nodes at a 3-D point (looked up by host node id when it is not -1):
    // their number, up to 20 node indices written to matches.  A seam point
    // has one node on each side.
    virtual int FindNodes3d(int nodeId, const double point[3], int* matches) = 0;
    // The facet normals used at a node: count, and (when normals is given and
    // points at null) a new array of count pointers into the map's normals,
    // released by the caller with SM_free.  0, or 1 without normal data.
    virtual int GetNodeNormals(int node, int* count, const double*** normals) = 0;
    // Host node ids of the first count nodes.
    virtual void GetNodeIds(int count, std::vector<int>& out) = 0;
    // (u,v) of a node in the face's parameter plane.
    virtual void GetNodeParam(int node, double out[2]) = 0;
    // The reference element size of the map (0 or less: none).  Maps that
    // do not take one yet fail with code 3.
    virtual void SetTargetSize(double /*size*/) { QOR_NOT_YET_BUILT(); }
    // The triangle nearest a 3-D point in the area test, -1 when none comes
    // near.  Maps that do not locate points yet fail with code 3.
    virtual int FindTriangle3d(const double /*point*/[3]) { QOR_NOT_YET_BUILT(); }
    // The (u, v) image of a 3-D point in the face's parameter plane; 0, or
    // an error code.  Maps that do not locate points yet fail with code 3.
    virtual int ProjectPointTo2D(const double* /*point*/, double* /*uv*/, int /*flag*/) { QOR_NOT_YET_BUILT(); }
    // ---- node look-up, triangles and closest projection (maps that do not
    // answer them yet fail with code 3)
    // Index of the node with the host node id, -1 when the id is not in the map.
    virtual int GetNodeIndex(int /*nodeId*/) { QOR_NOT_YET_BUILT(); }
    // (x, y, z) of a node.
    virtual void GetNodeCoords(int /*node*/, double* /*out*/) { QOR_NOT_YET_BUILT(); }
    // The three node indices of triangle t.
    virtual void GetTriangle(int /*t*/, int* /*out*/) { QOR_NOT_YET_BUILT(); }
    // The closest point of the triangles to each of count points (3 doubles
    // each) into projected; the triangle and barycentric weights of each when
    // wanted.  0, or 1 when the map has no 3-D coordinates.
    virtual int ProjectPointsClosest(int /*count*/, const double* /*points*/, double* /*projected*/,
                                     int* /*triangleOut*/, double* /*weightsOut*/)
    {
        QOR_NOT_YET_BUILT();
    }
    // Mid-node placement: the values of field type at (u, v) (type 1: the 3-D
    // point); 0 inside a triangle, else -1.  Maps that do not interpolate
    // yet fail with code 3.
    virtual int Interpolate2d(double /*u*/, double /*v*/, int /*type*/, double* /*values*/, int /*curvedType*/)
    {
        QOR_NOT_YET_BUILT();
    }

    // Element-edge plumping: a face whose map answers true keeps its
    // triangles at a non-manifold element edge.  Not in this build yet.
    virtual bool queryModeFlag() { QOR_NOT_YET_BUILT(); }
};

#endif
