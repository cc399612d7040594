// Quadrilateral face meshing through the flat interface: the face meshing
// sequence runs in meshing mode 3 and ends with the surface-mesh
// post-processing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReferenceFlatRun.h"
#include "qor/qor.h"

namespace {

using qorhost::FlatRun;
using qorhost::ReferenceGeometry;

qorhost::ReferenceMeshOptions quadOptions(int mesherOption, double size)
{
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 4;
    options.mesherOption = mesherOption;
    options.defaultFaceSize = size;
    return options;
}

TEST(QuadFaceSequence, Explore)
{
    struct Case {
        const char* name;
        ReferenceGeometry (*model)();
        int option;
        double size;
    };
    const Case cases[] = {
        {"unit square opt0", &ReferenceGeometry::unitSquare, 0, 0.25},
        {"unit square opt5", &ReferenceGeometry::unitSquare, 5, 0.25},
        {"square hole opt0", &ReferenceGeometry::squarePlateWithSquareHole, 0, 1.0},
        {"square hole opt5", &ReferenceGeometry::squarePlateWithSquareHole, 5, 1.0},
        {"L opt0", &ReferenceGeometry::lShapedPlate, 0, 0.25},
        {"L opt5", &ReferenceGeometry::lShapedPlate, 5, 0.25},
        {"annulus opt0", &ReferenceGeometry::quarterAnnulus, 0, 0.2},
    };
    for (const Case& c : cases) {
        FlatRun run(c.model(), quadOptions(c.option, c.size));
        ASSERT_EQ(run.init(), 0);
        const auto result = run.run(FlatRun::Kind::Faces);
        std::printf("%s: code %d elements %zu\n", c.name, result.code, result.elementIds.size());
        qorEnd();
    }
}

}  // namespace
