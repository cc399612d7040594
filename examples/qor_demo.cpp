// Example host: meshes a plate with a circular hole end to end through the
// flat interface, as a host application written in C would.
//
// The host describes its geometry and its meshing options through callback
// tables (here the reference host in tests/host serves them), hands them to
// qorInit, asks for edges, then faces, then volumes, and reads every mesh
// back through the flat queries.  Each step prints the library's answer and
// its message, the node and element counts, the smallest angle and the time
// taken.  The face mesh is written next to this program (or into the folder
// given as the only argument) as
//   plate_with_hole.vtk   legacy VTK unstructured grid (opens in ParaView)
//   plate_with_hole.svg   picture of the face mesh
// Routes that are not built yet answer code 3; the demo prints that answer
// and writes nothing for them.  Once a route answers 0 its mesh is read
// back and written like the others, under the names printed at its step.
//
// A host with classes derives from the support interfaces instead, collects
// them in a MeshGeomSupportServices record (which must outlive the driver)
// and calls CreateMeshDriver; the end of main() shows that road.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "ReferenceMeshOptions.h"
#include "qor/qor.h"

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;

// VTK cell types.
constexpr int kVtkLine = 3, kVtkTriangle = 5, kVtkQuad = 9, kVtkTetra = 10, kVtkHexahedron = 12, kVtkWedge = 13,
              kVtkPyramid = 14;

// A mesh read back from the library: points by node id, cells by VTK type,
// each cell tagged with the host entity (edge, face or volume) it belongs to.
struct Mesh {
    std::vector<std::array<double, 3>> points;
    std::unordered_map<int, int> pointOfNode;
    std::vector<int> cellType, cellEntity, cellStart{0}, cellPoints;
    int unresolved = 0;  // cells naming a node no query reported

    void addNode(int nodeId, const double* xyz)
    {
        if (pointOfNode.emplace(std::abs(nodeId), static_cast<int>(points.size())).second)
            points.push_back({xyz[0], xyz[1], xyz[2]});
    }

    void addCell(int type, int entity, const int* nodeIds, int count)
    {
        for (int k = 0; k < count; ++k) {
            const auto found = pointOfNode.find(std::abs(nodeIds[k]));
            if (found == pointOfNode.end()) {
                cellPoints.resize(static_cast<size_t>(cellStart.back()));
                ++unresolved;
                return;
            }
            cellPoints.push_back(found->second);
        }
        cellType.push_back(type);
        cellEntity.push_back(entity);
        cellStart.push_back(static_cast<int>(cellPoints.size()));
    }

    size_t cells() const { return cellType.size(); }
    const std::array<double, 3>& at(size_t cell, int k) const
    {
        return points[static_cast<size_t>(cellPoints[static_cast<size_t>(cellStart[cell] + k)])];
    }
};

using Vec = std::array<double, 3>;

Vec minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Angle between two vectors, in degrees.
double angleBetween(const Vec& u, const Vec& v)
{
    const double lengths = std::sqrt(dot(u, u) * dot(v, v));
    if (!(lengths > 0.0))
        return 0.0;
    return std::acos(std::clamp(dot(u, v) / lengths, -1.0, 1.0)) * 180.0 / kPi;
}

// The smallest corner angle of the triangles and quadrilaterals and the
// smallest dihedral angle of the tetrahedra, in degrees (NaN without any).
double smallestAngle(const Mesh& mesh)
{
    double smallest = NAN;
    auto keep = [&](double angle) { smallest = std::isnan(smallest) ? angle : std::min(smallest, angle); };
    for (size_t c = 0; c < mesh.cells(); ++c) {
        const int type = mesh.cellType[c];
        if (type == kVtkTriangle || type == kVtkQuad) {
            const int n = type == kVtkTriangle ? 3 : 4;
            for (int k = 0; k < n; ++k) {
                const Vec& p = mesh.at(c, k);
                keep(angleBetween(minus(mesh.at(c, (k + 1) % n), p), minus(mesh.at(c, (k + n - 1) % n), p)));
            }
        } else if (type == kVtkTetra) {
            static const int kEdges[6][4] = {{0, 1, 2, 3}, {0, 2, 1, 3}, {0, 3, 1, 2},
                                             {1, 2, 0, 3}, {1, 3, 0, 2}, {2, 3, 0, 1}};
            for (const auto& e : kEdges) {
                const Vec axis = minus(mesh.at(c, e[1]), mesh.at(c, e[0]));
                keep(angleBetween(cross(axis, minus(mesh.at(c, e[2]), mesh.at(c, e[0]))),
                                  cross(axis, minus(mesh.at(c, e[3]), mesh.at(c, e[0])))));
            }
        }
    }
    return smallest;
}

