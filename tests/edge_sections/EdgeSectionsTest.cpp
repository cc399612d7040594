// Meshing edges by sections over the reference host: the plate's bottom
// edge 201 runs from (0,0,0) to (10,0,0) (arc length 10, no faces loaded);
// the hole 205 is a closed circle of radius 2 about (5,5,0) starting at
// (7,5,0), counter-clockwise.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CMeshEdge.h"
#include "CUtilMeshEdge.h"
#include "IMeshEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ReferenceHardPoints.h"
#include "ReportCaptureTestBase.h"
#include "SectionRecords.h"
#include "qorCurveFreeMesher.h"
#include "qorEdgeSection.h"
#include "qorVolumeMesherOptions.h"

using qorhost::ReferenceGeometry;

namespace {

constexpr int kCircle = 205;


class EdgeSectionsTest : public ReportCaptureTestBase {
protected:
    void usePlate() { use(ReferenceGeometry::plateWithCircularHole()); }

    IMeshEdge* edge(int id) { return factory().getMeshEdge(id); }

    static qorCurveFreeMesher& mesher() { return *qorMeshToolFactory::getInstance()->get1DMesher(0); }

    // The edge's own nodes by parameter.
    static std::vector<INode*> own(IMeshEdge* e)
    {
        std::vector<INode*> nodes;
        e->queryOwnNodes(nodes);
        return nodes;
    }
    static std::vector<double> ownX(IMeshEdge* e)
    {
        e->sortNodes();
        std::vector<double> x;
        for (INode* node : own(e)) {
            double p[3];
            node->queryCoordinates(p);
            x.push_back(p[0]);
        }
        return x;
    }
    static void expectNear(const std::vector<double>& got, const std::vector<double>& want, double tol = 1e-9)
    {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], want[i], tol) << i;
    }

    bool hasFatal(int code, int id) const
    {
        for (const auto& r : host.errorHandler.fatalErrors)
            if (r.code == code && r.entityKind == 3 && r.entityId == id)
                return true;
        return false;
    }
    bool hasWarning(int code, int id) const
    {
        for (const auto& r : host.errorHandler.warnings)
            if (r.code == code && r.entityKind == 3 && r.entityId == id)
                return true;
        return false;
    }

    qorhost::ReferenceHardPoints hardPoints;
};

// ---- whole sections

TEST_F(EdgeSectionsTest, OneTypeOneSectionOfFiveGivesFourEvenInteriorNodes)
{
    attributes.edgeMeshControls[kBottom] = {5, 1.0};
    usePlate();
    IMeshEdge* e = edge(kBottom);
    EXPECT_EQ(mesher().mesh(e, {sectionRecord(0, 10, 1, 5)}), 0);
    EXPECT_TRUE(e->isFrozenDataLoaded());

    // Only interior nodes are the edge's own; the vertex nodes are the
    // vertices'.
    expectNear(ownX(e), {2, 4, 6, 8});
    for (INode* node : own(e)) {
        EXPECT_NEAR(node->queryFirstSize(), 2.0, 1e-9);
        double p[3];
        node->queryCoordinates(p);
        EXPECT_NEAR(node->queryThirdSize(), p[0] / 10.0, 1e-9);
    }
    std::vector<INode*> chain;
    e->queryNodeChain(chain);
    ASSERT_EQ(chain.size(), 6u);
    EXPECT_EQ(chain.front(), e->queryStartVertex()->queryNode());
    EXPECT_EQ(chain.back(), e->queryEndVertex()->queryNode());
    // The vertex nodes take the edge's element size (no mean face size was
    // needed).
    EXPECT_NEAR(chain.front()->queryFirstSize(), 1.0, 1e-9);
    EXPECT_NEAR(chain.back()->queryFirstSize(), 1.0, 1e-9);

    EXPECT_NE(channel1().find("\t ..... 1D section created on Edge Tag"), std::string::npos);
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
}

