// The paving planar driver on requests filled as the generators fill them:
// refused requests, its failure reports and retry flag, the pave-parameter
// sets it chooses, the paver and template steps that are not built yet, and
// real meshes of faces that need no paving.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../host/AllocationFailureProbe.h"
#include "../host/ReportCaptureTestBase.h"
#include "DriverRequestFixture.h"
#include "Mesh2DContext.h"
#include "MeshRequest2D.h"
#include "SM_alloc.h"
#include "qorOptionCache.h"
#include "qorPaveParams.h"
#include "qorProgressMonitor.h"
#include "PlanarWorkArrays.h"
#include "qorRunState.h"
#include "qor_2DMeshInterface.h"
#include "qor_error.h"

namespace {

using namespace qortest_driver;

class PASSDriverTest : public ReportCaptureTestBase {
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
    int run() { return qor_meshLoopsPASS(request, result, &status); }
    // The call must end in the not-built error of the paver or the template.
    void expectNotBuilt(const std::string& what)
    {
        try {
            const int code = run();
            ADD_FAILURE() << what << ": answered " << code << " instead of the not-built error";
        } catch (const TYX::CaeQor::Error& error) {
            EXPECT_EQ(error.queryCode(), 3) << what;
        }
        EXPECT_EQ(result->iNodeCount, 0) << what;
        EXPECT_EQ(result->pzNodes, nullptr) << what;
    }
    // Runs the call for the settings it leaves behind: the face is meshed
    // or ends at a step not built yet (the not-built error), nothing else.
    void runForSettings(const std::string& what)
    {
        try {
            EXPECT_EQ(run(), 0) << what;
        } catch (const TYX::CaeQor::Error& error) {
            EXPECT_EQ(error.queryCode(), 3) << what;
        }
    }
    // The request's node arrays with room for ten more than its n nodes.
    void roomForTenMore(int n)
    {
        ASSERT_EQ(growRealArray(&request->pdU, n, n + 10), 0);
        ASSERT_EQ(growRealArray(&request->pdV, n, n + 10), 0);
        ASSERT_EQ(growRealArray(&request->pdSizes, n, n + 10), 0);
        ASSERT_EQ(growIntArray(&request->piNodeIds, n, n + 10), 0);
        request->iArrayCapacity = n + 10;
    }
    void freshRecords()
    {
        destroyMeshRequest2D(request);
        request = createMeshRequest2D();
        destroyMeshResult2D(result);
        result = createMeshResult2D();
    }
    void freshResult()
    {
        destroyMeshResult2D(result);
        result = createMeshResult2D();
    }
    // A one-loop face of a surface in surface meshing whose loop is marked:
    // the driver skips the paver and decomposes the loop.
    void fillSkippedPaverFace(const DriverFace& face, double h, int shape)
    {
        setMeshingMode(3);
        fillDriverRequest(request, face, h, shape);
        request->iMapKind = 4;
        request->piLoopFlags[0] = 1;
    }
    // Pave-parameter sets already installed with the quadrilateral pass off,
    // and the decomposition's sub-region paving (not built yet) with it.
    static void quadPassOff()
    {
        qorPaveParams::clear();
        qorPaveParams::setDefaults();
        qorPaveParams::set(1, -1, 0, 0, 0, 0, 0, 0);
        qorPaveParams::set(3, -1, -1, 0, 0, 0, 0, 0);
    }

    MeshRequest2D* request = nullptr;
    MeshResult2D* result = nullptr;
    int status = 0;
};

const Points2 kPassSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const Points2 kPassLShape{{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};
const Points2 kPassHole{{3, 3}, {7, 3}, {7, 7}, {3, 7}};

Points2 scaledPassPoints(const Points2& points, double scale)
{
    Points2 out;
    for (const auto& p : points)
        out.emplace_back(p.first * scale, p.second * scale);
    return out;
}

TEST_F(PASSDriverTest, LoopsEnteredDifferingFromTheExpectedCountAreRefusedAndReported)
{
    fillDriverRequest(request, {{driverPolygon(kPassSquare, 2.0), driverPolygon(kPassHole, 2.0)}}, 2.0, 4);
    request->iInnerLoopCount = 2;  // three loops expected, two entered
    testing::internal::CaptureStdout();
    EXPECT_EQ(run(), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" Expected 3 Loops \n Entered data for only 2 Loops. \n"), std::string::npos) << out;
    ASSERT_EQ(host.errorHandler.fatalErrors.size(), 1u);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].code, 1);
    EXPECT_NE(channel1().find("mesh2d/qor_2DMeshInterface"), std::string::npos);
    EXPECT_EQ(result->iNodeCount, 0);
    EXPECT_EQ(request->iRetryFlag, 1);
}

