// Tetrahedral meshing through qorMeshVolumes against TetGen and Gmsh on the
// same skin.
//
// The reference box (2 x 3 x 4) and cylinder (radius 1, height 2) get
// triangle skins through qorMeshFaces (element shape 3, 2-D mesher option
// 5, option flag 0x2) at three element sizes each; then qorMeshVolumes
// fills them.  Ours is the wall time of the qorMeshVolumes call.  The skin
// is written as skin.smesh (for `tetgen -pYq1.414`) and skin.stl (merged
// by Gmsh into a discrete surface, meshed in 3-D with `gmsh -3`); when the
// programs are on PATH they mesh it, their wall time (the process, reading
// and writing included) is taken and their result read back.  For each
// mesher: tetrahedra, tetrahedra per second, and the radius ratio (3 x
// inradius / circumradius, 1 for the regular tetrahedron) as minimum, 5th
// percentile, mean and the count below 0.1.  Reported, never asserted; a
// failed run prints its code and goes on.  The files go to a temporary
// folder (or the folder given as the first argument).
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "ReferenceMeshOptions.h"
#include "qor/qor.h"

namespace {

using Clock = std::chrono::steady_clock;
using qorhost::ReferenceGeometry;
using P3 = std::array<double, 3>;
using Tet = std::array<int, 4>;

struct Model {
    const char* name;
    ReferenceGeometry (*make)();
    double size;
};

struct Skin {
    std::map<int, P3> nodes;                // by node id
    std::vector<std::array<int, 3>> triangles;
};

struct Figures {
    bool ok = false;
    std::string note;
    long tets = 0;
    double seconds = 0.0;
    double minimum = 0.0, p5 = 0.0, mean = 0.0;
    long below = 0;
};

P3 sub(const P3& a, const P3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
P3 cross(const P3& a, const P3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const P3& a, const P3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const P3& a) { return std::sqrt(dot(a, a)); }

// 3 r / R: 1 for the regular tetrahedron, 0 for a flat one (negative when
// inverted).
double radiusRatio(const P3& a, const P3& b, const P3& c, const P3& d)
{
    const P3 u = sub(b, a), v = sub(c, a), w = sub(d, a);
    const double six = dot(u, cross(v, w));
    const double area = norm(cross(u, v)) + norm(cross(u, w)) + norm(cross(v, w)) +
                        norm(cross(sub(c, b), sub(d, b)));
    if (area <= 0.0 || six == 0.0)
        return 0.0;
    const double inradius = std::fabs(six) / area;  // 3 V / (sum of face areas), V = six / 6, area doubled
    // Circumcentre relative to a: (|u|^2 v x w + |v|^2 w x u + |w|^2 u x v) / (2 u . v x w).
    const P3 vw = cross(v, w), wu = cross(w, u), uv = cross(u, v);
    const double uu = dot(u, u), vv = dot(v, v), ww = dot(w, w);
    const P3 centre = {(uu * vw[0] + vv * wu[0] + ww * uv[0]) / (2 * six),
                       (uu * vw[1] + vv * wu[1] + ww * uv[1]) / (2 * six),
                       (uu * vw[2] + vv * wu[2] + ww * uv[2]) / (2 * six)};
    const double ratio = 3.0 * inradius / norm(centre);
    return six < 0.0 ? -ratio : ratio;
}

void measure(const std::map<int, P3>& nodes, const std::vector<Tet>& tets, Figures& f)
{
    std::vector<double> ratios;
    ratios.reserve(tets.size());
    for (const Tet& t : tets) {
        const auto a = nodes.find(t[0]), b = nodes.find(t[1]), c = nodes.find(t[2]), d = nodes.find(t[3]);
        if (a == nodes.end() || b == nodes.end() || c == nodes.end() || d == nodes.end())
            continue;
        ratios.push_back(std::fabs(radiusRatio(a->second, b->second, c->second, d->second)));
    }
    f.tets = static_cast<long>(tets.size());
    if (ratios.empty())
        return;
    std::sort(ratios.begin(), ratios.end());
    f.minimum = ratios.front();
    f.p5 = ratios[ratios.size() / 20];
    double sum = 0.0;
    for (double r : ratios) {
        sum += r;
        if (r < 0.1)
            ++f.below;
    }
    f.mean = sum / static_cast<double>(ratios.size());
    f.ok = true;
}

// ---- ours

Figures runOurs(const Model& m, Skin& skin)
{
    Figures f;
    qorhost::ReferenceHost host;
    const ReferenceGeometry model = m.make();
    model.install(host);
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 3;
    options.mesherOption = 5;
    options.optionFlags = 0x2;
    options.defaultFaceSize = m.size;
    options.install(host);
    const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
    if (qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch,
                &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element, &t.meshOptions,
                &t.hybridMesher, &t.blOptions, nullptr, nullptr, nullptr) != 0) {
        f.note = "qorInit failed";
        return f;
    }
    std::vector<int> faceIds;
    for (const auto& face : model.faces())
        faceIds.push_back(face.id);
    const int faceCode = qorMeshFaces(static_cast<int>(faceIds.size()), faceIds.data());
    if (faceCode != 0) {
        f.note = "qorMeshFaces answered " + std::to_string(faceCode);
        qorEnd();
        return f;
    }
    for (int id : faceIds) {
        const int n = qorQueryNumFaceNodes(id);
        std::vector<int> ids(static_cast<size_t>(n) + 1);
        std::vector<double> xyz(3 * ids.size()), uv(2 * ids.size());
        const int got = qorQueryFaceNodes(id, ids.data(), xyz.data(), uv.data());
        for (int k = 0; k < got; ++k)
            skin.nodes[std::abs(ids[k])] = {xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]};
        const int ne = qorQueryNumFaceElements(id);
        std::vector<int> eids(static_cast<size_t>(ne) + 1), counts(eids.size()), conn(8 * eids.size());
        const int gotElements = qorQueryFaceElements(id, eids.data(), counts.data(), conn.data());
        for (int k = 0; k < gotElements; ++k)
            if (counts[k] == 3)
                skin.triangles.push_back({std::abs(conn[8 * k]), std::abs(conn[8 * k + 1]), std::abs(conn[8 * k + 2])});
    }
    int volumeId = model.volumes().front().id;
    const auto start = Clock::now();
    const int code = qorMeshVolumes(1, &volumeId);
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (code != 0) {
        f.note = "qorMeshVolumes answered " + std::to_string(code);
        qorEnd();
        return f;
    }
    std::map<int, P3> nodes;
    const int n = qorQueryNumVolumeNodes(volumeId);
    std::vector<int> ids(static_cast<size_t>(n) + 1);
    std::vector<double> xyz(3 * ids.size());
    const int got = qorQueryVolumeNodes(volumeId, ids.data(), xyz.data());
    for (int k = 0; k < got; ++k)
        nodes[std::abs(ids[k])] = {xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]};
    const int ne = qorQueryNumVolumeElements(volumeId);
    std::vector<int> eids(static_cast<size_t>(ne) + 1), counts(eids.size()), conn(20 * eids.size());
    const int gotElements = qorQueryVolumeElements(volumeId, eids.data(), counts.data(), conn.data());
    std::vector<Tet> tets;
    for (int k = 0; k < gotElements; ++k)
        if (counts[k] == 4)
            tets.push_back({std::abs(conn[20 * k]), std::abs(conn[20 * k + 1]), std::abs(conn[20 * k + 2]),
                            std::abs(conn[20 * k + 3])});
    measure(nodes, tets, f);
    qorEnd();
    return f;
}

