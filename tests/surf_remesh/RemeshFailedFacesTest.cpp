// The retry of failed faces on the reference box meshed through the flat
// interface: which faces around a failed one lose their mesh and are meshed
// again, the restriction to a volume, the element-size trajectory of a face
// that keeps failing, the smart-sizing group and the host's remesh request.
// A face is made to fail by its host's interior size-point query throwing
// while that face is sampled (the sampler marks the face failed).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "CMeshGeomFactory.h"
#include "IMeshGeometry.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "RemeshFixture.h"
#include "qorFaceReportNames.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"

namespace {

// Faces of the box: bottom, top, then the walls y = 0, y = 3, x = 0, x = 2.
constexpr int kBottom = 301;
constexpr int kTop = 302;
constexpr int kWallY0 = 303;
constexpr int kWallY3 = 304;
constexpr int kWallX0 = 305;
constexpr int kWallX2 = 306;
constexpr unsigned int kSmartBit = 0x400;

class RemeshFailedFaces : public RemeshFixture {
protected:
    // The box meshed with triangles of size 1.
    void meshBox(qorhost::ReferenceGeometry geometry = qorhost::ReferenceGeometry::boxVolume())
    {
        start(std::move(geometry), 1.0);
        ASSERT_EQ(meshAll(), 0);
        for (int id : faceIds()) {
            ASSERT_NE(face(id), nullptr);
            before[id] = elementIds(id);
        }
    }

    // The face fails each time it is sampled; its scale at each attempt is
    // recorded, and the size-control option in force then.
    void makeFail(int failing)
    {
        host.meshFace.on_queryNumInteriorSizePoints = [this, failing](int id) {
            if (id != failing)
                return 0;
            scales.push_back(face(id)->querySizeScale());
            sizeControls.push_back(qorOptionCache::getSizeControlOption());
            throw 1;
        };
    }

    // The face was freed and meshed again at the neighbours' scale.
    void expectFreed(int id, double scale)
    {
        IMeshFace* f = face(id);
        EXPECT_DOUBLE_EQ(f->querySizeScale(), scale) << id;
        EXPECT_EQ(f->queryMeshState(), 0) << id;
        EXPECT_FALSE(elementIds(id).empty()) << id;
        EXPECT_NE(elementIds(id), before[id]) << id;
    }
    // The face kept its mesh and its scale.
    void expectKept(int id)
    {
        EXPECT_DOUBLE_EQ(face(id)->querySizeScale(), 1.0) << id;
        EXPECT_EQ(elementIds(id), before[id]) << id;
    }

    int retry(std::vector<IMeshFace*> faces, double* threshold, IMeshVolume* volume = nullptr)
    {
        return qorSurfaceMesherAdaptor::remeshFailedFaces(volume, static_cast<int>(faces.size()), faces.data(), false,
                                                          threshold);
    }