TEST_F(PASSDriverTest, MissingRecordsAndTwoBoundaryNodesAnswerOne)
{
    EXPECT_EQ(qor_meshLoopsPASS(nullptr, result, &status), 1);
    EXPECT_EQ(qor_meshLoopsPASS(request, nullptr, &status), 1);
    EXPECT_EQ(qor_meshLoopsPASS(request, result, nullptr), 1);
    fillDriverRequest(request, {{{{0, 0}, {1, 0}}}}, 1.0, 3);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(result->iNodeCount, 0);
    // A result that holds a mesh already is refused, and the paving driver
    // reports no negative code.
    freshRecords();
    fillSkippedPaverFace({{driverPolygon(kPassSquare, 2.0)}}, 2.0, 3);
    result->pzNodes = static_cast<MeshNode2D*>(SM_alloc(sizeof(MeshNode2D)));
    result->iNodeCount = 1;
    const size_t reportsBefore = host.errorHandler.fatalErrors.size();
    EXPECT_EQ(run(), -2);
    EXPECT_EQ(host.errorHandler.fatalErrors.size(), reportsBefore);
}

// Every face that is paved gets its rows and comes back meshed, also where
// a quadrilateral face's decomposition paves rows along the region inside
// the rows first.  The loop-joiner run state is cleared again either way.
TEST_F(PASSDriverTest, PavedFacesComeBackMeshed)
{
    const struct {
        const char* name;
        int shape;
        int loops;
        int meshingMode;
        bool loopJoiner;
        int code;
    } cases[] = {
        {"square quads", 4, 1, 4, false, 0},
        {"square triangles", 3, 1, 4, false, 0},
        {"ring quads", 4, 2, 3, false, 0},
        {"ring triangles, loop joiner", 3, 2, 3, true, 0},
    };
    for (const auto& c : cases) {
        freshRecords();
        qorPaveParams::clear();
        setMeshingMode(c.meshingMode);
        DriverFace face{{driverPolygon(kPassSquare, 2.0)}};
        if (c.loops == 2)
            face.loops.push_back(driverPolygon(kPassHole, 1.0));
        fillDriverRequest(request, face, 2.0, c.shape);
        request->byLoopJoinerSwitch = c.loopJoiner ? 1 : 0;
        const size_t reportsBefore = host.errorHandler.fatalErrors.size();
        int code = -1;
        try {
            code = run();
        } catch (const TYX::CaeQor::Error& error) {
            code = 1000 + error.queryCode();
        }
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_FALSE(qorRunState::isLoopJoinerActive()) << c.name;
        if (c.code == 0) {
            EXPECT_GT(result->iElementCount, 0) << c.name;
            EXPECT_GT(result->iNodeCount, request->iBoundaryNodeCount) << c.name;
            EXPECT_EQ(host.errorHandler.fatalErrors.size(), reportsBefore) << c.name;
        } else {
            EXPECT_EQ(result->iNodeCount, 0) << c.name;
            EXPECT_EQ(result->pzNodes, nullptr) << c.name;
            EXPECT_EQ(request->iRetryFlag, 1) << c.name;
        }
    }
}

