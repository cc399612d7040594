// The toolkit's output written back into the faces it came from: node ids
// after the largest in the database, nodes on edges in their order along
// the edge, triangles in the caller's orientation, and output that names
// what it cannot.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "IElement.h"
#include "IMeshEdge.h"
#include "INode.h"
#include "RemeshRunFixture.h"

namespace {

// The tests drive one face through a fixed order of calls: send its tessellation, run the toolkit,
// then collect the output. The results are read back from the face, its edges and the workspace.
// Output vertex v is expected as node base + v, where base is the next free node id before
// collection, so the tests can predict each triangle's ids. Other tests queue a scripted run
// before runRemesher to control exactly what collectOutputMesh receives.
class RemeshWriteBackTest : public RemeshRunFixture {
protected:
    // The tag the driver gave the face (its 1-based topology position).
    static unsigned tagOfFace(const qorVorbRemesherDriver& driver, IMeshFace* face)
    {
        // Tags are the position plus one, so a face stored at index 0 has tag 1 and 0 is left free
        // to mean that the face is not in the list.
        const std::vector<int>& topology = driver.topologyIds();
        for (size_t i = 0; i < topology.size(); ++i)
            if (topology[i] == face->queryId())
                return static_cast<unsigned>(i + 1);
        return 0;
    }

