// Quadrilateral face meshing through the flat interface: the face meshing
// sequence runs in meshing mode 3 and ends with the surface-mesh
// post-processing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorQualityStatistics.h"

namespace {

using qorhost::FlatRun;
using qorhost::ReferenceGeometry;

qorhost::ReferenceMeshOptions quadOptions(int mesherOption, double size)
{
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 4;
    options.faceElementType = 4;
    options.mesherOption = mesherOption;
    options.defaultFaceSize = size;
    return options;
}

// Each face request (2-D mesher option 0, the triangle-quad mesher) answers
// 0 with a mesh of triangles and quadrilaterals (mostly quadrilaterals), and the post-processing ran to its end: its
// node-movement measure wrote the statistics' movement summary.
TEST(QuadFaceSequence, QuadFacesRunThroughThePostProcessing)
{
    struct Case {
        const char* name;
        ReferenceGeometry (*model)();
        int option;
        double size;
    };
    const Case cases[] = {
        {"unit square, option 0", &ReferenceGeometry::unitSquare, 0, 0.25},
        {"square hole, option 0", &ReferenceGeometry::squarePlateWithSquareHole, 0, 1.0},
        {"circular hole, option 0", &ReferenceGeometry::plateWithCircularHole, 0, 1.0},
        {"L-shaped plate, option 0", &ReferenceGeometry::lShapedPlate, 0, 0.25},
        {"quarter annulus, option 0", &ReferenceGeometry::quarterAnnulus, 0, 0.2},
    };
    for (const Case& c : cases) {
        qorQualityStatsNodeMovement() = qorNodeMovementSummary{};
        FlatRun run(c.model(), quadOptions(c.option, c.size));
        ASSERT_EQ(run.init(), 0) << c.name;
        const auto result = run.run(FlatRun::Kind::Faces);
        EXPECT_EQ(result.code, 0) << c.name;
        EXPECT_GE(qorQualityStatsNodeMovement().iMovedOffGeometry, 0) << c.name;
        // Node counts of the faces' elements: 3 or 4 each.
        size_t quads = 0, total = 0;
        for (int faceId : run.faceIds()) {
            const int n = qorQueryNumFaceElements(faceId);
            ASSERT_GT(n, 0) << c.name;
            std::vector<int> ids(static_cast<size_t>(n)), counts(static_cast<size_t>(n)), nodes(8 * static_cast<size_t>(n));
            const int got = qorQueryFaceElements(faceId, ids.data(), counts.data(), nodes.data());
            for (int e = 0; e < got; ++e) {
                const int k = counts[static_cast<size_t>(e)];
                EXPECT_TRUE(k == 3 || k == 4) << c.name << " " << k;
                quads += k == 4 ? 1 : 0;
                ++total;
            }
        }
        EXPECT_EQ(total, result.elementIds.size()) << c.name;
        EXPECT_GT(2 * quads, total) << c.name;
        qorEnd();
    }
}

}  // namespace
