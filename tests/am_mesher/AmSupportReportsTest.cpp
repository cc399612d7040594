// What the support tessellation builders write to the mesh summary report.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ReferenceHost.h"
#include "ReportCaptureTestBase.h"
#include "qorAmSupportMesher.h"
#include "qorAmSupportRecords.h"
#include "qorServices.h"

namespace {

class ReportSupport : public qorhost::HostAmSupport {
public:
    Type type = Tree;
    bool honour = false;
    TYX::CaeQor::Tessellation host;
    Type queryType() override { return type; }
    bool isHonorShape() override { return honour; }
    TYX::CaeQor::Tessellation* queryTessellation() override { return &host; }
    double queryOffset() override { return 0.05; }
    double queryOffsetRemoval() override { return 0.5; }
    double queryGluingDistance() override { return 0.2; }
};

class AmSupportReports : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the lines after it build on the inherited fixture
        // state, such as the host that hands out the services.
        ReportCaptureTestBase::SetUp();
        m_zRecord = host.services();
        qorServices::set(&m_zRecord);
        qorLogStart(1);
        // A closed tetrahedron of four outward triangles with its base at height 0.5, so a plain
        // copy can be recognised by its count of 4.
        zSupport.host.m_zNodes = {0, 0, 0.5, 1, 0, 0.5, 0, 1, 0.5, 0, 0, 1.5};
        zSupport.host.m_zFacets = {0, 2, 1, 0, 1, 3, 1, 2, 3, 2, 0, 3};
    }
    TYX::CaeQor::MeshGeomSupportServices m_zRecord{};
    ReportSupport zSupport;
    qorAmSupportParameters zParameters;
    qorAmSpecimenList zNoSpecimens;
};

}  // namespace

TEST_F(AmSupportReports, ReferenceValuesTypesExactAndExtendedPaths)
{
    qorAmSupportRecord zTree(4, zSupport);
    // Called separately from the build because the report block for support 4 is expected from
    // this step.
    zTree.ComputeReferenceValues();
    zTree.BuildTessellation(zParameters, zNoSpecimens);
    ASSERT_TRUE(zTree.tessellation);

    // Out of the table: no message, the contact path goes on.
    zSupport.type = static_cast<TYX::CaeQor::IAmSupport::Type>(14);
    qorAmSupportRecord zOdd(5, zSupport);
    zOdd.BuildTessellation(zParameters, zNoSpecimens);
    EXPECT_EQ(zOdd.tessellation->GetNumTriangles(), 4);

    // The exact path ends without a tessellation.
    qorhost::HostPxbLibraryLoader zNoToolkit;
    // An empty library file name leaves the exact path without its toolkit, which forces the
    // failure branch.
    zNoToolkit.libraryFile.clear();
    m_zRecord.pzPxbLibraryLoader = &zNoToolkit;
    zParameters.exactTessellation = true;
    zSupport.type = TYX::CaeQor::IAmSupport::Block;
    qorAmSupportRecord zExact(6, zSupport);
    // A tessellation is put in beforehand so that the null check below proves the failed build
    // discards an old result instead of keeping it.
    zExact.tessellation = std::make_unique<TYX::CaeUtils::Tesselation>();
    zExact.BuildTessellation(zParameters, zNoSpecimens);
    EXPECT_FALSE(zExact.tessellation);
    EXPECT_FALSE(zExact.exact);

    // Shape-honouring without contact: the top offset is S + 0.01.
    zSupport.honour = true;
    // The exact flag is still set from support 6, yet the report must show the extended path, so
    // honouring the shape takes precedence here.
    qorAmSupportRecord zShaped(7, zSupport);
    zShaped.BuildTessellation(zParameters, zNoSpecimens);
    EXPECT_TRUE(zShaped.exact);

    const std::string zReport = channel1();
    for (const char* psLine :
         {"Reference values for support 4:\n", "    Offset:                  0.050000:\n",
          "    Offset to be removed:    0.025000:\n", "    Max distance to support: 0.200000:\n",
          "Support 4: Will NOT include contact surface in support tesselation (irrelevant support type Tree)\n",
          "Creating exact tesselation for support 6 ...\n",
          " ERROR: could not remesh the non-exact tesselation of support 6\n",
          "Creating extended tesselation for support 7\n", "Top offset:    0.210000\n"}) {
        // Each line is searched on its own, so the test fixes the wording and number format but
        // not the order of the messages.
        EXPECT_NE(zReport.find(psLine), std::string::npos) << psLine << zReport;
    }
    // The prefix stops at "Will" so that it catches both an including and a "Will NOT" message for
    // support 5.
    EXPECT_EQ(zReport.find("Support 5: Will"), std::string::npos) << zReport;
}
