// The repair volume as the factory makes it: registration by host id, the
// repair-face defaults it settles, the host answers it keeps, its faces
// (source, target and walls), its record, scale, host ids and own mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "CFeWorkSpace.h"
#include "RepairVolumeFixture.h"

using qorhost::HostRepairVolume;
using qorhost::ReferenceGeometry;

// ---- made by the factory

TEST_F(RepairVolumeTest, SameIdTwiceGivesOneRegisteredVolume)
{
    // The first call passes no faces, so the volume is filed empty. That makes it visible below
    // whether a later call with the same id adds any.
    use(ReferenceGeometry::boxVolume());
    IMeshVolume* first = factory().createMeshRepairVolume(kVolumeId, 0, nullptr);
    ASSERT_NE(dynamic_cast<CMeshRepairVolume*>(first), nullptr);
    EXPECT_EQ(first->queryId(), kVolumeId);
    EXPECT_EQ(first->queryAppId(), kVolumeId);
    EXPECT_TRUE(first->isRepairVolume());
    EXPECT_EQ(CFeWorkSpace::getInstance()->findMeshVolume(kVolumeId), first);
    EXPECT_EQ(CAppWorkSpace::getInstance()->findMeshVolume(kVolumeId), first);
    std::vector<IFace*> faces = geomFaces();
    // The second call offers all the geometry faces under an id that is already filed. The filed
    // volume comes back unchanged: its face count stays 0 and the workspace still counts one
    // volume. Faces therefore have to be passed with the call that first makes the volume.
    EXPECT_EQ(factory().createMeshRepairVolume(kVolumeId, static_cast<int>(faces.size()), faces.data()), first);
    EXPECT_EQ(first->queryNumFaces(), 0);
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryMeshVolumeCount(), 1);
    IFace* none = nullptr;
    // Id -1 with a list holding one null face yields null instead of a volume.
    EXPECT_EQ(factory().createMeshRepairVolume(-1, 1, &none), nullptr);
}

// Faces are made flattened at once, after the volume is registered: an
// error that leaves face making (a step not built, code 3) leaves the volume
// filed and found again.
TEST_F(RepairVolumeTest, VolumeIsRegisteredBeforeItsFacesAreMade)
{
    // The code is what codeOf gives back for the factory call: 0 when it runs to its end, 3 when
    // the host hook below stops it.
    struct Case {
        const char* name;
        bool hostFails;
        int code;
    };
    for (const Case c : {Case{"faces made", false, 0}, Case{"a step not built while a face is made", true, 3}}) {
        SCOPED_TRACE(c.name);
        // Both cases use the same volume id. Without a restart the second case would be answered
        // with the volume filed by the first, no face would be made and the failing hook would
        // never be reached.
        restart();
        use(ReferenceGeometry::boxVolume());
        if (c.hostFails)
            host.meshFace.on_isFaceFrozen = [](int) -> bool { QOR_NOT_YET_BUILT(); };
        std::vector<IFace*> faces = geomFaces();
        EXPECT_EQ(codeOf([&] {
                      factory().createMeshRepairVolume(kVolumeId, static_cast<int>(faces.size()), faces.data());
                  }),
                  c.code);
        // The volume is looked up in the workspace and not taken from the factory's return value,
        // because in the failing case the call is left by an error and returns nothing.
        IMeshVolume* filed = CAppWorkSpace::getInstance()->findMeshVolume(kVolumeId);
        ASSERT_NE(filed, nullptr);
        EXPECT_EQ(CFeWorkSpace::getInstance()->findMeshVolume(kVolumeId), filed);
        // Asking again after the error answers the volume already filed. It does not build a
        // second one.
        EXPECT_EQ(factory().createMeshRepairVolume(kVolumeId, 0, nullptr), filed);
        // The face count is checked only when face making ran through. After the error the test
        // promises nothing about how many faces the volume holds.
        if (!c.hostFails)
            EXPECT_EQ(filed->queryNumFaces(), 6);
    }
}

