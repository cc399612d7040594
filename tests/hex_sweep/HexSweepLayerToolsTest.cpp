// The layer tools of the hex sweep on the box swept through the flat
// request: the affine image of the source, Laplace smoothing and the prism
// check each undo or find a disturbed layer node; the node marker of the
// dependency mesher.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "CMeshGeomFactory.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "INode.h"
#include "IMeshVolume.h"
#include "INodeLine.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorMeshToolFactory.h"
#include "qorMirloHexSweepMesher.h"
#include "qorSweepErrorTypes.h"
#include "qorSurfaceDependencyMesher.h"

namespace {

class HexSweepLayerTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = 0.5;
        m_pzRun = std::make_unique<qorhost::FlatRun>(m_zBox, options);
        ASSERT_EQ(m_pzRun->init(), 0);
        int volume[1] = {m_zBox.volumes().at(0).id};
        int source[1] = {301};
        int target[1] = {302};
        ASSERT_EQ(qorHexSweepVolumes(1, volume, 1, source, 1, target), 0);
        m_pzMesher = qorMirloHexSweepMesher::getInstance();
        ASSERT_FALSE(m_pzMesher->interiorNodeLines().empty());
        ASSERT_GE(m_pzMesher->queryNumberOfLayers(), 3);
    }

    void TearDown() override
    {
        if (m_pzRun)
            qorEnd();
    }

    // The first interior line and its node of layer 2, moved off its place
    // across the sweep by a third of an element.
    INode* disturbLayerTwo(std::array<double, 3>& original)
    {
        INode* node = m_pzMesher->interiorNodeLines().front()->getNode(2);
        original = node->queryCoordinates();
        const double moved[3] = {original[0] + 0.17, original[1] - 0.11, original[2]};
        node->setCoordinates(moved);
        return node;
    }

    static double distance(const std::array<double, 3>& a, const std::array<double, 3>& b)
    {
        return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
    }

    qorhost::ReferenceGeometry m_zBox = qorhost::ReferenceGeometry::boxVolume();
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    qorMirloHexSweepMesher* m_pzMesher = nullptr;
};

// The box's layers are translations of the source: the affine fit of the
// boundary lines puts every interior node of the layer back above its
// source node; the test alone moves nothing.
TEST_F(HexSweepLayerTools, TheAffineImageRestoresADisturbedLayer)
{
    std::array<double, 3> original{};
    INode* node = disturbLayerTwo(original);
    const auto disturbed = node->queryCoordinates();
    EXPECT_TRUE(m_pzMesher->applyLayerAffineTransformation(1, false, true));
    EXPECT_EQ(distance(node->queryCoordinates(), disturbed), 0.0);
    EXPECT_TRUE(m_pzMesher->applyLayerAffineTransformation(1, false, false));
    // The box is a straight extrusion: the fit is the pure translation.
    EXPECT_TRUE(isDependencyTranslationOnly(qorSurfaceDependencyMesher::getInstance()));
    double translation[3] = {};
    double matrix[9] = {};
    queryDependencyAffineTransformation(qorSurfaceDependencyMesher::getInstance(), matrix, translation);
    EXPECT_NEAR(translation[0], 0.0, 1e-9);
    EXPECT_NEAR(translation[1], 0.0, 1e-9);
    EXPECT_NEAR(translation[2], original[2], 1e-9);
    EXPECT_NEAR(distance(node->queryCoordinates(), original), 0.0, 1e-9);
    for (INodeLine* line : m_pzMesher->interiorNodeLines()) {
        const auto s = line->getFirstNode()->queryCoordinates();
        const auto p = line->getNode(2)->queryCoordinates();
        EXPECT_NEAR(p[0], s[0], 1e-9);
        EXPECT_NEAR(p[1], s[1], 1e-9);
    }
}

