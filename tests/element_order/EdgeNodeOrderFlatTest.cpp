// The nodes of a second-order edge as the host reads them through the flat
// interface: in order along the edge, each mid-node between the two corner
// nodes of its segment.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "ReferenceFlatRun.h"
#include "qor/qor.h"

namespace {

using EdgePoint = std::array<double, 3>;

double gapBetween(const EdgePoint& a, const EdgePoint& b)
{
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

TEST(EdgeNodeOrderFlat, QuadraticEdgeNodesComeInOrderAlongTheEdge)
{
    qorhost::ReferenceMeshOptions zOptions = qorhost::FlatRun::plateOptions();
    zOptions.faceElementOrder = 2;
    qorhost::FlatRun zRun(qorhost::ReferenceGeometry::plateWithCircularHole(), zOptions);
    zRun.host().meshEdge.on_queryElementOrder = [](int) { return 2; };
    ASSERT_EQ(zRun.init(), 0);
    ASSERT_EQ(zRun.run(qorhost::FlatRun::Kind::Faces).code, 0);
    int nEdgesWithMidNodes = 0;
    for (int iEdge : zRun.edgeIds()) {
        SCOPED_TRACE(iEdge);
        const int n = qorQueryNumEdgeNodes(iEdge);
        ASSERT_GE(n, 2);
        std::vector<int> aiIds(static_cast<size_t>(n)), aiExtra(static_cast<size_t>(n));
        std::vector<double> adXyz(3 * static_cast<size_t>(n));
        ASSERT_EQ(qorQueryEdgeNodes(iEdge, aiIds.data(), adXyz.data(), aiExtra.data()), n);
        // Corner, mid, corner, ..., corner.
        ASSERT_EQ(n % 2, 1);
        nEdgesWithMidNodes += n > 2 ? 1 : 0;
        std::vector<EdgePoint> zPoints(static_cast<size_t>(n));
        for (size_t i = 0; i < zPoints.size(); ++i)
            zPoints[i] = {adXyz[3 * i], adXyz[3 * i + 1], adXyz[3 * i + 2]};
        double dPath = 0.0;
        double dCorners = 0.0;
        for (size_t i = 1; i + 1 < zPoints.size(); i += 2) {
            const double dChord = gapBetween(zPoints[i - 1], zPoints[i + 1]);
            const double dBefore = gapBetween(zPoints[i - 1], zPoints[i]);
            const double dAfter = gapBetween(zPoints[i], zPoints[i + 1]);
            // The mid-node halves its segment (to the chord's sagitta on
            // the hole).
            EXPECT_NEAR(dBefore, dAfter, 1e-6 * dChord) << "node " << i;
            EXPECT_LT(dBefore, dChord) << "node " << i;
            dPath += dBefore + dAfter;
            dCorners += dChord;
        }
        // Nodes out of order would walk back and forth along the edge.
        EXPECT_LE(dPath, 1.01 * dCorners);
    }
    EXPECT_GT(nEdgesWithMidNodes, 0);
}

}  // namespace
