// The triangle-map facade: construction by the size-control option, owner-
// ship and deletion, and the forwarding of both interfaces.
#include "TriMapFacade.h"

#include <new>

#include "QorTriMapSizeControl.h"
#include "QorTriangleMap.h"
#include "qorOptionCache.h"

namespace {

// Only "Constant Size Control" keeps the plain map; every other answer
// (including none and out-of-range answers) asks for the curvature map.
bool wantsPlainMap()
{
    // The option is asked once per construction and its answer is not stored. Afterwards the
    // facade tells its kind by whether m_pzTriMapSizeControl is null, so a later change of the
    // option affects new facades and leaves existing ones as they are.
    return qorOptionCache::getSizeControlOption() == 1;
}

}  // namespace

// Forwarding helpers: the answer of the implementation, or the fixed answer
// when there is none.
#define QOR_FACADE_MAP(fallback, call)   \
    if (m_pzTriMap == nullptr)           \
        return fallback;                 \
    return m_pzTriMap->call
// Expands to an if without braces or an else, and the caller's semicolon closes it. Use it as a
// whole statement: an else written after it would bind to this if.
#define QOR_FACADE_MAP_VOID(call) \
    if (m_pzTriMap != nullptr)    \
    m_pzTriMap->call
// Tests the curvature pointer instead of the map pointer, so a plain facade takes the fallback
// although it has a map. It expands to two statements that both return; work that must come first,
// such as ensureNormals, has to stand above the macro.
#define QOR_FACADE_SIZE(fallback, call)      \
    if (m_pzTriMapSizeControl == nullptr)    \
        return fallback;                     \
    return m_pzTriMapSizeControl->call

// Builds one implementation. Under option 1 no curvature map is put beside the plain one, so
// getMinRadiusOfCurvature answers 0.0 on such a facade even when useSecondary is set.
TriMapFacade::TriMapFacade(int faceId, int numTriangles, int numNodes, const int* triangles, const double* params,
                           const double* coords, const double* normals)
{
    // The destructor does not run for an object whose constructor throws, so the handler has to
    // free what was already built. The pointers start out null in the class, which lets release
    // run from any point of the body. The nothrow form turns a failed allocation of the map object
    // itself into a null pointer; exceptions raised inside the map's constructor still arrive here
    // and are passed on.
    try {
        if (wantsPlainMap())
            m_pzTriMap = new (std::nothrow)
                QorTriangleMap(faceId, true, numTriangles, numNodes, triangles, params, coords, normals);
        else
            adoptSizeControl(new (std::nothrow) QorTriMapSizeControl(faceId, true, numTriangles, numNodes,
                                                                     triangles, params, coords, normals));
    } catch (...) {
        release();
        throw;
    }
}

// The option is not asked here, so the curvature operations are forwarded on such a facade even
// when the option is 1.
TriMapFacade::TriMapFacade(int faceId, int numNodes, const int* nodeIds, const double* coords, const double* params,
                           int numTriangles, const int* triangles, const double* cornerVectors)
{
    try {
        // If no memory was had, adoptSizeControl stores null in both pointers and the facade lives
        // on, answering the fixed values.
        adoptSizeControl(new (std::nothrow) QorTriMapSizeControl(faceId, true, numNodes, nodeIds, coords, params,
                                                                 numTriangles, triangles, cornerVectors));
    } catch (...) {
        release();
        throw;
    }
}

// Under option 1 this builds two maps from the same arrays. The forwarded operations go to
// m_pzTriMap, so a later SetFaceId, SetNodeParam or SetNodeValues changes the plain map and does
// not reach the one beside it.
TriMapFacade::TriMapFacade(int faceId, int numNodes, const int* nodeIds, const double* coords, const double* params,
                           int numTriangles, const int* triangles)
{
    try {
        if (wantsPlainMap()) {
            // Stored in its member before the second map is built: if the second constructor
            // throws, release finds the plain map and deletes it.
            m_pzTriMap = new (std::nothrow)
                QorTriangleMap(faceId, true, numNodes, nodeIds, coords, params, numTriangles, triangles);
            // A null result here is no failure of the facade. The plain map keeps answering, and
            // getMinRadiusOfCurvature falls back to 0.0.
            m_pzSecondaryTriMapSizeControl = new (std::nothrow)
                QorTriMapSizeControl(faceId, true, numNodes, nodeIds, coords, params, numTriangles, triangles);
        } else {
            adoptSizeControl(new (std::nothrow) QorTriMapSizeControl(faceId, true, numNodes, nodeIds, coords,
                                                                     params, numTriangles, triangles));
        }
    } catch (...) {
        release();
        throw;
    }
}

