// The box decomposition's cost on the face route through qorMeshFaces:
//   qor_bench_box_decomposition [size]
// meshes the 10 x 10 plate with a round hole of radius 2 whose hole edge
// carries a mapped-hole control (two layers, ring width size / 2, an
// element length near the size that gives the hole an even count) in
// quadrilaterals (element shape 4, 2-D mesher option 1) at the size
// (default 1) and at that size halved three times.  It prints the code, the
// ring blocks the plate was cut into, the element count and the time of the
// qorMeshFaces call per hole element and per element.  While the core block
// decomposition is not in the library the run stops there (code 3) after
// the box decomposition: the time is then the decomposition's.  Nothing is
// asserted.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "CAppWorkSpace.h"
#include "IMeshFace.h"
#include "ReferenceFlatRun.h"
#include "ReferenceMappedHoles.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kPi = 3.14159265358979323846;

struct Figures {
    int code = -1;
    int rings = -1;
    int holeElements = 0;
    int elements = 0;
    double seconds = 0.0;
};

int ringBlocks(int faceId)
{
    CAppWorkSpace* workspace = CAppWorkSpace::getInstance();
    IMeshFace* face = workspace != nullptr ? workspace->findMeshFace(faceId) : nullptr;
    if (face == nullptr)
        return -1;
    const int n = face->queryNumVirtualFaces();
    std::vector<IMeshFace*> blocks(static_cast<size_t>(n > 0 ? n : 0), nullptr);
    if (n > 0)
        face->getVirtualFaces(blocks.data());
    int rings = 0;
    for (IMeshFace* block : blocks)
        rings += block != nullptr && block->isBoxWithHole() && !block->isBoxWithHoleBoolean() ? 1 : 0;
    return rings;
}

Figures run(double size)
{
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 4;
    options.faceElementType = 4;
    options.mesherOption = 1;
    options.optionFlags = 0;
    options.defaultFaceSize = size;
    const qorhost::ReferenceGeometry model = qorhost::ReferenceGeometry::plateWithCircularHole();
    std::set<int> holeEdges;
    for (size_t l = 1; l < model.faces()[0].loops.size(); ++l)
        for (int edge : model.faces()[0].loops[l].edges)
            holeEdges.insert(edge);
    qorhost::FlatRun flat(model, options);
    Figures f;
    const double length = 4.0 * kPi;
    f.holeElements = std::max(4, 2 * static_cast<int>(std::floor(length / (2.0 * size) + 0.5)));
    qorhost::MappedHoleControl control;
    control.count = 2;
    control.width = 0.5 * size;
    control.size = length / (f.holeElements + 0.2);
    control.kind = 0;
    qorhost::installMappedHoleControl(flat.host(), holeEdges, control);
    if (flat.init() != 0)
        return f;
    int faceId = flat.faceIds().front();
    const Clock::time_point start = Clock::now();
    f.code = qorMeshFaces(1, &faceId);
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    f.rings = ringBlocks(faceId);
    f.elements = f.code == 0 ? qorQueryNumFaceElements(faceId) : 0;
    qorEnd();
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    double size = argc > 1 ? std::atof(argv[1]) : 1.0;
    if (!(size > 0.0)) {
        std::fprintf(stderr, "usage: %s [size > 0]\n", argv[0]);
        return 2;
    }
    std::printf("%10s %6s %6s %12s %9s %12s %16s %14s\n", "size", "code", "rings", "hole elems", "elements",
                "seconds", "us/hole element", "us/element");
    for (int k = 0; k < 4; ++k, size *= 0.5) {
        const Figures f = run(size);
        const double perHole = f.holeElements > 0 ? 1e6 * f.seconds / f.holeElements : 0.0;
        const double perElement = f.elements > 0 ? 1e6 * f.seconds / f.elements : 0.0;
        std::printf("%10.4f %6d %6d %12d %9d %12.4f %16.3f %14.3f\n", size, f.code, f.rings, f.holeElements,
                    f.elements, f.seconds, perHole, perElement);
    }
    return 0;
}
