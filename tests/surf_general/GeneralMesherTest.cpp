// The general surface mesher: sorting of a face list into groups, the
// free-map candidate rules and parameters, the passes, the tiny-edge report
// and the sliver-face collection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"
#include "ReportCaptureTestBase.h"
#include "TriangleMeshTestBase.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorSurfaceGeneralMesher.h"

using qorhost::ReferenceGeometry;

namespace {

// The face status flag of an unmeshable face.
constexpr unsigned int kUnmeshableFlag = 0x100;

// Occurrences of text in report.
int countOf(const std::string& report, const std::string& text)
{
    int n = 0;
    for (size_t at = report.find(text); at != std::string::npos; at = report.find(text, at + text.size()))
        ++n;
    return n;
}

// The error code of what call throws; -1 when it returns.
template <class Call>
int thrownCode(Call call)
{
    try {
        call();
    } catch (const TYX::CaeQor::Error& error) {
        return error.queryCode();
    }
    return -1;
}

}  // namespace

class GeneralMesherTest : public ReportCaptureTest<MeshGeometryTestBase> {
protected:
    // n separate unit squares in z = 0, side by side along x.
    std::vector<IMeshFace*> squares(int n)
    {
        use(ReferenceGeometry::separateUnitSquares(n, 2));
        std::vector<IMeshFace*> faces;
        for (const auto& f : model.faces())
            faces.push_back(factory().getMeshSurface(f.id, 0, 0));
        return faces;
    }

    static qorSurfaceGeneralMesher* mesher() { return qorSurfaceGeneralMesher::getInstance(); }
};

TEST_F(GeneralMesherTest, EmptyListReturnsAtOnceWithoutTouchingTheRunState)
{
    qorRunState::setSurfaceMeshingContext(5);
    EXPECT_EQ(mesher()->mesh(0, nullptr), 0);
    EXPECT_EQ(mesher()->mesh(-3, nullptr), 0);
    EXPECT_EQ(qorRunState::getSurfaceMeshingContext(), 5);
}

