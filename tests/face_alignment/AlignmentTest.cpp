// Element alignment with meshed neighbours: the quadrilateral corner
// rotation across a common edge (meshing mode 6) and the split diagonal
// chosen at a map corner (mode 7), on rows of unit squares meshed by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "CFemFactory.h"
#include "CShellElement.h"
#include "CUtilMeshFace.h"
#include "FacadeFromFacets.h"
#include "IElement.h"
#include "IMeshGeometry.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISuperMeshEdge.h"
#include "MeshGeometryTestBase.h"
#include "qorMeshFaceAdjacency.h"
#include "qorQuadAlignment.h"
#include "SuperMeshEdgeAdapter.h"

using qorhost::ReferenceGeometry;

namespace {

// A loop side that only takes its opposite.
struct Side : qorhost::SuperMeshEdgeAdapter {
    explicit Side(int id) : id(id) {}
    int queryId() const override { return id; }
    void setOpposite(ISuperMeshEdge*) override {}
    int id;
};

class Alignment : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        host.meshFace.on_queryElementType = [this](int) { return elementType; };
        host.meshFace.on_queryElementOrder = [](int) { return 1; };
        host.meshOptions.on_queryFreeMapKernelOption = [this] { return kernelOption; };
    }

    // n unit squares side by side in z = 0, face i over [i, i + 1] x [0, 1],
    // each loop counter-clockwise from its lower left corner; every face is
    // made, so the edges know their faces.
    // With a wall height, a third face stands on the common edge of squares
    // 0 and 1 of a row of two: the rectangle from it up to z = wallHeight.
    void useRow(int n, double wallHeight = 0.0)
    {
        ReferenceGeometry g;
        low.clear();
        high.clear();
        for (int i = 0; i <= n; ++i) {
            low.push_back(g.addVertex(i, 0, 0));
            high.push_back(g.addVertex(i, 1, 0));
        }
        std::vector<int> side, bottom, top;
        for (int i = 0; i <= n; ++i)
            side.push_back(g.addLine(low[i], high[i], 1));
        for (int i = 0; i < n; ++i) {
            bottom.push_back(g.addLine(low[i], low[i + 1], 1));
            top.push_back(g.addLine(high[i], high[i + 1], 1));
        }
        for (int i = 0; i < n; ++i)
            g.addPlanarFace({{{bottom[i], 1}, {side[i + 1], 1}, {top[i], -1}, {side[i], -1}}});
        if (wallHeight > 0.0) {
            wall[0] = g.addVertex(1, 0, wallHeight);
            wall[1] = g.addVertex(1, 1, wallHeight);
            const int up = g.addLine(low[1], wall[0], 1);
            const int across = g.addLine(wall[0], wall[1], 1);
            const int down = g.addLine(high[1], wall[1], 1);
            g.addPlanarFace({{{up, 1}, {across, 1}, {down, -1}, {side[1], -1}}});
        }
        use(std::move(g));
        faces.clear();
        for (const auto& f : model.faces())
            faces.push_back(factory().getMeshSurface(f.id, 0, 0));
        for (IMeshFace* f : faces)
            ASSERT_NE(f, nullptr);
    }

    IMeshVertex* vertexAt(int i, int j) { return factory().getMeshVertex(j == 0 ? low[i] : high[i]); }
    // The node of the vertex at (i, j), made on first use.
    INode* nodeAt(int i, int j)
    {
        IMeshVertex* v = vertexAt(i, j);
        INode* n = v->queryNode();
        return n != nullptr ? n : v->createNode(nullptr);
    }
    // A node inside the square of face i (or on its boundary) at (x, y).
    INode* innerNode(int i, double x, double y)
    {
        const double p[3] = {x, y, 0.0};
        INode* n = CFemFactory::getInstance()->createNodeAtPoint(p);
        n->setGeometry(dynamic_cast<IMeshGeometry*>(faces[i]));
        return n;
    }
    // The counter-clockwise corners of square i from its lower left.
    std::vector<INode*> squareCorners(int i)
    {
        return {nodeAt(i, 0), nodeAt(i + 1, 0), nodeAt(i + 1, 1), nodeAt(i, 1)};
    }
    // Square i meshed with one quadrilateral whose corner 0 is the square's
    // corner `shift` (0 the lower left, counter-clockwise).
    IElement* meshSquare(int i, int shift)
    {
        const std::vector<INode*> c = squareCorners(i);
        INode* q[4];
        for (int k = 0; k < 4; ++k)
            q[k] = c[static_cast<size_t>((k + shift) % 4)];
        IElement* e = faces[i]->addQuad(q, false);
        EXPECT_NE(e, nullptr);
        return e;
    }
    IElement* tria(int i, INode* a, INode* b, INode* c)
    {
        INode* t[3] = {a, b, c};
        IElement* e = faces[i]->addTria(t, false);
        EXPECT_NE(e, nullptr);
        return e;
    }
    // The face's map corners: the corners of square i, counter-clockwise
    // from the given one.
    void setSquareCorners(int i, int first)
    {
        IMeshVertex* c[4] = {vertexAt(i, 0), vertexAt(i + 1, 0), vertexAt(i + 1, 1), vertexAt(i, 1)};
        IMeshVertex* turned[4];
        for (int k = 0; k < 4; ++k)
            turned[k] = c[(k + first) % 4];
        faces[i]->setCorners(turned, 4);
    }
    // Mode 6 with face i the map-meshed face in question.
    void prepareRotation(int i)
    {
        setMeshingMode(6);
        faces[i]->setMesherUsed(5);
    }
    static void mark(IMeshFace* face) { face->markVisited(1); }
    // The node at corner 0 of the face's only quadrilateral.
    static INode* firstCorner(IMeshFace* face)
    {
        std::vector<IElement*> elements;
        face->getElementVector(elements);
        return elements.size() == 1 ? elements[0]->queryKeyNodeVector()[0] : nullptr;
    }
    // The facet triangle map of face i, from the host's facets.
    void giveFacetMap(int i)
    {
        faces[i]->setLoadedTriangleMap(qorhost::facadeFromFacets(model.faces()[i], model.faces()[i].id));
    }
    // The pair of nodes on the diagonal of the quadrilateral's corners that
    // a split choice names (1: corners 0 and 2, 2: corners 1 and 3).
    static std::set<INode*> diagonalOf(IElement* quad, int choice)
    {
        const std::vector<INode*> c = quad->queryKeyNodeVector();
        return choice == 1 ? std::set<INode*>{c[0], c[2]} : std::set<INode*>{c[1], c[3]};
    }

    int elementType = 4;
    int kernelOption = 0;
    std::vector<int> low, high;
    int wall[2] = {0, 0};
    std::vector<IMeshFace*> faces;
};

