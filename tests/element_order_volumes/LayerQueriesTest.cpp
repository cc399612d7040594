// What the boundary-layer and hybrid-hex meshers answer the volume pass
// while they hold no layer or hybrid elements: no elements of a volume, no
// dropped mid-nodes, and the volume pass asks them only when they exist.
#include <gtest/gtest.h>

#include <vector>

#include "VolumeOrderFixture.h"
#include "qorElementOrder.h"

TEST_F(VolumeOrderTest, LayerMeshersHoldNoElementsOrDroppedMidNodes)
{
    IMeshVolume* box = meshedBox(1.5);
    ASSERT_NE(box, nullptr);
    qorBoundaryLayerMesher* layers = qorBoundaryLayerMesher::getInstance();
    qorHybridHexMesher* hybrid = qorHybridHexMesher::getInstance();
    layers->AddMeshVolume(box);
    for (IMeshVolume* volume : {box, static_cast<IMeshVolume*>(nullptr)}) {
        EXPECT_EQ(layers->GetNumBoundaryLayerElements(volume), 0);
        EXPECT_TRUE(layers->GetBoundaryLayerElements(volume).empty());
        EXPECT_EQ(hybrid->GetNumLinearHexas(volume), 0);
        EXPECT_TRUE(hybrid->GetLinearHexas(volume).empty());
    }
    INode* sentinel = reinterpret_cast<INode*>(0x10);
    INode* first = sentinel;
    INode* second = sentinel;
    INode* mid = sentinel;
    for (int index : {0, 1, -1}) {
        EXPECT_FALSE(layers->GetDropMidNode(index, first, second, mid));
        EXPECT_FALSE(hybrid->GetDropMidNode(index, first, second, mid));
    }
    EXPECT_EQ(first, sentinel);
    EXPECT_EQ(second, sentinel);
    EXPECT_EQ(mid, sentinel);

    // With both meshers present the volume's own elements are all of its
    // elements, in the volume's order, and the pass converts them all.
    std::vector<IElement*> own;
    qorElementOrder order;
    EXPECT_TRUE(order.collectOwnVolumeElements(box, own));
    EXPECT_EQ(own, elementsOf(box));
    EXPECT_TRUE(order.collectOwnVolumeElements(nullptr, own));
    EXPECT_TRUE(own.empty());
    setVolumeOrder(2);
    order.buildElementEdgeHash(1, &box);
    EXPECT_EQ(order.modifyElementOrder(1, &box), 0);
    EXPECT_EQ(order.m_iNumConvertedElements, box->queryNumElements());
}

// Without the meshers the own elements are the volume's, and asking does
// not make the meshers.
TEST_F(VolumeOrderTest, OwnElementsDoNotMakeTheLayerMeshers)
{
    IMeshVolume* box = meshedBox(1.5);
    ASSERT_NE(box, nullptr);
    std::vector<IElement*> own = {nullptr};
    qorElementOrder order;
    EXPECT_TRUE(order.collectOwnVolumeElements(box, own));
    EXPECT_EQ(own, elementsOf(box));
    order.insertDroppedAndLayerMidNodes();
    EXPECT_FALSE(qorBoundaryLayerMesher::hasInstance());
    EXPECT_FALSE(qorHybridHexMesher::hasInstance());
}
