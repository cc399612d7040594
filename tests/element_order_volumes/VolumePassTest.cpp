// The volume pass of the element-order object over a box filled with linear
// tetrahedra: ten-node tetrahedra whose mid-nodes sit at their edges'
// mid-points and are shared between neighbours, through the element-edge
// hash or through the solids' own element edges; volumes left linear; the
// settings a volume hands to the pass; failures and an abort.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "AElement.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CHshTbl.h"
#include "IElementEdge.h"
#include "MeshVolumeAdapter.h"
#include "VolumeOrderFixture.h"
#include "qorElementOrder.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

int volumePassCodeOf(qorElementOrder& order, int count, IMeshVolume** volumes)
{
    try {
        return order.modifyElementOrder(count, volumes);
    } catch (const TYX::CaeQor::Error& error) {
        return 1000 + error.queryCode();
    }
}

constexpr int kThrew27 = 1027;

// A second-order volume of one linear tetrahedron over nodes of its own,
// none of whose element edges the hash knows.
class StrayTetVolume : public qorhost::MeshVolumeAdapter {
public:
    explicit StrayTetVolume(IElement* tet) : tet(tet) {}
    int queryId() const override { return 9001; }
    int queryAppId() const override { return 9001; }
    int queryElementOrder() override { return 2; }
    int queryVolumeSettingD() override { return 0; }
    int queryVolumeRecord(int* a, double* b, int* c, double* d, int* e, double* f) override
    {
        *a = *c = *e = 0;
        *b = *d = *f = 0.0;
        return 0;
    }
    int queryNumNodes() const override { return 0; }
    int queryNumElements() const override { return 1; }
    int getElements(IElement** out) override
    {
        out[0] = tet;
        return 1;
    }
    IElement* tet;
};

}  // namespace

// ---- the hash road ----

TEST_F(VolumeOrderTest, BoxTetrahedraBecomeTenNodeTetrahedraSharingTheirMidNodes)
{
    IMeshVolume* box = meshedBox();
    ASSERT_NE(box, nullptr);
    setVolumeOrder(2);
    const auto linear = cornersOf(box);
    const int nodesBefore = box->queryNumNodes();

    qorElementOrder order;
    IMeshVolume* list[] = {box};
    order.buildElementEdgeHash(1, list);
    ASSERT_NE(order.m_pzElementEdgeHash, nullptr);
    EXPECT_EQ(order.modifyElementOrder(1, list), 0);

    const QuadraticTetSummary s = summarise(linear);
    ASSERT_GT(s.tets, 0);
    EXPECT_EQ(s.quadratic, s.tets);
    EXPECT_EQ(s.cornersKept, s.tets);
    EXPECT_EQ(s.midNodesOffMidPoint, 0);
    EXPECT_EQ(s.sharedMidNodeConflicts, 0);
    EXPECT_EQ(static_cast<int>(s.midNodeOfEdge.size()), s.uniqueEdges);
    EXPECT_EQ(s.distinctNodes, s.distinctCorners + s.uniqueEdges);
    // Without a face pass every mid-node, boundary ones too, is the volume's.
    EXPECT_EQ(box->queryNumNodes() - nodesBefore, s.uniqueEdges);
    EXPECT_EQ(order.m_iNumGeneratedMidNodes, s.uniqueEdges);
    EXPECT_EQ(order.m_iNumConvertedElements, s.tets);
    EXPECT_TRUE(order.m_vFailedElements.empty());
    EXPECT_EQ(host.debug.progressTexts.front(), "Doing Mid Node Generation on Volume...\n");
    const std::string done =
        "Sucessfully generated Mid Nodes on Volume(Mid Nodes generated=" + std::to_string(s.uniqueEdges) + ")\n";
    EXPECT_EQ(host.debug.progressTexts.back(), done);
    EXPECT_NE(channel1().find(done), std::string::npos);
    // The layer meshers were asked only about what exists: none was made.
    EXPECT_FALSE(qorBoundaryLayerMesher::hasInstance());
    EXPECT_FALSE(qorHybridHexMesher::hasInstance());

    // A second pass over the converted volume changes nothing.
    qorElementOrder again;
    again.buildElementEdgeHash(1, list);
    EXPECT_EQ(again.modifyElementOrder(1, list), 0);
    EXPECT_EQ(again.m_iNumGeneratedMidNodes, 0);
    EXPECT_EQ(again.m_iNumConvertedElements, 0);
    EXPECT_EQ(summarise(linear).sharedMidNodeConflicts, 0);
}

