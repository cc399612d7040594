// Dependent faces of a meshing request over the reference host's dependency
// records: the target-dependent faces and match-edge pairs of a request, the
// source faces created for them, the faces a mesher drops, and the master of
// a source/target pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CAppWorkSpace.h"
#include "CElementEdge.h"
#include "CUtilMeshFace.h"
#include "ERROR_assertion.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceFaceDependencies.h"
#include "qor_error.h"

namespace {

using qorhost::HostFaceDependency;
using D = qorhost::ReferenceFaceDependencies;

class FaceDependentsTest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        request.install(host);
    }

    // Mesh faces and edges by square index (the face is made on first use).
    IMeshFace* face(int i) { return factory().getMeshSurface(D::squareFace(i), 0, 0); }
    IMeshEdge* edge(int i, int side)
    {
        face(i);
        return factory().getMeshEdge(D::squareEdge(i, side));
    }
    // Makes the faces 301 to 308, in that order.
    std::vector<IMeshFace*> allFaces()
    {
        std::vector<IMeshFace*> faces;
        for (int i = 0; i < 8; ++i)
            faces.push_back(face(i));
        return faces;
    }
    // Gives the square's side a frozen mesh or a host element count (before
    // the edge is first asked).
    void freezeSide(int i, int side) { request.attributes.frozenEdges.insert(D::squareEdge(i, side)); }
    void countSide(int i, int side)
    {
        request.attributes.edgeMeshControls[D::squareEdge(i, side)] = qorhost::HostMeshControl{3, 4.0};
    }

    static std::vector<IMeshEdge*> edgesById(std::vector<IMeshEdge*> edges)
    {
        std::sort(edges.begin(), edges.end(),
                  [](IMeshEdge* a, IMeshEdge* b) { return a->queryId() < b->queryId(); });
        return edges;
    }
    static std::vector<IMeshFace*> facesById(std::vector<IMeshFace*> faces)
    {
        std::sort(faces.begin(), faces.end(),
                  [](IMeshFace* a, IMeshFace* b) { return a->queryId() < b->queryId(); });
        return faces;
    }

    qorhost::ReferenceDependentRequest request;
};

// ---- master choice ----

TEST_F(FaceDependentsTest, MasterChoiceWithoutAFaceOrWithAFrozenFace)
{
    IMeshFace* plain = face(0);
    IMeshFace* frozen = face(4);
    EXPECT_EQ(CUtilMeshFace::chooseMasterFace(nullptr, plain), nullptr);
    EXPECT_EQ(CUtilMeshFace::chooseMasterFace(plain, nullptr), nullptr);
    EXPECT_EQ(CUtilMeshFace::chooseMasterFace(frozen, plain), frozen);
    EXPECT_EQ(CUtilMeshFace::chooseMasterFace(plain, frozen), frozen);
}

// Target square 0 and source square 6, with the given numbers of constrained
// sides (frozen first, then counted).
TEST_F(FaceDependentsTest, MasterChoiceByConstrainedEdgeCounts)
{
    struct Case {
        int frozenT, countedT, frozenS, countedS;
        bool sourceWins;
    };
    const Case cases[] = {
        {0, 0, 0, 0, false},  // no constrained edges: the target
        {0, 0, 1, 0, true},   // only the source has some
        {0, 0, 0, 2, true},
        {1, 0, 1, 0, true},   // a tie goes to the source
        {1, 1, 0, 2, true},
        {1, 1, 1, 0, false},  // the target has more
        {0, 1, 0, 0, false},  // only the target has some
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frozenT << c.countedT << c.frozenS << c.countedS);
        restart();
        request = qorhost::ReferenceDependentRequest();
        for (int side = 0; side < c.frozenT; ++side)
            freezeSide(0, side);
        for (int side = c.frozenT; side < c.frozenT + c.countedT; ++side)
            countSide(0, side);
        for (int side = 0; side < c.frozenS; ++side)
            freezeSide(6, side);
        for (int side = c.frozenS; side < c.frozenS + c.countedS; ++side)
            countSide(6, side);
        request.install(host);
        IMeshFace* target = face(0);
        IMeshFace* source = face(6);
        EXPECT_EQ(CUtilMeshFace::chooseMasterFace(target, source), c.sourceWins ? source : target);
    }
}

TEST_F(FaceDependentsTest, AFilletIsMasterBeforeEdgeCounts)
{
    host.face.on_isFillet = [](int id) { return id == D::squareFace(6); };
    freezeSide(0, 0);
    freezeSide(0, 1);
    IMeshFace* target = face(0);
    IMeshFace* fillet = face(6);
    EXPECT_EQ(CUtilMeshFace::chooseMasterFace(target, fillet), fillet);
    EXPECT_EQ(CUtilMeshFace::chooseMasterFace(fillet, target), fillet);
}

