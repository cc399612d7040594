// The map mesher's second chances on face doubles: in hex-sweep meshing the
// working list of walls and sources, the layer check and the re-mesh of the
// whole set with the mapped attempt off when a face failed; a face group's
// error handling; the pass over gap-smoothed faces and map-ready faces.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "CErrorContainer.h"
#include "CFeWorkSpace.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "ReferenceHost.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qorSurfaceMapMesher.h"
#include "qor_error.h"

namespace {

// A face driven by its public fields. By default it holds 8 elements in state 0 and so passes for
// meshed; a failed face needs both a nonzero state and elements set to 0. wallState and source
// decide whether it enters the working list of hex-sweep meshing.
class RetryFace : public qorhost::MeshFaceAdapter {
public:
    RetryFace(int faceId, int wall, bool sourceFace) : id(faceId), wallState(wall), source(sourceFace) {}
    int queryId() const override { return id; }
    int queryAppId() const override { return id; }
    int queryWallState() override { return wallState; }
    bool isSweepSource() override { return source; }
    bool isFrozen() override { return false; }
    // Replaces what the caller's vector held instead of adding to it.
    void getEdgeVector(std::vector<IMeshEdge*>& out) override { out = edgeList; }
    int queryMeshState() override { return state; }
    void setMeshState(int value) override { state = value; }
    void setMeshType(int value) override { type = value; }
    int queryMeshType() override { return type; }
    int queryNumElements() override { return elements; }
    bool isMeshed() override { return elements > 0; }
    void resetMapSides() override { ++sideResets; }
    // Dropping elements to 0 matters beyond the record: isMeshed() turns false, so a face reset by
    // one pass can be picked up as unmeshed by the next.
    int deleteMesh(bool withNodes) override
    {
        deletes.push_back(withNodes);
        elements = 0;
        return 0;
    }
    double queryMinStretch() override { return stretch; }
    bool areSideIntervalsMatched() override { return matched; }
    int queryNumLoops() override { return 1; }
    int id;
    int wallState;
    bool source;
    int state = 0;
    int type = -1;
    int elements = 8;
    int sideResets = 0;
    double stretch = 0.5;
    bool matched = true;
    std::vector<bool> deletes;
    std::vector<IMeshEdge*> edgeList;
};

// An edge that counts the resets of its split state.
class RetrySplitEdge : public qorhost::MeshEdgeAdapter {
public:
    int queryId() const override { return 0; }
    int queryAppId() const override { return 0; }
    void resetSplitState() override { ++resets; }
    int resets = 0;
};

// The map mesher with its driver, layer check, re-mesh and common mesh
// recorded instead of run.
class RetryMapMesher : public qorSurfaceMapMesher {
public:
    // The list is recorded before anything is thrown, so a test can still see what the driver was
    // given. The three switches throw three kinds on purpose: a plain int, a standard exception
    // and the library's own Error, which meshFaceGroup treats differently. A thrown kind takes
    // precedence over driverResult.
    int meshMappedFaces(int count, IMeshFace** faces) override
    {
        meshed.assign(faces, faces + count);
        if (throwCode != 0)
            throw throwCode;
        if (throwOther)
            throw std::runtime_error("not an error code");
        if (throwLibrary)
            throw TYX::CaeQor::Error(27);
        return driverResult;
    }
    int checkSweepLayers(int count, IMeshFace** faces) override
    {
        checked.assign(faces, faces + count);
        return layerResult;
    }
    // The run state and the mapping option are sampled here because they are put back by the time
    // mesh returns; this is the one moment when the values of the second attempt can be seen.
    int remeshFaces(int count, IMeshFace** faces, int /*value*/) override
    {
        remeshed.assign(faces, faces + count);
        stateDuringRemesh = qorRunState::getMapMesherState();
        attemptDuringRemesh = qorOptionCache::getInitialAttemptMappingOption() ? 1 : 0;
        if (remeshThrow != 0)
            throw remeshThrow;
        return remeshResult;
    }
    int meshMapReadyFaces(int count, IMeshFace** faces) override
    {
        ready.assign(faces, faces + count);
        return readyResult;
    }
    int driverResult = 0;
    int throwCode = 0;
    bool throwOther = false;
    bool throwLibrary = false;
    int layerResult = 0;
    int remeshResult = 0;
    int remeshThrow = 0;
    int readyResult = 0;
    // -1 is a value neither sample takes in these tests, so it marks a re-mesh that did not run.
    int stateDuringRemesh = -1;
    int attemptDuringRemesh = -1;
    std::vector<IMeshFace*> meshed, checked, remeshed, ready;
};

class MapMesherRetry : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_zServices = m_zHost.services();
        qorServices::set(&m_zServices);
        CFeWorkSpace::getInstance();
        // Mode 5 is the hex-sweep mode in which the working list, the layer check and the retry
        // apply; the test that uses mode 4 shows the path without them.
        qorMeshToolFactory::getInstance()->setMeshingMode(5);
        qorRunState::setMapMesherState(0);
        qorOptionCache::overrideAttemptMappingOption(true);
        // The initial option is remembered separately, so it has to be forgotten after the
        // override for the next read to take up the value true.
        qorOptionCache::resetInitialAttemptMappingOption();
        wall.state = 73;  // refused by the mapped attempt
        wall.elements = 0;
    }
    // All of this is shared by the whole process and would leak into later tests. The services
    // must be cleared here as well, since qorServices was given the address of a member that dies
    // with the fixture.
    void TearDown() override
    {
        qorMeshToolFactory::getInstance()->setMeshingMode(0);
        qorRunState::setMapMesherState(0);
        qorOptionCache::resetInitialAttemptMappingOption();
        qorOptionCache::resetSuperEdgeSweepOption();
        if (CErrorContainer::hasInstance())
            CErrorContainer::deleteInstance();
        qorServices::clear();
    }
    // The entity id must be 0, so an error filed under a face's own id, such as 11, does not count
    // as a match.
    bool reported(int code) const
    {
        for (const auto& error : m_zHost.errorHandler.fatalErrors)
            if (error.code == code && error.entityKind == 1 && error.entityId == 0)
                return true;
        return false;
    }
    bool printed(const std::string& text) const
    {
        for (const std::string& line : m_zHost.debug.printedTexts)
            if (line == text)
                return true;
        return false;
    }

    qorhost::ReferenceHost m_zHost;
    TYX::CaeQor::MeshGeomSupportServices m_zServices;
    RetryFace wall{11, 1, false};
    RetryFace source{12, 0, true};
    // Neither wall nor source, so the cap stays off the working list and reaches the mesher just
    // through the second attempt.
    RetryFace cap{13, 0, false};
    RetryMapMesher mesher;
};