// The pave-parameter sets chosen by the element shape and the request's
// switches (read after the call reached the paver).
TEST_F(PASSDriverTest, PavingParametersFollowShapeAndSwitches)
{
    struct Expect {
        int enabled[3];
        int iterations[3];
        int sw;
    };
    const struct {
        const char* name;
        int shape;
        int retry;
        int rowRequest;
        int pipelineKind;
        int countedPoint;
        int loopJoiner;
        Expect expect;
    } cases[] = {
        {"quadrilaterals", 4, 0, 0, 2, 0, 0, {{1, 0, 1}, {2, 0, 50}, 0}},
        {"triangles", 3, 0, 0, 2, 0, 0, {{1, 1, 1}, {2, 50, 50}, 0}},
        {"quadrilaterals, retry", 4, 1, 0, 2, 0, 0, {{1, 0, 0}, {2, 0, 0}, 0}},
        {"quadrilaterals, row request in the triangle-quad pipeline", 4, 0, 1, 1, 0, 0, {{1, 0, 0}, {2, 0, 0}, 1}},
        {"quadrilaterals, row request", 4, 0, 1, 2, 0, 0, {{1, 0, 0}, {2, 0, 0}, 0}},
        {"quadrilaterals, counted point", 4, 0, 0, 2, 1, 0, {{1, 0, 0}, {2, 0, 0}, 0}},
        {"quadrilaterals, loop joiner", 4, 0, 0, 2, 0, 1, {{1, 0, 0}, {2, 0, 0}, 0}},
        {"triangles, retry and row request", 3, 1, 1, 1, 0, 0, {{1, 1, 1}, {2, 50, 50}, 0}},
    };
    for (const auto& c : cases) {
        freshRecords();
        qorPaveParams::clear();
        fillDriverRequest(request, {{driverPolygon(kPassSquare, 2.0)}}, 2.0, c.shape);
        request->iRetryFlag = c.retry;
        request->iRowRequestMark = c.rowRequest;
        request->iPipelineKind = c.pipelineKind;
        request->iCountedPointMark = c.countedPoint;
        request->byLoopJoinerSwitch = static_cast<uint8_t>(c.loopJoiner);
        runForSettings(c.name);
        for (int kind = 1; kind <= 3; ++kind) {
            EXPECT_EQ(qorPaveParams::isPassEnabled(kind), c.expect.enabled[kind - 1]) << c.name << " kind " << kind;
            EXPECT_EQ(qorPaveParams::getPassIterations(kind), c.expect.iterations[kind - 1])
                << c.name << " kind " << kind;
        }
        EXPECT_EQ(qorPaveParams::getSwitch(), c.expect.sw) << c.name;
    }
}

// A marked one-loop face in surface meshing skips the paver: its loop is
// decomposed (for quadrilaterals after rows paved along it by the
// sub-region paving), and the result context holds the boundary and the
// decomposition's nodes and elements.
TEST_F(PASSDriverTest, FacesWithoutPavingAreDecomposed)
{
    const struct {
        const char* name;
        Points2 corners;
        double area;
        int shape;
    } cases[] = {
        {"square quads", kPassSquare, 100.0, 4},
        {"L quads", kPassLShape, 75.0, 4},
        {"square triangles", kPassSquare, 100.0, 3},
        {"L triangles", kPassLShape, 75.0, 3},
    };
    const std::pair<double, double> runs[] = {{1.0, 1.0}, {0.5, 1.0}, {1.0, 1e-4}, {1.0, 1e4}};
    for (const auto& sizing : runs) {
        const double h = sizing.first * sizing.second;
        const double scale = sizing.second;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " h=" + std::to_string(h));
            freshRecords();
            qorPaveParams::clear();
            fillSkippedPaverFace({{driverPolygon(scaledPassPoints(c.corners, scale), h)}}, h, c.shape);
            ASSERT_EQ(run(), 0);
            EXPECT_EQ(result->iResultKind, 3);
            EXPECT_EQ(request->iRetryFlag, 0);
            EXPECT_EQ(result->iBoundaryNodeCount, request->iBoundaryNodeCount);
            ASSERT_EQ(result->iLoopCount, 1);
            EXPECT_EQ(result->pzLoops[0].iNodeCount, request->iBoundaryNodeCount);
            // The boundary nodes come first with their own ids.
            for (int k = 0; k < request->iBoundaryNodeCount; ++k)
                ASSERT_EQ(result->pzNodes[k].id, k + 1);
            const DriverMeshAudit audit = auditDriverMesh(result);
            EXPECT_EQ(audit.missingNodes, 0);
            EXPECT_EQ(audit.overusedEdges, 0);
            EXPECT_EQ(audit.boundaryEdges, request->iBoundaryNodeCount);
            EXPECT_GT(audit.minArea, 0.0);
            const double area = c.area * scale * scale;
            EXPECT_NEAR(audit.area, area, 1e-9 * area);
            EXPECT_EQ(audit.vertices - audit.edges + audit.faces, 1);
            EXPECT_EQ(audit.vertices, result->iNodeCount);
            const double ideal = c.shape == 3 ? area / (std::sqrt(3.0) / 4.0 * h * h) : area / (h * h);
            EXPECT_GT(audit.faces, ideal / 2.0);
            EXPECT_LT(audit.faces, ideal * 2.0);
            if (c.shape == 4) {
                EXPECT_GT(audit.quads, audit.faces / 2);
            }
        }
    }
}

