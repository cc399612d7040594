// The surface-mesh post-processing on a real face mesh: the reference plate
// with a square hole in unit quadrilaterals, interior nodes jittered, with
// quality checks and correction on, target-length quad meshing and a warp
// limit set, in meshing mode 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "IElement.h"
#include "OptSmoothEvaluators.h"
#include "PostProcessPassRecorder.h"
#include "QuadLatticeFixture.h"
#include "qor3dMeshPostProcess.h"
#include "qor3dMeshPostProcessChain.h"
#include "qorMeshToolFactory.h"
#include "qorNodeLocation.h"

namespace {

namespace PP = qor3dMeshPostProcess;

// These limits, like the taper and target length below, feed both the host options and the test's
// own counts, so the passes and the checks judge by the same numbers. Angles are in degrees.
constexpr double kMaxQuadAngle = 130.0;
constexpr double kMinQuadAngle = 50.0;
constexpr double kMaxTriAngle = 140.0;
constexpr double kMinTriAngle = 20.0;
constexpr double kTaper = 0.2;
constexpr double kTargetLength = 0.3;

// The angle at p between the directions to q and r, in degrees, from their dot product over the
// product of their lengths.
double plateCornerAngle(const std::array<double, 3>& p, const std::array<double, 3>& q, const std::array<double, 3>& r)
{
    double a[3], b[3];
    for (size_t k = 0; k < 3; ++k) {
        a[k] = q[k] - p[k];
        b[k] = r[k] - p[k];
    }
    const double c = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) /
                     (std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) * std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]));
    // Rounding can push the cosine of a straight or folded corner just past 1 or -1, where acos
    // gives NaN; the clamp keeps a real angle.
    return std::acos(std::max(-1.0, std::min(1.0, c))) * 180.0 / M_PI;
}

// Holds one jittered face mesh and the measures taken on it. The counting methods re-read the face
// on each call, so the same method gives comparable numbers before and after a pass. Both tests
// run the whole post-processing through a recorder, whose hooks take these measures around single
// passes.
class JitteredPlate : public QuadLatticeFixture {
protected:
    void configureHost() override
    {
        auto& o = host.meshOptions;
        o.on_queryQualityChecks = [] { return true; };
        o.on_queryQualityCorrection = [] { return true; };
        o.on_queryQualityCorrectionCount = [](int* n) {
            if (n != nullptr)
                *n = 3;
            return true;
        };
        o.on_queryTargetMELQuadMeshing = [] { return 1; };
        o.on_queryTargetMELForQuadMeshing = [] { return kTargetLength; };
        // Makes one host callback per limit. The inner lambda holds its own copy of the value,
        // because the parameter is gone by the time the host calls it.
        const auto threshold = [](double value) {
            return [value](double* v) {
                if (v != nullptr)
                    *v = value;
                return true;
            };
        };
        o.on_queryWarpThreshold = threshold(0.05);
        o.on_queryMaxQuadAngleThreshold = threshold(kMaxQuadAngle);
        o.on_queryMinQuadAngleThreshold = threshold(kMinQuadAngle);
        o.on_queryMaxTriAngleThreshold = threshold(kMaxTriAngle);
        o.on_queryMinTriAngleThreshold = threshold(kMinTriAngle);
        o.on_queryQuadTaperThreshold = threshold(kTaper);
    }

    void SetUp() override
    {
        start(qorhost::ReferenceGeometry::squarePlateWithSquareHole(), 1.0);
        meshEdgesOf(faces);
        ASSERT_EQ(faces.size(), 1u);
        // The predicate drops the cells with both indices from 3 to 6, which form the hole: 100 -
        // 16 = 84 quadrilaterals. The jitter comes after the fill because it moves the lattice's
        // nodes.
        lattice = fillUnitLattice(faces[0], 10, 10, [](int i, int j) { return i < 3 || i >= 7 || j < 3 || j >= 7; });
        ASSERT_EQ(lattice.elements.size(), 84u);
        jitterLattice(lattice, 0.25);
        qorMeshToolFactory::getInstance()->setMeshingMode(3);
    }