// ---- constrained edges ----

TEST_F(FaceDependentsTest, ConstrainedEdgesAreFrozenFreeMatchedOrCounted)
{
    // Square 0: bottom frozen, right with a free-match definition only
    // (kind -1, no count), top with a host count, left plain.
    freezeSide(0, 0);
    request.attributes.edgeMeshControls[D::squareEdge(0, 1)] = qorhost::HostMeshControl{};
    countSide(0, 2);
    request.install(host);
    std::vector<IMeshEdge*> out{edge(3, 0)};
    std::vector<IMeshEdge*>& answer = CUtilMeshFace::collectConstrainedEdges(out, face(0));
    EXPECT_EQ(&answer, &out);
    EXPECT_EQ(out, (std::vector<IMeshEdge*>{edge(0, 0), edge(0, 1), edge(0, 2)}));

    CUtilMeshFace::collectConstrainedEdges(out, face(3));
    EXPECT_TRUE(out.empty());
    CUtilMeshFace::collectConstrainedEdges(out, nullptr);
    EXPECT_TRUE(out.empty());
}

TEST_F(FaceDependentsTest, ACountFromTheFaceSizeConstrainsEveryEdge)
{
    request.attributes.faceSizeValues[D::squareFace(0)] = 0.25;
    request.install(host);
    std::vector<IMeshEdge*> out;
    CUtilMeshFace::collectConstrainedEdges(out, face(0));
    EXPECT_EQ(out, (std::vector<IMeshEdge*>{edge(0, 0), edge(0, 1), edge(0, 2), edge(0, 3)}));
}

TEST_F(FaceDependentsTest, FreeMatchDefinitionsDoNotCountInPatchRemeshMode)
{
    request.attributes.edgeMeshControls[D::squareEdge(0, 1)] = qorhost::HostMeshControl{};
    request.install(host);
    IMeshFace* square = face(0);
    setMeshingMode(9);
    std::vector<IMeshEdge*> out;
    CUtilMeshFace::collectConstrainedEdges(out, square);
    EXPECT_TRUE(out.empty());
}

// ---- target-dependent faces of a request ----

// One-way target 302, frozen target 305, plain faces; 306 and 307 matched
// to each other, 308's bottom matched to the target 302's bottom.
TEST_F(FaceDependentsTest, OneWayAndFrozenTargetsAndMatchEdgePairs)
{
    std::vector<IMeshFace*> all = allFaces();
    std::vector<IMeshFace*> faces = {all[0], all[1], nullptr, all[4], all[5], all[6], all[7]};
    IMeshFace* earlier = all[0];
    std::vector<IMeshFace*> dependents{earlier};
    std::vector<IMeshEdge*> matches;
    CUtilMeshFace::collectTargetDependentFaces(static_cast<int>(faces.size()), faces.data(), dependents, matches);
    EXPECT_EQ(dependents, (std::vector<IMeshFace*>{earlier, all[1]}));
    // The pair is reported once, in ascending id.
    EXPECT_EQ(matches, edgesById({edge(5, 1), edge(6, 3)}));
}

TEST_F(FaceDependentsTest, NoMatchPairOnAFrozenTargetsEdge)
{
    // 301's top is matched to the frozen target 305's top.
    request.attributes.matchEdges[D::squareEdge(0, 2)] = {D::squareEdge(4, 2), false};
    std::vector<IMeshFace*> faces = {face(0), face(4)};
    std::vector<IMeshFace*> dependents;
    std::vector<IMeshEdge*> matches;
    CUtilMeshFace::collectTargetDependentFaces(2, faces.data(), dependents, matches);
    EXPECT_TRUE(dependents.empty());
    EXPECT_TRUE(matches.empty());

    // Without the frozen target in the request its edges are other edges'
    // partners only, and the pair counts.
    std::vector<IMeshFace*> alone = {face(0)};
    CUtilMeshFace::collectTargetDependentFaces(1, alone.data(), dependents, matches);
    EXPECT_EQ(matches, edgesById({edge(0, 2), edge(4, 2)}));
}

// A match-mesh-control target whose source is not registered lists itself
// once and never a null face, whether it was listed by this call or before.
TEST_F(FaceDependentsTest, UnregisteredMatchMeshControlSourceNeverListsNull)
{
    request.dependencies.targets[D::squareFace(2)] = HostFaceDependency{399, std::nullopt, false, true};
    IMeshFace* target = face(2);
    struct Case {
        std::vector<IMeshFace*> request, before, after;
    };
    const Case cases[] = {
        {{target}, {}, {target}},
        {{target, target}, {}, {target}},
        {{target}, {target}, {target}},
    };
    for (const Case& c : cases) {
        std::vector<IMeshFace*> faces = c.request;
        std::vector<IMeshFace*> dependents = c.before;
        std::vector<IMeshEdge*> matches;
        CUtilMeshFace::collectTargetDependentFaces(static_cast<int>(faces.size()), faces.data(), dependents,
                                                   matches);
        EXPECT_EQ(dependents, c.after);
        EXPECT_EQ(std::count(dependents.begin(), dependents.end(), nullptr), 0);
    }
}