// Coincident consecutive points do not stop the paving driver (the
// triangle-quad driver refuses them with 72): it goes on to the
// self-intersection test and the decomposition.
TEST_F(PASSDriverTest, CoincidentContourPointsGoOn)
{
    Points2 loop = driverPolygon(kPassSquare, 1.0);
    loop.insert(loop.begin() + 3, loop[3]);
    fillSkippedPaverFace({{loop}}, 1.0, 3);
    const int code = run();
    EXPECT_NE(code, 72);
    EXPECT_NE(code, 3);
}

TEST_F(PASSDriverTest, SelfIntersectingContourAnswers62)
{
    const Points2 crossing{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 2}, {5, 2}, {0, 1}};
    fillSkippedPaverFace({{crossing}}, 1.0, 3);
    EXPECT_EQ(run(), 62);
    EXPECT_EQ(result->iNodeCount, 0);
    ASSERT_EQ(host.errorHandler.fatalErrors.size(), 1u);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].code, 62);
}

TEST_F(PASSDriverTest, MappedMeshRequiredAnswers68WithoutRetry)
{
    // Mapping attempted on a surface face: the free-map attempt runs first
    // and fails on the self-crossing loop.
    host.meshOptions.on_queryAttemptMapping = [] { return true; };
    qorOptionCache::resetAll();
    const Points2 crossing{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 2}, {5, 2}, {0, 1}};
    fillDriverRequest(request, {{crossing}}, 1.0, 4);
    request->iSurfaceFlag = 1;
    request->iMappedMeshRequired = 1;
    EXPECT_EQ(run(), 68);
    EXPECT_EQ(request->iRetryFlag, 0);
    EXPECT_EQ(request->iSmoothingSwitch, 1);
    EXPECT_EQ(host.errorHandler.fatalErrors.size(), 1u);

    host.meshOptions.on_queryFeatureAbstraction = [] { return 1; };
    qorOptionCache::resetAll();
    freshResult();
    EXPECT_EQ(run(), 68);
    EXPECT_EQ(request->iRetryFlag, 0);
    EXPECT_EQ(host.errorHandler.fatalErrors.size(), 1u);  // no second report
}

// The retry flag reads 1 after a first failure of a quadrilateral face and 0
// after the second; the retry turns the third paving pass off.
TEST_F(PASSDriverTest, QuadFaceFailingTwiceSetsThenClearsTheRetryFlag)
{
    const Points2 crossing{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 2}, {5, 2}, {0, 1}};
    fillSkippedPaverFace({{crossing}}, 1.0, 4);
    EXPECT_EQ(run(), 62);
    EXPECT_EQ(request->iRetryFlag, 1);
    EXPECT_EQ(qorPaveParams::isPassEnabled(3), 1);
    freshResult();
    EXPECT_EQ(run(), 62);
    EXPECT_EQ(request->iRetryFlag, 0);
    EXPECT_EQ(qorPaveParams::isPassEnabled(3), 0);
}

