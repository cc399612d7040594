// The triangle-map facade: the one object the library creates and holds for
// a face's triangle map.  It chooses the implementation from the host's
// size-control option (1: the plain map; any other value: the curvature map),
// owns it, and answers every operation of both interfaces by forwarding to
// it.  When no implementation could be allocated every operation answers a
// fixed "nothing here" value and nothing is dereferenced.
#ifndef TRIMAPFACADE_H
#define TRIMAPFACADE_H

#include <cstddef>
#include <vector>

#include "ITriMapFacade.h"
#include "qor_error.h"

class QorTriangleMap;
class QorTriMapSizeControl;

class TriMapFacade : public virtual ITriMapFacade {
public:
    // 1: from local arrays (triangles as node indices); option 1 gives the
    // plain map, anything else the curvature map.
    TriMapFacade(int faceId, int numTriangles, int numNodes, const int* triangles, const double* params,
                 const double* coords, const double* normals);
    // 2: from node ids with per-triangle records of nine doubles; always the
    // curvature map.
    TriMapFacade(int faceId, int numNodes, const int* nodeIds, const double* coords, const double* params,
                 int numTriangles, const int* triangles, const double* cornerVectors);
    // 3: from node ids; option 1 gives the plain map with a curvature map
    // beside it (consulted only for the minimum radius of curvature).
    TriMapFacade(int faceId, int numNodes, const int* nodeIds, const double* coords, const double* params,
                 int numTriangles, const int* triangles);
    // 4: from node ids with the host's facet normals (a label per triangle
    // corner and numFacetNormals normals); chooses as constructor 3.
    TriMapFacade(int faceId, int numNodes, const int* nodeIds, const double* coords, const double* params,
                 int numTriangles, const int* triangles, const int* cornerLabels, int numFacetNormals,
                 const double* facetNormals);
    ~TriMapFacade() override;

    TriMapFacade(const TriMapFacade&) = delete;
    TriMapFacade& operator=(const TriMapFacade&) = delete;

    // The facade's own operation: refreshes the map's multiple-match flag
    // from the face geometry; nothing without a map.
    virtual void RefreshFaceKindFlag();

    // The starting size field of a sample map (value kind 2): the boundary
    // nodes take the mean length of their two boundary segments, every
    // other node without a positive size the relative size 1.0, which the
    // sampler then scales to the face's sizes.  0, the boundary grading's
    // code, or 1 without a map.
    int buildInitialSizes();
    // Whether buildInitialSizes gave the node the relative size 1.0 (it had
    // no size of its own, also when it lies on the boundary).
    bool hasRelativeInitialSize(int node) const
    {
        return node >= 0 && static_cast<std::size_t>(node) < m_abRelativeInitialSize.size() &&
               m_abRelativeInitialSize[static_cast<std::size_t>(node)] != 0;
    }
    // The map whose sizes this one was sampled under (not owned; null
    // clears it).
    void setBackgroundMap(ITriangleMap* map) { m_pzBackgroundMap = map; }
    ITriangleMap* getBackgroundMap() const { return m_pzBackgroundMap; }

    // ---- the triangle-map interface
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
    // The map gets a copy of the property list; the caller's list is left
    // as it was.
    void WriteMesh(int format, const char* name, int dimension, std::vector<int>& properties) override;
    void WriteToUnv(CQorUnvWrite& writer) override;
    // Runs on the curvature map when there is one, else on the plain map.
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
    // Both fits read node normals: a curvature map without them computes
    // them first (a plain map is left as it is).
    bool FitAxisFromNormals(double target, double tolerance, double* offset, bool* within, double* sumSquares,
                            double* centroid, double* axis, double* meanRadius) override;
    bool isExcludedFromFit() override;
    bool IsCylindrical(double offsetTolerance, double maxSumSquares, double* centroid, double* axis,
                       double* meanRadius) override;
    void ExportTopology(std::map<int, std::vector<int>>& triangles, std::map<int, std::set<int>>& nodeTriangles,
                        std::map<int, std::vector<double>>& nodes, std::map<int, std::set<int>>& neighbours) override;
    int UpdateBdryGradingForSizemap(IMeshFace* face, int dimension) override;
    void ClearGrading2D() override;
    int LocateTriangle(double u, double v, bool strict) override;
    TYX::CaeUtils::FemutSpatialHashTable* ConstructSpatialHashTable() override;
    TYX::CaeUtils::FacetRayCast* GetRayCaster() override;
    int ProjectPointTo2D(const double* point, double* uv, int flag) override;
    bool queryModeFlag() override;
    int FindTriangle3d(const double point[3]) override;
    bool isCollapsedToPoint() override;
    int SetNodeParam(int node, const double* uv) override;

    // ---- the curvature interface; on a plain facade the integer answers
    // are 1 (nothing was done) and the floating-point answers 0.0
    int ComputeMeshCondition() override;
    int ComputeNormalsAndMinCurvature() override;
    int SmoothBoundaryMinRadius() override;
    int FilterCurvature() override;
    int Compute3DAnglesSum() override;
    int ComputeVoronoiArea() override;
    int ComputeNormals() override;
    // The curvature map's value; on a plain facade the value of the map
    // beside it when useSecondary is set, else 0.0.
    double getMinRadiusOfCurvature(int node, int useSecondary) override;
    double getMeanCurvature(int node) override;
    double getGaussCurvature(int node) override;
    int MinimiseDeviation(ITriangleMap* reference) override;
    int interpolateCurvature(ITriangleMap* other) override;
    int SwapPoorTriangles3d() override;
    int SwapSmallAngles2d() override;
    int setSizeField(const double* sizes) override;
    int getSizeField(double* sizes) override;

protected:
    // Answers every triangle-map operation: a plain map, or the map part of
    // the curvature map below.  Null only when no memory was had.
    QorTriangleMap* m_pzTriMap = nullptr;
    // Answers every curvature operation; null on a plain facade.
    QorTriMapSizeControl* m_pzTriMapSizeControl = nullptr;
    // A curvature map over the same data beside a plain map (constructors 3
    // and 4 under option 1); read only for the minimum radius of curvature.
    QorTriMapSizeControl* m_pzSecondaryTriMapSizeControl = nullptr;
    // Set by setBackgroundMap; not owned.
    ITriangleMap* m_pzBackgroundMap = nullptr;
    // Per node: 1 where buildInitialSizes set the relative size.
    std::vector<unsigned char> m_abRelativeInitialSize;

private:
    // The curvature map becomes the implementation (the map part too).
    void adoptSizeControl(QorTriMapSizeControl* map);
    // Before a fit that reads node normals.
    void ensureNormals();
    // Deletes what the facade owns, in its order.
    void release();
};

#endif
