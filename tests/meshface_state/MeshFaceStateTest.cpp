// The face meshing object's status and state bits, frozen-state transitions,
// quality store and settings, and the classification flags and records it
// keeps for decomposition, shapers and seeding.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CMeshSurface.h"
#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"
#include "TriangleMapDoubles.h"
#include "qorUnmeshableCause.h"

using qorhost::ReferenceGeometry;

namespace {

// A face whose records and fields a test can set up directly.
struct TestFace : CMeshSurface {
    using CMeshSurface::CMeshSurface;
    using AMeshSurface::m_adMeshDirection;
    using AMeshSurface::m_adMeshDirection2D;
    using AMeshSurface::m_iFrozenState;
    using AMeshSurface::m_pzLoadedTriMap;
    using AMeshSurface::m_zFaceLineRecords;
    using AMeshSurface::m_zFaceLines;
    using AMeshSurface::m_zShaperEntries;
};

// Every test starts from a unit square whose host calls go to scripted doubles, so it can set an
// answer first and then count how often the face asked for it. Faces made by newFace share one
// geometry face and therefore one host id.
class MeshFaceState : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        // The base set-up comes first, then the model is chosen, and only then is its face id
        // read; the geometry face is created from that id, so the order can't be changed.
        MeshGeometryTestBase::SetUp();
        use(ReferenceGeometry::unitSquare());
        hostId = model.faces()[0].id;
        geomFace = CGeomFactory::getInstance()->createSurface(hostId);
        ASSERT_NE(geomFace, nullptr);
    }

    // The faces go after the database that held their nodes and edges.
    void releaseAfterDatabase() override { faces.clear(); }

    // A new face over the host's supports and the square's geometry face.
    TestFace& newFace()
    {
        // The face's own id counts up from 900 (900, 901, ...) and is separate from the host id.
        // The vector holds pointers, so a reference returned earlier stays valid when a later call
        // makes the vector grow; several tests hold two faces at once.
        faces.push_back(std::make_unique<TestFace>(900 + static_cast<int>(faces.size()), &host.meshFace,
                                                   &host.patch, geomFace));
        return *faces.back();
    }

    // The mesh edge of the model's edge with this index.
    IMeshEdge* meshEdge(size_t index)
    {
        // The index is a position in the model's edge list, which is turned into the edge's host
        // id before the factory is asked.
        return CMeshGeomFactory::getInstance()->getMeshEdge(model.edges()[index].id);
    }

    IFace* geomFace = nullptr;
    // The id that error reports are expected to carry, rather than the 900-range id given to the
    // face itself.
    int hostId = 0;
    // Owns the faces until releaseAfterDatabase clears them; a test shouldn't empty it earlier
    // while nodes or edges are still in use.
    std::vector<std::unique_ptr<TestFace>> faces;
};

// ---- status and state bits

TEST_F(MeshFaceState, StatusZeroClearsEveryBitAndUnmeshableIsReportedFatal)
{
    IMeshFace& face = newFace();
    // These three bits make 0xB0 and leave out 0x100, so the host hears nothing.
    face.setMeshFaceStatus(0x10 | 0x20 | 0x80);
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
    EXPECT_FALSE(face.isUnmeshable());

    // The unmeshable-with-report bit goes to the host's error handler as a
    // failure on this surface (1, "Failed to mesh", when the marking step
    // names no code of its own), and stays set.
    face.setMeshFaceStatus(0x100);
    ASSERT_EQ(host.errorHandler.fatalErrors.size(), 1u);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].code, 1);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].entityKind, 1);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].entityId, hostId);
    // New bits are added to those already set: 0xB0 with 0x100 gives 0x1B0. Setting a status does
    // not replace the earlier one.
    EXPECT_EQ(face.queryMeshFaceStatus(), 0x10u | 0x20u | 0x80u | 0x100u);
    EXPECT_TRUE(face.isUnmeshable());

    // clearUnmeshable takes only the unmeshable bit.
    face.clearUnmeshable();
    EXPECT_FALSE(face.isUnmeshable());
    EXPECT_EQ(face.queryMeshFaceStatus(), 0x10u | 0x20u | 0x80u);
    // The bit was cleared just before, so marking the face again counts as a new failure and
    // brings the second report.
    face.setUnmeshable();
    EXPECT_EQ(host.errorHandler.fatalErrors.size(), 2u);

    // Since a status is added to the old bits, adding zero would change nothing; zero is therefore
    // treated as a request to clear the whole status.
    face.setMeshFaceStatus(0);
    EXPECT_EQ(face.queryMeshFaceStatus(), 0u);
    EXPECT_FALSE(face.isUnmeshable());

    // State bits are kept apart from the status bits, so the same number means something different
    // here. 0x600 is set, and taking away 0x200 leaves 0x400.
    face.setStateBits(0x200 | 0x400);
    EXPECT_TRUE(face.isTessellationChanged());
    face.clearStateBits(0x200);
    EXPECT_FALSE(face.isTessellationChanged());
    EXPECT_EQ(face.queryStateBits(), 0x400u);
}

// The step that marks a face unmeshable names the failure the host hears:
// the innermost code held on the thread, the outer one again once it goes.
TEST_F(MeshFaceState, UnmeshableIsReportedWithTheMarkingStepsCode)
{
    IMeshFace& face = newFace();
    {
        // The cause is in force for as long as this object lives, so the braces decide which code
        // each report gets. The object needs a name: an unnamed temporary would be gone before the
        // next statement.
        const qorUnmeshableCause zFlatten(14);
        face.setMeshFaceStatus(0x100);
        {
            const qorUnmeshableCause zIntersecting(129);
            face.setMeshFaceStatus(0x100);
        }
        // The inner cause has ended, so the code is 14 again. The extra 0x200 bit has no effect on
        // the report.
        face.setMeshFaceStatus(0x100 | 0x200);
    }
    {
        // A negative code doesn't count as a named cause, so the report falls back to 1, just as
        // it does below with no cause held.
        const qorUnmeshableCause zNoCode(-3);
        face.setMeshFaceStatus(0x100);
    }
    face.setMeshFaceStatus(0x100);
    // Five calls give five reports although the bit was set from the first one on:
    // setMeshFaceStatus reports each time it is passed 0x100. setUnmeshable differs, staying
    // silent when the bit is already set.
    ASSERT_EQ(host.errorHandler.fatalErrors.size(), 5u);
    // One expected code per call, in call order: outer cause, inner cause, outer cause again,
    // negative cause, no cause.
    const int aiExpected[] = {14, 129, 14, 1, 1};
    for (size_t u = 0; u < 5; ++u) {
        EXPECT_EQ(host.errorHandler.fatalErrors[u].code, aiExpected[u]) << u;
        EXPECT_EQ(host.errorHandler.fatalErrors[u].entityKind, 1);
        EXPECT_EQ(host.errorHandler.fatalErrors[u].entityId, hostId);
    }
}

