// The last check of the face meshing sequence on grid plates built as a
// face mesher leaves them: sound meshes pass untouched, a node no element
// holds is detached from the face, and a mesh with elements turned over or
// a hole fails with 83, a fatal report on the face and its line in
// channel 1, and the face keeps no element.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FaceValidityFixture.h"
#include "qorSurfaceMesherAdaptor.h"

namespace {

constexpr int kGateInvalidMesh = 83;

std::string gateInvalidLine(int label) { return " Face " + std::to_string(label) + " : mesh is invalid"; }

}  // namespace

class FaceMeshGateCheck : public FaceMeshTest {
protected:
    // A side x side plate of unit squares in z = 0 as buildGridPlate makes
    // it, with the nodes of each edge made in the edge's own direction (the
    // order of its node chain, as the edge mesher leaves it).  at(i, j) is
    // the index of node (i, j).
    void buildGatePlate(int side, bool quads, std::vector<IElement*>& made)
    {
        m_side = side;
        m_index.assign(static_cast<size_t>((side + 1) * (side + 1)), -1);
        Mesh m;
        m.model = qorhost::ReferenceGeometry::planarPolygon(
            {{0, 0}, {double(side), 0}, {double(side), double(side)}, {0, double(side)}}, side);
        const int faceId = m.model.faces().front().id;
        const auto& vertices = m.model.vertices();
        const auto& edges = m.model.edges();
        auto add = [&](int i, int j, Mesh::On on, int id) {
            m_index[static_cast<size_t>(j * (side + 1) + i)] =
                m.addNode({double(i), double(j), 0.0}, on, id, {faceId});
        };
        for (int k = 1; k < side; ++k) {
            add(k, 0, Mesh::On::Edge, edges[0].id);
        }
        for (int k = 1; k < side; ++k) {
            add(side, k, Mesh::On::Edge, edges[1].id);
        }
        for (int k = side - 1; k >= 1; --k) {
            add(k, side, Mesh::On::Edge, edges[2].id);
        }
        for (int k = side - 1; k >= 1; --k) {
            add(0, k, Mesh::On::Edge, edges[3].id);
        }
        add(0, 0, Mesh::On::Vertex, vertices[0].id);
        add(side, 0, Mesh::On::Vertex, vertices[1].id);
        add(side, side, Mesh::On::Vertex, vertices[2].id);
        add(0, side, Mesh::On::Vertex, vertices[3].id);
        for (int j = 1; j < side; ++j)
            for (int i = 1; i < side; ++i)
                add(i, j, Mesh::On::Face, faceId);
        if (!quads)
            for (int j = 0; j < side; ++j)
                for (int i = 0; i < side; ++i) {
                    m.addTria(faceId, at(i, j), at(i + 1, j), at(i + 1, j + 1));
                    m.addTria(faceId, at(i, j), at(i + 1, j + 1), at(i, j + 1));
                }
        ASSERT_TRUE(build(m));
        made = trias;
        if (quads)
            for (int j = 0; j < side; ++j)
                for (int i = 0; i < side; ++i)
                    made.push_back(quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)));
    }

    int at(int i, int j) const { return m_index[static_cast<size_t>(j * (m_side + 1) + i)]; }

    int check()
    {
        IMeshFace* f = theFace();
        return qorSurfaceMesherAdaptor::checkFaceMeshes(1, &f);
    }

    int fatalReports(int code) const
    {
        int n = 0;
        for (const auto& r : host.errorHandler.fatalErrors)
            n += r.code == code ? 1 : 0;
        return n;
    }

    // The tube's bottom annulus (radii 1.5 and 2, 32 around, 4 across) in
    // triangles, its loop over the radial seam twice; with `filled` the
    // inner disc is meshed too (a fan about a centre node), as a mesher that
    // missed the hole leaves it.  `scale` multiplies the model.
    void buildSeamedAnnulus(double scale, bool filled, std::vector<IElement*>& made)
    {
        constexpr int kAround = 32, kAcross = 4;
        Mesh m;
        m.model = qorhost::ReferenceGeometry::tubeVolume(1.5, 2.0, 2.0, kAround, kAcross).scaled(scale);
        const qorhost::ReferenceGeometry::Face& f = m.model.faces().front();
        const int faceId = f.id;
        // The loop's edges: the seam (walked twice) and the two rims.
        int seam = 0, innerArc = 0, outerArc = 0;
        for (int e : f.loops.front().edges) {
            const auto* edge = m.model.edge(e);
            if (std::count(f.loops.front().edges.begin(), f.loops.front().edges.end(), e) == 2)
                seam = e;
            else if (edge->radius < 1.75 * scale)
                innerArc = e;
            else
                outerArc = e;
        }
        ASSERT_NE(seam, 0);
        ASSERT_NE(innerArc, 0);
        ASSERT_NE(outerArc, 0);
        const int innerVertex = m.model.edge(seam)->v[0], outerVertex = m.model.edge(seam)->v[1];
        std::vector<std::vector<int>> grid(kAcross + 1, std::vector<int>(kAround, -1));
        auto place = [&](int j, int i) -> qorhost::Point3 {
            const double r = scale * (1.5 + 0.5 * j / kAcross), a = 2.0 * 3.14159265358979323846 * i / kAround;
            return {r * std::cos(a), r * std::sin(a), 0.0};
        };
        // Each edge's nodes in the edge's own direction.
        for (int i = 1; i < kAround; ++i)
            grid[0][i] = m.addNode(place(0, i), Mesh::On::Edge, innerArc, {faceId});
        for (int i = 1; i < kAround; ++i)
            grid[kAcross][i] = m.addNode(place(kAcross, i), Mesh::On::Edge, outerArc, {faceId});
        for (int j = 1; j < kAcross; ++j)
            grid[j][0] = m.addNode(place(j, 0), Mesh::On::Edge, seam, {faceId});
        grid[0][0] = m.addNode(place(0, 0), Mesh::On::Vertex, innerVertex, {faceId});
        grid[kAcross][0] = m.addNode(place(kAcross, 0), Mesh::On::Vertex, outerVertex, {faceId});
        for (int j = 1; j < kAcross; ++j)
            for (int i = 1; i < kAround; ++i)
                grid[j][i] = m.addNode(place(j, i), Mesh::On::Face, faceId, {faceId});
        for (int j = 0; j < kAcross; ++j)
            for (int i = 0; i < kAround; ++i) {
                const int a = grid[j][i], b = grid[j][(i + 1) % kAround];
                const int c = grid[j + 1][(i + 1) % kAround], d = grid[j + 1][i];
                m.addTria(faceId, a, b, c);
                m.addTria(faceId, a, c, d);
            }
        if (filled) {
            const int centre = m.addNode({0.0, 0.0, 0.0}, Mesh::On::Face, faceId, {faceId});
            for (int i = 0; i < kAround; ++i)
                m.addTria(faceId, centre, grid[0][i], grid[0][(i + 1) % kAround]);
        }
        ASSERT_TRUE(build(m));
        made = trias;
    }

    // Moves a node (by index) to (x, y) in space and in (u, v).
    void moveNode(int index, double x, double y)
    {
        node(index)->setCoordinates(x, y, 0.0);
        node(index)->setParametricLocation(geometryOf(theFace()), x, y);
    }

