// The partition road as a host walks it through the flat interface: the
// reference box's six faces meshed in triangles, the mesh read back and
// handed to the partitioner, the virtual topology read back; a second
// surface then partitions anew.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AMeshPartitioner.h"
#include "PolyContainerEigen.h"
#include "ReferenceFlatRun.h"
#include "ReferencePartitionSurfaces.h"
#include "qor/qor.h"

namespace {

using qorhost::FlatRun;
using qorhost::ReferencePartitionSurface;

class HostPartition : public ::testing::Test {
protected:
    void SetUp() override
    {
        qorhost::ReferenceMeshOptions options = FlatRun::plateOptions();
        options.defaultFaceSize = 0.5;
        m_pzRun = std::make_unique<FlatRun>(qorhost::ReferenceGeometry::boxVolume(), options);
        ASSERT_EQ(m_pzRun->init(), 0);
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&m_zContainer);
    }
    void TearDown() override
    {
        qorCleanupMeshPartitioning();
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(nullptr);
        qorEnd();
        m_pzRun.reset();
    }

    // The faces meshed and read back as one shell mesh (node ids shared
    // between faces once), with each face's element count.
    ReferencePartitionSurface meshedBox(std::vector<int>& faceElementCounts)
    {
        std::vector<int>& faces = m_pzRun->faceIds();
        EXPECT_EQ(qorMeshFaces(static_cast<int>(faces.size()), faces.data()), 0);
        ReferencePartitionSurface s;
        std::map<int, int> indexOfId;
        for (int face : faces) {
            const int nNodes = qorQueryNumFaceNodes(face);
            std::vector<int> ids(static_cast<size_t>(nNodes) + 1);
            std::vector<double> xyz(3 * ids.size()), uv(2 * ids.size());
            const int got = qorQueryFaceNodes(face, ids.data(), xyz.data(), uv.data());
            for (int k = 0; k < got; ++k)
                if (indexOfId.emplace(ids[k], s.numNodes()).second) {
                    s.nodeIds.push_back(ids[k]);
                    s.xyz.insert(s.xyz.end(), {xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]});
                }
            const int nElements = qorQueryNumFaceElements(face);
            std::vector<int> elements(static_cast<size_t>(nElements) + 1), counts(elements.size()),
                nodes(8 * elements.size());
            const int written = qorQueryFaceElements(face, elements.data(), counts.data(), nodes.data());
            faceElementCounts.push_back(written);
            for (int e = 0; e < written; ++e) {
                EXPECT_EQ(counts[e], 3);
                s.elementIds.push_back(elements[e]);
                s.connectivity.insert(s.connectivity.end(), &nodes[8 * e], &nodes[8 * e + 3]);
            }
        }
        return s;
    }

    static int partitionFlat(const ReferencePartitionSurface& s, double cosine = 0.5, double turning = 60.0)
    {
        const int n = s.numNodes(), m = s.numElements(), zero = 0;
        const bool off = false;
        // The flat form takes every array its count asks for: node ids,
        // element ids and the node count of each element.
        const std::vector<int> counts = s.nodesPerElement.empty() ? std::vector<int>(m, 3) : s.nodesPerElement;
        return qorMeshPartitioning(&n, &m, s.nodeIds.data(), s.xyz.data(), s.elementIds.data(), counts.data(),
                                   s.connectivity.data(), &zero, nullptr, &zero, nullptr, nullptr, &cosine, &turning,
                                   &off, &off);
    }

    std::unique_ptr<FlatRun> m_pzRun;
    TYX::PolyContainer::EigenPolyContainerAccess m_zContainer;
};

// What the partition queries answer: all of it 0 when nothing was
// partitioned.
struct HostTopologyCounts {
    int faces, edges, groups, featureEdges, volumeNodes, groupFaces;
};

HostTopologyCounts hostTopologyCounts()
{
    return {qorQueryNumberOfVirtualFaces(0),     qorQueryNumberVirtualEdges(0),
            qorQueryNumberOfManifoldGroups(),    qorQueryNumberOfVirtualFeatureEdges(),
            qorQueryNumberOfVirtualVolumeNodes(0), qorQueryNumberOfFacesInManifoldGroup(0)};
}

void expectNoTopology(const char* when)
{
    SCOPED_TRACE(when);
    const HostTopologyCounts c = hostTopologyCounts();
    EXPECT_EQ(c.faces, 0);
    EXPECT_EQ(c.edges, 0);
    EXPECT_EQ(c.groups, 0);
    EXPECT_EQ(c.featureEdges, 0);
    EXPECT_EQ(c.volumeNodes, 0);
    EXPECT_EQ(c.groupFaces, 0);
    // A face or edge index of the earlier run writes nothing.
    int id = -7, triangles = -7, normals = -7, elements = -7, interior = -7, nodeCount = -7;
    qorQueryVirtualFace(0, 0, &id, &triangles, &normals, &elements, &interior);
    qorQueryVirtualEdge(0, 0, &id, &nodeCount);
    EXPECT_EQ(id, -7);
    EXPECT_EQ(triangles, -7);
    EXPECT_EQ(nodeCount, -7);
}