// A volume assembled over the box holds its six faces, each told about it.
TEST_F(RepairVolumeTest, AssembledVolumeHoldsItsFaces)
{
    make(ReferenceGeometry::boxVolume());
    ASSERT_EQ(volume->queryNumFaces(), 6);
    for (IMeshFace* meshFace : volume->getFaceVector()) {
        EXPECT_TRUE(volume->hasFace(meshFace));
        // Two slots are given for the one expected volume. The count is asserted before getVolumes
        // writes, so a wrong count ends the test before the array could be overrun.
        IMeshVolume* users[2] = {nullptr, nullptr};
        ASSERT_EQ(meshFace->queryNumVolumes(), 1);
        meshFace->getVolumes(users);
        EXPECT_EQ(users[0], volume);
    }
    EXPECT_EQ(factory().createMeshRepairVolume(kVolumeId, 0, nullptr), volume);
}

// A face added twice is one bound; the face is told about the volume once.
TEST_F(RepairVolumeTest, AddFaceKeepsEachFaceOnce)
{
    make(ReferenceGeometry::boxVolume());
    IMeshFace* bottom = faceAt(0);
    // The bottom face is already one of the six bounds set by make, so this is its second add.
    // Both sides of the link have to stay as they were: six faces in the volume and one volume at
    // the face.
    volume->addFace(bottom);
    EXPECT_EQ(volume->queryNumFaces(), 6);
    EXPECT_EQ(bottom->queryNumVolumes(), 1);
    EXPECT_FALSE(volume->hasFace(nullptr));
}

// Without a repair-face size the factory takes the volume's host size, or
// the side of the area per cell of the faces (per face and layer squared
// when the host gives layers); shape 4 and order 1 stand in for none.
TEST_F(RepairVolumeTest, FactorySettlesTheRepairFaceDefaults)
{
    // Each case pairs the host's answers with the shape, order and size the run must hold
    // afterwards. The answers are listed as shape, sweep type, order, size and number of layers.
    struct Case {
        HostRepairVolume answers;
        int shape, order;
        double size;
    };
    const double area = 2 * (2 * 3 + 2 * 4 + 3 * 4);  // 52
    // With no host size and no layers the side is sqrt(52 / 36), about 1.202. With 2 layers it is
    // 6 faces times 2 squared, so sqrt(52 / 24), about 1.472. In the last case the host's own 0.75
    // is taken and the area plays no part.
    const Case cases[] = {
        {{0, 0, 0, 0.0, 0}, 4, 1, std::sqrt(area / 36.0)},
        {{0, 0, 0, 0.0, 2}, 4, 1, std::sqrt(area / 24.0)},
        {{3, 0, 2, 0.75, 0}, 3, 2, 0.75},
    };
    for (const Case& c : cases) {
        restart();
        // A size of 0.0 counts as not set. A positive size left from the case before would be
        // kept, as the end of this test shows, and the new case would settle nothing.
        qorRunState::setRepairFaceMeshDefaults(4, 1, 0.0);
        // The answers must be in place before the factory call, since the defaults are settled
        // while the volume is being made.
        attributes.repairVolumes[kVolumeId] = c.answers;
        use(ReferenceGeometry::boxVolume());
        std::vector<IFace*> faces = geomFaces();
        // The defaults are settled before the faces are made (which needs
        // face flattening).
        codeOf([&] { factory().createMeshRepairVolume(kVolumeId, static_cast<int>(faces.size()), faces.data()); });
        EXPECT_EQ(qorRunState::getRepairFaceElementShape(), c.shape);
        EXPECT_EQ(qorRunState::getRepairFaceElementOrder(), c.order);
        EXPECT_NEAR(qorRunState::getRepairFaceElementSize(), c.size, 1e-12);
    }

    // A size set by the run stays.
    restart();
    qorRunState::setRepairFaceMeshDefaults(4, 1, 0.3);
    use(ReferenceGeometry::boxVolume());
    factory().createMeshRepairVolume(kVolumeId, 0, nullptr);
    EXPECT_DOUBLE_EQ(qorRunState::getRepairFaceElementSize(), 0.3);
}

// ---- host answers