// The shortest and longest side of the face elements.
std::pair<double, double> sideRange(const Mesh& mesh)
{
    std::pair<double, double> range{INFINITY, 0.0};
    for (size_t c = 0; c < mesh.cells(); ++c) {
        if (mesh.cellType[c] != kVtkTriangle && mesh.cellType[c] != kVtkQuad)
            continue;
        const int n = mesh.cellType[c] == kVtkTriangle ? 3 : 4;
        for (int k = 0; k < n; ++k) {
            const Vec side = minus(mesh.at(c, (k + 1) % n), mesh.at(c, k));
            range.first = std::min(range.first, std::sqrt(dot(side, side)));
            range.second = std::max(range.second, std::sqrt(dot(side, side)));
        }
    }
    return range;
}

// ---------------------------------------------------------------------------
// Reading meshes back through the flat queries.  Every list query comes
// with a count query that sizes the host's arrays.

// The node chain of each edge as line segments.
void readEdges(const std::vector<int>& edgeIds, Mesh& mesh)
{
    for (const int edge : edgeIds) {
        const int n = std::max(qorQueryNumEdgeNodes(edge), 0);
        std::vector<int> ids(static_cast<size_t>(n) + 1);
        std::vector<double> xyz(3 * ids.size());
        const int got = std::min(qorQueryEdgeNodes(edge, ids.data(), xyz.data(), nullptr), n);
        for (int k = 0; k < got; ++k)
            mesh.addNode(ids[static_cast<size_t>(k)], &xyz[3 * static_cast<size_t>(k)]);
        for (int k = 0; k + 1 < got; ++k)
            mesh.addCell(kVtkLine, edge, &ids[static_cast<size_t>(k)], 2);
    }
}

// The face's nodes (boundary ones included) and elements, rows of 8 node
// ids; answers the number of nodes.  Elements other than linear triangles
// and quadrilaterals are counted in `skipped`.
int readFace(int face, Mesh& mesh, int& skipped)
{
    const int n = std::max(qorQueryNumFaceNodes(face), 0);
    std::vector<int> ids(static_cast<size_t>(n) + 1);
    std::vector<double> xyz(3 * ids.size()), uv(2 * ids.size());
    const int got = std::min(qorQueryFaceNodes(face, ids.data(), xyz.data(), uv.data()), n);
    for (int k = 0; k < got; ++k)
        mesh.addNode(ids[static_cast<size_t>(k)], &xyz[3 * static_cast<size_t>(k)]);

    const int m = std::max(qorQueryNumFaceElements(face), 0);
    std::vector<int> elementIds(static_cast<size_t>(m) + 1), counts(elementIds.size()), rows(8 * elementIds.size());
    const int elements = std::min(qorQueryFaceElements(face, elementIds.data(), counts.data(), rows.data()), m);
    for (int e = 0; e < elements; ++e) {
        const int count = counts[static_cast<size_t>(e)];
        if (count == 3 || count == 4)
            mesh.addCell(count == 3 ? kVtkTriangle : kVtkQuad, face, &rows[8 * static_cast<size_t>(e)], count);
        else
            ++skipped;
    }
    return got;
}