// ---- the rotation across one edge

// Two quadrilaterals across an edge in any corner numbering: the answer
// turns the face's numbering into step with the neighbour's (for translated
// copies the number of places the two numberings differ by), and once
// turned the face needs no more.  With one element mirrored (the shared
// edge run the same way by both) the answer still puts the face in step.
TEST_F(Alignment, RotationAcrossAnEdgeBringsTheFaceIntoStepWithItsNeighbour)
{
    useRow(2);
    const std::vector<INode*> a = squareCorners(0);
    const std::vector<INode*> b = squareCorners(1);
    const std::vector<INode*> mirrored = {b[0], b[3], b[2], b[1]};
    CFemFactory* fem = CFemFactory::getInstance();
    auto quad = [fem](const std::vector<INode*>& c, int shift) {
        INode* q[4];
        for (int k = 0; k < 4; ++k)
            q[k] = c[static_cast<size_t>((k + shift) % 4)];
        return fem->createQuad(q);
    };
    INode* shared[2] = {b[0], b[3]};
    for (int sa = 0; sa < 4; ++sa)
        for (int sb = 0; sb < 4; ++sb)
            for (bool mirror : {false, true}) {
                SCOPED_TRACE(std::to_string(sa) + " " + std::to_string(sb) + (mirror ? " mirrored" : ""));
                IElement* neighbour = quad(a, sa);
                const std::vector<INode*>& c = mirror ? mirrored : b;
                IElement* face = quad(c, sb);
                const int r = computeQuadRotationAcrossEdge(shared[sb % 2], neighbour, face);
                ASSERT_GE(r, 0);
                ASSERT_LE(r, 3);
                if (!mirror) {
                    EXPECT_EQ(r, (sa - sb + 4) % 4);
                }
                EXPECT_EQ(computeQuadRotationAcrossEdge(shared[0], neighbour, quad(c, sb + r)), 0);
            }
}

