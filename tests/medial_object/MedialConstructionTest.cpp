// Construction of a medial object on a face (tolerance rules, failures 238
// and 192) and on an orphan triangulation, and what an object answers
// before its build.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "AMedialObject.h"
#include "FaceAdapter.h"
#include "MedialObjectFaces.h"
#include "MeshGeometryTestBase.h"
#include "TriMapFacade.h"

namespace {

// The code a construction throws; 0 when it succeeds.  tolerance receives
// the object's point tolerance.
int constructOn(medialtest::ToleranceFace& face, bool ignoreTolerance, double* tolerance = nullptr)
{
    // The constructor reports failure by throwing an int. In that case tolerance is not written,
    // so a caller may read it only when the result is 0.
    try {
        AMedialObject medial(&face, ignoreTolerance);
        if (tolerance != nullptr)
            *tolerance = medial.queryPointTolerance();
        return 0;
    } catch (int code) {
        return code;
    }
}

class MedialConstruction : public MeshGeometryTestBase {
protected:
    // Codes come back in the order they were reported, which lets a test check the sequence as
    // well as the content.
    std::vector<int> fatalCodes() const
    {
        std::vector<int> codes;
        for (const auto& e : host.errorHandler.fatalErrors)
            codes.push_back(e.code);
        return codes;
    }
};

}  // namespace

