// Moving planar records into a cleaner mesh and back: boundary chains with
// slits and short loops, the orientation, and the round trip of the stored
// plate with a circular hole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "CleanerMeshCheck.h"
#include "PlanarMeshTools.h"
#include "fmucwrap.h"

namespace {

using qorhost::PlanarLoops;
using qorhost::PlanarMesh;

planarNodeRecord nodeRecord(int id, double u, double v)
{
    planarNodeRecord r;
    r.id = id;
    r.u = u;
    r.v = v;
    return r;
}

planarElementRecord elementRecord(std::initializer_list<int> ids)
{
    planarElementRecord r;
    r.nodeCount = static_cast<int>(ids.size());
    std::copy(ids.begin(), ids.end(), r.nodes);
    return r;
}

nodClass* unpackedNode(const fmuCleanMesh& mesh, int id)
{
    for (const nodClass* node : mesh.nodes)
        if (node && node->id == id)
            return const_cast<nodClass*>(node);
    for (const fmuChain* chain : mesh.loops)
        for (const nodClass* node : *chain)
            if (node && node->id == id)
                return const_cast<nodClass*>(node);
    return nullptr;
}

class PlateRoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(qorhost::readMsh2(std::string(QOR_TEST_DATA_DIR) + "/plate_circular_hole.msh", plate));
        ASSERT_TRUE(qorhost::planarBoundaryLoops(plate, loops, interior));
    }
    PlanarMesh plate;
    PlanarLoops loops;
    std::vector<planarNodeRecord> interior;
};

}  // namespace

// Unpacked and packed with no pass in between, the plate comes back with its
// loop records first, interior ids above the largest loop id, every element
// on the same corner positions, numbered from 1, quadrilaterals first.
TEST_F(PlateRoundTrip, UnpackAndPackKeepTheMesh)
{
    ASSERT_EQ(plate.elements.size(), 344u);
    ASSERT_EQ(loops.count(), 2);
    fmuCleanMesh mesh;
    ASSERT_EQ(unpackCleanerMesh(mesh, loops.count(), loops.data(), interior, plate.elements), 0);
    EXPECT_EQ(qorhost::checkCleanerMesh(mesh, loops.count(), loops.data()), "");
    EXPECT_EQ(mesh.quads.count(), 344u);
    EXPECT_EQ(mesh.trias.count(), 0u);
    EXPECT_EQ(mesh.loops.count(), 2u);
    EXPECT_EQ(mesh.loopCopies.count(), 2u);
    EXPECT_EQ(mesh.nodes.count(), interior.size());
    int boundaryEdges = 0;
    for (const fmuEdge* edge : mesh.edges)
        boundaryEdges += edge->isBoundary ? 1 : 0;
    EXPECT_EQ(boundaryEdges, static_cast<int>(loops.ids[0].size() + loops.ids[1].size()));

    fmuVector normal;
    EXPECT_EQ(findMeshOrientation(mesh, normal), 0);
    EXPECT_EQ(normal.z, 1.0);

    std::vector<planarNodeRecord> outNodes;
    std::vector<planarElementRecord> outElements;
    writeLoopNodes(loops.count(), loops.data(), outNodes);
    int written = -1;
    ASSERT_EQ(packCleanerMesh(mesh, outNodes, outElements, &written), 0);
    EXPECT_EQ(written, 344);

    size_t loopEntries = 0;
    int largestLoopId = 0;
    for (int i = 0; i < loops.count(); ++i)
        for (size_t j = 0; j < loops.ids[i].size(); ++j, ++loopEntries) {
            ASSERT_LT(loopEntries, outNodes.size());
            EXPECT_EQ(outNodes[loopEntries].id, loops.ids[i][j]);
            EXPECT_EQ(outNodes[loopEntries].tag, 7);
            largestLoopId = std::max(largestLoopId, loops.ids[i][j]);
        }
    ASSERT_EQ(outNodes.size(), loopEntries + interior.size());
    for (size_t k = loopEntries; k < outNodes.size(); ++k) {
        EXPECT_EQ(outNodes[k].id, largestLoopId + static_cast<int>(k - loopEntries) + 1);
        EXPECT_EQ(outNodes[k].tag, 0);
        EXPECT_EQ(outNodes[k].u, interior[k - loopEntries].u);
        EXPECT_EQ(outNodes[k].v, interior[k - loopEntries].v);
    }

    ASSERT_EQ(outElements.size(), plate.elements.size());
    const auto inIndex = qorhost::planarNodeIndex(plate.nodes);
    const auto outIndex = qorhost::planarNodeIndex(outNodes);
    for (size_t e = 0; e < outElements.size(); ++e) {
        const planarElementRecord& out = outElements[e];
        const planarElementRecord& in = plate.elements[e];
        EXPECT_EQ(out.id, static_cast<int>(e) + 1);
        EXPECT_EQ(out.nodeCount, 4);
        EXPECT_EQ(out.kind, -1);
        EXPECT_EQ(out.reserved, 0);
        for (int k = 0; k < 4; ++k) {
            const planarNodeRecord& a = outNodes[outIndex.at(out.nodes[k])];
            const planarNodeRecord& b = plate.nodes[inIndex.at(in.nodes[k])];
            EXPECT_EQ(a.u, b.u);
            EXPECT_EQ(a.v, b.v);
        }
    }
}

