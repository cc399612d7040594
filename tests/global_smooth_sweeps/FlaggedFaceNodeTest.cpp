// The flagged-face node test: a node the movement bookkeeping found on a
// face, on a face the host flags.
#include <gtest/gtest.h>

#include "CElementEdge.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CUtilElementEdge.h"
#include "INode.h"
#include "SweepMeshes.h"
#include "qorMeshToolFactory.h"

namespace flagged_face_test {

struct FlaggedFace : sweep_meshes::FlatFace {
    using FlatFace::FlatFace;
    bool queryBoundaryLayerFaceFlag() override { return flagged; }
    bool flagged = false;
};

class FlaggedFaceNode : public ::testing::Test {
protected:
    void TearDown() override
    {
        CFeWorkSpace::deleteInstance();
        CFemFactory::deleteInstance();
        qorMeshToolFactory::deleteInstance();
    }
};

TEST_F(FlaggedFaceNode, NeedsTheNodesFaceMarkAndTheFacesFlag)
{
    auto* face = new FlaggedFace(3);
    CFeWorkSpace::getInstance()->addMeshFace(face);
    INode* node = CFemFactory::getInstance()->createNodeWithId(11, 0.5, 0.5, face);
    ASSERT_NE(node, nullptr);
    node->setGeometryDirect(face);
    EXPECT_FALSE(isNodeOnFlaggedFace(nullptr));

    face->flagged = true;
    EXPECT_FALSE(isNodeOnFlaggedFace(node));  // no movement record

    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    tools->recordNodeMovementState(11, 0, 3, -1, 0.5, 0.5, 0.0);
    EXPECT_FALSE(isNodeOnFlaggedFace(node));  // record without the face mark
    tools->markNodeMovementEntity(11, 1);
    EXPECT_TRUE(isNodeOnFlaggedFace(node));
    face->flagged = false;
    EXPECT_FALSE(isNodeOnFlaggedFace(node));

    // A node without owner geometry.
    INode* loose = CFemFactory::getInstance()->createNodeWithId(12, 0.0, 0.0, nullptr);
    ASSERT_NE(loose, nullptr);
    tools->recordNodeMovementState(12, 0, 0, 1, 0.0, 0.0, 0.0);
    tools->markNodeMovementEntity(12, 1);
    EXPECT_FALSE(isNodeOnFlaggedFace(loose));
}

}  // namespace flagged_face_test
