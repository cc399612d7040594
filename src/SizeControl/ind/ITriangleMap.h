// The triangle map: the background triangulation of one face that carries
// values between the face's parameter plane and space.  Operations are in
// the order of the interface's virtual table.  Operations that a map does
// not answer fail with code 3 (the mandatory look-ups have no default).
#ifndef ITRIANGLEMAP_H
#define ITRIANGLEMAP_H

#include <map>
#include <set>
#include <vector>

#include "qor_error.h"

namespace TYX::CaeUtils {
class Tesselation;
class BoundingBox;
class FemutSpatialHashTable;
class FacetRayCast;
}  // namespace TYX::CaeUtils
class CQorUnvWrite;
class IMeshFace;

class ITriangleMap {
public:
    virtual ~ITriangleMap() = default;

    virtual void SetFaceId(int /*id*/) { QOR_NOT_YET_BUILT(); }
    virtual int GetFaceId() { QOR_NOT_YET_BUILT(); }
    virtual int GetNumNodes() = 0;
    virtual int GetNumTriangles() = 0;
    // Node indices of the first count triangles, 3 per triangle.
    virtual void GetTriangles(int /*count*/, int* /*out*/) { QOR_NOT_YET_BUILT(); }
    // First node within 1e-7 of (u, v) in both coordinates, else -1.
    virtual int FindNode2d(double /*u*/, double /*v*/) { QOR_NOT_YET_BUILT(); }
    // The nodes at a 3-D point (looked up by host node id when it is not -1):
    // their number, up to 20 node indices written to matches.  A seam point
    // has one node on each side.
    virtual int FindNodes3d(int nodeId, const double point[3], int* matches) = 0;
    virtual bool IsBoundaryPoint2d(double /*u*/, double /*v*/) { QOR_NOT_YET_BUILT(); }
    // True when the map has no boundary-node list (its topology failed).
    virtual bool IsTopologyMissing() { QOR_NOT_YET_BUILT(); }
    // The facet normals used at a node: count, and (when normals is given and
    // points at null) a new array of count pointers into the map's normals,
    // released by the caller with SM_free.  0, or 1 without normal data.
    virtual int GetNodeNormals(int node, int* count, const double*** normals) = 0;
    virtual int Interpolate3d(double /*x*/, double /*y*/, double /*z*/, int /*type*/, double* /*values*/)
    {
        QOR_NOT_YET_BUILT();
    }
    // Mid-node placement: the values of field type at (u, v) (type 1: the 3-D
    // point); 0 inside a triangle, else -1.
    virtual int Interpolate2d(double /*u*/, double /*v*/, int /*type*/, double* /*values*/, int /*curvedType*/)
    {
        QOR_NOT_YET_BUILT();
    }
    // A node's values of a field type; -1 when the type has no array.
    virtual int GetNodeValues(int /*node*/, int /*type*/, double* /*out*/) { QOR_NOT_YET_BUILT(); }
    // (u, v) of the first count nodes, appended to out.
    virtual void GetParamCoords(int /*count*/, std::vector<double>& /*out*/) { QOR_NOT_YET_BUILT(); }
    // Host node ids of the first count nodes, appended to out.
    virtual void GetNodeIds(int count, std::vector<int>& out) = 0;
    // Index of the node with the host node id, -1 when the id is not in the map.
    virtual int GetNodeIndex(int /*nodeId*/) { QOR_NOT_YET_BUILT(); }
    // Writes a node's values of a field type; -1 when the type has no array.
    virtual int SetNodeValues(int /*node*/, int /*type*/, const double* /*values*/) { QOR_NOT_YET_BUILT(); }
    // Whether one 3-D point may belong to several nodes.
    virtual void AllowMultipleMatches(bool /*allow*/) { QOR_NOT_YET_BUILT(); }
    virtual bool IsEdge(int /*a*/, int /*b*/) { QOR_NOT_YET_BUILT(); }
    virtual bool IsBoundaryEdge(int /*a*/, int /*b*/) { QOR_NOT_YET_BUILT(); }
    virtual int FindNode3d(const double /*point*/[3]) { QOR_NOT_YET_BUILT(); }
    virtual int LookupNode3d(const double /*point*/[3]) { QOR_NOT_YET_BUILT(); }
    // The 3-D points of a triangle's three nodes (9 doubles).
    virtual void GetTriangleCorners3d(int /*t*/, double* /*out*/) { QOR_NOT_YET_BUILT(); }
    // The three node indices of triangle t.
    virtual void GetTriangle(int /*t*/, int* /*out*/) { QOR_NOT_YET_BUILT(); }
    // Cached tessellations over the (u, v, 0) points and the 3-D points; the
    // map owns them.
    virtual TYX::CaeUtils::Tesselation* Get2dTessellation() { QOR_NOT_YET_BUILT(); }
    virtual TYX::CaeUtils::Tesselation* Get3dTessellation() { QOR_NOT_YET_BUILT(); }
    virtual void GetTriangle2DAngles(int /*t*/, double* /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void GetTriangleNeighbours(int /*t*/, int* /*out*/) { QOR_NOT_YET_BUILT(); }
    // Shows the map on the host's debug display (planar 1: (u, v); 0: space).
    virtual int DebugDisplay(int /*planar*/) { QOR_NOT_YET_BUILT(); }
    virtual double GetInverseMeanCondition() { QOR_NOT_YET_BUILT(); }
    virtual double GetLengthScaleFactor(int /*node*/) { QOR_NOT_YET_BUILT(); }
    virtual int ComputeLengthScaleFactor() { QOR_NOT_YET_BUILT(); }
    virtual int NullOperation() { QOR_NOT_YET_BUILT(); }
    virtual int Compute3DInteriorAngles() { QOR_NOT_YET_BUILT(); }
    virtual int ComputeFrobeniusNormCondition() { QOR_NOT_YET_BUILT(); }
    virtual int SmoothNodePositions(int /*count*/, const int* /*nodes*/) { QOR_NOT_YET_BUILT(); }
    virtual int SmoothNodeValues(int /*count*/, const int* /*nodes*/, double* /*values*/) { QOR_NOT_YET_BUILT(); }
    virtual int SmoothNeighbourValues(int /*count*/, const int* /*nodes*/, double* /*values*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual void ApplyShockCorrections() { QOR_NOT_YET_BUILT(); }
    // True when the 3-D size field was rewritten.
    virtual bool PropagateSizeGradation() { QOR_NOT_YET_BUILT(); }
    virtual void WriteMesh(int /*format*/, const char* /*name*/, int /*dimension*/, std::vector<int>& /*properties*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual void WriteToUnv(CQorUnvWrite& /*writer*/) { QOR_NOT_YET_BUILT(); }
    virtual void WriteFieldData(int /*format*/, const char* /*name*/, int /*dimension*/, int /*fieldType*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual void Compute3DArea(double* /*area*/) { QOR_NOT_YET_BUILT(); }
    virtual int Compute2DArea(double* /*area*/) { QOR_NOT_YET_BUILT(); }
    virtual int ComputeCentroid(double* /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void GetBoundingBox(TYX::CaeUtils::BoundingBox& /*box*/) { QOR_NOT_YET_BUILT(); }
    // (smallest, largest, mean) height of the selected boundary triangles.
    virtual void GetBoundaryTriangleHeights(double* /*out*/) { QOR_NOT_YET_BUILT(); }
    // The closest point of the triangles to each of count points (3 doubles
    // each) into projected; the triangle and barycentric weights of each when
    // wanted.
    virtual int ProjectPointsClosest(int /*count*/, const double* /*points*/, double* /*projected*/,
                                     int* /*triangleOut*/, double* /*weightsOut*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual int ProjectPointsDirectional(int /*count*/, const double* /*points*/, const double* /*directions*/,
                                         double* /*projected*/, double* /*paramOut*/)
    {
        QOR_NOT_YET_BUILT();
    }
    // The reference element size of the map (0 or less: none).
    virtual void SetTargetSize(double /*size*/) { QOR_NOT_YET_BUILT(); }
    virtual double GetTargetSize() { QOR_NOT_YET_BUILT(); }
    virtual int GetNumBoundaryNodes() { QOR_NOT_YET_BUILT(); }
    virtual int GetNumEdges() { QOR_NOT_YET_BUILT(); }
    virtual int GetNumBoundaryEdges() { QOR_NOT_YET_BUILT(); }
    // (u,v) of a node in the face's parameter plane.
    virtual void GetNodeParam(int node, double out[2]) = 0;
    // (x, y, z) of a node.
    virtual void GetNodeCoords(int /*node*/, double* /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void GetEdgeTriangles(int /*edge*/, int* /*t1*/, int* /*t2*/) { QOR_NOT_YET_BUILT(); }
    virtual void CollectFlatCornerTriangles(std::set<int>& /*triangles*/) { QOR_NOT_YET_BUILT(); }
    virtual void CheckUniformNormals(double /*tolerance*/) { QOR_NOT_YET_BUILT(); }
    virtual bool HasUniformNormals() { QOR_NOT_YET_BUILT(); }
    virtual bool FitAxisFromNormals(double /*target*/, double /*tolerance*/, double* /*offset*/, bool* /*within*/,
                                    double* /*sumSquares*/, double* /*centroid*/, double* /*axis*/,
                                    double* /*meanRadius*/)
    {
        QOR_NOT_YET_BUILT();
    }
    // Whether the map is kept out of shape fits (no map is, as yet).
    virtual bool isExcludedFromFit() { return false; }
    virtual bool IsCylindrical(double /*offsetTolerance*/, double /*maxSumSquares*/, double* /*centroid*/,
                               double* /*axis*/, double* /*meanRadius*/)
    {
        QOR_NOT_YET_BUILT();
    }
    // Triangles (id to node ids), node triangles, node points and node
    // neighbours, all numbered from 1.
    virtual void ExportTopology(std::map<int, std::vector<int>>& /*triangles*/,
                                std::map<int, std::set<int>>& /*nodeTriangles*/,
                                std::map<int, std::vector<double>>& /*nodes*/,
                                std::map<int, std::set<int>>& /*neighbours*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual int UpdateBdryGradingForSizemap(IMeshFace* /*face*/, int /*dimension*/) { QOR_NOT_YET_BUILT(); }
    virtual void ClearGrading2D() { QOR_NOT_YET_BUILT(); }
    virtual int LocateTriangle(double /*u*/, double /*v*/, bool /*strict*/) { QOR_NOT_YET_BUILT(); }
    // Cached search structures over the 3-D triangles; the map owns them.
    virtual TYX::CaeUtils::FemutSpatialHashTable* ConstructSpatialHashTable() { QOR_NOT_YET_BUILT(); }
    virtual TYX::CaeUtils::FacetRayCast* GetRayCaster() { QOR_NOT_YET_BUILT(); }

    // ---- further operations callers of other subsystems reach through the
    // interface
    // The (u, v) image of a 3-D point in the face's parameter plane; 0, or
    // an error code.
    virtual int ProjectPointTo2D(const double* /*point*/, double* /*uv*/, int /*flag*/) { QOR_NOT_YET_BUILT(); }
    // Element-edge plumping: a face whose map answers true keeps its
    // triangles at a non-manifold element edge.
    virtual bool queryModeFlag() { QOR_NOT_YET_BUILT(); }
    // The triangle nearest a 3-D point in the area test, -1 when none comes
    // near.
    virtual int FindTriangle3d(const double /*point*/[3]) { QOR_NOT_YET_BUILT(); }
    // True when the whole map lies at one point in space (each node's point
    // within 1e-5 of the previous node's).
    virtual bool isCollapsedToPoint() { QOR_NOT_YET_BUILT(); }
};

#endif