// With the paving pass off the loops are decomposed in the paving context;
// with cleaning on (quadrilaterals), the cleaned mesh is the result, once.
TEST_F(PASSDriverTest, PassOffGivesTheMeshOnceWithAndWithoutCleaning)
{
    const std::pair<int, int> runs[] = {{4, 0}, {4, 1}, {3, 0}, {3, 1}};
    for (const auto& shapeCleaning : runs) {
        const int shape = shapeCleaning.first;
        const int cleaning = shapeCleaning.second;
        SCOPED_TRACE(std::to_string(shape) + " cleaning " + std::to_string(cleaning));
        freshRecords();
        quadPassOff();  // the default sets have the triangle pass off
        fillDriverRequest(request, {{driverPolygon(kPassSquare, 1.0), driverPolygon(kPassHole, 1.0)}}, 1.0, shape);
        request->iCleaningSwitch = cleaning;
        ASSERT_EQ(run(), 0);
        EXPECT_EQ(result->iResultKind, 3);
        const DriverMeshAudit audit = auditDriverMesh(result);
        EXPECT_EQ(audit.missingNodes, 0);
        EXPECT_EQ(audit.overusedEdges, 0);
        EXPECT_EQ(audit.boundaryEdges, request->iBoundaryNodeCount);
        EXPECT_GT(audit.minArea, 0.0);
        EXPECT_NEAR(audit.area, 84.0, 1e-9 * 84.0);
        EXPECT_EQ(audit.vertices - audit.edges + audit.faces, 0);
        EXPECT_EQ(audit.vertices, result->iNodeCount);
        if (shape == 4) {
            EXPECT_GT(audit.quads, audit.faces / 2);
        }
    }
}

// A successful annulus decomposition gives kind 4; the paving driver leaves
// the cleaning switch alone.
TEST_F(PASSDriverTest, AnnulusSuccessGivesKindFour)
{
    host.meshOptions.on_queryAttemptMapping = [] { return true; };
    host.meshOptions.on_querySizeControlOption = [] { return 1; };
    qorOptionCache::resetAll();
    setMeshingMode(3);
    fillDriverRequest(request, {{driverPolygon(kPassSquare, 2.0), driverPolygon(kPassHole, 0.8)}}, 2.0, 4);
    request->iMapMeshFlag = 1;
    request->iAnnulusSwitch = 1;
    request->iCleaningSwitch = 1;
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(result->iResultKind, 4);
    EXPECT_EQ(request->iCleaningSwitch, 1);
    const DriverMeshAudit audit = auditDriverMesh(result);
    EXPECT_EQ(audit.overusedEdges, 0);
    EXPECT_EQ(audit.boundaryEdges, request->iBoundaryNodeCount);
    EXPECT_GT(audit.minArea, 0.0);
    EXPECT_NEAR(audit.area, 84.0, 1e-9 * 84.0);
    EXPECT_EQ(audit.quads, audit.faces);
    EXPECT_EQ(result->iLoopCount, 2);
}

// With mapping attempted, a one-loop surface face is free-map meshed: kind 4
// (8 or 9 by the kernel's report), quadrilaterals, the face filled.
TEST_F(PASSDriverTest, FreeMapMeshesAOneLoopSurfaceFace)
{
    host.meshOptions.on_queryAttemptMapping = [] { return true; };
    qorOptionCache::resetAll();
    setMeshingMode(5);
    fillDriverRequest(request, {{driverPolygon(kPassSquare, 1.0)}}, 1.0, 4);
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
}

