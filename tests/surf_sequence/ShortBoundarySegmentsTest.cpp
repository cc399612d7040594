// Short boundary segments in quad meshing towards a target minimum element
// length: the node shared with the much longer neighbour slides along the
// edge until both its segments reach the length; nothing moves otherwise.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "LoadedFaceTestBase.h"
#include "ReferenceMeshOptions.h"
#include "qorBoundaryNodeAdjustments.h"
#include "qorCurveFreeMesher.h"
#include "qorMeshToolFactory.h"
#include "qor_error.h"

namespace {

class ShortBoundarySegments : public LoadedFaceTestBase {
protected:
    // A 4 x 1 rectangle at element size 1, target MEL 0.3 switched on; its
    // first long edge meshed with four segments, the first cut to 0.2.
    void SetUp() override
    {
        LoadedFaceTestBase::SetUp();
        qorhost::ReferenceMeshOptions sizes;
        sizes.defaultFaceSize = 1.0;
        sizes.install(host);
        host.meshOptions.on_queryTargetMELQuadMeshing = [] { return 1; };
        host.meshOptions.on_queryTargetMELForQuadMeshing = [] { return 0.3; };
        face = loadedFace(qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {4, 0}, {4, 1}, {0, 1}}, 4));
        ASSERT_NE(face, nullptr);
        setMeshingMode(3);
        for (IMeshEdge* e : edgesOfFace(face))
            if (edge == nullptr && e->queryLength() > 3.0)
                edge = e;
        ASSERT_NE(edge, nullptr);
        // The size edge sizing gives the edge before its faces are meshed.
        edge->setElementSize(1.0);
        QOR_TzEdgeDensityData record{0, 4.0, 1.0, 0.0, 1.0};
        ASSERT_EQ(qorMeshToolFactory::getInstance()->get1DMesher(0)->meshWithDensity(edge, &record), 0);
        chain = nodeChain();
        ASSERT_EQ(chain.size(), 5u);
        const std::array<double, 3> a = chain[0]->queryCoordinates();
        const std::array<double, 3> b = chain[1]->queryCoordinates();
        const double length = distance(a, b);
        for (int k = 0; k < 3; ++k)
            cut[k] = a[k] + 0.2 * (b[k] - a[k]) / length;
        chain[1]->setCoordinates(cut.data());
    }

    std::vector<INode*> nodeChain() const
    {
        std::vector<INode*> nodes(static_cast<size_t>(edge->queryNumChainNodes()) + 1, nullptr);
        nodes.resize(static_cast<size_t>(edge->getNodeChain(nodes.data())));
        return nodes;
    }

    static double distance(const std::array<double, 3>& p, const std::array<double, 3>& q)
    {
        return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
    }

    double firstSegment() const { return distance(chain[0]->queryCoordinates(), chain[1]->queryCoordinates()); }

    AMeshSurface* face = nullptr;
    IMeshEdge* edge = nullptr;
    std::vector<INode*> chain;
    std::array<double, 3> cut{};
};

TEST_F(ShortBoundarySegments, TheShortFirstSegmentGrowsInStepsOfATwentiethOfTheGap)
{
    int count = 0;
    std::vector<int> indices(8, -1);
    ASSERT_EQ(findShortEdgeSegments(edge, &count, indices.data()), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(indices[0], 0);
    IMeshFace* faces[] = {face};
    repairShortBoundarySegments(1, faces);
    // Steps of (2 - 0.2) / 20 = 0.09 from 0.2: the second, 0.38, is the
    // first at least 0.3 from both neighbours.
    EXPECT_NEAR(firstSegment(), 0.38, 1e-6);
    ASSERT_EQ(findShortEdgeSegments(edge, &count, indices.data()), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(ShortBoundarySegments, NothingMovesOutsideQuadMeshingTowardsATarget)
{
    IMeshFace* faces[] = {face};
    setMeshingMode(0);
    repairShortBoundarySegments(1, faces);
    EXPECT_NEAR(firstSegment(), 0.2, 1e-9);
    setMeshingMode(3);
    host.meshOptions.on_queryTargetMELQuadMeshing = [] { return 0; };
    qorOptionCache::resetAll();
    repairShortBoundarySegments(1, faces);
    EXPECT_NEAR(firstSegment(), 0.2, 1e-9);
}

}  // namespace
