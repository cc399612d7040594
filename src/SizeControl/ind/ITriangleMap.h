// The triangle map: the background triangulation of one face that carries
// values between the face's parameter plane and space.  Operations are in
// the order of the interface's virtual table.  Every operation is pure: the
// map class lists what it does not build yet.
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

    virtual void SetFaceId(int /*id*/) = 0;
    virtual int GetFaceId() = 0;
    virtual int GetNumNodes() = 0;
    virtual int GetNumTriangles() = 0;
    // Node indices of the first count triangles, 3 per triangle.
    virtual void GetTriangles(int /*count*/, int* /*out*/) = 0;
    // First node within 1e-7 (x the (u, v) extent below 1) of (u, v), or -1.
    virtual int FindNode2d(double /*u*/, double /*v*/) = 0;
    // The nodes at a 3-D point (looked up by host node id when it is not -1):
    // their number, up to 20 node indices written to matches.  A seam point
    // has one node on each side.
    virtual int FindNodes3d(int nodeId, const double point[3], int* matches) = 0;
    virtual bool IsBoundaryPoint2d(double /*u*/, double /*v*/) = 0;
    // True when the map has no boundary-node list (its topology failed).
    virtual bool IsTopologyMissing() = 0;
    // The facet normals used at a node: count, and (when normals is given and
    // points at null) a new array of count pointers into the map's normals,
    // released by the caller with SM_free.  0, or 1 without normal data.
    virtual int GetNodeNormals(int node, int* count, const double*** normals) = 0;
    virtual int Interpolate3d(double /*x*/, double /*y*/, double /*z*/, int /*type*/, double* /*values*/) = 0;
    // Mid-node placement: the values of field type at (u, v) (type 1: the 3-D
    // point); 0 inside a triangle, else -1.
    virtual int Interpolate2d(double /*u*/, double /*v*/, int /*type*/, double* /*values*/, int /*curvedType*/) = 0;
    // A node's values of a field type; -1 when the type has no array.
    virtual int GetNodeValues(int /*node*/, int /*type*/, double* /*out*/) = 0;
    // (u, v) of the first count nodes, appended to out.
    virtual void GetParamCoords(int /*count*/, std::vector<double>& /*out*/) = 0;
    // Host node ids of the first count nodes, appended to out.
    virtual void GetNodeIds(int count, std::vector<int>& out) = 0;
    // Index of the node with the host node id, -1 when the id is not in the map.
    virtual int GetNodeIndex(int /*nodeId*/) = 0;
    // Writes a node's values of a field type; -1 when the type has no array.
    virtual int SetNodeValues(int /*node*/, int /*type*/, const double* /*values*/) = 0;
    // Whether one 3-D point may belong to several nodes.
    virtual void AllowMultipleMatches(bool /*allow*/) = 0;
    virtual bool IsEdge(int /*a*/, int /*b*/) = 0;
    virtual bool IsBoundaryEdge(int /*a*/, int /*b*/) = 0;
    virtual int FindNode3d(const double /*point*/[3]) = 0;
    virtual int LookupNode3d(const double /*point*/[3]) = 0;
    // The 3-D points of a triangle's three nodes (9 doubles).
    virtual void GetTriangleCorners3d(int /*t*/, double* /*out*/) = 0;
    // The three node indices of triangle t.
    virtual void GetTriangle(int /*t*/, int* /*out*/) = 0;
    // Cached tessellations over the (u, v, 0) points and the 3-D points; the
    // map owns them.
    virtual TYX::CaeUtils::Tesselation* Get2dTessellation() = 0;
    virtual TYX::CaeUtils::Tesselation* Get3dTessellation() = 0;
    virtual void GetTriangle2DAngles(int /*t*/, double* /*out*/) = 0;
    virtual void GetTriangleNeighbours(int /*t*/, int* /*out*/) = 0;
    // Shows the map on the host's debug display (planar 1: (u, v); 0: space).
    virtual int DebugDisplay(int /*planar*/) = 0;
    virtual double GetInverseMeanCondition() = 0;
    virtual double GetLengthScaleFactor(int /*node*/) = 0;
    virtual int ComputeLengthScaleFactor() = 0;
    virtual int NullOperation() = 0;
    virtual int Compute3DInteriorAngles() = 0;
    virtual int ComputeFrobeniusNormCondition() = 0;
    virtual int SmoothNodePositions(int /*count*/, const int* /*nodes*/) = 0;
    virtual int SmoothNodeValues(int /*count*/, const int* /*nodes*/, double* /*values*/) = 0;
    virtual int SmoothNeighbourValues(int /*count*/, const int* /*nodes*/, double* /*values*/) = 0;
    virtual void ApplyShockCorrections() = 0;
    // True when the 3-D size field was rewritten.
    virtual bool PropagateSizeGradation() = 0;
    virtual void WriteMesh(int /*format*/, const char* /*name*/, int /*dimension*/, std::vector<int>& /*properties*/) = 0;
    virtual void WriteToUnv(CQorUnvWrite& /*writer*/) = 0;
    virtual void WriteFieldData(int /*format*/, const char* /*name*/, int /*dimension*/, int /*fieldType*/) = 0;
    virtual void Compute3DArea(double* /*area*/) = 0;
    virtual int Compute2DArea(double* /*area*/) = 0;
    virtual int ComputeCentroid(double* /*out*/) = 0;
    virtual void GetBoundingBox(TYX::CaeUtils::BoundingBox& /*box*/) = 0;
    // (smallest, largest, mean) height of the selected boundary triangles.
    virtual void GetBoundaryTriangleHeights(double* /*out*/) = 0;
    // The closest point of the triangles to each of count points (3 doubles
    // each) into projected; the triangle and barycentric weights of each when
    // wanted.
    virtual int ProjectPointsClosest(int /*count*/, const double* /*points*/, double* /*projected*/,
                                     int* /*triangleOut*/, double* /*weightsOut*/) = 0;
    virtual int ProjectPointsDirectional(int /*count*/, const double* /*points*/, const double* /*directions*/,
                                         double* /*projected*/, double* /*paramOut*/) = 0;
    // The reference element size of the map (0 or less: none).
    virtual void SetTargetSize(double /*size*/) = 0;
    virtual double GetTargetSize() = 0;
    virtual int GetNumBoundaryNodes() = 0;
    virtual int GetNumEdges() = 0;
    virtual int GetNumBoundaryEdges() = 0;
    // (u,v) of a node in the face's parameter plane.
    virtual void GetNodeParam(int node, double out[2]) = 0;
    // (x, y, z) of a node.
    virtual void GetNodeCoords(int /*node*/, double* /*out*/) = 0;
    virtual void GetEdgeTriangles(int /*edge*/, int* /*t1*/, int* /*t2*/) = 0;
    virtual void CollectFlatCornerTriangles(std::set<int>& /*triangles*/) = 0;
    virtual void CheckUniformNormals(double /*tolerance*/) = 0;
    virtual bool HasUniformNormals() = 0;
    virtual bool FitAxisFromNormals(double /*target*/, double /*tolerance*/, double* /*offset*/, bool* /*within*/,
                                    double* /*sumSquares*/, double* /*centroid*/, double* /*axis*/,
                                    double* /*meanRadius*/) = 0;
    // Whether the map is kept out of shape fits (no map is, as yet).
    virtual bool isExcludedFromFit() = 0;
    virtual bool IsCylindrical(double /*offsetTolerance*/, double /*maxSumSquares*/, double* /*centroid*/,
                               double* /*axis*/, double* /*meanRadius*/) = 0;
    // Triangles (id to node ids), node triangles, node points and node
    // neighbours, all numbered from 1.
    virtual void ExportTopology(std::map<int, std::vector<int>>& /*triangles*/,
                                std::map<int, std::set<int>>& /*nodeTriangles*/,
                                std::map<int, std::vector<double>>& /*nodes*/,
                                std::map<int, std::set<int>>& /*neighbours*/) = 0;
    virtual int UpdateBdryGradingForSizemap(IMeshFace* /*face*/, int /*dimension*/) = 0;
    virtual void ClearGrading2D() = 0;
    virtual int LocateTriangle(double /*u*/, double /*v*/, bool /*strict*/) = 0;
    // Cached search structures over the 3-D triangles; the map owns them.
    virtual TYX::CaeUtils::FemutSpatialHashTable* ConstructSpatialHashTable() = 0;
    virtual TYX::CaeUtils::FacetRayCast* GetRayCaster() = 0;

    // ---- further operations callers of other subsystems reach through the
    // interface
    // The (u, v) image of a 3-D point in the face's parameter plane; 0, or
    // an error code.
    virtual int ProjectPointTo2D(const double* /*point*/, double* /*uv*/, int /*flag*/) = 0;
    // Element-edge plumping: a face whose map answers true keeps its
    // triangles at a non-manifold element edge.
    virtual bool queryModeFlag() = 0;
    // The triangle nearest a 3-D point in the area test, -1 when none comes
    // near.
    virtual int FindTriangle3d(const double /*point*/[3]) = 0;
    // True when the whole map lies at one point in space (each node's point
    // within 1e-5 of the previous node's).
    virtual bool isCollapsedToPoint() = 0;
    // Moves a node in the parameter plane (its point in space stays): 0, or
    // 1 for a node out of range or a position that is not finite.  The
    // planar search structures are rebuilt on their next use.
    virtual int SetNodeParam(int /*node*/, const double* /*uv*/) = 0;
};

#endif
