// The loops of a reference face, as edge meshing leaves them, joined into
// one loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "IMeshLoop.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"
#include "qorJoinFaceLoops.h"
#include "qorLoopTraversal.h"

using qorhost::ReferenceGeometry;

namespace {

// Adds nothing to the base class, which supplies the model, the factory and the host; it only
// gives these tests a suite name.
class ReferencePlateJoinTest : public MeshGeometryTestBase {};

// Half the sum of the cross products of successive nodes, with the last node paired with the
// first. It is positive for a counter-clockwise loop: the square (0,0), (4,0), (4,4), (0,4) gives
// (0 + 16 + 16 + 0) / 2 = 16.
double signedArea(const std::vector<double>& u, const std::vector<double>& v)
{
    double area = 0.0;
    for (size_t i = 0; i < u.size(); ++i) {
        const size_t j = (i + 1) % u.size();
        area += u[i] * v[j] - u[j] * v[i];
    }
    return area / 2.0;
}

}  // namespace

TEST_F(ReferencePlateJoinTest, PlateWithSquareHoleJoinsIntoOneKeyhole)
{
    // 10 x 10 plate, 4 x 4 hole; the outer edges meshed at 2, the hole's at
    // 1.  The plane's (x, y) is the face's (u, v).
    use(ReferenceGeometry::squarePlateWithSquareHole());
    IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
    ASSERT_NE(face, nullptr);
    const std::vector<IMeshLoop*> loops = loopsOf(face);
    // The code below takes loop 0 as the outer boundary and loop 1 as the hole, both for the sizes
    // and for the input order.
    ASSERT_EQ(loops.size(), 2u);
    // Edge meshing: a node on every vertex, the outer edges at size 2, the
    // hole's at 1.
    for (size_t l = 0; l < loops.size(); ++l)
        for (IMeshEdge* edge : edgesOf(loops[l])) {
            IMeshVertex* ends[2] = {edge->queryStartVertex(), edge->queryEndVertex()};
            std::array<double, 3> p[2];
            for (int e = 0; e < 2; ++e) {
                p[e] = model.vertex(ends[e]->queryAppId())->p;
                // Neighbouring edges share a vertex, so the second edge to reach it must find the
                // node already there and not create another.
                if (ends[e]->queryNode() == nullptr)
                    ends[e]->createNode(p[e].data());
            }
            const double size = l == 0 ? 2.0 : 1.0;
            // Rounding keeps a tiny length error from dropping a segment. An outer edge gives 10 /
            // 2 = 5 segments and a hole edge 4 / 1 = 4.
            const int segments = static_cast<int>(std::lround(std::hypot(p[1][0] - p[0][0], p[1][1] - p[0][1]) / size));
            // Only inner nodes are made, as the vertices hold the end nodes: 4 on an outer edge
            // and 3 on a hole edge.
            for (int i = 1; i < segments; ++i) {
                const double t = static_cast<double>(i) / segments;
                const double xyz[3] = {p[0][0] + t * (p[1][0] - p[0][0]), p[0][1] + t * (p[1][1] - p[0][1]), 0.0};
                edge->createNodeOnEdge(xyz);
            }
        }

    std::vector<int> ends, ids;
    std::vector<double> u, v, sizes;
    for (size_t l = 0; l < loops.size(); ++l) {
        std::vector<INode*> nodes(static_cast<size_t>(countLoopNodes(loops[l], false)), nullptr);
        // The count only sizes the buffer; the list is then cut to the number really delivered,
        // with a negative answer treated as none.
        nodes.resize(static_cast<size_t>(std::max(getLoopNodes(loops[l], nodes.data()), 0)));
        std::vector<double> lu, lv;
        for (INode* node : nodes) {
            const std::array<double, 3> p = node->queryCoordinates();
            lu.push_back(p[0]);
            lv.push_back(p[1]);
        }
        // The joiner takes every loop counter-clockwise; the face runs its
        // hole the other way.
        if (signedArea(lu, lv) < 0.0) {
            // The three lists are reversed together so that index i still means the same node in
            // each.
            std::reverse(nodes.begin(), nodes.end());
            std::reverse(lu.begin(), lu.end());
            std::reverse(lv.begin(), lv.end());
        }
        for (size_t i = 0; i < nodes.size(); ++i) {
            ids.push_back(nodes[i]->queryId());
            u.push_back(lu[i]);
            v.push_back(lv[i]);
            sizes.push_back(l == 0 ? 2.0 : 1.0);
        }
        // Each entry is the index just past its loop's last node, so the two loops give 20 and 36.
        ends.push_back(static_cast<int>(ids.size()));
    }
    const int N = ends.back();
    // Four edges with one vertex node and 4 inner nodes each make 20, and four with 3 inner nodes
    // make 16.
    ASSERT_EQ(N, 20 + 16);

    JoinRequest request;
    request.elementSize = 1.5;
    request.elementKind = 4;
    // Equal to the number of loops, so neither is treated as a line loop.
    request.lineLoopStart = 2;
    // With maxNodeId at 0 the joiner has to find the largest input id itself, and the new ids
    // count on from there.
    int maxNodeId = 0, status = -1, outCount = 0, newCount = 0, positionCount = 0;
    // The joined loop needs 36 + 2k + 2 entries for k new nodes, so 100 is enough for up to 31 of
    // them.
    const int room = 100;
    std::vector<int> outIds(room), newIds(room), positions(room);
    std::vector<double> outU(room), outV(room), outSizes(room), newU(room), newV(room), newSizes(room);
    ASSERT_EQ(joinFaceLoops(&request, 2, ends.data(), ids.data(), u.data(), v.data(), nullptr, sizes.data(),
                            &maxNodeId, room, &outCount, outIds.data(), outU.data(), outV.data(), outSizes.data(),
                            room, &newCount, newIds.data(), room, &positionCount, positions.data(), newU.data(),
                            newV.data(), newSizes.data(), nullptr, &status),
              0);
    // The call can return 0 even when the join fails; the outcome is in status, so both are
    // checked.
    ASSERT_EQ(status, 0);
    const int k = newCount;
    ASSERT_GT(k, 0);
    // Each new node appears twice, once per direction, and the two bridge ends each appear one
    // extra time.
    EXPECT_EQ(outCount, N + 2 * k + 2);
    EXPECT_EQ(maxNodeId, *std::max_element(ids.begin(), ids.end()) + k);

    // The bridge: outer end, k new nodes, the hole, the hole's end again, the
    // k nodes backward, the outer end again.
    ASSERT_EQ(positionCount, 2);
    // The positions index the joined loop, not the input: a is the outer end of the bridge and b
    // the hole's end.
    const int a = positions[0], b = positions[1];
    EXPECT_EQ(b, a + k + 1);
    for (int j = 0; j < k; ++j)
        EXPECT_EQ(outIds[a + 1 + j], newIds[j]);
    // The hole's 16 nodes fill b to b + 15, so its end node returns at b + 16.
    const int back = b + (ends[1] - ends[0]);  // the hole's end node again
    EXPECT_EQ(outIds[back], outIds[b]);
    for (int j = 0; j < k; ++j)
        EXPECT_EQ(outIds[back + 1 + j], newIds[k - 1 - j]);
    // The modulo keeps the index valid should the closing outer node fall on the start of the
    // cyclic list.
    EXPECT_EQ(outIds[(back + k + 1) % outCount], outIds[a]);

    std::vector<double> ju(outU.begin(), outU.begin() + outCount), jv(outV.begin(), outV.begin() + outCount);
    // The plate's 100 less the hole's 16; the bridge adds nothing because its two runs cancel.
    EXPECT_NEAR(signedArea(ju, jv), 84.0, 1e-9);
}

