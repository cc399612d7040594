// Interval counts of a mesh edge: working and fixed counts, counts from the
// host's mesh control, resets by meshing context, sub-edge counts, grading
// points, end sizes and graded counts.
#include <vector>

#include "CUtilMeshEdge.h"
#include "EdgeIntervalsFixture.h"
#include "IMeshVertex.h"
#include "qorRunState.h"

namespace edge_intervals_test {

TEST_F(EdgeIntervalsTest, FixedCountWinsOverWorkingCountAndStays)
{
    CMeshEdge* edge = lineEdge(10.0);
    ASSERT_NE(edge, nullptr);
    int three = 3;
    edge->raiseIntervals(&three);
    EXPECT_EQ(edge->queryIntervals(), 3);
    EXPECT_FALSE(edge->hasFixedIntervals());
    int seven = 7;
    edge->setFixedIntervals(&seven);
    EXPECT_TRUE(edge->hasFixedIntervals());
    EXPECT_EQ(edge->queryIntervals(), 7);

    // A positive fixed count is never changed again.
    int nine = 9;
    edge->setFixedIntervals(&nine);
    edge->raiseIntervals(&nine);
    edge->resetIntervals(true);
    EXPECT_EQ(edge->queryIntervals(), 7);
    int computed = 0;
    EXPECT_EQ(edge->computeIntervals(&computed), 0);
    EXPECT_EQ(computed, 7);

    // A raise never lowers the working count.
    restart();
    CMeshEdge* other = lineEdge(10.0);
    int five = 5;
    int two = 2;
    other->raiseIntervals(&five);
    other->raiseIntervals(&two);
    EXPECT_EQ(other->queryIntervals(), 5);
    other->resetIntervalState();
    // Without control or faces the count computed again is 0 and recorded.
    EXPECT_EQ(other->queryIntervals(), 0);
}

TEST_F(EdgeIntervalsTest, FixedCountPassesToTheSlave)
{
    const auto [master, slave] = masterAndSlave();
    int six = 6;
    master->setFixedIntervals(&six);
    EXPECT_EQ(master->queryIntervals(), 6);
    EXPECT_EQ(slave->queryIntervals(), 6);
    EXPECT_TRUE(slave->hasFixedIntervals());
}

// The first count comes from the host's mesh control of the edge (length 10)
// and is fixed when positive.
TEST_F(EdgeIntervalsTest, HostMeshControlGivesTheFirstCount)
{
    struct Case {
        const char* name;
        int kind;  // -2: no control
        double value;
        int mode;
        int count;
        bool fixed;
    };
    const Case cases[] = {
        {"kind 3 truncated", 3, 7.9, 4, 7, true},
        {"kind 6", 6, 4.0, 4, 4, true},
        {"kind 5 size 2", 5, 2.0, 4, 5, true},
        {"kind 5 size 3", 5, 3.0, 4, 3, true},
        {"kind 5 without size", 5, 0.0, 4, 0, false},
        {"other kind", 2, 7.0, 4, 0, false},
        {"no control", -2, 0.0, 4, 0, false},
        {"huge count is clamped", 3, 1e300, 4, 2147483647, true},
        {"adaptive remesh", 3, 7.9, 10, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        setMeshingMode(c.mode);
        qorhost::ReferenceGeometry g;
        const int id = addStraightLine(g, 10.0);
        if (c.kind != -2)
            attributes.edgeMeshControls[id] = {c.kind, c.value, {0.0, 0.0, 1.0}};
        use(std::move(g));
        IMeshEdge* edge = meshEdge(id);
        ASSERT_NE(edge, nullptr);
        EXPECT_EQ(edge->queryIntervals(), c.count);
        EXPECT_EQ(edge->hasFixedIntervals(), c.fixed);
        // A fixed count survives a forced reset.
        edge->resetIntervals(true);
        EXPECT_EQ(edge->queryIntervals(), c.count);
    }
}

TEST_F(EdgeIntervalsTest, FrozenEdgeComputesNothing)
{
    qorhost::ReferenceGeometry g;
    const int id = addStraightLine(g, 10.0);
    attributes.edgeMeshControls[id] = {3, 7.0, {0.0, 0.0, 1.0}};
    attributes.frozenEdges.insert(id);
    use(std::move(g));
    IMeshEdge* edge = meshEdge(id);
    int count = 12;
    edge->computeIntervals(&count);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(edge->hasFixedIntervals());
    // Nor is a working count reset.
    int four = 4;
    edge->raiseIntervals(&four);
    edge->resetIntervals(true);
    EXPECT_EQ(edge->queryIntervals(), 4);
}

// Without a control, a face's host size gives the count (face edges of the
// unit square, length 1, size 0.25: 4 intervals), in every unit: a size
// below 1e-10 of the edge's length is no size, a larger one counts however
// small the model is.
TEST_F(EdgeIntervalsTest, FaceHostSizeGivesTheCountWithoutControl)
{
    struct Case {
        double ratio;  // host size over the edge's length
        int count;
        bool fixed;
    };
    const Case cases[] = {{0.25, 4, true}, {1e-5, 100000, true}, {1e-11, 0, false}};
    for (double scale : {1e-6, 1.0, 1e6})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " ratio " << c.ratio);
            restart();
            const double size = c.ratio * scale;
            host.meshFace.on_queryOverrideSize = [size](int, double* out) {
                *out = size;
                return true;
            };
            IMeshFace* face = faceOf(qorhost::ReferenceGeometry::unitSquare().scaled(scale));
            ASSERT_NE(face, nullptr);
            IMeshEdge* edge = meshEdge(model.faces()[0].loops[0].edges[0]);
            EXPECT_EQ(edge->queryIntervals(), c.count);
            EXPECT_EQ(edge->hasFixedIntervals(), c.fixed);
        }
}

