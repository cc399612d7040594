// The loop preparation of a virtual face before the faces of a hex sweep
// are grouped: each loop of a face of several loops whose edges are still
// free takes the count of its length over the face's element size.
#include <cmath>

#include "VirtualFaceFixture.h"

namespace {

class VirtualFaceSweepLoopsTest : public VirtualFaceTest {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        prepare(1.0);
    }

    // The plate with the square hole (10 x 10, hole 4 x 4) scaled.
    void prepare(double scale)
    {
        use(qorhost::ReferenceGeometry::squarePlateWithSquareHole().scaled(scale));
        baseId = model.faces()[0].id;
        base = factory().getMeshSurface(baseId, 0, 0);
        ASSERT_NE(base, nullptr);
        baseLoops = loopsOf(base);
        ASSERT_EQ(baseLoops.size(), 2u);
    }

    IMeshLoop* copyOf(IMeshLoop* loop)
    {
        const std::vector<IMeshEdge*> edges = edgesOf(loop);
        std::vector<int> senses;
        for (IMeshEdge* edge : edges)
            senses.push_back(loop->queryEdgeSense(edge));
        return factory().createMeshLoop(static_cast<int>(edges.size()), edges.data(), senses.data());
    }

    static int loopCount(IMeshLoop* loop)
    {
        int total = 0;
        for (IMeshEdge* edge : edgesOf(loop))
            total += std::max(edge->queryIntervals(), 0);
        return total;
    }

    std::vector<IMeshLoop*> baseLoops;
};

TEST_F(VirtualFaceSweepLoopsTest, EachFreeLoopOfASeveralLoopFaceTakesItsLengthOverTheSize)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        for (bool holeCounted : {false, true}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " hole counted " << holeCounted);
            restart();
            prepare(scale);
            IMeshLoop* loops[2] = {copyOf(baseLoops[0]), copyOf(baseLoops[1])};
            IMeshFace* face = factory().createMeshVirtualFace(base, 2, loops, 1);
            ASSERT_NE(face, nullptr);
            face->setElementSize(1.5 * scale);
            // An edge of the hole counted already: the hole keeps its counts.
            int fixed = 2;
            if (holeCounted)
                edgesOf(loops[1]).front()->setFixedIntervals(&fixed);
            face->prepareLoopsForSweep();
            // nint(40 / 1.5) = 27 around the plate, nint(16 / 1.5) = 11
            // around the hole.
            EXPECT_EQ(loopCount(loops[0]), 27);
            EXPECT_EQ(loopCount(loops[1]), holeCounted ? fixed : 11);
        }
    }
}

TEST_F(VirtualFaceSweepLoopsTest, AFaceOfOneLoopAndTheHostsFaceKeepTheirLoops)
{
    IMeshLoop* loop = copyOf(baseLoops[0]);
    IMeshFace* face = factory().createMeshVirtualFace(base, 1, &loop, 1);
    ASSERT_NE(face, nullptr);
    face->setElementSize(1.5);
    face->prepareLoopsForSweep();
    EXPECT_EQ(loopCount(loop), 0);
    base->prepareLoopsForSweep();
    EXPECT_EQ(loopCount(baseLoops[0]), 0);
    EXPECT_EQ(loopCount(baseLoops[1]), 0);
}

}  // namespace