// The volume's nodes and elements, rows of 20 node ids; answers the number
// of nodes.  Elements other than linear solids are counted in `skipped`.
int readVolume(int volume, Mesh& mesh, int& skipped)
{
    const int n = std::max(qorQueryNumVolumeNodes(volume), 0);
    std::vector<int> ids(static_cast<size_t>(n) + 1);
    std::vector<double> xyz(3 * ids.size());
    const int got = std::min(qorQueryVolumeNodes(volume, ids.data(), xyz.data()), n);
    for (int k = 0; k < got; ++k)
        mesh.addNode(ids[static_cast<size_t>(k)], &xyz[3 * static_cast<size_t>(k)]);

    const int m = std::max(qorQueryNumVolumeElements(volume), 0);
    std::vector<int> elementIds(static_cast<size_t>(m) + 1), counts(elementIds.size()), rows(20 * elementIds.size());
    const int elements = std::min(qorQueryVolumeElements(volume, elementIds.data(), counts.data(), rows.data()), m);
    for (int e = 0; e < elements; ++e) {
        const int count = counts[static_cast<size_t>(e)];
        const int type = count == 4 ? kVtkTetra : count == 5 ? kVtkPyramid : count == 6 ? kVtkWedge
                                                : count == 8 ? kVtkHexahedron : 0;
        if (type != 0)
            mesh.addCell(type, volume, &rows[20 * static_cast<size_t>(e)], count);
        else
            ++skipped;
    }
    return got;
}

// "480 triangles, 2 quadrilaterals": the cells of the mesh by type.
std::string cellSummary(const Mesh& mesh, bool withLines)
{
    static const std::pair<int, const char*> kNames[] = {
        {kVtkLine, "segments"},       {kVtkTriangle, "triangles"}, {kVtkQuad, "quadrilaterals"},
        {kVtkTetra, "tetrahedra"},    {kVtkPyramid, "pyramids"},   {kVtkWedge, "wedges"},
        {kVtkHexahedron, "hexahedra"}};
    std::string text;
    for (const auto& [type, name] : kNames) {
        if (type == kVtkLine && !withLines)
            continue;
        const auto count = std::count(mesh.cellType.begin(), mesh.cellType.end(), type);
        if (count > 0)
            text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + name;
    }
    return text.empty() ? "no elements" : text;
}

// ---------------------------------------------------------------------------
// Output files.

// Legacy ASCII VTK unstructured grid; cell data "entity" holds the host id
// of the edge, face or volume of each cell.
bool writeVtk(const fs::path& path, const Mesh& mesh, const char* title)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return false;
    std::fprintf(file, "# vtk DataFile Version 3.0\n%s\nASCII\nDATASET UNSTRUCTURED_GRID\n", title);
    std::fprintf(file, "POINTS %zu double\n", mesh.points.size());
    for (const auto& p : mesh.points)
        std::fprintf(file, "%.17g %.17g %.17g\n", p[0], p[1], p[2]);
    std::fprintf(file, "CELLS %zu %zu\n", mesh.cells(), mesh.cells() + mesh.cellPoints.size());
    for (size_t c = 0; c < mesh.cells(); ++c) {
        std::fprintf(file, "%d", mesh.cellStart[c + 1] - mesh.cellStart[c]);
        for (int k = mesh.cellStart[c]; k < mesh.cellStart[c + 1]; ++k)
            std::fprintf(file, " %d", mesh.cellPoints[static_cast<size_t>(k)]);
        std::fputc('\n', file);
    }
    std::fprintf(file, "CELL_TYPES %zu\n", mesh.cells());
    for (const int type : mesh.cellType)
        std::fprintf(file, "%d\n", type);
    std::fprintf(file, "CELL_DATA %zu\nSCALARS entity int 1\nLOOKUP_TABLE default\n", mesh.cells());
    for (const int entity : mesh.cellEntity)
        std::fprintf(file, "%d\n", entity);
    return std::fclose(file) == 0;
}