// Laplace smoothing of the layer moves the disturbed node back to the
// centroid of its neighbours (its place on the box's even grid) within the
// smoothing's stopping rule; a node at its centroid is left alone.
TEST_F(HexSweepLayerTools, LaplaceSmoothingRecentresADisturbedNode)
{
    INodeLine* line = m_pzMesher->interiorNodeLines().front();
    EXPECT_FALSE(m_pzMesher->laplaceMoveLayerNode(1, line));
    std::array<double, 3> original{};
    INode* node = disturbLayerTwo(original);
    const double before = distance(node->queryCoordinates(), original);
    m_pzMesher->laplaceSmoothLayer(1, false);
    // Smoothing stops once a move is within 5 % of the neighbour distance
    // (about one element, 0.5).
    EXPECT_LT(distance(node->queryCoordinates(), original), 0.25 * before);
    EXPECT_NEAR(node->queryCoordinates()[2], original[2], 1e-9);
}

// The inner nodes of a line after its last node moved by a shift along
// the line: node k moves by k / L of the shift along the ray from the
// source node, and a factor below -1 becomes -0.9 (one tenth of the former
// distance is kept).
TEST_F(HexSweepLayerTools, ALineIsRedistributedAlongItsRay)
{
    const int layers = m_pzMesher->queryNumberOfLayers();
    struct Case {
        double shift;
    };
    for (const Case c : {Case{0.4}, Case{-0.4}, Case{-40.0}}) {
        SCOPED_TRACE(c.shift);
        INodeLine* line = m_pzMesher->interiorNodeLines().front();
        std::vector<std::array<double, 3>> before;
        for (int k = 0; k <= layers; ++k)
            before.push_back(line->getNode(k)->queryCoordinates());
        m_pzMesher->redistributeNodeLine(line, c.shift);
        for (int k = 1; k < layers; ++k) {
            const double m = distance(before[static_cast<size_t>(k)], before[0]);
            double f = c.shift / m * k / layers;
            if (f < -1.0)
                f = -0.9;
            const auto p = line->getNode(k)->queryCoordinates();
            EXPECT_NEAR(p[0], before[0][0], 1e-9) << k;
            EXPECT_NEAR(p[1], before[0][1], 1e-9) << k;
            EXPECT_NEAR(p[2] - before[0][2], (1.0 + f) * (before[static_cast<size_t>(k)][2] - before[0][2]), 1e-9)
                << k;
        }
        EXPECT_EQ(line->getNode(0)->queryCoordinates(), before[0]);
        EXPECT_EQ(line->getNode(layers)->queryCoordinates(), before[static_cast<size_t>(layers)]);
        // Put back for the next case.
        for (int k = 1; k < layers; ++k)
            line->getNode(k)->setCoordinates(before[static_cast<size_t>(k)].data());
    }
    // -40 over the box's height: every inner factor is far below -1.
    INodeLine* line = m_pzMesher->interiorNodeLines().front();
    const auto s = line->getNode(0)->queryCoordinates();
    const double z1 = line->getNode(1)->queryCoordinates()[2];
    m_pzMesher->redistributeNodeLine(line, -40.0);
    EXPECT_NEAR(line->getNode(1)->queryCoordinates()[2] - s[2], 0.1 * (z1 - s[2]), 1e-9);
}

// A node of layer 2 pushed below layer 1 folds its prisms: the check finds
// it; put back, the layer is valid again.
TEST_F(HexSweepLayerTools, AFoldedLayerIsFound)
{
    bool valid = true;
    m_pzMesher->checkLayerValidity(1, valid);
    EXPECT_TRUE(valid);
    INode* node = m_pzMesher->interiorNodeLines().front()->getNode(2);
    const auto original = node->queryCoordinates();
    const auto below = m_pzMesher->interiorNodeLines().front()->getNode(1)->queryCoordinates();
    const double folded[3] = {original[0], original[1], below[2] - 0.2};
    node->setCoordinates(folded);
    valid = true;
    m_pzMesher->checkLayerValidity(1, valid);
    EXPECT_FALSE(valid);
    node->setCoordinates(original.data());
    valid = true;
    m_pzMesher->checkLayerValidity(1, valid);
    EXPECT_TRUE(valid);
}