// The tolerance is first raised to at least 1e-5. If the element size is below 1.5 times that, the
// tolerance drops to a tenth, and if the size is still below 1.5 times the reduced value,
// construction fails with 238. The last row shows the order: 0.0 becomes 1e-5, 1.4e-5 is below
// 1.5e-5, so the result is 1e-6.
TEST_F(MedialConstruction, ElementSizeAgainstTheFaceTolerance)
{
    // Tolerance 0.25 (exact in binary): 1.5 x is 0.375, 0.15 x is 0.0375.
    struct Case {
        const char* name;
        double geomTolerance;
        double elementSize;
        int code;
        double tolerance;
    };
    const Case cases[] = {
        {"exactly 1.5 x passes unchanged", 0.25, 0.375, 0, 0.25},
        {"well above", 0.25, 10.0, 0, 0.25},
        {"just below 1.5 x drops to a tenth", 0.25, 0.3749, 0, 0.025},
        {"0.16 x drops to a tenth", 0.25, 0.04, 0, 0.025},
        {"0.14 x fails", 0.25, 0.035, 238, 0.0},
        {"zero element size fails", 0.25, 0.0, 238, 0.0},
        {"negative element size fails", 0.25, -1.0, 238, 0.0},
        {"a tolerance below 1e-5 becomes 1e-5", 1e-9, 1.0, 0, 1e-5},
        {"a negative tolerance becomes 1e-5", -3.0, 1.0, 0, 1e-5},
        {"a NaN tolerance becomes 1e-5", std::numeric_limits<double>::quiet_NaN(), 1.0, 0, 1e-5},
        {"scale 1e4", 2.5e3, 3.75e3, 0, 2.5e3},
        {"scale 1e-4 below the floor drops to a tenth", 0.0, 1.4e-5, 0, 1e-6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        medialtest::ToleranceFace face;
        face.geom.tolerance = c.geomTolerance;
        face.elementSize = c.elementSize;
        // A value no row expects, so a tolerance that was never written cannot pass. The 0.0 in
        // the failing rows is not compared.
        double tolerance = -99.0;
        EXPECT_EQ(constructOn(face, false, &tolerance), c.code);
        // The size is asked for once, even when the comparison is repeated with the reduced
        // tolerance.
        EXPECT_EQ(face.sizeQueries, 1);
        if (c.code == 0) {
            // The margin scales with the expected value, because the rows run from 1e-6 to 2.5e3.
            EXPECT_NEAR(tolerance, c.tolerance, 1e-12 * std::fabs(c.tolerance));
        }
    }
}

TEST_F(MedialConstruction, FailuresAreReportedAgainstTheFaceThenThrown)
{
    medialtest::ToleranceFace face;
    face.geom.tolerance = 0.25;
    // 0.01 lies below 0.0375, so even the reduced tolerance of 0.025 is too large.
    face.elementSize = 0.01;
    EXPECT_EQ(constructOn(face, false), 238);

    medialtest::ToleranceFace scarred;
    scarred.scar = true;
    EXPECT_EQ(constructOn(scarred, false), 192);

    // Must stop the test on a mismatch, since the next lines index into the list.
    ASSERT_EQ(fatalCodes(), (std::vector<int>{238, 192}));
    EXPECT_EQ(host.errorHandler.fatalErrors[0].entityId, face.queryAppId());
    EXPECT_EQ(host.errorHandler.fatalErrors[0].entityKind, 1);
}

TEST_F(MedialConstruction, IgnoringTheToleranceSkipsTheSizeTestButNotTheScarTest)
{
    medialtest::ToleranceFace face;
    face.geom.tolerance = 0.25;
    // This size would fail with 238 if it were tested. The flag bypasses the query altogether and
    // leaves -1.0 as the tolerance.
    face.elementSize = 1e-9;
    double tolerance = 0.0;
    EXPECT_EQ(constructOn(face, true, &tolerance), 0);
    EXPECT_EQ(tolerance, -1.0);
    EXPECT_EQ(face.sizeQueries, 0);

    face.scar = true;
    EXPECT_EQ(constructOn(face, true), 192);
}

TEST_F(MedialConstruction, AFaceWithoutGeometryFaceKeepsTheDefaultTolerance)
{
    for (bool ignore : {false, true}) {
        medialtest::ToleranceFace face;
        face.withGeometry = false;
        face.elementSize = 1e-12;
        double tolerance = 0.0;
        EXPECT_EQ(constructOn(face, ignore, &tolerance), 0);
        EXPECT_EQ(tolerance, 1e-5);
        EXPECT_EQ(face.sizeQueries, 0);
    }
}

TEST_F(MedialConstruction, TheFacesMapsAreReadNotOwned)
{
    // The object reads the face's maps and leaves them to the face (the
    // sanitizer build sees a double free otherwise).
    std::unique_ptr<TriMapFacade> map(medialtest::facadeOf({{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}}));
    medialtest::ToleranceFace face;
    // One facade serves as both map and surface, and the unique_ptr remains its sole owner.
    face.map = map.get();
    face.surface = map.get();
    { AMedialObject medial(&face, false); }
    // The medial object is already destroyed here, so the call also needs the map to have outlived
    // it.
    EXPECT_EQ(map->GetNumTriangles(), 1);
}

// Neither the 1e-5 floor nor the size test applies to a triangulation without a face: zero and
// negative values come back unchanged.
TEST(MedialOrphan, TheGivenToleranceStaysAsItIs)
{
    for (double given : {0.0, -1.0, 1e-5, 3.5, -1e300}) {
        AMedialObject medial(static_cast<ITriangleMap*>(nullptr), given);
        EXPECT_EQ(medial.queryPointTolerance(), given);
        EXPECT_FALSE(medial.isPruned());
    }
}

TEST(MedialBeforeBuild, ViewsAreEmptyAndCutsFindNothing)
{
    std::unique_ptr<TriMapFacade> map(medialtest::facadeOf({{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}}));
    AMedialObject medial(map.get(), 1e-5);
    for (bool pruned : {false, true}) {
        SCOPED_TRACE(pruned ? "pruned" : "full");
        medial.setPruned(pruned);
        EXPECT_EQ(medial.isPruned(), pruned);
        EXPECT_EQ(medial.queryNumMedialEdges(), 0);
        EXPECT_EQ(medial.queryNumMedialVertices(), 0);
        // The lists start with entries so that the checks below prove they were emptied, not
        // merely left alone.
        MedialEdgeList edges(3);
        MedialVertexList vertices(2);
        EXPECT_EQ(medial.getMedialEdges(edges), 0);
        EXPECT_EQ(medial.getMedialVertices(vertices), 0);
        EXPECT_TRUE(edges.empty());
        EXPECT_TRUE(vertices.empty());
    }
    // With nothing to copy, a null destination is accepted and the count is 0.
    EXPECT_EQ(medial.copyMedialEdges(nullptr), 0);
    EXPECT_EQ(medial.copyMedialVertices(nullptr), 0);
    EXPECT_EQ(medial.copyMedialSegments(nullptr), 0);
    EXPECT_EQ(medial.queryNumMedialSegments(), 0);
    EXPECT_EQ(medial.queryNumReserved(), 0);
    // The filler -7 would reveal a write into the array despite the count of 0.
    int pairs[1][2] = {{-7, -7}};
    EXPECT_EQ(medial.copyReservedPairs(pairs), 0);
    EXPECT_EQ(pairs[0][0], -7);

    // Cut choices need a built axis: nothing is written.
    std::map<int, std::vector<int>> cuts = {{4, {1, 2}}, {9, {}}};
    const std::map<int, std::vector<double>> protectedPoints;
    // An object with a map but no built axis answers 2 here, while the strip and loop cuts answer
    // 0.
    EXPECT_EQ(medial.computeJunctionCuts(cuts, std::set<int>{}), 2);
    EXPECT_EQ(medial.computeStripCuts(cuts, protectedPoints, 0.1), 0);
    EXPECT_EQ(medial.computeLoopCuts(cuts, protectedPoints, 0.1, 4), 0);
    EXPECT_EQ(cuts.size(), 2u);

    // Without a triangle map the junction cuts answer 1.
    AMedialObject bare(static_cast<ITriangleMap*>(nullptr), 1e-5);
    std::map<int, std::vector<int>> none;
    // This object has no built axis either, yet it answers 1 and not 2, so the missing map takes
    // precedence.
    EXPECT_EQ(bare.computeJunctionCuts(none, std::set<int>{}), 1);
    EXPECT_TRUE(none.empty());
}
