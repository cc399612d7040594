// Dependent-face meshing against the meshing of its master: two unit
// squares two apart along x, the second a one-way target of the first, in
// triangles at the element size 1/8 halved three times.  Per size, one
// request meshes the master alone and a second derives the target from it;
// the two are timed apart.  Each line reads
//   size <h> master nodes <n> master <s> s (<us> us/node) target <s> s (<us> us/node)
// The derivation's time per node should stay about flat as the size halves.
#include <chrono>
#include <cstdio>
#include <vector>

#include "ReferenceFaceDependencies.h"
#include "ReferenceFlatRun.h"
#include "ReferenceMeshAttributes.h"
#include "qor/qor.h"

namespace {

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

int benchOneSize(double size)
{
    using D = qorhost::ReferenceFaceDependencies;
    qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
    options.defaultFaceSize = size;
    qorhost::FlatRun run(D::separateSquares(2), options);
    qorhost::ReferenceMeshAttributes attributes;
    attributes.install(run.host());
    D dependencies;
    dependencies.addSquareTarget(1, 0);
    dependencies.install(run.host());
    if (run.init() != 0)
        return 1;
    int master = 301;
    int target = 302;
    auto start = std::chrono::steady_clock::now();
    int code = qorMeshFaces(1, &master);
    const double masterTime = seconds(start);
    start = std::chrono::steady_clock::now();
    if (code == 0)
        code = qorMeshFaces(1, &target);
    const double targetTime = seconds(start);
    const int masterNodes = qorQueryNumFaceNodes(master);
    const int targetNodes = qorQueryNumFaceNodes(target);
    if (code != 0 || masterNodes <= 0 || targetNodes != masterNodes) {
        std::printf("size %g failed: code %d, nodes %d and %d\n", size, code, masterNodes, targetNodes);
        qorEnd();
        return 1;
    }
    std::printf("size %-9g master nodes %-8d master %8.3f s (%6.2f us/node)   target %8.3f s (%6.2f us/node)\n", size,
                masterNodes, masterTime, 1e6 * masterTime / masterNodes, targetTime,
                1e6 * targetTime / targetNodes);
    std::fflush(stdout);
    qorEnd();
    return 0;
}

}  // namespace

int main()
{
    int failures = 0;
    for (double size = 0.125; size > 0.125 / 9.0; size /= 2.0)
        failures += benchOneSize(size);
    return failures == 0 ? 0 : 1;
}
