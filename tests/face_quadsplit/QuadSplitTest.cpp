// Splitting quadrilaterals of a face into paired triangles: the bad-quad and
// failing-angle passes, the single splits in space and in the parameter
// plane, and the count of split pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshSurface.h"
#include "CShellElement.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"
#include "qorElementJacobians.h"
#include "qorRunState.h"
#include "qorShellMetrics.h"

using qorhost::ReferenceGeometry;

namespace {

struct P {
    double x, y, z;
};

class QuadSplit : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        use(ReferenceGeometry::unitSquare());
        IFace* geomFace = CGeomFactory::getInstance()->createSurface(model.faces()[0].id);
        ASSERT_NE(geomFace, nullptr);
        surface = std::make_unique<CMeshSurface>(900, &host.meshFace, &host.patch, geomFace);
        face = surface.get();
        host.meshFace.on_queryElementType = [this](int) { return elementType; };
        host.meshFace.on_queryElementOrder = [](int) { return 1; };
    }
    // The face goes after the database that held its nodes.
    void releaseAfterDatabase() override { surface.reset(); }

    // A node at the point with (u, v) = (x, y), or the given (u, v).
    INode* node(const P& p) { return node(p, p.x, p.y); }
    INode* node(const P& p, double u, double v)
    {
        INode* n = face->createNode(p.x, p.y, p.z);
        n->setParametricLocation(static_cast<IMeshGeometry*>(surface.get()), u, v);
        return n;
    }
    IElement* quad(INode* a, INode* b, INode* c, INode* d)
    {
        INode* corners[4] = {a, b, c, d};
        IElement* e = face->addQuad(corners, false);
        EXPECT_NE(e, nullptr);
        return e;
    }
    IElement* quad(const std::vector<P>& p) { return quad(node(p[0]), node(p[1]), node(p[2]), node(p[3])); }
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
    static std::set<INode*> cornerSet(const IElement* e)
    {
        const std::vector<INode*> c = e->queryKeyNodeVector();
        return {c.begin(), c.end()};
    }
    static std::pair<double, double> jacobian(IElement* e)
    {
        double smallest = 0.0, ratio = 0.0;
        e->computeJacobian(smallest, ratio);
        return {smallest, ratio};
    }
    // The host answers the quadrilateral check with the library's own warp
    // and Jacobian measures.
    void hostUsesLibraryMeasures()
    {
        host.element.on_queryElementQuality = [](const double* corners, double* warp, double* smallest,
                                                 double* ratio, double*, bool) {
            quadWarpRatio(5, corners, warp);
            computeElementJacobians(4, corners, 2, ratio, smallest);
            return true;
        };
    }

    int elementType = 4;
    std::unique_ptr<CMeshSurface> surface;
    IMeshFace* face = nullptr;
};

// Quadrilaterals with corners at 90 degrees and a Jacobian ratio of 2.
const std::vector<P> kTrapezoid = {{0, 0, 0}, {4, 0, 0}, {3, 1, 0}, {1, 1, 0}};

// A dart: corner 3 is reflex, so the Jacobian there is negative.
const std::vector<P> kDart = {{0, 0, 0}, {2, 1, 0}, {0, 2, 0}, {0.5, 1, 0}};

TEST_F(QuadSplit, ATriangleFaceOrAFaceWithoutElementsIsLeftAlone)
{
    EXPECT_EQ(CUtilMeshFace::splitBadQuads(face, 0.0, 1.0), 0);
    face->setElementType(3);
    IElement* q = quad(kDart);
    EXPECT_EQ(CUtilMeshFace::splitBadQuads(face, 0.0, 1.0), 0);
    EXPECT_EQ(elements(), std::vector<IElement*>{q});
}

// The ratio threshold and its reciprocal act alike, with the internal
// measures and with a host that answers with the same measures.
TEST_F(QuadSplit, ARatioThresholdBelowOneActsAsItsReciprocal)
{
    struct Case {
        double threshold;
        bool split;
    };
    const Case cases[] = {{5.0, false}, {0.2, false}, {1.5, true}, {1.0 / 1.5, true}};
    for (bool byHost : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "threshold " << c.threshold << (byHost ? " host" : " internal"));
            restart();
            if (byHost) {
                host.meshOptions.on_queryQualityChecks = [] { return true; };
                hostUsesLibraryMeasures();
            }
            IElement* q = quad(kTrapezoid);
            ASSERT_NEAR(jacobian(q).second, 2.0, 1e-9);
            EXPECT_EQ(CUtilMeshFace::splitBadQuads(face, 1e30, c.threshold), 0);
            const std::vector<IElement*> now = elements();
            if (c.split) {
                ASSERT_EQ(now.size(), 2u);
                EXPECT_EQ(now[0]->queryNumNodes(), 3);
                EXPECT_EQ(now[1]->queryNumNodes(), 3);
            } else {
                EXPECT_EQ(now, std::vector<IElement*>{q});
            }
            EXPECT_EQ(host.element.calls("queryElementQuality"), byHost ? 1 : 0);
        }
    }
}

