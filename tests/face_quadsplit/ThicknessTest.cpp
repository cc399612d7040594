// Two elements across the thin parts of a triangle face: the feature-edge
// test, the bridging element edges and the pass that swaps or splits them,
// on a face with a feature edge.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "AElement.h"
#include "CFemFactory.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ReportCaptureTestBase.h"

using qorhost::ReferenceGeometry;

namespace {

class Thickness : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        host.meshFace.on_queryElementType = [this](int) { return elementType; };
        host.meshFace.on_queryElementOrder = [](int) { return 1; };
    }

    // Three rectangles on the line (0, 0, 0) (2, 0, 0): the 2 x 3 face in
    // z = 0 (first) and one above and one below it.  That line, used by
    // three faces, is a feature edge.
    static ReferenceGeometry fan() { return ReferenceGeometry::threeFacesOnOneLine(); }

    // The first face of the model (every face is made, so the edges know
    // the faces that use them).
    void useFace(ReferenceGeometry geometry)
    {
        use(std::move(geometry));
        for (size_t k = model.faces().size(); k-- > 0;)
            face = factory().getMeshSurface(model.faces()[k].id, 0, 0);
        ASSERT_NE(face, nullptr);
        face->getEdgeVector(edges);
        ASSERT_FALSE(edges.empty());
    }

    // A node at (x, y, 0) with that (u, v) on the face, lying on the given
    // bounding edge of the face (none: inside the face).
    INode* node(double x, double y, IMeshEdge* on = nullptr)
    {
        const double p[3] = {x, y, 0.0};
        INode* n = CFemFactory::getInstance()->createNodeAtPoint(p);
        n->setParametricLocation(dynamic_cast<IMeshGeometry*>(face), x, y);
        n->setGeometry(on != nullptr ? dynamic_cast<IMeshGeometry*>(on) : dynamic_cast<IMeshGeometry*>(face));
        return n;
    }
    IElement* tria(INode* a, INode* b, INode* c)
    {
        INode* corners[3] = {a, b, c};
        IElement* e = face->addTria(corners, false);
        EXPECT_NE(e, nullptr);
        return e;
    }
    std::vector<IElement*> elements()
    {
        std::vector<IElement*> out;
        face->getElementVector(out);
        return out;
    }
    // Two triangles (A, B, C) and (A, C, D) of the quadrilateral A B C D,
    // every corner on a bounding edge: A C is a bridging element edge.
    void twoTriangles(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy)
    {
        a = node(ax, ay, edges[0]);
        b = node(bx, by, edges[1]);
        c = node(cx, cy, edges[2]);
        d = node(dx, dy, edges[3 % edges.size()]);
        tria(a, b, c);
        tria(a, c, d);
    }
    // Channel 1 after its banner.
    std::string log()
    {
        const std::string text = channel1();
        const std::string rule = "===========================================================\n";
        const size_t end = text.rfind(rule);
        return end == std::string::npos ? text : text.substr(end + rule.size());
    }
    std::string line(const char* format, double value = 0.0)
    {
        char text[256];
        std::snprintf(text, sizeof text, format, face->queryLabel(), value);
        return text;
    }

    int elementType = 3;
    IMeshFace* face = nullptr;
    std::vector<IMeshEdge*> edges;
    INode *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

TEST_F(Thickness, FeatureBoundaryEdgesAreThoseBetweenFacesAtAnAngle)
{
    useFace(fan());
    EXPECT_TRUE(CUtilMeshFace::hasFeatureBoundaryEdge(face));
    restart();
    useFace(ReferenceGeometry::unitSquare());
    EXPECT_FALSE(CUtilMeshFace::hasFeatureBoundaryEdge(face));
}

