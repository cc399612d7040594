// The front nodes handed to a row builder, and the sharp corners of a
// triangle-mode front cut off after a row.
#include <gtest/gtest.h>

#include <vector>

#include "PaveRowsFixtures.h"
#include "pass_loopobj.h"

using namespace paverows;

namespace {

struct BandCase {
    const char* what;
    int rowsWanted;
    int rowsDone;
    bool frontList;  // the band's current front holds nodes 5 and 6 (band 1)
    std::vector<int32_t> listed;
    double size;
};

}  // namespace

TEST(RegisterFrontNodes, WithoutBandsEveryLoopNodeInOrder)
{
    RowFace face({rectangle(3, 3, 0.5)}, 0, 4, 0.5);
    std::vector<MeshNode2D> nodes;
    registerFrontNodes(face.paver, 0, nullptr, nodes);
    ASSERT_EQ(12u, nodes.size());
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(face.loops[0].ids[i], nodes[i].id);
        EXPECT_EQ(7, nodes[i].tag);
        EXPECT_EQ(face.loops[0].u[i], nodes[i].u);
        EXPECT_EQ(0.5, nodes[i].size);
        EXPECT_EQ(-1, nodes[i].aux0);
        EXPECT_EQ(-1, nodes[i].aux1);
        EXPECT_EQ(0, nodes[i].flags);
        EXPECT_EQ(i, face.paver->findNodeIndex(nodes[i].id));
    }
}

// With row bands only the nodes of unfinished bands are handed in, marked
// with their band and sized by its row height; the band's current front
// becomes that list.
TEST(RegisterFrontNodes, WithBandsOnlyUnfinishedBandNodes)
{
    const std::vector<BandCase> cases = {
        {"chain of an unfinished band", 2, 0, false, {2, 3, 4}, 1.5},
        {"current front of an unfinished band", 3, 1, true, {5, 6}, 1.0},
        {"finished band", 2, 2, false, {}, 0.0},
    };
    for (const BandCase& c : cases) {
        RowFace face({rectangle(3, 3, 0.5)}, 0, 4, 0.5);
        int32_t chain[3] = {2, 3, 4};
        PaveRowBand band;
        band.iRowsWanted = c.rowsWanted;
        band.iRowsDone = c.rowsDone;
        band.dBandWidth = 3.0;
        band.iChainLength = 3;
        band.piChain = chain;
        std::vector<MeshNode2D> current;
        if (c.frontList) {
            for (int32_t id : {5, 6}) {
                MeshNode2D n;
                n.id = id;
                n.aux1 = 1;
                current.push_back(n);
            }
        }
        band.pzFrontNodes = &current;
        face.paver->m_nBands = 1;
        face.paver->m_BandPositions = {0};
        std::vector<MeshNode2D> nodes;
        registerFrontNodes(face.paver, 0, &band, nodes);
        std::vector<int32_t> listed;
        for (const MeshNode2D& n : nodes) {
            listed.push_back(n.id);
            EXPECT_EQ(1, n.aux0) << c.what;
            EXPECT_EQ(1, n.aux1) << c.what;
            EXPECT_DOUBLE_EQ(c.size, n.size) << c.what;
        }
        EXPECT_EQ(c.listed, listed) << c.what;
        if (c.rowsDone != c.rowsWanted) {
            ASSERT_EQ(nodes.size(), current.size()) << c.what;
            for (size_t k = 0; k < nodes.size(); ++k)
                EXPECT_EQ(nodes[k].id, current[k].id) << c.what;
        }
        band.piChain = nullptr;
        band.pzFrontNodes = nullptr;
    }
}

// A front with one corner of 45 degrees: in triangle mode the corner is cut
// off by a triangle and its node leaves the front; the context's triangle
// switch and corner threshold are as before.  Quadrilateral mode cuts
// nothing.
TEST(TriangulateFrontCorners, SharpCornerLeavesTheFrontInTriangleModeOnly)
{
    Loop wedge;
    wedge.ids = {1, 2, 3, 4, 5, 6, 7, 8};
    wedge.u = {0, 1, 2, 3, 4, 3, 2, 0};
    wedge.v = {0, 0, 0, 0, 0, 1, 2, 2};
    wedge.sizes.assign(8, 1.0);
    for (int mode : {3, 4}) {
        RowFace face({wedge}, 0, mode, 1.0);
        face.context.allowTriangles = 0;
        face.context.cutCornerCosine = 0.707;
        triangulateFrontCorners(&face.context, face.paver);
        EXPECT_EQ(0, face.context.allowTriangles);
        EXPECT_EQ(0.707, face.context.cutCornerCosine);
        if (mode == 4) {
            EXPECT_EQ(8, face.paver->m_nNodes);
            EXPECT_TRUE(face.context.elements.empty());
            continue;
        }
        ASSERT_FALSE(face.context.elements.empty());
        EXPECT_LT(face.paver->m_nNodes, 8);
        const std::vector<int32_t> left = face.paverIds();
        EXPECT_EQ(left.end(), std::find(left.begin(), left.end(), 5));
        const Mesh2DElement& cut = face.context.elements.front();
        EXPECT_EQ(3, cut.nodeCount);
        EXPECT_NE(cut.nodes + 3, std::find(cut.nodes, cut.nodes + 3, 5));
    }
}

// One quadrilateral row of the step class around a 6 x 6 square, also in
// joiner mode (no element of this row is a joiner element).
TEST(PaveQuadRow, RowOfTheStepClass)
{
    for (int joiner : {0, 1}) {
        RowFace face({rectangle(6, 6, 1.0)}, 0, 4, 1.0);
        face.paver->m_iJoinerMode = joiner;
        face.paver->setNextNodeId(25);
        std::vector<MeshElement2D> elements;
        std::vector<MeshNode2D> nodes;
        registerFrontNodes(face.paver, 0, nullptr, nodes);
        CPassContourloop front;
        int newNodes = 0;
        EXPECT_EQ(0, paveQuadRow(&face.context, face.paver, &newNodes, elements, nodes, &front)) << joiner;
        EXPECT_TRUE(face.paver->isDone());
        EXPECT_EQ(16, newNodes);
        EXPECT_EQ(16, front.m_nNodes);
        EXPECT_EQ(20u, elements.size());
        for (int i = 0; i < front.m_nNodes; ++i)
            EXPECT_GE(front.m_NodeIds[i], 25);
    }
}
