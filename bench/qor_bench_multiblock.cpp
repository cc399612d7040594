// The multiblock option's cost on the face route through qorMeshFaces:
//   qor_bench_multiblock [size]
// meshes the stadium plate with a round hole (8 x 8 with round ends, hole
// radius 1.5: the option cuts it into blocks) and the hexagonal plate with
// a round hole (circumradius 5, hole radius 2: left whole) in
// quadrilaterals (element shape 4, 2-D mesher option 1) at the size
// (default 1) and at that size halved three times, each with the
// multiblock option 1 and without it, and prints the code, the element
// count, the time of the qorMeshFaces call and the time per element of
// both runs, and their ratio (the decomposition's share).  Nothing is
// asserted.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ReferenceFlatRun.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    int code = -1;
    int elements = 0;
    double seconds = 0.0;
};

Figures run(const qorhost::ReferenceGeometry& model, double size, bool multiblock)
{
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 4;
    options.faceElementType = 4;
    options.mesherOption = 1;
    options.optionFlags = 0;
    options.defaultFaceSize = size;
    qorhost::FlatRun flat(model, options);
    const int option = multiblock ? 1 : 0;
    flat.host().meshOptions.on_queryMultiblockOption = [option] { return option; };
    Figures f;
    if (flat.init() != 0)
        return f;
    int faceId = flat.faceIds().front();
    const Clock::time_point start = Clock::now();
    f.code = qorMeshFaces(1, &faceId);
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    f.elements = f.code == 0 ? qorQueryNumFaceElements(faceId) : 0;
    qorEnd();
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    const double first = argc > 1 ? std::atof(argv[1]) : 1.0;
    if (!(first > 0.0)) {
        std::fprintf(stderr, "usage: %s [size > 0]\n", argv[0]);
        return 2;
    }
    const struct {
        const char* name;
        qorhost::ReferenceGeometry model;
    } models[] = {{"stadium with hole", qorhost::ReferenceGeometry::stadiumWithCircularHole()},
                  {"hexagon with hole", qorhost::ReferenceGeometry::hexagonalPlateWithCircularHole()}};
    for (const auto& m : models) {
        std::printf("%s: multiblock option 1 | without it\n", m.name);
        std::printf("%10s %6s %9s %12s %14s %6s %9s %12s %14s %8s\n", "size", "code", "elements", "seconds", "us/element",
                    "code", "elements", "seconds", "us/element", "ratio");
        double size = first;
        for (int k = 0; k < 4; ++k, size *= 0.5) {
            const Figures on = run(m.model, size, true);
            const Figures off = run(m.model, size, false);
            const double perOn = on.elements > 0 ? 1e6 * on.seconds / on.elements : 0.0;
            const double perOff = off.elements > 0 ? 1e6 * off.seconds / off.elements : 0.0;
            std::printf("%10.4f %6d %9d %12.4f %14.3f %6d %9d %12.4f %14.3f %8.2f\n", size, on.code, on.elements,
                        on.seconds, perOn, off.code, off.elements, off.seconds, perOff,
                        perOff > 0.0 ? perOn / perOff : 0.0);
        }
    }
    return 0;
}
