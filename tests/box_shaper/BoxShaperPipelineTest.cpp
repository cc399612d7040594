// The box shaper's three pipelines, with their steps scripted: the order of
// the steps, what ends them, and the multiblock steps not in this build.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ImprinterDoubles.h"
#include "qorMultiblockDecomposition.h"
#include "qorRunState.h"

namespace {

// A face answering the box shaper's questions from plain fields.
class PipelineFace : public boxshaper::IdFace {
public:
    PipelineFace() : IdFace(1) {}
    bool boxFace = false;
    int subFaces = 0;
    int deletions = 0;
    int touchPoints = 0;
    bool hasAxis = true;
    bool isBoxWithHole() override { return boxFace; }
    int queryNumVirtualFaces() override { return subFaces; }
    void deleteVirtualFaces() override
    {
        ++deletions;
        subFaces = 0;
    }
    int queryNumShaperEntries() override { return touchPoints; }
    int queryFaceAxis(double*, double*, int* code, bool) override
    {
        if (code != nullptr)
            *code = hasAxis ? 1 : -1;
        return hasAxis ? 0 : 1;
    }
};

// The steps of the pipelines answer from a script: a step's answer, an
// integer it raises, or a gap.
class ScriptedBoxShaper : public CBoxShaper {
public:
    std::vector<std::string> steps;
    std::string failingStep;
    int failure = 0;           // the failing step's answer
    bool raiseInstead = false; // the failing step raises the failure instead
    int fitHoleBoxes(IMeshFace*) override { return step("fitHoleBoxes"); }
    int fitTouchPointBoxes(IMeshFace*) override { return step("fitTouchPointBoxes"); }
    int findBoxConflicts(IMeshFace*, int* matrix, double clearance) override
    {
        EXPECT_EQ(matrix, nullptr);
        EXPECT_EQ(clearance, 0.0);
        return step("findBoxConflicts");
    }
    int shrinkConflictingBoxes(IMeshFace*) override { return step("shrinkConflictingBoxes"); }

private:
    int step(const char* name)
    {
        steps.push_back(name);
        if (failingStep != name)
            return 0;
        if (!raiseInstead)
            return failure;
        if (failure == 3)
            QOR_NOT_YET_BUILT();
        throw failure;
    }
};

int codeOf(const std::function<int()>& call, int* answer)
{
    try {
        *answer = call();
    } catch (const TYX::CaeQor::Error& error) {
        return error.queryCode();
    }
    return 0;
}

using Steps = std::vector<std::string>;

}  // namespace

// A box face (cut by the box decomposition, or one of its boxes) is never
// shaped again: its sub-faces go and the answer is 0.
TEST(BoxShaperPipelines, BoxFaceLosesItsSubFaces)
{
    for (int pipeline = 0; pipeline < 2; ++pipeline) {
        PipelineFace face;
        face.boxFace = true;
        face.subFaces = 3;
        ScriptedBoxShaper shaper;
        EXPECT_EQ(pipeline == 0 ? shaper.shapeFace(&face) : shaper.shapeAndDecomposeFace(&face), 0);
        EXPECT_EQ(face.deletions, 1);
        EXPECT_TRUE(shaper.steps.empty());
        face.subFaces = 0;
        EXPECT_EQ(pipeline == 0 ? shaper.shapeFace(&face) : shaper.shapeAndDecomposeFace(&face), 0);
        EXPECT_EQ(face.deletions, 1) << "no sub-faces, nothing deleted";
    }
    ScriptedBoxShaper shaper;
    EXPECT_EQ(shaper.shapeFace(nullptr), 1);
    EXPECT_EQ(shaper.shapeAndDecomposeFace(nullptr), 1);
    EXPECT_EQ(shaper.decomposeFace(nullptr), 1);
}

// The first imprint mode (host patch mode: no face axis analysis): hole
// boxes, conflicts, shrinking; a step's non-zero answer ends it unchanged,
// an exception gives 1 and a gap is passed on.
TEST(BoxShaperPipelines, FirstImprintModeSteps)
{
    struct Case {
        const char* name;
        const char* failingStep;
        int failure;
        bool raise;
        int result;
        int code;
        Steps steps;
    };
    const Steps all = {"fitHoleBoxes", "findBoxConflicts", "shrinkConflictingBoxes"};
    const Case cases[] = {
        {"all steps pass", "", 0, false, 0, 0, all},
        {"hole boxes fail", "fitHoleBoxes", 4, false, 4, 0, {"fitHoleBoxes"}},
        {"conflicts fail", "findBoxConflicts", 6, false, 6, 0, {"fitHoleBoxes", "findBoxConflicts"}},
        {"shrinking answers", "shrinkConflictingBoxes", 1, false, 1, 0, all},
        {"a step raises", "findBoxConflicts", 8, true, 1, 0, {"fitHoleBoxes", "findBoxConflicts"}},
        {"a step not built", "fitHoleBoxes", 3, true, -1, 3, {"fitHoleBoxes"}},
    };
    qorRunState::setHostPatchMode(1);
    for (const Case& c : cases) {
        PipelineFace face;
        ScriptedBoxShaper shaper;
        shaper.failingStep = c.failingStep;
        shaper.failure = c.failure;
        shaper.raiseInstead = c.raise;
        int answer = -1;
        EXPECT_EQ(codeOf([&] { return shaper.shapeFace(&face); }, &answer), c.code) << c.name;
        EXPECT_EQ(answer, c.result) << c.name;
        EXPECT_EQ(shaper.steps, c.steps) << c.name;
    }
}

