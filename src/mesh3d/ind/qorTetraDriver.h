// One run of the tetrahedral mesher library: a closed triangle surface in,
// vertices, tetrahedra and subdomain tags out, the library's messages turned
// into failing input node ids, failure classes and one error code.
#ifndef QOR_TETRA_DRIVER_H
#define QOR_TETRA_DRIVER_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

class qor_InpMesh_Tria;

// Parameters of one run, filled by the caller.
struct qorTetraParameters {
    bool allComponents = false;            // mesh every connected component
    double gradation = 0.0;
    double maxSize = 0.0;                  // used only when above 0
    double maxAspectRatio = 100.0;         // above 1: re-optimise a worse mesh
    bool safeBoundaryRegeneration = true;  // start in safe boundary mode
    bool sliverOptimisation = false;
    double sliverAngle = 1.0;              // degrees
    bool boundaryOnly = false;             // boundary meshing step only
    int32_t verbose = 10;
    double scale = 1.0;
};

// Result of one run.  The arrays belong to the record (system allocator).
struct qorTetMeshTempObject {
    qorTetMeshTempObject() = default;
    ~qorTetMeshTempObject();
    qorTetMeshTempObject(const qorTetMeshTempObject&) = delete;
    qorTetMeshTempObject& operator=(const qorTetMeshTempObject&) = delete;

    int32_t vertexCount = 0;
    int32_t tetCount = 0;
    int32_t subdomainCount = 1;
    double* coordinates = nullptr;   // 3 per vertex
    int32_t* tetVertices = nullptr;  // 4 per tetrahedron, 0-based
    int32_t* tetTags = nullptr;      // one per tetrahedron when subdomainCount > 1
    int32_t vertexCursor = 0;
    int32_t tetCursor = 0;
};

// Failing input node ids and failure classes reported by a run.
class qorTetFailureReport {
public:
    // Inserts a host node id (-1 for an index that maps to none); the
    // insertion counter counts every call.
    void addNodeId(int64_t id);
    void setFailureClass(int failureClass);
    // Fills the id vector from the id set in ascending order, cursor at 0.
    void sortFailedNodeIds();

    bool hasFailedNodes() const { return !m_zIds.empty(); }
    const std::map<int64_t, int64_t>& queryIds() const { return m_zIds; }
    const std::set<int>& queryClasses() const { return m_zClasses; }
    int queryLastClass() const { return m_iLastClass; }
    int64_t queryInsertionCount() const { return m_iInsertions; }
    const std::vector<int64_t>& querySortedIds() const { return m_zSortedIds; }
    size_t m_iCursor = 0;

private:
    std::map<int64_t, int64_t> m_zIds;
    int64_t m_iInsertions = 0;
    std::set<int> m_zClasses;
    int m_iLastClass = 0;
    std::vector<int64_t> m_zSortedIds;
};

// 0 on success, a positive library error code, 1 after a failure without a
// library code, -1 when the result cannot be read.  Throws the abort error
// (27) and qor_TeINRIAErrorType 164.
int runDisteneTetraMesher(const qorTetraParameters& parameters, qor_InpMesh_Tria& input,
                          qorTetMeshTempObject& output, qorTetFailureReport& report);
// Boundary-only run with fixed gradation and scale: 0 when the boundary can
// be meshed, 1 or the library error code otherwise.
int runDisteneTetraBoundaryMesher(const qorTetraParameters& parameters, qor_InpMesh_Tria& input,
                                  qorTetFailureReport& report);

// The library error code of the calling thread's current run.
void qorSetInriaErrorCode(int code);
int qorGetInriaErrorCode();

// Hands step n (0..5) to the progress monitor.
void qorReportVolumeMeshingProgress(int step);

#endif