// The box at scales far from 1: the mid-nodes still sit at the mid-points.
TEST_F(VolumeOrderTest, MidNodesSitAtTheMidPointsAtScales1em4And1e4)
{
    for (double scale : {1e-4, 1e4}) {
        SCOPED_TRACE(scale);
        restart();
        IMeshVolume* box = meshedVolume(qorhost::ReferenceGeometry::boxVolume().scaled(scale), scale);
        ASSERT_NE(box, nullptr);
        setVolumeOrder(2);
        const auto linear = cornersOf(box);
        qorElementOrder order;
        order.buildElementEdgeHash(1, &box);
        EXPECT_EQ(order.modifyElementOrder(1, &box), 0);
        const QuadraticTetSummary s = summarise(linear);
        EXPECT_EQ(s.quadratic, s.tets);
        EXPECT_EQ(s.midNodesOffMidPoint, 0);
        EXPECT_EQ(s.sharedMidNodeConflicts, 0);
        EXPECT_EQ(s.distinctNodes, s.distinctCorners + s.uniqueEdges);
    }
}

// The hash holds one entry per element edge of the volume's elements, none
// with a mid-node yet.
TEST_F(VolumeOrderTest, TheHashHoldsEveryElementEdgeOnce)
{
    IMeshVolume* box = meshedBox();
    ASSERT_NE(box, nullptr);
    const QuadraticTetSummary s = summarise(cornersOf(box));
    qorElementOrder order;
    order.buildElementEdgeHash(1, &box);
    ASSERT_NE(order.m_pzElementEdgeHash, nullptr);
    EXPECT_EQ(static_cast<int>(order.m_pzElementEdgeHash->QryTotal()), s.uniqueEdges);
    order.m_pzElementEdgeHash->initIteration();
    int withMid = 0;
    int lowerFirst = 0;
    while (auto* entry = static_cast<qorElementEdgeTriple*>(order.m_pzElementEdgeHash->nextItem())) {
        withMid += entry->mid != nullptr ? 1 : 0;
        lowerFirst += entry->first->queryId() < entry->second->queryId() ? 1 : 0;
    }
    EXPECT_EQ(withMid, 0);
    EXPECT_EQ(lowerFirst, s.uniqueEdges);
}

// No hash: with no volume, with solids that carry their element faces,
// or when the first volume's mesh was loaded as frozen data.  A new build
// replaces the hash the object held.
TEST_F(VolumeOrderTest, TheHashIsLeftOutWhereItIsNotWanted)
{
    IMeshVolume* box = meshedBox();
    ASSERT_NE(box, nullptr);
    qorElementOrder order;
    order.buildElementEdgeHash(1, &box);
    ASSERT_NE(order.m_pzElementEdgeHash, nullptr);
    order.buildElementEdgeHash(0, &box);
    EXPECT_EQ(order.m_pzElementEdgeHash, nullptr);

    order.buildElementEdgeHash(1, &box);
    qorVolumeMesherOptions::getInstance()->setElementFaceSwitchOn();
    order.buildElementEdgeHash(1, &box);
    EXPECT_EQ(order.m_pzElementEdgeHash, nullptr);
    qorVolumeMesherOptions::getInstance()->setElementFaceSwitchOff();

    box->setVolumeStatus(3);
    order.buildElementEdgeHash(1, &box);
    EXPECT_EQ(order.m_pzElementEdgeHash, nullptr);
}

// ---- the element-edge road ----

