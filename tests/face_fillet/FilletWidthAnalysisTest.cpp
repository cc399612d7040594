// Fillet width analysis: the rule that decides from the widths along the
// medial chains whether a fillet is meshed along its length, the width
// summary of the chains, the shared chain end ids, and the analysis of a
// face (eligibility, single analysis, restoration of the face).
#include <gtest/gtest.h>

#include <vector>

#include "CUtilMeshFace.h"
#include "LoadedFaceTestBase.h"
#include "qorFaceSampleMesh.h"
#include "qorMedialWidths.h"

using qorhost::ReferenceGeometry;

TEST(FilletWidthRule, WidthsAgainstTheRequestedSizes)
{
    // T = 1 (target minimum length), M = 10 (maximum size), s = 1.
    qorMedialWidths::FilletLimits limits;
    limits.targetMEL = 1.0;
    limits.maxElementSize = 10.0;
    limits.elementSize = 1.0;
    struct Case {
        const char* name;
        int attribute;
        double smallest, largest, mean, longest;
        bool accepted;
    };
    const Case cases[] = {
        {"uniform width 4 T", 0, 4.0, 4.0, 4.0, 100.0, true},
        {"uniform width 1.9 T, just below the limit", 0, 1.9, 1.9, 1.9, 100.0, true},
        {"uniform width 1.5 T", 0, 1.5, 1.5, 1.5, 100.0, false},
        {"near the limit but uneven", 0, 1.9, 2.5, 2.0, 100.0, false},
        {"uneven and narrow", 0, 2.5, 6.0, 3.0, 100.0, false},
        {"uneven but wide on average", 0, 2.5, 6.0, 5.0, 100.0, true},
        {"wider than the maximum size allows", 0, 18.0, 18.0, 18.0, 100.0, false},
        {"chain shorter than 4 s", 0, 4.0, 4.0, 4.0, 3.9, false},
        {"map attribute 4, narrower than 0.6 s", 4, 0.5, 0.5, 0.5, 100.0, false},
        {"map attribute 4, short and narrow otherwise", 4, 0.7, 0.7, 0.7, 1.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        limits.mapAttribute = c.attribute;
        EXPECT_EQ(qorMedialWidths::acceptsFilletWidths(limits, c.smallest, c.largest, c.mean, c.longest), c.accepted);
    }
}

TEST(FilletWidthSummary, ShortCornerBranchesAreDropped)
{
    auto edge = [](int type, double length, std::vector<double> values) {
        MedialEdgeRecord e;
        e.m_nType = type;
        e.m_dLength = length;
        e.m_zPointValues = std::move(values);
        return e;
    };
    // Element size 2: a corner branch needs length 3 to stay.
    const MedialEdgeList edges = {edge(3, 40.0, {2.0, 2.5, 3.0}), edge(1, 2.9, {0.1, 0.2}),
                                  edge(1, 3.0, {1.5, 2.0}), edge(2, 10.0, {4.0})};
    const qorMedialWidths::FilletWidths w = qorMedialWidths::summariseFilletWidths(edges, 2.0);
    EXPECT_EQ(w.chains, (std::vector<int>{0, 2, 3}));
    EXPECT_DOUBLE_EQ(w.smallest, 1.5);
    EXPECT_DOUBLE_EQ(w.largest, 4.0);
    EXPECT_DOUBLE_EQ(w.sum, 15.0);
    EXPECT_EQ(w.count, 6);
    EXPECT_DOUBLE_EQ(w.longest, 40.0);
}

TEST(ChainEndIds, ChainsThatMeetShareTheirEndIds)
{
    // Three chains: the second starts where the first ends, the third ends
    // where the first starts; inner points keep their ids.
    const int counts[3] = {3, 2, 2};
    int ids[7] = {1, 2, 3, 10, 11, 20, 21};
    const double points[7 * 3] = {0, 0, 0, 1, 0, 0, 2, 0, 0,   // chain 0
                                  2, 0, 0, 3, 0, 0,            // chain 1
                                  5, 5, 0, 0, 0, 0};           // chain 2
    CUtilMeshFace::unifyChainEndIds(3, counts, ids, points);
    EXPECT_EQ(std::vector<int>(ids, ids + 7), (std::vector<int>{1, 2, 3, 3, 11, 20, 1}));

    // One chain: closed or not, nothing changes.
    const int one[1] = {3};
    int closed[3] = {4, 5, 6};
    const double ring[9] = {0, 0, 0, 1, 0, 0, 0, 0, 0};
    CUtilMeshFace::unifyChainEndIds(1, one, closed, ring);
    EXPECT_EQ(std::vector<int>(closed, closed + 3), (std::vector<int>{4, 5, 6}));
}

// Ends meet within a tiny fraction of the chains' extent, in every unit:
// a gap of a billionth of the extent closes, one of a thousandth does not.
TEST(ChainEndIds, EndsMeetRelativeToTheChainsExtent)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        const int counts[3] = {2, 2, 2};
        int ids[6] = {1, 2, 10, 11, 20, 21};
        const double s = scale;
        const double points[6 * 3] = {0, 0, 0, 1 * s, 0, 0,                   // chain 0
                                      (1 + 1e-9) * s, 0, 0, 2 * s, 0, 0,       // starts a billionth away
                                      (2 + 1e-3) * s, 0, 0, 3 * s, 0, 0};      // starts a thousandth away
        CUtilMeshFace::unifyChainEndIds(3, counts, ids, points);
        EXPECT_EQ(std::vector<int>(ids, ids + 6), (std::vector<int>{1, 2, 2, 11, 20, 21}));
    }
}

