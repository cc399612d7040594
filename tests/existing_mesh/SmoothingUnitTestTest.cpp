// The smoothers' developer test through the flat interface on the
// reference host: a triangulated unit square is partitioned, its virtual
// face smoothed, and both report blocks written to channel 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qor/qor_polycontainer.h"
#include "qorReportChannels.h"
#include "qorServices.h"

namespace {

// An n x n grid of the unit square, each cell cut along its diagonal.
void smoothingGrid(int n, std::vector<double>& xyz, std::vector<int>& triangles, std::vector<int>& ids)
{
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            ids.push_back(j * (n + 1) + i + 1);
            // The inner nodes are moved off the grid, so that smoothing has
            // work to do.
            const bool inner = i > 0 && i < n && j > 0 && j < n;
            const double dx = inner ? 0.15 / n * ((i + j) % 3 - 1) : 0.0;
            xyz.insert(xyz.end(), {static_cast<double>(i) / n + dx, static_cast<double>(j) / n, 0.0});
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i + 1;
            triangles.insert(triangles.end(), {a, a + 1, a + n + 2, a, a + n + 2, a + n + 1});
        }
}

TEST(SmoothingUnitTest, ATriangulatedSquareIsSmoothedWithBothBlocks)
{
    const std::filesystem::path dir = qortest::freshTempDir();
    setenv("QOR_REPORT", dir.string().c_str(), 1);
    QOR_PolyContainerAccess* access = qorCreatePolyContainerAccess();
    qorPolyContainerAccessInit(access);
    {
        qorhost::FlatRun run(qorhost::ReferenceGeometry::unitSquare());
        ASSERT_EQ(run.init(), 0);
        TYX::CaeQor::MeshGeomSupportServices* hostRecord = qorServices::get();
        std::vector<double> xyz;
        std::vector<int> triangles, ids;
        smoothingGrid(4, xyz, triangles, ids);
        int nodes = static_cast<int>(ids.size());
        int count = static_cast<int>(triangles.size() / 3);
        EXPECT_EQ(UnitTestMeshSmoothingAlgorithms(&nodes, &count, xyz.data(), triangles.data(), ids.data()), 0);
        EXPECT_EQ(qorServices::get(), hostRecord);
        const char* name = qorLogFileName(1);
        ASSERT_NE(name, nullptr);
        qorLogClose(1);
        const std::string log = qortest::readWholeFile(name);
        EXPECT_NE(log.find("                   BEFORE SMOOTHING        \n"), std::string::npos) << log;
        EXPECT_NE(log.find("                   AFTER SMOOTHING        \n"), std::string::npos);
        EXPECT_NE(log.find("                   SMOOTHER TYPE QOR_SMO_2D_LAPLACE_HC\n"), std::string::npos);
        EXPECT_NE(log.find(std::string(71, '=') + "\n"), std::string::npos);
        // Again on the same surface: the faces of the first run are met
        // again, over supports that are still there.
        EXPECT_EQ(UnitTestMeshSmoothingAlgorithms(&nodes, &count, xyz.data(), triangles.data(), ids.data()), 0);
        EXPECT_EQ(qorServices::get(), hostRecord);
        qorEnd();
    }
    qorPolyContainerAccessInit(nullptr);
    qorDeletePolyContainerAccess(access);
    qorLogReset();
    unsetenv("QOR_REPORT");
}

}  // namespace
