// The mesh-quality checks and their statistics report: failure counts per
// criterion over a small face mesh, the report block on channel 1, the
// queries, the meshing-mode gate and the threshold table in effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "CMeshSurface.h"
#include "CShellElement.h"
#include "IElement.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "ReportCaptureTestBase.h"
#include "qorMeshEdits.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorQualityStatistics.h"
#include "qorRunState.h"

using qorhost::ReferenceGeometry;

namespace {

// A shell element whose Jacobian ratio and taper are set by the test.
class ScriptedShell : public CShellElement {
public:
    ScriptedShell(int nodeCount, INode* const* nodes) : CShellElement(1, nullptr, nodeCount, nodes) {}
    int checkQuality(int metric, double* values) override
    {
        if (failure == 1)
            throw TYX::CaeQor::Error(28);
        if (failure == 2)
            throw std::runtime_error("foreign");
        const int result = CShellElement::checkQuality(metric, values);
        if (metric == 4 && taper >= 0.0)
            values[0] = taper;
        if (metric == 6 && quadJacobian >= 0.0)
            values[0] = quadJacobian;
        return result;
    }
    int computeJacobian(double& minimum, double& value) override
    {
        minimum = 1.0;
        value = ratio;
        return 0;
    }
    double ratio = 1.0;
    double taper = -1.0;
    double quadJacobian = -1.0;
    int failure = 0;  // 1 library error 28, 2 a foreign exception
};

class QualityReport : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        use(ReferenceGeometry::unitSquare());
        IFace* geomFace = CGeomFactory::getInstance()->createSurface(model.faces()[0].id);
        ASSERT_NE(geomFace, nullptr);
        surface = std::make_unique<CMeshSurface>(900, &host.meshFace, &host.patch, geomFace);
        face = surface.get();
        host.meshFace.on_queryElementType = [this](int) { return elementType; };
        host.meshFace.on_queryElementOrder = [this](int) { return elementOrder; };
        host.meshFace.on_queryElementSize = [](int, double* size) {
            *size = 1.0;
            return 0;
        };
        qorMeshToolFactory::getInstance()->setMeshingMode(0);
        qorOptionCache::setDefaultQualityThresholds();
        qorQualityStatsReset();
    }
    void TearDown() override
    {
        shells.clear();
        qorOptionCache::resetQualityThresholds();
        qorQualityStatsNodeMovement() = qorNodeMovementSummary();
        ReportCaptureTestBase::TearDown();
    }
    void releaseAfterDatabase() override { surface.reset(); }

    INode* node(double x, double y) { return face->createNode(x, y, 0.0); }
    IElement* quad(double x0, double y0, double w, double h)
    {
        INode* c[4] = {node(x0, y0), node(x0 + w, y0), node(x0 + w, y0 + h), node(x0, y0 + h)};
        return face->addQuad(c, false);
    }
    IElement* tria(double ax, double ay, double bx, double by, double cx, double cy)
    {
        INode* c[3] = {node(ax, ay), node(bx, by), node(cx, cy)};
        return face->addTria(c, false);
    }
    ScriptedShell* shell(int count)
    {
        std::vector<INode*> c = {node(0, 0), node(1, 0), node(1, 1), node(0, 1)};
        if (count == 3)
            c[2] = node(0, 1);
        shells.push_back(std::make_unique<ScriptedShell>(count, c.data()));
        return shells.back().get();
    }
    int checkOne(IElement* e)
    {
        IElement* list[1] = {e};
        return qorCheckElementQuality(1, list, 1.0);
    }

    std::unique_ptr<CMeshSurface> surface;
    IMeshFace* face = nullptr;
    int elementType = 4;
    int elementOrder = 1;
    std::vector<std::unique_ptr<ScriptedShell>> shells;
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A mixed face with one failure per chosen criterion.
TEST_F(QualityReport, MixedFaceCountsFailuresAndWritesTheReport)
{
    quad(0, 0, 1, 1);                    // good
    quad(2, 0, 0.05, 1);                 // too small (0.05 < 0.1) and aspect 20 > 10
    quad(4, 0, 2, 1);                    // longest edge 2 > 1.6: too large
    tria(0, 3, 1, 3, 0.5, 3.0866);       // about 10, 10 and 160 degrees
    tria(3, 3, 4, 3, 3.5, 3.8660254);    // equilateral, good
    ASSERT_EQ(qorCheckFaceQuality(face), 0);

    double value = 0.0;
    EXPECT_EQ(qorQualityStatsTotals(&value), 1);
    EXPECT_NEAR(value, 0.05, 1e-9);
    EXPECT_EQ(qorQualityStatsMaxSizeTotals(&value), 1);
    EXPECT_NEAR(value, 2.0, 1e-9);
    EXPECT_NEAR(qorQualityStatsValue(1), 20.0, 1e-6);
    EXPECT_NEAR(qorQualityStatsValue(6), 90.0, 1e-6);
    EXPECT_NEAR(qorQualityStatsValue(8), 9.826, 1e-3);
    EXPECT_NEAR(qorQualityStatsValue(7), 160.348, 1e-3);
    EXPECT_DOUBLE_EQ(qorQualityStatsValue(9), 0.0);
    EXPECT_DOUBLE_EQ(qorQualityStatsValue(99), 0.0);

    qorPrintFacesFailingQuality();
    qorPrintQualityStatistics(1.0);
    const std::string text = channel1();
    const std::string rule = "=======================================================================\n";
    EXPECT_TRUE(has(text, rule + "                   FACES FAILING MESH QUALITY         \n" + rule));
    EXPECT_TRUE(has(text, rule + "                   OVERALL MESH QUALITY STATISTICS         \n" + rule));
    EXPECT_TRUE(has(text, "\n  #TOTAL = 5        #QUADS = 3        #TRIS = 2      (40.0000 percent )\n\n"));
    EXPECT_TRUE(has(text, "          Min Size <   0.10 : 1        [Avg="));
    EXPECT_TRUE(has(text, "; Worst Min =    0.05] \n\n"));
    EXPECT_TRUE(has(text, "          Max Size >   1.60 : 1        [Avg="));
    EXPECT_TRUE(has(text, "; Worst Max =    2.00] \n\n"));
    EXPECT_TRUE(has(text, "    Min Quad Angle <  30.00 : 0        [Avg=   90.00; Worst =   90.00] \n\n"));
    EXPECT_TRUE(has(text, "     Min Tri Angle <  20.00 : 1        [Avg=   34.91; Worst =    9.83] \n\n"));
    EXPECT_TRUE(has(text, "     Max Tri Angle > 140.00 : 1        [Avg=  110.17; Worst =  160.35] \n\n"));
    EXPECT_TRUE(has(text, "    Jacobian Ratio >   5.00 : 0        [Avg=    1.00; Worst =    1.00] \n\n"));
    EXPECT_TRUE(has(text, "    Aspect Ratio >  10.00 : 1        [Avg="));
    EXPECT_TRUE(has(text, "              Warp >  15.00 : 0 "));
    EXPECT_TRUE(has(text, "       Quad Taper >   0.50 : 0 "));
    EXPECT_TRUE(has(text, " \n \t #Elements failing AT LEAST one check  = 3       (60.0000 percent) \n\n"));
    EXPECT_FALSE(has(text, "NO ELEMENTS FAILED"));
    // Order of the criterion lines.
    EXPECT_LT(text.find("Max Size >"), text.find("Min Quad Angle <"));
    EXPECT_LT(text.find("Max Quad Angle >"), text.find("Min Tri Angle <"));
    EXPECT_LT(text.find("Max Tri Angle >"), text.find("Jacobian Ratio"));
    EXPECT_LT(text.find("Jacobian Ratio"), text.find("Warp >"));
    EXPECT_LT(text.find("Quad Taper >"), text.find("Aspect Ratio >"));
    EXPECT_EQ(text.substr(text.size() - rule.size()), rule);
}

