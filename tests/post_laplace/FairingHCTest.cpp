// HC Laplace smoothing of node sets over a fan of triangles on a face:
// curve parameters, face (u, v) and space; the set's neighbours never move;
// failures answer their code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "../elemedge_split/SplitFixture.h"
#include "../fem/MeshTopologyDoubles.h"
#include "qor3dMeshPostProcess.h"

namespace {

constexpr double kAlpha = 0.2, kBeta = 0.2, kHc = 1.0;
constexpr int kPasses = 20;

// A centre node and a ring of six around it, fanned into six triangles on
// face 0; every node carries (u, v) = (x, y) on the face and a curve
// parameter 10 x (its index + 1), the centre 100.
class FairingHCTest : public elemsplit::SplitTest {
protected:
    void SetUp() override
    {
        SplitTest::SetUp();
        useFaces(1);
        m_pzCentre = node(0.3, -0.2, 0.0);
        for (int i = 0; i < 6; ++i) {
            const double t = i * 3.14159265358979323846 / 3.0;
            m_zRing.push_back(node(std::cos(t), std::sin(t), 0.0));
        }
        for (int i = 0; i < 6; ++i)
            tria(face(0), m_pzCentre, m_zRing[i], m_zRing[(i + 1) % 6]);
        for (size_t i = 0; i <= m_zRing.size(); ++i) {
            INode* n = i == 0 ? m_pzCentre : m_zRing[i - 1];
            const auto p = n->queryCoordinates();
            n->setParametricLocation(geometry(), p[0], p[1]);
            n->setThirdSize(i == 0 ? 100.0 : 10.0 * static_cast<double>(i));
        }
    }

    IMeshGeometry* geometry() { return dynamic_cast<IMeshGeometry*>(face(0)); }

    // Everything the smoothing may change, for every node: x, y, z, u, v and
    // the curve parameter.
    std::vector<double> state(INode* n)
    {
        const auto p = n->queryCoordinates();
        double uv[2] = {-1.0, -1.0};
        n->findStoredParametricLocation(geometry(), uv);
        return {p[0], p[1], p[2], uv[0], uv[1], n->queryThirdSize()};
    }
    std::vector<std::vector<double>> ringState()
    {
        std::vector<std::vector<double>> out;
        for (INode* n : m_zRing)
            out.push_back(state(n));
        return out;
    }