// With element faces on, the solids carry their own element edges: no
// hash, and the pass gives the element edges their mid-nodes.
TEST_F(VolumeOrderTest, WithElementFacesThePassWorksThroughTheSolidsElementEdges)
{
    IMeshVolume* box = meshedBox();
    ASSERT_NE(box, nullptr);
    setVolumeOrder(2);
    const auto linear = cornersOf(box);
    ASSERT_EQ(qorElementOrder::CreateSolidElementsBRep(elementsOf(box)), 0);
    for (IElement* tet : elementsOf(box))
        ASSERT_EQ(tet->queryNumElementFaces(), 4);
    qorVolumeMesherOptions::getInstance()->setElementFaceSwitchOn();

    qorElementOrder order;
    order.buildElementEdgeHash(1, &box);
    EXPECT_EQ(order.m_pzElementEdgeHash, nullptr);
    EXPECT_EQ(order.modifyElementOrder(1, &box), 0);

    const QuadraticTetSummary s = summarise(linear);
    EXPECT_EQ(s.quadratic, s.tets);
    EXPECT_EQ(s.cornersKept, s.tets);
    EXPECT_EQ(s.midNodesOffMidPoint, 0);
    EXPECT_EQ(s.sharedMidNodeConflicts, 0);
    EXPECT_EQ(s.distinctNodes, s.distinctCorners + s.uniqueEdges);
    EXPECT_TRUE(order.m_vFailedElements.empty());
    // Each mid-node is its element edge's.
    int mismatched = 0;
    for (const auto& [key, mid] : s.midNodeOfEdge) {
        IElementEdge* edge = getElementEdgeBetweenNodes(CFeWorkSpace::getInstance()->findNode(key.first),
                                                        CFeWorkSpace::getInstance()->findNode(key.second));
        mismatched += edge == nullptr || edge->queryMidNode() != mid ? 1 : 0;
    }
    EXPECT_EQ(mismatched, 0);
}

// ---- volumes the pass leaves alone ----

// A volume the host gives order 1, or no order at all, stays linear and its
// mid-node settings are not asked.
TEST_F(VolumeOrderTest, ALinearVolumeIsSkipped)
{
    for (int answer : {1, -1}) {
        SCOPED_TRACE(answer);
        restart();
        IMeshVolume* box = meshedBox(1.5);
        ASSERT_NE(box, nullptr);
        setVolumeOrder(answer);
        host.meshVolume.clearCalls();
        const int nodes = box->queryNumNodes();
        qorElementOrder order;
        order.buildElementEdgeHash(1, &box);
        EXPECT_EQ(order.modifyElementOrder(1, &box), 0);
        EXPECT_EQ(box->queryNumNodes(), nodes);
        for (IElement* tet : elementsOf(box))
            EXPECT_EQ(tet->queryNumNodes(), 4);
        EXPECT_EQ(order.m_iNumGeneratedMidNodes, 0);
        EXPECT_EQ(host.meshVolume.calls("queryVolumeRecord"), 0);
        EXPECT_EQ(host.meshVolume.calls("queryVolumeSettingD"), 0);
        EXPECT_TRUE(host.debug.progressTexts.empty());
    }
}

// A second-order volume without elements: nothing to do (the skin is
// straightened only with curving on and the Jacobian check asked).
TEST_F(VolumeOrderTest, AVolumeWithoutElementsAddsNoMidNodes)
{
    use(qorhost::ReferenceGeometry::boxVolume());
    setVolumeOrder(2);
    IMeshVolume* box = factory().getMeshVolume(model.volumes().front().id, 0);
    ASSERT_NE(box, nullptr);
    qorElementOrder order;
    order.buildElementEdgeHash(1, &box);
    EXPECT_EQ(order.m_pzElementEdgeHash, nullptr);
    EXPECT_EQ(order.modifyElementOrder(1, &box), 0);
    EXPECT_EQ(order.m_iNumGeneratedMidNodes, 0);
    EXPECT_EQ(order.modifyElementOrder(0, static_cast<IMeshVolume**>(nullptr)), 0);
}

// ---- the settings a volume hands on ----