TEST_F(QualityReport, TriangleOnlyMeshPrintsNoQuadLines)
{
    elementType = 3;
    tria(0, 0, 1, 0, 0.5, 0.8660254);
    ASSERT_EQ(qorCheckFaceQuality(face), 0);
    qorPrintQualityStatistics(1.0);
    const std::string text = channel1();
    EXPECT_TRUE(has(text, "#TRIS = 1      (100.0000 percent )"));
    EXPECT_TRUE(has(text, "Min Tri Angle <"));
    for (const char* absent : {"Quad Angle", "Warp >", "Quad Skew", "Quad Taper", "AT LEAST", "NO ELEMENTS FAILED"})
        EXPECT_FALSE(has(text, absent)) << absent;
}

// Without installed thresholds the check only counts, and nothing is written.
TEST_F(QualityReport, ThresholdsNotInstalledCountOnly)
{
    qorOptionCache::resetQualityThresholds();
    EXPECT_EQ(qorQualityThresholdsInstalled(), 0);
    // The report folder is read once per process, so earlier tests of this
    // program may have written to the same channel file: read only what is new.
    qorLogClose(1);
    const char* before = qorLogFileName(1);
    const std::uintmax_t start =
        before != nullptr && std::filesystem::exists(before) ? std::filesystem::file_size(before) : 0;
    quad(2, 0, 0.05, 1);
    tria(0, 3, 1, 3, 0.5, 3.0866);
    ASSERT_EQ(qorCheckFaceQuality(face), 0);
    double value = 0.0;
    EXPECT_EQ(qorQualityStatsTotals(&value), 0);
    EXPECT_FLOAT_EQ(static_cast<float>(value), FLT_MAX);
    EXPECT_FLOAT_EQ(static_cast<float>(qorQualityStatsValue(1)), -FLT_MAX);
    EXPECT_DOUBLE_EQ(qorQualityStatsValue(13), 1.0);
    qorPrintFacesFailingQuality();
    qorPrintQualityStatistics(1.0);
    qorLogClose(1);
    const char* name = qorLogFileName(1);
    EXPECT_TRUE(name == nullptr || !std::filesystem::exists(name) ||
                !has(qortest::readWholeFile(name).substr(start), "STATISTICS"));
}

TEST_F(QualityReport, MeshingModeGatesTheFaceCheck)
{
    quad(2, 0, 0.05, 1);
    struct Case {
        int mode;
        bool installed;
        bool counted;
    };
    for (const Case c : {Case{1, true, false}, Case{2, true, false}, Case{3, false, false}, Case{3, true, true},
                         Case{0, false, true}}) {
        qorMeshToolFactory::getInstance()->setMeshingMode(c.mode);
        if (c.installed)
            qorOptionCache::setDefaultQualityThresholds();
        else
            qorOptionCache::resetQualityThresholds();
        qorQualityStatsReset();
        EXPECT_EQ(qorCheckFaceQuality(face), 0);
        double value = 0.0;
        EXPECT_EQ(qorQualityStatsTotals(&value), c.counted && c.installed ? 1 : 0) << c.mode;
    }
    // Mode 3 with the host's override counts without installed thresholds,
    // and gathers nothing of its own.
    int overrideReads = 0;
    host.meshOptions.on_queryQualityCheckOverride = [] { return 1; };
    host.meshOptions.on_queryQualityCheckOverrideValues = [&](double*, double*, double*, double*) {
        ++overrideReads;
    };
    qorMeshToolFactory::getInstance()->setMeshingMode(3);
    qorOptionCache::setDefaultQualityThresholds();
    qorQualityStatsReset();
    EXPECT_EQ(qorCheckFaceQuality(face), 0);
    EXPECT_EQ(qorQualityStatsTotals(nullptr), 0);
    EXPECT_EQ(overrideReads, 1);
}

