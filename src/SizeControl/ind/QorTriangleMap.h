// The triangle map of one face: nodes (host ids, (u, v), (x, y, z), normals),
// triangles and the topology derived from them (unique edges with the
// boundary edges first, boundary nodes, triangle neighbours), with lazily
// built search structures.  Node and triangle indices are 0-based inside.
//
// Field types: 0 (u, v), 1 (x, y, z), 2 the 2-D grading, 3 derived (3
// values), 4 per-corner vectors (3 values per triangle corner), 5 derived
// (1 value); derived types have no array here.
#ifndef QOR_TRIANGLE_MAP_H
#define QOR_TRIANGLE_MAP_H

#include <array>
#include <cstddef>
#include <set>
#include <unordered_map>
#include <vector>

#include "ITriangleMap.h"

class QorTriangleMap : public virtual ITriangleMap {
public:
    // Every constructor takes the face id and a flag that says whether the
    // most derived class has this class construct the interface base (the
    // interface base has no state, so the flag changes nothing here).
    // From node indices: triangles (3 per triangle), (u, v), (x, y, z) and
    // a normal per node, each optional.
    QorTriangleMap(int faceId, bool constructBase, int numTriangles, int numNodes, const int* triangles,
                   const double* params, const double* coords, const double* normals);
    // From host node ids (triangles given as ids), with per-corner vectors
    // (9 doubles per triangle, optional).
    QorTriangleMap(int faceId, bool constructBase, int numNodes, const int* nodeIds, const double* coords,
                   const double* params, int numTriangles, const int* triangles, const double* cornerVectors);
    // From host node ids (triangles given as ids).
    QorTriangleMap(int faceId, bool constructBase, int numNodes, const int* nodeIds, const double* coords,
                   const double* params, int numTriangles, const int* triangles);
    // From host node ids with facet normals: a normal label per triangle
    // corner and numFacetNormals normals of 3 doubles.
    QorTriangleMap(int faceId, bool constructBase, int numNodes, const int* nodeIds, const double* coords,
                   const double* params, int numTriangles, const int* triangles, const int* cornerLabels,
                   int numFacetNormals, const double* facetNormals);
    ~QorTriangleMap() override;

    QorTriangleMap(const QorTriangleMap&) = delete;
    QorTriangleMap& operator=(const QorTriangleMap&) = delete;

    // ---- the interface
    void SetFaceId(int id) override;
    int GetFaceId() override;
    int GetNumNodes() override;
    int GetNumTriangles() override;
    void GetTriangles(int count, int* out) override;
    int FindNode2d(double u, double v) override;
    int FindNodes3d(int nodeId, const double point[3], int* matches) override;
    bool IsBoundaryPoint2d(double u, double v) override;
    bool IsTopologyMissing() override;
    int GetNodeNormals(int node, int* count, const double*** normals) override;
    int Interpolate3d(double x, double y, double z, int type, double* values) override;
    int Interpolate2d(double u, double v, int type, double* values, int curvedType) override;
    int GetNodeValues(int node, int type, double* out) override;
    void GetParamCoords(int count, std::vector<double>& out) override;
    void GetNodeIds(int count, std::vector<int>& out) override;
    int GetNodeIndex(int nodeId) override;
    int SetNodeValues(int node, int type, const double* values) override;
    void AllowMultipleMatches(bool allow) override;
    bool IsEdge(int a, int b) override;
    bool IsBoundaryEdge(int a, int b) override;
    int FindNode3d(const double point[3]) override;
    int LookupNode3d(const double point[3]) override;
    void GetTriangleCorners3d(int t, double* out) override;
    void GetTriangle(int t, int* out) override;
    TYX::CaeUtils::Tesselation* Get2dTessellation() override;
    TYX::CaeUtils::Tesselation* Get3dTessellation() override;
    void GetTriangle2DAngles(int t, double* out) override;
    void GetTriangleNeighbours(int t, int* out) override;
    int DebugDisplay(int planar) override;
    double GetInverseMeanCondition() override;
    double GetLengthScaleFactor(int node) override;
    int ComputeLengthScaleFactor() override;
    int NullOperation() override;
    int Compute3DInteriorAngles() override;
    int ComputeFrobeniusNormCondition() override;
    int SmoothNodePositions(int count, const int* nodes) override;
    int SmoothNodeValues(int count, const int* nodes, double* values) override;
    int SmoothNeighbourValues(int count, const int* nodes, double* values) override;
    void ApplyShockCorrections() override;
    bool PropagateSizeGradation() override;
    void WriteMesh(int format, const char* name, int dimension, std::vector<int>& properties) override;
    void WriteToUnv(CQorUnvWrite& writer) override;
    void WriteFieldData(int format, const char* name, int dimension, int fieldType) override;
    void Compute3DArea(double* area) override;
    int Compute2DArea(double* area) override;
    int ComputeCentroid(double* out) override;
    void GetBoundingBox(TYX::CaeUtils::BoundingBox& box) override;
    void GetBoundaryTriangleHeights(double* out) override;
    int ProjectPointsClosest(int count, const double* points, double* projected, int* triangleOut,
                             double* weightsOut) override;
    int ProjectPointsDirectional(int count, const double* points, const double* directions, double* projected,
                                 double* paramOut) override;
    void SetTargetSize(double size) override;
    double GetTargetSize() override;
    int GetNumBoundaryNodes() override;
    int GetNumEdges() override;
    int GetNumBoundaryEdges() override;
    void GetNodeParam(int node, double out[2]) override;
    void GetNodeCoords(int node, double* out) override;
    void GetEdgeTriangles(int edge, int* t1, int* t2) override;
    void CollectFlatCornerTriangles(std::set<int>& triangles) override;
    void CheckUniformNormals(double tolerance) override;
    bool HasUniformNormals() override;
    bool FitAxisFromNormals(double target, double tolerance, double* offset, bool* within, double* sumSquares,
                            double* centroid, double* axis, double* meanRadius) override;
    bool IsCylindrical(double offsetTolerance, double maxSumSquares, double* centroid, double* axis,
                       double* meanRadius) override;
    void ExportTopology(std::map<int, std::vector<int>>& triangles, std::map<int, std::set<int>>& nodeTriangles,
                        std::map<int, std::vector<double>>& nodes, std::map<int, std::set<int>>& neighbours) override;
    int UpdateBdryGradingForSizemap(IMeshFace* face, int dimension) override;
    void ClearGrading2D() override;
    int LocateTriangle(double u, double v, bool strict) override;
    TYX::CaeUtils::FemutSpatialHashTable* ConstructSpatialHashTable() override;
    TYX::CaeUtils::FacetRayCast* GetRayCaster() override;
    // The (u, v) of a 3-D point, interpolated in the triangle that holds it.
    int ProjectPointTo2D(const double* point, double* uv, int flag) override;
    // Whether the map keeps several nodes per point (shared points).
    bool queryModeFlag() override;
    // True when every node's point lies within 1e-5 of the previous node's
    // (false without nodes or points).
    bool isCollapsedToPoint() override;
    int SetNodeParam(int node, const double* uv) override;