TEST_F(EdgeSectionsTest, TwoSectionsMeetingInsideMakeOneNodeThere)
{
    usePlate();
    IMeshEdge* e = edge(kBottom);
    EXPECT_EQ(mesher().mesh(e, {sectionRecord(0, 4, 1, 2), sectionRecord(4, 10, 1, 3)}), 0);
    expectNear(ownX(e), {2, 4, 6, 8});
    // Sizes of the meeting node: the first section's element.
    EXPECT_NEAR(own(e)[1]->queryFirstSize(), 2.0, 1e-9);

    // Listed from the end to the start, each section running backwards:
    // the same nodes.
    restart();
    usePlate();
    e = edge(kBottom);
    EXPECT_EQ(mesher().mesh(e, {sectionRecord(10, 4, 1, 3), sectionRecord(4, 0, 1, 2)}), 0);
    expectNear(ownX(e), {2, 4, 6, 8});
}

TEST_F(EdgeSectionsTest, HardPointsSplitATypeOneSectionByLength)
{
    usePlate();
    hardPoints.edgeHardPoints[kBottom] = {{71, {3.0, 0.0, 0.0}}, {72, {6.0, 0.0, 0.0}}};
    hardPoints.install(host);
    IMeshEdge* e = edge(kBottom);
    EXPECT_EQ(mesher().mesh(e, {sectionRecord(0, 10, 1, 10)}), 0);
    expectNear(ownX(e), {1, 2, 3, 4, 5, 6, 7, 8, 9});
    std::vector<int> hard;
    const std::vector<INode*> nodes = own(e);
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i]->isHardPoint())
            hard.push_back(static_cast<int>(i) + 1);
    // Pieces 0-3, 3-6 and 6-10: 3, 3 and 4 elements.
    EXPECT_EQ(hard, (std::vector<int>{3, 6}));

    // A hard point at a section end is not inside it.
    restart();
    usePlate();
    hardPoints.edgeHardPoints[kBottom] = {{73, {5.0, 0.0, 0.0}}};
    hardPoints.install(host);
    e = edge(kBottom);
    EXPECT_EQ(mesher().mesh(e, {sectionRecord(0, 5, 1, 2), sectionRecord(5, 10, 1, 2)}), 0);
    expectNear(ownX(e), {2.5, 5, 7.5});

    // A size section keeps its size in each piece: 3 / 1.5 and 7 / 1.5 give
    // two and five elements.
    restart();
    usePlate();
    hardPoints.edgeHardPoints[kBottom] = {{74, {3.0, 0.0, 0.0}}};
    hardPoints.install(host);
    e = edge(kBottom);
    EXPECT_EQ(mesher().mesh(e, {sectionRecord(0, 10, 0, 1.5)}), 0);
    expectNear(ownX(e), {1.5, 3, 4.4, 5.8, 7.2, 8.6});
    EXPECT_TRUE(own(e)[1]->isHardPoint());
}

TEST_F(EdgeSectionsTest, TypeZeroForcesTheEdgeSizeAndAShortEdgeIsWarnedAbout)
{
    attributes.edgeMeshControls[kBottom] = {5, 200.0};
    usePlate();
    IMeshEdge* e = edge(kBottom);
    EXPECT_EQ(mesher().mesh(e, {sectionRecord(0, 10, 0, 2.5)}), 0);
    expectNear(ownX(e), {2.5, 5, 7.5});
    EXPECT_NEAR(e->queryElementSize(), 2.5, 1e-12);
    // 10 is below 0.1 x 200: warned, meshed all the same.
    EXPECT_TRUE(hasWarning(39, kBottom));
    EXPECT_TRUE(e->isFrozenDataLoaded());
    EXPECT_NE(channel1().find("edge YB-Id 201, arclength = 10 is a short edge for size : 200 \n"),
              std::string::npos);
}

// ---- the distribution types over the whole bottom edge