TEST_F(VolumeOrderTest, TheVolumesSettingsReachTheObjectAndTheRun)
{
    IMeshVolume* box = meshedBox(1.5);
    ASSERT_NE(box, nullptr);
    setVolumeOrder(2);
    // Deviation and EPLR asked, tolerance 0.01, placement option 1 (straight).
    setVolumeMidnodeSettings(0, 0.0, 1, 0.25, 1, 0.01, 1);
    qorRunState::setMidnodeGeometryTolerance(0.0);
    qorElementOrder order;
    order.buildElementEdgeHash(1, &box);
    EXPECT_EQ(order.modifyElementOrder(1, &box), 0);
    EXPECT_EQ(order.m_iMidnodeOption, 1);
    EXPECT_FALSE(order.m_bApplyJacobianCheck);
    EXPECT_TRUE(order.m_bApplyDeviationCheck);
    EXPECT_DOUBLE_EQ(order.m_dDeviationLimit, 0.25);
    EXPECT_TRUE(order.m_bApplyEplrCheck);
    EXPECT_DOUBLE_EQ(qorRunState::getMidnodeGeometryTolerance(), 0.01);
    const qorMidnodeGenerationState state = qorRunState::queryMidnodeGenerationState();
    EXPECT_EQ(state.iJacobianCheck, 0);
    EXPECT_EQ(state.iDeviationRequested, 1);
    EXPECT_DOUBLE_EQ(state.dDeviationValue, 0.25);
    EXPECT_EQ(state.iEplrRequested, 1);
    EXPECT_NE(channel1().find("\n ####  Using MidNode geometry Tolerance = 0.01 \n\n"), std::string::npos);
}

// A tolerance at or below single-precision epsilon, or one that lies, leaves
// the run's tolerance alone.
TEST_F(VolumeOrderTest, ASmallOrFalseToleranceLeavesTheRunsTolerance)
{
    IMeshVolume* box = meshedBox(1.5);
    ASSERT_NE(box, nullptr);
    setVolumeOrder(2);
    for (double tolerance : {1.1920928955078125e-7, -1.0, std::nan("")}) {
        SCOPED_TRACE(tolerance);
        setVolumeMidnodeSettings(0, 0.0, 0, 0.0, 0, tolerance, 1);
        qorRunState::setMidnodeGeometryTolerance(0.5);
        qorElementOrder order;
        order.buildElementEdgeHash(1, &box);
        EXPECT_EQ(order.modifyElementOrder(1, &box), 0);
        EXPECT_DOUBLE_EQ(qorRunState::getMidnodeGeometryTolerance(), 0.5);
    }
}

// ---- failures ----

// An element edge the hash does not know leaves its tetrahedra linear and
// failed; the pass answers 1 and adds none of the volume's mid-nodes to the
// count.
TEST_F(VolumeOrderTest, AnElementEdgeMissingFromTheHashFailsItsTetrahedra)
{
    IMeshVolume* box = meshedBox();
    ASSERT_NE(box, nullptr);
    setVolumeOrder(2);
    const auto linear = cornersOf(box);
    qorElementOrder order;
    order.buildElementEdgeHash(1, &box);
    const std::array<INode*, 4>& c = linear.begin()->second;
    INode* low = c[0]->queryId() < c[1]->queryId() ? c[0] : c[1];
    INode* high = low == c[0] ? c[1] : c[0];
    const uint64_t key[2] = {reinterpret_cast<uint64_t>(low), reinterpret_cast<uint64_t>(high)};
    ASSERT_NE(order.m_pzElementEdgeHash->ItemUnHook(key), nullptr);
    const int nodes = box->queryNumNodes();

    EXPECT_EQ(order.modifyElementOrder(1, &box), 1);
    int users = 0;
    for (const auto& [tet, corners] : linear) {
        bool uses = false;
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
                uses = uses || edgeKey(corners[static_cast<size_t>(i)], corners[static_cast<size_t>(j)]) ==
                                   edgeKey(low, high);
        if (!uses) {
            EXPECT_EQ(tet->queryNumNodes(), 10);
            continue;
        }
        ++users;
        EXPECT_EQ(tet->queryNumNodes(), 4);
        EXPECT_EQ(tet->queryOrder(), 1);
        EXPECT_NE(std::find(order.m_vFailedElements.begin(), order.m_vFailedElements.end(), tet),
                  order.m_vFailedElements.end());
    }
    EXPECT_EQ(static_cast<int>(order.m_vFailedElements.size()), users);
    EXPECT_GT(box->queryNumNodes(), nodes);
    EXPECT_EQ(order.m_iNumGeneratedMidNodes, 0);
    EXPECT_EQ(order.m_iNumConvertedElements, static_cast<int>(linear.size()) - users);
}