TEST_F(RepairVolumeTest, HostAnswersAreKeptOnlyOncePositive)
{
    attributes.repairVolumes[kVolumeId] = {8, 2, 2, 1.5, 6};
    make(ReferenceGeometry::boxVolume());
    // Making the volume already asks the host, for example for its size when the defaults are
    // settled. Clearing the record here makes the counts below cover only the queries of the loop.
    host.repairVolume.clearCalls();
    // Two rounds tell a kept answer from one that is asked again: the host sees one call for the
    // first kind and two for the second.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(volume->queryElementShape(), 8);
        EXPECT_EQ(volume->querySweepType(), 2);
        EXPECT_EQ(volume->queryElementOrder(), 2);
        double size = 0.0;
        EXPECT_EQ(volume->queryElementSize(&size), 0);
        EXPECT_DOUBLE_EQ(size, 1.5);
        EXPECT_EQ(volume->queryDivisionCount(), 6);
    }
    EXPECT_EQ(host.repairVolume.calls("queryElementSize"), 1);
    EXPECT_EQ(host.repairVolume.calls("querySweepType"), 1);
    // The layer count is the exception: although 6 is positive, it is fetched from the host on
    // each query and not kept.
    EXPECT_EQ(host.repairVolume.calls("queryNumLayers"), 2);

    // Non-positive answers are asked again every time.
    restart();
    attributes.repairVolumes[kVolumeId] = {0, -1, 0, 0.0, 0};
    make(ReferenceGeometry::boxVolume());
    host.repairVolume.clearCalls();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(volume->querySweepType(), -1);
        // The value starts at 9.0 so that the check can tell a written 0.0 from an argument left
        // alone. A size of zero is still handed out with result 0.
        double size = 9.0;
        EXPECT_EQ(volume->queryElementSize(&size), 0);
        EXPECT_DOUBLE_EQ(size, 0.0);
    }
    EXPECT_EQ(host.repairVolume.calls("querySweepType"), 2);
    EXPECT_EQ(host.repairVolume.calls("queryElementSize"), 2);
}

// A volume fresh from the factory has no mesh of its own, and these queries then give constants.
// Several use -1 to say that there is no value, so callers must not take it for a size or a
// status.
TEST_F(RepairVolumeTest, FixedAnswersOfAVolumeWithoutFrozenMesh)
{
    make(ReferenceGeometry::boxVolume());
    EXPECT_DOUBLE_EQ(volume->queryOmegaWeight(7.0), 1.0);
    EXPECT_DOUBLE_EQ(volume->queryGradation(), 1.05);
    EXPECT_DOUBLE_EQ(volume->queryMaxEdgeSize(), -1.0);
    EXPECT_FALSE(volume->isFrozen());
    EXPECT_EQ(volume->queryNumFrozenElements(), 0);
    // The count is taken first because loadFrozenData reports 0 here and must not add nodes.
    const int nodesBefore = volume->queryNumNodes();
    EXPECT_EQ(volume->loadFrozenData(), 0);
    EXPECT_EQ(volume->queryNumNodes(), nodesBefore);
    EXPECT_EQ(volume->queryNumElements(), 0);
    EXPECT_EQ(volume->createHardPoint(1, nullptr), nullptr);
    EXPECT_EQ(volume->queryNumTargetEdges(), 0);
    EXPECT_FALSE(volume->hasBoundingVolumes());
    EXPECT_EQ(volume->queryVolumeStatus(), -1);
    EXPECT_EQ(volume->queryOrphanCheck(), -1);
}

// ---- record, scale, sweep count, host ids

TEST_F(RepairVolumeTest, RecordIsAnsweredOnceItHoldsAValue)
{
    make(ReferenceGeometry::boxVolume());
    // The arguments start at -5 so that an untouched one can be seen. While the record is empty
    // the query answers 0 and writes nothing, so callers must check the result before they read
    // the values.
    int a = -5, c = -5, e = -5;
    double b = -5, d = -5, f = -5;
    EXPECT_EQ(volume->queryVolumeRecord(&a, &b, &c, &d, &e, &f), 0);
    EXPECT_EQ(a, -5);
    EXPECT_DOUBLE_EQ(f, -5);

    // Only the first and last fields are non-zero. That is enough for the record to count as set,
    // and then all six fields are written, the zeros among them.
    volume->setVolumeRecord(2, 0.0, 0, 0.0, 0, 7.5);
    EXPECT_NE(volume->queryVolumeRecord(&a, &b, &c, &d, &e, &f), 0);
    EXPECT_EQ(a, 2);
    EXPECT_DOUBLE_EQ(b, 0.0);
    EXPECT_EQ(c, 0);
    EXPECT_DOUBLE_EQ(d, 0.0);
    EXPECT_EQ(e, 0);
    EXPECT_DOUBLE_EQ(f, 7.5);
}

