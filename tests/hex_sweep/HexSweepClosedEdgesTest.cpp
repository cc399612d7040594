// The relative orientation of matching source and target edges of a swept
// cylinder (the arcs of its two discs) and the face dependency a plain
// sweep does not derive.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "CMeshGeomFactory.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "INode.h"
#include "INodeLine.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorMirloHexSweepMesher.h"

namespace {

class HexSweepClosedEdges : public ::testing::Test {
protected:
    void SetUp() override
    {
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.defaultFaceSize = 0.3;
        m_pzRun = std::make_unique<qorhost::FlatRun>(m_zCylinder, options);
        ASSERT_EQ(m_pzRun->init(), 0);
        const auto& faces = m_zCylinder.faces();
        ASSERT_EQ(faces.size(), 4u);
        m_iBottom = faces[2].id;
        m_iTop = faces[3].id;
        int volume[1] = {m_zCylinder.volumes().at(0).id};
        int source[1] = {m_iBottom};
        int target[1] = {m_iTop};
        ASSERT_EQ(qorHexSweepVolumes(1, volume, 1, source, 1, target), 0);
    }
    void TearDown() override { qorEnd(); }

    std::vector<IMeshEdge*> edgesOf(int faceId)
    {
        IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(faceId, 0, 0);
        std::vector<IMeshEdge*> edges(static_cast<size_t>(face->queryNumEdges()), nullptr);
        edges.resize(static_cast<size_t>(face->getEdges(edges.data())));
        return edges;
    }
    static std::vector<INode*> nodesOf(IMeshEdge* edge)
    {
        std::vector<INode*> nodes(static_cast<size_t>(edge->queryNumNodes()), nullptr);
        nodes.resize(static_cast<size_t>(edge->getNodes(nodes.data())));
        return nodes;
    }
    // The turn about the cylinder's axis from the edge's first node to its
    // second: its sign says which way the circle runs.
    static double turn(IMeshEdge* edge)
    {
        const std::vector<INode*> nodes = nodesOf(edge);
        const auto p = nodes.at(0)->queryCoordinates();
        const auto q = nodes.at(1)->queryCoordinates();
        return p[0] * q[1] - p[1] * q[0];
    }

    qorhost::ReferenceGeometry m_zCylinder = qorhost::ReferenceGeometry::cylinderVolume();
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    int m_iBottom = 0;
    int m_iTop = 0;
};

// Each source arc and the target arc its node lines reach run the same way
// exactly when the line of the source arc's second node ends on the target
// arc's second node.
TEST_F(HexSweepClosedEdges, TheArcsOrientationFollowsTheNodeLines)
{
    qorMirloHexSweepMesher* mesher = qorMirloHexSweepMesher::getInstance();
    const std::vector<IMeshEdge*> targets = edgesOf(m_iTop);
    int compared = 0;
    for (IMeshEdge* source : edgesOf(m_iBottom)) {
        const std::vector<INode*> nodes = nodesOf(source);
        ASSERT_GE(nodes.size(), 3u);
        INodeLine* line = nodes[1]->queryNodeLine();
        ASSERT_NE(line, nullptr);
        IMeshEdge* target = nullptr;
        for (IMeshEdge* candidate : targets)
            for (INode* node : nodesOf(candidate))
                if (node == line->getLastNode())
                    target = candidate;
        ASSERT_NE(target, nullptr);
        ASSERT_EQ(nodesOf(target).size(), nodes.size());
        const bool sameWay = turn(source) * turn(target) > 0.0;
        EXPECT_EQ(mesher->findRelativeOrientationDependentClosedEdges(source, target), sameWay);
        ++compared;
    }
    EXPECT_GT(compared, 0);
    // Without edges to compare the answer is the default, the same way.
    IMeshEdge* any = targets.front();
    EXPECT_TRUE(mesher->findRelativeOrientationDependentClosedEdges(nullptr, any));
    EXPECT_TRUE(mesher->findRelativeOrientationDependentClosedEdges(any, nullptr));
}

// A sweep without boundary layers derives no face dependency.
TEST_F(HexSweepClosedEdges, APlainSweepDerivesNoDependency)
{
    qorMirloHexSweepMesher* mesher = qorMirloHexSweepMesher::getInstance();
    EXPECT_EQ(mesher->deriveSurfaceDependency(), 1);
    EXPECT_TRUE(mesher->dependencySourceEdges().empty());
    EXPECT_TRUE(mesher->dependencyTargetEdges().empty());
}

}  // namespace