// Without a primary face axis the first mode asks the multiblock
// decomposition for the face's corner directions: not in this build.
TEST(BoxShaperPipelines, FaceWithoutAxisNeedsCornerDirections)
{
    qorRunState::setHostPatchMode(1);
    PipelineFace face;
    face.hasAxis = false;
    ScriptedBoxShaper shaper;
    int answer = -1;
    EXPECT_EQ(codeOf([&] { return shaper.shapeFace(&face); }, &answer), 3);
    EXPECT_TRUE(shaper.steps.empty());
}

// Imprinting and decomposition in one: hole boxes and conflicts, then the
// box decomposition, which runs for a face without touch points, and for
// one with touch points only while box imprinting is active.
TEST(BoxShaperPipelines, ImprintAndDecompose)
{
    struct Case {
        const char* name;
        int touchPoints;
        bool imprinting;
        const char* failingStep;
        int result;
        int code;
        Steps steps;
    };
    const Steps fitAndCheck = {"fitHoleBoxes", "findBoxConflicts"};
    const Case cases[] = {
        // Without a mesh-geometry factory the decomposition fails the face.
        {"plain face: box decomposition", 0, false, "", 1, 0, fitAndCheck},
        {"touch points, imprinting on", 2, true, "", 1, 0, fitAndCheck},
        {"touch points, imprinting off", 2, false, "", 0, 0, fitAndCheck},
        {"hole boxes fail", 0, false, "fitHoleBoxes", 5, 0, {"fitHoleBoxes"}},
        {"conflicts fail", 0, false, "findBoxConflicts", 5, 0, fitAndCheck},
    };
    qorRunState::setHostPatchMode(1);
    for (const Case& c : cases) {
        PipelineFace face;
        face.touchPoints = c.touchPoints;
        qorRunState::setBoxImprintingActive(c.imprinting ? 1 : 0);
        ScriptedBoxShaper shaper;
        shaper.failingStep = c.failingStep;
        shaper.failure = 5;
        int answer = -1;
        EXPECT_EQ(codeOf([&] { return shaper.shapeAndDecomposeFace(&face); }, &answer), c.code) << c.name;
        EXPECT_EQ(answer, c.result) << c.name;
        EXPECT_EQ(shaper.steps, c.steps) << c.name;
    }
}

// The second imprint mode is the box decomposition alone.
TEST(BoxShaperPipelines, SecondImprintModeIsTheBoxDecomposition)
{
    struct Case {
        int touchPoints;
        bool imprinting;
        int result;
        int code;
    };
    // Without a mesh-geometry factory the decomposition answers 1.
    const Case cases[] = {{0, false, 1, 0}, {0, true, 1, 0}, {1, true, 1, 0}, {1, false, 0, 0}};
    for (const Case& c : cases) {
        PipelineFace face;
        face.touchPoints = c.touchPoints;
        qorRunState::setBoxImprintingActive(c.imprinting ? 1 : 0);
        ScriptedBoxShaper shaper;
        int answer = -1;
        EXPECT_EQ(codeOf([&] { return shaper.decomposeFace(&face); }, &answer), c.code) << c.touchPoints;
        EXPECT_EQ(answer, c.result) << c.touchPoints;
        EXPECT_TRUE(shaper.steps.empty());
    }
}

// Gathering the faces after imprinting accepts an empty list; the block
// decomposition entries fail without a mesh-geometry factory, and the
// split of no face fails.
TEST(BoxShaperPipelines, MultiblockEntries)
{
    collectFacesForDecomposition(0, nullptr);
    PipelineFace face;
    IMeshFace* faces[] = {nullptr};
    collectFacesForDecomposition(1, faces);
    CBoxShaper shaper;
    int code = 0, a = 0, b = 0;
    int answer = -1;
    const std::function<int()> calls[] = {
        [&] { return boxShaperShapeFace(&shaper, &face); },
        [&] { return boxShaperShapeFlaggedFace(&shaper, &face); },
        [&] { return decomposeVirtualFace(nullptr, &code); },
    };
    for (const auto& call : calls) {
        EXPECT_EQ(codeOf(call, &answer), 0);
        EXPECT_EQ(answer, 1);
    }
    // Touch points from the grid only while box imprinting is active; a
    // missing face has no ground truth.
    EXPECT_EQ(codeOf([&] { return createGridTouchPoints(&face); }, &answer), 0);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(codeOf([&] { return computeFaceGroundTruth(nullptr, 0.0); }, &answer), 0);
    EXPECT_EQ(answer, 1);
    // No hole: no circle to analyse.
    a = b = -1;
    EXPECT_EQ(codeOf([&] { return boxShaperAnalyseFace(&face, nullptr, &a, &b); }, &answer), 0);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
}