using FaceList = std::vector<IMeshFace*>;

TEST_F(MapMesherRetry, AWallThatFailedIsRemeshedWithTheWholeSetAndTheMappedAttemptOff)
{
    IMeshFace* faces[3] = {&wall, &source, &cap};
    RetrySplitEdge shared, own;
    // The wall and the cap share an edge, so it is reset twice, once per face. The second reset
    // proves that the cap is visited too, although the driver does not see it.
    wall.edgeList = {&shared, &own};
    cap.edgeList = {&shared};
    // Stands for the error left by the first attempt, which the clearing before the re-mesh has to
    // remove; otherwise the wall would still count as failed with 73.
    CErrorContainer::getInstance()->addFaceError(73, wall.id, nullptr);
    EXPECT_EQ(0, mesher.mesh(3, faces));
    // Every edge of every face forgets where it was split.
    EXPECT_EQ(2, shared.resets);
    EXPECT_EQ(1, own.resets);
    // The driver and the layer check see walls and sources only ...
    EXPECT_EQ((FaceList{&wall, &source}), mesher.meshed);
    EXPECT_EQ((FaceList{&wall, &source}), mesher.checked);
    // ... the second attempt every face, each cleared of the first one.
    EXPECT_EQ((FaceList{&wall, &source, &cap}), mesher.remeshed);
    EXPECT_EQ(1, mesher.stateDuringRemesh);
    EXPECT_EQ(0, mesher.attemptDuringRemesh);
    EXPECT_EQ(1, wall.sideResets);
    // The cap did not fail and was not in the first attempt, but it is cleared as well because the
    // second attempt covers the whole set.
    EXPECT_EQ(1, cap.sideResets);
    EXPECT_FALSE(CErrorContainer::getInstance()->queryFaceStore()->hasError(73, wall.id));
    // Afterwards the state is normal and the option is read anew.
    EXPECT_EQ(0, qorRunState::getMapMesherState());
    EXPECT_TRUE(qorOptionCache::getInitialAttemptMappingOption());
}