// The rule, position by position: e is where the neighbour's first corner
// sits and m where the face's sits, counted from the shared edge in each
// element's own direction.  Both elements of one orientation run the edge
// in opposite directions; a mirrored face runs it the same way (its e = 0
// row, left open by the rule, continues the pattern of the other rows).
TEST_F(Alignment, RotationFollowsTheRuleTable)
{
    useRow(2);
    const std::vector<INode*> a = squareCorners(0);  // a1 -> a2 is the shared edge
    const std::vector<INode*> b = squareCorners(1);  // b3 -> b0 runs it back
    CFemFactory* fem = CFemFactory::getInstance();
    const int opposite[4][4] = {{2, 1, 0, 3}, {3, 2, 1, 0}, {0, 3, 2, 1}, {1, 0, 3, 2}};
    const int same[4][4] = {{0, 3, 2, 1}, {3, 2, 1, 0}, {2, 1, 0, 3}, {1, 0, 3, 2}};
    // From the shared edge on, the neighbour's corners are a1 a2 a3 a0, the
    // face's b3 b0 b1 b2, the mirrored face's b0 b3 b2 b1.
    const std::vector<INode*> fromEdgeA = {a[1], a[2], a[3], a[0]};
    const std::vector<INode*> fromEdgeB = {b[3], b[0], b[1], b[2]};
    const std::vector<INode*> fromEdgeMirrored = {b[0], b[3], b[2], b[1]};
    for (bool mirror : {false, true})
        for (int e = 0; e < 4; ++e)
            for (int m = 0; m < 4; ++m) {
                SCOPED_TRACE(std::string(mirror ? "same" : "opposite") + " e " + std::to_string(e) + " m " +
                             std::to_string(m));
                // Each list starts at the corner found e (m) places along,
                // so that its first corner sits there.
                const std::vector<INode*>& fromEdge = mirror ? fromEdgeMirrored : fromEdgeB;
                INode* qa[4];
                INode* qb[4];
                for (int k = 0; k < 4; ++k) {
                    qa[k] = fromEdgeA[static_cast<size_t>((e + k) % 4)];
                    qb[k] = fromEdge[static_cast<size_t>((m + k) % 4)];
                }
                EXPECT_EQ(computeQuadRotationAcrossEdge(b[0], fem->createQuad(qa), fem->createQuad(qb)),
                          mirror ? same[e][m] : opposite[e][m]);
            }
}

TEST_F(Alignment, WithoutExactlyOneSharedEdgeThereIsNoRotation)
{
    useRow(2);
    const std::vector<INode*> a = squareCorners(0);
    const std::vector<INode*> b = squareCorners(1);
    CFemFactory* fem = CFemFactory::getInstance();
    INode* left[4] = {a[0], a[1], a[2], a[3]};
    INode* right[4] = {b[1], b[2], b[3], b[0]};
    IElement* neighbour = fem->createQuad(left);
    IElement* face = fem->createQuad(right);
    ASSERT_EQ(computeQuadRotationAcrossEdge(b[0], neighbour, face), 3);

    // A face element that meets the neighbour's only at a corner.
    INode* far = innerNode(1, 2.0, 1.0);
    INode* touching[4] = {b[0], b[1], far, innerNode(1, 1.5, 0.5)};
    EXPECT_EQ(computeQuadRotationAcrossEdge(b[0], neighbour, fem->createQuad(touching)), 0);
    // Three shared corners.
    INode* three[4] = {a[1], a[2], a[3], far};
    EXPECT_EQ(computeQuadRotationAcrossEdge(a[1], neighbour, fem->createQuad(three)), 0);
    // Two shared corners on a diagonal of the neighbour.
    INode* diagonal[4] = {a[0], b[1], a[2], far};
    EXPECT_EQ(computeQuadRotationAcrossEdge(a[0], neighbour, fem->createQuad(diagonal)), 0);
    // A node off the shared edge, a triangle, a null element.
    EXPECT_EQ(computeQuadRotationAcrossEdge(a[0], neighbour, face), 0);
    INode* t[3] = {b[0], b[1], b[3]};
    EXPECT_EQ(computeQuadRotationAcrossEdge(b[0], neighbour, fem->createTria(t)), 0);
    EXPECT_EQ(computeQuadRotationAcrossEdge(b[0], nullptr, face), 0);
    EXPECT_EQ(computeQuadRotationAcrossEdge(nullptr, neighbour, face), 0);
}

