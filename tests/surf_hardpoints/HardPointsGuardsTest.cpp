// The ways placeHardPointsOnFaceSides leaves a face alone or gives up, on
// faces whose answers the test sets: a seam edge, no hard points, fewer
// than four sides, and failures raised on the way.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "FaceAdapter.h"
#include "MeshFaceAdapter.h"
#include "SuperMeshEdgeAdapter.h"
#include "qorBoundaryNodeAdjustments.h"
#include "qor/qor_exception.h"

namespace {

// A side that counts the soft points asked of it.
struct GuardSide : qorhost::SuperMeshEdgeAdapter {
    int queryId() const override { return 1; }
    ISoftPoint* createSoftPoint(int, int, double, double, double) override
    {
        ++asked;
        return nullptr;
    }
    int asked = 0;
};

struct GuardGeometry : qorhost::FaceAdapter {
    bool hasRepeatedEdge() override { return seam; }
    bool seam = false;
};

// A face with one hard point whose side query answers as the test sets.
struct GuardFace : qorhost::MeshFaceAdapter {
    enum class Sides { Four, Three, ThrowCode, ThrowOther, ThrowNotBuilt };

    int queryId() const override { return 7; }
    int queryAppId() const override { return 7; }
    int queryElementSize(double* size) override
    {
        *size = 1.0;
        return 0;
    }
    IFace* queryGeomFace() override { return &geometry; }
    int queryNumInteriorHardPoints() override { return numPoints; }
    int queryInteriorHardPoints(int* ids, double* xyz, double* sizes) override
    {
        for (int i = 0; i < numPoints; ++i) {
            ids[i] = i + 1;
            xyz[3 * i] = xyz[3 * i + 1] = 0.5;
            xyz[3 * i + 2] = 0.0;
            sizes[i] = 1.0;
        }
        return numPoints;
    }
    // Without a map no point is located.
    ITriangleMap* getTriangleMap() override { return nullptr; }
    int getMapSides(ISuperMeshEdge** out) override
    {
        ++sideQuestions;
        switch (sides) {
        case Sides::ThrowCode:
            throw 45;
        case Sides::ThrowOther:
            throw std::runtime_error("sides");
        case Sides::ThrowNotBuilt:
            throw TYX::CaeQor::Error(3);
        case Sides::Three:
            for (int i = 0; i < 3; ++i)
                out[i] = &side[i];
            out[3] = nullptr;
            return 3;
        case Sides::Four:
            break;
        }
        for (int i = 0; i < 4; ++i)
            out[i] = &side[i];
        return 4;
    }

    GuardGeometry geometry;
    GuardSide side[4];
    Sides sides = Sides::Four;
    int numPoints = 1;
    int sideQuestions = 0;
};

int softPointsAsked(const GuardFace& face)
{
    int n = 0;
    for (const GuardSide& s : face.side)
        n += s.asked;
    return n;
}

TEST(HardPointsGuards, FaceWithSeamEdgeIsLeftAlone)
{
    GuardFace face;
    face.geometry.seam = true;
    EXPECT_EQ(placeHardPointsOnFaceSides(&face), 0);
    EXPECT_EQ(face.sideQuestions, 0);
    EXPECT_EQ(softPointsAsked(face), 0);
}

TEST(HardPointsGuards, FaceWithoutHardPointsOrFourSidesIsLeftAlone)
{
    GuardFace none;
    none.numPoints = 0;
    EXPECT_EQ(placeHardPointsOnFaceSides(&none), 0);
    EXPECT_EQ(none.sideQuestions, 0);

    GuardFace three;
    three.sides = GuardFace::Sides::Three;
    EXPECT_EQ(placeHardPointsOnFaceSides(&three), 0);
    EXPECT_EQ(softPointsAsked(three), 0);

    EXPECT_EQ(placeHardPointsOnFaceSides(nullptr), 0);
}

// A point that cannot be located (here: no triangle map) asks no side for a
// node; the call still succeeds.
TEST(HardPointsGuards, UnlocatedPointAsksNoSideForANode)
{
    GuardFace face;
    face.numPoints = 3;
    EXPECT_EQ(placeHardPointsOnFaceSides(&face), 0);
    EXPECT_EQ(face.sideQuestions, 1);
    EXPECT_EQ(softPointsAsked(face), 0);
}

TEST(HardPointsGuards, FailuresInsideGiveTheirCodeOrOne)
{
    GuardFace coded;
    coded.sides = GuardFace::Sides::ThrowCode;
    EXPECT_EQ(placeHardPointsOnFaceSides(&coded), 45);

    GuardFace other;
    other.sides = GuardFace::Sides::ThrowOther;
    EXPECT_EQ(placeHardPointsOnFaceSides(&other), 1);

    // A part that is not built is no failure of the face to hide.
    GuardFace unbuilt;
    unbuilt.sides = GuardFace::Sides::ThrowNotBuilt;
    try {
        placeHardPointsOnFaceSides(&unbuilt);
        ADD_FAILURE() << "no error passed on";
    } catch (const TYX::CaeQor::Error& error) {
        EXPECT_EQ(error.queryCode(), 3);
    }
}

TEST(HardPointsGuards, MissingArgumentsLocateNothing)
{
    GuardFace face;
    ISuperMeshEdge* sides[4] = {&face.side[0], &face.side[1], &face.side[2], nullptr};
    const double point[3] = {0.5, 0.5, 0.0};
    double u = -7.0, v = -7.0;
    EXPECT_EQ(mapPointToFourSidedFace(&face, sides, point, &u, &v), 1);
    EXPECT_EQ(mapPointToFourSidedFace(nullptr, sides, point, &u, &v), 1);
    EXPECT_EQ(mapPointToFourSidedFace(&face, nullptr, point, &u, &v), 1);
    EXPECT_EQ(u, -7.0);
    EXPECT_EQ(v, -7.0);
}

}  // namespace