// One unmeshable bit: what setUnmeshable marks is what the face, the face
// utilities (meshers, projection, overview) and the failed-face query read,
// and the host hears of it once.
TEST_F(MeshFaceState, UnmeshableIsOneBitForEveryReader)
{
    IMeshFace& face = newFace();
    face.setUnmeshable();
    EXPECT_TRUE(face.isUnmeshable());
    EXPECT_TRUE(CUtilMeshFace::isUnmeshable(&face));
    EXPECT_EQ(face.queryMeshFaceStatus(), 0x100u);
    ASSERT_EQ(host.errorHandler.fatalErrors.size(), 1u);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].code, 1);
    // The bit is still set from the first call, so this one reaches the host no more.
    face.setUnmeshable();
    EXPECT_EQ(host.errorHandler.fatalErrors.size(), 1u) << "reported once";

    // Flattening's unmeshable mark reads the same.
    IMeshFace& flattened = newFace();
    flattened.setMeshFaceStatus(0x100 | 0x200);
    EXPECT_TRUE(flattened.isUnmeshable());
    // Of the 0x300 set above, only 0x100 is taken away, which leaves 0x200 for whoever reads the
    // flattening mark.
    flattened.clearUnmeshable();
    EXPECT_FALSE(CUtilMeshFace::isUnmeshable(&flattened));
    EXPECT_EQ(flattened.queryMeshFaceStatus(), 0x200u);
}

// ---- frozen state

TEST_F(MeshFaceState, HostIsAskedOnceWhetherTheFaceIsFrozen)
{
    host.meshFace.on_isFaceFrozen = [](int) { return true; };
    IMeshFace& face = newFace();
    EXPECT_TRUE(face.isFrozen());
    EXPECT_TRUE(face.isFrozen());
    // The first isFrozen keeps the host's answer in the face and the second reads it from there,
    // so a later change on the host's side would go unnoticed by that face.
    EXPECT_EQ(host.meshFace.calls("isFaceFrozen"), 1);

    // Without a support a face is not frozen.
    TestFace bare(950, nullptr, nullptr, geomFace);
    // The host double would answer true, but this face was built with null supports and has no way
    // to ask it. The result is stored as state 0, not frozen.
    EXPECT_FALSE(bare.isFrozen());
    EXPECT_EQ(bare.m_iFrozenState, 0);
}

TEST_F(MeshFaceState, HeldAndTreatedStatesAnswerWithoutTheHost)
{
    // The host would say frozen, so a false answer below can only come from the state held in the
    // face. The call count at the end confirms that nobody asked.
    host.meshFace.on_isFaceFrozen = [](int) { return true; };
    TestFace& held = newFace();
    held.clearFrozenState();
    held.holdUnfrozen();
    // State -4 answers not frozen and counts as an override; releasing it goes back to 0.
    EXPECT_EQ(held.m_iFrozenState, -4);
    EXPECT_FALSE(held.isFrozen());
    EXPECT_TRUE(held.isFrozenStateOverridden());
    held.releaseHoldUnfrozen();
    EXPECT_EQ(held.m_iFrozenState, 0);

    TestFace& treated = newFace();
    treated.clearFrozenState();
    treated.treatAsFrozen();
    // State -5 is the opposite of -4: it answers frozen, again without a host call.
    EXPECT_EQ(treated.m_iFrozenState, -5);
    EXPECT_TRUE(treated.isFrozen());
    treated.releaseTreatAsFrozen();
    EXPECT_FALSE(treated.isFrozen());

    // The second holder is independent of the first.
    treated.treatAsFrozenB();
    // The B hold is kept outside m_iFrozenState. It makes isFrozen true but doesn't count as an
    // override of the state.
    EXPECT_TRUE(treated.isTreatedAsFrozenB());
    EXPECT_TRUE(treated.isFrozen());
    EXPECT_FALSE(treated.isFrozenStateOverridden());
    // Releasing the first hold, which isn't held at this point, must leave B in place; otherwise
    // one holder could end the other's freeze.
    treated.releaseTreatAsFrozen();
    EXPECT_TRUE(treated.isTreatedAsFrozenB());
    treated.releaseTreatAsFrozenB();
    EXPECT_EQ(treated.m_iFrozenState, 0);
    EXPECT_EQ(host.meshFace.calls("isFaceFrozen"), 0);
}

TEST_F(MeshFaceState, SuspendAndResumeRestoreTheFrozenState)
{
    // (state before, state while suspended): other states stay as they are.
    const int aiCases[][2] = {{1, -3}, {0, -2}, {-1, -1}, {-5, -5}};
    // Each call returns the state it found, not the one it sets. For the first row, suspend
    // returns 1 and stores -3, then resume returns -3 and stores 1. States -1 and -5 pass through
    // both calls unchanged.
    for (const auto& c : aiCases) {
        TestFace& face = newFace();
        face.m_iFrozenState = c[0];
        EXPECT_EQ(face.suspendFrozenState(), c[0]);
        EXPECT_EQ(face.m_iFrozenState, c[1]);
        EXPECT_EQ(face.resumeFrozenState(), c[1]);
        EXPECT_EQ(face.m_iFrozenState, c[0]);
    }
    // State 0 becomes -2 when suspended: still not frozen, but now reported as overridden, which
    // tells it apart from a plain 0.
    TestFace& face = newFace();
    face.m_iFrozenState = 0;
    face.suspendFrozenState();
    EXPECT_FALSE(face.isFrozen());
    EXPECT_TRUE(face.isFrozenStateOverridden());

    // Frozen facet data makes the face frozen.
    TestFace& facets = newFace();
    // Mesh state 9 is enough on its own to make isFrozen true; nothing has set a frozen state on
    // this face.
    facets.setMeshState(9);
    EXPECT_EQ(facets.queryMeshState(), 9);
    EXPECT_TRUE(facets.isFrozen());
    EXPECT_EQ(host.meshFace.calls("isFaceFrozen"), 0);
}

