// Element factory: ids, sharing of element edges and faces, node variants,
// solids with element faces, beams and node lines.
#include "ElementFixture.h"

#include "CElementEdge.h"
#include "CElementFace.h"
#include "CNodeVariants.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IElementFace.h"
#include "IHardPoint.h"
#include "INodeLine.h"
#include "ISoftPoint.h"

// Drives the factory through the fixture and checks both what it returns and what the workspace
// database holds afterwards. Creation calls pick or accept an id, reuse an entity that already
// matches where sharing applies, and file new ones in the CFeWorkSpace singleton; a refused call
// returns null and has to leave the database counts as they were. Elements are built from nodes,
// and their edges and faces are found again through those nodes, so creation order matters in
// several tests. The face option is a second piece of shared state: solids get element faces only
// once it is switched on.
TEST_F(ElementTest, AutomaticIdsContinueAfterTheHostLabels)
{
    // Both host labels are stubbed before anything is created, because the first automatic id is
    // taken from them: 100 gives node 101, and 40 gives element 41.
    m_zHost.meshOptions.on_queryLastNodeLabel = [] { return 100; };
    m_zHost.meshOptions.on_queryLastElementLabel = [] { return 40; };
    INode* first = node(0, 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->queryId(), 101);
    const double p[3] = {1, 0, 0};
    // An explicit id moves the automatic sequence on. With 150 in the database and 100 from the
    // host, the larger wins and the next node is 151.
    ASSERT_NE(factory->createNodeWithIdAtPoint(150, p), nullptr);
    EXPECT_EQ(node(2, 0, 0)->queryId(), 151);
    EXPECT_EQ(factory->createNode(0.5, 0.5, nullptr)->queryId(), 152);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(151)->queryId(), 151);

    // Three more nodes are made here, yet the element id below is still 41: nodes and elements are
    // numbered separately.
    INode* tri[3] = {node(0, 0, 0), node(1, 0, 0), node(0, 1, 0)};
    IElement* element = factory->createTria(tri);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->queryId(), 41);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findElement(41), element);
}

TEST_F(ElementTest, NodesWithGivenIds)
{
    const double p[3] = {1, 2, 3};
    INode* a = factory->createNodeWithIdAtPoint(7, p);
    ASSERT_NE(a, nullptr);
    // A taken id is refused even though the point is identical, so this call never acts as a
    // lookup. The count of 1 below shows that neither refused call filed a node.
    EXPECT_EQ(factory->createNodeWithIdAtPoint(7, p), nullptr);
    EXPECT_EQ(factory->createNodeWithId(7, 0, 0, nullptr), nullptr);
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryNodeCount(), 1);

    CHardlineNode* h = factory->createHardlineNode(9, p);
    ASSERT_NE(h, nullptr);
    // Unlike plain nodes, a hardline node is found again by its id, so the same pointer comes
    // back.
    EXPECT_EQ(factory->createHardlineNode(9, p), h);
    // Another kind of node under the id is not handed out as a hardline node.
    EXPECT_EQ(factory->createHardlineNode(7, p), nullptr);

    INode* dropped = factory->createDropMidNode(p);
    ASSERT_NE(dropped, nullptr);
    EXPECT_TRUE(dropped->isDropMidNode());
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryDropMidNodeCount(), 1);
}

TEST_F(ElementTest, HardAndSoftPoints)
{
    const double p[3] = {0, 0, 1};
    // Hard points follow the find-or-create rule for a nonzero id: the second call with 7 returns
    // the first object.
    IHardPoint* h7 = factory->createHardPoint(7, p);
    ASSERT_NE(h7, nullptr);
    EXPECT_EQ(factory->createHardPoint(7, p), h7);
    // Id 0 asks for an automatic id, so equal coordinates do not merge: a and b are separate
    // points. Together with h7 they account for the node count of 3, as each hard point is also
    // filed as a node.
    IHardPoint* a = factory->createHardPoint(0, p);
    IHardPoint* b = factory->createHardPoint(0, p);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryNodeCount(), 3);

    ISoftPoint* s = factory->createSoftPoint(0, p);
    ASSERT_NE(s, nullptr);
    // The first automatic soft point gets id 1 although hard points already exist, so the two
    // kinds are numbered apart.
    EXPECT_EQ(s->queryId(), 1);
    EXPECT_EQ(factory->createSoftPoint(1, p), s);
    EXPECT_EQ(factory->createSoftPoint(5, p)->queryId(), 5);
}

