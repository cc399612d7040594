// Conversion of a small text mesh of points and triangles into a universal
// file, for developers checking a mesh outside the host.
#ifndef QOR_TEXT_MESH_FILE_H
#define QOR_TEXT_MESH_FILE_H

#include <fstream>
#include <string>

class qorTextMeshFile {
public:
    // The name of the text mesh; null gives "distene.mesh".
    explicit qorTextMeshFile(const char* fileName = nullptr);

    const std::string& queryFileName() const { return m_sFileName; }

    // Reads the text mesh at inputPath and writes "mesh.unv" into the
    // report directory.  Without a report directory nothing is written;
    // an input that cannot be read gives empty node and element datasets.
    void convertToUnv(const char* inputPath);

private:
    std::string m_sFileName;
    std::ofstream m_zOutput;
};

#endif
