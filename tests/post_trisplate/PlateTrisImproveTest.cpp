// The triangle improvement on a real face mesh: the reference plate with a
// circular hole, loaded and flattened, its edges meshed by the curve mesher
// and its interior a constrained triangulation of the edge nodes alone (no
// interior node), so that it holds sharp triangles to mend.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "AMeshSurface.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "LoadedFaceTestBase.h"
#include "PlateHoleTriangulation.h"
#include "ReferenceGeometry.h"
#include "ReferenceShapeFaces.h"
#include "ReportCaptureTestBase.h"
#include "mutTriangulate.h"
#include "qor3dMeshPostProcess.h"
#include "qorCurveFreeMesher.h"
#include "qorMeshToolFactory.h"
#include "qorNodeLocation.h"
#include "qorOptionCache.h"

namespace {

// Measures the corner angles of a triangulated plate before and after the triangle improvement and
// checks what that step may and may not change. The fixture loads the plate, failingTriangles and
// farthestFromEdges turn the current mesh into numbers, and targets switches on two angle limits
// through the host's option hooks. Both tests collect the boundary first, triangulate, take a
// baseline, run the improvement on the face and compare. The first expects fewer failing
// triangles, the second sets no limits and expects the element count and the boundary nodes
// unchanged.
double angleAt(const double* p, const double* q, const double* r)
{
    double a[3], b[3];
    for (int k = 0; k < 3; ++k) {
        a[k] = q[k] - p[k];
        b[k] = r[k] - p[k];
    }
    const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    // Rounding can push the cosine just past 1 for nearly parallel sides, where acos gives NaN,
    // hence the clamp. A zero-length side makes the quotient NaN, which std::min(1.0, NaN) turns
    // into 1.0, so the angle comes out as 0 degrees and the triangle counts as failing.
    return std::acos(std::max(-1.0, std::min(1.0, dot / (la * lb)))) * 180.0 / M_PI;
}

class PlateTrisImprove : public PlateHoleTriangulationTest {
protected:
    void SetUp() override
    {
        PlateHoleTriangulationTest::SetUp();
        loadPlate(24);
    }

    // Triangles of the face with an angle below 15 or above 160 degrees.
    int failingTriangles(double* smallest = nullptr)
    {
        int count = 0;
        if (smallest)
            *smallest = 180.0;
        MeshElementList* list = dynamic_cast<IMeshGeometry*>(face)->getElementList();
        for (IElement* e : *list) {
            INode* k[3] = {};
            e->queryKeyNodes(k);
            double p[3][3];
            for (int i = 0; i < 3; ++i)
                k[i]->queryCoordinates(p[i]);
            const double angles[3] = {angleAt(p[0], p[1], p[2]), angleAt(p[1], p[2], p[0]),
                                      angleAt(p[2], p[0], p[1])};
            const double lo = std::min({angles[0], angles[1], angles[2]});
            const double hi = std::max({angles[0], angles[1], angles[2]});
            // Both limits are strict and a triangle adds one at most: angles of 10, 10 and 160
            // fail on the smallest, while 15, 15 and 150 pass.
            count += (lo < 15.0 || hi > 160.0) ? 1 : 0;
            if (smallest)
                *smallest = std::min(*smallest, lo);
        }
        return count;
    }

    // The largest distance of the face's edge nodes to their edge curves
    // (the edge mesher puts its nodes on the curve's facets); the count of
    // edge nodes into count.
    double farthestFromEdges(int& count)
    {
        std::vector<IMeshEdge*> edges;
        face->getEdgeVector(edges);
        double farthest = 0.0;
        count = 0;
        for (IMeshEdge* edge : edges) {
            const int n = edge->queryNumChainNodes();
            std::vector<INode*> chain(static_cast<size_t>(n), nullptr);
            // Cut to the number of nodes actually written, so that no null entry reaches the loop
            // below if fewer come back than were announced.
            chain.resize(static_cast<size_t>(edge->getNodeChain(chain.data())));
            for (INode* node : chain) {
                double p[3], closest[3], t = 0.0, d = 0.0;
                node->queryCoordinates(p);
                edge->projectPointOnEdge(p, closest, &t, &d, true);
                farthest = std::max(farthest, std::hypot(p[0] - closest[0], p[1] - closest[1], p[2] - closest[2]));
                // A node that stands in the chains of two edges is counted once for each, so the
                // total can exceed the number of distinct nodes.
                ++count;
            }
        }
        return farthest;
    }

