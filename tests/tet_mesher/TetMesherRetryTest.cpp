// The skin checks before a tetrahedral run and the retries after a run that
// named failing skin nodes: the faces around them remeshed smaller and the
// volume meshed again, five rounds at most; constrained faces reported.
#include <string>
#include <vector>

#include "CUtilMeshVolume.h"
#include "TetMesherFixture.h"
#include "qor_error.h"

using qorhost::ReferenceGeometry;

namespace {

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// ---------------------------------------------------------------------------
// Skin checks

TEST_F(TetMesherTest, UnmeshedSkinFaceFailsWith89OnFaceAndVolume)
{
    use(ReferenceGeometry::boxVolume());
    const int unmeshed = model.faces()[2].id;
    meshSkin(ReferenceGeometry::boxVolume(), 1.0, {unmeshed});
    IMeshVolume* box = volume();
    EXPECT_EQ(mesher()->mesh(1, &box), 89);
    EXPECT_EQ(tetRunScript().calls, 0);
    EXPECT_EQ(box->queryVolumeStatus(), 89);
    ASSERT_EQ(fatalErrors(89, 1), 1);
    for (const auto& report : host.errorHandler.fatalErrors)
        if (report.entityKind == 1)
            EXPECT_EQ(report.entityId, unmeshed);
    EXPECT_EQ(fatalErrors(89, 0), 1);
}

// The walls of an open box have a free edge: they pass without a mesh and
// ask for the orphan check; the bottom, closed on all sides, must be meshed.
TEST_F(TetMesherTest, FaceWithAFreeEdgeIsAcceptedUnmeshed)
{
    for (bool meshBottom : {true, false}) {
        restart();
        const ReferenceGeometry open = ReferenceGeometry::boxVolumeWithFaces({true, false, true, true, true, true});
        use(open);
        std::vector<int> leaveOut;
        for (size_t i = meshBottom ? 1 : 0; i < model.faces().size(); ++i)
            leaveOut.push_back(model.faces()[i].id);
        if (meshBottom)
            meshSkin(open, 1.0, leaveOut);
        else
            use(open);
        IMeshVolume* box = volume();
        ASSERT_EQ(box->queryNumFaces(), 5);
        EXPECT_EQ(tetMesher()->CheckSurfaceMesh(box), meshBottom ? 0 : 1) << meshBottom;
        EXPECT_EQ(box->queryOrphanCheck(), meshBottom ? 1 : -1) << meshBottom;
        EXPECT_EQ(box->queryVolumeStatus(), meshBottom ? -1 : 89) << meshBottom;
    }
}

// ---------------------------------------------------------------------------
// Retries

// Every run fails on a node the mesh database does not hold: no face can be
// remeshed, so only the size factor falls, five times, and the sixth request
// ends the retries for the rest of the call.
TEST_F(TetMesherTest, SixFailingRunsOnUnknownNodesExhaustTheRetries)
{
    meshSkin(ReferenceGeometry::boxVolume(), 1.0);
    tetRunScript().runs = {ScriptedTetRun{false, 1, {987654321}, {}, false}};
    IMeshVolume* box = volume();
    IMeshVolume* twice[2] = {box, box};
    EXPECT_EQ(mesher()->mesh(2, twice), 1);
    // Six runs for the first pass, one without retries for the second.
    EXPECT_EQ(tetRunScript().calls, 7);
    EXPECT_FALSE(tetMesher()->isRemeshAllowed());
    EXPECT_NEAR(tetMesher()->queryElementSizeFactor(), 1.05, 1e-12);
    const std::string log = channel1();
    EXPECT_EQ(occurrences(log, "#### FAILURE - Final RemeshVolume iteration exhausted - dElemSizeFactor = 0.0921811"),
              1u)
        << log;
    EXPECT_EQ(box->queryNumElements(), 0);
    EXPECT_EQ(box->queryVolumeStatus(), 1);
    EXPECT_EQ(host.errorHandler.warnings.size(), 6u);
}

// A remesh that makes the volume whole again ends the volume: the outer
// flow stores nothing more.  The failing node is none of the skin's, so the
// retry only lowers the size factor.
TEST_F(TetMesherTest, SuccessfulRemeshEndsWithoutASecondStore)
{
    meshSkin(ReferenceGeometry::boxVolume(), 1.0);
    IMeshVolume* box = volume();
    tetRunScript().runs = {ScriptedTetRun{false, 1, {987654321}, {}, false}, ScriptedTetRun{true, 0, {}, {}, false}};
    EXPECT_EQ(mesher()->mesh(1, &box), 0);
    EXPECT_EQ(tetRunScript().calls, 2);
    EXPECT_GT(box->queryNumElements(), 0);
    EXPECT_EQ(box->queryNumElements(), tetRunScript().lastTetCount);
    EXPECT_NEAR(tetMesher()->queryElementSizeFactor(), 0.7, 1e-12);
    EXPECT_EQ(host.errorHandler.warnings.size(), 1u);
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
}

// Failing nodes inside a skin face: the face is marked for remeshing and
// handed to the face remesher, which meshes it again smaller; the volume is
// meshed again after each round (the scripted failure repeats, so all five
// rounds run).
TEST_F(TetMesherTest, FailingNodesOnASkinFaceReachTheFaceRemesher)
{
    meshSkin(ReferenceGeometry::boxVolume(), 1.0);
    IMeshVolume* box = volume();
    IMeshFace* face = box->getFaceVector()[0];
    const int node = interiorNodeOf(face);
    ASSERT_GT(node, 0);
    tetRunScript().runs = {ScriptedTetRun{false, 1, {node}, {}, false}};
    int code = -1;
    EXPECT_NO_THROW(code = mesher()->mesh(1, &box));
    // Every round fails again: the volume is left failed.
    EXPECT_EQ(code, 1);
    EXPECT_EQ(face->queryMeshState(), 0);
    EXPECT_LT(face->querySizeScale(), 1.0);
    EXPECT_GT(face->queryNumElements(), 0);
    EXPECT_EQ(tetRunScript().calls, 6);
}

// Failing nodes that lie only on frozen faces: nothing may be remeshed.
TEST_F(TetMesherTest, FailingNodesOnlyOnFrozenFacesAbortTheRemesh)
{
    meshSkin(ReferenceGeometry::boxVolume(), 1.0);
    IMeshVolume* box = volume();
    std::vector<IMeshFace*> faces = box->getFaceVector();
    qorTetFailureReport report;
    for (IMeshFace* face : {faces[0], faces[1]}) {
        const int node = interiorNodeOf(face);
        ASSERT_GT(node, 0);
        report.addNodeId(node);
    }
    for (IMeshFace* face : faces)
        face->treatAsFrozen();
    EXPECT_EQ(tetMesher()->remeshVolume(box, report), -1);
    const std::string log = channel1();
    EXPECT_NE(log.find(" \t ===== All 2 faces flagged for remesh are frozen ===== \n \n"), std::string::npos) << log;
    EXPECT_NE(log.find(" ---------------------------ABORT---REMESHING---------------------- \n"), std::string::npos);
    EXPECT_EQ(occurrences(log, "Skipping constrained face"), 2u);
    EXPECT_EQ(faces[0]->queryMeshState(), 104);
    EXPECT_EQ(faces[1]->queryMeshState(), 104);
    EXPECT_NE(faces[2]->queryMeshState(), 104);
    EXPECT_EQ(fatalErrors(104, 1), 2);
    EXPECT_EQ(tetRunScript().calls, 0);
}

// Without retries the faces around the failing nodes are reported.
TEST_F(TetMesherTest, FailedChecksAreReportedOnTheFacesAroundTheNodes)
{
    meshSkin(ReferenceGeometry::boxVolume(), 1.0);
    IMeshVolume* box = volume();
    std::vector<IMeshFace*> faces = box->getFaceVector();
    qorTetFailureReport report;
    EXPECT_EQ(tetMesher()->reportFacesFailedInriaChecks(report), 0);
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
    report.addNodeId(interiorNodeOf(faces[3]));
    report.addNodeId(interiorNodeOf(faces[3]));
    report.addNodeId(987654321);
    EXPECT_EQ(tetMesher()->reportFacesFailedInriaChecks(report), 0);
    ASSERT_EQ(fatalErrors(104, 1), 1);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].entityId, faces[3]->queryAppId());

    // A node on a box corner touches three faces, one on a box edge two.
    for (int dimension : {0, 1}) {
        INode* found = nullptr;
        for (IElement* element : elementsOf(faces[0])) {
            INode* n[3] = {};
            element->queryKeyNodes(n);
            for (INode* node : n)
                if (found == nullptr && node->queryGeometry() != nullptr &&
                    node->queryGeometry()->queryDimension() == dimension)
                    found = node;
        }
        ASSERT_NE(found, nullptr) << dimension;
        host.errorHandler.fatalErrors.clear();
        qorTetFailureReport around;
        around.addNodeId(found->queryId());
        EXPECT_EQ(tetMesher()->reportFacesFailedInriaChecks(around), 0);
        EXPECT_EQ(fatalErrors(104, 1), dimension == 0 ? 3 : 2) << dimension;
        MeshFaceIdSet collected;
        EXPECT_EQ(tetMesher()->collectFacesOfFailedNodes(around, collected), 0);
        EXPECT_EQ(collected.size(), dimension == 0 ? 3u : 2u) << dimension;
    }
}

}  // namespace