TEST_F(ElementTest, ElementEdgesAndFacesAreShared)
{
    // The first four nodes form a unit square, and the last two extend it to a second square on
    // the side n1-n2.
    auto n = nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}});
    IElementEdge* e = factory->createElementEdge(n[0], n[1], nullptr);
    ASSERT_NE(e, nullptr);
    // The existing edge is found, the different mid-node notwithstanding.
    EXPECT_EQ(factory->createElementEdge(n[1], n[0], n[2]), e);
    EXPECT_EQ(factory->createElementEdgeFromPair({n[0], n[1]}), e);
    // A null end node gives null instead of an edge with one end.
    EXPECT_EQ(factory->createElementEdge(nullptr, n[0], nullptr), nullptr);

    INode* t[3] = {n[0], n[1], n[2]};
    // The same three nodes starting from another corner. The face is matched by its nodes, not by
    // where the list begins, so both triangles get one face that counts two elements.
    INode* u[3] = {n[1], n[2], n[0]};
    IElement* t1 = factory->createTria(t);
    IElement* t2 = factory->createTria(u);
    IElementFace *f1 = nullptr, *f2 = nullptr;
    t1->queryElementFaces(&f1);
    t2->queryElementFaces(&f2);
    EXPECT_EQ(f1, f2);
    EXPECT_EQ(f1->queryNumElements(), 2);

    INode* q1[4] = {n[0], n[1], n[2], n[3]};
    // The second quad runs along n1-n2 in the opposite sense to the first, which goes from n1 to
    // n2 while this one closes from n2 to n1.
    INode* q2[4] = {n[1], n[4], n[5], n[2]};
    IElement* a = factory->createQuad(q1);
    IElement* b = factory->createQuad(q2);
    IElementFace *fa = nullptr, *fb = nullptr;
    a->queryElementFaces(&fa);
    b->queryElementFaces(&fb);
    EXPECT_NE(fa, fb);
    IElementEdge* common = a->queryCommonElementEdge(b);
    ASSERT_NE(common, nullptr);
    EXPECT_TRUE(common->hasNode(n[1]) && common->hasNode(n[2]));
    // The two triangles contribute a single face between them, so the count is 1 + 2 = 3 although
    // four elements touch this edge.
    EXPECT_EQ(common->queryNumElementFaces(), 3);  // the triangle face and both quads

    // The id form hands back a shell already filed under the id.
    EXPECT_EQ(factory->createQuadWithId(a->queryId(), q1), a);
}

TEST_F(ElementTest, BeamsNeedAnEdgeWithAFace)
{
    auto n = nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}});
    // No element joins n0 and n3 yet, so there is no edge for the beam to lie on.
    EXPECT_EQ(factory->createBeam({n[0], n[3]}), nullptr);
    INode* t[3] = {n[0], n[1], n[2]};
    // The triangle supplies the edge n0-n1 together with a face on it, which is what lets the next
    // beam be made.
    ASSERT_NE(factory->createTria(t), nullptr);
    IElement* beam = factory->createBeam({n[0], n[1]});
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->queryDimension(), 1);
    EXPECT_EQ(beam->queryNumEdges(), 1);
    IElementFace* face = nullptr;
    beam->queryElementFaces(&face);
    ASSERT_NE(face, nullptr);
    // The beam's face consists of its one edge, so it is a different face from the three-edged one
    // of the triangle.
    EXPECT_EQ(face->queryNumElementEdges(), 1);
    // A second beam over the same edge shares the one-edge face.
    IElement* again = factory->createBeam({n[1], n[0]});
    IElementFace* face2 = nullptr;
    again->queryElementFaces(&face2);
    EXPECT_EQ(face, face2);
}

