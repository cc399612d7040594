// The volumizer's phase driver: phase lines, progress, the abort check
// between phases, and the output of the finished mesh to a collector.
#include "ThickenJobFixture.h"

#include "KWZRuvMeshTest.h"
#include "KWZRuvMushroomProgressReporter.h"
#include "KWZRuvVolAlgo.h"
#include "KWZRuvVolMesh.h"
#include "qorReportChannels.h"

#include "qor_error.h"

namespace {

using qorhost::ReferenceShell;

// A mesh built from a reference shell as the job builds it.
std::unique_ptr<KWZRuvVolMesh> volAlgoMeshOf(ReferenceShell& shell)
{
    // The shell is taken by non-const reference, so a caller needs a named shell, not a temporary.
    return KWZRuvVolMeshFromArrays(shell.numNodes(), shell.idData(), shell.xyzData(), shell.numTriangles(),
                                   shell.triangleData(), shell.numQuadrilaterals(), shell.quadrilateralData());
}

// Collects what the algorithm hands out.
class VolAlgoCollector : public KWZRuvMushrmAlgoOutput {
public:
    // Appending keeps the order of the calls, which the tests below compare with the mesh's own
    // order.
    void AddNode(KWZNodePtr node) override { nodes.push_back(node); }
    void AddElement(KWZElementPtr element) override { elements.push_back(element); }
    KWZNodeList nodes;
    KWZElementList elements;
};

// Run is not called here, so what is handed out is the input mesh: the plate of 4 by 2 cells has 5
// x 3 = 15 nodes.
TEST(VolAlgo, OutputHandsEveryNodeInSerialOrderAndEveryElementInListOrder)
{
    ReferenceShell zShell = ReferenceShell::named("Plate4x2Mixed");
    KWZRuvVolAlgo zAlgorithm(volAlgoMeshOf(zShell));
    EXPECT_TRUE(zAlgorithm.GetIntsNodes().empty());
    // A null collector must be accepted by both calls and leave the mesh fit for the real output
    // that follows.
    zAlgorithm.OutputNodes(nullptr);
    zAlgorithm.OutputElements(nullptr);
    VolAlgoCollector zCollector;
    zAlgorithm.OutputNodes(&zCollector);
    zAlgorithm.OutputElements(&zCollector);
    ASSERT_EQ(zCollector.nodes.size(), 15u);
    // Strictly rising serials also rule out a node handed out twice.
    for (size_t k = 1; k < zCollector.nodes.size(); ++k)
        EXPECT_LT(zCollector.nodes[k - 1]->serial, zCollector.nodes[k]->serial);
    ASSERT_EQ(zCollector.elements.size(), 12u);
    const KWZElementList& zList = zAlgorithm.Mesh()->elements;
    for (size_t k = 0; k < zList.size(); ++k) {
        EXPECT_EQ(zCollector.elements[k], zList[k]);
        // Labels run on through the whole list from 1, without starting again where the element
        // type changes.
        EXPECT_EQ(zCollector.elements[k]->label, static_cast<int>(k) + 1);
    }
    // An empty mesh hands out nothing.
    ReferenceShell zEmpty;
    // With no nodes and no elements, construction and both output calls must still succeed.
    KWZRuvVolAlgo zNothing(volAlgoMeshOf(zEmpty));
    VolAlgoCollector zNone;
    zNothing.OutputNodes(&zNone);
    zNothing.OutputElements(&zNone);
    EXPECT_TRUE(zNone.nodes.empty());
    EXPECT_TRUE(zNone.elements.empty());
}

// Filters what the host recorded down to the thickening progress, so that other messages do not
// disturb the exact comparisons in the tests.
class VolAlgoRunTest : public qorhost::ThickenJobTest {
protected:
    // The thickening progress texts the host received.
    std::vector<std::string> thickenProgress() const
    {
        std::vector<std::string> zTexts;
        for (const std::string& s : progressTexts())
            if (s.find("Task::Thicken Mesh") != std::string::npos)
                zTexts.push_back(s);
        return zTexts;
    }
    std::vector<double> thickenPercents() const
    {
        std::vector<double> zPercents;
        // Each record is a pair whose second value is the percentage; records with another first
        // value are passed over.
        for (const auto& zRecord : progressRecords())
            if (zRecord.first == 29)
                zPercents.push_back(zRecord.second);
        return zPercents;
    }
};

TEST_F(VolAlgoRunTest, AnAbortAfterScalingStopsWithTwentySevenBeforeTheSplit)
{
    // The request stands before Run begins, so the first abort check that is reached ends the run.
    m_zHost.debug.abortRequested = true;
    ReferenceShell zShell = ReferenceShell::named("TJunction").scaled(0.5);  // scaled up by 10
    KWZRuvVolAlgo zAlgorithm(volAlgoMeshOf(zShell));
    KWZRuvVolumizeTestReporter zReporter;
    // Stays 0 if Run returns without throwing, so the comparison with 27 fails in that case too.
    int iCode = 0;
    try {
        zAlgorithm.Run(0.01, 1e-7, &zReporter);
    } catch (const TYX::CaeQor::Error& error) {
        iCode = error.queryCode();
    }
    EXPECT_EQ(iCode, 27);
    // The algorithm still holds its mesh after the exception, so the state at the abort can be
    // examined.
    const KWZRuvVolMesh& zMesh = *zAlgorithm.Mesh();
    // The mesh is left scaled: the thickness 0.01 given to Run has become 0.01 x 10 = 0.1, and
    // nothing has scaled it back.
    EXPECT_DOUBLE_EQ(zMesh.scaleFactor, 10.0);
    EXPECT_NEAR(zMesh.thickness, 0.1, 1e-12);
    // No domains, no progress text, not even the one for 0 percent, and no splitting line: the
    // check comes ahead of all three.
    EXPECT_TRUE(zMesh.domains.empty());
    EXPECT_TRUE(thickenProgress().empty());
    qorLogClose(1);
    EXPECT_EQ(channel1().find("Splitting"), std::string::npos);

    // Through the job: the run answers 27 and exports nothing.
    const qorhost::ThickenResult r = run(ReferenceShell::named("Plate4x2Quads"), 0.1);
    // The abort request set at the top still holds for this second run; here 27 arrives as a
    // return code, not as an exception.
    EXPECT_EQ(r.code, 27);
    EXPECT_EQ(r.numNodes + r.numTriangles + r.numQuadrilaterals, 0);
}

TEST_F(VolAlgoRunTest, PhasesReportProgressWithOrWithoutAReporterAndNameThemselvesOnlyWithOne)
{
    const std::vector<std::string> zExpected = {"Task::Thicken Mesh, Status::Percent complete 0 ...",
                                                "Task::Thicken Mesh, Status::Percent complete 25 ...",
                                                "Task::Thicken Mesh, Status::Percent complete 50 ...",
                                                "Task::Thicken Mesh, Status::Percent complete 75 ..."};
    const char* const apsLines[] = {"  Splitting mesh in domains\n", "  Extruding domains\n", "  Merging domains\n"};
    for (bool bReporter : {false, true}) {
        SCOPED_TRACE(bReporter ? "with a reporter" : "without a reporter");
        // The host's records and the log outlast a pass of the loop; uncleared, the second pass
        // would find eight progress texts instead of four.
        m_zHost.debug.progressTexts.clear();
        m_zHost.debug.progressRecords.clear();
        qorLogReset();
        qorLogStart(1);
        ReferenceShell zShell = ReferenceShell::named("Plate4x2Quads");
        KWZRuvVolAlgo zAlgorithm(volAlgoMeshOf(zShell));
        KWZRuvVolumizeTestReporter zReporter;
        zAlgorithm.Run(0.1, 1e-7, bReporter ? &zReporter : nullptr);
        qorLogClose(1);
        EXPECT_EQ(thickenProgress(), zExpected);
        // Run itself stops at 75; it sends no record for 100.
        EXPECT_EQ(thickenPercents(), (std::vector<double>{0.0, 25.0, 50.0, 75.0}));
        const std::string sLog = channel1();
        // Each search starts where the previous line was found, so the three lines must also
        // appear in this order. Without a reporter it stays 0 and the whole log is searched.
        size_t iAt = 0;
        for (const char* psLine : apsLines) {
            const size_t iFound = sLog.find(psLine, iAt);
            if (bReporter) {
                ASSERT_NE(iFound, std::string::npos) << psLine;
                iAt = iFound;
            } else {
                EXPECT_EQ(iFound, std::string::npos) << psLine;
            }
        }
        // The slab is finished and scaled back (no junction: scale 1).
        EXPECT_DOUBLE_EQ(zAlgorithm.Mesh()->scaleFactor, 1.0);
        VolAlgoCollector zCollector;
        zAlgorithm.OutputNodes(&zCollector);
        // The plate's 15 nodes give two layers, 2 x 15 = 30.
        EXPECT_EQ(zCollector.nodes.size(), 30u);
    }
}

}  // namespace