// Follows the same two paths as the constructor above. Both maps receive the corner labels and
// facet normals, so the curvature map beside a plain one is built from the same normals as the
// plain map.
TriMapFacade::TriMapFacade(int faceId, int numNodes, const int* nodeIds, const double* coords, const double* params,
                           int numTriangles, const int* triangles, const int* cornerLabels, int numFacetNormals,
                           const double* facetNormals)
{
    try {
        if (wantsPlainMap()) {
            m_pzTriMap = new (std::nothrow) QorTriangleMap(faceId, true, numNodes, nodeIds, coords, params,
                                                           numTriangles, triangles, cornerLabels, numFacetNormals,
                                                           facetNormals);
            // Same order as in the constructor above: the plain map is already held by its member
            // when this one is built, so an exception here does not leak it.
            m_pzSecondaryTriMapSizeControl = new (std::nothrow)
                QorTriMapSizeControl(faceId, true, numNodes, nodeIds, coords, params, numTriangles, triangles,
                                     cornerLabels, numFacetNormals, facetNormals);
        } else {
            adoptSizeControl(new (std::nothrow)
                                 QorTriMapSizeControl(faceId, true, numNodes, nodeIds, coords, params, numTriangles,
                                                      triangles, cornerLabels, numFacetNormals, facetNormals));
        }
    } catch (...) {
        release();
        throw;
    }
}

TriMapFacade::~TriMapFacade()
{
    // The background map is left alone because the facade does not own it; whoever set it must
    // delete it.
    release();
}

// Makes both pointers name one object, the second through its base class. A null argument leaves
// both null together. Nothing held before is deleted, so this is meant for a facade that has no
// implementation yet, as in the constructors.
void TriMapFacade::adoptSizeControl(QorTriMapSizeControl* map)
{
    m_pzTriMapSizeControl = map;
    m_pzTriMap = map;
}

// The curvature map first (its map part goes with it), then the map beside
// a plain map, then the plain map.
void TriMapFacade::release()
{
    // In this case m_pzTriMap names the same object. Clearing it here keeps the last delete of
    // this method from destroying that object a second time.
    if (m_pzTriMapSizeControl != nullptr) {
        delete m_pzTriMapSizeControl;
        m_pzTriMapSizeControl = nullptr;
        m_pzTriMap = nullptr;
    }
    // Deleting a null pointer does nothing, so neither of the remaining two needs a test. Every
    // pointer is null at the end, which makes a second call harmless.
    delete m_pzSecondaryTriMapSizeControl;
    m_pzSecondaryTriMapSizeControl = nullptr;
    delete m_pzTriMap;
    m_pzTriMap = nullptr;
}

void TriMapFacade::RefreshFaceKindFlag()
{
    QOR_FACADE_MAP_VOID(RefreshMultipleMatchFlag());
}

// Works in two passes: the map's grading first sizes the boundary, then the loop gives the
// relative size to each node still without one. Node sizes 0.3, 0.0 and -1.0 after the grading
// become 0.3, 1.0 and 1.0, with the flags 0, 1 and 1.
int TriMapFacade::buildInitialSizes()
{
    if (m_pzTriMap == nullptr)
        return 1;
    // Must come before the loop, which would otherwise find boundary nodes without a size and mark
    // them as relative. A non-zero code ends the operation at once and leaves the flags of an
    // earlier call in place.
    if (const int code = m_pzTriMap->UpdateBdryGradingForSizemap(nullptr, 2))
        return code;
    const int count = m_pzTriMap->GetNumNodes();
    const double unit = 1.0;
    // Replaces the flags of an earlier call and fits their number to the present nodes. A negative
    // count is taken as 0 before the cast, since as a size_t it would become a huge length.
    m_abRelativeInitialSize.assign(static_cast<size_t>(count > 0 ? count : 0), 0);
    for (int node = 0; node < count; ++node) {
        double value = 0.0;
        // Stops at the first node that cannot be read. Nodes handled before it keep the size and
        // the flag they were given, so after an answer of 1 the field may be partly filled.
        if (m_pzTriMap->GetNodeValues(node, 2, &value) != 0)
            return 1;
        // Written as a negated comparison so that a NaN also counts as no size; value <= 0.0 would
        // let it pass.
        if (!(value > 0.0)) {
            m_pzTriMap->SetNodeValues(node, 2, &unit);
            // The flag is what tells a relative 1.0 from a node whose own size happens to be 1.0,
            // because the stored values are equal.
            m_abRelativeInitialSize[static_cast<size_t>(node)] = 1;
        }
    }
    return 0;
}