    static std::vector<int> nodeIdsOf(IElement* element)
    {
        // The clamp to zero keeps a negative count from turning into a huge size_t. The buffer is
        // sized by the announced count, then trimmed to the number queryNodes returns.
        std::vector<INode*> nodes(static_cast<size_t>(std::max(element->queryNumNodes(), 0)), nullptr);
        nodes.resize(static_cast<size_t>(std::max(element->queryNodes(nodes.data()), 0)));
        std::vector<int> ids;
        for (INode* node : nodes)
            ids.push_back(node != nullptr ? node->queryId() : -1);
        return ids;
    }
};

TEST_F(RemeshWriteBackTest, NodeIdsFollowTheLargestNodeIdOfTheDatabase)
{
    AMeshSurface* face = facetedSquare(2);
    ASSERT_NE(face, nullptr);
    // The extra node lies away from the mesh and only raises the largest id to 500, so vertex 0
    // must become node 501 and vertex 7 node 508.
    const double far[3] = {50.0, 50.0, 50.0};
    ASSERT_NE(CFemFactory::getInstance()->createNodeWithIdAtPoint(500, far), nullptr);
    ASSERT_EQ(CFeWorkSpace::getInstance()->queryNextNodeId(), 501);

    auto driver = loadedDriver();
    ASSERT_EQ(driver->sendTessellationToRemesher({face}), 0);
    ASSERT_EQ(driver->runRemesher(false), 0);
    ASSERT_NE(driver->outputMesh(), nullptr);
    // The output is copied before collection, so the expected values stay the same whatever
    // collecting does to the toolkit's mesh.
    const qorhost::PxbMeshData output = *toolkit.mesh(driver->outputMesh()->handle());
    // Vertex 7 is looked up below, which needs at least eight vertices.
    ASSERT_GE(output.vertices.size(), 8u);
    EXPECT_EQ(driver->collectOutputMesh({face}), 0);

    for (unsigned v : {0u, 7u}) {
        INode* node = CFeWorkSpace::getInstance()->findNode(501 + static_cast<int>(v));
        ASSERT_NE(node, nullptr) << v;
        double xyz[3];
        node->queryCoordinates(xyz);
        // The comparison is exact, since coordinates must arrive without rounding or projection.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(xyz[k], output.vertices.at(v).xyz[k]) << v;
    }
    // One triangle per output face, each corner the node of its vertex.
    ASSERT_EQ(face->queryNumElements(), static_cast<int>(output.faces.size()));
    std::vector<IElement*> elements;
    face->getElementVector(elements);
    std::vector<std::vector<int>> written, expected;
    for (IElement* e : elements)
        written.push_back(nodeIdsOf(e));
    for (const auto& [id, f] : output.faces)
        expected.push_back({501 + static_cast<int>(f.v[0]), 501 + static_cast<int>(f.v[1]),
                            501 + static_cast<int>(f.v[2])});
    // Only the order of the triangles is evened out by sorting. The corners inside each triangle
    // keep their order, so a rotated or reversed triangle still fails.
    std::sort(written.begin(), written.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(written, expected);

    // Edge nodes in their order along the edge; the edges count as meshed.
    EXPECT_EQ(face->queryMeshState(), 0);
    for (IMeshEdge* edge : edgesOfFace(face)) {
        EXPECT_TRUE(edge->isFrozenDataLoaded());
        std::vector<INode*> nodes;
        edge->queryOwnNodes(nodes);
        // Without this check an edge that received no nodes would pass the loops below unnoticed.
        EXPECT_FALSE(nodes.empty());
        for (size_t k = 1; k < nodes.size(); ++k)
            EXPECT_LE(nodes[k - 1]->queryThirdSize(), nodes[k]->queryThirdSize());
        for (INode* node : nodes) {
            EXPECT_GE(node->queryThirdSize(), 0.0);
            EXPECT_LE(node->queryThirdSize(), 1.0);
        }
    }
}

TEST_F(RemeshWriteBackTest, SwitchedNormalsWriteEachTriangleReversed)
{
    // The reversal is set before the send because the driver must already report switched normals
    // before the remesher runs.
    toolkit.reverseAll = true;
    AMeshSurface* face = facetedSquare(2);
    ASSERT_NE(face, nullptr);
    auto driver = loadedDriver();
    ASSERT_EQ(driver->sendTessellationToRemesher({face}), 0);
    ASSERT_TRUE(driver->areNormalsSwitched());
    // The base must be read before collection, which creates nodes and so moves the next free id.
    const int base = CFeWorkSpace::getInstance()->queryNextNodeId();
    ASSERT_EQ(driver->runRemesher(false), 0);
    const qorhost::PxbMeshData output = *toolkit.mesh(driver->outputMesh()->handle());
    ASSERT_EQ(driver->collectOutputMesh({face}), 0);
    std::vector<IElement*> elements;
    face->getElementVector(elements);
    // Corners are expected last to first: with base 1, an output triangle 4, 7, 9 must be written
    // as nodes 10, 8, 5.
    std::vector<std::vector<int>> written, expected;
    for (IElement* e : elements)
        written.push_back(nodeIdsOf(e));
    for (const auto& [id, f] : output.faces)
        expected.push_back({base + static_cast<int>(f.v[2]), base + static_cast<int>(f.v[1]),
                            base + static_cast<int>(f.v[0])});
    std::sort(written.begin(), written.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(written, expected);
}

TEST_F(RemeshWriteBackTest, OutputNamingWhatItCannotFailsWith289)
{
    AMeshSurface* face = facetedSquare(2);
    ASSERT_NE(face, nullptr);
    // The edits take the tag as an argument because it is known only once the face has been sent,
    // and lambdas without captures can be held as plain function pointers.
    struct Case {
        const char* name;
        int code;
        // Edits a valid output of one triangle on the face (tag t).
        void (*edit)(qorhost::PxbMeshData& out, unsigned t);
    };
    // The valid output uses vertices 0 to 2, so corner 9 and edge end 7 lie past the largest id,
    // while adding vertex 4 leaves id 3 undefined. The valid case shows that the unedited output
    // is accepted, so each 289 comes from its edit.
    const Case cases[] = {
        {"valid", 0, [](qorhost::PxbMeshData&, unsigned) {}},
        {"face tag 0", 289, [](qorhost::PxbMeshData& o, unsigned) { o.faces.at(0).tag = 0; }},
        {"face tag naming no face", 289, [](qorhost::PxbMeshData& o, unsigned) { o.faces.at(0).tag = 9999; }},
        {"vertex beyond the largest id", 289, [](qorhost::PxbMeshData& o, unsigned t) { o.face(1, 0, 2, 9, t); }},
        {"vertex ids with a gap", 289, [](qorhost::PxbMeshData& o, unsigned) { o.vertex(4, 2, 2, 0); }},
        {"edge tag naming no edge", 289, [](qorhost::PxbMeshData& o, unsigned) { o.edge(0, 0, 1, 9999); }},
        {"edge naming a vertex beyond the largest id", 289,
         [](qorhost::PxbMeshData& o, unsigned) { o.edge(0, 0, 7, 2); }},
    };
    for (const Case& c : cases) {
        // The valid case leaves a triangle on the face, so each case starts by deleting the mesh
        // and taking a new driver.
        face->deleteMesh(true);
        auto driver = loadedDriver();
        ASSERT_EQ(driver->sendTessellationToRemesher({face}), 0);
        const unsigned tag = tagOfFace(*driver, face);
        // A tag of 0 would make the valid case the same as the case that expects a failure.
        ASSERT_NE(tag, 0u);
        qorhost::PxbScriptedRun run = scriptedRun(0);
        run.hasOutput = true;
        run.output.vertex(0, 0, 0, 0).vertex(1, 1, 0, 0).vertex(2, 1, 1, 0);
        run.output.face(0, 0, 1, 2, tag);
        c.edit(run.output, tag);
        // The run is queued after the edit because push_back stores a copy.
        toolkit.runs.push_back(run);
        // The run itself succeeds even with bad output, so the error has to come from collecting.
        ASSERT_EQ(driver->runRemesher(false), 0) << c.name;
        EXPECT_EQ(driver->collectOutputMesh({face}), c.code) << c.name;
        if (c.code == 0)
            EXPECT_EQ(face->queryNumElements(), 1) << c.name;
    }
    // The text is counted over the whole loop: seven cases less the valid one give six messages,
    // one for each failure.
    EXPECT_EQ(occurrences(channel1(),
                          "ERROR: an unknown error occured when trying to collect the output mesh from the remesher\n"),
              6u);
}

TEST_F(RemeshWriteBackTest, NoOutputEmptyOutputAndAbort)
{
    AMeshSurface* face = facetedSquare(2);
    ASSERT_NE(face, nullptr);
    qorVorbRemesherDriver unloaded;
    EXPECT_EQ(unloaded.collectOutputMesh({face}), 1);

    // The run claims to have output but defines no vertices or faces, which is a success with
    // nothing to write.
    qorhost::PxbScriptedRun run = scriptedRun(0);
    run.hasOutput = true;
    toolkit.runs.push_back(run);
    auto driver = loadedDriver();
    ASSERT_EQ(driver->sendTessellationToRemesher({face}), 0);
    ASSERT_EQ(driver->runRemesher(false), 0);
    // The abort is raised only after the run has finished, so code 27 comes from the collection.
    host.debug.abortRequested = true;
    EXPECT_EQ(driver->collectOutputMesh({face}), 27);
    host.debug.abortRequested = false;
    // The same driver collects again without a new run, so an aborted collection must leave the
    // output available.
    EXPECT_EQ(driver->collectOutputMesh({face}), 0);
    EXPECT_EQ(face->queryNumElements(), 0);
}

}  // namespace