TEST_F(MeshFaceState, VisitMarkIsTakenOnce)
{
    IMeshFace& face = newFace();
    // The return value says whether the mark changed, not what it is now: 0 to 0 gives 0, 0 to 1
    // gives 1, 1 to 1 gives 0, and 1 to 0 gives 1. A caller that gets 1 from markVisited(1) is the
    // first to reach the face.
    EXPECT_EQ(face.markVisited(0), 0);
    EXPECT_EQ(face.markVisited(1), 1);
    EXPECT_EQ(face.markVisited(1), 0);
    EXPECT_EQ(face.markVisited(0), 1);
}

// ---- meshed test, remesh candidates, counts and settings

TEST_F(MeshFaceState, AFaceWithoutElementsIsNotMeshed)
{
    IMeshFace& face = newFace();
    EXPECT_FALSE(face.isMeshed());
}

TEST_F(MeshFaceState, AFrozenFaceIsMeshedWithExactlyTheHostsElements)
{
    // The host describes a frozen face of element type 3 with two elements; isMeshed compares the
    // face's own elements with that count.
    host.meshFace.on_isFaceFrozen = [](int) { return true; };
    host.meshFace.on_queryElementType = [](int) { return 3; };
    host.meshFace.on_queryNumFrozenElements = [](int) { return 2; };
    TestFace& face = newFace();
    INode* apzNodes[4];
    // The index gives the corner: 0 is (0,0), 1 is (1,0), 2 is (0,1) and 3 is (1,1). Nodes 2 and 3
    // are thus not in the order of a walk round the square.
    for (int i = 0; i < 4; ++i)
        apzNodes[i] = face.createNode(i % 2, i / 2, 0.0);
    // The two triangles split the square along the diagonal from node 0 to node 3 and run the same
    // way round, so together they make a consistent two-element mesh.
    INode* apzFirst[3] = {apzNodes[0], apzNodes[1], apzNodes[3]};
    INode* apzSecond[3] = {apzNodes[0], apzNodes[3], apzNodes[2]};
    // One element against the host's two: the face has a mesh but not the complete one, so it
    // doesn't count as meshed.
    ASSERT_NE(face.addTria(apzFirst, false), nullptr);
    EXPECT_FALSE(face.isMeshed());

    // Patch remeshing and another element type take any mesh.
    qorMeshToolFactory::getInstance()->setMeshingMode(9);
    EXPECT_TRUE(face.isMeshed());
    qorMeshToolFactory::getInstance()->setMeshingMode(3);
    // Type 4 differs from the host's type 3, so the counts are not compared and one element is
    // enough. Setting type 3 again brings the comparison back, and with it the false answer.
    face.setFrozenElementType(4);
    EXPECT_TRUE(face.isMeshed());
    face.setFrozenElementType(3);
    EXPECT_FALSE(face.isMeshed());

    // The second triangle brings the count to the host's two, so the face is meshed by the strict
    // test as well.
    ASSERT_NE(face.addTria(apzSecond, false), nullptr);
    EXPECT_TRUE(face.isMeshed());
}

TEST_F(MeshFaceState, QuadOnlyFacesHoldNoTriangle)
{
    host.meshFace.on_queryElementType = [](int) { return 4; };
    host.meshOptions.on_queryQuadOnlyOption = [] { return 1; };
    qorMeshToolFactory::getInstance()->setMeshingMode(3);
    TestFace& face = newFace();
    // A face without elements passes, because the check looks for a triangle and not for the
    // presence of quads.
    EXPECT_EQ(face.isQuadOnlySatisfied(), 1);
    INode* apzNodes[5];
    for (int i = 0; i < 4; ++i)
        apzNodes[i] = face.createNode(i % 2, i / 2, 0.0);
    // The fifth node lies outside the square at (2,0), so the later triangle can sit beside the
    // quad on the edge from node 1 to node 3 without overlapping it.
    apzNodes[4] = face.createNode(2.0, 0.0, 0.0);
    // The order 0, 1, 3, 2 walks round the square; 0, 1, 2, 3 would give a quad that crosses
    // itself.
    INode* apzQuad[4] = {apzNodes[0], apzNodes[1], apzNodes[3], apzNodes[2]};
    ASSERT_NE(face.addQuad(apzQuad, false), nullptr);
    EXPECT_EQ(face.isQuadOnlySatisfied(), 1);
    INode* apzTria[3] = {apzNodes[1], apzNodes[4], apzNodes[3]};
    ASSERT_NE(face.addTria(apzTria, false), nullptr);
    // One triangle is enough to fail the face, even next to a valid quad.
    EXPECT_EQ(face.isQuadOnlySatisfied(), 0);

    // Map meshing, adaptive remeshing and frozen faces are not checked.
    for (int iMode : {6, 10}) {
        // The triangle is still there, so the answer 1 shows that the mode skips the check, not
        // that the mesh has become valid.
        qorMeshToolFactory::getInstance()->setMeshingMode(iMode);
        EXPECT_EQ(face.isQuadOnlySatisfied(), 1);
    }
    // Mode 3 gave 0 for this same mesh above. Going back to it first makes sure that the 1 below
    // comes from the frozen hold and not from the mode.
    qorMeshToolFactory::getInstance()->setMeshingMode(3);
    face.treatAsFrozen();
    EXPECT_EQ(face.isQuadOnlySatisfied(), 1);
}

