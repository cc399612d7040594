// The mesher's working state, node status, region classification and the
// classification of a small background mesh onto model entities.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <vector>

#include "MeshVolumeAdapter.h"
#include "ReferenceHost.h"
#include "qorAmSupportMesher.h"
#include "qorAmSupportRecords.h"
#include "qorServices.h"

namespace MW = TYX::CaeQor::MAdWrapper;
using TYX::CaeUtils::Tesselation;

namespace {

// Corner i takes x from bit 0, y from bit 1 and z from bit 2 of its number, so corner 5 (binary
// 101) is (x1, x0, x1). The triangle table relies on that numbering and winds each of the twelve
// triangles outward as long as x0 < x1.
std::unique_ptr<Tesselation> stateCube(double x0, double x1)
{
    std::vector<double> zXYZ;
    for (int i = 0; i < 8; ++i) {
        zXYZ.insert(zXYZ.end(), {(i & 1) ? x1 : x0, ((i >> 1) & 1) ? x1 : x0, ((i >> 2) & 1) ? x1 : x0});
    }
    const std::vector<int> zTris = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                    2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    return std::make_unique<Tesselation>(zXYZ, zTris);
}

class StateSupport : public qorhost::HostAmSupport {
public:
    // ClassificationOfMeshes expects this 0.4 again as the size of the support's own model face.
    double size = 0.4;
    double queryElementSize() override { return size; }
};

class AmWorkingState : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Hooks and services must be in place before the mesher is fetched and handed the host's
        // options. The service record is a member because its address is passed on and has to stay
        // valid for the whole test.
        m_zHost.am.on_queryPowderElementSize = [] { return 1.0; };
        m_zServices = m_zHost.services();
        qorServices::set(&m_zServices);
        mesher = qorAmSupportMesher::getInstance();
        mesher->parametersForTesting().amSupport = &m_zHost.am;
    }
    void TearDown() override
    {
        // The mesher is one shared instance, so it is deleted after each test to keep state from
        // leaking into the next. It goes while the services are still set.
        qorAmSupportMesher::deleteInstance();
        qorServices::clear();
    }
    // Opens the state with supports over the cube [0, 1]^3 (offset 0.25,
    // bound 0.5), the powder region and one region per support.
    void open(int supports)
    {
        // The regions and records below live in the working state, so it has to be opened first.
        mesher->initWorkingState();
        auto& s = mesher->state();
        for (int i = 0; i < supports; ++i) {
            // Each support is a heap object of its own, so the reference given to its record stays
            // valid when m_zSupports grows.
            m_zSupports.push_back(std::make_unique<StateSupport>());
            auto pzRecord = std::make_unique<qorAmSupportRecord>(static_cast<uint32_t>(i), *m_zSupports.back());
            pzRecord->tessellation = stateCube(0.0, 1.0);
            pzRecord->offset = 0.25;
            pzRecord->maxDistanceToSupport = 0.5;
            s.supports.push_back(std::move(pzRecord));
        }
        s.powderRegion = s.entities.newRegion();
        for (int i = 0; i < supports; ++i) {
            // Regions are added in the order of the supports, so supportRegions[i] belongs to
            // supports[i]. The tests compare against them by that index.
            s.supportRegions.push_back(s.entities.newRegion());
            // A fatal assertion needs a function returning void, which is why open() gives no
            // result.
            ASSERT_NE(s.supportRegions.back()->get(), nullptr);
        }
        ASSERT_NE(s.powderRegion->get(), nullptr);
    }
    // Needs open() first, for the mesh and the powder region. Every vertex starts out classified
    // on the powder region, and its id is what createRegion and M_createF later take as a corner.
    MAd::pVertex vertex(int id, double x, double y, double z)
    {
        return MAd::M_createV(mesher->state().mesh->get(), x, y, z, id, mesher->state().powderRegion->get());
    }

    qorhost::ReferenceHost m_zHost;
    TYX::CaeQor::MeshGeomSupportServices m_zServices{};
    qorAmSupportMesher* mesher = nullptr;
    // Destroyed with the fixture, hence after TearDown has deleted the mesher whose records were
    // built on these supports.
    std::vector<std::unique_ptr<StateSupport>> m_zSupports;
};

}  // namespace