    INode* m_pzCentre = nullptr;
    std::vector<INode*> m_zRing;
};

// The moving node goes towards its neighbours' centre in the smoothed
// values only; the neighbours keep every value exactly.
TEST_F(FairingHCTest, EachDimensionMovesOnlyItsValuesOfTheSet)
{
    struct Case {
        int dimension;
        std::vector<int> moved;  // indices into state() that may change
    };
    for (const Case& c : {Case{1, {5}}, Case{2, {3, 4}}, Case{3, {0, 1, 2}}}) {
        SCOPED_TRACE(c.dimension);
        const std::vector<double> before = state(m_pzCentre);
        const auto ring = ringState();
        for (bool inverseDistance : {false, true})
            EXPECT_EQ(qor3dMeshPostProcess::laplaceSmoothFairingHC(c.dimension, kAlpha, kBeta, kHc, kPasses,
                                                                  inverseDistance, false, {m_pzCentre}, face(0)),
                      0);
        const std::vector<double> after = state(m_pzCentre);
        for (int k = 0; k < 6; ++k) {
            if (std::find(c.moved.begin(), c.moved.end(), k) == c.moved.end()) {
                EXPECT_EQ(after[k], before[k]) << k;
            }
        }
        // Towards the ring's centre: (0, 0, 0) in space and (u, v), 35 for
        // the curve parameters.
        if (c.dimension == 1) {
            EXPECT_LT(std::abs(after[5] - 35.0), std::abs(before[5] - 35.0));
        } else {
            const int first = c.moved[0];
            EXPECT_LT(std::hypot(after[first], after[first + 1]), std::hypot(before[first], before[first + 1]));
        }
        EXPECT_EQ(ringState(), ring);
        // Put the centre back for the next dimension.
        m_pzCentre->setCoordinates(0.3, -0.2, 0.0);
        m_pzCentre->setParametricLocation(geometry(), 0.3, -0.2);
        m_pzCentre->setThirdSize(100.0);
    }
}

TEST_F(FairingHCTest, TwoMovingNeighboursMoveTogetherAndTheRestStays)
{
    const auto ring = ringState();
    EXPECT_EQ(qor3dMeshPostProcess::laplaceSmoothFairingHC(3, kAlpha, kBeta, kHc, kPasses, false, false,
                                                          {m_pzCentre, m_zRing[0], m_pzCentre}, face(0)),
              0);
    EXPECT_NE(state(m_zRing[0]), ring[0]);
    for (size_t i = 1; i < m_zRing.size(); ++i)
        EXPECT_EQ(state(m_zRing[i]), ring[i]) << i;
}

TEST_F(FairingHCTest, NothingToDoAnswersZero)
{
    const std::vector<double> before = state(m_pzCentre);
    EXPECT_EQ(qor3dMeshPostProcess::laplaceSmoothFairingHC(3, kAlpha, kBeta, kHc, kPasses, false, false, {}, face(0)),
              0);
    EXPECT_EQ(qor3dMeshPostProcess::laplaceSmoothFairingHC(2, kAlpha, kBeta, kHc, kPasses, false, false,
                                                          {m_pzCentre}, nullptr),
              0);
    EXPECT_EQ(state(m_pzCentre), before);
}

// A fixed neighbour without (u, v) on the face: nothing moves, 1, and the
// failed look-up is reported.
TEST_F(FairingHCTest, NodeWithoutFaceLocationAnswersOneAndMovesNothing)
{
    INode* stranger = node(0.5, -1.5, 0.0);
    tria(face(0), m_pzCentre, stranger, m_zRing[5]);
    const std::vector<double> before = state(m_pzCentre);
    const auto ring = ringState();

    EXPECT_EQ(qor3dMeshPostProcess::laplaceSmoothFairingHC(2, kAlpha, kBeta, kHc, kPasses, false, false,
                                                          {m_pzCentre}, face(0)),
              1);
    EXPECT_EQ(state(m_pzCentre), before);
    EXPECT_EQ(ringState(), ring);
    const std::string line = "\t FAILED : get2dLocation node " + std::to_string(stranger->queryId()) + ", xyz_3d: ";
    EXPECT_NE(channel1().find(line), std::string::npos);
}

// A face whose base-face look-up fails in the given way.
struct FailingFace : topo_test::FaceOwner {
    explicit FailingFace(std::function<void()> fail) : FaceOwner(77), m_zFail(std::move(fail)) {}
    IMeshFace* queryBaseFace() override
    {
        m_zFail();
        return this;
    }
    std::function<void()> m_zFail;
};

TEST_F(FairingHCTest, FailuresAnswerTheirCodeAndNotBuiltOrAbortPassOn)
{
    struct Case {
        const char* name;
        std::function<void()> fail;
        int result;  // -1: the error passes on
        int code;
    };
    using TYX::CaeQor::Error;
    const Case cases[] = {
        {"library error", [] { throw Error(41); }, 41, 0},
        {"memory error", [] { throw Error(28); }, 28, 0},
        {"general error code", [] { throw QOR_GENERAL_NOT_ENOUGH_MEMORY; }, 28, 0},
        {"bad_alloc", [] { throw std::bad_alloc(); }, 28, 0},
        {"integer error", [] { throw 7; }, 1, 0},
        {"standard exception", [] { throw std::runtime_error("x"); }, 1, 0},
        {"not built", [] { throw Error(3); }, -1, 3},
        {"abort", [] { throw Error(27); }, -1, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FailingFace failing(c.fail);
        const auto call = [&] {
            return qor3dMeshPostProcess::laplaceSmoothFairingHC(2, kAlpha, kBeta, kHc, kPasses, false, false,
                                                                {m_pzCentre}, &failing);
        };
        if (c.result >= 0) {
            EXPECT_EQ(call(), c.result);
        } else {
            try {
                call();
                ADD_FAILURE() << "no error";
            } catch (const Error& error) {
                EXPECT_EQ(error.queryCode(), c.code);
            }
        }
    }
}

}  // namespace
