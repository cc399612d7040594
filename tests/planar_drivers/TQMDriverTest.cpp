// The triangle-quad planar driver on requests filled as the generators fill
// them: refused requests and contours, its failure reports and retry flag,
// the work capacity, and real meshes of plates as triangles and
// quadrilaterals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../host/AllocationFailureProbe.h"
#include "../host/ReportCaptureTestBase.h"
#include "DriverRequestFixture.h"
#include "MeshRequest2D.h"
#include "PointDistribution.h"
#include "SM_alloc.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qor_2DMeshInterface.h"
#include "qor_error.h"

namespace {

using namespace qortest_driver;

std::string readTextFile(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TQMDriverTest : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        request = createMeshRequest2D();
        result = createMeshResult2D();
    }
    void TearDown() override
    {
        destroyMeshRequest2D(request);
        destroyMeshResult2D(result);
        ReportCaptureTestBase::TearDown();
    }
    int run() { return qor_meshLoopsTQM(request, result, &status); }
    void freshResult()
    {
        destroyMeshResult2D(result);
        result = createMeshResult2D();
    }

    MeshRequest2D* request = nullptr;
    MeshResult2D* result = nullptr;
    int status = 0;
};

const Points2 kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const Points2 kLShape{{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};
const Points2 kHole{{3, 3}, {7, 3}, {7, 7}, {3, 7}};

TEST_F(TQMDriverTest, LoopsEnteredDifferingFromTheExpectedCountAreRefusedAndReported)
{
    fillDriverRequest(request, {{driverPolygon(kSquare, 2.0), driverPolygon(kHole, 2.0)}}, 2.0, 3);
    request->iInnerLoopCount = 2;  // three loops expected, two entered
    testing::internal::CaptureStdout();
    EXPECT_EQ(run(), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" Expected 3 Loops \n Entered data for only 2 Loops. \n"), std::string::npos) << out;
    ASSERT_EQ(host.errorHandler.fatalErrors.size(), 1u);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].code, 1);
    EXPECT_NE(channel1().find("mesh2d/qor_2DMeshInterface"), std::string::npos);
    EXPECT_EQ(result->iNodeCount, 0);
}

TEST_F(TQMDriverTest, MissingRecordsAndTwoBoundaryNodesAnswerOne)
{
    EXPECT_EQ(qor_meshLoopsTQM(nullptr, result, &status), 1);
    EXPECT_EQ(qor_meshLoopsTQM(request, nullptr, &status), 1);
    EXPECT_EQ(qor_meshLoopsTQM(request, result, nullptr), 1);
    fillDriverRequest(request, {{{{0, 0}, {1, 0}}}}, 1.0, 3);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(result->iNodeCount, 0);
}

TEST_F(TQMDriverTest, CoincidentConsecutivePointsAnswer72)
{
    fillDriverRequest(request, {{{{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}}}, 0.5, 3);
    EXPECT_EQ(run(), 72);
    EXPECT_EQ(result->iNodeCount, 0);
    // The contour's points go to a universal file named after the face.
    ASSERT_NE(qorReportDirectory(), nullptr);
    const std::string unv =
        readTextFile(std::filesystem::path(qorReportDirectory()) / "debug_coincident_loop_nodes_F7.unv");
    EXPECT_NE(unv.find("2411"), std::string::npos) << unv;
}

TEST_F(TQMDriverTest, SelfIntersectingContourAnswers62AndLeavesItsPoints)
{
    // The contour runs back across itself at v = 2.
    const Points2 crossing{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 2}, {5, 2}, {0, 1}};
    fillDriverRequest(request, {{crossing}}, 1.0, 3);
    EXPECT_EQ(run(), 62);
    // The report folder is read once per process.
    ASSERT_NE(qorReportDirectory(), nullptr);
    const std::filesystem::path file = std::filesystem::path(qorReportDirectory()) / "self_intersect.txt";
    ASSERT_TRUE(std::filesystem::exists(file));
    std::ifstream in(file);
    std::string line;
    int lines = 0;
    while (std::getline(in, line))
        ++lines;
    EXPECT_EQ(lines, static_cast<int>(crossing.size()));
    // And the contour as a closed polyline with its node ids.
    const std::string unv =
        readTextFile(std::filesystem::path(qorReportDirectory()) / "debug_contour_self_intersect_F7.unv");
    EXPECT_NE(unv.find("2411"), std::string::npos) << unv;
    EXPECT_NE(unv.find("2412"), std::string::npos) << unv;
}

