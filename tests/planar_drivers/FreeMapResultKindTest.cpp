// The result kind a free-map success gets, from the kernel's report: a
// quadrilateral mesh whose worst corner is far from square asks for smoothing
// and keeps the face's outer loop for it.
#include <gtest/gtest.h>

#include <vector>

#include "Mesh2DContext.h"
#include "MeshRequest2D.h"
#include "PlanarDriverCommon.h"

namespace {

// Checks how freeMapResultKind turns the kernel's report in the context into a result kind, a
// smoothing request and a saved outer loop. Each row sets the map kind and element shape in a
// request and the worst corner and result codes in a driver state, then makes one call. The kind
// is the return value, the smoothing switch is changed in the request, and the loop is stored in
// the state's first loop record.
struct KindCase {
    const char* name;
    int mapKind;
    int shape;
    double cornerAngle;
    int regionResult;
    int quadResult;
    int expectedKind;
    int expectedSmoothing;
    bool outerLoopSaved;
};

TEST(FreeMapResultKindTest, KindSmoothingAndOuterLoopFollowTheKernelsReport)
{
    // Corners of 5 and 170 degrees lie 85 and 80 away from square and both give kind 9, while 60
    // degrees, 30 away, stays at kind 4. Map kind 5 keeps its kind, and there the quadrilateral
    // result, not the corner, decides on smoothing.
    const KindCase cases[] = {
        {"quads, corner 5 degrees", 0, 4, 5.0, 0, 0, 9, 1, true},
        {"quads, corner 170 degrees", 0, 4, 170.0, 0, 0, 9, 1, true},
        {"quads, corner 60 degrees", 0, 4, 60.0, 0, 0, 4, 0, false},
        {"quads, mesher code 8", 0, 4, 90.0, 8, 0, 8, 0, false},
        {"triangles, corner 5 degrees", 0, 3, 5.0, 0, 0, 4, 0, false},
        {"map kind 5 with a quadrilateral result", 5, 4, 5.0, 0, 1, 5, 1, false},
        {"map kind 5 without", 5, 4, 5.0, 0, 0, 5, 0, false},
    };
    // The ids differ from the array positions, so a loop saved with indices instead of ids would
    // be noticed.
    const std::vector<int> ids{11, 12, 13, 14};
    std::vector<double> u{0, 1, 1, 0}, v{0, 0, 1, 1}, sizes{1, 1, 1, 1};
    std::vector<int> ends{4};
    for (const KindCase& c : cases) {
        MeshRequest2D* request = createMeshRequest2D();
        request->iMapKind = c.mapKind;
        request->iElementShape = c.shape;
        request->iSmoothingSwitch = 0;
        request->piLoopEnds = ends.data();
        request->piNodeIds = const_cast<int*>(ids.data());
        request->pdU = u.data();
        request->pdV = v.data();
        request->pdSizes = sizes.data();
        {
            planar_driver::DriverState state;
            state.context = initMesh2DContext(new Mesh2DContext());
            state.loopCount = 1;
            // The record starts zeroed, so a node count of 0 after the call means that no loop was
            // saved.
            state.loops = planar_driver::allocZeroed<LoopRecord2D>(1);
            state.context->worstQuadAngle = c.cornerAngle;
            state.context->regionResult = c.regionResult;
            state.context->quadResult = c.quadResult;
            EXPECT_EQ(planar_driver::freeMapResultKind(request, state), c.expectedKind) << c.name;
            EXPECT_EQ(request->iSmoothingSwitch, c.expectedSmoothing) << c.name;
            const LoopRecord2D& outer = state.loops[0];
            if (c.outerLoopSaved) {
                ASSERT_EQ(outer.iNodeCount, 4) << c.name;
                for (int k = 0; k < 4; ++k) {
                    EXPECT_EQ(outer.piIds[k], ids[k]) << c.name;
                    EXPECT_EQ(outer.pdU[k], u[k]) << c.name;
                    EXPECT_EQ(outer.pdV[k], v[k]) << c.name;
                }
            } else {
                EXPECT_EQ(outer.iNodeCount, 0) << c.name;
            }
        }
        // The arrays belong to the test.
        request->piLoopEnds = nullptr;
        request->piNodeIds = nullptr;
        request->pdU = request->pdV = request->pdSizes = nullptr;
        destroyMeshRequest2D(request);
    }
}

}  // namespace
