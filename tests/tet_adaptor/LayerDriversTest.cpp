// The boundary-layer and hybrid-hex driver singletons: lifetime, the
// registration of volumes with layer faces, and the node locks they hold.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "CUtilElementEdge.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"
#include "qorBoundaryLayerMesher.h"
#include "qorHybridHexMesher.h"
#include "qorVolumeMesherAdaptor.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

using qorhost::ReferenceGeometry;

namespace {

// Reduces a call to one number that a test can compare: the code carried by a thrown mesher Error,
// or 0 when the call returns normally. An exception that is not an Error is not caught here and
// reaches the test.
int layerCodeOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const TYX::CaeQor::Error& error) {
        return error.queryCode();
    }
    return 0;
}

// Both drivers are reached through static calls and outlive a single test, so the fixture removes
// them after each one. Without that, checks such as hasInstance() being false at the start of a
// test would depend on which test ran before.
class LayerDriversTest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        qorVolumeMesherOptions::resetOverrides();
        use(ReferenceGeometry::boxVolume());
    }
    void TearDown() override
    {
        // The drivers go first, before the base class tears down the model whose volumes were
        // handed to them by pointer. Both calls run even when the test made only one driver or
        // none, so releasing an absent driver has to be harmless.
        qorBoundaryLayerMesher::releaseInstance();
        qorHybridHexMesher::deleteInstance();
        MeshGeometryTestBase::TearDown();
        qorVolumeMesherOptions::resetOverrides();
    }
    IMeshVolume* box() { return factory().getMeshVolume(model.volumes().front().id, 0); }
};

TEST_F(LayerDriversTest, TheSingletonsLiveFromFirstUseToTheirRelease)
{
    EXPECT_FALSE(qorBoundaryLayerMesher::hasInstance());
    qorBoundaryLayerMesher* layers = qorBoundaryLayerMesher::getInstance();
    EXPECT_EQ(qorBoundaryLayerMesher::getInstance(), layers);
    EXPECT_TRUE(qorBoundaryLayerMesher::hasInstance());
    qorBoundaryLayerMesher::releaseInstance();
    EXPECT_FALSE(qorBoundaryLayerMesher::hasInstance());
    // A second release, with no instance left, must do nothing; TearDown relies on this.
    qorBoundaryLayerMesher::releaseInstance();

    qorHybridHexMesher* hybrid = qorHybridHexMesher::getInstance();
    EXPECT_EQ(qorHybridHexMesher::getInstance(), hybrid);
    qorHybridHexMesher::deleteInstance();
    EXPECT_FALSE(qorHybridHexMesher::hasInstance());
}

TEST_F(LayerDriversTest, AVolumeWithoutLayerFacesLeavesTheFlagsClear)
{
    qorBoundaryLayerMesher* layers = qorBoundaryLayerMesher::getInstance();
    IMeshVolume* volume = box();
    layers->AddMeshVolume(volume);
    // The same volume is registered twice on purpose: a duplicate must neither fail nor set a
    // flag.
    layers->AddMeshVolume(volume);
    EXPECT_FALSE(layers->queryGlobalBoundaryLayer());
    EXPECT_FALSE(layers->queryGlobalQuad());
    EXPECT_FALSE(layers->queryTransitionPyramids());
    EXPECT_FALSE(layers->HasBoundaryLayer(volume));
    // With no layer volume registered there is nothing to modify, and the call must finish without
    // an Error.
    EXPECT_EQ(layerCodeOf([&] { layers->ModifyMeshingVolumes(); }), 0);
    EXPECT_FALSE(layers->hasFace(volume->getFaceVector().front()));
    EXPECT_EQ(layers->GetBoundaryLayerElementOrder(), 1);
}