    // Asks the face each time instead of using the lattice's list, because the passes may replace
    // elements.
    std::vector<IElement*> elements() const
    {
        std::vector<IElement*> out;
        faces[0]->getElementVector(out);
        return out;
    }

    static std::vector<INode*> nodesOfElement(IElement* e)
    {
        std::vector<INode*> n(static_cast<size_t>(e->queryNumNodes()), nullptr);
        // The buffer is sized from the announced node count, then cut to the number really
        // written, so callers can use size() as the corner count.
        n.resize(static_cast<size_t>(e->queryNodes(n.data())));
        return n;
    }

    // Elements with a corner angle outside the host's limits.
    int angleFailures() const
    {
        int failing = 0;
        for (IElement* e : elements()) {
            const auto n = nodesOfElement(e);
            const size_t k = n.size();
            const bool quad = k == 4;
            for (size_t c = 0; c < k; ++c) {
                // The neighbours wrap around the element. Adding k before subtracting 1 keeps the
                // unsigned index from wrapping at corner 0: with k = 4 it gives 3.
                const double a = plateCornerAngle(xyzOf(n[c]), xyzOf(n[(c + 1) % k]), xyzOf(n[(c + k - 1) % k]));
                if (a > (quad ? kMaxQuadAngle : kMaxTriAngle) || a < (quad ? kMinQuadAngle : kMinTriAngle)) {
                    ++failing;
                    // One bad corner is enough, so the result counts elements and not corners.
                    break;
                }
            }
        }
        return failing;
    }

    // Quadrilaterals above the taper limit, and elements with an edge
    // shorter than the target length.
    std::pair<int, int> metricFailures() const
    {
        int taper = 0, shortEdges = 0;
        for (IElement* e : elements()) {
            const auto n = nodesOfElement(e);
            std::vector<double> points;
            for (INode* node : n)
                for (double x : xyzOf(node))
                    points.push_back(x);
            double t = 0.0;
            // Taper counts only for four-node elements whose evaluation answers 0; triangles still
            // take part in the edge check below.
            if (n.size() == 4 && OptSmooth::EvalQuadTaper(5, points.data(), &t) == 0 && t > kTaper)
                ++taper;
            for (size_t c = 0; c < n.size(); ++c) {
                const auto p = xyzOf(n[c]), q = xyzOf(n[(c + 1) % n.size()]);
                if (std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]) < kTargetLength) {
                    ++shortEdges;
                    break;
                }
            }
        }
        // The order matters to the callers: first is the taper count, second the short-edge count.
        return {taper, shortEdges};
    }

    // Every element has (u, v) at all its nodes and the same turning sense
    // in (u, v) as the lattice's quadrilaterals had.
    void expectValidParameterMesh(double sense) const
    {
        for (IElement* e : elements()) {
            const auto n = nodesOfElement(e);
            double area = 0.0;
            for (size_t c = 0; c < n.size(); ++c) {
                double a[2] = {0.0, 0.0}, b[2] = {0.0, 0.0};
                ASSERT_TRUE(get2dLocation(n[c], faces[0], a)) << n[c]->queryId();
                ASSERT_TRUE(get2dLocation(n[(c + 1) % n.size()], faces[0], b)) << n[c]->queryId();
                // Sums the cross products of successive corners, which gives twice the signed
                // area. A unit square walked anticlockwise gives 0 + 1 + 1 + 0 = 2, and -2 the
                // other way round.
                area += a[0] * b[1] - a[1] * b[0];
            }
            // A collapsed element has area 0 and fails here as well as a flipped one.
            EXPECT_GT(area * sense, 0.0) << "element " << e->queryId();
        }
    }

    // Reads the first lattice element, so it has to be called before the post-processing can
    // replace that element.
    double parameterSense() const
    {
        const auto n = nodesOfElement(lattice.elements[0]);
        double area = 0.0;
        for (size_t c = 0; c < n.size(); ++c) {
            const auto a = uvOf(n[c], faces[0]), b = uvOf(n[(c + 1) % n.size()], faces[0]);
            area += a[0] * b[1] - a[1] * b[0];
        }
        return area > 0.0 ? 1.0 : -1.0;
    }

    // Nodes are looked up by their (i, j) lattice position. The element list describes the mesh as
    // filled, before any pass.
    LatticeFace lattice;
};

