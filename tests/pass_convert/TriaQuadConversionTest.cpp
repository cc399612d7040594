// Pairing triangles into quadrilaterals: which neighbour is taken, what the
// rewritten lists hold, when the conversion gives up (lists untouched), and
// meshes of many elements at small and large scale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ConversionChecks.h"
#include "SM_alloc.h"
#include "TriaQuadConversion2D.h"

namespace {

// The fields work, aux0, aux1 and flags get values other than 0 so that a test can see the
// conversion clear them; tag and size are there to be seen surviving.
MeshNode2D convNode(int id, double u, double v, double size = 1.0)
{
    MeshNode2D node;
    node.id = id;
    node.tag = 7;
    node.u = u;
    node.v = v;
    node.size = size;
    node.work = 5;
    node.aux0 = 2;
    node.aux1 = 3;
    node.flags = 1;
    return node;
}

// The fourth node of -1 and the marks of 2 are values the conversion replaces by 0, so a list that
// was rewritten differs from one left alone even when no triangle was paired.
MeshElement2D convTria(int id, int a, int b, int c)
{
    MeshElement2D element;
    element.id = id;
    element.nodeCount = 3;
    element.nodes[0] = a;
    element.nodes[1] = b;
    element.nodes[2] = c;
    element.nodes[3] = -1;
    element.kind = 2;
    element.reserved = 2;
    return element;
}

bool sameNodes(const std::vector<MeshNode2D>& a, const std::vector<MeshNode2D>& b)
{
    // Compares whole records byte by byte, so a change in a field no test names is noticed as
    // well. The empty case is settled first, so memcmp isn't given the data pointer of an empty
    // vector.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(MeshNode2D)) == 0);
}

bool sameElements(const std::vector<MeshElement2D>& a, const std::vector<MeshElement2D>& b)
{
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(MeshElement2D)) == 0);
}

std::vector<int> cornersOf(const MeshElement2D& element)
{
    // Only as many entries as nodeCount says, so the unused fourth slot of a triangle doesn't
    // enter a comparison.
    return std::vector<int>(element.nodes, element.nodes + element.nodeCount);
}

TEST(TriaQuadConversion, TwoCounterClockwiseTrianglesBecomeOneQuadrilateralNumberedOne)
{
    std::vector<MeshNode2D> nodes = {convNode(1, 0, 0, 0.5), convNode(2, 1, 0, 0.6), convNode(3, 1, 1, 0.7),
                                     convNode(4, 0, 1, 0.8)};
    // The common edge runs 3 to 1 in the first triangle and 1 to 3 in the second. Opposite
    // directions are what two neighbours of the same orientation have, and pairing depends on it.
    std::vector<MeshElement2D> elements = {convTria(1, 1, 2, 3), convTria(2, 1, 3, 4)};
    const auto beforeNodes = nodes;
    const auto beforeElements = elements;
    ASSERT_EQ(convertTrianglesToQuads2D(nodes, elements), 1);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].id, 1);
    EXPECT_EQ(elements[0].nodeCount, 4);
    // Diagonal 3-1 of the first triangle: a = 3, e = 4, b = 1, f = 2.
    EXPECT_EQ(cornersOf(elements[0]), (std::vector<int>{3, 4, 1, 2}));
    EXPECT_EQ(convcheck::checkConversion(beforeNodes, beforeElements, nodes, elements), "");
    // Sizes, ids, kinds and coordinates survive; the spare real, the band
    // fields and the attribute come back 0.
    ASSERT_EQ(nodes.size(), 4u);
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(nodes[i].id, beforeNodes[i].id);
        EXPECT_EQ(nodes[i].tag, 7);
        EXPECT_EQ(nodes[i].size, beforeNodes[i].size);
        EXPECT_EQ(nodes[i].u, beforeNodes[i].u);
        EXPECT_EQ(nodes[i].v, beforeNodes[i].v);
        EXPECT_EQ(nodes[i].work, 0);
        EXPECT_EQ(nodes[i].aux0, 0);
        EXPECT_EQ(nodes[i].aux1, 0);
        EXPECT_EQ(nodes[i].flags, 0);
    }
    EXPECT_EQ(elements[0].kind, 0);
    EXPECT_EQ(elements[0].reserved, 0);
}