TEST_F(AmWorkingState, OpenReleaseTwiceAndReopenWithFreshTags)
{
    EXPECT_FALSE(mesher->isWorkingStateOpen());
    // Releasing with nothing open must be harmless, as must the second release in a row further
    // down.
    mesher->releaseWorkingState();
    // Written while the state is closed, so that the empty() check below shows that opening clears
    // old associations.
    mesher->nodeToHardPoint()[3] = 7;
    mesher->initWorkingState();
    EXPECT_TRUE(mesher->isWorkingStateOpen());
    EXPECT_TRUE(mesher->nodeToHardPoint().empty());
    ASSERT_TRUE(mesher->state().mesh);
    ASSERT_TRUE(mesher->state().remesher);
    EXPECT_EQ(mesher->state().entities.newFace()->tag(), 1);
    EXPECT_EQ(mesher->state().entities.newFace()->tag(), 2);
    // Opening again changes nothing.
    MAd::pMesh pzMesh = mesher->state().mesh->get();
    // While the state is open a second call must keep the same mesh object; replacing it would
    // leave dangling pointers in whoever holds the first one.
    mesher->initWorkingState();
    EXPECT_EQ(mesher->state().mesh->get(), pzMesh);
    mesher->nodeToHardPoint()[1] = 2;
    mesher->releaseWorkingState();
    mesher->releaseWorkingState();
    EXPECT_FALSE(mesher->isWorkingStateOpen());
    EXPECT_FALSE(mesher->state().mesh);
    // The association outlives the run.
    EXPECT_EQ(mesher->nodeToHardPoint().size(), 1u);
    mesher->initWorkingState();
    EXPECT_EQ(mesher->state().entities.newFace()->tag(), 1);
    // Edges of face sets are made again in the new model.
    EXPECT_EQ(mesher->state().entities.edgeOfFaces({1, 2})->tag(), 1);
    mesher->releaseWorkingState();
    mesher->initWorkingState();
    // Tag 1 again shows that the edge kept for faces {1, 2} went with the old model. The next free
    // tag is then 2, since only one edge has been made since reopening.
    EXPECT_EQ(mesher->state().entities.edgeOfFaces({1, 2})->tag(), 1);
    EXPECT_EQ(mesher->state().entities.nextEdgeTag(), 2);
    mesher->routeMAdLibMessages();
    EXPECT_EQ(MW::messagePrefix(), "  MAdLib says: ");
}

TEST_F(AmWorkingState, NodeStatusAtTheOffsetMarginAndBeyondTheBound)
{
    open(1);
    int iNext = 0;
    struct Case {
        double z;
        uint32_t status;
        double distance;
    };
    // The points lie above the middle of the top side, so the distance is z - 1. At 1.25 + 0.9e-10
    // the offset 0.25 is exceeded by less than the margin and the status is 2; at 1.25 + 1.1e-10
    // it is 1, so the margin lies between the two. At z = 3 the distance 2 is cut to the bound
    // 0.5.
    for (const Case& c : {Case{1.25 + 0.9e-10, 2u, 0.25}, Case{1.25 + 1.1e-10, 1u, 0.25}, Case{3.0, 1u, 0.5},
                          Case{1.1, 2u, 0.1}}) {
        SCOPED_TRACE(c.z);
        MAd::pVertex v = vertex(10 + iNext++, 0.5, 0.5, c.z);
        EXPECT_EQ(mesher->computeNodeStatus(v), 1);
        const NodeData& zNode = *mesher->getNodeData(v);
        EXPECT_EQ(zNode.status[0], c.status);
        EXPECT_NEAR(zNode.distance[0], c.distance, 1e-9);
    }
    // Inside an exact support; a set status survives another call.
    mesher->state().supports[0]->exact = true;
    // The centre is 0.5 from every side, twice the offset, and still gets status 2 because it lies
    // inside.
    MAd::pVertex pzCentre = vertex(1, 0.5, 0.5, 0.5);
    mesher->computeNodeStatus(pzCentre);
    EXPECT_EQ(mesher->getNodeData(pzCentre)->status[0], 2u);
    // Computing gave 2 here, so a 3 that is still there after the next call shows that a status
    // already set is not computed again.
    mesher->getNodeData(pzCentre)->status[0] = 3;
    mesher->computeNodeStatus(pzCentre);
    EXPECT_EQ(mesher->getNodeData(pzCentre)->status[0], 3u);
    mesher->releaseNodeDataOfVertex(pzCentre);
    // Asking after the release yields a fresh record, whose status 0 means not computed yet.
    EXPECT_EQ(mesher->getNodeData(pzCentre)->status[0], 0u);
}

