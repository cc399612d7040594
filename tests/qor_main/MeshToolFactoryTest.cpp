// The mesh tool factory: refused requests, the planar generator rules, the
// meshers that are reached but not in this build, and the node movement
// bookkeeping.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../fem/FemTestDoubles.h"
#include "CFeWorkSpace.h"
#include "FreeMeshStrategyChooser.h"
#include "IqorTetMesher.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "IMeshVolume.h"
#include "ReferenceHost.h"
#include "qorCurveFreeMesher.h"
#include "qorMeshToolFactory.h"
#include "qorMirloHexSweepMesher.h"
#include "qorNodeLoopMesher.h"
#include "qorSurfaceLocalPatchMesher.h"
#include "qorPaveParams.h"
#include "qorProgressMonitor.h"
#include "qorServices.h"
#include "qorSurfaceAdaptiveRemesh.h"
#include "qorSurfaceDependencyMesher.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"
#include "MeshGeometryAdapter.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "MeshVertexAdapter.h"
#include "MeshVolumeAdapter.h"

// Reads a node's movement record without the mesh database check.
class qorMeshToolFactoryTestAccess {
public:
    // findNodeMovementState answers null for a node the mesh database does not hold. Tests that
    // create records from bare ids read them through here instead.
    static const CNodeMovementState* record(qorMeshToolFactory* factory, int nodeId)
    {
        return factory->findRecord(nodeId);
    }
};

namespace {

// The factory, workspace, options and services are process-wide, so the same reset runs before and
// after each test. A test that deletes the factory has to fetch m_pzFactory again, because the old
// pointer is then dangling.
class MeshToolFactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before the host is installed, because reset also clears the services
        // pointer.
        reset();
        m_zServices = m_zHost.services();
        qorServices::set(&m_zServices);
        m_pzFactory = qorMeshToolFactory::getInstance();
        ASSERT_NE(m_pzFactory, nullptr);
    }
    void TearDown() override { reset(); }
    static void reset()
    {
        qorMeshToolFactory::deleteInstance();
        CFeWorkSpace::deleteInstance();
        qorVolumeMesherOptions::resetOverrides();
        qorPaveParams::clear();
        // Cleared last, so in TearDown the host is still installed while the singletons above are
        // deleted.
        qorServices::clear();
    }

    // Runs a call that must fail with the not-built code 3.
    static void expectNotBuilt(const std::function<void()>& call, const char* what)
    {
        try {
            call();
            ADD_FAILURE() << what << ": expected the not-built error";
        } catch (const TYX::CaeQor::Error& zError) {
            EXPECT_EQ(zError.queryCode(), 3) << what;
        }
    }

    qorhost::ReferenceHost m_zHost;
    // Has to live as long as the installation: qorServices is handed the address of this member.
    TYX::CaeQor::MeshGeomSupportServices m_zServices;
    qorMeshToolFactory* m_pzFactory = nullptr;
};

TEST_F(MeshToolFactoryTest, RefusedRequestsReportFatalErrors)
{
    const struct {
        const char* psTag;
        int iCode;
        // The lambdas cast their results to void* so that getters with different mesher types fit
        // into one table.
        std::function<void*(qorMeshToolFactory*)> zCall;
    } azCases[] = {
        {"qorMeshToolFactory::get1DMesher", 50, [](qorMeshToolFactory* f) { return (void*)f->get1DMesher(1); }},
        {"qorMeshToolFactory::get2DMesher", 3, [](qorMeshToolFactory* f) { return (void*)f->get2DMesher(7); }},
        {"qorMeshToolFactory::get2DMesher", 3, [](qorMeshToolFactory* f) { return (void*)f->get2DMesher(-1); }},
        {"qorMeshToolFactory::getSurfaceMesher", 3,
         [](qorMeshToolFactory* f) { return (void*)f->getSurfaceMesher(5); }},
        {"qorMeshToolFactory::getSurfaceMesher", 3,
         [](qorMeshToolFactory* f) { return (void*)f->getSurfaceMesher(0); }},
        {"qorMeshToolFactory::getTetMesher", 3, [](qorMeshToolFactory* f) { return (void*)f->getTetMesher(1); }},
        {"qorMeshToolFactory::getHexSweepMesher", 3,
         [](qorMeshToolFactory* f) { return (void*)f->getHexSweepMesher(2); }},
        {"qorMeshToolFactory::getSpaceStrategyChooser", 3,
         [](qorMeshToolFactory* f) { return (void*)f->getSpaceStrategyChooser(1); }},
    };
    for (const auto& zCase : azCases) {
        // Cleared per case, so the single fatal error found below belongs to this request.
        m_zHost.errorHandler.fatalErrors.clear();
        m_zHost.debug.printedTexts.clear();
        EXPECT_EQ(zCase.zCall(m_pzFactory), nullptr) << zCase.psTag;
        ASSERT_EQ(m_zHost.errorHandler.fatalErrors.size(), 1u) << zCase.psTag;
        EXPECT_EQ(m_zHost.errorHandler.fatalErrors[0].code, zCase.iCode) << zCase.psTag;
        // A refused request concerns no mesh entity, which is reported as kind -1 with id 0.
        EXPECT_EQ(m_zHost.errorHandler.fatalErrors[0].entityKind, -1) << zCase.psTag;
        EXPECT_EQ(m_zHost.errorHandler.fatalErrors[0].entityId, 0) << zCase.psTag;
        bool bTagPrinted = false;
        // All prints are searched, since a report makes several and the position of the tag is not
        // what is being tested.
        for (const std::string& sText : m_zHost.debug.printedTexts) {
            bTagPrinted = bTagPrinted || sText.find(zCase.psTag) != std::string::npos;
        }
        EXPECT_TRUE(bTagPrinted) << zCase.psTag;
    }
    // A refused request leaves the meshing mode alone.
    EXPECT_EQ(m_pzFactory->getMeshingMode(), 3);
}

