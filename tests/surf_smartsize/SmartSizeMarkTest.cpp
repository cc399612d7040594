// Under the smart size control a frozen edge gives its faces the smart-size
// mark while the sampler discretises the face boundaries; other size
// controls leave the faces unmarked.  A frozen edge of one segment under
// the smart size control offers its vertices at least the faces' minimum
// element size.
#include <gtest/gtest.h>

#include <vector>

#include "CMeshEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceFrozenEdges.h"
#include "SmartSizeTestSupport.h"
#include "qorOptionCache.h"
#include "qorSurfaceSampler.h"

namespace {

class SmartSizeMarkTest : public MeshGeometryTestBase {
protected:
    // The two squares with the given edges frozen (one segment each) under
    // the given size control; both faces loaded, element size 0.25.
    void load(const std::vector<int>& frozenEdges, int sizeControl)
    {
        squares = twoSquares(4);
        int nextId = 1001;
        for (int id : frozenEdges) {
            std::array<double, 3> from{0.0, 1.0, 0.0}, to{0.0, 0.0, 0.0};
            if (id == squares.middle) {
                from = {1.0, 0.0, 0.0};
                to = {1.0, 1.0, 0.0};
            } else if (id == squares.right) {
                from = {2.0, 0.0, 0.0};
                to = {2.0, 1.0, 0.0};
            }
            frozen.edges[id] = oneFrozenSegment(from, to, nextId);
            nextId += 2;
            attributes.frozenEdges.insert(id);
        }
        use(squares.geometry);
        frozen.install(host);
        host.meshOptions.on_querySizeControlOption = [sizeControl] { return sizeControl; };
        host.meshFace.on_queryElementSize = [](int, double* size) {
            *size = 0.25;
            return 0;
        };
        faces.clear();
        for (int id : {squares.first, squares.second}) {
            IMeshFace* face = factory().getMeshSurface(id, 0, 0);
            ASSERT_NE(face, nullptr);
            ASSERT_EQ(face->load(), 0);
            face->setMeshState(-2);
            faces.push_back(face);
        }
    }

    IMeshEdge* meshEdge(int id) { return factory().getMeshEdge(id); }

    TwoSquares squares;
    qorhost::ReferenceFrozenEdges frozen;
    std::vector<IMeshFace*> faces;
};

// Which faces carry the mark after the boundary pass: those of the frozen
// edges under control 3, none under the other controls.  The pass answers
// 0 in every case (no gap on the road).
TEST_F(SmartSizeMarkTest, FrozenEdgesMarkTheirFacesUnderSmartSizeControl)
{
    struct Case {
        const char* name;
        int frozen;  // 0 none, 1 the first face's outer edge, 2 the shared edge
        int control;
        bool firstMarked;
        bool secondMarked;
    };
    const Case cases[] = {
        {"outer edge, smart size", 1, 3, true, false},
        {"shared edge, smart size", 2, 3, true, true},
        {"no frozen edge, smart size", 0, 3, false, false},
        {"shared edge, transition control", 2, 2, false, false},
        {"shared edge, constant size", 2, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        frozen = qorhost::ReferenceFrozenEdges();
        std::vector<int> frozenIds;
        TwoSquares ids = twoSquares(4);
        if (c.frozen == 1)
            frozenIds.push_back(ids.left);
        else if (c.frozen == 2)
            frozenIds.push_back(ids.middle);
        load(frozenIds, c.control);
        ASSERT_EQ(faces.size(), 2u);
        OwnSampler sampler;
        EXPECT_EQ(sampler.discretizeFaceBoundaries(2, faces.data()), 0);
        EXPECT_EQ(faces[0]->isSmartSizeTriggered(), c.firstMarked);
        EXPECT_EQ(faces[1]->isSmartSizeTriggered(), c.secondMarked);
        for (IMeshFace* face : faces) {
            EXPECT_EQ(face->querySamplingMark(), 0);
            EXPECT_EQ(face->queryMeshState(), -2);
        }
        // The run's size control is the host's again after the pass.
        EXPECT_EQ(qorOptionCache::getSizeControlOption(), c.control);
    }
}

// The edge's own operation: each face it marks counts once; a second call
// marks nothing more; outside the smart size control nothing is marked.
TEST_F(SmartSizeMarkTest, MarkingCountsTheNewlyMarkedFaces)
{
    load({}, 3);
    IMeshEdge* shared = meshEdge(squares.middle);
    IMeshEdge* outer = meshEdge(squares.right);
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->markFacesForSmartSize(), 1);
    EXPECT_FALSE(faces[0]->isSmartSizeTriggered());
    EXPECT_TRUE(faces[1]->isSmartSizeTriggered());
    EXPECT_EQ(shared->markFacesForSmartSize(), 1);
    EXPECT_TRUE(faces[0]->isSmartSizeTriggered());
    EXPECT_EQ(shared->markFacesForSmartSize(), 0);

    restart();
    load({}, 1);
    EXPECT_EQ(meshEdge(squares.middle)->markFacesForSmartSize(), 0);
    EXPECT_FALSE(faces[0]->isSmartSizeTriggered());
    EXPECT_FALSE(faces[1]->isSmartSizeTriggered());
}

// A frozen edge of one segment (length 1) under control 3 without a
// small-feature factor offers its vertices the larger of the segment and
// the faces' minimum element size; with a minimum size ratio of 8 that is
// 8 x 0.25 = 2.
TEST_F(SmartSizeMarkTest, OneSegmentFrozenEdgeOffersAtLeastTheFacesMinimumSize)
{
    for (double ratio : {0.5, 8.0}) {
        SCOPED_TRACE(ratio);
        restart();
        frozen = qorhost::ReferenceFrozenEdges();
        host.meshOptions.on_queryMinElementSizeRatio = [ratio] { return ratio; };
        load({twoSquares(4).middle}, 3);
        auto* edge = dynamic_cast<CMeshEdge*>(meshEdge(squares.middle));
        ASSERT_NE(edge, nullptr);
        ASSERT_TRUE(edge->isFrozen());
        ASSERT_EQ(edge->loadFrozenData(), 0);
        double start = 0.0;
        double end = 0.0;
        edge->queryStartVertex()->querySize(&start);
        edge->queryEndVertex()->querySize(&end);
        const double expected = ratio * 0.25 > 1.0 ? ratio * 0.25 : 1.0;
        EXPECT_DOUBLE_EQ(start, expected);
        EXPECT_DOUBLE_EQ(end, expected);
    }
}

}  // namespace