// ---- the triangle-map interface

void TriMapFacade::SetFaceId(int id) { QOR_FACADE_MAP_VOID(SetFaceId(id)); }
// The fallbacks in this section fit the kind of answer: identifiers and node lookups give -1,
// because 0 could be a real index, while counts give 0 and yes-or-no questions false.
int TriMapFacade::GetFaceId() { QOR_FACADE_MAP(-1, GetFaceId()); }
int TriMapFacade::GetNumNodes() { QOR_FACADE_MAP(0, GetNumNodes()); }
int TriMapFacade::GetNumTriangles() { QOR_FACADE_MAP(0, GetNumTriangles()); }
// Without a map the output array is not touched. The same holds for the other void getters here,
// so a caller that may hold an empty facade must set its buffers beforehand.
void TriMapFacade::GetTriangles(int count, int* out) { QOR_FACADE_MAP_VOID(GetTriangles(count, out)); }
int TriMapFacade::FindNode2d(double u, double v) { QOR_FACADE_MAP(-1, FindNode2d(u, v)); }
int TriMapFacade::FindNodes3d(int nodeId, const double point[3], int* matches)
{
    QOR_FACADE_MAP(0, FindNodes3d(nodeId, point, matches));
}
bool TriMapFacade::IsBoundaryPoint2d(double u, double v) { QOR_FACADE_MAP(false, IsBoundaryPoint2d(u, v)); }
bool TriMapFacade::IsTopologyMissing() { QOR_FACADE_MAP(false, IsTopologyMissing()); }
// Without a map neither *count nor *normals is written.
int TriMapFacade::GetNodeNormals(int node, int* count, const double*** normals)
{
    QOR_FACADE_MAP(0, GetNodeNormals(node, count, normals));
}
// Without a map the answer is -1 and values keeps what the caller put there. Interpolate2d and
// GetNodeValues behave alike.
int TriMapFacade::Interpolate3d(double x, double y, double z, int type, double* values)
{
    QOR_FACADE_MAP(-1, Interpolate3d(x, y, z, type, values));
}
int TriMapFacade::Interpolate2d(double u, double v, int type, double* values, int curvedType)
{
    QOR_FACADE_MAP(-1, Interpolate2d(u, v, type, values, curvedType));
}
// The fallback is non-zero, in line with buildInitialSizes, which takes any non-zero answer of the
// map's GetNodeValues as a failure.
int TriMapFacade::GetNodeValues(int node, int type, double* out) { QOR_FACADE_MAP(-1, GetNodeValues(node, type, out)); }
void TriMapFacade::GetParamCoords(int count, std::vector<double>& out)
{
    QOR_FACADE_MAP_VOID(GetParamCoords(count, out));
}
void TriMapFacade::GetNodeIds(int count, std::vector<int>& out) { QOR_FACADE_MAP_VOID(GetNodeIds(count, out)); }
int TriMapFacade::GetNodeIndex(int nodeId) { QOR_FACADE_MAP(-1, GetNodeIndex(nodeId)); }
int TriMapFacade::SetNodeValues(int node, int type, const double* values)
{
    QOR_FACADE_MAP(-1, SetNodeValues(node, type, values));
}
void TriMapFacade::AllowMultipleMatches(bool allow) { QOR_FACADE_MAP_VOID(AllowMultipleMatches(allow)); }
bool TriMapFacade::IsEdge(int a, int b) { QOR_FACADE_MAP(false, IsEdge(a, b)); }
bool TriMapFacade::IsBoundaryEdge(int a, int b) { QOR_FACADE_MAP(false, IsBoundaryEdge(a, b)); }
int TriMapFacade::FindNode3d(const double point[3]) { QOR_FACADE_MAP(-1, FindNode3d(point)); }
int TriMapFacade::LookupNode3d(const double point[3]) { QOR_FACADE_MAP(-1, LookupNode3d(point)); }
void TriMapFacade::GetTriangleCorners3d(int t, double* out) { QOR_FACADE_MAP_VOID(GetTriangleCorners3d(t, out)); }
void TriMapFacade::GetTriangle(int t, int* out) { QOR_FACADE_MAP_VOID(GetTriangle(t, out)); }
// The pointer is the implementation's own answer, passed on as it is. Null stands for a facade
// without a map, so it has to be tested before use.
TYX::CaeUtils::Tesselation* TriMapFacade::Get2dTessellation() { QOR_FACADE_MAP(nullptr, Get2dTessellation()); }
TYX::CaeUtils::Tesselation* TriMapFacade::Get3dTessellation() { QOR_FACADE_MAP(nullptr, Get3dTessellation()); }
void TriMapFacade::GetTriangle2DAngles(int t, double* out) { QOR_FACADE_MAP_VOID(GetTriangle2DAngles(t, out)); }
void TriMapFacade::GetTriangleNeighbours(int t, int* out) { QOR_FACADE_MAP_VOID(GetTriangleNeighbours(t, out)); }
int TriMapFacade::DebugDisplay(int planar) { QOR_FACADE_MAP(-1, DebugDisplay(planar)); }
double TriMapFacade::GetInverseMeanCondition() { QOR_FACADE_MAP(0.0, GetInverseMeanCondition()); }
double TriMapFacade::GetLengthScaleFactor(int node) { QOR_FACADE_MAP(0.0, GetLengthScaleFactor(node)); }
int TriMapFacade::ComputeLengthScaleFactor() { QOR_FACADE_MAP(0, ComputeLengthScaleFactor()); }
int TriMapFacade::NullOperation() { QOR_FACADE_MAP(0, NullOperation()); }
int TriMapFacade::Compute3DInteriorAngles() { QOR_FACADE_MAP(0, Compute3DInteriorAngles()); }
int TriMapFacade::ComputeFrobeniusNormCondition() { QOR_FACADE_MAP(0, ComputeFrobeniusNormCondition()); }
int TriMapFacade::SmoothNodePositions(int count, const int* nodes) { QOR_FACADE_MAP(-1, SmoothNodePositions(count, nodes)); }
int TriMapFacade::SmoothNodeValues(int count, const int* nodes, double* values)
{
    QOR_FACADE_MAP(-1, SmoothNodeValues(count, nodes, values));
}
int TriMapFacade::SmoothNeighbourValues(int count, const int* nodes, double* values)
{
    QOR_FACADE_MAP(-1, SmoothNeighbourValues(count, nodes, values));
}
void TriMapFacade::ApplyShockCorrections() { QOR_FACADE_MAP_VOID(ApplyShockCorrections()); }
bool TriMapFacade::PropagateSizeGradation() { QOR_FACADE_MAP(false, PropagateSizeGradation()); }

