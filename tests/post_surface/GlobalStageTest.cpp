// The post-processing's global smoothing stage on real face meshes: two
// adjacent faces of the reference box with jittered quadrilateral grids,
// smoothed with the stage's two presets.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "GlobalSmoothFixture.h"
#include "qor3dMeshPostProcess.h"

namespace {

namespace PP = qor3dMeshPostProcess;

using Point3 = std::array<double, 3>;

// Angle at p, in degrees, between the directions to q and r. Both must differ from p, or a length
// of zero ends up in the division. For p (0,0,0), q (1,0,0) and r (0,1,0) the cosine is 0 and the
// result 90.
double cornerAngle(const Point3& p, const Point3& q, const Point3& r)
{
    double a[3], b[3];
    for (int k = 0; k < 3; ++k) {
        a[k] = q[static_cast<size_t>(k)] - p[static_cast<size_t>(k)];
        b[k] = r[static_cast<size_t>(k)] - p[static_cast<size_t>(k)];
    }
    const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    const double c = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (la * lb);
    // Rounding can push the cosine just past 1 or -1, where acos would return NaN; the clamp
    // prevents that.
    return std::acos(std::max(-1.0, std::min(1.0, c))) * 180.0 / M_PI;
}

class PostProcessGlobalStage : public GlobalSmoothFixture {
protected:
    void SetUp() override
    {
        grids = meshedBox(0.25);
        ASSERT_EQ(grids.size(), 6u);
        list.push_back(faces[0]);
        chosen.push_back(0);
        // Takes the first face that shares an edge with face 0 and then stops. list and chosen
        // grow together, so equal positions mean the same face.
        for (std::size_t i = 1; i < faces.size() && list.size() < 2; ++i)
            if (sharedEdge(faces[0], faces[i]) != nullptr) {
                list.push_back(faces[i]);
                chosen.push_back(i);
            }
        ASSERT_EQ(list.size(), 2u);
        for (std::size_t i : chosen)
            jitterInterior(grids[i], 0.35);
    }

    // Largest deviation of a quadrilateral corner angle from 90 degrees
    // over the two faces.
    double worstAngleDeviation() const
    {
        double worst = 0.0;
        for (std::size_t i : chosen) {
            const FaceGrid& g = grids[i];
            for (int j = 0; j < g.ny; ++j)
                for (int k = 0; k < g.nx; ++k) {
                    // Corners go round the cell, so the neighbours of corner m are m+1 and m+3
                    // modulo 4: corners 1 and 3 for corner 0, corners 0 and 2 for corner 3.
                    const Point3 c[4] = {xyzOf(g.at(k, j)), xyzOf(g.at(k + 1, j)), xyzOf(g.at(k + 1, j + 1)),
                                         xyzOf(g.at(k, j + 1))};
                    for (int m = 0; m < 4; ++m)
                        worst = std::max(worst, std::fabs(90.0 - cornerAngle(c[m], c[(m + 1) % 4], c[(m + 3) % 4])));
                }
        }
        return worst;
    }

    std::map<INode*, Point3> vertexPositions() const
    {
        // Keyed by node, so a corner belonging to both faces is stored once.
        std::map<INode*, Point3> out;
        for (std::size_t i : chosen) {
            const FaceGrid& g = grids[i];
            for (INode* n : {g.at(0, 0), g.at(g.nx, 0), g.at(g.nx, g.ny), g.at(0, g.ny)})
                out[n] = xyzOf(n);
        }
        return out;
    }

    int smooth(bool lengthStage, double length)
    {
        // One record per face; globalSmoothFaces refuses lists of any other length.
        const std::vector<PP::GlobalSmoothFaceOptions> first(2, PP::firstStageGlobalSmoothOptions(-1));
        const std::vector<PP::GlobalSmoothFaceOptions> second(2, PP::secondStageGlobalSmoothOptions(-1));
        const double exponents[2] = {0.0, 1.0};
        return PP::globalSmoothFaces(2, list.data(), 0.01, 30, first, 10, second, exponents, lengthStage, length,
                                     true);
    }

    // The stage improves the worst corner angle and keeps the faces'
    // corner nodes where they are.
    void checkSmoothing(bool lengthStage, double length)
    {
        const double before = worstAngleDeviation();
        const auto vertices = vertexPositions();
        // Makes sure the jitter left something to improve, since halving a tiny deviation would
        // prove little.
        ASSERT_GT(before, 15.0);
        EXPECT_EQ(smooth(lengthStage, length), 0);
        // The worst deviation must fall below half: from 40 degrees to under 20, for instance.
        EXPECT_LT(worstAngleDeviation(), 0.5 * before);
        for (const auto& [node, at] : vertices)
            EXPECT_EQ(xyzOf(node), at) << "vertex node " << node->queryId();
    }

    std::vector<FaceGrid> grids;
    std::vector<IMeshFace*> list;
    std::vector<std::size_t> chosen;
};

TEST_F(PostProcessGlobalStage, PresetsStraightenJitteredGrids)
{
    checkSmoothing(false, 0.0);
}

TEST_F(PostProcessGlobalStage, LengthStageKeepsTheGridsStraightened)
{
    // 0.25 is also the value the box was meshed with in SetUp.
    checkSmoothing(true, 0.25);
}

}  // namespace
