// The driver's destruction releases the shared element-type strategies.
#include <gtest/gtest.h>

#include "ReferenceHost.h"
#include "qor/qor.h"
#include "typeLinearQuadStrategy.h"
#include "typeMembraneElementStrategy.h"

using namespace TYX::CaeQor;

// Destroying the mesh driver must also clear the shared strategy instances, and the factory must
// work again afterwards.
TEST(ElemStrategyTeardown, DestroyingTheDriverReleasesEveryStrategy)
{
    // Declared first, so the host outlives the driver that uses its services.
    qorhost::ReferenceHost host;
    MeshGeomSupportServices services = host.services();
    ASSERT_NE(CreateMeshDriver(&services), nullptr);
    // Three families are filled beforehand, so the null checks after destruction prove a release.
    ASSERT_NE(typeElemStrategy::create(241), nullptr);
    ASSERT_NE(typeElemStrategy::create(94), nullptr);
    ASSERT_NE(typeElemStrategy::create(92), nullptr);
    DestroyMeshDriver();
    EXPECT_EQ(typeTMEMBRANEStrategy::s_pInstance, nullptr);
    EXPECT_EQ(typeTNLQStrategy::s_pInstance, nullptr);
    EXPECT_EQ(typeTNPTStrategy::s_pInstance, nullptr);
    // Strategies can be had again afterwards.
    typeElemStrategy* s = typeElemStrategy::create(241);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->nodeCount, 15);
    typeElemStrategy::releaseAll();
}
