// Rows that come too close to another loop of the face, and the rows around
// unsuitable holes in host patch mode, with the reference host installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "MeshGeometryTestBase.h"
#include "PaveRowsFixtures.h"
#include "qorMeshToolFactory.h"
#include "qorProgressMonitor.h"
#include "qorRunState.h"

using namespace paverows;

namespace {

class PaveRowsHost : public ReferenceHostTestBase {
protected:
    void finalMeshingPass()
    {
        qorMeshToolFactory::getInstance()->setMeshingMode(3);
        qorMeshToolFactory::getInstance()->getProgressMonitor()->setCurrentTask(6);
    }
};

Loop smallHole(double u0, double u1, double v0, double v1)
{
    Loop hole;
    hole.ids = {101, 102, 103, 104};
    hole.u = {u0, u0, u1, u1};
    hole.v = {v0, v1, v1, v0};
    hole.sizes.assign(4, 0.3);
    return hole;
}

}  // namespace

// An 8 x 8 square around a 2 x 2 hole: two rows fit, the third reaches the
// hole.  Outside the final surface meshing pass the call simply ends there;
// in it the row is untangled, which fails here (the whole row is near the
// hole).  Either way the refused row leaves nothing in the context.
TEST_F(PaveRowsHost, RowReachingAHoleEndsTheRows)
{
    for (const bool finalPass : {false, true}) {
        if (finalPass)
            finalMeshingPass();
        RowFace face({rectangle(8, 8, 1.0), rectangle(2, 2, 1.0, 101, 3, 3, true)}, 0, 4, 1.0);
        int rows = 0;
        EXPECT_EQ(finalPass ? 1 : 0, face.pave(&rows)) << finalPass;
        EXPECT_EQ(2, rows) << finalPass;
        EXPECT_EQ(16, face.frontCount) << finalPass;
        EXPECT_EQ(80u, face.context.nodes.size()) << finalPass;
        EXPECT_EQ(48u, face.context.elements.size()) << finalPass;
    }
}

// A small hole between the first and the second row's fronts: in the final
// pass the second row loses its two elements over the hole and its front
// follows the first row's front there.
TEST_F(PaveRowsHost, RowOverASmallHoleIsUntangledInTheFinalPass)
{
    finalMeshingPass();
    RowFace face({rectangle(8, 8, 1.0), smallHole(3.7, 4.3, 1.6, 1.9)}, 0, 4, 1.0);
    int rows = 2;
    EXPECT_EQ(0, face.pave(&rows));
    EXPECT_EQ(2, rows);
    ASSERT_EQ(18, face.frontCount);
    const double expectU[6] = {2, 3, 3, 4, 5, 5};
    const double expectV[6] = {2, 2, 1, 1, 1, 2};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(expectU[i], face.u[i]) << i;
        EXPECT_EQ(expectV[i], face.v[i]) << i;
    }
    // 28 elements in the first row, 20 - 2 in the second; none over the hole.
    EXPECT_EQ(28u + 18u, face.context.elements.size());
    for (const Mesh2DElement& e : face.context.elements) {
        double lo[2] = {1e30, 1e30}, hi[2] = {-1e30, -1e30};
        for (int k = 0; k < e.nodeCount; ++k) {
            const auto at = face.context.nodeIndex.find(e.nodes[k]);
            ASSERT_NE(face.context.nodeIndex.end(), at);
            const Mesh2DNode& n = face.context.nodes[at->second];
            lo[0] = std::min(lo[0], n.u);
            lo[1] = std::min(lo[1], n.v);
            hi[0] = std::max(hi[0], n.u);
            hi[1] = std::max(hi[1], n.v);
        }
        EXPECT_FALSE(lo[0] < 4.0 && 4.0 < hi[0] && lo[1] < 1.75 && 1.75 < hi[1]) << e.id;
    }
}

// Full-height rows around a hole in host patch mode: a row whose front has
// long sides (an elongated hole) is refused with warning 77 on the face.
TEST_F(PaveRowsHost, UnsuitableMappedHoleIsSkippedWithAWarning)
{
    struct Case {
        const char* what;
        Loop hole;
        bool patchMode;
        int answer;
        int rows;
        size_t warnings;
    };
    const std::vector<Case> cases = {
        {"elongated hole", rectangle(6, 2, 1.0, 101, 5, 7, true), true, 1, 0, 1},
        {"square hole", rectangle(3, 3, 1.0, 101, 6, 6, true), true, 0, 1, 0},
        {"elongated hole outside patch mode", rectangle(6, 2, 1.0, 101, 5, 7, true), false, 0, 1, 0},
    };
    for (const Case& c : cases) {
        host.errorHandler.warnings.clear();
        qorRunState::setHostPatchMode(c.patchMode ? 1 : 0);
        RowFace face({rectangle(16, 16, 1.0), c.hole}, 1, 4, 1.0);
        face.paver->m_iFullHeightRows = 1;
        int rows = 1;
        EXPECT_EQ(c.answer, face.pave(&rows)) << c.what;
        EXPECT_EQ(c.rows, rows) << c.what;
        ASSERT_EQ(c.warnings, host.errorHandler.warnings.size()) << c.what;
        if (c.warnings > 0) {
            EXPECT_EQ(77, host.errorHandler.warnings[0].code);
            EXPECT_EQ(1, host.errorHandler.warnings[0].entityKind);
            EXPECT_EQ(7, host.errorHandler.warnings[0].entityId);
            EXPECT_TRUE(face.context.elements.empty()) << c.what;
        }
    }
    qorRunState::setHostPatchMode(0);
}