TEST_F(EdgeSectionsTest, DistributionTypesPlaceTheirInteriorNodes)
{
    struct Case {
        const char* name;
        QOR_TzEdgeSection s;
        std::vector<double> x;
    };
    const double g = 10.0 / 15.0;  // first of four intervals doubling
    const std::vector<Case> cases = {
        {"series", sectionRecord(0, 10, 3, 4, 0, 0, 2.0, 1.0), {g, 3 * g, 7 * g}},
        {"series over the first half", sectionRecord(0, 10, 3, 4, 0, 0, 2.0, 0.5), {10.0 / 6.0, 5, 7.5}},
        {"mirrored series", sectionRecord(0, 10, 8, 4, 0, 0, 2.0, 1.0), {10 - 7 * g, 10 - 3 * g, 10 - g}},
        {"symmetric, even", sectionRecord(0, 10, 9, 4, 0, 0, 2.0), {10.0 / 6.0, 5, 50.0 / 6.0}},
        {"symmetric, odd", sectionRecord(0, 10, 9, 3, 0, 0, 2.0), {2.5, 7.5}},
        {"single element", sectionRecord(0, 10, 9, 1, 0, 0, 2.0), {}},
        {"first and last length", sectionRecord(0, 10, 7, 0, 1.0, 1.0), {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"no nodes for type 4", sectionRecord(0, 10, 4, 5), {}},
        {"no nodes for an unknown type", sectionRecord(0, 10, 12, 5), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        usePlate();
        IMeshEdge* e = edge(kBottom);
        EXPECT_EQ(mesher().mesh(e, {c.s}), 0);
        EXPECT_TRUE(e->isFrozenDataLoaded());
        expectNear(ownX(e), c.x, 1e-6);
    }
}

TEST_F(EdgeSectionsTest, GradedTypesFixTheirEndLengths)
{
    // Type 5 grows from its first length to its size, 6 shrinks from its
    // size to its last length, 7 runs from the first to the last length.
    for (const QOR_TzEdgeSection& s :
         {sectionRecord(0, 10, 5, 2.0, 0.5), sectionRecord(0, 10, 6, 2.0, 0.0, 0.5), sectionRecord(0, 10, 7, 0.0, 0.5, 2.0)}) {
        SCOPED_TRACE(s.iDensityType);
        restart();
        usePlate();
        IMeshEdge* e = edge(kBottom);
        EXPECT_EQ(mesher().mesh(e, {s}), 0);
        const std::vector<double> x = ownX(e);
        ASSERT_GE(x.size(), 3u);
        if (s.iDensityType != 6) {
            EXPECT_NEAR(x.front(), s.value2, 1e-9);
        }
        if (s.iDensityType != 5) {
            EXPECT_NEAR(x.back(), 10.0 - s.value3, 1e-9);
        }
        const bool growing = s.iDensityType != 6;
        // (A fixed last length may end the growth early.)
        for (size_t i = 1; i + 2 < x.size(); ++i) {
            const double before = x[i] - x[i - 1];
            const double after = x[i + 1] - x[i];
            EXPECT_TRUE(growing ? after >= before - 1e-6 : after <= before + 1e-6) << i;
        }
    }
}

TEST_F(EdgeSectionsTest, SeriesTypesOnPartOfTheEdgeAreEvenAndStayInsideTheirSpan)
{
    usePlate();
    IMeshEdge* e = edge(kBottom);
    // Type 3 on half the edge is type 1 with its count; type 8 is its mirror
    // over the section's own span.
    EXPECT_EQ(mesher().mesh(e, {sectionRecord(0, 5, 3, 5, 0, 0, 2.0), sectionRecord(5, 10, 8, 2, 0, 0, 2.0)}), 0);
    expectNear(ownX(e), {1, 2, 3, 4, 5, 7.5});
    // Graded types over part of the edge also stay inside it.
    restart();
    usePlate();
    e = edge(kBottom);
    EXPECT_EQ(mesher().mesh(e, {sectionRecord(0, 5, 1, 1), sectionRecord(5, 10, 7, 0, 0.5, 0.5)}), 0);
    const std::vector<double> x = ownX(e);
    ASSERT_GE(x.size(), 3u);
    EXPECT_NEAR(x[0], 5.0, 1e-12);
    EXPECT_NEAR(x[1], 5.5, 1e-9);
    EXPECT_NEAR(x.back(), 9.5, 1e-9);
}

TEST_F(EdgeSectionsTest, OnAClosedEdgeAnEndAtTheVertexIsTakenAsTheWholeTurn)
{
    usePlate();
    IMeshEdge* e = edge(kCircle);
    ASSERT_TRUE(e->isClosed());
    QOR_TzEdgeSection s = sectionRecord(7, 7, 1, 4);
    s.adStart[1] = s.adEnd[1] = 5.0;
    EXPECT_EQ(mesher().mesh(e, {s}), 0);
    e->sortNodes();
    const std::vector<INode*> nodes = own(e);
    ASSERT_EQ(nodes.size(), 3u);
    const double want[3][2] = {{5, 7}, {3, 5}, {5, 3}};
    for (int i = 0; i < 3; ++i) {
        double p[3];
        nodes[i]->queryCoordinates(p);
        EXPECT_NEAR(p[0], want[i][0], 0.02) << i;
        EXPECT_NEAR(p[1], want[i][1], 0.02) << i;
        EXPECT_NEAR(nodes[i]->queryThirdSize(), 0.25 * (i + 1), 1e-9) << i;
    }
}

TEST_F(EdgeSectionsTest, GeometryDistributionFallsBackToTheEdgeSizeOnACoarseTessellation)
{
    // The bottom edge has 6 facet points and no facet tolerance: fewer than
    // 10 / 1 + 1, so elements of the edge's size 1 instead.
    attributes.edgeMeshControls[kBottom] = {5, 1.0};
    usePlate();
    IMeshEdge* e = edge(kBottom);
    EXPECT_EQ(mesher().mesh(e, {sectionRecord(0, 10, 2, 0.3)}), 0);
    expectNear(ownX(e), {1, 2, 3, 4, 5, 6, 7, 8, 9});

    // Fine enough for size 5: the geometry's distribution over the span.
    // Below 1e-5 it is the facet polyline (points every 2 along the edge);
    // thinned to 0.3 the straight stretch keeps no interior point.
    struct Case {
        double value;
        std::vector<double> x;
    };
    for (const Case& c : {Case{1e-6, {2, 4, 7}}, Case{0.3, {4, 7}}}) {
        SCOPED_TRACE(c.value);
        restart();
        attributes.edgeMeshControls[kBottom] = {5, 5.0};
        usePlate();
        e = edge(kBottom);
        EXPECT_EQ(mesher().mesh(e, {sectionRecord(0, 4, 2, c.value), sectionRecord(4, 10, 1, 2)}), 0);
        expectNear(ownX(e), c.x);
        EXPECT_TRUE(e->isFrozenDataLoaded());
    }
}

// ---- frozen sections

TEST_F(EdgeSectionsTest, AFrozenSectionLoadsItsGivenNodesAndOwnsItsEnds)
{
    usePlate();
    IMeshEdge* e = edge(kBottom);
    std::vector<int> ids = {901, 902, 903};
    std::vector<double> xyz = {0, 0, 0, 2, 0, 0, 5, 0, 0};
    QOR_TzEdgeSection frozen = sectionRecord(0, 5, 1, 7);
    frozen.bFrozen = 1;
    frozen.iNumNodes = 3;
    frozen.piNodeIds = ids.data();
    frozen.pdNodeXYZ = xyz.data();
    // The frozen section is loaded first; the section after it finds the
    // node at 5 made.  The start vertex's node takes the next free id, and
    // the given end id is that id: the given node must still be made.
    EXPECT_EQ(mesher().mesh(e, {frozen, sectionRecord(5, 10, 1, 2)}), 0);
    expectNear(ownX(e), {2, 5, 7.5});
    const std::vector<INode*> nodes = own(e);
    EXPECT_EQ(nodes[0]->queryId(), 902);
    EXPECT_EQ(nodes[1]->queryId(), 903);
}

// ---- edges left alone and failures

TEST_F(EdgeSectionsTest, LeaveAloneMarkerAndSingleSizeSectionUnderMethodSixLeaveTheEdge)
{
    struct Case {
        const char* name;
        int method;
        std::vector<QOR_TzEdgeSection> sections;
        bool meshed;
    };
    const std::vector<Case> cases = {
        {"marker first", 0, {sectionRecord(0, 10, -777777, 0), sectionRecord(0, 10, 1, 5)}, false},
        {"marker not first", 0, {sectionRecord(0, 5, 1, 2), sectionRecord(5, 10, -777777, 0)}, true},
        {"method 6, one size section", 6, {sectionRecord(0, 10, 0, 2.5)}, false},
        {"method 6, two sections", 6, {sectionRecord(0, 5, 0, 2.5), sectionRecord(5, 10, 0, 2.5)}, true},
        {"method 6, one count section", 6, {sectionRecord(0, 10, 1, 4)}, true},
        {"empty list", 0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        usePlate();
        qorVolumeMesherOptions::getInstance()->setVolumeMesherType(c.method);
        IMeshEdge* e = edge(kBottom);
        EXPECT_EQ(mesher().mesh(e, c.sections), 0);
        EXPECT_EQ(e->isFrozenDataLoaded(), c.meshed);
        if (!c.meshed) {
            EXPECT_TRUE(own(e).empty());
        }
    }
    EXPECT_EQ(mesher().mesh(nullptr, {sectionRecord(0, 10, 1, 5)}), 0);
}

TEST_F(EdgeSectionsTest, SectionsThatDoNotChainFailTheEdgeWithOne)
{
    struct Case {
        const char* name;
        std::vector<QOR_TzEdgeSection> sections;
    };
    const std::vector<Case> cases = {
        {"gap", {sectionRecord(0, 3, 1, 2), sectionRecord(5, 10, 1, 2)}},
        {"overlap", {sectionRecord(0, 6, 1, 2), sectionRecord(4, 10, 1, 2)}},
        {"same section twice", {sectionRecord(0, 10, 1, 2), sectionRecord(0, 10, 1, 2)}},
        {"out of order", {sectionRecord(5, 10, 1, 2), sectionRecord(0, 5, 1, 2)}},
        {"empty section", {sectionRecord(4, 4, 1, 2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        usePlate();
        IMeshEdge* e = edge(kBottom);
        EXPECT_EQ(mesher().mesh(e, c.sections), 1);
        EXPECT_TRUE(hasFatal(1, kBottom));
        EXPECT_FALSE(e->isFrozenDataLoaded());
        EXPECT_TRUE(own(e).empty());
    }
}

// ---- the vertex nodes of a tiny edge

TEST_F(EdgeSectionsTest, ATinyEdgeMeshedBySectionsLinksItsEndNodeOntoItsStartNode)
{
    host.meshOptions.on_querySmallFeatureFactor = [] { return 0.5; };
    ReferenceGeometry g;
    const int p = g.addVertex(0, 0, 0);
    const int q = g.addVertex(1, 0, 0);
    const int line = g.addLine(p, q, 1);
    attributes.edgeCollapsible[line] = 1;
    attributes.edgeMeshControls[line] = {5, 10.0};
    use(std::move(g));

    IMeshEdge* e = edge(line);
    EXPECT_EQ(mesher().mesh(e, {sectionRecord(0, 1, 1, 1)}), 0);
    EXPECT_EQ(e->queryShortEdgeStatus(), 1);
    INode* n0 = e->queryStartVertex()->queryNode();
    INode* n1 = e->queryEndVertex()->queryNode();
    ASSERT_NE(n0, nullptr);
    ASSERT_NE(n1, nullptr);
    EXPECT_EQ(n1->queryMasterScarNode(), n0);
    EXPECT_EQ(n0->queryMasterScarNode(), nullptr);
    EXPECT_TRUE(e->isFrozenDataLoaded());
}

// ---- the host's own sections

TEST_F(EdgeSectionsTest, TheHostGivesAnEdgeNoSectionsOfItsOwn)
{
    usePlate();
    IMeshEdge* e = edge(kBottom);
    EXPECT_EQ(e->queryNumSections(), 0);
    std::vector<QOR_TzEdgeSection> out;
    EXPECT_EQ(e->querySections(&out), 0);
    EXPECT_TRUE(out.empty());
}

}  // namespace