// resetIntervals by meshing context, over an edge of the unit square with
// working count 3.
TEST_F(EdgeIntervalsTest, ResetFollowsTheMeshingContext)
{
    struct Case {
        const char* name;
        int mode;
        bool fillet;
        int uniform;
        int quadOnly;
        bool seeding;
        bool force;
        int expected;
    };
    const Case cases[] = {
        {"plain", 4, false, 0, 0, false, false, -1},
        {"uniform spacing on a fillet face keeps", 4, true, 1, 0, false, false, 3},
        {"forced on a fillet face clears", 4, true, 1, 0, false, true, -1},
        {"fillet face without uniform spacing clears", 4, true, 0, 0, false, false, -1},
        {"quad-only keeps", 4, false, 0, 1, false, true, 3},
        {"quad-only in mode 6 clears", 6, false, 0, 1, false, true, -1},
        {"hex sweep clears under quad-only", 5, true, 1, 1, true, false, -1},
        {"boundary seeding keeps", 4, false, 0, 0, true, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        host.meshOptions.on_queryQuadOnlyOption = [&c]() { return c.quadOnly; };
        use(qorhost::ReferenceGeometry::unitSquare());
        // After the model, which answers the face questions it knows.
        host.face.on_isFillet = [&c](int) { return c.fillet; };
        IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        ASSERT_NE(face, nullptr);
        setMeshingMode(c.mode);
        if (c.seeding)
            qorRunState::setBoundarySeedingState(1);
        CMeshEdge* edge = dynamic_cast<CMeshEdge*>(meshEdge(model.faces()[0].loops[0].edges[0]));
        ASSERT_NE(edge, nullptr);
        edge->setUniformSpacing(c.uniform);
        EXPECT_EQ(face->isFillet(), c.fillet);
        EXPECT_EQ(edge->isOnFilletFace(), c.fillet && c.uniform ? 1 : 0);
        EXPECT_EQ(edge->queryNumFaces(), 1);
        edge->setAuxCount(2);
        int three = 3;
        edge->raiseIntervals(&three);
        edge->resetIntervals(c.force);
        // The working count itself: -1 makes the next query compute 0.
        EXPECT_EQ(edge->queryIntervals(), c.expected < 0 ? 0 : c.expected);
        if (c.expected < 0 && c.mode != 5) {
            EXPECT_EQ(edge->queryAuxCount(), 0);
        }
    }
}

TEST_F(EdgeIntervalsTest, SubEdgeCountsOfAnUnsplitEdgeAreItsOwn)
{
    CMeshEdge* edge = lineEdge(10.0);
    const int four[] = {4};
    EXPECT_EQ(edge->setSubEdgeIntervals(1, four), 0);
    EXPECT_EQ(edge->queryIntervals(), 4);
    int out[2] = {-5, -5};
    EXPECT_EQ(edge->getSubEdgeIntervals(1, out), 0);
    EXPECT_EQ(out[0], 4);
    // A count other than the sub-edge count changes and reads nothing.
    const int two[] = {6, 6};
    EXPECT_EQ(edge->setSubEdgeIntervals(2, two), 0);
    EXPECT_EQ(edge->queryIntervals(), 4);
    out[0] = -5;
    EXPECT_EQ(edge->getSubEdgeIntervals(2, out), 0);
    EXPECT_EQ(out[0], -5);
}

TEST_F(EdgeIntervalsTest, GradingSizesKeepTheSmallerValue)
{
    CMeshEdge* edge = lineEdge(10.0);
    int three = 3;
    EXPECT_EQ(edge->setNumGradingPoints(&three), 3);
    EXPECT_EQ(edge->queryNumGradingPoints(), 3);

    // Nothing is copied before the values are set.
    double out[3] = {-1.0, -1.0, -1.0};
    EXPECT_EQ(edge->getGradingSizes(out), 0);
    EXPECT_EQ(edge->getGradingPositions(out), 0);
    EXPECT_EQ(std::vector<double>(out, out + 3), (std::vector<double>{-1.0, -1.0, -1.0}));

    const double first[] = {2.0, 2.0, 2.0};
    const double second[] = {1.0, 3.0, 1.0};
    edge->setGradingSizes(&three, first);
    edge->setGradingSizes(&three, second);
    edge->getGradingSizes(out);
    EXPECT_EQ(std::vector<double>(out, out + 3), (std::vector<double>{1.0, 2.0, 1.0}));

    // Positions are set once.
    const double positions[] = {0.0, 0.4, 1.0};
    const double others[] = {0.0, 0.7, 1.0};
    edge->setGradingPositions(&three, positions);
    edge->setGradingPositions(&three, others);
    edge->getGradingPositions(out);
    EXPECT_EQ(std::vector<double>(out, out + 3), (std::vector<double>{0.0, 0.4, 1.0}));

    // A count other than the stored one stores nothing (the arrays always
    // hold the stored count).
    int four = 4;
    const double wider[] = {0.5, 0.5, 0.5, 0.5};
    edge->setGradingSizes(&four, wider);
    edge->getGradingSizes(out);
    EXPECT_EQ(std::vector<double>(out, out + 3), (std::vector<double>{1.0, 2.0, 1.0}));

    // A new point count drops the arrays made for the old one.
    edge->setNumGradingPoints(&four);
    double four_out[4] = {-1.0, -1.0, -1.0, -1.0};
    edge->getGradingSizes(four_out);
    edge->getGradingPositions(four_out);
    EXPECT_EQ(std::vector<double>(four_out, four_out + 4), (std::vector<double>{-1.0, -1.0, -1.0, -1.0}));
    edge->setGradingSizes(&four, wider);
    edge->getGradingSizes(four_out);
    EXPECT_EQ(std::vector<double>(four_out, four_out + 4), (std::vector<double>{0.5, 0.5, 0.5, 0.5}));
}

// Uniform spacing: both ends max(r * size, L / N).  Length 10, 4 intervals.
TEST_F(EdgeIntervalsTest, UniformEndSizesAreLengthOverCount)
{
    struct Case {
        const char* name;
        double ratio;
        double size;
        double expected;
    };
    const Case cases[] = {
        {"lower bound 1", 0.5, 2.0, 2.5},
        {"lower bound 3 wins", 0.5, 6.0, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        host.meshOptions.on_queryMinElementSizeRatio = [&c]() { return c.ratio; };
        CMeshEdge* edge = lineEdge(10.0);
        edge->setUniformSpacing(1);
        edge->setElementSize(c.size);
        int four = 4;
        edge->raiseIntervals(&four);
        double ends[2] = {0.0, 0.0};
        EXPECT_EQ(edge->computeEndSizes(ends), 0);
        EXPECT_DOUBLE_EQ(ends[0], c.expected);
        EXPECT_DOUBLE_EQ(ends[1], c.expected);
        // Each end vertex was offered the size.
        for (IMeshVertex* vertex : {edge->queryStartVertex(), edge->queryEndVertex()}) {
            double size = 0.0;
            vertex->querySize(&size);
            EXPECT_DOUBLE_EQ(size, c.expected);
        }
    }
}

// A frozen end vertex with a mean size sample gives that end its sample.
TEST_F(EdgeIntervalsTest, FrozenVertexSampleReplacesItsEndSize)
{
    qorhost::ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0);
    const int b = g.addVertex(10, 0, 0);
    const int id = g.addLine(a, b, 4);
    attributes.frozenVertices.insert(a);
    attributes.frozenNodeLabels[a] = 7;
    use(std::move(g));
    CMeshEdge* edge = dynamic_cast<CMeshEdge*>(meshEdge(id));
    ASSERT_NE(edge, nullptr);
    const double sample = 1.25;
    edge->queryStartVertex()->addSizeSample(&sample);
    edge->setUniformSpacing(1);
    edge->setElementSize(2.0);
    int four = 4;
    edge->raiseIntervals(&four);
    double ends[2] = {0.0, 0.0};
    EXPECT_EQ(edge->computeEndSizes(ends), 0);
    EXPECT_DOUBLE_EQ(ends[0], 1.25);
    EXPECT_DOUBLE_EQ(ends[1], 2.5);
}

TEST_F(EdgeIntervalsTest, EndSizesSkipOrFail)
{
    // A tiny edge and a slave are left alone.
    CMeshEdge* tiny = lineEdge(10.0);
    tiny->setShortEdgeStatus(1);
    double ends[2] = {-7.0, -7.0};
    EXPECT_EQ(tiny->computeEndSizes(ends), 0);
    EXPECT_EQ(ends[0], -7.0);

    restart();
    IMeshEdge* slave = masterAndSlave().second;
    EXPECT_EQ(slave->computeEndSizes(ends), 0);
    EXPECT_EQ(ends[1], -7.0);

    // Without an element size, faces or fallback: failure.
    restart();
    CMeshEdge* bare = lineEdge(10.0);
    EXPECT_EQ(bare->computeEndSizes(ends), 1);
    EXPECT_EQ(ends[0], -7.0);

    // Graded end sizes come from the size control's first and last samples:
    // a constant size of 2 gives 2 at both ends.
    restart();
    CMeshEdge* graded = lineEdge(10.0);
    graded->setElementSize(2.0);
    EXPECT_EQ(graded->computeEndSizes(ends), 0);
    EXPECT_DOUBLE_EQ(ends[0], 2.0);
    EXPECT_DOUBLE_EQ(ends[1], 2.0);
}

TEST_F(EdgeIntervalsTest, GradedCountRestoresUniformSpacing)
{
    qorhost::ReferenceGeometry g;
    const int id = addStraightLine(g, 10.0);
    attributes.frozenEdges.insert(id);
    use(std::move(g));
    EXPECT_EQ(meshEdge(id)->computeGradedIntervals(), 0);

    restart();
    CMeshEdge* edge = lineEdge(10.0);
    edge->setUniformSpacing(1);
    qorRunState::setFreeMapEdgeResetSwitch(1);
    // A constant size of 2.5 over length 10: 3 interior nodes, 4 intervals;
    // the spacing flag is back on afterwards.
    edge->setElementSize(2.5);
    EXPECT_EQ(edge->computeGradedIntervals(), 4);
    EXPECT_EQ(edge->queryUniformSpacing(), 1);
}

}  // namespace edge_intervals_test