TEST_F(Alignment, CornersTurnToStartWithADirectedEdge)
{
    useRow(1);
    const std::vector<INode*> c = squareCorners(0);
    INode* p[4] = {c[0], c[1], c[2], c[3]};
    INode* out[4];
    rotateCornersToDirectedEdge(c[2], c[3], p, out);
    EXPECT_EQ(std::vector<INode*>(out, out + 4), (std::vector<INode*>{c[2], c[3], c[0], c[1]}));
    rotateCornersToDirectedEdge(c[3], c[0], p, out);
    EXPECT_EQ(std::vector<INode*>(out, out + 4), (std::vector<INode*>{c[3], c[0], c[1], c[2]}));
    // Against the corner order, or not an edge: a plain copy.
    rotateCornersToDirectedEdge(c[3], c[2], p, out);
    EXPECT_EQ(std::vector<INode*>(out, out + 4), c);
    rotateCornersToDirectedEdge(c[0], c[2], p, out);
    EXPECT_EQ(std::vector<INode*>(out, out + 4), c);
}

// ---- the rotation of a face against its neighbours

// A face meshed as a translated copy of its marked neighbour needs no
// rotation; numbered from the next corner it needs 3, from the others 2
// and 1; after the rotation is applied it is in step.  The node is found
// through the map corners or, without them, through the common edge.
TEST_F(Alignment, FaceRotationPutsItsQuadsInStepWithTheMarkedNeighbour)
{
    for (bool corners : {false, true})
        for (int shift = 0; shift < 4; ++shift) {
            SCOPED_TRACE(std::string(corners ? "map corners, " : "common edge, ") + "shift " + std::to_string(shift));
            restart();
            useRow(2);
            meshSquare(0, 0);
            meshSquare(1, shift);
            mark(faces[0]);
            prepareRotation(1);
            if (corners)
                setSquareCorners(1, 0);
            const int r = CUtilMeshFace::findNeighbourQuadRotation(faces[1]);
            EXPECT_EQ(r, (4 - shift) % 4);
            CUtilMeshFace::rotateQuadNodeOrder(faces[1], r);
            EXPECT_EQ(firstCorner(faces[1]), nodeAt(1, 0));
            EXPECT_EQ(CUtilMeshFace::findNeighbourQuadRotation(faces[1]), 0);
        }
}

