// The ASCII mesh writer (format 2.2 node data blocks).
#include "CaeUtils_MeshIO.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace TYX::CaeUtils::MeshIO {

namespace {

// Opens and closes the file within each writing call, so no handle lives between calls. Mesh data
// waits in the three vectors until FinishMesh, while node data blocks bypass them and go straight
// to the file.
class MshMeshWriter final : public MeshWriter {
public:
    void SetOutputFile(const char* path) override { m_sPath = path ? path : ""; }
    const std::string& GetOutputFile() const override { return m_sPath; }

    int WriteNodeData(const int* ids, int components, int count, const double* values, const char* label,
                      bool bAppend) override
    {
        // A count of 0 passes even with null arrays and gives a block without rows. The checks
        // come before fopen, so a refused call does not truncate an existing file.
        if (m_sPath.empty() || count < 0 || (count > 0 && (ids == nullptr || values == nullptr)) ||
            (components != 1 && components != 3 && components != 9))
            return 1;
        std::FILE* file = std::fopen(m_sPath.c_str(), bAppend ? "a" : "w");
        if (file == nullptr)
            return 2;
        // Appending to an empty or new file still needs the format header.
        std::fseek(file, 0, SEEK_END);
        // The seek makes ftell report the file's length, because the starting position of an
        // append stream is implementation-defined. A file just truncated by "w" also reports 0, so
        // both modes get their header here.
        if (std::ftell(file) == 0)
            std::fprintf(file, "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n");
        std::fprintf(file, "$NodeData\n1\n\"");
        // Line breaks would spread the quoted name over several lines, so they become blanks.
        for (const char* c = label ? label : ""; *c; ++c)
            std::fputc(*c == '"' ? '\'' : (*c == '\n' || *c == '\r' ? ' ' : *c), file);
        // After the label come one real tag (time 0) and three integer tags: step 0, the
        // components per node and the number of rows.
        std::fprintf(file, "\"\n1\n0\n3\n0\n%d\n%d\n", components, count);
        for (int i = 0; i < count; ++i) {
            std::fprintf(file, "%d", ids[i]);
            // 17 significant digits let a double be read back unchanged. With 3 components, row i
            // = 2 takes values[6] to values[8].
            for (int k = 0; k < components; ++k)
                std::fprintf(file, " %.17g", values[static_cast<size_t>(i) * static_cast<size_t>(components) + static_cast<size_t>(k)]);
            std::fputc('\n', file);
        }
        std::fprintf(file, "$EndNodeData\n");
        // The error flag is read before fclose because the stream is gone afterwards. fclose
        // stands first in the condition, so the file is closed even after a failed write, and its
        // own failure while flushing the last buffer counts too.
        const bool bFailed = std::ferror(file) != 0;
        return (std::fclose(file) != 0 || bFailed) ? 2 : 0;
    }

    // The count only reserves room; writeMesh states the number of nodes really added.
    void SetNumNodes(int count) override
    {
        m_aNodes.clear();
        if (count > 0)
            m_aNodes.reserve(static_cast<size_t>(count));
    }
    void AddNode(int id, double x, double y, double z) override { m_aNodes.push_back({id, {x, y, z}}); }
    void SetNumElements(int count) override
    {
        m_aElements.clear();
        m_aiElementNodes.clear();
        if (count > 0) {
            m_aElements.reserve(static_cast<size_t>(count));
            // Three nodes per element fits triangles; the vector grows by itself when elements
            // have more.
            m_aiElementNodes.reserve(3 * static_cast<size_t>(count));
        }
    }
    void AddElement(int id, int type, const int* nodes, int count, int group) override
    {
        // A null array or a count below 1 gives an element without nodes, and the insert range is
        // then empty.
        const int n = (nodes != nullptr && count > 0) ? count : 0;
        // The start position is taken before the insert, so it marks where this element's ids
        // begin: after two triangles the third starts at 6.
        m_aElements.push_back({id, type, group, n, m_aiElementNodes.size()});
        m_aiElementNodes.insert(m_aiElementNodes.end(), nodes, nodes + n);
    }
    int FinishMesh() override
    {
        int iResult = 0;
        if (m_sPath.empty())
            iResult = 1;
        // Every element is checked before the file is opened, so a refused mesh leaves an existing
        // file as it was.
        for (const Element& e : m_aElements)
            if (e.count > kMaxElementNodes)
                iResult = 1;
        if (iResult == 0)
            iResult = writeMesh();
        // The lists are dropped on failure as well, so a retry has to add all nodes and elements
        // again.
        m_aNodes.clear();
        m_aElements.clear();
        m_aiElementNodes.clear();
        return iResult;
    }

private:
    static constexpr int kMaxElementNodes = 64;
    struct Node {
        int id;
        double xyz[3];
    };
    struct Element {
        int id, type, group, count;
        size_t first;  // position of its nodes in m_aiElementNodes
    };

