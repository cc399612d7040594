// Whole tetrahedral requests over the reference host's box: the volumes the
// request leaves out, the parts not built yet that a request reaches, and
// the files a request writes (none without a report directory).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>

#include "IMeshVolume.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceMeshOptions.h"
#include "qorBoundaryLayerMesher.h"
#include "qorHybridHexMesher.h"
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

// Layer faces and hybrid meshing need their libraries, which are not part
// of this build: such requests answer 3.
TEST_F(TetRequestRunTest, ALayerFaceOrHybridMeshingIsNotBuiltYet)
{
    const int layerFace = model.volumes().front().faces[0];
    host.meshFace.on_queryBoundaryLayer = [&](int, int id, int*, int*, double*, double*) { return id == layerFace; };
    EXPECT_EQ(request(), 3);
    EXPECT_FALSE(qorBoundaryLayerMesher::hasInstance());
    EXPECT_EQ(box()->queryNumElements(), 0);

    restart();
    use(ReferenceGeometry::boxVolume());
    host.hybridMesher.on_isHybridMeshingOn = [] { return true; };
    EXPECT_EQ(request(), 3);
    EXPECT_FALSE(qorHybridHexMesher::hasInstance());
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
