// The tet-mesh quality report over hand-made tetrahedra in the reference
// host's box, and the element faces of listed solids.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "CFeWorkSpace.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "ReportCaptureTestBase.h"
#include "qorElementOrder.h"
#include "qorSolidQualityVisitors.h"
#include "qorVolumeMesherAdaptor.h"
#include "qorVolumeMesherOptions.h"

using qorhost::ReferenceGeometry;

namespace {

using P3 = std::array<double, 3>;

// Fixture for tests that build tetrahedra by hand in the box volume, run the report and search the
// captured text from channel1(). Passing the volume to the report limits it to that volume and
// lets it smooth nodes; passing nullptr covers the whole database and moves nothing, so tests that
// depend on exact coordinates use nullptr.
class QualityReportTest : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        qorVolumeMesherOptions::resetOverrides();
        use(ReferenceGeometry::boxVolume());
        volume = factory().getMeshVolume(model.volumes().front().id, 0);
        ASSERT_NE(volume, nullptr);
    }
    void TearDown() override
    {
        ReportCaptureTestBase::TearDown();
        qorVolumeMesherOptions::resetOverrides();
    }

    // Makes four new nodes on every call, so two tetrahedra built here never share a node, even at
    // equal coordinates. The corner order decides the sign of the volume: (0,0,0) (1,0,0) (0,1,0)
    // (0,0,1) is positive, and swapping the second and third corners makes it negative.
    IElement* tet(const P3& a, const P3& b, const P3& c, const P3& d)
    {
        INode* nodes[4] = {volume->createNode(a[0], a[1], a[2]), volume->createNode(b[0], b[1], b[2]),
                           volume->createNode(c[0], c[1], c[2]), volume->createNode(d[0], d[1], d[2])};
        return tetOn(nodes);
    }
    // Takes existing nodes, for elements that must share them. The check is an EXPECT because
    // gtest's ASSERT macros cannot be used in a function that returns a value; a null element is
    // therefore still returned to the caller.
    IElement* tetOn(INode* const* nodes)
    {
        IElement* element = volume->createTetra(nodes);
        EXPECT_NE(element, nullptr);
        return element;
    }

    // Returns a copy of the position, so a value taken before a report stays unchanged when the
    // node moves. Comparing two P3 values is exact, with no tolerance.
    static P3 where(INode* node)
    {
        P3 p{};
        node->queryCoordinates(p.data());
        return p;
    }

    IMeshVolume* volume = nullptr;
};

TEST_F(QualityReportTest, AnEmptyVolumesBlockShowsTheStartingValues)
{
    // With no elements nothing replaces the starting values. The minima start at the largest
    // double, which prints as 1.79769e+308, while the total volume starts at 0.
    qorVolumeMesherAdaptor::reportTetMeshQuality(volume);
    const std::string text = channel1();
    EXPECT_NE(text.find("                   OVERALL TET MESH QUALITY STATISTICS         \n"), std::string::npos);
    // The text stops before the node count, so only the element count of 0 is checked.
    EXPECT_NE(text.find("\n  TOTAL # ELEMENTS = 0        TOTAL # NODES = "), std::string::npos);
    EXPECT_NE(text.find("     Min Radii ratio 1.79769e+308 \n"), std::string::npos) << text;
    EXPECT_NE(text.find(" Worst INRIA quality -3.66953e+307 \n"), std::string::npos) << text;
    EXPECT_NE(text.find(" Min. Element Volume 1.79769e+308 \n"), std::string::npos) << text;
    EXPECT_NE(text.find("      Total Volume :    0.0000000000000000e+00 \n"), std::string::npos) << text;
    EXPECT_EQ(text.find("failing a min radii ratio"), std::string::npos);
    EXPECT_EQ(text.find("negative volume"), std::string::npos);
}

