// The planar stage of the surface-mesher base driven through a mesher whose
// hooks are scripted: generator choice and switches, the retry rules of
// meshIn2DSpace (mapped fallback, Cartesian retry, attempt cap) and the
// failures of the loop and constraint hand-over.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "A2DMeshGeneration.h"
#include "AqorSurfaceMesher.h"
#include "C2DCMUMeshGen.h"
#include "C2DTQMMeshGen.h"
#include "IMeshFace.h"
#include "LoadedFaceTestBase.h"
#include "ReferenceShapeFaces.h"
#include "qorMeshToolFactory.h"
#include "qorProgressMonitor.h"
#include "qorRunState.h"

namespace {

// Runs the real meshIn2DSpace with its steps replaced by scripts, so that the tests see only its
// own decisions. Each attempt asks select2DMesher for a generator, whose Generate takes the next
// code from the script of the mesher that made it; a store then takes its code from a second
// script. The mesher keeps its generators and call counts, and a test reads these after the run
// together with the face's state and the host's reports. Run switches are static in qorRunState,
// so they outlast a mesher. The last fixture leaves generator choice and options to the base
// class.
class ScriptedMesher;

// A generator whose Generate answers the mesher's script; it records the
// quality level, and its request keeps whether it was asked to run with
// its fallback.
class ScriptedGenerator : public A2DMeshGeneration {
public:
    explicit ScriptedGenerator(ScriptedMesher* mesher) : m_pzMesher(mesher) {}
    int Generate() override;
    void setQualityMode(int mode) override { qualityMode = mode; }
    // After a run, as the drivers leave it: 1 only when the run asks for a
    // retry with the fallback.
    int isRetryFlagSet() override { return asksFallback ? 1 : 0; }

    // Stays at -1 unless setQualityMode is called, which is how a test sees that no quality level
    // was asked for.
    int qualityMode = -1;
    bool asksFallback = false;

private:
    // Not owned, and read only by Generate; a test that does not run the generator may pass null.
    ScriptedMesher* m_pzMesher;
};

// Codes picked from a script by call number; the last one repeats.
int pick(const std::vector<int>& script, int call)
{
    if (script.empty())
        return 0;
    return script[static_cast<size_t>(call) < script.size() ? static_cast<size_t>(call) : script.size() - 1];
}

class ScriptedMesher : public AqorSurfaceMesher {
public:
    std::vector<int> generateCodes;
    std::vector<int> storeCodes;
    int loopsCode = 0;
    int constraintCode = 0;
    bool generatorAsksFallback = false;
    // The generator keeps to the Cartesian contract: a failed attempt asks
    // the run for the paving pipeline on the next request, which runs it
    // and clears the request whatever its outcome.
    bool cartesianContract = false;

    int generateCalls = 0;
    int storeCalls = 0;
    // The face's generator code as it stood at each selection. It is recorded here because the
    // code can differ during the run from what the face shows afterwards.
    std::vector<int> codesAtSelect;
    // Owns the generators until the mesher is replaced or destroyed; the run gets plain pointers,
    // and retryFlags can still read their requests when the run is over.
    std::vector<std::unique_ptr<ScriptedGenerator>> generators;

    // Makes a new generator for each attempt, so the number of generators is the number of
    // selections and each one keeps the request of its own attempt.
    I2DLinMeshGen* select2DMesher(IMeshFace* face) override
    {
        codesAtSelect.push_back(face->query2DMesherType());
        generators.push_back(std::make_unique<ScriptedGenerator>(this));
        generators.back()->asksFallback = generatorAsksFallback;
        return generators.back().get();
    }
    int set2DMeshLoops(IMeshFace*, I2DLinMeshGen*, void*) override { return loopsCode; }
    int set2DMeshConstraint(IMeshFace*, I2DLinMeshGen*, void*) override { return constraintCode; }
    // The counter moves even when the script is empty, so storeCalls also counts stores that
    // succeed by default.
    int store2DMesh(IMeshFace*, I2DLinMeshGen*, void*) override { return pick(storeCodes, storeCalls++); }
    int projectMeshTo3D(IMeshFace*) override { return 0; }
    int resetMappedFallback(IMeshFace*) override { return 0; }