void TriMapFacade::WriteMesh(int format, const char* name, int dimension, std::vector<int>& properties)
{
    // The interface takes the list by non-const reference, so an implementation is free to change
    // it. Such changes land in zCopy and are dropped on return.
    std::vector<int> zCopy(properties);
    QOR_FACADE_MAP_VOID(WriteMesh(format, name, dimension, zCopy));
}

void TriMapFacade::WriteToUnv(CQorUnvWrite& writer) { QOR_FACADE_MAP_VOID(WriteToUnv(writer)); }

void TriMapFacade::WriteFieldData(int format, const char* name, int dimension, int fieldType)
{
    // The curvature pointer has to be tested first. On a curvature facade m_pzTriMap is set as
    // well, so with the tests the other way round this branch would not be reached.
    if (m_pzTriMapSizeControl != nullptr)
        m_pzTriMapSizeControl->WriteFieldData(format, name, dimension, fieldType);
    else if (m_pzTriMap != nullptr)
        m_pzTriMap->WriteFieldData(format, name, dimension, fieldType);
}

void TriMapFacade::Compute3DArea(double* area) { QOR_FACADE_MAP_VOID(Compute3DArea(area)); }
// Answers -1 without a map, whereas Compute3DArea has no code to return and simply leaves *area
// unwritten.
int TriMapFacade::Compute2DArea(double* area) { QOR_FACADE_MAP(-1, Compute2DArea(area)); }
int TriMapFacade::ComputeCentroid(double* out) { QOR_FACADE_MAP(0, ComputeCentroid(out)); }
void TriMapFacade::GetBoundingBox(TYX::CaeUtils::BoundingBox& box) { QOR_FACADE_MAP_VOID(GetBoundingBox(box)); }
void TriMapFacade::GetBoundaryTriangleHeights(double* out) { QOR_FACADE_MAP_VOID(GetBoundaryTriangleHeights(out)); }
// Without a map the answer is 0 and none of the three output arrays is written. The directional
// projection below does the same with its two.
int TriMapFacade::ProjectPointsClosest(int count, const double* points, double* projected, int* triangleOut,
                                       double* weightsOut)
{
    QOR_FACADE_MAP(0, ProjectPointsClosest(count, points, projected, triangleOut, weightsOut));
}
int TriMapFacade::ProjectPointsDirectional(int count, const double* points, const double* directions,
                                           double* projected, double* paramOut)
{
    QOR_FACADE_MAP(0, ProjectPointsDirectional(count, points, directions, projected, paramOut));
}
void TriMapFacade::SetTargetSize(double size) { QOR_FACADE_MAP_VOID(SetTargetSize(size)); }
double TriMapFacade::GetTargetSize() { QOR_FACADE_MAP(0.0, GetTargetSize()); }
int TriMapFacade::GetNumBoundaryNodes() { QOR_FACADE_MAP(0, GetNumBoundaryNodes()); }
int TriMapFacade::GetNumEdges() { QOR_FACADE_MAP(0, GetNumEdges()); }
int TriMapFacade::GetNumBoundaryEdges() { QOR_FACADE_MAP(0, GetNumBoundaryEdges()); }
void TriMapFacade::GetNodeParam(int node, double out[2]) { QOR_FACADE_MAP_VOID(GetNodeParam(node, out)); }
void TriMapFacade::GetNodeCoords(int node, double* out) { QOR_FACADE_MAP_VOID(GetNodeCoords(node, out)); }
void TriMapFacade::GetEdgeTriangles(int edge, int* t1, int* t2) { QOR_FACADE_MAP_VOID(GetEdgeTriangles(edge, t1, t2)); }
void TriMapFacade::CollectFlatCornerTriangles(std::set<int>& triangles)
{
    QOR_FACADE_MAP_VOID(CollectFlatCornerTriangles(triangles));
}
void TriMapFacade::CheckUniformNormals(double tolerance) { QOR_FACADE_MAP_VOID(CheckUniformNormals(tolerance)); }
bool TriMapFacade::HasUniformNormals() { QOR_FACADE_MAP(false, HasUniformNormals()); }