// The first volume converts, the second fails: the pass answers 1 and the
// mid-nodes of the first are not added to the count either.
TEST_F(VolumeOrderTest, AFailingVolumeKeepsTheWholePassOutOfTheCount)
{
    IMeshVolume* box = meshedBox();
    ASSERT_NE(box, nullptr);
    setVolumeOrder(2);
    INode* stray[4] = {};
    const double points[4][3] = {{10, 0, 0}, {11, 0, 0}, {10, 1, 0}, {10, 0, 1}};
    for (int k = 0; k < 4; ++k)
        stray[k] = CFemFactory::getInstance()->createNodeAtPoint(points[k]);
    IElement* tet = CFemFactory::getInstance()->createTetra(stray);
    ASSERT_NE(tet, nullptr);
    StrayTetVolume other(tet);

    qorElementOrder order;
    order.buildElementEdgeHash(1, &box);
    IMeshVolume* list[] = {box, &other};
    EXPECT_EQ(order.modifyElementOrder(2, list), 1);
    EXPECT_EQ(elementsOf(box).front()->queryNumNodes(), 10);
    EXPECT_EQ(tet->queryNumNodes(), 4);
    ASSERT_EQ(order.m_vFailedElements.size(), 1u);
    EXPECT_EQ(order.m_vFailedElements.front(), tet);
    EXPECT_EQ(order.m_iNumGeneratedMidNodes, 0);
    EXPECT_EQ(host.debug.progressTexts.size(), 1u);  // no closing message
}

TEST_F(VolumeOrderTest, TheHashRoadAnswers1ForAnOrderOtherThan2)
{
    IMeshVolume* box = meshedBox(1.5);
    ASSERT_NE(box, nullptr);
    std::vector<IElement*> tets = elementsOf(box);
    auto* geometry = dynamic_cast<IMeshGeometry*>(box);
    qorElementOrder order;
    order.buildElementEdgeHash(1, &box);
    for (int wrong : {1, 3, -1})
        EXPECT_EQ(order.createVolumeMidNodesFromHash(geometry, static_cast<int>(tets.size()), tets.data(), wrong), 1);
    EXPECT_EQ(order.createVolumeMidNodesFromHash(geometry, 0, tets.data(), 2), 0);
    EXPECT_EQ(order.createVolumeMidNodesFromHash(geometry, 3, nullptr, 2), 0);
    EXPECT_EQ(tets.front()->queryNumNodes(), 4);
    EXPECT_NE(order.m_pzSavedMidNodeX, nullptr);
    // An element already of second order is passed over.
    EXPECT_EQ(order.createVolumeMidNodesFromHash(geometry, 1, tets.data(), 2), 0);
    EXPECT_EQ(order.createVolumeMidNodesFromHash(geometry, 1, tets.data(), 2), 0);
    EXPECT_EQ(order.m_iNumConvertedElements, 1);
}

// An abort passes on as error 27 after the log line; the mesh database and
// the volume's elements stay.
TEST_F(VolumeOrderTest, AnAbortPassesOnAndKeepsTheMeshDatabase)
{
    IMeshVolume* box = meshedBox(1.5);
    ASSERT_NE(box, nullptr);
    setVolumeOrder(2);
    const int elements = box->queryNumElements();
    qorElementOrder order;
    order.buildElementEdgeHash(1, &box);
    host.debug.abortRequested = true;
    EXPECT_EQ(volumePassCodeOf(order, 1, &box), kThrew27);
    EXPECT_TRUE(CFeWorkSpace::hasInstance());
    EXPECT_EQ(box->queryNumElements(), elements);
    EXPECT_EQ(elementsOf(box).front()->queryNumNodes(), 4);
    EXPECT_NE(channel1().find("qorElementOrder::modifyElementOrder( volumes ) - User Abort \n"), std::string::npos);
}

// ---- curving and straightening ----

