// The merge phase as a whole on hand-made meshes: the strip of the shell
// after the walk, junction nodes without side copies or without records,
// the unsupported cases of the walk, and the check of a merged
// neighbourhood for intersecting elements.
#include <gtest/gtest.h>

#include <stdexcept>

#include "MergeTestShell.h"

using mergetest::Copies;
using mergetest::kTol;
using mergetest::RecordingReporter;
using mergetest::Shell;

namespace {

// Two unit quadrilaterals side by side: no non-manifold edge.
Shell walkPlate()
{
    return Shell({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}}, {}, {1, 2, 5, 4, 2, 3, 6, 5});
}

// A volume element made after the shell, entered into the mesh's node,
// edge and element tables.
KWZElementPtr walkAddVolumeTriangle(KWZRuvVolMesh& mesh, const KWZVec3& a, const KWZVec3& b, const KWZVec3& c)
{
    const KWZNodeList nodes{KWZMakeNode(a), KWZMakeNode(b), KWZMakeNode(c)};
    KWZEdgeList edges;
    for (int k = 0; k < 3; ++k)
        edges.push_back(KWZCftMake<KWZNIB3DEdge>(nodes[k], nodes[(k + 1) % 3]));
    const KWZElementPtr element = KWZCftMake<KWZNIB3DElement>(1000001, nodes, edges);
    for (const KWZNodePtr& node : nodes) {
        mesh.nodes.insert(node);
        mesh.nodeElements[node].insert(element);
    }
    for (const KWZEdgePtr& edge : edges) {
        mesh.edges.insert(edge);
        mesh.edgeElements[edge].insert(element);
    }
    mesh.elements.push_back(element);
    return element;
}

// A T of three triangles on the edge 1-2, with junction nodes 1 and 2.
Shell walkTee()
{
    Shell shell({{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, -1, 0}, {0.5, 0, 1}}, {1, 2, 3, 2, 1, 4, 1, 2, 5});
    return shell;
}

} // namespace

TEST(MergeWalk, WithoutJunctionNodesOnlyTheShellIsStripped)
{
    for (bool withReporter : {false, true}) {
        SCOPED_TRACE(withReporter);
        Shell shell = walkPlate();
        KWZRuvVolMesh& mesh = *shell.mesh;
        ASSERT_TRUE(mesh.nonManifoldEdges.empty());
        const KWZElementPtr v1 = walkAddVolumeTriangle(mesh, {0, 0, 1}, {1, 0, 1}, {0, 1, 1});
        const KWZElementPtr v2 = walkAddVolumeTriangle(mesh, {0, 0, -1}, {1, 0, -1}, {0, 1, -1});
        // An unzipping copy of a shell node and a chain edge copy.
        const KWZDomainPtr domain = shell.addDomain();
        const KWZNodePtr dup = shell.addDuplicate(domain, shell.node(2));
        const KWZEdgePtr dupEdge = KWZCftMake<KWZNIB3DEdge>(dup, shell.node(5));
        domain->duplicatedChainEdges.insert(dupEdge);
        mesh.edges.insert(dupEdge);
        // An edge an extra wing's element took from the copy to a shell
        // node (neither an input edge nor a chain edge copy), in one element.
        const KWZEdgePtr wingEdge = KWZCftMake<KWZNIB3DEdge>(dup, shell.node(6));
        mesh.edges.insert(wingEdge);
        mesh.edgeElements[wingEdge].insert(mesh.originalElements.back());

        KWZNodeSet volumeNodes;
        KWZEdgeHashSet volumeEdges;
        for (const KWZElementPtr& v : {v1, v2}) {
            volumeNodes.insert(v->nodes.begin(), v->nodes.end());
            volumeEdges.insert(v->edges.begin(), v->edges.end());
        }

        RecordingReporter reporter;
        mesh.MergeDomains(withReporter ? &reporter : nullptr, kTol);
        EXPECT_EQ(volumeNodes, mesh.nodes);
        EXPECT_EQ(volumeEdges, mesh.edges);
        EXPECT_EQ((KWZElementList{v1, v2}), mesh.elements);
        EXPECT_TRUE(mesh.intsNodes.empty());
        EXPECT_TRUE(reporter.lines.empty());
        EXPECT_EQ(0, reporter.flushes);
    }
}

