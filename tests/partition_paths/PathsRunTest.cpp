// Whole partition runs where feature paths and pruning decide the result:
// a smooth sphere cut by its one seed loop into two faces, a torus cut by
// two crossing loops, and a spike whose enclosed triangles are pruned only
// while internal edges are not kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AMeshPartitioner.h"
#include "MeshGeometryTestBase.h"
#include "PartitionPathsFixture.h"
#include "ReferencePartitionSurfaces.h"
#include "ReportCaptureTestBase.h"
#include "ScriptedPolyContainer.h"
#include "qor/qor_driver.h"
#include "qor_error.h"

namespace {

class PathsRun : public ReportCaptureTest<ReferenceHostTestBase> {
protected:
    void SetUp() override
    {
        ReportCaptureTest<ReferenceHostTestBase>::SetUp();
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&access);
    }
    void TearDown() override
    {
        AMeshPartitioner::deleteInstance();
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(nullptr);
        ReportCaptureTest<ReferenceHostTestBase>::TearDown();
    }

    // A fresh partitioner over the triangles, without host labels.
    AMeshPartitioner& load(const std::vector<double>& xyz, const std::vector<int>& tris)
    {
        AMeshPartitioner::deleteInstance();
        AMeshPartitioner::getInstance()->setInputMesh(static_cast<int>(xyz.size() / 3), nullptr, xyz.data(),
                                                      static_cast<int>(tris.size() / 3), nullptr, tris.data());
        return *AMeshPartitioner::queryExistingInstance();
    }

    static int countPruned(const AMeshPartitioner& p)
    {
        int n = 0;
        for (const int f : p.m_aiEdgeFlags)
            n += (f & 0x20) ? 1 : 0;
        return n;
    }

    qorhost::ScriptedPolyContainerAccess access;
};

}  // namespace

TEST_F(PathsRun, SmoothClosedSurfacesAreCutByTheirSeedLoops)
{
    struct Case {
        const char* name;
        qorhost::ReferencePartitionSurface surface;
        int paths;
        int faces;
    };
    const Case cases[] = {
        {"sphere: one loop, two faces", qorhost::ReferencePartitionSurface::icosphere(2), 1, 2},
        {"torus: two crossing loops, one face", qorhost::ReferencePartitionSurface::torus(24, 12), 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qorLogReset();
        AMeshPartitioner& p = load(c.surface.xyz, c.surface.triangleIndices());

        EXPECT_EQ(0, p.run(0.5, 0.94, 60.0, false, false));

        const std::string log = channel1();
        EXPECT_EQ(c.paths, countPathsLines(log, "Starting new FEdge path"));
        EXPECT_TRUE(p.m_bPruneDanglingChains);
        ASSERT_GT(p.queryNumberOfVirtualFeatureEdges(), 0);
        EXPECT_NE(std::string::npos, log.find("Final # (u-strong & l-strong) feature edges found = " +
                                              std::to_string(p.queryNumberOfVirtualFeatureEdges())))
            << log;
        // No open line is left.
        for (int f = 0; f < p.m_nFeatureNodes; ++f)
            EXPECT_GE(p.m_aaiFeatureNodeEdges[static_cast<size_t>(f)].size(), 2u);
        EXPECT_EQ(c.faces, p.queryNumberOfVirtualFaces(0));
    }
}

// A 4 x 4 grid whose middle node is raised to a spike: every triangle
// around it is enclosed by three feature edges.
TEST_F(PathsRun, KeepingInternalEdgesPrunesNothing)
{
    PathsGrid grid(4);
    grid.xyz[3 * static_cast<size_t>(grid.at(2, 2)) + 2] = 3.0;
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "internal edges kept" : "pruning on");
        qorLogReset();
        AMeshPartitioner& p = load(grid.xyz, grid.tris);

        EXPECT_EQ(0, p.run(0.75, 0.94, 60.0, keep, false));

        const std::string log = channel1();
        EXPECT_EQ(!keep, p.m_bPruneNonPhysicalScarFeatureEdges);
        if (keep) {
            EXPECT_EQ(0, countPruned(p));
            EXPECT_NE(std::string::npos,
                      log.find("pruneNonPhysicalScarFeatureEdges is turned OFF (ie Keep internal edges)"));
            EXPECT_EQ(std::string::npos, log.find("unmarking edge index"));
        } else {
            EXPECT_GT(countPruned(p), 0);
            EXPECT_NE(std::string::npos, log.find("pruneNonPhysicalScarFeatureEdges is turned ON"));
            EXPECT_NE(std::string::npos, log.find("unmarking edge index"));
        }
        // The kept feature edges are exactly the unpruned ones.
        int unpruned = 0;
        for (const auto& [edge, position] : p.m_mapEdgeToFeatureEdge) {
            EXPECT_EQ(0, p.m_aiEdgeFlags[static_cast<size_t>(edge)] & 0x20);
            ++unpruned;
            (void)position;
        }
        EXPECT_EQ(unpruned, p.m_nFeatureEdges);
    }
}
