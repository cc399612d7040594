// The ASCII mesh writer (format 2.2 node data blocks).
#include "CaeUtils_MeshIO.h"

#include <cstdio>
#include <new>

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

private:
    std::string m_sPath;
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