TEST_F(QuadSplit, AFoldedQuadIsSplitInTheParameterPlaneEvenWithThresholdsOf1e30)
{
    // In space corner 3 is reflex (only the diagonal 1-3 is valid); in the
    // plane corner 0 is, so the diagonal 0-2 must be taken there.
    std::vector<INode*> n = {node(kDart[0], 0.5, 1), node(kDart[1], 0, 0), node(kDart[2], 2, 1),
                             node(kDart[3], 0, 2)};
    IElement* q = quad(n[0], n[1], n[2], n[3]);
    q->setFlag0();
    ASSERT_LT(jacobian(q).first, 0.0);

    EXPECT_EQ(CUtilMeshFace::splitBadQuads(face, 1e30, 1e30), 0);
    const std::vector<IElement*> now = elements();
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(cornerSet(now[0]), (std::set<INode*>{n[0], n[1], n[2]}));
    EXPECT_EQ(cornerSet(now[1]), (std::set<INode*>{n[0], n[2], n[3]}));
    // A pair that carries the quadrilateral's marker; the quadrilateral is gone.
    auto* a = dynamic_cast<CShellElement*>(now[0]);
    auto* b = dynamic_cast<CShellElement*>(now[1]);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getPairedTria(), b);
    EXPECT_EQ(b->getPairedTria(), a);
    EXPECT_TRUE(a->isFlag0());
    EXPECT_TRUE(b->isFlag0());
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryElementCount(), 2);
}

TEST_F(QuadSplit, ACornerOf179DegreesStaysAndALargerOneIsSplit)
{
    struct Case {
        double angle;  // interior angle at corner 1, degrees
        bool split;
    };
    for (const Case& c : {Case{179.0, false}, Case{178.0, false}, Case{179.5, true}}) {
        SCOPED_TRACE(c.angle);
        restart();
        // Corner 2 is nudged to the largest turn whose corner measures at
        // most the angle (the measure cannot hit every double).
        const double turn = (180.0 - c.angle) * std::numbers::pi / 180.0;
        double best = turn;
        for (int i = -2000; i <= 2000; ++i) {
            const double t = turn * (1.0 + i * 1e-14);
            const double xyz[12] = {-1, 0, 0, 0, 0, 0, std::cos(t), std::sin(t), 0, 0, 1, 0};
            int count = 0;
            double angles[4] = {};
            shellCornerAngles(4, xyz, &count, angles);
            if (*std::max_element(angles, angles + count) <= c.angle) {
                best = t;
                break;
            }
        }
        IElement* q = quad({{-1, 0, 0}, {0, 0, 0}, {std::cos(best), std::sin(best), 0}, {0, 1, 0}});
        double values[4] = {};
        q->checkQuality(7, values);
        EXPECT_NEAR(values[3], c.angle, 1e-10);
        if (!c.split)
            ASSERT_LE(values[3], 179.0) << "the corner must measure at most 179 degrees";
        EXPECT_EQ(CUtilMeshFace::splitBadQuads(face, 1e30, 1e30), 0);
        EXPECT_EQ(elements().size(), c.split ? 2u : 1u);
    }
}

TEST_F(QuadSplit, InHostPatchModeQuadsWithTheSecondMarkerAreNeverSplit)
{
    qorRunState::setHostPatchMode(1);
    IElement* marked = quad(kDart);
    marked->setFlag1();
    IElement* plain = quad({{10, 0, 0}, {12, 1, 0}, {10, 2, 0}, {10.5, 1, 0}});
    EXPECT_EQ(CUtilMeshFace::splitBadQuads(face, 1e30, 1e30), 0);
    const std::vector<IElement*> now = elements();
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now[0], marked);
    EXPECT_EQ(std::count(now.begin(), now.end(), plain), 0);

    // The plane split refuses it in any mode.
    EXPECT_EQ(CUtilMeshFace::splitQuadIntoTriangles2D(face, marked), 0);
    EXPECT_EQ(elements().front(), marked);
}

