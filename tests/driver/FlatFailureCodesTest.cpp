// What a host hears of a failure through the flat interface: requests that
// name no face or an unknown one are refused with a code and the id named;
// the host's fatal and warning callbacks only ever get decodable failure
// codes (never 0 or an internal negative state); a face run never answers a
// negative count of failed faces; and an exception that reaches the flat
// forwarding answers the internal-error code and is logged, -1 staying the
// answer without a driver.
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorReportChannels.h"

namespace TYX::CaeQor {

// Builds drivers whose operations let exceptions out, as a defect would.
class MeshDriverQORTestAccess {
public:
    enum class Leak { Runtime, Integer, Memory, LibraryError };

    class LeakingDriver : public MeshDriverQOR {
    public:
        LeakingDriver(MeshGeomSupportServices* services, Leak eThrown) : MeshDriverQOR(services), m_eThrown(eThrown) {}
        int meshFaces(int, const int*) override { return leak(); }
        int meshEdges(int, int*) override { return leak(); }
        int mapMeshFaces(int, int*) override { return leak(); }
        int meshEdgeDensity(int, QOR_TzEdgeDensityData*) override { return leak(); }
        int queryNumFaceNodes(int) override { return leak(); }

    private:
        int leak() const
        {
            switch (m_eThrown) {
                case Leak::Runtime:
                    throw std::runtime_error("a defect");
                case Leak::Integer:
                    throw 7;
                case Leak::Memory:
                    throw std::bad_alloc();
                case Leak::LibraryError:
                    throw Error(45);
            }
            return 0;
        }
        Leak m_eThrown;
    };

    // A driver whose face run answers as the run does when it found faces
    // failed but no code of its own: minus the number of failed faces.
    class FailedCountDriver : public MeshDriverQOR {
    public:
        explicit FailedCountDriver(MeshGeomSupportServices* services) : MeshDriverQOR(services) {}
        int meshFaces(int count, const int* faceIds) override
        {
            return MeshDriverQOR::meshFaces(count, faceIds) == 0 ? 0 : -count;
        }
    };

    static void installFailedCountDriver(MeshGeomSupportServices* services)
    {
        MeshDriverQOR::deleteInstance();
        MeshDriverQOR::m_pzInstance = new FailedCountDriver(services);
    }

    // Replaces the driver by one that lets `eThrown` out.
    static void installLeakingDriver(MeshGeomSupportServices* services, Leak eThrown)
    {
        MeshDriverQOR::deleteInstance();
        MeshDriverQOR::m_pzInstance = new LeakingDriver(services, eThrown);
    }
};

}  // namespace TYX::CaeQor

