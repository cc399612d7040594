// A host that runs the open-duct mushroom job through the driver: the
// reference host's supports as the services (its debug support keeps the
// messages for the user), the report channels in a fresh folder, a ring
// from the reference rings, and what the run left read back through the
// driver's queries.
#ifndef QOR_TEST_OPEN_DUCT_JOB_FIXTURE_H
#define QOR_TEST_OPEN_DUCT_JOB_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "JobResultReadBack.h"
#include "ReferenceHost.h"
#include "ReferenceRings.h"
#include "qor/qor_driver.h"
#include "qorAmlMushroom.h"
#include "qorReportChannels.h"

namespace qorhost {

// The parameters of one run, in the driver's order after the arrays.
struct OpenDuctParameters {
    double radius = 30.0;
    double foldBackRadius = 120.0;
    double foldBackDistance = 40.0;
    double elementSize = 5.0;
    const double* centre = nullptr;
};

// What the driver answered and the database then held.
struct OpenDuctResult {
    int code = -1;
    int numNodes = -1;
    int numTriangles = -1;
    int numQuadrilaterals = -1;
    std::vector<int> nodeIds;
    std::vector<double> xyz;
    std::vector<int> triangles;
    std::vector<int> quadrilaterals;
};

// How the elements of a result share their edges.
struct OpenDuctSurfaceEdges {
    int ringEdgesOnce = 0;   // edges of the given ring used by one element
    int otherEdgesOnce = 0;  // any other edge used by one element
    int usedThrice = 0;      // edges used by three elements or more
    int distinct = 0;        // distinct element edges
};

inline OpenDuctSurfaceEdges surfaceEdges(const OpenDuctResult& r, const std::vector<int>& ringEdges)
{
    std::map<std::pair<int, int>, int> zUses;
    const auto add = [&](int a, int b) { ++zUses[{std::min(a, b), std::max(a, b)}]; };
    for (size_t i = 0; i + 2 < r.triangles.size(); i += 3)
        for (size_t k = 0; k < 3; ++k)
            add(r.triangles[i + k], r.triangles[i + (k + 1) % 3]);
    for (size_t i = 0; i + 3 < r.quadrilaterals.size(); i += 4)
        for (size_t k = 0; k < 4; ++k)
            add(r.quadrilaterals[i + k], r.quadrilaterals[i + (k + 1) % 4]);
    std::set<std::pair<int, int>> zRing;
    for (size_t k = 0; k + 1 < ringEdges.size(); k += 2)
        zRing.insert({std::min(ringEdges[k], ringEdges[k + 1]), std::max(ringEdges[k], ringEdges[k + 1])});
    OpenDuctSurfaceEdges zEdges;
    zEdges.distinct = static_cast<int>(zUses.size());
    for (const auto& zEntry : zUses) {
        if (zEntry.second == 1)
            ++(zRing.count(zEntry.first) ? zEdges.ringEdgesOnce : zEdges.otherEdgesOnce);
        if (zEntry.second >= 3)
            ++zEdges.usedThrice;
    }
    return zEdges;
}

class OpenDuctJobTest : public ::testing::Test {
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
        DestroyMeshDriver();
        qorLogReset();
        unsetenv("QOR_REPORT");
    }

    // Runs the job over the ring (its ids, or none when withIds is false)
    // and reads back the counts and the whole database.
    OpenDuctResult run(const ReferenceRing& ring, const OpenDuctParameters& p = {}, bool withIds = true)
    {
        ReferenceRing zRing = ring;
        OpenDuctResult r;
        TYX::CaeQor::MeshDriverQOR* pzDriver = GetMeshDriver();
        r.code = pzDriver->runKWZAmlMushroom(zRing.numNodes(), zRing.xyz.data(), withIds ? zRing.ids.data() : nullptr,
                                             zRing.numEdges(), zRing.edges.data(), p.radius, p.foldBackRadius,
                                             p.foldBackDistance, p.elementSize, const_cast<double*>(p.centre),
                                             r.numNodes, r.numTriangles, r.numQuadrilaterals);
        readBack(r);
        return r;
    }

    // The database's content through the driver's queries, sized from the
    // counts the last run reported.
    void readBack(OpenDuctResult& r)
    {
        TYX::CaeQor::MeshDriverQOR* pzDriver = GetMeshDriver();
        EXPECT_EQ(pzDriver->queryKWZAmlMushroomNumNodes(), r.numNodes);
        readBackJobResult(
            r.numNodes, r.numTriangles, r.numQuadrilaterals, r.nodeIds, r.xyz, r.triangles, r.quadrilaterals,
            [&](int* ids, double* xyz) { return pzDriver->queryKWZAmlMushroomNodes(ids, xyz); },
            [&](int* trias, int* quads) { return pzDriver->queryKWZAmlMushroomElements(trias, quads); });
    }

    // What report channel 1 received (the run closed it).
    std::string channel1() const
    {
        const char* psName = qorLogFileName(1);
        return psName ? qortest::readWholeFile(psName) : std::string();
    }

    // The messages the host's debug support received for the user.
    const std::vector<std::string>& hostMessages() const { return m_zHost.debug.reportTexts; }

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