// ---- the skin as files

void writeSkin(const Skin& skin, const std::filesystem::path& dir)
{
    std::map<int, int> index;  // node id -> 1-based position
    std::ofstream smesh(dir / "skin.smesh");
    smesh.precision(17);
    smesh << skin.nodes.size() << " 3 0 0\n";
    int i = 0;
    for (const auto& [id, p] : skin.nodes) {
        index[id] = ++i;
        smesh << i << " " << p[0] << " " << p[1] << " " << p[2] << "\n";
    }
    smesh << skin.triangles.size() << " 0\n";
    for (const auto& t : skin.triangles)
        smesh << "3 " << index[t[0]] << " " << index[t[1]] << " " << index[t[2]] << "\n";
    smesh << "0\n0\n";

    std::ofstream stl(dir / "skin.stl");
    stl.precision(17);
    stl << "solid skin\n";
    for (const auto& t : skin.triangles) {
        const P3& a = skin.nodes.at(t[0]);
        const P3& b = skin.nodes.at(t[1]);
        const P3& c = skin.nodes.at(t[2]);
        P3 n = cross(sub(b, a), sub(c, a));
        const double l = norm(n);
        if (l > 0)
            n = {n[0] / l, n[1] / l, n[2] / l};
        stl << "facet normal " << n[0] << " " << n[1] << " " << n[2] << "\n outer loop\n";
        for (const P3* p : {&a, &b, &c})
            stl << "  vertex " << (*p)[0] << " " << (*p)[1] << " " << (*p)[2] << "\n";
        stl << " endloop\nendfacet\n";
    }
    stl << "endsolid skin\n";

    std::ofstream geo(dir / "skin.geo");
    geo << "Merge \"skin.stl\";\nSurface Loop(1) = {1};\nVolume(1) = {1};\n";
}