namespace {

using qorhost::FlatRun;
using qorhost::FlatRunResult;
using qorhost::HostErrorReport;
using RunKind = FlatRun::Kind;
using Leak = TYX::CaeQor::MeshDriverQORTestAccess::Leak;

constexpr int kCodesBadInput = 111;
constexpr int kCodesFaceNotFound = 19;
constexpr int kCodesInternalError = 321;
constexpr int kCodesUnknownId = 999;

std::string describeReports(const std::vector<HostErrorReport>& azReports)
{
    std::string sText;
    for (const HostErrorReport& r : azReports)
        sText += " [" + std::to_string(r.code) + " kind " + std::to_string(r.entityKind) + " id " +
                 std::to_string(r.entityId) + "]";
    return sText;
}

// Every report the host got carries a code it can decode as a failure.
void expectDecodableReports(const qorhost::ReferenceHost& zHost)
{
    for (const HostErrorReport& r : zHost.errorHandler.fatalErrors)
        EXPECT_GT(r.code, 0) << "fatal:" << describeReports(zHost.errorHandler.fatalErrors);
    for (const HostErrorReport& r : zHost.errorHandler.warnings)
        EXPECT_GT(r.code, 0) << "warning:" << describeReports(zHost.errorHandler.warnings);
}

// ---- requests that name no face, or an unknown one

struct RequestCase {
    const char* name;
    int count;           // -2: every face of the model (and the extra id)
    bool withUnknownId;  // the request also names kCodesUnknownId
    int answer;
    bool facesMeshed;  // the model's faces are meshed all the same
};

void PrintTo(const RequestCase& zCase, std::ostream* pzOut)
{
    *pzOut << zCase.name;
}

class FlatRequests : public ::testing::TestWithParam<RequestCase> {
protected:
    void TearDown() override { qorEnd(); }
};

TEST_P(FlatRequests, AreRefusedWithTheirCodeAndTheIdNamed)
{
    const RequestCase& zCase = GetParam();
    FlatRunResult zUndisturbed;
    {
        FlatRun zPlate;
        ASSERT_EQ(zPlate.init(), 0);
        zUndisturbed = zPlate.run(RunKind::Faces);
        ASSERT_EQ(zUndisturbed.code, 0);
        qorEnd();
    }
    FlatRun zPlate;
    ASSERT_EQ(zPlate.init(), 0);
    std::vector<int> aiIds = zPlate.faceIds();
    if (zCase.withUnknownId)
        aiIds.insert(aiIds.begin(), kCodesUnknownId);
    const int iCount = zCase.count == -2 ? static_cast<int>(aiIds.size()) : zCase.count;
    const int iAnswer = qorMeshFaces(iCount, aiIds.data());
    EXPECT_EQ(iAnswer, zCase.answer);

    const qorhost::ReferenceHost& zHost = zPlate.host();
    expectDecodableReports(zHost);
    if (zCase.withUnknownId && iCount > 0) {
        // One report, on the unknown id, with the request's code.
        ASSERT_EQ(zHost.errorHandler.fatalErrors.size(), 1u) << describeReports(zHost.errorHandler.fatalErrors);
        EXPECT_EQ(zHost.errorHandler.fatalErrors[0].code, kCodesFaceNotFound);
        EXPECT_EQ(zHost.errorHandler.fatalErrors[0].entityKind, 1);
        EXPECT_EQ(zHost.errorHandler.fatalErrors[0].entityId, kCodesUnknownId);
    } else {
        EXPECT_TRUE(zHost.errorHandler.fatalErrors.empty()) << describeReports(zHost.errorHandler.fatalErrors);
    }
    const FlatRunResult zAfter = zPlate.read(RunKind::Faces, iAnswer);
    if (zCase.facesMeshed)
        EXPECT_TRUE(zAfter.sameMeshAs(zUndisturbed));
    else
        EXPECT_TRUE(zAfter.empty()) << zAfter.nodeIds.size() << " nodes";
}

std::string caseNameFlatRequests(const ::testing::TestParamInfo<RequestCase>& zInfo)
{
    return zInfo.param.name;
}

INSTANTIATE_TEST_SUITE_P(Requests, FlatRequests,
                         ::testing::Values(RequestCase{"CountZero", 0, false, kCodesBadInput, false},
                                           RequestCase{"CountMinusOne", -1, false, kCodesBadInput, false},
                                           RequestCase{"CountZeroWithUnknownId", 0, true, kCodesBadInput, false},
                                           RequestCase{"OnlyAnUnknownId", 1, true, kCodesFaceNotFound, false},
                                           RequestCase{"UnknownIdAndTheFaces", -2, true, kCodesFaceNotFound, true}),
                         caseNameFlatRequests);

// ---- runs whose failures pass through internal states

struct LyingHostCase {
    const char* name;
    void (*lie)(qorhost::ReferenceHost&);
};

void PrintTo(const LyingHostCase& zCase, std::ostream* pzOut)
{
    *pzOut << zCase.name;
}

class FlatFailureReports : public ::testing::TestWithParam<LyingHostCase> {
protected:
    void TearDown() override { qorEnd(); }
};

// The face meshing sends the face back to be meshed again with its sampled
// sizes (an internal -4) under size-control option 4; edge points far off
// the curve, a facet node that is not a number and a facet whose nodes
// repeat make the face fail.  Whatever the run answers, it is no negative
// count and no internal state, and so is every report the host gets.
TEST_P(FlatFailureReports, CarryOnlyDecodableCodes)
{
    FlatRun zPlate;
    GetParam().lie(zPlate.host());
    ASSERT_EQ(zPlate.init(), 0);
    const FlatRunResult zRun = zPlate.run(RunKind::Faces);
    EXPECT_GE(zRun.code, 0);
    expectDecodableReports(zPlate.host());
    // A failing run tells the host which face failed.
    if (zRun.code != 0) {
        bool bFaceNamed = false;
        for (const HostErrorReport& r : zPlate.host().errorHandler.fatalErrors)
            bFaceNamed = bFaceNamed || (r.entityKind == 1 && r.entityId == zPlate.faceIds().front());
        EXPECT_TRUE(bFaceNamed) << describeReports(zPlate.host().errorHandler.fatalErrors);
    }
}

std::string caseNameFlatFailureReports(const ::testing::TestParamInfo<LyingHostCase>& zInfo)
{
    return zInfo.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, FlatFailureReports,
    ::testing::Values(
        LyingHostCase{"SizeControlOption4",
                      [](qorhost::ReferenceHost& h) { h.meshOptions.on_querySizeControlOption = [] { return 4; }; }},
        LyingHostCase{"EdgePointsFarOffTheCurve",
                      [](qorhost::ReferenceHost& h) {
                          auto original = h.edge.on_queryPointAtParameter;
                          h.edge.on_queryPointAtParameter = [original](int id, double t, double* p) {
                              const int iAnswer = original(id, t, p);
                              if (p != nullptr) {
                                  p[0] = 1e6 * (t - 0.5);
                                  p[1] = -3e5;
                              }
                              return iAnswer;
                          };
                      }},
        LyingHostCase{"FacetNodeNotANumber",
                      [](qorhost::ReferenceHost& h) {
                          auto original = h.face.on_queryFacetNodes;
                          h.face.on_queryFacetNodes = [original](int id, int* ids, double* xyz, double* uv, double* v) {
                              const int iAnswer = original(id, ids, xyz, uv, v);
                              if (xyz != nullptr && iAnswer > 5)
                                  xyz[15] = std::numeric_limits<double>::quiet_NaN();
                              return iAnswer;
                          };
                      }},
        LyingHostCase{"FacetsWithRepeatedNodes",
                      [](qorhost::ReferenceHost& h) {
                          auto original = h.face.on_queryFacetMesh;
                          h.face.on_queryFacetMesh = [original](int id, int* facets, int* labels, int* normalCount,
                                                                double* normals, int option) {
                              const int iAnswer = original(id, facets, labels, normalCount, normals, option);
                              // Every third facet collapses onto its first node.
                              for (int f = 0; f < iAnswer; f += 3) {
                                  if (facets != nullptr)
                                      facets[3 * f + 1] = facets[3 * f + 2] = facets[3 * f];
                                  if (labels != nullptr)
                                      labels[3 * f + 1] = labels[3 * f + 2] = labels[3 * f];
                              }
                              return iAnswer;
                          };
                      }}),
    caseNameFlatFailureReports);

// A face run that answers minus its count of failed faces reaches the host
// as the code it was told for the failed face: never -1, the answer without
// a driver.
TEST(FlatFailedFaceCount, AnswersTheFailedFacesCode)
{
    FlatRun zPlate;
    // Edge points far off their curves: the face fails.
    auto original = zPlate.host().edge.on_queryPointAtParameter;
    zPlate.host().edge.on_queryPointAtParameter = [original](int id, double t, double* p) {
        const int iAnswer = original(id, t, p);
        if (p != nullptr)
            p[1] = -3e5 * (1.0 + t);
        return iAnswer;
    };
    ASSERT_EQ(zPlate.init(), 0);
    TYX::CaeQor::MeshDriverQORTestAccess::installFailedCountDriver(GetMeshDriver()->GetMeshGeomSupportServices());
    std::vector<int> aiFaces = zPlate.faceIds();
    const int iAnswer = qorMeshFaces(static_cast<int>(aiFaces.size()), aiFaces.data());
    EXPECT_GT(iAnswer, 0);
    bool bToldTheHost = false;
    for (const HostErrorReport& r : zPlate.host().errorHandler.fatalErrors)
        bToldTheHost = bToldTheHost || (r.code == iAnswer && r.entityKind == 1 && r.entityId == aiFaces.front());
    EXPECT_TRUE(bToldTheHost) << iAnswer << ":" << describeReports(zPlate.host().errorHandler.fatalErrors);
    qorEnd();
}

// ---- exceptions that reach the flat forwarding

struct LeakCase {
    const char* name;
    Leak thrown;
    int answer;  // of the operations that answer a code
};

void PrintTo(const LeakCase& zCase, std::ostream* pzOut)
{
    *pzOut << zCase.name;
}

class FlatLeakedException : public ::testing::TestWithParam<LeakCase> {
protected:
    void SetUp() override { setenv("QOR_REPORT", qortest::freshTempDir().string().c_str(), 1); }
    void TearDown() override { qorEnd(); }
};

TEST_P(FlatLeakedException, AnswersACodeAndIsLogged)
{
    const LeakCase& zCase = GetParam();
    FlatRun zPlate;
    ASSERT_EQ(zPlate.init(), 0);
    TYX::CaeQor::MeshGeomSupportServices* pzServices = GetMeshDriver()->GetMeshGeomSupportServices();
    TYX::CaeQor::MeshDriverQORTestAccess::installLeakingDriver(pzServices, zCase.thrown);

    std::vector<int> aiFaces = zPlate.faceIds();
    std::vector<int> aiEdges = zPlate.edgeIds();
    QOR_TzEdgeDensityData zDensity{0, 4.0, 1.0, 0.0, 1.0};
    const struct {
        const char* operation;
        int answer;
    } azCalls[] = {
        {"qorMeshFaces", qorMeshFaces(static_cast<int>(aiFaces.size()), aiFaces.data())},
        {"qorMeshEdges", qorMeshEdges(static_cast<int>(aiEdges.size()), aiEdges.data())},
        {"qorMapMeshFaces", qorMapMeshFaces(static_cast<int>(aiFaces.size()), aiFaces.data())},
        {"qorMeshEdgeDensity", qorMeshEdgeDensity(aiEdges.front(), &zDensity)},
    };
    const char* psLog = qorLogFileName(1);
    ASSERT_NE(psLog, nullptr);
    qorLogClose(1);
    const std::string sLog = qortest::readWholeFile(psLog);
    for (const auto& zCall : azCalls) {
        SCOPED_TRACE(zCall.operation);
        EXPECT_EQ(zCall.answer, zCase.answer);
        EXPECT_NE(sLog.find(std::string(" ") + zCall.operation + " : "), std::string::npos) << sLog;
    }
    // A query answers as without a driver: no count is made up.
    EXPECT_EQ(qorQueryNumFaceNodes(aiFaces.front()), 0);

    // Without a driver the answer stays -1.
    EXPECT_EQ(qorEnd(), 0);
    EXPECT_EQ(qorMeshFaces(static_cast<int>(aiFaces.size()), aiFaces.data()), -1);
}

std::string caseNameFlatLeakedException(const ::testing::TestParamInfo<LeakCase>& zInfo)
{
    return zInfo.param.name;
}

// A code the exception carries stays the answer; anything else is the
// internal error.
INSTANTIATE_TEST_SUITE_P(Exceptions, FlatLeakedException,
                         ::testing::Values(LeakCase{"Runtime", Leak::Runtime, kCodesInternalError},
                                           LeakCase{"Integer", Leak::Integer, kCodesInternalError},
                                           LeakCase{"OutOfMemory", Leak::Memory, 28},
                                           LeakCase{"LibraryError", Leak::LibraryError, 45}),
                         caseNameFlatLeakedException);

}  // namespace