TEST_F(QuadSplit, AHostVerdictSplitsAndTheElementsOwnJacobianIsAskedAfterAPass)
{
    host.meshOptions.on_queryQualityChecks = [] { return true; };
    double hostWarp = 0.0;
    host.element.on_queryElementQuality = [&](const double*, double* warp, double* smallest, double* ratio,
                                              double*, bool) {
        *warp = hostWarp;
        *smallest = 1.0;
        *ratio = 1.0;
        return true;
    };
    // The host finds the trapezoid warped: split.
    quad(kTrapezoid);
    hostWarp = 0.5;
    EXPECT_EQ(CUtilMeshFace::splitBadQuads(face, 0.1, 10.0), 0);
    EXPECT_EQ(elements().size(), 2u);

    // The host passes it, but its own ratio 2 fails a threshold of 1.5.
    restart();
    host.meshOptions.on_queryQualityChecks = [] { return true; };
    hostWarp = 0.0;
    host.element.on_queryElementQuality = [&](const double*, double* warp, double* smallest, double* ratio,
                                              double*, bool) {
        *warp = hostWarp;
        *smallest = 1.0;
        *ratio = 1.0;
        return true;
    };
    IElement* q = quad(kTrapezoid);
    EXPECT_EQ(CUtilMeshFace::splitBadQuads(face, 0.1, 3.0), 0);
    EXPECT_EQ(elements(), std::vector<IElement*>{q});
    EXPECT_EQ(CUtilMeshFace::splitBadQuads(face, 0.1, 1.5), 0);
    EXPECT_EQ(elements().size(), 2u);
}

TEST_F(QuadSplit, AHostThatWritesNoVerdictLeavesTheQuadToItsOwnJacobian)
{
    host.meshOptions.on_queryQualityChecks = [] { return true; };
    IElement* q = quad(kTrapezoid);
    EXPECT_EQ(CUtilMeshFace::splitBadQuads(face, 0.1, 3.0), 0);
    EXPECT_EQ(elements(), std::vector<IElement*>{q});
    EXPECT_EQ(host.element.calls("queryElementQuality"), 1);
    EXPECT_EQ(CUtilMeshFace::splitBadQuads(face, 0.1, 1.5), 0);
    EXPECT_EQ(elements().size(), 2u);
}

TEST_F(QuadSplit, TheLengthGuardOfTargetLengthQuadMeshingKeepsShortQuads)
{
    host.meshOptions.on_queryTargetMELQuadMeshing = [] { return 1; };
    double target = 2.0;
    host.meshFace.on_queryTargetSize = [&](int) { return target; };
    IElement* q = quad({{0, 0, 0}, {3, 0, 0}, {3, 1.5, 0}, {0, 1.5, 0}});
    EXPECT_EQ(CUtilMeshFace::splitQuadIntoTriangles(face, q, 1), 0);
    EXPECT_EQ(elements(), std::vector<IElement*>{q}) << "a side of 1.5 is shorter than the target 2";

    // In the parameter plane a target minimum length above 0.4 element
    // sizes lifts the guard; in space it stays.
    host.meshFace.on_queryElementSize = [](int, double* size) {
        *size = 1.0;
        return 0;
    };
    double minimum = 0.3;
    host.meshOptions.on_queryTargetMELForQuadMeshing = [&] { return minimum; };
    EXPECT_EQ(CUtilMeshFace::splitQuadIntoTriangles2D(face, q), 0);
    EXPECT_EQ(elements(), std::vector<IElement*>{q});
    minimum = 0.5;
    EXPECT_EQ(CUtilMeshFace::splitQuadIntoTriangles(face, q, 1), 0);
    EXPECT_EQ(elements(), std::vector<IElement*>{q});
    EXPECT_EQ(CUtilMeshFace::splitQuadIntoTriangles2D(face, q), 0);
    EXPECT_EQ(elements().size(), 2u);

    // No guard while a node-movement update runs.
    restart();
    host.meshOptions.on_queryTargetMELQuadMeshing = [] { return 1; };
    host.meshFace.on_queryTargetSize = [&](int) { return target; };
    q = quad({{0, 0, 0}, {3, 0, 0}, {3, 1.5, 0}, {0, 1.5, 0}});
    qorRunState::setInNodeMovementUpdate(1);
    EXPECT_EQ(CUtilMeshFace::splitQuadIntoTriangles(face, q, 1), 0);
    EXPECT_EQ(elements().size(), 2u);
}