namespace {

class FilletAnalysisTest : public LoadedFaceTestBase {
protected:
    AMeshSurface* strip()
    {
        AMeshSurface* face = faceOf(ReferenceGeometry::planarPolygon({{0, 0}, {40, 0}, {40, 4}, {0, 4}}, 2));
        if (face != nullptr) {
            face->setFillet(1);
            face->setFlatteningResult(1, 0.9);
        }
        return face;
    }
};

}  // namespace

TEST_F(FilletAnalysisTest, FacesThatAreNoFilletOrAnalysedAlreadyAreLeftAlone)
{
    struct Case {
        const char* name;
        bool fillet;
        int kind;
    };
    const Case cases[] = {
        {"not a fillet", false, -1},
        {"analysed before", true, 1},
        {"analysed before as map meshable", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        AMeshSurface* face = strip();
        ASSERT_NE(face, nullptr);
        face->setFillet(c.fillet ? 1 : 0);
        face->setFilletMeshKind(c.kind);
        face->setSizeScale(0.5);
        const std::vector<int> before = edgeCountRequests(face);
        const int mesherType = face->query2DMesherType();

        EXPECT_EQ(CUtilMeshFace::analyseFaceWithMedialObject(face), 0);
        EXPECT_EQ(face->queryFilletMeshKind(), c.kind);
        EXPECT_DOUBLE_EQ(face->querySizeScale(), 0.5);
        EXPECT_EQ(face->query2DMesherType(), mesherType);
        EXPECT_EQ(edgeCountRequests(face), before);
    }
}

TEST_F(FilletAnalysisTest, APoorlyFlattenedFilletIsNotAnalysed)
{
    AMeshSurface* face = strip();
    ASSERT_NE(face, nullptr);
    face->setFlatteningResult(1, 0.2);
    face->setSizeScale(0.5);
    EXPECT_EQ(CUtilMeshFace::analyseFaceWithMedialObject(face), 0);
    EXPECT_DOUBLE_EQ(face->querySizeScale(), 0.5);
    EXPECT_LT(face->queryFilletMeshKind(), 0);
}

TEST_F(FilletAnalysisTest, AnEligibleFilletNeedsTheSampler)
{
    // The strip's boundary is discretised and sampled; the fillet is not
    // taken (0, no medial object) and its sample mesh is undone (the face
    // back at scale 1.0).
    AMeshSurface* face = strip();
    ASSERT_NE(face, nullptr);
    face->setSizeScale(0.5);
    const std::vector<int> before = edgeCountRequests(face);

    EXPECT_EQ(CUtilMeshFace::analyseFaceWithMedialObject(face), 0);
    EXPECT_LT(face->queryFilletMeshKind(), 0);
    EXPECT_DOUBLE_EQ(face->querySizeScale(), 1.0);
    EXPECT_EQ(edgeCountRequests(face), before);
    EXPECT_EQ(face->queryMedialObject(), nullptr);
    double widths[3];
    EXPECT_EQ(face->getMedialWidths(widths), 1);
}

TEST_F(FilletAnalysisTest, ASampleMeshGivesTheFaceBack)
{
    // What a measurement changes for its sample mesh is undone: the edges'
    // count requests, the size factor and the mesher state.
    AMeshSurface* face = strip();
    ASSERT_NE(face, nullptr);
    std::vector<IMeshEdge*> edges = edgesOfFace(face);
    ASSERT_GE(edges.size(), 2u);
    int five = 5;
    edges[0]->raiseIntervals(&five);
    const std::vector<int> before = edgeCountRequests(face);

    qorFaceSampleMesh sample(face);
    sample.prepare(0.125, 0.5);
    EXPECT_DOUBLE_EQ(face->querySizeScale(), 0.125);
    sample.restore(0.75);
    EXPECT_DOUBLE_EQ(face->querySizeScale(), 0.75);
    EXPECT_EQ(face->query2DMesherType(), 7);
    EXPECT_EQ(face->queryMesherUsed(), -1);
    EXPECT_EQ(face->queryMeshState(), -1);
    EXPECT_GE(edges[0]->queryIntervals(), 5);
    const std::vector<int> after = edgeCountRequests(face);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_GE(after[i], before[i]) << "edge " << i;
}
