// The host's default face route (2-D mesher option 0, option flags 0)
// through qorMeshFaces, one case per process so the peak memory is the
// case's own:
//   qor_bench_face_route tria|quad <size> [gmsh]
// meshes the plate with twenty holes (25 x 20, holes of radius 1) with
// triangles (element shape 3) or quad-dominant (element shape 4) and
// prints the element count, the wall time of the qorMeshFaces call,
// elements per second, time per element, the peak resident memory, the
// smallest angle (triangles) or the smallest quadrilateral corner angle,
// and count/target (triangles: area / (sqrt(3)/4 h^2), quads: area / h^2).
// With "gmsh" (triangles only) and the gmsh program on the path, gmsh
// meshes the same plate at the same size with Frontal-Delaunay (-algo
// front2d) and Delaunay (-algo del2d) on one thread; its time is its own
// "Done meshing 2D" wall time, and the ratio is our rate over its rate.
//   qor_bench_face_route strip <length> [size]
// meshes the strip length x 1 (triangles, default size 0.5) the same way.
//   qor_bench_face_route square tria|quad <size>
// meshes the 10 x 10 plate with the 4 x 4 square hole the same way.
//   qor_bench_face_route huge
// asks for about 1e9 triangles (a 10,000 x 10,000 plate at size 0.5) and
// prints the code and the time to it.
// With QOR_BENCH_CALLS set, the host operations the run received most
// often are printed after the figures (counts over the qorMeshFaces call).
// Nothing is asserted.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "ReferenceFlatRun.h"