TEST_F(QualityReport, EmptyInputs)
{
    EXPECT_EQ(qorCheckFaceQuality(nullptr), 0);
    EXPECT_EQ(qorCheckFaceQuality(face), -1);
    EXPECT_EQ(qorCheckWorkspaceQuality(1.0), 0);
    EXPECT_EQ(qorCheckElementQuality(0, nullptr, 1.0), 0);
    qorPrintQualityStatistics(1.0);  // total 0: nothing
    qorLogClose(1);
    const char* name = qorLogFileName(1);
    EXPECT_TRUE(name == nullptr || !std::filesystem::exists(name) ||
                !has(qortest::readWholeFile(name), "STATISTICS"));
}

TEST_F(QualityReport, SecondOrderFaceIsCountedNotChecked)
{
    elementOrder = 2;
    quad(2, 0, 0.05, 1);
    tria(0, 3, 1, 3, 0.5, 3.0866);
    ASSERT_EQ(qorCheckFaceQuality(face), 0);
    EXPECT_EQ(qorQualityStatsTotals(nullptr), 0);
    EXPECT_FLOAT_EQ(static_cast<float>(qorQualityStatsValue(1)), -FLT_MAX);
    qorPrintQualityStatistics(1.0);
    EXPECT_TRUE(has(channel1(), "#TOTAL = 2        #QUADS = 1        #TRIS = 1 "));
}

TEST_F(QualityReport, WorkspaceCheckCoversTheDatabase)
{
    quad(2, 0, 0.05, 1);
    quad(0, 0, 1, 1);
    ASSERT_EQ(qorCheckWorkspaceQuality(1.0), 0);
    EXPECT_EQ(qorQualityStatsTotals(nullptr), 1);
    // The size thresholds scale: at 0.1 the thin quad is no longer too small.
    qorQualityStatsReset();
    ASSERT_EQ(qorCheckWorkspaceQuality(0.1), 0);
    EXPECT_EQ(qorQualityStatsTotals(nullptr), 0);
    EXPECT_EQ(qorQualityStatsMaxSizeTotals(nullptr), 2);
}

// A quadrilateral that fails only taper is no failing element.
TEST_F(QualityReport, TaperFailureDoesNotMarkTheElement)
{
    ScriptedShell* q = shell(4);
    q->taper = 0.9;
    ASSERT_EQ(checkOne(q), 0);
    // The report needs a total, which only the face, volume and database
    // checks add to: one good quadrilateral of the database.
    quad(0, 0, 1, 1);
    ASSERT_EQ(qorCheckWorkspaceQuality(1.0), 0);
    qorPrintQualityStatistics(1.0);
    const std::string text = channel1();
    EXPECT_TRUE(has(text, "       Quad Taper >   0.50 : 1        [Avg=    0.45; Worst =    0.90] \n\n"));
    EXPECT_TRUE(has(text, "AT LEAST one check  = 0       (0.0000 percent)"));
    EXPECT_TRUE(has(text, "               *** NO ELEMENTS FAILED QUALITY CHECKS ***\n"));
}

TEST_F(QualityReport, JacobianThresholdBelowOneReadsTheInverseRatio)
{
    struct Case {
        double threshold;
        double ratio;
        double worst;  // with the good quadrilateral's ratio 1 beside it
        int failures;
    };
    quad(0, 0, 1, 1);
    for (const Case c : {Case{0.3, 4.0, 0.25, 1}, Case{0.3, 2.0, 0.5, 0}, Case{0.3, 1e-9, 0.0, 1},
                         Case{5.0, 1500.0, 10.0, 1}, Case{5.0, 4.0, 4.0, 0}}) {
        host.meshOptions.on_queryJacobianRatioThreshold = [&c](double* v) {
            EXPECT_DOUBLE_EQ(*v, 1.0);
            *v = c.threshold;
            return true;
        };
        qorQualityStatsReset();
        ScriptedShell* t = shell(3);
        t->ratio = c.ratio;
        ASSERT_EQ(checkOne(t), 0);
        ASSERT_EQ(qorCheckWorkspaceQuality(1.0), 0);
        EXPECT_NEAR(qorQualityStatsValue(13), c.worst, 1e-12) << c.threshold << " " << c.ratio;
        qorPrintQualityStatistics(1.0);
        const std::string text = channel1();
        char expected[128];
        std::snprintf(expected, sizeof expected, "%20s %6.2f : %-8i [", c.threshold < 1.0 ? "Jacobian Ratio <" : "Jacobian Ratio >",
                      c.threshold, c.failures);
        EXPECT_EQ(text.substr(text.rfind("Jacobian Ratio") - 4, std::string(expected).size()), expected)
            << c.threshold << " " << c.ratio;
    }
}

