// Whole partition runs over reference shells with a registered poly
// container: faces, virtual edges and vertices, groups, holes, the pruning
// switch, the failures without feature edges or without a container.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AMeshPartitioner.h"
#include "MeshGeometryTestBase.h"
#include "ReferencePartitionSurfaces.h"
#include "ReportCaptureTestBase.h"
#include "ScriptedPolyContainer.h"
#include "qor/qor_driver.h"
#include "qor_error.h"

namespace {

using qorhost::ReferencePartitionSurface;

// Registers a scripted poly container for each test, which lets runs get past the point where
// PartitionRun stops and build the virtual faces.
class PartitionWholeRun : public ReportCaptureTest<ReferenceHostTestBase> {
protected:
    void SetUp() override
    {
        ReportCaptureTest<ReferenceHostTestBase>::SetUp();
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&m_zAccess);
    }
    void TearDown() override
    {
        // The partitioner goes first, while the container access is still registered. The
        // registration is cleared next, because it was given the address of a member that
        // disappears with the fixture.
        AMeshPartitioner::deleteInstance();
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(nullptr);
        ReportCaptureTest<ReferenceHostTestBase>::TearDown();
    }

    AMeshPartitioner& load(const ReferencePartitionSurface& surface)
    {
        AMeshPartitioner::deleteInstance();
        IqorMeshPartition* pzPartition = AMeshPartitioner::getInstance();
        const std::vector<int> aiTris = surface.triangleIndices();
        pzPartition->setInputMesh(surface.numNodes(), surface.nodeIds.data(), surface.xyz.data(),
                                  surface.numElements(), surface.elementIds.data(), aiTris.data());
        return *AMeshPartitioner::queryExistingInstance();
    }

    static int wholeRunCode(AMeshPartitioner& partitioner, double cosFeature, bool keepInternalEdges)
    {
        try {
            return partitioner.run(cosFeature, 0.94, 60.0, keepInternalEdges, false);
        } catch (const TYX::CaeQor::Error& error) {
            // Keeps thrown library errors apart from returned codes by placing them at -1000 and
            // below, so a comparison with 0, 259 or 264 cannot match one by accident.
            return -1000 - error.queryCode();
        }
    }

    static bool hasTimingReport(const std::string& log)
    {
        // Looks only for the last line of the closing report. PartitionRun checks the full list of
        // stage lines and their order.
        return log.find(" \n\t ###  Total time : Mesh Partitioning = ") != std::string::npos;
    }

    // Tests may change the script of this object before a run to make the container refuse or
    // alter data.
    qorhost::ScriptedPolyContainerAccess m_zAccess;
};

struct WholeRunCase {
    const char* psName;
    ReferencePartitionSurface (*make)();
    // A value of -1 does not switch the check off here: the run must still give at least one face.
    int nFaces;
    int nVirtualEdges;     // -1: not checked
    int nVirtualVertices;  // -1: not checked
    int nGroups;
    // Here -1 is compared like any other value. It is the result expected for the two separate
    // boxes, not a mark for an unchecked column.
    int nHoles;
};

ReferencePartitionSurface wholeRunBox()
{
    return ReferencePartitionSurface::box();
}
ReferencePartitionSurface wholeRunTwoBoxes()
{
    return ReferencePartitionSurface::twoDisjointBoxes();
}
ReferencePartitionSurface wholeRunCylinder()
{
    return ReferencePartitionSurface::closedCylinder();
}
ReferencePartitionSurface wholeRunSphere()
{
    return ReferencePartitionSurface::icosphere(2);
}
ReferencePartitionSurface wholeRunTorus()
{
    return ReferencePartitionSurface::torus();
}