TEST_F(JitteredPlate, PostProcessingLowersAngleFailures)
{
    const int before = angleFailures();
    // Makes sure that the jitter spoiled enough elements for a later drop to mean something.
    ASSERT_GT(before, 5);
    const double sense = parameterSense();
    std::map<INode*, std::array<double, 3>> vertices;
    // The four outer corners of the plate and the four corners of the hole.
    for (const auto& at : std::vector<LatticePoint>{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {3, 3}, {7, 3}, {7, 7}, {3, 7}})
        vertices[lattice.nodes.at(at)] = xyzOf(lattice.nodes.at(at));

    // Each optimisation-smoother run: the failures of its active metrics
    // before and after.
    qorhost::PostProcessPassRecorder recorder;
    recorder.forward = true;
    std::pair<int, int> start{0, 0};
    int runs = 0;
    // Taken just before the smoother runs, so that changes by earlier passes are not charged to
    // it.
    recorder.onCall = [&](const qorhost::PostProcessPassCall& call) {
        if (call.name == "optimisationSmoother")
            start = metricFailures();
        return 0;
    };
    recorder.afterCall = [&](const qorhost::PostProcessPassCall& call, int) {
        if (call.name != "optimisationSmoother" || call.faceCount == 0)
            return;
        ++runs;
        const auto end = metricFailures();
        // The active metrics are read from the text of the recorded arguments: \",2\" selects the
        // taper check and a list opening with 0 the short-edge check. A run with both is held to
        // both.
        if (call.args.find(",2") != std::string::npos)
            EXPECT_LE(end.first, start.first) << call.text();
        if (call.args.find("{0") != std::string::npos)
            EXPECT_LE(end.second, start.second) << call.text();
    };
    const PP::SurfacePostProcessPasses table = recorder.table();
    EXPECT_EQ(PP::postProcessSurfaceMesh(1, faces.data(), table), 0);
    EXPECT_EQ(runs, 5);

    EXPECT_LT(angleFailures(), before);
    expectValidParameterMesh(sense);
    // Compared exactly, without a tolerance: a vertex node may not move at all.
    for (const auto& [node, at] : vertices)
        EXPECT_EQ(xyzOf(node), at) << "vertex node " << node->queryId();
}

// With element order 2 in the options, the passes for linear meshes that
// move nodes do nothing: no global stage, and the angle optimisers, the
// element-length fixes and the warp correction answer 0 with every node
// where it was.
TEST_F(JitteredPlate, QuadraticOrderLeavesTheNodeMovingPassesIdle)
{
    host.meshOptions.on_queryElementOrder = [] { return 2; };
    std::map<INode*, std::array<double, 3>> before;
    qorhost::PostProcessPassRecorder recorder;
    recorder.forward = true;
    // The snapshot is renewed before every pass, so the comparison afterwards shows the effect of
    // that pass alone. It covers the lattice's own nodes, not ones added later.
    recorder.onCall = [&](const qorhost::PostProcessPassCall&) {
        before.clear();
        for (const auto& [at, node] : lattice.nodes)
            before[node] = xyzOf(node);
        return 0;
    };
    const std::set<std::string> idle = {"optimiseAngles", "optimiseAnglesTowardsTargets", "fixMinElementLength",
                                        "fixMaxElementLength", "correctWarp"};
    int idleCalls = 0;
    recorder.afterCall = [&](const qorhost::PostProcessPassCall& call, int result) {
        if (idle.count(call.name) == 0)
            return;
        ++idleCalls;
        EXPECT_EQ(result, 0) << call.text();
        for (const auto& [node, at] : before)
            EXPECT_EQ(xyzOf(node), at) << call.text() << " node " << node->queryId();
    };
    const PP::SurfacePostProcessPasses table = recorder.table();
    EXPECT_EQ(PP::postProcessSurfaceMesh(1, faces.data(), table), 0);
    EXPECT_TRUE(recorder.callsOf("globalSmoothFaces").empty());
    // Once each per cycle (the minimum-length fix and the warp correction
    // in cycle 0, and no change from seaming).
    EXPECT_EQ(idleCalls, 5 + 5 + 1 + 5 + 1);
}

}  // namespace
