// Remeshing an orphan element patch through the driver class over the
// reference host: the 4 x 4 grid of unit quadrilaterals at size 0.5.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "ReferenceFlatRun.h"
#include "ReferenceOrphanPatches.h"
#include "qor/qor.h"
#include "qor/qor_polycontainer.h"
#include "qorServices.h"

namespace {

using qorhost::ReferenceOrphanPatch;

class OrphanPatchRemesh : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The partitioner builds its virtual faces with the library's
        // container.
        m_pzAccess = qorCreatePolyContainerAccess();
        qorPolyContainerAccessInit(m_pzAccess);
        m_pzRun = std::make_unique<qorhost::FlatRun>(qorhost::ReferenceGeometry::unitSquare());
        ASSERT_EQ(m_pzRun->init(), 0);
        m_bStarted = true;
    }
    void TearDown() override
    {
        if (m_bStarted)
            qorEnd();
        qorPolyContainerAccessInit(nullptr);
        qorDeletePolyContainerAccess(m_pzAccess);
    }
    int remesh(ReferenceOrphanPatch& patch)
    {
        QOR_TzBoundaryFrozenElementEdgeData frozen = patch.frozenEdges();
        QOR_TzElementQualityCorrectionOption quality{};
        return GetMeshDriver()->remeshOrphanElementPatch(
            patch.patchId, patch.numElements(), patch.elementIds.data(), patch.nodesPerElement.data(),
            patch.connectivity.data(), patch.numNodes(), patch.nodeIds.data(), patch.xyz.data(), patch.definition,
            patch.holeData, frozen, false, quality);
    }
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    bool m_bStarted = false;
    QOR_PolyContainerAccess* m_pzAccess = nullptr;
};

TEST_F(OrphanPatchRemesh, TheGridIsRemeshedAtTheElementSize)
{
    ReferenceOrphanPatch patch = ReferenceOrphanPatch::grid4x4();
    TYX::CaeQor::MeshGeomSupportServices* hostRecord = qorServices::get();
    ASSERT_EQ(remesh(patch), 0);
    EXPECT_EQ(qorServices::get(), hostRecord);  // the host's supports are back

    TYX::CaeQor::MeshDriverQOR* driver = GetMeshDriver();
    const int numNodes = driver->queryOrphanPatchNumNodes(9);
    const int numElements = driver->queryOrphanPatchNumNewElements(9);
    ASSERT_GT(numElements, 16);
    std::vector<int> nodeIds(static_cast<size_t>(numNodes) + 1), a(2 * static_cast<size_t>(numNodes) + 2),
        b(2 * static_cast<size_t>(numNodes) + 2);
    std::vector<double> xyz(3 * static_cast<size_t>(numNodes) + 3);
    ASSERT_EQ(driver->queryOrphanPatchNewNodes(9, nodeIds.data(), xyz.data(), a.data(), b.data(), nullptr), numNodes);
    std::map<int, std::array<double, 3>> at;
    for (int i = 0; i < numNodes; ++i)
        at[nodeIds[i]] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
    std::vector<int> ids(static_cast<size_t>(numElements)), codes(static_cast<size_t>(numElements)),
        conn(4 * static_cast<size_t>(numElements)), pairs(2 * static_cast<size_t>(numElements));
    std::vector<TYX::CaeQor::Element*> objects(static_cast<size_t>(numElements), nullptr);
    ASSERT_EQ(driver->queryOrphanPatchNewElements(9, ids.data(), codes.data(), conn.data(), objects.data(),
                                                  pairs.data()),
              numElements);
    double area = 0.0, edgeSum = 0.0;
    int edgeCount = 0;
    std::map<std::pair<int, int>, int> uses;
    for (int e = 0; e < numElements; ++e) {
        std::vector<int> corners;
        for (int k = 0; k < 4; ++k)
            if (conn[4 * e + k] != -1)
                corners.push_back(conn[4 * e + k]);
        ASSERT_GE(corners.size(), 3u);
        double twice = 0.0;
        for (size_t k = 0; k < corners.size(); ++k) {
            const int p = corners[k], q = corners[(k + 1) % corners.size()];
            ASSERT_TRUE(at.count(p) && at.count(q)) << p << " " << q;
            twice += at[p][0] * at[q][1] - at[q][0] * at[p][1];
            ++uses[{std::min(p, q), std::max(p, q)}];
            edgeSum += std::hypot(at[p][0] - at[q][0], at[p][1] - at[q][1]);
            ++edgeCount;
        }
        EXPECT_GT(twice, 0.0) << "element " << ids[e];
        area += 0.5 * twice;
    }
    EXPECT_NEAR(area, 16.0, 1e-9);
    int boundary = 0;
    for (const auto& [edge, count] : uses) {
        EXPECT_LE(count, 2);
        if (count == 1) {
            ++boundary;
            const auto& p = at[edge.first];
            const auto& q = at[edge.second];
            const bool onSide = (std::fabs(p[0] - q[0]) < 1e-9 && (std::fabs(p[0]) < 1e-9 || std::fabs(p[0] - 4) < 1e-9)) ||
                                (std::fabs(p[1] - q[1]) < 1e-9 && (std::fabs(p[1]) < 1e-9 || std::fabs(p[1] - 4) < 1e-9));
            EXPECT_TRUE(onSide) << edge.first << "-" << edge.second;
        }
    }
    EXPECT_GT(boundary, 0);
    // The element size asked for: the mean element edge within a third.
    const double mean = edgeSum / edgeCount;
    EXPECT_NEAR(mean, 0.5, 0.5 / 3.0);
}

// A node id missing from the node list is no success.
TEST_F(OrphanPatchRemesh, AnElementWithAMissingNodeAnswersOne)
{
    ReferenceOrphanPatch patch = ReferenceOrphanPatch::grid4x4();
    patch.connectivity[5] = 999;
    TYX::CaeQor::MeshGeomSupportServices* hostRecord = qorServices::get();
    EXPECT_EQ(remesh(patch), 1);
    EXPECT_EQ(qorServices::get(), hostRecord);
}

}  // namespace