// Each face of the pair names the other: the first visit decides the master
// and lists the other face, the second lists the first face.
TEST_F(FaceDependentsTest, MatchMeshControlPairListsTheNonMasterFirst)
{
    struct Case {
        bool constrainSecond;
        int firstListed, secondListed;
    };
    // Without constrained edges 303 stays master of itself; with a frozen
    // side on 304, 304 is master.
    const Case cases[] = {{false, 3, 2}, {true, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constrainSecond);
        restart();
        request = qorhost::ReferenceDependentRequest();
        if (c.constrainSecond)
            freezeSide(3, 0);
        request.install(host);
        std::vector<IMeshFace*> faces = {face(2), face(3)};
        std::vector<IMeshFace*> dependents;
        std::vector<IMeshEdge*> matches;
        CUtilMeshFace::collectTargetDependentFaces(2, faces.data(), dependents, matches);
        EXPECT_EQ(dependents, (std::vector<IMeshFace*>{face(c.firstListed), face(c.secondListed)}));
        EXPECT_TRUE(matches.empty());
    }
}

// ---- source faces ----

TEST_F(FaceDependentsTest, SourceFacesAreMadeOnlyWhenMissingAndNotCopied)
{
    // 302's source 301 is not made yet but the target copies its mesh; 303
    // names a source the host does not know; 304's source 307 is registered.
    request.dependencies.targets[D::squareFace(1)].duplicateMasterMesh = true;
    request.dependencies.targets[D::squareFace(2)] = HostFaceDependency{399, std::nullopt};
    request.dependencies.targets[D::squareFace(3)] = HostFaceDependency{D::squareFace(6), std::nullopt};
    face(6);
    std::vector<IMeshFace*> dependents = {nullptr, face(1), face(2), face(3)};
    CUtilMeshFace::createSourceFacesOfDependentFaces(dependents);
    CAppWorkSpace* app = CAppWorkSpace::getInstance();
    EXPECT_EQ(app->findFace(D::squareFace(0)), nullptr);
    EXPECT_EQ(app->findMeshFace(D::squareFace(0)), nullptr);
    EXPECT_EQ(app->findMeshFace(399), nullptr);
}

TEST_F(FaceDependentsTest, AMissingSourceFaceIsMadeAndRegistered)
{
    std::vector<IMeshFace*> dependents = {face(1)};
    ASSERT_EQ(CAppWorkSpace::getInstance()->findMeshFace(D::squareFace(0)), nullptr);
    // Meshing mode 4: the box-with-hole classification that completes a
    // load in mode 3 is not in this build.
    setMeshingMode(4);
    CUtilMeshFace::createSourceFacesOfDependentFaces(dependents);
    IMeshFace* source = CAppWorkSpace::getInstance()->findMeshFace(D::squareFace(0));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->queryAppId(), D::squareFace(0));
}

// A record naming another target, or a face the host does not declare
// dependent, fails a checked assertion that does not stop the operation.
TEST_F(FaceDependentsTest, TargetIdAssertionsDoNotStopTheCreation)
{
    MACH_set_checking_level(1);
    request.dependencies.targets[D::squareFace(1)].target = 999;
    request.dependencies.targets[D::squareFace(1)].duplicateMasterMesh = true;
    std::vector<IMeshFace*> dependents = {face(1), face(5)};
    testing::internal::CaptureStderr();
    CUtilMeshFace::createSourceFacesOfDependentFaces(dependents);
    const std::string text = testing::internal::GetCapturedStderr();
    MACH_set_checking_level(0);
    EXPECT_NE(text.find("zFaceDependency.iTargetFaceId == pTargetMeshFace->appFaceId()"), std::string::npos);
    EXPECT_NE(text.find("true == bIsTargetDependentFace"), std::string::npos);
    EXPECT_EQ(CAppWorkSpace::getInstance()->findMeshFace(D::squareFace(0)), nullptr);
}

// ---- match edges of a mesher's face group ----

TEST_F(FaceDependentsTest, DependentFacesAndFreeMatchEdgesOfAFaceGroup)
{
    // 302's bottom is matched back to 308's bottom: it lies on the unmeshed
    // target 302, so 302 is listed instead of the edge.  307's left is
    // meshed already.
    request.attributes.matchEdges[D::squareEdge(1, 0)] = {D::squareEdge(7, 0), false};
    std::vector<IMeshFace*> faces = {face(7), face(1), face(0), face(5), face(6)};
    edge(6, 3)->setFrozenDataLoaded(true);
    std::vector<IMeshFace*> dependents;
    std::vector<IMeshEdge*> matches;
    for (int pass = 0; pass < 2; ++pass) {
        CUtilMeshFace::collectDependentFacesOfMatchEdges(static_cast<int>(faces.size()), faces.data(), dependents,
                                                         matches);
        EXPECT_EQ(dependents, std::vector<IMeshFace*>{face(1)});
        EXPECT_EQ(matches, edgesById({edge(5, 1), edge(7, 0)}));
    }
}