// An error inside a check becomes its answer; a foreign exception gives 0.
TEST_F(QualityReport, CheckErrorsBecomeTheAnswer)
{
    ScriptedShell* q = shell(4);
    q->failure = 1;
    EXPECT_EQ(checkOne(q), 28);
    q->failure = 2;
    EXPECT_EQ(checkOne(q), 0);
}

TEST_F(QualityReport, QuadJacobianRatioNeverFailsA4NodeQuad)
{
    ScriptedShell* q = shell(4);
    q->quadJacobian = 0.1;
    ASSERT_EQ(checkOne(q), 0);
    EXPECT_DOUBLE_EQ(qorQualityStatsValue(2), 0.1);
    quad(0, 0, 1, 1);
    ASSERT_EQ(qorCheckWorkspaceQuality(1.0), 0);
    qorPrintQualityStatistics(1.0);
    EXPECT_TRUE(has(channel1(), "               *** NO ELEMENTS FAILED QUALITY CHECKS ***\n"));
}

TEST_F(QualityReport, HostThresholdsReplaceTheTable)
{
    host.meshOptions.on_queryMinTriAngleThreshold = [](double* v) {
        *v = 25.0;
        return true;
    };
    host.meshOptions.on_queryAspectRatioThreshold = [](double* v) {
        *v = 3.0;
        return true;
    };
    double t[kNumQualityThresholds] = {};
    qorGetQualityThresholds(t);
    EXPECT_DOUBLE_EQ(t[0], 0.1);
    EXPECT_DOUBLE_EQ(t[1], 1.6);
    EXPECT_DOUBLE_EQ(t[3], 3.0);
    EXPECT_DOUBLE_EQ(t[5], 5.0);
    EXPECT_DOUBLE_EQ(t[11], 25.0);
    EXPECT_DOUBLE_EQ(t[12], 140.0);
    double table[kNumQualityThresholds] = {};
    EXPECT_TRUE(qorOptionCache::queryDefaultQualityThresholds(table));
    EXPECT_DOUBLE_EQ(table[11], 25.0);
    // A 22-degree triangle now fails the minimum angle.
    tria(0, 0, 1, 0, 0.5, 0.2);
    ASSERT_EQ(qorCheckFaceQuality(face), 0);
    qorPrintQualityStatistics(1.0);
    EXPECT_TRUE(has(channel1(), "     Min Tri Angle <  25.00 : 1 "));
}

TEST_F(QualityReport, NodeMovementLinesInHostPatchModeThree)
{
    quad(0, 0, 1, 1);
    ASSERT_EQ(qorCheckFaceQuality(face), 0);
    qorNodeMovementSummary& m = qorQualityStatsNodeMovement();
    m.iMovedOffGeometry = 4;
    m.dPercentMovedOffGeometry = 50.0;
    m.dMaxOffGeometry = 0.25;
    m.iMovedOffEdges = 2;
    m.dMaxOffEdges = 0.125;
    qorQualityStatsReset();  // keeps the node-movement summary
    ASSERT_EQ(qorCheckFaceQuality(face), 0);
    qorRunState::setHostPatchMode(1);
    qorMeshToolFactory::getInstance()->setMeshingMode(3);
    qorPrintQualityStatistics(1.0);
    const std::string text = channel1();
    EXPECT_TRUE(has(text, " \n \t Number of nodes moved off geometry    = 4       (50.0000 percent) \n"
                          " \t Maximum node movement off geometry    = 0.2500 \n"
                          "\t Number of nodes moved off edges       = 2        \n"
                          "\t Maximum node movement off edges       = 0.1250 \n"));
    EXPECT_FALSE(has(text, "off vertices"));
    EXPECT_FALSE(has(text, "Jacobian Ratio"));
    EXPECT_FALSE(has(text, "Quad Taper"));
}

TEST_F(QualityReport, MaxQuadDistortionOfAFace)
{
    EXPECT_DOUBLE_EQ(qorFaceMaxQuadDistortion(face), 0.0);
    quad(0, 0, 1, 1);
    const double square = qorFaceMaxQuadDistortion(face);
    INode* c[4] = {node(3, 0), node(4, 0), node(4.5, 1), node(3.5, 1)};  // 45/135 parallelogram
    face->addQuad(c, false);
    EXPECT_GT(qorFaceMaxQuadDistortion(face), square);
    EXPECT_DOUBLE_EQ(qorFaceMaxQuadDistortion(nullptr), 0.0);
}

TEST_F(QualityReport, MaxQuadDistortionIsZeroForOtherElementShapes)
{
    elementType = 2;
    quad(3, 0, 1, 1);
    EXPECT_DOUBLE_EQ(qorFaceMaxQuadDistortion(face), 0.0);
}

}  // namespace

// A hexahedral volume checks the elements of its faces; another shape is
// not checked, and a hexahedral volume whose faces hold no element answers -1.
TEST_F(QualityReport, HexVolumeChecksTheElementsOfItsFaces)
{
    EXPECT_EQ(qorCheckElementsQuality(nullptr), 0);
    for (const int shape : {8, 4}) {
        SCOPED_TRACE(shape);
        restart();
        use(ReferenceGeometry::boxVolume());
        host.meshVolume.on_queryElementShape = [shape](int) { return shape; };
        host.meshVolume.on_queryElementSize = [](int, double* size) {
            *size = 1.0;
            return 0;
        };
        IMeshVolume* volume = factory().getMeshVolume(model.volumes()[0].id, 0);
        ASSERT_NE(volume, nullptr);
        EXPECT_EQ(qorCheckElementsQuality(volume), shape == 8 ? -1 : 0);
        IMeshFace* side = volume->getFaceVector().front();
        INode* c[4] = {side->createNode(0, 0, 0), side->createNode(0.05, 0, 0), side->createNode(0.05, 1, 0),
                       side->createNode(0, 1, 0)};
        ASSERT_NE(side->addQuad(c, false), nullptr);
        EXPECT_EQ(qorCheckElementsQuality(volume), 0);
        // The thin quad is too small: one failing element when checked.
        EXPECT_EQ(qorQualityStatsTotals(nullptr), shape == 8 ? 1 : 0);
    }
}

