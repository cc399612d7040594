// A node-loop family meshed by the mesher directly: the mesh-geometry
// factory's triangulated family (the hole families of the repair volumes),
// families already meshed, and families the mesher cannot flatten.
#include <cstdlib>
#include <vector>

#include "CMeshNodeLoopFamily.h"
#include "NodeLoopMesherTestBase.h"

namespace nlmesher {
namespace {

using NodeLoopFamilyMesh = NodeLoopMesherTest;

// A hexagon of radius 2 in the plane z = 1.
std::vector<double> hexagonLoop()
{
    const double c = 1.7320508075688772;
    return {2, 0, 1, 1, c, 1, -1, c, 1, -2, 0, 1, -1, -c, 1, 1, -c, 1};
}

TEST_F(NodeLoopFamilyMesh, TheFactorysTriangulatedFamilyIsMeshedInTriangles)
{
    const std::vector<double> points = hexagonLoop();
    const int count = 6;
    const std::vector<int> ids = {501, 502, 503, 504, 505, 506};
    int error = -1;
    IMeshNodeLoopFamily* family =
        factory().createAndMeshNodeLoopFamily(7, 1, &count, ids.data(), points.data(), &error);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(error, 0);
    ASSERT_GT(family->queryNumElements(), 0);
    int triangleCount = 0;
    int* triangles = nullptr;
    ASSERT_EQ(dynamic_cast<CMeshNodeLoopFamily*>(family)->queryTriangleNodeIds(&triangleCount, &triangles), 0);
    EXPECT_EQ(triangleCount, family->queryNumElements());
    std::free(triangles);
    // The request leaves the mesher in quadrilateral-dominant mode.
    EXPECT_EQ(mesher().queryElementMode(), 4);
}

TEST_F(NodeLoopFamilyMesh, AMeshedFamilyIsLeftAloneAndAFamilyWithoutPlaneFailsWithOne)
{
    ASSERT_NE(makeFamily(3, {flat(0, 0), flat(1, 0), flat(0, 1)}), nullptr);
    triangle(0, 1, 2);
    std::vector<int> ids = {1, 2, 3};
    EXPECT_EQ(mesher().mesh3d(m_pzFamily, ids.data()), 0);
    EXPECT_EQ(mesher().mesh2d(m_pzFamily), 0);
    EXPECT_EQ(m_pzFamily->queryNumElements(), 1);

    restart();
    ASSERT_NE(makeFamily(4, {flat(0, 0), flat(1, 0), flat(0, 1)}), nullptr);
    m_pzFamily->setSpaceStrategy(nullptr);
    EXPECT_EQ(mesher().mesh3d(m_pzFamily, nullptr), 1);
    EXPECT_TRUE(m_pzFamily->isFailed());
    EXPECT_EQ(m_pzFamily->queryNumElements(), 0);
    // The entry throws the second failure's code.
    EXPECT_THROW(
        {
            try {
                mesher().meshNodeLoopFamily(m_pzFamily, nullptr, 3, 1, 4);
            } catch (int code) {
                EXPECT_EQ(code, 1);
                throw;
            }
        },
        int);
    EXPECT_EQ(mesher().mesh3d(nullptr, nullptr), 1);
    EXPECT_EQ(mesher().mesh2d(nullptr), 1);
}

TEST_F(NodeLoopFamilyMesh, TheElementModeTakesOnlyThreeOrFour)
{
    mesher().setElementMode(3);
    EXPECT_EQ(mesher().queryElementMode(), 3);
    mesher().setElementMode(5);
    EXPECT_EQ(mesher().queryElementMode(), 3);
    mesher().setElementMode(4);
    EXPECT_EQ(mesher().queryElementMode(), 4);
    EXPECT_EQ(qorNodeLoopMesher::getInstance(), &mesher());
}

}  // namespace
}  // namespace nlmesher
