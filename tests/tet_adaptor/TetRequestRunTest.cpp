// Whole tetrahedral requests over the reference host's box: the volumes the
// request leaves out, the parts not built yet that a request reaches, and
// the files a request writes (none without a report directory).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>

#include "IElement.h"
#include "IMeshVolume.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceMeshOptions.h"
#include "qorBoundaryLayerMesher.h"
#include "qorHybridHexMesher.h"
#include "qorSolidQualityVisitors.h"
#include "qorVolumeMesherAdaptor.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

#include "../FileImportExport/FileImportExportTestUtil.h"

using qorhost::ReferenceGeometry;

namespace {

int requestCodeOf(const std::function<int()>& call)
{
    try {
        return call();
    } catch (const TYX::CaeQor::Error& error) {
        return error.queryCode();
    }
}

class TetRequestRunTest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        unsetenv("QOR_REPORT");
        MeshGeometryTestBase::SetUp();
        qorVolumeMesherOptions::resetOverrides();
        use(ReferenceGeometry::boxVolume());
        qorhost::ReferenceMeshOptions options;
        options.elementShape = 3;
        options.mesherOption = 5;
        options.optionFlags = 0x2;
        options.defaultFaceSize = 1.0;
        options.install(host);
    }
    void TearDown() override
    {
        qorBoundaryLayerMesher::releaseInstance();
        qorHybridHexMesher::deleteInstance();
        MeshGeometryTestBase::TearDown();
        qorVolumeMesherOptions::resetOverrides();
    }
    int boxId() const { return model.volumes().front().id; }
    IMeshVolume* box() { return factory().getMeshVolume(boxId(), 0); }
    int request()
    {
        int ids[] = {boxId()};
        return requestCodeOf([&] { return qorVolumeMesherAdaptor::tetMesh(1, ids); });
    }
};

TEST_F(TetRequestRunTest, TheBoxIsFilledWithTetrahedra)
{
    EXPECT_EQ(request(), 0);
    EXPECT_GT(box()->queryNumElements(), 0);
    EXPECT_FALSE(qorBoundaryLayerMesher::hasInstance());
    EXPECT_FALSE(qorHybridHexMesher::hasInstance());
}

// A volume whose skin failed before is left out; with no other volume
// the request answers 89 before any tetrahedron is made.
TEST_F(TetRequestRunTest, ALoneStatus89VolumeGives89)
{
    box()->setVolumeStatus(89);
    EXPECT_EQ(request(), 89);
    EXPECT_EQ(box()->queryNumElements(), 0);
}

TEST_F(TetRequestRunTest, AFrozenDataFailureFailsTheRequest)
{
    box()->setVolumeStatus(93);
    EXPECT_EQ(request(), 93);
    EXPECT_EQ(box()->queryNumElements(), 0);
}

// Requests whose ids lie: the box named twice is meshed once; an id the
// host has no volume for fails the request with a code of the error table
// (never the mesher's internal -1); a count of 0 or below keeps no volume.
TEST_F(TetRequestRunTest, IdsThatLieGiveCodesOfTheErrorTable)
{
    int twice[] = {boxId(), boxId()};
    EXPECT_EQ(requestCodeOf([&] { return qorVolumeMesherAdaptor::tetMesh(2, twice); }), 0);
    const int elements = box()->queryNumElements();
    EXPECT_GT(elements, 0);

    restart();
    use(ReferenceGeometry::boxVolume());
    int unknown[] = {boxId() + 1000};
    EXPECT_EQ(requestCodeOf([&] { return qorVolumeMesherAdaptor::tetMesh(1, unknown); }), 88);

    for (int count : {0, -3}) {
        SCOPED_TRACE(count);
        int ids[] = {boxId()};
        EXPECT_EQ(requestCodeOf([&] { return qorVolumeMesherAdaptor::tetMesh(count, ids); }), 89);
    }
}

// A layer face with no layer library on the search path: the box is filled
// without layers.  Hybrid meshing is not built yet.
TEST_F(TetRequestRunTest, ALayerFaceWithoutLibraryMeshesWithoutLayersAndHybridMeshingIsNotBuiltYet)
{
    unsetenv("VUQE_RZA_DIR");
    unsetenv("OPW_ROOTS");
    unsetenv("VUQE_BASE_DIR");
    const int layerFace = model.volumes().front().faces[0];
    host.meshFace.on_queryBoundaryLayer = [&](int, int id, int*, int*, double*, double*) { return id == layerFace; };
    EXPECT_EQ(request(), 0);
    EXPECT_FALSE(qorBoundaryLayerMesher::hasInstance());
    EXPECT_GT(box()->queryNumElements(), 0);

    restart();
    use(ReferenceGeometry::boxVolume());
    host.hybridMesher.on_isHybridMeshingOn = [] { return true; };
    // The hybrid-hex module is not in the folder the search names: the
    // request fails, never 0.
    unsetenv("VUQE_RZA_DIR");
    const int code = request();
    EXPECT_NE(code, 0);
    EXPECT_NE(code, 3);
    EXPECT_FALSE(qorHybridHexMesher::hasInstance());
}

// The box at scales far from 1 is filled: positive tetrahedra whose volumes
// sum to the box's.
TEST_F(TetRequestRunTest, TheBoxIsFilledAtScales1em4And1e4)
{
    for (double scale : {1e-4, 1e4}) {
        SCOPED_TRACE(scale);
        restart();
        use(ReferenceGeometry::boxVolume().scaled(scale));
        qorhost::ReferenceMeshOptions options;
        options.elementShape = 3;
        options.mesherOption = 5;
        options.optionFlags = 0x2;
        options.defaultFaceSize = 1.0 * scale;
        options.install(host);
        ASSERT_EQ(request(), 0);
        double sum = 0.0;
        int negative = 0;
        for (IElement* element : *box()->getElementList()) {
            radiusQualityMeasure measure;
            element->accept(&measure);
            sum += measure.querySignedVolume();
            negative += measure.querySignedVolume() <= 0.0 ? 1 : 0;
        }
        EXPECT_GT(box()->queryNumElements(), 0);
        EXPECT_EQ(negative, 0);
        EXPECT_NEAR(sum, 24.0 * scale * scale * scale, 1e-9 * 24.0 * scale * scale * scale);
    }
}

// Without QOR_REPORT neither a request that succeeds nor one that fails
// writes a file.
TEST_F(TetRequestRunTest, NoFileIsWrittenWithoutAReportDirectory)
{
    const std::filesystem::path dir = qortest::freshTempDir();
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    EXPECT_EQ(request(), 0);
    box()->deleteMesh();
    box()->setVolumeStatus(89);
    EXPECT_EQ(request(), 89);
    std::filesystem::current_path(before);
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    EXPECT_EQ(std::getenv("QOR_REPORT"), nullptr);
}

}  // namespace
