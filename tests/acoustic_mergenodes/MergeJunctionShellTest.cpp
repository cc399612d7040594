// Records and merges at a junction node of a real shell: the T-junction
// (a 4 x 2 plate with a 4 x 1 fin on its middle line y = 1) split and
// extruded at thickness 0.1 as the algorithm driver does, then the side
// copies of an interior junction node gathered as a plain junction gathers
// them.
#include "MergeNodesFixture.h"

#include <cmath>
#include <functional>

#include "ReferenceShells.h"

namespace {

struct TJunctionScene {
    std::unique_ptr<KWZRuvVolMesh> mesh;
    KWZNodePtr n;
    KWZRuvVolJunction junction;
};

// The mesh extruded, and the junction node at (x, 1, 0) with its junction
// edges and the side copies of every domain that holds it.
TJunctionScene junctionShellAt(double x)
{
    qorhost::ReferenceShell shell = qorhost::ReferenceShell::tJunction();
    TJunctionScene scene;
    scene.mesh = KWZRuvVolMeshFromArrays(shell.numNodes(), shell.idData(), shell.xyzData(), shell.numTriangles(),
                                         shell.triangleData(), shell.numQuadrilaterals(), shell.quadrilateralData());
    KWZRuvVolMesh& mesh = *scene.mesh;
    mesh.SetThickness(0.1);
    mesh.SplitMeshInDomains(nullptr);
    mesh.ExtrudeDomains(nullptr, kMergeTol);
    for (const KWZNodePtr& node : mesh.originalNodes)
        if (node->x == x && node->y == 1.0 && node->z == 0.0)
            scene.n = node;
    if (!scene.n)
        return scene;
    scene.junction.node = scene.n;
    for (const KWZEdgePtr& edge : mesh.nodeEdges[scene.n])
        if (mesh.IsNonManifoldEdge(edge))
            scene.junction.junctionEdges.push_back(edge);
    for (const KWZDomainPtr& domain : mesh.nodeDomains[scene.n]) {
        const KWZNodePtr a = domain->GetSideANode(scene.n);
        const KWZNodePtr b = domain->GetSideBNode(scene.n);
        if (a && b) {
            scene.junction.mergeList.push_back(a);
            scene.junction.mergeList.push_back(b);
        }
    }
    return scene;
}

const MergeRecord* junctionRecordWhere(const MergeRecordList& records, const std::function<bool(const MergeRecord&)>& f)
{
    for (const MergeRecord& r : records)
        if (f(r))
            return &r;
    return nullptr;
}

}  // namespace

// Every side copy of a junction node on the fin's line has one surface edge
// leaving the junction (the copy of the edge to the plate's border or to the
// fin's top); each copy's partner takes the extrusion of that edge.
TEST(MergeJunctionShell, TJunctionSideCopiesGetOneSurfaceEdgeEachWithTheirPartners)
{
    for (const double x : {0.0, 2.0}) {
        SCOPED_TRACE(x);
        TJunctionScene scene = junctionShellAt(x);
        ASSERT_TRUE(scene.n);
        EXPECT_EQ(x == 0.0 ? 1u : 2u, scene.junction.junctionEdges.size());
        ASSERT_EQ(6u, scene.junction.mergeList.size());  // two plate halves and the fin

        MergeRecordingReporter reporter;
        scene.mesh->BuildMergeRecords(scene.junction, &reporter);
        EXPECT_TRUE(reporter.messages.empty());
        const MergeRecordList& records = scene.junction.records;
        ASSERT_EQ(6u, records.size());
        for (std::size_t k = 0; k < records.size(); ++k) {
            SCOPED_TRACE(k);
            const MergeRecord& r = records[k];
            EXPECT_EQ(scene.junction.mergeList[k], r.node);
            ASSERT_TRUE(r.edge1);
            ASSERT_TRUE(r.point1);
            EXPECT_FALSE(r.edge2);
            EXPECT_FALSE(r.element);
            EXPECT_EQ(r.point1, r.edge1->GetOtherNode(r.node));
            // The surface edge runs one unit across the junction line.
            EXPECT_NEAR(0.0, r.point1->x - r.node->x, 1e-12);
            EXPECT_NEAR(1.0, KWZVecDistance(r.point1->Position(), r.node->Position()), 1e-12);
        }
        // Partners are the extrusions: the same offset between the copies as
        // between their far ends.
        for (std::size_t k = 0; k < records.size(); k += 2) {
            const KWZVec3 across = KWZVecSub(records[k].node->Position(), records[k + 1].node->Position());
            const KWZVec3 farAcross = KWZVecSub(records[k].point1->Position(), records[k + 1].point1->Position());
            EXPECT_NEAR(0.1, KWZVecLength(across), 1e-12);
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(across[axis], farAcross[axis], 1e-12);
        }
        EXPECT_EQ(1, scene.mesh->caseEnabled[1]);
        EXPECT_EQ(1, scene.mesh->caseEnabled[3]);
    }
}

// The plate's upper copy on the y < 1 half and the fin's copy facing that
// half meet at the inner corner of the two slabs; the upper copies of the
// two plate halves coincide and merge where they stand.
TEST(MergeJunctionShell, TJunctionNeighbourCopiesMergeAtTheInnerCornerOfTheSlabs)
{
    TJunctionScene scene = junctionShellAt(2.0);
    ASSERT_TRUE(scene.n);
    scene.mesh->BuildMergeRecords(scene.junction, nullptr);
    MergeRecordList& records = scene.junction.records;
    ASSERT_EQ(6u, records.size());
    auto plateTop = [](bool lowHalf) {
        return [lowHalf](const MergeRecord& r) {
            return std::fabs(r.node->z - 0.05) < 1e-12 && (r.point1->y < 1.0) == lowHalf;
        };
    };
    const MergeRecord* lowTop = junctionRecordWhere(records, plateTop(true));
    const MergeRecord* highTop = junctionRecordWhere(records, plateTop(false));
    const MergeRecord* finLow = junctionRecordWhere(records, [](const MergeRecord& r) {
        return std::fabs(r.node->y - 0.95) < 1e-12 && std::fabs(r.node->z) < 1e-12;
    });
    ASSERT_TRUE(lowTop && highTop && finLow);

    MergeRecord a = *lowTop;
    MergeRecord b = *finLow;
    scene.mesh->Merge2Nodes(scene.n, a, b, nullptr, kMergeTol);
    mergeExpectAt({2.0, 0.95, 0.05}, a.mergedNode, 1e-12);
    EXPECT_EQ(a.mergedNode, b.mergedNode);

    MergeRecord c = *lowTop;
    MergeRecord d = *highTop;
    scene.mesh->Merge2Nodes(scene.n, c, d, nullptr, kMergeTol);
    mergeExpectAt(lowTop->node->Position(), c.mergedNode, 0.0);
}