TEST_F(PartitionWholeRun, ReferenceShellsPartitionIntoTheirFaces)
{
    // The box row is the familiar cube: 6 faces, 12 edges, 8 corners. Two separate boxes double
    // all three and form two groups. The cylinder has its side and two caps, and the smooth sphere
    // falls into two faces although it has no sharp edge.
    const WholeRunCase kCases[] = {
        {"box", wholeRunBox, 6, 12, 8, 1, 0},
        {"two boxes", wholeRunTwoBoxes, 12, 24, 16, 2, -1},
        {"closed cylinder", wholeRunCylinder, 3, -1, -1, 1, 0},
        {"sphere", wholeRunSphere, 2, -1, -1, 1, 0},
        {"torus", wholeRunTorus, -1, -1, -1, 1, 1},
    };
    for (const WholeRunCase& zCase : kCases) {
        SCOPED_TRACE(zCase.psName);
        AMeshPartitioner& zPartitioner = load(zCase.make());
        // The queries below need a finished run. A failure here leaves the whole test, so the
        // remaining cases are not tried.
        ASSERT_EQ(wholeRunCode(zPartitioner, 0.5, false), 0);
        IqorMeshPartition* pzPartition = AMeshPartitioner::getInstance();
        if (zCase.nFaces >= 0)
            EXPECT_EQ(pzPartition->queryNumberOfVirtualFaces(0), zCase.nFaces);
        else
            EXPECT_GT(pzPartition->queryNumberOfVirtualFaces(0), 0);
        if (zCase.nVirtualEdges >= 0)
            EXPECT_EQ(pzPartition->queryNumberVirtualEdges(0), zCase.nVirtualEdges);
        if (zCase.nVirtualVertices >= 0)
            EXPECT_EQ(zPartitioner.m_nVirtualVertices, zCase.nVirtualVertices);
        EXPECT_EQ(pzPartition->queryNumberOfManifoldGroups(), zCase.nGroups);
        EXPECT_EQ(zPartitioner.m_nHoles, zCase.nHoles);
        // Every triangle belongs to one face, and the groups share the faces out.
        int nTriangles = 0;
        const int nFaces = pzPartition->queryNumberOfVirtualFaces(0);
        for (int f = 0; f < nFaces; ++f) {
            int aiFace[5] = {0, 0, 0, 0, 0};
            // The five outputs are the face id, then the numbers of triangles, local nodes,
            // elements and interior nodes. The id counts from 1 while the index f counts from 0.
            pzPartition->queryVirtualFace(0, f, aiFace[0], aiFace[1], aiFace[2], aiFace[3], aiFace[4]);
            EXPECT_EQ(aiFace[0], f + 1);
            nTriangles += aiFace[1];
            EXPECT_GT(pzPartition->queryNumberOfVirtualLoops(0, f), 0);
        }
        // For the box this is 6 faces * 8 triangles = 48. A triangle left out of every face, or
        // counted in two, would shift the sum.
        EXPECT_EQ(nTriangles, zPartitioner.m_nTris);
        int nGroupFaces = 0;
        for (int g = 0; g < zCase.nGroups; ++g)
            nGroupFaces += pzPartition->queryNumberOfFacesInManifoldGroup(g);
        EXPECT_EQ(nGroupFaces, nFaces);

        const std::string sLog = channel1();
        char sLine[96];
        std::snprintf(sLine, sizeof(sLine), "\t total # virtual faces = %d \n", nFaces);
        EXPECT_NE(sLog.find(sLine), std::string::npos);
        EXPECT_NE(sLog.find("\n\t Characteristic element edge lengths : min. = "), std::string::npos);
        EXPECT_NE(sLog.find("\t AMeshPartitioner::pruneNonPhysicalScarFeatureEdges is turned ON \n"),
                  std::string::npos);
        EXPECT_TRUE(hasTimingReport(sLog));
        // Clears the log so that the lines found for the next case cannot come from this one.
        qorLogReset();
    }
}