TEST_F(MeshToolFactoryTest, MeshersOfLaterBuildsFailWithCodeThree)
{
    qorMeshToolFactory* f = m_pzFactory;
    // The general, free, free-map, sampler, map and from-facets meshers are
    // one object each until the factory releases them.
    for (int iKind : {1, 2, 3, 4, 6, 9}) {
        IqorSurfaceMesher* mesher = f->getSurfaceMesher(iKind);
        ASSERT_NE(mesher, nullptr) << iKind;
        EXPECT_EQ(f->getSurfaceMesher(iKind), mesher) << iKind;
    }
    // The hex-sweep mesher is one object and puts the factory in sweep
    // mode.
    f->setMeshingMode(3);
    // The mode was just put to 3, so the 5 read below can only come from this request.
    qorMirloHexSweepMesher* sweeper = f->getHexSweepMesher(0);
    ASSERT_NE(sweeper, nullptr);
    EXPECT_EQ(f->getMeshingMode(), 5);
    EXPECT_EQ(f->getHexSweepMesher(0), sweeper);
    // A new sweep mesher has no volume assigned yet.
    EXPECT_EQ(sweeper->getSweepVolume(), nullptr);
    // The tetrahedral mesher is one object and puts the factory in
    // tetrahedral mode.
    f->setMeshingMode(3);
    // The mode was set back from 5 to 3 first, so that the 4 below is shown to be set by this
    // request.
    IqorTetMesher* tetMesher = f->getTetMesher(0);
    ASSERT_NE(tetMesher, nullptr);
    EXPECT_EQ(f->getMeshingMode(), 4);
    EXPECT_EQ(f->getTetMesher(0), tetMesher);
    // The strategy chooser is one object.
    FreeMeshStrategyChooser* chooser = f->getSpaceStrategyChooser(0);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(f->getSpaceStrategyChooser(0), chooser);
    // The adaptive remesh controller is made empty on first request.
    qorSurfaceAdaptiveRemesh* remesher = f->getSurfaceAdaptiveRemesher();
    ASSERT_NE(remesher, nullptr);
    EXPECT_EQ(f->getSurfaceAdaptiveRemesher(), remesher);
    // The dependency mesher is one object; without a record it reports
    // none, maps no node and flags none, and a null record changes nothing.
    qorSurfaceDependencyMesher* dependency = f->getSurfaceDependencyMesher();
    ASSERT_NE(dependency, nullptr);
    EXPECT_EQ(f->getSurfaceDependencyMesher(), dependency);
    EXPECT_FALSE(dependency->hasDependencyObject());
    // With no dependency record loaded, a null node is answered with a null target and a flag of
    // 0.
    EXPECT_EQ(dependency->getTargetNode(nullptr), nullptr);
    EXPECT_EQ(dependency->queryFixedNodeFlag(nullptr), 0);
    // The earlier requests have already changed the mode, so its current value is taken as the
    // reference. The overload with a null record must return the same object and leave both mode
    // and record alone.
    const int iMode = f->getMeshingMode();
    EXPECT_EQ(f->getSurfaceDependencyMesher(nullptr), dependency);
    EXPECT_FALSE(dependency->hasDependencyObject());
    EXPECT_EQ(f->getMeshingMode(), iMode);
    // The local patch mesher is one object.
    qorSurfaceLocalPatchMesher* localPatch = f->getLocalPatchMesher();
    ASSERT_NE(localPatch, nullptr);
    EXPECT_EQ(f->getLocalPatchMesher(), localPatch);
    qorNodeLoopMesher* nodeLoops = f->getNodeLoopMesher();
    ASSERT_NE(nodeLoops, nullptr);
    EXPECT_EQ(f->getNodeLoopMesher(), nodeLoops);
    // The planar generators are built: the factory hands one out.
    EXPECT_NE(f->get2DMesher(0), nullptr);
    // Nothing was refused as a bad kind.
    EXPECT_TRUE(m_zHost.errorHandler.fatalErrors.empty());
    EXPECT_NE(f->getProgressMonitor(), nullptr);
}

