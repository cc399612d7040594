// Laplace smoothing of a face's own nodes in (u,v) with the validity check
// before and after, and the triangle-map updates of interior and frozen
// nodes.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "CUtilMeshFace.h"
#include "FaceSmoothingFixture.h"
#include "FacadeFromFacets.h"
#include "ITriangleMap.h"

namespace {

using TargetSmoothing = FaceSmoothingTest;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The pass index of the settled line (" \n \t Iteration %i RMS = %g "), -1
// when the passes never settled.
int settledPass(const std::string& out)
{
    // The match refers into the text passed in, so it is turned into a number before the function
    // returns. The pattern carries the blanks, newline and tab of the message literally. "[^ ]+"
    // takes a value printed by %g in either form, such as 0.002 or 1.5e-09, and "Iteration 12 RMS
    // = 0.002 " yields 12.
    std::smatch m;
    if (std::regex_search(out, m, std::regex(" \n \t Iteration ([0-9]+) RMS = [^ ]+ ")))
        return std::stoi(m[1]);
    // No pass index can be -1, so a test that asks for at least 1 fails both when nothing settled
    // and when pass 0 did.
    return -1;
}

}  // namespace

// Gauss-Seidel Laplace on the shifted plate settles at the grid, the
// boundary staying where it is, with triangles and with quadrilaterals.
TEST_F(TargetSmoothing, ShiftedPlateReturnsToItsGrid)
{
    for (bool quads : {false, true}) {
        SCOPED_TRACE(quads ? "quadrilaterals" : "triangles");
        restart();
        buildPlate(4, quads, true);
        // Taken after the shift and before the smoothing, so boundary nodes are compared with what
        // the smoother was given.
        const Snapshot before = snapshot();
        int result = -1;
        // The settle line goes to standard output while the outcome goes to the channel read
        // further down, so both are collected. The result starts at -1, which means that the 0
        // expected below can only come from the call.
        const std::string out = stdoutOf([&] { result = CUtilMeshFace::smoothTargetNodes(plate); });
        EXPECT_EQ(result, 0);
        // Pass 0 has to move the shifted nodes, so settling there would mean that the smoother had
        // seen no displacement.
        const int pass = settledPass(out);
        EXPECT_GE(pass, 1);
        EXPECT_LT(pass, 99);
        for (int j = 0; j <= side; ++j)
            for (int i = 0; i <= side; ++i) {
                // Inner nodes may end within 0.01 of the grid, because the passes stop at a settle
                // bound and not at the exact solution. Boundary nodes are compared for equality,
                // so even a rewrite with a rounding difference would show.
                const size_t k = static_cast<size_t>(at(i, j));
                if (isInner(i, j))
                    EXPECT_LT(distance(uvOf(node(at(i, j))), gridUV[k]), 0.01) << i << "," << j;
                else
                    EXPECT_EQ(uvOf(node(at(i, j))), before.uv[k]) << i << "," << j;
            }
        const std::string report = channel1();
        EXPECT_TRUE(contains(report, " ++++++ Target Node smoothing Successful - Face ID " +
                                         std::to_string(plate->queryLabel()) + " ++++++ \n"));
        // The shifted plate is distorted but valid from the start, so the repair message must stay
        // away.
        EXPECT_FALSE(contains(report, "Fixed the initial invalid mesh"));
    }
}

TEST_F(TargetSmoothing, ASmoothPlateSettlesInTheFirstPass)
{
    // The last argument leaves the nodes unshifted: each inner node already sits at the mean of
    // its neighbours.
    buildPlate(4, false, false);
    const Snapshot before = snapshot();
    int result = -1;
    const std::string out = stdoutOf([&] { result = CUtilMeshFace::smoothTargetNodes(plate); });
    EXPECT_EQ(result, 0);
    // Comparing the whole output, and not searching in it, also proves that no second pass was
    // printed. An RMS of exactly 0 appears because pass 0 has nothing to move.
    EXPECT_EQ(out, " \n \t Iteration 0 RMS = 0 ");
    for (size_t k = 0; k < nodes.size(); ++k)
        EXPECT_LT(distance(uvOf(nodes[k]), before.uv[k]), 1e-12) << k;
}