TEST_F(MeshFaceState, RemeshCandidatesFollowMethodStateAndLoadedMap)
{
    struct Case {
        int method;
        int state;
        bool loadedMap;
        bool unmeshable;
        bool expected;
    };
    // The first row is the accepted base case and the others depart from it. Method 2 needs a
    // loaded map, method 5 does without one, and method 9 is refused even with one. States 1 and
    // -2 qualify while 8, 14 and -1 don't. The unmeshable mark in the last row overrules an
    // otherwise accepted face.
    const Case aCases[] = {
        {2, 1, true, false, true},   {2, -2, true, false, true},  {2, 1, false, false, false},
        {5, 1, false, false, true},  {2, 8, true, false, false},  {2, 14, true, false, false},
        {2, -1, true, false, false}, {9, 1, true, false, false},  {2, 1, true, true, false},
    };
    for (const Case& c : aCases) {
        // A new face for each row, so that a map or an unmeshable mark from one row can't decide
        // the next.
        TestFace& face = newFace();
        face.setMeshingMethod(c.method);
        face.setMeshState(c.state);
        if (c.loadedMap)
            face.m_pzLoadedTriMap = new EmptyTriangleMap();
        if (c.unmeshable)
            face.setUnmeshable();
        EXPECT_EQ(face.isRemeshCandidate(0), c.expected)
            << "method " << c.method << " state " << c.state << " map " << c.loadedMap;
    }
}

TEST_F(MeshFaceState, ClonedVerticesAndPlainSettings)
{
    IMeshFace& face = newFace();
    EXPECT_EQ(face.queryNumClonedVertices(), 0);
    face.addClonedVertex();
    // The answer is the count after adding, so the second call gives 2.
    EXPECT_EQ(face.addClonedVertex(), 2);
    EXPECT_EQ(face.queryNumClonedVertices(), 2);

    // Wall state answers 0, 1 or 2.
    EXPECT_EQ(face.queryWallState(), 0);
    face.setWallFaceB();
    EXPECT_EQ(face.queryWallState(), 2);
    // With both wall marks requested the answer is 1, so setWallFace takes precedence over the
    // earlier setWallFaceB.
    face.setWallFace();
    EXPECT_EQ(face.queryWallState(), 1);

    EXPECT_TRUE(face.isRemeshAllowed());
    face.suppressRemesh();
    EXPECT_FALSE(face.isRemeshAllowed());
    face.allowRemesh();
    EXPECT_TRUE(face.isRemeshAllowed());

    face.setSweepTarget();
    EXPECT_TRUE(face.isSweepTarget());
    EXPECT_FALSE(face.isSweepSource());

    // The update flags begin set and stay so.
    EXPECT_EQ(face.needsReflatten(), 1);
    EXPECT_EQ(face.needsReprojection(), 1);
    EXPECT_EQ(face.needsRefresh(), 1);
}

TEST_F(MeshFaceState, QualityResultsAreStoredAndRead)
{
    IMeshFace& face = newFace();
    // A value of -1 stands for a quality result that hasn't been stored yet; callers have to tell
    // it apart from a measured value.
    EXPECT_DOUBLE_EQ(face.queryMinStretch(), -1.0);
    EXPECT_DOUBLE_EQ(face.queryWorstWarp(), -1.0);
    face.setConditionNumber(2.5);
    EXPECT_DOUBLE_EQ(face.queryConditionNumber(), 2.5);
    face.setJacobianRatios(0.8, 0.6);
    // The first ratio is the return value and the second goes out through the pointer, which may
    // be null when it isn't wanted. The flattening result below follows the same pattern with its
    // method and score.
    EXPECT_DOUBLE_EQ(face.queryMeanJacobianRatio(nullptr), 0.8);
    double dSecond = 0.0;
    EXPECT_DOUBLE_EQ(face.queryMeanJacobianRatio(&dSecond), 0.8);
    EXPECT_DOUBLE_EQ(dSecond, 0.6);

    face.setFlatteningResult(3, 0.75);
    double dScore = 0.0;
    EXPECT_EQ(face.queryFlatteningResult(&dScore), 3);
    EXPECT_DOUBLE_EQ(dScore, 0.75);
    EXPECT_EQ(face.queryFlatteningResult(nullptr), 3);
}

TEST_F(MeshFaceState, SmartSizeTriggerWantsAnInexactFlatteningWithAPoorScore)
{
    host.meshOptions.on_querySizeControlOption = [] { return 3; };
    struct Case {
        int method;
        double score;
        bool triggered;
    };
    // Methods 5, 6, 8 and 11 don't trigger even with a score of 0.9. Methods 2 and 10 depend on
    // the score: 0.2 is too low to trigger, while 0.3 and 0.5 are enough. A higher score is
    // therefore the poorer one.
    const Case aCases[] = {{2, 0.5, true}, {2, 0.2, false}, {5, 0.9, false},
                           {6, 0.9, false}, {8, 0.9, false}, {11, 0.9, false}, {10, 0.3, true}};
    for (const Case& c : aCases) {
        IMeshFace& face = newFace();
        face.setFlatteningResult(c.method, c.score);
        face.updateSmartSizeTrigger();
        EXPECT_EQ(face.isSmartSizeTriggered(), c.triggered) << "method " << c.method;
    }
}

TEST_F(MeshFaceState, NoSmartSizeTriggerWithoutTheSmartSizeControl)
{
    // Method 2 already triggers at 0.5 when the option is 3, so with 0.9 here the option value 1
    // is the one thing holding the trigger back.
    host.meshOptions.on_querySizeControlOption = [] { return 1; };
    IMeshFace& face = newFace();
    face.setFlatteningResult(2, 0.9);
    face.updateSmartSizeTrigger();
    EXPECT_FALSE(face.isSmartSizeTriggered());
}

// ---- classification flags and records

