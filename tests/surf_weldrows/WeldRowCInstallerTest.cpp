// The weld-row square through the reference host's C installer: a weld row
// put on an edge reaches the quad mesh, and unknown ids are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ReferenceHostC.h"
#include "qor/qor.h"

namespace {

// Number of face nodes at height y (to 1e-6).
int nodesAtHeight(int faceId, double y)
{
    const int n = qorQueryNumFaceNodes(faceId);
    std::vector<int> ids(static_cast<size_t>(n > 0 ? n : 0) + 1, 0);
    std::vector<double> xyz(3 * ids.size(), 0.0);
    std::vector<double> uv(2 * ids.size(), 0.0);
    const int got = qorQueryFaceNodes(faceId, ids.data(), xyz.data(), uv.data());
    int count = 0;
    for (int i = 0; i < got && i < n; ++i)
        count += std::fabs(xyz[3 * i + 1] - y) < 1e-6;
    return count;
}


TEST(WeldRowCInstaller, AWeldRowSetThroughTheInstallerIsMeshed)
{
    for (const bool withRow : {true, false}) {
        SCOPED_TRACE(withRow ? "with the weld row" : "without it");
        QorhostCTables t{};
        const int faceId = qorhostCInstallModel("WeldRowSquare", 4, 1, 0, 1.0, &t);
        ASSERT_EQ(faceId, 301);
        if (withRow)
            ASSERT_EQ(qorhostCAddWeldRow(201, faceId, 0, 4, 1.0, 1.0), 0);
        ASSERT_EQ(qorInit(t.vertex, t.edge, t.face, t.volume, t.meshVertex, t.meshEdge, t.meshFace, t.patch,
                          t.meshVolume, t.repairVolume, t.analysis, t.errorHandler, t.debug, t.element,
                          t.meshOptions, t.hybridMesher, t.blOptions, nullptr, nullptr, nullptr),
                  0);
        int face = faceId;
        EXPECT_EQ(qorMeshFaces(1, &face), 0);
        EXPECT_EQ(qorhostCNumFatalReports(), 0);
        // Four element rows of height 0.25 along the edge at y = 0.
        const int onEdge = nodesAtHeight(faceId, 0.0);
        EXPECT_EQ(onEdge, 13);
        for (const double y : {0.25, 0.5, 0.75})
            EXPECT_EQ(nodesAtHeight(faceId, y), withRow ? onEdge : 0) << "y " << y;
        qorEnd();
        qorhostCRelease();
    }
}

TEST(WeldRowCInstaller, UnknownEdgeOrFaceIsRefused)
{
    EXPECT_EQ(qorhostCAddWeldRow(201, 301, 0, 2, 1.0, 1.0), -1);  // no model yet
    QorhostCTables t{};
    ASSERT_EQ(qorhostCInstallModel("WeldRowSquare", 4, 1, 0, 1.0, &t), 301);
    EXPECT_EQ(qorhostCAddWeldRow(299, 301, 0, 2, 1.0, 1.0), -1);
    EXPECT_EQ(qorhostCAddWeldRow(201, 302, 0, 2, 1.0, 1.0), -1);
    EXPECT_EQ(qorhostCAddWeldRow(204, 301, 1, 2, 1.0, 1.0), 0);
    qorhostCRelease();
}

}  // namespace