TEST_F(PartitionWholeRun, BoxFacesHaveOneLoopOfFourUses)
{
    AMeshPartitioner& zPartitioner = load(ReferencePartitionSurface::box());
    ASSERT_EQ(wholeRunCode(zPartitioner, 0.5, false), 0);
    IqorMeshPartition* pzPartition = AMeshPartitioner::getInstance();
    // The box has two cells along each side, so each of its 12 edges consists of two mesh edges,
    // 24 in all.
    EXPECT_EQ(pzPartition->queryNumberOfVirtualFeatureEdges(), 12 * 2);
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        ASSERT_EQ(pzPartition->queryNumberOfVirtualLoops(0, f), 1);
        int iLoop = -1;
        EXPECT_EQ(pzPartition->queryNumEdgesInVirtualLoop(0, f, 0, iLoop), 4);
        // Loops start at their smallest virtual edge.
        int iFirst = 0;
        int iSense = 0;
        pzPartition->queryVirtualEdgeUse(0, f, 0, 0, iFirst, iSense);
        // Starts at 1 because use 0 is the reference. The strict comparison also shows that the
        // first edge does not come back later in the loop.
        for (int u = 1; u < 4; ++u) {
            int iEdge = 0;
            pzPartition->queryVirtualEdgeUse(0, f, 0, u, iEdge, iSense);
            EXPECT_LT(iFirst, iEdge);
            EXPECT_TRUE(iSense == 1 || iSense == -1);
        }
    }
    // Guards the six-entry buffer filled below. The group lists faces by zero-based index, so 0 to
    // 5 is expected rather than the ids 1 to 6.
    ASSERT_EQ(pzPartition->queryNumberOfFacesInManifoldGroup(0), 6);
    int aiFaces[6] = {-1, -1, -1, -1, -1, -1};
    pzPartition->queryManifoldGroupFaces(0, aiFaces);
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(aiFaces[f], f);
    EXPECT_EQ(pzPartition->queryNumberOfNonZeroGenusFaces(0), 0);
    const std::string sLog = channel1();
    EXPECT_NE(sLog.find("\t Final # (u-strong & l-strong) feature edges found = 24 \n"), std::string::npos) << sLog;
    // Every progress step of task 30.
    std::vector<double> adPercent;
    for (const auto& zRecord : host.debug.progressRecords)
        adPercent.push_back(zRecord.second);
    EXPECT_EQ(adPercent, (std::vector<double>{19, 28, 37, 46, 55, 64, 73, 82, 91, 100}));
}

TEST_F(PartitionWholeRun, KeepingInternalEdgesPrunesNothing)
{
    AMeshPartitioner& zPartitioner = load(ReferencePartitionSurface::box());
    ASSERT_EQ(wholeRunCode(zPartitioner, 0.5, true), 0);
    EXPECT_FALSE(zPartitioner.m_bPruneNonPhysicalScarFeatureEdges);
    // Bit 0x20 is the mark that pruning leaves on an edge, so no edge may carry it when internal
    // edges are kept.
    for (const int iFlags : zPartitioner.m_aiEdgeFlags)
        EXPECT_EQ(iFlags & 0x20, 0);
    const std::string sLog = channel1();
    EXPECT_NE(sLog.find("\t AMeshPartitioner::pruneNonPhysicalScarFeatureEdges is turned OFF (ie Keep internal "
                        "edges) \n"),
              std::string::npos);
    EXPECT_EQ(sLog.find("pruneNonPhysicalScarFeatureEdges is turned ON"), std::string::npos);
    EXPECT_EQ(AMeshPartitioner::getInstance()->queryNumberOfVirtualFaces(0), 6);
}

TEST_F(PartitionWholeRun, NoFeatureEdgeFailsWith259AndStillReportsTimes)
{
    // Every node inactive: every edge is an inactive edge, none can become
    // a feature edge.
    const ReferencePartitionSurface zBox = ReferencePartitionSurface::box();
    AMeshPartitioner& zPartitioner = load(zBox);
    std::set<int> setAll;
    for (int n = 0; n < zBox.numNodes(); ++n)
        setAll.insert(n);
    // The set holds zero-based node indices and the edge list stays empty. The call has to follow
    // load, since load starts with a new instance.
    zPartitioner.setInactiveEntities(setAll, {});
    EXPECT_EQ(wholeRunCode(zPartitioner, 0.5, false), 259);
    ASSERT_FALSE(host.errorHandler.fatalErrors.empty());
    EXPECT_EQ(host.errorHandler.fatalErrors.back().code, 259);
    EXPECT_EQ(host.errorHandler.fatalErrors.back().entityId, -1);
    EXPECT_EQ(host.errorHandler.fatalErrors.back().entityKind, 1);
    const std::string sLog = channel1();
    EXPECT_NE(sLog.find("\t Final # (u-strong & l-strong) feature edges found = 0 \n"), std::string::npos);
    EXPECT_NE(sLog.find("No feature edges were found"), std::string::npos);
    EXPECT_TRUE(hasTimingReport(sLog));
    EXPECT_EQ(zPartitioner.m_nVirtualFaces, 0);
}