TEST_F(MeshFaceState, BeadAndCylindricalRecordsOnlyOnTheirFaces)
{
    IMeshFace& face = newFace();
    double adTwelve[12];
    double adFirst[4];
    double adSecond[4];
    // The three arrays hold 1 to 12, 20 to 23 and 30 to 33. The ranges don't overlap, so values
    // copied to the wrong output would show.
    for (int i = 0; i < 12; ++i)
        adTwelve[i] = i + 1.0;
    for (int i = 0; i < 4; ++i) {
        adFirst[i] = 20.0 + i;
        adSecond[i] = 30.0 + i;
    }
    // Not a bead face: nothing is stored.
    face.setBeadData(7, adTwelve, adFirst, adSecond);
    double adOut[12] = {};
    double adOutA[4] = {};
    double adOutB[4] = {};
    EXPECT_EQ(face.getBeadData(adOut, adOutA, adOutB), 0);
    // The class is set only now, after the data was refused. The read that follows still gives 0,
    // which shows that refused data is dropped and not kept for later; set the class first, then
    // the data.
    face.setBead();
    EXPECT_EQ(face.getBeadData(adOut, adOutA, adOutB), 0);
    EXPECT_DOUBLE_EQ(adOut[0], 0.0);

    face.setBeadData(7, adTwelve, adFirst, adSecond);
    // The getter returns the number that was stored with the record, so 7 here and 0 when there is
    // nothing to give.
    EXPECT_EQ(face.getBeadData(adOut, adOutA, adOutB), 7);
    EXPECT_DOUBLE_EQ(adOut[11], 12.0);
    EXPECT_DOUBLE_EQ(adOutA[3], 23.0);
    EXPECT_DOUBLE_EQ(adOutB[0], 30.0);

    // Clearing zeroes the record and takes the class away.
    face.clearBeadData();
    EXPECT_FALSE(face.isBead());
    EXPECT_EQ(face.getBeadData(adOut, adOutA, adOutB), 0);
    // Setting the class again makes the record readable, and adOut[11] goes from 12 to 0. The
    // getter did copy, and what it copied was the zeroed record, so no old values come back with
    // the class.
    face.setBead();
    EXPECT_EQ(face.getBeadData(adOut, adOutA, adOutB), 0);
    EXPECT_DOUBLE_EQ(adOut[11], 0.0);

    // The cylindrical getter answers 0 whether or not it copied.
    const double adAxis[3] = {0.0, 0.0, 1.0};
    const double adCentre[3] = {1.0, 2.0, 3.0};
    face.setCylindricalData(4.0, adAxis, adCentre);
    double dValue = 0.0;
    double adOutAxis[3] = {};
    double adOutCentre[3] = {};
    // The return value is no help in telling whether data was copied, so the test looks at the
    // output, which keeps its starting 0 because the face isn't cylindrical yet.
    face.getCylindricalData(&dValue, adOutAxis, adOutCentre);
    EXPECT_DOUBLE_EQ(dValue, 0.0);
    face.setCylindricalAnalytic();
    // The same data is passed again because the first call stored nothing; the class has to come
    // before the data, as with beads.
    face.setCylindricalData(4.0, adAxis, adCentre);
    EXPECT_EQ(face.getCylindricalData(&dValue, adOutAxis, adOutCentre), 0);
    EXPECT_DOUBLE_EQ(dValue, 4.0);
    EXPECT_DOUBLE_EQ(adOutCentre[2], 3.0);
}

TEST_F(MeshFaceState, ClearingLoopDataWithoutARecordClearsTheClass)
{
    IMeshFace& face = newFace();
    face.setAnnular();
    face.setCircular();
    EXPECT_TRUE(face.isAnnular());
    EXPECT_TRUE(face.isCircular());
    // The class flags were set without any loop data, so there is no record to copy, and null
    // outputs are accepted in that case.
    EXPECT_EQ(face.getAnnularData(nullptr, nullptr, nullptr), 0);
    face.clearAnnularData();
    face.clearCircularData();
    EXPECT_FALSE(face.isAnnular());
    EXPECT_FALSE(face.isCircular());
}

TEST_F(MeshFaceState, LoopBeginRecordBUnsetReadsRecordA)
{
    IMeshFace& face = newFace();
    // The outputs start at 9, so a query that left them untouched would be caught.
    double adPoint[3] = {9.0, 9.0, 9.0};
    double dValue = 9.0;
    int iIndex = 9;
    // Nothing set: the outputs are cleared and 1 answered.
    EXPECT_EQ(face.queryLoopBegin(adPoint, &dValue, &iIndex, false), 1);
    EXPECT_EQ(iIndex, -1);
    EXPECT_DOUBLE_EQ(dValue, 0.0);
    EXPECT_DOUBLE_EQ(adPoint[0], 0.0);

    const double adA[3] = {1.0, 2.0, 3.0};
    face.setLoopBegin(0.5, adA, 4, false);
    // The third coordinate is spoiled on purpose. It comes back as 0 although the record was set
    // with 3, so a loop begin keeps two coordinates and the query writes the third as zero.
    adPoint[2] = 9.0;
    // The last argument asks for record B, which has not been set, and record A is given instead
    // with the success answer 0.
    EXPECT_EQ(face.queryLoopBegin(adPoint, &dValue, &iIndex, true), 0);
    EXPECT_DOUBLE_EQ(dValue, 0.5);
    EXPECT_EQ(iIndex, 4);
    EXPECT_DOUBLE_EQ(adPoint[0], 1.0);
    EXPECT_DOUBLE_EQ(adPoint[1], 2.0);
    EXPECT_DOUBLE_EQ(adPoint[2], 0.0);

    const double adB[3] = {7.0, 8.0, 9.0};
    face.setLoopBegin(1.5, adB, 6, true);
    EXPECT_EQ(face.queryLoopBegin(adPoint, &dValue, &iIndex, true), 0);
    EXPECT_DOUBLE_EQ(dValue, 1.5);
    EXPECT_EQ(iIndex, 6);
    EXPECT_DOUBLE_EQ(adPoint[1], 8.0);
    // Setting B left A alone: asking for A still gives index 4.
    EXPECT_EQ(face.queryLoopBegin(adPoint, &dValue, &iIndex, false), 0);
    EXPECT_EQ(iIndex, 4);

    // Record B set with the not-set index reads as not set.
    face.setLoopBegin(2.5, adB, -1, true);
    // Record A is still set, but it isn't used in its place here: once B has been set with index
    // -1, the answer is 1.
    EXPECT_EQ(face.queryLoopBegin(adPoint, &dValue, &iIndex, true), 1);
}