// A tetrahedron of radius ratio exactly 0.1 passes; one just below fails.
TEST_F(QualityReportTest, ARatioOfExactlyATenthPasses)
{
    // The ratio of (0,0,0) (1,0,0) (0,w,0) (0,0,h) grows with h on (0, 1]:
    // bisect to the last h below 0.1, then look at the heights next to it
    // for one whose ratio is 0.1 exactly (some width has one).
    INode* apex = volume->createNode(0, 0, 1);
    INode* side = volume->createNode(0, 1, 0);
    INode* nodes[4] = {volume->createNode(0, 0, 0), volume->createNode(1, 0, 0), side, apex};
    // Moves the two shared nodes instead of making new ones for every trial, so they stay wherever
    // the last call put them. A fresh measure each time keeps one trial's result out of the next.
    auto ratioAt = [&](double w, double h) {
        side->setCoordinates(0, w, 0);
        apex->setCoordinates(0, 0, h);
        radiusQualityMeasure measure;
        measure.computeTetra(nodes, 4);
        return measure.queryRadiusRatio();
    };
    double w = 1.0, low = 0.0, h = 0.0;
    bool found = false;
    // Tries widths 1.00, 1.01 and so on up to 1.63, stopping at the first that gives a hit.
    for (int k = 0; k < 64 && !found; ++k) {
        w = 1.0 + 0.01 * k;
        double lo = 1e-6, hi = 1.0;
        // Each step keeps lo on the side whose ratio is below 0.1 and moves hi only to heights
        // that reach it. The loop ends when no double lies between the two.
        while (std::nextafter(lo, hi) < hi) {
            const double mid = 0.5 * (lo + hi);
            // Guards against a midpoint that rounds onto one end, which would leave the interval
            // unchanged and the loop running forever.
            if (mid <= lo || mid >= hi)
                break;
            (ratioAt(w, mid) < 0.1 ? lo : hi) = mid;
        }
        low = lo;
        h = hi;
        for (int i = 0; i < 16 && !found; ++i, h = std::nextafter(h, 2.0))
            found = ratioAt(w, h) == 0.1;
    }
    ASSERT_TRUE(found) << "no tetrahedron of this family has a ratio of exactly 0.1";
    // Fatal, because the failing element below is built from this height.
    ASSERT_LT(ratioAt(w, low), 0.1);
    // The trials left both nodes at their last position; they return to where they started.
    apex->setCoordinates(0, 0, 1);
    side->setCoordinates(0, 1, 0);
    IElement* passing = tet({0, 0, 0}, {1, 0, 0}, {0, w, 0}, {0, 0, h});
    IElement* failing = tet({0, 0, 0}, {1, 0, 0}, {0, w, 0}, {0, 0, low});
    // The whole-database form is needed here: a report on the volume would smooth the failing
    // element's nodes and change the ratios under test.
    qorVolumeMesherAdaptor::reportTetMeshQuality(nullptr);
    const std::string text = channel1();
    EXPECT_NE(text.find(" There is a total of 1 elements failing a min radii ratio of 0.1\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find(" " + std::to_string(failing->queryId()) + " "), std::string::npos);
    EXPECT_EQ(text.find(" " + std::to_string(passing->queryId()) + " 0.1 : "), std::string::npos);
}

// An inverted tetrahedron is listed with its volume and corner nodes, among
// the negative volumes and among the failing elements.
TEST_F(QualityReportTest, ANegativeRatioIsListedWithItsNodes)
{
    // The unit corner tetrahedron with its second and third corners swapped, so its volume is
    // -1/6, printed as -0.166667.
    IElement* inverted = tet({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1});
    INode* corners[4] = {};
    // The corners are read back from the element, so the expected text follows the order the
    // element itself reports.
    inverted->queryKeyNodes(corners);
    qorVolumeMesherAdaptor::reportTetMeshQuality(nullptr);
    const std::string text = channel1();
    // Each id is wrapped in its own spaces, so neighbouring ids stand two spaces apart: ids 5 and
    // 6 add " 5  6 ".
    std::string nodes = " nodes :  ";
    for (INode* node : corners)
        nodes += " " + std::to_string(node->queryId()) + " ";
    EXPECT_NE(text.find(" There is a total of 1 elements with negative volume.\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" \t Tet elements with negative volume : 1 \n"), std::string::npos);
    EXPECT_NE(text.find(" " + std::to_string(inverted->queryId()) + " -0.166667 :" + nodes + " Tetrahedra Type \n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(" \t Tet elements failing : 1 \n"), std::string::npos);
    const size_t failingList = text.find(" The IDs of the elements failing are : \n");
    ASSERT_NE(failingList, std::string::npos);
    // The search starts at the failing list's heading; otherwise the same node text in the earlier
    // negative-volume list would satisfy it.
    EXPECT_NE(text.find(nodes + " Tetrahedra Type \n", failingList), std::string::npos) << text;
}

// A flat tetrahedron around an inner node: the volume's report smooths the
// failing elements' nodes, the whole-database report moves nothing.
TEST_F(QualityReportTest, TheWholeDatabaseReportSmoothsNothing)
{
    IMeshFace* top = factory().getMeshSurface(model.volumes().front().faces[1], 0, 0);
    IMeshFace* bottom = factory().getMeshSurface(model.volumes().front().faces[0], 0, 0);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    INode* a = top->createNode(0.2, 0.2, 4);
    INode* b = top->createNode(1.8, 0.2, 4);
    INode* c = top->createNode(1.0, 2.8, 4);
    INode* d = bottom->createNode(1.0, 1.0, 0);
    // Lies 0.05 below the plane z = 4 of a, b and c, close to the middle of their triangle, which
    // makes the element inner-a-b-c almost flat.
    INode* inner = volume->createNode(1.0, 1.07, 3.95);
    // The inner node joined to each of the four sides of the tetrahedron a, b, c, d, so the four
    // elements together fill it.
    INode* four[4][4] = {{inner, a, b, c}, {inner, a, b, d}, {inner, b, c, d}, {inner, c, a, d}};
    for (auto& nodes : four) {
        radiusQualityMeasure measure;
        measure.computeTetra(nodes, 4);
        // Swapping two corners flips the sign, so every element enters the volume with positive
        // orientation and fails by shape alone.
        if (measure.querySignedVolume() < 0.0)
            std::swap(nodes[1], nodes[2]);
        tetOn(nodes);
    }
    const P3 before = where(inner);
    qorVolumeMesherAdaptor::reportTetMeshQuality(nullptr);
    EXPECT_EQ(where(inner), before);
    EXPECT_NE(channel1().find("failing a min radii ratio of 0.1"), std::string::npos);
    qorVolumeMesherAdaptor::reportTetMeshQuality(volume);
    EXPECT_NE(where(inner), before);
    // Node a is a corner of the flat element too, but it was made on the top face and must stay
    // exactly in place.
    EXPECT_EQ(where(a), (P3{0.2, 0.2, 4}));
}

TEST_F(QualityReportTest, SolidElementFacesAreMadeOnlyWhileTheSwitchIsOff)
{
    IElement* first = tet({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    IElement* second = tet({1, 1, 1}, {2, 1, 1}, {1, 2, 1}, {1, 1, 2});
    qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();

    options->setElementFaceSwitchOn();
    // With the switch on the call still answers 0 but makes no faces, so the return value alone
    // does not tell whether any were made.
    EXPECT_EQ(qorElementOrder::CreateSolidElementsBRep({first}), 0);
    EXPECT_EQ(first->queryNumElementFaces(), 0);
    EXPECT_TRUE(options->isElementFaceSwitchOn());

    options->setElementFaceSwitchOff();
    // An empty list is accepted and also answers 0.
    EXPECT_EQ(qorElementOrder::CreateSolidElementsBRep({}), 0);
    EXPECT_EQ(qorElementOrder::CreateSolidElementsBRep({first, second}), 0);
    EXPECT_EQ(first->queryNumElementFaces(), 4);
    EXPECT_EQ(second->queryNumElementFaces(), 4);
    // Making the faces must not turn the switch on as a side effect.
    EXPECT_FALSE(options->isElementFaceSwitchOn());
}

}  // namespace
