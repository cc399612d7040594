// The shell-thickening job through the driver: input refused before the mesh
// is built, the debug input file, the element labels, the queries before and
// after a run, and closed slabs of the reference shells without junctions.
#include "ThickenJobFixture.h"

#include "CFeWorkSpace.h"
#include "IElement.h"
#include "KWZRuvVolAlgo.h"
#include "KWZRuvVolMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using qorhost::ReferenceShell;
using qorhost::ThickenJobTest;
using qorhost::ThickenResult;

constexpr int kJobOtherFailure = 314;

TEST_F(ThickenJobTest, IntersectionNodeQueriesBeforeAnyRunAndAfterCleanupAnswerZeroAndCopyNothing)
{
    TYX::CaeQor::MeshDriverQOR* pzDriver = GetMeshDriver();
    int aIds[2] = {-7, -7};
    EXPECT_EQ(pzDriver->queryKWZThickenNumIntsNodes(), 0);
    EXPECT_EQ(pzDriver->queryKWZThickenIntsNodes(aIds), 0);
    EXPECT_EQ(aIds[0], -7);
    // After a run the list belongs to the run; cleanup drops it with the job.
    run(ReferenceShell::named("Plate4x2Quads"), 0.1);
    EXPECT_NE(qorShellThicken::getInstance()->queryAlgorithm(), nullptr);
    EXPECT_EQ(pzDriver->cleanupKWZThicken(), 0);
    EXPECT_EQ(pzDriver->queryKWZThickenNumIntsNodes(), 0);
    EXPECT_EQ(pzDriver->queryKWZThickenIntsNodes(aIds), 0);
    EXPECT_EQ(aIds[0], -7);
    EXPECT_EQ(qorShellThicken::getInstance()->queryAlgorithm(), nullptr);
    // A null array is not written to.
    EXPECT_EQ(qorShellThicken::getInstance()->queryIntsNodes(nullptr), 0);
}

// Input the job refuses before it builds a mesh: 314, a line in channel 1,
// nothing in the database, no algorithm left to query.
struct BadThickenInput {
    const char* name;
    void (*spoil)(ReferenceShell& shell, double& thickness, bool& nullNodes);
    const char* line;
};

const BadThickenInput kBadThickenInputs[] = {
    {"QuadrilateralNamesUnknownId", [](ReferenceShell& s, double&, bool&) { s.quadrilaterals[6] = 99; },
     "quadrilateral 2 names node id 99, which is not among the nodes"},
    {"TriangleNamesUnknownId",
     [](ReferenceShell& s, double&, bool&) { s = ReferenceShell::named("Plate4x2Mixed"); s.triangles[7] = 0; },
     "triangle 3 names node id 0, which is not among the nodes"},
    {"NodeCoordinateNotANumber",
     [](ReferenceShell& s, double&, bool&) { s.xyz[4] = std::numeric_limits<double>::quiet_NaN(); },
     "not a finite number"},
    {"ThicknessInfinite", [](ReferenceShell&, double& t, bool&) { t = std::numeric_limits<double>::infinity(); },
     "not a finite number"},
    {"ThicknessZero", [](ReferenceShell&, double& t, bool&) { t = 0.0; }, "the thickness is not positive"},
    {"ThicknessNegative", [](ReferenceShell&, double& t, bool&) { t = -0.1; }, "the thickness is not positive"},
    {"NodeArraysMissing", [](ReferenceShell&, double&, bool& nullNodes) { nullNodes = true; },
     "a node or element array is missing"},
};

TEST_F(ThickenJobTest, InputThatCannotFormTheMeshIsRefusedBeforeTheMeshIsBuilt)
{
    for (const BadThickenInput& c : kBadThickenInputs) {
        SCOPED_TRACE(c.name);
        ReferenceShell zShell = ReferenceShell::named("Plate4x2Quads");
        double dThickness = 0.1;
        bool bNullNodes = false;
        c.spoil(zShell, dThickness, bNullNodes);
        ThickenResult r;
        r.code = GetMeshDriver()->runKWZThicken(zShell.numNodes(), bNullNodes ? nullptr : zShell.xyzData(),
                                                bNullNodes ? nullptr : zShell.idData(), zShell.numTriangles(),
                                                zShell.triangleData(), zShell.numQuadrilaterals(),
                                                zShell.quadrilateralData(), dThickness, r.numNodes, r.numTriangles,
                                                r.numQuadrilaterals);
        EXPECT_EQ(r.code, kJobOtherFailure);
        EXPECT_EQ(r.numNodes + r.numTriangles + r.numQuadrilaterals, 0);
        EXPECT_NE(channel1().find(c.line), std::string::npos) << channel1();
        EXPECT_EQ(channel1().find("Splitting"), std::string::npos);
        EXPECT_EQ(qorShellThicken::getInstance()->queryAlgorithm(), nullptr);
        EXPECT_EQ(GetMeshDriver()->queryKWZThickenNumIntsNodes(), 0);
    }
    // A negative count is refused the same way.
    qorShellThicken* pzJob = qorShellThicken::getInstance();
    pzJob->setNodes(-1, nullptr, nullptr);
    pzJob->setElements(0, nullptr, 0, nullptr);
    EXPECT_EQ(pzJob->run(), kJobOtherFailure);
}

