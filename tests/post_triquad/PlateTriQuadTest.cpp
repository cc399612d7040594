// The tris-to-quad combination and the edge swap on a real face mesh: the
// plate with a circular hole as a triangulation of its edge nodes, with
// quality checks and correction on, target-length quad meshing, a warp
// limit and meshing mode 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "CUtilMeshFace.h"
#include "IElement.h"
#include "PlateHoleTriangulation.h"
#include "mutAngles.h"
#include "qor3dMeshPostProcessTriQuad.h"
#include "qorOptionCache.h"
#include "qorShellMetrics.h"

namespace {

// Used on both sides of the check: SetUp hands it to the host as the warp threshold, and the test
// holds each quad's warp ratio against it, so changing it here moves both together.
constexpr double kPlateWarpLimit = 0.05;

// SetUp only loads the plate and opens the options. A test still has to call collectBoundary() and
// then triangulate() before the face holds triangles. The helpers read the face afresh on each
// call, so a count taken before a pass and one taken after it can be subtracted.
class PlateTriQuad : public PlateHoleTriangulationTest {
protected:
    void SetUp() override
    {
        PlateHoleTriangulationTest::SetUp();
        // Quality thresholds are cached, so they are dropped before the callbacks below are
        // installed; an answer cached earlier would otherwise be used in their place.
        qorOptionCache::resetQualityThresholds();
        host.meshOptions.on_queryQualityChecks = [] { return true; };
        host.meshOptions.on_queryQualityCorrection = [] { return true; };
        host.meshOptions.on_queryTargetMELQuadMeshing = [] { return 1; };
        host.meshOptions.on_queryWarpThreshold = [](double* v) {
            *v = kPlateWarpLimit;
            return true;
        };
        ASSERT_NO_FATAL_FAILURE(loadPlate());
        qorMeshToolFactory::getInstance()->setMeshingMode(3);
    }

    std::vector<IElement*> elements()
    {
        std::vector<IElement*> out;
        face->getElementVector(out);
        return out;
    }

    static std::vector<std::vector<double>> cornersOf(IElement* e)
    {
        INode* k[4] = {};
        // The returned count sizes the result, so a triangle gives three points and a quad four;
        // four slots are enough for both.
        const int n = e->queryKeyNodes(k);
        std::vector<std::vector<double>> p(static_cast<size_t>(n), std::vector<double>(3, 0.0));
        for (int i = 0; i < n; ++i)
            k[i]->queryCoordinates(p[static_cast<size_t>(i)].data());
        return p;
    }

    static std::vector<double> anglesOf(IElement* e)
    {
        const auto p = cornersOf(e);
        std::vector<int> index(p.size());
        for (size_t i = 0; i < p.size(); ++i)
            index[i] = static_cast<int>(i);
        std::vector<double> angles;
        EXPECT_EQ(mutPolygonCornerAngles(p, index, angles), 0);
        return angles;
    }

    // Counts triangles whose smallest angle is strictly below the limit. No angle reaches the
    // default of 1000, so a call without an argument counts all triangles; with 20.0 a 12/84/84
    // triangle counts and a 20/80/80 one does not.
    int countTriangles(double belowAngle = 1000.0)
    {
        int count = 0;
        for (IElement* e : elements())
            if (e->queryNumNodes() == 3) {
                const auto a = anglesOf(e);
                count += *std::min_element(a.begin(), a.end()) < belowAngle ? 1 : 0;
            }
        return count;
    }

    // The number after the last occurrence of the line's text, -1 without it.
    int reported(const std::string& text)
    {
        const std::string log = channel1();
        const size_t at = log.rfind(text);
        // atoi stops at the first character that is not a digit, so "quads = 24" followed by a
        // line break gives 24.
        return at == std::string::npos ? -1 : std::atoi(log.c_str() + at + text.size());
    }
};

TEST_F(PlateTriQuad, QuadsAndSwapsAccountExactlyForTheTriangles)
{
    ASSERT_NO_FATAL_FAILURE(collectBoundary());
    ASSERT_NO_FATAL_FAILURE(triangulate());
    ASSERT_TRUE(CUtilMeshFace::isFinal2DMeshValid(face, false));
    // The ids before the pass let the loop below prove that a quad is a new element and not a
    // triangle that kept its id.
    std::set<int> before;
    for (IElement* e : elements())
        before.insert(e->queryId());
    const int trianglesBefore = countTriangles();
    IMeshFace* faces[1] = {face};

    EXPECT_EQ(qor3dMeshPostProcess::combineTrisToQuads(1, faces, true), 0);
    const int combined = reported("Number of triangles combined into quads = ");
    // With nothing combined, the equations below would hold as 0 = 0 and prove nothing.
    ASSERT_GT(combined, 0);
    // The log counts triangles, not pairs: 12 combined means 12 fewer triangles and 6 new quads,
    // which the later check on 2 * quads confirms.
    EXPECT_EQ(trianglesBefore - countTriangles(), combined);
    int quads = 0;
    for (IElement* e : elements()) {
        if (e->queryNumNodes() != 4)
            continue;
        ++quads;
        EXPECT_EQ(before.count(e->queryId()), 0u);
        for (double a : anglesOf(e)) {
            EXPECT_GT(a, 30.0);
            EXPECT_LT(a, 150.0);
        }
        double xyz[12];
        const auto p = cornersOf(e);
        // Flattens the corners to x, y, z triples: i = 7 reads corner 2, coordinate y.
        for (int i = 0; i < 12; ++i)
            xyz[i] = p[static_cast<size_t>(i / 3)][static_cast<size_t>(i % 3)];
        // Starts above the limit, so an output left unwritten fails the comparison.
        double warp = 1.0;
        ASSERT_EQ(quadWarpRatio(5, xyz, &warp), 0);
        EXPECT_LT(warp, kPlateWarpLimit);
    }
    EXPECT_EQ(2 * quads, combined);
    EXPECT_TRUE(CUtilMeshFace::isFinal2DMeshValid(face, false));

    // The minimum triangle angle of the swap: 20 degrees with its option off.
    const int failingBefore = countTriangles(20.0);
    // Taken after the combination, because the triangles that went into quads can no longer be
    // swapped.
    const int trianglesAfterCombine = countTriangles();
    EXPECT_EQ(qor3dMeshPostProcess::edgeSwapToFixMinTriAngle(1, faces, true, false, true), 0);
    const int swaps = reported("Number of min tri angle failures resolved by edge swap = ");
    EXPECT_GT(swaps, 0);
    // A swap turns two triangles into two others. The total therefore stays the same, while each
    // swap reported must take exactly one triangle off the failing count.
    EXPECT_EQ(failingBefore - countTriangles(20.0), swaps);
    EXPECT_EQ(countTriangles(), trianglesAfterCombine);
    EXPECT_TRUE(CUtilMeshFace::isFinal2DMeshValid(face, false));
    RecordProperty("triangles", trianglesBefore);
    RecordProperty("combined", combined);
    RecordProperty("failing_before_swap", failingBefore);
    RecordProperty("swaps", swaps);
}

}  // namespace