TEST_F(PartitionWholeRun, WithoutAPolyContainerTheRunEndsWith264)
{
    // Undoes the registration made in SetUp. The virtual edges do not need the container, so all
    // 12 exist when the run stops.
    TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(nullptr);
    AMeshPartitioner& zPartitioner = load(ReferencePartitionSurface::box());
    EXPECT_EQ(wholeRunCode(zPartitioner, 0.5, false), 264);
    ASSERT_FALSE(host.errorHandler.fatalErrors.empty());
    EXPECT_EQ(host.errorHandler.fatalErrors.back().code, 264);
    // The virtual edges exist, the faces do not.
    EXPECT_EQ(zPartitioner.m_nVirtualEdges, 12);
    EXPECT_EQ(zPartitioner.m_nVirtualFaces, 0);
    EXPECT_TRUE(hasTimingReport(channel1()));
}

TEST_F(PartitionWholeRun, AFailedFaceBuildEndsTheRunWithItsCode)
{
    const struct {
        const char* psName;
        bool bRejectEdge;
        bool bUnknownTriangle;
        int iCode;
    } kCases[] = {
        {"a virtual edge refused", true, false, 264},
        {"a triangle the surface does not hold", false, true, 1},
    };
    for (const auto& zCase : kCases) {
        SCOPED_TRACE(zCase.psName);
        // The access object is shared by both cases. Without a fresh script, the edge refused in
        // the first case would also be refused in the second and hide its code.
        m_zAccess.script = qorhost::PolyContainerScript();
        if (zCase.bRejectEdge)
            m_zAccess.script.rejectVirtualEdges = {0};
        if (zCase.bUnknownTriangle)
            m_zAccess.script.editGroupTriangles = [](int, std::vector<int>& triples) {
                // Swapping two nodes turns the triple (a, b, c) into (a, c, b): the same three
                // nodes in the opposite direction. The run does not accept this as one of its
                // triangles and ends with code 1.
                if (triples.size() >= 3)
                    std::swap(triples[1], triples[2]);
            };
        AMeshPartitioner& zPartitioner = load(ReferencePartitionSurface::box());
        EXPECT_EQ(wholeRunCode(zPartitioner, 0.5, false), zCase.iCode);
        EXPECT_TRUE(hasTimingReport(channel1()));
        // Nothing after the face build ran.
        EXPECT_TRUE(zPartitioner.m_aaiVirtualFaceNodes.empty());
        qorLogReset();
    }
}

TEST_F(PartitionWholeRun, VerboseListingAndDebugFiles)
{
    AMeshPartitioner& zPartitioner = load(ReferencePartitionSurface::box());
    // Both switches belong to the instance, so they are set after load has created it and before
    // the run reads them.
    zPartitioner.m_bPrintVirtualFaces = true;
    zPartitioner.m_bDebugFiles = true;
    ASSERT_EQ(wholeRunCode(zPartitioner, 0.5, false), 0);
    const std::string sLog = channel1();
    EXPECT_NE(sLog.find("\n \t total # Virtual Faces found = 6 \n"), std::string::npos);
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        const std::vector<int>& aiTris = zPartitioner.m_aaiVirtualFaceTris[static_cast<size_t>(f)];
        EXPECT_TRUE(std::is_sorted(aiTris.begin(), aiTris.end()));
        ASSERT_FALSE(aiTris.empty());
        // The list is sorted, so this is the lowest triangle index of the face and the first one
        // listed under its heading.
        const int t = aiTris[0];
        char sLine[160];
        // Indices are printed plus one: triangle 0 with nodes 0, 1 and 4 would read "1 node label
        // 1 2 5".
        std::snprintf(sLine, sizeof(sLine), "\n \t Virtual Face ID %d has elements : \n%d node label %d %d %d ", f + 1,
                      t + 1, zPartitioner.m_aiTriNodes[3 * t] + 1, zPartitioner.m_aiTriNodes[3 * t + 1] + 1,
                      zPartitioner.m_aiTriNodes[3 * t + 2] + 1);
        EXPECT_NE(sLog.find(sLine), std::string::npos) << sLine;
    }
    // The input surface went to its debug file in the report folder.
    bool bInputFile = false;
    // Matches on part of the file name, so the prefix and the extension do not matter.
    for (const auto& zEntry : std::filesystem::directory_iterator(m_zDir))
        bInputFile = bInputFile || zEntry.path().filename().string().find("partitionerInputSurface") != std::string::npos;
    EXPECT_TRUE(bInputFile);
}

}  // namespace
