// Mesh seaming of quad-dominant face meshes: its gates, the short-edge,
// angle and aspect candidates, the orphan-node search and the
// irregularity summary.
#include <functional>
#include <string>
#include <vector>

#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "ShellMeshTestBase.h"
#include "qor3dMeshPostProcessSeam.h"
#include "qorMeshToolFactory.h"

namespace {

const std::string kSeamBlock = "=======================================================================\n"
                               "                   MESH SEAMING RESULT         \n";
const std::string kOrphanSearch = "Searching for orphan nodes in qor3dMeshPostProcess::removeOrphanNodes ...\n";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A 3 x 3 quadrilateral grid with a thin middle column (x = 0, 1, 1.1, 2.1):
// node (i, j) is 4 j + i, the middle cell's short edges are inside the face.
struct ThinColumnGrid {
    std::vector<std::array<double, 2>> corners = {{0, 0}, {2.1, 0}, {2.1, 3}, {0, 3}};
    std::vector<std::array<double, 2>> points;
    std::vector<std::array<int, 4>> cells;
    ThinColumnGrid()
    {
        const double xs[4] = {0, 1, 1.1, 2.1};
        for (int j = 0; j < 4; ++j)
            for (double x : xs)
                points.push_back({x, double(j)});
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                cells.push_back({4 * j + i, 4 * j + i + 1, 4 * (j + 1) + i + 1, 4 * (j + 1) + i});
    }
};

// The triangle (0,0) (4,0) (0,4) cut into a fan around a face node near
// corner 0: the triangles at the corner have an angle below 10 degrees.
const std::vector<std::array<double, 2>> kTriangleCorners = {{0, 0}, {4, 0}, {0, 4}};
const std::vector<std::array<double, 2>> kFanPoints = {{0, 0}, {4, 0}, {0, 4}, {0.3, 0.3}};

}  // namespace

class MeshSeamingTest : public ShellMeshTestBase {
protected:
    void SetUp() override
    {
        ShellMeshTestBase::SetUp();
        configure();
    }
    void TearDown() override
    {
        ShellMeshTestBase::TearDown();
        CFemFactory::deleteInstance();
    }
    // Surface meshing with feature abstraction and quality checks, the
    // minimum triangle angle enabled at 10 degrees, face element size 1.
    void configure()
    {
        host.meshFace.on_queryElementSize = [](int, double* out) {
            *out = 1.0;
            return 0;
        };
        host.meshOptions.on_queryFeatureAbstraction = [] { return 1; };
        host.meshOptions.on_queryQualityChecks = [] { return true; };
        host.meshOptions.on_queryMinTriAngleThreshold = [](double* v) {
            *v = 10.0;
            return true;
        };
        setMeshingMode(3);
    }
    void targetLengthMeshing()
    {
        host.meshOptions.on_queryTargetMELQuadMeshing = [] { return 1; };
        host.meshOptions.on_queryTargetMELForQuadMeshing = [] { return 0.2; };
    }
    int seam(double length, int angleTest, bool aspectTest, int* changed)
    {
        return qor3dMeshPostProcess::seamMesh(1, faceList(), length, angleTest, 1, aspectTest, 0, changed);
    }
};

