// Sweep requests one after another on the same box: a refused request
// leaves nothing that spoils the next one.
#include <gtest/gtest.h>

#include <memory>

#include "ReferenceFlatRun.h"
#include "qor/qor.h"

namespace {

class HexSweepRequestSequence : public ::testing::Test {
protected:
    void start(double scale)
    {
        m_zBox = qorhost::ReferenceGeometry::boxVolume().scaled(scale);
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = 0.5 * scale;
        m_pzRun = std::make_unique<qorhost::FlatRun>(m_zBox, options);
        ASSERT_EQ(m_pzRun->init(), 0);
    }
    void TearDown() override
    {
        if (m_pzRun)
            qorEnd();
        m_pzRun.reset();
    }

    qorhost::ReferenceGeometry m_zBox = qorhost::ReferenceGeometry::boxVolume();
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
};

// The volume named twice is refused (209, two targets without a source
// dependency); the sound request that follows sweeps the box as a first
// request does: one column of 8 hexahedra per source quadrilateral.
TEST_F(HexSweepRequestSequence, ASoundRequestAfterARefusalSweeps)
{
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        start(scale);
        const int box = m_zBox.volumes().at(0).id;
        int volumes[2] = {box, box};
        int sources[2] = {301, 301};
        int targets[2] = {302, 302};
        EXPECT_EQ(qorHexSweepVolumes(2, volumes, 2, sources, 2, targets), 209);
        EXPECT_EQ(qorQueryNumVolumeElements(box), 0);
        ASSERT_EQ(qorHexSweepVolumes(1, volumes, 1, sources, 1, targets), 0);
        const int quads = qorQueryNumFaceElements(301);
        EXPECT_GT(quads, 0);
        EXPECT_EQ(qorQueryNumVolumeElements(box), quads * 8);
        EXPECT_EQ(qorQueryNumVolumeNodes(box), qorQueryNumFaceNodes(301) * 9);
        EXPECT_EQ(qorQueryNumFaceElements(302), quads);
        TearDown();
    }
}

}  // namespace