TEST_F(GeneralMesherTest, FreeMapCandidateRules)
{
    struct Case {
        const char* name;
        int mode;
        bool attemptMapping;
        int quadOnly;
        bool fillet;
        int hostMeshType;
        int method;
        bool candidate;
    };
    const Case cases[] = {
        {"plain face, no mapping", 3, false, 0, false, 1, 0, false},
        {"fillet", 3, false, 0, true, 1, 0, true},
        {"fillet under quad-only", 3, false, 1, true, 1, 0, false},
        {"attempt mapping", 3, true, 0, false, 1, 0, true},
        {"attempt mapping in tet mode, not periodic", 4, true, 0, false, 1, 0, false},
        {"hex sweep", 5, false, 0, false, 1, 0, true},
        {"hex sweep, face not free-map meshable", 5, false, 0, true, 6, 0, false},
        {"hex sweep, meshed from facets", 5, false, 0, true, 1, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshFace* face = squares(1)[0];
        ASSERT_NE(face, nullptr);
        host.face.on_isFillet = [&c](int) { return c.fillet; };
        host.meshFace.on_queryMeshType = [&c](int) { return c.hostMeshType; };
        qorOptionCache::overrideAttemptMappingOption(c.attemptMapping);
        qorOptionCache::overrideQuadOnlyOption(c.quadOnly);
        setMeshingMode(c.mode);
        if (c.method != 0)
            face->setMeshingMethod(c.method);
        EXPECT_EQ(mesher()->isFreeMapCandidate(face), c.candidate);
    }
}

TEST_F(GeneralMesherTest, FreeMapParameterBlockByModeAndMapping)
{
    struct Case {
        int mode;
        bool attemptMapping;
        int blockIntervals;
        double angleLimit;
        double sideRatio;
        int switchA;
        int region;
    };
    const Case cases[] = {
        {0, false, 1, 160.0, 5.0, 0, 0}, {3, false, 1, 160.0, 5.0, 1, 1}, {3, true, 1, 360.0, 2.5, 1, 1},
        {4, true, 1, 360.0, 5.0, 0, 0},  {5, false, 0, 160.0, 5.0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " mapping " << c.attemptMapping);
        restart();
        setMeshingMode(c.mode);
        qorOptionCache::overrideAttemptMappingOption(c.attemptMapping);
        // Whatever was there before is replaced from the defaults.
        qorRunState::setFreeMapEdgeResetSwitch(0);
        qorRunState::setFreeMapAngleLimit(1.0);
        mesher()->setFreeMapParameters();
        qorFreeMapParameterBlock block;
        qorRunState::getFreeMapParameterBlock(block);
        EXPECT_EQ(block.zEntry6.i1, c.blockIntervals);
        EXPECT_DOUBLE_EQ(block.zEntry2.d2, c.angleLimit);
        EXPECT_DOUBLE_EQ(block.zEntry2.d1, c.sideRatio);
        EXPECT_EQ(block.zEntry4.i1, c.switchA);
        EXPECT_EQ(block.zEntry6.i3, c.region);
        EXPECT_EQ(block.zEntry5.i3, 1) << "edge reset switch";
        EXPECT_DOUBLE_EQ(block.zEntry1.d1, 145.0);
    }
}

// Candidates are marked for the free-map mesher; node-loop faces, faces that
// failed to flatten and unmeshable faces are not, whatever the rules say.
TEST_F(GeneralMesherTest, SortingMarksOnlyTheFreeMapCandidates)
{
    std::vector<IMeshFace*> faces = squares(4);
    host.face.on_isFillet = [](int) { return true; };
    setMeshingMode(0);
    IMeshFace* candidate = faces[0];
    IMeshFace* nodeLoop = faces[1];
    IMeshFace* unflattened = faces[2];
    IMeshFace* unmeshable = faces[3];
    nodeLoop->setMeshingMethod(5);
    unflattened->setMeshState(14);
    unmeshable->setMeshFaceStatus(kUnmeshableFlag);
    const int before = unflattened->queryMeshingMethod();
    try {
        (void)mesher()->mesh(4, faces.data());
    } catch (const TYX::CaeQor::Error&) {
        // A group mesher that is not built yet ends the run here.
    }
    EXPECT_EQ(candidate->queryMeshingMethod(), 3);
    EXPECT_EQ(nodeLoop->queryMeshingMethod(), 5);
    EXPECT_EQ(unflattened->queryMeshingMethod(), before);
    EXPECT_EQ(unmeshable->queryMeshingMethod(), before);
}

// The free-map mesher only assigns interval counts under context 1 and its
// result (even a missing mesher) does not stop the run: the context is back
// to 0 and the run goes past the free-map group.
TEST_F(GeneralMesherTest, FreeMapGroupRunsInItsContextAndDoesNotStopTheRun)
{
    std::vector<IMeshFace*> faces = squares(1);
    host.face.on_isFillet = [](int) { return true; };
    setMeshingMode(0);
    qorRunState::setSurfaceMeshingContext(9);
    try {
        (void)mesher()->mesh(1, faces.data());
    } catch (const TYX::CaeQor::Error&) {
    }
    EXPECT_EQ(qorRunState::getSurfaceMeshingContext(), 0);
    const std::string report = channel1();
    EXPECT_EQ(countOf(report, " qorSurfaceGeneralMesher::mesh - start"), 1);
    EXPECT_EQ(countOf(report, " qorSurfaceGeneralMesher::mesh - End Free Map Faces"), 1);
    // No face reached free-map status 4 with a fillet flag set by the mesher.
    EXPECT_EQ(countOf(report, "Candidate FMM faces"), 0);
}

TEST_F(GeneralMesherTest, FacesInNoGroupReachNoGroupMesher)
{
    std::vector<IMeshFace*> faces = squares(2);
    setMeshingMode(0);
    faces[0]->setMeshState(14);
    faces[1]->setMeshFaceStatus(kUnmeshableFlag);
    ASSERT_EQ(faces[0]->queryMeshState(), 14);
    ASSERT_TRUE(CUtilMeshFace::isUnmeshable(faces[1]));
    // No group mesher runs: nothing throws for a mesher not built yet.
    EXPECT_EQ(thrownCode([&] { (void)mesher()->mesh(2, faces.data()); }), -1);
    const std::string report = channel1();
    EXPECT_EQ(countOf(report, "End Free Map Faces"), 0);
    EXPECT_EQ(countOf(report, "End Free Faces Group"), 0);
}

TEST_F(GeneralMesherTest, AbortAfterAPassRaises27)
{
    std::vector<IMeshFace*> faces = squares(1);
    setMeshingMode(0);
    host.debug.abortRequested = true;
    EXPECT_EQ(thrownCode([&] { (void)mesher()->mesh(1, faces.data()); }), 27);
}

// Short edges are reported as collapsed; two of them at one vertex are
// reported back to back once, for the later edge.
TEST_F(GeneralMesherTest, TinyEdgeReport)
{
    IMeshFace* face = squares(1)[0];
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    ASSERT_EQ(edges.size(), 4u);
    edges[0]->setShortEdgeStatus(1);
    edges[1]->setShortEdgeStatus(1);
    IMeshFace* faces[] = {face};
    EXPECT_EQ(mesher()->reportTinyEdges(1, faces), 0);
    const std::string report = channel1();
    EXPECT_EQ(countOf(report, "collapsed by QOR"), 2);
    EXPECT_EQ(countOf(report, "length = 1\n"), 2);
    EXPECT_EQ(countOf(report, "Back to back Tiny edge found in Face"), 1);
    EXPECT_EQ(countOf(report, "\t\t Tiny edge TAG " + std::to_string(edges[1]->queryDisplayId()) + " "), 1);
    EXPECT_EQ(countOf(report, " and Tiny edge TAG " + std::to_string(edges[0]->queryDisplayId()) + " \n"), 1);
    EXPECT_EQ(countOf(report, "Frozen Edge"), 0);
}

TEST_F(GeneralMesherTest, TinyEdgeReportOfNoFacesWritesNothing)
{
    EXPECT_EQ(mesher()->reportTinyEdges(0, nullptr), 0);
    squares(1);
    EXPECT_EQ(channel1().find("Tiny edge"), std::string::npos);
}

class GeneralMesherSliverTest : public TriangleMeshTestBase {};

TEST_F(GeneralMesherSliverTest, MinimumStretchBelowTheLimitMakesANodeLoopFace)
{
    struct Case {
        double stretch;
        bool sliver;
    };
    for (const Case& c : {Case{0.005, true}, Case{0.006, false}}) {
        SCOPED_TRACE(c.stretch);
        restart();
        std::vector<IElement*> elements;
        buildGridPlate(2, false, elements);
        IMeshFace* face = this->face(model.faces().front().id);
        ASSERT_NE(face, nullptr);
        ASSERT_TRUE(face->isMeshed());
        face->setMinStretch(c.stretch);
        IMeshFace* faces[] = {face};
        IMeshFace* found[1] = {nullptr};
        int foundCount = 0;
        EXPECT_EQ(qorSurfaceGeneralMesher::getInstance()->collectSliverFaces(1, faces, &foundCount, found), 0);
        EXPECT_EQ(foundCount, c.sliver ? 1 : 0);
        EXPECT_EQ(found[0], c.sliver ? face : nullptr);
        EXPECT_EQ(face->isMeshed(), !c.sliver);
        EXPECT_EQ(face->queryMeshingMethod() == 5, c.sliver);
    }
}

TEST_F(GeneralMesherSliverTest, SliverOptionOfTheHostLeavesFacesAlone)
{
    host.meshOptions.on_querySliverFaceOption = [] { return true; };
    std::vector<IElement*> elements;
    buildGridPlate(2, false, elements);
    IMeshFace* face = this->face(model.faces().front().id);
    face->setMinStretch(0.001);
    IMeshFace* faces[] = {face};
    IMeshFace* found[1] = {nullptr};
    int foundCount = 0;
    EXPECT_EQ(qorSurfaceGeneralMesher::getInstance()->collectSliverFaces(1, faces, &foundCount, found), 0);
    EXPECT_EQ(foundCount, 0);
    EXPECT_TRUE(face->isMeshed());
}

// Candidates that the free-map mesher left at free-map status 4 form the
// "Can be Map meshed" group, which runs only when one of them is a fillet.
TEST_F(GeneralMesherTest, CanBeMapMeshedGroupRunsOnlyWithAFillet)
{
    for (bool fillet : {true, false}) {
        SCOPED_TRACE(fillet ? "one fillet" : "no fillet");
        restart();
        std::vector<IMeshFace*> faces = squares(2);
        const int filletId = faces[0]->queryAppId();
        host.face.on_isFillet = [fillet, filletId](int id) { return fillet && id == filletId; };
        host.meshFace.on_queryMeshType = [](int) { return 4; };
        // Hex sweep mode makes every face a free-map candidate.
        setMeshingMode(5);
        try {
            (void)mesher()->mesh(2, faces.data());
        } catch (const TYX::CaeQor::Error&) {
        }
        EXPECT_EQ(faces[0]->queryMeshingMethod(), 3);
        EXPECT_EQ(faces[1]->queryMeshingMethod(), 3);
        const std::string report = channel1();
        EXPECT_EQ(countOf(report, " \t ===== Candidate FMM faces iNumMapFaces = 2 filtered out to "
                                  "nFacesCanBeMapMeshed = 2 \n"),
                  fillet ? 1 : 0);
    }
}

// Only a face of two loops whose box-with-hole kind is 9 or 11 goes to the
// two-loop preparation, which leaves the face as it is; kind 0 and a
// one-loop face are passed by.
TEST_F(GeneralMesherTest, TwoLoopPreparationByBoxWithHoleKind)
{
    struct Case {
        const char* name;
        bool twoLoops;
        int kind;
        int code;  // -1: returns
    };
    const Case cases[] = {
        {"two loops, kind 9", true, 9, -1}, {"two loops, kind 11", true, 11, -1},
        {"two loops, kind 0", true, 0, -1}, {"two loops, kind 10", true, 10, -1},
        {"one loop, kind 9", false, 9, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        use(c.twoLoops ? ReferenceGeometry::squarePlateWithSquareHole() : ReferenceGeometry::unitSquare());
        IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        ASSERT_NE(face, nullptr);
        ASSERT_EQ(face->queryNumLoops(), c.twoLoops ? 2 : 1);
        face->setBoxWithHoleKind(c.kind);
        IMeshFace* faces[] = {face};
        int answer = -2;
        EXPECT_EQ(thrownCode([&] { answer = mesher()->prepareTwoLoopFaces(1, faces); }), c.code);
        if (c.code == -1)
            EXPECT_EQ(answer, 0);
        EXPECT_EQ(face->queryNumLoops(), c.twoLoops ? 2 : 1);
        EXPECT_FALSE(face->isMeshed());
    }
}

// In host patch mode every face runs its host-patch preparation, whichever
// group it is sorted into; there is nothing left for it to do, so faces in
// no group still reach no group mesher and nothing is raised.
TEST_F(GeneralMesherTest, HostPatchModePreparesEveryFaceWithoutAGap)
{
    std::vector<IMeshFace*> faces = squares(2);
    setMeshingMode(0);
    qorRunState::setHostPatchMode(1);
    ASSERT_TRUE(qorRunState::isHostPatchMode());
    faces[0]->setMeshState(14);
    faces[1]->setMeshFaceStatus(kUnmeshableFlag);
    EXPECT_EQ(thrownCode([&] { (void)mesher()->mesh(2, faces.data()); }), -1);
    EXPECT_EQ(faces[0]->queryMeshState(), 14);
    EXPECT_FALSE(faces[1]->isMeshed());
}

// No mesher makes point elements on mesh vertices: the release over a
// meshed plate's vertices deletes nothing and answers 0; a null face is
// passed by.
TEST_F(GeneralMesherSliverTest, VertexElementReleaseLeavesAMeshedPlateAsItIs)
{
    std::vector<IElement*> elements;
    buildGridPlate(2, false, elements);
    IMeshFace* face = this->face(model.faces().front().id);
    ASSERT_NE(face, nullptr);
    ASSERT_TRUE(face->isMeshed());
    const int numElements = face->queryNumElements();
    const int numNodes = face->queryNumNodes();
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    for (IMeshEdge* edge : edges)
        for (IMeshVertex* vertex : {edge->queryStartVertex(), edge->queryEndVertex()})
            ASSERT_NE(vertex->queryNode(), nullptr);
    qorSurfaceGeneralMesher* general = qorSurfaceGeneralMesher::getInstance();
    EXPECT_EQ(general->releaseVertexElements(face), 0);
    EXPECT_EQ(face->queryNumElements(), numElements);
    EXPECT_EQ(face->queryNumNodes(), numNodes);
    EXPECT_EQ(general->releaseVertexElements(nullptr), 0);
}