TEST_F(MeshFaceState, FlangeRowsTakeOneRowPerBoundingEdge)
{
    IMeshFace& face = newFace();
    MeshFaceEdgeRecord zOut;
    EXPECT_EQ(face.getFirstFlangeRow(&zOut), 0);
    // Three edges make room for three rows. They have to be added before the rows, because the
    // number of edges is the limit.
    for (size_t i = 0; i < 3; ++i)
        face.addEdge(meshEdge(i));
    ASSERT_EQ(face.queryNumEdges(), 3);
    // The keys run from 11 to 14. The row with key 14 finds no free place and is dropped without
    // an error.
    for (int k = 1; k <= 4; ++k) {
        MeshFaceEdgeRecord zRow;
        zRow.key = 10 + k;
        // The tag -7 and the flag 9 are not kept: the face writes its own host id and 1 over them
        // when it takes the row.
        zRow.faceTag = -7;
        zRow.value = k;
        zRow.flag = 9;
        zRow.valuesA[0] = 0.5 * k;
        zRow.valuesA[1] = 2.0;
        zRow.ints[0] = 3;
        zRow.ints[1] = 4;
        zRow.valuesB[0] = 6.0;
        face.addFlangeRow(zRow);
    }
    EXPECT_EQ(face.queryNumEdgeRecords(), 3);
    ASSERT_EQ(face.getFirstFlangeRow(&zOut), 1);
    EXPECT_EQ(zOut.key, 11);
    EXPECT_EQ(zOut.faceTag, hostId);
    EXPECT_EQ(zOut.value, 1);
    EXPECT_EQ(zOut.flag, 1);
    EXPECT_DOUBLE_EQ(zOut.valuesA[0], 0.5);
    EXPECT_DOUBLE_EQ(zOut.valuesA[1], 2.0);
    // The first of the ints survives and the second is cleared from 4 to 0, as is valuesB[0] from
    // 6. A flange row keeps part of the record, so don't rely on it to carry the other fields.
    EXPECT_EQ(zOut.ints[0], 3);
    EXPECT_EQ(zOut.ints[1], 0);
    EXPECT_DOUBLE_EQ(zOut.valuesB[0], 0.0);
    // The rows share the count with the edge records, but are no edge
    // records: none is copied as one.
    MeshFaceEdgeRecord azRecords[3];
    EXPECT_EQ(face.getEdgeRecords(azRecords), 0);
}

TEST_F(MeshFaceState, FlangeRowsWithoutEdgesAreDropped)
{
    IMeshFace& face = newFace();
    MeshFaceEdgeRecord zRow;
    zRow.key = 11;
    // With no edges the limit is zero, so even the first row finds no place.
    face.addFlangeRow(zRow);
    MeshFaceEdgeRecord zOut;
    EXPECT_EQ(face.getFirstFlangeRow(&zOut), 0);
    EXPECT_EQ(face.queryNumEdgeRecords(), 0);
}

TEST_F(MeshFaceState, EdgesChangeUntilEveryEdgeHoldsItsMesh)
{
    IMeshFace& face = newFace();
    // Without edges the stored answer stands.
    EXPECT_TRUE(face.areEdgesChanged());
    std::vector<IMeshEdge*> zEdges;
    for (size_t i = 0; i < model.edges().size(); ++i) {
        zEdges.push_back(meshEdge(i));
        face.addEdge(zEdges.back());
    }
    // Every edge has to hold its loaded data before the face stops reporting a change; resetting
    // one of them afterwards is enough to bring the report back.
    for (IMeshEdge* pzEdge : zEdges)
        pzEdge->setFrozenDataLoaded(true);
    EXPECT_FALSE(face.areEdgesChanged());
    zEdges[1]->setFrozenDataLoaded(false);
    EXPECT_TRUE(face.areEdgesChanged());
}

TEST_F(MeshFaceState, BoxCornersKeepAtMostSixEntries)
{
    IMeshFace& face = newFace();
    // Eight inputs against six-element outputs: the last case passes more than fits, and the
    // getter would write past the outputs if the count weren't limited when storing.
    double adFirst[8];
    double adSecond[8];
    for (int i = 0; i < 8; ++i) {
        adFirst[i] = i + 1.0;
        adSecond[i] = -(i + 1.0);
    }
    double adOutA[6] = {};
    double adOutB[6] = {};
    EXPECT_EQ(face.getBoxCorners(adOutA, adOutB), 0);
    face.setBoxCorners(3, adFirst, adSecond);
    EXPECT_EQ(face.getBoxCorners(adOutA, adOutB), 3);
    EXPECT_DOUBLE_EQ(adOutA[2], 3.0);
    // Three corners were stored from longer arrays, so the fourth input value, 4, must not come
    // through.
    EXPECT_DOUBLE_EQ(adOutA[3], 0.0);
    EXPECT_DOUBLE_EQ(adOutB[0], -1.0);
    // More than six corners: the six that fit are kept.
    face.setBoxCorners(8, adFirst, adSecond);
    // The count itself is cut to 6, not just the copied values, so callers can use the answer as a
    // loop bound.
    EXPECT_EQ(face.getBoxCorners(adOutA, adOutB), 6);
    EXPECT_DOUBLE_EQ(adOutA[5], 6.0);
}

