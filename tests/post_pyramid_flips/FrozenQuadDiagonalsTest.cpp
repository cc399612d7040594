// Diagonal edges and dropped mid-nodes of frozen quadrilateral faces: the
// box's bottom face carries the triangulated copy of a frozen mesh of two
// quadrilaterals (nodes 101 to 106) that the host hands over.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "CFeWorkSpace.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "ReferenceDiagonalRings.h"
#include "ReportCaptureTestBase.h"
#include "qor3dMeshPostProcess.h"

namespace {

using qorhost::HostFrozenFaceMesh;
using qorhost::ReferenceGeometry;

//  104 ---- 105 ---- 106      y = 3
//   |        |        |
//  101 ---- 102 ---- 103      y = 0, on the bottom face z = 0
const std::array<int, 6> kFrozenLabels = {101, 102, 103, 104, 105, 106};
const std::array<std::array<double, 3>, 6> kFrozenPoints = {
    {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 3, 0}, {1, 3, 0}, {2, 3, 0}}};
// The current mesh: each quadrilateral split along 101-105 and 102-106.
const std::vector<std::array<int, 3>> kSplitTriangles = {
    {101, 102, 105}, {101, 105, 104}, {102, 103, 106}, {102, 106, 105}};

HostFrozenFaceMesh linearQuads()
{
    HostFrozenFaceMesh mesh;
    mesh.add({101, 102, 105, 104});
    mesh.add({102, 103, 106, 105});
    return mesh;
}

// Second order with mid-node labels 201 to 207 (-1 where the host dropped
// one).
HostFrozenFaceMesh quadraticQuads(int firstMid, int secondMid)
{
    HostFrozenFaceMesh mesh;
    mesh.order = 2;
    mesh.add({101, 102, 105, 104, firstMid, 202, 203, 204});
    mesh.add({102, 103, 106, 105, 205, 206, secondMid, 202});
    return mesh;
}

HostFrozenFaceMesh splitTriangles()
{
    HostFrozenFaceMesh mesh;
    for (const auto& t : kSplitTriangles)
        mesh.add({t[0], t[1], t[2]});
    return mesh;
}

class FrozenQuadDiagonals : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        use(ReferenceGeometry::boxVolume());
        bottomId = model.volumes().front().faces[0];
    }

    // Installs the frozen meshes and the volume's order, then meshes the
    // bottom face with the split triangles.
    void prepare(int volumeOrder)
    {
        frozen.install(host);
        host.meshVolume.on_queryElementOrder = [volumeOrder](int) { return volumeOrder; };
        volume = factory().getMeshVolume(model.volumes().front().id, 0);
        ASSERT_NE(volume, nullptr);
        bottom = factory().getMeshSurface(bottomId, 0, 0);
        ASSERT_NE(bottom, nullptr);
        for (size_t i = 0; i < kFrozenLabels.size(); ++i) {
            // On the side face y = 0 the grid stands in the xz plane.
            std::array<double, 3> point = kFrozenPoints[i];
            if (bottomId != model.volumes().front().faces[0])
                point = {point[0], 0.0, point[1]};
            if (nodes.count(kFrozenLabels[i]) == 0)
                nodes[kFrozenLabels[i]] = bottom->createNodeWithId(kFrozenLabels[i], point.data());
        }
        for (const auto& t : kSplitTriangles) {
            INode* corners[3] = {nodes[t[0]], nodes[t[1]], nodes[t[2]]};
            ASSERT_NE(bottom->addTria(corners, false), nullptr);
        }
    }

    IElementEdge* between(int a, int b) { return getElementEdgeBetweenNodes(nodes[a], nodes[b]); }

    ElementEdgeIdSet diagonals() { return {between(101, 105), between(102, 106)}; }

    static int droppedCount() { return CFeWorkSpace::getInstance()->queryDropMidNodeCount(); }

    // The frozen edges of the two quadrilaterals.
    std::vector<IElementEdge*> frozenEdges()
    {
        return {between(101, 102), between(102, 105), between(105, 104), between(104, 101),
                between(102, 103), between(103, 106), between(106, 105)};
    }

    qorhost::ReferenceFrozenFaceMeshes frozen;
    int bottomId = 0;
    IMeshVolume* volume = nullptr;
    IMeshFace* bottom = nullptr;
    std::map<int, INode*> nodes;
};

