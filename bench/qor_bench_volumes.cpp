// Tetrahedral meshing through qorMeshVolumes against TetGen and Gmsh on the
// same skin, in one run.
//
// The reference box (2 x 3 x 4; or the cylinder, radius 1, height 2) gets a
// triangle skin through qorMeshFaces (element shape 3, 2-D mesher option
// 5, option flag 0x2) at the asked element size; then qorMeshVolumes fills
// it.  Each of our runs is a child process of its own, so that its peak
// resident size is its own.  Ours is the wall time of the qorMeshVolumes
// call.  The skin is written as skin.smesh and skin.stl; when the programs
// are on PATH, `tetgen` meshes the smesh with the switches our run handed
// to TetGen (so the same size and quality bounds; without the neighbour
// output, `-Q` quiet) and Gmsh meshes the STL merged into a discrete
// surface (`gmsh -3 -nt 1`, its sizes from the skin).  Their wall time is
// the whole process, reading and writing included, and their peak resident
// size is taken from wait4.  For each mesher: tetrahedra, tetrahedra per
// second, bytes of peak resident size per tetrahedron (ours also the
// growth during the call), the smallest dihedral angle (and the share of
// tetrahedra below 10 degrees), and the radius ratio (3 x inradius /
// circumradius, 1 for the regular tetrahedron) as minimum and mean.
// Reported, never asserted; a failed run prints its code and goes on.
//
// Each case runs ours twice: with the reference host's options, which ask
// for the re-tet check (a quality walk over the stored tetrahedra that asks
// the host about each one), and with that check off, the tetrahedral route
// alone.
//
// Usage: qor_bench_volumes [folder [model:size ...]]; the files go to the
// folder (default a temporary one).  Default cases: the box at 0.1 M, 1 M
// and 5 M tetrahedra.  Pin it to one core (taskset -c N) and compare the
// figures of one run only: the peers run back to back with ours.
//
// Profile of the tetrahedral route (perf record -g, box, one core):
// see README.md beside this file.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "qorTetraTetGen.h"

