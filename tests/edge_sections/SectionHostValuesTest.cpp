// Sections whose values no mesh can follow, or that ask for more nodes than
// an edge carries, on the reference plate's bottom edge 201 from (0,0,0) to
// (10,0,0) (no faces loaded): the edge fails with 111 (and a warning) or 28
// and keeps none of the nodes the sections made, whichever section fails.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "IMeshEdge.h"
#include "MeshGeometryTestBase.h"
#include "SectionRecords.h"
#include "qorCurveFreeMesher.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();


class SectionHostValuesTest : public MeshGeometryTestBase {
protected:
    qorCurveFreeMesher& mesher() { return *qorMeshToolFactory::getInstance()->get1DMesher(0); }

    // Meshes a fresh plate's bottom edge (element size 1) by the sections;
    // the status.
    int meshFresh(const std::vector<QOR_TzEdgeSection>& sections)
    {
        restart();
        attributes.edgeMeshControls[kBottom] = {5, 1.0};
        use(qorhost::ReferenceGeometry::plateWithCircularHole());
        edge = factory().getMeshEdge(kBottom);
        return mesher().mesh(edge, sections);
    }
    bool warned(int code) const
    {
        for (const auto& r : host.errorHandler.warnings)
            if (r.code == code && r.entityKind == 3 && r.entityId == kBottom)
                return true;
        return false;
    }

    IMeshEdge* edge = nullptr;
};

// Each case puts its lying section second, after a first section that
// meshes: the edge makes no node of either.
TEST_F(SectionHostValuesTest, ValuesNoMeshFollowsFailTheEdgeWithBadInput)
{
    struct Case {
        const char* name;
        QOR_TzEdgeSection lying;
    };
    const std::vector<Case> cases = {
        {"size not a number", sectionRecord(5, 10, 0, kNaN)},
        {"negative size", sectionRecord(5, 10, 0, -1.0)},
        {"size below 2^-23 of the edge", sectionRecord(5, 10, 0, 1e-7)},
        {"zero size", sectionRecord(5, 10, 0, 0.0)},
        {"count not a number", sectionRecord(5, 10, 1, kNaN)},
        {"negative count", sectionRecord(5, 10, 1, -3.0)},
        {"symmetric count not a number", sectionRecord(5, 10, 9, kNaN, 0, 0, 2.0)},
        {"graded size not a number", sectionRecord(5, 10, 5, kNaN, 0.5)},
        {"graded first length negative", sectionRecord(5, 10, 7, 0.0, -0.5, 1.0)},
        {"graded last length zero", sectionRecord(5, 10, 6, 1.0, 0.0, 0.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(meshFresh({sectionRecord(0, 5, 1, 5), c.lying}), 111);
        EXPECT_FALSE(edge->isFrozenDataLoaded());
        EXPECT_EQ(edge->queryNumOwnNodes(), 0);
        EXPECT_TRUE(warned(111));
    }
}

// The growth ratio of a series over the whole edge, and its graded fraction.
TEST_F(SectionHostValuesTest, SeriesRatiosThatAreNoRatiosAreBadInput)
{
    for (const QOR_TzEdgeSection& s :
         {sectionRecord(0, 10, 3, 4, 0, 0, 0.0), sectionRecord(0, 10, 8, 4, 0, 0, kNaN), sectionRecord(0, 10, 9, 4, 0, 0, -2.0),
          sectionRecord(0, 10, 3, 4, 0, 0, 2.0, kNaN)}) {
        SCOPED_TRACE(s.iDensityType);
        EXPECT_EQ(meshFresh({s}), 111);
        EXPECT_EQ(edge->queryNumOwnNodes(), 0);
    }
    // Over part of the edge a series is a count: its ratio is not read.
    EXPECT_EQ(meshFresh({sectionRecord(0, 5, 3, 2, 0, 0, 0.0), sectionRecord(5, 10, 1, 2)}), 0);
    EXPECT_EQ(edge->queryNumOwnNodes(), 3);
}

TEST_F(SectionHostValuesTest, SectionsBeyondTheNodeLimitFailWithTwentyEight)
{
    struct Case {
        const char* name;
        std::vector<QOR_TzEdgeSection> sections;
    };
    const std::vector<Case> cases = {
        {"two million elements", {sectionRecord(0, 10, 1, 2e6)}},
        {"a count beyond the int range", {sectionRecord(0, 10, 1, 1e300)}},
        {"a series of two million", {sectionRecord(0, 10, 3, 2e6, 0, 0, 1.0)}},
        {"a symmetric series of two million", {sectionRecord(0, 10, 9, 2e6, 0, 0, 1.0)}},
        {"a size asking two million", {sectionRecord(0, 10, 0, 5e-6)}},
        {"two sections of 600000 each", {sectionRecord(0, 5, 1, 6e5), sectionRecord(5, 10, 1, 6e5)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(meshFresh(c.sections), 28);
        EXPECT_FALSE(edge->isFrozenDataLoaded());
        EXPECT_EQ(edge->queryNumOwnNodes(), 0);
    }
}

}  // namespace