// With the host's display on, each join shows the outer loop and the loop
// being joined, each after "Display Loop ?"; a "no" shows nothing.
TEST_F(ReferencePlateJoinTest, JoinsShowTheirLoopsWhenTheHostAsks)
{
    // A 4 x 4 square of four nodes and a loop of the single node 9 at its centre, so exactly one
    // join takes place.
    const int ends[2] = {4, 5};
    const int ids[5] = {1, 2, 3, 4, 9};
    const double u[5] = {0, 4, 4, 0, 2};
    const double v[5] = {0, 0, 4, 4, 2};
    const double sizes[5] = {1, 1, 1, 1, 1};
    JoinRequest request;
    request.elementSize = 1.0;
    request.elementKind = 4;
    request.lineLoopStart = 2;
    host.debug.debugDisplay = true;
    host.debug.debugLevel = 2;
    // The answer 6 lets the loops be drawn, and 7 declines.
    for (const int answer : {6, 7}) {
        SCOPED_TRACE(answer);
        host.debug.questionAnswer = answer;
        // The host is shared by both passes, so its records are emptied or the second pass would
        // also count the first.
        host.debug.questions.clear();
        host.debug.drawings.clear();
        int maxNodeId = 0, status = -1, outCount = 0, newCount = 0;
        std::vector<int> outIds(20), newIds(20);
        std::vector<double> outU(20), outV(20), newU(20), newV(20), newSizes(20);
        // The joined sizes and the bridge positions are not wanted here; null arrays, with a
        // capacity of 0 for the positions, still give status 0.
        joinFaceLoops(&request, 2, ends, ids, u, v, nullptr, sizes, &maxNodeId, 20, &outCount, outIds.data(),
                      outU.data(), outV.data(), nullptr, 20, &newCount, newIds.data(), 0, nullptr, nullptr,
                      newU.data(), newV.data(), newSizes.data(), nullptr, &status);
        ASSERT_EQ(status, 0);
        std::vector<std::string> one = {"Display Loop ?"};
        if (answer == 6)
            one.push_back("Loop Displayed, Press any key to continue.");
        std::vector<std::string> expected = one;
        // The one join asks about two loops, so the sequence comes twice: four messages when the
        // answer is 6, two when it is 7.
        expected.insert(expected.end(), one.begin(), one.end());
        EXPECT_EQ(host.debug.questions, expected);
        int polylines = 0;
        for (const auto& drawing : host.debug.drawings)
            if (drawing.operation == "displayPolyline") {
                ++polylines;
                // The first drawing is the outer loop as it was before the join, with its nodes in
                // input order and the points as u, v pairs.
                if (polylines == 1) {
                    EXPECT_EQ(drawing.ids, std::vector<int>({1, 2, 3, 4}));
                    EXPECT_EQ(drawing.points, std::vector<double>({0, 0, 4, 0, 4, 4, 0, 4}));
                }
            }
        EXPECT_EQ(polylines, answer == 6 ? 2 : 0);
    }
}