TEST_F(MeshSeamingTest, GatesLeaveTheMeshAlone)
{
    const ThinColumnGrid grid;
    struct Case {
        const char* what;
        std::function<void(qorhost::ReferenceHost&)> set;
        int result;
    };
    const Case cases[] = {
        {"no feature abstraction outside patch remeshing",
         [](qorhost::ReferenceHost& h) { h.meshOptions.on_queryFeatureAbstraction = [] { return 0; }; }, 0},
        {"quality checks off", [](qorhost::ReferenceHost& h) { h.meshOptions.on_queryQualityChecks = [] { return false; }; },
         0},
        {"thresholds disabled without target-length meshing",
         [](qorhost::ReferenceHost& h) {
             h.meshOptions.on_queryMinTriAngleThreshold = [](double*) { return false; };
             h.meshOptions.on_queryTargetMELQuadMeshing = [] { return 0; };
         },
         0},
        {"quadratic elements", [](qorhost::ReferenceHost& h) { h.meshOptions.on_queryElementOrder = [] { return 2; }; },
         0},
        {"quad-only meshing", [](qorhost::ReferenceHost& h) { h.meshOptions.on_queryQuadOnlyOption = [] { return 1; }; },
         0},
        {"triangle meshing mode", [](qorhost::ReferenceHost&) { qorMeshToolFactory::getInstance()->setMeshingMode(0); },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        configure();
        targetLengthMeshing();
        c.set(host);
        ASSERT_TRUE(buildShellMesh(grid.corners, grid.points, {}, grid.cells));
        int changed = -1;
        EXPECT_EQ(seam(0.2, 1, true, &changed), c.result);
        EXPECT_EQ(changed, 0);
        EXPECT_EQ(meshFace()->queryNumElements(), 9);
        EXPECT_FALSE(qorRunState::isMeshSeamingActive());
        const std::string text = channel1();
        EXPECT_FALSE(contains(text, kSeamBlock));
        EXPECT_FALSE(contains(text, kOrphanSearch));
    }
}

TEST_F(MeshSeamingTest, ShortEdgesCollapseOnlyWithTargetLengthMeshing)
{
    const ThinColumnGrid grid;
    for (const bool target : {true, false}) {
        SCOPED_TRACE(target);
        restart();
        configure();
        if (target)
            targetLengthMeshing();
        ASSERT_TRUE(buildShellMesh(grid.corners, grid.points, {}, grid.cells));
        // The middle cell goes with its two short inner edges; the short
        // edges left on the boundary are candidates of the later scans that
        // the collapse refuses, so the last result is 1.
        int changed = -1;
        EXPECT_EQ(seam(0.2, 1, false, &changed), target ? 1 : 0);
        EXPECT_EQ(changed, target ? 1 : 0);
        EXPECT_EQ(meshFace()->queryNumElements(), target ? 8 : 9);
        const std::string text = channel1();
        EXPECT_EQ(contains(text, kSeamBlock), target);
        if (target) {
            EXPECT_TRUE(contains(text, "Number of element edges collapsed during mesh seaming  =5 \n")) << text;
        }
        EXPECT_FALSE(qorRunState::isMeshSeamingActive());
    }
}

TEST_F(MeshSeamingTest, BadAngleTriangleLosesItsShortestEdge)
{
    // Fan (0,1,3), (1,2,3), (2,0,3): the two corner triangles at node 3
    // have angles near 4 degrees; the shortest edge 0-3 goes, at any scale.
    int changed = 0;
    for (const double scale : {1e-4, 1.0, 1e4, 1e6}) {
        SCOPED_TRACE(scale);
        restart();
        configure();
        host.meshFace.on_queryElementSize = [scale](int, double* out) {
            *out = scale;
            return 0;
        };
        std::vector<std::array<double, 2>> corners = kTriangleCorners, points = kFanPoints;
        for (auto* list : {&corners, &points})
            for (auto& p : *list)
                p = {p[0] * scale, p[1] * scale};
        ASSERT_TRUE(buildShellMesh(corners, points, {{0, 1, 3}, {1, 2, 3}, {2, 0, 3}}, {}));
        const int centre = node(3)->queryId();
        EXPECT_EQ(seam(0.0, 1, false, &changed), 0);
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(centre), nullptr);
        EXPECT_EQ(meshFace()->queryNumElements(), 1);
    }

    // The angle test off: nothing to do.
    restart();
    configure();
    ASSERT_TRUE(buildShellMesh(kTriangleCorners, kFanPoints, {{0, 1, 3}, {1, 2, 3}, {2, 0, 3}}, {}));
    EXPECT_EQ(seam(0.0, 0, false, &changed), 0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(meshFace()->queryNumElements(), 3);
}

TEST_F(MeshSeamingTest, ElementsNearHostMarkedFacesOrCloneLinkedNodesStay)
{
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        restart();
        configure();
        ASSERT_TRUE(buildShellMesh(kTriangleCorners, kFanPoints, {{0, 1, 3}, {1, 2, 3}, {2, 0, 3}}, {}));
        if (variant == 0) {
            meshFace()->setHostType14Neighbour(1);
        } else if (variant == 1) {
            meshFace()->setDimple();
        } else {
            // Node 3 gets a clone partner.
            INode* clone = CFemFactory::getInstance()->createNodeAtPoint(node(3)->queryCoordinates().data());
            ASSERT_NE(clone, nullptr);
            clone->setMasterScarNode(node(3));
            node(3)->setSlaveScarNode(clone);
            EXPECT_TRUE(qor3dMeshPostProcess::elementHasCloneLinkedNode(tria(0)));
        }
        int changed = 0;
        EXPECT_EQ(seam(0.0, 1, false, &changed), 0);
        EXPECT_EQ(changed, 0);
        EXPECT_EQ(meshFace()->queryNumElements(), 3);
    }
    EXPECT_FALSE(qor3dMeshPostProcess::elementHasCloneLinkedNode(nullptr));
}

