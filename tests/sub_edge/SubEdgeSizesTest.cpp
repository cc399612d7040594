// A sub-edge's faces and mean face size, its interval offers under target
// element length quad meshing, its end sizes' early answers and its host
// size in patch remesh, over a stand-in parent and stand-in faces.
#include <gtest/gtest.h>

#include <vector>

#include "CMeshSubEdge.h"
#include "IMeshFace.h"
#include "MeshGeometryTestBase.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"

namespace {

// A parent that answers the few things a piece asks of it here.
class StandInParent : public qorhost::MeshEdgeAdapter {
public:
    int queryId() const override { return 1; }
    int queryAppId() const override { return 201; }
    IEdge* queryGeomEdge() override { return geometry; }
    int queryMeanFaceSize(double* out) override
    {
        *out = meanFaceSize;
        return 0;
    }
    double queryMinAdjacentFaceSize() override { return minFaceSize; }
    CurveSizeControl* querySizeControl() override { return nullptr; }
    double queryElementSize() override { return 0.0; }
    int queryHostIntervals() override { return 0; }
    double queryHostEdgeValue() override { return 0.0; }
    double queryHostSize() override { return hostSize; }

    IEdge* geometry = nullptr;
    double meanFaceSize = 7.0;
    double minFaceSize = 0.0;
    double hostSize = 0.0;
};

// A face with an element size that records the edges registered with it;
// a negative size makes its size query throw.
class StandInFace : public qorhost::MeshFaceAdapter {
public:
    explicit StandInFace(double s) : size(s) {}
    int queryId() const override { return 1; }
    int queryAppId() const override { return 301; }
    void addEdge(IMeshEdge* edge) override { edges.push_back(edge); }
    int queryElementSize(double* out) override
    {
        if (size < 0.0)
            throw 7;
        *out = size;
        return 0;
    }

    double size;
    std::vector<IMeshEdge*> edges;
};

class SubEdgeSizesTest : public MeshGeometryTestBase {
protected:
    // A length-10 line gives the parent its geometry; the piece covers
    // [0, 0.5] of it (length 5).
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        qorhost::ReferenceGeometry g;
        const int a = g.addVertex(0, 0, 0);
        const int b = g.addVertex(10, 0, 0);
        const int line = g.addLine(a, b, 2);
        use(std::move(g));
        parent.geometry = factory().getMeshEdge(line)->queryGeomEdge();
        piece.setParentEdge(&parent);
        const double range[2] = {0.0, 0.5};
        piece.setParameterRange(range);
    }

    StandInParent parent;
    CMeshSubEdge piece{1, nullptr, nullptr};
};

TEST_F(SubEdgeSizesTest, FacesAreKeptOnceAndGiveTheMeanOfTheirPositiveSizes)
{
    double mean = -1.0;
    // Without faces: the parent's answer.
    EXPECT_EQ(piece.queryMeanFaceSize(&mean), 0);
    EXPECT_EQ(mean, 7.0);

    StandInFace two(2.0), four(4.0), none(0.0);
    for (StandInFace* face : {&two, &four, &two, &none})
        piece.addFace(face);
    EXPECT_EQ(piece.queryNumFaces(), 3);
    EXPECT_EQ(two.edges, std::vector<IMeshEdge*>{&piece});
    EXPECT_EQ(piece.queryMeanFaceSize(&mean), 0);
    EXPECT_DOUBLE_EQ(mean, 3.0);

    piece.removeFace(&two);
    std::vector<IMeshFace*> faces;
    piece.queryFaces(faces);
    EXPECT_EQ(faces, (std::vector<IMeshFace*>{&four, &none}));
    EXPECT_EQ(piece.queryMeanFaceSize(&mean), 0);
    EXPECT_DOUBLE_EQ(mean, 4.0);

    // A failing face: the call answers 1.
    StandInFace broken(-1.0);
    piece.addFace(&broken);
    EXPECT_EQ(piece.queryMeanFaceSize(&mean), 1);
}

TEST_F(SubEdgeSizesTest, IntervalOffersAreCappedUnderTargetElementLengthQuadMeshing)
{
    struct Case {
        int targetMEL;       // the host's quad meshing towards a target length
        int multiblock;      // the host's multiblock option
        double minFaceSize;  // smallest adjacent face size
        int held;            // the piece's count before the offer
        int offer;
        int expected;
    };
    // Length 5 over face size 1: at most trunc(5 / 1.02) = 4.
    const Case cases[] = {
        {1, 1, 1.0, 0, 4, 4},
        {1, 1, 1.0, 0, 5, 0},   // refused
        {1, 1, 6.0, 0, 2, 0},   // trunc(5 / 6.12) = 0, at least 1
        {1, 1, 6.0, 0, 1, 1},
        {0, 1, 1.0, 0, 5, 5},   // no target length
        {1, 0, 1.0, 0, 5, 5},   // not multiblock
        {1, 1, 0.0, 0, 5, 5},   // no face size
        {1, 1, 1.0, 3, 2, 3},   // the piece has a count already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.targetMEL << " " << c.multiblock << " " << c.minFaceSize << " "
                                        << c.held << " " << c.offer);
        qorOptionCache::resetAll();
        host.meshOptions.on_queryTargetMELQuadMeshing = [&c] { return c.targetMEL; };
        host.meshOptions.on_queryMultiblockOption = [&c] { return c.multiblock; };
        parent.minFaceSize = c.minFaceSize;
        piece.resetIntervals(true);
        int held = c.held;
        if (held > 0)
            piece.raiseIntervals(&held);
        int offer = c.offer;
        piece.raiseIntervals(&offer);
        EXPECT_EQ(piece.queryIntervals(), c.expected);
        int computed = -1;
        EXPECT_EQ(piece.computeIntervals(&computed), 0);
        EXPECT_EQ(computed, c.expected);
    }
}

TEST_F(SubEdgeSizesTest, EndSizesAreNotComputedWhenLoadedWithAMasterOrWithoutSizeControl)
{
    double out[2] = {-1.0, -1.0};
    piece.setFrozenDataLoaded(true);
    EXPECT_EQ(piece.computeEndSizes(out), 0);
    EXPECT_EQ(out[0], -1.0);
    piece.setFrozenDataLoaded(false);

    CMeshSubEdge master(2, nullptr, nullptr);
    piece.setMasterEdge(&master);
    EXPECT_EQ(master.querySlaveEdge(), &piece);
    EXPECT_EQ(piece.computeEndSizes(out), 0);
    EXPECT_EQ(out[1], -1.0);

    CMeshSubEdge unlinked(3, nullptr, nullptr);
    unlinked.setParentEdge(&parent);
    // The parent has no size control: the call fails.
    EXPECT_EQ(unlinked.computeEndSizes(out), 1);
    EXPECT_EQ(out[0], -1.0);
}

TEST_F(SubEdgeSizesTest, PatchRemeshTakesTheFirstFacesSizeWhenNoHostSizeIsKnown)
{
    StandInFace face(1.5);
    piece.addFace(&face);
    struct Case {
        int mode;
        double hostSize;
        double expected;
    };
    const Case cases[] = {{9, 0.0, 1.5}, {9, 0.75, 0.75}, {3, 0.0, 0.0}};
    for (const Case& c : cases) {
        setMeshingMode(c.mode);
        parent.hostSize = c.hostSize;
        EXPECT_EQ(piece.queryHostSize(), c.expected) << c.mode << " " << c.hostSize;
    }
}

}  // namespace