struct FrozenCase {
    const char* name;
    // No entry: the bottom face is not frozen.
    bool isFrozen;
    HostFrozenFaceMesh mesh;
    int volumeOrder;
    bool diagonalsFound;
    bool midNodesDropped;
};

// Which frozen meshes give diagonal edges and which give dropped mid-nodes
// (on each frozen edge, at its mid-point) with the count line.
TEST_F(FrozenQuadDiagonals, DiagonalsAndDroppedMidNodesFollowTheFrozenMesh)
{
    const std::vector<FrozenCase> cases = {
        {"no frozen face", false, {}, 2, false, false},
        {"triangles only", true, splitTriangles(), 2, false, false},
        {"linear volume, linear quads", true, linearQuads(), 1, true, false},
        {"quadratic volume, quadratic quads", true, quadraticQuads(201, 207), 2, true, false},
        {"quadratic volume, linear quads", true, linearQuads(), 2, true, true},
        {"linear volume, dropped label in the first quad", true, quadraticQuads(-1, 207), 1, true, true},
        {"linear volume, dropped label in the second quad only", true, quadraticQuads(201, -1), 1, true, false},
    };
    for (const FrozenCase& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        frozen = {};
        nodes.clear();
        if (c.isFrozen)
            frozen.faces[bottomId] = c.mesh;
        prepare(c.volumeOrder);
        IElementEdge* other = between(101, 102);
        ElementEdgeIdSet set = {other};
        EXPECT_EQ(qor3dMeshPostProcess::collectFrozenQuadDiagonalEdges(volume, set), 0);
        ElementEdgeIdSet expected = {other};
        if (c.diagonalsFound)
            expected.insert({between(101, 105), between(102, 106)});
        EXPECT_EQ(set, expected);

        EXPECT_EQ(droppedCount(), c.midNodesDropped ? 7 : 0);
        for (IElementEdge* edge : frozenEdges()) {
            INode* mid = edge->queryMidNode();
            EXPECT_EQ(mid != nullptr, c.midNodesDropped);
            if (mid == nullptr)
                continue;
            EXPECT_TRUE(mid->isDropMidNode());
            INode* ends[2] = {};
            edge->getEndNodes(ends);
            for (int k = 0; k < 3; ++k)
                EXPECT_DOUBLE_EQ(mid->queryCoordinates()[k],
                                 0.5 * (ends[0]->queryCoordinates()[k] + ends[1]->queryCoordinates()[k]));
        }
        for (IElementEdge* diagonal : diagonals())
            EXPECT_EQ(diagonal->queryMidNode(), nullptr);
        const std::string log = channel1();
        const std::string rule(51, '@');
        EXPECT_EQ(log.find(rule + "\n \t >>>>> # of dropped midnodes = 7  <<<<< \n" + rule + "\n") !=
                      std::string::npos,
                  c.midNodesDropped)
            << log;
    }
}

// A frozen edge that already has a mid-node keeps it.
TEST_F(FrozenQuadDiagonals, AnEdgeWithAMidNodeKeepsIt)
{
    frozen.faces[bottomId] = linearQuads();
    prepare(2);
    const double middle[3] = {0.5, 0.0, 0.0};
    INode* mid = bottom->createNodeAtPoint(middle);
    between(101, 102)->setMidNode(mid);
    ElementEdgeIdSet set;
    EXPECT_EQ(qor3dMeshPostProcess::collectFrozenQuadDiagonalEdges(volume, set), 0);
    EXPECT_EQ(set, diagonals());
    EXPECT_EQ(between(101, 102)->queryMidNode(), mid);
    EXPECT_EQ(droppedCount(), 6);
    EXPECT_NE(channel1().find(" \t >>>>> # of dropped midnodes = 6  <<<<< \n"), std::string::npos);
}