// Triangle 1 = (0,0), (2,0), (0,2) with neighbours across each of its edges;
// a neighbour that mirrors the triangle through the edge's midpoint makes a
// parallelogram (corner ratio exactly 1).
struct NeighbourCase {
    // The flags choose which neighbours exist, and `quad` lists the expected corners as edge
    // start, neighbour's third node, edge end, own third node. {1, 4, 2, 3} thus means pairing
    // across edge 1-2.
    const char* name;
    bool across12, across23, across31;
    double node4[2];  // third node of the neighbour across 1-2
    std::vector<int> quad;
};

TEST(TriaQuadConversion, TakesTheBestRatioAndOnEqualRatiosTheEarlierEdge)
{
    // Mirroring node 3 (0, 2) through the midpoint (1, 0) of edge 1-2 gives (2, -2), hence a
    // parallelogram. With node 4 at (1.5, -0.4) the corner determinants of 1, 4, 2, 3 are 3, 0.8,
    // 1.8 and 4, so the ratio falls below 1 and edge 2-3 wins, ahead of the equal 3-1.
    const std::vector<NeighbourCase> cases = {
        {"all three equal", true, true, true, {2, -2}, {1, 4, 2, 3}},
        {"2-3 and 3-1 equal", false, true, true, {2, -2}, {2, 5, 3, 1}},
        {"only 3-1", false, false, true, {2, -2}, {3, 6, 1, 2}},
        {"1-2 worse than 2-3", true, true, true, {1.5, -0.4}, {2, 5, 3, 1}},
    };
    for (const NeighbourCase& c : cases) {
        std::vector<MeshNode2D> nodes = {convNode(1, 0, 0), convNode(2, 2, 0), convNode(3, 0, 2),
                                         convNode(4, c.node4[0], c.node4[1]), convNode(5, 2, 2),
                                         convNode(6, -2, 2)};
        std::vector<MeshElement2D> elements = {convTria(1, 1, 2, 3)};
        // Ids follow the list size, so they stay without gaps when a neighbour is left out. The
        // node numbers are fixed, and an absent neighbour merely leaves its node unused.
        if (c.across12)
            elements.push_back(convTria(static_cast<int>(elements.size()) + 1, 2, 1, 4));
        if (c.across23)
            elements.push_back(convTria(static_cast<int>(elements.size()) + 1, 3, 2, 5));
        if (c.across31)
            elements.push_back(convTria(static_cast<int>(elements.size()) + 1, 1, 3, 6));
        const auto beforeNodes = nodes;
        const auto beforeElements = elements;
        ASSERT_EQ(convertTrianglesToQuads2D(nodes, elements), 1) << c.name;
        ASSERT_FALSE(elements.empty()) << c.name;
        // The corner order also shows which triangle did the choosing. Started from the neighbour
        // 2, 1, 4, the same pair would read 2, 3, 1, 4.
        EXPECT_EQ(cornersOf(elements[0]), c.quad) << c.name;
        // The neighbours share no edge with each other, so once triangle 1 is used nothing else
        // can pair and the list shrinks by exactly one.
        EXPECT_EQ(elements.size(), beforeElements.size() - 1) << c.name;
        EXPECT_EQ(convcheck::checkConversion(beforeNodes, beforeElements, nodes, elements), "") << c.name;
    }
}

