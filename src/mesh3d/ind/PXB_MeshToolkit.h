// Wrappers that own the mesh toolkit's handles.  Every wrapper reaches the
// toolkit through the root record of function tables that the toolkit's
// getter answers; each constructor calls the getter again (the toolkit
// answers the same record every time) and each destructor destroys its
// handle.  A getter that answers null, or a record that lacks a table or an
// entry the library calls, is refused with std::runtime_error before any
// entry is called.
#ifndef QOR_PXB_MESH_TOOLKIT_H
#define QOR_PXB_MESH_TOOLKIT_H

#include "PxbDispatchTables.h"

namespace PXB_MeshToolkit {

// Holds the root record of a loaded toolkit.
class DispatchTable {
public:
    DispatchTable() = default;
    // Calls the getter and checks the record it answers.
    explicit DispatchTable(PxbGetDispatchTablesFunction getter);

    const PxbDispatchTables* tables() const { return m_pzTables; }
    const PxbSurfaceMeshFunctions& meshFunctions() const { return *m_pzTables->surfaceMesh; }
    const PxbSurfaceMeshQueries& meshQueries() const { return *m_pzTables->surfaceMesh->queries; }
    const PxbSurfaceMeshEdits& meshEdits() const { return *m_pzTables->surfaceMesh->edits; }
    const PxbSettingsFunctions& settingsFunctions() const { return *m_pzTables->settings; }
    const PxbRemesherFunctions& remesherFunctions() const { return *m_pzTables->remesher; }

    // The record the getter answers, after checking that every table and
    // entry the library calls is present; throws std::runtime_error else.
    static const PxbDispatchTables* checkedTables(PxbGetDispatchTablesFunction getter);

protected:
    const PxbDispatchTables* m_pzTables = nullptr;
};

// A toolkit surface mesh (vertices, feature edges, triangles by id).
class SurfaceMesh : public DispatchTable {
public:
    explicit SurfaceMesh(PxbGetDispatchTablesFunction getter);
    virtual ~SurfaceMesh();
    SurfaceMesh(const SurfaceMesh&) = delete;
    SurfaceMesh& operator=(const SurfaceMesh&) = delete;

    PxbSurfaceMeshHandle handle() const { return m_uHandle; }

    // The entries of the mesh tables, with this mesh's handle.
    unsigned firstId() const { return meshFunctions().firstId(m_uHandle); }
    unsigned numVertices() const { return meshQueries().numVertices(m_uHandle); }
    unsigned numEdges() const { return meshQueries().numEdges(m_uHandle); }
    unsigned numFaces() const { return meshQueries().numFaces(m_uHandle); }
    unsigned maxVertexId() const { return meshQueries().maxVertexId(m_uHandle); }
    unsigned maxEdgeId() const { return meshQueries().maxEdgeId(m_uHandle); }
    unsigned maxFaceId() const { return meshQueries().maxFaceId(m_uHandle); }
    bool getVertex(unsigned id, double xyz[3], unsigned* tag) const
    {
        return meshQueries().getVertex(m_uHandle, id, xyz, tag);
    }
    bool getEdge(unsigned id, unsigned vertexIds[2], unsigned* tag) const
    {
        return meshQueries().getEdge(m_uHandle, id, vertexIds, tag);
    }
    bool getFace(unsigned id, unsigned vertexIds[3], unsigned* tag) const
    {
        return meshQueries().getFace(m_uHandle, id, 3, 0, vertexIds, tag);
    }
    bool createVertex(unsigned id, const double xyz[3], unsigned tag)
    {
        return meshEdits().createVertex(m_uHandle, id, xyz, tag);
    }
    bool createFeatureEdge(unsigned id, const unsigned vertexIds[2], unsigned tag)
    {
        return meshEdits().createFeatureEdge(m_uHandle, id, vertexIds, tag);
    }
    bool createFace(unsigned id, const unsigned vertexIds[3], unsigned tag)
    {
        return meshEdits().createFace(m_uHandle, id, vertexIds, tag);
    }
    unsigned numIntersections() const { return meshFunctions().numIntersections(m_uHandle); }
    bool getIntersection(unsigned index, double location[3], unsigned* edgeId, unsigned* faceId) const
    {
        return meshFunctions().getIntersection(m_uHandle, index, location, edgeId, faceId) != 0;
    }
    int orientConsistently() { return meshFunctions().orientConsistently(m_uHandle); }
    void commit() { meshFunctions().commit(m_uHandle); }

private:
    PxbSurfaceMeshHandle m_uHandle = 0;
};

// A toolkit settings tree (its root node).
class MeshSettings : public DispatchTable {
public:
    explicit MeshSettings(PxbGetDispatchTablesFunction getter);
    virtual ~MeshSettings();
    MeshSettings(const MeshSettings&) = delete;
    MeshSettings& operator=(const MeshSettings&) = delete;

    PxbNode root() const { return m_uRoot; }

private:
    PxbNode m_uRoot = 0;
};

// An operation of the toolkit: execute, status report and version are its
// own; the further slots do nothing unless an operation forwards them.
class MeshOperation {
public:
    MeshOperation() = default;
    virtual ~MeshOperation() = default;
    MeshOperation(const MeshOperation&) = delete;
    MeshOperation& operator=(const MeshOperation&) = delete;

    virtual int execute() = 0;                                                  // 1
    virtual void statusReport(PxbStatusReport* report) = 0;                     // 2
    virtual const char* version() = 0;                                          // 3
    virtual void setCallback(PxbInterruptCallback, void*) {}                    // 4
    virtual int forwardSlot5(void*, void*) { return 0; }                        // 5
    virtual int forwardSlot6(int, void*) { return 0; }                          // 6
    virtual int forwardSlot7(void*, void*) { return 0; }                        // 7
    virtual int forwardSlot8(void*, void*) { return 0; }                        // 8
};

// The toolkit's remesher over a settings tree, an input and an output mesh.
class RemesherOperation : public MeshOperation, public DispatchTable {
public:
    RemesherOperation(PxbGetDispatchTablesFunction getter, PxbNode settingsRoot, PxbSurfaceMeshHandle input,
                      PxbSurfaceMeshHandle output);
    ~RemesherOperation() override;

    PxbOperationHandle handle() const { return m_uHandle; }

    int execute() override;
    void statusReport(PxbStatusReport* report) override;
    const char* version() override;
    void setCallback(PxbInterruptCallback callback, void* userData) override;
    int forwardSlot5(void* first, void* second) override;
    int forwardSlot6(int value, void* pointer) override;
    int forwardSlot7(void* first, void* second) override;
    int forwardSlot8(void* first, void* second) override;

private:
    PxbOperationHandle m_uHandle = 0;
};

}  // namespace PXB_MeshToolkit

#endif