TEST_F(MeshFaceState, DirectionAndReferencePointAnswerWhetherSet)
{
    TestFace& face = newFace();
    double adDir2[2] = {5.0, 5.0};
    double adDir[3] = {5.0, 5.0, 5.0};
    EXPECT_FALSE(face.queryMeshDirection(adDir2, adDir));
    // The starting 5 is still there: when no direction is set, the query leaves the outputs alone,
    // so the caller has to look at the answer first.
    EXPECT_DOUBLE_EQ(adDir2[0], 5.0);
    // The test writes the vectors straight into the fields and sets no flag, so the query tells
    // from the stored values that there is a direction.
    face.m_adMeshDirection[0] = 1.0;
    face.m_adMeshDirection[1] = 0.0;
    face.m_adMeshDirection2D[0] = 0.0;
    face.m_adMeshDirection2D[1] = 1.0;
    EXPECT_TRUE(face.queryMeshDirection(adDir2, adDir));
    EXPECT_DOUBLE_EQ(adDir[0], 1.0);
    EXPECT_DOUBLE_EQ(adDir2[1], 1.0);

    double adPoint[3] = {4.0, 4.0, 4.0};
    // The answers are the reverse of the direction query's: 1 means no point is set and 0 means
    // the point was copied.
    EXPECT_EQ(face.queryReferencePoint(adPoint), 1);
    // No coordinate is above zero, so the point reads as not set and adPoint keeps its 4. In the
    // next one, (-1, 0, 2), a single positive coordinate is enough for the whole point to count.
    const double adNegative[3] = {-1.0, 0.0, -2.0};
    face.setReferencePoint(adNegative);
    EXPECT_EQ(face.queryReferencePoint(adPoint), 1);
    EXPECT_DOUBLE_EQ(adPoint[0], 4.0);
    const double adPositive[3] = {-1.0, 0.0, 2.0};
    face.setReferencePoint(adPositive);
    EXPECT_EQ(face.queryReferencePoint(adPoint), 0);
    EXPECT_DOUBLE_EQ(adPoint[2], 2.0);
}

TEST_F(MeshFaceState, ShaperRecordsAnswerOneForAnAbsentKey)
{
    TestFace& face = newFace();
    MeshFacePair azOut[4];
    double adPoint[3] = {};
    EXPECT_EQ(face.getShaperEntryPoints(3, azOut, adPoint), 1);
    EXPECT_EQ(face.getShaperEntryVectors(3, azOut), 1);
    EXPECT_EQ(face.getShaperEntryFrame(3, azOut), 1);

    MeshFaceShaperRecord zRecord;
    zRecord.key = 3;
    zRecord.value = {1.0, 2.0};
    zRecord.point[2] = 5.0;
    zRecord.frame[3] = {7.0, 8.0};
    // The record goes straight into the map under the same number as its own key; from then on the
    // three getters answer 0 for key 3.
    face.m_zShaperEntries[3] = zRecord;
    EXPECT_EQ(face.queryNumShaperEntries(), 1);
    EXPECT_EQ(face.getShaperEntryPoints(3, azOut, adPoint), 0);
    EXPECT_DOUBLE_EQ(azOut[0].second, 2.0);
    EXPECT_DOUBLE_EQ(adPoint[2], 5.0);
    // The record's vectors were not filled in, yet the call succeeds and changes azOut[0].first
    // from 1 to 0: an existing entry with default vectors is not an absent one.
    EXPECT_EQ(face.getShaperEntryVectors(3, azOut), 0);
    EXPECT_DOUBLE_EQ(azOut[0].first, 0.0);
    const MeshFacePair azVectors[4] = {{1.0, 1.0}, {2.0, 2.0}, {3.0, 3.0}, {4.0, 4.0}};
    EXPECT_EQ(face.setShaperEntryVectors(3, azVectors), 0);
    EXPECT_EQ(face.getShaperEntryVectors(3, azOut), 0);
    EXPECT_DOUBLE_EQ(azOut[3].second, 4.0);
    EXPECT_EQ(face.getShaperEntryFrame(3, azOut), 0);
    EXPECT_DOUBLE_EQ(azOut[3].first, 7.0);

    const int aiValues[6] = {4, 5, 6, 7, 8, 9};
    face.setShaperValues(aiValues);
    int aiOut[6] = {};
    // The return value is the first of the six stored numbers, 4, and not a count or an error
    // code.
    EXPECT_EQ(face.getShaperValues(aiOut), 4);
    EXPECT_EQ(aiOut[5], 9);
}

TEST_F(MeshFaceState, NodeMarksArePerNode)
{
    IMeshFace& face = newFace();
    // Nodes straight from the element factory, as the facet utilities make
    // them.
    INode* pzA = faces.back()->AMeshGeometry::createNode(0.0, 0.0, 0.0);
    INode* pzB = faces.back()->AMeshGeometry::createNode(1.0, 0.0, 0.0);
    ASSERT_NE(pzA, nullptr);
    ASSERT_NE(pzB, nullptr);
    EXPECT_EQ(face.queryNodeMark(pzA), -1);
    face.setNodeMark(pzA, 1);
    EXPECT_EQ(face.queryNodeMark(pzA), 1);
    EXPECT_EQ(face.queryNodeMark(pzB), -1);
    // Setting a mark again replaces the old one, and marking the second node leaves the first
    // one's new value alone. A node without a mark, or a null node, reads as -1.
    face.setNodeMark(pzA, 2);
    face.setNodeMark(pzB, 1);
    EXPECT_EQ(face.queryNodeMark(pzA), 2);
    EXPECT_EQ(face.queryNodeMark(pzB), 1);
    EXPECT_EQ(face.queryNodeMark(nullptr), -1);
}

