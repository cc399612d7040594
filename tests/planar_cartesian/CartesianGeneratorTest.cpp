// The Cartesian generator on requests filled as loop intake fills them: its
// refusals and reports, the failure of a face without a grid direction, the
// paving pipeline it falls back on (by switch, by request and by the skip
// state a failure leaves), the retry flag, and faces meshed in three zones
// (paved rows, grid cells, strip) or by the annulus and free-map attempts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../host/AllocationFailureProbe.h"
#include "../host/ReportCaptureTestBase.h"
#include "../planar_drivers/DriverRequestFixture.h"
#include "C2DCartesianMeshGen.h"
#include "MeshRequest2D.h"
#include "qorOptionCache.h"
#include "qorPaveParams.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

using namespace qortest_driver;

const Points2 kCartSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const Points2 kCartHole{{3, 3}, {7, 3}, {7, 7}, {3, 7}};

class CartesianGeneratorTest : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        qorPaveParams::clear();
        qorRunState::setSkipMultiblock(0);
        fresh();
    }
    void TearDown() override
    {
        generator.reset();
        qorPaveParams::clear();
        qorRunState::setSkipMultiblock(0);
        ReportCaptureTestBase::TearDown();
    }
    // A fresh generator of mesher type 4.
    void fresh()
    {
        generator.reset(static_cast<C2DCartesianMeshGen*>(create2DMeshGenerator(4)));
        ASSERT_NE(generator, nullptr);
    }
    MeshRequest2D* request() { return generator->getRequest(); }
    MeshResult2D* result() { return generator->getResult(); }
    // A face in surface meshing; grid direction of angle (degrees) unless
    // angle is negative.
    void fill(const DriverFace& face, double h, int shape, double angle)
    {
        setMeshingMode(3);
        fillDriverRequest(request(), face, h, shape);
        if (angle >= 0.0) {
            const double point[3] = {0.0, 0.0, 0.0};
            generator->setGridDirection(angle, point, 1);
        }
    }
    // Generate; the not-built error of a zone still missing answers its code.
    int generate()
    {
        try {
            return generator->Generate();
        } catch (const TYX::CaeQor::Error& error) {
            return error.queryCode();
        }
    }
    void expectEmptyResult(const std::string& what)
    {
        EXPECT_EQ(result()->iNodeCount, 0) << what;
        EXPECT_EQ(result()->iElementCount, 0) << what;
        EXPECT_EQ(result()->pzNodes, nullptr) << what;
        EXPECT_EQ(result()->pzLoops, nullptr) << what;
        EXPECT_EQ(result()->iResultKind, 3) << what;
    }
    // A conforming mesh that fills the area, its boundary the loops.
    void expectSoundMesh(double area, const std::string& what)
    {
        const DriverMeshAudit audit = auditDriverMesh(result());
        EXPECT_EQ(audit.missingNodes, 0) << what;
        EXPECT_EQ(audit.overusedEdges, 0) << what;
        EXPECT_EQ(audit.boundaryEdges, request()->iBoundaryNodeCount) << what;
        EXPECT_GT(audit.minArea, 0.0) << what;
        EXPECT_NEAR(audit.area, area, 1e-9 * area) << what;
        for (int k = 0; k < result()->iNodeCount; ++k)
            ASSERT_EQ(result()->pzNodes[k].id, k + 1) << what << ": nodes are read back by position";
    }

    std::unique_ptr<C2DCartesianMeshGen> generator;
};

TEST_F(CartesianGeneratorTest, LoopCountMismatchIsRefusedReportedAndLeavesTheSkipState)
{
    fill({{driverPolygon(kCartSquare, 1.0)}}, 1.0, 4, 0.0);
    request()->iInnerLoopCount = 1;  // two loops expected, one entered
    testing::internal::CaptureStdout();
    EXPECT_EQ(generate(), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" Expected 2 Loops \n Entered data for only 1 Loops. \n"), std::string::npos) << out;
    // The attempt's failure is a warning: the paving pipeline follows, and
    // the caller fails the face if that fails too.
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
    ASSERT_EQ(host.errorHandler.warnings.size(), 1u);
    EXPECT_EQ(host.errorHandler.warnings[0].code, 1);
    EXPECT_EQ(host.errorHandler.warnings[0].entityKind, 1);
    EXPECT_EQ(host.errorHandler.warnings[0].entityId, 7);
    EXPECT_NE(channel1().find("mesh2d/C2DCartesianMeshGen"), std::string::npos);
    EXPECT_EQ(request()->iPipelineKind, 3);
    EXPECT_EQ(request()->iRetryFlag, 1);
    EXPECT_EQ(qorRunState::isSkipMultiblock(), 1);
    expectEmptyResult("mismatch");
}