// Jittered and mirrored, the plate still unpacks into a consistent mesh, and
// a clockwise mesh gets the normal (0, 0, -1).
TEST_F(PlateRoundTrip, JitteredAndMirroredPlatesAreConsistent)
{
    qorhost::jitterInteriorNodes(plate.nodes, plate.elements, 0.3, 7);
    PlanarLoops unmoved;
    ASSERT_TRUE(qorhost::planarBoundaryLoops(plate, unmoved, interior));
    ASSERT_EQ(unmoved.ids, loops.ids);
    std::vector<planarElementRecord> clockwise = plate.elements;
    for (planarElementRecord& e : clockwise)
        std::reverse(e.nodes, e.nodes + 4);
    for (const auto* elements : {&plate.elements, &clockwise}) {
        fmuCleanMesh mesh;
        ASSERT_EQ(unpackCleanerMesh(mesh, loops.count(), loops.data(), interior, *elements), 0);
        EXPECT_EQ(qorhost::checkCleanerMesh(mesh, loops.count(), loops.data()), "");
        fmuVector normal;
        EXPECT_EQ(findMeshOrientation(mesh, normal), 0);
        EXPECT_EQ(normal.z, elements == &clockwise ? -1.0 : 1.0);
    }
}

// A loop P, Q, R, Q, S (slit Q-R): R leaves the chain for the node list as a
// loop tip; it is written once by writeLoopNodes and never by packing.
TEST(CleanerUnpack, SlitTipLeavesTheChain)
{
    PlanarLoops loops;
    loops.add({1, 2, 3, 2, 4}, {0, 1, 1, 1, 2}, {0, 0, 1, 0, 0});
    fmuCleanMesh mesh;
    ASSERT_EQ(unpackCleanerMesh(mesh, loops.count(), loops.data(), {}, {}), 0);
    nodClass* r = unpackedNode(mesh, 3);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->isLoopNode);
    EXPECT_FALSE(r->isOnChain);
    EXPECT_TRUE(r->isFixed);
    ASSERT_EQ(mesh.loops.count(), 1u);
    const fmuChain& chain = *mesh.loops.get(0);
    ASSERT_EQ(chain.count(), 3u);
    EXPECT_EQ(chain.get(0)->id, 1);
    EXPECT_EQ(chain.get(1)->id, 2);
    EXPECT_EQ(chain.get(2)->id, 4);
    nodClass* q = chain.get(1);
    EXPECT_NE(q->findEdgeTo(chain.get(0)), nullptr);
    EXPECT_NE(q->findEdgeTo(r), nullptr);
    EXPECT_NE(q->findEdgeTo(chain.get(2)), nullptr);
    for (const fmuEdge* edge : mesh.edges)
        EXPECT_TRUE(edge->isBoundary);
    EXPECT_EQ(mesh.edges.count(), 4u);  // P-Q, Q-R, Q-S and the closing S-P

    std::vector<planarNodeRecord> outNodes;
    std::vector<planarElementRecord> outElements;
    writeLoopNodes(loops.count(), loops.data(), outNodes);
    EXPECT_EQ(std::count_if(outNodes.begin(), outNodes.end(), [](const auto& n) { return n.id == 3; }), 1);
    ASSERT_EQ(packCleanerMesh(mesh, outNodes, outElements, nullptr), 0);
    EXPECT_EQ(outNodes.size(), 5u);
    EXPECT_TRUE(outElements.empty());
}