// The template hook: only a final-pass surface face with the template switch
// asks; only two-loop faces whose template type and point counts name a
// template get one, and its ring goes into the context.
TEST_F(PASSDriverTest, TemplateHookAsksOnlyForTwoLoopTemplateFaces)
{
    // A 10 x 10 box of 16 points around a 4 x 4 hole of 8: the type-0
    // template of 16 and 8 points; the hole split at 1 gives 16 points.
    const Points2 box = driverPolygon(kPassSquare, 2.5);
    fillDriverRequest(request, {{box, driverPolygon(kPassHole, 1.0)}}, 2.5, 4);
    Mesh2DContext context;
    initMesh2DContext(&context);
    auto hook = [&](int loops) {
        return applyLoopTemplate(request, &context, loops, request->piLoopEnds, request->piNodeIds, request->pdU,
                                 request->pdV, request->pdSizes);
    };
    request->byTemplateSwitch = 1;
    request->iPatternMode = 1;
    request->aiTemplateSelection[4] = 0;
    setMeshingMode(3);
    EXPECT_EQ(hook(2), 0) << "not the final pass";
    qorProgressMonitor::getInstance()->setCurrentTask(6);
    request->byTemplateSwitch = 0;
    EXPECT_EQ(hook(2), 0) << "no template switch";
    request->byTemplateSwitch = 1;
    request->iPatternMode = 0;
    EXPECT_EQ(hook(2), 0) << "neither pattern mode nor second template flag";
    request->byTemplateFlag2 = 1;
    EXPECT_EQ(hook(1), 0) << "one loop gets no template";
    EXPECT_EQ(hook(2), 0) << "no template for 16 and 16 points";
    EXPECT_TRUE(context.nodes.empty());
    EXPECT_TRUE(context.elements.empty());
    freeMesh2DContext(&context);

    // With the hole of 8 points the template meshes the ring: 12
    // quadrilaterals on the boundary nodes, no new node.
    freshRecords();
    fillDriverRequest(request, {{box, driverPolygon(kPassHole, 2.0)}}, 2.5, 4);
    request->byTemplateSwitch = 1;
    request->byTemplateFlag2 = 1;
    request->aiTemplateSelection[4] = 0;
    quadPassOff();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(result->iElementCount, 12);
    EXPECT_EQ(result->iNodeCount, 24);
    const DriverMeshAudit audit = auditDriverMesh(result);
    EXPECT_EQ(audit.quads, 12);
    EXPECT_EQ(audit.boundaryEdges, 24);
    EXPECT_EQ(audit.overusedEdges, 0);
    EXPECT_GT(audit.minArea, 0.0);
    EXPECT_NEAR(audit.area, 100.0 - 16.0, 1e-9);

    // The layered template (type 22), two layers, on a box of 20 points
    // around a round hole of 20: the paver's default pass lays one row of 20
    // around the hole, the template meshes the ring left with 40
    // quadrilaterals and 20 new nodes, numbered on by the context.
    freshRecords();
    Points2 round;
    for (int k = 0; k < 20; ++k) {
        const double a = (9.0 + 18.0 * k) * std::acos(-1.0) / 180.0;
        round.push_back({5.0 + 2.0 * std::cos(a), 5.0 + 2.0 * std::sin(a)});
    }
    fillDriverRequest(request, {{driverPolygon(kPassSquare, 2.0), round}}, 2.0, 4);
    request->byTemplateSwitch = 1;
    request->byTemplateFlag2 = 1;
    request->aiTemplateSelection[4] = 22;
    request->aiTemplateSelection[5] = 2;
    qorPaveParams::clear();
    qorPaveParams::setDefaults();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(result->iElementCount, 20 + 40);
    EXPECT_EQ(result->iNodeCount, 40 + 20 + 20);
    const DriverMeshAudit layered = auditDriverMesh(result);
    EXPECT_EQ(layered.quads, 60);
    EXPECT_EQ(layered.missingNodes, 0);
    EXPECT_EQ(layered.boundaryEdges, 40);
    EXPECT_EQ(layered.overusedEdges, 0);
    EXPECT_GT(layered.minArea, 0.0);
    EXPECT_NEAR(layered.area, 100.0 - 10.0 * 4.0 * std::sin(std::acos(-1.0) / 10.0), 1e-9);

    // The same ring with the paver's pass off: the template meets the loops
    // themselves, and its new nodes are numbered after every loop node.
    freshRecords();
    fillDriverRequest(request, {{driverPolygon(kPassSquare, 2.0), round}}, 2.0, 4);
    request->byTemplateSwitch = 1;
    request->byTemplateFlag2 = 1;
    request->aiTemplateSelection[4] = 22;
    request->aiTemplateSelection[5] = 2;
    quadPassOff();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(result->iElementCount, 40);
    EXPECT_EQ(result->iNodeCount, 20 + 20 + 20);
    const DriverMeshAudit withoutPass = auditDriverMesh(result);
    EXPECT_EQ(withoutPass.quads, 40);
    EXPECT_EQ(withoutPass.missingNodes, 0);
    EXPECT_EQ(withoutPass.boundaryEdges, 40);
    EXPECT_EQ(withoutPass.overusedEdges, 0);
    EXPECT_GT(withoutPass.minArea, 0.0);
    EXPECT_NEAR(withoutPass.area, 100.0 - 10.0 * 4.0 * std::sin(std::acos(-1.0) / 10.0), 1e-9);

    // A two-loop face without a template goes on to the decomposition; so
    // does a one-loop face.
    freshRecords();
    quadPassOff();
    fillDriverRequest(request, {{driverPolygon(kPassSquare, 2.0), driverPolygon(kPassHole, 1.0)}}, 2.0, 4);
    request->byTemplateSwitch = 1;
    request->iPatternMode = 1;
    EXPECT_EQ(run(), 0);
    const DriverMeshAudit decomposed = auditDriverMesh(result);
    EXPECT_EQ(decomposed.overusedEdges, 0);
    EXPECT_NEAR(decomposed.area, 100.0 - 16.0, 1e-9);
    freshRecords();
    quadPassOff();
    fillDriverRequest(request, {{driverPolygon(kPassSquare, 2.0)}}, 2.0, 4);
    request->byTemplateSwitch = 1;
    request->iPatternMode = 1;
    EXPECT_EQ(run(), 0);
    EXPECT_GT(result->iElementCount, 0);
}