// Picture of the face mesh seen from +z: elements as filled polygons, edge
// segments (the face's boundary) drawn over them, y upwards.
bool writeSvg(const fs::path& path, const Mesh& mesh, const char* title)
{
    double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    for (const int point : mesh.cellPoints)
        for (int k = 0; k < 2; ++k) {
            lo[k] = std::min(lo[k], mesh.points[static_cast<size_t>(point)][k]);
            hi[k] = std::max(hi[k], mesh.points[static_cast<size_t>(point)][k]);
        }
    const double extent = std::max(hi[0] - lo[0], hi[1] - lo[1]);
    if (!(extent > 0.0) || !std::isfinite(extent))
        return false;
    const double scale = 640.0 / extent, margin = 12.0;
    const double width = (hi[0] - lo[0]) * scale + 2 * margin, height = (hi[1] - lo[1]) * scale + 2 * margin;
    auto x = [&](const Vec& p) { return margin + (p[0] - lo[0]) * scale; };
    auto y = [&](const Vec& p) { return margin + (hi[1] - p[1]) * scale; };

    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return false;
    std::fprintf(file,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                 "viewBox=\"0 0 %.2f %.2f\">\n<title>%s</title>\n"
                 "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n",
                 std::ceil(width), std::ceil(height), width, height, title);
    std::fprintf(file, "<g fill=\"#dce9f5\" stroke=\"#35618f\" stroke-width=\"0.8\" stroke-linejoin=\"round\">\n");
    for (size_t c = 0; c < mesh.cells(); ++c) {
        if (mesh.cellType[c] != kVtkTriangle && mesh.cellType[c] != kVtkQuad)
            continue;
        std::fprintf(file, "<polygon points=\"");
        for (int k = 0; k < mesh.cellStart[c + 1] - mesh.cellStart[c]; ++k)
            std::fprintf(file, "%s%.2f,%.2f", k ? " " : "", x(mesh.at(c, k)), y(mesh.at(c, k)));
        std::fprintf(file, "\"/>\n");
    }
    std::fprintf(file, "</g>\n<path fill=\"none\" stroke=\"#c0392b\" stroke-width=\"2.5\" "
                       "stroke-linecap=\"round\" d=\"");
    for (size_t c = 0; c < mesh.cells(); ++c)
        if (mesh.cellType[c] == kVtkLine)
            std::fprintf(file, "M%.2f %.2fL%.2f %.2f", x(mesh.at(c, 0)), y(mesh.at(c, 0)), x(mesh.at(c, 1)),
                         y(mesh.at(c, 1)));
    std::fprintf(file, "\"/>\n</svg>\n");
    return std::fclose(file) == 0;
}

// ---------------------------------------------------------------------------
// Steps.

// Runs one meshing call and answers its code and the time it took in ms.
template <class Call>
int timed(Call call, double& ms)
{
    const auto start = std::chrono::steady_clock::now();
    const int code = call();
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return code;
}

// Code 3 is the library's answer for a route it does not have yet.
bool expected(int code) { return code == 0 || code == 3; }

void printAnswer(const char* call, int code, double ms)
{
    const char* message = qorDecodeError(code);
    std::printf("   %s answers %d (%s) in %.1f ms%s\n", call, code, message != nullptr ? message : "?", ms,
                code == 3 ? ": this route is not built yet" : "");
}

void printMesh(const Mesh& mesh, int nodes, int skipped, bool withLines)
{
    const double angle = smallestAngle(mesh);
    const auto [shortest, longest] = sideRange(mesh);
    std::printf("   %d nodes, %s", nodes, cellSummary(mesh, withLines).c_str());
    if (!std::isnan(angle))
        std::printf(", smallest angle %.1f degrees", angle);
    if (longest > 0.0)
        std::printf(", element sides %.2f to %.2f", shortest, longest);
    if (skipped > 0)
        std::printf(" (%d elements of other kinds not written)", skipped);
    if (mesh.unresolved > 0)
        std::printf(" (%d elements with unknown nodes)", mesh.unresolved);
    std::printf("\n");
}

// Writes the files of a step; answers false when one could not be written.
bool writeFiles(const fs::path& folder, const std::string& stem, const Mesh& mesh, const char* title, bool svg)
{
    bool ok = true;
    for (const char* extension : {".vtk", ".svg"}) {
        if (!svg && extension[1] == 's')
            continue;
        const fs::path path = folder / (stem + extension);
        const bool written = extension[1] == 'v' ? writeVtk(path, mesh, title) : writeSvg(path, mesh, title);
        std::printf("   %s %s\n", written ? "wrote" : "could not write", path.c_str());
        ok = ok && written;
    }
    return ok;
}