TEST_F(Thickness, OnlyAnElementEdgeOfTwoElementsWithBothNodesOnTheBoundaryBridges)
{
    useFace(fan());
    twoTriangles(0, 0, 2, 0, 2, 3, 0, 3);
    ElementEdgeIdSet bridging;
    EXPECT_EQ(CUtilMeshFace::findBoundaryBridgingElementEdges(face, bridging), 1);
    ASSERT_EQ(bridging.size(), 1u);
    EXPECT_EQ(*bridging.begin(), getElementEdgeBetweenNodes(a, c));

    // With a node inside every element edge of two elements touches it; the
    // outer ones have one element each.
    restart();
    useFace(fan());
    INode* corner[4] = {node(0, 0, edges[0]), node(2, 0, edges[1]), node(2, 3, edges[2]), node(0, 3, edges[3])};
    INode* centre = node(1, 1.5);
    for (int k = 0; k < 4; ++k)
        tria(corner[k], corner[(k + 1) % 4], centre);
    ElementEdgeIdSet none;
    EXPECT_EQ(CUtilMeshFace::findBoundaryBridgingElementEdges(face, none), 0);
}

TEST_F(Thickness, OnAFaceCutOpenAlongASeamAnEdgeTouchingAPairedMeshEdgeDoesNotBridge)
{
    useFace(fan());
    twoTriangles(0, 0, 2, 0, 2, 3, 0, 3);
    // A lies on a mesh edge that has a slave.
    edges[0]->setSlaveEdge(edges[2]);
    ElementEdgeIdSet before;
    EXPECT_EQ(CUtilMeshFace::findBoundaryBridgingElementEdges(face, before), 1) << "no seam cut yet";
    face->notifyTessellationChanged();
    ElementEdgeIdSet after;
    EXPECT_EQ(CUtilMeshFace::findBoundaryBridgingElementEdges(face, after), 0);
}

