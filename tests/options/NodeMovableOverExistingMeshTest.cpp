// While the library's own options support is installed (meshing over an
// existing mesh), every node may move.
#include <gtest/gtest.h>

#include "CUtilElementEdge.h"
#include "MeshOptionsSupportKVD.h"
#include "qorServices.h"

namespace {

class NodeMovableTest : public ::testing::Test {
protected:
    void TearDown() override { qorServices::clear(); }
    TYX::CaeQor::MeshGeomSupportServices m_zServices;
};

TEST_F(NodeMovableTest, LibraryOptionsSupportMakesEveryNodeMovable)
{
    qorMeshOptionsRecord zRecord;
    MeshOptionsSupportKVD zOptions(&zRecord);
    m_zServices.pzMeshOptionsSupport = &zOptions;
    qorServices::set(&m_zServices);
    EXPECT_TRUE(isNodeMovable(nullptr, 1));
    EXPECT_TRUE(isNodeMovable(nullptr, 2));
    EXPECT_TRUE(isNodeMovable(nullptr, 3));
}

}  // namespace