TEST_F(AmWorkingState, RegionsGoToTheFirstSupportHoldingAllCorners)
{
    open(2);
    // Both supports fill the same cube, and the first four points lie inside it. The fifth is 2
    // above the top, far past the offset 0.25, so a tetrahedron using it is held by neither
    // support.
    const std::array<std::array<double, 3>, 5> kPoints = {
        {{0.2, 0.2, 0.2}, {0.8, 0.2, 0.2}, {0.2, 0.8, 0.2}, {0.2, 0.2, 0.8}, {0.8, 0.8, 3.0}}};
    std::vector<MAd::pVertex> zVertices;
    for (int i = 0; i < 5; ++i) {
        zVertices.push_back(vertex(i, kPoints[i][0], kPoints[i][1], kPoints[i][2]));
        mesher->computeNodeStatus(zVertices.back());
    }
    int aiIn[4] = {0, 1, 2, 3};
    int aiOut[4] = {1, 2, 3, 4};
    auto& s = mesher->state();
    MAd::pRegion pzIn = s.mesh->createRegion(4, aiIn, *s.powderRegion);
    MAd::pRegion pzOut = s.mesh->createRegion(4, aiOut, *s.powderRegion);
    // Deliberately the wrong size: the call must bring it to one set per support plus a last one
    // for the powder, here 3.
    qorAmSupportMesher::RegionSets zSets(7);
    mesher->classifyRegions(&zSets);
    ASSERT_EQ(zSets.size(), 3u);
    EXPECT_EQ(zSets[0], (std::set<MAd::pRegion, qorAmSupportMesher::RegionById>{pzIn}));
    // The first tetrahedron fits support 1 just as well, but the lower index wins and no region is
    // listed twice.
    EXPECT_TRUE(zSets[1].empty());
    EXPECT_EQ(zSets[2], (std::set<MAd::pRegion, qorAmSupportMesher::RegionById>{pzOut}));
    // The sets alone are not enough: the mesh region itself must have moved from the powder
    // region, where it was created, to the support's region.
    EXPECT_EQ(reinterpret_cast<MAd::pGEntity>(MAd::R_whatIn(pzIn)), s.supportRegions[0]->get());
    EXPECT_EQ(reinterpret_cast<MAd::pGEntity>(MAd::R_whatIn(pzOut)), s.powderRegion->get());
}