TEST_F(CartesianGeneratorTest, IncompleteRequestsAnswerOne)
{
    const struct {
        const char* what;
        void (*spoil)(MeshRequest2D*);
    } cases[] = {
        {"two boundary nodes", [](MeshRequest2D* r) { r->iBoundaryNodeCount = 2; }},
        {"no loop ends", [](MeshRequest2D* r) { SM_free(r->piLoopEnds); r->piLoopEnds = nullptr; }},
        {"no node ids", [](MeshRequest2D* r) { SM_free(r->piNodeIds); r->piNodeIds = nullptr; }},
        {"loop ends past the nodes", [](MeshRequest2D* r) { r->piLoopEnds[0] = r->iBoundaryNodeCount + 5; }},
        {"negative inner loop count", [](MeshRequest2D* r) { r->iInnerLoopCount = -1; r->iLoopsEntered = 0; }},
    };
    for (const auto& c : cases) {
        fresh();
        fill({{driverPolygon(kCartSquare, 1.0)}}, 1.0, 4, 0.0);
        c.spoil(request());
        EXPECT_EQ(generate(), 1) << c.what;
        expectEmptyResult(c.what);
    }
    EXPECT_EQ(generator->meshFace(nullptr, result(), nullptr), 1);
}

// Without a grid direction the grid zone refuses the face (53, a warning);
// with auxiliary pattern switch 1 the paving pipeline meshes it instead.
TEST_F(CartesianGeneratorTest, WithoutGridDirectionTheAttemptFailsOrFallsBackOnPaving)
{
    for (const bool fallback : {false, true}) {
        fresh();
        host.errorHandler.fatalErrors.clear();
        host.errorHandler.warnings.clear();
        qorRunState::setSkipMultiblock(0);
        fill({{driverPolygon(kCartSquare, 1.0)}}, 1.0, 3, -1.0);
        if (fallback)
            generator->setPatternSwitch1();
        const int code = generate();
        if (!fallback) {
            EXPECT_EQ(code, 53);
            EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
            ASSERT_FALSE(host.errorHandler.warnings.empty());
            EXPECT_EQ(host.errorHandler.warnings[0].code, 53);
            EXPECT_EQ(host.errorHandler.warnings[0].entityId, 7);
            EXPECT_EQ(request()->iPipelineKind, 3);
            EXPECT_EQ(qorRunState::isSkipMultiblock(), 1);
            expectEmptyResult("no direction");
            continue;
        }
        ASSERT_EQ(code, 0);
        EXPECT_EQ(request()->iPipelineKind, 2);
        EXPECT_EQ(qorRunState::isSkipMultiblock(), 0);
        expectSoundMesh(100.0, "paving fallback");
        // The face is meshed: its failed attempt was a warning only.
        EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
        ASSERT_FALSE(host.errorHandler.warnings.empty());
        EXPECT_EQ(host.errorHandler.warnings[0].code, 53);
    }
}

// A failed attempt leaves the skip state; the next request of the run takes
// the paving pipeline (kind 2) and clears the state whatever its outcome.
// The request's own PASS-pipeline switch does the same without the state.
TEST_F(CartesianGeneratorTest, SkipStateAndPassSwitchSendTheFaceToThePavingPipeline)
{
    fill({{driverPolygon(kCartSquare, 1.0)}}, 1.0, 3, -1.0);
    ASSERT_NE(generate(), 0);
    ASSERT_EQ(qorRunState::isSkipMultiblock(), 1);

    const struct {
        const char* what;
        bool skipState;
        bool refused;  // loops entered spoilt: the paving pipeline refuses with 1
    } cases[] = {{"after a failure", true, false}, {"failing after a failure", true, true},
                 {"by the request", false, false}};
    for (const auto& c : cases) {
        fresh();
        qorRunState::setSkipMultiblock(c.skipState ? 1 : 0);
        fill({{driverPolygon(kCartSquare, 1.0)}}, 1.0, 3, 0.0);
        if (!c.skipState)
            generator->usePassPipeline();
        if (c.refused)
            request()->iLoopsEntered = 2;
        const int code = generate();
        EXPECT_EQ(request()->iPipelineKind, 2) << c.what;
        EXPECT_EQ(request()->byPassPipelineSwitch, 1) << c.what;
        EXPECT_EQ(qorRunState::isSkipMultiblock(), 0) << c.what;
        if (c.refused) {
            EXPECT_EQ(code, 1) << c.what;
            continue;
        }
        ASSERT_EQ(code, 0) << c.what;
        expectSoundMesh(100.0, c.what);
    }
}