// A fixed template whose two loops carry its point counts meshes the ring
// as it is, the paver's default pass on: a box of 20 points around a round
// hole of 12 gives the 16 quadrilaterals of template 10 on the 32 loop
// nodes (rows paved first would leave fronts of other counts, no template).
TEST_F(PASSDriverTest, AFittingFixedTemplateMeshesTheRingWithoutPavingFirst)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        freshRecords();
        Points2 round;
        for (int k = 0; k < 12; ++k) {
            const double a = (15.0 + 30.0 * k) * std::acos(-1.0) / 180.0;
            round.push_back({(5.0 + 2.0 * std::cos(a)) * scale, (5.0 + 2.0 * std::sin(a)) * scale});
        }
        fillDriverRequest(request, {{driverPolygon(scaledPassPoints(kPassSquare, scale), 2.0 * scale), round}},
                          2.0 * scale, 4);
        setMeshingMode(3);
        qorProgressMonitor::getInstance()->setCurrentTask(6);
        request->byTemplateSwitch = 1;
        request->iPatternMode = 1;
        request->aiTemplateSelection[0] = 12;
        request->aiTemplateSelection[3] = 1;
        request->aiTemplateSelection[4] = 10;
        qorPaveParams::clear();
        qorPaveParams::setDefaults();
        EXPECT_TRUE(templateFitsLoops(request, 2)) << scale;
        EXPECT_FALSE(templateFitsLoops(request, 1)) << scale;
        EXPECT_EQ(run(), 0) << scale;
        EXPECT_EQ(result->iElementCount, 16) << scale;
        EXPECT_EQ(result->iNodeCount, 32) << scale;
        const DriverMeshAudit audit = auditDriverMesh(result);
        EXPECT_EQ(audit.quads, 16) << scale;
        EXPECT_EQ(audit.missingNodes, 0) << scale;
        EXPECT_EQ(audit.boundaryEdges, 32) << scale;
        EXPECT_EQ(audit.overusedEdges, 0) << scale;
        EXPECT_GT(audit.minArea, 0.0) << scale;
        EXPECT_NEAR(audit.area, (100.0 - 12.0) * scale * scale, 1e-9 * scale * scale) << scale;
    }
    // The layered template takes any front: it is never asked to skip the
    // paver; nor is a face outside the final pass.
    request->aiTemplateSelection[4] = 22;
    EXPECT_FALSE(templateFitsLoops(request, 2));
    request->aiTemplateSelection[4] = 10;
    qorProgressMonitor::getInstance()->setCurrentTask(5);
    EXPECT_FALSE(templateFitsLoops(request, 2));
    EXPECT_FALSE(templateFitsLoops(nullptr, 2));
}