TEST_F(Thickness, FacesThatNeedNoWorkOnlySayWhyTheyAreSkipped)
{
    struct Case {
        const char* name;
        bool box;
        int type;
        double factor;
        std::vector<std::string> formats;
    };
    const Case cases[] = {
        {"quadrilateral face", true, 4, 1.0, {" .....Skipping Face with Quads  %d  \n"}},
        {"no feature edge", false, 3, 1.0, {" .....Skipping Face %d has no bdry with surface discontinuity \n"}},
        {"lowered element size",
         true,
         3,
         0.4,
         {" .....Enforce 2 elts on Face %d has at least one bdry with surface discontinuity \n",
          " .....Skipping Face %d too many failed remeshes attempts - dCurrElemSizeFactor = %g \n"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        restart();
        elementType = k.type;
        useFace(k.box ? fan() : ReferenceGeometry::unitSquare());
        face->setSizeScale(k.factor);
        twoTriangles(0, 0, 1, 0, 1, 1, 0, 1);
        const std::vector<IElement*> before = elements();
        EXPECT_EQ(CUtilMeshFace::enforceTwoElementsThruThickness(face), 0);
        EXPECT_EQ(elements(), before);
        std::string expected;
        for (const std::string& f : k.formats)
            expected += line(f.c_str(), k.factor);
        EXPECT_EQ(log(), expected);
    }
}

TEST_F(Thickness, ABridgeIsSwappedWhenTheSwapImprovesTheTriangles)
{
    // A C runs from boundary to boundary; after the swap B I ends inside.
    useFace(fan());
    a = node(0, 0, edges[0]);
    b = node(2, 0, edges[1]);
    c = node(2, 1, edges[2]);
    INode* inside = node(0.5, 0.9);
    tria(a, b, c);
    tria(a, c, inside);
    EXPECT_EQ(CUtilMeshFace::enforceTwoElementsThruThickness(face), 0);
    EXPECT_EQ(elements().size(), 2u);
    EXPECT_EQ(getElementEdgeBetweenNodes(a, c), nullptr);
    EXPECT_NE(getElementEdgeBetweenNodes(b, inside), nullptr);
    EXPECT_EQ(log(), line(" .....Enforce 2 elts on Face %d has at least one bdry with surface discontinuity \n"));
}

TEST_F(Thickness, ABridgeThatCanBeNeitherSwappedNorSplitIsReportedAfterThreePasses)
{
    // The swap is refused (the other diagonal is far shorter) and the
    // element edge holds a mid-node an element uses, so it is not split.
    useFace(fan());
    twoTriangles(0, 0, 1.5, 0, 2, 0.5, 0.5, 0.5);
    INode* held = node(1.8, 2.0);
    tria(held, node(1.9, 2.0), node(1.8, 2.1));
    getElementEdgeBetweenNodes(a, c)->setMidNode(held);
    EXPECT_EQ(CUtilMeshFace::enforceTwoElementsThruThickness(face), 0);
    EXPECT_EQ(elements().size(), 3u);
    EXPECT_NE(getElementEdgeBetweenNodes(a, c), nullptr);
    EXPECT_EQ(log(), line(" .....Enforce 2 elts on Face %d has at least one bdry with surface discontinuity \n") +
                         line(" ##### FAILURE : Face %d has 1 remaining bridging element edges \n"));
    getElementEdgeBetweenNodes(a, c)->setMidNode(nullptr);
}

TEST_F(Thickness, ABridgeThatCannotBeSwappedIsSplitAtItsMidpoint)
{
    // A parallelogram whose other diagonal is far shorter: no swap.
    useFace(fan());
    twoTriangles(0, 0, 1.5, 0, 2, 0.5, 0.5, 0.5);
    EXPECT_EQ(CUtilMeshFace::enforceTwoElementsThruThickness(face), 0);
    EXPECT_EQ(getElementEdgeBetweenNodes(a, c), nullptr);
    EXPECT_EQ(elements().size(), 4u);
    ElementEdgeIdSet bridging;
    EXPECT_EQ(CUtilMeshFace::findBoundaryBridgingElementEdges(face, bridging), 0);
    EXPECT_EQ(log(), line(" .....Enforce 2 elts on Face %d has at least one bdry with surface discontinuity \n"));
}

TEST_F(Thickness, ABoundingEdgeOfOneElementEdgeIsSplitUnlessShorterThanTheMinimumLength)
{
    struct Case {
        double minLength;
        bool split;
    };
    // The bounding edge (0, 0, 0) (2, 0, 0) is 2 long; a minimum below 1e-10
    // is no minimum.
    for (const Case& k : {Case{0.0, true}, Case{1e-11, true}, Case{1.5, true}, Case{2.5, false}}) {
        SCOPED_TRACE(k.minLength);
        restart();
        useFace(fan());
        IMeshEdge* bottom = nullptr;
        for (IMeshEdge* e : edges) {
            double p[3], q[3];
            e->queryStartVertex()->queryCoordinates(p);
            e->queryEndVertex()->queryCoordinates(q);
            if (p[1] == 0.0 && q[1] == 0.0 && p[2] == 0.0 && q[2] == 0.0)
                bottom = e;
        }
        ASSERT_NE(bottom, nullptr);
        INode* n0 = bottom->queryStartVertex()->createNode(nullptr);
        INode* n1 = bottom->queryEndVertex()->createNode(nullptr);
        ASSERT_EQ(bottom->queryNumNodes(), 2);
        for (INode* n : {n0, n1}) {
            double p[3];
            n->queryCoordinates(p);
            n->setParametricLocation(dynamic_cast<IMeshGeometry*>(face), p[0], p[1]);
        }
        tria(n0, n1, node(1, 1));
        EXPECT_EQ(CUtilMeshFace::enforceTwoElementsOnEdges(face, k.minLength, 0), 0);
        EXPECT_EQ(elements().size(), k.split ? 2u : 1u);
        EXPECT_EQ(getElementEdgeBetweenNodes(n0, n1) == nullptr, k.split);
        EXPECT_EQ(log(), k.split ? "enforceTwoElementsOnEdges : performed 1 edge splits\n" : "");
    }
}

}  // namespace