TEST_F(MeshSeamingTest, ThreeNodeBoundaryLoopEdgeIsNotTakenForAnAngle)
{
    // One thin triangle meshing a three-sided face: its shortest edge lies on
    // the boundary of a three-node loop.  The angle test leaves it; the
    // aspect test takes it, and the collapse refuses an edge on a mesh edge.
    const std::vector<std::array<double, 2>> corners = {{0, 0}, {10, 0}, {0, 0.5}};
    for (const bool aspect : {false, true}) {
        SCOPED_TRACE(aspect);
        restart();
        configure();
        ASSERT_TRUE(buildShellMesh(corners, corners, {{0, 1, 2}}, {}));
        int changed = 0;
        EXPECT_EQ(seam(0.0, 1, aspect, &changed), aspect ? 1 : 0);
        EXPECT_EQ(meshFace()->queryNumElements(), 1);
    }
}

TEST_F(MeshSeamingTest, LengthMeasureKeepsLongElementsOutOfTheAngleTest)
{
    // With the height measure an element is a candidate only when the
    // seaming length exceeds its measure: the bad fan triangles (heights
    // about 0.32) stay at length 0.1 and go at length 0.5.
    for (const double length : {0.1, 0.5}) {
        SCOPED_TRACE(length);
        restart();
        configure();
        targetLengthMeshing();
        host.meshOptions.on_queryElementSizeMeasure = [] { return 1; };
        ASSERT_TRUE(buildShellMesh(kTriangleCorners, kFanPoints, {{0, 1, 3}, {1, 2, 3}, {2, 0, 3}}, {}));
        int changed = 0;
        EXPECT_EQ(seam(length, 1, true, &changed), 0);
        EXPECT_EQ(changed, length > 0.2 ? 1 : 0);
        EXPECT_EQ(meshFace()->queryNumElements(), length > 0.2 ? 1 : 3);
    }
}

TEST_F(MeshSeamingTest, OrphanNodesAreDetachedWhenTriggered)
{
    // Node 4 on the bottom side is used by no element.
    const std::vector<std::array<double, 2>> points = {{0, 0}, {4, 0}, {0, 4}, {0.3, 0.3}, {2, 0}};
    struct Case {
        const char* what;
        int meshState;
        int detail;
        bool searched;
    };
    const Case cases[] = {
        {"no failed face", 0, 0, false},
        {"a face failed to mesh", 1, 0, true},
        {"failed to flatten, self-intersecting boundary", 14, 129, true},
        {"failed to flatten, other detail", 14, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        configure();
        ASSERT_TRUE(buildShellMesh(kTriangleCorners, points, {{0, 1, 3}, {1, 2, 3}, {2, 0, 3}}, {}));
        host.meshOptions.on_queryFeatureAbstraction = [] { return 0; };
        meshFace()->setMeshState(c.meshState);
        meshFace()->setFacetQuality(c.detail);
        qor3dMeshPostProcess::removeOrphanNodes(1, faceList());
        EXPECT_EQ(node(4)->queryGeometry() == nullptr, c.searched);
        EXPECT_NE(node(3)->queryGeometry(), nullptr);
        const std::string text = channel1();
        EXPECT_EQ(contains(text, kOrphanSearch), c.searched);
        EXPECT_FALSE(contains(text, "No orphan nodes found"));
    }
    // Seaming active triggers the search too; nothing to find is said.
    restart();
    configure();
    ASSERT_TRUE(buildShellMesh(kTriangleCorners, kFanPoints, {{0, 1, 3}, {1, 2, 3}, {2, 0, 3}}, {}));
    host.meshOptions.on_queryFeatureAbstraction = [] { return 0; };
    qorRunState::setMeshSeamingActive(1);
    qor3dMeshPostProcess::removeOrphanNodes(1, faceList());
    qorRunState::setMeshSeamingActive(0);
    const std::string text = channel1();
    EXPECT_TRUE(contains(text, kOrphanSearch));
    EXPECT_TRUE(contains(text, "No orphan nodes found\n"));
}

TEST_F(MeshSeamingTest, IrregularitySummaryOnlyWhenSomethingCounts)
{
    const ThinColumnGrid grid;
    ASSERT_TRUE(buildShellMesh(grid.corners, grid.points, {}, grid.cells));
    qor3dMeshPostProcess::reportMeshIrregularity(1, faceList());
    EXPECT_FALSE(contains(channel1(), "MESH IRREGULARITY SUMMARY"));

    restart();
    configure();
    ASSERT_TRUE(buildShellMesh(kTriangleCorners, kFanPoints, {{0, 1, 3}, {1, 2, 3}, {2, 0, 3}}, {}));
    qor3dMeshPostProcess::reportMeshIrregularity(1, faceList());
    EXPECT_TRUE(contains(channel1(), "=======================================================================\n"
                                     "                   MESH IRREGULARITY SUMMARY         \n"
                                     "Number of interior trivalent nodes  =1 \n"
                                     "Number of non-isolated trias        =3 \n"
                                     "Number of trias on boundary         =3 \n"
                                     "=======================================================================\n"));
}