TEST(MergeWalk, AJunctionNodeWithoutSideCopiesIsPassedOverAndTheWalkGoesOn)
{
    // Junction node 1 (the lower serial) has no side copies; junction node
    // 2 has two in a domain, but nothing to build a record from: with a
    // reporter the walk reaches it and raises case 3 there.
    Shell shell = walkTee();
    ASSERT_EQ(1u, shell.mesh->nonManifoldEdges.size());
    const KWZDomainPtr domain = shell.addDomain();
    const KWZVec3 pa{1, 0, 0.1}, pb{1, 0, -0.1};
    shell.giveCopies(domain, shell.node(2), &pa, &pb);
    RecordingReporter reporter;
    try {
        shell.mesh->MergeDomains(&reporter, kTol);
        ADD_FAILURE() << "the walk stopped before junction node 2";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ("KWZRuvVolMesh::MergeDomains: Parts of this mesh are unsupported (case 3).", e.what());
    }
    // A raised case stops the phase before the strip.
    EXPECT_EQ(1, shell.mesh->nodes.count(shell.node(1)));
    EXPECT_EQ(shell.mesh->originalElements.size(), shell.mesh->elements.size());
}

TEST(MergeWalk, AJunctionNodeWithoutRecordsKeepsItsSideCopies)
{
    // The same shell without a reporter: no record for either copy, so the
    // junction node is left unmerged and the phase completes.
    Shell shell = walkTee();
    const KWZDomainPtr domain = shell.addDomain();
    const KWZVec3 pa{1, 0, 0.1}, pb{1, 0, -0.1};
    const Copies copies = shell.giveCopies(domain, shell.node(2), &pa, &pb);
    shell.mesh->MergeDomains(nullptr, kTol);
    EXPECT_EQ((KWZNodeSet{copies.a, copies.b}), shell.mesh->nodes);
    EXPECT_TRUE(shell.mesh->elements.empty());
    EXPECT_TRUE(shell.mesh->intsNodes.empty());
}

TEST(MergeWalk, EveryNewMeshObjectRaisesTheFirstCaseAgain)
{
    RecordingReporter reporter;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Shell shell = walkTee();
        const KWZDomainPtr domain = shell.addDomain();
        const KWZVec3 pa{1, 0, 0.1}, pb{1, 0, -0.1};
        shell.giveCopies(domain, shell.node(1), &pa, &pb);
        try {
            shell.mesh->MergeDomains(&reporter, kTol);
            ADD_FAILURE() << "no case raised";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ("KWZRuvVolMesh::MergeDomains: Parts of this mesh are unsupported (case 3).", e.what());
        }
    }
}

TEST(MergeWalk, CrossingElementsAroundAMergedNodeFailTheJunctionOnce)
{
    // Merged node M at the origin; two triangles at M cross (the second
    // pierces the first); a third lies beside them.
    struct Case {
        const char* name;
        KWZVec3 b1, b2;
        bool crossing;
    };
    const Case cases[] = {
        {"piercing", {0.3, 0.3, 1.0}, {0.3, 0.3, -1.0}, true},
        {"apart", {-0.3, -0.3, 1.0}, {-0.3, -0.6, -1.0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shell shell = walkPlate();
        KWZRuvVolMesh& mesh = *shell.mesh;
        const KWZNodePtr junctionNode = KWZMakeNode({0, 0, 0}, 42);
        const KWZNodePtr m = KWZMakeNode({0, 0, 0});
        const KWZNodePtr m2 = KWZMakeNode({0, -2, 0});
        const KWZElementPtr a = KWZMakeElement({m, KWZMakeNode({1, 0, 0}), KWZMakeNode({0, 1, 0})});
        const KWZElementPtr b = KWZMakeElement({m, KWZMakeNode(c.b1), KWZMakeNode(c.b2)});
        const KWZElementPtr beside = KWZMakeElement({m2, KWZMakeNode({1, -2, 0}), KWZMakeNode({0, -3, 0})});
        mesh.nodeElements[m].insert(a);
        mesh.nodeElements[m].insert(b);
        mesh.nodeElements[m2].insert(beside);

        RecordingReporter reporter;
        EXPECT_EQ(c.crossing, mesh.CheckMergedJunction(junctionNode, KWZNodeSet{m, m2}, &reporter, kTol));
        if (c.crossing) {
            EXPECT_EQ(std::vector<int>{42}, mesh.intsNodes);
            EXPECT_EQ(std::vector<std::string>{"  Merge failed for node 42. There are intersecting elements around "
                                               "this node. You need to fix the mesh manually.\n"},
                      reporter.lines);
            EXPECT_EQ(1, reporter.flushes);
        } else {
            EXPECT_TRUE(mesh.intsNodes.empty());
            EXPECT_TRUE(reporter.lines.empty());
            EXPECT_EQ(0, reporter.flushes);
        }
        // Without a reporter the host id is listed all the same.
        mesh.intsNodes.clear();
        EXPECT_EQ(c.crossing, mesh.CheckMergedJunction(junctionNode, KWZNodeSet{m, m2}, nullptr, kTol));
        EXPECT_EQ(c.crossing ? 1u : 0u, mesh.intsNodes.size());
    }
}