TEST_F(ElementTest, TetrahedraShareTheirFaceWithTheOptionOn)
{
    // Must come before the tetrahedra are created, since the faces are made during creation.
    qorVolumeMesherOptions::getInstance()->setElementFaceSwitchOn();
    auto n = nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}});
    INode* upper[4] = {n[0], n[1], n[2], n[3]};
    // The base is listed as n0, n2, n1 because the apex lies below it; this gives both tetrahedra
    // the same orientation. The common face therefore appears with opposite node order in the two,
    // and must still be found as one.
    INode* lower[4] = {n[0], n[2], n[1], n[4]};
    IElement* a = factory->createTetra(upper);
    IElement* b = factory->createTetra(lower);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->queryNumElementFaces(), 4);
    EXPECT_EQ(b->queryNumElementFaces(), 4);
    IElementFace* fa[4];
    IElementFace* fb[4];
    a->queryElementFaces(fa);
    b->queryElementFaces(fb);
    // All 16 pairs are compared, and exactly one may match: the base n0, n1, n2. A count of 0
    // would mean duplicated faces, a higher one that unrelated faces were merged.
    int shared = 0;
    for (IElementFace* f : fa)
        for (IElementFace* g : fb)
            if (f == g) {
                ++shared;
                EXPECT_EQ(f->queryNumElements(), 2);
            }
    EXPECT_EQ(shared, 1);
    EXPECT_EQ(a->queryNumEdges(), 6);
    IElementEdge* edges[6];
    EXPECT_EQ(a->queryElementEdges(edges), 6);
    for (IElementEdge* e : edges)
        EXPECT_NE(e, nullptr);
}

TEST_F(ElementTest, SolidsWithoutTheOptionHaveNoFaces)
{
    auto n = nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
    IElement* hex = factory->createHexa(n.data());
    ASSERT_NE(hex, nullptr);
    EXPECT_EQ(hex->queryNumElementFaces(), 0);
    // The explicit call obeys the option as well: it returns 0 and builds nothing while the option
    // is off, so this test relies on starting with it off.
    EXPECT_EQ(factory->createSolidElementFaces(hex), 0);
    qorVolumeMesherOptions::getInstance()->setElementFaceSwitchOn();
    // Faces can be added later to a solid that was created without them; the element then reports
    // all six.
    EXPECT_EQ(factory->createSolidElementFaces(hex), 1);
    EXPECT_EQ(hex->queryNumElementFaces(), 6);
    EXPECT_EQ(hex->queryNumEdges(), 12);
    EXPECT_NE(factory->createPyramid(n.data()), nullptr);
    EXPECT_NE(factory->createPenta(n.data()), nullptr);
}

TEST_F(ElementTest, NodeLinesAndRememberedEdges)
{
    INodeLine* line = factory->createNodeLine(0);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->queryId(), 1);
    // A nonzero id finds the existing line, while 0 always asks for the next free id, hence 2
    // below.
    EXPECT_EQ(factory->createNodeLine(1), line);
    EXPECT_EQ(factory->createNodeLine(0)->queryId(), 2);

    auto n = nodes({{0, 0, 0}, {1, 0, 0}});
    IElementEdge* e = factory->createElementEdge(n[0], n[1], nullptr);
    factory->rememberElementEdge(e);
    // Remembering the same edge twice keeps one entry, so the count stays 1.
    factory->rememberElementEdge(e);
    EXPECT_EQ(factory->queryNumRememberedElementEdges(), 1);
    factory->forgetRememberedElementEdges();
    EXPECT_EQ(factory->queryNumRememberedElementEdges(), 0);
}

