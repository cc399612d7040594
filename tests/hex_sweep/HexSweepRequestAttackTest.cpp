// The sweep request against what an outside host may hand it: unknown,
// negative or misplaced ids, a volume named twice, a volume swept twice.
#include <gtest/gtest.h>

#include <memory>

#include "ReferenceFlatRun.h"
#include "qor/qor.h"

namespace {

class HexSweepRequestAttack : public ::testing::Test {
protected:
    void SetUp() override
    {
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = 1.0;
        m_pzRun = std::make_unique<qorhost::FlatRun>(m_zBox, options);
        ASSERT_EQ(m_pzRun->init(), 0);
    }
    void TearDown() override { qorEnd(); }

    qorhost::ReferenceGeometry m_zBox = qorhost::ReferenceGeometry::boxVolume();
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
};

TEST_F(HexSweepRequestAttack, BadRequestsAreRefusedWithoutAMesh)
{
    const int box = m_zBox.volumes().at(0).id;
    struct Case {
        int volume;
        int source;
        int target;
        bool refused;
    };
    for (const Case c : {Case{999, 301, 302, true}, Case{box, 999, 302, true}, Case{box, 301, 999, true},
                         Case{box, 303, 302, true}, Case{-5, 301, 302, true}}) {
        SCOPED_TRACE(c.volume);
        SCOPED_TRACE(c.source);
        SCOPED_TRACE(c.target);
        int volume[1] = {c.volume};
        int source[1] = {c.source};
        int target[1] = {c.target};
        const int code = qorHexSweepVolumes(1, volume, 1, source, 1, target);
        EXPECT_NE(code, 0);
        EXPECT_EQ(qorQueryNumVolumeElements(box), 0);
    }
}

// The volume named twice has two targets, each needing a source dependency
// the host does not give: 209, no mesh.
TEST_F(HexSweepRequestAttack, AVolumeNamedTwiceNeedsTargetDependencies)
{
    const int box = m_zBox.volumes().at(0).id;
    int volumes[2] = {box, box};
    int sources[2] = {301, 301};
    int targets[2] = {302, 302};
    EXPECT_EQ(qorHexSweepVolumes(2, volumes, 2, sources, 2, targets), 209);
    EXPECT_EQ(qorQueryNumVolumeElements(box), 0);
}

// Once swept, a volume keeps its mesh: a second request, with it named once
// or twice, leaves it as it is (its source and walls meshed again would
// lose the nodes its hexahedra use).
TEST_F(HexSweepRequestAttack, ASweptVolumeKeepsItsMesh)
{
    const int box = m_zBox.volumes().at(0).id;
    int volumes[2] = {box, box};
    int sources[2] = {301, 301};
    int targets[2] = {302, 302};
    ASSERT_EQ(qorHexSweepVolumes(1, volumes, 1, sources, 1, targets), 0);
    const int elements = qorQueryNumVolumeElements(box);
    const int nodes = qorQueryNumVolumeNodes(box);
    EXPECT_GT(elements, 0);
    EXPECT_EQ(qorHexSweepVolumes(1, volumes, 1, sources, 1, targets), 0);
    EXPECT_EQ(qorQueryNumVolumeElements(box), elements);
    EXPECT_EQ(qorQueryNumVolumeNodes(box), nodes);
    EXPECT_EQ(qorHexSweepVolumes(2, volumes, 2, sources, 2, targets), 0);
    EXPECT_EQ(qorQueryNumVolumeElements(box), elements);
    EXPECT_EQ(qorQueryNumVolumeNodes(box), nodes);
}

// The host's skip-post-checks option: the request prepares the faces of
// the volume (the face meshers stop at their boundaries), answers 0 and
// leaves the volume without a mesh.
TEST_F(HexSweepRequestAttack, SkippedPostChecksLeaveNoVolumeMesh)
{
    qorEnd();
    m_pzRun->host().meshOptions.on_querySkipPostChecksOption = [] { return true; };
    ASSERT_EQ(m_pzRun->init(), 0);
    const int box = m_zBox.volumes().at(0).id;
    int volume[1] = {box};
    int source[1] = {301};
    int target[1] = {302};
    EXPECT_EQ(qorHexSweepVolumes(1, volume, 1, source, 1, target), 0);
    EXPECT_EQ(qorQueryNumVolumeElements(box), 0);
    for (const auto& e : m_zBox.edges())
        EXPECT_GT(qorQueryNumEdgeInteriorNodes(e.id), 0) << e.id;
}

}  // namespace