TEST_F(ThickenJobTest, AnUnknownIdFailsAfterTheInputFileAndTheThicknessLine)
{
    ReferenceShell zShell = ReferenceShell::named("Plate4x2Quads");
    zShell.quadrilaterals[0] = 1000;
    const ThickenResult r = run(zShell, 0.25);
    EXPECT_EQ(r.code, kJobOtherFailure);
    const std::string sLog = channel1();
    const size_t iThickness = sLog.find("\n  Running with Thickness = 0.25  (tolerance= 1e-07) \n\n");
    ASSERT_NE(iThickness, std::string::npos) << sLog;
    EXPECT_GT(sLog.find("quadrilateral 1 names node id 1000"), iThickness);
    ASSERT_EQ(reportFiles("_thicken_input.unv").size(), 1u);
}

TEST_F(ThickenJobTest, TheInputFileHoldsTheThicknessAndTheGivenMeshWhileTheHostsArraysStayAsGiven)
{
    // Ids from 0: the file's labels are shifted, the host's arrays are not,
    // and the job builds from the arrays as given.
    ReferenceShell zShell = ReferenceShell::plate(4, 2, ReferenceShell::Cells::Mixed, 0, 1);
    ThickenResult r = run(zShell, 0.5);  // run() checks that the arrays are unchanged
    const auto zFiles = reportFiles("_thicken_input.unv");
    ASSERT_EQ(zFiles.size(), 1u);
    const std::string sFile = qortest::readWholeFile(zFiles[0]);
    EXPECT_NE(sFile.find("  5.0000000000000000e-01"), std::string::npos);
    EXPECT_NE(sFile.find("2456"), std::string::npos);
    EXPECT_NE(sFile.find("2411"), std::string::npos);
    EXPECT_NE(sFile.find("2412"), std::string::npos);
    // The mesh was built over the node with id 0 (the quadrilateral 0 1 6 5).
    const KWZRuvVolAlgo* pzAlgorithm = qorShellThicken::getInstance()->queryAlgorithm();
    ASSERT_NE(pzAlgorithm, nullptr);
    const KWZElementPtr& zFirst = pzAlgorithm->Mesh()->originalElements.front();
    EXPECT_EQ(zFirst->GetNodes().front()->hostId, 0);
}

TEST_F(ThickenJobTest, QuadrilateralsAreLabelledBeforeTrianglesWhateverTheHostsOrder)
{
    // One triangle and one quadrilateral side by side.
    ReferenceShell zShell;
    zShell.nodeIds = {1, 2, 3, 4, 5};
    zShell.xyz = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0.5, 0};
    zShell.triangles = {2, 5, 3};
    zShell.quadrilaterals = {1, 2, 3, 4};
    run(zShell, 0.1);
    const KWZRuvVolAlgo* pzAlgorithm = qorShellThicken::getInstance()->queryAlgorithm();
    ASSERT_NE(pzAlgorithm, nullptr);
    const KWZElementList& zOriginal = pzAlgorithm->Mesh()->originalElements;
    ASSERT_EQ(zOriginal.size(), 2u);
    EXPECT_EQ(zOriginal[0]->label, 1);
    EXPECT_EQ(zOriginal[0]->GetNodes().size(), 4u);
    EXPECT_EQ(zOriginal[1]->label, 2);
    EXPECT_EQ(zOriginal[1]->GetNodes().size(), 3u);
}

TEST_F(ThickenJobTest, NoNodesAndNoElementsAnswerZeroFromTheJobAndOneFromTheDriver)
{
    const ThickenResult r = run(ReferenceShell(), 0.1);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.numNodes, 0);
    EXPECT_EQ(r.numTriangles, 0);
    EXPECT_EQ(r.numQuadrilaterals, 0);
    EXPECT_TRUE(r.intsNodes.empty());
    qorShellThicken* pzJob = qorShellThicken::getInstance();
    pzJob->setNodes(0, nullptr, nullptr);
    pzJob->setElements(0, nullptr, 0, nullptr);
    EXPECT_EQ(pzJob->run(), 0);
}