    // ---- the map's own operations
    // Sets multipleMatches from the face geometry (unless already set).
    virtual void RefreshMultipleMatchFlag();
    // Index of the unordered pair in edges; numEdges when not found; -1
    // without topology.
    virtual int GetEdgeIndex(int a, int b);
    virtual int FindInteriorNodes3d(const double point[3], int* matches);
    virtual int Compute2DInteriorAngles();
    virtual int SmoothSizeField(int passes);
    // Builds the topology; 0, or the code of the failure (the map is then
    // left without topology).
    virtual int Initialize();
    // Copies the given arrays (each optional) into empty fields; triangles
    // are host node ids when node ids are given.  Throws -2, 28 or 231; 1 on
    // an unexpected exception.
    virtual int Allocate(const int* nodeIds, const double* coords, const double* params, const int* triangles,
                         const int* cornerLabels, const double* normals);
    // The array of a field type, null when the type has none (type 2 is
    // created with zeros on first request).
    virtual double* GetFieldArray(int type);
    virtual int GetFieldWidth(int type);
    virtual int FindTriangle(double u, double v, int first, bool strict);
    int FindTriangle3d(const double point[3]) override;
    virtual int InterpolateInTriangle2d(int t, double u, double v, int type, double* values, int curvedType);
    virtual int InterpolateInTriangle3d(int t, const double point[3], int type, double* values);
    // Fills nodeNormalLabels from the corner labels and checks uniformity.
    virtual int BuildNodeNormalLabels();
    virtual double GetFacetTolerance();
    virtual double GetBodyTolerance();
    virtual int computeH_Variation();
    virtual int computeH_Shock();
    virtual int computeHVariationCorrection();
    virtual int computeHShockCorrection();
    virtual void WriteNormals(const char* path);
    virtual bool IsReducedToLinear();
    virtual bool ShouldReduceToLinear();
    virtual bool DeviatesFromFacets();

    // Drops the tessellations, the ray caster and the spatial hashes.
    void clearCaches();

    // Triangles whose weights the last planar location evaluated.
    int queryLastWalkVisits() const { return lastWalkVisits; }

protected:
    // Hash of an exact 3-D point; -0.0 and +0.0 are the same key.
    struct PointHash {
        size_t operator()(const std::array<double, 3>& p) const;
    };
    struct PointEqual {
        bool operator()(const std::array<double, 3>& a, const std::array<double, 3>& b) const
        {
            return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
        }
    };