    int writeMesh() const
    {
        // Mode "w" discards node data blocks already in the file, which is why they have to be
        // appended after the mesh.
        std::FILE* file = std::fopen(m_sPath.c_str(), "w");
        if (file == nullptr)
            return 2;
        std::fprintf(file, "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n%zu\n", m_aNodes.size());
        for (const Node& n : m_aNodes)
            std::fprintf(file, "%d %.17g %.17g %.17g\n", n.id, n.xyz[0], n.xyz[1], n.xyz[2]);
        std::fprintf(file, "$EndNodes\n$Elements\n%zu\n", m_aElements.size());
        for (const Element& e : m_aElements) {
            // Two tags: the physical group and the elementary entity.
            std::fprintf(file, "%d %d 2 %d %d", e.id, e.type, e.group, e.group);
            for (int k = 0; k < e.count; ++k)
                std::fprintf(file, " %d", m_aiElementNodes[e.first + static_cast<size_t>(k)]);
            std::fputc('\n', file);
        }
        std::fprintf(file, "$EndElements\n");
        const bool bFailed = std::ferror(file) != 0;
        return (std::fclose(file) != 0 || bFailed) ? 2 : 0;
    }

    std::string m_sPath;
    std::vector<Node> m_aNodes;
    std::vector<Element> m_aElements;
    std::vector<int> m_aiElementNodes;
};

// Flat storage with three coordinates per node and three indices per triangle, so the counts are
// the vector sizes over 3. CreateFromVtk fills the vectors before it hands the mesh out.
class VtkMesh final : public Mesh {
public:
    int GetNumNodes() const override { return static_cast<int>(m_adXYZ.size() / 3); }
    const double* GetNodeCoordinates() const override { return m_adXYZ.data(); }
    int GetNumElements() const override { return static_cast<int>(m_aiTriangles.size() / 3); }
    const int* GetElementNodes() const override { return m_aiTriangles.data(); }

    std::vector<double> m_adXYZ;
    std::vector<int> m_aiTriangles;
};

// Largest count taken from a file: a count beyond it is a broken file, not
// a mesh to allocate for.
constexpr long long kMostVtkItems = 100000000LL;

bool readCount(std::istream& in, long long& value)
{
    return static_cast<bool>(in >> value) && value >= 0 && value <= kMostVtkItems;
}

// The cells of a CELLS or POLYGONS block: each a node count and its
// indices.  Indices of the cells whose count is 3 go to triangles, with
// their positions in cellOfTriangle; false when the block is cut short or
// a count is out of range.
bool readCells(std::istream& in, long long cells, long long size, std::vector<int>& triangles,
               std::vector<long long>& cellOfTriangle)
{
    long long read = 0;
    for (long long c = 0; c < cells; ++c) {
        long long n = 0;
        // size is the number of integers the block header states, node counts included: two
        // triangles state 8. A cell that would pass it is refused before its indices are read.
        if (!readCount(in, n) || read + 1 + n > size)
            return false;
        read += 1 + n;
        long long first[3] = {0, 0, 0};
        for (long long k = 0; k < n; ++k) {
            long long index = 0;
            if (!(in >> index))
                return false;
            // Indices beyond the third are still read, so the stream stands at the next cell's
            // count afterwards.
            if (k < 3)
                first[k] = index;
        }
        if (n == 3) {
            for (long long index : first) {
                // Indices are read as long long so that one too large for int is caught here and
                // not cut down by the cast.
                if (index < std::numeric_limits<int>::min() || index > std::numeric_limits<int>::max())
                    return false;
                triangles.push_back(static_cast<int>(index));
            }
            // The position counts skipped cells too, because CELL_TYPES lists its types per cell:
            // for a quadrilateral followed by a triangle, the triangle gets position 1.
            cellOfTriangle.push_back(c);
        }
    }
    return true;
}

}  // namespace