// One face with a host boundary layer for the volume sets the flags; with
// no layer library on the search path they are cleared again, warning 256.
TEST_F(LayerDriversTest, ALayerFaceSetsTheFlagAndAMissingLibraryClearsIt)
{
    const int layerFace = model.volumes().front().faces[2];
    const int volumeId = model.volumes().front().id;
    // Both ids have to match for a yes. The four output pointers are left unwritten, so only the
    // returned answer describes the layer.
    host.meshFace.on_queryBoundaryLayer = [&](int v, int id, int*, int*, double*, double*) {
        return v == volumeId && id == layerFace;
    };
    IMeshVolume* volume = box();
    // Each variable starts at the opposite of the value expected below, so the test passes only if
    // the call writes both.
    bool hasBL = false, hasQuadBL = true;
    qorBoundaryLayerMesher::CheckVolumeBoundaryLayers(volume, hasBL, hasQuadBL);
    EXPECT_TRUE(hasBL);
    EXPECT_FALSE(hasQuadBL);  // no quadrilateral on the face
    qorBoundaryLayerMesher* layers = qorBoundaryLayerMesher::getInstance();
    layers->AddMeshVolume(volume);
    EXPECT_TRUE(layers->queryGlobalBoundaryLayer());
    EXPECT_TRUE(layers->HasBoundaryLayer(volume));
    // The library search reads these variables, so they must be gone before ModifyMeshingVolumes()
    // runs. The change applies to the whole process, and the fixture does not undo it.
    unsetenv("VUQE_RZA_DIR");
    unsetenv("OPW_ROOTS");
    unsetenv("VUQE_BASE_DIR");
    // A missing library is not an Error: the call returns normally, and the warning has to be
    // fetched separately.
    EXPECT_EQ(layerCodeOf([&] { layers->ModifyMeshingVolumes(); }), 0);
    EXPECT_EQ(layers->queryWarningCode(), 256);
    EXPECT_FALSE(layers->queryGlobalBoundaryLayer());
    EXPECT_FALSE(layers->queryGlobalQuad());
}

TEST_F(LayerDriversTest, AnUnregisteredVolumeHasNoLayerIndex)
{
    qorBoundaryLayerMesher* layers = qorBoundaryLayerMesher::getInstance();
    // Asking about a volume that was never passed to AddMeshVolume() throws, unlike a registered
    // volume without layers, which answers false.
    EXPECT_THROW(layers->HasBoundaryLayer(box()), std::logic_error);
}

TEST_F(LayerDriversTest, HybridMeshingIsOffUnlessTheHostAsks)
{
    EXPECT_FALSE(qorHybridHexMesher::getInstance()->isHybridOn());
    IMeshVolume* list[] = {box()};
    EXPECT_EQ(qorVolumeMesherAdaptor::startHybridHexMeshing(1, list), 0);
    // The driver asks the host when it is made and keeps the answer, so the old one must go before
    // the hook changes.
    qorHybridHexMesher::deleteInstance();

    host.hybridMesher.on_isHybridMeshingOn = [] { return true; };
    qorHybridHexMesher* hybrid = qorHybridHexMesher::getInstance();
    // Clearing the record after construction means the count of 0 below covers only the later
    // isHybridOn() and getInstance() calls.
    host.hybridMesher.clearCalls();
    EXPECT_TRUE(hybrid->isHybridOn());
    EXPECT_EQ(qorHybridHexMesher::getInstance(), hybrid);
    EXPECT_EQ(host.hybridMesher.calls("isHybridMeshingOn"), 0);
    // No module in the folder the search names: the loader's failure goes
    // on to the request (which answers it as a failure, never 0).
    unsetenv("VUQE_RZA_DIR");
    unsetenv("OPW_ROOTS");
    setenv("VUQE_BASE_DIR", "/nonexistent-qor-folder", 1);
    EXPECT_THROW(qorVolumeMesherAdaptor::startHybridHexMeshing(1, list), std::logic_error);
}

// Asking whether a node is locked makes neither driver; with both present
// and claiming nothing the node stays free.
TEST_F(LayerDriversTest, TheNodeLocksAskTheDriversOnlyWhenTheyExist)
{
    INode* node = box()->createNode(1, 1, 1);
    EXPECT_FALSE(isNodeLocked(node));
    EXPECT_FALSE(qorBoundaryLayerMesher::hasInstance());
    EXPECT_FALSE(qorHybridHexMesher::hasInstance());
    // Called only to bring the driver into being; the result is not needed.
    qorBoundaryLayerMesher::getInstance();
    qorHybridHexMesher::getInstance();
    EXPECT_FALSE(isNodeLocked(node));
    EXPECT_FALSE(qorBoundaryLayerMesher::getInstance()->IsEnvelopeNode(node));
    EXPECT_FALSE(qorHybridHexMesher::getInstance()->IsPyramidBaseNode(node));
}

}  // namespace
