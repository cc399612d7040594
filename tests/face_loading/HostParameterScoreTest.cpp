// A face whose (u, v) the host supplies is not flattened, but gets the
// flattening score its parameters earn: 1 for the plane coordinates of a
// planar face at any scale or mirrored, the ratio of the stretches for a
// parameterisation stretched along one axis, and a negative score when a
// facet turns over.
#include <gtest/gtest.h>

#include <vector>

#include "FaceLoadingFixture.h"
#include "ReferenceGeometry.h"

using qorhost::ReferenceGeometry;

namespace {

class HostParameterScore : public FaceLoadingTest {
protected:
    // The plate loaded with the host's (u, v) after `bend` rewrote them
    // (node id, u, v).
    template <class Bend>
    AMeshSurface* loadedPlate(Bend bend)
    {
        AMeshSurface* face = faceOf(ReferenceGeometry::squarePlateWithSquareHole(), false);
        if (face == nullptr)
            return nullptr;
        const qorhost::ReferenceGeometry* g = &model;
        host.face.on_queryFacetNodes = [g, bend](int id, int* ids, double* xyz, double* uv, double* vectors) {
            const int n = g->faceFacetNodes(id, ids, xyz, uv, vectors);
            if (uv != nullptr && ids != nullptr)
                for (int i = 0; i < n; ++i)
                    bend(ids[i], uv[2 * i], uv[2 * i + 1]);
            return n;
        };
        face->load();
        return face;
    }

    static double scoreOf(AMeshSurface* face)
    {
        double score = -10.0;
        face->queryFlatteningResult(&score);
        return score;
    }
};

TEST_F(HostParameterScore, HostParametersEarnTheirScore)
{
    const struct {
        const char* name;
        void (*bend)(int, double&, double&);
        double expected;
    } cases[] = {
        {"plane coordinates", [](int, double&, double&) {}, 1.0},
        {"scaled by 1e-6", [](int, double& u, double& v) { u *= 1e-6; v *= 1e-6; }, 1.0},
        {"mirrored", [](int, double& u, double&) { u = -u; }, 1.0},
        {"u stretched 4 times", [](int, double& u, double&) { u *= 4.0; }, 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        AMeshSurface* face = loadedPlate(c.bend);
        ASSERT_NE(face, nullptr);
        EXPECT_NE(face->getLoadedTriangleMap(), nullptr);
        EXPECT_NEAR(scoreOf(face), c.expected, 1e-9);
    }
}

// A facet node moved across its neighbours turns facets over: the score is
// negative, and such a face is not taken for angle improvement.
TEST_F(HostParameterScore, AFacetTurnedOverScoresBelowZero)
{
    const ReferenceGeometry plate = ReferenceGeometry::squarePlateWithSquareHole();
    ASSERT_FALSE(plate.faces()[0].nodes.empty());
    const int moved = plate.faces()[0].nodes.back();
    AMeshSurface* face = loadedPlate([moved](int id, double& u, double& v) {
        if (id == moved) {
            u += 50.0;
            v += 50.0;
        }
    });
    ASSERT_NE(face, nullptr);
    EXPECT_LT(scoreOf(face), 0.0);
}

}  // namespace