TEST_F(TQMDriverTest, MappedMeshRequiredAnswers68WithoutRetry)
{
    fillDriverRequest(request, {{driverPolygon(kSquare, 2.0)}}, 2.0, 4);
    request->iMappedMeshRequired = 1;
    EXPECT_EQ(run(), 68);
    EXPECT_EQ(request->iRetryFlag, 0);
    EXPECT_EQ(host.errorHandler.fatalErrors.size(), 1u);

    host.meshOptions.on_queryFeatureAbstraction = [] { return 1; };
    qorOptionCache::resetAll();
    freshResult();
    EXPECT_EQ(run(), 68);
    EXPECT_EQ(request->iRetryFlag, 0);
    EXPECT_EQ(host.errorHandler.fatalErrors.size(), 1u);  // no second report
}

TEST_F(TQMDriverTest, QuadFaceFailingTwiceSetsThenClearsTheRetryFlag)
{
    fillDriverRequest(request, {{{{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}}}, 0.5, 4);
    EXPECT_EQ(run(), 72);
    EXPECT_EQ(request->iRetryFlag, 1);
    freshResult();
    EXPECT_EQ(run(), 72);
    EXPECT_EQ(request->iRetryFlag, 0);
}

TEST_F(TQMDriverTest, WorkCapacityCountsLoopsNodesAndCircularPoints)
{
    request->iInnerLoopCount = 1;
    request->iBoundaryNodeCount = 100;
    EXPECT_EQ(estimateWorkCapacity(request), 2020);
    PointRecord point;
    point.dSize = 1.0;
    point.dRadius = 10.0;
    request->zPointMap[1] = point;
    EXPECT_EQ(estimateWorkCapacity(request), 2146);
    const std::pair<double, double> ignored[] = {{1e-10, 10.0}, {1.0, 1e-10}, {0.0, 10.0}, {1.0, -5.0},
                                                 {std::nan(""), 10.0}};
    for (const auto& hr : ignored) {
        PointRecord other;
        other.dSize = hr.first;
        other.dRadius = hr.second;
        request->zPointMap[2] = other;
        EXPECT_EQ(estimateWorkCapacity(request), 2146) << hr.first << " " << hr.second;
    }
    // A huge radius adds at most a million.
    PointRecord huge;
    huge.dSize = 1e-9;
    huge.dRadius = 1e9;
    request->zPointMap[2] = huge;
    EXPECT_EQ(estimateWorkCapacity(request), 2146 + 1000000);
}

TEST_F(TQMDriverTest, SizeSamplesWithoutSizeFunctionMeshWithTheirSizeMap)
{
    fillDriverRequest(request, {{driverPolygon(kSquare, 2.0)}}, 2.0, 3);
    ASSERT_EQ(run(), 0);
    const int plain = result->iElementCount;
    freshResult();
    request->pzSizeSamples = new SizeSampleSet();
    request->pzSizeSamples->iCount = 1;
    request->pzSizeSamples->pdU = driverArray(std::vector<double>{5.0});
    request->pzSizeSamples->pdV = driverArray(std::vector<double>{5.0});
    request->pzSizeSamples->pdValues = driverArray(std::vector<double>{0.5});
    testing::internal::CaptureStdout();
    const int code = run();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0) << out;
    EXPECT_NE(out.find(" nPoin = 21 \n"), std::string::npos) << out;
    // Finer round the sample, the face filled, no map left current.
    EXPECT_GT(result->iElementCount, 2 * plain);
    const DriverMeshAudit audit = auditDriverMesh(result);
    EXPECT_NEAR(audit.area, 100.0, 1e-9);
    EXPECT_GT(audit.minArea, 0.0);
    EXPECT_EQ(audit.overusedEdges, 0);
    EXPECT_EQ(queryCurrentSizeMap(), nullptr);
}

// The annulus decomposition is not in this build: its code 3 reaches the
// caller after the driver released its work, and the face is not meshed.
TEST_F(TQMDriverTest, AnnulusSuccessGivesKindFourWithCleaningOff)
{
    // The annulus's regions are free-map meshed: mapping attempted with size
    // control on allows it in the context.
    host.meshOptions.on_queryAttemptMapping = [] { return true; };
    host.meshOptions.on_querySizeControlOption = [] { return 1; };
    qorOptionCache::resetAll();
    setMeshingMode(3);
    // A ring whose hole has as many nodes as the outer loop, mapping allowed.
    fillDriverRequest(request, {{driverPolygon(kSquare, 2.0), driverPolygon(kHole, 0.8)}}, 2.0, 4);
    request->iMapMeshFlag = 1;
    request->iAnnulusSwitch = 1;
    request->iCleaningSwitch = 1;
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(result->iResultKind, 4) << channel1();
    EXPECT_EQ(request->iCleaningSwitch, 0);
    const DriverMeshAudit audit = auditDriverMesh(result);
    EXPECT_EQ(audit.overusedEdges, 0);
    EXPECT_EQ(audit.boundaryEdges, request->iBoundaryNodeCount);
    EXPECT_GT(audit.minArea, 0.0);
    EXPECT_EQ(audit.quads, audit.faces);
    // Another switch value is no annulus request: the face is decomposed and
    // cleaning stays on.
    request->iAnnulusSwitch = 2;
    request->iCleaningSwitch = 1;
    freshResult();
    EXPECT_EQ(run(), 0);
    EXPECT_NE(result->iResultKind, 4);
    EXPECT_EQ(request->iCleaningSwitch, 1);
    EXPECT_GT(result->iElementCount, 0);
}