// With curving on and failing elements the volume is curved (patch by
// patch outside hex-sweep meshing) and repaired; elements the host still
// fails are counted again after curving.
TEST_F(VolumeOrderTest, CurvingFailingElementsRunsTheCurvedVolumePass)
{
    IMeshVolume* box = meshedBox(1.5);
    ASSERT_NE(box, nullptr);
    setVolumeOrder(2);
    setVolumeMidnodeSettings(0, 0.0, 0, 0.0, 0, 0.0, 0);
    setMeshingMode(4);
    host.meshOptions.on_queryMidnodeCurvingOption = [] { return 1; };
    host.element.on_queryJacobianFailure = [](int, const double*, bool) { return true; };
    qorElementOrder order;
    order.buildElementEdgeHash(1, &box);
    const std::string count = std::to_string(box->queryNumElements());
    EXPECT_EQ(volumePassCodeOf(order, 1, &box), 0);
    EXPECT_TRUE(order.m_bVolumeCurved);
    const std::string text = channel1();
    EXPECT_NE(text.find("Total number of failed volume elements before curving: " + count + "\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Total number of failed volume elements after curving: " + count + "\n"), std::string::npos);

    // Without failing elements curving is not reached.
    restart();
    box = meshedBox(1.5);
    setVolumeOrder(2);
    setVolumeMidnodeSettings(0, 0.0, 0, 0.0, 0, 0.0, 0);
    setMeshingMode(4);
    host.meshOptions.on_queryMidnodeCurvingOption = [] { return 1; };
    qorElementOrder passing;
    passing.buildElementEdgeHash(1, &box);
    EXPECT_EQ(volumePassCodeOf(passing, 1, &box), 0);
    EXPECT_FALSE(passing.m_bVolumeCurved);
}

// A volume that asks for the Jacobian check with placement option 0 has its
// elements straightened, which is not part of this build yet; with another
// placement option the mid-nodes stay straight and nothing is straightened.
TEST_F(VolumeOrderTest, TheJacobianCheckReachesTheStraightening)
{
    IMeshVolume* box = meshedBox(1.5);
    ASSERT_NE(box, nullptr);
    setVolumeOrder(2);
    setVolumeMidnodeSettings(1, 10.0, 0, 0.0, 0, 0.0, 0);
    qorElementOrder order;
    order.buildElementEdgeHash(1, &box);
    EXPECT_EQ(volumePassCodeOf(order, 1, &box), 0);
    EXPECT_TRUE(order.m_bApplyJacobianCheck);
    EXPECT_DOUBLE_EQ(order.m_dJacobianLimit, 10.0);
    std::vector<IElement*> solids(static_cast<size_t>(box->queryNumElements()));
    solids.resize(static_cast<size_t>(box->getElements(solids.data())));
    EXPECT_EQ(qorElementOrder::countFailingElements(static_cast<int>(solids.size()), solids.data(), 10.0, true), 0);

    restart();
    box = meshedBox(1.5);
    setVolumeOrder(2);
    setVolumeMidnodeSettings(1, 10.0, 0, 0.0, 0, 0.0, 1);
    qorElementOrder straight;
    straight.buildElementEdgeHash(1, &box);
    EXPECT_EQ(volumePassCodeOf(straight, 1, &box), 0);
}

// ---- mid-nodes made before the pass ----

namespace {

// An element edge of some triangle of the box's skin.
IElementEdge* someSkinElementEdge(IMeshVolume* box)
{
    for (IMeshFace* face : box->getFaceVector()) {
        std::vector<IElement*> triangles;
        face->getElementVector(triangles);
        for (IElement* triangle : triangles) {
            IElementEdge* edges[12] = {};
            if (triangle->queryElementEdges(edges) > 0 && edges[0] != nullptr)
                return edges[0];
        }
    }
    return nullptr;
}

int tetsUsingMidNode(IMeshVolume* box, const INode* mid)
{
    int users = 0;
    for (IElement* tet : VolumeOrderTest::elementsOf(box)) {
        INode* nodes[20] = {};
        const int n = tet->queryNodes(nodes);
        users += std::count(nodes, nodes + n, mid) > 0 ? 1 : 0;
    }
    return users;
}

}  // namespace

