// Output of the triangle map: mesh and field files, normals, debug display.
// Node and triangle numbers written out are the 0-based indices + 1.
#include "QorTriangleMap.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CAppWorkSpace.h"
#include "CQorUnvWrite.h"
#include "CUtilMeshEdge.h"
#include "CaeUtils_MeshIO.h"
#include "qorDebugResults.h"
#include "qorDebugWrappers.h"
#include "qorReportChannels.h"

namespace {

// Element kind of a 3-node triangle for the mesh writer library.
constexpr int kWriterTriangle = 2;
// Row width of the connectivity handed to the debug display.
constexpr int kDisplayRowWidth = 8;

// A unique_ptr with this deleter gives the writer back to the factory that created it instead of
// calling delete on it. It runs when the format 0 block ends, after FinishMesh, and also if an
// exception leaves the block early.
struct WriterRelease {
    void operator()(TYX::CaeUtils::MeshIO::MeshWriter* writer) const
    {
        TYX::CaeUtils::MeshIO::MeshWriterFactory::Delete(writer);
    }
};

// A unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose, which must not be given null.
struct FileClose {
    void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace

// Format 0 goes through the mesh writer library and format 1 to a UNV file; other formats write
// nothing. The property list is consumed: it comes back empty whatever was or was not written.
void QorTriangleMap::WriteMesh(int format, const char* name, int dimension, std::vector<int>& properties)
{
    // A negative count is treated as zero, so the casts to size_t further down never see a
    // negative number.
    const int n = numNodes > 0 ? numNodes : 0;
    const int m = numTriangles > 0 ? numTriangles : 0;
    const std::string path = qorDebugFilePath(name);
    // Coordinates the nodes are written at; a format-1 dump of another
    // dimension writes every node at the origin.
    const double* points = dimension == 3 ? coords3d : paramCoords;
    // The stride has to match the array chosen above. Node 4 starts at entry 12 of coords3d but at
    // entry 8 of paramCoords.
    const int width = dimension == 3 ? 3 : 2;
    // Format 0 reads the points for every dimension, while format 1 reads them only for 2 and 3. A
    // format 1 dump of another dimension therefore goes ahead even when the coordinate array is
    // null.
    const bool needsPoints = format == 0 || dimension == 2 || dimension == 3;
    // A property entry beyond the vector's end counts as missing.
    auto property = [&](int i, int missing, int shift) {
        // The shift applies to stored entries only, and the missing value is returned as it is.
        // With the format 1 arguments (0, 1) a stored 4 is written as 5 and an absent entry as 0;
        // with the format 0 arguments (1, 0) they become 4 and 1.
        return static_cast<size_t>(i) < properties.size() ? properties[static_cast<size_t>(i)] + shift : missing;
    };
    // Nothing is written for an array the map lacks rather than reading it.
    const bool complete = (!needsPoints || n == 0 || points != nullptr) && (m == 0 || triangles != nullptr);

    if (!path.empty() && complete && format == 0) {
        std::unique_ptr<TYX::CaeUtils::MeshIO::MeshWriter, WriterRelease> writer(
            TYX::CaeUtils::MeshIO::MeshWriterFactory::Create());
        if (writer) {
            writer->SetOutputFile(path.c_str());
            writer->SetNumNodes(n);
            for (int i = 0; i < n; ++i) {
                const double* p = points + static_cast<size_t>(width) * static_cast<size_t>(i);
                // Parametric points have no third coordinate, so p[2] must not be read for them:
                // it would be the first value of the next node, or lie past the end for the last
                // one.
                writer->AddNode(i + 1, p[0], p[1], width == 3 ? p[2] : 0.0);
            }
            writer->SetNumElements(m);
            for (int i = 0; i < m; ++i) {
                const int* t = triangles + 3 * static_cast<size_t>(i);
                const int nodes[3] = {t[0] + 1, t[1] + 1, t[2] + 1};
                writer->AddElement(i + 1, kWriterTriangle, nodes, 3, property(i, 1, 0));
            }
            writer->FinishMesh();
        }
    } else if (!path.empty() && complete && format == 1) {
        std::string written;  // the file's name when it could be opened
        {
            CQorUnvWrite writer(path + ".unv", true);
            FILE* f = writer.queryFile();
            if (f != nullptr) {
                CQorUnvWrite::writeDelimiter(f);
                CQorUnvWrite::beginNodes(f);
                for (int i = 0; i < n; ++i) {
                    double p[3] = {0.0, 0.0, 0.0};
                    if (dimension == 3 || dimension == 2) {
                        const double* q = points + static_cast<size_t>(width) * static_cast<size_t>(i);
                        for (int k = 0; k < width; ++k)
                            p[k] = q[k];
                    }
                    CQorUnvWrite::writeNodeRecord(f, i + 1, p);
                }
                CQorUnvWrite::writeDelimiter(f);
                // In a UNV file the same delimiter both opens and closes a dataset. The one before
                // this ends the nodes and this one starts the elements, so both are needed.
                CQorUnvWrite::writeDelimiter(f);
                CQorUnvWrite::beginElements(f);
                for (int i = 0; i < m; ++i) {
                    const int* t = triangles + 3 * static_cast<size_t>(i);
                    const int32_t nodes[3] = {t[0] + 1, t[1] + 1, t[2] + 1};
                    CQorUnvWrite::writeTriangleRecord(f, i + 1, nodes, 0, property(i, 0, 1), 0, 0);
                }
                CQorUnvWrite::writeDelimiter(f);
                // The name is copied into a string that outlives the writer, because it is used
                // after the writer has been destroyed. If the file could not be opened the string
                // stays empty and no normals are appended.
                if (const char* name = writer.queryPathName())
                    written = name;
            }
        }  // the writer closes the file here, before the normals are appended
        // The normals are vectors in space and belong only with the 3D nodes. Their node numbers
        // are index + 1, the same as in the node records just written.
        if (dimension == 3 && !written.empty())
            writeNormalsBlock(written.c_str());
    }
    // This is reached on every path, also when an array was lacking or the format is unknown. A
    // caller that needs the values again must keep a copy.
    properties.clear();
}

// Adds the 3D mesh to a file that the caller has already set up. Without coordinates nothing is
// written; lacking triangles matter only when the triangle count is positive.
void QorTriangleMap::WriteToUnv(CQorUnvWrite& writer)
{
    const int n = numNodes > 0 ? numNodes : 0;
    const int m = numTriangles > 0 ? numTriangles : 0;
    if (coords3d == nullptr || (m > 0 && triangles == nullptr))
        return;
    // The numbers are shifted in a copy because the map's own connectivity must stay 0-based. A
    // triangle {0, 4, 7} is handed over as {1, 5, 8}.
    std::vector<int32_t> oneBased(3 * static_cast<size_t>(m));
    for (size_t i = 0; i < oneBased.size(); ++i)
        oneBased[i] = triangles[i] + 1;
    writer.appendTriangleMesh(0, m, n, oneBased.data(), coords3d);
}

// Picks the values first, then writes the mesh, then the values. Field type 1 is the exception: it
// writes boundary edge curvature and returns without a mesh.
void QorTriangleMap::WriteFieldData(int format, const char* name, int dimension, int fieldType)
{
    std::vector<double> values;
    const char* fieldName = "";
    // Building a std::string from a null pointer is undefined, hence the replacement by an empty
    // name.
    const std::string unvName = std::string(name ? name : "") + ".unv";
    switch (fieldType) {
    case 0:
        values = dimension == 2 ? grading2d : size3d;
        fieldName = dimension == 2 ? "grading 2D" : "grading 3D";
        break;
    case 1:
        if (format == 1) {
            // The face is looked up by its id for each call. Without a workspace instance or a
            // matching face, nothing is written.
            IMeshFace* face = CAppWorkSpace::hasInstance() ? CAppWorkSpace::getInstance()->findMeshFace(faceId)
                                                           : nullptr;
            if (face != nullptr)
                CUtilMeshEdge::writeBoundaryEdgesLineCurvature(unvName.c_str(), 1, &face);
        } else if (format == 0) {
            qorLogPrintf("File format Msh not supported for Min. radius of curvature in QorTriangleMap\n");
        }
        return;
    case 5:
        // The call is made for its side effect of filling lengthScaleFactor, so its return value
        // is ignored. The pointer is tested again afterwards; if it is still null, values stays
        // empty and the function ends below.
        if (lengthScaleFactor == nullptr && numNodes > 0)
            GetLengthScaleFactor(0);  // computes every node's factor
        if (lengthScaleFactor != nullptr && numNodes > 0)
            values.assign(lengthScaleFactor, lengthScaleFactor + numNodes);
        fieldName = "Length Scale 3D/2D";
        break;
    default:
        qorLogPrintf("QorTriangleMap::WriteFieldData: Unsupported field type %d\n", fieldType);
        return;
    }
    // This test comes before WriteMesh, so a field without values does not leave a bare mesh file
    // behind.
    if (values.empty())
        return;
    // WriteMesh takes a non-const reference and needs a real vector. Being empty, it gives every
    // triangle the missing property: 1 in format 0 and 0 in format 1.
    std::vector<int> noProperties;
    WriteMesh(format, name, dimension, noProperties);
    if (format == 1)
        qorWriteUnvElementResults(unvName.c_str(), fieldName, static_cast<int>(values.size()), values.data(), 3, 1,
                                  false);
    else if (format == 0)
        qorDumpMeshWithMeshIO(name, fieldName, values);
}

// Appends one dataset of nodal normals to an existing or new file. An empty node list stands for
// all nodes of the map.
void QorTriangleMap::writeNormalsBlock(const char* path, const std::vector<int>& nodes)
{
    if (nodeNormals == nullptr || path == nullptr || numNodes <= 0)
        return;
    // Numbers are index + 1 for all nodes and for a list that starts at
    // index 0; otherwise the list's entries are taken as they are.
    const bool all = nodes.empty();
    const int count = all ? numNodes : static_cast<int>(nodes.size());
    const int shift = (all || nodes[0] == 0) ? 1 : 0;

    std::unique_ptr<FILE, FileClose> file(std::fopen(path, "a"));
    if (!file) {
        // The second attempt puts the report directory in front of the path. No separator is
        // inserted, so the directory string must end with its own.
        if (const char* directory = qorReportDirectory())
            file.reset(std::fopen((std::string(directory) + path).c_str(), "a"));
    }
    if (!file)
        return;
    FILE* f = file.get();
    qorWriteUnvVectorResultHeader(f, "Normals Vectors");
    for (int k = 0; k < count; ++k) {
        const int node = all ? k : nodes[static_cast<size_t>(k)];
        // The range check has to precede the read of nodeNormals. Skipped entries leave no record,
        // so fewer than count records may be written.
        if (node < 0 || node >= numNodes)
            continue;  // not a node of the map
        const double* v = nodeNormals + 3 * static_cast<size_t>(node);
        std::fprintf(f, "%10i\n", node + shift);
        // The values sit in fixed columns of 13 characters; a negative one such as -1.00000e+00
        // takes 12 of them.
        std::fprintf(f, "%13.5le%13.5le%13.5le\n", v[0], v[1], v[2]);
    }
    std::fprintf(f, "%6i\n", -1);
}

void QorTriangleMap::WriteNormals(const char* path) { writeNormalsBlock(path); }

// The display acts only at debug level 2, so construction runs everywhere
// else without drawing.
int QorTriangleMap::DebugDisplay(int planar)
{
    if (qorDebugLevel() != 2)
        return 0;
    // A map that lacks the array simply has nothing to draw and gives 0. A null from GetFieldArray
    // after this test is reported as -1 instead.
    if ((planar == 1 ? paramCoords : coords3d) == nullptr)
        return 0;
    const double* points = GetFieldArray(planar == 1 ? 0 : 1);
    if (points == nullptr)
        return -1;
    const int n = numNodes > 0 ? numNodes : 0;
    const int m = (numTriangles > 0 && triangles != nullptr) ? numTriangles : 0;

    std::vector<int> nodeNumbers(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        nodeNumbers[static_cast<size_t>(i)] = i + 1;
    std::vector<int> elementNumbers(static_cast<size_t>(m));
    std::vector<int> nodesPerElement(static_cast<size_t>(m), 3);
    // Each triangle fills the first three places of an 8-wide row and the other five stay 0.
    // Triangle 2 with nodes {0, 4, 7} occupies entries 16 to 23 as 1 5 8 0 0 0 0 0.
    std::vector<int> connectivity(kDisplayRowWidth * static_cast<size_t>(m), 0);
    for (int i = 0; i < m; ++i) {
        elementNumbers[static_cast<size_t>(i)] = i + 1;
        for (int k = 0; k < 3; ++k)
            connectivity[kDisplayRowWidth * static_cast<size_t>(i) + static_cast<size_t>(k)] =
                triangles[3 * static_cast<size_t>(i) + static_cast<size_t>(k)] + 1;
    }
    // The parametric drawing is preceded by a display update and the 3D drawing by a reset. In
    // both cases the result of the draw call is returned unchanged.
    if (planar == 1) {
        qorDebugUpdateDisplay();
        return qorDebugDrawElements(-1, -1, n, nodeNumbers.data(), points, m, elementNumbers.data(),
                                    nodesPerElement.data(), connectivity.data());
    }
    qorDebugResetDisplay();
    return qorDebugDrawElements3D(-1, -1, n, nodeNumbers.data(), points, m, elementNumbers.data(),
                                  nodesPerElement.data(), connectivity.data());
}
