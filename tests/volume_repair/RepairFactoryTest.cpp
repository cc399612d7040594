// The repair factory: one instance bound to one volume, the algorithm it
// chooses from the volume's faces, the code it records, the free edges it
// hands out and the faces it files.
#include <gtest/gtest.h>

#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshVolumeRepairFactory.h"
#include "IMeshEdge.h"
#include "VolumeRepairFixture.h"

using qorhost::ReferenceGeometry;

namespace {

class RepairFactoryTest : public VolumeRepairTest {};

// Source, target and walls decide the code; the free-source-vertex test
// separates 2 from 3 (none on a whole box).
TEST_F(RepairFactoryTest, ChoiceFollowsSourceTargetAndWalls)
{
    struct Case {
        ReferenceGeometry model;
        bool source, target;
        int code;
    };
    Case cases[] = {
        {ReferenceGeometry::boxSourceAndTargetOnly(), true, true, 1},
        {ReferenceGeometry::boxVolume(), true, true, 3},
        {ReferenceGeometry::boxSourceAndWalls(), true, false, 4},
        {ReferenceGeometry::boxWallsOnly(), false, false, 5},
        {ReferenceGeometry::boxVolumeWith(false, true, true), false, true, 0},  // walls and target, no source
        {ReferenceGeometry::boxVolumeWith(true, false, false), true, false, 0}, // a source face alone
    };
    for (Case& c : cases) {
        restart();
        make(std::move(c.model));
        if (c.source)
            volume->addSourceFace(faceAt(0));
        if (c.target)
            volume->addTargetFace(faceAt(c.source ? 1 : 0));
        EXPECT_EQ(repairFactory->chooseRepairAlgorithm(volume), c.code) << c.code;
    }
    EXPECT_EQ(repairFactory->chooseRepairAlgorithm(nullptr), 0);
}

// A box with source, target and one wall: the source corners away from the
// wall lie on the source face alone.  With the source marked as the sweep
// marks it they are free source vertices (code 2); unmarked, none is (3).
TEST_F(RepairFactoryTest, IncompleteWallsLeaveFreeSourceVertices)
{
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked);
        restart();
        make(ReferenceGeometry::boxVolumeWithFaces({true, true, true, false, false, false}));
        volume->addSourceFace(faceAt(0));
        volume->addTargetFace(faceAt(1));
        if (marked)
            faceAt(0)->setSweepSource();
        EXPECT_EQ(volume->queryRepairCondition(), marked);
        EXPECT_EQ(repairFactory->chooseRepairAlgorithm(volume), marked ? 2 : 3);
    }
    // Source and walls without target: a free source vertex keeps algorithm
    // IV away (0).
    restart();
    make(ReferenceGeometry::boxVolumeWithFaces({true, false, true, false, false, false}));
    volume->addSourceFace(faceAt(0));
    faceAt(0)->setSweepSource();
    EXPECT_EQ(repairFactory->chooseRepairAlgorithm(volume), 0);
}

// A volume without faces runs the base algorithm, which finds nothing to
// close: it answers 0 and records 1.
TEST_F(RepairFactoryTest, FacelessVolumeRecordsOneAndAnswersZero)
{
    use(ReferenceGeometry::boxVolume());
    volumeOver({}, kVolumeId);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(repairFactory->chooseRepairAlgorithm(volume), 0);
    EXPECT_EQ(repairFactory->repairVolume(), 0);
    EXPECT_EQ(volume->queryRepairCode(), 1);
}

// A closed box with source and target records 3 (base algorithm, nothing
// to do); a tube of walls has its two ends capped by the node-loop mesher
// and records 5.
TEST_F(RepairFactoryTest, RecordsTheCodeOfTheRunAlgorithm)
{
    make(ReferenceGeometry::boxVolume());
    volume->addSourceFace(faceAt(0));
    volume->addTargetFace(faceAt(1));
    EXPECT_EQ(repairFactory->repairVolume(), 0);
    EXPECT_EQ(volume->queryRepairCode(), 3);

    restart();
    make(ReferenceGeometry::boxWallsOnly());
    EXPECT_EQ(thrownCode([&] { EXPECT_EQ(repairFactory->repairVolume(), 0); }), 0);
    // Walls without source or target run algorithm V, which records 5.
    EXPECT_EQ(volume->queryRepairCode(), 5);
    EXPECT_EQ(volume->queryNumFaces(), 6);
    EXPECT_EQ(reports(225), 0);
}

// The same volume keeps its factory; another volume gets a new one, and the
// mesh database (which holds both volumes) stays.  Only deleteInstance
// releases the database.
TEST_F(RepairFactoryTest, OneFactoryPerVolumeAndRebindingKeepsTheDatabase)
{
    make(ReferenceGeometry::boxVolume());
    CMeshRepairVolume* first = volume;
    EXPECT_EQ(CMeshVolumeRepairFactory::getInstance(first), repairFactory);
    EXPECT_EQ(repairFactory->queryVolume(), first);

    volumeOver({model.volumes()[0].faces[0]}, kVolumeId + 1);
    CMeshRepairVolume* second = volume;
    ASSERT_NE(second, first);
    EXPECT_EQ(repairFactory->queryVolume(), second);
    ASSERT_TRUE(CFeWorkSpace::hasInstance());
    EXPECT_EQ(CFeWorkSpace::getInstance()->findMeshVolume(kVolumeId), first);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findMeshVolume(kVolumeId + 1), second);
    EXPECT_EQ(first->queryNumFaces(), 6);

    CMeshVolumeRepairFactory::deleteInstance();
    EXPECT_FALSE(CFeWorkSpace::hasInstance());
    CMeshVolumeRepairFactory::deleteInstance();  // nothing left to delete
}

// The factory forwards the bound volume's free edges; unbound it has none
// and nothing to repair.
TEST_F(RepairFactoryTest, FreeEdgesComeFromTheBoundVolume)
{
    make(ReferenceGeometry::boxSourceAndWalls());
    volume->collectRepairFaces();
    EXPECT_EQ(repairFactory->queryNumFreeEdges(), 4);
    std::vector<IMeshEdge*> edges(4, nullptr);
    EXPECT_EQ(repairFactory->queryFreeEdges(edges.data()), 4);
    for (IMeshEdge* e : edges)
        EXPECT_EQ(e->queryNumFaces(), 1);

    CMeshVolumeRepairFactory unbound(nullptr);
    EXPECT_EQ(unbound.queryNumFreeEdges(), 0);
    EXPECT_EQ(unbound.queryFreeEdges(edges.data()), 0);
    EXPECT_EQ(unbound.repairVolume(), 1);
}

// A repair face is filed in both registries (they keep what they hold).
TEST_F(RepairFactoryTest, RegisteredFaceIsFiledInBothRegistries)
{
    make(ReferenceGeometry::boxVolume());
    IMeshFace* face = faceAt(2);
    repairFactory->registerRepairFace(face);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findMeshFace(face->queryId()), face);
    EXPECT_EQ(CAppWorkSpace::getInstance()->findMeshFace(face->queryAppId()), face);
}

// A face meshes itself alone through the general surface mesher, which
// answers with its own code.
TEST_F(RepairFactoryTest, FaceMeshingItselfReachesTheSurfaceMesher)
{
    make(ReferenceGeometry::boxVolume());
    IMeshFace* face = faceAt(0);
    int code = -1;
    EXPECT_EQ(thrownCode([&] { code = face->meshRepairFace(); }), 0);
    EXPECT_NE(code, 3);
    EXPECT_NE(code, -1);
}

}  // namespace