// Target nodes whose source node lies on a flagged source element are
// fixed for the target smoothing; the others are not.
TEST_F(HexSweepLayerTools, TargetNodesOfFlaggedSourceElementsAreFixed)
{
    qorSurfaceDependencyMesher* dependency = qorMeshToolFactory::getInstance()->getSurfaceDependencyMesher();
    ASSERT_NE(dependency, nullptr);
    IMeshFace* source = CMeshGeomFactory::getInstance()->getMeshSurface(301, 0, 0);
    IMeshFace* target = CMeshGeomFactory::getInstance()->getMeshSurface(302, 0, 0);
    std::vector<IElement*> elements;
    source->getElementVector(elements);
    ASSERT_FALSE(elements.empty());
    elements.front()->setFlag1();
    const auto& lines = m_pzMesher->interiorNodeLines();
    const int layers = m_pzMesher->queryNumberOfLayers();
    INode* flaggedSource = nullptr;
    INode* plainSource = nullptr;
    for (INodeLine* line : lines) {
        INode* s = line->getFirstNode();
        bool onFlagged = false;
        for (IElement* e : s->queryElementVector())
            onFlagged = onFlagged || e == elements.front();
        if (onFlagged && flaggedSource == nullptr)
            flaggedSource = s;
        if (!onFlagged && plainSource == nullptr)
            plainSource = s;
        dependency->addNodePair(s, line->getNode(layers));
    }
    ASSERT_NE(flaggedSource, nullptr);
    ASSERT_NE(plainSource, nullptr);
    IMeshFace* targets[1] = {target};
    EXPECT_EQ(m_pzMesher->markTargetNodesOfFlaggedSourceNodes(1, targets), 0);
    EXPECT_EQ(dependency->queryFixedNodeFlag(dependency->getTargetNode(flaggedSource)), 1);
    EXPECT_EQ(dependency->queryFixedNodeFlag(dependency->getTargetNode(plainSource)), 0);
}

}  // namespace

namespace {

// The box's target after the sweep carries the source pattern: taken as a
// frozen target, it passes the check, its element-edge maps hold the
// source's edges (its boundary edges once) and the matching from the
// boundary inward gives every interior line its target node again.  A line
// that already ends on the target refuses the matching (202).
TEST_F(HexSweepLayerTools, AFrozenTargetIsMatchedFromTheBoundaryInward)
{
    ASSERT_TRUE(m_pzMesher->checkFrozenTargetMatchesSource());
    const int quads = qorQueryNumFaceElements(301);
    const int boundaryNodes = m_pzMesher->queryNumSourceBoundaryNodes();
    int once = 0;
    for (const auto& [edge, use] : m_pzMesher->sourceElementEdges())
        once += use.count == 1 ? 1 : 0;
    EXPECT_EQ(once, boundaryNodes);
    // Quadrilaterals on a grid: 4 edges each, the inner ones shared.
    EXPECT_EQ(static_cast<int>(m_pzMesher->sourceElementEdges().size()), (4 * quads + boundaryNodes) / 2);
    EXPECT_EQ(static_cast<int>(m_pzMesher->mappedSourceNodes().size()), boundaryNodes);

    const int layers = m_pzMesher->queryNumberOfLayers();
    std::vector<INode*> expected;
    for (INodeLine* line : m_pzMesher->interiorNodeLines()) {
        std::vector<INode*> nodes;
        for (int k = 1; k <= layers; ++k)
            nodes.push_back(line->getNode(k));
        expected.push_back(nodes.back());
        line->keepFirstNodeOnly();
        for (int k = 0; k + 1 < layers; ++k)
            line->appendNode(nodes[static_cast<size_t>(k)]);
    }
    EXPECT_EQ(m_pzMesher->mapFrozenTargetNodes(), 0);
    const auto& lines = m_pzMesher->interiorNodeLines();
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i]->getNode(layers), expected[i]) << i;

    // Again, with every line ending on the target already.
    ASSERT_TRUE(m_pzMesher->checkFrozenTargetMatchesSource());
    EXPECT_EQ(m_pzMesher->mapFrozenTargetNodes(), 202);
}

}  // namespace