// Two triangles whose union is not convex (corner determinants of both
// signs) make a quadrilateral of ratio 0, which is never chosen.
TEST(TriaQuadConversion, ARatioOfZeroIsNeverChosen)
{
    // In the quadrilateral 1, 4, 2, 3 the corner determinants are 3, 1, -1 and 1: the outline
    // bends inward at node 2.
    std::vector<MeshNode2D> nodes = {convNode(1, 0, 0), convNode(2, 1, 0), convNode(3, 0, 1), convNode(4, 3, -1)};
    std::vector<MeshElement2D> elements = {convTria(1, 1, 2, 3), convTria(2, 2, 1, 4)};
    int quad[4];
    // Confirms that the two triangles are proper neighbours and that their ratio is 0, so the
    // missing pair below is due to the ratio and not to a failed neighbour search.
    ASSERT_TRUE(convcheck::pairQuad(elements[0], elements[1], quad));
    ASSERT_EQ(convcheck::cornerRatio(nodes, quad), 0.0);
    const auto beforeNodes = nodes;
    const auto beforeElements = elements;
    // The answer 1 says the lists were processed, not that something was paired; giving up answers
    // 0.
    ASSERT_EQ(convertTrianglesToQuads2D(nodes, elements), 1);
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(cornersOf(elements[0]), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(cornersOf(elements[1]), (std::vector<int>{2, 1, 4}));
    EXPECT_EQ(convcheck::checkConversion(beforeNodes, beforeElements, nodes, elements), "");
}

// Without triangle neighbours nothing pairs; the lists come back with
// triangles' fourth node 0 and all marks 0.  An empty mesh stays empty.
TEST(TriaQuadConversion, NothingToPairRewritesTheListsAndAnswersOne)
{
    // The two triangles have no node in common, so neither has a neighbour across any edge.
    std::vector<MeshNode2D> nodes = {convNode(1, 0, 0), convNode(2, 1, 0), convNode(3, 0, 1),
                                     convNode(4, 5, 0), convNode(5, 6, 0), convNode(6, 5, 1)};
    std::vector<MeshElement2D> elements = {convTria(1, 1, 2, 3), convTria(2, 4, 5, 6)};
    ASSERT_EQ(convertTrianglesToQuads2D(nodes, elements), 1);
    ASSERT_EQ(elements.size(), 2u);
    // The inputs had -1 in the fourth slot and 2 in both marks, so the zeros prove that the lists
    // were rewritten.
    for (size_t e = 0; e < 2; ++e) {
        EXPECT_EQ(elements[e].id, static_cast<int>(e) + 1);
        EXPECT_EQ(elements[e].nodes[3], 0);
        EXPECT_EQ(elements[e].kind, 0);
        EXPECT_EQ(elements[e].reserved, 0);
    }
    EXPECT_EQ(cornersOf(elements[1]), (std::vector<int>{4, 5, 6}));

    std::vector<MeshNode2D> noNodes;
    std::vector<MeshElement2D> noElements;
    EXPECT_EQ(convertTrianglesToQuads2D(noNodes, noElements), 1);
    EXPECT_TRUE(noNodes.empty());
    EXPECT_TRUE(noElements.empty());
}

// Keeps its own lists as the reference; the test converts copies and compares them with these.
struct GiveUpCase {
    const char* name;
    std::vector<MeshNode2D> nodes;
    std::vector<MeshElement2D> elements;
};

std::vector<GiveUpCase> giveUpCases()
{
    // Node 5 belongs to no element except in the case with three elements at one edge, so the
    // cases that change its id show that the whole node list is checked and not just the nodes in
    // use.
    const std::vector<MeshNode2D> square = {convNode(1, 0, 0), convNode(2, 1, 0), convNode(3, 1, 1),
                                            convNode(4, 0, 1), convNode(5, 0.5, -1)};
    std::vector<GiveUpCase> cases;
    // Both triangles run 3 -> 1 along their shared edge (the second is
    // clockwise); their quadrilateral would have ratio 1.
    cases.push_back({"same orientation along the shared edge", square, {convTria(1, 1, 2, 3), convTria(2, 3, 1, 4)}});
    // Edge 1-3 lies in all three triangles, so a triangle there has no single neighbour.
    cases.push_back({"an edge of three elements", square,
                     {convTria(1, 1, 2, 3), convTria(2, 1, 3, 4), convTria(3, 3, 1, 5)}});
    std::vector<MeshNode2D> zero = square;
    zero[4].id = 0;
    cases.push_back({"a node index 0", zero, {convTria(1, 1, 2, 3), convTria(2, 1, 3, 4)}});
    std::vector<MeshNode2D> twice = square;
    twice[4].id = 2;
    cases.push_back({"a node index named twice", twice, {convTria(1, 1, 2, 3), convTria(2, 1, 3, 4)}});
    // Each id occurs once and none is missing; the order alone makes the conversion give up. The
    // next case keeps the order and leaves out id 2.
    cases.push_back({"element ids out of list order", square, {convTria(2, 1, 2, 3), convTria(1, 1, 3, 4)}});
    cases.push_back({"element ids with a gap", square, {convTria(1, 1, 2, 3), convTria(3, 1, 3, 4)}});
    MeshElement2D five = convTria(2, 1, 3, 4);
    // Only the count is changed; the corners remain those of a valid triangle, so the count is the
    // one reason to give up.
    five.nodeCount = 5;
    cases.push_back({"a node count of 5", square, {convTria(1, 1, 2, 3), five}});
    cases.push_back({"an unknown node", square, {convTria(1, 1, 2, 3), convTria(2, 1, 3, 9)}});
    // A fan of 21 triangles around one node: its element list holds 20.
    std::vector<MeshNode2D> fan = {convNode(1, 0, 0)};
    std::vector<MeshElement2D> fanElements;
    // One more than the 20 elements a node's list holds. Lowering it to 20 would take away the
    // reason for giving up.
    const int spokes = 21;
    for (int k = 0; k < spokes; ++k) {
        const double angle = 2.0 * 3.14159265358979323846 * k / spokes;
        fan.push_back(convNode(k + 2, std::cos(angle), std::sin(angle)));
    }
    // The modulo closes the fan: the last triangle, k = 20, is 1, 22, 2. All triangles run
    // counterclockwise, so the centre node is the only thing wrong.
    for (int k = 0; k < spokes; ++k)
        fanElements.push_back(convTria(k + 1, 1, k + 2, (k + 1) % spokes + 2));
    cases.push_back({"a node in 21 elements", fan, fanElements});
    return cases;
}

TEST(TriaQuadConversion, GivesUpWithZeroAndLeavesTheListsAsTheyWere)
{
    for (GiveUpCase& c : giveUpCases()) {
        std::vector<MeshNode2D> nodes = c.nodes;
        std::vector<MeshElement2D> elements = c.elements;
        EXPECT_EQ(convertTrianglesToQuads2D(nodes, elements), 0) << c.name;
        // The answer 0 alone isn't enough. A caller goes on with its triangles after a refusal, so
        // even marks the conversion would normally clear must be unchanged.
        EXPECT_TRUE(sameNodes(nodes, c.nodes)) << c.name;
        EXPECT_TRUE(sameElements(elements, c.elements)) << c.name;
    }
}

// A k x k grid of cells split along a diagonal, interior nodes moved a
// little (deterministically), at the given scale.
void jitteredGrid(int k, double scale, std::vector<MeshNode2D>& nodes, std::vector<MeshElement2D>& elements)
{
    // Makes 2k² triangles on (k + 1)² nodes, with ids from 1 in list order as the conversion
    // requires.
    nodes.clear();
    elements.clear();
    auto id = [k](int i, int j) { return j * (k + 1) + i + 1; };
    for (int j = 0; j <= k; ++j)
        for (int i = 0; i <= k; ++i) {
            double u = i, v = j;
            // Only interior nodes move, at most 0.2 of a cell in each direction, so the outline
            // stays an exact square and no triangle turns over. The sine and cosine take the place
            // of random numbers, so each run gets the same mesh.
            if (i > 0 && i < k && j > 0 && j < k) {
                u += 0.2 * std::sin(1.7 * i + 0.3 * j);
                v += 0.2 * std::cos(0.9 * i - 1.3 * j);
            }
            // Scaled after the shift, so the shape is the same at each scale and only the size of
            // the numbers changes.
            nodes.push_back(convNode(id(i, j), u * scale, v * scale, scale));
        }
    for (int j = 0; j < k; ++j)
        for (int i = 0; i < k; ++i) {
            const int p = id(i, j), q = id(i + 1, j), r = id(i + 1, j + 1), s = id(i, j + 1);
            // Cells whose i + j is a multiple of 3, such as (0, 0) and (1, 2), are split along q-s
            // and the others along p-r. The mixture gives triangles different neighbours across
            // cell borders, so the pairing has real choices. Both splits keep the corners
            // counterclockwise.
            const bool other = (i + j) % 3 == 0;
            if (other) {
                elements.push_back(convTria(static_cast<int>(elements.size()) + 1, p, q, s));
                elements.push_back(convTria(static_cast<int>(elements.size()) + 1, q, r, s));
            } else {
                elements.push_back(convTria(static_cast<int>(elements.size()) + 1, p, q, r));
                elements.push_back(convTria(static_cast<int>(elements.size()) + 1, p, r, s));
            }
        }
}

TEST(TriaQuadConversion, PairsJitteredGridsAtEveryScaleSoundly)
{
    // The ratio doesn't depend on length, so a fixed tolerance hidden in the conversion would show
    // up at 1e-4 or 1e4.
    for (const double scale : {1e-4, 1.0, 1e4}) {
        std::vector<MeshNode2D> nodes;
        std::vector<MeshElement2D> elements;
        jitteredGrid(12, scale, nodes, elements);
        const auto beforeNodes = nodes;
        const auto beforeElements = elements;
        ASSERT_EQ(convertTrianglesToQuads2D(nodes, elements), 1) << scale;
        EXPECT_EQ(convcheck::checkConversion(beforeNodes, beforeElements, nodes, elements), "") << scale;
        int quads = 0;
        for (const MeshElement2D& e : elements)
            quads += e.nodeCount == 4 ? 1 : 0;
        // Asks that more than three quarters of the triangles are paired. The 12 x 12 grid has 288
        // of them, so 4 * quads must exceed 432: at least 109 quadrilaterals out of a possible
        // 144.
        EXPECT_GT(4 * quads, 3 * static_cast<int>(beforeElements.size()) / 2) << scale;
    }
}

// Many elements: the start search and the walk stay near linear, so a
// mesh of 80000 triangles converts in well under a second.
TEST(TriaQuadConversion, ConvertsEightyThousandTrianglesQuickly)
{
    std::vector<MeshNode2D> nodes;
    std::vector<MeshElement2D> elements;
    // 200 x 200 cells with two triangles each, on 201 x 201 = 40401 nodes.
    jitteredGrid(200, 1.0, nodes, elements);
    const auto beforeNodes = nodes;
    const auto beforeElements = elements;
    ASSERT_EQ(convertTrianglesToQuads2D(nodes, elements), 1);
    EXPECT_EQ(convcheck::checkConversion(beforeNodes, beforeElements, nodes, elements), "");
}

// A node at NaN makes every quadrilateral through it of ratio NaN, never
// better than 0: its triangles stay, the rest pairs.
TEST(TriaQuadConversion, TrianglesAtANodeOfNaNStayTriangles)
{
    std::vector<MeshNode2D> nodes = {convNode(1, 0, 0), convNode(2, 1, 0), convNode(3, 1, 1), convNode(4, 0, 1),
                                     convNode(5, std::nan(""), 0.5)};
    // Triangle 1 has two neighbours to choose from: triangle 2, which completes a unit square, and
    // triangle 3 across edge 2-3, which contains the NaN node. Comparisons with NaN are false, so
    // triangle 3 can't displace the good partner.
    std::vector<MeshElement2D> elements = {convTria(1, 1, 2, 3), convTria(2, 1, 3, 4), convTria(3, 2, 5, 3)};
    ASSERT_EQ(convertTrianglesToQuads2D(nodes, elements), 1);
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(cornersOf(elements[0]), (std::vector<int>{3, 4, 1, 2}));
    EXPECT_EQ(cornersOf(elements[1]), (std::vector<int>{2, 5, 3}));
}

TEST(TriaQuadConversion, AdjacencyAndNeighbourHelpers)
{
    std::vector<MeshElement2D> elements = {convTria(1, 1, 2, 3), convTria(2, 1, 3, 4)};
    AdjacencyEdgeMap edges;
    // The adjacency builder answers 0 for success and 1 for failure, the reverse of
    // convertTrianglesToQuads2D.
    ASSERT_EQ(buildAdjacencyFromElements(elements, &edges), 0);
    // The tag starts at -1 so that the 0 expected below shows it was really written.
    int32_t count = 0, ids[6] = {}, tag = -1;
    // Asked as 1-3 although the first triangle runs 3 to 1; the lookup finds the edge in either
    // direction.
    ASSERT_EQ(adjacencyMapFindEdgeEither(&edges, 1, 3, &count, ids, &tag), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(tag, 0);
    // Two triangles have six sides, and the common one is stored once.
    EXPECT_EQ(edges.size(), 5u);

    ElementMap2D map;
    // A neighbour counts only if the edge map names it and the element map holds it as a triangle.
    // The steps below change the element map alone, and the edge map goes on naming element 2
    // throughout.
    Element2DRecord first{1, 3, {1, 2, 3, 0}}, second{2, 3, {1, 3, 4, 0}};
    elementMapInsert(&map, first);
    EXPECT_EQ(hasTriangleNeighbour2D(&map, &edges, first), 0);  // the neighbour is not live
    elementMapInsert(&map, second);
    EXPECT_EQ(hasTriangleNeighbour2D(&map, &edges, first), 1);
    Element2DRecord quad{2, 4, {1, 3, 4, 5}};
    // Id 2 is still taken by the triangle, so that is removed before the quadrilateral goes in
    // under the same id.
    map.erase(2);
    elementMapInsert(&map, quad);
    EXPECT_EQ(hasTriangleNeighbour2D(&map, &edges, first), 0);  // a quadrilateral is no triangle neighbour

    AdjacencyEdgeMap refused;
    // The bad id stands second, so the three edges of the first triangle are already entered when
    // the builder stops. A caller must not use the map after a failure as if it were empty.
    std::vector<MeshElement2D> badId = {convTria(1, 1, 2, 3), convTria(0, 1, 3, 4)};
    EXPECT_EQ(buildAdjacencyFromElements(badId, &refused), 1);
    EXPECT_EQ(refused.size(), 3u);  // the element before it stays entered
    std::vector<MeshElement2D> badCount = {convTria(1, 1, 2, 3)};
    badCount[0].nodeCount = 2;
    EXPECT_EQ(buildAdjacencyFromElements(badCount, &refused), 1);
    // With node 1 at both ends of the corner list, the closing edge would run from 1 to 1.
    std::vector<MeshElement2D> repeated = {convTria(1, 1, 2, 1)};
    AdjacencyEdgeMap degenerate;
    EXPECT_EQ(buildAdjacencyFromElements(repeated, &degenerate), 1);
}

}  // namespace

namespace {

// Memory running out at any allocation of the working maps propagates the
// general error 28 and leaves the caller's lists as they were.
TEST(TriaQuadConversion, MemoryRunningOutLeavesTheListsAsTheyWere)
{
    // Counts the runs stopped by a planned failure, each one allocation later than the last, until
    // a run completes.
    int failures = 0;
    for (long failing = 1; failing < 100000; ++failing) {
        std::vector<MeshNode2D> nodes;
        std::vector<MeshElement2D> elements;
        // Built anew in each round and copied before the failure is armed, so only the conversion
        // itself can run into it.
        jitteredGrid(4, 1.0, nodes, elements);
        const auto beforeNodes = nodes;
        const auto beforeElements = elements;
        // Neither of the conversion's answers, so a result of 1 must come from a call that
        // returned.
        int result = -1;
        bool threw = false;
        SM_test_fail_allocation_after(failing);
        try {
            result = convertTrianglesToQuads2D(nodes, elements);
        } catch (qor_TeGeneralErrorType code) {
            threw = true;
            EXPECT_EQ(code, QOR_GENERAL_NOT_ENOUGH_MEMORY);
        }
        // Placed after the catch so that both ways out of the call pass it; otherwise the failure
        // would stay armed during the checks.
        SM_test_fail_allocation_after(0);
        if (!threw) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(convcheck::checkConversion(beforeNodes, beforeElements, nodes, elements), "");
            break;
        }
        ++failures;
        // The exception must come before the caller's lists are written, since a half-written list
        // could not be told from a converted one.
        EXPECT_TRUE(sameNodes(nodes, beforeNodes)) << failing;
        EXPECT_TRUE(sameElements(elements, beforeElements)) << failing;
    }
    // If the planned failures didn't reach the working maps, the first run would succeed and the
    // test would pass without having tried anything.
    EXPECT_GT(failures, 50);
}

}  // namespace