namespace {

// A shell whose checkQuality is its own override (here the base's): the
// checks ask it through the interface, metric by metric.
class ForwardingShell : public CShellElement {
public:
    ForwardingShell(int nodeCount, INode* const* nodes) : CShellElement(1, nullptr, nodeCount, nodes) {}
    int checkQuality(int metric, double* values) override { return CShellElement::checkQuality(metric, values); }
};

// Everything the checks record of one element list: the extremes by code,
// the size failures and the report's lines.
struct GatherStats {
    double extremes[14] = {};
    int minSizeFailures = 0;
    int maxSizeFailures = 0;
    std::string report;
};

bool sameGatherBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// Plain shells have their coordinates gathered once for all metrics; the
// statistics are those of the interface road, bit for bit, on random,
// warped, folded and degenerate quadrilaterals and triangles at three scales.
TEST_F(QualityReport, ShellsGatheredOnceRecordWhatTheInterfaceRoadRecords)
{
    std::mt19937_64 rng(1351);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        std::vector<std::array<double, 12>> corners;
        for (int k = 0; k < 300; ++k) {
            const double jitter = k % 3 == 0 ? 0.9 : 0.2;
            const double lift = k % 4 == 0 ? 0.5 : 0.0;
            const double square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            std::array<double, 12> c{};
            for (int i = 0; i < 4; ++i) {
                c[3 * i] = scale * (square[i][0] + jitter * unit(rng));
                c[3 * i + 1] = scale * (square[i][1] + jitter * unit(rng));
                c[3 * i + 2] = scale * lift * unit(rng);
            }
            corners.push_back(c);
        }
        const double s = scale;
        corners.push_back({0, 0, 0, s, 0, 0, 0, s, 0, s, s, 0});         // bow tie
        corners.push_back({0, 0, 0, 0, 0, 0, s, s, 0, 0, s, 0});         // collapsed edge
        corners.push_back({s, s, s, s, s, s, s, s, s, s, s, s});         // one point
        corners.push_back({0, 0, 0, s, 0, 0, 2 * s, 0, 0, 3 * s, 0, 0}); // collinear
        corners.push_back({0, 0, 0, s, 0, 0, nan, s, 0, 0, s, 0});       // not finite
        for (size_t k = 0; k < corners.size(); ++k) {
            for (const int count : {4, 3}) {
                SCOPED_TRACE(testing::Message() << "element " << k << " nodes " << count);
                std::vector<INode*> nodes;
                for (int i = 0; i < count; ++i)
                    nodes.push_back(face->createNode(corners[k][3 * i], corners[k][3 * i + 1], corners[k][3 * i + 2]));
                CShellElement plain(1, nullptr, count, nodes.data());
                ForwardingShell forwarding(count, nodes.data());
                GatherStats stats[2];
                IElement* lists[2] = {&plain, &forwarding};
                for (int road = 0; road < 2; ++road) {
                    qorQualityStatsReset();
                    const std::string before = channel1();
                    ASSERT_EQ(qorCheckElementQuality(1, &lists[road], scale), 0);
                    for (int code = 1; code < 14; ++code)
                        stats[road].extremes[code] = qorQualityStatsValue(code);
                    stats[road].minSizeFailures = qorQualityStatsTotals(nullptr);
                    stats[road].maxSizeFailures = qorQualityStatsMaxSizeTotals(nullptr);
                    qorPrintQualityStatistics(scale);
                    stats[road].report = channel1().substr(before.size());
                }
                for (int code = 1; code < 14; ++code)
                    EXPECT_TRUE(sameGatherBits(stats[0].extremes[code], stats[1].extremes[code]))
                        << "code " << code << ": " << stats[0].extremes[code] << " vs " << stats[1].extremes[code];
                EXPECT_EQ(stats[0].minSizeFailures, stats[1].minSizeFailures);
                EXPECT_EQ(stats[0].maxSizeFailures, stats[1].maxSizeFailures);
                EXPECT_EQ(stats[0].report, stats[1].report);
            }
        }
    }
}

