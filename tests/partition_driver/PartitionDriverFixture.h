// A driver over the reference host whose report channel 1 writes into a
// fresh folder, for the partition runs: what the partitioner was handed is
// read back from its instance after the call.
#ifndef QOR_TEST_PARTITION_DRIVER_FIXTURE_H
#define QOR_TEST_PARTITION_DRIVER_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "AMeshPartitioner.h"
#include "PolyContainerEigen.h"
#include "ReferenceHost.h"
#include "ReferencePartitionSurfaces.h"
#include "qor/qor.h"
#include "qorReportChannels.h"

class PartitionDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_zDir = qortest::freshTempDir();
        setenv("QOR_REPORT", m_zDir.string().c_str(), 1);
        m_zServices = m_zHost.services();
        m_pzDriver = CreateMeshDriver(&m_zServices);
        ASSERT_NE(m_pzDriver, nullptr);
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&m_zContainer);
    }
    void TearDown() override
    {
        AMeshPartitioner::deleteInstance();
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(nullptr);
        DestroyMeshDriver();
        qorLogReset();
        unsetenv("QOR_REPORT");
    }

    // What report channel 1 received in the last run.
    std::string channel1()
    {
        const char* name = qorLogFileName(1);
        qorLogClose(1);
        return name ? qortest::readWholeFile(name) : std::string();
    }

    struct Pairs {
        std::vector<int> feature;  // 2 per edge
        std::vector<int> frozen;   // 2 per edge
        std::vector<int> frozenIds;
    };

    // runMeshPartitioning over a host surface (withIds false: no node ids,
    // the element node ids are node positions).
    int partition(const qorhost::ReferencePartitionSurface& s, bool withIds = true, const Pairs& pairs = {},
                  bool withElementIds = true, double cosine = 0.5, double turning = 60.0)
    {
        const int n = s.numNodes(), m = s.numElements();
        const int f = static_cast<int>(pairs.feature.size() / 2), g = static_cast<int>(pairs.frozen.size() / 2);
        std::vector<int> connectivity = s.connectivity;
        if (!withIds)
            for (int& id : connectivity)
                id -= s.nodeIds.front();
        const bool off = false;
        return m_pzDriver->runMeshPartitioning(n, m, withIds ? s.nodeIds.data() : nullptr, s.xyz.data(),
                                               withElementIds ? s.elementIds.data() : nullptr, s.nodeCounts(),
                                               connectivity.data(), f, pairs.feature.data(), g, pairs.frozen.data(),
                                               pairs.frozenIds.data(), cosine, turning, off, off);
    }

    static AMeshPartitioner* given() { return AMeshPartitioner::queryExistingInstance(); }
    // The triangles the partitioner was given, 3 node indices each.
    static std::vector<int> givenTriangles()
    {
        AMeshPartitioner* p = given();
        if (p == nullptr || p->m_aiTriNodes == nullptr)
            return {};
        return std::vector<int>(p->m_aiTriNodes, p->m_aiTriNodes + 3 * p->m_nTris);
    }

    std::filesystem::path m_zDir;
    qorhost::ReferenceHost m_zHost;
    TYX::CaeQor::MeshGeomSupportServices m_zServices{};
    TYX::CaeQor::MeshDriverQOR* m_pzDriver = nullptr;
    TYX::PolyContainer::EigenPolyContainerAccess m_zContainer;
};

#endif
