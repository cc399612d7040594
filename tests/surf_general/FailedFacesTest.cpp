// The closing steps of face meshing: the failed-face summary sent to the
// host and the removal of orphan nodes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "IMeshFace.h"
#include "INode.h"
#include "ReportCaptureTestBase.h"
#include "TriangleMeshTestBase.h"
#include "qorReportChannels.h"
#include "qorSurfaceMesherAdaptor.h"

using qorhost::ReferenceGeometry;
using Values = std::vector<std::pair<int, std::string>>;

// These tests set face states by hand, with no mesher run, then call the static closing steps of
// the adaptor and check what they leave behind. The summary tests use unmeshed squares and compare
// the values recorded by the host's debug object. The orphan tests need a plate with real elements
// and nodes, and check node geometry and the text of report channel 1. State set on a face must be
// in place before the closing step is called, since that step reads it from the face.
class FailedFaceSummaryTest : public MeshGeometryTestBase {
protected:
    // n separate unit squares; their host ids.
    std::vector<int> squares(int n)
    {
        use(ReferenceGeometry::separateUnitSquares(n, 1));
        std::vector<int> ids;
        for (const auto& f : model.faces()) {
            // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
            // that returns void.
            EXPECT_NE(factory().getMeshSurface(f.id, 0, 0), nullptr);
            ids.push_back(f.id);
        }
        return ids;
    }
    // Repeated lookups of one id must give the same face, since the tests set state through one
    // call and the summary looks the face up again by id.
    IMeshFace* face(int id) { return factory().getMeshSurface(id, 0, 0); }
};

TEST_F(FailedFaceSummaryTest, ListsUnmeshedUnfrozenFailedFacesAndDimpleMeshes)
{
    const std::vector<int> ids = squares(4);
    face(ids[0])->setMeshState(1);   // failed
    face(ids[1])->setMeshState(0);   // fine
    face(ids[2])->setMeshState(9);   // frozen: not listed
    face(ids[3])->setMeshState(-2);  // unmeshed: failed
    // Dimple meshes are counted apart from failures: this face has state 0, so it adds to the last
    // value but not to the failed count.
    face(ids[1])->setDimple();
    face(ids[1])->setMesherUsed(11);
    std::vector<int> request = ids;
    // The request becomes five ids with the unknown one second, so the faces behind it are reached
    // only if the loop goes on past it.
    request.insert(request.begin() + 1, 99999);  // no such face: skipped
    qorSurfaceMesherAdaptor::reportFailedFaces(static_cast<int>(request.size()), request.data());
    // The failed count comes first, then one label per failed face in request order, then the
    // dimple count. States 1 and -2 give the 2; states 0 and 9 add nothing.
    const Values expected = {{2, "NUMBER OF FACES FAILED TO MESH"},
                             {face(ids[0])->queryLabel(), "FAILED TO MESH FACE ID"},
                             {face(ids[3])->queryLabel(), "FAILED TO MESH FACE ID"},
                             {1, "NUMBER OF FACES WITH DIMPLE MESH"}};
    EXPECT_EQ(host.debug.reportValues, expected);
}

TEST_F(FailedFaceSummaryTest, ARequestWithoutFailuresSendsNothing)
{
    const std::vector<int> ids = squares(2);
    face(ids[0])->setMeshState(0);
    face(ids[1])->setMeshState(0);
    qorSurfaceMesherAdaptor::reportFailedFaces(2, ids.data());
    // Counts of zero are left out altogether, not sent as 0.
    EXPECT_TRUE(host.debug.reportValues.empty());
}

class FailedFaceMeshTest : public ReportCaptureTest<TriangleMeshTestBase> {
protected:
    // A 2 x 2 plate of triangles; its face.
    IMeshFace* meshedPlate()
    {
        std::vector<IElement*> elements;
        buildGridPlate(2, false, elements);
        return face(model.faces().front().id);
    }
};

