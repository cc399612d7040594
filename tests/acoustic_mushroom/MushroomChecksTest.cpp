// The mushroom model's input checks: ring, plane, section and fold-back
// radius, on models built from the reference rings.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "KWZNIB3DEdge.h"
#include "KWZNIB3DNode.h"
#include "KWZRuvMushroomMesh.h"
#include "KWZRuvMushroomProgressReporter.h"
#include "ReferenceRings.h"

namespace {

using qorhost::ReferenceRing;

constexpr double kChecksTol = 1e-7;
// The reporter messages are compared in full, so the two leading spaces and the closing newline
// belong to the expected text.
const char* const kNotARing = "  The input nodes and edges don't form a ring.\n";
const char* const kNotPlanar =
    "  The input nodes and edges are not in the same plane. This case is currently not supported.\n";
const char* const kNotASection =
    "  The input nodes don't form a circular or ellipsoidal shaped section. This case is currently not supported.\n";

// Collects each message as its own string. The text is copied, so it can still be compared after
// the check has thrown and its buffer is gone.
class RecordingReporter : public KWZRuvMushroomProgressReporter {
public:
    void ReportMessage(const char* text) override { messages.emplace_back(text); }
    std::vector<std::string> messages;
};

// The model as the job builds it from a host's ring: nodes by input order,
// edges over the nodes of their ids (the later node for a repeated id).
struct ChecksModel {
    // Builds nodes first, then edges, because an edge looks up its end nodes by id. An empty ring
    // runs neither loop and still gives a model, which the "no nodes" case needs.
    explicit ChecksModel(const ReferenceRing& ring)
    {
        KWZNodeSet zNodes;
        KWZRuvEdgeSet zEdges;
        KWZRuvNodeEdgeMap zNodeEdges;
        std::map<int, KWZNodePtr> zById;
        for (int i = 0; i < ring.numNodes(); ++i) {
            KWZNodePtr zNode = KWZMakeNode(KWZVecSet(ring.xyz[3 * i], ring.xyz[3 * i + 1], ring.xyz[3 * i + 2]),
                                           ring.ids[static_cast<size_t>(i)]);
            // The sets are moved into the mesh below. This list keeps the input order and the node
            // pointers, so tests can compare a projected node with its source by index.
            inputOrder.push_back(zNode);
            zNodes.insert(zNode);
            zById[ring.ids[static_cast<size_t>(i)]] = zNode;
        }
        for (int k = 0; k < ring.numEdges(); ++k) {
            // Each edge id must belong to a node added above: operator[] would add an empty
            // pointer for an unknown id instead of failing.
            const KWZEdgePtr zEdge = KWZCftMake<KWZNIB3DEdge>(zById[ring.edges[2 * k]], zById[ring.edges[2 * k + 1]]);
            zEdges.insert(zEdge);
            // Both end nodes get the edge, so a node in a simple closed ring ends up with two
            // entries.
            zNodeEdges[zEdge->GetFirstNode()].Insert(zEdge);
            zNodeEdges[zEdge->GetSecondNode()].Insert(zEdge);
        }
        mesh = std::make_unique<KWZRuvMushroomMesh>(std::move(zNodes), std::move(zEdges), std::move(zNodeEdges));
        // The plane of the reference rings: z = 0.
        mesh->SetParameters(40.0, 120.0, KWZVecSet(0, 0, 1),
                            KWZNIB3DPlane(KWZVecSet(0, 0, 0), KWZVecSet(1, 0, 0), KWZVecSet(0, 1, 0)), 30.0, 5.0);
    }

    // The code a check raised, 0 when it returned true.
    static int codeOf(const std::function<bool()>& check)
    {
        // A failing check throws its code instead of returning false, so -1 marks a false return,
        // which no table expects. Other exception types pass through and fail the test.
        try {
            return check() ? 0 : -1;
        } catch (qor_Te_OPEN_DUCT_ErrorType eCode) {
            return static_cast<int>(eCode);
        }
    }