TEST_F(Alignment, FaceRotationAppliesOnlyToMapMeshedQuadFacesInModeSix)
{
    struct Case {
        const char* name;
        int elementType, mode, mesher, expected;
    };
    const Case cases[] = {
        {"map meshed", 4, 6, 5, 3},  {"free-map meshed", 4, 6, 4, 3}, {"triangles", 3, 6, 5, 0},
        {"mode 7", 4, 7, 5, 0},      {"mode 3", 4, 3, 5, 0},          {"other mesher", 4, 6, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        elementType = c.elementType;
        useRow(2);
        meshSquare(0, 0);
        meshSquare(1, 1);
        mark(faces[0]);
        setMeshingMode(c.mode);
        faces[1]->setMesherUsed(c.mesher);
        EXPECT_EQ(CUtilMeshFace::findNeighbourQuadRotation(faces[1]), c.expected);
    }
}

// The middle face of three: its first neighbour (in adjacency order) is
// numbered to give 2, its second to give 1.  Only a marked, meshed
// neighbour counts; the first such decides.
TEST_F(Alignment, FaceRotationPassesOverUnmarkedOrUnmeshedNeighbours)
{
    struct Case {
        const char* name;
        bool markFirst, meshFirst, markSecond;
        int expected;
    };
    const Case cases[] = {
        {"both marked: the first decides", true, true, true, 2},
        {"first not marked", false, true, true, 1},
        {"first marked but not meshed", true, false, true, 1},
        {"none marked", false, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        useRow(3);
        std::vector<IMeshFace*> adjacent(2, nullptr);
        ASSERT_EQ(queryAdjacentFaces(faces[1], adjacent.data()), 2);
        const int first = adjacent[0] == faces[0] ? 0 : 2;
        const int second = 2 - first;
        meshSquare(1, 0);
        if (c.meshFirst)
            meshSquare(first, 2);
        meshSquare(second, 1);
        if (c.markFirst)
            mark(faces[static_cast<size_t>(first)]);
        if (c.markSecond)
            mark(faces[static_cast<size_t>(second)]);
        prepareRotation(1);
        EXPECT_EQ(CUtilMeshFace::findNeighbourQuadRotation(faces[1]), c.expected);
    }
}

// Without map corners the node is the start of the first common edge,
// else its end; a neighbour with a node at neither end is passed over.
TEST_F(Alignment, FaceRotationTakesTheCommonEdgesStartElseItsEnd)
{
    for (int ends : {2, 1, 0}) {
        SCOPED_TRACE(std::to_string(ends) + " ends with a vertex node");
        restart();
        useRow(2);
        // The common edge runs from (1, 0) to (1, 1); nodes that stand in
        // for a vertex node belong to no vertex.
        INode* lower = ends == 2 ? nodeAt(1, 0) : innerNode(0, 1.0, 0.0);
        INode* upper = ends >= 1 ? nodeAt(1, 1) : innerNode(0, 1.0, 1.0);
        INode* left[4] = {nodeAt(0, 0), lower, upper, nodeAt(0, 1)};
        INode* right[4] = {nodeAt(2, 0), nodeAt(2, 1), upper, lower};  // from the next corner
        ASSERT_NE(faces[0]->addQuad(left, false), nullptr);
        ASSERT_NE(faces[1]->addQuad(right, false), nullptr);
        mark(faces[0]);
        prepareRotation(1);
        EXPECT_EQ(CUtilMeshFace::findNeighbourQuadRotation(faces[1]), ends > 0 ? 3 : 0);
    }
}

// ---- the split diagonal at a corner

// The neighbour (square 0) split into triangles along one diagonal, the
// face (square 1) one quadrilateral numbered from any corner: at either
// corner of the common edge the face's split runs parallel to the
// neighbour's, so that the diagonals continue across the edge.
TEST_F(Alignment, SplitAtACornerContinuesTheNeighboursDiagonal)
{
    for (bool rising : {true, false})
        for (int corner : {0, 1})
            for (int shift = 0; shift < 4; ++shift) {
                SCOPED_TRACE(std::string(rising ? "rising" : "falling") + ", corner " + std::to_string(corner) +
                             ", shift " + std::to_string(shift));
                restart();
                elementType = 3;
                useRow(2);
                INode *p00 = nodeAt(0, 0), *p10 = nodeAt(1, 0), *p11 = nodeAt(1, 1), *p01 = nodeAt(0, 1);
                if (rising) {
                    tria(0, p00, p10, p11);
                    tria(0, p00, p11, p01);
                } else {
                    tria(0, p00, p10, p01);
                    tria(0, p10, p11, p01);
                }
                IElement* q = meshSquare(1, shift);
                IElement* found = nullptr;
                int choice = -1;
                const int count = chooseSplitDiagonalAtCorner(faces[0], faces[1], vertexAt(1, corner), &found, &choice);
                EXPECT_EQ(found, q);
                ASSERT_GT(choice, 0);
                const std::set<INode*> expected =
                    rising ? std::set<INode*>{p10, nodeAt(2, 1)} : std::set<INode*>{p11, nodeAt(2, 0)};
                EXPECT_EQ(diagonalOf(q, choice), expected);
                // Rising: one triangle at the lower corner, two at the upper.
                EXPECT_EQ(count, 1 + ((corner == 1) == rising ? 2 : 1));
            }
}

// A fan of k neighbour triangles at the corner node and the face's
// quadrilateral: counts 2, 5 and 7 split through the node, 3 and 6 avoid
// it, 4 asks the quadrilateral about the triangle pairs, others decide
// nothing and drop the quadrilateral.
TEST_F(Alignment, SplitAtACornerFollowsTheElementCount)
{
    for (int k = 0; k <= 7; ++k)
        for (bool paired : {false, true}) {
            if (paired && k != 3)
                continue;
            SCOPED_TRACE("fan of " + std::to_string(k) + (paired ? ", paired" : ""));
            restart();
            elementType = 3;
            useRow(2);
            // The fan about (1, 0) over points from (0, 0) up the left side
            // and along the top to (1, 1).
            INode* centre = nodeAt(1, 0);
            std::vector<INode*> rim = {nodeAt(0, 0)};
            for (int s = 1; s < k; ++s) {
                const double t = 2.0 * s / k;  // 0 to 2 along the rim
                rim.push_back(t <= 1.0 ? innerNode(0, 0.0, t) : innerNode(0, t - 1.0, 1.0));
            }
            rim.push_back(nodeAt(1, 1));
            std::vector<IElement*> fan;
            for (int s = 0; s < k; ++s)
                fan.push_back(tria(0, centre, rim[static_cast<size_t>(s)], rim[static_cast<size_t>(s) + 1]));
            if (paired) {
                auto* last = dynamic_cast<CShellElement*>(fan[2]);
                auto* before = dynamic_cast<CShellElement*>(fan[1]);
                last->setPairedTria(before);
                before->setPairedTria(last);
            }
            IElement* q = meshSquare(1, 0);  // the node is the quadrilateral's corner 0
            IElement* found = nullptr;
            int choice = -1;
            EXPECT_EQ(chooseSplitDiagonalAtCorner(faces[0], faces[1], vertexAt(1, 0), &found, &choice), k + 1);
            const int count = k + 1;
            const bool decides = count >= 2 && count <= 7;
            EXPECT_EQ(found, decides ? q : nullptr);
            int expected = 0;
            if (count == 2 || count == 5 || count == 7)
                expected = 1;  // corners 0 and 2: through the node
            else if (count == 3 || count == 6)
                expected = 2;
            else if (count == 4)
                expected = paired ? 2 : 0;  // the partner is listed with it
            EXPECT_EQ(choice, expected);
        }
}

TEST_F(Alignment, SplitAtACornerNeedsTheCornerNodeOnTheFace)
{
    elementType = 3;
    useRow(2);
    tria(0, nodeAt(0, 0), nodeAt(1, 0), nodeAt(1, 1));
    IElement* q = meshSquare(1, 0);
    IElement* found = q;
    int choice = 5;
    // (0, 0) is no corner of square 1.
    EXPECT_EQ(chooseSplitDiagonalAtCorner(faces[0], faces[1], vertexAt(0, 0), &found, &choice), 0);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(choice, 0);
    // Without the outputs only the count is answered.
    EXPECT_EQ(chooseSplitDiagonalAtCorner(faces[0], faces[1], vertexAt(1, 0), nullptr, nullptr), 2);
}

// ---- the split diagonal of a face

TEST_F(Alignment, FaceSplitFollowsTheNeighbourAtTheFirstCornerThatDecides)
{
    for (bool rising : {true, false}) {
        SCOPED_TRACE(rising ? "rising" : "falling");
        restart();
        elementType = 3;
        useRow(2);
        setMeshingMode(7);
        INode *p00 = nodeAt(0, 0), *p10 = nodeAt(1, 0), *p11 = nodeAt(1, 1), *p01 = nodeAt(0, 1);
        if (rising) {
            tria(0, p00, p10, p11);
            tria(0, p00, p11, p01);
        } else {
            tria(0, p00, p10, p01);
            tria(0, p10, p11, p01);
        }
        giveFacetMap(0);
        IElement* q = meshSquare(1, 0);
        // The corners at (2, 0) and (2, 1) have no neighbour: (1, 1) decides.
        setSquareCorners(1, 1);
        const int choice = CUtilMeshFace::chooseSplitDiagonalFromNeighbours(faces[1]);
        ASSERT_GT(choice, 0);
        EXPECT_EQ(diagonalOf(q, choice),
                  rising ? (std::set<INode*>{p10, nodeAt(2, 1)}) : (std::set<INode*>{p11, nodeAt(2, 0)}));
    }
}

// Two neighbours at the corner (1, 0): square 0, split rising (its answer
// 1), and a wall on the common edge, split so that it answers 2.  The one
// with the larger facet area is followed.
TEST_F(Alignment, FaceSplitFollowsTheLargerNeighbourAtACorner)
{
    struct Case {
        double height;
        int expected;
    };
    for (const Case& c : {Case{2.0, 2}, Case{0.5, 1}}) {
        SCOPED_TRACE("wall height " + std::to_string(c.height));
        restart();
        elementType = 3;
        useRow(2, c.height);
        ASSERT_EQ(faces.size(), 3u);
        setMeshingMode(7);
        INode *p00 = nodeAt(0, 0), *p10 = nodeAt(1, 0), *p11 = nodeAt(1, 1), *p01 = nodeAt(0, 1);
        tria(0, p00, p10, p11);
        tria(0, p00, p11, p01);
        INode* w0 = factory().getMeshVertex(wall[0])->createNode(nullptr);
        INode* w1 = factory().getMeshVertex(wall[1])->createNode(nullptr);
        tria(2, p10, w0, w1);
        tria(2, p10, w1, p11);
        giveFacetMap(0);
        giveFacetMap(2);
        meshSquare(1, 0);
        setSquareCorners(1, 0);
        EXPECT_EQ(CUtilMeshFace::chooseSplitDiagonalFromNeighbours(faces[1]), c.expected);
    }
}

// Without a neighbour to follow the free-map kernel option decides: no
// map corners, a neighbour without a facet map, an unmeshed neighbour, or
// a face with three loop sides (no neighbour is asked).
TEST_F(Alignment, FaceSplitFallsBackToTheKernelOption)
{
    enum Setup { NoCorners, NoFacetMap, NeighbourNotMeshed, ThreeSides };
    for (Setup setup : {NoCorners, NoFacetMap, NeighbourNotMeshed, ThreeSides})
        for (int option : {0, 1}) {
            SCOPED_TRACE(std::to_string(setup) + ", option " + std::to_string(option));
            restart();
            elementType = 3;
            kernelOption = option;
            useRow(2);
            setMeshingMode(7);
            // A neighbour that, were it asked, would answer the other
            // diagonal (rising 1, falling 2).
            if (setup != NeighbourNotMeshed) {
                if (option != 0) {
                    tria(0, nodeAt(0, 0), nodeAt(1, 0), nodeAt(1, 1));
                    tria(0, nodeAt(0, 0), nodeAt(1, 1), nodeAt(0, 1));
                } else {
                    tria(0, nodeAt(0, 0), nodeAt(1, 0), nodeAt(0, 1));
                    tria(0, nodeAt(1, 0), nodeAt(1, 1), nodeAt(0, 1));
                }
            }
            if (setup != NoFacetMap)
                giveFacetMap(0);
            meshSquare(1, 0);
            if (setup != NoCorners)
                setSquareCorners(1, 0);
            Side s0(1), s1(2), s2(3);
            IMeshLoop* loop = nullptr;
            if (setup == ThreeSides) {
                ISuperMeshEdge* sides[4] = {&s0, &s1, &s2, nullptr};
                loop = loopsOf(faces[1]).front();
                loop->setSides(sides);
                ASSERT_TRUE(faces[1]->isThreeSidedMapFace());
            }
            EXPECT_EQ(CUtilMeshFace::chooseSplitDiagonalFromNeighbours(faces[1]), option != 0 ? 2 : 1);
            if (loop != nullptr)
                loop->setSides(nullptr);
        }
}

TEST_F(Alignment, FaceSplitAppliesOnlyToTriangleFacesInModeSeven)
{
    struct Case {
        int elementType, mode, expected;
    };
    for (const Case& c : {Case{3, 7, 1}, Case{4, 7, 0}, Case{3, 6, 0}, Case{3, 3, 0}}) {
        SCOPED_TRACE(std::to_string(c.elementType) + " in mode " + std::to_string(c.mode));
        restart();
        elementType = c.elementType;
        useRow(1);
        setMeshingMode(c.mode);
        EXPECT_EQ(CUtilMeshFace::chooseSplitDiagonalFromNeighbours(faces[0]), c.expected);
    }
}

}  // namespace