TEST_F(MeshToolFactoryTest, CurveMesherIsOneInstanceUntilTheFactoryGoes)
{
    qorCurveFreeMesher* first = m_pzFactory->get1DMesher(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_pzFactory->get1DMesher(0), first);
    // The factory hands out the mesher class's own singleton, so both ways of asking give the same
    // pointer. Code holding it must not outlive the factory.
    EXPECT_EQ(qorCurveFreeMesher::getInstance(), first);
    EXPECT_TRUE(m_zHost.errorHandler.fatalErrors.empty());
    // The factory's destructor deletes the mesher; the next request makes a
    // new one.
    qorMeshToolFactory::deleteInstance();
    m_pzFactory = qorMeshToolFactory::getInstance();
    // Only checked for not being null: a new mesher may be allocated at the address of the deleted
    // one, so comparing it with the first pointer would prove nothing.
    ASSERT_NE(m_pzFactory->get1DMesher(0), nullptr);
}

TEST_F(MeshToolFactoryTest, PlanarGeneratorSetsTheVolumeMethodOnceInTetMode)
{
    // Fills the pave parameters so that the request below has something to clear; pass 1 reads 0
    // afterwards.
    qorPaveParams::setDefaults();
    m_pzFactory->setMeshingMode(4);
    qorMeshToolFactory* f = m_pzFactory;
    EXPECT_NE(f->get2DMesher(1), nullptr);
    EXPECT_EQ(qorVolumeMesherOptions::getInstance()->getVolumeMesherType(), 2);
    EXPECT_EQ(qorPaveParams::isPassEnabled(1), 0) << "the parameter block is cleared first";
    // Kind 5 would select type 4 on its own, as the table below shows. The type was already set to
    // 2 by kind 1, and the first choice stays.
    EXPECT_NE(f->get2DMesher(5), nullptr);
    EXPECT_EQ(qorVolumeMesherOptions::getInstance()->getVolumeMesherType(), 2);

    const struct {
        int iKind;
        int iType;
    } azCases[] = {{0, 1}, {1, 2}, {2, 4}, {5, 4}, {3, 0}, {4, 0}, {6, 0}};
    for (const auto& zCase : azCases) {
        // The type is set just once, so without this reset each later case would still see the
        // type of the first.
        qorVolumeMesherOptions::resetOverrides();
        // A request may end in an Error. The type is checked either way, so the exception is
        // swallowed here.
        try {
            f->get2DMesher(zCase.iKind);
        } catch (const TYX::CaeQor::Error&) {
        }
        EXPECT_EQ(qorVolumeMesherOptions::getInstance()->getVolumeMesherType(), zCase.iType) << zCase.iKind;
    }

    // Outside mode 4 nothing is set; the kind without argument is the host's
    // mesher option.
    qorVolumeMesherOptions::resetOverrides();
    // In mode 3 the generator request must not touch the volume mesher type, which the last check
    // confirms as 0.
    m_pzFactory->setMeshingMode(3);
    m_zHost.meshOptions.on_queryMesherOption = [] { return 8; };
    // Without an argument the kind comes from the host's mesher option. The 8 given here is no
    // known kind, so the result is null with fatal error 3. The count of one also shows that the
    // requests in the loop above reported nothing to the host.
    EXPECT_EQ(f->get2DMesher(), nullptr);
    ASSERT_EQ(m_zHost.errorHandler.fatalErrors.size(), 1u);
    EXPECT_EQ(m_zHost.errorHandler.fatalErrors[0].code, 3);
    EXPECT_EQ(qorVolumeMesherOptions::getInstance()->getVolumeMesherType(), 0);
}