    KWZNodeList inputOrder;
    std::unique_ptr<KWZRuvMushroomMesh> mesh;
    RecordingReporter reporter;
};

ReferenceRing ring8WithoutEdge()
{
    ReferenceRing zRing = ReferenceRing::named("Ring8");
    // Edges are stored as a flat list of id pairs, so dropping two integers removes the last edge
    // and leaves an open chain.
    zRing.edges.resize(zRing.edges.size() - 2);
    return zRing;
}

ReferenceRing ring8WithLoneNode()
{
    ReferenceRing zRing = ReferenceRing::named("Ring8");
    // The id and its three coordinates must be added together, because node i reads xyz[3i] to
    // xyz[3i + 2]. No edge names id 9.
    zRing.ids.push_back(9);
    zRing.xyz.insert(zRing.xyz.end(), {0.0, 0.0, 0.0});
    return zRing;
}

// Every edge of the ring listed a second time, reversed.
ReferenceRing ring8WithEdgesTwice()
{
    ReferenceRing zRing = ReferenceRing::named("Ring8");
    // Iterates over a copy, since the insertions make zRing.edges grow. Looping over the live list
    // would also reverse the newly added pairs and never reach an end.
    const std::vector<int> zEdges = zRing.edges;
    for (size_t k = 0; k < zEdges.size(); k += 2)
        zRing.edges.insert(zRing.edges.end(), {zEdges[k + 1], zEdges[k]});
    return zRing;
}

// Counting edges per node is not enough here: in two separate rings every node also has two edges,
// yet the input must be refused because it is not one ring.
TEST(MushroomChecks, RingCheckAcceptsOneClosedRingOnly)
{
    const struct {
        const char* psName;
        ReferenceRing zRing;
        int iCode;
    } azCases[] = {
        {"8-node ring", ReferenceRing::named("Ring8"), 0},
        {"8-node ring, every edge twice", ring8WithEdgesTwice(), 0},
        {"one edge removed", ring8WithoutEdge(), 274},
        {"a ninth node joined to nothing", ring8WithLoneNode(), 274},
        {"two rings of 4", ReferenceRing::named("TwoRingsOfFour"), 274},
        {"figure-eight", ReferenceRing::named("FigureEight"), 274},
        {"no nodes", ReferenceRing(), 274},
    };
    for (const auto& zCase : azCases) {
        ChecksModel zModel(zCase.zRing);
        EXPECT_EQ(ChecksModel::codeOf([&] { return zModel.mesh->CheckRing(&zModel.reporter); }), zCase.iCode)
            << zCase.psName;
        const std::vector<std::string> zExpected =
            zCase.iCode == 0 ? std::vector<std::string>{} : std::vector<std::string>{kNotARing};
        // Messages are compared before the second call below, so they come from the first run
        // alone.
        EXPECT_EQ(zModel.reporter.messages, zExpected) << zCase.psName;
        // Without a reporter the check fails the same way, silently.
        EXPECT_EQ(ChecksModel::codeOf([&] { return zModel.mesh->CheckRing(nullptr); }), zCase.iCode)
            << zCase.psName;
    }
}

TEST(MushroomChecks, RepeatedEdgesStandOnceInTheModel)
{
    ChecksModel zModel(ring8WithEdgesTwice());
    // Sixteen edges go in, each reversed copy being a separate object with its ends swapped. Eight
    // must remain, with two at each node, so equality may not depend on direction.
    EXPECT_EQ(zModel.mesh->edges.size(), 8u);
    for (const auto& zEntry : zModel.mesh->nodeEdges)
        EXPECT_EQ(zEntry.second.size(), 2u);
    // The mean edge length counts each edge once: a side of the regular
    // octagon of radius 10.
    EXPECT_NEAR(zModel.mesh->meanEdgeLength, 20.0 * std::sin(M_PI / 8.0), 1e-12);
}

// The 16-node circle of radius 10 with node 3 lifted off its plane.
ReferenceRing liftedCircle(double dLift)
{
    ReferenceRing zRing = ReferenceRing::named("Circle16");
    // Index 3 * 2 + 2 is the z value of the third node. x and y stay unchanged, so its projection
    // onto z = 0 remains on the circle.
    zRing.xyz[3 * 2 + 2] = dLift;
    return zRing;
}

// The limit is relative to the ring size and applies on both sides of the plane. With a mean
// radius of 10 it is 0.4: a lift of 0.399 passes and 0.401 raises 275.
TEST(MushroomChecks, PlaneCheckAllowsFourPercentOfTheMeanRadius)
{
    const struct {
        double dLiftPercent;
        int iCode;
    } azCases[] = {{3.0, 0}, {3.99, 0}, {4.01, 275}, {5.0, 275}, {-5.0, 275}};
    for (const auto& zCase : azCases) {
        // Percent of the radius 10 becomes a length: 3.99 / 10 = 0.399.
        ChecksModel zModel(liftedCircle(zCase.dLiftPercent / 10.0));
        // The null first argument leaves the centre to be derived from the ring.
        EXPECT_EQ(ChecksModel::codeOf([&] { return zModel.mesh->CheckPlane(nullptr, &zModel.reporter, kChecksTol); }),
                  zCase.iCode)
            << zCase.dLiftPercent;
        const std::vector<std::string> zExpected =
            zCase.iCode == 0 ? std::vector<std::string>{} : std::vector<std::string>{kNotPlanar};
        EXPECT_EQ(zModel.reporter.messages, zExpected) << zCase.dLiftPercent;
        // The radii come from the projections, not from the lifted position.
        EXPECT_NEAR(zModel.mesh->meanRingRadius, 10.0, 1e-9) << zCase.dLiftPercent;
        // These values are also expected in the cases that raise 275, so CheckPlane must set them
        // before it throws. An offset of 2 is 20 percent of the mean radius 10, in line with the
        // 120 given to SetParameters.
        EXPECT_NEAR(zModel.mesh->foldBackOffset, 2.0, 1e-9) << zCase.dLiftPercent;
    }
}

TEST(MushroomChecks, PlaneCheckProjectsTheRingInInputOrder)
{
    ChecksModel zModel(liftedCircle(0.3));
    ASSERT_TRUE(zModel.mesh->CheckPlane(nullptr, nullptr, kChecksTol));
    // Stops the test on a wrong count, as the loop below indexes ringNodes without a check.
    ASSERT_EQ(zModel.mesh->ringNodes.size(), 16u);
    for (size_t i = 0; i < 16; ++i) {
        const KWZNodePtr& zInput = zModel.inputOrder[i];
        const KWZNodePtr& zProjected = zModel.mesh->ringNodes[i];
        // A projection is a new node with id -1, not the id of its input node. The two maps are
        // the way from one to the other and must be inverse to each other.
        EXPECT_EQ(zProjected->hostId, -1);
        EXPECT_EQ(zModel.mesh->projectedOf.at(zInput), zProjected);
        EXPECT_EQ(zModel.mesh->originalOf.at(zProjected), zInput);
        EXPECT_NEAR(zProjected->x, zInput->x, 1e-12);
        EXPECT_NEAR(zProjected->y, zInput->y, 1e-12);
        EXPECT_NEAR(zProjected->z, 0.0, 1e-12);
    }
    EXPECT_NEAR(KWZVecLength(zModel.mesh->centre->Position()), 0.0, 1e-12);
    // The input nodes stay where they are.
    EXPECT_EQ(zModel.inputOrder[2]->z, 0.3);
}

TEST(MushroomChecks, AGivenCentreIsUsedUnchanged)
{
    ChecksModel zModel(ReferenceRing::named("Circle16"));
    const double adCentre[3] = {0.0, 0.0, 5.0};
    ASSERT_TRUE(zModel.mesh->CheckPlane(adCentre, nullptr, kChecksTol));
    EXPECT_EQ(zModel.mesh->centre->z, 5.0);
    // The given centre lies 5 above the plane and is not projected onto it, so each distance is
    // sqrt(10 * 10 + 5 * 5) = sqrt(125), about 11.18.
    EXPECT_NEAR(zModel.mesh->meanRingRadius, std::sqrt(125.0), 1e-9);
}

// A ring that is neither shape only draws a message: CheckSection still returns true. For the same
// ellipse the largest radius is 20 at fold-back 110 but the mean radius at 150, so the choice
// depends on the fold-back radius too.
TEST(MushroomChecks, SectionCheckTellsCirclesAndEllipses)
{
    const struct {
        const char* psName;
        ReferenceRing zRing;
        double dFoldBackRadius;
        double dLargest;  // < 0: the mean ring radius
        bool bWarned;
    } azCases[] = {
        {"circle, fold-back 150", ReferenceRing::named("Circle16"), 150.0, -1.0, false},
        {"ellipse 20 by 10, fold-back 110", ReferenceRing::named("Ellipse20x10"), 110.0, 20.0, false},
        {"ellipse 20 by 10, fold-back 150", ReferenceRing::named("Ellipse20x10"), 150.0, -1.0, false},
        // A rectangle-like ring is neither.
        {"ellipse 20 by 10 with a corner pulled out", [] {
             ReferenceRing zRing = ReferenceRing::named("Ellipse20x10");
             // Scaling x and y by the same 1.6 moves the third node outwards along its ray from
             // the origin. It stays in the plane, so CheckPlane still passes and only the section
             // shape is broken.
             zRing.xyz[3 * 2] *= 1.6;
             zRing.xyz[3 * 2 + 1] *= 1.6;
             return zRing;
         }(), 110.0, -2.0, true},
    };
    for (const auto& zCase : azCases) {
        ChecksModel zModel(zCase.zRing);
        // Set before both checks, so that they work with the same value. CheckPlane runs first
        // because it fills the radii that are compared below.
        zModel.mesh->foldBackRadius = zCase.dFoldBackRadius;
        ASSERT_TRUE(zModel.mesh->CheckPlane(nullptr, &zModel.reporter, kChecksTol)) << zCase.psName;
        EXPECT_TRUE(zModel.mesh->CheckSection(&zModel.reporter, kChecksTol)) << zCase.psName;
        // The table's -1 asks for the mean radius, compared exactly. The -2 of the distorted ring
        // matches neither branch, so its largest radius is left unchecked.
        if (zCase.dLargest == -1.0) {
            EXPECT_EQ(zModel.mesh->largestRingRadius, zModel.mesh->meanRingRadius) << zCase.psName;
        } else if (zCase.dLargest > 0.0) {
            EXPECT_NEAR(zModel.mesh->largestRingRadius, zCase.dLargest, 1e-9) << zCase.psName;
        }
        const std::vector<std::string> zExpected =
            zCase.bWarned ? std::vector<std::string>{kNotASection} : std::vector<std::string>{};
        EXPECT_EQ(zModel.reporter.messages, zExpected) << zCase.psName;
    }
}

TEST(MushroomChecks, SectionPointsOfTheEllipseAxes)
{
    const KWZVec3 zA = KWZVecSet(20, 0, 0), zAOpp = KWZVecSet(-20, 0, 0);
    const KWZVec3 zB = KWZVecSet(0, 10, 0), zBOpp = KWZVecSet(0, -10, 0);
    const struct {
        KWZVec3 zP;
        double x, y;
    } azCases[] = {
        {zA, 20.0, 0.0},
        {zAOpp, -20.0, 0.0},
        {zB, 0.0, 10.0},
        {zBOpp, 0.0, -10.0},
        // An ellipse point: its distances from the two axes.
        {KWZVecSet(20.0 * std::cos(0.3), 10.0 * std::sin(0.3), 0.0), 20.0 * std::cos(0.3), 10.0 * std::sin(0.3)},
    };
    for (const auto& zCase : azCases) {
        const KWZRuvPoint2D zPoint =
            KWZRuvMushroomMesh::SectionPoint(zCase.zP, zA, zAOpp, zB, zBOpp, 20.0, 10.0, kChecksTol);
        // The sign of x tells the two ends of the long axis apart. For y only the size is
        // compared, so the sign of y is not fixed by this test.
        EXPECT_NEAR(zPoint.x, zCase.x, 1e-9);
        EXPECT_NEAR(std::fabs(zPoint.y), std::fabs(zCase.y), 1e-9);
    }
}

TEST(MushroomChecks, SectionPointsOnAnAxisAreNeverNaN)
{
    // Points on the line A'A lie at distance 0 from it; the rounding of the
    // radicand must not turn that into NaN.
    const KWZVec3 zA = KWZVecSet(20, 0, 0), zAOpp = KWZVecSet(-20, 0, 0);
    const KWZVec3 zB = KWZVecSet(0, 10, 0), zBOpp = KWZVecSet(0, -10, 0);
    // Runs from -19.687 to 19.613, inside the half axis of 20. The added 0.013 gives values whose
    // squares are not exact, which brings out the rounding.
    for (int k = -197; k <= 197; k += 3) {
        const double dX = 0.1 * k + 0.013;
        const KWZRuvPoint2D zPoint =
            KWZRuvMushroomMesh::SectionPoint(KWZVecSet(dX, 0, 0), zA, zAOpp, zB, zBOpp, 20.0, 10.0, kChecksTol);
        ASSERT_FALSE(std::isnan(zPoint.y)) << dX;
        // The tolerance is wider than for x because a square root enlarges small errors: a
        // radicand off by 1e-12 already gives a distance of 1e-6.
        EXPECT_NEAR(zPoint.y, 0.0, 1e-5) << dX;
        EXPECT_NEAR(std::fabs(zPoint.x), std::fabs(dX), 1e-9) << dX;
    }
}

// The expected maxima follow 100 + (75 * radius - 100 * largest) / mean, in percent. With both
// ring radii 20, radius 100 gives 100 + 5500 / 20 = 375, and radius 20 gives 100 - 500 / 20 = 75.
// The maximum itself is still accepted.
TEST(MushroomChecks, FoldBackRadiusLimit)
{
    const struct {
        double dRadius;
        double dFoldBackRadius;
        int iCode;
        const char* psMessage;
    } azCases[] = {
        {100.0, 375.0, 0, nullptr},
        {100.0, 376.0, 277,
         "  The selected fold back radius is too large. The maximum value you can select is 375.\n"},
        // Maximum 374.9: shown truncated.
        {(20.0 * 274.9 + 2000.0) / 75.0, 375.0, 277,
         "  The selected fold back radius is too large. The maximum value you can select is 374.\n"},
        // A maximum below 100 (the ring already reaches past 75 %).
        {20.0, 100.0, 277,
         "  The selected fold back radius is too large. The maximum value you can select is 75.\n"},
    };
    for (const auto& zCase : azCases) {
        ChecksModel zModel(ReferenceRing::named("Circle16"));
        // The inputs of the limit are set by hand, without running CheckPlane or CheckSection, so
        // that each maximum comes out as a known number.
        zModel.mesh->radius = zCase.dRadius;
        zModel.mesh->foldBackRadius = zCase.dFoldBackRadius;
        zModel.mesh->largestRingRadius = 20.0;
        zModel.mesh->meanRingRadius = 20.0;
        EXPECT_EQ(ChecksModel::codeOf([&] { return zModel.mesh->CheckFoldBackRadius(&zModel.reporter); }),
                  zCase.iCode)
            << zCase.dFoldBackRadius;
        const std::vector<std::string> zExpected =
            zCase.psMessage ? std::vector<std::string>{zCase.psMessage} : std::vector<std::string>{};
        EXPECT_EQ(zModel.reporter.messages, zExpected) << zCase.dRadius;
    }
}

// The limit divides by the mean radius, so with zero or a negative mean it is not applied and even
// 1e9 passes.
TEST(MushroomChecks, FoldBackLimitNeedsAPositiveMeanRadius)
{
    ChecksModel zModel(ReferenceRing::named("Circle16"));
    zModel.mesh->radius = 1.0;
    zModel.mesh->foldBackRadius = 1e9;
    zModel.mesh->largestRingRadius = 20.0;
    for (const double dMean : {0.0, -1.0}) {
        zModel.mesh->meanRingRadius = dMean;
        EXPECT_TRUE(zModel.mesh->CheckFoldBackRadius(&zModel.reporter));
    }
    // A huge maximum is shown within the range of an int.
    zModel.mesh->meanRingRadius = 1e-300;
    // The quotient is about 7.5e311, beyond the range of a double, so the maximum becomes infinite
    // and 1e308 passes.
    zModel.mesh->radius = 1e10;
    zModel.mesh->foldBackRadius = 1e308;
    EXPECT_EQ(ChecksModel::codeOf([&] { return zModel.mesh->CheckFoldBackRadius(&zModel.reporter); }), 0);
    // The negative radius turns the maximum into minus infinity. The check fails, and the message
    // shows the smallest int, as converting such a value directly would be undefined.
    zModel.mesh->radius = -1e10;
    EXPECT_EQ(ChecksModel::codeOf([&] { return zModel.mesh->CheckFoldBackRadius(&zModel.reporter); }), 277);
    // One message in total also proves that the passing checks above reported nothing.
    ASSERT_EQ(zModel.reporter.messages.size(), 1u);
    EXPECT_NE(zModel.reporter.messages[0].find("is -2147483648.\n"), std::string::npos);
}

}  // namespace
