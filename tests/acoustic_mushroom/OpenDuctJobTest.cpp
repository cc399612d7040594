// The open-duct job through the driver: refused rings and their messages,
// the counts read from the database whatever the run answered, the job's
// lifetime and its debug files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "OpenDuctJobFixture.h"
#include "qorServices.h"

namespace {

using qorhost::OpenDuctParameters;
using qorhost::OpenDuctResult;
using qorhost::ReferenceRing;

// Compared whole with the host's messages and searched for in the log, so the two leading spaces
// and the line end count as part of the text.
const char* const kJobNotARing = "  The input nodes and edges don't form a ring.\n";

// Adds to the shared fixture a small database that exists before the run, so a test can tell "the
// run added nothing" from "the database is empty".
class OpenDuctJob : public qorhost::OpenDuctJobTest {
protected:
    // One node and one triangle already in the database.
    void fillDatabase()
    {
        // Ids 500 to 502 and 700 keep clear of the ids the altered rings use, so a ring node left
        // behind by a refused run would show up as an extra id rather than merge with one of
        // these.
        const double adPoints[3][3] = {{100, 0, 0}, {101, 0, 0}, {100, 1, 0}};
        INode* apzNodes[3];
        for (int i = 0; i < 3; ++i) {
            apzNodes[i] = CFemFactory::getInstance()->createNodeWithIdAtPoint(500 + i, adPoints[i]);
            // A failed ASSERT leaves only this helper, not the calling test; the caller's own
            // checks on the counts 3 and 1 then fail as well.
            ASSERT_NE(apzNodes[i], nullptr);
        }
        ASSERT_NE(CFemFactory::getInstance()->createTriaWithId(700, apzNodes), nullptr);
    }
};

// The edge list holds two ids per edge, so dropping its last two entries removes one edge and
// leaves a chain with two loose ends.
ReferenceRing jobRing8WithoutEdge()
{
    ReferenceRing zRing = ReferenceRing::named("Ring8");
    zRing.edges.resize(zRing.edges.size() - 2);
    return zRing;
}

// The id and its three coordinates are added together because the arrays must stay in step. The
// edges are untouched, so the ring of eight is still whole and only the extra node is wrong.
ReferenceRing jobRing8WithLoneNode()
{
    ReferenceRing zRing = ReferenceRing::named("Ring8");
    zRing.ids.push_back(9);
    zRing.xyz.insert(zRing.xyz.end(), {0.0, 0.0, 0.0});
    return zRing;
}

ReferenceRing jobRing8WithUnknownId()
{
    ReferenceRing zRing = ReferenceRing::named("Ring8");
    // Entry 5 is the second end of the third edge (entries 4 and 5); no node carries id 99.
    zRing.edges[5] = 99;
    return zRing;
}

ReferenceRing jobRing8WithIdTwice()
{
    // Node 8 carries id 1 as well: the edges then use node 8 for id 1.
    ReferenceRing zRing = ReferenceRing::named("Ring8");
    // Judged by ids alone, the seven edges close a proper ring through 1 to 7. Only the repeated
    // id makes this input wrong, so a check of the edges by themselves would let it pass.
    zRing.ids[7] = 1;
    zRing.edges = {1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 1};
    return zRing;
}

// Keeps the first iCount nodes and closes them with edges i + 1 to (i + 1) % iCount + 1. For 2
// that gives {1, 2} and {2, 1}, the same pair twice; for 1 it gives {1, 1}, an edge from a node to
// itself.
ReferenceRing jobFirstNodes(int iCount)
{
    ReferenceRing zRing = ReferenceRing::named("Ring8");
    zRing.ids.resize(static_cast<size_t>(iCount));
    zRing.xyz.resize(static_cast<size_t>(3 * iCount));
    zRing.edges.clear();
    for (int i = 0; i < iCount; ++i)
        zRing.edges.insert(zRing.edges.end(), {i + 1, (i + 1) % iCount + 1});
    return zRing;
}

TEST_F(OpenDuctJob, RefusedRingsAnswer274WithTheirMessageAndExportNothing)
{
    const struct {
        const char* psName;
        ReferenceRing zRing;
    } azCases[] = {
        {"one edge removed", jobRing8WithoutEdge()},
        {"a ninth node joined to nothing", jobRing8WithLoneNode()},
        {"two rings of 4", ReferenceRing::named("TwoRingsOfFour")},
        {"figure-eight", ReferenceRing::named("FigureEight")},
        {"an edge naming an unknown id", jobRing8WithUnknownId()},
        {"a node id given twice", jobRing8WithIdTwice()},
        {"two nodes", jobFirstNodes(2)},
        {"one node", jobFirstNodes(1)},
        {"no nodes", ReferenceRing()},
    };
    // Filled once, ahead of the loop: each refused run has to leave the same three nodes and one
    // triangle for the next case.
    fillDatabase();
    // The host's messages pile up over the runs of a test, so the expected total grows by exactly
    // one per case; a second message from one run would fail as surely as a missing one.
    size_t iMessages = 0;
    for (const auto& zCase : azCases) {
        const OpenDuctResult r = run(zCase.zRing);
        EXPECT_EQ(r.code, 274) << zCase.psName;
        // The counts are the database's, which the run left alone.
        EXPECT_EQ(r.numNodes, 3) << zCase.psName;
        EXPECT_EQ(r.numTriangles, 1) << zCase.psName;
        EXPECT_EQ(r.numQuadrilaterals, 0) << zCase.psName;
        EXPECT_EQ(r.nodeIds, (std::vector<int>{500, 501, 502})) << zCase.psName;
        EXPECT_EQ(r.triangles, (std::vector<int>{500, 501, 502})) << zCase.psName;
        // The message reached the host and log channel 1 of this run.
        ASSERT_EQ(hostMessages().size(), ++iMessages) << zCase.psName;
        EXPECT_EQ(hostMessages().back(), kJobNotARing) << zCase.psName;
        const std::string sLog = channel1();
        EXPECT_NE(sLog.find(kJobNotARing), std::string::npos) << zCase.psName;
    }
}

// Calls the driver directly in order to pair a count of 8 with a null array: first the coordinates
// are missing, then the edges. The counts start at -1, so the zeros at the end show that the
// driver wrote them even though it refused the input.
TEST_F(OpenDuctJob, MissingArraysWithAPositiveCountAnswer274)
{
    ReferenceRing zRing = ReferenceRing::named("Ring8");
    int iNodes = -1, iTriangles = -1, iQuads = -1;
    TYX::CaeQor::MeshDriverQOR* pzDriver = GetMeshDriver();
    EXPECT_EQ(pzDriver->runKWZAmlMushroom(8, nullptr, zRing.ids.data(), 8, zRing.edges.data(), 30, 120, 40, 5, nullptr,
                                          iNodes, iTriangles, iQuads),
              274);
    EXPECT_EQ(pzDriver->runKWZAmlMushroom(8, zRing.xyz.data(), zRing.ids.data(), 8, nullptr, 30, 120, 40, 5, nullptr,
                                          iNodes, iTriangles, iQuads),
              274);
    EXPECT_EQ(iNodes, 0);
    EXPECT_EQ(iTriangles, 0);
    EXPECT_EQ(iQuads, 0);
    EXPECT_EQ(hostMessages(), (std::vector<std::string>{kJobNotARing, kJobNotARing}));
}

TEST_F(OpenDuctJob, ALiftedNodeAnswers275)
{
    ReferenceRing zRing = ReferenceRing::named("Circle16");
    // Entry 3 * 2 + 2 = 8 is the z of the third node; the other nodes stay in the plane z = 0.
    zRing.xyz[3 * 2 + 2] = 0.5;
    const OpenDuctResult r = run(zRing);
    EXPECT_EQ(r.code, 275);
    EXPECT_EQ(r.numNodes, 0);
    // Stops the test here if no message came, since the next lines read element 0.
    ASSERT_EQ(hostMessages().size(), 1u);
    EXPECT_EQ(hostMessages()[0],
              "  The input nodes and edges are not in the same plane. This case is currently not supported.\n");
    EXPECT_NE(channel1().find(hostMessages()[0]), std::string::npos);
}

TEST_F(OpenDuctJob, ATooLargeFoldBackRadiusAnswers277)
{
    // The 16-node circle of radius 10 at mushroom radius 30 allows up to 225.
    OpenDuctParameters p;
    // One above the limit. The message below must also name 225 itself, so the computed maximum is
    // pinned as well as the refusal.
    p.foldBackRadius = 226.0;
    const OpenDuctResult r = run(ReferenceRing::named("Circle16"), p);
    EXPECT_EQ(r.code, 277);
    EXPECT_EQ(r.numNodes, 0);
    EXPECT_EQ(hostMessages(), (std::vector<std::string>{
                                  "  The selected fold back radius is too large. The maximum value you can select is "
                                  "225.\n"}));
}

TEST_F(OpenDuctJob, TheRunLineGoesToChannelOneWhichIsClosedAfterEveryRun)
{
    const double adCentre[3] = {0.5, 0.25, 0.0};
    OpenDuctParameters p;
    p.centre = adCentre;
    // Above the limit of 225, so the run ends early with 277; the lines it logs must be there
    // without a surface being built.
    p.foldBackRadius = 300.0;
    EXPECT_EQ(run(ReferenceRing::named("Circle16"), p).code, 277);
    // A null log file means that the channel is closed.
    EXPECT_EQ(qorLogFile(1), nullptr);
    const std::string sLog = channel1();
    // Matched character for character, spelling and double spaces included, so a change to the log
    // line's wording or number format needs the same change here.
    EXPECT_NE(sLog.find("\n  qorAmlMushroon Running - m_dFoldBackDistance : 40  m_dRadius : 30 m_dFoldBackRadius : "
                        "300 m_dElementSize : 5 lToleranceValue : 1e-07 \n\n"),
              std::string::npos);
    EXPECT_NE(sLog.find("\n  qorAmlMushroon input Center Point : 0.5 0.25 0 \n\n"), std::string::npos);
    // A refused ring closes the channel too.
    EXPECT_EQ(run(jobRing8WithoutEdge()).code, 274);
    EXPECT_EQ(qorLogFile(1), nullptr);
}

TEST_F(OpenDuctJob, TheDebugInputFileCarriesTheNodeIds)
{
    // Without ids the nodes are numbered 1 to n; the input file names them so.
    OpenDuctParameters p;
    p.foldBackRadius = 300.0;
    // With ids, nodes and edges both move to 41 to 48. Without them the edges stay at 1 to 8, the
    // numbers the run has to give the nodes itself; the shifted ids must then have no effect.
    for (const bool bWithIds : {true, false}) {
        ReferenceRing zRing = ReferenceRing::named("Ring8");
        for (int& iId : zRing.ids)
            iId += 40;
        for (int& iId : zRing.edges)
            iId += bWithIds ? 40 : 0;
        // The refusal is intended: even a run that ends with 277 must leave its input file.
        EXPECT_EQ(run(zRing, p, bWithIds).code, 277);
        const std::vector<std::filesystem::path> zFiles = reportFiles("_openDuct_input.unv");
        ASSERT_EQ(zFiles.size(), 1u);
        const std::string sText = qortest::readWholeFile(zFiles[0]);
        // Labels stand right-aligned in ten columns, so the padding is part of the search. Eight
        // nodes starting at 41 end at 48, which is why 49 must not appear.
        const std::string sFirstLabel = bWithIds ? "        41" : "         1";
        EXPECT_NE(sText.find(sFirstLabel), std::string::npos) << bWithIds;
        EXPECT_EQ(sText.find("        49"), std::string::npos) << bWithIds;
        // The result file is written only after a successful run.
        EXPECT_TRUE(reportFiles(".unv").size() == 1u);
    }
}

TEST_F(OpenDuctJob, TheJobLivesFromFirstUseToCleanup)
{
    fillDatabase();
    TYX::CaeQor::MeshDriverQOR* pzDriver = GetMeshDriver();
    qorAmlMushroom* pzJob = qorAmlMushroom::getInstance();
    // Repeated calls hand out the same job until cleanup. The pointer is not used after that, as
    // the job behind it is gone.
    EXPECT_EQ(qorAmlMushroom::getInstance(), pzJob);
    EXPECT_EQ(pzDriver->cleanupKWZAmlMushroom(), 0);
    // The database stays; the queries make a new job and read it.
    EXPECT_EQ(pzDriver->queryKWZAmlMushroomNumNodes(), 3);
    int iTriangles = -1, iQuads = -1;
    EXPECT_EQ(qorAmlMushroom::getInstance()->queryNumElements(iTriangles, iQuads), 0);
    EXPECT_EQ(iTriangles, 1);
    EXPECT_EQ(iQuads, 0);
    EXPECT_EQ(pzDriver->cleanupKWZAmlMushroom(), 0);
    // Cleaning up when there is no job left is also answered with 0.
    EXPECT_EQ(pzDriver->cleanupKWZAmlMushroom(), 0);
}

}  // namespace