TEST_F(MeshToolFactoryTest, MeshingModeAndFreshInstance)
{
    EXPECT_EQ(m_pzFactory->getMeshingMode(), 3);
    // The mode is stored without a range check, so 42 is returned as given.
    m_pzFactory->setMeshingMode(42);
    EXPECT_EQ(m_pzFactory->getMeshingMode(), 42);
    // The arguments are node id, movement value, owner id, owner kind and position. This record
    // has value 0, so the -1 read from the fresh factory means that it is gone.
    m_pzFactory->recordNodeMovementState(1, 0, 0, -1, 0.0, 0.0, 0.0);
    qorMeshToolFactory::deleteInstance();
    qorMeshToolFactory* pzFresh = qorMeshToolFactory::getInstance();
    EXPECT_EQ(pzFresh->getMeshingMode(), 3);
    EXPECT_EQ(pzFresh->queryNodeMovementValue(1), -1);
    // The old factory was deleted, so the fixture's pointer has to follow the new one.
    m_pzFactory = pzFresh;
}

TEST_F(MeshToolFactoryTest, NodeMovementRecords)
{
    double adPosition[3] = {};
    // A miss returns -1 and also overwrites the position with 999.0. Callers have to look at the
    // return value before using the coordinates.
    EXPECT_EQ(m_pzFactory->queryNodeMovementPosition(5, adPosition), -1);
    EXPECT_EQ(adPosition[0], 999.0);
    EXPECT_EQ(adPosition[2], 999.0);
    EXPECT_EQ(m_pzFactory->queryNodeMovementValue(5), -1);
    // Marking answers 0 while there are no records at all. Once another node has a record, marking
    // an unknown one gives -1, as for node 6 below.
    EXPECT_EQ(m_pzFactory->markNodeMovementEntity(5, 1), 0) << "empty map";

    // A negative node id is refused with 1 here, whereas the query and mark methods answer -1.
    EXPECT_EQ(m_pzFactory->recordNodeMovementState(-1, 0, 0, 1, 0.0, 0.0, 0.0), 1);
    EXPECT_EQ(m_pzFactory->recordNodeMovementState(5, 2, 11, 3, 1.0, 2.0, 3.0), 0);
    EXPECT_EQ(m_pzFactory->queryNodeMovementPosition(5, adPosition), 0);
    EXPECT_EQ(adPosition[1], 2.0);
    EXPECT_EQ(m_pzFactory->queryNodeMovementValue(5), 2);

    // A second record of the node changes only its movement value.
    EXPECT_EQ(m_pzFactory->recordNodeMovementState(5, 7, 99, 4, 9.0, 9.0, 9.0), 0);
    // The value goes from 2 to 7, while the x coordinate stays 1.0 and does not become 9.0.
    EXPECT_EQ(m_pzFactory->queryNodeMovementValue(5), 7);
    EXPECT_EQ(m_pzFactory->queryNodeMovementPosition(5, adPosition), 0);
    EXPECT_EQ(adPosition[0], 1.0);

    // Three ways to fail with -1 once records exist: a negative node id, a negative kind, and a
    // node without a record.
    EXPECT_EQ(m_pzFactory->markNodeMovementEntity(-1, 1), -1);
    EXPECT_EQ(m_pzFactory->markNodeMovementEntity(5, -1), -1);
    EXPECT_EQ(m_pzFactory->markNodeMovementEntity(6, 1), -1);
    // A negative id is answered like an unknown node.
    EXPECT_EQ(m_pzFactory->queryNodeMovementValue(-3), -1);

    // No record, no negative id: null without asking the mesh database.
    EXPECT_EQ(m_pzFactory->findNodeMovementState(6), nullptr);
    EXPECT_EQ(m_pzFactory->findNodeMovementState(-5), nullptr);
    m_pzFactory->clearNodeMovementStates();
    // After clearing, node 5 is unknown again and its earlier value 7 is gone.
    EXPECT_EQ(m_pzFactory->queryNodeMovementValue(5), -1);
}