    std::map<int, std::vector<int>> before;
    std::vector<double> scales;
    std::vector<int> sizeControls;
};

TEST_F(RemeshFailedFaces, FailedFaceShrinksAndItsNeighboursAreMeshedAgain)
{
    meshBox();
    IMeshFace* bottom = face(kBottom);
    bottom->setMeshState(1);
    double threshold = 0.8;
    EXPECT_EQ(retry({bottom}, &threshold), 0);
    // The candidate takes the threshold as its scale and carries the remesh
    // mark of a retry below 1.
    EXPECT_DOUBLE_EQ(bottom->querySizeScale(), 0.8);
    EXPECT_EQ(bottom->queryMeshState(), 0);
    EXPECT_FALSE(elementIds(kBottom).empty());
    EXPECT_TRUE(bottom->hasRemeshMark());
    // The walls share its edges: freed at (0.8 + 1) / 2 and meshed again;
    // the top does not touch it.
    for (int wall : {kWallY0, kWallY3, kWallX0, kWallX2})
        expectFreed(wall, 0.9);
    expectKept(kTop);
    EXPECT_FALSE(face(kTop)->hasRemeshMark());
}

// A neighbour that must keep its mesh, against a wall that is freed.
struct KeptNeighbourCase {
    const char* what;
    void (*prepare)(RemeshFailedFaces& fixture, IMeshFace* neighbour);
};

class KeptNeighbour : public RemeshFailedFaces, public ::testing::WithParamInterface<KeptNeighbourCase> {
public:
    qorhost::ReferenceHost& hostOf() { return host; }
};

void PrintTo(const KeptNeighbourCase& c, std::ostream* out) { *out << c.what; }

const KeptNeighbourCase kKeptNeighbours[] = {
    {"frozen", [](RemeshFailedFaces&, IMeshFace* f) { f->treatAsFrozen(); }},
    {"meshed from facets", [](RemeshFailedFaces&, IMeshFace* f) { f->setMeshingMethod(9); }},
    {"dependent",
     [](RemeshFailedFaces& fixture, IMeshFace* f) {
         const int id = f->queryAppId();
         static_cast<KeptNeighbour&>(fixture).hostOf().meshFace.on_queryDependencySource = [id](int face,
                                                                                                 int* source) {
             if (source != nullptr)
                 *source = face == id ? 1 : 0;
             return face == id;
         };
     }},
    {"status neither 0 nor -2", [](RemeshFailedFaces&, IMeshFace* f) { f->setMeshState(3); }},
};

TEST_P(KeptNeighbour, KeepsItsMeshWhileTheOtherWallsAreFreed)
{
    meshBox();
    GetParam().prepare(*this, face(kWallY0));
    IMeshFace* bottom = face(kBottom);
    bottom->setMeshState(1);
    double threshold = 0.8;
    EXPECT_EQ(retry({bottom}, &threshold), 0);
    expectKept(kWallY0);
    for (int wall : {kWallY3, kWallX0, kWallX2})
        expectFreed(wall, 0.9);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptNeighbour, ::testing::ValuesIn(kKeptNeighbours));

TEST_F(RemeshFailedFaces, NeighbourWithoutTriangleMapKeepsItsMesh)
{
    // The wall y = 0 is made but never loaded: it has no triangle map.
    start(qorhost::ReferenceGeometry::boxVolume(), 1.0);
    std::vector<int> ids = {kBottom, kTop, kWallY3, kWallX0, kWallX2};
    ASSERT_EQ(qorMeshFaces(static_cast<int>(ids.size()), ids.data()), 0);
    IMeshFace* unloaded = CMeshGeomFactory::getInstance()->getMeshSurface(kWallY0, 0, 0);
    ASSERT_NE(unloaded, nullptr);
    ASSERT_EQ(unloaded->getLoadedTriangleMap(), nullptr);
    unloaded->setMeshState(0);
    for (int id : ids)
        before[id] = elementIds(id);
    IMeshFace* bottom = face(kBottom);
    bottom->setMeshState(1);
    double threshold = 0.8;
    EXPECT_EQ(retry({bottom}, &threshold), 0);
    EXPECT_DOUBLE_EQ(unloaded->querySizeScale(), 1.0);
    EXPECT_EQ(unloaded->queryMeshState(), 0);
    for (int wall : {kWallY3, kWallX0, kWallX2})
        expectFreed(wall, 0.9);
}

TEST_F(RemeshFailedFaces, NodeLoopNeighbourWithoutTriangleMapIsFreed)
{
    start(qorhost::ReferenceGeometry::boxVolume(), 1.0);
    std::vector<int> ids = {kBottom, kTop, kWallY3, kWallX0, kWallX2};
    ASSERT_EQ(qorMeshFaces(static_cast<int>(ids.size()), ids.data()), 0);
    IMeshFace* unloaded = CMeshGeomFactory::getInstance()->getMeshSurface(kWallY0, 0, 0);
    ASSERT_NE(unloaded, nullptr);
    unloaded->setMeshState(0);
    unloaded->setMeshingMethod(5);
    IMeshFace* bottom = face(kBottom);
    bottom->setMeshState(1);
    double threshold = 0.8;
    int code = -1;
    try {
        code = retry({bottom}, &threshold);
    } catch (const TYX::CaeQor::Error& error) {
        code = error.queryCode();
    }
    // Meshed from its node loops, it is freed with the walls and meshed
    // again from its node loops.
    EXPECT_DOUBLE_EQ(unloaded->querySizeScale(), 0.9);
    EXPECT_EQ(code, 0);
}

// A second volume over the bottom and the wall y = 0 (402); the box (401)
// holds every face.
class RemeshWithinVolume : public RemeshFailedFaces {
protected:
    void SetUp() override
    {
        qorhost::ReferenceGeometry geometry = qorhost::ReferenceGeometry::boxVolume();
        geometry.addVolume({kBottom, kWallY0});
        meshBox(std::move(geometry));
        CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
        box = factory->getMeshVolume(401, 0);
        pair = factory->getMeshVolume(402, 0);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(pair, nullptr);
        ASSERT_EQ(face(kWallY0)->queryNumVolumes(), 2);
    }