TEST_F(TargetSmoothing, AFaceWithOnlyBoundaryNodesIsLeftAloneSilently)
{
    // A plate of one cell has its four corners and no inner node, so there is nothing to smooth.
    buildPlate(1, false, false);
    const Snapshot before = snapshot();
    int result = -1;
    const std::string out = stdoutOf([&] { result = CUtilMeshFace::smoothTargetNodes(plate); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(out, "");
    // The phrase is common to the success and the failure line, so one search rules out both.
    EXPECT_EQ(channel1().find("Target Node smoothing"), std::string::npos);
    expectUnchanged(before);
}

// A hard point never moves but still pulls its neighbours: left at its grid
// place, the other inner nodes settle at theirs only because they see it.
TEST_F(TargetSmoothing, AHardPointStaysAndStillCountsAsNeighbour)
{
    // The pair names the grid position of the hard point. The inner nodes around it are shifted as
    // before.
    buildPlate(4, false, true, {1, 1});
    ASSERT_TRUE(node(at(1, 1))->isHardPoint());
    const auto hard = uvOf(node(at(1, 1)));
    EXPECT_EQ(CUtilMeshFace::smoothTargetNodes(plate), 0);
    EXPECT_EQ(uvOf(node(at(1, 1))), hard);
    // The range includes (1, 1) itself. Were the hard point left out of the averages, a node such
    // as (2, 1) would be pulled by a lopsided set of neighbours and settle away from its grid
    // place.
    for (int j = 1; j < side; ++j)
        for (int i = 1; i < side; ++i)
            EXPECT_LT(distance(uvOf(node(at(i, j))), gridUV[static_cast<size_t>(at(i, j))]), 0.01) << i << "," << j;
}

// The four outcomes of the validity check before and after the passes.
TEST_F(TargetSmoothing, OutcomesOfTheValidityChecks)
{
    struct Case {
        const char* name;
        bool spiked;                // the spiked fan, else the hexagonal one
        // With one free node the ring mean is where Laplace smoothing puts the centre, so the
        // offset decides how far it travels. An offset of (0, 0) starts the centre at its target.
        std::array<double, 2> off;  // start of the centre relative to the ring mean
        int result;
        // In the last case the start and the mean are the same point, so true holds there even
        // though the (u,v) is reverted.
        bool centreAtMean;          // else back at its start
        std::vector<const char*> lines;
        std::vector<const char*> absent;
    };
    const std::vector<Case> cases = {
        {"valid stays valid", false, {0.3, 0.2}, 0, true,
         {" ++++++ Target Node smoothing Successful - Face ID "}, {"Fixed the initial", "Target Node smoothing Failed"}},
        {"invalid made valid", false, {1.5, 0.1}, 0, true,
         {" ++++++ Target Node smoothing Successful - Face ID ",
          " \t ++++++ Smoothing Face ID %d - Fixed the initial invalid mesh ++++++ \n"},
         {"Target Node smoothing Failed"}},
        {"valid made invalid", true, {-0.7667, 0.9}, 1, false,
         {" ------ Target Node smoothing Failed - Face ID ",
          " \t ..... SMOOTHING ISSUE (WORSENED) : Initial mesh before smoothing on Face ID %d - was a valid "
          "mesh..... \n",
          " \t ------ Reverting back to (u,v) before laplace smoothing  ------ \n"},
         {"Target Node smoothing Successful", "NOT A SMOOTHING ISSUE"}},
        {"invalid stays invalid", true, {0.0, 0.0}, 0, true,
         {" Face ID %d : Start and Final 2D mesh after smoothing are both invalid!!!",
          " ------ Target Node smoothing Failed - Face ID ",
          " \t ..... NOT A SMOOTHING ISSUE (INVALID TO START)  : Initial mesh before smoothing on Face ID %d - was "
          "already invalid mesh ..... \n",
          " \t ------ Reverting back to (u,v) before laplace smoothing  ------ \n"},
         {"Target Node smoothing Successful", "WORSENED"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        if (c.spiked)
            buildSpikedFan();
        else
            buildHexagonalFan();
        // Nodes 1 to 6 form the ring and node 0 is the centre. The ring lies on the boundary and
        // stays put, so the mean taken here is still right after the smoothing.
        const auto mean = meanUV(1, 6);
        const std::array<double, 2> start{mean[0] + c.off[0], mean[1] + c.off[1]};
        setUV(node(0), start);
        // A failure report does not imply a result of 1: a mesh that was invalid from the start
        // and stays so answers 0, and only a valid mesh made worse answers 1.
        EXPECT_EQ(CUtilMeshFace::smoothTargetNodes(plate), c.result);
        EXPECT_LT(distance(uvOf(node(0)), c.centreAtMean ? mean : start), 1e-9);
        const std::string report = channel1();
        const std::string label = std::to_string(plate->queryLabel());
        for (std::string line : c.lines) {
            // The expected lines hold a literal %d where the report shows the face's label. Each
            // line is copied by the loop, so filling it in leaves the table as it was. Lines
            // without the mark are searched as they stand.
            const size_t at = line.find("%d");
            if (at != std::string::npos)
                line.replace(at, 2, label);
            EXPECT_TRUE(contains(report, line)) << line;
        }
        for (const char* part : c.absent)
            EXPECT_FALSE(contains(report, part)) << part;
    }
}

// ---- 3-D positions from the triangle map

TEST_F(TargetSmoothing, InteriorNodesFollowTheirUVOnTheMapUnlessTheFaceIsFrozen)
{
    // Both rounds expect 0 and no fatal error: a frozen face is skipped, which is not a failure.
    for (bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "frozen" : "not frozen");
        restart();
        host.meshFace.on_isFaceFrozen = [frozen](int) { return frozen; };
        buildPlate(4, false, false);
        ITriangleMap* map = qorhost::facadeFromFacets(model.faces()[0], faceId);
        // The same map is set as the current and as the loaded one, so the face has facets
        // whichever of the two is asked for.
        plate->setTriangleMap(map);
        plate->setLoadedTriangleMap(map);
        INode* inner = node(at(2, 1));
        const auto uv = uvOf(inner);
        // This changes the parameters and leaves the 3-D position behind. The node of grid place
        // (2, 1) goes to (2.25, 1.4), and since (u, v) equals (x, y) on this flat plate, those are
        // the coordinates expected after the update.
        setUV(inner, {uv[0] + 0.25, uv[1] + 0.4});
        const auto before = inner->queryCoordinates();

        EXPECT_EQ(CUtilMeshFace::updateFaceInteriorNodes(plate), 0);
        const auto after = inner->queryCoordinates();
        if (frozen) {
            EXPECT_EQ(after, before);
        } else {
            EXPECT_NEAR(after[0], 2.25, 1e-9);
            EXPECT_NEAR(after[1], 1.4, 1e-9);
            EXPECT_NEAR(after[2], 0.0, 1e-9);
        }
        EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
    }
}

TEST_F(TargetSmoothing, WithoutATriangleMapInteriorNodesStayAndTheFaceIsReported)
{
    buildPlate(4, false, true);
    ASSERT_EQ(plate->getLoadedTriangleMap(), nullptr);
    // Moving the parameters first gives an update something to do: if positions were still
    // written, they would differ from the snapshot, which is taken after this step.
    for (INode* n : nodes)
        setUV(n, {uvOf(n)[0] + 0.1, uvOf(n)[1]});
    const Snapshot before = snapshot();
    EXPECT_EQ(CUtilMeshFace::updateFaceInteriorNodes(plate), 1);
    expectUnchanged(before);
    // The count is asserted because the lines below index the first entry.
    ASSERT_EQ(host.errorHandler.fatalErrors.size(), 1u);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].code, 97);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].entityKind, 1);
    // The error names the face by its application id, whereas the smoothing report uses its label.
    EXPECT_EQ(host.errorHandler.fatalErrors[0].entityId, plate->queryAppId());
}

