// The tessellation of a loop over the pieces of a split edge: each piece
// contributes its own stretch of the parent's points, not the whole polyline
// of the geometry edge it shares with its parent.
#include <algorithm>
#include <vector>

#include "CUtilMeshEdge.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "LoopPointsFixture.h"

using qorhost::ReferenceGeometry;

namespace {

// The bottom side (0,0)-(10,0) of the plate with a circular hole has facet
// points at x = 0, 2, ..., 10.
constexpr int kBottom = 201;

class SubEdgePointsTest : public LoopPointsTest {
protected:
    // Splits the bottom side at soft points at the parameters.
    std::vector<IMeshEdge*> splitBottom(const std::vector<double>& at)
    {
        IMeshEdge* edge = factory().getMeshEdge(kBottom);
        for (double t : at) {
            double xyz[3] = {0.0, 0.0, 0.0};
            edge->queryPointAtParameter(t, xyz);
            ISoftPoint* point = edge->createSoftPointOnEdge(0, 6, t, xyz, nullptr, 0.0);
            EXPECT_NE(point, nullptr);
            factory().createMeshVirtualVertex(dynamic_cast<INode*>(point));
        }
        CUtilMeshEdge::splitEdgeAtSoftPoints(edge);
        std::vector<IMeshEdge*> pieces(static_cast<size_t>(edge->queryNumSubEdges()), nullptr);
        pieces.resize(static_cast<size_t>(edge->getSubEdges(pieces.data())));
        return pieces;
    }

    // Host ids of the bottom side's facet points at the x values.
    std::vector<int> bottomIds(const std::vector<int>& xs) const
    {
        std::vector<int> ids;
        for (int x : xs)
            ids.push_back(model.edge(kBottom)->nodes[static_cast<size_t>(x / 2)]);
        return ids;
    }
};

}  // namespace

TEST_F(SubEdgePointsTest, EachPieceTakesThePointsBetweenItsEnds)
{
    IMeshFace* face = faceOf(ReferenceGeometry::plateWithCircularHole());
    ASSERT_NE(face, nullptr);
    const std::vector<IMeshEdge*> pieces = splitBottom({0.35, 0.75});
    ASSERT_EQ(pieces.size(), 3u);

    // Ends at x = 3.5 and 7.5: the nearest facet points are x = 4 and 8.
    const std::vector<std::vector<int>> expected = {bottomIds({0, 2, 4}), bottomIds({4, 6, 8}), bottomIds({8, 10})};
    for (size_t i = 0; i < pieces.size(); ++i) {
        std::vector<int> ids(6, -1);
        std::vector<double> xyz(18, 0.0);
        const int n = CUtilMeshEdge::getSubEdgeTessPoints(pieces[i], ids.data(), xyz.data());
        ids.resize(static_cast<size_t>(std::max(n, 0)));
        EXPECT_EQ(ids, expected[i]) << i;
    }
    EXPECT_EQ(CUtilMeshEdge::getSubEdgeTessPoints(factory().getMeshEdge(kBottom), nullptr, nullptr), 0);

    // A loop over the three pieces walks the side once.
    const int senses[3] = {1, 1, 1};
    CMeshLoop loop(3, pieces.data(), senses);
    loop.setLoopFamily(loopOf(face, 0)->queryLoopFamily());
    std::vector<int> ids(18, -1);
    std::vector<double> x(18), y(18), z(18);
    int count = -1;
    ASSERT_EQ(loop.getTessellationPoints(&count, ids.data(), x.data(), y.data(), z.data()), 0);
    ids.resize(static_cast<size_t>(count));
    EXPECT_EQ(ids, bottomIds({2, 4, 6, 8, 10}));
    EXPECT_EQ(x[0], 2.0);
    EXPECT_EQ(x[4], 10.0);

    // Against the loop the pieces are walked from their ends.
    const int reversed[3] = {-1, -1, -1};
    IMeshEdge* backwards[3] = {pieces[2], pieces[1], pieces[0]};
    CMeshLoop back(3, backwards, reversed);
    back.setLoopFamily(loopOf(face, 0)->queryLoopFamily());
    ids.assign(18, -1);
    ASSERT_EQ(back.getTessellationPoints(&count, ids.data(), x.data(), y.data(), z.data()), 0);
    ids.resize(static_cast<size_t>(count));
    EXPECT_EQ(ids, bottomIds({8, 6, 4, 2, 0}));
}