namespace {

// The request's retry discards the failed sweep before the source and the
// walls are meshed again, which deletes their nodes and hands their ids to
// new nodes: the lines are found by node id, so the discarded lines are
// given up and no source node answers one; the next build starts new
// lines, each registered for its own first node.
TEST_F(HexSweepLayerTools, ADiscardedSweepGivesUpItsNodeLines)
{
    const int id = m_zBox.volumes().at(0).id;
    IMeshVolume* volume = CMeshGeomFactory::getInstance()->getMeshVolume(id, 0);
    ASSERT_NE(volume, nullptr);
    std::vector<INode*> firstNodes;
    for (const auto* lines : {&m_pzMesher->boundaryNodeLines(), &m_pzMesher->interiorNodeLines()})
        for (INodeLine* line : *lines)
            firstNodes.push_back(line->getFirstNode());
    ASSERT_FALSE(firstNodes.empty());
    m_pzMesher->discardFailedSweep(volume);
    EXPECT_TRUE(m_pzMesher->boundaryNodeLines().empty());
    EXPECT_TRUE(m_pzMesher->interiorNodeLines().empty());
    for (INode* node : firstNodes)
        EXPECT_EQ(node->queryNodeLine(), nullptr) << node->queryId();
    ASSERT_EQ(m_pzMesher->BuildActiveNodeLinesFromSrcFace(), 0);
    EXPECT_EQ(m_pzMesher->boundaryNodeLines().size() + m_pzMesher->interiorNodeLines().size(), firstNodes.size());
    for (const auto* lines : {&m_pzMesher->boundaryNodeLines(), &m_pzMesher->interiorNodeLines()})
        for (INodeLine* line : *lines)
            EXPECT_EQ(line->getFirstNode()->queryNodeLine(), line);
}

}  // namespace

namespace {

// The last layer from a live dependency: every interior line takes the
// target node its source node is mapped to; a line whose source node has
// no partner fails the sweep (196) rather than reach the elements short.
TEST_F(HexSweepLayerTools, TheLastLayerComesFromTheLiveDependency)
{
    const int layers = m_pzMesher->queryNumberOfLayers();
    qorMirloHexSweepMesher::LiveNodeMap live;
    std::vector<INode*> expected;
    for (INodeLine* line : m_pzMesher->interiorNodeLines()) {
        std::vector<INode*> nodes;
        for (int k = 1; k <= layers; ++k)
            nodes.push_back(line->getNode(k));
        live[line->getFirstNode()] = nodes.back();
        expected.push_back(nodes.back());
        line->keepFirstNodeOnly();
        for (int k = 0; k + 1 < layers; ++k)
            line->appendNode(nodes[static_cast<size_t>(k)]);
    }
    EXPECT_EQ(m_pzMesher->placeLayerFromLiveDependency(layers - 1, live), 0);
    const auto& lines = m_pzMesher->interiorNodeLines();
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i]->getNode(layers), expected[i]) << i;

    // One partner missing.
    INodeLine* first = lines.front();
    std::vector<INode*> nodes;
    for (int k = 1; k < layers; ++k)
        nodes.push_back(first->getNode(k));
    first->keepFirstNodeOnly();
    for (INode* node : nodes)
        first->appendNode(node);
    live.erase(first->getFirstNode());
    int code = 0;
    try {
        m_pzMesher->placeLayerFromLiveDependency(layers - 1, live);
    } catch (qor_TeSweepErrorType error) {
        code = static_cast<int>(error);
    }
    EXPECT_EQ(code, 196);
}

}  // namespace
