// The debug displays of a triangle map, as the reference host's display sees
// them: plane and space drawings gated by the debug level, the numbered
// drawing gated only by the debug interface.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MeshGeometryTestBase.h"
#include "QorTriangleMap.h"
#include "qorDebugDisplay.h"

namespace {

// Zero-based node indices, three per triangle; the two triangles share the diagonal from node 0 to
// node 2.
const int kTriangles[] = {0, 1, 2, 0, 2, 3};
const double kParams[] = {10, 20, 11, 20, 11, 21, 10, 21};
const double kCoords[] = {0, 0, 2, 1, 0, 2, 1, 1, 2, 0, 1, 2};

class TriangleMapDisplaysTest : public ReferenceHostTestBase {
protected:
    void SetUp() override
    {
        // The base fixture goes first, so that the host is in place before the map is constructed.
        // TearDown reverses this and frees the map while the host still stands.
        ReferenceHostTestBase::SetUp();
        map.reset(new QorTriangleMap(7, true, 2, 4, kTriangles, kParams, kCoords, nullptr));
    }
    void TearDown() override
    {
        map.reset();
        ReferenceHostTestBase::TearDown();
    }

    // Runs the three displays; the numbered one starts at label 100.
    std::vector<int> showAll(ITriangleMap* m, int& label)
    {
        label = 100;
        // A braced list is evaluated left to right, so the drawings are recorded as plane, space,
        // numbered. The tests index them in that order.
        return {qorDebugShowElements(42, m), qorDebugShowElements3D(42, m),
                qorDebugShowElements3DNumbered(42, label, m)};
    }

    std::vector<std::string> operations() const
    {
        std::vector<std::string> ops;
        for (const auto& d : host.debug.drawings)
            ops.push_back(d.operation);
        return ops;
    }

    std::unique_ptr<QorTriangleMap> map;
    // A member and not a local, so the address handed to qorServices::set stays valid through
    // TearDown.
    TYX::CaeQor::MeshGeomSupportServices withoutDebug{};
};

TEST_F(TriangleMapDisplaysTest, DrawingsCarryOneBasedOrNumberedLabels)
{
    host.debug.debugLevel = 1;
    int label = 0;
    EXPECT_EQ(showAll(map.get(), label), (std::vector<int>{0, 0, 0}));
    ASSERT_EQ(operations(), (std::vector<std::string>{"displayMesh2D", "displayMesh3D", "displayMesh3D"}));
    // The label comes back advanced by the node count, 100 + 4 = 104, which is the next free
    // number.
    EXPECT_EQ(label, 104);

    const auto& d = host.debug.drawings;
    for (const auto& drawing : d) {
        EXPECT_EQ(drawing.kind, 1);
        EXPECT_EQ(drawing.entityId, 42);
        // Element numbers start at 1 in all three drawings; the start label of the numbered one
        // applies to nodes alone.
        EXPECT_EQ(drawing.elementIds, (std::vector<int>{1, 2}));
        EXPECT_EQ(drawing.nodesPerElement, (std::vector<int>{3, 3}));
    }
    EXPECT_EQ(d[0].ids, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(d[0].points, std::vector<double>(std::begin(kParams), std::end(kParams)));
    // Each element takes eight connectivity slots, unused ones being zero. The second triangle {0,
    // 2, 3} becomes 1, 3, 4 and five zeros.
    EXPECT_EQ(d[0].connectivity, (std::vector<int>{1, 2, 3, 0, 0, 0, 0, 0, 1, 3, 4, 0, 0, 0, 0, 0}));
    EXPECT_EQ(d[1].ids, d[0].ids);
    EXPECT_EQ(d[1].points, std::vector<double>(std::begin(kCoords), std::end(kCoords)));
    EXPECT_EQ(d[1].connectivity, d[0].connectivity);
    // Node index i is labelled 100 + i, in the nodes and in the connectivity.
    EXPECT_EQ(d[2].ids, (std::vector<int>{100, 101, 102, 103}));
    EXPECT_EQ(d[2].points, d[1].points);
    EXPECT_EQ(d[2].connectivity, (std::vector<int>{100, 101, 102, 0, 0, 0, 0, 0, 100, 102, 103, 0, 0, 0, 0, 0}));
}

TEST_F(TriangleMapDisplaysTest, LevelZeroDrawsOnlyTheNumberedMapAndNoInterfaceDrawsNothing)
{
    host.debug.debugLevel = 0;
    int label = 0;
    EXPECT_EQ(showAll(map.get(), label), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(operations(), (std::vector<std::string>{"displayMesh3D"}));
    EXPECT_EQ(label, 104);

    host.debug.drawings.clear();
    host.debug.debugLevel = 1;
    // A copy of the host's services that differs in the debug pointer alone, so the missing
    // interface is what stops the drawings.
    withoutDebug = host.services();
    withoutDebug.pzDebugSupport = nullptr;
    qorServices::set(&withoutDebug);
    EXPECT_EQ(showAll(map.get(), label), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(host.debug.drawings.empty());
    // showAll sets the label to 100 before the calls, so an unchanged 100 shows that the numbered
    // display consumed no labels.
    EXPECT_EQ(label, 100);
}

TEST_F(TriangleMapDisplaysTest, MapsWithoutTrianglesOrCoordinatesDrawNothing)
{
    host.debug.debugLevel = 1;
    int label = 0;
    // Nodes but no triangles.
    QorTriangleMap nodesOnly(7, true, 0, 4, nullptr, kParams, kCoords, nullptr);
    // Confirms that the map kept its nodes, so the empty result below comes from the missing
    // triangles.
    ASSERT_EQ(nodesOnly.GetNumNodes(), 4);
    EXPECT_EQ(showAll(&nodesOnly, label), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(label, 100);
    EXPECT_TRUE(host.debug.drawings.empty());

    // Plane positions only: the space drawings find no coordinates.
    QorTriangleMap planeOnly(7, true, 2, 4, kTriangles, kParams, nullptr, nullptr);
    EXPECT_EQ(showAll(&planeOnly, label), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(operations(), (std::vector<std::string>{"displayMesh2D"}));
    // The numbered display is a space drawing too; without coordinates it leaves the label where
    // it was.
    EXPECT_EQ(label, 100);
    EXPECT_EQ(qorDebugShowElements(1, nullptr), 0);
}

}  // namespace
