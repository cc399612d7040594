// Medial objects of the 10 x 10 plate with the square hole through
// qorGenerateMedialObject, at the point spacing 0.25 halved three times.
// Each line reads
//   size <h> boundary points <n> medial vertices <v> edges <e> <s> s (<us> us/boundary point)
// where the boundary points are the loops' length over the spacing.  The
// time per boundary point should stay about flat as the size halves.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "ReferenceFlatRun.h"
#include "ReferenceGeometry.h"
#include "qor/qor.h"

namespace {

int benchOneSize(double size)
{
    qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
    options.defaultFaceSize = size;
    qorhost::FlatRun run(qorhost::ReferenceGeometry::squarePlateWithSquareHole(), options);
    if (run.init() != 0)
        return 1;
    int face = run.faceIds()[0];
    QOR_MedialAxisParameters parameters;
    std::memset(&parameters, 0, sizeof parameters);
    parameters.dPointSpacing = size;
    int vertices = 0;
    int edges = 0;
    const auto start = std::chrono::steady_clock::now();
    const int code = qorGenerateMedialObject(1, &face, &parameters, &vertices, &edges);
    const double time = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double boundary = (40.0 + 16.0) / size;
    if (code != 0 || vertices <= 0 || edges <= 0) {
        std::printf("size %g failed: code %d, vertices %d, edges %d\n", size, code, vertices, edges);
        qorEnd();
        return 1;
    }
    std::printf("size %-9g boundary points %-8.0f medial vertices %-6d edges %-6d %8.3f s (%6.2f us/boundary point)\n",
                size, boundary, vertices, edges, time, 1e6 * time / boundary);
    std::fflush(stdout);
    qorEnd();
    return 0;
}

}  // namespace

int main()
{
    int failures = 0;
    for (double size = 0.25; size > 0.25 / 9.0; size /= 2.0)
        failures += benchOneSize(size);
    return failures == 0 ? 0 : 1;
}