// Nodes of a frozen face lifted off its facets come back onto them; a face
// that is not frozen, or has no map, is left alone.
TEST_F(TargetSmoothing, FrozenFaceNodesAreProjectedOntoTheirFacets)
{
    struct Case {
        bool frozen;
        bool withMap;
        bool projected;
    };
    for (const Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        SCOPED_TRACE(std::string(c.frozen ? "frozen" : "not frozen") + (c.withMap ? ", map" : ", no map"));
        restart();
        // The flag is copied into the hook, so the hook does not depend on the loop variable.
        host.meshFace.on_isFaceFrozen = [frozen = c.frozen](int) { return frozen; };
        buildPlate(4, false, false);
        if (c.withMap) {
            ITriangleMap* map = qorhost::facadeFromFacets(model.faces()[0], faceId);
            plate->setTriangleMap(map);
            plate->setLoadedTriangleMap(map);
        }
        // The nodes are moved sideways as well as lifted: (1, 1) goes to (1.1, 0.8, 0.6). Their
        // (u,v) is not touched.
        for (int j = 1; j < side; ++j)
            for (int i = 1; i < side; ++i)
                node(at(i, j))->setCoordinates(i + 0.1, j - 0.2, 0.3 * (i + j));
        // Taken after the lift, so a face that must be left alone has to keep its lifted nodes.
        const Snapshot before = snapshot();

        EXPECT_EQ(CUtilMeshFace::projectFrozenFaceNodes(plate), 0);
        if (!c.projected) {
            expectUnchanged(before);
            continue;
        }
        for (int j = 1; j < side; ++j)
            for (int i = 1; i < side; ++i) {
                // Only the height goes. A node at (1.1, 0.8, 0.6) lands on (1.1, 0.8, 0); had it
                // been placed from its stored (u,v), it would be back at (1, 1, 0).
                const auto p = node(at(i, j))->queryCoordinates();
                EXPECT_NEAR(p[0], i + 0.1, 1e-9);
                EXPECT_NEAR(p[1], j - 0.2, 1e-9);
                EXPECT_NEAR(p[2], 0.0, 1e-9);
            }
        // The bottom row already lies on the facets and must not change at all.
        for (int i = 0; i <= side; ++i)
            EXPECT_EQ(node(at(i, 0))->queryCoordinates(), before.xyz[static_cast<size_t>(at(i, 0))]);
    }
}