TEST_F(MapMesherRetry, TheSecondAttemptNeedsAFailedEmptyFaceAndIsHeldBackOnlyBy206)
{
    struct Case {
        const char* name;
        int wallState;
        int wallElements;
        int layerResult;
        bool attempt;
        int mesherState;
        int expected;
        int sideResets;  // the retry's clearing reached
        bool retried;
    };
    // The clearing comes before the search for a failed face, so the first two rows show one side
    // reset without a re-mesh. Code 206, an option that is off and a running re-mesh stop the
    // retry earlier, leaving the count at 0. A face with state 73 that holds 8 elements is not
    // taken as failed; both the state and the emptiness are needed.
    const Case cases[] = {
        {"every face meshed", 0, 8, 0, true, 0, 0, 1, false},
        {"failed but holds elements", 73, 8, 0, true, 0, 0, 1, false},
        {"no layer count", 73, 0, 206, true, 0, 206, 0, false},
        // Only 206 holds the retry back; the layer code stays the answer.
        {"other layer failure", 73, 0, 5, true, 0, 5, 1, true},
        {"mapping not attempted", 73, 0, 0, false, 0, 0, 0, false},
        {"re-mesh running", 73, 0, 0, true, 1, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RetryFace w{21, 1, false}, s{22, 0, true};
        w.state = c.wallState;
        w.elements = c.wallElements;
        RetryMapMesher m;
        m.layerResult = c.layerResult;
        qorOptionCache::resetInitialAttemptMappingOption();
        // The override goes to the remembered initial value and not to the option it is read from,
        // as the retry consults the initial one.
        qorOptionCache::overrideInitialAttemptMappingOption(c.attempt);
        IMeshFace* faces[2] = {&w, &s};
        qorRunState::setMapMesherState(c.mesherState);
        // The retry on its own honours the state; mesh sets it to 0 first.
        if (c.mesherState != 0) {
            EXPECT_EQ(0, m.retryFailedSweepFaces(2, faces));
            EXPECT_TRUE(m.remeshed.empty());
            continue;
        }
        EXPECT_EQ(c.expected, m.mesh(2, faces));
        EXPECT_EQ(c.retried, !m.remeshed.empty());
        EXPECT_EQ(c.sideResets, w.sideResets);
        EXPECT_EQ(0, qorRunState::getMapMesherState());
    }
}

TEST_F(MapMesherRetry, OutsideHexSweepMeshingEveryFaceIsMeshedAndNothingIsRetried)
{
    // The wall is still in state 73 without elements, which would start a retry in mode 5, so the
    // mode alone keeps it from happening here.
    qorMeshToolFactory::getInstance()->setMeshingMode(4);
    IMeshFace* faces[3] = {&wall, &source, &cap};
    EXPECT_EQ(0, mesher.mesh(3, faces));
    EXPECT_EQ((FaceList{&wall, &source, &cap}), mesher.meshed);
    EXPECT_TRUE(mesher.checked.empty());
    EXPECT_TRUE(mesher.remeshed.empty());
    // Calling the retry directly shows that it checks the mode itself and does not rely on mesh to
    // do so.
    EXPECT_EQ(0, mesher.retryFailedSweepFaces(3, faces));
    EXPECT_EQ(0, wall.sideResets);
}

TEST_F(MapMesherRetry, AnErrorOfTheSecondAttemptIsReportedButMeshKeepsItsResult)
{
    IMeshFace* faces[2] = {&wall, &source};
    mesher.remeshThrow = 57;
    // The 0 is the result of the first attempt, with the layer check also answering 0; the thrown
    // 57 reaches the caller through the error handler alone.
    EXPECT_EQ(0, mesher.mesh(2, faces));
    EXPECT_TRUE(reported(57));
    EXPECT_TRUE(printed("mesh3d/qorSurfaceMapMesher\n"));
    // The state has to go back to 0 on the throwing path too, or a later retry would take a
    // re-mesh to be running and do nothing.
    EXPECT_EQ(0, qorRunState::getMapMesherState());
    // Called alone the retry answers the code.
    qorOptionCache::resetInitialAttemptMappingOption();
    // Thrown and returned codes come out alike: 57 is thrown by the re-mesh, while the 12 below is
    // its plain result.
    EXPECT_EQ(57, mesher.retryFailedSweepFaces(2, faces));
    mesher.remeshThrow = 0;
    mesher.remeshResult = 12;
    qorRunState::setMapMesherState(0);
    qorOptionCache::resetInitialAttemptMappingOption();
    // The state and the option are reset before this call so that its outcome does not depend on
    // what the throwing run left behind.
    EXPECT_EQ(12, mesher.retryFailedSweepFaces(2, faces));
}

TEST_F(MapMesherRetry, AFaceGroupReportsAnIntegerErrorAndAnswersZeroAndOneForAnyOtherFailure)
{
    IMeshFace* faces[1] = {&wall};
    mesher.driverResult = 12;
    EXPECT_EQ(12, mesher.meshFaceGroup(1, faces));
    mesher.throwCode = 57;
    // driverResult is still 12 here, so the 0 comes from handling the thrown code. A caller cannot
    // tell this from success by the answer and has to look at the reported errors.
    EXPECT_EQ(0, mesher.meshFaceGroup(1, faces));
    EXPECT_TRUE(reported(57));
    EXPECT_TRUE(printed("mesh3d/qorSurfaceMapMesher\n"));
    mesher.throwCode = 0;
    mesher.throwOther = true;
    EXPECT_EQ(1, mesher.meshFaceGroup(1, faces));
    mesher.throwOther = false;
    mesher.throwLibrary = true;
    // The library's own error must pass through to the caller and not be turned into 1 like the
    // runtime_error above.
    EXPECT_THROW(mesher.meshFaceGroup(1, faces), TYX::CaeQor::Error);
}

TEST_F(MapMesherRetry, GapSmoothedFacesOfNoMeasureLoseTheirMeshButNotTheirNodes)
{
    struct Case {
        const char* name;
        int state;
        double stretch;
        bool reset;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A mesh is dropped when the face is in state 169 and its stretch is negligible: 1e-6 and 0
    // qualify, 1e-3 does not. NaN must keep the mesh, which a "smaller than" test gives by itself,
    // as comparisons with NaN are false. The last two rows have the same tiny stretch in other
    // states and stay untouched.
    const Case cases[] = {
        {"gap smoothed, no measure", 169, 1e-6, true},
        {"gap smoothed, zero measure", 169, 0.0, true},
        {"gap smoothed, measure kept", 169, 1e-3, false},
        {"gap smoothed, measure unknown", 169, nan, false},
        {"failed, no measure", 1, 1e-6, false},
        {"meshed, no measure", 0, 1e-6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RetryFace face{31, 0, false};
        face.state = c.state;
        face.stretch = c.stretch;
        face.type = 4;
        IMeshFace* faces[1] = {&face};
        mesher.resetGapSmoothedFaces(1, faces);
        EXPECT_EQ(c.reset, !face.deletes.empty());
        if (c.reset) {
            // Exactly one deletion, with the flag for nodes false. The type moves from 4 to 6
            // along with it, while a face that is kept holds on to both its type and its 8
            // elements.
            EXPECT_EQ(std::vector<bool>{false}, face.deletes);
            EXPECT_EQ(6, face.type);
        } else {
            EXPECT_EQ(4, face.type);
            EXPECT_EQ(8, face.elements);
        }
    }
}

TEST_F(MapMesherRetry, FacesReadyForMappingAreMeshedTogetherByTheCommonMesh)
{
    // One face for each reason: smoothed has a mesh that is dropped first and so becomes ready in
    // the same call, meshed still holds 8 elements, unmatched has side intervals that do not
    // agree, failed is empty but in state 1, and waiting is empty, matched and in state 0.
    RetryFace smoothed{41, 0, false}, meshed{42, 0, false}, unmatched{43, 0, false}, failed{44, 0, false},
        waiting{45, 0, false};
    smoothed.state = 169;
    smoothed.stretch = 1e-7;
    unmatched.elements = failed.elements = waiting.elements = 0;
    unmatched.matched = false;
    failed.state = 1;
    IMeshFace* faces[5] = {&smoothed, &meshed, &unmatched, &failed, &waiting};
    // 7 is just a nonzero marker that shows whose setting gets cleared.
    for (RetryFace* face : {&smoothed, &meshed, &unmatched, &failed, &waiting})
        face->setSweepSetting(7);
    mesher.readyResult = 9;
    // The 9 is what the common mesh answered, passed on unchanged.
    EXPECT_EQ(9, mesher.remeshGapSmoothedFaces(5, faces));
    EXPECT_EQ((FaceList{&smoothed, &waiting}), mesher.ready);
    // The faces taken have their sweep setting cleared, the others keep it.
    EXPECT_EQ(0, smoothed.querySweepSetting());
    EXPECT_EQ(0, waiting.querySweepSetting());
    for (RetryFace* face : {&meshed, &unmatched, &failed})
        EXPECT_EQ(7, face->querySweepSetting()) << face->id;
    // Nothing ready: the common mesh is not run.
    RetryMapMesher idle;
    // A fresh mesher is used because ready on the other one still holds the faces of the first
    // call. Of these two, one has elements and the other is in state 1.
    IMeshFace* none[2] = {&meshed, &failed};
    EXPECT_EQ(0, idle.remeshGapSmoothedFaces(2, none));
    EXPECT_TRUE(idle.ready.empty());
    // With a count of 0 the array is not touched, so null is allowed.
    EXPECT_EQ(0, idle.remeshGapSmoothedFaces(0, nullptr));
}

}  // namespace