// A quadrilateral face that fails sets the retry flag; failing again with it
// set clears it, and meanwhile the third paving pass is off.
TEST_F(CartesianGeneratorTest, QuadFaceFailingTwiceSetsThenClearsTheRetryFlag)
{
    fill({{driverPolygon(kCartSquare, 1.0)}}, 1.0, 4, -1.0);
    EXPECT_EQ(generate(), 53);
    EXPECT_EQ(request()->iRetryFlag, 1);
    EXPECT_NE(qorPaveParams::isPassEnabled(3), 0);
    qorRunState::setSkipMultiblock(0);
    qorPaveParams::clear();
    EXPECT_EQ(generate(), 53);
    EXPECT_EQ(request()->iRetryFlag, 0);
    EXPECT_EQ(qorPaveParams::isPassEnabled(3), 0);
    expectEmptyResult("second failure");
}

struct ZoneCase {
    const char* what;
    bool hole;
    int shape;
    double angle;
    double h;
};

// Faces meshed in three zones: result kind 10, the boundary nodes and the
// paved rows first (the paved-row elements keep their row marks, grid and
// strip elements follow with mark -1 and continuing indices), every node
// read back by position, the face covered conformingly.  A triangle face
// is covered as well, by triangles only (its row triangles carry no mark).
TEST_F(CartesianGeneratorTest, ThreeZoneFacesHaveKindTenWithThePavedRowsFirst)
{
    const ZoneCase cases[] = {{"quads", false, 4, 0.0, 1.0},
                              {"quads at 30 degrees", false, 4, 30.0, 1.0},
                              {"quads around a hole", true, 4, 0.0, 0.5},
                              {"triangles", false, 3, 0.0, 1.0}};
    for (const ZoneCase& c : cases) {
        fresh();
        DriverFace face{{driverPolygon(kCartSquare, c.h)}};
        if (c.hole)
            face.loops.push_back(driverPolygon(kCartHole, c.h));
        fill(face, c.h, c.shape, c.angle);
        ASSERT_EQ(generate(), 0) << c.what;
        EXPECT_EQ(result()->iResultKind, 10) << c.what;
        EXPECT_EQ(result()->iLoopCount, c.hole ? 2 : 1) << c.what;
        EXPECT_EQ(result()->iBoundaryNodeCount, request()->iBoundaryNodeCount) << c.what;
        expectSoundMesh(c.hole ? 84.0 : 100.0, c.what);

        const int n = request()->iBoundaryNodeCount;
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(result()->pzNodes[k].u, request()->pdU[k]) << c.what;
            EXPECT_EQ(result()->pzNodes[k].v, request()->pdV[k]) << c.what;
        }
        if (c.shape == 3) {
            EXPECT_EQ(auditDriverMesh(result()).quads, 0) << c.what;
            continue;
        }
        // Paved-row elements (their row marks 0 to 3), then grid and strip
        // elements.
        int rows = 0;
        while (rows < result()->iElementCount && result()->pzElements[rows].kind >= 0)
            ++rows;
        ASSERT_GT(rows, 0) << c.what;
        ASSERT_LT(rows, result()->iElementCount) << c.what;
        std::set<int> rowNodes;
        int highestRowNode = 0;
        for (int e = 0; e < result()->iElementCount; ++e) {
            const MeshElement2D& element = result()->pzElements[e];
            if (e >= rows) {
                EXPECT_EQ(element.kind, -1) << c.what << " element " << e;
                EXPECT_GT(element.id, rows) << c.what << " element " << e;
                continue;
            }
            for (int k = 0; k < element.nodeCount; ++k) {
                rowNodes.insert(element.nodes[k]);
                highestRowNode = std::max(highestRowNode, element.nodes[k]);
            }
        }
        // The paved-row nodes take the positions after the boundary nodes.
        for (int id = n + 1; id <= highestRowNode; ++id)
            EXPECT_EQ(rowNodes.count(id), 1u) << c.what << " node " << id;
        EXPECT_GT(result()->iNodeCount, highestRowNode) << c.what;
        EXPECT_GT(2 * auditDriverMesh(result()).quads, result()->iElementCount) << c.what;
    }
}

// A two-loop face with the annulus switch (no row bands, surface meshing)
// that the annulus decomposition meshes, and a one-loop surface face that
// free-map meshing meshes, come back without paving.
TEST_F(CartesianGeneratorTest, AnnulusAndFreeMapAttemptsMeshWithoutPaving)
{
    host.meshOptions.on_queryAttemptMapping = [] { return true; };
    host.meshOptions.on_querySizeControlOption = [] { return 1; };
    qorOptionCache::resetAll();
    for (const bool annulus : {true, false}) {
        fresh();
        if (annulus) {
            fill({{driverPolygon(kCartSquare, 2.0), driverPolygon(kCartHole, 0.8)}}, 2.0, 4, 0.0);
            request()->iMapMeshFlag = 1;
            request()->iAnnulusSwitch = 1;
        } else {
            fill({{driverPolygon(kCartSquare, 1.0)}}, 1.0, 4, 0.0);
            request()->iSurfaceFlag = 1;
        }
        ASSERT_EQ(generate(), 0) << annulus;
        const int kind = result()->iResultKind;
        if (annulus)
            EXPECT_EQ(kind, 4);
        else
            EXPECT_TRUE(kind == 4 || kind == 8 || kind == 9) << kind;
        expectSoundMesh(annulus ? 84.0 : 100.0, annulus ? "annulus" : "free map");
        EXPECT_EQ(auditDriverMesh(result()).quads, result()->iElementCount);
    }
}

