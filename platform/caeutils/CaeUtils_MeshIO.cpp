// The ASCII mesh writer (format 2.2 node data blocks).
#include "CaeUtils_MeshIO.h"

#include <cstdio>
#include <new>
#include <vector>

namespace TYX::CaeUtils::MeshIO {

namespace {

class MshMeshWriter final : public MeshWriter {
public:
    void SetOutputFile(const char* path) override { m_sPath = path ? path : ""; }
    const std::string& GetOutputFile() const override { return m_sPath; }

    int WriteNodeData(const int* ids, int components, int count, const double* values, const char* label,
                      bool bAppend) override
    {
        if (m_sPath.empty() || count < 0 || (count > 0 && (ids == nullptr || values == nullptr)) ||
            (components != 1 && components != 3 && components != 9))
            return 1;
        std::FILE* file = std::fopen(m_sPath.c_str(), bAppend ? "a" : "w");
        if (file == nullptr)
            return 2;
        // Appending to an empty or new file still needs the format header.
        std::fseek(file, 0, SEEK_END);
        if (std::ftell(file) == 0)
            std::fprintf(file, "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n");
        std::fprintf(file, "$NodeData\n1\n\"");
        for (const char* c = label ? label : ""; *c; ++c)
            std::fputc(*c == '"' ? '\'' : (*c == '\n' || *c == '\r' ? ' ' : *c), file);
        std::fprintf(file, "\"\n1\n0\n3\n0\n%d\n%d\n", components, count);
        for (int i = 0; i < count; ++i) {
            std::fprintf(file, "%d", ids[i]);
            for (int k = 0; k < components; ++k)
                std::fprintf(file, " %.17g", values[static_cast<size_t>(i) * static_cast<size_t>(components) + static_cast<size_t>(k)]);
            std::fputc('\n', file);
        }
        std::fprintf(file, "$EndNodeData\n");
        const bool bFailed = std::ferror(file) != 0;
        return (std::fclose(file) != 0 || bFailed) ? 2 : 0;
    }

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
            m_aiElementNodes.reserve(3 * static_cast<size_t>(count));
        }
    }
    void AddElement(int id, int type, const int* nodes, int count, int group) override
    {
        const int n = (nodes != nullptr && count > 0) ? count : 0;
        m_aElements.push_back({id, type, group, n, m_aiElementNodes.size()});
        m_aiElementNodes.insert(m_aiElementNodes.end(), nodes, nodes + n);
    }
    int FinishMesh() override
    {
        int iResult = 0;
        if (m_sPath.empty())
            iResult = 1;
        for (const Element& e : m_aElements)
            if (e.count > kMaxElementNodes)
                iResult = 1;
        if (iResult == 0)
            iResult = writeMesh();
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

}  // namespace

MeshWriter* MeshWriterFactory::Create()
{
    return new (std::nothrow) MshMeshWriter();
}

void MeshWriterFactory::Delete(MeshWriter* writer)
{
    delete writer;
}

}  // namespace TYX::CaeUtils::MeshIO