    // One tetrahedron in the box volume: it then has elements.
    void giveBoxAnElement()
    {
        IMeshGeometry* geometry = dynamic_cast<IMeshGeometry*>(box);
        ASSERT_NE(geometry, nullptr);
        INode* nodes[4] = {geometry->createNode(0.5, 0.5, 0.5), geometry->createNode(1.5, 0.5, 0.5),
                           geometry->createNode(0.5, 1.5, 0.5), geometry->createNode(0.5, 0.5, 1.5)};
        ASSERT_NE(geometry->createTetra(nodes), nullptr);
        ASSERT_GT(box->queryNumElements(), 0);
    }

    IMeshVolume* box = nullptr;
    IMeshVolume* pair = nullptr;
};

TEST_F(RemeshWithinVolume, NeighboursOfOtherVolumesKeepTheirMesh)
{
    IMeshFace* bottom = face(kBottom);
    bottom->setMeshState(1);
    double threshold = 0.8;
    EXPECT_EQ(retry({bottom}, &threshold, pair), 0);
    // Only the wall the pair bounds is freed; the box without elements does
    // not hold it back.
    expectFreed(kWallY0, 0.9);
    for (int wall : {kWallY3, kWallX0, kWallX2})
        expectKept(wall);
}

TEST_F(RemeshWithinVolume, NeighbourSharedWithAMeshedVolumeKeepsItsMesh)
{
    giveBoxAnElement();
    IMeshFace* bottom = face(kBottom);
    bottom->setMeshState(1);
    double threshold = 0.8;
    EXPECT_EQ(retry({bottom}, &threshold, pair), 0);
    // The box has elements and shares the wall y = 0, the other walls are
    // not the pair's: no wall is freed, the bottom alone is meshed again.
    for (int wall : {kWallY0, kWallY3, kWallX0, kWallX2})
        expectKept(wall);
    EXPECT_EQ(bottom->queryMeshState(), 0);
    EXPECT_FALSE(elementIds(kBottom).empty());
}

TEST_F(RemeshFailedFaces, FaceThatKeepsFailingShrinksByTwoThirdsUntilTheLastThreshold)
{
    meshBox();
    makeFail(kBottom);
    IMeshFace* bottom = face(kBottom);
    bottom->setMeshState(1);
    double threshold = 1.2;
    const int code = retry({bottom}, &threshold);
    // 1.2 x (2/3)^k while the threshold is at least 0.1.
    ASSERT_EQ(scales.size(), 7u);
    double expected = 1.2;
    for (double scale : scales) {
        EXPECT_NEAR(scale, expected, 1e-9);
        expected *= 0.666666666666;
    }
    EXPECT_LT(threshold, 0.1);
    EXPECT_NEAR(threshold, 1.2 * std::pow(0.666666666666, 7), 1e-9);
    // The face is left failed, and the retry says so.
    EXPECT_EQ(bottom->queryMeshState(), 1);
    EXPECT_NE(code, 0);
    // Once its scale is down to 0.1 it is not tried again: 1.
    scales.clear();
    bottom->setSizeScale(0.1);
    threshold = 0.8;
    EXPECT_EQ(retry({bottom}, &threshold), 1);
    EXPECT_TRUE(scales.empty());
}

TEST_F(RemeshFailedFaces, SmartSizingGroupRunsWithSmartSizesAndGivesTheHostOptionBack)
{
    host.meshOptions.on_querySizeControlOption = [] { return 1; };
    meshBox();
    ASSERT_EQ(qorOptionCache::getSizeControlOption(), 1);
    makeFail(kBottom);
    IMeshFace* bottom = face(kBottom);
    IMeshFace* top = face(kTop);
    bottom->setMeshState(1);
    bottom->setMeshFaceStatus(kSmartBit);
    top->setMeshState(1);
    double threshold = 1.0;
    const int code = retry({bottom, top}, &threshold);
    // The bottom was meshed with the smart size control only.
    ASSERT_FALSE(sizeControls.empty());
    for (int option : sizeControls)
        EXPECT_EQ(option, 4);
    EXPECT_EQ(qorOptionCache::getSizeControlOption(), 1);
    EXPECT_EQ(bottom->queryMeshFaceStatus() & kSmartBit, 0u);
    // The standard group (the top) meshes; the smart group's failure is
    // still the answer.
    EXPECT_EQ(top->queryMeshState(), 0);
    EXPECT_EQ(bottom->queryMeshState(), 1);
    EXPECT_NE(code, 0);
}

TEST_F(RemeshFailedFaces, SmartSizingBelowTheThresholdOfSevenTenthsIsStandard)
{
    host.meshOptions.on_querySizeControlOption = [] { return 1; };
    meshBox();
    makeFail(kBottom);
    IMeshFace* bottom = face(kBottom);
    bottom->setMeshState(1);
    bottom->setMeshFaceStatus(kSmartBit);
    double threshold = 0.6;
    retry({bottom}, &threshold);
    ASSERT_FALSE(sizeControls.empty());
    for (int option : sizeControls)
        EXPECT_EQ(option, 1);
    EXPECT_NE(bottom->queryMeshFaceStatus() & kSmartBit, 0u);
}

// ---- the host's remesh request

TEST_F(RemeshFailedFaces, RemeshRequestStartsFromScaleOneEachTime)
{
    meshBox();
    std::vector<int> ids = {kBottom};
    EXPECT_EQ(qorRemeshFaces(1, ids.data()), 0);
    const std::vector<int> first = elementIds(kBottom);
    EXPECT_FALSE(first.empty());
    EXPECT_DOUBLE_EQ(face(kBottom)->querySizeScale(), 1.0);
    // A remesh at 1.2 leaves no remesh mark.
    EXPECT_FALSE(face(kBottom)->hasRemeshMark());

    face(kBottom)->setSizeScale(0.3);
    EXPECT_EQ(qorRemeshFaces(1, ids.data()), 0);
    EXPECT_DOUBLE_EQ(face(kBottom)->querySizeScale(), 1.0);
    EXPECT_EQ(elementIds(kBottom).size(), first.size());
}

TEST_F(RemeshFailedFaces, RemeshRequestOfAFailingFaceFollowsTheTrajectoryFromOne)
{
    meshBox();
    makeFail(kBottom);
    std::vector<int> ids = {kBottom};
    EXPECT_NE(qorRemeshFaces(1, ids.data()), 0);
    // The request's own attempt at 1.0, then the retries at 0.8 x (2/3)^k.
    ASSERT_GE(scales.size(), 2u);
    EXPECT_DOUBLE_EQ(scales[0], 1.0);
    double expected = 0.8;
    for (size_t i = 1; i < scales.size(); ++i) {
        EXPECT_NEAR(scales[i], expected, 1e-9);
        expected *= 0.666666666666;
    }
    EXPECT_LT(scales.back(), 0.15);
}

TEST_F(RemeshFailedFaces, RemeshRequestOfUnknownFacesOrNoneAnswersZero)
{
    meshBox();
    std::vector<int> unknown = {999};
    EXPECT_EQ(qorRemeshFaces(1, unknown.data()), 0);
    EXPECT_EQ(qorRemeshFaces(0, unknown.data()), 0);
    EXPECT_EQ(qorRemeshFaces(-4, nullptr), 0);
    for (int id : faceIds())
        EXPECT_EQ(elementIds(id), before[id]) << id;
}

TEST_F(RemeshFailedFaces, FaceNamedTwiceIsRemeshedOnce)
{
    meshBox();
    std::vector<int> ids = {kTop, kTop};
    EXPECT_EQ(qorRemeshFaces(2, ids.data()), 0);
    EXPECT_FALSE(elementIds(kTop).empty());
    EXPECT_EQ(face(kTop)->queryMeshState(), 0);
}

// ---- skip-multiblock from one request to the next

TEST_F(RemeshFailedFaces, QuadRemeshLeavesSkipMultiblockForItsOwnRequestOnly)
{
    start(qorhost::ReferenceGeometry::squarePlateWithSquareHole(), 1.0, 4);
    std::vector<int> ids = faceIds();
    ASSERT_EQ(qorMeshFaces(1, ids.data()), 0);
    EXPECT_EQ(qorRunState::isSkipMultiblock(), 0);
    ASSERT_EQ(qorRemeshFaces(1, ids.data()), 0);
    // A remesh in quad-dominant meshing skips the decomposition ...
    EXPECT_EQ(qorRunState::isSkipMultiblock(), 1);
    // ... and the next request starts without that.
    ASSERT_EQ(qorMeshFaces(1, ids.data()), 0);
    EXPECT_EQ(qorRunState::isSkipMultiblock(), 0);
}

TEST_F(RemeshFailedFaces, EachRequestStartsWithoutSkipMultiblock)
{
    meshBox();
    std::vector<int> ids = {kTop};
    qorRunState::setSkipMultiblock(1);
    EXPECT_EQ(qorRemeshFaces(1, ids.data()), 0);
    EXPECT_EQ(qorRunState::isSkipMultiblock(), 0);
    qorRunState::setSkipMultiblock(1);
    EXPECT_EQ(qorMeshFaces(1, ids.data()), 0);
    EXPECT_EQ(qorRunState::isSkipMultiblock(), 0);
    // The local patch and from-facets entries start their requests alike,
    // whatever they answer for a face without patch or facets support.
    qorRunState::setSkipMultiblock(1);
    QOR_TzLocalMappedHoleData hole = {0, 0, 0.0};
    (void)qorLocalPatchRemesh(1, ids.data(), &hole);
    EXPECT_EQ(qorRunState::isSkipMultiblock(), 0);
    qorRunState::setSkipMultiblock(1);
    try {
        (void)qorSurfaceMesherAdaptor::meshFromFacets(1, ids.data());
    } catch (const TYX::CaeQor::Error&) {
    }
    EXPECT_EQ(qorRunState::isSkipMultiblock(), 0);
}

// ---- flattening method names

TEST(FlatteningMethodNameRange, NamesEndAtNineteen)
{
    EXPECT_STREQ(qorFlatteningMethodName(19), "Nodeloop Maximum Area Plane");
    EXPECT_STREQ(qorFlatteningMethodName(20), "NO NAME FOR ENUM");
}

}  // namespace