namespace {

using Clock = std::chrono::steady_clock;
using qorhost::ReferenceGeometry;
using P3 = std::array<double, 3>;
using Tet = std::array<int, 4>;

struct Model {
    std::string name;
    ReferenceGeometry (*make)();
    double size;
    bool tetCheck = true;  // the host asks for the re-tet check (the reference host's default)
    double hybrid = 0.0;   // > 0: hybrid meshing on with this resolution (distance 1)
};

struct Skin {
    std::map<int, P3> nodes;  // by node id
    std::vector<std::array<int, 3>> triangles;
};

// Plain data: our figures cross from the child process through a pipe.
struct Figures {
    bool ok = false;
    char note[96] = {};
    long tets = 0;
    double seconds = 0.0;
    double cpuSeconds = 0.0;  // user + system time: steadier than the wall on a shared machine
    double peakBytes = 0.0;  // peak resident size of the process
    double callBytes = 0.0;  // growth of the peak during the meshing call (ours)
    double minDihedral = 0.0;
    double below10 = 0.0;    // share of tetrahedra with a dihedral angle under 10 degrees
    double minRatio = 0.0, meanRatio = 0.0;
    long inverted = 0;
    char switches[96] = {};  // TetGen switches of our run
    long skinTriangles = 0;
    // Hybrid runs: every element, the volume share in hexahedra and the
    // smallest scaled Jacobian over the corners of all elements.
    long elements = 0;
    double hexShare = 0.0;
    double minScaledJacobian = 0.0;
};

void setNote(Figures& f, const std::string& text) { std::snprintf(f.note, sizeof f.note, "%s", text.c_str()); }

P3 sub(const P3& a, const P3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
P3 cross(const P3& a, const P3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const P3& a, const P3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const P3& a) { return std::sqrt(dot(a, a)); }

// 3 r / R: 1 for the regular tetrahedron, 0 for a flat one.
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
    return 3.0 * inradius / norm(centre);
}

// Smallest of the six dihedral angles, degrees.
double smallestDihedral(const P3& a, const P3& b, const P3& c, const P3& d)
{
    const P3* p[4] = {&a, &b, &c, &d};
    static const int faces[4][3] = {{1, 2, 3}, {0, 3, 2}, {0, 1, 3}, {0, 2, 1}};
    P3 n[4];
    for (int f = 0; f < 4; ++f) {
        n[f] = cross(sub(*p[faces[f][1]], *p[faces[f][0]]), sub(*p[faces[f][2]], *p[faces[f][0]]));
        const double l = norm(n[f]);
        if (!(l > 0.0))
            return 0.0;
        n[f] = {n[f][0] / l, n[f][1] / l, n[f][2] / l};
    }
    double smallest = 180.0;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            smallest = std::min(smallest, std::acos(std::clamp(-dot(n[i], n[j]), -1.0, 1.0)) * 57.29577951308232);
    return smallest;
}

// Quality over nodes given by position (0-based) or by id through a map.
template <class NodeAt>
void measure(long count, NodeAt nodeAt, const std::vector<Tet>& tets, Figures& f)
{
    f.tets = static_cast<long>(tets.size());
    if (tets.empty())
        return;
    double sum = 0.0, smallest = 180.0, worst = 1.0;
    long below = 0;
    for (const Tet& t : tets) {
        const P3 *a = nodeAt(t[0]), *b = nodeAt(t[1]), *c = nodeAt(t[2]), *d = nodeAt(t[3]);
        if (!a || !b || !c || !d)
            continue;
        if (dot(sub(*b, *a), cross(sub(*c, *a), sub(*d, *a))) <= 0.0)
            ++f.inverted;  // every mesher here orients positively
        const double r = radiusRatio(*a, *b, *c, *d), angle = smallestDihedral(*a, *b, *c, *d);
        sum += r;
        worst = std::min(worst, r);
        smallest = std::min(smallest, angle);
        below += angle < 10.0 ? 1 : 0;
    }
    (void)count;
    f.minRatio = worst;
    f.meanRatio = sum / static_cast<double>(tets.size());
    f.minDihedral = smallest;
    f.below10 = static_cast<double>(below) / static_cast<double>(tets.size());
    f.ok = true;
}

double cpuOf(const struct rusage& u)
{
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

double cpuNow()
{
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return cpuOf(u);
}

double statusBytes(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':')
            return 1024.0 * std::atof(line.c_str() + n + 1);
    return 0.0;
}

// ---- ours (in a child process)

// Scaled Jacobian at a corner: the triple product of its three edge
// directions (right-handed for a valid element), 1 for a right angle.
double cornerJacobian(const P3& o, const P3& a, const P3& b, const P3& c)
{
    const P3 u = sub(a, o), v = sub(b, o), w = sub(c, o);
    const double l = norm(u) * norm(v) * norm(w);
    return l > 0.0 ? dot(cross(u, v), w) / l : 0.0;
}

void measureHybrid(const std::map<int, P3>& nodes, const std::vector<int>& counts, const std::vector<int>& conn,
                   int count, Figures& f)
{
    static const int kHexCorners[8][4] = {{0, 1, 3, 4}, {1, 2, 0, 5}, {2, 3, 1, 6}, {3, 0, 2, 7},
                                          {4, 7, 5, 0}, {5, 4, 6, 1}, {6, 5, 7, 2}, {7, 6, 4, 3}};
    static const int kPyrCorners[4][4] = {{0, 1, 3, 4}, {1, 2, 0, 4}, {2, 3, 1, 4}, {3, 0, 2, 4}};
    static const int kTetCorners[4][4] = {{0, 1, 2, 3}, {1, 2, 0, 3}, {2, 0, 1, 3}, {3, 0, 2, 1}};
    double hexVolume = 0.0, total = 0.0, smallest = 1e300;
    for (int k = 0; k < count; ++k) {
        const int n = counts[static_cast<size_t>(k)];
        if (n != 4 && n != 5 && n != 8)
            continue;
        P3 p[8];
        bool ok = true;
        for (int i = 0; i < n && ok; ++i) {
            const auto it = nodes.find(std::abs(conn[20 * static_cast<size_t>(k) + i]));
            ok = it != nodes.end();
            if (ok)
                p[i] = it->second;
        }
        if (!ok)
            continue;
        ++f.elements;
        const int (*corners)[4] = n == 8 ? kHexCorners : (n == 5 ? kPyrCorners : kTetCorners);
        const int m = n == 8 ? 8 : 4;
        for (int c = 0; c < m; ++c)
            smallest = std::min(smallest, cornerJacobian(p[corners[c][0]], p[corners[c][1]], p[corners[c][2]],
                                                         p[corners[c][3]]));
        // Volume by tetrahedra from corner 0 (exact for the flat faces here).
        auto tet = [&](int a, int b, int c, int d) { return dot(cross(sub(p[b], p[a]), sub(p[c], p[a])), sub(p[d], p[a])) / 6.0; };
        double v = 0.0;
        if (n == 8)
            v = tet(0, 1, 2, 6) + tet(0, 2, 3, 6) + tet(0, 3, 7, 6) + tet(0, 7, 4, 6) + tet(0, 4, 5, 6) + tet(0, 5, 1, 6);
        else if (n == 5)
            v = tet(0, 1, 2, 4) + tet(0, 2, 3, 4);
        else
            v = tet(0, 1, 2, 3);
        total += v;
        if (n == 8)
            hexVolume += v;
    }
    f.hexShare = total > 0.0 ? hexVolume / total : 0.0;
    f.minScaledJacobian = f.elements > 0 ? smallest : 0.0;
}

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
    if (!m.tetCheck)
        host.meshOptions.on_queryReTetMeshing = [] { return false; };
    if (m.hybrid > 0.0) {
        const double resolution = m.hybrid;
        host.hybridMesher.on_isHybridMeshingOn = [] { return true; };
        host.hybridMesher.on_queryDistance = [] { return 1; };
        host.hybridMesher.on_queryResolution = [resolution] { return resolution; };
        setenv("VUQE_RZA_DIR", QOR_BENCH_HHMM_DIR, 0);
    }
    const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
    if (qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch,
                &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element, &t.meshOptions,
                &t.hybridMesher, &t.blOptions, nullptr, nullptr, nullptr) != 0) {
        setNote(f, "qorInit failed");
        return f;
    }
    std::vector<int> faceIds;
    for (const auto& face : model.faces())
        faceIds.push_back(face.id);
    const int faceCode = qorMeshFaces(static_cast<int>(faceIds.size()), faceIds.data());
    if (faceCode != 0) {
        setNote(f, "qorMeshFaces answered " + std::to_string(faceCode));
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
    f.skinTriangles = static_cast<long>(skin.triangles.size());
    int volumeId = model.volumes().front().id;
    const double before = statusBytes("VmRSS");
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5\n";  // the peak starts again from the current size
    }
    const double cpuStart = cpuNow();
    const auto start = Clock::now();
    const int code = qorMeshVolumes(1, &volumeId);
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    f.cpuSeconds = cpuNow() - cpuStart;
    const double peak = statusBytes("VmHWM");
    std::snprintf(f.switches, sizeof f.switches, "%s", qorTetGenLastSwitches().c_str());
    if (code != 0) {
        setNote(f, "qorMeshVolumes answered " + std::to_string(code));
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
    if (m.hybrid > 0.0)
        measureHybrid(nodes, counts, conn, gotElements, f);
    std::vector<Tet> tets;
    tets.reserve(static_cast<size_t>(std::max(gotElements, 0)));
    for (int k = 0; k < gotElements; ++k)
        if (counts[k] == 4)
            tets.push_back({std::abs(conn[20 * k]), std::abs(conn[20 * k + 1]), std::abs(conn[20 * k + 2]),
                            std::abs(conn[20 * k + 3])});
    measure(static_cast<long>(nodes.size()),
            [&](int id) -> const P3* {
                auto it = nodes.find(id);
                return it == nodes.end() ? nullptr : &it->second;
            },
            tets, f);
    if (f.tets > 0) {
        f.peakBytes = peak / static_cast<double>(f.tets);
        f.callBytes = (peak - before) / static_cast<double>(f.tets);
    }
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

// Our run in a child process: the figures come back through a pipe, the
// skin files are written by the child.
Figures runOursApart(const Model& m, const std::filesystem::path& dir)
{
    Figures f;
    int fds[2];
    if (pipe(fds) != 0) {
        setNote(f, "pipe failed");
        return f;
    }
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        Skin skin;
        Figures mine = runOurs(m, skin);
        if (!skin.triangles.empty())
            writeSkin(skin, dir);
        const ssize_t written = write(fds[1], &mine, sizeof mine);
        (void)written;
        close(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        setNote(f, "fork failed");
        return f;
    }
    size_t got = 0;
    while (got < sizeof f) {
        const ssize_t n = read(fds[0], reinterpret_cast<char*>(&f) + got, sizeof f - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got != sizeof f) {
        f = Figures();
        setNote(f, "our run ended without figures (status " + std::to_string(status) + ")");
    }
    return f;
}

bool onPath(const char* program)
{
    const std::string command = std::string("command -v ") + program + " > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Runs a shell command as a child; its wall time, exit code, processor
// time and peak resident size.
double timed(const std::string& command, int& code, double& peakBytes, double& cpuSeconds)
{
    std::fflush(stdout);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    code = -1;
    peakBytes = 0.0;
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        peakBytes = 1024.0 * static_cast<double>(usage.ru_maxrss);
        cpuSeconds = cpuOf(usage);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The switches of our run for the tetgen program: without the neighbour
// output, quiet.
std::string tetgenSwitches(const std::string& ours)
{
    std::string s;
    for (char c : ours)
        if (c != 'n' && c != 'Q')
            s += c;
    return (s.empty() ? std::string("pYq1.414") : s) + "Q";
}

Figures runTetgen(const std::filesystem::path& dir, const std::string& switches)
{
    Figures f;
    if (!onPath("tetgen")) {
        setNote(f, "tetgen not on PATH");
        return f;
    }
    int code = 0;
    // The sh -c child runs tetgen through exec, so the rusage is tetgen's.
    f.seconds = timed("cd '" + dir.string() + "' && exec tetgen -" + switches + " skin.smesh > tetgen.log 2>&1", code,
                      f.peakBytes, f.cpuSeconds);
    std::snprintf(f.switches, sizeof f.switches, "%s", switches.c_str());
    if (code != 0) {
        setNote(f, "tetgen answered " + std::to_string(code));
        return f;
    }
    std::vector<P3> nodes;
    std::ifstream nodeFile(dir / "skin.1.node");
    int count = 0, dim = 0, attributes = 0, markers = 0;
    nodeFile >> count >> dim >> attributes >> markers;
    nodes.resize(static_cast<size_t>(std::max(count, 0)) + 1);
    for (int i = 0; i < count; ++i) {
        int id = 0;
        P3 p{};
        nodeFile >> id >> p[0] >> p[1] >> p[2];
        for (int k = 0; k < attributes + markers; ++k) {
            double skip;
            nodeFile >> skip;
        }
        if (id >= 0 && id <= count)
            nodes[static_cast<size_t>(id)] = p;
    }
    std::ifstream eleFile(dir / "skin.1.ele");
    int elements = 0, corners = 0, regions = 0;
    eleFile >> elements >> corners >> regions;
    std::vector<Tet> tets;
    tets.reserve(static_cast<size_t>(std::max(elements, 0)));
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
    measure(count,
            [&](int id) -> const P3* {
                return id >= 0 && id <= count ? &nodes[static_cast<size_t>(id)] : nullptr;
            },
            tets, f);
    if (f.tets > 0)
        f.peakBytes /= static_cast<double>(f.tets);
    return f;
}

Figures runGmsh(const std::filesystem::path& dir)
{
    Figures f;
    if (!onPath("gmsh")) {
        setNote(f, "gmsh not on PATH");
        return f;
    }
    int code = 0;
    f.seconds = timed("cd '" + dir.string() + "' && exec gmsh skin.geo -3 -nt 1 -format msh2 -o skin.msh > gmsh.log 2>&1",
                      code, f.peakBytes, f.cpuSeconds);
    if (code != 0) {
        setNote(f, "gmsh answered " + std::to_string(code));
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
    measure(static_cast<long>(nodes.size()),
            [&](int id) -> const P3* {
                auto it = nodes.find(id);
                return it == nodes.end() ? nullptr : &it->second;
            },
            tets, f);
    if (f.tets > 0)
        f.peakBytes /= static_cast<double>(f.tets);
    return f;
}

void print(const char* who, const Figures& f)
{
    if (!f.ok) {
        std::printf("  %-6s %s\n", who, f.note[0] ? f.note : "no tetrahedra");
        return;
    }
    std::printf("  %-6s %9ld tets %8.3f s %8.0f tet/s (cpu %8.3f s %8.0f tet/s) %6.0f B/tet", who, f.tets, f.seconds,
                f.seconds > 0 ? static_cast<double>(f.tets) / f.seconds : 0.0, f.cpuSeconds,
                f.cpuSeconds > 0 ? static_cast<double>(f.tets) / f.cpuSeconds : 0.0, f.peakBytes);
    if (f.callBytes > 0.0)
        std::printf(" (call %4.0f)", f.callBytes);
    else
        std::printf("            ");
    std::printf(" | min dihedral %5.2f deg, <10 deg %.2e | rr min %.3f mean %.3f", f.minDihedral, f.below10, f.minRatio,
                f.meanRatio);
    if (f.inverted > 0)
        std::printf(" | %ld not positive", f.inverted);
    if (f.switches[0])
        std::printf(" | -%s", f.switches);
    std::printf("\n");
}

Model modelOf(const std::string& text)
{
    const size_t colon = text.find(':');
    const std::string name = text.substr(0, colon);
    const double size = colon == std::string::npos ? 0.1 : std::atof(text.c_str() + colon + 1);
    if (name == "cylinder")
        return {name, &ReferenceGeometry::cylinderVolume, size};
    return {"box", &ReferenceGeometry::boxVolume, size};
}

}  // namespace

int main(int argc, char** argv)
{
    std::filesystem::path root =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path() / "qor_bench_volumes";
    std::filesystem::create_directories(root);
    std::vector<Model> models;
    for (int i = 2; i < argc; ++i)
        models.push_back(modelOf(argv[i]));
    if (models.empty())
        // About 0.1 M, 1 M and 5 M tetrahedra.
        models = {modelOf("box:0.15"), modelOf("box:0.07"), modelOf("box:0.041")};
    std::printf("ours: qorMeshVolumes with the reference host's options; ours*: the same with the host's re-tet\n"
                "check off (queryReTetMeshing false: no quality walk over the stored tetrahedra, no re-optimisation)\n");
    for (const Model& m : models) {
        char name[64];
        std::snprintf(name, sizeof name, "%s_%g", m.name.c_str(), m.size);
        const std::filesystem::path dir = root / name;
        std::filesystem::create_directories(dir);
        const Figures ours = runOursApart(m, dir);
        std::printf("%s size %g, skin %ld triangles\n", m.name.c_str(), m.size, ours.skinTriangles);
        print("ours", ours);
        Model unchecked = m;
        unchecked.tetCheck = false;
        print("ours*", runOursApart(unchecked, dir));
        if (ours.skinTriangles > 0) {
            print("tetgen", runTetgen(dir, tetgenSwitches(ours.switches)));
            print("gmsh", runGmsh(dir));
        }
        std::fflush(stdout);
    }
    // Hybrid meshing on: the box and the cylinder with a core of cubes of
    // 0.25 (distance 1).
    for (const char* spec : {"box:0.1", "cylinder:0.1"}) {
        Model m = modelOf(spec);
        m.hybrid = 0.25;
        char name[64];
        std::snprintf(name, sizeof name, "hybrid_%s_%g", m.name.c_str(), m.size);
        const std::filesystem::path dir = root / name;
        std::filesystem::create_directories(dir);
        const Figures f = runOursApart(m, dir);
        if (f.elements == 0) {
            std::printf("hybrid %s size %g: %s\n", m.name.c_str(), m.size, f.note[0] ? f.note : "no elements");
            continue;
        }
        std::printf("hybrid %s size %g, cubes 0.25: %ld elements %8.3f s %8.0f elements/s, hexahedra %.1f %% of the "
                    "volume, smallest scaled Jacobian %.3f\n",
                    m.name.c_str(), m.size, f.elements, f.seconds,
                    f.seconds > 0 ? static_cast<double>(f.elements) / f.seconds : 0.0, 100.0 * f.hexShare,
                    f.minScaledJacobian);
        std::fflush(stdout);
    }
    return 0;
}