// Every directed edge once and its reverse once.
bool hostSurfaceClosedAndOriented(const ReferencePartitionSurface& s)
{
    const std::vector<int> tri = s.triangleIndices();
    std::map<std::pair<int, int>, int> directed;
    for (size_t t = 0; t < tri.size(); t += 3)
        for (int k = 0; k < 3; ++k)
            ++directed[{tri[t + k], tri[t + (k + 1) % 3]}];
    for (const auto& [edge, count] : directed)
        if (count != 1 || directed.count({edge.second, edge.first}) != 1)
            return false;
    return true;
}

TEST_F(HostPartition, MeshedBoxPartitionsIntoItsSixFaces)
{
    std::vector<int> faceElements;
    const ReferencePartitionSurface box = meshedBox(faceElements);
    ASSERT_EQ(faceElements.size(), 6u);
    EXPECT_TRUE(hostSurfaceClosedAndOriented(box));
    EXPECT_NEAR(box.area(), 52.0, 1e-9);

    EXPECT_EQ(partitionFlat(box), 0);
    EXPECT_EQ(qorQueryNumberOfVirtualFaces(0), 6);
    EXPECT_EQ(qorQueryNumberVirtualEdges(0), 12);
    EXPECT_EQ(qorQueryNumberOfManifoldGroups(), 1);
    std::multiset<int> triangleCounts, expected(faceElements.begin(), faceElements.end());
    for (int f = 0; f < qorQueryNumberOfVirtualFaces(0); ++f) {
        int id = 0, triangles = 0, normals = 0, elements = 0, interior = 0;
        qorQueryVirtualFace(0, f, &id, &triangles, &normals, &elements, &interior);
        EXPECT_EQ(id, f + 1);
        triangleCounts.insert(triangles);
    }
    EXPECT_EQ(triangleCounts, expected);
    ASSERT_EQ(qorQueryNumberOfFacesInManifoldGroup(0), 6);
    std::vector<int> groupFaces(6);
    qorQueryManifoldGroupFaces(0, groupFaces.data());
    EXPECT_EQ(std::set<int>(groupFaces.begin(), groupFaces.end()).size(), 6u);

    // A second surface partitions anew: the closed cylinder's three faces.
    const ReferencePartitionSurface cylinder = ReferencePartitionSurface::closedCylinder(16);
    EXPECT_EQ(partitionFlat(cylinder), 0);
    EXPECT_EQ(qorQueryNumberOfVirtualFaces(0), 3);
    EXPECT_EQ(qorQueryNumberOfVirtualVolumeNodes(0), cylinder.numNodes());
}

// A threshold the run cannot work with is refused as bad input before
// anything is partitioned, and the topology of the run before it is gone.
TEST_F(HostPartition, ThresholdsOutOfRangeAreRefused)
{
    std::vector<int> faceElements;
    const ReferencePartitionSurface box = meshedBox(faceElements);
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        double cosine, turning;
    } cases[] = {
        {"cosine not a number", nan, 60.0}, {"cosine 2", 2.0, 60.0},           {"cosine -1.5", -1.5, 60.0},
        {"cosine infinite", inf, 60.0},     {"turning angle not a number", 0.5, nan},
        {"turning angle infinite", 0.5, -inf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(partitionFlat(box), 0);
        ASSERT_EQ(qorQueryNumberOfVirtualFaces(0), 6);
        const int code = partitionFlat(box, c.cosine, c.turning);
        EXPECT_EQ(code, 111);
        EXPECT_STREQ(qorDecodeError(code), "Bad input");
        expectNoTopology("after the refusal");
    }
    // An end of the range is a threshold like any other.
    EXPECT_EQ(partitionFlat(box, -1.0), 0);
    EXPECT_GT(qorQueryNumberOfVirtualFaces(0), 0);
}

// One triangle of the closed box turned over: the run fails when it builds
// the faces (264), after the feature edges and virtual edges; the host gets
// the code, its text and a report, and the queries then answer nothing,
// neither what the failed run had built nor what the run before it left.
TEST_F(HostPartition, AFailedRunLeavesNoTopologyToRead)
{
    const ReferencePartitionSurface box = ReferencePartitionSurface::box();
    ReferencePartitionSurface flipped = box;
    std::swap(flipped.connectivity[1], flipped.connectivity[2]);
    ASSERT_EQ(partitionFlat(box), 0);
    ASSERT_EQ(qorQueryNumberOfVirtualFaces(0), 6);

    qorhost::ReferenceHost& host = m_pzRun->host();
    host.errorHandler.fatalErrors.clear();
    const int code = partitionFlat(flipped);
    EXPECT_EQ(code, 264);
    EXPECT_STREQ(qorDecodeError(code), "Face On Mesh failure - Failed during Polycontainer Face Building");
    ASSERT_FALSE(host.errorHandler.fatalErrors.empty());
    EXPECT_EQ(host.errorHandler.fatalErrors.back().code, code);
    expectNoTopology("after the failed run");

    // The same surface, sound again, partitions as before.
    EXPECT_EQ(partitionFlat(box), 0);
    EXPECT_EQ(qorQueryNumberOfVirtualFaces(0), 6);
    EXPECT_EQ(qorQueryNumberOfVirtualVolumeNodes(0), box.numNodes());
}

}  // namespace
