/*
 * Reads an ASCII mesh file into vectors and hands it out later through caller-owned arrays.
 * ReadVTKMesh with a file name has readFile parse into a temporary mesh, which replaces the one
 * held by kept() only when the whole file was accepted. With an empty name it copies the held mesh
 * out, so a reading call must have succeeded first, and its counts tell the caller how large the
 * arrays must be.
 */
#include "QuadPatch_VTKReader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace QuadPatch {

namespace {

struct KeptMesh {
    std::vector<double> coordinates;
    std::vector<uint64_t> elements;  // four per element
    bool valid = false;
};

KeptMesh& kept()
{
    static KeptMesh mesh;
    return mesh;
}

std::string upper(std::string s)
{
    // The lambda takes unsigned char because toupper is undefined for negative values other than
    // EOF.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

// Writes to out only at the very end, so a false return leaves it as it was.
bool readFile(const char* fileName, KeptMesh& out)
{
    std::ifstream in(fileName);
    if (!in) return false;
    std::string line;
    // Version line and title line.
    if (!std::getline(in, line) || line.rfind("# vtk", 0) != 0) return false;
    if (!std::getline(in, line)) return false;
    if (!std::getline(in, line) || upper(line).find("ASCII") == std::string::npos) return false;

    bool havePoints = false, haveCells = false;
    std::vector<double> coords;
    std::vector<uint64_t> elems;
    uint64_t numPoints = 0;
    while (in >> line) {
        // Numeric rows of a skipped section arrive here too: the first number is taken as an
        // unknown keyword and the rest of its line dropped.
        const std::string key = upper(line);
        if (key == "POINTS") {
            std::string type;
            long long n = -1;
            if (havePoints || !(in >> n >> type) || n < 0) return false;
            numPoints = static_cast<uint64_t>(n);
            coords.resize(3 * numPoints);
            for (double& c : coords)
                if (!(in >> c)) return false;
            havePoints = true;
        } else if (key == "CELLS" || key == "POLYGONS") {
            long long n = -1, size = -1;
            if (haveCells || !(in >> n >> size) || n < 0) return false;
            elems.reserve(4 * static_cast<uint64_t>(n));
            for (long long i = 0; i < n; ++i) {
                int k = 0;
                if (!(in >> k) || (k != 3 && k != 4)) return false;
                uint64_t v[4];
                for (int j = 0; j < k; ++j) {
                    long long idx = -1;
                    if (!(in >> idx) || idx < 0) return false;
                    v[j] = static_cast<uint64_t>(idx);
                }
                // The row "3 5 6 7" is stored as 5 6 7 7.
                if (k == 3) v[3] = v[2];
                elems.insert(elems.end(), v, v + 4);
            }
            haveCells = true;
        } else {
            // Any other keyword: skip the rest of its line.
            std::getline(in, line);
        }
    }
    if (!havePoints || !haveCells) return false;
    // Indices are checked only now because the cells may come before the points in the file.
    for (uint64_t v : elems)
        if (v >= numPoints) return false;
    out.coordinates = std::move(coords);
    out.elements = std::move(elems);
    out.valid = true;
    return true;
}

}  // namespace

bool ReadVTKMesh(const char* fileName, int indicesPerElement, int coordinatesPerNode, uint64_t* nodeCount,
                 uint64_t* elementCount, double* coordinates, uint64_t* elements)
{
    if (indicesPerElement != 4 || coordinatesPerNode != 3 || !fileName) return false;
    KeptMesh& mesh = kept();
    if (fileName[0] != '\0') {
        KeptMesh fresh;
        if (!readFile(fileName, fresh)) return false;
        mesh = std::move(fresh);
        // 12 coordinates and 4 indices give 4 nodes and 1 element.
        if (nodeCount) *nodeCount = mesh.coordinates.size() / 3;
        if (elementCount) *elementCount = mesh.elements.size() / 4;
        return true;
    }
    if (!mesh.valid || !coordinates || !elements) return false;
    std::copy(mesh.coordinates.begin(), mesh.coordinates.end(), coordinates);
    std::copy(mesh.elements.begin(), mesh.elements.end(), elements);
    return true;
}

}  // namespace QuadPatch