// With mapping attempted and size control on, a one-loop face of a surface
// is meshed by the free-map kernel: result kind 4 (8 or 9 by the kernel's
// report), quadrilaterals kept, the face filled.
TEST_F(TQMDriverTest, FreeMapMeshesAOneLoopSurfaceFace)
{
    host.meshOptions.on_queryAttemptMapping = [] { return true; };
    host.meshOptions.on_querySizeControlOption = [] { return 1; };
    qorOptionCache::resetAll();
    setMeshingMode(5);
    fillDriverRequest(request, {{driverPolygon(kSquare, 1.0)}}, 1.0, 4);
    request->iSurfaceFlag = 1;
    ASSERT_EQ(run(), 0);
    const int kind = result->iResultKind;
    EXPECT_TRUE(kind == 4 || kind == 8 || kind == 9) << kind;
    const DriverMeshAudit audit = auditDriverMesh(result);
    EXPECT_EQ(audit.overusedEdges, 0);
    EXPECT_EQ(audit.boundaryEdges, request->iBoundaryNodeCount);
    EXPECT_GT(audit.minArea, 0.0);
    EXPECT_NEAR(audit.area, 100.0, 1e-9);
    EXPECT_EQ(audit.quads, audit.faces);
    if (kind == 9) {
        EXPECT_EQ(request->iSmoothingSwitch, 1);
        EXPECT_EQ(result->pzLoops[0].iNodeCount, request->iBoundaryNodeCount);
    }
}

struct DriverMeshCase {
    const char* name;
    std::vector<Points2> corners;
    double area;
    int shape;
    int meshingMode;
};

Points2 scaledPoints(const Points2& points, double scale)
{
    Points2 out;
    for (const auto& p : points)
        out.emplace_back(p.first * scale, p.second * scale);
    return out;
}

TEST_F(TQMDriverTest, MeshesPlatesAsTrianglesAndQuadrilaterals)
{
    const DriverMeshCase cases[] = {
        {"square tria", {kSquare}, 100.0, 3, 4},
        {"L tria", {kLShape}, 75.0, 3, 4},
        {"hole tria", {kSquare, kHole}, 84.0, 3, 4},
        {"square quad", {kSquare}, 100.0, 4, 3},
        {"L quad", {kLShape}, 75.0, 4, 3},
        {"hole quad", {kSquare, kHole}, 84.0, 4, 3},
    };
    // Element sizes 1 and 0.5 on plates of side 10, and size 1 on the same
    // plates at 1e-4 and 1e4.
    const std::pair<double, double> runs[] = {{1.0, 1.0}, {0.5, 1.0}, {1.0, 1e-4}, {1.0, 1e4}};
    for (const auto& sizing : runs) {
        const double h = sizing.first * sizing.second;
        const double scale = sizing.second;
        for (const DriverMeshCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " h=" + std::to_string(h) + " scale=" + std::to_string(scale));
            destroyMeshRequest2D(request);
            request = createMeshRequest2D();
            freshResult();
            setMeshingMode(c.meshingMode);
            DriverFace face;
            for (const Points2& loop : c.corners)
                face.loops.push_back(driverPolygon(scaledPoints(loop, scale), h));
            fillDriverRequest(request, face, h, c.shape);
            ASSERT_EQ(run(), 0);
            EXPECT_EQ(request->iRetryFlag, 0);
            EXPECT_EQ(result->iBoundaryNodeCount, request->iBoundaryNodeCount);
            EXPECT_EQ(result->iLoopCount, static_cast<int>(c.corners.size()));
            const DriverMeshAudit audit = auditDriverMesh(result);
            EXPECT_EQ(audit.missingNodes, 0);
            EXPECT_EQ(audit.overusedEdges, 0);
            EXPECT_EQ(audit.boundaryEdges, request->iBoundaryNodeCount);
            EXPECT_GT(audit.minArea, 0.0);
            const double area = c.area * scale * scale;
            EXPECT_NEAR(audit.area, area, 1e-9 * area);
            const int holes = static_cast<int>(c.corners.size()) - 1;
            EXPECT_EQ(audit.vertices - audit.edges + audit.faces, 1 - holes);
            const double ideal = c.shape == 3 ? area / (std::sqrt(3.0) / 4.0 * h * h) : area / (h * h);
            EXPECT_GT(audit.faces, ideal / 2.0);
            EXPECT_LT(audit.faces, ideal * 2.0);
            if (c.shape == 4) {
                EXPECT_GT(audit.quads, audit.faces / 2);
            }
        }
    }
}

}  // namespace

