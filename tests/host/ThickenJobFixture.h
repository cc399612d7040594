// A host that runs the shell-thickening job through the driver: the
// reference host's supports as the services (its debug support keeps the
// messages, progress texts and records), the report channels in a fresh
// folder, a shell from the reference shells, and the database read back
// through the driver's queries.
#ifndef QOR_TEST_THICKEN_JOB_FIXTURE_H
#define QOR_TEST_THICKEN_JOB_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "JobResultReadBack.h"
#include "ReferenceHost.h"
#include "ReferenceShells.h"
#include "qor/qor_driver.h"
#include "qor/qor_flat.h"
#include "qorReportChannels.h"
#include "qorShellThicken.h"

namespace qorhost {

// What the driver answered and the database then held.
struct ThickenResult {
    int code = -1;
    int numNodes = -1;
    int numTriangles = -1;
    int numQuadrilaterals = -1;
    // The database's nodes and elements, as a shell.
    ReferenceShell surface;
    // The intersection-node list.
    std::vector<int> intsNodes;
};

class ThickenJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_zDir = qortest::freshTempDir();
        setenv("QOR_REPORT", m_zDir.string().c_str(), 1);
        m_zServices = m_zHost.services();
        ASSERT_NE(CreateMeshDriver(&m_zServices), nullptr);
    }
    void TearDown() override
    {
        GetMeshDriver()->cleanupKWZThicken();
        DestroyMeshDriver();
        qorLogReset();
        unsetenv("QOR_REPORT");
    }

    // Runs the job over a copy of the shell at the thickness and reads back
    // the counts, the whole database and the intersection nodes.
    ThickenResult run(const ReferenceShell& shell, double thickness)
    {
        ReferenceShell zShell = shell;
        ThickenResult r;
        r.code = GetMeshDriver()->runKWZThicken(zShell.numNodes(), zShell.xyzData(), zShell.idData(),
                                                zShell.numTriangles(), zShell.triangleData(),
                                                zShell.numQuadrilaterals(), zShell.quadrilateralData(), thickness,
                                                r.numNodes, r.numTriangles, r.numQuadrilaterals);
        // The job reads the host's arrays and leaves them as they were.
        EXPECT_EQ(zShell.nodeIds, shell.nodeIds);
        EXPECT_EQ(zShell.triangles, shell.triangles);
        EXPECT_EQ(zShell.quadrilaterals, shell.quadrilaterals);
        readBack(r);
        return r;
    }

    // The same through the flat interface, as a host calls it: the run, the
    // result and the intersection nodes by the qor functions.
    ThickenResult runFlat(const ReferenceShell& shell, double thickness)
    {
        ReferenceShell zShell = shell;
        ThickenResult r;
        r.code = qorKWZThicken(zShell.numNodes(), zShell.xyzData(), zShell.idData(), zShell.numTriangles(),
                               zShell.triangleData(), zShell.numQuadrilaterals(), zShell.quadrilateralData(),
                               thickness, &r.numNodes, &r.numTriangles, &r.numQuadrilaterals);
        EXPECT_EQ(zShell.nodeIds, shell.nodeIds);
        EXPECT_EQ(zShell.triangles, shell.triangles);
        EXPECT_EQ(zShell.quadrilaterals, shell.quadrilaterals);
        ReferenceShell& s = r.surface;
        readBackJobResult(
            r.numNodes, r.numTriangles, r.numQuadrilaterals, s.nodeIds, s.xyz, s.triangles, s.quadrilaterals,
            [](int* ids, double* xyz) { return qorQueryKWZThickenNodes(ids, xyz); },
            [](int* trias, int* quads) { return qorQueryKWZThickenElements(trias, quads); });
        const int iInts = qorQueryKWZThickenNumIntsNodes();
        r.intsNodes.assign(static_cast<size_t>(iInts > 0 ? iInts : 0) + 1, -7);
        EXPECT_EQ(qorQueryKWZThickenIntsNodes(r.intsNodes.data()), 0);
        EXPECT_EQ(r.intsNodes.back(), -7);
        r.intsNodes.pop_back();
        return r;
    }

    // The database's content and the intersection nodes through the
    // driver's queries, sized from the counts the last run reported.
    void readBack(ThickenResult& r)
    {
        TYX::CaeQor::MeshDriverQOR* pzDriver = GetMeshDriver();
        ReferenceShell& s = r.surface;
        readBackJobResult(
            r.numNodes, r.numTriangles, r.numQuadrilaterals, s.nodeIds, s.xyz, s.triangles, s.quadrilaterals,
            [&](int* ids, double* xyz) { return pzDriver->queryKWZThickenNodes(ids, xyz); },
            [&](int* trias, int* quads) { return pzDriver->queryKWZThickenElements(trias, quads); });
        const int iInts = pzDriver->queryKWZThickenNumIntsNodes();
        r.intsNodes.assign(static_cast<size_t>(iInts > 0 ? iInts : 0) + 1, -7);
        EXPECT_EQ(pzDriver->queryKWZThickenIntsNodes(r.intsNodes.data()), 0);
        EXPECT_EQ(r.intsNodes.back(), -7);
        r.intsNodes.pop_back();
    }

    // What report channel 1 received (the run closed it).
    std::string channel1() const
    {
        const char* psName = qorLogFileName(1);
        return psName ? qortest::readWholeFile(psName) : std::string();
    }

    // The messages the host's debug support received for the user, the
    // progress texts and the progress records (task, percent).
    const std::vector<std::string>& hostMessages() const { return m_zHost.debug.reportTexts; }
    const std::vector<std::string>& progressTexts() const { return m_zHost.debug.progressTexts; }
    const std::vector<std::pair<int, double>>& progressRecords() const { return m_zHost.debug.progressRecords; }

    // Files of the report folder whose names end with the suffix.
    std::vector<std::filesystem::path> reportFiles(const std::string& suffix) const
    {
        std::vector<std::filesystem::path> zFound;
        for (const auto& zEntry : std::filesystem::directory_iterator(m_zDir)) {
            const std::string sName = zEntry.path().filename().string();
            if (sName.size() >= suffix.size() && sName.compare(sName.size() - suffix.size(), suffix.size(), suffix) == 0)
                zFound.push_back(zEntry.path());
        }
        return zFound;
    }

    std::filesystem::path m_zDir;
    ReferenceHost m_zHost;
    TYX::CaeQor::MeshGeomSupportServices m_zServices;
};

}  // namespace qorhost

#endif
