// Remeshing a support tessellation through the mesh toolkit built with the
// tests, and the report when the host has no toolkit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportCaptureTestBase.h"
#include "qorAmTessellationRemesh.h"
#include "qorReportChannels.h"
#include "qorServices.h"

namespace {

TYX::CaeUtils::Tesselation remeshCube(double s)
{
    std::vector<double> zXYZ;
    for (int i = 0; i < 8; ++i) {
        zXYZ.insert(zXYZ.end(), {s * (i & 1), s * ((i >> 1) & 1), s * ((i >> 2) & 1)});
    }
    const std::vector<int> zTris = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                    2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    return TYX::CaeUtils::Tesselation(zXYZ, zTris);
}

class AmTessellationRemesh : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        m_zRecord = host.services();
        qorServices::set(&m_zRecord);
        // A run opens the mesh summary report before its steps.
        qorLogStart(1);
    }
    TYX::CaeQor::MeshGeomSupportServices m_zRecord{};
};

}  // namespace

TEST_F(AmTessellationRemesh, WithoutToolkitGivesNoneAfterTheInitializingLine)
{
    qorhost::HostPxbLibraryLoader zNoToolkit;
    zNoToolkit.libraryFile.clear();
    m_zRecord.pzPxbLibraryLoader = &zNoToolkit;
    EXPECT_EQ(RemeshTessellation(remeshCube(1.0), 0.2, 12.0, "Support_0_"), nullptr);
    const std::string zReport = channel1();
    EXPECT_NE(zReport.find(" ERROR: could not remesh the tesselation (initializing). Error code is 282"),
              std::string::npos)
        << zReport;
    EXPECT_EQ(zReport.find("status returned by the remesher"), std::string::npos);
}

// The toolkit's remesh of a closed box is a closed surface of about the
// target size with the box's volume.
TEST_F(AmTessellationRemesh, ClosedBoxStaysClosedWithFinerTriangles)
{
    m_zRecord.pzPxbLibraryLoader = &host.pxbLibraryLoader;
    for (double s : {1.0, 1e3}) {
        SCOPED_TRACE(s);
        auto pzOut = RemeshTessellation(remeshCube(s), 0.25 * s, 12.0, "Support_1_");
        ASSERT_NE(pzOut, nullptr);
        EXPECT_GT(pzOut->GetNumTriangles(), 12);
        EXPECT_NEAR(pzOut->ComputeVolume(), s * s * s, 0.02 * s * s * s);
        EXPECT_NEAR(pzOut->ComputeArea(), 6 * s * s, 0.02 * s * s);
    }
    EXPECT_NE(channel1().find("Tesselation remeshing: status returned by the remesher: "), std::string::npos);
}
