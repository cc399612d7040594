// A refused sweep request leaves no face or volume roles behind: the sound
// request after it sweeps the box exactly as a first request does.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ReferenceFlatRun.h"
#include "qor/qor.h"

namespace {

struct RefusedSweep {
    const char* name;
    std::vector<int> sources;
    std::vector<int> targets;
    bool volumeTwice;  // the volume named twice
    int expected;
};

class HexSweepRolesAfterRefusal : public ::testing::Test {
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
    void stop()
    {
        if (m_pzRun)
            qorEnd();
        m_pzRun.reset();
    }
    void TearDown() override { stop(); }

    // The sound request: source 301, target 302, one column of L
    // hexahedra per source quadrilateral, the target carrying the pattern.
    void expectSoundSweep(int box)
    {
        int volumes[1] = {box};
        int sources[1] = {301};
        int targets[1] = {302};
        ASSERT_EQ(qorHexSweepVolumes(1, volumes, 1, sources, 1, targets), 0);
        const int quads = qorQueryNumFaceElements(301);
        EXPECT_GT(quads, 0);
        EXPECT_EQ(qorQueryNumVolumeElements(box), quads * 8);
        EXPECT_EQ(qorQueryNumVolumeNodes(box), qorQueryNumFaceNodes(301) * 9);
        EXPECT_EQ(qorQueryNumFaceElements(302), quads);
        EXPECT_EQ(qorQueryNumFaceNodes(302), qorQueryNumFaceNodes(301));
    }

    qorhost::ReferenceGeometry m_zBox = qorhost::ReferenceGeometry::boxVolume();
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
};

TEST_F(HexSweepRolesAfterRefusal, ASoundRequestAfterARefusedOneSweeps)
{
    const std::vector<RefusedSweep> cases = {
        // 303 shares an edge with the source: the walls and targets of
        // this request must not reach the next one.
        {"target sharing an edge with the source", {301}, {303}, false, 191},
        // An id the volume does not have leaves no linking edge (209).
        {"unknown target id", {301}, {999}, false, 209},
        {"unknown source id", {999}, {302}, false, 209},
        // Two targets without a source dependency (209).
        {"volume named twice", {301, 301}, {302, 302}, true, 209},
        {"source named twice", {301, 301}, {302, 303}, false, 209},
    };
    for (double scale : {1.0, 1e-6, 1e6})
        for (const RefusedSweep& refused : cases) {
            SCOPED_TRACE(testing::Message() << refused.name << " at scale " << scale);
            start(scale);
            const int box = m_zBox.volumes().at(0).id;
            int volumes[2] = {box, box};
            std::vector<int> sources = refused.sources;
            std::vector<int> targets = refused.targets;
            const int volumeCount = refused.volumeTwice ? 2 : 1;
            EXPECT_EQ(qorHexSweepVolumes(volumeCount, volumes, static_cast<int>(sources.size()), sources.data(),
                                         static_cast<int>(targets.size()), targets.data()),
                      refused.expected);
            EXPECT_EQ(qorQueryNumVolumeElements(box), 0);
            expectSoundSweep(box);
            stop();
        }
}

// Two refusals in a row, then the sound request.
TEST_F(HexSweepRolesAfterRefusal, TwoRefusalsThenASoundRequestSweeps)
{
    start(1.0);
    const int box = m_zBox.volumes().at(0).id;
    int volumes[1] = {box};
    int sources[1] = {301};
    int wrong[1] = {303};
    EXPECT_EQ(qorHexSweepVolumes(1, volumes, 1, sources, 1, wrong), 191);
    int other[1] = {304};
    EXPECT_EQ(qorHexSweepVolumes(1, volumes, 1, sources, 1, other), 191);
    expectSoundSweep(box);
}

}  // namespace
