// The mesher's adaptation callback and the report of a run's working state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ReferenceHost.h"
#include "ReportCaptureTestBase.h"
#include "qorAmSupportMesher.h"
#include "qorServices.h"

namespace {

// The record is a fixture member, so the address handed to qorServices stays valid through the
// whole test body.
class AmAdaptationHooks : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        m_zRecord = host.services();
        qorServices::set(&m_zRecord);
    }
    void TearDown() override
    {
        // The mesher is a singleton, so it is deleted after each test, before the base class tears
        // down; the next test then gets a new one with fresh state.
        qorAmSupportMesher::deleteInstance();
        ReportCaptureTestBase::TearDown();
    }
    TYX::CaeQor::MeshGeomSupportServices m_zRecord{};
};

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
std::size_t hookCount(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

}  // namespace

TEST_F(AmAdaptationHooks, SplitsGetStatusCollapsesLoseItOthersAreReported)
{
    qorAmSupportMesher* pzMesher = qorAmSupportMesher::getInstance();
    pzMesher->initWorkingState();
    auto& s = pzMesher->state();
    // The powder region must exist before the vertex, which is classified on it at creation.
    s.powderRegion = s.entities.newRegion();
    MAd::pVertex v = MAd::M_createV(s.mesh->get(), 0, 0, 0, 0, s.powderRegion->get());
    TYX::CaeQor::MAdWrapper::MeshAdapter zAdapter(*s.mesh);
    // The context holds plain pointers to the mesher and the adapter, so both must outlive the
    // callback calls below.
    qorAmSupportMesher::AdaptationContext zContext{pzMesher, &zAdapter};
    auto* e = reinterpret_cast<MAd::pEntity>(v);
    qorAmSupportMesher::onAdaptationOperation(nullptr, nullptr, &zContext, MAd::MAd_ESPLIT, e);
    void* pzData = nullptr;
    EXPECT_TRUE(MAd::EN_getDataPtr(e, s.nodeDataId, &pzData) && pzData);
    qorAmSupportMesher::onAdaptationOperation(nullptr, nullptr, &zContext, MAd::MAd_ECOLLAPSE, e);
    // Reset first, so that the pointer left by the split check cannot pass for data still attached
    // after the collapse.
    pzData = nullptr;
    EXPECT_FALSE(MAd::EN_getDataPtr(e, s.nodeDataId, &pzData) && pzData);
    // Without a mesher in the user data a split changes nothing.
    qorAmSupportMesher::onAdaptationOperation(nullptr, nullptr, nullptr, MAd::MAd_ESPLIT, e);
    EXPECT_FALSE(MAd::EN_getDataPtr(e, s.nodeDataId, &pzData) && pzData);
    qorAmSupportMesher::onAdaptationOperation(nullptr, nullptr, &zContext, MAd::MAd_FCOLLAPSE, e);
    qorAmSupportMesher::onAdaptationOperation(nullptr, nullptr, &zContext, MAd::MAd_VERTEXMOVE, e);
    qorAmSupportMesher::onAdaptationOperation(nullptr, nullptr, &zContext, MAd::MAd_ESWAP, e);
    const std::string zReport = channel1();
    // Three operations are sent but two messages expected: one of the three passes without this
    // error, and the count alone does not tell which.
    EXPECT_EQ(hookCount(zReport, "ERROR: callback not implemented for some operation type"), 2u) << zReport;
    // The match stops before the revision, so its value is left open.
    EXPECT_NE(zReport.find("Using MAdLib version 1.3.0 (revision "), std::string::npos) << zReport;
}

namespace {

class HookSupport : public qorhost::HostAmSupport {
public:
    double queryResolution() override { return 0.25; }
};

}  // namespace

// With a report directory the cloud writes its timing lines; a support
// without a build volume around it keeps no point.
TEST_F(AmAdaptationHooks, CloudTimingLinesWithAReportDirectory)
{
    qorAmSupportMesher* pzMesher = qorAmSupportMesher::getInstance();
    pzMesher->initWorkingState();
    HookSupport zSupport;
    auto pzRecord = std::make_unique<qorAmSupportRecord>(0, zSupport);
    // One facet, a right triangle with legs of 1 in the plane z = 1.
    pzRecord->tessellation = std::make_unique<TYX::CaeUtils::Tesselation>(
        std::vector<double>{0, 0, 1, 1, 0, 1, 0, 1, 1}, std::vector<int>{0, 1, 2});
    pzRecord->offset = 0.3;
    // The working state takes ownership here; pzRecord is null afterwards.
    pzMesher->state().supports.push_back(std::move(pzRecord));
    uint32_t uCount = 0;
    std::vector<double> zXYZ, zSizes;
    std::vector<int> zTets, zSkin;
    pzMesher->createSupportHardPoints(uCount, zXYZ, zSizes, zTets, zSkin);
    EXPECT_EQ(uCount, 0u);
    const std::string zReport = channel1();
    // Each line is searched for on its own, so their order is not checked, and the total is
    // matched only up to its value.
    for (const char* psLine : {"  Support 0 (as cloud): creating hard points and tets\n",
                               "    Validated 0 hard tet nodes\n", "    Validated 0 hard tet edges\n",
                               "    Created 0 hard tets\n", "    Created 0 hard tets skin triangles\n",
                               "### Time spent in hard mesh creation:\n", "###     TOTAL : "}) {
        EXPECT_NE(zReport.find(psLine), std::string::npos) << psLine << zReport;
    }
}
