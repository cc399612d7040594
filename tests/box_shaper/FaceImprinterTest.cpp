// The face imprinter's passes, its face acceptance and shaper creation, and
// the shaper base: reference values and the projection of host points.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../face_mappedholes/MappedHoleFixture.h"
#include "CCircleShaper.h"
#include "ImprinterDoubles.h"
#include "qorRunState.h"

using boxshaper::HostPointFace;
using boxshaper::IdFace;
using boxshaper::Outcome;
using boxshaper::ScriptedImprinter;
using boxshaper::ScriptedProjection;

namespace {

int codeOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const TYX::CaeQor::Error& error) {
        return error.queryCode();
    }
    return 0;
}

}  // namespace

// An empty list, or one whose faces are all rejected, creates no shaper and
// answers 0; null faces and a null list are rejected too.
TEST(FaceImprinterPass, NothingAcceptedCreatesNoShaper)
{
    IdFace a(1), b(2);
    IMeshFace* faces[] = {&a, &b};
    for (bool second : {false, true}) {
        ScriptedImprinter imprinter;
        EXPECT_EQ(second ? imprinter.imprintFacesSecondMode(0, faces) : imprinter.imprintFaces(0, faces), 0);
        EXPECT_EQ(second ? imprinter.imprintFacesSecondMode(2, nullptr) : imprinter.imprintFaces(2, nullptr), 0);
        EXPECT_EQ(second ? imprinter.imprintFacesSecondMode(2, faces) : imprinter.imprintFaces(2, faces), 0);
        EXPECT_EQ(imprinter.log.created, 0);
    }
    AFaceImprinter plain;
    EXPECT_FALSE(plain.acceptsFace(nullptr));
}

// Each accepted face gets its own shaper, in list order, the one before it
// deleted; a face's failure neither stops the pass nor changes its result.
TEST(FaceImprinterPass, OneShaperPerFaceAndFailuresIgnored)
{
    struct Case {
        const char* name;
        Outcome failure;
    };
    const Case cases[] = {{"non-zero answer", Outcome::Answer},
                          {"integer exception", Outcome::ThrowInt},
                          {"other exception", Outcome::ThrowOther}};
    IdFace a(1), b(2), c(3), d(4);
    IMeshFace* faces[] = {&a, &b, &c, &d};
    for (const Case& k : cases) {
        for (bool second : {false, true}) {
            ScriptedImprinter imprinter;
            imprinter.accepted = {1, 2, 4};
            imprinter.failingId = 2;
            imprinter.failure = k.failure;
            const int result = second ? imprinter.imprintFacesSecondMode(4, faces) : imprinter.imprintFaces(4, faces);
            EXPECT_EQ(result, 0) << k.name;
            const std::string verb = second ? "decompose " : "shape ";
            EXPECT_EQ(imprinter.log.calls, (std::vector<std::string>{verb + "1", verb + "2", verb + "4"})) << k.name;
            EXPECT_EQ(imprinter.log.created, 3);
            EXPECT_EQ(imprinter.log.deleted, 3) << "the last shaper goes with the pass";
        }
    }
}

// An integer exception of the acceptance test ends the pass with its code;
// a step not built (code 3) is passed on, never answered; the shaper in
// hand is deleted either way.
TEST(FaceImprinterPass, AcceptanceExceptionsAndGaps)
{
    IdFace a(1), b(2), c(3);
    IMeshFace* faces[] = {&a, &b, &c};
    {
        ScriptedImprinter imprinter;
        imprinter.accepted = {1, 3};
        imprinter.acceptanceThrowId = 2;
        imprinter.acceptanceThrow = 7;
        EXPECT_EQ(imprinter.imprintFaces(3, faces), 7);
        EXPECT_EQ(imprinter.log.calls, (std::vector<std::string>{"shape 1"}));
        EXPECT_EQ(imprinter.log.deleted, 1);
    }
    {
        ScriptedImprinter imprinter;
        imprinter.accepted = {1, 3};
        imprinter.acceptanceThrowId = 1;
        imprinter.acceptanceThrow = -1;
        EXPECT_EQ(imprinter.imprintFaces(3, faces), 1) << "an exception that is no integer";
        EXPECT_EQ(imprinter.log.created, 0);
    }
    {
        ScriptedImprinter imprinter;
        imprinter.accepted = {1, 2, 3};
        imprinter.failingId = 2;
        imprinter.failure = Outcome::ThrowNotBuilt;
        EXPECT_EQ(codeOf([&] { imprinter.imprintFacesSecondMode(3, faces); }), 3);
        EXPECT_EQ(imprinter.log.calls, (std::vector<std::string>{"decompose 1", "decompose 2"}));
        EXPECT_EQ(imprinter.log.deleted, 2);
    }
}