// Two tetrahedra on one face: one in support 0, one in the powder.  The
// face between them goes onto the support's face, the support's outer faces
// onto one face of the pair (support, outer face), and the edges where three
// model faces meet get half the smallest face size.
TEST_F(AmWorkingState, ClassificationOfMeshes)
{
    open(1);
    auto& s = mesher->state();
    // One set for the support and, last, one for the powder.
    s.surfaceIds.resize(2);
    const std::array<std::array<double, 3>, 5> kPoints = {
        {{0.2, 0.2, 0.2}, {0.8, 0.2, 0.2}, {0.2, 0.8, 0.2}, {0.2, 0.2, 0.8}, {2.0, 2.0, 2.0}}};
    std::vector<MAd::pVertex> zVertices;
    for (int i = 0; i < 5; ++i) {
        zVertices.push_back(vertex(i, kPoints[i][0], kPoints[i][1], kPoints[i][2]));
    }
    const std::unique_ptr<MW::Entity> pzOuter = s.entities.faceByTag(100);
    s.faceSizes[100] = 0.3;
    // Three sides of each tetrahedron. The shared side {1, 2, 3} is left out on purpose, so that
    // it does not start on face 100 and can be given the support's own face F.
    const int aiOuter[6][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {4, 1, 2}, {4, 1, 3}, {4, 2, 3}};
    for (const auto& t : aiOuter) {
        int ids[3] = {t[0], t[1], t[2]};
        MAd::M_createF(s.mesh->get(), 3, ids, pzOuter->get());
    }
    int aiA[4] = {0, 1, 2, 3};
    int aiB[4] = {4, 1, 2, 3};
    s.mesh->createRegion(4, aiA, *s.powderRegion);
    s.mesh->createRegion(4, aiB, *s.powderRegion);
    // As the background mesh leaves it: the rest classified by the library.
    MAd::M_classifyEntities(s.mesh->get());
    for (MAd::pVertex v : zVertices) {
        mesher->computeNodeStatus(v);
    }
    ASSERT_EQ(mesher->classifyMeshes(), 0);
    ASSERT_EQ(s.supportModelFaces.size(), 1u);
    const int F = s.supportModelFaces[0]->tag();
    // F bounds both the support and the powder, so it is in both sets. The support's second entry
    // is G, the face of its pair with 100.
    EXPECT_EQ(s.surfaceIds[0].count(F), 1u);
    EXPECT_EQ(s.surfaceIds[1].count(F), 1u);
    EXPECT_EQ(s.surfaceIds[0].size(), 2u);
    ASSERT_EQ(s.supportFacePairs.size(), 1u);
    const int G = s.supportFacePairs.begin()->second;
    EXPECT_DOUBLE_EQ(s.faceSizes[F], 0.4);
    // G keeps the 0.3 of outer face 100 rather than the support's 0.4.
    EXPECT_DOUBLE_EQ(s.faceSizes[G], 0.3);
    int iOnF = 0, iOnG = 0, iOn100 = 0;
    MAd::FIter it = MAd::M_faceIter(s.mesh->get());
    while (MAd::pFace f = MAd::FIter_next(it)) {
        const int tag = MAd::GEN_tag(MAd::F_whatIn(f));
        iOnF += tag == F;
        iOnG += tag == G;
        iOn100 += tag == 100;
    }
    MAd::FIter_delete(it);
    // All seven faces are accounted for: the shared one on F, the support's three outer ones on G,
    // and the powder's three still on 100.
    EXPECT_EQ(iOnF, 1);
    EXPECT_EQ(iOnG, 3);
    EXPECT_EQ(iOn100, 3);
    // The shared face's three edges meet three model faces (F, G and 100).
    ASSERT_FALSE(s.edgeSizes.empty());
    int iHalved = 0;
    for (const auto& [tag, size] : s.edgeSizes) {
        // Half of the smallest size, 0.3. Halving is exact in binary, so comparing with == is
        // sound.
        iHalved += size == 0.15;
    }
    EXPECT_GE(iHalved, 1);
    // The pair's model face is reused.
    EXPECT_EQ(mesher->getSupportFaceModelFace(0, 100).tag(), G);
    EXPECT_EQ(s.supportFacePairs.size(), 1u);
}

namespace {

class ControlVolume : public qorhost::MeshVolumeAdapter {
public:
    std::vector<TYX::CaeQor::qorBoundingVolumeData> controls;
    int queryId() const override { return 9; }
    int queryAppId() const override { return 9; }
    int getBoundingVolumes(std::vector<TYX::CaeQor::qorBoundingVolumeData>& out) override
    {
        // Replaces whatever the caller's vector held, so repeated calls return the same list.
        out = controls;
        return static_cast<int>(out.size());
    }
};

}  // namespace

// Controls owned by a support are left out, equal ones kept once, the
// others copied with shapes of their own.
TEST_F(AmWorkingState, BoundingVolumeControlsOutsideTheSupports)
{
    open(0);
    using TYX::CaeQor::qorBoundingVolumeData;
    ControlVolume zVolume;
    zVolume.controls.emplace_back(new TYX::CaeQor::qorBvBox(), 0.5, false, 7u);
    zVolume.controls.emplace_back(new TYX::CaeQor::qorBvBox(), 0.25, false, 8u);
    // Same size and number as the first control but with another box object, so equality cannot
    // rest on the shape's address.
    zVolume.controls.emplace_back(new TYX::CaeQor::qorBvBox(), 0.5, false, 7u);
    // Number 8 belongs to a support, which drops the second control.
    mesher->state().supportControlIds = {8};
    mesher->collectBoundingVolumeControls(&zVolume);
    // The repeated call checks that duplicates are also dropped across calls; the null volume
    // after it must add nothing.
    mesher->collectBoundingVolumeControls(&zVolume);
    mesher->collectBoundingVolumeControls(nullptr);
    ASSERT_EQ(mesher->state().boundingVolumeControls.size(), 1u);
    const qorBoundingVolumeData& zKept = *mesher->state().boundingVolumeControls.begin();
    EXPECT_EQ(zKept.m_uNumber, 7u);
    EXPECT_DOUBLE_EQ(zKept.m_dSize, 0.5);
    EXPECT_NE(zKept.m_pzShape, zVolume.controls[0].m_pzShape);
}