private:
    int m_side = 0;
    std::vector<int> m_index;
};

TEST_F(FaceMeshGateCheck, SoundTriangleAndQuadrilateralGridsPass)
{
    for (bool quads : {false, true}) {
        SCOPED_TRACE(quads ? "quadrilaterals" : "triangles");
        restart();
        std::vector<IElement*> made;
        buildGatePlate(3, quads, made);
        IMeshFace* f = theFace();
        ASSERT_TRUE(f->isMeshed());
        const int nodesBefore = f->queryNumAllNodes();
        EXPECT_EQ(check(), 0);
        EXPECT_EQ(f->queryNumAllNodes(), nodesBefore);
        EXPECT_EQ(elements().size(), made.size());
        EXPECT_EQ(fatalReports(kGateInvalidMesh), 0);
        EXPECT_FALSE(has(channel1(), gateInvalidLine(f->queryLabel())));
    }
}

// Mid-nodes lie between the corners in a second-order element's node list:
// the check takes its corners as the element's key nodes.
TEST_F(FaceMeshGateCheck, SecondOrderGridsPass)
{
    for (bool quads : {false, true}) {
        SCOPED_TRACE(quads ? "quadrilaterals" : "triangles");
        restart();
        std::vector<IElement*> made;
        buildGatePlate(3, quads, made);
        for (IElement* e : elements())
            raiseToSecondOrder(e);
        EXPECT_EQ(check(), 0);
        EXPECT_EQ(fatalReports(kGateInvalidMesh), 0);
    }
}

TEST_F(FaceMeshGateCheck, ANodeWithoutAnElementLeavesTheFace)
{
    std::vector<IElement*> made;
    buildGatePlate(3, false, made);
    IMeshFace* f = theFace();
    const int nodesBefore = f->queryNumAllNodes();
    INode* stray = f->createNode(1.5, 1.5, 0.0);
    ASSERT_NE(stray, nullptr);
    stray->setParametricLocation(geometryOf(f), 1.5, 1.5);
    ASSERT_EQ(f->queryNumAllNodes(), nodesBefore + 1);
    EXPECT_EQ(check(), 0);
    EXPECT_EQ(f->queryNumAllNodes(), nodesBefore);
    EXPECT_EQ(fatalReports(kGateInvalidMesh), 0);
}

// An inner node pulled past its neighbours turns the quadrilaterals around
// it over; no pass repairs quadrilaterals.
TEST_F(FaceMeshGateCheck, QuadrilateralsTurnedOverFail)
{
    std::vector<IElement*> made;
    buildGatePlate(3, true, made);
    moveNode(at(1, 1), 2.7, 2.7);  // beyond node (2, 2)
    EXPECT_EQ(check(), kGateInvalidMesh);
    EXPECT_EQ(theFace()->queryNumElements(), 0);
    EXPECT_EQ(fatalReports(kGateInvalidMesh), 1);
    EXPECT_TRUE(has(channel1(), gateInvalidLine(theFace()->queryLabel())));
}