// The value 1.0 is special: it is stored and also passed on to the faces, while 0.5 is stored and
// goes no further. The faces start at 2.0, so they read 2.0 after the first call and 1.0 after the
// second.
TEST_F(RepairVolumeTest, FaceScaleOfOneResetsTheFacesOtherValuesAreOnlyStored)
{
    make(ReferenceGeometry::boxVolume());
    for (IMeshFace* meshFace : volume->getFaceVector())
        meshFace->setSizeScale(2.0);
    volume->setFaceScale(0.5);
    EXPECT_DOUBLE_EQ(volume->queryFaceScale(), 0.5);
    for (IMeshFace* meshFace : volume->getFaceVector())
        EXPECT_DOUBLE_EQ(meshFace->querySizeScale(), 2.0);
    volume->setFaceScale(1.0);
    EXPECT_DOUBLE_EQ(volume->queryFaceScale(), 1.0);
    for (IMeshFace* meshFace : volume->getFaceVector())
        EXPECT_DOUBLE_EQ(meshFace->querySizeScale(), 1.0);
}

TEST_F(RepairVolumeTest, SweepCountRepairCodeAndHostIds)
{
    make(ReferenceGeometry::boxVolume());
    EXPECT_FALSE(volume->hasVolumeFlag());
    // The flag takes a number but is answered as yes or no. 3 reads as set, and 0 clears it again.
    volume->setVolumeFlag(3);
    EXPECT_TRUE(volume->hasVolumeFlag());
    volume->setVolumeFlag(0);
    EXPECT_FALSE(volume->hasVolumeFlag());

    EXPECT_EQ(volume->queryRepairCode(), 0);
    volume->setRepairCode(4);
    EXPECT_EQ(volume->queryRepairCode(), 4);

    // The value 1LL << 40 does not fit into 32 bits and -2 is negative, so the list must carry
    // full signed 64-bit values.
    const std::int64_t ids[3] = {7, 1LL << 40, -2};
    volume->addValues(3, ids);
    // A count of 1 takes just the first entry, so 7 is appended a second time. The list keeps
    // duplicates and the order of the calls: 7, 1LL << 40, -2, 7.
    volume->addValues(1, ids);
    ASSERT_EQ(volume->queryNumValues(), 4);
    std::vector<std::int64_t> out(4);
    EXPECT_EQ(volume->getValues(out.data()), 4);
    EXPECT_EQ(out, (std::vector<std::int64_t>{7, 1LL << 40, -2, 7}));
    volume->clearValues();
    EXPECT_EQ(volume->queryNumValues(), 0);
}

// ---- source, target and walls

