// A face's ground truth on plates of the reference host: the contour region
// mesher of the seeder, the cleaner renumbering, the record on the face with
// its directions and face axis, and the touch points of the background grid.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "../box_shaper_touch/BoxShaperFixture.h"
#include "CPassContourloop.h"
#include "GroundTruthVectors.h"
#include "MeshRequest2D.h"
#include "qorFaceGroundTruth.h"
#include "qorMultiblockDecomposition.h"
#include "qorRunState.h"
#include "qorSmartBoundarySeeder.h"

namespace {

// A rectangle contour [0, w] x [0, h] with `perSide` nodes per side, ids
// from 1, counter-clockwise from the origin.
CPassContourloop* rectangleContour(double w, double h, int perSide, double size)
{
    std::vector<int> ids;
    std::vector<double> u, v, s;
    const double cu[4] = {0, w, w, 0}, cv[4] = {0, 0, h, h};
    for (int side = 0; side < 4; ++side)
        for (int i = 0; i < perSide; ++i) {
            // t stops one step short of 1, so a side leaves its end corner to the next side, which
            // starts there. With perSide 10 the last node of a side sits at t = 0.9, and the
            // contour has 4 x 10 = 40 nodes with no corner repeated.
            const double t = static_cast<double>(i) / perSide;
            ids.push_back(static_cast<int>(ids.size()) + 1);
            // The modulo leads the fourth side back to corner 0, which closes the rectangle
            // without a closing node.
            u.push_back(cu[side] + t * (cu[(side + 1) % 4] - cu[side]));
            v.push_back(cv[side] + t * (cv[(side + 1) % 4] - cv[side]));
            s.push_back(size);
        }
    return new CPassContourloop(static_cast<int>(ids.size()), 0, ids.data(), u.data(), v.data(), s.data());
}

// Area by the shoelace sum over the element's corners, positive when they run counter-clockwise.
// Ids are looked up by a linear search in which the first match wins. An element that names an id
// absent from the nodes gives NaN, which spreads through any sum of areas and so makes the
// comparing check fail.
double signedArea(const Mesh2DElement& e, const std::vector<Mesh2DNode>& nodes)
{
    auto at = [&](int id) -> const Mesh2DNode* {
        for (const Mesh2DNode& n : nodes)
            if (n.id == id)
                return &n;
        return nullptr;
    };
    double area = 0.0;
    for (int k = 0; k < e.nodeCount; ++k) {
        const Mesh2DNode* a = at(e.nodes[k]);
        const Mesh2DNode* b = at(e.nodes[(k + 1) % e.nodeCount]);
        if (a == nullptr || b == nullptr)
            return std::nan("");
        // Each edge adds the cross product of its two end points, twice the area of its triangle
        // with the origin. The unit square from (0, 0) adds 0 + 1 + 1 + 0 = 2, halved to 1 below.
        area += a->u * b->v - b->u * a->v;
    }
    return area / 2.0;
}

// Adds nothing to BoxShaperTest; it gives these tests a suite name of their own while they keep
// the plate and restart helpers.
class FaceGroundTruth : public BoxShaperTest {};

// Judges the mesh without fixing its layout: the contour ids must survive, each element must be a
// counter-clockwise triangle or quad on returned nodes, and the areas must add up to the region.
// The same contract is then tried with an odd contour and with no outputs.
TEST_F(FaceGroundTruth, ContourRegionMeshesARectangle)
{
    IMeshFace* face = plate(10.0);
    ASSERT_NE(face, nullptr);
    std::unique_ptr<CPassContourloop> contour(rectangleContour(10.0, 10.0, 10, 1.0));
    ASSERT_EQ(contour->m_nNodes, 40);
    std::vector<Mesh2DElement> elements;
    std::vector<Mesh2DNode> nodes;
    // The contour is lent as a raw pointer. The unique_ptr still deletes it afterwards, so the
    // mesher must not take ownership.
    ASSERT_EQ(qorSmartBoundarySeeder::meshContourRegion(face, 0, 1, {contour.get()}, &elements, &nodes), 0);
    // The paving flag is run state outside the face, so it has to be back at 0 when the call
    // returns, after a success here and after a failure in the bow tie test.
    EXPECT_EQ(qorRunState::isGroundTruthPaving(), 0);

    ASSERT_FALSE(elements.empty());
    std::set<int> ids;
    for (const Mesh2DNode& n : nodes)
        ids.insert(n.id);
    // Contour nodes must come back under the ids they were given, since neighbouring code can only
    // match the mesh to the loop by id.
    for (int id = 1; id <= 40; ++id)
        EXPECT_EQ(ids.count(id), 1u) << "contour node " << id;
    double area = 0.0;
    for (const Mesh2DElement& e : elements) {
        ASSERT_TRUE(e.nodeCount == 3 || e.nodeCount == 4);
        const double a = signedArea(e, nodes);
        // Stops at the first NaN area, which would otherwise turn the running sum into NaN and
        // hide which element was at fault.
        ASSERT_TRUE(std::isfinite(a)) << "element " << e.id << " names a node not handed back";
        EXPECT_GT(a, 0.0) << "element " << e.id;
        area += a;
    }
    // With each area positive, a gap would pull the sum below 100 and an overlap would push it
    // above.
    EXPECT_NEAR(area, 100.0, 1e-6);
    // Coarse: far fewer elements than a mesh at the contour spacing would need.
    EXPECT_LE(elements.size(), 100u);

    // An odd number of contour nodes still meshes.
    {
        // Nine nodes per side give 36, an even count, so one has to go to make it odd.
        std::unique_ptr<CPassContourloop> full(rectangleContour(10.0, 6.0, 9, 1.0));
        // Node 5 dropped: 35 nodes.
        std::vector<int> oddIds;
        std::vector<double> ou, ov, os;
        // Index 4 is node 5, at t = 4/9 on the bottom side and so no corner. Leaving it out keeps
        // the outline, and the area stays 10 x 6 = 60. The other ids are kept, so the contour also
        // has a gap in its numbering.
        for (int k = 0; k < full->m_nNodes; ++k)
            if (k != 4) {
                oddIds.push_back(full->m_NodeIds[k]);
                ou.push_back(full->m_U[k]);
                ov.push_back(full->m_V[k]);
                os.push_back(1.0);
            }
        std::unique_ptr<CPassContourloop> odd(
            new CPassContourloop(35, 0, oddIds.data(), ou.data(), ov.data(), os.data()));
        std::vector<Mesh2DElement> oddElements;
        std::vector<Mesh2DNode> oddNodes;
        ASSERT_EQ(qorSmartBoundarySeeder::meshContourRegion(face, 0, 1, {odd.get()}, &oddElements, &oddNodes), 0);
        double oddArea = 0.0;
        for (const Mesh2DElement& e : oddElements)
            oddArea += signedArea(e, oddNodes);
        EXPECT_NEAR(oddArea, 60.0, 1e-6);
    }

    // Outputs not given are not written; the call still succeeds.
    std::unique_ptr<CPassContourloop> again(rectangleContour(10.0, 10.0, 10, 1.0));
    EXPECT_EQ(qorSmartBoundarySeeder::meshContourRegion(face, 0, 1, {again.get()}, nullptr, nullptr), 0);
}

// A contour that crosses itself must be refused with its own code, 62, which callers can tell from
// the 1 given for a bad loop index. Neither failure may leave elements, nodes or the paving flag
// behind.
TEST_F(FaceGroundTruth, SelfIntersectingContourAnswers62)
{
    IMeshFace* face = plate(10.0);
    ASSERT_NE(face, nullptr);
    // A bow tie whose two long sides cross at (2, 1.5).
    const int ids[6] = {1, 2, 3, 4, 5, 6};
    // Nodes 1 to 2 and 4 to 5 are the crossing sides; nodes 3 and 6 are the midpoints of the two
    // upright ones. The halves wind in opposite directions, so the signed area of the whole
    // contour is 0.
    const double u[6] = {0, 4, 4, 4, 0, 0};
    const double v[6] = {0, 3, 1.5, 0, 3, 1.5};
    const double s[6] = {1, 1, 1, 1, 1, 1};
    CPassContourloop contour(6, 0, ids, u, v, s);
    std::vector<Mesh2DElement> elements;
    std::vector<Mesh2DNode> nodes;
    EXPECT_EQ(qorSmartBoundarySeeder::meshContourRegion(face, 0, 1, {&contour}, &elements, &nodes), 62);
    EXPECT_EQ(qorRunState::isGroundTruthPaving(), 0);
    // Both lists were empty before the call, so this shows that no partial mesh was handed out.
    EXPECT_TRUE(elements.empty());
    EXPECT_TRUE(nodes.empty());
    // A bad loop index fails without touching the flag.
    EXPECT_EQ(qorSmartBoundarySeeder::meshContourRegion(face, 3, 1, {&contour}, &elements, &nodes), 1);
    EXPECT_EQ(qorRunState::isGroundTruthPaving(), 0);
}

// The cleaner renumbering: loop nodes 1 to 40, interior nodes from 61 or 41.
TEST(GroundTruthCleaner, NewNodesFollowTheInteriorIds)
{
    // Two numberings are tried: 41 follows straight on the loop ids, while 61 leaves 41 to 60
    // unused. The lowest new id must equal the first interior id in both, so numbering on from the
    // highest loop id would pass with 41 and fail with 61.
    for (const int firstInterior : {61, 41}) {
        std::vector<int> loopIds;
        std::vector<double> lu, lv, ls;
        std::vector<Mesh2DNode> nodes;
        // Loop on the border of a 10 x 10 grid of unit quads; grid node
        // (i, j) is a loop node on the border, else interior.
        std::map<std::pair<int, int>, int> id;
        // One step per side: right, up, left, down. Ten steps each from (0, 0) visit the 40 border
        // points once and end where they began.
        const int border[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        int i = 0, j = 0;
        for (int side = 0; side < 4; ++side)
            for (int k = 0; k < 10; ++k) {
                const int nid = static_cast<int>(loopIds.size()) + 1;
                // Grid position to node id, so that the quads below can name their corners without
                // asking whether a corner lies on the border.
                id[{i, j}] = nid;
                loopIds.push_back(nid);
                lu.push_back(i);
                lv.push_back(j);
                ls.push_back(1.0);
                Mesh2DNode n;
                n.id = nid;
                // Loop nodes carry a nonzero tag and interior nodes 0, the same split the smoother
                // test uses for fixed and free nodes.
                n.tag = 7;
                n.u = i;
                n.v = j;
                n.size = 1.0;
                nodes.push_back(n);
                i += border[side][0];
                j += border[side][1];
            }
        int next = firstInterior;
        // The range 1 to 9 each way gives 81 interior nodes, which with the 40 loop nodes fill all
        // 11 x 11 = 121 positions. The map lookups below therefore never insert a default id of 0.
        for (int b = 1; b < 10; ++b)
            for (int a = 1; a < 10; ++a) {
                Mesh2DNode n;
                n.id = next++;
                n.tag = 0;
                n.u = a;
                n.v = b;
                n.size = 1.0;
                id[{a, b}] = n.id;
                nodes.push_back(n);
            }
        std::vector<Mesh2DElement> elements;
        for (int b = 0; b < 10; ++b)
            for (int a = 0; a < 10; ++a) {
                Mesh2DElement e;
                e.id = static_cast<int>(elements.size()) + 1;
                e.nodeCount = 4;
                // Corners run counter-clockwise from the lower left.
                e.nodes[0] = id[{a, b}];
                e.nodes[1] = id[{a + 1, b}];
                e.nodes[2] = id[{a + 1, b + 1}];
                e.nodes[3] = id[{a, b + 1}];
                elements.push_back(e);
            }
        // The loop record points into the vectors, so it is filled only after the last push_back,
        // which could have moved their storage. The vectors must stay alive and unchanged during
        // both cleaner calls.
        LoopRecord2D loop;
        loop.iNodeCount = 40;
        loop.iFlag = 1;
        loop.piIds = loopIds.data();
        loop.pdU = lu.data();
        loop.pdV = lv.data();
        loop.pdSizes = ls.data();
        std::vector<Mesh2DNode> outNodes;
        std::vector<Mesh2DElement> outElements;
        ASSERT_EQ(cleanMesh2DInsideLoops(1, 1, 1, nodes, elements, &loop, outNodes, outElements), 0) << firstInterior;
        ASSERT_FALSE(outElements.empty());
        std::set<int> outIds;
        // Starts above any id in use. If no new node comes back it stays there and the comparison
        // with firstInterior fails.
        int lowestNew = 1 << 30;
        for (const Mesh2DNode& n : outNodes) {
            outIds.insert(n.id);
            if (n.id > 40)
                lowestNew = std::min(lowestNew, n.id);
        }
        EXPECT_EQ(lowestNew, firstInterior);
        for (int k = 1; k <= 40; ++k)
            EXPECT_EQ(outIds.count(k), 1u);
        // After renumbering, every corner of an element must still name a returned node.
        for (const Mesh2DElement& e : outElements)
            for (int k = 0; k < e.nodeCount; ++k)
                EXPECT_EQ(outIds.count(e.nodes[k]), 1u) << "element " << e.id;
        // Without interior nodes the cleaner is not asked.
        std::vector<Mesh2DNode> boundaryOnly(nodes.begin(), nodes.begin() + 40);
        outNodes.clear();
        outElements.clear();
        // The first 40 entries are exactly the loop nodes, because the border walk filled the list
        // before the interior loops did. The answer 1 tells this case apart from a cleaned mesh.
        EXPECT_EQ(cleanMesh2DInsideLoops(1, 1, 1, boundaryOnly, elements, &loop, outNodes, outElements), 1);
    }
}

TEST(GroundTruthSmoother, FreeNodesMoveFixedNodesStay)
{
    // A 2 x 2 patch of quads with its middle node off centre.
    std::vector<Mesh2DNode> nodes;
    for (int b = 0; b < 3; ++b)
        for (int a = 0; a < 3; ++a) {
            Mesh2DNode n;
            n.id = 1 + a + 3 * b;
            // Only the middle node, a = b = 1 with id 5 and index 4, is tagged 0 and so free to
            // move.
            n.tag = (a == 1 && b == 1) ? 0 : 1;
            n.u = a;
            n.v = b;
            nodes.push_back(n);
        }
    // Moved from (1, 1) by (0.4, -0.3), a distance of 0.5.
    nodes[4].u = 1.4;
    nodes[4].v = 0.7;
    std::vector<Mesh2DElement> elements;
    for (int b = 0; b < 2; ++b)
        for (int a = 0; a < 2; ++a) {
            Mesh2DElement e;
            e.id = 1 + a + 2 * b;
            e.nodeCount = 4;
            // c is the lower left node of the quad and a row holds three nodes, so c + 3 lies
            // straight above it. The quad a = b = 1 has c = 5 and corners 5, 6, 9, 8.
            const int c = 1 + a + 3 * b;
            e.nodes[0] = c;
            e.nodes[1] = c + 1;
            e.nodes[2] = c + 4;
            e.nodes[3] = c + 3;
            elements.push_back(e);
        }
    const std::vector<Mesh2DNode> before = nodes;
    // No face is passed; the smoother has to manage with the plane coordinates alone.
    EXPECT_EQ(smoothMesh2DFreeNodes(nullptr, elements, nodes), 0);
    for (size_t k = 0; k < nodes.size(); ++k)
        if (k != 4) {
            // Exact equality is meant: a fixed node must not be written at all, not even with a
            // rounded value.
            EXPECT_EQ(nodes[k].u, before[k].u);
            EXPECT_EQ(nodes[k].v, before[k].v);
        }
    // Asks only that the node ends nearer to (1, 1) than the 0.5 it started from, so the test does
    // not depend on how many passes are made.
    EXPECT_LT(std::hypot(nodes[4].u - 1.0, nodes[4].v - 1.0), std::hypot(0.4, 0.3));
    // No interior node: nothing moves.
    for (Mesh2DNode& n : nodes)
        n.tag = 1;
    const std::vector<Mesh2DNode> fixed = nodes;
    EXPECT_EQ(smoothMesh2DFreeNodes(nullptr, elements, nodes), 0);
    for (size_t k = 0; k < nodes.size(); ++k)
        EXPECT_EQ(nodes[k].u, fixed[k].u);
    EXPECT_EQ(smoothMesh2DFreeNodes(nullptr, {}, nodes), 0);
}

// Runs one plate at three sizes, with the element size scaled alike, so there are 20 elements to a
// side each time. A length tolerance in absolute units would show up at 1e-3 or 1e3.
TEST_F(FaceGroundTruth, RecordOnAPlate)
{
    for (const double scale : {1e-3, 1.0, 1e3}) {
        restart();
        IMeshFace* face = plate(20.0 * scale, {}, scale);
        ASSERT_NE(face, nullptr);
        ASSERT_EQ(computeFaceGroundTruth(face, 0.0), 0) << scale;
        GroundTruthVectors* record = face->getGroundTruthVectors();
        ASSERT_NE(record, nullptr);
        // Spacing 0: clusters at twice the element size; the scale stays the size.
        EXPECT_DOUBLE_EQ(record->queryScale(), scale);
        IMeshLoop* outer = modelLoop(face, 0);
        ASSERT_NE(outer, nullptr);
        // The outline is 80 element sizes long and the clusters are 2 sizes apart, which gives 40,
        // with 2 allowed for rounding at the sides.
        EXPECT_NEAR(outer->queryNumClusterPoints(), 40, 2) << scale;
        ASSERT_FALSE(record->cells().empty());
        for (const GroundTruthNode* n : record->nodes()) {
            EXPECT_GE(n->u, -1e-9 * scale);
            EXPECT_LE(n->u, 20.0 * scale * (1 + 1e-9));
        }
        const double centre[2] = {10.0 * scale, 10.0 * scale};
        GroundTruthCell* cell = record->findQuadContainingPoint(centre);
        ASSERT_NE(cell, nullptr) << scale;
        // Each array holds two directions, components 0 and 1 and then 2 and 3. The check below
        // compares the absolute cross product with the product of the lengths, which are equal
        // only at a right angle, whatever the signs.
        double cross[4] = {}, primary[4] = {};
        record->interpolateAtPoint(cell, centre, cross, primary);
        // Axis-parallel plate: the directions follow u and v (either way round).
        EXPECT_NEAR(std::fabs(primary[0] * primary[3] - primary[1] * primary[2]),
                    std::hypot(primary[0], primary[1]) * std::hypot(primary[2], primary[3]), 0.2);
        // A second computation replaces the record (the face frees the first).
        ASSERT_EQ(computeFaceGroundTruth(face, 0.0), 0);
        // The pointers record and cell refer to the first record, which is gone by now, so only a
        // freshly asked pointer is used.
        EXPECT_NE(face->getGroundTruthVectors(), nullptr);
    }
}

// Computes the same plate without and with a face axis of 30 degrees. Node positions must agree
// one by one, while the cells keep the turned centre in which their frame was computed.
TEST_F(FaceGroundTruth, FaceAxisTurnsTheFramesOnly)
{
    IMeshFace* plain = plate(20.0);
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(computeFaceGroundTruth(plain, 0.0), 0);
    // Positions are copied by value, so the comparison does not reach into the first plate after
    // restart.
    std::vector<std::array<double, 2>> positions;
    for (const GroundTruthNode* n : plain->getGroundTruthVectors()->nodes())
        positions.push_back({n->u, n->v});

    restart();
    IMeshFace* face = plate(20.0);
    ASSERT_NE(face, nullptr);
    const double direction[3] = {1.0, 0.0, 0.0};
    // The axis has to be set before the computation, which reads it from the face.
    face->setFaceAxis(30.0, direction, 1, false);
    ASSERT_EQ(computeFaceGroundTruth(face, 0.0), 0);
    GroundTruthVectors* record = face->getGroundTruthVectors();
    ASSERT_NE(record, nullptr);
    // Equal sizes are required before the loop indexes both lists with the same k.
    ASSERT_EQ(record->nodes().size(), positions.size());
    const double a = 30.0 * M_PI / 180.0;
    for (size_t k = 0; k < positions.size(); ++k) {
        EXPECT_NEAR(record->nodes()[k]->u, positions[k][0], 1e-9);
        EXPECT_NEAR(record->nodes()[k]->v, positions[k][1], 1e-9);
    }
    for (const GroundTruthCell* cell : record->cells()) {
        // The frame was computed in the plane turned 30 degrees clockwise.
        const double u = cell->centre[0], v = cell->centre[1];
        // A centre at (10, 10) would be stored as about (13.66, 3.66): 8.66 + 5 and -5 + 8.66.
        EXPECT_NEAR(cell->centreCopy[0], u * std::cos(a) + v * std::sin(a), 1e-9);
        EXPECT_NEAR(cell->centreCopy[1], -u * std::sin(a) + v * std::cos(a), 1e-9);
    }
}

// A computation that cannot start answers 1 and must leave an existing record in place, checked by
// comparing the pointer.
TEST_F(FaceGroundTruth, NoOuterLoopKeepsTheRecord)
{
    IMeshFace* face = plate(20.0, {}, 1.0, false);
    ASSERT_NE(face, nullptr);
    auto* kept = new GroundTruthVectors();
    face->setGroundTruthVectors(kept);
    EXPECT_EQ(computeFaceGroundTruth(face, 0.0), 1);
    EXPECT_EQ(face->getGroundTruthVectors(), kept);
    EXPECT_EQ(computeFaceGroundTruth(nullptr, 0.0), 1);
}

// Touch points need both a record on the face and the imprinting flag. The test leaves out one at
// a time, expects no entries, and then supplies both.
TEST_F(FaceGroundTruth, TouchPointsFromTheBackgroundGrid)
{
    // An L: the largest rectangle takes one leg, the other leg is left for
    // the second.
    IMeshFace* face = platePolygon({{0, 0}, {20, 0}, {20, 8}, {8, 8}, {8, 20}, {0, 20}}, {});
    ASSERT_NE(face, nullptr);
    // The flag is on for the first call, so the missing record is the only reason for the empty
    // result.
    qorRunState::setBoxImprintingActive(1);
    // Without a record: nothing, and the counter does not move.
    EXPECT_EQ(createGridTouchPoints(face), 0);
    EXPECT_EQ(face->queryNumShaperEntries(), 0);
    ASSERT_EQ(computeFaceGroundTruth(face, 0.0), 0);
    // Now the record exists and only the flag is off.
    qorRunState::setBoxImprintingActive(0);
    EXPECT_EQ(createGridTouchPoints(face), 0);
    EXPECT_EQ(face->queryNumShaperEntries(), 0);
    qorRunState::setBoxImprintingActive(1);
    ASSERT_EQ(createGridTouchPoints(face), 0);
    ASSERT_EQ(face->queryNumShaperEntries(), 2);
    for (const int id : {2, 3}) {
        MeshFacePair centre;
        double point[3];
        ASSERT_EQ(face->getShaperEntryPoints(id, &centre, point), 0) << id;
        MeshFacePair frame[4];
        ASSERT_EQ(face->getShaperEntryFrame(id, frame), 0);
        // The frame runs counter-clockwise from its lower left corner: corners 0 and 1 span the
        // width, corners 0 and 3 the height. The centre is the midpoint of both.
        EXPECT_NEAR(centre.first, (frame[0].first + frame[1].first) / 2, 1e-12);
        EXPECT_NEAR(centre.second, (frame[0].second + frame[3].second) / 2, 1e-12);
        // At least 3 cells of twice the element size each way, inside the plate.
        EXPECT_GE(frame[1].first - frame[0].first, 6.0 - 1e-9);
        EXPECT_GE(frame[3].second - frame[0].second, 6.0 - 1e-9);
        EXPECT_GE(frame[0].first, 0.0);
        EXPECT_LE(frame[2].first, 20.0);
        // The frame is parallel to the axes, so its upper right corner is enough to tell whether
        // it reaches into the cut-out beyond 8 both ways. A corner at (20, 8) passes, one at (9,
        // 9) does not.
        EXPECT_FALSE(frame[2].first > 8.0 + 1e-9 && frame[2].second > 8.0 + 1e-9) << "outside the L";
        EXPECT_NEAR(point[0], centre.first, 1e-9);
        EXPECT_NEAR(point[1], centre.second, 1e-9);
        // No box yet.
        MeshFacePair box[4];
        // The query succeeds before a box has been set and hands back zeros.
        ASSERT_EQ(face->getShaperEntryVectors(id, box), 0);
        EXPECT_EQ(box[2].first, 0.0);
    }
    // The flag outlives this face, so it is switched off again for the tests that follow.
    qorRunState::setBoxImprintingActive(0);
}

}  // namespace

namespace {

// Here the outer loop exists and the failure comes later, from the mesher. The old record may
// therefore be replaced only once meshing has succeeded, and the paving flag must be cleared on
// this path too.
TEST_F(FaceGroundTruth, FailedContourMeshingKeepsTheRecord)
{
    // An outer loop that crosses itself: the contour mesher refuses it (its
    // corner angles already).
    IMeshFace* face = platePolygon({{0, 0}, {20, 15}, {20, 0}, {0, 15}}, {});
    ASSERT_NE(face, nullptr);
    auto* kept = new GroundTruthVectors();
    face->setGroundTruthVectors(kept);
    EXPECT_NE(computeFaceGroundTruth(face, 0.0), 0);
    EXPECT_EQ(face->getGroundTruthVectors(), kept);
    EXPECT_EQ(qorRunState::isGroundTruthPaving(), 0);
}

// Spacings that are no usable length must still give a complete record. NaN needs its own row
// because every ordering comparison with it is false, so a plain test for spacing <= 0 would let
// it through.
TEST_F(FaceGroundTruth, OddSpacingsAndSizes)
{
    struct Case {
        const char* name;
        double spacing;
        double size;
        int answer;
    } cases[] = {
        {"NaN spacing: twice the size", std::nan(""), 1.0, 0},
        {"negative spacing: twice the size", -3.0, 1.0, 0},
        {"huge spacing: the corners only", 1e300, 1.0, 0},
    };
    for (const Case& c : cases) {
        restart();
        IMeshFace* face = plate(20.0, {}, c.size);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(computeFaceGroundTruth(face, c.spacing), c.answer) << c.name;
        GroundTruthVectors* record = face->getGroundTruthVectors();
        // A record must exist exactly when the answer is 0; the face is fresh after restart, so
        // none can be left over.
        EXPECT_EQ(record != nullptr, c.answer == 0) << c.name;
        if (record == nullptr)
            continue;
        ASSERT_FALSE(record->cells().empty()) << c.name;
        // Guards against NaN or infinite directions that a bad spacing could carry into the
        // frames.
        for (const GroundTruthCell* cell : record->cells())
            for (double d : {cell->first[0], cell->first[1], cell->second[0], cell->second[1]})
                EXPECT_TRUE(std::isfinite(d)) << c.name;
        const double centre[2] = {10.0, 10.0};
        EXPECT_NE(record->findQuadContainingPoint(centre), nullptr) << c.name;
    }
}

}  // namespace