    void targets(double minimum, double maximum)
    {
        qorOptionCache::resetQualityThresholds();
        qorOptionCache::setDefaultQualityThresholds();
        // The limit is captured by value because the hook is called long after targets() has
        // returned.
        host.meshOptions.on_queryMinTriAngleThreshold = [minimum](double* v) {
            *v = minimum;
            return true;
        };
        host.meshOptions.on_queryMaxTriAngleThreshold = [maximum](double* v) {
            *v = maximum;
            return true;
        };
    }
};

TEST_F(PlateTrisImprove, SharpTrianglesAreFewerAndTheBoundaryHolds)
{
    ASSERT_NO_FATAL_FAILURE(collectBoundary());
    ASSERT_NO_FATAL_FAILURE(triangulate());
    double smallest = 180.0;
    const int before = failingTriangles(&smallest);
    // Makes sure at least one triangle fails at the start. Without it the later check for fewer
    // failures could not be met.
    ASSERT_LT(smallest, 15.0);
    ASSERT_TRUE(CUtilMeshFace::isFinal2DMeshValid(face, false));

    std::map<INode*, std::array<double, 3>> vertexNodes;
    for (INode* n : boundary)
        if (dynamic_cast<IMeshVertex*>(n->queryGeometry())) {
            std::array<double, 3> p{};
            n->queryCoordinates(p.data());
            vertexNodes[n] = p;
        }
    ASSERT_FALSE(vertexNodes.empty());
    int edgeNodesBefore = 0;
    // Edge nodes sit on the curve's facets, so their distance to the curve need not be zero even
    // now. The later check therefore compares with this value and not with zero.
    const double farthestBefore = farthestFromEdges(edgeNodesBefore);

    face->setMeshingMethod(1);
    // These are the same limits that failingTriangles counts by, so the count measures what the
    // improvement was asked to mend.
    targets(15, 160);
    qorMeshToolFactory::getInstance()->setMeshingMode(0);
    IMeshFace* faces[1] = {face};
    EXPECT_EQ(qor3dMeshPostProcess::improveTrisMeshEntry(1, faces), 0);

    const int after = failingTriangles();
    EXPECT_LT(after, before);
    EXPECT_TRUE(CUtilMeshFace::isFinal2DMeshValid(face, false));
    for (const auto& [n, p] : vertexNodes) {
        std::array<double, 3> q{};
        n->queryCoordinates(q.data());
        // Exact comparison on purpose: a node on a model vertex must keep its coordinates to the
        // last bit, not just within a tolerance.
        EXPECT_EQ(q, p) << n->queryId();
    }
    int onEdges = 0;
    const double farthest = farthestFromEdges(onEdges);
    EXPECT_LE(farthest, farthestBefore + 1e-9);
    // Nodes may be added on the edges, but the chains must not end up with fewer entries than
    // there were boundary nodes.
    EXPECT_GE(onEdges, static_cast<int>(boundary.size()));
    const std::string log = channel1();
    EXPECT_NE(log.find("=====> Running with Targets"), std::string::npos);
    EXPECT_NE(log.find("OVERALL MESH QUALITY STATISTICS"), std::string::npos);
    RecordProperty("failing_before", before);
    RecordProperty("failing_after", after);
}

TEST_F(PlateTrisImprove, OptionsOffWriteOnlyTheStatistics)
{
    ASSERT_NO_FATAL_FAILURE(collectBoundary());
    ASSERT_NO_FATAL_FAILURE(triangulate());
    const int elements = static_cast<int>(dynamic_cast<IMeshGeometry*>(face)->getElementList()->size());
    std::vector<std::array<double, 3>> placed;
    for (INode* n : boundary) {
        std::array<double, 3> p{};
        n->queryCoordinates(p.data());
        // Filled in the order of boundary, so placed[i] belongs to boundary[i] in the comparison
        // after the run.
        placed.push_back(p);
    }
    face->setMeshingMethod(1);
    // The run's quality table is installed, the angle options are off.
    qorOptionCache::resetQualityThresholds();
    qorOptionCache::setDefaultQualityThresholds();
    qorMeshToolFactory::getInstance()->setMeshingMode(0);
    IMeshFace* faces[1] = {face};
    EXPECT_EQ(qor3dMeshPostProcess::improveTrisMeshEntry(1, faces), 0);
    EXPECT_EQ(static_cast<int>(dynamic_cast<IMeshGeometry*>(face)->getElementList()->size()), elements);
    for (size_t i = 0; i < boundary.size(); ++i) {
        std::array<double, 3> p{};
        boundary[i]->queryCoordinates(p.data());
        EXPECT_EQ(p, placed[i]) << boundary[i]->queryId();
    }
    const std::string log = channel1();
    // The arrow is the start of the targets line that the first test looks for, so its absence
    // shows that no run with targets was announced.
    EXPECT_EQ(log.find("=====>"), std::string::npos);
    EXPECT_NE(log.find("OVERALL MESH QUALITY STATISTICS"), std::string::npos);
}

}  // namespace