// The mid-node of a frozen edge on a boundary curve whose frozen mesh is of
// second order (shared with a quadratic neighbour) gives way to a dropped
// mid-node where it stands.
TEST_F(FrozenQuadDiagonals, MidNodesOnSecondOrderFrozenCurvesAreDropped)
{
    // The quadrilaterals on the side face y = 0 (nodes in the xz plane);
    // the bottom face is frozen at second order (triangles only) and, being
    // the curve's first face, gives the curve its frozen order.
    bottomId = model.volumes().front().faces[2];
    frozen.faces[bottomId] = linearQuads();
    HostFrozenFaceMesh neighbour;
    neighbour.order = 2;
    neighbour.add({101, 103, 900, 102, 901, 902});
    frozen.faces[model.volumes().front().faces[0]] = neighbour;
    // Edge 201 runs from (0, 0, 0) to (2, 0, 0) between the two faces.
    host.meshEdge.on_hasFrozenMesh = [](int id) { return id == 201; };
    IMeshEdge* curve = factory().getMeshEdge(201);
    ASSERT_NE(curve, nullptr);
    const double at101[3] = {0, 0, 0}, at102[3] = {1, 0, 0}, off[3] = {0.4, 0, 0};
    nodes[101] = curve->createNodeOnEdgeWithId(101, at101);
    nodes[102] = curve->createNodeOnEdgeWithId(102, at102);
    prepare(2);
    ASSERT_EQ(curve->queryFrozenElementOrder(), 2);
    INode* mid = curve->createNodeOnEdge(off);
    between(101, 102)->setMidNode(mid);

    ElementEdgeIdSet set;
    EXPECT_EQ(qor3dMeshPostProcess::collectFrozenQuadDiagonalEdges(volume, set), 0);
    EXPECT_EQ(set, diagonals());
    INode* dropped = between(101, 102)->queryMidNode();
    ASSERT_NE(dropped, nullptr);
    EXPECT_TRUE(dropped->isDropMidNode());
    EXPECT_EQ(dropped->queryCoordinates(), (std::array<double, 3>{0.4, 0, 0}));
    // The frozen curve keeps its own node; no element edge uses it now.
    EXPECT_EQ(mid->queryNumElementEdges(), 0);
    std::vector<INode*> chain;
    curve->queryNodeChain(chain);
    EXPECT_EQ(chain, (std::vector<INode*>{nodes[101], nodes[102], mid}));
    EXPECT_EQ(droppedCount(), 7);
}

// A face the host reports as a boundary-layer face of the volume is left to
// the layer mesher.
TEST_F(FrozenQuadDiagonals, BoundaryLayerFacesAreSkipped)
{
    frozen.faces[bottomId] = linearQuads();
    int askedVolume = -1;
    host.meshFace.on_queryBoundaryLayer = [&](int volumeId, int, int*, int*, double*, double*) {
        askedVolume = volumeId;
        return true;
    };
    prepare(2);
    ElementEdgeIdSet set;
    EXPECT_EQ(qor3dMeshPostProcess::collectFrozenQuadDiagonalEdges(volume, set), 0);
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(droppedCount(), 0);
    EXPECT_EQ(askedVolume, volume->queryAppId());
}

// A frozen element that is neither a triangle nor a quadrilateral ends the
// call: no diagonal of that face, no dropped mid-node.
TEST_F(FrozenQuadDiagonals, AnUnknownFrozenElementFailsTheCall)
{
    for (const int nodeCount : {5, 8}) {
        SCOPED_TRACE(nodeCount);
        restart();
        frozen = {};
        nodes.clear();
        HostFrozenFaceMesh mesh = linearQuads();
        // 8 nodes are a quadrilateral only in a second-order frozen mesh.
        mesh.add(std::vector<int>(static_cast<size_t>(nodeCount), 103));
        frozen.faces[bottomId] = mesh;
        prepare(2);
        ElementEdgeIdSet set;
        EXPECT_EQ(qor3dMeshPostProcess::collectFrozenQuadDiagonalEdges(volume, set), 1);
        EXPECT_TRUE(set.empty());
        EXPECT_EQ(droppedCount(), 0);
    }
}

}  // namespace