TEST_F(RepairVolumeTest, OneSourceFaceOneTargetFaceAndTheRestAreWalls)
{
    make(ReferenceGeometry::boxVolume());
    IMeshFace* bottom = faceAt(0);
    IMeshFace* top = faceAt(1);
    // A wall is a face that is neither source nor target. With neither chosen yet, all six count
    // as walls.
    EXPECT_EQ(volume->queryNumWallFaces(), 6);

    volume->addSourceFace(nullptr);
    EXPECT_EQ(volume->queryNumSourceFaces(), 0);
    volume->addSourceFace(bottom);
    volume->addSourceFace(faceAt(2));  // ignored
    ASSERT_EQ(volume->queryNumSourceFaces(), 1);
    // The array has a spare slot, though one source is the most the volume holds here.
    IMeshFace* sources[2] = {nullptr, nullptr};
    EXPECT_EQ(volume->getSourceFaces(sources), 1);
    EXPECT_EQ(sources[0], bottom);
    EXPECT_TRUE(volume->isSourceFace(bottom));
    EXPECT_FALSE(volume->isSourceFace(faceAt(2)));
    EXPECT_EQ(volume->queryNumWallFaces(), 5);
    EXPECT_FALSE(volume->hasWallFaceBetweenSourceAndTarget());  // no target yet

    // The count is already 1 before a target has been added, so it does not tell whether there is
    // one.
    EXPECT_EQ(volume->queryNumTargetFaces(), 1);
    volume->addTargetFace(top);
    volume->addTargetFace(nullptr);  // keeps the top
    EXPECT_EQ(volume->queryTargetFace(), top);
    EXPECT_TRUE(volume->isTargetFace(top));
    IMeshFace* target = nullptr;
    // Unlike getSourceFaces, which returns the number of faces written, this returns 0 even though
    // it has written the target.
    EXPECT_EQ(volume->getTargetFaces(&target), 0);
    EXPECT_EQ(target, top);
    // Six faces less source and target leave four walls. They come in the volume's own face order,
    // which is why wall i is face i + 2.
    const std::vector<IMeshFace*> wallFaces = walls();
    ASSERT_EQ(wallFaces.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(wallFaces[i], faceAt(i + 2));
    EXPECT_TRUE(volume->hasWallFaceBetweenSourceAndTarget());
}

// Source and target with no wall between them: no linking wall.
TEST_F(RepairVolumeTest, NoLinkingWallWithoutWalls)
{
    make(ReferenceGeometry::boxSourceAndTargetOnly());
    ASSERT_EQ(volume->queryNumFaces(), 2);
    volume->addSourceFace(faceAt(0));
    volume->addTargetFace(faceAt(1));
    // Both faces are taken, one as source and one as target, so 2 - 2 leaves no wall that could
    // join them.
    EXPECT_EQ(volume->queryNumWallFaces(), 0);
    EXPECT_FALSE(volume->hasWallFaceBetweenSourceAndTarget());
}

// The partial boxes of the reference host: the faces chosen, one volume.
TEST_F(RepairVolumeTest, PartialBoxesHoldTheChosenFaces)
{
    struct Case {
        ReferenceGeometry model;
        size_t faces;
    };
    const Case cases[] = {{ReferenceGeometry::boxSourceAndTargetOnly(), 2},
                          {ReferenceGeometry::boxSourceAndWalls(), 5},
                          {ReferenceGeometry::boxWallsOnly(), 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.model.volumes().size(), 1u);
        EXPECT_EQ(c.model.volumes()[0].faces.size(), c.faces);
        // Leaving out faces does not thin out the edges: each partial model still lists the twelve
        // edges of the full box.
        EXPECT_EQ(c.model.edges().size(), 12u);
        restart();
        make(c.model);
        EXPECT_EQ(volume->queryNumFaces(), static_cast<int>(c.faces));
    }
}

// No source face has been added to this volume, and queryRepairCondition then answers false.
TEST_F(RepairVolumeTest, FreeSourceVertexNeedsASourceFace)
{
    make(ReferenceGeometry::boxVolume());
    EXPECT_FALSE(volume->queryRepairCondition());
}

// ---- own nodes and elements

TEST_F(RepairVolumeTest, CreatedNodesAndElementsJoinTheVolume)
{
    make(ReferenceGeometry::boxVolume());
    const double p[3] = {1, 1, 1};
    // Three ways to make a node are mixed: by coordinates, by a point array and with an id, here
    // 0. Each must give a node owned by the volume.
    INode* nodes[4] = {volume->createNode(0.5, 0.5, 0.5), volume->createNode(1.5, 0.5, 0.5),
                       volume->createNodeAtPoint(p), volume->createNodeWithId(0, 0.5, 0.5, 1.5)};
    for (INode* node : nodes) {
        ASSERT_NE(node, nullptr);
        // The volume is cast to its IMeshGeometry base because the node answers its owner as that
        // type.
        EXPECT_EQ(node->queryGeometry(), static_cast<IMeshGeometry*>(volume));
    }
    EXPECT_EQ(volume->queryNumNodes(), 4);
    IElement* tet = volume->createTetra(nodes);
    ASSERT_NE(tet, nullptr);
    EXPECT_EQ(tet->queryOwner(), static_cast<IMeshGeometry*>(volume));
    EXPECT_TRUE(volume->isMeshed());
    IElement* listed = nullptr;
    EXPECT_EQ(volume->getElements(&listed), 1);
    EXPECT_EQ(listed, tet);

    // With an element present, deleteMesh removes elements and nodes together and leaves the
    // status at 1.
    EXPECT_EQ(volume->deleteMesh(), 0);
    EXPECT_EQ(volume->queryNumElements(), 0);
    EXPECT_EQ(volume->queryNumNodes(), 0);
    EXPECT_EQ(volume->queryVolumeStatus(), 1);
}

// The counterpart of the test above: with nodes but no element, deleteMesh still answers 0 yet
// changes nothing. The status is set to 7 first so that a change to 1 would show.
TEST_F(RepairVolumeTest, DeleteMeshWithoutElementsKeepsNodesAndStatus)
{
    make(ReferenceGeometry::boxVolume());
    volume->createNode(0.5, 0.5, 0.5);
    volume->setVolumeStatus(7);
    EXPECT_EQ(volume->deleteMesh(), 0);
    EXPECT_EQ(volume->queryNumNodes(), 1);
    EXPECT_EQ(volume->queryVolumeStatus(), 7);
}