TEST_F(MeshFaceState, FaceLinesAreListedInIdOrder)
{
    TestFace& face = newFace();
    EXPECT_EQ(face.findFaceLine(4), nullptr);
    EXPECT_EQ(face.queryNumFaceLineRecords(), 0);
    // The ids go in as 7, 2, 5, so the ascending list below can't simply be the order of
    // insertion.
    for (int id : {7, 2, 5}) {
        CFacetLine zLine;
        zLine.id = id;
        face.m_zFaceLines[id] = zLine;
    }
    CFacetLineLoop zRecord;
    zRecord.id = 3;
    face.m_zFaceLineRecords[3] = zRecord;
    // A filled map is not loaded again.
    EXPECT_EQ(face.queryNumFaceLines(), 3);
    // The 99 has to disappear: the list is replaced, not added to.
    std::vector<int> zIds{99};
    EXPECT_EQ(face.getFaceLineIds(zIds), 3);
    EXPECT_EQ(zIds, (std::vector<int>{2, 5, 7}));
    ASSERT_NE(face.findFaceLine(5), nullptr);
    EXPECT_EQ(face.findFaceLine(5)->id, 5);
    EXPECT_EQ(face.findFaceLine(4), nullptr);
    EXPECT_EQ(face.getFaceLineRecordIds(zIds), 1);
    EXPECT_EQ(zIds, (std::vector<int>{3}));
    EXPECT_NE(face.findFaceLineRecord(3), nullptr);
    // Neither the lookups on the empty map at the start nor the later counting and listing asked
    // the host.
    EXPECT_EQ(host.meshFace.calls("queryNumFaceLines"), 0);
}

TEST_F(MeshFaceState, AnEmptyFaceLineMapIsLoadedWhenCounted)
{
    host.meshFace.on_queryNumFaceLines = [](int) { return 2; };
    host.meshFace.on_getFaceLineSizes = [](int, int* lines, int* counts) {
        lines[0] = 8;
        lines[1] = 3;
        counts[0] = counts[1] = 2;
        return 0;
    };
    host.meshFace.on_getFaceLine = [](int, int line, int* nodes, double* points) {
        for (int i = 0; i < 2; ++i) {
            nodes[i] = 100 * line + i;
            points[3 * i] = i;
            points[3 * i + 1] = line;
            points[3 * i + 2] = 0.0;
        }
        return 0;
    };
    IMeshFace& face = newFace();
    // Finding does not load.
    EXPECT_EQ(face.findFaceLine(3), nullptr);
    EXPECT_EQ(host.meshFace.calls("queryNumFaceLines"), 0);
    // Counting is the step that loads, so it has to come before a lookup that expects to find a
    // line.
    EXPECT_EQ(face.queryNumFaceLines(), 2);
    std::vector<int> zIds;
    EXPECT_EQ(face.getFaceLineIds(zIds), 2);
    EXPECT_EQ(zIds, (std::vector<int>{3, 8}));
    ASSERT_NE(face.findFaceLine(8), nullptr);
    EXPECT_EQ(face.findFaceLine(8)->nodeIds[1], 801);
    // The listing after the count found a filled map and read that, so the host was asked once for
    // both.
    EXPECT_EQ(host.meshFace.calls("queryNumFaceLines"), 1);
}

TEST_F(MeshFaceState, AFaceWithoutLinesAsksAgain)
{
    IMeshFace& face = newFace();
    EXPECT_EQ(face.queryNumFaceLines(), 0);
    std::vector<int> zIds{4};
    EXPECT_EQ(face.getFaceLineIds(zIds), 0);
    EXPECT_TRUE(zIds.empty());
    // With no lines the map stays empty, and an empty map looks the same as one not loaded yet.
    // The count and the listing therefore each ask the host.
    EXPECT_EQ(host.meshFace.calls("queryNumFaceLines"), 2);
}

TEST_F(MeshFaceState, BoundingVolumesAreLoadedOnceWithoutDuplicates)
{
    host.meshFace.on_queryNumBoundingVolumes = [](int) { return 3; };
    // The first and third records are alike and the smallest one is in the middle, so this one
    // answer tests both the removal of duplicates and the order.
    host.meshFace.on_getBoundingVolumes = [](int, TYX::CaeQor::qorBoundingVolumeData* records) {
        records[0].m_dSize = 2.0;
        records[1].m_dSize = 1.0;
        records[2].m_dSize = 2.0;
        return 3;
    };
    IMeshFace& face = newFace();
    EXPECT_TRUE(face.hasBoundingVolumes());
    std::vector<TYX::CaeQor::qorBoundingVolumeData> zOut;
    // The three host records come back as two, ordered by size as 1 and 2. The answer is the
    // number kept, not the 3 that the host reported.
    EXPECT_EQ(face.getBoundingVolumes(zOut), 2);
    ASSERT_EQ(zOut.size(), 2u);
    EXPECT_DOUBLE_EQ(zOut[0].m_dSize, 1.0);
    EXPECT_DOUBLE_EQ(zOut[1].m_dSize, 2.0);
    // Both the test for bounding volumes and the fetch were served by a single load.
    EXPECT_EQ(host.meshFace.calls("queryNumBoundingVolumes"), 1);
    EXPECT_EQ(host.meshFace.calls("getBoundingVolumes"), 1);
}

TEST_F(MeshFaceState, ClassificationFlags)
{
    IMeshFace& face = newFace();
    EXPECT_FALSE(face.isBlend());
    face.setBlendState(2);
    EXPECT_TRUE(face.isBlend());
    EXPECT_FALSE(face.hasAuxCount());
    face.setAuxCount(1);
    EXPECT_TRUE(face.hasAuxCount());
    // A value of 2 is stored without making the face count as block decomposed; 1 does. This
    // differs from the blend state above, where 2 is enough.
    face.setBlockDecomposed(2);
    EXPECT_FALSE(face.isBlockDecomposed());
    face.setBlockDecomposed(1);
    EXPECT_TRUE(face.isBlockDecomposed());
    face.setDimple();
    EXPECT_TRUE(face.isDimple());
    face.clearDimple();
    EXPECT_FALSE(face.isDimple());
    face.setBoxWithHole();
    EXPECT_TRUE(face.isBoxWithHole());
    face.clearBoxWithHole();
    EXPECT_FALSE(face.isBoxWithHole());
    face.setDecompositionFlagA(5);
    EXPECT_EQ(face.queryDecompositionFlagA(), 5);
    face.setClassValue(3);
    face.setClassValueB(4);
    int iSecond = 0;
    // Two separate values are read in one call: the first is returned and the second goes out
    // through the pointer, which may be null.
    EXPECT_EQ(face.queryClassValue(&iSecond), 3);
    EXPECT_EQ(iSecond, 4);
    EXPECT_EQ(face.queryClassValue(nullptr), 3);
}

}  // namespace