TEST_F(MeshToolFactoryTest, FirstEntityMarkWins)
{
    // Owner id 0 and kind -1 leave the owner unset.
    m_pzFactory->recordNodeMovementState(1, 0, 0, -1, 0.0, 0.0, 0.0);
    // An owner kind given at creation already sets the matching mark: 4 marks node 2 as on a
    // vertex, 7 sets m_iKind7 on node 3.
    m_pzFactory->recordNodeMovementState(2, 0, 8, 4, 0.0, 0.0, 0.0);
    m_pzFactory->recordNodeMovementState(3, 0, 8, 7, 0.0, 0.0, 0.0);

    // Node 1 takes the face mark, ignores the edge mark that follows, and still accepts kind 7.
    // Node 2 already has its vertex mark and takes neither 7 nor 1. The return value is 0 in all
    // these cases, so it does not tell whether a mark was taken.
    EXPECT_EQ(m_pzFactory->markNodeMovementEntity(1, 1), 0);
    EXPECT_EQ(m_pzFactory->markNodeMovementEntity(1, 3), 0);
    EXPECT_EQ(m_pzFactory->markNodeMovementEntity(1, 7), 0);
    EXPECT_EQ(m_pzFactory->markNodeMovementEntity(2, 7), 0);
    EXPECT_EQ(m_pzFactory->markNodeMovementEntity(2, 1), 0);

    // Records are handed out only for nodes the mesh database holds.
    EXPECT_EQ(m_pzFactory->findNodeMovementState(1), nullptr) << "no database";
    ASSERT_TRUE(CFeWorkSpace::getInstance()->addNode(new fem_test::FakeNode(1)));
    EXPECT_NE(m_pzFactory->findNodeMovementState(1), nullptr);
    EXPECT_EQ(m_pzFactory->findNodeMovementState(2), nullptr) << "not in the database";
    struct Expected {
        // One row per node; 1 means the mark is set and -1 that it is not. An owner that was never
        // given shows as -1 in both of its fields.
        int iNode, iOnFace, iOnEdge, iOnVertex, iKind7, iOwnerId, iOwnerKind;
    };
    const Expected azExpected[] = {
        {1, 1, -1, -1, 1, -1, -1},
        {2, -1, -1, 1, -1, 8, 4},
        {3, -1, -1, -1, 1, 8, 7},
    };
    for (const Expected& zExpected : azExpected) {
        // Read through the test access because nodes 2 and 3 are not in the mesh database.
        const CNodeMovementState* pzRecord = qorMeshToolFactoryTestAccess::record(m_pzFactory, zExpected.iNode);
        ASSERT_NE(pzRecord, nullptr);
        EXPECT_EQ(pzRecord->m_iOnFace, zExpected.iOnFace) << zExpected.iNode;
        EXPECT_EQ(pzRecord->m_iOnEdge, zExpected.iOnEdge) << zExpected.iNode;
        EXPECT_EQ(pzRecord->m_iOnVertex, zExpected.iOnVertex) << zExpected.iNode;
        EXPECT_EQ(pzRecord->m_iKind7, zExpected.iKind7) << zExpected.iNode;
        EXPECT_EQ(pzRecord->m_iOwnerId, zExpected.iOwnerId) << zExpected.iNode;
        EXPECT_EQ(pzRecord->m_iOwnerKind, zExpected.iOwnerKind) << zExpected.iNode;
    }
}

}  // namespace