// A face with a mesh is no failed face, whatever its status.
TEST_F(FailedFaceMeshTest, AMeshedFaceIsNotListed)
{
    IMeshFace* plate = meshedPlate();
    // Without a mesh, state 1 would put the face on the list, so this precondition is what gives
    // the test its meaning.
    ASSERT_TRUE(plate->isMeshed());
    plate->setMeshState(1);
    const int id = plate->queryAppId();
    qorSurfaceMesherAdaptor::reportFailedFaces(1, &id);
    EXPECT_TRUE(host.debug.reportValues.empty());
}

// A failed face, or one that failed to flatten with a self-intersecting
// boundary or a stack overflow, triggers the search over all faces.
TEST_F(FailedFaceMeshTest, FailedFaceTriggersTheSearchAndUnusedNodesAreDetached)
{
    struct Case {
        int status;
        int detail;
    };
    // Status 1 needs no detail, while status 14 triggers only with certain details: 129 and 132
    // do, 7 does not.
    for (const Case& c : {Case{1, 0}, Case{14, 129}, Case{14, 132}}) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << " detail " << c.detail);
        restart();
        setMeshingMode(0);
        IMeshFace* plate = meshedPlate();
        const double p[3] = {0.5, 0.25, 0.0};
        // Created after the elements, so none of them uses this node.
        INode* orphan = plate->createNodeAtPoint(p);
        ASSERT_NE(orphan, nullptr);
        // Geometry must be present beforehand, or the null check after the removal would prove
        // nothing.
        ASSERT_NE(orphan->queryGeometry(), nullptr);
        plate->setMeshState(c.status);
        plate->setFacetQuality(c.detail);
        IMeshFace* faces[] = {plate};
        qorSurfaceMesherAdaptor::removeOrphanNodes(1, faces);
        EXPECT_EQ(orphan->queryGeometry(), nullptr);
        // The 2 x 2 plate has 3 x 3 = 9 nodes in use, and these must keep their geometry.
        for (int i = 0; i < 9; ++i)
            EXPECT_NE(node(i)->queryGeometry(), nullptr) << "node " << i;
        const std::string report = channel1();
        EXPECT_NE(report.find("Searching for orphan nodes in qorSurfaceMesherAdaptor::removeOrphanNodes ...\n"),
                  std::string::npos);
        EXPECT_EQ(report.find("No orphan nodes found"), std::string::npos);
    }
}

TEST_F(FailedFaceMeshTest, SearchWithoutOrphansSaysSo)
{
    setMeshingMode(3);
    IMeshFace* plate = meshedPlate();
    // Status 1 starts the search even on a meshed face, unlike in the summary, which passes such a
    // face by.
    plate->setMeshState(1);
    IMeshFace* faces[] = {plate};
    qorSurfaceMesherAdaptor::removeOrphanNodes(1, faces);
    EXPECT_NE(channel1().find("No orphan nodes found\n"), std::string::npos);
}

// Without a trigger nothing is searched and nothing written; in meshing
// modes 4 and 5 the report channel is not even opened.
TEST_F(FailedFaceMeshTest, NoTriggerOrOtherModesLeaveNodesAndReportAlone)
{
    struct Case {
        int mode;
        int status;
        int detail;
        bool channelOpen;
    };
    // The first two cases lack a trigger; the last two carry status 1, which would trigger in mode
    // 0, so there the mode alone prevents the search.
    for (const Case& c : {Case{0, 0, 0, true}, Case{3, 14, 7, true}, Case{4, 1, 0, false}, Case{5, 1, 0, false}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " status " << c.status);
        restart();
        setMeshingMode(c.mode);
        IMeshFace* plate = meshedPlate();
        const double p[3] = {0.5, 0.25, 0.0};
        INode* orphan = plate->createNodeAtPoint(p);
        plate->setMeshState(c.status);
        plate->setFacetQuality(c.detail);
        IMeshFace* faces[] = {plate};
        qorSurfaceMesherAdaptor::removeOrphanNodes(1, faces);
        EXPECT_NE(orphan->queryGeometry(), nullptr);
        EXPECT_EQ(qorLogFile(1) != nullptr, c.channelOpen);
        if (c.channelOpen) {
            // The bare word matches both the search announcement and the message for an empty
            // result, so neither may appear.
            EXPECT_EQ(channel1().find("orphan"), std::string::npos);
        }
    }
}
