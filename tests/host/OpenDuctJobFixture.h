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
#include <array>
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
#include "qor/qor_flat.h"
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

// How the elements of a result run along their edges: a conforming,
// consistently oriented surface uses each shared edge once in each
// direction.
struct OpenDuctEdgeDirections {
    int sharedOpposite = 0;  // edges used twice, once in each direction
    int sharedSameWay = 0;   // edges used twice in the same direction
    int ringEdgesOnce = 0;   // edges of the given ring used by one element
    int otherEdgesOnce = 0;  // any other edge used by one element
    int usedThrice = 0;      // edges used by three elements or more
    // Volume enclosed by the surface closed over the ring by a fan to the
    // ring's centroid, signed by the elements' orientation (positive when
    // the normals point out of the enclosed region).  Measured from the
    // centroid, the fan itself adds nothing.
    double signedVolume = 0.0;
};

inline OpenDuctEdgeDirections edgeDirections(const OpenDuctResult& r, const std::vector<int>& ringEdges)
{
    std::map<int, size_t> zAt;
    for (size_t i = 0; i < r.nodeIds.size(); ++i)
        zAt[r.nodeIds[i]] = i;
    const auto point = [&](int id) {
        const size_t i = zAt.at(id);
        return std::array<double, 3>{r.xyz[3 * i], r.xyz[3 * i + 1], r.xyz[3 * i + 2]};
    };
    // Per undirected edge: uses along (lower, higher) and against it.
    std::map<std::pair<int, int>, std::pair<int, int>> zUses;
    double dVolume6 = 0.0;
    std::array<double, 3> zCentroid{0.0, 0.0, 0.0};
    std::set<int> zRingNodes;
    for (int iId : ringEdges)
        if (zAt.count(iId))
            zRingNodes.insert(iId);
    for (int iId : zRingNodes)
        for (int k = 0; k < 3; ++k)
            zCentroid[k] += point(iId)[k] / static_cast<double>(zRingNodes.size());
    const auto volume6 = [&](int a, int b, int c) {
        std::array<double, 3> p = point(a), q = point(b), s = point(c);
        for (int k = 0; k < 3; ++k) {
            p[k] -= zCentroid[k];
            q[k] -= zCentroid[k];
            s[k] -= zCentroid[k];
        }
        return p[0] * (q[1] * s[2] - q[2] * s[1]) - p[1] * (q[0] * s[2] - q[2] * s[0]) +
               p[2] * (q[0] * s[1] - q[1] * s[0]);
    };
    const auto addElement = [&](const int* piNodes, size_t iCount) {
        for (size_t k = 0; k < iCount; ++k) {
            const int a = piNodes[k], b = piNodes[(k + 1) % iCount];
            auto& zEntry = zUses[{std::min(a, b), std::max(a, b)}];
            ++(a < b ? zEntry.first : zEntry.second);
        }
        for (size_t k = 1; k + 1 < iCount; ++k)
            dVolume6 += volume6(piNodes[0], piNodes[k], piNodes[k + 1]);
    };
    for (size_t i = 0; i + 2 < r.triangles.size(); i += 3)
        addElement(&r.triangles[i], 3);
    for (size_t i = 0; i + 3 < r.quadrilaterals.size(); i += 4)
        addElement(&r.quadrilaterals[i], 4);
    std::set<std::pair<int, int>> zRing;
    for (size_t k = 0; k + 1 < ringEdges.size(); k += 2)
        zRing.insert({std::min(ringEdges[k], ringEdges[k + 1]), std::max(ringEdges[k], ringEdges[k + 1])});
    OpenDuctEdgeDirections zDirections;
    for (const auto& [zEdge, zCount] : zUses) {
        const int iUses = zCount.first + zCount.second;
        if (iUses == 1) {
            ++(zRing.count(zEdge) ? zDirections.ringEdgesOnce : zDirections.otherEdgesOnce);
        } else if (iUses == 2) {
            ++(zCount.first == 1 ? zDirections.sharedOpposite : zDirections.sharedSameWay);
        } else {
            ++zDirections.usedThrice;
        }
    }
    zDirections.signedVolume = dVolume6 / 6.0;
    return zDirections;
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
    // through the flat interface, as a host does, and reads back the counts
    // and the whole database.
    OpenDuctResult run(const ReferenceRing& ring, const OpenDuctParameters& p = {}, bool withIds = true)
    {
        ReferenceRing zRing = ring;
        OpenDuctResult r;
        r.code = qorKWZAmlMushroom(zRing.numNodes(), zRing.xyz.data(), withIds ? zRing.ids.data() : nullptr,
                                   zRing.numEdges(), zRing.edges.data(), p.radius, p.foldBackRadius,
                                   p.foldBackDistance, p.elementSize, const_cast<double*>(p.centre), &r.numNodes,
                                   &r.numTriangles, &r.numQuadrilaterals);
        readBack(r);
        return r;
    }

    // The database's content through the flat queries, sized from the
    // counts the last run reported.
    void readBack(OpenDuctResult& r)
    {
        EXPECT_EQ(qorQueryKWZAmlMushroomNumNodes(), r.numNodes);
        readBackJobResult(
            r.numNodes, r.numTriangles, r.numQuadrilaterals, r.nodeIds, r.xyz, r.triangles, r.quadrilaterals,
            [](int* ids, double* xyz) { return qorQueryKWZAmlMushroomNodes(ids, xyz); },
            [](int* trias, int* quads) { return qorQueryKWZAmlMushroomElements(trias, quads); });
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