// The Jacobian measures from gathered coordinates are computeJacobian's, bit
// for bit, for first-order shells of 3, 4, 6 and 8 nodes (random, folded,
// collapsed, not finite) at three scales; an element of order 2 or with a
// missing node is left to computeJacobian.
TEST_F(QualityReport, JacobianFromGatheredCoordinatesIsTheElementsOwn)
{
    std::mt19937_64 rng(1352);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double ring[8][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}};
    const double tri[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}};
    int compared = 0;
    for (const double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        for (int k = 0; k < 160; ++k) {
            for (const int count : {3, 4, 6, 8}) {
                SCOPED_TRACE(testing::Message() << "case " << k << " nodes " << count);
                const double jitter = k % 3 == 0 ? 0.9 : 0.15;
                std::vector<INode*> nodes;
                for (int i = 0; i < count; ++i) {
                    const double* at = count == 3 || count == 6 ? tri[i] : ring[i];
                    double x = scale * (at[0] + jitter * unit(rng)), y = scale * (at[1] + jitter * unit(rng));
                    const double z = scale * (k % 4 == 0 ? 0.4 * unit(rng) : 0.0);
                    if (k == 7 && i == 1)
                        x = nan;
                    if (k == 11 && i > 0) {
                        x = scale;
                        y = scale;  // every node but the first at one point
                    }
                    nodes.push_back(face->createNode(x, y, z));
                }
                CShellElement shell(1, nullptr, count, nodes.data());
                double xyz[24] = {};
                const int gathered = shell.gatherCoordinates(xyz);
                double minimum = -7.0, ratio = -7.0, fastMinimum = -7.0, fastRatio = -7.0;
                shell.computeJacobian(minimum, ratio);
                ASSERT_TRUE(shell.computeJacobianAt(gathered, xyz, fastMinimum, fastRatio));
                EXPECT_TRUE(sameGatherBits(minimum, fastMinimum)) << minimum << " vs " << fastMinimum;
                EXPECT_TRUE(sameGatherBits(ratio, fastRatio)) << ratio << " vs " << fastRatio;
                ++compared;
                if (count == 6 || count == 8) {
                    shell.setOrder(2);
                    double m2 = -7.0, r2 = -7.0;
                    EXPECT_FALSE(shell.computeJacobianAt(gathered, xyz, m2, r2));
                    EXPECT_EQ(m2, -7.0);
                    EXPECT_EQ(r2, -7.0);
                }
            }
        }
    }
    EXPECT_EQ(compared, 3 * 160 * 4);
    // A missing node, or a count other than the element's.
    INode* three[3] = {face->createNode(0, 0, 0), face->createNode(1, 0, 0), nullptr};
    CShellElement gap(2, nullptr, 3, three);
    double xyz[24] = {};
    double m = -7.0, r = -7.0;
    EXPECT_FALSE(gap.computeJacobianAt(gap.gatherCoordinates(xyz), xyz, m, r));
    EXPECT_FALSE(gap.computeJacobianAt(2, xyz, m, r));
    EXPECT_EQ(m, -7.0);
    EXPECT_EQ(r, -7.0);
}

// The quality check takes the Jacobian ratio of a first-order 3-node
// triangle as 1 without computing it: the element's own computation answers
// exactly 1 for any corners (random, flat, collapsed, huge, tiny, not
// finite), and a triangle whose type or order says otherwise is computed.
TEST_F(QualityReport, JacobianRatioOfALinearTriangleIsOneWhateverItsCorners)
{
    std::mt19937_64 rng(1354);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (int k = 0; k < 3000; ++k) {
        const double scale = k % 3 == 0 ? 1e-9 : k % 3 == 1 ? 1.0 : 1e9;
        double p[9];
        for (double& value : p)
            value = scale * unit(rng);
        if (k % 11 == 0)
            std::copy(p, p + 3, p + 3);  // collapsed side
        if (k % 13 == 0)
            for (int d = 0; d < 3; ++d)
                p[6 + d] = 0.5 * (p[d] + p[3 + d]);  // flat
        if (k % 17 == 0)
            p[k % 9] = k % 2 == 0 ? nan : inf;
        if (k % 19 == 0)
            std::fill(p, p + 9, 0.0);
        std::vector<INode*> nodes;
        for (int i = 0; i < 3; ++i)
            nodes.push_back(face->createNode(p[3 * i], p[3 * i + 1], p[3 * i + 2]));
        CShellElement shell(1, nullptr, 3, nodes.data());
        double minimum = 0.0, ratio = -7.0;
        shell.computeJacobian(minimum, ratio);
        ASSERT_EQ(ratio, 1.0) << "triangle " << k;
        double xyz[24] = {};
        double fastMinimum = 0.0, fastRatio = -7.0;
        ASSERT_TRUE(shell.computeJacobianAt(shell.gatherCoordinates(xyz), xyz, fastMinimum, fastRatio));
        ASSERT_EQ(fastRatio, 1.0) << "triangle " << k;
    }
}