// ---- removing dependents from a face list ----

TEST_F(FaceDependentsTest, AListWithoutDependentsStaysAsItIs)
{
    std::vector<IMeshFace*> all = allFaces();
    std::vector<IMeshFace*> faces = {all[7], all[0], all[5]};
    const std::vector<IMeshFace*> before = faces;
    int count = 3;
    CUtilMeshFace::removeTargetDependentFaces(&count, faces.data());
    EXPECT_EQ(count, 3);
    EXPECT_EQ(faces, before);
}

TEST_F(FaceDependentsTest, DependentsAreDroppedAndTheRestSortedById)
{
    std::vector<IMeshFace*> all = allFaces();
    // A match-mesh-control target whose source is not in the list stays.
    request.dependencies.targets[D::squareFace(2)] = HostFaceDependency{D::squareFace(6), std::nullopt, false, true};
    std::vector<IMeshFace*> faces = {all[7], all[1], all[2], all[0], all[4]};
    int count = 5;
    CUtilMeshFace::removeTargetDependentFaces(&count, faces.data());
    ASSERT_EQ(count, 3);
    const std::vector<IMeshFace*> kept(faces.begin(), faces.begin() + 3);
    EXPECT_EQ(kept, facesById({all[7], all[2], all[0]}));
    // Entries past the new count are left alone.
    EXPECT_EQ(faces[3], all[0]);
    EXPECT_EQ(faces[4], all[4]);
}

TEST_F(FaceDependentsTest, MatchMeshControlPairInTheListKeepsItsMasters)
{
    struct Case {
        bool oneWay;       // only 303 names 304 (304 is a plain face)
        bool constrain304; // a frozen side on 304
        std::vector<int> kept;
    };
    const Case cases[] = {
        {false, false, {2, 3, 0}},  // each face is its own master: nothing dropped
        {true, false, {2, 3, 0}},   // 303 stays master over the plain 304
        {true, true, {3, 0}},       // 304 is master: 303 goes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.oneWay << c.constrain304);
        restart();
        request = qorhost::ReferenceDependentRequest();
        if (c.oneWay)
            request.dependencies.targets.erase(D::squareFace(3));
        if (c.constrain304)
            freezeSide(3, 0);
        request.install(host);
        std::vector<IMeshFace*> faces = {face(2), face(3), face(0)};
        const std::vector<IMeshFace*> before = faces;
        int count = 3;
        CUtilMeshFace::removeTargetDependentFaces(&count, faces.data());
        std::vector<IMeshFace*> expected;
        for (int i : c.kept)
            expected.push_back(face(i));
        if (expected.size() == before.size()) {
            EXPECT_EQ(faces, before);
        } else {
            ASSERT_EQ(count, static_cast<int>(expected.size()));
            EXPECT_EQ(std::vector<IMeshFace*>(faces.begin(), faces.begin() + count), facesById(expected));
        }
    }
}

// ---- locking a face's element edges ----

TEST_F(FaceDependentsTest, EveryElementEdgeOfTheFaceIsLocked)
{
    // The run's set of locked element edges, as a meshing run makes it.
    createLockedElementEdgeSet();
    IMeshFace* square = face(0);
    INode* a = square->createNode(0, 0, 0);
    INode* b = square->createNode(1, 0, 0);
    INode* c = square->createNode(1, 1, 0);
    INode* d = square->createNode(0, 1, 0);
    INode* first[3] = {a, b, c};
    INode* second[3] = {a, c, d};
    IElement* t1 = square->addTria(first, true);
    IElement* t2 = square->addTria(second, true);
    ASSERT_NE(t1, nullptr);
    ASSERT_NE(t2, nullptr);
    const int before = queryNumLockedElementEdges();
    CUtilMeshFace::lockFaceElementEdges(square);
    CUtilMeshFace::lockFaceElementEdges(square);
    CUtilMeshFace::lockFaceElementEdges(nullptr);
    EXPECT_EQ(queryNumLockedElementEdges(), before + 5);
    for (IElement* element : {t1, t2}) {
        IElementEdge* edges[4] = {};
        const int n = element->queryElementEdges(edges);
        ASSERT_EQ(n, 3);
        for (int i = 0; i < n; ++i)
            EXPECT_TRUE(isLockedElementEdge(edges[i]));
    }
    deleteLockedElementEdgeSet();
}

}  // namespace