TEST_F(ElementTest, RepeatedNodesAreRefused)
{
    // A repeated node would look up the edge from a node to itself, which is
    // any edge of that node: the element would take its neighbour's edges and
    // face.  Every creator refuses instead and makes nothing.
    auto n = nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}});
    INode* t[3] = {n[0], n[1], n[2]};
    IElement* tri = factory->createTria(t);
    ASSERT_NE(tri, nullptr);
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    // The baseline is taken after the valid triangle, so any edge or face left behind by a refused
    // call shows up as a difference.
    const int elements = db->queryElementCount(), edges = db->queryElementEdgeCount(),
              faces = db->queryElementFaceCount();

    INode* tri001[3] = {n[0], n[0], n[1]};
    INode* quad1223[4] = {n[0], n[1], n[2], n[2]};
    INode* tet0120[4] = {n[0], n[1], n[2], n[0]};
    INode* pyramid[5] = {n[0], n[1], n[4], n[2], n[1]};
    INode* curved[6] = {n[0], n[3], n[1], n[4], n[2], n[3]};  // one mid-node on two sides
    EXPECT_EQ(factory->createElementEdge(n[0], n[0], nullptr), nullptr);
    // A mid-node equal to one of the ends counts as a repeat too.
    EXPECT_EQ(factory->createElementEdge(n[0], n[1], n[1]), nullptr);
    EXPECT_EQ(factory->createBeam({n[1], n[1]}), nullptr);
    EXPECT_EQ(factory->createTria(tri001), nullptr);
    EXPECT_EQ(factory->createTriaWithId(50, tri001), nullptr);
    EXPECT_EQ(factory->createQuad(quad1223), nullptr);
    EXPECT_EQ(factory->findOrCreateElementFace(6, curved), nullptr);
    // The option is only ever switched on, so the pass without faces has to run first. Solids are
    // tried both ways because the refusal must not depend on faces being built.
    for (bool withFaces : {false, true}) {
        SCOPED_TRACE(withFaces);
        if (withFaces)
            qorVolumeMesherOptions::getInstance()->setElementFaceSwitchOn();
        EXPECT_EQ(factory->createTetra(tet0120), nullptr);
        EXPECT_EQ(factory->createPyramid(pyramid), nullptr);
    }
    EXPECT_EQ(db->queryElementCount(), elements);
    EXPECT_EQ(db->queryElementEdgeCount(), edges);
    EXPECT_EQ(db->queryElementFaceCount(), faces);
    IElementFace* face = nullptr;
    ASSERT_EQ(tri->queryElementFaces(&face), 1);
    // Had a refused element attached itself to the triangle's face, this count would be above 1.
    EXPECT_EQ(face->queryNumElements(), 1);

    // The same nodes, all different, still make elements.
    INode* tet[4] = {n[0], n[1], n[2], n[3]};
    EXPECT_NE(factory->createTetra(tet), nullptr);
}

TEST_F(ElementTest, HardPointOnATakenNodeIdIsRefused)
{
    const double p[3] = {0, 0, 1};
    INode* taken = factory->createNodeWithIdAtPoint(5, p);
    ASSERT_NE(taken, nullptr);
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    // Neither filed nor handed out (and, under the sanitizer, not leaked).
    EXPECT_EQ(factory->createHardPointWithIds(7, 5, p), nullptr);
    // Arguments are the hard point id, then the node id. The node id decides here: 5 is taken and
    // -3 is negative, so an automatic hard point id does not help.
    EXPECT_EQ(factory->createHardPointWithIds(0, 5, p), nullptr);
    EXPECT_EQ(factory->createHardPointWithIds(0, -3, p), nullptr);
    EXPECT_EQ(db->findHardPoint(1, 7), nullptr);
    EXPECT_EQ(db->findHardPoint(0, 1), nullptr);
    EXPECT_EQ(db->findNode(5), taken);
    EXPECT_EQ(db->queryNodeCount(), 1);
    // Still 1, so the refused calls used up no automatic id.
    EXPECT_EQ(db->queryNextHardPointId(), 1);

    // Hard point id 7 is still free after the refusal above; only the node id has changed.
    IHardPoint* free = factory->createHardPointWithIds(7, 6, p);
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(db->findHardPoint(1, 7), free);
    // The point is cast across to its node interface, since the database hands out nodes as INode
    // pointers.
    EXPECT_EQ(db->findNode(6), dynamic_cast<INode*>(free));
}

