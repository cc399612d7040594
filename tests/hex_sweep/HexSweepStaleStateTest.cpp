// What a failed sweep request leaves behind must not steer the next one: a
// failure code kept as the volume's status, and the marks and uniform
// spacing it gave the linking edges it chose.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CMeshGeomFactory.h"
#include "IMeshEdge.h"
#include "IMeshVolume.h"
#include "ReferenceFlatRun.h"
#include "SweptBoxes.h"
#include "qor/qor.h"
#include "qorMirloHexSweepMesher.h"
#include "qorRunState.h"

namespace {

class HexSweepStaleState : public ::testing::Test {
protected:
    void start(double scale)
    {
        m_zStaleBox = qorhost::ReferenceGeometry::boxVolume().scaled(scale);
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = 0.5 * scale;
        m_pzStaleRun = std::make_unique<qorhost::FlatRun>(m_zStaleBox, options);
        ASSERT_EQ(m_pzStaleRun->init(), 0);
    }
    void stop()
    {
        if (m_pzStaleRun)
            qorEnd();
        m_pzStaleRun.reset();
    }
    void TearDown() override { stop(); }

    int box() const { return m_zStaleBox.volumes().at(0).id; }

    int request(std::vector<int> sources, std::vector<int> targets, int volumeCount = 1)
    {
        int volumes[2] = {box(), box()};
        return qorHexSweepVolumes(volumeCount, volumes, static_cast<int>(sources.size()), sources.data(),
                                  static_cast<int>(targets.size()), targets.data());
    }

    // The box's edges that the mesh geometry has made, with their marks.
    struct EdgeState {
        int id;
        bool marked;
        int spacing;
    };
    std::vector<EdgeState> edgeStates()
    {
        std::vector<EdgeState> states;
        for (const auto& e : m_zStaleBox.edges())
            if (IMeshEdge* edge = CMeshGeomFactory::getInstance()->getMeshEdge(e.id))
                states.push_back({e.id, edge->hasEdgeMark(), edge->queryUniformSpacing()});
        return states;
    }

    // The sound request: source 301, target 302, one column of L = 8
    // hexahedra per source quadrilateral.
    void expectSoundSweep()
    {
        ASSERT_EQ(request({301}, {302}), 0);
        const int quads = qorQueryNumFaceElements(301);
        EXPECT_GT(quads, 0);
        EXPECT_EQ(qorQueryNumVolumeElements(box()), quads * 8);
        EXPECT_EQ(qorQueryNumVolumeNodes(box()), qorQueryNumFaceNodes(301) * 9);
    }

    qorhost::ReferenceGeometry m_zStaleBox = qorhost::ReferenceGeometry::boxVolume();
    std::unique_ptr<qorhost::FlatRun> m_pzStaleRun;
};

// A failure code an earlier request left as the volume's status (213: the
// walls over-constrained, 196 and 198 from the node lines and the layers)
// is no answer for the next request.
TEST_F(HexSweepStaleState, AStaleFailureStatusDoesNotStopTheNextRequest)
{
    for (double scale : {1.0, 1e-6, 1e6})
        for (int stale : {213, 196, 198}) {
            SCOPED_TRACE(testing::Message() << "status " << stale << " at scale " << scale);
            start(scale);
            IMeshVolume* volume = CMeshGeomFactory::getInstance()->getMeshVolume(box(), 0);
            ASSERT_NE(volume, nullptr);
            volume->setVolumeStatus(stale);
            expectSoundSweep();
            EXPECT_EQ(volume->queryVolumeStatus(), 0);
            stop();
        }
}

// The reference box (2 x 3 x 4, source z = 0 (301), target z = 4 (302))
// whose wall x = 0 has a round hole: its linking edges are the four
// vertical edges, but that wall cannot be mapped.
qorhost::ReferenceGeometry staleHoledWallBox()
{
    qorhost::ReferenceGeometry g;
    const double a = 2, b = 3, c = 4;
    int v[2][2][2];
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                v[i][j][k] = g.addVertex(i * a, j * b, k * c);
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 2; ++k)
            g.addLine(v[0][j][k], v[1][j][k], 2);
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 2; ++k)
            g.addLine(v[i][0][k], v[i][1][k], 3);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            g.addLine(v[i][j][0], v[i][j][1], 4);
    const std::vector<std::vector<int>> cycles = {
        {v[0][0][0], v[0][1][0], v[1][1][0], v[1][0][0]},  // z = 0
        {v[0][0][1], v[1][0][1], v[1][1][1], v[0][1][1]},  // z = c
        {v[0][0][0], v[1][0][0], v[1][0][1], v[0][0][1]},  // y = 0
        {v[0][1][0], v[0][1][1], v[1][1][1], v[1][1][0]},  // y = b
        {v[0][0][0], v[0][0][1], v[0][1][1], v[0][1][0]},  // x = 0, holed
        {v[1][0][0], v[1][1][0], v[1][1][1], v[1][0][1]},  // x = a
    };
    const int rim = g.addVertex(0.0, 2.0, 2.0);
    const int hole = g.addArc(rim, rim, {0.0, 1.5, 2.0}, {-1.0, 0.0, 0.0}, 2.0 * 3.14159265358979323846, 16);
    std::vector<int> faces;
    for (size_t f = 0; f < cycles.size(); ++f) {
        std::vector<qorhost::ReferenceGeometry::LoopSpec> loops = {sweptBoxLoop(g, cycles[f])};
        if (f == 4)
            loops.push_back({{hole, -1}});
        faces.push_back(g.addPlanarFace(loops));
    }
    g.addVolume(faces);
    return g;
}