// Loops of one and two nodes, a loop that begins at the tip of a slit, and
// entries repeated in place.
TEST(CleanerUnpack, ShortAndDegenerateLoops)
{
    PlanarLoops loops;
    loops.add({1, 2}, {0, 1}, {0, 0});
    loops.add({5}, {3, 3}, {3, 3});
    // Begins at tip 10 of the slit 10-11: 10, 11, 12, 13, 11.
    loops.add({10, 11, 12, 13, 11}, {0, 1, 2, 2, 1}, {5, 5, 5, 6, 5});
    // 20 repeated in place and at the end.
    loops.add({20, 20, 21, 22, 20}, {0, 0, 1, 1, 0}, {9, 9, 9, 10, 9});
    fmuCleanMesh mesh;
    ASSERT_EQ(unpackCleanerMesh(mesh, loops.count(), loops.data(), {}, {}), 0);
    ASSERT_EQ(mesh.loopCopies.count(), 4u);
    EXPECT_EQ(mesh.loopCopies.get(0)->count(), 0u);
    EXPECT_EQ(mesh.loopCopies.get(1)->count(), 0u);
    ASSERT_EQ(mesh.loops.count(), 2u);
    const fmuChain& slit = *mesh.loops.get(0);
    ASSERT_EQ(slit.count(), 3u);
    EXPECT_EQ(slit.get(0)->id, 11);
    EXPECT_EQ(slit.get(2)->id, 13);
    // Nodes 2 and 1 (last first), 5 and the slit tip 10 went to the node list.
    std::vector<int> listed;
    for (const nodClass* node : mesh.nodes) {
        listed.push_back(node->id);
        EXPECT_TRUE(node->isLoopNode);
    }
    EXPECT_EQ(listed, std::vector<int>({2, 1, 5, 10}));
    // Edges: 1-2; 10-11, 11-12, 12-13, 13-11; 20-21, 21-22, 22-20; never a
    // node joined to itself.
    EXPECT_EQ(mesh.edges.count(), 8u);
    for (const fmuEdge* edge : mesh.edges) {
        EXPECT_NE(edge->node1, edge->node2);
        EXPECT_TRUE(edge->isBoundary);
    }
}