namespace {

// Quadrilaterals in the input stay as they are and are no partner.
TEST(TriaQuadConversion, QuadrilateralsInTheInputStay)
{
    std::vector<MeshNode2D> nodes = {convNode(1, 0, 0), convNode(2, 1, 0), convNode(3, 2, 0),
                                     convNode(4, 0, 1), convNode(5, 1, 1), convNode(6, 2, 1)};
    // Built as a triangle and then given its fourth corner, making 1, 2, 5, 4 counterclockwise.
    MeshElement2D quad = convTria(1, 1, 2, 5);
    quad.nodeCount = 4;
    quad.nodes[3] = 4;
    // Triangle 3 borders the quadrilateral across edge 5-2 and triangle 2 across edge 2-6. Only
    // the second can be a partner, so the result is 6, 5, 2, 3 beside the untouched input
    // quadrilateral.
    std::vector<MeshElement2D> elements = {quad, convTria(2, 2, 3, 6), convTria(3, 2, 6, 5)};
    ASSERT_EQ(convertTrianglesToQuads2D(nodes, elements), 1);
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(cornersOf(elements[0]), (std::vector<int>{1, 2, 5, 4}));
    EXPECT_EQ(cornersOf(elements[1]), (std::vector<int>{6, 5, 2, 3}));
    EXPECT_EQ(convcheck::checkPairing(nodes, elements), "");
}

}  // namespace