    // The retry flag each generator carried when it ran.
    std::vector<int> retryFlags() const
    {
        std::vector<int> out;
        // The qualified call goes past the override in ScriptedGenerator, which answers what the
        // run asks for next. The base version gives the flag the generator was handed before it
        // ran.
        for (const auto& generator : generators)
            out.push_back(generator->A2DMeshGeneration::isRetryFlagSet());
        return out;
    }
};

int ScriptedGenerator::Generate()
{
    const int code = pick(m_pzMesher->generateCodes, m_pzMesher->generateCalls++);
    // With codes {53, 0} and the request clear, the first run fails and sets it; the second finds
    // it set and clears it. With {53, 60} the second run clears it too, because a request already
    // set yields 0 whatever the code.
    if (m_pzMesher->cartesianContract)
        qorRunState::setSkipMultiblock(!qorRunState::isSkipMultiblock() && code != 0 ? 1 : 0);
    return code;
}

class PlanarStageTest : public LoadedFaceTestBase {
protected:
    // The plate with a square hole, meshing mode 0, in the given stage.
    IMeshFace* plateFace(int stage = 6)
    {
        IMeshFace* face = faceOf(qorhost::ReferenceGeometry::squarePlateWithSquareHole());
        setMeshingMode(0);
        qorMeshToolFactory::getInstance()->getProgressMonitor()->setCurrentTask(stage);
        return face;
    }
    // Counts by code, so reports of other codes do not disturb an expectation.
    int fatalReports(int code) const
    {
        int n = 0;
        for (const auto& report : host.errorHandler.fatalErrors)
            n += report.code == code ? 1 : 0;
        return n;
    }

    int warningReports(int code) const
    {
        int n = 0;
        for (const auto& report : host.errorHandler.warnings)
            n += report.code == code ? 1 : 0;
        return n;
    }

