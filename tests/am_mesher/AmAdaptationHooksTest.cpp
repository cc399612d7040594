// The mesher's adaptation callback and the report of a run's working state.
#include <gtest/gtest.h>

#include <string>

#include "ReportCaptureTestBase.h"
#include "qorAmSupportMesher.h"
#include "qorServices.h"

namespace {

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
        qorAmSupportMesher::deleteInstance();
        ReportCaptureTestBase::TearDown();
    }
    TYX::CaeQor::MeshGeomSupportServices m_zRecord{};
};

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
    s.powderRegion = s.entities.newRegion();
    MAd::pVertex v = MAd::M_createV(s.mesh->get(), 0, 0, 0, 0, s.powderRegion->get());
    TYX::CaeQor::MAdWrapper::MeshAdapter zAdapter(*s.mesh);
    qorAmSupportMesher::AdaptationContext zContext{pzMesher, &zAdapter};
    auto* e = reinterpret_cast<MAd::pEntity>(v);
    qorAmSupportMesher::onAdaptationOperation(nullptr, nullptr, &zContext, MAd::MAd_ESPLIT, e);
    void* pzData = nullptr;
    EXPECT_TRUE(MAd::EN_getDataPtr(e, s.nodeDataId, &pzData) && pzData);
    qorAmSupportMesher::onAdaptationOperation(nullptr, nullptr, &zContext, MAd::MAd_ECOLLAPSE, e);
    pzData = nullptr;
    EXPECT_FALSE(MAd::EN_getDataPtr(e, s.nodeDataId, &pzData) && pzData);
    // Without a mesher in the user data a split changes nothing.
    qorAmSupportMesher::onAdaptationOperation(nullptr, nullptr, nullptr, MAd::MAd_ESPLIT, e);
    EXPECT_FALSE(MAd::EN_getDataPtr(e, s.nodeDataId, &pzData) && pzData);
    qorAmSupportMesher::onAdaptationOperation(nullptr, nullptr, &zContext, MAd::MAd_FCOLLAPSE, e);
    qorAmSupportMesher::onAdaptationOperation(nullptr, nullptr, &zContext, MAd::MAd_VERTEXMOVE, e);
    qorAmSupportMesher::onAdaptationOperation(nullptr, nullptr, &zContext, MAd::MAd_ESWAP, e);
    const std::string zReport = channel1();
    EXPECT_EQ(hookCount(zReport, "ERROR: callback not implemented for some operation type"), 2u) << zReport;
    EXPECT_NE(zReport.find("Using MAdLib version 1.3.0 (revision "), std::string::npos) << zReport;
}