// The settle bound goes by the nodes' extent in the parameter plane: the
// shifted plate in units of 1e-6, 1 and 1e6 settles in the same pass with
// its nodes at the same places relative to the unit.
TEST_F(TargetSmoothing, TheShiftedPlateSettlesAlikeInAnyUnit)
{
    // This differs from the -1 of settledPass, so an unset reference cannot pass for a run that
    // never settled.
    int passAtOne = -2;
    std::vector<std::array<double, 2>> atOne;
    // Unit 1 has to come first, because the other two rounds are compared with what it stores.
    for (double unit : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(unit);
        restart();
        buildPlate(4, false, true, {-1, -1}, unit);
        int result = -1;
        const std::string out = stdoutOf([&] { result = CUtilMeshFace::smoothTargetNodes(plate); });
        EXPECT_EQ(result, 0);
        const int pass = settledPass(out);
        EXPECT_GE(pass, 1);
        std::vector<std::array<double, 2>> relative;
        for (size_t k = 0; k < nodes.size(); ++k) {
            const auto uv = uvOf(nodes[k]);
            // Dividing by the unit brings the three plates to one scale: 2e6 in units of 1e6 and
            // 2e-6 in units of 1e-6 both become 2.
            relative.push_back({uv[0] / unit, uv[1] / unit});
        }
        if (unit == 1.0) {
            passAtOne = pass;
            atOne = relative;
            continue;
        }
        // With a fixed bound the moves of the 1e-6 plate would count as settled at once, while the
        // 1e6 plate would need more passes than the plate of unit 1.
        EXPECT_EQ(pass, passAtOne);
        ASSERT_EQ(relative.size(), atOne.size());
        for (size_t k = 0; k < relative.size(); ++k)
            EXPECT_LT(distance(relative[k], atOne[k]), 1e-9) << k;
    }
}