TEST_F(ElementTest, IdsAtTheTopOfTheIntRangeAreRefused)
{
    const double p[3] = {0, 0, 0};
    CFeWorkSpace* db = CFeWorkSpace::getInstance();

    // The host's last labels at the top: no automatic id is left.
    int lastNode = INT32_MAX, lastElement = INT32_MAX;
    // The lambdas capture by reference, so changing lastNode and lastElement later changes what
    // the host reports. An id after INT32_MAX would overflow int.
    m_zHost.meshOptions.on_queryLastNodeLabel = [&] { return lastNode; };
    m_zHost.meshOptions.on_queryLastElementLabel = [&] { return lastElement; };
    EXPECT_EQ(factory->createNodeAtPoint(p), nullptr);
    EXPECT_EQ(factory->createNode(0.5, 0.5, nullptr), nullptr);
    EXPECT_EQ(factory->createDropMidNode(p), nullptr);
    EXPECT_EQ(db->queryNodeCount(), 0);
    EXPECT_EQ(db->queryDropMidNodeCount(), 0);
    // Only the node limit is lifted, so that nodes can be made while elements are still refused.
    lastNode = 0;
    auto n = nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {2, 2, 2}});
    INode* tri[3] = {n[0], n[1], n[2]};
    EXPECT_EQ(factory->createTria(tri), nullptr);
    INode* tet[4] = {n[0], n[1], n[2], n[3]};
    EXPECT_EQ(factory->createTetra(tet), nullptr);
    EXPECT_EQ(db->queryElementCount(), 0);
    lastElement = 0;

    // The database's largest ids at the top: the same.
    ASSERT_NE(factory->createNodeWithIdAtPoint(INT32_MAX, p), nullptr);
    EXPECT_EQ(factory->createNodeAtPoint(p), nullptr);
    EXPECT_EQ(factory->createHardPoint(0, p), nullptr);
    EXPECT_EQ(factory->createSoftPoint(0, p), nullptr);
    // Six nodes from the list plus the one at INT32_MAX; none of the refused points added a node.
    EXPECT_EQ(db->queryNodeCount(), 7);

    // The largest id itself is valid when given explicitly; what fails is choosing one after it.
    IElement* last = factory->createTriaWithId(INT32_MAX, tri);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->queryId(), INT32_MAX);
    INode* other[3] = {n[1], n[2], n[3]};
    EXPECT_EQ(factory->createTria(other), nullptr);
    EXPECT_EQ(factory->createTetra(tet), nullptr);
    // The edge n0-n1 exists and has the triangle's face, so the beam is refused for want of an id,
    // not of an edge.
    EXPECT_EQ(factory->createBeam({n[0], n[1]}), nullptr);
    EXPECT_EQ(db->queryElementCount(), 1);

    // Element edges and faces: with the largest id in use, the ones that
    // exist are still found and no new one is made.
    ASSERT_NE(factory->createElementEdge(n[0], n[3], nullptr), nullptr);
    // With n0-n1 from the triangle, these two edges complete the ring n0, n1, n3 needed at the end
    // of the test.
    ASSERT_NE(factory->createElementEdge(n[1], n[3], nullptr), nullptr);
    const int edges = db->queryElementEdgeCount();
    // Built and filed by hand, because the factory's edge call takes no id and could not reach
    // INT32_MAX directly.
    auto* edge = new CElementEdge(INT32_MAX, n[3], n[4], nullptr);
    ASSERT_TRUE(db->addElementEdge(edge));
    EXPECT_EQ(factory->createElementEdge(n[4], n[5], nullptr), nullptr);
    EXPECT_EQ(factory->createElementEdge(n[3], n[4], nullptr), edge);
    EXPECT_EQ(db->queryElementEdgeCount(), edges + 1);
    // The refused edge n4-n5 must not stay registered at its end node either.
    EXPECT_EQ(n[5]->queryNumElementEdges(), 0);

    const int faces = db->queryElementFaceCount();
    IElementEdge* single = edge;
    auto* face = new CElementFace(INT32_MAX, 1, &single);
    ASSERT_TRUE(db->addElementFace(face));
    IElementFace* existing = nullptr;
    last->queryElementFaces(&existing);
    EXPECT_EQ(factory->findOrCreateElementFace(3, tri), existing);
    // The three edges of n0, n1, n3 exist, but no face joins them.
    INode* unjoined[3] = {n[0], n[1], n[3]};
    EXPECT_EQ(factory->findOrCreateElementFace(3, unjoined), nullptr);
    // Only the face filed by hand was added, so neither lookup made one.
    EXPECT_EQ(db->queryElementFaceCount(), faces + 1);
}