// In the final pass a face with row bands whose node arrays are nearly full
// gets room for the grown fronts, its nodes kept.
TEST_F(PASSDriverTest, RowBandFacesGetRoomInTheNodeArrays)
{
    qorProgressMonitor::getInstance()->setCurrentTask(6);
    const Points2 loop = driverPolygon(kPassSquare, 2.0);
    fillDriverRequest(request, {{loop}}, 2.0, 4);
    const int n = request->iBoundaryNodeCount;
    request->iSizedRowBandCount = 1;
    request->pzSizedRowBands = allocatePaveRowBands(1);
    request->iSizedRowBandsCreated = 1;
    roomForTenMore(n);
    // The band record asks no row (no chain): the face is meshed.
    ASSERT_EQ(run(), 0);
    // The bands double the arrays, more than the paving's own room (twice
    // the nodes and eight per loop and pass, two passes).
    EXPECT_GE(request->iArrayCapacity, n + 11);
    EXPECT_EQ(request->iArrayCapacity, 2 * (n + 10));
    // The grown arrays kept the loop: its nodes come back as the mesh's
    // boundary nodes, in order.
    ASSERT_GE(result->iNodeCount, n);
    for (int k = 0; k < n; ++k) {
        EXPECT_EQ(result->pzNodes[k].u, loop[static_cast<size_t>(k)].first);
        EXPECT_EQ(result->pzNodes[k].v, loop[static_cast<size_t>(k)].second);
        EXPECT_EQ(result->pzNodes[k].id, k + 1);
    }
    // Outside the final pass nothing grows.
    freshRecords();
    qorProgressMonitor::getInstance()->setCurrentTask(5);
    fillDriverRequest(request, {{loop}}, 2.0, 4);
    request->iSizedRowBandCount = 1;
    request->pzSizedRowBands = allocatePaveRowBands(1);
    request->iSizedRowBandsCreated = 1;
    roomForTenMore(n);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(request->iArrayCapacity, 2 * n + 16);  // the paving's own room only
}

// An allocation failing anywhere in the call is never a success: the driver
// answers 28 (or the code of the step that met it) with its work released, or
// the call meshed the face whole.
TEST_F(PASSDriverTest, AllocationFailureAnywhereIsNeverASuccess)
{
    int total = 0, memoryAnswers = 0;
    for (int budget = 1; budget < 20000 && total == 0; ++budget) {
        freshRecords();
        qorPaveParams::clear();
        fillSkippedPaverFace({{driverPolygon(kPassSquare, 2.5)}}, 2.5, 3);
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
            EXPECT_NEAR(audit.area, 100.0, 1e-9) << "budget " << budget;
        }
    }
    EXPECT_GT(total, 0);
    EXPECT_GT(memoryAnswers, 0);
}

// In host patch mode a one-loop quadrilateral map-mesh face whose free-map
// attempt failed falls back with the host-patch pave-parameter sets (seventh
// value of the second and third pass set, the third pass back on with 50
// iterations after the host-patch choice had turned it off) before paving.
TEST_F(PASSDriverTest, HostPatchFallbackAfterAFailedFreeMapAttempt)
{
    host.meshOptions.on_queryAttemptMapping = [] { return true; };
    qorOptionCache::resetAll();
    const Points2 crossing{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 2}, {5, 2}, {0, 1}};
    for (const int patch : {1, 0}) {
        SCOPED_TRACE(patch);
        freshRecords();
        qorPaveParams::clear();
        qorRunState::setHostPatchMode(patch);
        fillDriverRequest(request, {{crossing}}, 1.0, 4);
        request->iSurfaceFlag = 1;
        request->iMapMeshFlag = 1;
        // The loop crosses itself: after the paving the contour left is
        // refused before its decomposition.
        EXPECT_EQ(run(), 62);
        EXPECT_EQ(result->iNodeCount, 0);
        EXPECT_EQ(request->iSmoothingSwitch, 1);
        EXPECT_EQ(qorPaveParams::getValueG(2), patch);
        EXPECT_EQ(qorPaveParams::isPassEnabled(3), 1);
        EXPECT_EQ(qorPaveParams::getPassIterations(3), 50);
        EXPECT_EQ(qorPaveParams::getValueG(3), patch);
    }
    qorRunState::setHostPatchMode(0);
}

}  // namespace