// Computes the normals on demand: nothing happens when the curvature map already has them, and a
// plain facade fails the first test. Changes to the normals therefore go through ComputeNormals
// itself, not through this method.
void TriMapFacade::ensureNormals()
{
    if (m_pzTriMapSizeControl != nullptr && !m_pzTriMapSizeControl->hasNodeNormals())
        m_pzTriMapSizeControl->ComputeNormals();
}

bool TriMapFacade::FitAxisFromNormals(double target, double tolerance, double* offset, bool* within,
                                      double* sumSquares, double* centroid, double* axis, double* meanRadius)
{
    // Has to stand before the macro, which returns from the method in both of its branches.
    ensureNormals();
    QOR_FACADE_MAP(false,
                   FitAxisFromNormals(target, tolerance, offset, within, sumSquares, centroid, axis, meanRadius));
}

bool TriMapFacade::isExcludedFromFit()
{
    QOR_FACADE_MAP(false, isExcludedFromFit());
}

bool TriMapFacade::IsCylindrical(double offsetTolerance, double maxSumSquares, double* centroid, double* axis,
                                 double* meanRadius)
{
    // Needed here for the same reason as in FitAxisFromNormals, since a caller may ask this
    // question first.
    ensureNormals();
    QOR_FACADE_MAP(false, IsCylindrical(offsetTolerance, maxSumSquares, centroid, axis, meanRadius));
}