// A host session: the reference host answering for `geometry` with
// `options` through the callback tables, and the driver qorInit creates
// over them; qorEnd at the end of the session.
class Session {
public:
    Session(const qorhost::ReferenceGeometry& geometry, const qorhost::ReferenceMeshOptions& options)
    {
        geometry.install(m_zHost);
        options.install(m_zHost);
        const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(m_zHost);
        qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch,
                &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element,
                &t.meshOptions, &t.hybridMesher, &t.blOptions, nullptr, nullptr, nullptr);
    }
    ~Session() { qorEnd(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

private:
    qorhost::ReferenceHost m_zHost;
};

// The triangle route that works today: element shape 3 (triangles), 2-D
// mesher option 5 (minimum-angle Delaunay) and option flag 0x2.
qorhost::ReferenceMeshOptions triangleOptions(double size)
{
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 3;
    options.mesherOption = 5;
    options.optionFlags = 0x2;
    options.defaultFaceSize = size;
    return options;
}

std::vector<int> edgeIdsOf(const qorhost::ReferenceGeometry& geometry)
{
    std::vector<int> ids;
    for (const auto& edge : geometry.edges())
        ids.push_back(edge.id);
    return ids;
}

// Meshes the plate's face with the session's options and, when that
// answers 0, reads the mesh (edges and face) back and writes it as
// <stem>.vtk and <stem>.svg (`written` turns false when a file could not
// be written).  Answers the code of qorMeshFaces.
int meshPlateFace(const qorhost::ReferenceGeometry& plate, int face, const char* title, const fs::path& folder,
                  const std::string& stem, bool& written)
{
    double ms = 0.0;
    int faceId = face;
    const int code = timed([&] { return qorMeshFaces(1, &faceId); }, ms);
    printAnswer("qorMeshFaces", code, ms);
    if (code != 0)
        return code;
    Mesh mesh;
    int skipped = 0;
    readEdges(edgeIdsOf(plate), mesh);
    const int nodes = readFace(face, mesh, skipped);
    printMesh(mesh, nodes, skipped, true);
    written = writeFiles(folder, stem, mesh, title, true) && written;
    return code;
}

// The folder of this program, from /proc/self/exe or else argv[0].
fs::path programFolder(const char* argv0)
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error)
        return self.parent_path();
    return fs::absolute(fs::path(argv0 != nullptr ? argv0 : "."), error).parent_path();
}

}  // namespace