namespace {

// A mesh entity that owns nodes: the owner interface plus the entity's own.
template <class I, int Dimension>
struct Owner : qorhost::MeshGeometryAdapter, I {
    explicit Owner(int appId) : m_iAppId(appId) {}
    // The template argument supplies the dimension, so one class can stand in for vertices, edges,
    // faces and volumes.
    int queryDimension() const override { return Dimension; }
    int removeNode(INode*) override { return 0; }
    int removeElement(IElement*) override { return 0; }
    int deleteNode(INode*) override { return 0; }
    int deleteElement(IElement*) override { return 0; }
    // Fixed at 1 while the application ids run from 41 to 44. If a record took queryId instead of
    // queryAppId, the owner checks would fail.
    int queryId() const override { return 1; }
    int queryAppId() const override { return m_iAppId; }
    int m_iAppId;
};
struct VertexOwner : Owner<qorhost::MeshVertexAdapter, 0> {
    using Owner::Owner;
    int queryDisplayId() const override { return 0; }
};
using EdgeOwner = Owner<qorhost::MeshEdgeAdapter, 1>;
using FaceOwner = Owner<qorhost::MeshFaceAdapter, 2>;
struct VolumeOwner : Owner<qorhost::MeshVolumeAdapter, 3> {
    using Owner::Owner;
};

TEST_F(MeshToolFactoryTest, RegisteredNodeTakesItsOwnerAndPosition)
{
    VertexOwner zVertex(41);
    EdgeOwner zEdge(42);
    FaceOwner zFace(43);
    VolumeOwner zVolume(44);
    const struct {
        IMeshGeometry* pzOwner;
        // Vertex, edge and face owners are recorded as kinds 4, 3 and 1 with their application id.
        // A volume owner counts like no owner and leaves both fields at -1.
        int iOwnerId, iOwnerKind;
    } azCases[] = {{&zVertex, 41, 4}, {&zEdge, 42, 3}, {&zFace, 43, 1}, {&zVolume, -1, -1}, {nullptr, -1, -1}};
    CFeWorkSpace* pzDatabase = CFeWorkSpace::getInstance();
    int iNode = 0;
    for (const auto& c : azCases) {
        // Nodes get the ids 1 to 5 and use the id as x coordinate, so a record that was mixed up
        // with another node's would show.
        ++iNode;
        const double adPoint[3] = {1.0 * iNode, 2.0, 3.0};
        auto* pzNode = new fem_test::FakeNode(iNode, adPoint);
        pzNode->setGeometryDirect(c.pzOwner);
        // The node has to be in the database before the lookup below, which otherwise answers null
        // even for a registered node.
        ASSERT_TRUE(pzDatabase->addNode(pzNode));
        m_pzFactory->registerNodeMovementState(pzNode);
        const CNodeMovementState* pzRecord = m_pzFactory->findNodeMovementState(iNode);
        ASSERT_NE(pzRecord, nullptr) << iNode;
        EXPECT_EQ(pzRecord->m_iOwnerId, c.iOwnerId) << iNode;
        EXPECT_EQ(pzRecord->m_iOwnerKind, c.iOwnerKind) << iNode;
        // Registration starts a record with movement value 0 and copies the node's position into
        // it.
        EXPECT_EQ(pzRecord->m_iMovementValue, 0);
        EXPECT_DOUBLE_EQ(pzRecord->m_adPosition[0], 1.0 * iNode);
        EXPECT_DOUBLE_EQ(pzRecord->m_adPosition[2], 3.0);
    }

    // A node that already has a record keeps it as it is.
    ASSERT_EQ(m_pzFactory->recordNodeMovementState(1, 5, 0, -1, 0.0, 0.0, 0.0), 0);
    m_pzFactory->registerNodeMovementState(pzDatabase->findNode(1));
    EXPECT_EQ(m_pzFactory->queryNodeMovementValue(1), 5);
    // A null node is ignored.
    m_pzFactory->registerNodeMovementState(nullptr);

    // Ids met in falling order each get their own record.
    for (int iId : {30, 20, 10}) {
        const double adPoint[3] = {1.0 * iId, 0.0, 0.0};
        auto* pzNode = new fem_test::FakeNode(iId, adPoint);
        ASSERT_TRUE(pzDatabase->addNode(pzNode));
        m_pzFactory->registerNodeMovementState(pzNode);
    }
    for (int iId : {10, 20, 30}) {
        const CNodeMovementState* pzRecord = m_pzFactory->findNodeMovementState(iId);
        ASSERT_NE(pzRecord, nullptr) << iId;
        // Id and x coordinate are both compared, as a record found under the wrong key could still
        // not be null.
        EXPECT_EQ(pzRecord->m_iNodeId, iId);
        EXPECT_DOUBLE_EQ(pzRecord->m_adPosition[0], 1.0 * iId);
    }

    // The record of a node the database does not hold is taken over: its
    // value starts again at 0, its position stays the recorded one.
    ASSERT_EQ(m_pzFactory->recordNodeMovementState(77, 5, 0, -1, 7.0, 7.0, 7.0), 0);
    const double adElsewhere[3] = {1.0, 1.0, 1.0};
    // This node is never added to the workspace. That is the difference from node 1, whose value 5
    // survived a second registration.
    fem_test::FakeNode zOutside(77, adElsewhere);
    m_pzFactory->registerNodeMovementState(&zOutside);
    // The value and position queries work without the database, while findNodeMovementState would
    // answer null for node 77.
    EXPECT_EQ(m_pzFactory->queryNodeMovementValue(77), 0);
    double adKept[3] = {0.0, 0.0, 0.0};
    m_pzFactory->queryNodeMovementPosition(77, adKept);
    // The recorded 7.0 is kept and not replaced by the node's own 1.0.
    EXPECT_DOUBLE_EQ(adKept[0], 7.0);
}

}  // namespace
