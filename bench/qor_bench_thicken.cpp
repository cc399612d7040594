// Shell thickening through qorKWZThicken on T-junction shells of growing
// size: a 4 x 2 plate of quadrilaterals with a 4 x 1 fin standing on its
// middle line, both at n quadrilaterals per unit length, thickness 0.05.
// For each size: input elements, the run's code, the result's node and
// element counts, wall time of the call and input elements per second.
// Reported, never asserted; each size runs into a fresh driver (the job
// adds its result to the mesh database).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "qor/qor.h"

namespace {

struct TeeShell {
    std::vector<int> ids;
    std::vector<double> xyz;
    std::vector<int> quads;
};

// Plate nodes (i, j) over x in [0, 4], y in [0, 2]; fin nodes (i, k) over
// x in [0, 4], z in (0, 1] at y = 1, the fin's bottom row being the plate's
// middle line.
TeeShell makeTee(int n)
{
    TeeShell s;
    const int nx = 4 * n + 1, ny = 2 * n + 1;
    const double h = 1.0 / n;
    auto plateId = [&](int i, int j) { return 1 + j * nx + i; };
    auto finId = [&](int i, int k) { return k == 0 ? plateId(i, n) : 1 + nx * ny + (k - 1) * nx + i; };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            s.ids.push_back(plateId(i, j));
            s.xyz.insert(s.xyz.end(), {i * h, j * h, 0.0});
        }
    for (int k = 1; k <= n; ++k)
        for (int i = 0; i < nx; ++i) {
            s.ids.push_back(finId(i, k));
            s.xyz.insert(s.xyz.end(), {i * h, 1.0, k * h});
        }
    for (int j = 0; j + 1 < ny; ++j)
        for (int i = 0; i + 1 < nx; ++i)
            s.quads.insert(s.quads.end(), {plateId(i, j), plateId(i + 1, j), plateId(i + 1, j + 1), plateId(i, j + 1)});
    for (int k = 0; k < n; ++k)
        for (int i = 0; i + 1 < nx; ++i)
            s.quads.insert(s.quads.end(), {finId(i, k), finId(i + 1, k), finId(i + 1, k + 1), finId(i, k + 1)});
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    const int largest = argc > 1 ? std::atoi(argv[1]) : 32;
    std::printf("%8s %10s %6s %10s %10s %10s %10s %14s\n", "n", "elements", "code", "nodes", "trias", "quads",
                "seconds", "elements/s");
    for (int n = 2; n <= largest; n *= 2) {
        TeeShell s = makeTee(n);
        qorhost::ReferenceHost host;
        const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
        if (qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch,
                    &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element,
                    &t.meshOptions, &t.hybridMesher, &t.blOptions, nullptr, nullptr, nullptr) != 0) {
            std::printf("%8d qorInit failed\n", n);
            return 1;
        }
        const int elements = static_cast<int>(s.quads.size() / 4);
        int nodes = 0, trias = 0, quads = 0;
        const auto start = std::chrono::steady_clock::now();
        const int code = qorKWZThicken(static_cast<int>(s.ids.size()), s.xyz.data(), s.ids.data(), 0, nullptr,
                                       elements, s.quads.data(), 0.05, &nodes, &trias, &quads);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        qorCleanupKWZThicken();
        qorEnd();
        std::printf("%8d %10d %6d %10d %10d %10d %10.4f %14.0f\n", n, elements, code, nodes, trias, quads, seconds,
                    seconds > 0.0 ? elements / seconds : 0.0);
        std::fflush(stdout);
    }
    return 0;
}
