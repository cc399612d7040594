// Mesh writers of the CAE utilities layer for debug output.  The writer made
// here writes the ASCII mesh format version 2.2 of the Gmsh mesh generator
// ("$MeshFormat" with "2.2 0 8"): a mesh ("$Nodes", "$Elements") and node
// data blocks ("$NodeData"): one field of a few components per node.
#ifndef QOR_CAEUTILS_MESHIO_H
#define QOR_CAEUTILS_MESHIO_H

#include <string>

namespace TYX::CaeUtils::MeshIO {

class MeshWriter {
public:
    MeshWriter() = default;
    virtual ~MeshWriter() = default;
    MeshWriter(const MeshWriter&) = delete;
    MeshWriter& operator=(const MeshWriter&) = delete;

    // The file every later write goes to.  Nothing is opened yet.
    virtual void SetOutputFile(const char* path) = 0;
    virtual const std::string& GetOutputFile() const = 0;

    // Writes one node data block: `count` nodes, node ids[i] carrying the
    // `components` values values[i * components ...].  With bAppend the
    // block is added after what the file already holds (a mesh written
    // before it, or earlier blocks), the format header first when the file
    // is empty or missing; without, the file is started anew.  The label
    // names the field (a double quote in it becomes a single quote).
    // 0 when written; 1 on bad arguments (no output file, no ids or values,
    // a negative count, components not 1, 3 or 9), 2 when the file cannot
    // be opened or written.
    virtual int WriteNodeData(const int* ids, int components, int count, const double* values, const char* label,
                              bool bAppend) = 0;

    // A mesh is gathered by the calls below and written by FinishMesh.
    // SetNumNodes and SetNumElements start the respective list anew and
    // reserve room for the count.
    virtual void SetNumNodes(int count) = 0;
    virtual void AddNode(int id, double x, double y, double z) = 0;
    virtual void SetNumElements(int count) = 0;
    // One element: its id, the element type of the format (2 a 3-node
    // triangle, 15 a point), its count node ids and its group number.
    virtual void AddElement(int id, int type, const int* nodes, int count, int group) = 0;
    // Starts the output file anew with the gathered nodes and elements and
    // drops them; node data blocks may be appended afterwards.  0 when
    // written, 1 without an output file or with an element of more than 64
    // nodes, 2 when the file cannot be opened or written.
    virtual int FinishMesh() = 0;
};

// A mesh read from a file: nodes with (x, y, z) and triangles given by
// zero-based node indices, as the file states them (an index is not checked
// against the node count).
class Mesh {
public:
    Mesh() = default;
    virtual ~Mesh() = default;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    virtual int GetNumNodes() const = 0;
    // Three doubles per node.
    virtual const double* GetNodeCoordinates() const = 0;
    virtual int GetNumElements() const = 0;
    // Three node indices per triangle.
    virtual const int* GetElementNodes() const = 0;
};

class MeshWriterFactory {
public:
    // Reads a legacy ASCII VTK file (POINTS, CELLS and CELL_TYPES of an
    // unstructured grid, or POLYGONS); the triangles are kept, other cells
    // are skipped.  Null when the file cannot be opened, is not of that
    // format, is cut short or holds no node or no triangle.  Release the
    // mesh with DeleteMesh.
    static Mesh* CreateFromVtk(const char* path);
    static void DeleteMesh(Mesh* mesh);
    // A new writer, or null when it cannot be made.  Release it with Delete.
    static MeshWriter* Create();
    // Releases a writer made by Create; null is allowed.
    static void Delete(MeshWriter* writer);
};

}  // namespace TYX::CaeUtils::MeshIO

#endif