TEST_F(CartesianGeneratorTest, LoopRecordCopiesRefuseAnOccupiedDestination)
{
    int ids[3] = {4, 5, 6};
    double u[3] = {0, 1, 0}, v[3] = {0, 0, 1}, sizes[3] = {1, 1, 1};
    LoopRecord2D source[1];
    source[0].iNodeCount = 3;
    source[0].iFlag = 1;
    source[0].piIds = ids;
    source[0].pdU = u;
    source[0].pdV = v;
    source[0].pdSizes = sizes;
    LoopRecord2D copy[1];
    ASSERT_EQ(generator->copyLoopRecords(1, copy, source), 0);
    EXPECT_EQ(copy[0].iNodeCount, 3);
    EXPECT_EQ(copy[0].iFlag, 1);
    ASSERT_NE(copy[0].piIds, ids);
    EXPECT_EQ(copy[0].piIds[2], 6);
    EXPECT_EQ(copy[0].pdV[2], 1.0);
    EXPECT_EQ(generator->copyLoopRecords(1, copy, source), -2);
    SM_free(copy[0].piIds);
    SM_free(copy[0].pdU);
    SM_free(copy[0].pdV);
    SM_free(copy[0].pdSizes);
}

}  // namespace

namespace {

// Requests that lie are refused with a code, never meshed wrongly or
// crashed on: a node at NaN, an element size of 0, NaN or negative, a
// grid cell size far below the loops' spacing (a grid too large to lay)
// and a NaN grid direction.
TEST_F(CartesianGeneratorTest, LyingRequestsAreRefusedWithACode)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        void (*spoil)(MeshRequest2D*);
    } cases[] = {
        {"node at NaN", [](MeshRequest2D* r) { r->pdU[3] = std::numeric_limits<double>::quiet_NaN(); }},
        {"element size 0", [](MeshRequest2D* r) { r->dElementSize = 0.0; }},
        {"element size NaN", [](MeshRequest2D* r) { r->dElementSize = std::numeric_limits<double>::quiet_NaN(); }},
        {"element size -1", [](MeshRequest2D* r) { r->dElementSize = -1.0; }},
        {"element size 1e-9", [](MeshRequest2D* r) { r->dElementSize = 1e-9; }},
        {"direction NaN", [](MeshRequest2D* r) { r->dGridAngle = std::numeric_limits<double>::quiet_NaN(); }},
    };
    (void)nan;
    for (const auto& c : cases) {
        fresh();
        fill({{driverPolygon(kCartSquare, 1.0)}}, 1.0, 4, 0.0);
        c.spoil(request());
        const int code = generate();
        if (code == 0) {
            // Only a mesh that covers the face soundly may come back.
            expectSoundMesh(100.0, c.what);
            continue;
        }
        EXPECT_NE(code, 3) << c.what;
        expectEmptyResult(c.what);
    }
}

}  // namespace

namespace {

// Memory running out at any allocation of a three-zone attempt is never a
// success: the answer is a code (28 among them) with an empty result, or 0
// with a sound mesh when the failure hit something the attempt can do
// without.
TEST_F(CartesianGeneratorTest, AllocationFailureAnywhereIsNeverASuccess)
{
    int total = 0, memoryAnswers = 0;
    for (int budget = 1; budget < 50000 && total == 0; ++budget) {
        fresh();
        qorPaveParams::clear();
        qorRunState::setSkipMultiblock(0);
        fill({{driverPolygon(kCartSquare, 2.0)}}, 2.0, 4, 0.0);
        SM_test_fail_allocation_after(budget);
        int code = -100;
        try {
            code = generator->Generate();
        } catch (...) {
            ADD_FAILURE() << "budget " << budget << " threw";
        }
        const bool armed = qorhost::allocationFailureStillArmed(budget);
        if (armed) {
            total = budget - 1;
            EXPECT_EQ(code, 0);
            break;
        }
        memoryAnswers += code == 28 ? 1 : 0;
        if (code == 0)
            expectSoundMesh(100.0, "budget " + std::to_string(budget));
        else
            expectEmptyResult("budget " + std::to_string(budget));
    }
    EXPECT_GT(total, 0);
    EXPECT_GT(memoryAnswers, 0);
}

}  // namespace