// runShaper and runShaperSecondMode: 1 without a shaper or when an
// exception leaves it, its answer otherwise.
TEST(FaceImprinterPass, RunningOneShaper)
{
    boxshaper::ShaperLog log;
    IdFace face(5);
    AFaceImprinter imprinter;
    EXPECT_EQ(imprinter.runShaper(nullptr, &face), 1);
    EXPECT_EQ(imprinter.runShaperSecondMode(nullptr, &face), 1);
    boxshaper::RecordingShaper answering(&log, Outcome::Answer, 4);
    EXPECT_EQ(imprinter.runShaper(&answering, &face), 4);
    EXPECT_EQ(imprinter.runShaperSecondMode(&answering, &face), 4);
    boxshaper::RecordingShaper throwing(&log, Outcome::ThrowInt, 0);
    EXPECT_EQ(imprinter.runShaper(&throwing, &face), 1);
    EXPECT_EQ(imprinter.runShaperSecondMode(&throwing, &face), 1);
    EXPECT_EQ(log.calls.size(), 4u);
}

// Shaper kinds: 0 gives a box shaper and then takes the kind it asks for
// (1), 1 a box shaper, 2 the circle shaper, others none.
TEST(FaceImprinterShapers, ShaperByKind)
{
    IdFace face(1);
    AFaceImprinter imprinter;
    EXPECT_EQ(imprinter.queryShaperKind(), 0);
    std::unique_ptr<AImprintShaper> shaper(imprinter.createShaper(&face));
    EXPECT_NE(dynamic_cast<CBoxShaper*>(shaper.get()), nullptr);
    EXPECT_EQ(imprinter.queryShaperKind(), 1);
    EXPECT_EQ(imprinter.queryShaperKindAgain(), 1);
    shaper.reset(imprinter.createShaper(&face));
    EXPECT_NE(dynamic_cast<CBoxShaper*>(shaper.get()), nullptr);
    EXPECT_EQ(imprinter.queryShaperKind(), 1);

    imprinter.setShaperKind(2);
    shaper.reset(imprinter.createShaper(&face));
    ASSERT_NE(dynamic_cast<CCircleShaper*>(shaper.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CCircleShaper*>(shaper.get())->queryShaperType(), 2);
    // The imprinter's passes keep the base behaviour.
    EXPECT_EQ(shaper->shapeFace(&face), 0);
    EXPECT_EQ(shaper->decomposeFace(&face), 0);
    for (int kind : {-1, 3, 7}) {
        imprinter.setShaperKind(kind);
        EXPECT_EQ(imprinter.createShaper(&face), nullptr) << kind;
        EXPECT_EQ(imprinter.queryShaperKindAgain(), kind);
    }
}

// The shaper base keeps its reference values and answers its defaults.
TEST(ImprintShaperBase, ReferenceValuesAndDefaults)
{
    CBoxShaper shaper;
    const double uv[2] = {1.5, -2.0};
    const double xyz[3] = {3.0, 4.0, 5.0};
    shaper.setReferencePoints(uv, nullptr);
    shaper.setReferencePoints(nullptr, xyz);
    shaper.setReferenceValue(0.75);
    double uvOut[2] = {}, xyzOut[3] = {};
    EXPECT_EQ(shaper.queryReferencePoints(uvOut, xyzOut), 0);
    EXPECT_EQ(shaper.queryReferencePoints(nullptr, nullptr), 0);
    EXPECT_EQ(uvOut[0], 1.5);
    EXPECT_EQ(uvOut[1], -2.0);
    EXPECT_EQ(xyzOut[2], 5.0);
    EXPECT_EQ(shaper.queryReferenceValue(), 0.75);
    shaper.setMode(4);
    EXPECT_EQ(shaper.queryMode(), 4);
    IdFace face(1);
    EXPECT_EQ(shaper.queryPreferredImprinterKind(&face), 1);
    EXPECT_EQ(shaper.reserved9(), 0);
    EXPECT_FALSE(shaper.reserved15());
    EXPECT_EQ(shaper.reserved18(), 1);
}

// Host points projected into the parameter plane: a failed projection
// leaves (0, 0) and is flagged; the answer is the first failure's status.
TEST(ImprintShaperBase, ProjectsHostPoints)
{
    struct Case {
        const char* name;
        int counted;
        std::vector<double> xyz;
        double failingX;
        std::vector<double> uv;
        std::vector<unsigned char> failed;
        int result;
    };
    const Case cases[] = {
        {"all projected", 2, {1, 2, 0, 3, 1, 0}, 1e30, {3, -1, 4, 2}, {0, 0}, 0},
        {"second fails", 3, {1, 2, 0, 2, 0, 9, 3, 1, 0}, 2, {3, -1, 0, 0, 4, 2}, {0, 1, 0}, 6},
        {"first and third fail", 3, {2, 0, 0, 1, 1, 0, 2, 5, 0}, 2, {0, 0, 2, 0, 0, 0}, {1, 0, 1}, 6},
        {"host hands back fewer", 3, {1, 2, 0}, 1e30, {3, -1, 0, 0, 0, 0}, {0, 1, 1}, 1},
    };
    for (const Case& c : cases) {
        ScriptedProjection surface;
        surface.failingX = c.failingX;
        HostPointFace face;
        face.surface = &surface;
        face.counted = c.counted;
        face.xyz = c.xyz;
        CBoxShaper shaper;
        std::vector<double> uv(9, 7.0);
        std::vector<unsigned char> failed;
        EXPECT_EQ(shaper.projectFacePoints(&face, uv, &failed), c.result) << c.name;
        EXPECT_EQ(uv, c.uv) << c.name;
        EXPECT_EQ(failed, c.failed) << c.name;
        std::vector<double> again;
        EXPECT_EQ(shaper.projectFacePoints(&face, again), c.result) << c.name;
        EXPECT_EQ(again, c.uv) << c.name;
    }
}

// Without a surface or without host points the array stays as it was; a
// projection raising an integer answers its code.
TEST(ImprintShaperBase, ProjectionWithoutPointsOrSurface)
{
    ScriptedProjection surface;
    HostPointFace face;
    CBoxShaper shaper;
    std::vector<double> uv = {1, 2};
    face.counted = 2;
    face.xyz = {1, 1, 1, 2, 2, 2};
    EXPECT_EQ(shaper.projectFacePoints(&face, uv), 0);
    EXPECT_EQ(uv, (std::vector<double>{1, 2}));
    face.surface = &surface;
    for (int counted : {0, -4}) {
        face.counted = counted;
        EXPECT_EQ(shaper.projectFacePoints(&face, uv), 0);
        EXPECT_EQ(uv, (std::vector<double>{1, 2}));
    }
    EXPECT_EQ(shaper.projectFacePoints(nullptr, uv), 0);

    struct Raising : ScriptedProjection {
        int ProjectPointTo2D(const double*, double*, int) override { throw 12; }
    } raising;
    face.surface = &raising;
    face.counted = 2;
    EXPECT_EQ(shaper.projectFacePoints(&face, uv), 12);
    struct RaisingOther : ScriptedProjection {
        int ProjectPointTo2D(const double*, double*, int) override { throw std::string("no integer"); }
    } raisingOther;
    face.surface = &raisingOther;
    EXPECT_EQ(shaper.projectFacePoints(&face, uv), 1);
}

// Face acceptance on a plate whose hole carries a mapped-hole control (an
// imprint candidate): surface meshing or host patch mode, and none of the
// marks of faces decomposed or meshed another way.
class FaceAcceptanceTest : public MappedHoleTest {
protected:
    IMeshFace* candidate()
    {
        restart();
        qorhost::MappedHoleControl control;
        control.kind = 1;
        control.size = 0.3;
        return controlledFace(qorhost::plateWithPolygonHoles({{0, 0}, {4, 0}, {4, 4}, {0, 4}},
                                                             {qorhost::regularPolygonCorners(2, 2, 0.5, 8)}, 2),
                              control);
    }
};

TEST_F(FaceAcceptanceTest, MarksAndMeshingModeDecide)
{
    struct Case {
        const char* name;
        int meshingMode;
        bool patchMode;
        std::function<void(IMeshFace*)> mark;
        bool accepted;
    };
    const auto none = [](IMeshFace*) {};
    const Case cases[] = {
        {"surface meshing", 3, false, none, true},
        {"other meshing mode", 4, false, none, false},
        {"host patch mode", 0, true, none, true},
        {"imprinted", 3, false, [](IMeshFace* f) { f->setBlockDecomposed(1); }, false},
        {"first multiblock mark", 3, false, [](IMeshFace* f) { f->setDecompositionFlagA(1); }, false},
        {"map-mesh flag", 3, false, [](IMeshFace* f) { f->setFillet(1); }, false},
        {"annular", 3, false, [](IMeshFace* f) { f->setAnnular(); }, false},
        {"second multiblock mark", 3, false, [](IMeshFace* f) { f->setDecompositionFlagB(); }, false},
        {"host attribute 14 mark", 3, false, [](IMeshFace* f) { f->setDimple(); }, false},
    };
    for (const Case& c : cases) {
        IMeshFace* face = candidate();
        ASSERT_NE(face, nullptr) << c.name;
        ASSERT_TRUE(CUtilMeshFace::isImprintCandidate(face)) << c.name;
        setMeshingMode(c.meshingMode);
        qorRunState::setHostPatchMode(c.patchMode ? 1 : 0);
        c.mark(face);
        AFaceImprinter imprinter;
        EXPECT_EQ(imprinter.acceptsFace(face), c.accepted) << c.name;
    }
}

// A plate without any edge control is no imprint candidate.
TEST_F(FaceAcceptanceTest, FaceWithoutControlsIsNoCandidate)
{
    IMeshFace* face = faceOf(qorhost::plateWithPolygonHoles({{0, 0}, {4, 0}, {4, 4}, {0, 4}},
                                                            {qorhost::regularPolygonCorners(2, 2, 0.5, 8)}, 2));
    ASSERT_NE(face, nullptr);
    setMeshingMode(3);
    AFaceImprinter imprinter;
    EXPECT_FALSE(imprinter.acceptsFace(face));
    IMeshFace* faces[] = {face};
    imprinter.setShaperKind(1);
    EXPECT_EQ(imprinter.imprintFaces(1, faces), 0);
}