int main(int argc, char** argv)
{
    const fs::path folder =
        argc > 1 && argv[1][0] != '\0' ? fs::path(argv[1]) : programFolder(argc > 0 ? argv[0] : nullptr);
    std::error_code error;
    fs::create_directories(folder, error);
    bool ok = true;

    const double size = 1.0;
    const qorhost::ReferenceGeometry plate = qorhost::ReferenceGeometry::plateWithCircularHole();
    const int face = plate.faces().front().id;
    std::printf("libqor example host: a 10 x 10 plate with a hole of radius 2 (face %d, %zu edges),\n"
                "element size %g, meshed through the flat interface.\n",
                face, plate.edges().size(), size);

    {
        Session session(plate, triangleOptions(size));

        std::printf("\n1. Edges of the face (qorMeshFaceEdges)\n");
        double ms = 0.0;
        int faceId = face;
        const int code = timed([&] { return qorMeshFaceEdges(1, &faceId); }, ms);
        printAnswer("qorMeshFaceEdges", code, ms);
        Mesh edges;
        readEdges(edgeIdsOf(plate), edges);
        std::printf("   %zu nodes, %s (", edges.points.size(), cellSummary(edges, true).c_str());
        for (const auto& edge : plate.edges())
            std::printf("%sedge %d%s: %d", &edge == &plate.edges().front() ? "" : ", ", edge.id,
                        edge.arc ? " (the hole)" : "",
                        static_cast<int>(std::count(edges.cellEntity.begin(), edges.cellEntity.end(), edge.id)));
        std::printf(")\n");
        ok = code == 0 && ok;

        std::printf("\n2. The face, triangles (element shape 3, 2-D mesher option 5, option flags 0x2)\n");
        const int faceCode =
            meshPlateFace(plate, face, "libqor: plate with a hole, triangles", folder, "plate_with_hole", ok);
        ok = faceCode == 0 && ok;
    }

    {
        // The triangle-quad mesher: element shape 3, 2-D mesher option 0, no
        // option flags.  (A host that answers -1 for the 2-D mesher option
        // names no mesher: its faces fail with 1.)
        qorhost::ReferenceMeshOptions options;
        options.defaultFaceSize = size;
        options.mesherOption = 0;
        Session session(plate, options);
        std::printf("\n3. The face, triangle-quad mesher (2-D mesher option 0, no option flags)\n");
        const int code = meshPlateFace(plate, face, "libqor: plate with a hole, triangle-quad mesher", folder,
                                       "plate_with_hole_tqm", ok);
        ok = code == 0 && ok;
    }

    {
        qorhost::ReferenceMeshOptions options = triangleOptions(size);
        options.elementShape = 4;
        options.faceElementType = 4;
        Session session(plate, options);
        std::printf("\n4. The face, quadrilaterals (element shape 4)\n");
        const int code = meshPlateFace(plate, face, "libqor: plate with a hole, quadrilaterals", folder,
                                       "plate_with_hole_quads", ok);
        ok = expected(code) && ok;
    }

    {
        // A volume is meshed from the triangles of its faces.
        const qorhost::ReferenceGeometry box = qorhost::ReferenceGeometry::boxVolume();
        Session session(box, triangleOptions(size));
        std::printf("\n5. The 2 x 3 x 4 box tetrahedralised: its %zu faces in triangles, then the volume "
                    "(qorMeshVolumes)\n",
                    box.faces().size());
        std::vector<int> faces;
        for (const auto& f : box.faces())
            faces.push_back(f.id);
        double ms = 0.0;
        int code = timed([&] { return qorMeshFaces(static_cast<int>(faces.size()), faces.data()); }, ms);
        printAnswer("qorMeshFaces", code, ms);
        if (code == 0) {
            Mesh surface;
            int skipped = 0;
            for (const int f : faces)
                readFace(f, surface, skipped);
            printMesh(surface, static_cast<int>(surface.points.size()), skipped, false);
            int volumeId = box.volumes().front().id;
            code = timed([&] { return qorMeshVolumes(1, &volumeId); }, ms);
            printAnswer("qorMeshVolumes", code, ms);
            if (code == 0) {
                Mesh solid;
                printMesh(solid, readVolume(volumeId, solid, skipped), skipped, false);
                ok = writeFiles(folder, "box_tetrahedra", solid, "libqor: box, tetrahedra", false) && ok;
            }
        } else {
            std::printf("   the volume is not meshed without the meshes of its faces\n");
        }
        ok = expected(code) && ok;
    }

    // The class interface: the same plate and steps 1 and 2 through the
    // host's support objects, collected in a services record that must
    // outlive the driver.
    {
        qorhost::ReferenceHost host;
        plate.install(host);
        triangleOptions(size).install(host);
        TYX::CaeQor::MeshGeomSupportServices services = host.services();
        TYX::CaeQor::MeshDriverQOR* driver = CreateMeshDriver(&services);
        int faceId = face;
        const int edgeCode = driver != nullptr ? driver->meshFaceEdges(1, &faceId) : -1;
        const int code = driver != nullptr ? driver->meshFaces(1, &faceId) : -1;
        std::printf("\nThe class interface (CreateMeshDriver over a services record): meshFaceEdges answers %d,\n"
                    "meshFaces answers %d, %d elements on the face\n",
                    edgeCode, code, driver != nullptr ? driver->queryNumFaceElements(face) : 0);
        DestroyMeshDriver();
        ok = edgeCode == 0 && code == 0 && ok;
    }

    std::printf("\n%s\n", ok ? "done" : "a step failed");
    return ok ? 0 : 1;
}
