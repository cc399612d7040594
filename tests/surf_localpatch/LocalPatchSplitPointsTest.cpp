// The split points of patch borders on the meshed plate with a circular
// hole: where a border leaves or joins the face's boundary, or passes from
// one mesh edge to another.
#include <cmath>

#include "CFeWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "IMeshFace.h"
#include "INode.h"
#include "LocalPatchHostFixture.h"
#include "qorSurfaceLocalPatchMesher.h"

namespace {

using localpatch::FaceMesh;
using localpatch::LocalPatchHost;

class LocalPatchSplitPoints : public LocalPatchHost {
protected:
    // Meshes the plate, names the patch of the elements within radius of
    // (cx, cy) and collects its split points.
    int collect(double cx, double cy, double radius, std::set<int> extraLabels = {}, bool touching = false)
    {
        EXPECT_EQ(qorMeshFaces(1, &faceId), 0);
        const FaceMesh mesh = readFace();
        std::set<int> patch =
            touching ? elementsTouching(mesh, cx, cy, radius) : elementsWithin(mesh, cx, cy, radius);
        EXPECT_FALSE(patch.empty());
        patch.insert(extraLabels.begin(), extraLabels.end());
        namePatch(patch);
        IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(faceId, 0, 0);
        EXPECT_NE(face, nullptr);
        return qorSurfaceLocalPatchMesher::getInstance()->collectTheSplitPoints(1, &face, splitPoints);
    }
    std::array<double, 3> at(int node) const
    {
        INode* n = CFeWorkSpace::getInstance()->findNode(node);
        EXPECT_NE(n, nullptr);
        return n != nullptr ? n->queryCoordinates() : std::array<double, 3>{-1.0, -1.0, -1.0};
    }

    qorSurfaceLocalPatchMesher::SplitPointSet splitPoints;
};

TEST_F(LocalPatchSplitPoints, PatchInsideTheFaceHasNone)
{
    ASSERT_EQ(collect(2.0, 7.5, 1.6), 0);
    EXPECT_TRUE(splitPoints.empty());
}

TEST_F(LocalPatchSplitPoints, BorderAlongOneSideSplitsWhereItLeavesTheSide)
{
    ASSERT_EQ(collect(5.0, 0.0, 1.8), 0);
    ASSERT_EQ(splitPoints.size(), 2u);
    for (int node : splitPoints) {
        const auto p = at(node);
        EXPECT_NEAR(p[1], 0.0, 1e-12) << "node " << node;
        EXPECT_NEAR(std::fabs(p[0] - 5.0), 1.8, 1.0) << "node " << node;
    }
}

TEST_F(LocalPatchSplitPoints, BorderRoundACornerSplitsOnBothSidesNotAtTheCorner)
{
    ASSERT_EQ(collect(0.0, 0.0, 2.2), 0);
    ASSERT_EQ(splitPoints.size(), 2u);
    int onBottom = 0;
    int onLeft = 0;
    for (int node : splitPoints) {
        const auto p = at(node);
        EXPECT_FALSE(std::fabs(p[0]) < 1e-12 && std::fabs(p[1]) < 1e-12) << "corner node " << node;
        onBottom += std::fabs(p[1]) < 1e-12 && p[0] > 0.0 ? 1 : 0;
        onLeft += std::fabs(p[0]) < 1e-12 && p[1] > 0.0 ? 1 : 0;
    }
    EXPECT_EQ(onBottom, 1);
    EXPECT_EQ(onLeft, 1);
}

TEST_F(LocalPatchSplitPoints, BorderAlongTheWholeHoleHasNone)
{
    // The ring of the elements at the hole: its inner border is the hole's
    // closed edge, through the edge's own vertex.
    ASSERT_EQ(collect(5.0, 5.0, 2.0 + 1e-9, {}, true), 0);
    EXPECT_TRUE(splitPoints.empty());
}

TEST_F(LocalPatchSplitPoints, UnknownLabelFails)
{
    EXPECT_EQ(collect(2.0, 7.5, 1.6, {987654}), 1);
}

}  // namespace