// A request that fails after its linking edges were chosen and marked (a
// wall that cannot be mapped) leaves every edge's mark and spacing as it
// found them; a sound request marks its own linking edges.
TEST_F(HexSweepStaleState, AFailedRequestLeavesTheEdgesAsItFoundThem)
{
    start(1.0);
    expectSoundSweep();
    // The four vertical edges are the linking edges of the sound sweep.
    int marked = 0;
    for (const EdgeState& state : edgeStates())
        marked += state.marked && state.spacing == 1 ? 1 : 0;
    EXPECT_EQ(marked, 4);
    stop();

    m_zStaleBox = staleHoledWallBox();
    qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
    options.elementShape = 4;
    options.faceElementType = 4;
    options.mesherOption = 3;
    options.defaultFaceSize = 0.5;
    m_pzStaleRun = std::make_unique<qorhost::FlatRun>(m_zStaleBox, options);
    ASSERT_EQ(m_pzStaleRun->init(), 0);
    std::vector<int> faces;
    for (const auto& f : m_zStaleBox.faces())
        faces.push_back(f.id);
    ASSERT_EQ(qorMeshFaceEdges(static_cast<int>(faces.size()), faces.data()), 0);
    const std::vector<EdgeState> before = edgeStates();
    ASSERT_EQ(before.size(), m_zStaleBox.edges().size());
    EXPECT_NE(request({301}, {302}), 0);
    EXPECT_EQ(qorQueryNumVolumeElements(box()), 0);
    const std::vector<EdgeState> after = edgeStates();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i].id);
        EXPECT_EQ(after[i].marked, before[i].marked);
        EXPECT_EQ(after[i].spacing, before[i].spacing);
    }
}

// A request the host aborts at any of its polls answers 27 and leaves no
// layer count of its own; the same request then sweeps the box as a fresh
// run does, in any unit.
TEST_F(HexSweepStaleState, AnAbortedRequestLeavesNoLayerCount)
{
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        start(scale);
        int polls = 0;
        m_pzStaleRun->host().debug.on_isAbortRequested = [&] {
            ++polls;
            return false;
        };
        expectSoundSweep();
        m_pzStaleRun->host().debug.on_isAbortRequested = nullptr;
        const int freshElements = qorQueryNumVolumeElements(box());
        ASSERT_GT(polls, 2);
        stop();
        for (int at : {1, 2, polls / 2, polls - 1, polls}) {
            SCOPED_TRACE(at);
            start(scale);
            int seen = 0;
            m_pzStaleRun->host().debug.on_isAbortRequested = [&] { return ++seen >= at; };
            EXPECT_EQ(request({301}, {302}), 27);
            m_pzStaleRun->host().debug.on_isAbortRequested = nullptr;
            EXPECT_EQ(qorQueryNumVolumeElements(box()), 0);
            EXPECT_EQ(qorRunState::getSweepLayerCount(), 0);
            EXPECT_TRUE(!qorMirloHexSweepMesher::hasInstance() ||
                        qorMirloHexSweepMesher::getInstance()->getSweepVolume() == nullptr);
            expectSoundSweep();
            EXPECT_EQ(qorQueryNumVolumeElements(box()), freshElements);
            stop();
        }
    }
}

// The layer count a sweep publishes is the one the volumes' layer queries
// read (the repair volume's wall mapping reads it as well): a published
// count wins over the count a volume kept, and 0 gives the kept count back.
TEST_F(HexSweepStaleState, APublishedLayerCountIsTheVolumesCount)
{
    start(1.0);
    expectSoundSweep();
    IMeshVolume* volume = CMeshGeomFactory::getInstance()->getMeshVolume(box(), 0);
    ASSERT_NE(volume, nullptr);
    for (int layers : {5, 12}) {
        qorRunState::setSweepLayerCount(layers);
        EXPECT_EQ(volume->queryNumLayers(), layers);
    }
    qorRunState::setSweepLayerCount(0);
    EXPECT_EQ(volume->queryNumLayers(), 12);
}

}  // namespace