    ScriptedMesher mesher;
};

TEST_F(PlanarStageTest, MappedFailureIsRetriedOnceWithTheFallbackAndReportedOnce)
{
    for (const bool abstraction : {false, true}) {
        restart();
        host.errorHandler.fatalErrors.clear();
        // The flag is captured by value, because the host keeps the hook after this loop variable
        // has gone.
        host.meshOptions.on_queryFeatureAbstraction = [abstraction] { return abstraction ? 1 : 0; };
        IMeshFace* face = plateFace();
        // Starts both scripts and counters afresh. The temporary holds no generators yet, so none
        // is left pointing back to it after the move.
        mesher = ScriptedMesher();
        mesher.generateCodes = {68, 0};
        EXPECT_EQ(mesher.meshIn2DSpace(face), 0);
        EXPECT_EQ(mesher.generateCalls, 2);
        // Only the second attempt reaches the store; a failed generation is not stored.
        EXPECT_EQ(mesher.storeCalls, 1);
        EXPECT_EQ(face->queryMappedFallback(), 1);
        EXPECT_FALSE(face->isRetryPending());
        // The second run carries the fallback switch.
        EXPECT_EQ(mesher.retryFlags(), (std::vector<int>{0, 1}));
        // The retry itself is the same in both rounds; feature abstraction only keeps the first
        // failure from being reported as fatal.
        EXPECT_EQ(fatalReports(68), abstraction ? 0 : 1);
    }
}

TEST_F(PlanarStageTest, FailureAfterTheFallbackEndsWithTheFallbackMarkedUseless)
{
    IMeshFace* face = plateFace();
    mesher.generateCodes = {68, 7, 7};
    // The code of the last attempt is returned, not the 68 that began the retries.
    EXPECT_EQ(mesher.meshIn2DSpace(face), 7);
    // 68, then 7 in state 1 (added edges cleared, state 2), then 7 again.
    EXPECT_EQ(mesher.generateCalls, 3);
    EXPECT_EQ(face->queryMappedFallback(), -1);
    EXPECT_FALSE(face->isRetryPending());
}

TEST_F(PlanarStageTest, AGeneratorThatKeepsAskingForItsFallbackStopsAtTheAttemptCap)
{
    IMeshFace* face = plateFace();
    // The single code repeats for each attempt, so only the cap can end the run: six generations,
    // each with its own fatal report.
    mesher.generateCodes = {5};
    mesher.generatorAsksFallback = true;
    EXPECT_EQ(mesher.meshIn2DSpace(face), 5);
    EXPECT_EQ(mesher.generateCalls, 6);
    EXPECT_EQ(fatalReports(5), 6);
    EXPECT_FALSE(face->isRetryPending());
}

TEST_F(PlanarStageTest, PlainGenerationFailureFailsTheFaceWithoutRetry)
{
    IMeshFace* face = plateFace();
    // The same code as in the attempt cap test, but here the generator does not ask for its
    // fallback, and that alone makes the first failure final.
    mesher.generateCodes = {5};
    EXPECT_EQ(mesher.meshIn2DSpace(face), 5);
    EXPECT_EQ(mesher.generateCalls, 1);
    EXPECT_EQ(face->queryMeshState(), 1);
    EXPECT_EQ(fatalReports(5), 1);
}

// A failed Cartesian attempt is followed at once by the paving pipeline on
// the same face: the attempt is a warning; the face fails (one fatal
// report, its own code) only when the paving pipeline fails too.  Either
// way no paving request is left for the next face.
TEST_F(PlanarStageTest, FailedCartesianAttemptIsPavedAtOnceAndReportedAsAWarning)
{
    const struct {
        const char* name;
        std::vector<int> codes;
        int result;
    } cases[] = {
        {"paving meshes the face", {53, 0}, 0},
        {"paving fails too", {53, 60}, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        host.errorHandler.fatalErrors.clear();
        host.errorHandler.warnings.clear();
        // The request must be clear at the start: were it still set, the first failing Generate
        // would clear it instead of asking for paving.
        qorRunState::setSkipMultiblock(0);
        IMeshFace* face = plateFace();
        mesher = ScriptedMesher();
        mesher.cartesianContract = true;
        mesher.generateCodes = c.codes;
        EXPECT_EQ(mesher.meshIn2DSpace(face), c.result);
        EXPECT_EQ(mesher.generateCalls, 2);
        // The second generator is told to use its fallback, which shows that the request reached
        // the next attempt.
        EXPECT_EQ(mesher.retryFlags(), (std::vector<int>{0, 1}));
        EXPECT_EQ(warningReports(53), 1);
        EXPECT_EQ(fatalReports(53), 0);
        EXPECT_EQ(fatalReports(60), c.result == 0 ? 0 : 1);
        EXPECT_EQ(face->queryMeshState() == 1, c.result != 0);
        EXPECT_FALSE(face->isRetryPending());
        EXPECT_EQ(qorRunState::isSkipMultiblock(), 0);
    }
}

TEST_F(PlanarStageTest, FailedCartesianStoreIsRetriedWithTheFacesOwnGeneratorAndFallback)
{
    IMeshFace* face = plateFace();
    // With this status bit the first attempt runs under code 4 although the face's own code is 7.
    // The store fails with 9, and the retry selects again under 7. Generation has no script and so
    // succeeds both times.
    face->setMeshFaceStatus(0x40);
    ASSERT_EQ(face->query2DMesherType(), 7);
    mesher.storeCodes = {9, 0};
    EXPECT_EQ(mesher.meshIn2DSpace(face), 0);
    EXPECT_EQ(mesher.codesAtSelect, (std::vector<int>{4, 7}));
    // Here the first attempt already carries the fallback flag, unlike the retry after a failed
    // generation, where the flags are 0 and then 1.
    EXPECT_EQ(mesher.retryFlags(), (std::vector<int>{1, 1}));
    EXPECT_EQ(face->query2DMesherType(), 7);
    EXPECT_EQ(fatalReports(9), 1);
}

TEST_F(PlanarStageTest, CartesianCodeIsRestoredWhenAHookThrows)
{
    IMeshFace* face = plateFace();
    face->setMeshFaceStatus(0x40);
    struct ThrowingMesher : ScriptedMesher {
        int store2DMesh(IMeshFace*, I2DLinMeshGen*, void*) override { throw TYX::CaeQor::Error(27); }
    } throwing;
    // The error must reach the caller, and the temporary code 4 must be undone on the way out;
    // otherwise the face would keep a code that is not its own.
    EXPECT_THROW(throwing.meshIn2DSpace(face), TYX::CaeQor::Error);
    EXPECT_EQ(face->query2DMesherType(), 7);
}

TEST_F(PlanarStageTest, FreeMapFaceWhoseStoreFailsInFallbackStateOneIsNoLongerAFreeMapFace)
{
    IMeshFace* face = plateFace();
    face->setMeshType(4);
    face->setMappedFallback(1);
    // The first store fails while the face is in fallback state 1. That moves the state to 2 and
    // the mesh type from 4 to 6, and the second store succeeds.
    mesher.storeCodes = {9, 0};
    EXPECT_EQ(mesher.meshIn2DSpace(face), 0);
    EXPECT_EQ(mesher.storeCalls, 2);
    EXPECT_EQ(face->queryMeshType(), 6);
    EXPECT_EQ(face->queryMappedFallback(), 2);
}

TEST_F(PlanarStageTest, HandOverFailuresGiveTheirCodesAndStatus)
{
    {
        IMeshFace* face = plateFace();
        mesher.loopsCode = 1;
        // The hook's own code 1 is not passed on: a failed loop hand-over returns 36, and a failed
        // constraint hand-over below returns 94.
        EXPECT_EQ(mesher.meshIn2DSpace(face), 36);
        EXPECT_EQ(face->queryMeshState(), 1);
        EXPECT_EQ(mesher.generateCalls, 0);
    }
    restart();
    {
        IMeshFace* face = plateFace();
        // Without a fresh mesher loopsCode would still be 1, and the run would end with 36 before
        // it reached the constraints.
        mesher = ScriptedMesher();
        mesher.constraintCode = 7;
        EXPECT_EQ(mesher.meshIn2DSpace(face), 94);
        EXPECT_EQ(face->queryMeshState(), 7);
        EXPECT_EQ(mesher.generateCalls, 0);
    }
}

TEST_F(PlanarStageTest, DelaunayMinAngleGetsQualityLevelThreeInEveryStage)
{
    struct Case {
        int faceCode;
        int hostOption;
        int stage;
        int quality;
    };
    // Face code 5 asks for level 3 by itself, and face code 7 does so when the host option is 5,
    // in stage 5 as in stage 6. In the last two cases the level keeps its starting value of -1.
    for (const Case& c : {Case{5, -1, 6, 3}, Case{7, 5, 6, 3}, Case{7, 5, 5, 3}, Case{2, -1, 6, -1},
                          Case{7, 2, 6, -1}}) {
        restart();
        host.meshOptions.on_queryMesherOption = [c] { return c.hostOption; };
        IMeshFace* face = plateFace(c.stage);
        face->set2DMesherType(c.faceCode);
        mesher = ScriptedMesher();
        EXPECT_EQ(mesher.meshIn2DSpace(face), 0);
        // Must hold before the first generator is indexed below.
        ASSERT_EQ(mesher.generators.size(), 1u);
        EXPECT_EQ(mesher.generators[0]->qualityMode, c.quality) << c.faceCode << " " << c.hostOption;
    }
}

TEST_F(PlanarStageTest, MeshedOrNullFaceIsLeftAlone)
{
    EXPECT_EQ(mesher.meshIn2DSpace(nullptr), 0);
    EXPECT_EQ(mesher.meshIn2DSpaceVirtualFace(nullptr), 0);
    EXPECT_EQ(mesher.meshIn2DSpaceWithPoints(nullptr), 0);
    // Named through the base class because the scripted override reads the face and could not take
    // null.
    EXPECT_EQ(mesher.AqorSurfaceMesher::select2DMesher(nullptr), nullptr);
}

// The base's own generator choice and switches, with the tool factory.
class GeneratorChoiceTest : public LoadedFaceTestBase {
protected:
    // Fills in only the four hooks around generation; select2DMesher and setGeneratorOptions stay
    // the base's own, since they are what is tested here.
    struct BaseMesher : AqorSurfaceMesher {
        int projectMeshTo3D(IMeshFace*) override { return 0; }
        int store2DMesh(IMeshFace*, I2DLinMeshGen*, void*) override { return 0; }
        int set2DMeshLoops(IMeshFace*, I2DLinMeshGen*, void*) override { return 0; }
        int set2DMeshConstraint(IMeshFace*, I2DLinMeshGen*, void*) override { return 0; }
    } mesher;
};

TEST_F(GeneratorChoiceTest, FaceCodeOrHostOptionPicksTheGenerator)
{
    host.meshOptions.on_queryMesherOption = [] { return 5; };
    IMeshFace* face = faceOf(qorhost::ReferenceGeometry::squarePlateWithSquareHole());
    face->set2DMesherType(7);
    // Face code 7 leaves the choice to the host, whose option 5 gives this generator. Code 3 below
    // decides by itself although the host still says 5, and code 9 gives no generator.
    EXPECT_NE(dynamic_cast<C2DCMUMeshGen*>(mesher.select2DMesher(face)), nullptr);
    face->set2DMesherType(3);
    EXPECT_NE(dynamic_cast<C2DTQMMeshGen*>(mesher.select2DMesher(face)), nullptr);
    face->set2DMesherType(9);
    EXPECT_EQ(mesher.select2DMesher(face), nullptr);
}

TEST_F(GeneratorChoiceTest, FreeMapFacesGetMeshKindFourOrFiveAndTheRunStateSwitch)
{
    struct Case {
        int freeMapStatus;
        int faceCode;
        int switchA;
        int kind;
        int controlA;
    };
    // The kind follows the mesh type: 4 gives 4, 5 gives 5, and -1 gives 3. Control A needs both a
    // free-map type and the run-state switch: the first case has only the switch and the last only
    // the type, so both give 0.
    for (const Case& c : {Case{-1, 0, 1, 3, 0}, Case{4, 0, 1, 4, 1}, Case{5, 3, 1, 5, 1}, Case{5, 3, 0, 5, 0}}) {
        restart();
        IMeshFace* face = faceOf(qorhost::ReferenceGeometry::squarePlateWithSquareHole());
        face->setMeshType(c.freeMapStatus);
        face->set2DMesherType(c.faceCode);
        if (c.switchA == 1)
            qorRunState::setFreeMapSwitchA();
        else
            qorRunState::clearFreeMapSwitchA();
        // No mesher is needed, because the options are only set and read back and Generate is not
        // called.
        ScriptedGenerator generator(nullptr);
        EXPECT_EQ(mesher.setGeneratorOptions(face, &generator), 0);
        EXPECT_EQ(generator.getRequest()->iMapKind, c.kind) << c.freeMapStatus << " " << c.faceCode;
        EXPECT_EQ(generator.queryStageSwitches().controlA, c.controlA);
        EXPECT_EQ(generator.queryStageSwitches().controlB, 0);
        EXPECT_EQ(qorRunState::getFaceQuadShape(), 0);
    }
}

}  // namespace