bool onPath(const char* program)
{
    const std::string command = std::string("command -v ") + program + " > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

double timed(const std::string& command, int& code)
{
    const auto start = Clock::now();
    code = std::system(command.c_str());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

Figures runTetgen(const std::filesystem::path& dir)
{
    Figures f;
    if (!onPath("tetgen")) {
        f.note = "tetgen not on PATH";
        return f;
    }
    int code = 0;
    f.seconds = timed("cd '" + dir.string() + "' && tetgen -pYq1.414Q skin.smesh > tetgen.log 2>&1", code);
    if (code != 0) {
        f.note = "tetgen answered " + std::to_string(code);
        return f;
    }
    std::map<int, P3> nodes;
    std::ifstream nodeFile(dir / "skin.1.node");
    int count = 0, dim = 0, attributes = 0, markers = 0;
    nodeFile >> count >> dim >> attributes >> markers;
    for (int i = 0; i < count; ++i) {
        int id = 0;
        P3 p{};
        nodeFile >> id >> p[0] >> p[1] >> p[2];
        for (int k = 0; k < attributes + markers; ++k) {
            double skip;
            nodeFile >> skip;
        }
        nodes[id] = p;
    }
    std::ifstream eleFile(dir / "skin.1.ele");
    int elements = 0, corners = 0, regions = 0;
    eleFile >> elements >> corners >> regions;
    std::vector<Tet> tets;
    for (int i = 0; i < elements; ++i) {
        int id = 0;
        Tet t{};
        eleFile >> id >> t[0] >> t[1] >> t[2] >> t[3];
        for (int k = 4; k < corners + regions; ++k) {
            double skip;
            eleFile >> skip;
        }
        tets.push_back(t);
    }
    measure(nodes, tets, f);
    return f;
}

Figures runGmsh(const std::filesystem::path& dir)
{
    Figures f;
    if (!onPath("gmsh")) {
        f.note = "gmsh not on PATH";
        return f;
    }
    int code = 0;
    f.seconds = timed("cd '" + dir.string() + "' && gmsh skin.geo -3 -nt 1 -format msh2 -o skin.msh > gmsh.log 2>&1",
                      code);
    if (code != 0) {
        f.note = "gmsh answered " + std::to_string(code);
        return f;
    }
    std::ifstream in(dir / "skin.msh");
    std::string line;
    std::map<int, P3> nodes;
    std::vector<Tet> tets;
    while (std::getline(in, line)) {
        if (line == "$Nodes") {
            int n = 0;
            in >> n;
            for (int i = 0; i < n; ++i) {
                int id = 0;
                P3 p{};
                in >> id >> p[0] >> p[1] >> p[2];
                nodes[id] = p;
            }
        } else if (line == "$Elements") {
            int n = 0;
            in >> n;
            std::getline(in, line);
            for (int i = 0; i < n; ++i) {
                std::getline(in, line);
                std::istringstream row(line);
                int id = 0, type = 0, tags = 0;
                row >> id >> type >> tags;
                for (int k = 0; k < tags; ++k) {
                    int skip;
                    row >> skip;
                }
                if (type == 4) {
                    Tet t{};
                    row >> t[0] >> t[1] >> t[2] >> t[3];
                    tets.push_back(t);
                }
            }
        }
    }
    measure(nodes, tets, f);
    return f;
}

void print(const char* who, const Figures& f)
{
    if (!f.ok) {
        std::printf(" | %s: %s", who, f.note.empty() ? "no tetrahedra" : f.note.c_str());
        return;
    }
    std::printf(" | %s %ld tets %.3f s %.0f tet/s rr min %.3f p5 %.3f mean %.3f <0.1 %ld", who, f.tets, f.seconds,
                f.seconds > 0 ? static_cast<double>(f.tets) / f.seconds : 0.0, f.minimum, f.p5, f.mean, f.below);
}

}  // namespace

int main(int argc, char** argv)
{
    std::filesystem::path root =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path() / "qor_bench_volumes";
    std::filesystem::create_directories(root);
    const Model models[] = {
        {"box", &ReferenceGeometry::boxVolume, 0.4},      {"box", &ReferenceGeometry::boxVolume, 0.2},
        {"box", &ReferenceGeometry::boxVolume, 0.1},      {"cylinder", &ReferenceGeometry::cylinderVolume, 0.2},
        {"cylinder", &ReferenceGeometry::cylinderVolume, 0.1}, {"cylinder", &ReferenceGeometry::cylinderVolume, 0.05},
    };
    for (const Model& m : models) {
        char name[64];
        std::snprintf(name, sizeof name, "%s_%g", m.name, m.size);
        const std::filesystem::path dir = root / name;
        std::filesystem::create_directories(dir);
        Skin skin;
        const Figures ours = runOurs(m, skin);
        std::printf("%s size %g skin %zu triangles", m.name, m.size, skin.triangles.size());
        print("ours", ours);
        if (!skin.triangles.empty()) {
            writeSkin(skin, dir);
            print("tetgen -pYq1.414", runTetgen(dir));
            print("gmsh -3", runGmsh(dir));
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
