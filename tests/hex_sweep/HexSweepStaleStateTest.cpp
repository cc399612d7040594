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
#include "qor/qor.h"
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

// A request refused after its linking edges were chosen and marked leaves
// every edge's mark and spacing as it found them; the sound request after
// it marks its own linking edges.
TEST_F(HexSweepStaleState, AFailedRequestLeavesTheEdgesAsItFoundThem)
{
    struct Refusal {
        const char* name;
        std::vector<int> sources, targets;
        int volumeCount;
    };
    const std::vector<Refusal> refusals = {
        {"volume named twice", {301, 301}, {302, 302}, 2},
        {"source named twice", {301, 301}, {302, 303}, 1},
        {"target sharing an edge with the source", {301}, {303}, 1},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        start(1.0);
        // Every edge of the box made and meshed, unmarked.
        std::vector<int> faces;
        for (const auto& f : m_zStaleBox.faces())
            faces.push_back(f.id);
        ASSERT_EQ(qorMeshFaceEdges(static_cast<int>(faces.size()), faces.data()), 0);
        const std::vector<EdgeState> before = edgeStates();
        ASSERT_EQ(before.size(), m_zStaleBox.edges().size());
        EXPECT_NE(request(refusal.sources, refusal.targets, refusal.volumeCount), 0);
        const std::vector<EdgeState> after = edgeStates();
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            SCOPED_TRACE(before[i].id);
            EXPECT_EQ(after[i].marked, before[i].marked);
            EXPECT_EQ(after[i].spacing, before[i].spacing);
        }
        expectSoundSweep();
        // The four vertical edges are the linking edges of the sound sweep.
        int marked = 0;
        for (const EdgeState& state : edgeStates())
            marked += state.marked && state.spacing == 1 ? 1 : 0;
        EXPECT_EQ(marked, 4);
        stop();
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