TEST(CleanerUnpack, ElementsResolveInteriorAndLoopIds)
{
    PlanarLoops loops;
    loops.add({1, 2, 3, 4}, {0, 2, 2, 0}, {0, 0, 2, 2});
    // Node 9 given twice: the first wins, the second is dropped.
    const std::vector<planarNodeRecord> nodes = {nodeRecord(9, 1, 1), nodeRecord(9, 5, 5)};
    std::vector<planarElementRecord> elements = {elementRecord({1, 2, 9}), elementRecord({2, 3, 9}),
                                                 elementRecord({3, 4, 1, 9})};
    elements[2].nodeCount = 7;  // any count but 3 is a quadrilateral of four ids
    {
        fmuCleanMesh mesh;
        ASSERT_EQ(unpackCleanerMesh(mesh, loops.count(), loops.data(), nodes, elements), 0);
        EXPECT_EQ(mesh.lastNodeId, 9);
        EXPECT_EQ(mesh.trias.count(), 2u);
        ASSERT_EQ(mesh.quads.count(), 1u);
        EXPECT_EQ(mesh.quads.get(0)->nodes[3], mesh.nodes.get(0));
        EXPECT_EQ(mesh.trias.get(0)->nodes[2], mesh.nodes.get(0));
        EXPECT_EQ(qorhost::checkCleanerMesh(mesh, loops.count(), loops.data()), "");

        // A node the triangle cleaner inserted into a chain is written with
        // the interior nodes.
        nodClass* inserted = mesh.makeNode(1, 0, 0, false);
        inserted->isInsertedOnChain = 1;
        mesh.loops.get(0)->append(inserted);
        std::vector<planarNodeRecord> outNodes = {nodeRecord(40, 0, 0)};
        std::vector<planarElementRecord> outElements;
        int written = 0;
        ASSERT_EQ(packCleanerMesh(mesh, outNodes, outElements, &written), 0);
        // The second node 9 was dropped: no stray node under a new id.
        ASSERT_EQ(outNodes.size(), 3u);
        EXPECT_EQ(outNodes[1].id, 41);
        EXPECT_EQ(outNodes[1].u, 1.0);
        EXPECT_EQ(outNodes[2].id, 42);
        EXPECT_EQ(outNodes[2].u, 1.0);
        EXPECT_EQ(outNodes[2].v, 0.0);
        ASSERT_EQ(written, 3);
        EXPECT_EQ(outElements[0].nodeCount, 4);
        EXPECT_EQ(outElements[1].nodeCount, 3);
        EXPECT_EQ(outElements[1].nodes[2], 41);
        EXPECT_EQ(outElements[1].nodes[3], 0);
    }
    // An id nobody has fails the unpacking.
    elements.push_back(elementRecord({1, 2, 77}));
    fmuCleanMesh mesh;
    testing::internal::CaptureStdout();
    EXPECT_EQ(unpackCleanerMesh(mesh, loops.count(), loops.data(), nodes, elements), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Problem unpacking element with node 77\n");
}

// The first quadrilateral that is well shaped at all four corners decides;
// a quadrilateral with a zero-length side or a bow-tie is passed over, and a
// mesh without elements is undecidable.
TEST(CleanerUnpack, Orientation)
{
    struct Case {
        const char* name;
        std::vector<planarElementRecord> elements;
        int result;
        double z;
    };
    // Nodes: unit square 1-4, 5 far right.
    const std::vector<planarNodeRecord> nodes = {nodeRecord(1, 0, 0), nodeRecord(2, 1, 0), nodeRecord(3, 1, 1),
                                                 nodeRecord(4, 0, 1), nodeRecord(5, 2, 0)};
    const Case cases[] = {
        {"counter-clockwise", {elementRecord({1, 2, 3, 4})}, 0, 1.0},
        {"clockwise", {elementRecord({1, 4, 3, 2})}, 0, -1.0},
        {"zero side first", {elementRecord({1, 1, 4, 3}), elementRecord({1, 2, 3, 4})}, 0, 1.0},
        {"bow-tie first", {elementRecord({1, 2, 4, 3}), elementRecord({1, 4, 3, 2})}, 0, -1.0},
        {"triangle only", {elementRecord({1, 5, 3})}, 0, 1.0},
        {"collinear triangle", {elementRecord({1, 2, 5})}, 2, 0.0},
        {"no elements", {}, 2, 0.0},
    };
    for (const Case& c : cases) {
        fmuCleanMesh mesh;
        ASSERT_EQ(unpackCleanerMesh(mesh, 0, nullptr, nodes, c.elements), 0) << c.name;
        fmuVector normal;
        EXPECT_EQ(findMeshOrientation(mesh, normal), c.result) << c.name;
        EXPECT_EQ(normal.z, c.z) << c.name;
    }
}