// Shells without junctions: a closed slab of the shell's area times the
// thickness, twice the nodes, one copy a side of each element and one wall
// per boundary edge.
struct ThickenSlabCase {
    const char* name;
    double scale;
    int walls;  // boundary edges
};

const ThickenSlabCase kThickenSlabs[] = {
    {"Plate4x2Quads", 1.0, 12},     {"Plate4x2Triangles", 1.0, 12}, {"Plate4x2Mixed", 1.0, 12},
    {"PlateWithSquareHole", 1.0, 24}, {"RightAngleFold", 1.0, 6},    {"Plate4x2Mixed", 1e-4, 12},
    {"PlateWithSquareHole", 1e4, 24},
};

TEST_F(ThickenJobTest, ShellsWithoutJunctionsBecomeClosedSlabs)
{
    for (const ThickenSlabCase& c : kThickenSlabs) {
        SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(c.scale));
        CFeWorkSpace::deleteInstance();  // each case into an empty database
        const ReferenceShell zShell = ReferenceShell::named(c.name).scaled(c.scale);
        const double dThickness = 0.1 * c.scale;
        const ThickenResult r = run(zShell, dThickness);
        ASSERT_EQ(r.code, 0) << channel1();
        EXPECT_TRUE(r.intsNodes.empty());
        EXPECT_EQ(r.numNodes, 2 * zShell.numNodes());
        EXPECT_EQ(r.numTriangles, 2 * zShell.numTriangles());
        EXPECT_EQ(r.numQuadrilaterals, 2 * zShell.numQuadrilaterals() + c.walls);
        // Only the volumizer's nodes, numbered from 1.
        for (int k = 0; k < r.numNodes; ++k)
            EXPECT_EQ(r.surface.nodeIds[k], k + 1);
        EXPECT_EQ(qorhost::nodesAt(r.surface, zShell, 1e-3 * dThickness), 0);
        // The elements are numbered from 2 in the order the volumizer lists them.
        CFeWorkSpace* pzWorkSpace = CFeWorkSpace::getInstance();
        std::vector<IElement*> zElements(static_cast<size_t>(pzWorkSpace->queryElementCount()));
        zElements.resize(static_cast<size_t>(pzWorkSpace->queryAllElements(zElements.data())));
        std::vector<int> zElementIds;
        for (IElement* pzElement : zElements)
            zElementIds.push_back(pzElement->queryId());
        std::sort(zElementIds.begin(), zElementIds.end());
        ASSERT_EQ(static_cast<int>(zElementIds.size()), r.numTriangles + r.numQuadrilaterals);
        for (size_t k = 0; k < zElementIds.size(); ++k)
            EXPECT_EQ(zElementIds[k], static_cast<int>(k) + 2);
        EXPECT_EQ(qorhost::edgeUseFaults(r.surface), 0);
        const double dVolume = qorhost::surfaceArea(zShell) * dThickness;
        EXPECT_NEAR(qorhost::enclosedVolume(r.surface), dVolume, 1e-9 * dVolume);
    }
}

TEST_F(ThickenJobTest, ANodeIdGivenTwiceLeavesTheEarlierNodeOut)
{
    // A stray node under id 7 before the plate's own node 7.
    ReferenceShell zShell = ReferenceShell::named("Plate4x2Quads");
    zShell.nodeIds.insert(zShell.nodeIds.begin(), 7);
    zShell.xyz.insert(zShell.xyz.begin(), {50.0, 50.0, 50.0});
    const ThickenResult r = run(zShell, 0.1);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.numNodes, 30);
    EXPECT_EQ(qorhost::edgeUseFaults(r.surface), 0);
    EXPECT_NEAR(qorhost::enclosedVolume(r.surface), 0.8, 1e-9);
}

TEST_F(ThickenJobTest, CoincidentOppositeElementsAreRefusedBeforeTheExtrusion)
{
    // Two triangles over the same nodes would be offset into each other: the
    // job refuses them (the extrusion's own report of such nodes is not
    // reached).
    const ThickenResult r = run(ReferenceShell::named("CoincidentOppositeTriangles"), 0.1);
    EXPECT_EQ(r.code, kJobOtherFailure);
    EXPECT_EQ(r.numNodes + r.numTriangles + r.numQuadrilaterals, 0);
    EXPECT_NE(channel1().find("qorShellThicken::run: triangle 2 names the same nodes as triangle 1\n"),
              std::string::npos)
        << channel1();
    for (const std::string& s : hostMessages())
        EXPECT_EQ(s.find("Extrude failed"), std::string::npos) << s;
}

}  // namespace