void TriMapFacade::ExportTopology(std::map<int, std::vector<int>>& triangles,
                                  std::map<int, std::set<int>>& nodeTriangles,
                                  std::map<int, std::vector<double>>& nodes, std::map<int, std::set<int>>& neighbours)
{
    QOR_FACADE_MAP_VOID(ExportTopology(triangles, nodeTriangles, nodes, neighbours));
}
// The fallback is 1 because 0 means success to a caller such as buildInitialSizes, which goes on
// to read sizes after it.
int TriMapFacade::UpdateBdryGradingForSizemap(IMeshFace* face, int dimension)
{
    QOR_FACADE_MAP(1, UpdateBdryGradingForSizemap(face, dimension));
}
void TriMapFacade::ClearGrading2D() { QOR_FACADE_MAP_VOID(ClearGrading2D()); }
// Without a map no triangle holds the point: -1, never triangle 0.
int TriMapFacade::LocateTriangle(double u, double v, bool strict) { QOR_FACADE_MAP(-1, LocateTriangle(u, v, strict)); }
TYX::CaeUtils::FemutSpatialHashTable* TriMapFacade::ConstructSpatialHashTable()
{
    // Null here means there is no map to build a table from.
    QOR_FACADE_MAP(nullptr, ConstructSpatialHashTable());
}
TYX::CaeUtils::FacetRayCast* TriMapFacade::GetRayCaster() { QOR_FACADE_MAP(nullptr, GetRayCaster()); }
int TriMapFacade::ProjectPointTo2D(const double* point, double* uv, int flag)
{
    // Without a map the answer is 1 and uv is not written, so the code has to be looked at before
    // uv is used.
    QOR_FACADE_MAP(1, ProjectPointTo2D(point, uv, flag));
}
bool TriMapFacade::queryModeFlag() { QOR_FACADE_MAP(false, queryModeFlag()); }
bool TriMapFacade::isCollapsedToPoint() { QOR_FACADE_MAP(false, isCollapsedToPoint()); }
int TriMapFacade::SetNodeParam(int node, const double* uv) { QOR_FACADE_MAP(1, SetNodeParam(node, uv)); }
int TriMapFacade::FindTriangle3d(const double point[3]) { QOR_FACADE_MAP(-1, FindTriangle3d(point)); }

// ---- the curvature interface.  A plain facade answers 1 to the integer
// operations, so that no caller takes an output that was never filled for
// success.

int TriMapFacade::ComputeMeshCondition() { QOR_FACADE_SIZE(1, ComputeMeshCondition()); }
// These operations do not reach the curvature map that may stand beside a plain one. A plain
// facade answers 1 to them even when that second map exists.
int TriMapFacade::ComputeNormalsAndMinCurvature() { QOR_FACADE_SIZE(1, ComputeNormalsAndMinCurvature()); }
int TriMapFacade::SmoothBoundaryMinRadius() { QOR_FACADE_SIZE(1, SmoothBoundaryMinRadius()); }
int TriMapFacade::FilterCurvature() { QOR_FACADE_SIZE(1, FilterCurvature()); }
int TriMapFacade::Compute3DAnglesSum() { QOR_FACADE_SIZE(1, Compute3DAnglesSum()); }
int TriMapFacade::ComputeVoronoiArea() { QOR_FACADE_SIZE(1, ComputeVoronoiArea()); }
int TriMapFacade::ComputeNormals() { QOR_FACADE_SIZE(1, ComputeNormals()); }

// The sole reader of the map beside a plain one. With option 1 and constructor 3 or 4,
// useSecondary 0 gives 0.0 and useSecondary 1 gives the second map's value.
double TriMapFacade::getMinRadiusOfCurvature(int node, int useSecondary)
{
    // When the curvature map is the implementation, useSecondary plays no part and 0 is handed
    // down in its place.
    if (m_pzTriMapSizeControl != nullptr)
        return m_pzTriMapSizeControl->getMinRadiusOfCurvature(node, 0);
    if (useSecondary != 0 && m_pzSecondaryTriMapSizeControl != nullptr)
        return m_pzSecondaryTriMapSizeControl->getMinRadiusOfCurvature(node, 0);
    // Here 0.0 stands for no value known. It must not be read as an extremely small radius when
    // sizes are derived from it.
    return 0.0;
}

// A flat surface has curvature 0.0 too, so this answer does not tell a plain facade from a flat
// node. The same goes for getGaussCurvature.
double TriMapFacade::getMeanCurvature(int node) { QOR_FACADE_SIZE(0.0, getMeanCurvature(node)); }
double TriMapFacade::getGaussCurvature(int node) { QOR_FACADE_SIZE(0.0, getGaussCurvature(node)); }
int TriMapFacade::MinimiseDeviation(ITriangleMap* reference) { QOR_FACADE_SIZE(1, MinimiseDeviation(reference)); }
int TriMapFacade::interpolateCurvature(ITriangleMap* other) { QOR_FACADE_SIZE(1, interpolateCurvature(other)); }
int TriMapFacade::SwapPoorTriangles3d() { QOR_FACADE_SIZE(1, SwapPoorTriangles3d()); }
int TriMapFacade::SwapSmallAngles2d() { QOR_FACADE_SIZE(1, SwapSmallAngles2d()); }
int TriMapFacade::setSizeField(const double* sizes) { QOR_FACADE_SIZE(1, setSizeField(sizes)); }
// On a plain facade sizes is left unfilled and the answer is 1; check the code before reading the
// array.
int TriMapFacade::getSizeField(double* sizes) { QOR_FACADE_SIZE(1, getSizeField(sizes)); }