// A dropped mid-node of the mesh database is recorded in the hash for its
// element edge, and the tetrahedra along that edge use it.
TEST_F(VolumeOrderTest, ADroppedMidNodeIsUsedByTheTetrahedraOfItsEdge)
{
    IMeshVolume* box = meshedBox();
    ASSERT_NE(box, nullptr);
    setVolumeOrder(2);
    IElementEdge* edge = someSkinElementEdge(box);
    ASSERT_NE(edge, nullptr);
    INode* ends[2] = {};
    edge->getEndNodes(ends);
    const auto a = ends[0]->queryCoordinates();
    const auto b = ends[1]->queryCoordinates();
    const double point[3] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])};
    INode* dropped = CFemFactory::getInstance()->createDropMidNode(point);
    ASSERT_NE(dropped, nullptr);
    edge->setMidNode(dropped);
    ASSERT_EQ(CFeWorkSpace::getInstance()->queryDropMidNodeCount(), 1);

    const auto linear = cornersOf(box);
    qorElementOrder order;
    order.buildElementEdgeHash(1, &box);
    uint64_t key[2] = {reinterpret_cast<uint64_t>(ends[0]), reinterpret_cast<uint64_t>(ends[1])};
    if (ends[1]->queryId() < ends[0]->queryId())
        std::swap(key[0], key[1]);
    const auto* entry = static_cast<const qorElementEdgeTriple*>(order.m_pzElementEdgeHash->findItem(key));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->mid, dropped);

    EXPECT_EQ(order.modifyElementOrder(1, &box), 0);
    const QuadraticTetSummary s = summarise(linear);
    EXPECT_EQ(s.quadratic, s.tets);
    EXPECT_EQ(s.sharedMidNodeConflicts, 0);
    EXPECT_GT(tetsUsingMidNode(box, dropped), 0);
    EXPECT_EQ(order.m_iNumGeneratedMidNodes, s.uniqueEdges - 1);
}

// An element edge that already carries a mid-node the hash does not know
// keeps it: the tetrahedra along it use that node, so they stay conforming
// with the shell elements of that edge.
TEST_F(VolumeOrderTest, AMidNodeAlreadyOnAnElementEdgeIsKept)
{
    IMeshVolume* box = meshedBox();
    ASSERT_NE(box, nullptr);
    setVolumeOrder(2);
    qorElementOrder order;
    order.buildElementEdgeHash(1, &box);
    IElementEdge* edge = someSkinElementEdge(box);
    ASSERT_NE(edge, nullptr);
    INode* ends[2] = {};
    edge->getEndNodes(ends);
    const auto a = ends[0]->queryCoordinates();
    const auto b = ends[1]->queryCoordinates();
    const double point[3] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])};
    INode* mid = CFemFactory::getInstance()->createNodeAtPoint(point);
    ASSERT_NE(mid, nullptr);
    edge->setMidNode(mid);

    EXPECT_EQ(order.modifyElementOrder(1, &box), 0);
    EXPECT_GT(tetsUsingMidNode(box, mid), 0);
    EXPECT_EQ(edge->queryMidNode(), mid);
}

// Mid-nodes the database's element edges already carry are taken into the
// hash, and the hash's mid-nodes given to the solids' element edges, only
// for a quad-dominant skin, which the host's options never report.
TEST_F(VolumeOrderTest, ExistingMidNodesAreLeftAloneWithoutAQuadDominantSkin)
{
    IMeshVolume* box = meshedBox(1.5);
    ASSERT_NE(box, nullptr);
    qorElementOrder order;
    EXPECT_EQ(order.PopulateElementEdgeHashWithPreExistingMidnodes(), 0);
    EXPECT_EQ(order.setSolidElementsMidNodes(elementsOf(box)), 0);
    order.buildElementEdgeHash(1, &box);
    const uint64_t entries = order.m_pzElementEdgeHash->QryTotal();
    IElementEdge* edge = someSkinElementEdge(box);
    ASSERT_NE(edge, nullptr);
    INode* ends[2] = {};
    edge->getEndNodes(ends);
    const double point[3] = {0.0, 0.0, 0.0};
    edge->setMidNode(CFemFactory::getInstance()->createNodeAtPoint(point));
    EXPECT_EQ(order.PopulateElementEdgeHashWithPreExistingMidnodes(), 0);
    EXPECT_EQ(order.m_pzElementEdgeHash->QryTotal(), entries);
    order.m_pzElementEdgeHash->initIteration();
    while (auto* entry = static_cast<qorElementEdgeTriple*>(order.m_pzElementEdgeHash->nextItem()))
        EXPECT_EQ(entry->mid, nullptr);
    EXPECT_EQ(order.setSolidElementsMidNodes({}), 0);
}