Mesh* MeshWriterFactory::CreateFromVtk(const char* path)
{
    if (path == nullptr)
        return nullptr;
    // A failed allocation also ends as null, and the unique_ptr frees a partly filled mesh on
    // every early return.
    try {
        std::ifstream in(path);
        if (!in)
            return nullptr;
        std::string line;
        // rfind from position 0 tests the start of the line only, so the version number after the
        // prefix is not looked at.
        if (!std::getline(in, line) || line.rfind("# vtk DataFile", 0) != 0)
            return nullptr;
        std::getline(in, line);  // title
        std::string word;
        if (!(in >> word) || word != "ASCII")
            return nullptr;
        auto mesh = std::make_unique<VtkMesh>();
        std::vector<int> triangles;
        std::vector<long long> cellOfTriangle;
        std::vector<int> types;
        bool havePoints = false;
        bool haveCells = false;
        bool polygons = false;
        // Sections are found by keyword and unknown words are passed over, so their order is free.
        // Types may follow the cells, so the choice of triangles waits until the loop ends.
        while (in >> word) {
            if (word == "POINTS") {
                long long n = 0;
                std::string type;
                // A second POINTS block is refused. The type word is read only to step over it, as
                // the coordinates are parsed as double whatever it says.
                if (havePoints || !readCount(in, n) || !(in >> type))
                    return nullptr;
                mesh->m_adXYZ.resize(static_cast<size_t>(3 * n));
                for (double& x : mesh->m_adXYZ)
                    if (!(in >> x) || !std::isfinite(x))
                        return nullptr;
                havePoints = true;
            } else if (word == "CELLS" || word == "POLYGONS") {
                long long cells = 0;
                long long size = 0;
                if (haveCells || !readCount(in, cells) || !readCount(in, size))
                    return nullptr;
                if (!readCells(in, cells, size, triangles, cellOfTriangle))
                    return nullptr;
                haveCells = true;
                polygons = word == "POLYGONS";
            } else if (word == "CELL_TYPES") {
                long long n = 0;
                if (!readCount(in, n))
                    return nullptr;
                types.resize(static_cast<size_t>(n));
                for (int& t : types)
                    if (!(in >> t))
                        return nullptr;
            } else if (word == "POINT_DATA" || word == "CELL_DATA") {
                break;  // attribute data: not part of the mesh
            }
        }
        if (!havePoints || !haveCells)
            return nullptr;
        // With cell types, a three-node cell is a triangle only when its
        // type says so (5); polygons are all kept.
        for (size_t t = 0; t < cellOfTriangle.size(); ++t) {
            const long long cell = cellOfTriangle[t];
            // A cell beyond the end of the type list is dropped. Triangle t owns three entries
            // from 3 * t on, so t = 2 copies entries 6 to 8.
            const bool keep = polygons || types.empty() ||
                              (cell < static_cast<long long>(types.size()) && types[static_cast<size_t>(cell)] == 5);
            if (keep)
                mesh->m_aiTriangles.insert(mesh->m_aiTriangles.end(), triangles.begin() + static_cast<long>(3 * t),
                                           triangles.begin() + static_cast<long>(3 * t + 3));
        }
        if (mesh->GetNumNodes() <= 0 || mesh->GetNumElements() <= 0)
            return nullptr;
        return mesh.release();
    } catch (...) {
        return nullptr;
    }
}

void MeshWriterFactory::DeleteMesh(Mesh* mesh)
{
    delete mesh;
}

MeshWriter* MeshWriterFactory::Create()
{
    // The nothrow form turns a failed allocation into null instead of an exception.
    return new (std::nothrow) MshMeshWriter();
}

void MeshWriterFactory::Delete(MeshWriter* writer)
{
    delete writer;
}

}  // namespace TYX::CaeUtils::MeshIO