TEST_F(QuadSplit, TheChosenDiagonalGivesTheTriangles)
{
    for (int choice : {1, 2}) {
        SCOPED_TRACE(choice);
        restart();
        std::vector<INode*> n = {node({0, 0, 0}), node({1, 0, 0}), node({1, 1, 0}), node({0, 1, 0})};
        IElement* q = quad(n[0], n[1], n[2], n[3]);
        EXPECT_EQ(CUtilMeshFace::splitQuadIntoTriangles(face, q, choice), 0);
        const std::vector<IElement*> now = elements();
        ASSERT_EQ(now.size(), 2u);
        if (choice == 1) {
            EXPECT_EQ(now[0]->queryKeyNodeVector(), (std::vector<INode*>{n[0], n[1], n[2]}));
            EXPECT_EQ(now[1]->queryKeyNodeVector(), (std::vector<INode*>{n[0], n[2], n[3]}));
        } else {
            EXPECT_EQ(now[0]->queryKeyNodeVector(), (std::vector<INode*>{n[0], n[1], n[3]}));
            EXPECT_EQ(now[1]->queryKeyNodeVector(), (std::vector<INode*>{n[1], n[2], n[3]}));
        }
    }
}

TEST_F(QuadSplit, WhenTheSecondTriangleCannotBeMadeTheQuadStaysWithoutAnOrphanTriangle)
{
    std::vector<INode*> n = {node({0, 0, 0}), node({1, 0, 0}), node({1, 1, 0}), node({0, 1, 0})};
    IElement* q = quad(n[0], n[1], n[2], n[3]);
    // Corner 3 turns into a seam copy of corner 0: the triangle (0, 2, 3)
    // collapses to two nodes and cannot be made.
    n[3]->setMasterScarNode(n[0]);
    EXPECT_EQ(CUtilMeshFace::splitQuadIntoTriangles(face, q, 1), 0);
    EXPECT_EQ(elements(), std::vector<IElement*>{q});
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryElementCount(), 1);
    n[3]->setMasterScarNode(nullptr);
}

TEST_F(QuadSplit, FailingAnglesSplitOnlyWhenTheTrianglesKeepTheirBound)
{
    // A rhombus of 60 and 120 degrees: its short diagonal makes two
    // equilateral triangles.
    const double h = std::sqrt(3.0) / 2.0;
    const std::vector<P> rhombus = {{0, 0, 0}, {1, 0, 0}, {1.5, h, 0}, {0.5, h, 0}};
    struct Case {
        double maxQuad, minQuad, minTri;
        bool split;
    };
    const Case cases[] = {
        {110, 0, 30, true},   // 120 above the largest quad angle
        {0, 70, 30, true},    // 60 below the smallest quad angle
        {130, 50, 30, false}, // within both bounds
        {110, 0, 0, false},   // no triangle bound: nothing is split
        {110, 0, 65, false},  // the smallest angle does not exceed the triangle bound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.maxQuad << " " << c.minQuad << " " << c.minTri);
        restart();
        IElement* q = quad(rhombus);
        EXPECT_EQ(CUtilMeshFace::splitQuadsFailingAngles(face, c.maxQuad, c.minQuad, c.minTri), 0);
        if (c.split) {
            const std::vector<IElement*> now = elements();
            ASSERT_EQ(now.size(), 2u);
            double values[4] = {};
            for (IElement* e : now) {
                e->checkQuality(7, values);
                EXPECT_NEAR(values[0], 60.0, 1e-9);
            }
        } else {
            EXPECT_EQ(elements(), std::vector<IElement*>{q});
        }
    }
}

TEST_F(QuadSplit, APairAndALoneTriangleCountOnePair)
{
    std::vector<INode*> n = {node({0, 0, 0}), node({1, 0, 0}), node({1, 1, 0}), node({0, 1, 0}),
                             node({2, 0, 0}), node({2, 1, 0})};
    IElement* q = quad(n[0], n[1], n[2], n[3]);
    quad(n[1], n[4], n[5], n[2]);
    tria(n[4], node({3, 0, 0}), n[5]);
    EXPECT_EQ(CUtilMeshFace::countSplitQuadTriaPairs(face), 0);
    EXPECT_EQ(CUtilMeshFace::splitQuadIntoTriangles(face, q, 0), 0);
    EXPECT_EQ(elements().size(), 4u);
    EXPECT_EQ(CUtilMeshFace::countSplitQuadTriaPairs(face), 1);

    // Only first-order quadrilateral faces count.
    face->setElementType(3);
    EXPECT_EQ(CUtilMeshFace::countSplitQuadTriaPairs(face), 0);
}

}  // namespace
