// The join at a pinch node over the tables the split, the extrusion and the
// merge leave behind: two sheets touching at one corner.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include "ReferenceShells.h"
#include "SubstituteScene.h"

namespace {

std::unique_ptr<KWZRuvVolMesh> pinchPhasesMesh(qorhost::ReferenceShell shell)
{
    std::unique_ptr<KWZRuvVolMesh> mesh = KWZRuvVolMeshFromArrays(
        shell.numNodes(), shell.idData(), shell.xyzData(), shell.numTriangles(), shell.triangleData(),
        shell.numQuadrilaterals(), shell.quadrilateralData());
    mesh->SetThickness(0.1);
    mesh->SplitMeshInDomains(nullptr);
    mesh->ExtrudeDomains(nullptr, 1e-7);
    return mesh;
}

}  // namespace

TEST(PinchPhases, CornerTouchingSheetsShareOneNodePerSideAtTheMidpointsOfTheirCopies)
{
    std::unique_ptr<KWZRuvVolMesh> mesh = pinchPhasesMesh(qorhost::ReferenceShell::cornerTouchingSheets());
    ASSERT_EQ(2u, mesh->domains.size());
    ASSERT_EQ(1u, mesh->pinchNodes.size());
    const KWZNodePtr p = mesh->pinchNodes[0];
    EXPECT_EQ(2.0, p->x);
    EXPECT_EQ(2.0, p->y);
    const KWZDomainPtr d1 = mesh->domains[0], d2 = mesh->domains[1];
    const KWZNodePtr a1 = d1->GetSideANode(p), a2 = d2->GetSideANode(p);
    const KWZNodePtr b1 = d1->GetSideBNode(p), b2 = d2->GetSideBNode(p);
    ASSERT_TRUE(a1 && a2 && b1 && b2);

    mesh->MergeDomains(nullptr, 1e-7);
    mesh->MergePinchNodes();

    const KWZNodePtr MA = d1->GetSideANode(p), MB = d1->GetSideBNode(p);
    ASSERT_TRUE(MA && MB);
    EXPECT_EQ(MA, d2->GetSideANode(p));
    EXPECT_EQ(MB, d2->GetSideBNode(p));
    EXPECT_NE(MA, MB);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR((a1->Position()[k] + a2->Position()[k]) / 2, MA->Position()[k], 1e-12);
        EXPECT_NEAR((b1->Position()[k] + b2->Position()[k]) / 2, MB->Position()[k], 1e-12);
    }
    // Flat sheets of one normal: the copies stood on each other already.
    EXPECT_NEAR(0.1, std::abs(MA->z - MB->z), 1e-12);
    for (const KWZNodePtr& copy : {a1, a2, b1, b2})
        EXPECT_EQ(0u, mesh->nodes.count(copy));

    // Every element uses the mesh's own nodes and edges; every edge is used by
    // two elements, except the edge (MA, MB) where the two slabs' corner walls
    // meet: by four.  Once oriented, the uses run both ways equally often.
    using EdgeUseMap = std::map<std::pair<KWZNIB3DNode*, KWZNIB3DNode*>, int>;
    auto edgeUses = [&](bool directed) -> EdgeUseMap {
        EdgeUseMap uses;
        for (const KWZElementPtr& t : mesh->elements) {
            const std::size_t m = t->nodes.size();
            for (std::size_t i = 0; i < m; ++i) {
                EXPECT_EQ(1u, mesh->nodes.count(t->nodes[i]));
                KWZNIB3DNode* from = t->nodes[i].get();
                KWZNIB3DNode* to = t->nodes[(i + 1) % m].get();
                if (!directed && std::less<KWZNIB3DNode*>()(to, from))
                    std::swap(from, to);
                ++uses[{from, to}];
            }
            for (const KWZEdgePtr& g : t->edges) {
                const auto it = mesh->edges.find(g);
                EXPECT_TRUE(it != mesh->edges.end() && *it == g);
            }
        }
        return uses;
    };
    auto isCornerEdge = [&](const std::pair<KWZNIB3DNode*, KWZNIB3DNode*>& key) {
        return (key.first == MA.get() && key.second == MB.get()) || (key.first == MB.get() && key.second == MA.get());
    };
    const auto undirected = edgeUses(false);
    for (const auto& [key, uses] : undirected)
        EXPECT_EQ(isCornerEdge(key) ? 4 : 2, uses);
    EXPECT_EQ(1, std::count_if(undirected.begin(), undirected.end(), [&](const auto& e) { return isCornerEdge(e.first); }));

    mesh->CloseHoles();
    mesh->OrientElements();
    const auto directed = edgeUses(true);
    for (const auto& [key, uses] : directed) {
        const auto back = directed.find({key.second, key.first});
        EXPECT_EQ(isCornerEdge(key) ? 2 : 1, uses);
        EXPECT_TRUE(back != directed.end() && back->second == uses);
    }
}