// Requests whose values lie: the driver answers a failure code, writes no
// mesh and keeps running.
TEST_F(TQMDriverTest, LyingRequestsFailWithoutAMesh)
{
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        void (*spoil)(MeshRequest2D* r, double nan, double inf);
    };
    const Case cases[] = {
        {"NaN coordinate", [](MeshRequest2D* r, double nan, double) { r->pdU[3] = nan; }},
        {"infinite coordinate", [](MeshRequest2D* r, double, double inf) { r->pdV[5] = inf; }},
        {"negative inner loop count", [](MeshRequest2D* r, double, double) { r->iInnerLoopCount = -1, r->iLoopsEntered = 0; }},
        {"loop end beyond the nodes", [](MeshRequest2D* r, double, double) { r->piLoopEnds[0] = r->iBoundaryNodeCount + 5; }},
        {"negative boundary count", [](MeshRequest2D* r, double, double) { r->iBoundaryNodeCount = -4; }},
    };
    for (const Case& c : cases) {
        for (const int shape : {3, 4}) {
            destroyMeshRequest2D(request);
            request = createMeshRequest2D();
            freshResult();
            fillDriverRequest(request, {{driverPolygon(kSquare, 2.0)}}, 2.0, shape);
            c.spoil(request, nan, inf);
            EXPECT_NE(run(), 0) << c.name << " shape " << shape;
            EXPECT_EQ(result->iElementCount, 0) << c.name;
        }
    }
}

// Sizes that lie (zero, negative, NaN) or ask for far more elements than the
// face can hold are refused or meshed validly, never a folded mesh.
TEST_F(TQMDriverTest, LyingSizesGiveAValidMeshOrAFailure)
{
    const double values[] = {0.0, -1.0, std::nan(""), 1e-9};
    for (const double size : values) {
        for (const int shape : {3, 4}) {
            destroyMeshRequest2D(request);
            request = createMeshRequest2D();
            freshResult();
            fillDriverRequest(request, {{driverPolygon(kSquare, 2.0)}}, 2.0, shape);
            request->dElementSize = size;
            for (int k = 0; k < request->iBoundaryNodeCount; ++k)
                request->pdSizes[k] = size;
            const int code = run();
            if (code != 0)
                continue;
            const DriverMeshAudit audit = auditDriverMesh(result);
            EXPECT_EQ(audit.overusedEdges, 0) << size;
            EXPECT_GT(audit.minArea, 0.0) << size;
            EXPECT_NEAR(audit.area, 100.0, 1e-9) << size;
            EXPECT_LT(result->iElementCount, 1000) << size;
        }
    }
}

// An allocation failing anywhere in a call on a face with a hole (the loops
// are joined, then decomposed) answers 28 or gives a whole mesh, never a
// false success, and leaves nothing allocated behind (checked under the
// leak-checking build).
TEST_F(TQMDriverTest, AllocationFailureAnywhereIsNeverASuccess)
{
    int total = 0, memoryAnswers = 0;
    for (int budget = 1; budget < 20000 && total == 0; ++budget) {
        destroyMeshRequest2D(request);
        request = createMeshRequest2D();
        freshResult();
        fillDriverRequest(request, {{driverPolygon(kSquare, 2.0), driverPolygon(kHole, 2.0)}}, 2.0, 3);
        SM_test_fail_allocation_after(budget);
        int code = -100;
        try {
            code = run();
        } catch (...) {
            ADD_FAILURE() << "budget " << budget << " threw";
        }
        // A failure still armed was never reached: the call made fewer requests.
        const bool armed = qorhost::allocationFailureStillArmed(budget);
        if (armed) {
            total = budget - 1;
            EXPECT_EQ(code, 0);
            break;
        }
        memoryAnswers += code == 28 ? 1 : 0;
        if (code == 0) {
            const DriverMeshAudit audit = auditDriverMesh(result);
            EXPECT_EQ(audit.overusedEdges, 0) << "budget " << budget;
            EXPECT_EQ(audit.boundaryEdges, request->iBoundaryNodeCount) << "budget " << budget;
            EXPECT_NEAR(audit.area, 84.0, 1e-9) << "budget " << budget;
        }
    }
    EXPECT_GT(total, 0);
    EXPECT_GT(memoryAnswers, 0);
}