namespace {

using Clock = std::chrono::steady_clock;

// Host operations received during qorMeshFaces, by name.
std::unordered_map<std::string, long>& hostCallCounts()
{
    static std::unordered_map<std::string, long> counts;
    return counts;
}

void printHostCalls()
{
    if (std::getenv("QOR_BENCH_CALLS") == nullptr)
        return;
    std::vector<std::pair<long, std::string>> sorted;
    long total = 0;
    for (const auto& entry : hostCallCounts()) {
        sorted.emplace_back(entry.second, entry.first);
        total += entry.second;
    }
    std::sort(sorted.rbegin(), sorted.rend());
    std::printf("host calls %ld\n", total);
    for (size_t i = 0; i < sorted.size() && i < 12; ++i)
        std::printf("  %10ld %s\n", sorted[i].first, sorted[i].second.c_str());
}
using qorhost::FlatRun;
using qorhost::ReferenceGeometry;

constexpr double kPi = 3.14159265358979323846;

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

double cornerAngle(const double* a, const double* b, const double* c)
{
    const double ux = b[0] - a[0], uy = b[1] - a[1], vx = c[0] - a[0], vy = c[1] - a[1];
    const double cosine = (ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
    return std::acos(std::max(-1.0, std::min(1.0, cosine))) * 180.0 / kPi;
}

struct RouteFigures {
    int code = -1;
    long elements = 0;
    long quads = 0;
    double seconds = 0.0;
    double smallest = 180.0;
    double cpuSeconds = 0.0;  // processor time of the call
    unsigned long long digest = 0;  // node ids, coordinate bits and element lists
};

// FNV-1a over 64-bit words: the exact mesh, so a speed-up that moves a node
// by one rounding shows.
void digestWord(unsigned long long* hash, unsigned long long word)
{
    for (int k = 0; k < 8; ++k) {
        *hash ^= (word >> (8 * k)) & 0xffu;
        *hash *= 0x100000001b3ull;
    }
}

RouteFigures runRoute(ReferenceGeometry model, int shape, double size)
{
    qorhost::ReferenceMeshOptions options;
    options.elementShape = shape;
    options.faceElementType = shape;
    options.mesherOption = 0;
    options.optionFlags = 0;
    options.defaultFaceSize = size;
    FlatRun run(std::move(model), options);
    RouteFigures f;
    if (run.init() != 0)
        return f;
    int faceId = run.faceIds().front();
    if (std::getenv("QOR_BENCH_CALLS") != nullptr)
        qorhost::CallLog::setCallObserver([](const char* operation) { ++hostCallCounts()[operation]; });
    const Clock::time_point start = Clock::now();
    const double cpuStart = processorSeconds();
    f.code = qorMeshFaces(1, &faceId);
    f.cpuSeconds = processorSeconds() - cpuStart;
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    qorhost::CallLog::setCallObserver(nullptr);
    if (f.code == 0) {
        const int numNodes = qorQueryNumFaceNodes(faceId);
        std::vector<int> ids(static_cast<size_t>(numNodes) + 1);
        std::vector<double> xyz(3 * ids.size()), uv(2 * ids.size());
        const int got = qorQueryFaceNodes(faceId, ids.data(), xyz.data(), uv.data());
        f.digest = 0xcbf29ce484222325ull;
        for (int i = 0; i < got; ++i) {
            digestWord(&f.digest, static_cast<unsigned long long>(static_cast<long long>(ids[static_cast<size_t>(i)])));
            for (int a = 0; a < 3; ++a) {
                unsigned long long bits = 0;
                std::memcpy(&bits, &xyz[3 * static_cast<size_t>(i) + static_cast<size_t>(a)], sizeof bits);
                digestWord(&f.digest, bits);
            }
        }
        std::unordered_map<int, const double*> point;
        for (int i = 0; i < got; ++i)
            point[std::abs(ids[static_cast<size_t>(i)])] = &xyz[3 * static_cast<size_t>(i)];
        const int numElements = qorQueryNumFaceElements(faceId);
        std::vector<int> elementIds(static_cast<size_t>(numElements) + 1), counts(elementIds.size()),
            nodes(8 * elementIds.size());
        const int written = qorQueryFaceElements(faceId, elementIds.data(), counts.data(), nodes.data());
        for (int e = 0; e < written; ++e) {
            const int n = counts[static_cast<size_t>(e)];
            digestWord(&f.digest, static_cast<unsigned long long>(static_cast<long long>(elementIds[static_cast<size_t>(e)])));
            for (int k = 0; k < n && k < 8; ++k)
                digestWord(&f.digest,
                           static_cast<unsigned long long>(static_cast<long long>(nodes[8 * static_cast<size_t>(e) + static_cast<size_t>(k)])));
            ++f.elements;
            if (n != 3 && n != 4)
                continue;
            f.quads += n == 4 ? 1 : 0;
            const int* c = &nodes[8 * static_cast<size_t>(e)];
            const double* p[4] = {};
            bool found = true;
            for (int k = 0; k < n; ++k) {
                const auto it = point.find(std::abs(c[k]));
                found = found && it != point.end();
                p[k] = found ? it->second : nullptr;
            }
            if (!found || (shape == 4 && n != 4))
                continue;
            for (int k = 0; k < n; ++k)
                f.smallest = std::min(f.smallest, cornerAngle(p[k], p[(k + 1) % n], p[(k + n - 1) % n]));
        }
    }
    qorEnd();
    printHostCalls();
    return f;
}

void printRoute(const char* what, const RouteFigures& f, double target)
{
    if (f.code != 0) {
        std::printf("%s | failed with %d after %.3f s", what, f.code, f.seconds);
        return;
    }
    std::printf("%s | %ld elems (%ld quads) %.3f s %.0f elem/s %.2f us/elem | peak %ld MB | min %.1f deg | "
                "count/target %.2f | cpu %.3f s | digest %016llx",
                what, f.elements, f.quads, f.seconds, f.elements / std::max(f.seconds, 1e-9),
                1e6 * f.seconds / std::max(f.elements, 1L), peakMegabytes(), f.smallest, f.elements / target,
                f.cpuSeconds, f.digest);
}

// The plate with twenty holes for the gmsh program, every point sized h;
// the gmsh run's own 2-D wall time and its triangle count, or -1.
double gmshRoute(double size, const char* algorithm, long* triangles)
{
    if (std::system("command -v gmsh > /dev/null 2>&1") != 0)
        return -1.0;
    const std::string stem = "/tmp/qor_bench_face_route." + std::to_string(getpid());
    {
        std::ofstream geo(stem + ".geo");
        geo << "h = " << size << ";\n";
        geo << "Point(1) = {0, 0, 0, h}; Point(2) = {25, 0, 0, h}; Point(3) = {25, 20, 0, h};"
               " Point(4) = {0, 20, 0, h};\n";
        geo << "Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 1};\n";
        geo << "Curve Loop(1) = {1, 2, 3, 4};\n";
        int point = 5, curve = 5, loop = 2;
        std::string loops = "1";
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 5; ++i) {
                const double cx = 2.5 + 5.0 * i, cy = 2.5 + 5.0 * j;
                const int c = point++;
                geo << "Point(" << c << ") = {" << cx << ", " << cy << ", 0, h};\n";
                const int first = point;
                for (int k = 0; k < 4; ++k) {
                    const double a = 0.5 * kPi * k;
                    geo << "Point(" << point++ << ") = {" << cx + std::cos(a) << ", " << cy + std::sin(a)
                        << ", 0, h};\n";
                }
                for (int k = 0; k < 4; ++k)
                    geo << "Circle(" << curve + k << ") = {" << first + k << ", " << c << ", "
                        << first + (k + 1) % 4 << "};\n";
                geo << "Curve Loop(" << loop << ") = {" << curve << ", " << curve + 1 << ", " << curve + 2 << ", "
                    << curve + 3 << "};\n";
                loops += ", " + std::to_string(loop);
                curve += 4;
                ++loop;
            }
        geo << "Plane Surface(1) = {" << loops << "};\n";
    }
    const std::string command = "gmsh " + stem + ".geo -2 -nt 1 -algo " + algorithm + " -o " + stem +
                                ".msh > " + stem + ".log 2>&1";
    const int status = std::system(command.c_str());
    double seconds = -1.0;
    *triangles = 0;
    std::ifstream log(stem + ".log");
    std::string line;
    while (std::getline(log, line)) {
        const size_t at = line.find("Done meshing 2D (Wall ");
        if (at != std::string::npos)
            seconds = std::atof(line.c_str() + at + 22);
    }
    // The triangles: the element blocks of type 2 in the written mesh.
    std::ifstream msh(stem + ".msh");
    while (std::getline(msh, line) && line != "$Elements") {
    }
    long blocks = 0, total = 0, minTag = 0, maxTag = 0;
    if (msh >> blocks >> total >> minTag >> maxTag)
        for (long b = 0; b < blocks; ++b) {
            int dim = 0, tag = 0, type = 0;
            long count = 0;
            if (!(msh >> dim >> tag >> type >> count))
                break;
            std::getline(msh, line);
            for (long e = 0; e < count && std::getline(msh, line); ++e) {
            }
            if (type == 2)
                *triangles += count;
        }
    std::remove((stem + ".geo").c_str());
    std::remove((stem + ".msh").c_str());
    std::remove((stem + ".log").c_str());
    return status == 0 ? seconds : -1.0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "huge") {
        const RouteFigures f =
            runRoute(ReferenceGeometry::planarPolygon({{0, 0}, {1e4, 0}, {1e4, 1e4}, {0, 1e4}}, 4), 3, 0.5);
        std::printf("10000 x 10000 plate size 0.5 (about %.2g triangles) | code %d after %.3f s\n",
                    1e8 / (std::sqrt(3.0) / 4.0 * 0.25), f.code, f.seconds);
        return 0;
    }
    if (mode == "strip" && argc >= 3) {
        const double length = std::atof(argv[2]);
        const double size = argc >= 4 ? std::atof(argv[3]) : 0.5;
        const RouteFigures f =
            runRoute(ReferenceGeometry::planarPolygon({{0, 0}, {length, 0}, {length, 1}, {0, 1}}, 4), 3, size);
        char what[96];
        std::snprintf(what, sizeof(what), "strip %g x 1 size %g tria", length, size);
        printRoute(what, f, length / (std::sqrt(3.0) / 4.0 * size * size));
        std::printf("\n");
        return 0;
    }
    if (mode == "square" && argc >= 4) {
        // The 10 x 10 plate with the 4 x 4 square hole: loop joining on long
        // straight loops.
        const bool quads = std::string(argv[2]) == "quad";
        const double size = std::atof(argv[3]);
        const RouteFigures f = runRoute(ReferenceGeometry::squarePlateWithSquareHole(), quads ? 4 : 3, size);
        char what[96];
        std::snprintf(what, sizeof(what), "PlateWithSquareHole size %g %s option 0", size, quads ? "quad" : "tria");
        printRoute(what, f, quads ? 84.0 / (size * size) : 84.0 / (std::sqrt(3.0) / 4.0 * size * size));
        std::printf("\n");
        return 0;
    }
    if (mode != "route" || argc < 4) {
        std::fprintf(stderr, "usage: %s route tria|quad <size> [gmsh] | square tria|quad <size> | strip <length> [size] | huge\n", argv[0]);
        return 2;
    }
    const bool quads = std::string(argv[2]) == "quad";
    const double size = std::atof(argv[3]);
    const double area = 500.0 - 20.0 * kPi;
    const RouteFigures f = runRoute(ReferenceGeometry::plateWithTwentyHoles(), quads ? 4 : 3, size);
    char what[96];
    std::snprintf(what, sizeof(what), "PlateWithTwentyHoles size %g %s option 0", size, quads ? "quad" : "tria");
    printRoute(what, f, quads ? area / (size * size) : area / (std::sqrt(3.0) / 4.0 * size * size));
    if (argc >= 5 && std::string(argv[4]) == "gmsh" && f.code == 0 && !quads) {
        for (const char* algorithm : {"front2d", "del2d"}) {
            long triangles = 0;
            const double seconds = gmshRoute(size, algorithm, &triangles);
            if (seconds < 0.0) {
                std::printf(" | gmsh %s not run", algorithm);
                continue;
            }
            std::printf(" | gmsh %s %ld elems %.3f s %.0f elem/s | ratio %.2f", algorithm, triangles, seconds,
                        triangles / std::max(seconds, 1e-9),
                        (f.elements / std::max(f.seconds, 1e-9)) / (triangles / std::max(seconds, 1e-9)));
        }
    }
    std::printf("\n");
    return 0;
}