// A face's all-node list holds its nodes in ascending id, each once, also
// when they were made in a shuffled id order.
TEST_F(QualityReport, AllNodesComeInAscendingIdWhateverTheOrderTheyWereMadeIn)
{
    std::mt19937_64 rng(1353);
    for (const int count : {1, 2, 17, 400, 3000}) {
        SCOPED_TRACE(count);
        restart();
        std::vector<int> ids(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            ids[static_cast<size_t>(i)] = 100000 + 7 * i;
        std::shuffle(ids.begin(), ids.end(), rng);
        std::vector<INode*> made;
        for (const int id : ids) {
            const double point[3] = {0.001 * id, 0.0, 0.0};
            INode* node = face->createNodeWithId(id, point);
            ASSERT_NE(node, nullptr);
            made.push_back(node);
        }
        std::vector<INode*> all(static_cast<size_t>(count + 8), nullptr);
        const int got = face->getAllNodes(all.data());
        ASSERT_EQ(got, count);
        all.resize(static_cast<size_t>(got));
        std::vector<INode*> expected = made;
        std::sort(expected.begin(), expected.end(),
                  [](const INode* a, const INode* b) { return a->queryId() < b->queryId(); });
        EXPECT_EQ(all, expected);
        EXPECT_EQ(face->queryNumAllNodes(), face->queryNumNodes());
    }
}

namespace {

// Everything a host can read of the record: the extremes by code, the size
// failures, and the report's lines; doubles by their bits.
struct RecordView {
    std::vector<std::uint64_t> bits;
    std::string report;
    bool operator==(const RecordView&) const = default;
};

std::uint64_t bitsOf(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

// A face check over a mesh that did not change since the kept check of the
// same face, from the same record and against the same thresholds, takes
// that check's record.  Here the hidden move of a node (the edit count put
// back) shows that it does, and every real edit and every other setting
// between the two checks makes it measure again.
class QualityFaceRecheck : public QualityReport {
protected:
    void SetUp() override
    {
        QualityReport::SetUp();
        host.meshOptions.on_queryJacobianRatioThreshold = [this](double* v) {
            if (jacobianThreshold <= 0.0)
                return false;
            *v = jacobianThreshold;
            return true;
        };
        host.meshOptions.on_queryElementSizeMeasure = [this]() { return sizeMeasure; };
    }

    RecordView view()
    {
        RecordView r;
        for (const int code : {1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 13})
            r.bits.push_back(bitsOf(qorQualityStatsValue(code)));
        double value = 0.0;
        r.bits.push_back(static_cast<std::uint64_t>(qorQualityStatsTotals(&value)));
        r.bits.push_back(bitsOf(value));
        r.bits.push_back(static_cast<std::uint64_t>(qorQualityStatsMaxSizeTotals(&value)));
        r.bits.push_back(bitsOf(value));
        // The channel may start anew: the report is what follows its last heading.
        // Printed outside host patch mode, which hides some lines.
        const bool patchMode = qorRunState::isHostPatchMode();
        qorRunState::setHostPatchMode(0);
        qorPrintQualityStatistics(1.0);
        qorRunState::setHostPatchMode(patchMode ? 1 : 0);
        const std::string text = channel1();
        const size_t start = text.rfind("OVERALL MESH QUALITY STATISTICS");
        EXPECT_NE(start, std::string::npos);
        r.report = start != std::string::npos ? text.substr(start) : text;
        return r;
    }
    // The record of `checks` checks of the face after a reset; `measure`
    // makes every check measure each element, `keep` keeps each for the next.
    RecordView checked(int checks, bool measure, bool keep = false)
    {
        qorQualityStatsReset();
        for (int i = 0; i < checks; ++i) {
            if (measure)
                qorMeshEdits::note();
            EXPECT_EQ(keep ? qorCheckFaceQualityForRecheck(face) : qorCheckFaceQuality(face), 0);
        }
        return view();
    }

    double jacobianThreshold = 0.0;
    int sizeMeasure = 0;
};

TEST_F(QualityFaceRecheck, AHiddenEditShowsTheRecordIsTaken)
{
    quad(0, 0, 1, 1);
    tria(2, 0, 3, 0, 2.5, 0.1);
    IElement* thin = tria(4, 0, 5, 0, 4.5, 0.02);
    const RecordView first = checked(1, false, true);
    // Moved without counting the edit: the kept record is taken, stale; a
    // check that keeps keeps it, one that does not drops it.
    INode* apex = thin->queryNodeVector()[2];
    const std::uint64_t edits = qorMeshEdits::count();
    apex->setCoordinates(4.5, 0.9, 0.0);
    qorMeshEdits::g_uCount = edits;
    EXPECT_EQ(checked(1, false, true), first);
    EXPECT_EQ(checked(1, false), first);
    const RecordView moved = checked(1, false);
    EXPECT_NE(moved, first);
    EXPECT_EQ(moved, checked(1, true));
    // Nothing is kept by a check that does not keep.
    const std::uint64_t later = qorMeshEdits::count();
    apex->setCoordinates(4.5, 0.3, 0.0);
    qorMeshEdits::g_uCount = later;
    EXPECT_NE(checked(1, false), moved);
}

// Each edit or setting between two checks, with the record it leaves next to
// the record of checks that measure every element.
TEST_F(QualityFaceRecheck, EveryEditOrSettingBetweenChecksIsMeasured)
{
    quad(0, 0, 1, 1);
    quad(2, 0, 0.05, 1);
    IElement* thin = tria(0, 3, 1, 3, 0.5, 3.0866);
    tria(3, 3, 4, 3, 3.5, 3.8660254);
    tria(5, 3, 6, 3, 7, 3);  // collinear
    INode* tapered[4] = {node(0, 5), node(4, 5), node(2.05, 5.1), node(1.95, 5.1)};
    face->addQuad(tapered, false);
    IElement* spare = tria(0, 7, 3, 7, 0.2, 7.05);
    surface->removeElement(spare);
    struct Case {
        const char* name;
        std::function<void()> edit;
    };
    const std::vector<Case> cases = {
        {"move a node", [&] { thin->queryNodeVector()[2]->setCoordinates(0.5, 3.5, 0.0); }},
        {"replace a node", [&] { thin->replaceNode(thin->queryNodeVector()[0], face->createNode(-0.3, 2.9, 0)); }},
        {"new node list", [&] {
             INode* n[3] = {node(8, 0), node(9, 0), node(8.2, 0.4)};
             thin->setNodes(3, n);
         }},
        {"add an element", [&] { tria(10, 0, 11, 0, 10.5, 0.01); }},
        {"another element in the list", [&] {
             surface->removeElement(thin);
             surface->addElement(spare);
         }},
        {"the first one back", [&] {
             surface->removeElement(spare);
             surface->addElement(thin);
         }},
        {"element size", [&] { surface->setElementSize(0.2); }},
        {"Jacobian threshold", [&] { jacobianThreshold = 0.3; }},
        {"size measure", [&] { sizeMeasure = 1; }},
        {"patch mode", [&] {
             jacobianThreshold = 0.0;
             qorRunState::setHostPatchMode(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordView before = checked(1, false, true);
        c.edit();
        const RecordView after = checked(1, false);
        const RecordView measured = checked(1, true);
        EXPECT_NE(measured, before);
        EXPECT_EQ(after, measured);
    }
    qorRunState::setHostPatchMode(0);
}

// A check from another record than the kept check's measures: here the
// record the kept check left.
TEST_F(QualityFaceRecheck, AnotherStartingRecordIsMeasured)
{
    quad(0, 0, 1, 1);
    tria(2, 0, 3, 0, 2.5, 0.1);
    qorQualityStatsReset();
    ASSERT_EQ(qorCheckFaceQualityForRecheck(face), 0);
    ASSERT_EQ(qorCheckFaceQuality(face), 0);
    const RecordView twice = view();
    EXPECT_EQ(twice, checked(2, true));
    EXPECT_NE(twice, checked(1, true));
}

// An element that answers the measures its own way is asked every time:
// here a scripted Jacobian ratio that changes between two checks.
TEST_F(QualityFaceRecheck, AnElementOfItsOwnIsAskedEveryTime)
{
    quad(0, 0, 1, 1);
    ScriptedShell* own = shell(4);
    surface->addElement(own);
    const RecordView first = checked(1, false, true);
    own->ratio = 40.0;
    const RecordView after = checked(1, false);
    EXPECT_NE(after, first);
    EXPECT_EQ(after, checked(1, true));
    surface->removeElement(own);
}

// A check of another face over the same unchanged mesh measures its own
// elements.
TEST_F(QualityFaceRecheck, AnotherFaceIsMeasured)
{
    IFace* geomFace = CGeomFactory::getInstance()->createSurface(model.faces()[0].id);
    ASSERT_NE(geomFace, nullptr);
    CMeshSurface other(901, &host.meshFace, &host.patch, geomFace);
    quad(0, 0, 1, 1);
    INode* c[3] = {other.createNode(0, 0, 0), other.createNode(1, 0, 0), other.createNode(0.5, 0.05, 0)};
    other.addTria(c, false);
    const RecordView own = checked(1, false, true);
    face = &other;
    const RecordView after = checked(1, false);
    EXPECT_NE(after, own);
    EXPECT_EQ(after, checked(1, true));
    face = surface.get();
    EXPECT_EQ(checked(1, false, true), own);
}

// Random edits and settings between checks, on a mesh with slivers,
// collapsed and collinear elements at three scales: every record is the one
// of checks that measure each element.
TEST_F(QualityFaceRecheck, RandomEditsBetweenChecksGiveTheMeasuredRecord)
{
    std::mt19937_64 rng(1354);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        restart();
        surface->setElementSize(scale);
        std::vector<INode*> grid;
        for (int j = 0; j < 9; ++j)
            for (int i = 0; i < 9; ++i)
                grid.push_back(node(scale * (i + 0.3 * unit(rng)), scale * (j + 0.3 * unit(rng))));
        grid[10]->setCoordinates(grid[11]->queryCoordinates().data());  // a collapsed edge
        std::vector<IElement*> elements;
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 8; ++i) {
                INode* c[4] = {grid[9 * j + i], grid[9 * j + i + 1], grid[9 * j + i + 10], grid[9 * j + i + 9]};
                if ((i + j) % 3 == 0) {
                    elements.push_back(face->addQuad(c, false));
                } else {
                    INode* a[3] = {c[0], c[1], c[2]};
                    INode* b[3] = {c[0], c[2], c[3]};
                    elements.push_back(face->addTria(a, false));
                    elements.push_back(face->addTria(b, false));
                }
            }
        int measuredAgain = 0;
        for (int step = 0; step < 150; ++step) {
            SCOPED_TRACE(step);
            const RecordView before = checked(1, false, true);
            bool again = false;  // checked once more, from the kept check's record
            switch (rng() % 9) {
            case 0: break;
            case 1:
            case 2: {
                INode* n = grid[rng() % grid.size()];
                const std::array<double, 3> p = n->queryCoordinates();
                n->setCoordinates(p[0] + scale * (unit(rng) - 0.5), p[1] + scale * (unit(rng) - 0.5), p[2]);
                break;
            }
            case 3: {
                IElement* e = elements[rng() % elements.size()];
                e->replaceNode(e->queryNodeVector()[0], grid[rng() % grid.size()]);
                break;
            }
            case 4: {
                INode* c[3] = {grid[rng() % grid.size()], grid[rng() % grid.size()], grid[rng() % grid.size()]};
                if (IElement* e = face->addTria(c, false))
                    elements.push_back(e);
                break;
            }
            case 5: surface->setElementSize(scale * (0.5 + unit(rng))); break;
            case 6: jacobianThreshold = rng() % 2 ? 0.0 : 0.2 + 5.0 * unit(rng); break;
            case 7: sizeMeasure = static_cast<int>(rng() % 4); break;
            case 8: again = true; break;
            }
            RecordView after;
            if (again) {
                EXPECT_EQ(qorCheckFaceQuality(face), 0);
                after = view();
            } else {
                after = checked(1, false);
            }
            const RecordView measured = checked(again ? 2 : 1, true);
            EXPECT_EQ(after, measured);
            measuredAgain += after != before ? 1 : 0;
        }
        EXPECT_GT(measuredAgain, 50);
    }
}
