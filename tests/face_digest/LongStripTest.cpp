// A long narrow strip (3000 x 1 at size 0.5, 12,000 boundary points) on the
// default route: in the parameter plane it is about 1 x 1/3000, where the
// split selection once took every chord to run along the region's sides
// and failed (63, answered 1).  It meshes, every triangle turned one way.
#include <gtest/gtest.h>

#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "ReferenceFlatRun.h"

namespace {

TEST(LongStrip, NarrowStripMeshesOnTheDefaultRoute)
{
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 3;
    options.mesherOption = 0;
    options.defaultFaceSize = 0.5;
    qorhost::FlatRun run(qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {3000, 0}, {3000, 1}, {0, 1}}, 4),
                         options);
    ASSERT_EQ(run.init(), 0);
    const qorhost::FlatRunResult r = run.run(qorhost::FlatRun::Kind::Faces);
    qorEnd();
    ASSERT_EQ(r.code, 0);
    // Faces first in the result: the face's nodes, then its triangles.
    std::unordered_map<int, const double*> point;
    for (size_t i = 0; i < r.nodeIds.size(); ++i)
        point.emplace(std::abs(r.nodeIds[i]), &r.xyz[3 * i]);
    ASSERT_EQ(r.connectivity.size(), 3 * r.elementIds.size());
    EXPECT_GT(r.elementIds.size(), 20000u);
    double area = 0.0;
    int inverted = 0;
    for (size_t e = 0; e < r.elementIds.size(); ++e) {
        const double* p[3];
        for (int k = 0; k < 3; ++k) {
            const auto it = point.find(std::abs(r.connectivity[3 * e + k]));
            ASSERT_NE(it, point.end());
            p[k] = it->second;
        }
        const double twice = (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[1][1] - p[0][1]) * (p[2][0] - p[0][0]);
        inverted += twice <= 0.0 ? 1 : 0;
        area += 0.5 * std::fabs(twice);
    }
    EXPECT_EQ(inverted, 0);
    EXPECT_NEAR(area, 3000.0, 1e-6 * 3000.0);
}

// A quad strip one element across has about two nodes per element, twice
// what the face gate's node table is first sized for: the table grows while
// the gate runs, and the face still passes it with every node in use.
TEST(LongStrip, QuadStripPassesTheFaceGate)
{
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 4;
    options.faceElementType = 4;
    options.mesherOption = 0;
    options.defaultFaceSize = 1.0;
    qorhost::FlatRun run(qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {400, 0}, {400, 1}, {0, 1}}, 4),
                         options);
    ASSERT_EQ(run.init(), 0);
    const qorhost::FlatRunResult r = run.run(qorhost::FlatRun::Kind::Faces);
    qorEnd();
    ASSERT_EQ(r.code, 0);
    ASSERT_GE(r.elementIds.size(), 350u);
    std::unordered_set<int> used;
    for (int id : r.connectivity)
        used.insert(std::abs(id));
    EXPECT_GT(r.nodeIds.size(), r.elementIds.size() + 100) << "nodes per element below what the test needs";
    for (int id : r.nodeIds)
        EXPECT_EQ(used.count(std::abs(id)), 1u) << "node " << id << " in no element";
    EXPECT_GE(r.connectivity.size(), 4 * r.elementIds.size() - 4) << "not quad-dominant";
}

}  // namespace