// A triangle taken out leaves a hole: its element edges are used once off
// the edge meshes.
TEST_F(FaceMeshGateCheck, AHoleInTheMeshFails)
{
    std::vector<IElement*> made;
    buildGatePlate(3, false, made);
    IMeshFace* f = theFace();
    ASSERT_EQ(f->deleteElement(made[8]), 0);
    EXPECT_EQ(check(), kGateInvalidMesh);
    EXPECT_EQ(f->queryNumElements(), 0);
    EXPECT_EQ(fatalReports(kGateInvalidMesh), 1);
    EXPECT_TRUE(has(channel1(), gateInvalidLine(f->queryLabel())));
}

// A plane face proper in (u, v) whose nodes fold in space (the map from
// (u, v) to the face is not one-to-one there) fails; a node moved in space
// without folding anything, and a face that is not plane, pass.
TEST_F(FaceMeshGateCheck, APlaneFaceFoldedInSpaceFails)
{
    struct Case {
        const char* name;
        bool quads;
        double x, y, z;  // where inner node (1, 1) goes in space only
        int expected;
    };
    const Case cases[] = {
        {"triangles folded", false, 2.7, 2.7, 0.0, kGateInvalidMesh},
        {"quadrilaterals folded", true, 2.7, 2.7, 0.0, kGateInvalidMesh},
        {"triangles moved a little", false, 1.2, 0.9, 0.0, 0},
        {"quadrilaterals lifted off the plane", true, 1.0, 1.0, 0.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        std::vector<IElement*> made;
        buildGatePlate(3, c.quads, made);
        node(at(1, 1))->setCoordinates(c.x, c.y, c.z);
        EXPECT_EQ(check(), c.expected);
        EXPECT_EQ(theFace()->queryNumElements() == 0, c.expected != 0);
        EXPECT_EQ(fatalReports(kGateInvalidMesh), c.expected != 0 ? 1 : 0);
    }
}

// A face whose loop runs over a seam twice is not judged in (u, v), but its
// element edges are counted against its edge meshes and, on a plane, its
// area against the area its loops enclose: the sound ring passes at every
// unit; the ring with its hole meshed over, or a triangle short, fails.
TEST_F(FaceMeshGateCheck, ASeamedAnnulusWithItsHoleMeshedFails)
{
    struct Case {
        const char* name;
        double scale;
        bool filled;
        bool dropOne;
        int expected;
    };
    const Case cases[] = {
        {"sound, unit 1", 1.0, false, false, 0},
        {"sound, unit 1e-6", 1e-6, false, false, 0},
        {"sound, unit 1e6", 1e6, false, false, 0},
        {"hole meshed, unit 1", 1.0, true, false, kGateInvalidMesh},
        {"hole meshed, unit 1e-6", 1e-6, true, false, kGateInvalidMesh},
        {"hole meshed, unit 1e6", 1e6, true, false, kGateInvalidMesh},
        {"a triangle short", 1.0, false, true, kGateInvalidMesh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        std::vector<IElement*> made;
        buildSeamedAnnulus(c.scale, c.filled, made);
        IMeshFace* f = theFace();
        if (c.dropOne)
            ASSERT_EQ(f->deleteElement(made[70]), 0);
        EXPECT_EQ(check(), c.expected);
        EXPECT_EQ(f->queryNumElements() == 0, c.expected != 0);
        EXPECT_EQ(fatalReports(kGateInvalidMesh), c.expected != 0 ? 1 : 0);
    }
}

// Plates of thousands of elements (their uses counted in batches): a sound
// one passes, a hole at the first, a middle or the last element fails, and a
// stray node leaves the face.
TEST_F(FaceMeshGateCheck, LargePlatesAreJudgedLikeSmallOnes)
{
    for (bool quads : {false, true}) {
        for (int hole : {-1, 0, 1, 2}) {
            SCOPED_TRACE(std::string(quads ? "quadrilaterals" : "triangles") + " hole " + std::to_string(hole));
            restart();
            std::vector<IElement*> made;
            buildGatePlate(40, quads, made);
            IMeshFace* f = theFace();
            const int nodesBefore = f->queryNumAllNodes();
            if (hole >= 0) {
                const size_t at = hole == 0 ? 0 : hole == 1 ? made.size() / 2 + 7 : made.size() - 1;
                ASSERT_EQ(f->deleteElement(made[at]), 0);
                EXPECT_EQ(check(), kGateInvalidMesh);
                EXPECT_EQ(f->queryNumElements(), 0);
                EXPECT_EQ(fatalReports(kGateInvalidMesh), 1);
                continue;
            }
            INode* stray = f->createNode(20.5, 20.5, 0.0);
            ASSERT_NE(stray, nullptr);
            stray->setParametricLocation(geometryOf(f), 20.5, 20.5);
            EXPECT_EQ(check(), 0);
            EXPECT_EQ(f->queryNumAllNodes(), nodesBefore);
            EXPECT_EQ(static_cast<size_t>(f->queryNumElements()), made.size());
            EXPECT_EQ(fatalReports(kGateInvalidMesh), 0);
        }
    }
}