    int faceId = 0;
    bool multipleMatches = false;
    int numTriangles = 0;
    int numNodes = 0;
    int* nodeIds = nullptr;
    std::unordered_map<int, int> nodeIdToIndex;
    int* triangles = nullptr;
    std::vector<double> grading2d;
    std::vector<double> size3d;
    double* paramCoords = nullptr;
    double* coords3d = nullptr;
    double* nodeNormals = nullptr;
    double* facetNormals = nullptr;
    int* triangleNormalLabels = nullptr;
    int numFacetNormals = 0;
    int numEdges = 0;
    int numBoundaryEdges = 0;
    int numBoundaryNodes = 0;
    double targetSize = 0.0;
    double* triangle2DAngles = nullptr;
    double* triangle3DAngles = nullptr;
    double* cornerVectors = nullptr;
    int* triangleNeighbours = nullptr;
    int* edges = nullptr;
    int* edgeTriangles = nullptr;
    int* edgeLocalIndex = nullptr;
    double* frobeniusCondition = nullptr;
    double* lengthScaleFactor = nullptr;
    int* boundaryNodePosition = nullptr;
    int* boundaryNodes = nullptr;
    int lastTriangle = 0;
    std::set<int>* nodeNormalLabels = nullptr;
    int sizeControlOption = 0;
    std::vector<int> visitMarks;
    std::vector<int> visitOrder;
    double facetTolerance = -999999.0;
    bool uniformNormals = false;
    bool linearDecided = false;
    bool reducedToLinear = false;
    std::unordered_map<std::array<double, 3>, int, PointHash, PointEqual> pointToNode;
    std::unordered_map<int, int> boundaryNodeToPosition;
    TYX::CaeUtils::FemutSpatialHashTable* spatialHash = nullptr;
    TYX::CaeUtils::FacetRayCast* rayCaster = nullptr;
    TYX::CaeUtils::Tesselation* tessellation2d = nullptr;
    TYX::CaeUtils::Tesselation* tessellation3d = nullptr;

private:
    // Edge positions sorted by node pair, for the edge look-ups.
    std::vector<int> edgeOrder;

    void setDefaults(int id);
    void releaseAll();

protected:
    // Frees the edges, edge triangles and local indices, the triangle
    // neighbours and the boundary nodes.
    void freeTopology();

private:

    // Point location helpers (scratch kept between calls, flags per node).
    struct WalkCandidate {
        double smallest, largest;
        int triangle;
    };
    std::vector<WalkCandidate> walkCandidates;
    std::vector<char> boundaryNodeFlags;
    // Triangles by the cells of the parameter plane they overlap: where a
    // walk that cannot go on towards the point starts again.
    TYX::CaeUtils::FemutSpatialHashTable* planarHash = nullptr;
    int lastWalkVisits = 0;
    // The triangles of the cells around a point, ring of cells by ring,
    // handed out one at a time to a walk that is stuck.
    struct SeedRings {
        double u = 0.0, v = 0.0;
        int centre[2] = {0, 0};
        int ring = 0;          // next ring to gather
        int lastRing = -1;     // last ring to gather; -1 until a ring held triangles
        size_t next = 0;       // next entry of `triangles` to hand out
        std::vector<int> triangles;
    };
    SeedRings seedRings;
    // The planar hash, built on first use; null without (u, v).
    TYX::CaeUtils::FemutSpatialHashTable* planarTriangleHash();
    void startSeedRings(double u, double v);
    // The next unmarked triangle near the point; -1 when the rings are done.
    int nextSeedTriangle();
    // The walk of FindTriangle; `nearestOnly` tells that the answer is the
    // triangle with the best weights of a point outside the map (returned
    // as a non-negative index), -1 when there is no triangle at all.
    int walkToTriangle(double u, double v, int first, bool strict, bool& nearestOnly);
    // The triangle the last walk found holding the point (-1: none) and the
    // point's barycentric weights in it.
    int lastWalkFound = -1;
    double lastWalkWeights[3] = {0.0, 0.0, 0.0};
    // InterpolateInTriangle2d at the given weights of (u, v) in triangle t
    // (null: computed here).
    int interpolateAtWeights(int t, double u, double v, const double* weights, int type, double* values,
                             int curvedType);
    static void weighRows(const double* const rows[3], int width, const double w[3], double* values);
    static void weighNodeRows(const int* tri, const double* field, int width, const double w[3], double* values);
    // Corner points and unit corner normals of triangle t; false when the
    // normals are missing or one vanishes.
    bool curvedCorners(int t, double corners[9], double normals[9]);
    // Point of the curved patch over triangle t at the weights; false when
    // the patch cannot be built.
    bool curvedPoint(int t, const double weights[3], double point[3]);

    // Output: appends the node normals as a vector result dataset.
public:
    // Appends the normals of the listed nodes (all nodes when the list is
    // empty) to the universal file at path, or at the report directory
    // followed by path; nothing without normals or an openable file.
    void writeNormalsBlock(const char* path, const std::vector<int>& nodes = std::vector<int>());

    // Whether the map holds node normals (given at construction or computed).
    bool hasNodeNormals() const { return nodeNormals != nullptr; }

public:
    // No map is kept out of shape fits yet.
    bool isExcludedFromFit() override { return false; }
};

#endif
