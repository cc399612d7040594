// The four summaries of the mesh database on report channel 1: Jacobian
// ratios, worst tetrahedron collapse ratio, tetrahedra per body, fillet and
// cylinder faces.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "MaintenanceFixture.h"
#include "qorElementJacobians.h"
#include "qorReportChannels.h"

namespace {

using SummariesTest = BoxVolumeTest<ReportCaptureTestBase>;

// Closes each summary expected below and also opens the Jacobian one, where the tests use its
// first occurrence to cut off earlier log text.
const char* const kSeparator = "=========================================================================\n";

// The format must take exactly one double. For example, "%12.2f" with 1.0 gives "1.00" padded on
// the left to twelve characters.
std::string formatted(const char* format, double value)
{
    char text[128];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// ---- Jacobian ratios

// Linear elements are not evaluated, a linear wedge neither: it has as many
// nodes as a quadratic triangle, and read as one its corners (0, 2, 4 and
// 1, 3, 5) would form a sound prism here.  The untouched extremes print.
TEST_F(SummariesTest, LinearMeshShowsTheUntouchedJacobianExtremes)
{
    // Points 0, 2, 4 form the triangle at z = 0.5, and 1, 3, 5 the same triangle at z = 1.5.
    const double p[6][3] = {{0.5, 0.5, 0.5}, {0.5, 0.5, 1.5}, {1.5, 0.5, 0.5},
                            {1.5, 0.5, 1.5}, {0.5, 1.5, 0.5}, {0.5, 1.5, 1.5}};
    double asTriangleOrder[18];
    const int order[6] = {0, 2, 4, 1, 3, 5};
    // Regroups the points as the lower triangle followed by the upper one, so k = 1 takes p[2] and
    // k = 3 takes p[1].
    for (int k = 0; k < 6; ++k)
        for (int j = 0; j < 3; ++j)
            asTriangleOrder[3 * k + j] = p[order[k]][j];
    // The huge starting values show whether the computation wrote its results. The two assertions
    // below then prove that this wedge would yield ordinary numbers if evaluated, so the untouched
    // extremes expected later can only mean that it was skipped.
    double ratio = 1e20, zero = 1e20;
    computeElementJacobians(6, asTriangleOrder, 6, &ratio, &zero);
    ASSERT_LT(ratio, 1e10);
    ASSERT_LT(std::fabs(zero), 1e10);

    // The mesh nodes keep the order of p, not the regrouped order used for the direct computation
    // above.
    INode* c[6];
    for (int k = 0; k < 6; ++k)
        c[k] = volumeNode(p[k][0], p[k][1], p[k][2]);
    ASSERT_NE(volume->createPenta(c), nullptr);
    tetra(volumeNode(1, 1, 2), volumeNode(2, 1, 2), volumeNode(1, 2, 2), volumeNode(1, 1, 3));
    triangle(kBottom, faceNode(kBottom, 0.5, 0.5, 0.0), faceNode(kBottom, 1.5, 0.5, 0.0),
             faceNode(kBottom, 0.5, 1.5, 0.0));
    // The timing line goes to standard output and the summary to report channel 1, so the two are
    // captured and checked separately.
    testing::internal::CaptureStdout();

    db()->reportJacobianRatios();

    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("time to compute Jacobians for elements in the Workspace"), std::string::npos) << out;
    const std::string log = channel1();
    ASSERT_NE(log.find(kSeparator), std::string::npos) << log;
    // Comparing everything from the first separator to the end also rules out extra text after the
    // summary. The extremes are the largest double, about 1.7977e+308, rounded to two decimals:
    // the minimum starts at the positive value and the maximum at the negative one.
    EXPECT_EQ(log.substr(log.find(kSeparator)),
              std::string(kSeparator) +
                  "  [ Min. Jacobian Ratio =   1.80e+308; Max. Jacobian Ratio =  -1.80e+308] \n"
                  "  [ Min. Jacobian  Zero =   1.80e+308; Max. Jacobian  Zero =  -1.80e+308] \n" +
                  kSeparator);
}

// A straight six-node triangle (ratio 1) and a curved ten-node tetrahedron
// (its ratio as the element computes it) give the fixed-point form.
TEST_F(SummariesTest, QuadraticElementsGiveTheirJacobianRange)
{
    // The term a * x * z moves only nodes with both x and z nonzero. Of the ten below that is just
    // the mid-edge node (0.5, 0, 0.5), whose z becomes 0.5 + 0.4 * 0.25 = 0.6, which bends a
    // single edge.
    const double a = 0.4;
    auto place = [&](double x, double y, double z) { return volumeNode(x, y, z + a * x * z); };
    INode* tet[10] = {place(0, 0, 0),     place(0.5, 0, 0),   place(1, 0, 0),     place(0.5, 0.5, 0),
                      place(0, 1, 0),     place(0, 0.5, 0),   place(0, 0, 0.5),   place(0.5, 0, 0.5),
                      place(0, 0.5, 0.5), place(0, 0, 1)};
    // The element is first made from its corners, which sit at positions 0, 2, 4 and 9 of the
    // list. Setting all ten nodes and order 2 afterwards turns it into the quadratic element.
    IElement* curved = tetra(tet[0], tet[2], tet[4], tet[9]);
    ASSERT_NE(curved, nullptr);
    curved->setNodes(10, tet);
    curved->setRawOrder(2);
    double minimum = 0.0, ratio = 0.0;
    curved->computeJacobian(minimum, ratio);
    // The ratio has to differ from 1 in the printed two decimals, otherwise the minimum and
    // maximum of the summary could not be told apart.
    ASSERT_GT(ratio, 1.01);

    // Corners are at positions 0, 2 and 4, with exact midpoints between them, such as (1, 1)
    // between (2, 0) and (0, 2). That keeps the ratio at 1.
    INode* tri[6] = {faceNode(kBottom, 0, 0, 0), faceNode(kBottom, 1, 0, 0), faceNode(kBottom, 2, 0, 0),
                     faceNode(kBottom, 1, 1, 0), faceNode(kBottom, 0, 2, 0), faceNode(kBottom, 0, 1, 0)};
    IElement* straight = triangle(kBottom, tri[0], tri[2], tri[4]);
    ASSERT_NE(straight, nullptr);
    straight->setNodes(6, tri);
    straight->setRawOrder(2);

    db()->reportJacobianRatios();

    const std::string log = channel1();
    // The triangle supplies the minimum and the tetrahedron the maximum, so both elements must
    // have been evaluated.
    EXPECT_NE(log.find("  [ Min. Jacobian Ratio =" + formatted("%12.2f", 1.0) +
                       "; Max. Jacobian Ratio =" + formatted("%12.2f", ratio) + "] \n"),
              std::string::npos)
        << log;
    ASSERT_NE(log.find(kSeparator), std::string::npos) << log;
    // Only the summary is searched for an exponent, so that earlier log text cannot upset the
    // check. Finding none shows that no untouched extreme was left in either line.
    const std::string summary = log.substr(log.find(kSeparator));
    EXPECT_NE(summary.find("  [ Min. Jacobian  Zero ="), std::string::npos) << log;
    EXPECT_EQ(summary.find("e+"), std::string::npos) << log;
}

// ---- worst tetrahedron collapse ratio

const char* const kCollapseTitle = "==========W O R S T    T E T   C O L L A P S E   R A T I O===============\n";

// The worst ratio is passed as text because the callers need both the literal "-1" and a value
// formatted with "%g".
std::string collapseSummary(const std::string& worst, int failing)
{
    return std::string(kCollapseTitle) + "Worst Tet Collapse Ratio                               = " + worst +
           "\nNumber of Tet Elements Failing Tet-Collapse            = " + std::to_string(failing) + "\n" +
           kSeparator;
}

// A volume is tetrahedral only up to its first element of another kind: one
// that starts with a hexahedron counts none of its tetrahedra.
TEST_F(SummariesTest, VolumeStartingWithAHexahedronAddsNoCollapseRatio)
{
    // The three low bits of i choose x, y and z, so i = 5 gives (1.0, 0.5, 1.0).
    INode* n[8];
    for (int i = 0; i < 8; ++i)
        n[i] = volumeNode(i & 1 ? 1.0 : 0.5, i & 2 ? 1.0 : 0.5, i & 4 ? 1.0 : 0.5);
    ASSERT_NE(volume->createHexa(n), nullptr);
    // Created after the hexahedron, since the order of the elements is what this test depends on.
    tetra(n[0], n[1], n[2], n[4]);
    // The leading null entry must be passed over without ending the loop over volumes. With no
    // tetrahedron counted, the worst ratio stays at -1 and the failures at 0.
    IMeshVolume* volumes[2] = {nullptr, volume};

    db()->reportWorstTetCollapseRatio(2, volumes);

    EXPECT_NE(channel1().find(collapseSummary("-1", 0)), std::string::npos) << channel1();
}

// The fourth node of the flat tetrahedron lies only 0.001 above the plane z = 2.0 of the other
// three, while the good one has unit height.
TEST_F(SummariesTest, FlatTetrahedronFailsTheCollapseRatio)
{
    IElement* good = tetra(volumeNode(0.5, 0.5, 0.5), volumeNode(1.5, 0.5, 0.5), volumeNode(0.5, 1.5, 0.5),
                           volumeNode(0.5, 0.5, 1.5));
    IElement* flat = tetra(volumeNode(0.5, 0.5, 2.0), volumeNode(1.5, 0.5, 2.0), volumeNode(0.5, 1.5, 2.0),
                           volumeNode(0.8, 0.8, 2.001));
    double goodRatio = 0.0, flatRatio = 0.0, unused = 0.0;
    good->computeTetraMeasures(goodRatio, unused);
    flat->computeTetraMeasures(flatRatio, unused);
    // The two ratios must lie on either side of 100 for the expected count of one failure to hold.
    // The flat element then also supplies the worst value.
    ASSERT_LT(goodRatio, 100.0);
    ASSERT_GE(flatRatio, 100.0);
    IMeshVolume* volumes[1] = {volume};

    db()->reportWorstTetCollapseRatio(1, volumes);

    EXPECT_NE(channel1().find(collapseSummary(formatted("%g", flatRatio), 1)), std::string::npos) << channel1();
}

// ---- tetrahedra per body

// The host has no query for this summary's switch: it reads as off and
// nothing is written.
TEST_F(SummariesTest, SolidMeshPerBodyWaitsForTheHostSwitch)
{
    // A real tetrahedron is present, so the missing title cannot be put down to an empty volume.
    tetra(volumeNode(0.5, 0.5, 0.5), volumeNode(1.5, 0.5, 0.5), volumeNode(0.5, 1.5, 0.5),
          volumeNode(0.5, 0.5, 1.5));
    IMeshVolume* volumes[2] = {volume, nullptr};

    EXPECT_NO_THROW(db()->reportSolidMeshPerBody(2, volumes));

    EXPECT_EQ(channel1().find("SOLID MESH"), std::string::npos) << channel1();
}

// ---- fillet and cylinder faces

// Fillets come from the host's fillet flag, cylinders from periodic faces;
// mesh kinds 4 and 7 are free-map meshes, 8 and 9 degenerate ones.
TEST_F(SummariesTest, FilletAndCylinderFacesAreClassified)
{
    auto id = [&](BoxSide side) { return faces[side]->queryAppId(); };
    host.face.on_isFillet = [&](int face) { return face == id(kBottom) || face == id(kTop) || face == id(kBack); };
    host.face.on_isPeriodic = [&](int face) { return face == id(kFront) || face == id(kBack); };
    // kBack is both fillet and periodic and counts in the combined group only, kBottom and kTop
    // are fillets, and kFront is a cylinder. kLeft is neither, so its aspect ratio of 9.0, the
    // largest here, must not appear anywhere.
    const struct {
        BoxSide side;
        int kind;
        double aspect;
    } settings[] = {{kBottom, 4, 3.5}, {kTop, 1, 2.5}, {kFront, 8, 7.0}, {kBack, 7, 4.0}, {kLeft, 4, 9.0}};
    for (const auto& s : settings) {
        faces[s.side]->setMesherUsed(s.kind);
        faces[s.side]->setMaxAspectRatio(s.aspect);
    }
    IMeshVolume* volumes[1] = {volume};

    db()->reportFilletAndCylinderMeshing(1, volumes);

    // Kind 7 makes kBack the one free-map face of the combined group. Among the fillets kBottom
    // (kind 4) is free-mapped and kTop (kind 1) is not, which gives the separate worst values 3.5
    // and 2.5. Kind 8 counts kFront as degenerate and not as free-map. The total of 6 includes the
    // unclassified faces.
    const std::string expected =
        "========== FINAL FILLET AND CYLINDER MESHING INFORMATION  ===============\n"
        "Total number of faces                                        = 6\n"
        "Total number of Cylinder/fillet faces                        = 1\n"
        "Total number of Cylinder/fillet faces with a free-map mesh   = 1\n"
        "Worst Cylinder/Fillet Aspect Ratio (Face Id = " +
        std::to_string(id(kBack)) +
        ")        = 4\n"
        "Total number of fillet faces                                 = 2\n"
        "Total number of fillet faces with a free-map mesh            = 1\n"
        "Total number of fillet faces with a degenerate free-map mesh = 0\n"
        "Worst Fillet Aspect Ratio FREE MAP MESHED (Face Id = " +
        std::to_string(id(kBottom)) +
        ") = 3.5\n"
        "Worst Fillet Aspect Ratio NOT FREE MAP MESHED (Face Id = " +
        std::to_string(id(kTop)) +
        ") = 2.5\n"
        "Total number of cylinder faces                               = 1\n"
        "Total number of cylinder faces with a free-map mesh          = 0\n"
        "Total number of cylinder faces with a degenerate free-map mesh = 1\n"
        "Worst Cylinder Aspect Ratio (Face Id = " +
        std::to_string(id(kFront)) + ")        = 7\n" + kSeparator;
    EXPECT_NE(channel1().find(expected), std::string::npos) << channel1();
}

// No fillet or periodic answer is set on the host here, and the title itself must be missing, not
// just the counts.
TEST_F(SummariesTest, NoFilletOrCylinderFaceWritesNothing)
{
    IMeshVolume* volumes[1] = {volume};
    db()->reportFilletAndCylinderMeshing(1, volumes);
    EXPECT_EQ(channel1().find("FILLET"), std::string::npos) << channel1();
}

// ---- without a report directory

class SummariesWithoutReportTest : public BoxVolumeTest<MeshGeometryTestBase> {};

// Nothing is asked, timed or written.
TEST_F(SummariesWithoutReportTest, NoSummaryRunsWithoutAReportDirectory)
{
    // The directory is state of the whole process, so this test has meaning only when nothing
    // before it has read one.
    if (qorReportDirectory() != nullptr)
        GTEST_SKIP() << "a report directory was read earlier in this process";
    // Every face would count as a fillet, so a summary that did run would have something to
    // report, and the call counter below would show that it asked.
    host.face.on_isFillet = [](int) { return true; };
    tetra(volumeNode(0.5, 0.5, 0.5), volumeNode(1.5, 0.5, 0.5), volumeNode(0.5, 1.5, 0.5),
          volumeNode(0.5, 0.5, 1.5));
    IMeshVolume* volumes[1] = {volume};
    // Capture starts after the mesh is built, so the empty output expected below concerns the four
    // summaries alone, including the Jacobian timing line.
    testing::internal::CaptureStdout();

    db()->reportJacobianRatios();
    db()->reportWorstTetCollapseRatio(1, volumes);
    db()->reportSolidMeshPerBody(1, volumes);
    db()->reportFilletAndCylinderMeshing(1, volumes);

    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(host.face.calls("isFillet"), 0);
    EXPECT_EQ(qorLogFileName(1), nullptr);
}

}  // namespace
