// The generate-clean-smooth pipelines with the real planar drivers on faces
// filled as loop intake fills them: which driver a request reaches, what a
// failing driver leaves, and the cleaning and smoothing of a quadrilateral
// mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../host/ReportCaptureTestBase.h"
#include "../planar_drivers/DriverRequestFixture.h"
#include "C2DTQMMeshGen.h"
#include "MeshRequest2D.h"
#include "qorPaveParams.h"
#include "qor_2DMeshInterface.h"
#include "qor_cleanmesh.h"
#include "qor_error.h"

namespace {

using namespace qortest_driver;

const Points2 kPipeSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const Points2 kPipeLShape{{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};
const Points2 kPipeCrossing{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 2}, {5, 2}, {0, 1}};

class PlanarPipelineDriverTest : public ReportCaptureTestBase {
protected:
    int smoothingTexts() const
    {
        return static_cast<int>(std::count(host.debug.progressTexts.begin(), host.debug.progressTexts.end(),
                                           std::string("Start 2D mesh smoothing...\n")));
    }
};

// A hole-row record (a row request) sends the triangle-quad generator to the
// paving pipeline and its driver: the paving driver chooses the pave-parameter
// sets of a row request in the triangle-quad pipeline (switch 1), and paves,
// or, for a marked one-loop surface face, decomposes without paving (result
// kind 3).  Without the record the triangle-quad driver meshes both faces.
TEST_F(PlanarPipelineDriverTest, HoleRowRecordSendsTheTriangleQuadGeneratorToThePavingDriver)
{
    for (const bool holeRows : {false, true}) {
        for (const bool marked : {false, true}) {
            SCOPED_TRACE(std::string(holeRows ? "hole rows" : "no hole rows") + (marked ? ", marked" : ""));
            qorPaveParams::clear();
            setMeshingMode(marked ? 3 : 4);
            C2DTQMMeshGen generator;
            MeshRequest2D* request = generator.getRequest();
            fillDriverRequest(request, {{driverPolygon(kPipeSquare, 1.0)}}, 1.0, 4);
            if (marked) {
                request->iMapKind = 4;
                request->piLoopFlags[0] = 1;
            }
            if (holeRows) {
                generator.createHoleRowRecords(1);
                generator.setHoleRowRecord(0, 2, 0.5, 0.5, 0, 0);
                ASSERT_EQ(request->iRowRequestMark, 1);
            }
            ASSERT_EQ(generator.Generate(), 0);
            EXPECT_GT(generator.getResult()->iElementCount, 0);
            const DriverMeshAudit audit = auditDriverMesh(generator.getResult());
            EXPECT_EQ(audit.overusedEdges, 0);
            EXPECT_NEAR(audit.area, 100.0, 1e-9);
            EXPECT_EQ(request->iPipelineKind, 1);
            EXPECT_EQ(qorPaveParams::getSwitch(), holeRows ? 1 : 0);
            if (holeRows && marked) {
                EXPECT_EQ(generator.getResult()->iResultKind, 3);
            }
        }
    }
}

// A failing triangle-quad driver ends the pipeline with its code: no cleaning,
// no smoothing, no mesh.
TEST_F(PlanarPipelineDriverTest, FailedTriangleQuadDriverNeitherCleansNorSmooths)
{
    C2DTQMMeshGen generator;
    MeshRequest2D* request = generator.getRequest();
    fillDriverRequest(request, {{kPipeCrossing}}, 1.0, 4);
    request->iCleaningSwitch = 1;
    request->iSmoothingSwitch = 1;
    EXPECT_EQ(generator.Generate(), 62);
    EXPECT_EQ(smoothingTexts(), 0);
    EXPECT_EQ(generator.getResult()->iNodeCount, 0);
    EXPECT_EQ(generator.getResult()->iElementCount, 0);
    EXPECT_EQ(generator.getResult()->pzNodes, nullptr);
    EXPECT_EQ(generator.queryResultKind(), 3);
}

// The triangle-quad pipeline cleans a quadrilateral result of its driver:
// with smoothing off the result is the cleaner's output on the driver's mesh;
// with smoothing on the smoother runs on it and the mesh stays whole.
TEST_F(PlanarPipelineDriverTest, TriangleQuadPipelineCleansAndSmoothsAQuadrilateralResult)
{
    setMeshingMode(3);
    const DriverFace face{{driverPolygon(kPipeLShape, 1.0)}};

    // The driver's mesh, cleaned as the pipeline cleans it.
    MeshRequest2D* direct = createMeshRequest2D();
    MeshResult2D* directResult = createMeshResult2D();
    int status = 0;
    fillDriverRequest(direct, face, 1.0, 4);
    ASSERT_EQ(qor_meshLoopsTQM(direct, directResult, &status), 0);
    ASSERT_NE(directResult->iResultKind, 4);
    ASSERT_NE(directResult->iResultKind, 5);
    std::vector<MeshNode2D> nodes, interior, cleanNodes;
    std::vector<MeshElement2D> elements, cleanElements;
    copyResultToLists(directResult, &nodes, &elements);
    int split = 0;
    splitNodesByKind(nodes, &interior, nullptr, &split);
    ASSERT_EQ(qor_cleanmesh(direct->iFaceId, 1, directResult->pzLoops, direct->iTrianglesAllowed,
                            direct->pfSizeFunction, interior, elements, cleanNodes, cleanElements),
              0);
    destroyMeshRequest2D(direct);
    destroyMeshResult2D(directResult);

    for (const int smoothing : {0, 1}) {
        SCOPED_TRACE(smoothing);
        C2DTQMMeshGen generator;
        MeshRequest2D* request = generator.getRequest();
        fillDriverRequest(request, face, 1.0, 4);
        request->iCleaningSwitch = 1;
        request->iSmoothingSwitch = smoothing;
        const int textsBefore = smoothingTexts();
        ASSERT_EQ(generator.Generate(), 0);
        const MeshResult2D* result = generator.getResult();
        ASSERT_EQ(result->iNodeCount, static_cast<int>(cleanNodes.size()));
        ASSERT_EQ(result->iElementCount, static_cast<int>(cleanElements.size()));
        EXPECT_EQ(smoothingTexts() - textsBefore, smoothing);
        for (int e = 0; e < result->iElementCount; ++e)
            for (int i = 0; i < 4; ++i)
                ASSERT_EQ(result->pzElements[e].nodes[i], cleanElements[static_cast<size_t>(e)].nodes[i]);
        if (smoothing == 0) {
            for (int k = 0; k < result->iNodeCount; ++k) {
                EXPECT_EQ(result->pzNodes[k].id, cleanNodes[static_cast<size_t>(k)].id);
                EXPECT_EQ(result->pzNodes[k].u, cleanNodes[static_cast<size_t>(k)].u);
                EXPECT_EQ(result->pzNodes[k].v, cleanNodes[static_cast<size_t>(k)].v);
            }
        }
        const DriverMeshAudit audit = auditDriverMesh(result);
        EXPECT_EQ(audit.missingNodes, 0);
        EXPECT_EQ(audit.overusedEdges, 0);
        EXPECT_GT(audit.minArea, 0.0);
        EXPECT_NEAR(audit.area, 75.0, 1e-9 * 75.0);
        EXPECT_GT(audit.quads, audit.faces / 2);
    }
}

}  // namespace
